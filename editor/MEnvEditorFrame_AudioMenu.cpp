// The audio menu's popup rules and its edit commands: cut, copy, the paste
// family, trim, silence, delete, clear and noise, the format switch, the
// envelope-driven mix and scratching, the spectral mix, the undo mixes, the
// script editor and the claw machine and denoise launchers.
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "audio/dsp/DSP_IPP.h"
#include "audio/dsp/DSP_Resample.h"
#include "editor/MEEQTool.h"
#include "editor/METoolLauncher.h"
#include "editor/MEnvEditorFrame.h"
#include "foundation/AllTools.h"
#include "foundation/WinTools.h"
#include "vcl/SysUtils.h"
#include "win/WinShell.h"

namespace {

Integer ItemTag(TObject* Sender) {
  auto* M = dynamic_cast<TMenuItem*>(Sender);
  // A sender that is no menu item gives -1, which WDelMenuClick turns away.
  return M ? Integer(M->Tag) : -1;
}

// The undo captions of the edit commands by Tag (empty: no undo step).
const char* const EditCaptions[13] = {"cut",           "",
                                      "paste insert",  "paste replace",
                                      "paste mix",     "trim",
                                      "insert silence", "delete part after loop",
                                      "delete",        "clear",
                                      "generate noise", "paste mix (envelope)",
                                      "paste mix (spectral)"};

// The all-purpose map's level at the cursor, 0..1 (a value no map can hold
// counts as its rest).
Single MapLevel(const TVolMap* M, const TMEnvCursor& C) {
  // Adding Centre turns the cursor's value into a level. The finite test is needed because clamp
  // passes a NaN on.
  const Single V = Single(C.Value + M->Centre);
  return std::isfinite(V) ? std::clamp(V, 0.0f, 1.0f) : Single(M->DefaultLevel());
}

void FreeOverview(TWAVSample* S) {
  S->FreeMipMaps();
  ReleaseMappedWindow(S->View);
}

// A with zeroed frames appended so that Last is one of its frames.
void ExtendTo(TWAVSample* A, Integer Last) {
  // With 100 frames and Last = 149, 50 frames are added at the end, giving 150. Nothing happens
  // when Last is already inside.
  if (Last > A->Length - 1) A->MoveFrames(A->Length, Last - (A->Length - 1), true);
}

// The default base colour of the frame's menus.
constexpr TColor MenuBaseColor = TColor(0x00C7C2B9);

// A negative start means no loop, and a loop that is a mere marker does not count either.
bool HasLoop(const TWAVSample* S) { return S->Loop.Start >= 0 && !S->Loop.IsMarker(); }

void Enable(TQuickMenuItem* M, bool Value) {
  if (M) M->Enabled = Value;
}

void Check(TQuickMenuItem* M, bool Value) {
  if (M) M->Checked = Value;
}

}  // namespace

// ---- the popup rules -----------------------------------------------------------------------

