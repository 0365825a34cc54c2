// Click-free editing (the selection's edges saved before a process and
// cross-faded back after it), the launchers of the audio tool dialogs and
// the preview services those dialogs use.
#include <algorithm>
#include <cmath>
#include <memory>

#include "editor/METoolLauncher.h"
#include "editor/MEnvEditorFrame.h"
#include "foundation/AllTools.h"

namespace {
// Raised-cosine fades of the edges.
constexpr Integer EdgeCurve = 4;
// The edge length of the cross-fades, ms.
constexpr Double EdgeMs = 24;

// Frames From..To of Source pasted into Target at Position (mode 0 insert,
// 1 overwrite, 2 mix), without regions.
void PasteFrames(TWAVSample* Target, TWAVSample* Source, Integer From, Integer Position, Integer Count,
                 Integer Mode) {
  // A count below 1 would put End before Position, so callers can pass a computed length of zero
  // or less and nothing is pasted.
  if (Count < 1) return;
  Integer Pos = Position, End = Position + Count - 1;
  Target->PasteSample(Source, From, Pos, End, Mode, false);
}

// Mip maps are reduced copies of the frames, so they go stale as soon as an edge is faded or
// pasted. The saving and cross-fading stages drop the mapped window as well, while putting back
// drops the mip maps alone.
void FreeOverview(TWAVSample* S) {
  S->FreeMipMaps();
  ReleaseMappedWindow(S->View);
}
}  // namespace

// ---- click-free editing ----------------------------------------------------------------------

