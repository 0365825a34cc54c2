// The commands of the attached sample: the normalise family, noise
// threshold, selection by position and by region, the sample properties,
// the loop type, renaming, normalising, auto-renaming and auto-slicing all
// regions, a new empty sample, the scripts menu and the file menu.
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

#include "audio/WAV.h"
#include "audio/WAVWriter.h"
#include "audio/dsp/DSP_BeatDetection.h"
#include "audio/dsp/DSP_SpectralPrint.h"
#include "editor/METoolLauncher.h"
#include "editor/MEWAVProp.h"
#include "editor/MEnvEditorFrame.h"
#include "foundation/AllTools.h"
#include "foundation/WinTools.h"
#include "ui/CommonQuickControls2.h"
#include "vcl/Forms.h"
#include "vcl/SysUtils.h"

namespace {
// Runs the commands that work on the attached sample, on a selected range of it or on all its
// regions. An audio edit checks the sample and the menu tag, saves undo, opens an update bracket,
// edits under TBusy and then closes the bracket. The renaming walk shares FHitRegion and
// FBatchAssign with the region menu's handlers. Dialogs and popups run the message loop, so the
// code behind them tests FSample again. The script and recent file menus are rebuilt from lists,
// and an item's tag is its index in that list.
constexpr Integer NoRegion = INT_MAX;

// Indexed by the same menu tag that selects the case in NormalizeMenuClick, so the order here and
// the case numbers must change together.
const char* const NormalizeCaptions[16] = {"center",
                                           "normalize",
                                           "reverse",
                                           "reverse polarity",
                                           "swap channels",
                                           "gate noise",
                                           "trim all noise & slice up",
                                           "trim side noise",
                                           "fade in",
                                           "fade out",
                                           "convert mono signal to mono format",
                                           "declick in",
                                           "declick out",
                                           "left to mono",
                                           "right to mono",
                                           "lossy normalize"};

// The flags of the bracket around every command that changes the audio.
constexpr TMEUpdate AudioChange = MEUpdate_Points | MEUpdate_Tensions | MEUpdate_Waveform | MEUpdate_Format |
                                  MEUpdate_Selection | MEUpdate_Regions;
// A longer range is normalised plainly instead of by phase rotation.
constexpr Double LossyLimitMs = 30000;

Integer SenderTag(TObject* Sender) {
  auto* M = dynamic_cast<TMenuItem*>(Sender);
  return M ? Integer(M->Tag) : 0;
}

// "Gain: -3.2dB  0.69"; a gain of 0 reads minus infinity.
String GainHint(Single Gain) {
  // The decibel figure ignores the sign while the linear one keeps it: -0.5 reads "Gain: -6.0dB
  // -0.50".
  const Double A = std::fabs(Double(Gain));
  const String Db = A > 0 ? FloatToStrF(20 * std::log10(A), ffFixed, 15, 1) : String("-INF");
  return "Gain: " + Db + "dB  " + FloatToStrF(Gain, ffFixed, 15, 2);
}
}  // namespace

// ---- a new sample --------------------------------------------------------------------

void TMEnvEditor::ClearSample() {
  if (!FSample) return;
  FSample->ResetSample(true);
  FSample->SetFormat(2, sfFloat32);
  FSampleModified = false;
}

// ---- selection by region ---------------------------------------------------------------

Integer TMEnvEditor::FindSelectedRegion() const {
  if (!FSample || !HasSelection() || FSample->RegionCount() == 0) return NoRegion;
  Integer First, Last;
  GetSelectionRange(First, Last);
  // The remembered index is tried first because several regions can share the same bounds, and a
  // search by bounds alone could not tell them apart. It counts only while its bounds still equal
  // the selection; otherwise the search below decides.
  if (FSample->IsValidRegionIndex(FSelRegion)) {
    const TWAVRegion& R = FSelRegion == -1 ? FSample->Loop : FSample->Regions[size_t(FSelRegion)];
    if (R.Start == First && FSample->GetRegionEnd(FSelRegion) == Last) return FSelRegion;
  }
  AnsiString Name;
  return FSample->FindRegion(First, Last, 254, Name);
}