void TMEnvEditor::WAVOptionsMenuPopup(TObject*) {
  // Runs before the rules below, because some of them combine an item's present Enabled state with
  // a further condition. Such a rule can only narrow the state, never switch an item on.
  UpdateToolLaunchers();
  const bool Sel = HasSelection();
  // 1.
  for (TQuickMenuItem* M : {ZoomMenus[3], ZoomMenus[4], ZoomMenus[5], DeselMenu, SelBeforeMenu, SelAfterMenu})
    Enable(M, Sel);
  // 2.
  Check(ViewSpecMenu, FVisMode == 1);
  Check(ViewDualMenu, FDualVisMode);
  Check(ViewRegionsMenu, FViewRegions);
  Check(ViewLoopMenu, FViewLoop);
  Check(ViewScrollerAboveMenu, FViewScrollerAbove);
  for (TQuickMenuItem* M : {TFSMenu, TFMMenu, TFBMenu, TFAMenu}) Check(M, M && M->Tag == FTimeFormat);
  Check(NoAudioUndoMenu, FNoAudioUndo);
  Check(CFEditingMenu, FCFEditing);
  // 3.
  if (EditScriptMenu) {
    EditScriptMenu->Enabled = !FLastScript.empty();
    EditScriptMenu->Caption = "Edit last script";
    if (EditScriptMenu->Enabled)
      EditScriptMenu->Caption = "Edit last script: " + LowerFirstLetter(ExtractNameNoExt(FLastScript));
  }
  // 4.
  const TComponent* For = WAVOptionsMenu->PopupComponent;
  TMenuItem* Part = nullptr;
  if (For && For == TimeScroller) Part = ZoomMenu;
  else if (For && For == SnapBtn) Part = SnapMenu;
  else if (For && For == ViewPointsBtn) Part = ViewMenu;
  else if (For && For == EditVolSel) Part = ToolsMenu;
  // A popup from one of the four controls above shows just that control's submenu; from elsewhere,
  // or when the submenu does not exist, the whole menu is shown.
  WAVOptionsMenu->RootItem = Part ? Part : WAVOptionsMenu->Items();
  // 5.
  if (FSample) {
    const bool Float = FSample->SampleFormat == sfFloat32, Mono = FSample->Channels == 1;
    Check(WAV32FMenu, Float);
    Check(WAV16IMenu, !Float);
    Check(WAVMonoMenu, Mono);
    Check(WAVStereoMenu, !Mono);
    const bool Clip = TWAVSample::CanPaste();
    // These tags are the paste commands, which need audio on the clipboard.
    for (Integer t : {2, 3, 4, 11, 12}) Enable(WDelMenus[t], Clip);
    for (TQuickMenuItem* M : {PasteStretchMenu, PasteDLStretchMenu}) Enable(M, M && M->Enabled && Clip);
    Enable(WDelMenus[5], Sel);
    const bool Maps = FEditVol->Active();
    // Mixing asks about the three amp maps only (mask 7), cancelling about all four (mask 15), so
    // a change in the all-purpose map alone enables just the second.
    Enable(MixVolMapMenu, Maps && FEditVol->GetState(7) == 0);
    Enable(CancelVolMapsMenu, Maps && FEditVol->GetState(15) == 0);
    const bool Map = FEditedMap >= 0, Regions = FSample->RegionCount() > 0, Loop = HasLoop(FSample);
    Enable(VolMapAddPointsMenu, Sel && Map);
    Enable(VolMapAddPointsRMenu, Regions && Map);
    for (TQuickMenuItem* M : VolMapToolMenus) Enable(M, Map);
    Enable(DelRegionsMenu, Regions || Loop);
    for (TQuickMenuItem* M : {RenameRegionsMenu, QuickRenameRegionsMenu, RegionsToWMenu, AssignRegionsMenu,
                              SelPrevRegionMenu, SelNextRegionMenu})
      Enable(M, Regions);
    Enable(WDelMenus[7], Loop);
    Enable(LoopToolMenu, LoopToolMenu && LoopToolMenu->Enabled && !FSample->IsEmpty() && FSample->IsResident());
    Enable(ClawMachineMenu, ClawMachineMenu && ClawMachineMenu->Enabled && FSample->Tempo > 0);
    for (Integer t : {4, 10, 13, 14}) Enable(NormalizeMenus[t], FSample->Channels == 2);
    Check(ScopeFancyMenu, FScopeFancy);
    for (TQuickMenuItem* M : ScopeChanMenus) Check(M, M && M->Tag == FScopeStereo);
    for (TQuickMenuItem* M : BandMenus) Check(M, M && M->Tag == FSpecMaxBands);
    Check(SpecDraftMenu, FSpecHQ == 0);
    Check(SpecNatScaleMenu, FSpecNatView);
    Check(SpecNatWeightMenu, FSpecNatWeight);
    Check(SpecReassignMenu, FSpecReassigned);
    Check(SpecEnhancedTimeMenu, FSpecEnhancedTime);
  }
  // 6.
  UpdateUndoItems();
}

void TMEnvEditor::WAVOptionsMenuOpenWindow(TObject*, TQuickPopupMenuWindow* Window) {
  // Only the popup opened over the audio view itself gets these colours.
  if (!Window || !Window->Style || !EnvVisual || WAVOptionsMenu->PopupComponent != EnvVisual) return;
  Window->Style->SetBaseColor(MenuBaseColor, TColor(0x3A2361));
}

void TMEnvEditor::EditMenuClick(TObject*) {
  for (TQuickMenuItem* M : {UndoMixEnvMenu, UndoMixSpecMenu}) {
    if (!M) continue;
    UndoHistMenuClick(M);
    bool Items = false;
    // Captions that begin with a dash count as separators, so a submenu holding nothing else
    // leaves its parent disabled.
    for (Integer i = 0; i < M->Count(); ++i) Items = Items || M->Items(i)->Caption.compare(0, 1, "-") != 0;
    M->Enabled = Items;
  }
}

