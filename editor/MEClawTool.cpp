/*
 * Walks through the audio one period at a time, deletes one part of each and blends the sound
 * leading up to the cut's end into the frames before it. An optional stretch then lengthens what
 * is left. Apply and the preview both end in Process, which works on the editor's sample or on a
 * copy. Each deletion shortens the sample, so the range end and the beat position of the next cut
 * are moved back together; changing one without the other would misplace all later cuts.
 */
#include "editor/MEClawTool.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "audio/dsp/DSP_Stretching.h"
#include "editor/MEStretchTool.h"
#include "editor/MEUndo.h"
#include "editor/MEnvEditorFrame.h"
#include "foundation/AllTools.h"
#include "foundation/WinTools.h"
#include "resources/editor/MEAudioToolForms.h"

// {4, 3} removes the first quarter of a period and {4, 0} the last. Parts must stay at 2 or more,
// because Process divides by Parts - 1.
const TClawTrash ClawTrashTable[9] = {{4, 3}, {4, 2}, {4, 1}, {4, 0}, {3, 2}, {3, 1}, {3, 0}, {2, 1}, {2, 0}};
const Double ClawPeriods[7] = {0.25, 0.5, 1, 2, 4, 8, 16};

TMEClawToolForm::TMEClawToolForm(TComponent* AOwner) : TMEBaseModalForm(AOwner) {
  LoadMEClawToolForm(this);
  FormCreate(this);
}

TMEClawToolForm::~TMEClawToolForm() { FormDestroy(this); }

void TMEClawToolForm::FormCreate(TObject* Sender) {
  TMEBaseModalForm::FormCreate(Sender);
  UnitSelect->SetValueEx(2, false);
  StretchModeSelect->SetValueEx(1, false);
}

void TMEClawToolForm::FormDestroy(TObject*) {
  SaveRestoreState(true);
  if (Editor) Editor->DoDispatch(9, 0, 0);
}

void TMEClawToolForm::FormKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == 13) SetModalResult(mrOk);
}

void TMEClawToolForm::Setup(TMEnvEditor* AEditor) {
  Editor = AEditor;
  SaveRestoreState(false);
}

void TMEClawToolForm::Apply(bool Process, bool Final) {
  ApplyAudioTool(Editor, "claw machine", Process, Final,
                 [this](TWAVSample* S, Integer First, Integer Last) { this->Process(S, First, Last); });
}

