/*
 * Changes the length and pitch of audio in a sample, either in place or with a second sample as
 * source. Apply goes through ApplyAudioTool, which stores the undo step and hands the selection to
 * Process; a preview calls Process directly with its own sample. Process turns the controls into a
 * TStretchJob (steps 1 to 7), RunStretchJob builds the new audio in a work sample and puts it back
 * (8 to 13), and Process then settles tempo and selection. First and Last are inclusive frame
 * numbers and change on the way, so later steps must use the updated values.
 */
#include "editor/MEStretchTool.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/dsp/DSP_Stretching.h"
#include "audio/dsp/SoundProcs_Renderer.h"
#include "editor/MEnvEditorFrame.h"
#include "editor/MEUndo.h"
#include "foundation/AllTools.h"
#include "foundation/WinTools.h"
#include "resources/editor/MEAudioToolForms.h"

const TStretchMethod StretchMethodLines[9] = {
    {"Resample", "Basic resampling", 0},
    {"-Elastique", "", -1},
    {"e3 generic", "elastique version 3, default mode", 1},
    {"e3 mono", "elastique version 3, monophonic mode", 2},
    {"-Legacy elastique", "", -1},
    {"e2 generic", "elastique version 2, default mode", 6},
    {"e2 transient", "elastique version 2, transient mode", 7},
    {"e2 mono", "elastique version 2, monophonic mode", 8},
    {"e2 speech", "elastique version 2, speech mode", 9},
};

// Items and hints are filled in step, one hint per line even for headers, so both lists keep the
// same positions.
void FillStretchMethods(TQuickCombo* Combo, bool LowerHeaders) {
  TStringList Items, Hints;
  for (const TStretchMethod& M : StretchMethodLines) {
    String Item = M.Item;
    if (LowerHeaders && M.Index < 0) Item = LowerCase(Item);
    Items.Add(Item);
    Hints.Add(M.Hint);
  }
  Combo->SetItems(&Items);
  Combo->SetHints(&Hints);
  Combo->ItemsChanged(Combo);
}

// Selector values count only the lines that are not headers. Value 3 skips both headers and lands
// on "e2 generic", which answers 6; value 7 is past the last method and answers -1.
Integer StretchMethodIndex(Integer Value) {
  Integer K = 0;
  for (const TStretchMethod& M : StretchMethodLines) {
    if (M.Index < 0) continue;
    if (K++ == Value) return M.Index;
  }
  return -1;
}

// Zero stands for "no length given": text that is no number, an infinite or NaN value and anything
// not above zero all end there.
Double PositiveMs(const String& Text) {
  Double V = 0;
  if (!TryStrToFloat(Trim(Text), V) || !std::isfinite(V) || V <= 0) return 0;
  return V;
}

String LengthLabelText(Double Ms) { return "length \xEE\x96\xA0(" + IntToStr(Round(Ms)) + "ms)"; }

String StretchWheelHint(TCustomSelector* W) {
  String Text;
  const Integer V = W->Value;
  switch (W->Tag) {
    case 0:
    case 4:
      PitchOffsetToText(0, 0, Text, Single(V));
      break;
    case 1:
    case 5:
      PitchOffsetToText(1, 0, Text, Single(V));
      break;
    case 7:
      // The lower bound of 1 keeps a zero value from dividing. A value of 100 shows 441Hz.
      Text = IntToStr(Round(44100.0 / std::max(V, 1))) + "Hz";
      break;
    default:
      // The same exponent as in PitchFactor and Process: 10000 shows 200.00%, -10000 shows 50.00%.
      Text = FloatToStrF(std::pow(2.0, V / 10000.0) * 100, ffFixed, 15, 2) + "%";
      break;
  }
  return Text;
}

namespace {
void FreeOverview(TWAVSample* S) {
  S->FreeMipMaps();
  ReleaseMappedWindow(S->View);
}

// Coarse counts semitones, Fine cents, and Mul 10000 steps per octave; the parts multiply. Coarse
// 12 alone gives 2, and with Mul -10000 added the result is 1 again.
Double PitchFactor(Integer Coarse, Integer Fine, Integer Mul) {
  return std::pow(2.0, (100.0 * Coarse + Fine) / 1200) * std::pow(2.0, Mul / 10000.0);
}
}  // namespace