// ---- the edit commands ---------------------------------------------------------------------

void TMEnvEditor::GetEditRange(Integer Tag, Integer& First, Integer& Last) const {
  if (!GetSelectionRange(First, Last) && (Tag == 2 || Tag == 6)) {
    // Without a selection, paste insert and insert silence work behind the audio instead of on all
    // of it. For 100 frames, 0..99 becomes 100..199; an empty sample's 0..-1 stays 0..-1. The
    // other commands keep the whole sample as their range.
    First = Last + 1;
    Last = 2 * Last + 1;
  }
}

void TMEnvEditor::WDelMenuClick(TObject* Sender) {
  // Tags 0 to 12 index EditCaptions, so anything outside is refused before the table is read.
  const Integer t = ItemTag(Sender);
  if (!FSample || t < 0 || t > 12) return;
  // The noise comes from the vector library: without it the range would only
  // be normalised.
  if (t == 10 && !IPPAvailable() && !BindIPP()) {
    HintMessageBox("Generate noise|The noise generator is not available here; nothing was changed.",
                   MB_OK | MB_ICONERROR);
    // Leaves before SaveUndo, so that a command that does nothing adds no undo step.
    return;
  }
  // 1.
  if (t != 1 && !SaveUndo(EditCaptions[t], t == 11 ? 0x4010 : 0)) return;
  // 2.
  Integer First = 0, Last = -1;
  GetEditRange(t, First, Last);
  // 3.
  const bool Bracket = t != 1 || FCFEditing;
  // Held open over the whole command. A plain copy changes nothing and opens no update; with
  // FCFEditing set it does, since the copy is then also framed by ClickFreeEdit calls.
  std::optional<TMEUpdateScope> Scope;
  if (Bracket)
    Scope.emplace(this, MEUpdate_Waveform | MEUpdate_Format | MEUpdate_Selection | MEUpdate_Regions, false);
  TWAVSample* A = FSample;
  auto ClearSelection = [this] {
    const TMEUpdateScope Sel(this, MEUpdate_Selection, false);
    SetSelection(-1, -1);
  };
  {
    TBusy Busy;
    // 4.
    switch (t) {
      case 0:
      case 8:
        ClickFreeEdit(0xF41, A, First, Last);
        // Cut and delete differ only in this flag.
        A->DeleteRange(First, Last, t == 0);
        // The deleted frames are gone, so an empty range marks the join: after deleting 100..199,
        // the old frame 200 stands at 100 and the call gets 100 and 99.
        ClickFreeEdit(0x3C0, A, First, First - 1);
        ClearSelection();
        break;
      case 7:
        if (!HasLoop(A)) break;
        // With a loop ending at frame 499 of 1000, frames 500..999 go. A loop that ends on the
        // last frame gives an empty range.
        First = A->Loop.End + 1;
        Last = A->Length - 1;
        A->DeleteRange(First, Last, false);
        ClearSelection();
        break;
      case 1:
        ClickFreeEdit(0xF41, nullptr, -1, -1);
        A->CopyToClipboard(First, Last);
        ClickFreeEdit(0x642, nullptr, -1, -1);
        break;
      case 5:
        ClickFreeEdit(0xE41, nullptr, -1, -1);
        A->CropRange(First, Last);
        ClearSelection();
        ClickFreeEdit(0x6C0, nullptr, -1, -1);
        break;
      case 6: {
        // Only an empty sample gets here with an empty range (0..-1); the length is then taken
        // from one second of frames. A rate that gives no finite number adds nothing, and the
        // clamp keeps First plus the length within an Integer.
        if (First > Last) {
          const Double One = std::round(A->MsToFrames(1000));
          Last = First + (std::isfinite(One) ? Integer(std::clamp<Double>(One, 0, 2147483647.0 - First)) : 0);
        }
        ClickFreeEdit(0x641, A, First, First - 1);
        A->InsertSilence(First, Last);
        ClickFreeEdit(0x640, A, First, Last);
        break;
      }
      case 9:
        ClickFreeEdit(0xE41, nullptr, -1, -1);
        A->SilenceRange(First, Last);
        ClickFreeEdit(0x640, nullptr, -1, -1);
        break;
      case 10:
        A->FillNoise(First, Last, true, 1.0f, 2147483647);
        A->NormalizeRange(First, Last, 1.0f, false, false, true);
        break;
      default: {
        Last = -1;
        TWAVSample S;
        // The clipboard is read into a sample of its own, so the edited one is untouched until
        // there is known to be something to paste.
        S.PasteFromClipboard();
        // Without audio on the clipboard nothing is pasted (nor the format changed).
        if (S.IsEmpty()) break;
        A->MatchFormat(&S, mfChannels | mfFormat | mfRate);
        // Taken again after the formats are matched, because a change of rate also changes which
        // frames the selected times stand for.
        GetEditRange(t, First, Last);
        if (t == 11) {
          PasteMixEnvelope(&S, First, Last);
        } else if (t == 12) {
          PasteMixSpectral(&S, First, Last);
        } else {
          // Tags 2, 3 and 4 become paste modes 0 (insert), 1 (replace) and 2 (mix).
          const Integer m = t - 2;
          if (m == 0) ClickFreeEdit(0x641, A, First, First - 1);
          if (m == 1) ClickFreeEdit(0xE41, A, First, First + S.Length - 1);
          A->PasteWholeSample(&S, First, Last, m);
          if (m != 2) ClickFreeEdit(0x640, A, First, Last);
        }
        // Last is inclusive while a selection ends behind its last frame, hence the + 1.
        SetSelection(FramesToTime(First), FramesToTime(Double(Last) + 1));
        DoShowHint("");
        break;
      }
    }
  }
  // 5.
  if (!Bracket) return;
  // Everything is refreshed while the update is still open; the scope is closed after that.
  RefreshAll();
  Scope->Close(false);
  // 6.
  if ((t == 2 || t == 3) && TimeScroller) {
    // The view only ever widens here, to the union of itself and the pasted range: a view of
    // 10..20 with a paste at 18..25 becomes 10..25.
    const Double Pos = TimeScroller->Position, End = Pos + TimeScroller->SelLength;
    TimeScroller->SetSelRange(true, swAnimate, std::max(FramesToTime(Double(Last) + 1), End),
                              std::min(Pos, FramesToTime(First)));
  }
}

