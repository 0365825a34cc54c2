/*
 * Folds slider positions, counted in 1/256 steps, into one stereo gain matrix and multiplies a
 * range of frames by it in place. Settings reads the controls, AmpGainMatrix does the arithmetic
 * and Process applies the result, either to the editor's own sample through Apply or to the sample
 * that the preview hands in. The gain fields feed only the value hints, while the audio path goes
 * through Settings. Setup supplies the editor; until then Apply does nothing.
 */
#include "editor/MEAmpTool.h"

#include <cmath>

#include "audio/WAV.h"
#include "audio/dsp/DSP_Mixing.h"
#include "audio/dsp/SoundProcs_Renderer.h"
#include "editor/MEnvEditorFrame.h"
#include "foundation/WinTools.h"
#include "resources/editor/MEAmpToolForm.h"

// The curve is symmetric about 0 and a negative value inverts the signal: 128 gives about 0.366,
// 512 gives (9 - 1) / 2 = 4, and 0 gives exactly 0.
Single AmpVolumeGain(Integer Value) {
  const Double X = Value / 256.0;
  if (std::fabs(X) == 1) return Single(X);
  return Single((X > 0) - (X < 0)) * Single((std::pow(3.0, std::fabs(X)) - 1) / 2);
}

TStereoGainMatrix AmpGainMatrix(const TAmpSettings& T) {
  // 2.
  TStereoGainMatrix M{};
  ComputePanGainsEx(M, T.Law == 1, Single(T.Pan / 256.0), AmpVolumeGain(T.Volume), Single(T.Separation / 256.0));
  // 3.
  const Single L = AmpVolumeGain(T.Left), R = AmpVolumeGain(T.Right);
  // L and R scale outputs, not inputs, so each multiplies both terms that feed its side, including
  // what pan or separation mixes in from the other channel.
  M.LeftToLeft *= L;
  M.RightToLeft *= L;
  M.RightToRight *= R;
  M.LeftToRight *= R;
  return M;
}

TMEAmpToolForm::TMEAmpToolForm(TComponent* AOwner) : TMEBaseModalForm(AOwner) {
  LoadMEAmpToolForm(this);
  // Has to follow the loading of the form, because FormCreate dereferences the sliders.
  FormCreate(this);
}

TMEAmpToolForm::~TMEAmpToolForm() { FormDestroy(this); }

void TMEAmpToolForm::FormCreate(TObject* Sender) {
  TMEBaseModalForm::FormCreate(Sender);
  // These stops are the gains -1, 0 and 1.
  for (TVectorSlider* S : {VolWheel, LVolWheel, RVolWheel}) S->SetPauseSteps({-256, 0, 256});
  ComputeGains();
}

void TMEAmpToolForm::FormDestroy(TObject*) {
  SaveRestoreState(true);
  // No sample: the owner stops the preview.
  if (Editor) Editor->DoDispatch(9, 0, 0);
}

void TMEAmpToolForm::FormKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == 13) SetModalResult(mrOk);
}

void TMEAmpToolForm::ComputeGains() {
  MasterGain = AmpVolumeGain(VolWheel->Value);
  LeftGain = AmpVolumeGain(LVolWheel->Value);
  RightGain = AmpVolumeGain(RVolWheel->Value);
}

TAmpSettings TMEAmpToolForm::Settings() const {
  TAmpSettings T;
  T.Separation = SSWheel->Value;
  T.Pan = PanWheel->Value;
  T.Volume = VolWheel->Value;
  T.Left = LVolWheel->Value;
  T.Right = RVolWheel->Value;
  T.Law = CircPanBox->Value;
  return T;
}

void TMEAmpToolForm::Setup(TMEnvEditor* AEditor) {
  Editor = AEditor;
  SaveRestoreState(false);
}

// The undo step is stored before any frame changes. Final without Process stores that step and
// leaves the audio alone.
void TMEAmpToolForm::Apply(bool Process, bool Final) {
  TWAVSample* S = Editor ? Editor->Sample() : nullptr;
  if (!S) return;
  // A step that cannot be stored stops the command (the frame said why).
  if (Final && !Editor->SaveUndo("amp", 0)) return;
  if (!Process) return;
  TMEUpdateScope Scope(Editor, MEUpdate_All, false);
  Integer First = 0, Last = 0;
  Editor->GetSelectionRange(First, Last);
  // The parameter Process hides the method of that name, hence the explicit this.
  this->Process(S, First, Last);
  Editor->RefreshAll();
}

