// The base of the frame's modal tool dialogs: the frameless look with a
// caption bar holding close and maximize buttons, the bottom button row
// (custom-aligned controls with Tags 90..130 laid out by Tag), and the
// placement and control values kept in the frame's registry key under
// "Tools\" + the form's name.
//
// A tool's opening: create it (the constructor loads the layout and runs
// FormCreate), Setup (Editor) storing Editor first and ending with
// SaveRestoreState (False), ShowModal, Apply (ok, ok), free it (FormDestroy
// runs SaveRestoreState (True)).
#pragma once
#include <functional>
#include <initializer_list>
#include <memory>

#include "foundation/QuickRegistry.h"
#include "ui/MyTransBtn.h"
#include "ui/NewCaption.h"
#include "ui/WPControl.h"
#include "vcl/Forms.h"
#include "vcl/Stream.h"

class TMEnvEditor;
class TWAVSample;

class TMEBaseModalForm : public TVectorForm {
 public:
  explicit TMEBaseModalForm(TComponent* AOwner);
  ~TMEBaseModalForm() override;

  TNewCaption* NewCaption = nullptr;
  TSysBtn* CloseBtn = nullptr;
  TSysBtn* MaxBtn = nullptr;
  // The frame that opened the dialog (not owned); nothing is saved or
  // restored while it is nil.
  TMEnvEditor* Editor = nullptr;

  // Saves or restores the tool's own control values; empty here.
  virtual void SaveRestoreControls(bool Save, TQuickRegIniFile* IniFile);
  // Placement always, control values on restore and after an accepted run;
  // registry failures are swallowed.
  void SaveRestoreState(bool Save);
  // The section of the placement and the control values.
  String ToolSection() const { return "Tools\\" + GetName(); }
  // SaveRestoreControlStates of Controls in ToolSection.
  void SaveRestoreControlList(std::initializer_list<TControl*> Controls, TQuickRegIniFile* IniFile, bool Save);

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormResize(TObject* Sender);
  void FormContextPopup(TObject* Sender, TPoint MousePos, bool& Handled);
  bool FormAlignInsertBefore(TWinControl* Sender, TControl* C1, TControl* C2);
  void FormAlignPosition(TWinControl* Sender, TControl* Control, Integer& NewLeft, Integer& NewTop,
                         Integer& NewWidth, Integer& NewHeight, TRect& AlignRect);

  // The preview of an audio tool ("Preview", Tag 102): a copy of at most the
  // first 5 seconds of the frame's selection, processed by Process as Apply
  // processes the selection, handed to the frame to be played. The frame's
  // own sample is never touched.
  void PreviewSelection(const std::function<void(TWAVSample& Sample)>& Process);
  // The value hint of a tool's control, through the frame's hint event.
  void ShowValueHint(const String& Text);
  // An audio tool's Apply: with Final the frame's undo step UndoCaption
  // (when it cannot be stored nothing more happens); with Process, in a
  // frame update bracket (all flags), Op on the frame's sample and
  // selection, then the view refreshed.
  void ApplyToSelection(const String& UndoCaption, bool Process, bool Final,
                        const std::function<void(TWAVSample* Sample, Integer First, Integer Last)>& Op);
  // Whether the frame's selection is its whole sample (or it has none).
  bool SelectionIsWholeSample() const;
  // An editor embedded in the dialog shows its hints through the frame's
  // hint event and keeps its settings under the frame's key + "\" + the
  // form's name.
  void LinkEmbeddedEditor(TMEnvEditor* Embedded);
  // Whether the form is resizable (its size limits differ).
  bool Resizable() const;
};

class TCustomMEnvelope;

// The envelope tools preview on the frame's own envelope: this keeps the
// envelope as it was when the tool was set up and puts it back before each
// run, so that a cancel leaves it unchanged.
class TMEEnvelopeBackup {
 public:
  // Writes the envelope stream of Env (save flag -1).
  void Store(TCustomMEnvelope* Env);
  // In a frame update bracket (all flags) with the busy cursor: the frame's
  // envelope reloaded from the backup; with Final the frame's envelope undo
  // step (UndoCaption); with Process, Op on the envelope; with ClearHint the
  // frame's hint cleared; then the view refreshed.
  void Apply(TMEnvEditor* Editor, const String& UndoCaption, bool Process, bool Final, bool ClearHint,
             const std::function<void(TCustomMEnvelope& Env)>& Op);

 private:
  TMemoryStream FStream;
};

// Runs a dialog modally. A test sets ModalRunHook to drive the open dialog
// and answer its modal result in place of ShowModal.
extern std::function<Integer(TMEBaseModalForm* Form)> ModalRunHook;
Integer RunModalDialog(TMEBaseModalForm* Form);

// The opening of a tool F (with Setup (Editor) and Apply (Process, Final)):
// created with the application as owner, set up, run, applied with
// (ok, ok) and freed; true when accepted.
// Prepare runs on the new dialog before Setup; when it answers false the
// dialog is freed unopened.
template <class F, class P>
bool RunMETool(TMEnvEditor* Editor, P&& Prepare) {
  const std::unique_ptr<F> Form(new F(Application));
  if (!Prepare(*Form)) return false;
  Form->Setup(Editor);
  const bool Ok = RunModalDialog(Form.get()) == mrOk;
  Form->Apply(Ok, Ok);
  return Ok;
}

template <class F>
bool RunMETool(TMEnvEditor* Editor) {
  return RunMETool<F>(Editor, [](F&) { return true; });
}

// The opening of a dialog without Apply: Form (created by the caller) set up
// by Setup, run, handed to OnAccepted when accepted and freed; true when
// accepted.
template <class F, class S>
bool RunMEDialog(F* Form, S&& Setup, const std::function<void(TObject* Dialog)>& OnAccepted) {
  const std::unique_ptr<F> Hold(Form);
  Setup(Form);
  const bool Ok = RunModalDialog(Form) == mrOk;
  if (Ok && OnAccepted) OnAccepted(Form);
  return Ok;
}