// ---- the envelope-driven operations ----------------------------------------------------------

void TMEnvEditor::PasteMixEnvelope(TWAVSample* Source, Integer& First, Integer& Last) {
  // Crossfades Source into the edited sample with the all-purpose map as the fader: level 1 is
  // pure source, level 0 leaves the sample as it was. Last is an output, set to the frame where
  // the source ends.
  TWAVSample* A = FSample;
  const TVolMap* M = FEditVol->Map(vmAllPurpose);
  if (!A || !Source || !M) return;
  // 1.
  ThreadProgressText = "Processing mix envelope...";
  // 2.
  const Integer n = std::max<Integer>(1, A->Length);
  // Fixed before ExtendTo may lengthen the sample, so frames appended for a long source do not
  // stretch the envelope.
  const Double Step = FLength / n;
  TMEnvCursor C;
  M->StartPlainCursor(C);
  // 3.
  Last = First + Source->Length - 1;
  if (!A->MakeResident()) return;
  ExtendTo(A, Last);
  // 4.
  const Integer SC = std::max<Integer>(1, Source->Channels);
  for (Integer i = 0; i < A->Length; ++i) {
    const Single g = MapLevel(M, C);
    const Integer j = i - First;
    // The loop covers the whole sample. Outside the source the mix is with silence, so the
    // envelope fades the sample there too.
    const bool In = Source->IsValidFrame(j);
    for (Integer c = 0; c < A->Channels; ++c) {
      // A source with fewer channels repeats its last one, so a mono source feeds both sides of a
      // stereo sample.
      const Single s = In ? Source->GetValue(j, std::min(c, SC - 1)) : 0.0f;
      // At g = 0.25 a frame becomes a quarter of the source plus three quarters of the old value.
      A->SetValue(i, c, s * g + A->GetValue(i, c) * (1 - g));
    }
    M->AdvancePlain(C, Step);
    if ((i & 0xFFFF) == 0) ShowThreadProgress(this, i, A->Length - 1);
  }
  // 5.
  FreeOverview(A);
  // Mask 8 resets only the all-purpose map that was just used up; the three amp maps keep their
  // points.
  FEditVol->ResetMaps(8, FLength);
  SelectEditedMap(-1);
}

