/*
 * Carries a modal tool from its stored placement through its run to the change it makes in the
 * frame. The frame pointer, Editor, links the parts: its registry key decides whether anything is
 * saved or restored, and samples, envelopes, undo steps and hints are reached through it. Most
 * helpers return quietly while it is null. Tools change data either through ApplyToSelection or,
 * for envelopes, through TMEEnvelopeBackup, which needs Store before its first Apply.
 */
#include "editor/MEBaseModal.h"

#include <memory>
#include <vector>

#include "editor/MEnvEditorFrame.h"
#include "foundation/SaveToReg.h"
#include "foundation/WinTools.h"
#include "resources/editor/MEBaseModalForm.h"
#include "ui/QuickControls.h"
#include "ui/QuickDispMetrics.h"

std::function<Integer(TMEBaseModalForm* Form)> ModalRunHook;

Integer RunModalDialog(TMEBaseModalForm* Form) {
  // A copy runs: the hook may be replaced while the dialog is open.
  const auto Hook = ModalRunHook;
  if (!Hook) return Form->ShowModal();
  const Integer Result = Hook(Form);
  // SaveRestoreState reads the form's modal result later, so a hooked run must leave its answer
  // there as well.
  Form->SetModalResult(Result);
  return Result;
}

TMEBaseModalForm::TMEBaseModalForm(TComponent* AOwner) : TVectorForm(AOwner) { LoadMEBaseModalForm(this); }

TMEBaseModalForm::~TMEBaseModalForm() = default;

void TMEBaseModalForm::SaveRestoreControls(bool, TQuickRegIniFile*) {}

void TMEBaseModalForm::SaveRestoreControlList(std::initializer_list<TControl*> Controls, TQuickRegIniFile* IniFile,
                                              bool Save) {
  const std::vector<TControl*> List(Controls);
  SaveRestoreControlStates(List, IniFile, ToolSection(), Save);
}

bool TMEBaseModalForm::Resizable() const { return MinMax.Left != MinMax.Right || MinMax.Top != MinMax.Bottom; }

void TMEBaseModalForm::SaveRestoreState(bool Save) {
  // 1.
  if (!Editor || Editor->RegKey.empty()) return;
  try {
    // 2.
    TQuickRegIniFile Ini(Editor->RegKey);
    // 3.
    if (Save) {
      Integer Flags = fpPosition;
      if (Resizable()) {
        // The form leaves the maximized state before its placement is written, so that the stored
        // size is the normal one.
        if (GetMaximized()) SetMaximized(false);
        Flags = fpPosition | fpSize;
      }
      SaveFormPlacement(this, &Ini, "Tools", Flags);
    } else {
      LoadFormPlacement(this, &Ini, "Tools", true);
    }
    // 4.
    if (!Save || ModalResult() == mrOk) SaveRestoreControls(Save, &Ini);
    // 5.
  } catch (...) {
    // The dialog then keeps what it shows.
  }
}

void TMEBaseModalForm::FormCreate(TObject*) {
  if (MaxBtn) MaxBtn->Margins()->SetRight(-2);
  // Index 3 has no row in the form framework's style table: it changes nothing.
  ApplyStyleMetrics(3);
}

void TMEBaseModalForm::FormShow(TObject*) { ApplyPopupDispMetrics(this); }

void TMEBaseModalForm::FormResize(TObject*) {
  if (MaxBtn) MaxBtn->SetCaption(GetMaximized() ? "p" : "o");
}

void TMEBaseModalForm::FormContextPopup(TObject*, TPoint, bool& Handled) { Handled = true; }

bool TMEBaseModalForm::FormAlignInsertBefore(TWinControl*, TControl* C1, TControl* C2) { return C1->Tag < C2->Tag; }

