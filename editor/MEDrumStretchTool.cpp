/*
 * Stretches or repitches a selection around its detected hits, and in the replace modes first
 * swaps the selection for clipboard or file audio. OpenMEDrumStretchTool calls SetMode, which
 * loads Source; Setup then fits the dialog to the editor's selection. Apply and the preview button
 * both end in Process, which pastes Source if there is one, marks slices, turns the controls into
 * a time ratio and a pitch factor and runs TDrumStretcher. Source stays null in plain stretch
 * mode, and Mode decides which branch Process takes.
 */
#include "editor/MEDrumStretchTool.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "audio/SmpLoader.h"
#include "audio/dsp/DSP_BeatDetection.h"
#include "audio/dsp/DSP_DrumStretching.h"
#include "audio/dsp/SoundProcs_Renderer.h"
#include "editor/MEStretchTool.h"
#include "editor/MEUndo.h"
#include "editor/MEnvEditorFrame.h"
#include "foundation/AllTools.h"
#include "foundation/WinTools.h"
#include "resources/editor/MEAudioToolForms.h"

// Falls as the knob rises: 0 gives (9 - 1) / 2 = 4, 1000 gives (3 - 1) / 2 = 1 and 2000 gives 0.
Double DrumTailSlope(Integer Value) { return (std::pow(3.0, 2 - Value / 1000.0) - 1) / 2; }

TMEDrumStretchToolForm::TMEDrumStretchToolForm(TComponent* AOwner) : TMEBaseModalForm(AOwner) {
  LoadMEDrumStretchToolForm(this);
  FormCreate(this);
}

TMEDrumStretchToolForm::~TMEDrumStretchToolForm() { FormDestroy(this); }

void TMEDrumStretchToolForm::FormCreate(TObject* Sender) {
  TMEBaseModalForm::FormCreate(Sender);
  UndoCaption = "Drum(loop) stretch";
  // Both wheels are read as 2^(value / 10000), so the pauses sit at half, unchanged and double.
  for (TVectorWheel* W : {TimeMulWheel, PitchMulWheel}) W->SetPauseSteps({-10000, 0, 10000});
  FillModeSelect->SetValueEx(FillModeSelect->DefaultValue, false);
  EnvModeSelect->SetValueEx(EnvModeSelect->DefaultValue, false);
}

void TMEDrumStretchToolForm::FormDestroy(TObject*) {
  Source.reset();
  SaveRestoreState(true);
  if (Editor) Editor->DoDispatch(9, 0, 0);
}

void TMEDrumStretchToolForm::FormKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == 13) SetModalResult(mrOk);
}

// Any mode other than 1 or 2 becomes plain stretch and leaves Source null, which the other methods
// test for. In the replace modes Source is non-null afterwards, even if loading failed.
void TMEDrumStretchToolForm::SetMode(Integer AMode, const String& FileName) {
  Mode = AMode == 1 || AMode == 2 ? AMode : 0;
  if (Mode == 0) return;
  Source = std::make_unique<TWAVSample>();
  if (Mode == 1) {
    SetCaption("Paste replace drum");
    SetName("MEPasteReplaceDrumToolForm");
    UndoCaption = "paste replace drum";
    Source->PasteFromClipboard();
  } else {
    SetCaption("Drop replace drum");
    SetName("MEDropReplaceDrumToolForm");
    UndoCaption = "drop replace drum";
    try {
      LoadResult = LoadSampleFile(Source.get(), FileName);
    } catch (const std::exception& E) {
      LoadError = E.what();
      // The failed loader may have left a half-filled sample; a fresh empty one has no frames, so
      // OpenMEDrumStretchTool keeps the dialog shut and shows LoadError.
      Source = std::make_unique<TWAVSample>();
    }
  }
  Source->ChangeFormat(Source->Channels, sfFloat32, false, false);
}