void TMEnvEditor::SelectRegion(Integer Index) {
  DoDispatch(3, 0, 0);
  if (!FSample || Index < 0 || Index >= FSample->RegionCount()) return;
  FSelRegion = Index;
  {
    const TMEUpdateScope S(this, MEUpdate_Selection);
    SetSelection(FramesToTime(FSample->Regions[size_t(Index)].Start),
                 FramesToTime(Double(FSample->GetRegionEnd(Index)) + 1));
  }
  ShowSelectionHint();
  ScrollToSelection(false);
}

void TMEnvEditor::StepRegion(Integer Delta) {
  DoDispatch(3, 0, 0);
  const Integer N = FSample ? FSample->RegionCount() : 0;
  if (N == 0) return;
  const Integer C = FindSelectedRegion();
  // When the selection matches no region, stepping starts at the first one in either direction.
  if (C == NoRegion) {
    SelectRegion(0);
    return;
  }
  // Delta is a menu Tag (-1 or 1); wider steps are held to one lap.
  const Int64 D = std::clamp<Int64>(Delta, -Int64(N), N);
  // Adding whole laps keeps the sum positive before the remainder is taken, so stepping wraps at
  // both ends. With 5 regions, -1 from region 0 gives 5119 % 5 = 4, and +1 from region 4 gives
  // 5125 % 5 = 0.
  SelectRegion(Integer(((Int64(C) + 1024 * Int64(N) + D) % N + N) % N));
}

// ---- the normalise family ---------------------------------------------------------------

void TMEnvEditor::NormalizeMenuClick(TObject* Sender) {
  const Integer Tag = SenderTag(Sender);
  if (!FSample || FSample->Length <= 0 || Tag < 0 || Tag > 15) return;
  // 1.
  if (!SaveUndo(NormalizeCaptions[Tag], 0)) return;
  Integer First, Last;
  // Remembered because the gating case may move the end of the range; it then renews the
  // selection, but does not create one where there was none.
  const bool Selected = GetSelectionRange(First, Last);
  TMEUpdateScope Bracket(this, AudioChange);
  {
    const TBusy Busy;
    TWAVSample* S = FSample;
    switch (Tag) {
      // These edits change the range in place, between two ClickFreeEdit calls with the same
      // bounds. KeepChannel receives Tag - 13, so tag 13 keeps channel 0 and tag 14 channel 1.
      case 0: case 1: case 2: case 3: case 4: case 13: case 14:
        // 2.
        ClickFreeEdit(0xE41, S, First, Last);
        if (Tag == 0) S->RemoveDCOffset(First, Last);
        else if (Tag == 1) S->NormalizeRange(First, Last, 1.0f, false, false, true);
        else if (Tag == 2) S->ReverseRange(First, Last);
        else if (Tag == 3) S->InvertPolarity(First, Last);
        else if (Tag == 4) S->SwapChannels(First, Last);
        else S->KeepChannel(First, Last, Tag - 13);
        ClickFreeEdit(Tag == 0 ? 0x700 : 0x740, S, First, Last);
        break;
      case 8:
        // 3.
        ClickFreeEdit(0xA41, S, First, Last);
        S->FadeRange(First, Last, 0, 1, 257, 0.999999f);
        ClickFreeEdit(0x340, S, First, Last);
        break;
      case 9:
        ClickFreeEdit(0xC41, S, First, Last);
        S->FadeRange(First, Last, 1, 0, 257, 0.9999f);
        ClickFreeEdit(0x540, S, First, Last);
        break;
      case 10:
        // 4.
        if (S->Channels == 2 && S->IsEffectivelyMono()) {
          S->ChangeFormat(1, S->SampleFormat, false, false);
          RefreshAll();
        }
        break;
      case 11: case 12:
        // 5.
        S->DeclickEdge(First, Last, Tag == 12, 1);
        break;
      case 15: {
        // 6.
        ClickFreeEdit(0xE41, S, First, Last);
        Single Gain = 0;
        // Last is inclusive, hence the + 1. At 44100 Hz the limit is 1323000 frames, and a range
        // of just that length still goes to MinimizePeakByPhase.
        if (S->FramesToMs(Double(Last) - First + 1) > LossyLimitMs)
          S->NormalizeRange(First, Last, 1.0f, false, false, true);
        else
          Gain = S->MinimizePeakByPhase(First, Last, true);
        ClickFreeEdit(0x740, S, First, Last);
        RefreshAll();
        DoShowHint(GainHint(Gain));
        break;
      }
      default: {
        // 7.
        const Integer NewLast = S->GateSilence(First, Last, FNoiseThreshold, -1, Tag == 6, Tag == 7);
        if (Selected) SetSelection(FSelStart, FramesToTime(Double(NewLast) + 1));
        RefreshAll();
        break;
      }
    }
  }
  // 8.
  Bracket.Close(true);
}