// Needs SourceLength of at least 1, because it divides by it, and a source already in 32-bit
// float, because frames are copied and read raw. Process sees to both.
Integer RunStretchJob(const TStretchJob& J, Integer First, Integer Last) {
  TWAVSample* S = J.Sample;
  TWAVSample* Src = J.Source ? J.Source : S;
  const bool Paste = J.Source != nullptr;
  const bool Own = J.Editor && J.Editor->Sample() == S;
  const bool Engine = J.Method >= 1;
  const Integer L = J.SourceLength;
  const Integer O = std::max<Integer>(1, Integer(Round(L * J.Ratio)));
  // Taken again from the whole frame count, so regions and resampling agree with the real length:
  // 1000 frames at 1.2344 make 1234 frames and a ratio of 1.234.
  const Double Ratio = Double(O) / L;
  // 8.
  const Integer WorkLength = Engine ? O : L;
  auto W = std::make_unique<TWAVSample>(Src->Channels, sfFloat32, WorkLength, true);
  W->AssignSample(Src, asSampleRate | asLoop | asRegions | asTempo);
  const Double Scale = Engine ? Ratio : 1;
  const Integer SF = J.SourceFirst, SL = J.SourceFirst + L - 1;
  auto Move = [&](TWAVRegion& R) {
    if (R.Start < SF || R.Start > SL) return false;
    // Asked before Start moves, so the answer concerns the region as it was.
    const bool Marker = R.IsMarker();
    R.Start = Integer(Round((R.Start - SF) * Scale));
    // Scales the end as an exclusive bound, so touching regions still touch. At scale 2 with SF
    // 100, 100..199 becomes 0..199 and a region starting at 200 starts at 200.
    if (!Marker) R.End = Integer(Round((R.End - SF + 1.0) * Scale)) - 1;
    return true;
  };
  if (W->Loop.Start >= 0 && !Move(W->Loop)) InitRegion(W->Loop);
  std::erase_if(W->Regions, [&](TWAVRegion& R) { return !Move(R); });
  W->ValidateRegions(false, false, 255);
  // 9.
  if (Own) J.Editor->ClickFreeEdit(0xF41, S, First, Last);
  // 10.
  if (!Engine) {
    ThreadProgressText = "Resampling...";
    std::memcpy(W->Data, Src->FramePtr(SF), size_t(L) << W->FrameShift);
    W->ChangeSampleRate(9, nullptr, Ratio);
  } else {
    ThreadProgressText = "Stretching...";
    TTimeStretcher T;
    T.ProgressOffset = 0;
    T.ProgressTotal = WorkLength;
    if (T.CreateEngine(256, Src->Channels, J.Method, Src->SampleRate) == 0) {
      // Only the two generic modes take a formant envelope, and order 0 leaves it off.
      // StretchModeSelectChange enables the panel for the same two methods.
      if ((J.Method == 1 || J.Method == 6) && J.FormantOrder > 0) T.SetFormantEnvelope(J.FormantOrder, J.FormantFactor);
      T.Process(Src->FramePtr(SF), reinterpret_cast<Single*>(W->Data), true, Src->Channels, J.Pitch, WorkLength, L);
    }
  }
  // 11.
  if (Own && Paste && J.Insert) {
    J.Editor->ClickFreeEdit(0x642, S, First, Last);
    J.Editor->ClickFreeEdit(0x641, S, First, First - 1);
  }
  if (!Paste) S->DeleteRange(First, Last, false);
  // In place, the old range is removed and a gap of the new length opened: 1000..1999 with 1500
  // new frames gives Last = 2499. Inserting opens the gap without removing anything, and mixing
  // over leaves the length and Last alone here.
  if (!Paste || J.Insert) {
    Last = First + W->Length - 1;
    S->InsertSilence(First, Last);
  }
  if (Own) J.Editor->ClickFreeEdit(0x640, S, First, Last);
  // 12.
  if (Own && J.Editor->CFEditing() && Engine && W->Length > 0) {
    // 25 ms is 1200 frames at 48000 Hz; the clamp keeps at least one frame and never more than the
    // work holds. Unless FadeAlways is set, an end that coincides with the sample's own start or
    // end is not faded.
    const Integer N = std::clamp<Integer>(Integer(Round(W->MsToFrames(25))), 1, W->Length);
    if (First > 0 || J.FadeAlways) W->FadeRange(0, N - 1, 0, 1, 4, 0);
    if (Last < S->Length - 1 || J.FadeAlways) W->FadeRange(W->Length - N, W->Length - 1, 1, 0, 4, 0);
  }
  // 13.
  Integer Pos = First;
  S->PasteWholeSample(W.get(), Pos, Last, 2);
  return Last;
}