void TMEnvEditor::ClickFreeEdit(Integer Flags, TWAVSample* S, Integer First, Integer Last) {
  // 1.
  if (!FCFEditing) return;
  // A null S stands for the frame's own sample, and a negative First for the current selection,
  // which then replaces both bounds.
  if (!S) S = FSample;
  if (!S) return;
  if (First < 0) GetSelectionRange(First, Last);
  // The scratch outlives the call: the saving stage fills it, and a later call with the same range
  // reads it back. Without a preceding save it is empty, so N below is 0 and no edge is touched.
  if (!FCFSample) FCFSample = std::make_unique<TWAVSample>();
  const Integer Stage = Flags & CFStageMask;
  // An empty range (Last = First - 1) is the join point of a cut or an insert.
  if (Stage > CFStagePutBack || Last < First - 1) return;
  // A range past the end writes nothing there: the sample never grows.
  Last = std::min(Last, S->Length - 1);
  // Clamping can move Last far below First when the range starts beyond the end. With 100 frames,
  // 200..250 becomes 200..99 and is refused, while First = 100, Last = 99 still passes as the join
  // point at the very end.
  if (Last < First - 1) return;
  // 2.
  if (Flags & CFDropAtBounds) {
    // Clearing a side's flag here also steers the cross-fade stage: a side without its flag that
    // lies on the sample's bound gets a plain fade there if CFFadeAtBounds is set.
    if (First <= 0) Flags &= ~CFLeft;
    if (Last >= S->Length - 1) Flags &= ~CFRight;
  }
  TWAVSample* C = FCFSample.get();
  if (Stage == CFStageSave) {
    // 3. Frames outside the sample are saved as silence, so the scratch
    // keeps its layout (left edge, then right edge, each E frames).
    C->ResetSample(false);
    // The scratch takes the source's channels, format and rate before any paste, so its frames
    // match those they are later mixed with.
    C->SetFormat(S->Channels, S->SampleFormat);
    C->SampleRate = S->SampleRate;
    // At 44100 Hz, 24 ms are 1058.4 frames, rounded to 1058. The clamp is done in Double because
    // converting an out-of-range or non-finite value to an integer is undefined; a non-finite
    // length gives no edges at all.
    const Double Frames = std::round(S->MsToFrames(EdgeMs));
    Integer E = std::isfinite(Frames) ? Integer(std::clamp<Double>(Frames, 0, S->Length)) : 0;
    // The edge shrinks to the range but never below one frame, so even an empty range at a join
    // point saves one frame per side.
    if (Flags & CFFitRange) E = std::max(1, std::min(E, Last - First + 1));
    // Both pastes insert, so the scratch ends up 2 * E frames long. For the range 1000..4999 and E
    // = 1058 it holds 1000..2057 followed by 3942..4999.
    PasteFrames(C, S, First, 0, E, 0);
    PasteFrames(C, S, Last - E + 1, E, E, 0);
    // These fades must follow the two pastes, otherwise the scratch would hold faded edges instead
    // of the original ones.
    if (Flags & CFFadeRange) {
      if (Flags & CFLeft) S->FadeRange(First, std::min(Last, First + E - 1), 0, 1, EdgeCurve, 0);
      if (Flags & CFRight) S->FadeRange(std::max(First, Last - E + 1), Last, 1, 0, EdgeCurve, 0);
    }
    FreeOverview(S);
    return;
  }
  // The edge length is recovered from the scratch rather than computed again, so it stays what it
  // was at saving even if the sample has since changed length.
  const Integer N = C->Length / 2;
  // Each edge is cut to what the sample can still hold. With 5000 frames and N = 1058, First =
  // 4500 leaves LeftM = 500, and Last = 299 leaves RightM = 300.
  const Integer LeftM = std::min(S->Length - First, N), RightM = std::min(Last + 1, N);
  if (Stage == CFStagePutBack) {
    // 5.
    if ((Flags & CFLeft) && LeftM > 0) PasteFrames(S, C, 0, First, LeftM, 1);
    // The right edge is aligned on its last frame, so a shortened one uses the tail of the
    // scratch: with 2116 frames and RightM = 300, frames 1816..2115 land on 0..299. The scratch is
    // kept and unfaded, so a cross-fade can still follow.
    if ((Flags & CFRight) && RightM > 0) PasteFrames(S, C, C->Length - RightM, Last - RightM + 1, RightM, 1);
    S->FreeMipMaps();
    return;
  }
  // 4.
  if (N > 0 && LeftM > 0) {
    if (Flags & CFLeft) {
      // The saved edge fades out inside the scratch and is then mixed over the processed frames,
      // which fade in under it if CFFadeRange is set. The join therefore starts on the old signal
      // and ends on the new one.
      C->FadeRange(0, LeftM - 1, 1, 0, EdgeCurve, 0);
      if (Flags & CFFadeRange) S->FadeRange(First, First + LeftM - 1, 0, 1, EdgeCurve, 0);
      PasteFrames(S, C, 0, First, LeftM, 2);
    } else if (First <= 0 && (Flags & CFFadeAtBounds)) {
      S->FadeRange(First, First + LeftM - 1, 0, 1, EdgeCurve, 0);
    }
  }
  if (N > 0 && RightM > 0) {
    if (Flags & CFRight) {
      // Mirror image of the left side: the saved frames rise towards Last while the processed ones
      // fall, so the range ends on the signal that its right neighbour continues.
      C->FadeRange(C->Length - RightM, C->Length - 1, 0, 1, EdgeCurve, 0);
      if (Flags & CFFadeRange) S->FadeRange(Last - RightM + 1, Last, 1, 0, EdgeCurve, 0);
      PasteFrames(S, C, C->Length - RightM, Last - RightM + 1, RightM, 2);
    } else if (Last >= S->Length - 1 && (Flags & CFFadeAtBounds)) {
      S->FadeRange(Last - RightM + 1, Last, 1, 0, EdgeCurve, 0);
    }
  }
  FreeOverview(S);
  // The cross-fade has faded the scratch in place, so it no longer holds the original edges and
  // can't serve a second time.
  FCFSample.reset();
}

// ---- previews ------------------------------------------------------------------------------