// ---- the noise threshold ----------------------------------------------------------------

void TMEnvEditor::GetNoiseThresMenuClick(TObject*) {
  Integer First, Last;
  if (!FSample || !GetSelectionRange(First, Last)) return;
  // The threshold sits a tenth above the loudest frame of the selected noise, so that noise lies
  // below it: a peak of 0.01 gives 0.011. A silent selection gets 2 to the power of -24 instead of
  // 0.
  const Single Level = std::max(1.1f * FSample->GetPeak(First, Last), std::ldexp(1.0f, -24));
  SetNoiseThreshold(Level);
  SetViewNoise(true);
}

void TMEnvEditor::SetViewNoise(bool Flag) {
  // An unchanged flag returns at once. Should moving the button call back through
  // ViewNoiseBtnClick, the second round ends here, because the flag is stored before the button is
  // touched.
  if (Flag == FViewNoise) return;
  FViewNoise = Flag;
  InvalidateView();
  if (ViewNoiseBtn) ViewNoiseBtn->SetDownAndClick(Flag, false);
}

void TMEnvEditor::ViewNoiseBtnClick(TObject*) {
  if (ViewNoiseBtn) SetViewNoise(ViewNoiseBtn->Down);
}

// ---- selection by position ------------------------------------------------------------

void TMEnvEditor::SelLeftMenuClick(TObject* Sender) {
  if (!FSample || !HasSelection()) return;
  const Integer Tag = SenderTag(Sender);
  if (!StoreUndo("select", 0x0008)) return;
  {
    const TMEUpdateScope S(this, MEUpdate_Selection, false);
    // With 2 to 3 selected out of a length of 10, tag 1 selects 3 to 10 and any other tag 0 to 2.
    if (Tag == 1) SetSelection(FSelEnd, FLength);
    else SetSelection(0, FSelStart);
  }
  ShowSelectionHint();
}

void TMEnvEditor::SelPrevRegionMenuClick(TObject* Sender) { StepRegion(SenderTag(Sender)); }

// ---- the loop type ----------------------------------------------------------------------

void TMEnvEditor::LoopNMenuClick(TObject* Sender) {
  // The type belongs to the loop alone, so the command needs index -1 as its target and a loop
  // that is valid.
  if (!FSample || FHitRegion != -1 || !FSample->IsValidRegionIndex(-1)) return;
  const Integer Tag = SenderTag(Sender);
  if (!StoreUndo("set loop type", 0x0004)) return;
  const TMEUpdateScope S(this, MEUpdate_Regions);
  FSample->PingPong = Tag == 1;
}

// ---- all regions ------------------------------------------------------------------------

void TMEnvEditor::RenameRegionsMenuClick(TObject* Sender) {
  if (!FSample) return;
  const bool Quick = SenderTag(Sender) == 1;
  // 1.
  struct TEndWalk {
    bool& Flag;
    ~TEndWalk() { Flag = false; }
  } End{FBatchAssign};
  // Only the quick walk sets the flag, because there RgnQName1MenuClick does the renaming and must
  // not store an undo step per region. The plain walk writes the names itself.
  if (Quick) {
    FBatchAssign = true;
    if (HandleAllocated()) DropPendingMouseMessage(Handle());
  }
  // A refused step returns here, and the destructor of End still clears the flag.
  if (!StoreUndo(Quick ? "quick rename regions" : "rename regions", 0x0004)) return;
  // 2.
  SetTimeView(-1, -1);
  DoDispatch(1, 0, 0);
  // 3. The dialogs and the menu run the message loop: the sample may change.
  for (Integer i = 0; FSample && i < FSample->RegionCount(); ++i) {
    SelectRegion(i);
    DoDispatch(0, 0, 1);
    const Int64 X = TimeToPixel(FramesToTime(FSample->Regions[size_t(i)].Start)) + 1;
    const TPoint Local{Integer(std::clamp<Int64>(X, -32768, 32767)), 14};
    const TPoint P = EnvVisual ? EnvVisual->ClientToScreen(Local) : Local;
    if (Quick) {
      FHitRegion = i;
      RegionMenuPopup(RegionMenu);
      RgnQuickSetNameMenuClick(RgnQuickSetNameMenu);
      if (RegionMenu) RegionMenu->PopupEx(P.X, P.Y, EnvVisual, RgnQuickSetNameMenu);
      Application->ProcessMessages();
      InvalidateView();
      if (!FBatchAssign) break;
    } else {
      const TWAVRegion& R = FSample->Regions[size_t(i)];
      String Text = R.Name;
      const String Title = String(R.IsMarker() ? "Marker" : "Region") + " #" + IntToStr(i + 1) + " name";
      // Cancelling one dialog ends the whole walk. Names entered before that stay, and the one
      // undo step above covers them all.
      if (!NameEditDialogText || !NameEditDialogText(this, P, Title, Text)) break;
      // The index is tested again because the dialog may have let regions be deleted. R must not
      // be used from here on, as its list may have moved; Text is a separate copy.
      if (!FSample || i >= FSample->RegionCount()) break;
      {
        const TMEUpdateScope S(this, MEUpdate_Regions);
        FSample->Regions[size_t(i)].Name = Text;
      }
      InvalidateView();
    }
  }
  // 4.
  {
    const TMEUpdateScope Outer(this, MEUpdate_Selection);
    const TMEUpdateScope Inner(this, MEUpdate_Selection);
    SetSelection(-1, -1);
  }
  FBatchAssign = false;
}