// Tags 90 to 100 fill the row from the left, 101 to 130 from the right. Each control takes its
// width out of AlignRect, so the next one lands beside it: with a right edge of 400, width 80 and
// left margin 6, the first sits at 320 and the next starts from 314. FormAlignInsertBefore
// supplies the order by Tag.
void TMEBaseModalForm::FormAlignPosition(TWinControl*, TControl* Control, Integer& NewLeft, Integer& NewTop,
                                         Integer& NewWidth, Integer&, TRect& AlignRect) {
  if (Control->Align() != alCustom || Control->Tag < 90 || Control->Tag > 130) return;
  if (!GetQuickCanvas(this)) return;
  NewTop = AlignRect.Top - GetControlDispMetrics(this)->IntScale;
  if (Control->Tag > 100) {
    NewLeft = AlignRect.Right - NewWidth;
    AlignRect.Right -= NewWidth + Control->Margins()->Left();
  } else {
    NewLeft = AlignRect.Left;
    AlignRect.Left += NewWidth;
  }
}

void TMEBaseModalForm::PreviewSelection(const std::function<void(TWAVSample& Sample)>& Process) {
  if (!Editor) return;
  std::unique_ptr<TWAVSample> Copy(Editor->CopySelectionHead(5));
  if (!Copy) return;
  if (Process) Process(*Copy);
  // Release passes ownership to the frame; until then the unique_ptr frees the copy if Process
  // throws.
  Editor->HandOverSample(Copy.release());
}

void TMEBaseModalForm::ShowValueHint(const String& Text) {
  if (Editor) Editor->DoShowHint(Text);
}

// The undo step is stored before Op runs, so it holds the unprocessed sample. Final without
// Process stores the step and changes nothing.
void TMEBaseModalForm::ApplyToSelection(const String& UndoCaption, bool Process, bool Final,
                                        const std::function<void(TWAVSample*, Integer, Integer)>& Op) {
  if (!Editor) return;
  // A step that cannot be stored stops the command (the frame said why).
  if (Final && !Editor->SaveUndo(UndoCaption, 0)) return;
  if (!Process) return;
  TMEUpdateScope Scope(Editor, MEUpdate_All);
  Integer First = 0, Last = 0;
  Editor->GetSelectionRange(First, Last);
  if (Op) Op(Editor->Sample(), First, Last);
  Editor->RefreshAll();
}

bool TMEBaseModalForm::SelectionIsWholeSample() const {
  if (!Editor || !Editor->Sample()) return true;
  Integer First = 0, Last = 0;
  Editor->GetSelectionRange(First, Last);
  // Last is inclusive: a sample of Length 1000 is wholly selected by 0 to 999.
  return First <= 0 && Last >= Editor->Sample()->Length - 1;
}

void TMEBaseModalForm::LinkEmbeddedEditor(TMEnvEditor* Embedded) {
  if (!Editor || !Embedded) return;
  Embedded->OnShowHint = Editor->OnShowHint;
  if (!Editor->RegKey.empty()) Embedded->RegKey = Editor->RegKey + "\\" + GetName();
}

void TMEEnvelopeBackup::Store(TCustomMEnvelope* Env) {
  FStream.Clear();
  if (Env) Env->LoadOrSaveStream(&FStream, -1);
}

// Each run starts from the stored envelope, so repeated previews do not build on one another. The
// undo step is taken between the reload and Op and therefore holds the original, not the last
// preview. With Process and Final both false, as after a cancel, only the reload remains.
void TMEEnvelopeBackup::Apply(TMEnvEditor* Editor, const String& UndoCaption, bool Process, bool Final,
                              bool ClearHint, const std::function<void(TCustomMEnvelope& Env)>& Op) {
  if (!Editor) return;
  TMEUpdateScope Scope(Editor, MEUpdate_All, false);
  BeginBusyCursor();
  // The destructor ends the busy cursor even if Op throws.
  struct TBusy {
    ~TBusy() { EndBusyCursor(); }
  } Busy;
  if (TCustomMEnvelope* Env = Editor->Envelope()) {
    // Storing and each earlier reload move the stream position, so it is rewound before reading.
    FStream.SetPosition(0);
    Env->LoadOrSaveStream(&FStream, 0);
    // A step that cannot be stored stops the command (the frame said why).
    if (Final && !Editor->SaveEnvelopeUndo(UndoCaption, 0)) Process = false;
    if (Process && Op) Op(*Env);
  }
  if (ClearHint) Editor->DoShowHint("");
  Editor->RefreshAll();
}