void TMEnvEditor::ScratchByEnvelope() {
  // Rewrites the sample by reading it at positions drawn by the all-purpose map: the level at a
  // moment is the place in the old audio that sounds then. With 48000 frames, a level of 0.5 reads
  // around frame 24000, and a falling curve plays backwards.
  const TVolMap* M = FEditVol->Map(vmAllPurpose);
  if (!FSample || !M) return;
  // 1.
  if (!SaveUndo("scratch (envelope)", 0x4010)) return;
  TMEUpdateScope Bracket(this, MEUpdate_All, true);
  {
    TBusy Busy;
    ThreadProgressText = "Processing scratching envelope...";
    TWAVSample* A = FSample;
    // 2.
    const Integer N = A->Length;
    const Double Step = FLength / std::max<Integer>(1, N);
    TMEnvCursor Cur;
    M->StartPlainCursor(Cur);
    // 3.
    auto C = std::make_unique<TWAVSample>();
    // The output overwrites A while the resampler is still reading, so it has to read from a copy.
    C->AssignSample(A, 1023);
    A->ChangeFormat(A->Channels, sfFloat32, false, false);
    if (A->MakeResident() && A->SampleFormat == sfFloat32 && C->Channels == A->Channels && N > 0) {
      // 4.
      auto R = std::make_unique<TResampler>();
      R->SetQuality(256);
      // The loop flag is set only for a loop that reaches the last frame.
      R->SetSource(C.get(), HasLoop(C.get()) && C->Loop.End == C->Length - 1, -1, -1, -1, -1);
      // 5.
      Single* Out = reinterpret_cast<Single*>(A->Data);
      // No position is below 0, so the first difference is at least 512 and cannot lower the
      // ratio's starting value.
      Double Prev = -512.0;
      Double X[16];
      for (Integer p = 0; p < N;) {
        const Integer d = std::min(16, N - p);
        Double r = 512.0;
        for (Integer k = 0; k < d; ++k) {
          X[k] = Double(MapLevel(M, Cur)) * N;
          // The ratio of a block is its smallest step between neighbouring positions, at most 512:
          // steps of 1, 2.5 and 0.75 give 0.75. Prev carries over, so the step between two blocks
          // counts as well.
          r = std::min(r, std::fabs(X[k] - Prev));
          Prev = X[k];
          M->AdvancePlain(Cur, Step);
        }
        R->SetRatio(r);
        // The block has to be reserved before Positions is written.
        R->ReserveBlock(d);
        std::copy(X, X + d, R->Positions);
        R->RenderAtPositions(Out + intptr_t(p) * A->Channels, d, false);
        if (p % 1024 == 0) ShowThreadProgress(this, p, N - 1);
        p += d;
      }
    }
    // 6.
    C.reset();
    FreeOverview(A);
    FEditVol->ResetMaps(8, FLength);
    DoShowHint("");
  }
  Bracket.Close(true);
  SelectEditedMap(-1);
}

void TMEnvEditor::ScratchMenuClick(TObject*) { ScratchByEnvelope(); }

// ---- the spectral mix ------------------------------------------------------------------------

void TMEnvEditor::PasteMixSpectral(TWAVSample* Source, Integer& First, Integer& Last) {
  TWAVSample* A = FSample;
  if (!A || !Source) return;
  // 1., 3.
  TMEToolRequest R;
  // The callback holds references to this method's parameters and to A, so it may run only before
  // OpenMETool returns.
  R.Mode = 1;
  R.OnAccepted = [&](TObject* Dialog) {
    // An empty source mixes nothing (the mask would still filter a frame of A).
    auto* Mask = dynamic_cast<TMEEQToolForm*>(Dialog);
    if (!Mask || Source->IsEmpty()) return;
    Last = First + Source->Length - 1;
    if (!A->MakeResident()) return;
    ExtendTo(A, Last);
    ClickFreeEdit(0xE41, A, First, Last);
    ThreadProgressText = "Processing source...";
    // The same mask runs over both sounds with its last flag reversed, and the two results are
    // then added up by paste mode 2.
    Mask->ApplyMask(Source, 0, Source->Length - 1, false);
    ThreadProgressText = "Processing target...";
    Mask->ApplyMask(A, First, Last, true);
    A->PasteWholeSample(Source, First, Last, 2);
    ClickFreeEdit(0x740, A, First, Last);
    FreeOverview(A);
  };
  // 2. The busy cursor pauses while the dialog runs.
  EndBusyCursor();
  OpenMETool(MEEQToolClass, this, R);
  // Gives back the busy level ended before the dialog, so that the TBusy held by either caller
  // still ends in balance.
  BeginBusyCursor();
}