void TMEnvEditor::NormalizeRegionsMenuClick(TObject*) {
  // Raises the regions towards the RMS of the loudest one, without letting a region's measured
  // peak pass the highest peak found. Levels are measured over all regions first, because each
  // gain depends on the two maxima.
  if (!FSample || FSample->Length <= 0) return;
  // 1.
  if (!SaveUndo("normalize regions", 0)) return;
  TWAVSample* S = FSample;
  const Integer N = S->RegionCount();
  const Double WF = std::round(S->MsToFrames(10));
  // The length of the glide between two gains, 441 frames at 44100 Hz. A result that is not finite
  // becomes 0, which leaves out the glide.
  const Integer W = std::isfinite(WF) ? Integer(std::clamp<Double>(WF, 0, S->Length)) : 0;
  // 2.
  const size_t Count = static_cast<size_t>(N);
  std::vector<Double> Peak(Count), Rms(Count), Gain(Count, 1.0);
  Double P = 0, Q = 0;
  for (Integer i = 0; i < N; ++i) {
    const Integer Start = S->Regions[size_t(i)].Start, End = S->GetRegionEnd(i);
    // The last W frames are not measured, since the gain glides there. A region of W frames or
    // fewer is judged by its first frame alone.
    const Integer E = std::max(Start, End - W);
    Peak[size_t(i)] = S->GetPeak(Start, E);
    Rms[size_t(i)] = S->GetRMS(Start, E);
    P = std::max(P, Peak[size_t(i)]);
    Q = std::max(Q, Rms[size_t(i)]);
  }
  // 3. Held so that no frame (at most P) leaves the float range: a region
  // of denormal levels stays finite, also where the gain glides.
  const Double MaxGain = FLT_MAX / std::max(P, 1.0);
  // The smallest of the three limits wins. With P 0.8 and Q 0.2, a region of peak 0.5 and RMS 0.05
  // would need a gain of 4 for its RMS, but its peak allows 1.6, so it gets 1.6. A silent region
  // keeps 1, which also avoids dividing by zero.
  for (Integer i = 0; i < N; ++i)
    if (Rms[size_t(i)] > 0 && Peak[size_t(i)] > 0)
      Gain[size_t(i)] = std::min({Q / Rms[size_t(i)], P / Peak[size_t(i)], MaxGain});
  // 4.
  TMEUpdateScope Bracket(this, AudioChange);
  {
    const TBusy Busy;
    if (!S->MakeResident()) return;
    // Converted before the gains are applied: a glide towards a larger gain can pass full scale,
    // which float holds and 16-bit samples cannot.
    S->ChangeFormat(S->Channels, sfFloat32, false, false);
    std::vector<Single> Curve;
    for (Integer i = 0; i < N; ++i) {
      // A second pass over the same frames would multiply the gain twice, so entries reported as
      // duplicates are left out.
      if (S->IsRegionDuplicate(i)) continue;
      const Integer Start = S->Regions[size_t(i)].Start;
      const Integer End = std::min(S->GetRegionEnd(i), S->Length - 1);
      // Bad bounds and regions of a single frame are skipped, so the curve below has at least two
      // entries.
      if (Start < 0 || Start >= End) continue;
      // The gain glides into the next region's over the last W frames; the
      // region that reaches the end glides into the first region's.
      Double Next = Gain[size_t(i)];
      if (i + 1 < N) Next = Gain[size_t(i + 1)];
      else if (End >= S->Length - 1) Next = Gain[0];
      const Integer RampStart = std::max(Start, End - W);
      Curve.assign(size_t(End - Start + 1), Single(Gain[size_t(i)]));
      // The glide reaches Next exactly at End: with W 441 and End 1000, frame 559 still has the
      // region's own gain and frame 1000 the next one's. With W 0 the loop does not run, so the
      // divisor cannot be 0.
      for (Integer j = RampStart + 1; j <= End; ++j)
        Curve[size_t(j - Start)] =
            Single(Gain[size_t(i)] + (Next - Gain[size_t(i)]) * Double(j - RampStart) / Double(End - RampStart));
      S->ApplyGainCurve(Start, End, Curve.data());
    }
    // 5.
    S->FreeMipMaps();
    ReleaseMappedWindow(S->View);
  }
  Bracket.Close(true);
}