void TMEDrumStretchToolForm::Setup(TMEnvEditor* AEditor) {
  Editor = AEditor;
  SaveRestoreState(false);
  TWAVSample* S = Editor ? Editor->Sample() : nullptr;
  if (!S) return;
  MatchSourceRate(Source.get(), S, Editor);
  Integer First = 0, Last = 0;
  Editor->GetSelectionRange(First, Last);
  // Last is inclusive, so the whole sample runs from 0 to Length - 1. The flag also decides
  // whether the tempo field is offered and is handed to the stretcher as AdjustTempo.
  WholeSample = S->Length > 0 && First == 0 && Last == S->Length - 1;
  const bool Tempo = WholeSample && S->Tempo > 0;
  if (Tempo) TempoLabel->SetCaption("tempo \xEE\x96\xA0(" + IntToStr(Round(S->Tempo)) + "BPM)");
  TempoLabel->SetVisible(Tempo);
  TempoEdit->SetVisible(Tempo);
  TWAVSample* Audio = Source ? Source.get() : S;
  const Double Ms = Source ? Source->FramesToMs(Source->Length) : S->FramesToMs(Last - First + 1.0);
  TimeLabel->SetCaption(LengthLabelText(Ms));
  // Long audio without slices gets slicing switched on. AutoSliceBox is not among the saved
  // controls, so this choice is made afresh at each opening.
  if (!Audio->IsSliced() && Ms > 1500) AutoSliceBox->SetChecked(true);
}

void TMEDrumStretchToolForm::Apply(bool Process, bool Final) {
  // The parameter Process hides the method of the same name, hence the call through this.
  ApplyAudioTool(Editor, UndoCaption, Process, Final,
                 [this](TWAVSample* S, Integer First, Integer Last) { this->Process(S, First, Last); });
}