TWAVSample* TMEnvEditor::CopySelectionHead(Double Seconds) {
  // The result is a new sample that the caller owns. It is null only without a sample; an empty
  // sample or a zero limit gives a copy without frames.
  if (!FSample) return nullptr;
  auto R = std::make_unique<TWAVSample>();
  R->AssignSample(FSample, 356);
  R->SetFormat(FSample->Channels, FSample->SampleFormat);
  if (FSample->Length < 1) return R.release();
  Integer First = 0, Last = 0;
  GetSelectionRange(First, Last);
  const Double Limit = std::round(FSample->MsToFrames(Seconds * 1000));
  // Seconds is an upper limit: 3 s at 44100 Hz allow 132300 frames, and a shorter selection is
  // copied whole.
  const Integer Count = std::isfinite(Limit) ? Integer(std::clamp<Double>(Limit, 0, Double(Last) - First + 1)) : 0;
  if (Count < 1) return R.release();
  Integer Pos = 0, End = Count - 1;
  R->PasteSample(FSample, First, Pos, End, 0, true);
  R->DeclickEdge(0, R->Length - 1, false, 1.0f);
  R->DeclickEdge(0, R->Length - 1, true, 1.0f);
  return R.release();
}

// Ownership passes to this method: the sample is deleted here when request 9 returns 0, and
// otherwise belongs to whoever answered. The caller must not use the pointer afterwards.
void TMEnvEditor::HandOverSample(TWAVSample* Sample) {
  if (!Sample) return;
  const Integer Top = Sample->Length - 1;
  const Double Frames = std::round(TimeToFrames(500));
  // The closing fade takes at most a tenth of the sample. With 10000 frames L is at most 1000, so
  // the fade covers 8999..9999 at the longest.
  const Integer L = std::isfinite(Frames) ? Integer(std::clamp<Double>(Frames, 0, Sample->Length / 10))
                                          : Sample->Length / 10;
  if (Top >= 0) Sample->FadeRange(std::max(0, Top - L), Top, 1, 0, EdgeCurve, 0);
  if (DoDispatch(9, 0, intptr_t(Sample)) == 0) delete Sample;
}

void TMEnvEditor::SetPreviewColors() {
  BaseColor = TColor(0xFFAEA89F);
  TColor* E = FColors[0];
  // Entries 0 and 3 must be set before UpdateColors, which derives entry 17 and the disabled block
  // from them.
  E[0] = LightenColor(TColor(0xFF9FA8AD), 40);
  E[1] = TColor(0xFFFFA830);
  E[3] = LightenColor(E[0], 16);
  E[4] = LightenColor(E[1], 16);
  UpdateColors(0);
}

void TMEnvEditor::SetStepButton(bool Down) {
  if (StepBtn) StepBtn->SetDownAndClick(Down, true);
}

void TMEnvEditor::SetSnapButton(bool Down) {
  if (SnapBtn) SnapBtn->SetDownAndClick(Down, true);
}

void TMEnvEditor::SetSlideButton(bool Down) {
  if (SlideBtn) SlideBtn->SetDownAndClick(Down, true);
}

// ---- tool launchers ------------------------------------------------------------------------

namespace {
Integer ItemTag(TObject* Sender) {
  auto* M = dynamic_cast<TMenuItem*>(Sender);
  // A sender that isn't a menu item counts as tag 0, which selects the plain mode in the handlers
  // below.
  return M ? M->Tag : 0;
}
}  // namespace

void TMEnvEditor::UpdateToolLaunchers(TObject*) {
  const std::pair<TQuickMenuItem*, const char*> Items[] = {
      {AmpMenu, MEAmpToolClass},           {BlurMenu, MEBlurToolClass},
      {EqualizeMenu, MEEQToolClass},       {ReverbMenu, MEReverbToolClass},
      {StretchMenu, MEStretchToolClass},   {PasteStretchMenu, MEStretchToolClass},
      {DLStretchMenu, MEDrumStretchToolClass}, {PasteDLStretchMenu, MEDrumStretchToolClass},
      {LoopToolMenu, MELoopToolClass},     {ClawMachineMenu, MEClawToolClass},
      {DenoiseMenu, MEDenoiseToolClass},   {DenoisePrintMenu, MEDenoiseToolClass}};
  for (const auto& I : Items)
    if (I.first) I.first->Enabled = HasMEToolOpener(I.second);
}