void TMEnvEditor::AutoRenameRegionsMenuClick(TObject*) {
  if (!FSample || FSample->Length <= 0) return;
  const Integer N = FSample->RegionCount();
  // The names are collected here and written only after the undo step is stored, so a throw during
  // the analysis or a refused step leaves the sample's own names as they were.
  std::vector<String> Names(static_cast<size_t>(N));
  {
    const TBusy Busy;
    ThreadProgressText = "Detecting...";
    struct TEndProgress {
      // Runs when the analysis throws as well, so neither the text nor the progress display stays
      // behind.
      ~TEndProgress() {
        ThreadProgressText = "";
        ShowThreadProgress(nullptr, 0, 0);
      }
    } EndProgress;
    TSpectralPrint Print;
    // The analysis wants mono at 44100 Hz. Converting a copy leaves the audio of the attached
    // sample alone; starts and ends are read from the copy too, because its frames are counted at
    // the new rate.
    TWAVSample Copy(FSample, true);
    Copy.ChangeFormat(1, sfFloat32, false, false);
    Copy.SetSampleRate(6, 44100);
    // 200 ms are 8820 frames at this rate, so at most the first 8820 frames of a region are
    // analysed, and fewer when it ends sooner.
    const Integer Head = Integer(std::round(Copy.MsToFrames(200)));
    for (Integer i = 0; i < N && i < Copy.RegionCount(); ++i) {
      ShowThreadProgress(this, i, N - 1);
      const Integer Start = Copy.Regions[size_t(i)].Start;
      const Integer Last = std::min<Int64>(Int64(Start) + Head - 1, Copy.GetRegionEnd(i));
      Print.Analyze(&Copy, Start, Last);
      Print.GetHitName(Names[size_t(i)]);
      Copy.Regions[size_t(i)].Name = Names[size_t(i)];
    }
  }
  if (!StoreUndo("Auto rename", 0x0004)) return;
  const TMEUpdateScope S(this, MEUpdate_Regions);
  // Both limits are needed: Names holds N entries, and the sample may have fewer regions by now.
  for (Integer i = 0; i < N && i < FSample->RegionCount(); ++i) FSample->Regions[size_t(i)].Name = Names[size_t(i)];
}

void TMEnvEditor::AutoRoughMenuClick(TObject* Sender) {
  const Integer Tag = SenderTag(Sender);
  if (!FSample || FSample->Length <= 0 || Tag < 0 || Tag > 2) return;
  if (!StoreUndo("auto-slice", 0x0004)) return;
  static const Single Sharpness[3] = {0.33f, 1.0f, 1.67f};
  TBeatDetector D;
  // The tag's value becomes a gain as a power of two less 1: roughly 0.26, 1 and 2.18 for tags 0,
  // 1 and 2.
  D.LowGain = D.HighGain = std::exp2(Sharpness[Tag]) - 1;
  {
    const TBusy Busy;
    ThreadProgressText = "Slicing...";
    struct TEndProgress {
      ~TEndProgress() { ThreadProgressText = ""; }
    } EndProgress;
    D.SetSample(FSample);
    D.Detect();
    Integer First, Last;
    // Detection gets no range; the selection comes in when the markers are written.
    GetSelectionRange(First, Last);
    const TMEUpdateScope S(this, MEUpdate_Regions, false);
    D.WriteMarkers(FSample, First, Last);
  }
  const Integer Count = FSample->RegionCount();
  DoShowHint("Found " + IntToStr(Count) + " slice" + (Count > 1 ? "s" : ""));
  RefreshAll();
  ShowRegionsChanged(true);
}

