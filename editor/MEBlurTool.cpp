/*
 * Blurs audio by filtering it against a noise impulse whose length and loudness over time the user
 * sets. The form's wheels give length, delay and mix, while the impulse curve sits in a static map
 * that outlasts each form. Setup binds the form to an editor before anything is processed. The
 * final run and the preview then both end in Process, which reads the controls and the curve at
 * that moment, so an edit made earlier needs no extra step to take effect.
 */
#include "editor/MEBlurTool.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "audio/WAV.h"
#include "audio/dsp/DSP_FFTFilter.h"
#include "foundation/AllTools.h"
#include "foundation/WinTools.h"
#include "resources/editor/MEBlurToolForm.h"
#include "vcl/SysUtils.h"

const char* const MEBlurPreset = "Blur - Default.fnv";
std::function<void(TFFTFilter& Filter)> MEBlurFilterHook;

namespace {
// Made on the first run, freed at the program's end.
std::unique_ptr<TMMap>& UnitImpulse() {
  static std::unique_ptr<TMMap> Map;
  return Map;
}
}  // namespace

TMMap* MEBlurImpulse() { return UnitImpulse().get(); }

// The 10000 steps of Amount spread evenly over the exponent, so short lengths get the finer
// control. Amount 0 gives 1 - 1 = 0 and so 50 ms; 5000 gives about 8.476 * 112.05 + 50, near 1000
// ms; 10000 gives 88.8 * 112.05 + 50, or 10000 ms.
Double MEBlurLength(Integer Amount) {
  return (std::exp(std::log(89.8) * Amount / 10000.0) - 1) * 112.04954954954955 + 50;
}

TMEBlurToolForm::TMEBlurToolForm(TComponent* AOwner) : TMEBaseModalForm(AOwner) {
  LoadMEBlurToolForm(this);
  FormCreate(this);
}

TMEBlurToolForm::~TMEBlurToolForm() { FormDestroy(this); }

void TMEBlurToolForm::FormCreate(TObject* Sender) {
  TMEBaseModalForm::FormCreate(Sender);
  std::unique_ptr<TMMap>& Unit = UnitImpulse();
  // Only the first form of a program run builds the map. It must be attached to EnvEditor before
  // ResetImpulse, which loads the preset into whatever envelope the editor holds.
  if (!Unit) {
    Unit = std::make_unique<TMMap>();
    Unit->Options &= Byte(~0x1F);
    EnvEditor->SetEnvelope(Unit.get());
    ResetImpulse();
  }
  DelayWheel->SetPauseSteps({-1500, -1000, -500, 0, 500, 1000, 1500});
  EnvEditor->SetPreviewColors();
  EnvEditor->SetViewGradient(false);
  EnvEditor->SetPanelMask(8);
  EnvEditor->SetSlideButton(false);
  EnvEditor->SetSnapButton(true);
  EnvEditor->SetEnvelope(Unit.get());
  UpdateBlurLength();
}

void TMEBlurToolForm::FormShow(TObject* Sender) {
  TMEBaseModalForm::FormShow(Sender);
  AmountWheel->SetBounds(DelayWheel->Left(), AmountWheel->Top(), DelayWheel->Width(), AmountWheel->Height());
}

void TMEBlurToolForm::FormDestroy(TObject*) {
  SaveRestoreState(true);
  // Stops a playing preview.
  if (Editor) Editor->DoDispatch(9, 0, 0);
}

void TMEBlurToolForm::FormKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == 13) SetModalResult(mrOk);
}

void TMEBlurToolForm::Setup(TMEnvEditor* AEditor) {
  Editor = AEditor;
  LinkEmbeddedEditor(EnvEditor);
  // With the whole sample selected there is no audio outside the selection to use, so the choice
  // is disabled.
  UseOutsideBox->SetEnabled(!SelectionIsWholeSample());
  SaveRestoreState(false);
}

void TMEBlurToolForm::Apply(bool DoProcess, bool Final) {
  ApplyToSelection("blur", DoProcess, Final, [this](TWAVSample* S, Integer First, Integer Last) {
    Process(S, First, Last);
  });
}

void TMEBlurToolForm::PrevBtnClick(TObject*) {
  PreviewSelection([this](TWAVSample& S) { Process(&S, 0, S.Length - 1); });
}

void TMEBlurToolForm::ResetBtnClick(TObject*) {
  for (TCustomSelector* S : std::initializer_list<TCustomSelector*>{AmountWheel, DelayWheel, MixWheel})
    S->SetValueEx(S->DefaultValue, true);
  UseOutsideBox->SetDownAndClick(true, true);
  ResetImpulse();
}