// First and Last are inclusive. The steps depend on their order: the replacement must be in place
// before slicing, slicing before stretching, and the ratio needs the lengths found in step 2.
void TMEDrumStretchToolForm::Process(TWAVSample* Sample, Integer First, Integer Last) {
  if (!Sample) return;
  const bool Replace = Mode != 0;
  // A replacement without frames changes nothing.
  if (Replace ? !Source || Source->Length < 1 : Sample->Length < 1) return;
  // 1.
  TBusy Busy;
  // False for a preview sample: the editor's selection is then left alone and serves just as a
  // length reference.
  const bool Own = Editor && Editor->Sample() == Sample;
  Sample->MakeResident();
  Sample->ChangeFormat(Sample->Channels, sfFloat32, false, false);
  // 2.
  Integer RefLength = 0, RangeLength = 0;
  if (Replace) {
    ResampleToSource(Sample, Source->SampleRate, First, Last);
    RangeLength = Sample->Length > 0 ? Last - First + 1 : 0;
    const Integer N = Source->Length;
    // The levels are compared over the first 50 ms, or less if either side is shorter. The clamp
    // comes before the conversion so that a huge rate cannot overflow Integer.
    const Integer Match =
        std::min({N, RangeLength, Integer(std::clamp<Double>(Round(Sample->MsToFrames(50)), 0, INT_MAX))});
    Single Gain = 1;
    if (Match > 0) {
      // The old audio must be measured before it is overwritten below. Old peak 0.5 against a
      // source peak of 0.25 gives a gain of 2; the floor of 2^-20 keeps a silent source from
      // dividing by zero, and the gain stays within 0.1 to 10.
      const Single Peak = Sample->GetPeak(First, First + Match - 1);
      const Single SourcePeak = std::max(Source->GetPeak(0, Match - 1), 1.0f / (1 << 20));
      Gain = std::clamp(Peak / SourcePeak, 0.1f, 10.0f);
    }
    // Makes the range exactly N frames long. With a range of 1000 frames, a source of 1500 opens
    // 500 more after it, and a source of 600 deletes the last 400.
    if (N > RangeLength) Sample->MoveFrames(First + RangeLength, N - RangeLength, true);
    else if (N < RangeLength) Sample->DeleteRange(First + N, Last, false);
    Last = First + N - 1;
    // Copies go to PasteSample, so First and Last still bound the pasted frames for AmplifyRange.
    Integer Pos = First, End = Last;
    Sample->PasteSample(Source.get(), 0, Pos, End, 1, false);
    Sample->AmplifyRange(First, Last, Gain);
    RefLength = N;
  } else {
    Sample->ClampRange(First, Last);
    RangeLength = RefLength = Last - First + 1;
    // A preview may cover a different length than the selection. Taking the selection's length as
    // reference gives a typed time the same ratio in the preview as in the final run.
    if (!Own && Editor && Editor->Sample()) {
      Integer F = 0, L = 0;
      Editor->GetSelectionRange(F, L);
      if (L >= F) RefLength = L - F + 1;
    }
  }
  // 3.
  if (AutoSliceBox->Checked()) {
    TBeatDetector D;
    D.LowGain = 1.0f;
    D.HighGain = 1.0f;
    ThreadProgressText = "Slicing...";
    D.SetSample(Sample);
    D.Detect();
    // Detection runs over the sample as it now stands, with any replacement pasted in; the range
    // limits where markers are written.
    D.WriteMarkers(Sample, First, Last);
  }
  // 4.
  Double Ratio = std::pow(2.0, TimeMulWheel->Value / 10000.0);
  const Double Ms = PositiveMs(TimeEdit->Text());
  // A typed time wins over fitting the replacement to the old range, and the wheel multiplies
  // either. At 44100 Hz, 1000 ms over 22050 reference frames gives 2; a source of 20000 frames in
  // an old range of 30000 gives 1.5.
  if (Ms > 0) Ratio = Sample->MsToFrames(Ms) * Ratio / RefLength;
  else if (Replace && Editor && Editor->HasSelection() && RangeLength > 0) Ratio = RangeLength * Ratio / RefLength;
  const Double Tempo = PositiveMs(TempoEdit->Text());
  // A lower target tempo lengthens the audio: 120 BPM to 100 BPM multiplies the ratio by 1.2.
  if (TempoEdit->Visible() && Tempo > 0 && Sample->Tempo > 0) Ratio = Ratio * Sample->Tempo / Tempo;
  // Computed in double, so the product cannot overflow. The stretched range is counted on top of
  // the whole present sample, which is stricter than the final length needs.
  if (Double(Last - First + 1) * Ratio > Double(TWAVSample::MaxFrames(Sample->FrameShift)) - Sample->Length)
    throw EOutOfMemory("Out of memory");
  // 5.
  const Double Pitch = std::pow(2.0, (100.0 * PitchCoarseWheel->Value + PitchFineWheel->Value) / 1200) *
                       std::pow(2.0, PitchMulWheel->Value / 10000.0);
  // 6.
  {
    TDrumStretcher D;
    D.DecayScale = Single(DrumTailSlope(TailSlopeWheel->Value));
    D.SmoothMs = Single(TailSmoothWheel->Value * 0.1);
    D.BodyThreshold = Single(TransWheel->Value / 1000.0);
    D.DiffuseSeed = RandBox->Checked() ? 2147483647 : 0;
    // The box has the opposite sense to the field: checked means the length may change.
    D.KeepLength = !InsBox->Checked();
    D.FillMode = FillModeSelect->Value;
    D.AttackMode = EnvModeSelect->Value;
    D.Diffuse = BlurBox->Checked();
    if (LoopBox->Checked()) D.LoopFade = 0.5;
    D.SetSample(Sample);
    D.StretchFactor = Ratio;
    D.PitchFactor = Pitch;
    D.AdjustTempo = WholeSample;
    D.StretchRange(First, Last);
  }
  // 7.
  if (Own && (Editor->HasSelection() || Replace))
    Editor->SetSelection(Editor->FramesToTime(First), Editor->FramesToTime(Last + 1.0));
  if (Editor) Editor->DoShowHint("");
}