namespace {
// The launch of a tool on the frame's sample: nothing without its opener;
// request 3 to the owner, then the dialog's whole modal run.
bool Launch(TMEnvEditor* E, const char* ClassName, const TMEToolRequest& Request = {}) {
  // The check comes first so that the owner gets no request 3 for a tool that can't open.
  if (!HasMEToolOpener(ClassName)) return false;
  E->DoDispatch(3, 0, 0);
  return OpenMETool(ClassName, E, Request);
}

bool HasFrames(const TMEnvEditor* E) { return E->Sample() && E->Sample()->Length > 0; }

TMEToolRequest ModeRequest(Integer Mode) {
  TMEToolRequest R;
  R.Mode = Mode;
  return R;
}
}  // namespace

void TMEnvEditor::AmpMenuClick(TObject*) {
  if (HasFrames(this)) Launch(this, MEAmpToolClass);
}

void TMEnvEditor::BlurMenuClick(TObject*) {
  if (HasFrames(this)) Launch(this, MEBlurToolClass);
}

void TMEnvEditor::EqualizeMenuClick(TObject*) {
  if (HasFrames(this)) Launch(this, MEEQToolClass, ModeRequest(0));
}

void TMEnvEditor::ReverbMenuClick(TObject*) {
  if (HasFrames(this)) Launch(this, MEReverbToolClass);
}

void TMEnvEditor::StretchMenuClick(TObject* Sender) {
  const Integer Mode = ItemTag(Sender) == 1 ? 1 : 0;
  // Mode 1 works on the clipboard, so it needs something to paste but accepts an empty sample;
  // mode 0 needs frames.
  if (Mode == 1 ? FSample && TWAVSample::CanPaste() : HasFrames(this))
    Launch(this, MEStretchToolClass, ModeRequest(Mode));
}

void TMEnvEditor::DLStretchMenuClick(TObject* Sender) { OpenDrumStretch(ItemTag(Sender) == 1 ? 1 : 0, ""); }

bool TMEnvEditor::OpenDrumStretch(Integer Mode, const String& FileName) {
  // Mode 2 takes its material from a file and is refused without a name, yet like mode 0 it still
  // needs frames in the sample. False means that no dialog was started.
  if (Mode < 0 || Mode > 2 || (Mode == 2 && FileName.empty())) return false;
  if (Mode == 1 ? !(FSample && TWAVSample::CanPaste()) : !HasFrames(this)) return false;
  TMEToolRequest R = ModeRequest(Mode);
  if (Mode == 2) R.FileName = FileName;
  return Launch(this, MEDrumStretchToolClass, R);
}

void TMEnvEditor::LoopToolMenuClick(TObject*) {
  // Launch isn't used here because the loop marks have to be switched on between request 3 and the
  // dialog's run. Afterwards the loop becomes the selection; its End is inclusive, so a loop of
  // 100..199 selects up to the time of frame 200.
  if (!HasFrames(this) || !HasMEToolOpener(MELoopToolClass)) return;
  DoDispatch(3, 0, 0);
  FViewLoop = true;
  if (ViewPointsBtn) ViewPointsBtn->SetDownAndClick(true, true);
  OpenMETool(MELoopToolClass, this);
  DoDispatch(0, 0, 0);
  // The dialog may have replaced or emptied the sample.
  if (FSample && FSample->Loop.Start >= 0 && !FSample->Loop.IsMarker())
    SetSelection(FramesToTime(FSample->Loop.Start), FramesToTime(Double(FSample->Loop.End) + 1));
}