// ---- a new sample and dragging audio out ------------------------------------------------

void TMEnvEditor::NewMenuClick(TObject*) {
  if (!FSample) return;
  if (!SaveUndo("new", 0)) return;
  TMEUpdateScope All(this, MEUpdate_All, false);
  ClearSample();
  RefreshAll();
  {
    const TMEUpdateScope Sel(this, MEUpdate_Selection, false);
    SetSelection(-1, -1);
  }
  All.Close(false);
}

void TMEnvEditor::DragWAVDrop(TObject*) {
  if (FDragOutFile.empty() || !FSample) return;
  // The member is emptied before the save, so a second drop, or a save that throws, leaves no name
  // behind for another write.
  const String File = FDragOutFile;
  FDragOutFile.clear();
  Integer First, Last;
  GetSelectionRange(First, Last);
  SaveWAVToFile(FSample, File, First, Last, 0, false);
}

// ---- the scripts menu -------------------------------------------------------------------

void TMEnvEditor::FillScriptsMenu() {
  if (!FScripts) FScripts = new TStringList;
  FScripts->Clear();
  const String Folder = IncludeTrailingPathDelimiter(EditorDataFolder()) + "Scripts/";
  std::vector<String> Files;
  // Without a data folder nothing is searched, but the list and the menu are still emptied below.
  if (!EditorDataFolder().empty()) {
    TSearchRec F;
    for (int32_t r = FindFirst(Folder + "*.edscript", faArchive, F); r == 0; r = FindNext(F))
      if (!(F.Attr & faDirectory)) Files.push_back(F.Name);
    FindClose(F);
  }
  // The search promises no order, so the names are sorted to give the menu a steady one.
  std::sort(Files.begin(), Files.end());
  for (const String& Name : Files) FScripts->Add(Name);
  if (!RunScriptMenu) return;
  RunScriptMenu->Clear();
  for (Integer i = 0; i < FScripts->Count(); ++i) {
    TQuickMenuItem* M = AddQuickMenuItem(RunScriptMenu, -1, ChangeFileExt(FScripts->Get(i), ""),
                                         TNotifyEvent(this, &TMEnvEditor::ScriptMenuClick));
    // The tag is the index into FScripts, which keeps the extension that the caption drops.
    // ScriptMenuClick builds the path from it, so the list and the menu must be refilled together.
    M->Tag = i;
  }
}

void TMEnvEditor::ScriptMenuClick(TObject* Sender) {
  const Integer Tag = SenderTag(Sender);
  if (!FScripts || Tag < 0 || Tag >= FScripts->Count()) return;
  RunScript(IncludeTrailingPathDelimiter(EditorDataFolder()) + "Scripts/" + FScripts->Get(Tag));
}

void TMEnvEditor::RunScript(const String&) {}

// ---- the sample properties -------------------------------------------------------------

void TMEnvEditor::WAVPropMenuClick(TObject*) { EditSampleProperties(); }

void TMEnvEditor::EditSampleProperties() {
  DoDispatch(3, 0, 0);
  if (!FSample) return;
  // The values are read from the accepted dialog and applied once it is gone.
  TMEWAVProperties P;
  bool Read = false;
  TMEToolRequest R;
  // The handler captures P and Read by reference, so it must not be called once this method has
  // returned. Read stays false when the dialog is not accepted or is of another type, and then
  // nothing is applied.
  R.OnAccepted = [&](TObject* Dialog) {
    auto* F = dynamic_cast<TMEWAVPropForm*>(Dialog);
    if (!F || !FSample) return;
    P = F->GetProperties(*FSample);
    Read = true;
  };
  if (OpenMETool(MEWAVPropClass, this, R) && Read && FSample) ApplySampleProperties(P);
}