void TMEDrumStretchToolForm::PrevBtnClick(TObject*) {
  PreviewSelection([this](TWAVSample& S) { Process(&S, 0, S.Length - 1); });
}

void TMEDrumStretchToolForm::CFWheelRelease(TObject* Sender) {
  auto* W = dynamic_cast<TCustomSelector*>(Sender);
  if (!W) return;
  if (W->Tag >= 4 && W->Tag <= 6) {
    // Keeps the division valid for a wheel whose range is empty. A value of 500 on a range of 0 to
    // 2000 shows 25%.
    const Integer Span = std::max(W->Max - W->Min, 1);
    ShowValueHint(IntToStr((W->Value - W->Min) * 100 / Span) + "%");
  } else {
    ShowValueHint(StretchWheelHint(W));
  }
}

void TMEDrumStretchToolForm::EnvModeSelectChange(TObject*) {
  if (EnvModeSelect->Value != 0) return;
  FillModeSelect->SetValueEx(2, false);
  BlurBox->SetDownAndClick(false, true);
}

void TMEDrumStretchToolForm::BlurBoxClick(TObject*) { RandBox->SetEnabled(BlurBox->Checked()); }

void TMEDrumStretchToolForm::ResetBtnClick(TObject*) {
  for (TCustomSelector* W :
       std::initializer_list<TCustomSelector*>{PitchCoarseWheel, PitchFineWheel, PitchMulWheel, TimeMulWheel})
    W->SetValueEx(W->DefaultValue, true);
  TimeEdit->SetText("");
  TempoEdit->SetText("");
  InsBox->SetDownAndClick(true, true);
  FillModeSelect->SetValueEx(FillModeSelect->DefaultValue, true);
  BlurBox->SetDownAndClick(true, true);
  for (TVectorCheckBox* B : {RandBox, LoopBox, AutoSliceBox}) B->SetDownAndClick(false, true);
  EnvModeSelect->SetValueEx(EnvModeSelect->DefaultValue, true);
  for (TVectorWheel* W : {TransWheel, TailSlopeWheel, TailSmoothWheel}) W->SetValueEx(W->DefaultValue, true);
}

// TimeEdit, TempoEdit and AutoSliceBox are left out, as they concern the one selection being
// edited.
void TMEDrumStretchToolForm::SaveRestoreControls(bool Save, TQuickRegIniFile* IniFile) {
  SaveRestoreControlList({EnvModeSelect, PitchCoarseWheel, PitchFineWheel, PitchMulWheel, TimeMulWheel, InsBox,
                          FillModeSelect, BlurBox, RandBox, LoopBox, TransWheel, TailSlopeWheel, TailSmoothWheel,
                          TimePanel, FillingPanel, TailPanel},
                         IniFile, Save);
}

bool OpenMEDrumStretchTool(TMEnvEditor* Editor, Integer Mode, const String& FileName) {
  if (!Editor || !Editor->Sample()) return false;
  return RunMETool<TMEDrumStretchToolForm>(Editor, [&](TMEDrumStretchToolForm& Form) {
    Form.SetMode(Mode, FileName);
    // A replacement without frames: the dialog does not open; a file that
    // could not be loaded says so.
    if (Form.Mode == 0 || Form.Source->Length >= 1) return true;
    if (Form.Mode == 2) {
      // The exception text takes precedence; without one, the file name stands in, and a nonzero
      // loader result is appended to either.
      String Text = Form.LoadError;
      if (Text.empty()) Text = "The file could not be loaded: " + ExtractFileName(FileName);
      if (Form.LoadResult != 0) Text += " (error " + IntToStr(Form.LoadResult) + ")";
      HintMessageBox("Error|" + Text, MB_OK | MB_ICONERROR);
    }
    return false;
  });
}