void TMEBlurToolForm::ResetImpulse() {
  TCustomMEnvelope* Env = EnvEditor->Envelope();
  // When the undo step is refused the curve stays untouched.
  if (!Env || !EnvEditor->SaveEnvelopeUndo("reset", 0)) return;
  EnvEditor->BeginUpdate(MEUpdate_All);
  try {
    Env->LoadOrSaveFile(EditorDataFolder() + "Maps" + PathDelim + MEBlurPreset, false);
  } catch (const std::exception&) {
    // No preset (or an unreadable one): the impulse keeps its points.
  }
  // This runs after a failed load too, so the points that stayed then become the defaults.
  if (auto* Map = dynamic_cast<TMMap*>(Env)) Map->StoreDefaultPoints();
  EnvEditor->ReloadEnvelope();
}

void TMEBlurToolForm::UpdateBlurLength() { BlurLength = MEBlurLength(AmountWheel->Value); }

void TMEBlurToolForm::CFWheelRelease(TObject* Sender) {
  UpdateBlurLength();
  auto* S = dynamic_cast<TCustomSelector*>(Sender);
  if (!S) return;
  switch (S->Tag) {
    case 0:
      ShowValueHint(FloatToStrF(BlurLength, ffFixed, 15, 0) + "ms");
      break;
    case 1:
      ShowValueHint(FloatToStr(DelayWheel->Value / 10.0) + "%");
      break;
    case 2:
      // The mix wheel counts in 256ths: 128 shows as 50%.
      ShowValueHint(IntToStr(MixWheel->Value * 100 / 256) + "%");
      break;
  }
}

void TMEBlurToolForm::EnvPanelMouseDown(TObject*, TMouseButton Button, TShiftState, Integer, Integer) {
  if (Button == mbLeft) EnvEditor->OpenMenuClick(EnvEditor->OpenMenu);
}

void TMEBlurToolForm::SaveRestoreControls(bool Save, TQuickRegIniFile* IniFile) {
  SaveRestoreControlList({AmountWheel, DelayWheel, MixWheel, UseOutsideBox, EnvPanel}, IniFile, Save);
  EnvEditor->LoadSaveSettings(Save);
}

void TMEBlurToolForm::Process(TWAVSample* Sample, Integer First, Integer Last) {
  // 1.
  if (!Sample || Sample->IsEmpty()) return;
  TBusy Busy;
  // 2.
  TFFTFilter Filter;
  Filter.SetSample(Sample);
  // 3.
  const Double Frames = std::round(Sample->MsToFrames(BlurLength));
  // The cast needs a finite value within Integer's range, and the impulse needs at least one
  // frame. A length that is not finite therefore becomes 1, and a huge one stops at 2^29.
  const Integer N = std::isfinite(Frames) ? Integer(std::clamp<Double>(Frames, 1, 1 << 29)) : 1;
  Filter.SetNoiseImpulse(N, 2147483647);
  // 4.
  Filter.Delay += MulDivTrunc(N, DelayWheel->Value, 1000);
  // 5.
  Filter.WetLevel = Single(MixWheel->Value / 256.0);
  // Dry and wet add up to 1: a wheel at 64 gives 0.25 wet and 0.75 dry.
  Filter.DryLevel = 1 - Filter.WetLevel;
  // 6.
  Filter.SilenceBefore = Filter.SilenceAfter = !UseOutsideBox->Checked();
  // 7.
  if (Filter.HasImpulse() && UnitImpulse()) {
    const Integer K = Filter.Impulse->Length;
    std::vector<Single> Gains(size_t(K), 1.0f);
    // The curve is rendered to one gain per impulse frame, so K must be the length the impulse
    // really has, not the N asked for.
    UnitImpulse()->RenderValues(Gains.data(), K, 0, K);
    Filter.Impulse->ApplyGainCurve(0, K - 1, Gains.data());
  }
  // 8.
  const bool Own = Editor && Sample == Editor->Sample();
  // Edits to the editor's own sample are bracketed by this call and its partner after Mix. A
  // preview copy skips both.
  if (Own) Editor->ClickFreeEdit(0xE41, Sample, First, Last);
  Filter.Process(First, Last);
  if (MEBlurFilterHook) MEBlurFilterHook(Filter);
  Filter.Mix(First, Last);
  if (Own) Editor->ClickFreeEdit(0x740, Sample, First, Last);
  // 9.
  if (Editor) Editor->DoShowHint("");
}

bool OpenMEBlurTool(TMEnvEditor* Editor) {
  return Editor && Editor->Sample() && Editor->Sample()->Length > 0 && RunMETool<TMEBlurToolForm>(Editor);
}
