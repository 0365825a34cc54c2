/*
 * Rescales the point levels of an envelope around a centre and drives the dialog that previews the
 * result. Setup stores the envelope in Backup, takes the centre from it, restores the other
 * controls and runs a first Apply; TensionWheelChange runs Apply again. Apply reads the wheels
 * only when its callback runs and leaves the arithmetic to ScaleEnvelopeLevels.
 */
#include "editor/MEScaleTool.h"

#include <algorithm>
#include <cmath>

#include "audio/dsp/DSP_Tension.h"
#include "audio/dsp/SoundProcs_Renderer.h"
#include "editor/MEnvEditorFrame.h"
#include "resources/editor/METoolForms.h"

void ScaleEnvelopeLevels(TCustomMEnvelope& Env, Integer Center, Integer Mul, Integer Ofs, Integer Tension) {
  // 1.
  const Double C = Center / 8192.0;
  // The longer side of the centre is mapped to 1, so X below stays in 0..1 for levels in 0..1.
  // Center 2048 gives C = 0.25 and R = 0.75.
  const Double R = std::max(C, 1 - C);
  const Double K = 1 / R;
  // 2.
  const Double T = Tension;
  TTensionRecord Rec;
  // The strength grows exponentially from 0 at Tension 0 to 1000 at 8192, with the sign of Tension
  // put back.
  SetTension(Rec, Single((T > 0) - (T < 0)) * Single(std::pow(1001.0, std::fabs(T) / 8192) - 1));
  // 3.
  const Double M = Mul / (K * 8192);
  const Double O = Ofs / 8192.0 + C;
  // 4.
  for (TMEnvPoint& P : Env.Points) {
    const Double D = P.Level - C;
    const Double X = std::fabs(D) * K;
    const Double Shaped = BendTension(Rec, X);
    // M carries R back in. With C = 0.25, Mul 16384 and Ofs 0, level 0.5 has X = 1/3 and, if left
    // unbent, becomes 1/3 * 1.5 + 0.25 = 0.75.
    const Double Level = Double((D > 0) - (D < 0)) * Shaped * M + O;
    P.Level = Single(std::clamp(Level, 0.0, 1.0));
  }
  // 5.
  Env.Recalculate();
}

TMEScaleToolForm::TMEScaleToolForm(TComponent* AOwner) : TMEBaseModalForm(AOwner) {
  LoadMEScaleToolForm(this);
  FormCreate(this);
}

TMEScaleToolForm::~TMEScaleToolForm() { FormDestroy(this); }

void TMEScaleToolForm::FormCreate(TObject* Sender) {
  TMEBaseModalForm::FormCreate(Sender);
  std::vector<Integer> Steps;
  for (Integer V = -14336; V <= 14336; V += 2048) Steps.push_back(V);
  MulWheel->SetPauseSteps(Steps);
  CenterWheel->SetPauseSteps({2048, 4096, 6144});
  Steps.clear();
  for (Integer V = -6144; V <= 6144; V += 2048) Steps.push_back(V);
  OfsWheel->SetPauseSteps(Steps);
}

void TMEScaleToolForm::FormShow(TObject* Sender) {
  TMEBaseModalForm::FormShow(Sender);
  for (auto [Slider, Step] : {std::pair{MulWheel, 1.0 / 16}, {OfsWheel, 1.0 / 16}, {CenterWheel, 1.0 / 8}}) {
    Integer Size = 0;
    Slider->SnapTrackLength(Size, Step, 0);
  }
}

void TMEScaleToolForm::FormDestroy(TObject*) { SaveRestoreState(true); }

void TMEScaleToolForm::Setup(TMEnvEditor* AEditor) {
  Editor = AEditor;
  TCustomMEnvelope* Env = Editor ? Editor->Envelope() : nullptr;
  Backup.Store(Env);
  if (Env) {
    const Integer C = Integer(std::lround(Env->Centre * 8192));
    // Made the default as well, so ResetBtnClick returns to the envelope's own centre.
    CenterWheel->SetDefaultValue(C);
    CenterWheel->SetValue(C);
  }
  SaveRestoreState(false);
  Apply(true, false);
}

void TMEScaleToolForm::Apply(bool Process, bool Final) {
  Backup.Apply(Editor, "scale levels", Process, Final, false, [this](TCustomMEnvelope& Env) {
    ScaleEnvelopeLevels(Env, CenterWheel->Value, MulWheel->Value, OfsWheel->Value, TensionWheel->Value);
  });
}

void TMEScaleToolForm::TensionWheelChange(TObject* Sender) {
  if (auto* S = dynamic_cast<TCustomSelector*>(Sender)) {
    String Text;
    PercentToText(Text, S->Value / 8192.0);
    ShowValueHint(Text);
  }
  Apply(true, false);
}

void TMEScaleToolForm::ResetBtnClick(TObject*) {
  for (TCustomSelector* S : std::initializer_list<TCustomSelector*>{CenterWheel, MulWheel, OfsWheel, TensionWheel})
    S->SetValueEx(S->DefaultValue, true);
}

void TMEScaleToolForm::SaveRestoreControls(bool Save, TQuickRegIniFile* IniFile) {
  // CenterWheel is left out because Setup derives it from the envelope.
  SaveRestoreControlList({TensionWheel, MulWheel, OfsWheel}, IniFile, Save);
}

bool OpenMEScaleTool(TMEnvEditor* Editor) {
  return Editor && Editor->Envelope() && RunMETool<TMEScaleToolForm>(Editor);
}