void TMEnvEditor::ApplySampleProperties(const TMEWAVProperties& P) {
  if (!FSample) return;
  // 1.
  if (!SaveUndo("edit properties", 0)) return;
  const Double OldLength = FLength;
  TMEUpdateScope Bracket(this, MEUpdate_All, false);
  {
    const TBusy Busy;
    TWAVSample* S = FSample;
    // 2.
    S->Title = P.Title;
    S->Comment = P.Comment;
    // 3.
    const Double Rate = std::isfinite(P.SampleRate) ? std::clamp(P.SampleRate, 1.0, 100000000.0) : S->SampleRate;
    // A rate from the dialog has been held to 1 to 100000000 by now, which fits an Integer after
    // rounding.
    ThreadProgressText = "Resampling to " + IntToStr(Integer(std::round(Rate))) + "Hz";
    struct TEndProgress {
      ~TEndProgress() { ThreadProgressText = ""; }
    } EndProgress;
    S->SetSampleRate(P.Resample ? 10 : 0, Rate);
    DoShowHint("");
    // 4.
    const Integer Channels = std::clamp<Integer>(P.Channels, 1, 2);
    // Any value other than float falls back to 16 bit, so an unexpected one cannot reach
    // ChangeFormat.
    const Byte Format = P.SampleFormat == sfFloat32 ? sfFloat32 : sfInt16;
    S->ChangeFormat(Channels, Format, false, true);
    // 5.
    const Double Tempo = std::isfinite(P.Tempo) ? std::clamp(P.Tempo, 0.0, 960.0) : S->Tempo;
    S->Tempo = Tempo;
    // A tempo of 0 counts as not set, so the flag follows the clamped value: a negative entry
    // becomes 0 and clears it.
    S->TempoSet = Tempo != 0;
    S->TempoSync = P.TempoSync;
    if (std::isfinite(P.FineTune)) S->FineTune = P.FineTune;
    S->RootNote = std::clamp<Integer>(P.MiddleNote, 0, 127);
    S->KeyLow = std::clamp<Integer>(P.LowNote, 0, 127);
    S->KeyHigh = std::clamp<Integer>(P.HighNote, 0, 127);
  }
  // 6.
  RefreshAll();
  UpdateGrid();
  // Tested after RefreshAll, against the length noted before the edit. Times from a sample of
  // another length would point at different audio or past its end, so selection and view are
  // reset; a changed title alone leaves both as they are.
  if (FLength != OldLength) {
    {
      const TMEUpdateScope Sel(this, MEUpdate_Selection, false);
      SetSelection(-1, -1);
    }
    SetTimeView(-1, -1);
  }
  Bracket.Close(false);
}

// ---- the file menu ----------------------------------------------------------------------

void TMEnvEditor::FileMenuClick(TObject*) {
  FillRecentFiles();
  if (SaveRegionsMenu) SaveRegionsMenu->Enabled = FSample && FSample->RegionCount() > 0;
}

void TMEnvEditor::FillRecentFiles() {
  if (!FileMenu || !RecentProjectsMenu) return;
  // Items below this header count as recent files and are deleted at each refill, so a fixed menu
  // item has to stand above it. If the header is not in the file menu, nothing is touched.
  const Integer Header = FileMenu->IndexOf(RecentProjectsMenu);
  if (Header < 0) return;
  while (FileMenu->Count() > Header + 1) FileMenu->Delete(FileMenu->Count() - 1);
  // Hidden until an entry with a name turns up, so an empty list shows no header.
  RecentProjectsMenu->SetVisible(false);
  const std::vector<String>& Files = MERecentFiles();
  for (size_t i = 0; i < Files.size(); ++i) {
    if (Files[i].empty()) continue;
    RecentProjectsMenu->SetVisible(true);
    TQuickMenuItem* M = AddQuickMenuItem(FileMenu, -1, ExtractFileName(Files[i]),
                                         TNotifyEvent(this, &TMEnvEditor::RecentFileClick));
    // The tag is the index in the list, not the position in the menu, because empty entries are
    // skipped: with entry 1 empty, the second item shown has tag 2.
    M->Tag = Integer(i);
  }
}

void TMEnvEditor::RecentFileClick(TObject* Sender) {
  const Integer Tag = SenderTag(Sender);
  const std::vector<String>& Files = MERecentFiles();
  // The list is read afresh at the click and can differ from the one the menu was built from, so
  // the tag is checked against it again.
  if (Tag < 0 || size_t(Tag) >= Files.size() || Files[size_t(Tag)].empty()) return;
  // A copy: loading moves the entry to the top of the list.
  const String File = Files[size_t(Tag)];
  LoadFile(File);
}