void TMEClawToolForm::Process(TWAVSample* Sample, Integer First, Integer Last) {
  // 1.
  if (!Sample || Sample->Length < 1) return;
  TBusy Busy;
  const bool Own = Editor && Editor->Sample() == Sample;
  Sample->ClampRange(First, Last);
  // Taken before the cuts, since Last shrinks with them. The tempo is changed only when the whole
  // sample is treated.
  const bool Whole = First == 0 && Last == Sample->Length - 1;
  Sample->ChangeFormat(Sample->Channels, sfFloat32, false, false);
  Sample->MakeResident();
  auto Scratch = std::make_unique<TWAVSample>(Sample->Channels, sfFloat32, 0, true);
  Scratch->SampleRate = Sample->SampleRate;
  auto ToFrames = [&](Double Beats) { return Sample->BeatsToFrames(Beats, 120); };
  auto ToBeats = [&](Double Frames) { return Sample->FramesToBeats(Frames, 120); };
  // 2.
  const Double U = ClawPeriods[std::clamp(UnitSelect->Value, 0, 6)];
  const TClawTrash& Trash = ClawTrashTable[std::clamp(TrashSelect->Value, 0, 8)];
  const Double D = U / Trash.Parts;
  const Double PeriodFrames = ToFrames(U);
  // A period shorter than a frame cuts nothing (and would never end).
  if (!(PeriodFrames >= 1) || !std::isfinite(PeriodFrames)) return;
  // P is the end of the removed part in beats. With a period of 1, an offset of 0 and {4, 3}, D is
  // 0.25 and P is -0.75, so the next round removes 0 to 0.25.
  Double P = (Editor ? Editor->Grid(0).Offset : 0) - Trash.After * D;
  // A preview copy begins at the selection start, so the grid is shifted back by that many beats
  // to make the cuts fall where they would in the full sample.
  if (!Own && Editor && Editor->Sample() && Editor->HasSelection()) {
    Integer F = 0, L = 0;
    Editor->GetSelectionRange(F, L);
    P -= Editor->Sample()->FramesToBeats(F, 120);
  }
  // Brings P above -U and at most 0, so the walk starts at or before the sample's first frame: 0.6
  // with U = 1 becomes -0.4. Rounds that end before First cut nothing.
  P -= std::ceil(P / U) * U;
  // 3.
  const Double Factor = Double(Trash.Parts) / (Trash.Parts - 1);
  // Snapping reaches less than half a part; -1 turns it off.
  const Integer Window = SnapBox->Checked() ? Integer(Round(ToFrames(D / 2))) : -1;
  const Integer C = std::max<Integer>(Integer(Round(Sample->MsToFrames(15))), 0);
  ThreadProgressText = "Warping...";
  const Integer Total = Integer(std::min<Double>(Round((Last - First + 1) / PeriodFrames), INT_MAX));
  Integer Round_ = 0;
  // 4.
  for (bool LastRound = false; !LastRound;) {
    // a.
    Integer S = Integer(std::clamp<Double>(Round(ToFrames(P - D)), -INT_MAX, INT_MAX));
    // E is still exclusive here and becomes the last removed frame in step c.
    Integer E = Integer(std::clamp<Double>(Round(ToFrames(P)), -INT_MAX, INT_MAX));
    // b.
    if (Window >= 0) {
      Integer Best = -1, BestDistance = INT_MAX;
      for (const TWAVRegion& R : Sample->Regions) {
        if (R.Start < 0) continue;
        const Integer Distance = std::abs(R.Start - E);
        if (Distance < BestDistance) Best = R.Start, BestDistance = Distance;
      }
      if (Best >= 0 && BestDistance < Window) {
        // Both ends move by the same distance, so the cut keeps its length. With S 750, E 1000 and
        // a region at 1010, the cut becomes 760 to 1010.
        S += Best - E;
        E = Best;
      }
    }
    // c.
    S = std::max(S, First);
    E = std::min(E - 1, Last);
    // Must be read before the deletion below moves Last.
    LastRound = E >= Last;
    // d.
    if (E >= S) {
      // The c frames ending at E; frames before the sample are silence.
      Scratch->SetLength(0, true);
      Scratch->SetLength(C, true);
      // Skip counts the frames that would lie before the sample. With C = 720 and E = 499, From is
      // -220, so 220 silent frames come before 500 copied ones. The copy has to precede
      // DeleteRange, which removes part of its source.
      const Integer From = E - C + 1, Skip = std::max(0, -From);
      if (C - Skip > 0) {
        Integer Pos = Skip, End = C - 1;
        Scratch->PasteSample(Sample, From + Skip, Pos, End, 1, false);
      }
      const Integer Removed = E - S + 1;
      Sample->DeleteRange(S, E, false);
      Last -= Removed;
      P -= ToBeats(Removed);
      // A cut at the range start has nothing before it to fade out.
      const Integer A = std::max(S - C, First), B = S - 1;
      // The offset lines up the scratch's last frame, old frame E, with S - 1. The frame that
      // followed E now sits at S, so the sound runs on across the join. If A was held at First,
      // the offset skips the scratch frames that no longer fit.
      if (B >= A) Sample->MixSample(Scratch.get(), C - S + A, A, B, 1, 0, 4, 0);
      ++Round_;
      if (ThreadProgressEvent.Assigned()) ThreadProgressEvent(this, Round_, Total);
    }
    // The cuts may consume the whole range; the stretch is then skipped as well.
    if (Last < First) break;
    // e.
    P += U;
  }
  // 5.
  if (Whole) Sample->Tempo *= Factor;
  Scratch.reset();
  // 6.
  if (TimeMulWheel->Value > 0 && Last >= First) {
    // The wheel sets how much of the lost length returns. With four parts Factor is 4/3, so 500
    // gives about 1.167 and 1000 the full 1.333.
    Double V = (Factor - 1) * TimeMulWheel->Value / 1000 + 1;
    const Integer M = std::max(StretchMethodIndex(StretchModeSelect->Value), 0);
    if (M >= 1) {
      Double Pitch = 1;
      ClampStretchFactors(V, Pitch);
    } else {
      V = std::clamp(V, 0.01, 100.0);
    }
    const Integer L = Last - First + 1;
    const Integer O = std::max<Integer>(1, Integer(Round(L * V)));
    // Recomputed from the rounded length, so the job's ratio and the tempo match a whole number of
    // frames: 1000 frames at 1.1667 become 1167, a ratio of 1.167.
    V = Double(O) / L;
    TStretchJob J;
    J.Sample = Sample;
    J.SourceFirst = First;
    J.SourceLength = L;
    J.Method = M;
    J.Ratio = V;
    J.Editor = Editor;
    J.FadeAlways = true;
    Last = RunStretchJob(J, First, Last);
    if (Whole) Sample->Tempo /= V;
    Sample->FreeMipMaps();
    ReleaseMappedWindow(Sample->View);
  }
  // 7.
  if (Own && Editor->HasSelection())
    Editor->SetSelection(Editor->FramesToTime(First), Editor->FramesToTime(Last + 1.0));
  if (Editor) Editor->DoShowHint("");
}

void TMEClawToolForm::PrevBtnClick(TObject*) {
  PreviewSelection([this](TWAVSample& S) { Process(&S, 0, S.Length - 1); });
}

void TMEClawToolForm::TimeMulWheelChange(TObject*) { ShowValueHint(IntToStr(TimeMulWheel->Value / 10) + "%"); }

void TMEClawToolForm::ResetBtnClick(TObject*) {
  for (TCustomSelector* W : std::initializer_list<TCustomSelector*>{UnitSelect, TrashSelect, TimeMulWheel})
    W->SetValueEx(W->DefaultValue, true);
  SnapBox->SetDownAndClick(true, true);
  StretchModeSelect->SetValueEx(StretchModeSelect->DefaultValue, true);
}

void TMEClawToolForm::SaveRestoreControls(bool Save, TQuickRegIniFile* IniFile) {
  SaveRestoreControlList({UnitSelect, TrashSelect, SnapBox, TimeMulWheel, StretchModeSelect, TimePanel, StretchPanel},
                         IniFile, Save);
}

bool OpenMEClawTool(TMEnvEditor* Editor) {
  return Editor && Editor->Sample() && Editor->Sample()->Length > 0 && RunMETool<TMEClawToolForm>(Editor);
}