// The undo step is stored before Op touches the sample. With Final but not Process, only the undo
// step and the refresh happen.
void ApplyAudioTool(TMEnvEditor* Editor, const String& Caption, bool Process, bool Final,
                    const std::function<void(TWAVSample* Sample, Integer First, Integer Last)>& Op) {
  if (!Editor || !Editor->Sample() || !(Process || Final)) return;
  TMEUpdateScope Scope(Editor, MEUpdate_All, false);
  // A step that cannot be stored stops the command (the frame said why).
  if (Final && !Editor->SaveUndo(Caption, ufProperties)) return;
  if (Process) {
    Integer First = 0, Last = 0;
    Editor->GetSelectionRange(First, Last);
    Op(Editor->Sample(), First, Last);
  }
  Editor->RefreshAll();
}

// Only ever raises the source: 44100 against 48000 is resampled, 96000 against 48000 stays. In
// that second case ResampleToSource later brings the sample up, so both end at the higher rate.
void MatchSourceRate(TWAVSample* Source, TWAVSample* Sample, TMEnvEditor* Editor) {
  if (!Source || !Sample) return;
  const Double Rate = std::max(Source->SampleRate, Sample->SampleRate);
  if (Rate != Source->SampleRate) {
    ThreadProgressText = "Resampling to " + IntToStr(Round(Rate)) + "Hz";
    if (Editor) Editor->DoShowHint(ThreadProgressText);
    Source->SetSampleRate(9, Rate);
  }
  if (Editor) Editor->DoShowHint("");
}

void ResampleToSource(TWAVSample* Sample, Double Rate, Integer& First, Integer& Last) {
  if (Rate != Sample->SampleRate) {
    // Computed before SetSampleRate changes the rate it divides by. From 44100 to 88200,
    // 1000..1999 becomes 2000..3998.
    const Double K = Rate / Sample->SampleRate;
    First = Integer(Round(First * K));
    Last = Integer(Round(Last * K));
    ThreadProgressText = "Resampling to " + IntToStr(Round(Rate)) + "Hz";
    Sample->SetSampleRate(9, Rate);
  }
  // An empty sample, which pasting allows, ends with First and Last both 0.
  First = std::clamp(First, 0, std::max(0, Sample->Length - 1));
  Last = std::max(First, std::min(Last, Sample->Length - 1));
}

TMEStretchToolForm::TMEStretchToolForm(TComponent* AOwner) : TMEBaseModalForm(AOwner) {
  LoadMEStretchToolForm(this);
  FormCreate(this);
}

TMEStretchToolForm::~TMEStretchToolForm() { FormDestroy(this); }

void TMEStretchToolForm::FormCreate(TObject* Sender) {
  TMEBaseModalForm::FormCreate(Sender);
  UndoCaption = "time stretch / pitch shift";
  StretchModeSelect->SetValueEx(1, false);
  for (TVectorWheel* W : {TimeMulWheel, PitchMulWheel, FPMulWheel}) W->SetPauseSteps({-10000, 0, 10000});
  // Called directly so that the formant panel matches the method just set.
  StretchModeSelectChange(StretchModeSelect);
}

void TMEStretchToolForm::FormDestroy(TObject*) {
  PasteSource.reset();
  SaveRestoreState(true);
  if (Editor) Editor->DoDispatch(9, 0, 0);
}

void TMEStretchToolForm::FormKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == 13) SetModalResult(mrOk);
}