// ---- the undo mixes --------------------------------------------------------------------------

void TMEnvEditor::UndoMix(Integer Level, bool Spectral) {
  if (!FSample) return;
  // 1.
  TBusy Busy;
  TWAVSample S;
  // The old audio is rebuilt before the undo step is saved, so a level that cannot be built leaves
  // no step behind.
  if (!BuildAudioAt(Level, &S)) return;
  // 2.
  if (!SaveUndo(Spectral ? "undo mix (spectral)" : "undo mix (envelope)", 0x4010)) return;
  // 3.
  TMEUpdateScope Bracket(this, MEUpdate_All, false);
  FSample->MatchFormat(&S, mfChannels | mfFormat | mfRate);
  // 4.
  if (!Spectral) {
    Integer First = 0, Last = -1;
    PasteMixEnvelope(&S, First, Last);
  } else {
    Integer First = 0, Last = -1;
    GetSelectionRange(First, Last);
    // Regions and loop of the old audio go first; only its sound is wanted.
    S.ClearRegions(0xFF);
    S.Loop = TWAVRegion();
    // Cropping makes the old audio's frame at First its frame 0, which the mix then lays at First
    // again, so both stay aligned. The old audio may be shorter than the present one, hence the
    // limit on Last.
    S.CropRange(First, std::min(Last, S.Length - 1));
    PasteMixSpectral(&S, First, Last);
  }
  // 5.
  RefreshAll();
}

// ---- the format switch, the script editor and the click-free button --------------------------

void TMEnvEditor::WAV16IMenuClick(TObject*) {
  if (!FSample) return;
  if (!SaveUndo("change format", 0)) return;
  const TMEUpdateScope Bracket(this, MEUpdate_Waveform | MEUpdate_Format, false);
  // The target format is read from the check marks, not from the sender, so the marks must already
  // show the new choice when this runs.
  const bool Stereo = WAVStereoMenu && WAVStereoMenu->Checked;
  const bool Int = WAV16IMenu && WAV16IMenu->Checked;
  FSample->ChangeFormat(Stereo ? 2 : 1, Int ? sfInt16 : sfFloat32, false, true);
  RefreshAll();
}

void TMEnvEditor::EditScriptMenuClick(TObject*) {
  if (FLastScript.empty()) return;
  // The quotes keep a path with spaces together as one argument.
  const std::u16string Param = u"\"" + Utf8ToUtf16(FLastScript) + u"\"";
  ShellExecuteW(nullptr, nullptr, u"write", Param.c_str(), nullptr, SW_SHOWNORMAL);
}

void TMEnvEditor::CFEditingBtnClick(TObject*) {
  if (CFEditingBtn) SetCFEditing(CFEditingBtn->Down);
}

// ---- the claw machine and denoise launchers -------------------------------------------------

void TMEnvEditor::ClawMachineMenuClick(TObject*) {
  if (!FSample || FSample->IsEmpty() || !HasMEToolOpener(MEClawToolClass)) return;
  // Dispatched only once it is known that there is audio and that the tool can be opened.
  DoDispatch(3, 0, 0);
  OpenMETool(MEClawToolClass, this);
}

void TMEnvEditor::OpenDenoise(bool ProfileOnly) {
  if (!FSample || FSample->IsEmpty() || !HasMEToolOpener(MEDenoiseToolClass)) return;
  DoDispatch(3, 0, 0);
  TMEToolRequest R;
  // The one difference between the two denoise commands.
  R.ProfileOnly = ProfileOnly;
  OpenMETool(MEDenoiseToolClass, this, R);
}

void TMEnvEditor::DenoiseMenuClick(TObject*) { OpenDenoise(false); }

void TMEnvEditor::DenoisePrintMenuClick(TObject*) { OpenDenoise(true); }