void TMEAmpToolForm::Process(TWAVSample* Sample, Integer First, Integer Last) {
  // 1.
  if (!Sample || Sample->Length < 1) return;
  BeginBusyCursor();
  // A destructor ends the busy cursor, so it is also restored when the processing throws.
  struct TBusy {
    ~TBusy() { EndBusyCursor(); }
  } Busy;
  ComputeGains();
  // 2., 3.
  const TStereoGainMatrix M = AmpGainMatrix(Settings());
  // 4.
  const bool Own = Editor && Sample == Editor->Sample();
  if (Own) Editor->ClickFreeEdit(0xE41, Sample, First, Last);
  Sample->ApplyChannelGains(First, Last, M);
  if (Own) Editor->ClickFreeEdit(0x740, Sample, First, Last);
  // 5.
  ShowValueHint("");
}

void TMEAmpToolForm::PrevBtnClick(TObject*) {
  // An empty sample would give Last = -1, but Process returns before using the range.
  PreviewSelection([this](TWAVSample& S) { Process(&S, 0, S.Length - 1); });
}

void TMEAmpToolForm::CFWheelRelease(TObject* Sender) {
  ComputeGains();
  auto* C = dynamic_cast<TControl*>(Sender);
  if (!C) return;
  String Text, Percent;
  switch (C->Tag) {
    case 0: SeparationToText(Text, SSWheel->Value / 256.0); break;
    case 1: PanToText(Text, PanWheel->Value / 256.0); break;
    case 2:
    case 3:
    case 4: {
      // Tags 2, 3 and 4 index both arrays, so their order must stay master, left, right.
      const Single Gains[3] = {MasterGain, LeftGain, RightGain};
      TCustomSelector* Sliders[3] = {VolWheel, LVolWheel, RVolWheel};
      AmpToDBText(Text, Gains[C->Tag - 2]);
      // The percentage shows the slider's position, not its gain: at 512 the decibel text gets a
      // gain of 4 and this one gets 2.0.
      PercentToText(Percent, Sliders[C->Tag - 2]->Value / 256.0);
      Text = "^^" + Text + "^" + Percent;
      break;
    }
    default: return;
  }
  ShowValueHint(Text);
}

namespace {
TColor FullAlpha(TColor C) { return TColor(0xFF000000u | (Cardinal(C) & 0xFFFFFFu)); }
}  // namespace

void TMEAmpToolForm::PanWheelAdjustParams(TObject*, TParams_VectorWheel& Params) {
  const Integer V = PanWheel->Value;
  Params.FillColor = FullAlpha(V == 0 ? VolWheel->FillColor : V > 0 ? RVolWheel->FillColor : LVolWheel->FillColor);
}

// A negative separation leaves the colour that came in with Params.
void TMEAmpToolForm::SSWheelAdjustParams(TObject*, TParams_VectorWheel& Params) {
  const Integer V = SSWheel->Value;
  if (V == 0) Params.FillColor = FullAlpha(VolWheel->FillColor);
  else if (V > 0) Params.FillColor = TColor(0xFFFF5587u);
}

void TMEAmpToolForm::VolWheelAdjustParams(TObject*, TParams_VectorSlider&) {}

void TMEAmpToolForm::ResetBtnClick(TObject*) {
  // The list type is spelled out because the controls have different classes, from which a plain
  // braced list could not deduce one.
  for (TCustomSelector* S : std::initializer_list<TCustomSelector*>{LVolWheel, VolWheel, RVolWheel, PanWheel, SSWheel,
                                                                    CircPanBox})
    S->SetValueEx(S->DefaultValue, true);
}

void TMEAmpToolForm::SaveRestoreControls(bool Save, TQuickRegIniFile* IniFile) {
  SaveRestoreControlList({SSWheel, PanWheel, VolWheel, LVolWheel, RVolWheel, CircPanBox}, IniFile, Save);
}

bool OpenMEAmpTool(TMEnvEditor* Editor) {
  return Editor && Editor->Sample() && Editor->Sample()->Length > 0 && RunMETool<TMEAmpToolForm>(Editor);
}