// Has to run before Setup, which reads Mode and PasteSource. Any mode other than 1 counts as 0.
void TMEStretchToolForm::SetMode(Integer AMode) {
  Mode = AMode == 1 ? 1 : 0;
  if (Mode != 1) return;
  SetCaption("Paste stretch");
  SetName("MEPasteStretchToolForm");
  UndoCaption = "paste stretch";
  PasteSource = std::make_unique<TWAVSample>();
  PasteSource->PasteFromClipboard();
  PasteSource->ChangeFormat(PasteSource->Channels, sfFloat32, false, false);
}

// Only prepares the controls and the length label; no Apply runs here, so the audio stays as it is
// until one is asked for.
void TMEStretchToolForm::Setup(TMEnvEditor* AEditor) {
  Editor = AEditor;
  SaveRestoreState(false);
  TWAVSample* S = Editor ? Editor->Sample() : nullptr;
  // Done before the length is measured and before Process compares rates.
  if (Mode == 1) MatchSourceRate(PasteSource.get(), S, Editor);
  Double Ms = 0;
  if (Mode == 1 && PasteSource) {
    Ms = PasteSource->FramesToMs(PasteSource->Length);
  } else if (S) {
    Integer First = 0, Last = 0;
    Editor->GetSelectionRange(First, Last);
    Ms = S->FramesToMs(Last - First + 1.0);
  }
  TimeLabel->SetCaption(LengthLabelText(Ms));
}

void TMEStretchToolForm::Apply(bool Process, bool Final) {
  ApplyAudioTool(Editor, UndoCaption, Process, Final,
                 [this](TWAVSample* S, Integer First, Integer Last) { this->Process(S, First, Last); });
}

void TMEStretchToolForm::Process(TWAVSample* Sample, Integer First, Integer Last) {
  if (!Sample) return;
  TWAVSample* Source = Mode == 1 ? PasteSource.get() : nullptr;
  // A source without frames changes nothing (no reference length).
  if (Mode == 1 ? !Source || Source->Length < 1 : Sample->Length < 1) return;
  // 1.
  TBusy Busy;
  const bool Own = Editor && Editor->Sample() == Sample;
  Sample->MakeResident();
  Sample->ChangeFormat(Sample->Channels, sfFloat32, false, false);
  // 2.
  TStretchJob J;
  J.Sample = Sample;
  J.Editor = Editor;
  Integer RefLength = 0;
  if (Source) {
    ResampleToSource(Sample, Source->SampleRate, First, Last);
    J.Source = Source;
    J.SourceFirst = 0;
    J.SourceLength = Source->Length;
    RefLength = Source->Length;
  } else {
    Sample->ClampRange(First, Last);
    J.SourceFirst = First;
    J.SourceLength = Last - First + 1;
    RefLength = J.SourceLength;
    // For a sample other than the editor's own, a typed length still refers to the editor's
    // selection. With 2000 ms typed for a 1000 ms selection, a 500 ms excerpt is stretched by 2 to
    // 1000 ms, not to the full 2000.
    if (!Own && Editor && Editor->Sample()) {
      Integer F = 0, L = 0;
      Editor->GetSelectionRange(F, L);
      if (L >= F) RefLength = L - F + 1;
    }
  }
  TWAVSample* Src = Source ? Source : Sample;
  // 3.
  const Integer M = StretchMethodIndex(StretchModeSelect->Value);
  J.Method = std::max(M, 0);
  const Double T = std::pow(2.0, TimeMulWheel->Value / 10000.0);
  // 4.
  Double Ratio = T;
  const Double Ms = PositiveMs(TimeEdit->Text());
  // A typed length wins, then in paste mode the selection's length, then the time wheel alone. T
  // multiplies in each case: 500 ms at 48000 Hz over 48000 frames with T = 1 gives 0.5.
  if (Ms > 0) Ratio = Src->MsToFrames(Ms) * T / RefLength;
  else if (Source && Editor && Editor->HasSelection()) Ratio = (Last - First + 1.0) * T / RefLength;
  // 5.
  Double P = PitchFactor(PitchCoarseWheel->Value, PitchFineWheel->Value, PitchMulWheel->Value);
  // 6.
  if (J.Method >= 1) ClampStretchFactors(Ratio, P);
  else Ratio = std::clamp(Ratio / P, 0.01, 100.0);
  // 7.
  const Double Out = std::round(J.SourceLength * Ratio);
  // Compared as Double, before the count is turned into an Integer that could overflow, and before
  // RunStretchJob replaces any frames.
  if (Out > Double(TWAVSample::MaxFrames(Sample->FrameShift)) - Sample->Length) throw EOutOfMemory("Out of memory");
  J.Ratio = Ratio;
  J.Pitch = P;
  J.FormantOrder = FPOrderWheel->Value;
  J.FormantFactor = PitchFactor(FPCoarseWheel->Value, FPFineWheel->Value, FPMulWheel->Value);
  J.Insert = InsBox->Checked();
  // 8..13.
  const Integer O = std::max<Integer>(1, Integer(Out));
  Last = RunStretchJob(J, First, Last);
  // 14.
  if (!Source && First == 0 && Last == Sample->Length - 1 && Sample->Tempo > 0)
    Sample->Tempo /= Double(O) / J.SourceLength;
  // 15.
  FreeOverview(Sample);
  // Another sample than the editor's own leaves the selection untouched. Last is inclusive, hence
  // the added frame for the end time.
  if (Own && (Editor->HasSelection() || Source))
    Editor->SetSelection(Editor->FramesToTime(First), Editor->FramesToTime(Last + 1.0));
  if (Editor) Editor->DoShowHint("");
}

