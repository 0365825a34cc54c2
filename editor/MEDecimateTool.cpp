/*
 * Thins out an envelope's points with a threshold taken from a slider. Setup stores the envelope
 * in Backup before the first pass; that pass, later slider moves and the final call then go
 * through Apply, which leaves the work to Backup.
 */
#include "editor/MEDecimateTool.h"

#include <cmath>

#include "audio/dsp/SoundProcs_Renderer.h"
#include "editor/MEnvEditorFrame.h"
#include "resources/editor/METoolForms.h"

// Position 0 gives a threshold of 0, the middle about 0.0039 and the end about 1.25, so most of
// the travel serves small thresholds. A slider whose range is empty counts as position 0.
Double MEDecimationThreshold(const TCustomSelector* Slider) {
  const Double Span = Double(Slider->Max) - Slider->Min;
  const Double P = Span > 0 ? (Slider->Value - Double(Slider->Min)) / Span : 0;
  return (std::pow(10001.0, 1.25 * P) - 1) / 80000;
}

TMEDecimateToolForm::TMEDecimateToolForm(TComponent* AOwner) : TMEBaseModalForm(AOwner) {
  LoadMEDecimateToolForm(this);
  FormCreate(this);
}

TMEDecimateToolForm::~TMEDecimateToolForm() { FormDestroy(this); }

void TMEDecimateToolForm::FormDestroy(TObject*) { SaveRestoreState(true); }

void TMEDecimateToolForm::Setup(TMEnvEditor* AEditor) {
  Editor = AEditor;
  // The backup must hold the untouched points before any Apply changes them.
  Backup.Store(Editor ? Editor->Envelope() : nullptr);
  SaveRestoreState(false);
  Apply(true, false);
}

void TMEDecimateToolForm::Apply(bool Process, bool Final) {
  Backup.Apply(Editor, "decimate points", Process, Final, true, [this](TCustomMEnvelope& Env) {
    Env.DecimatePoints(MEDecimationThreshold(AmtWheel), -1, -1);
  });
}

void TMEDecimateToolForm::AmtWheelChange(TObject*) {
  String Text;
  PercentToText(Text, AmtWheel->Value / 1000.0);
  ShowValueHint(Text);
  Apply(true, false);
}

void TMEDecimateToolForm::ResetBtnClick(TObject*) { AmtWheel->SetValueEx(AmtWheel->DefaultValue, true); }

void TMEDecimateToolForm::SaveRestoreControls(bool Save, TQuickRegIniFile* IniFile) {
  SaveRestoreControlList({AmtWheel}, IniFile, Save);
}

bool OpenMEDecimateTool(TMEnvEditor* Editor) {
  return Editor && Editor->Envelope() && RunMETool<TMEDecimateToolForm>(Editor);
}
