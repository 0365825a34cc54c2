/*
 * Smooths an envelope from the dialog's attack, release, offset and decimation controls. Setup
 * stores the envelope, restores the controls and runs Apply once. After that a control change
 * passes through Changed, which either applies at once or restarts UpdateTimer, whose tick applies
 * later. Apply stops the timer itself, so an immediate run also cancels a waiting one.
 */
#include "editor/MESmoothTool.h"

#include "audio/dsp/SoundProcs_Renderer.h"
#include "editor/MEDecimateTool.h"
#include "editor/MEnvEditorFrame.h"
#include "resources/editor/METoolForms.h"

TMESmoothToolForm::TMESmoothToolForm(TComponent* AOwner) : TMEBaseModalForm(AOwner) {
  LoadMESmoothToolForm(this);
  FormCreate(this);
}

TMESmoothToolForm::~TMESmoothToolForm() { FormDestroy(this); }

void TMESmoothToolForm::FormShow(TObject* Sender) {
  TMEBaseModalForm::FormShow(Sender);
  for (TVectorSlider* S : {AttWheel, DecWheel}) {
    Integer Size = 0;
    S->SnapTrackLength(Size, 1.0 / 8, 0);
  }
}

void TMESmoothToolForm::FormDestroy(TObject*) {
  // Stopped first, so no waiting tick can start Apply while the form is going away.
  UpdateTimer->SetEnabled(false);
  SaveRestoreState(true);
}

void TMESmoothToolForm::FormKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == 13) SetModalResult(mrOk);
}

void TMESmoothToolForm::Setup(TMEnvEditor* AEditor) {
  Editor = AEditor;
  // Stored before the first Apply, so the backup holds the points as they were before smoothing.
  Backup.Store(Editor ? Editor->Envelope() : nullptr);
  SaveRestoreState(false);
  Apply(true, false);
}

void TMESmoothToolForm::Apply(bool Process, bool Final) {
  // A pending re-run would only repeat this one.
  UpdateTimer->SetEnabled(false);
  Backup.Apply(Editor, "smooth up", Process, Final, true, [this](TCustomMEnvelope& Env) {
    // Both times are squared below, which gives the low end of the wheels finer steps: value 100
    // yields 10, 500 yields 250 and 1000 yields 1000.
    const Double A = AttWheel->Value / 1000.0, R = DecWheel->Value / 1000.0;
    const Single Threshold = Single(MEDecimationThreshold(DecimateWheel));
    Env.FilterPoints(0, nullptr, 1000 * A * A, AttSlopeWheel->Value / 1000.0, 1000 * R * R,
                     DecSlopeWheel->Value / 1000.0, OfsWheel->Value / 4.0, Threshold);
  });
}

void TMESmoothToolForm::Changed(TObject* Sender) {
  if (auto* S = dynamic_cast<TCustomSelector*>(Sender)) {
    String Text;
    PercentToText(Text, S->Value / 1000.0);
    ShowValueHint(Text);
  }
  if (DecimateWheel->Value > 100) {
    Apply(true, false);
  } else {
    // Switching off and on starts the interval again, so a drag leads to one run after its last
    // change. A value of exactly 100 still takes this path.
    UpdateTimer->SetEnabled(false);
    UpdateTimer->SetEnabled(true);
  }
}

void TMESmoothToolForm::AttWheelChange(TObject* Sender) {
  // The partner is set before Changed, so the run that follows sees both new values.
  if (LinkBox->Down) {
    // The linked control follows without a change event of its own.
    if (Sender == AttWheel) DecWheel->SetValue(AttWheel->Value);
    else if (Sender == DecWheel) AttWheel->SetValue(DecWheel->Value);
    else if (Sender == AttSlopeWheel) DecSlopeWheel->SetValue(AttSlopeWheel->Value);
    else if (Sender == DecSlopeWheel) AttSlopeWheel->SetValue(DecSlopeWheel->Value);
  }
  Changed(Sender);
}

void TMESmoothToolForm::DecimateWheelChange(TObject* Sender) { Changed(Sender); }

void TMESmoothToolForm::FullResetBtnClick(TObject*) {
  for (TCustomSelector* S : std::initializer_list<TCustomSelector*>{AttWheel, AttSlopeWheel, DecWheel, DecSlopeWheel,
                                                                   OfsWheel, DecimateWheel})
    S->SetValueEx(S->DefaultValue, true);
  LinkBox->SetDown(true);
}

void TMESmoothToolForm::UpdateTimerTimer(TObject*) {
  // The timer would otherwise keep firing; each start is meant for one run.
  UpdateTimer->SetEnabled(false);
  Apply(true, false);
}

void TMESmoothToolForm::SaveRestoreControls(bool Save, TQuickRegIniFile* IniFile) {
  SaveRestoreControlList({LinkBox, AttWheel, AttSlopeWheel, DecWheel, DecSlopeWheel, OfsWheel, DecimateWheel},
                         IniFile, Save);
}

bool OpenMESmoothTool(TMEnvEditor* Editor) {
  return Editor && Editor->Envelope() && RunMETool<TMESmoothToolForm>(Editor);
}