void TMEStretchToolForm::PrevBtnClick(TObject*) {
  PreviewSelection([this](TWAVSample& S) { Process(&S, 0, S.Length - 1); });
}

void TMEStretchToolForm::CFWheelRelease(TObject* Sender) {
  if (auto* S = dynamic_cast<TCustomSelector*>(Sender)) ShowValueHint(StretchWheelHint(S));
}

void TMEStretchToolForm::StretchModeSelectChange(TObject*) {
  const Integer M = StretchMethodIndex(StretchModeSelect->Value);
  FormantPanel->SetEnabled(M == 1 || M == 6);
}

// Both sets of wheels go through PitchFactor, so equal values give the formants the same factor as
// the pitch before limiting.
void TMEStretchToolForm::CopyFromPitchBtnClick(TObject*) {
  FPCoarseWheel->SetValueEx(PitchCoarseWheel->Value, false);
  FPFineWheel->SetValueEx(PitchFineWheel->Value, false);
  FPMulWheel->SetValueEx(PitchMulWheel->Value, false);
}

void TMEStretchToolForm::ResetBtnClick(TObject*) {
  for (TCustomSelector* W : std::initializer_list<TCustomSelector*>{PitchCoarseWheel, PitchFineWheel, PitchMulWheel,
                                                                    TimeMulWheel, FPCoarseWheel, FPFineWheel,
                                                                    FPMulWheel, FPOrderWheel})
    W->SetValueEx(W->DefaultValue, true);
  InsBox->SetDownAndClick(true, true);
  StretchModeSelect->SetValueEx(StretchModeSelect->DefaultValue, true);
  TimeEdit->SetText("");
}

void TMEStretchToolForm::SaveRestoreControls(bool Save, TQuickRegIniFile* IniFile) {
  SaveRestoreControlList({PitchCoarseWheel, PitchFineWheel, PitchMulWheel, TimeMulWheel, StretchModeSelect, InsBox,
                          FPCoarseWheel, FPFineWheel, FPMulWheel, FPOrderWheel, TimePanel, FormantPanel},
                         IniFile, Save);
}

bool OpenMEStretchTool(TMEnvEditor* Editor, Integer Mode) {
  if (!Editor || !Editor->Sample()) return false;
  return RunMETool<TMEStretchToolForm>(Editor, [&](TMEStretchToolForm& Form) {
    Form.SetMode(Mode);
    // A paste source without frames: nothing to stretch.
    return Form.Mode != 1 || (Form.PasteSource && Form.PasteSource->Length >= 1);
  });
}
