/*
 * Keeps four envelope maps over the waveform and mixes the first three (panning, volume,
 * separation) into the sample's audio. Init creates the maps at rest, GetState tells whether there
 * is anything to mix, and Apply walks one cursor per map across the frames and turns their values
 * into a stereo gain matrix. The frame's methods wrap this in undo steps, update brackets and the
 * busy cursor, and set the maps back to rest once their effect is in the audio.
 */
#include "editor/MEnvEditorFrame_Audio.h"

#include <algorithm>
#include <cmath>

#include "audio/WAV.h"
#include "audio/dsp/DSP_Mixing.h"
#include "editor/MEnvEditorFrame.h"
#include "foundation/AllTools.h"

const TVolMapInfo VolMapInfo[VolMapCount] = {
    {"^dEdit panning envelope", true, 0xFFFF70C5},
    {"^dEdit volume envelope", false, 0xFFFFB870},
    {"^dEdit stereo separation envelope", true, 0xFFA8FF70},
    {"^dEdit all-purpose envelope", false, 0xFF7EBEFF},
};

void TEditVol::Init(double Length) {
  // Existing maps keep their points and their Length; a new Length reaches them only through
  // ResetMaps.
  if (Active()) return;
  for (Integer i = 0; i < VolMapCount; ++i) {
    TVolMap* M = new TVolMap;
    M->HeaderWord = VolMapHeaderWord;
    M->Index = i;
    if (VolMapInfo[i].Bipolar) M->SetBipolar(true);
    FMaps.push_back(M);
  }
  ResetMaps(15, Length);
}

void TEditVol::Clear() {
  // The set owns its maps, so a pointer got from Map is dead after this. Emptying the vector also
  // makes Active false, which lets Init build a new set.
  for (TVolMap* M : FMaps) delete M;
  FMaps.clear();
}

void TEditVol::ResetMaps(Integer Mask, double Length) {
  for (Integer i = 0; i < (Integer)FMaps.size(); ++i) {
    if (!(Mask & (1 << i))) continue;
    FMaps[i]->Length = Length;
    FMaps[i]->Clear();
    FMaps[i]->Recalculate();
  }
}

Integer TEditVol::GetState(Integer Mask) const {
  // An empty set or mask stays at 2. A map off its level ends the search with 0 whatever the
  // others hold, while extra points on the rest level only lower the result to 1.
  Integer r = 2;
  for (Integer i = 0; i < (Integer)FMaps.size(); ++i) {
    if (!(Mask & (1 << i))) continue;
    if (!FMaps[i]->IsDefault()) return 0;
    if (FMaps[i]->Count() != 2) r = 1;
  }
  return r;
}

void TEditVol::StartRender(TMEnvCursor (&Cursors)[3]) const {
  // Indexes the first three maps unchecked, so the set must be active.
  for (Integer i = 0; i < 3; ++i) FMaps[i]->StartPlainCursor(Cursors[i]);
}

void TEditVol::Apply(TWAVSample* Sample) const {
  if (!Sample || !Active() || GetState(7) > 0) return;
  ThreadProgressText = "Processing amp envelopes...";
  TMEnvCursor C[3];
  StartRender(C);
  const Integer n = std::max<Integer>(1, Sample->Length);
  // The envelope's whole length is spread over the sample's frames; n is at least 1, so an empty
  // sample does not divide by zero.
  const double step = FMaps[vmPanning]->Length / n;
  if (Sample->MakeResident()) {
    // Panning needs two sides to differ, so a mono sample becomes stereo when the panning map is
    // off its rest. With panning at rest the channel count stays.
    const Integer channels = FMaps[vmPanning]->IsDefault() ? Sample->Channels : 2;
    Sample->ChangeFormat(channels, sfFloat32, false, false);
    const bool stereo = Sample->Channels == 2;
    Single* d = reinterpret_cast<Single*>(Sample->Data);
    const Integer frames = d ? Sample->Length : 0;
    TStereoGainMatrix g{};
    auto gainsOf = [&](const TMEnvCursor* K, TStereoGainMatrix& G, Single* Last) {
      Single v[3];
      for (Integer k = 0; k < 3; ++k) {
        if (Last) Last[k] = K[k].Value;
        // A value no map can hold (from a damaged stream) mixes as the rest.
        const Single rest = Single(FMaps[k]->DefaultLevel() - FMaps[k]->Centre);
        // The finite test comes first because clamp would let a NaN through. The doubled values
        // below therefore stay within -2..2.
        v[k] = std::isfinite(K[k].Value) ? std::clamp(K[k].Value, -1.0f, 1.0f) : rest;
      }
      ComputePanGainsEx(G, false, 2 * v[vmPanning], 2 * v[vmVolume], 2 * v[vmSeparation]);
    };
    auto mix = [&](Integer I, const TStereoGainMatrix& G) {
      if (stereo) {
        Single* f = d + 2 * (intptr_t)I;
        // Both inputs are read before either output is written, as each output needs both.
        const Single l = f[0], r = f[1];
        f[0] = G.LeftToLeft * l + G.RightToLeft * r;
        f[1] = G.LeftToRight * l + G.RightToRight * r;
      } else {
        d[I] *= G.LeftToLeft;
      }
    };
    // An aligned block where every map stays on one segment and the gains at
    // the block's middle lie on the line between its ends takes its gains
    // from that line; otherwise quarter blocks are tried, and the smallest
    // are mixed frame by frame.
    constexpr Integer kBlocks[3] = {256, 64, 16};
    constexpr Single kLineError = 1e-6f;
    auto mixLine = [&](Integer I, Integer K) {
      TMEnvCursor a[3], m[3], b[3];
      const Integer mid = K / 2;
      for (Integer k = 0; k < 3; ++k) {
        // Works on copies of the cursors, so a block that is turned down leaves C in place for a
        // smaller block or the single frames.
        a[k] = C[k];
        // The cursor moves before its value is used, as in the frame loop below. For K = 16 the
        // copies advance 1 + 8 + 7 = 16 steps: a stands on the first frame, m on frame 8 and b on
        // frame 15 of the block.
        FMaps[k]->AdvancePlain(a[k], step);
        m[k] = a[k];
        FMaps[k]->AdvancePlain(m[k], mid * step);
        b[k] = m[k];
        FMaps[k]->AdvancePlain(b[k], (K - 1 - mid) * step);
        if (a[k].Index != b[k].Index || a[k].State != b[k].State) return false;
      }
      TStereoGainMatrix ga, gm, gb;
      gainsOf(a, ga, nullptr);
      gainsOf(m, gm, nullptr);
      gainsOf(b, gb, nullptr);
      const Single s = 1.0f / (K - 1);
      const Single dLL = (gb.LeftToLeft - ga.LeftToLeft) * s, dRL = (gb.RightToLeft - ga.RightToLeft) * s;
      const Single dLR = (gb.LeftToRight - ga.LeftToRight) * s, dRR = (gb.RightToRight - ga.RightToRight) * s;
      // Written as a negated comparison so that a NaN gain also counts as off the line.
      auto off = [&](Single A, Single D, Single M) { return !(std::fabs(A + D * mid - M) <= kLineError); };
      if (off(ga.LeftToLeft, dLL, gm.LeftToLeft) || off(ga.RightToLeft, dRL, gm.RightToLeft) ||
          off(ga.LeftToRight, dLR, gm.LeftToRight) || off(ga.RightToRight, dRR, gm.RightToRight))
        return false;
      if (stereo) {
        Single* f = d + 2 * (intptr_t)I;
        for (Integer j = 0; j < K; ++j, f += 2) {
          const Single q = (Single)j, l = f[0], r = f[1];
          f[0] = (ga.LeftToLeft + dLL * q) * l + (ga.RightToLeft + dRL * q) * r;
          f[1] = (ga.LeftToRight + dLR * q) * l + (ga.RightToRight + dRR * q) * r;
        }
      } else {
        for (Integer j = 0; j < K; ++j) d[I + j] *= ga.LeftToLeft + dLL * (Single)j;
      }
      // The cursors now stand on the block's last frame, just where the frame loop would have left
      // them.
      for (Integer k = 0; k < 3; ++k) C[k] = b[k];
      return true;
    };
    Single last[3] = {0, 0, 0};
    bool fresh = true;
    for (Integer i = 0; i < frames;) {
      if ((i & 0xFFFF) == 0) ShowThreadProgress(nullptr, i, n - 1);
      bool done = false;
      for (Integer K : kBlocks)
        if (i % K == 0 && frames - i >= K && mixLine(i, K)) {
          i += K;
          // A line block leaves g and last untouched, so the next single frame has to compute its
          // gains anew.
          done = fresh = true;
          break;
        }
      if (done) continue;
      // Stops after 16 frames at most, which keeps i on a multiple of 16 so that larger blocks can
      // be tried again.
      const Integer end = std::min(frames, i + kBlocks[2]);
      for (; i < end; ++i) {
        for (Integer k = 0; k < 3; ++k) FMaps[k]->AdvancePlain(C[k], step);
        // The gains change only with the cursors' values.
        if (fresh || C[0].Value != last[0] || C[1].Value != last[1] || C[2].Value != last[2]) gainsOf(C, g, last);
        fresh = false;
        mix(i, g);
      }
    }
  }
  Sample->FreeMipMaps();
  ReleaseMappedWindow(Sample->View);
  ClearMappedWindow(Sample->View);
  ThreadProgressText = "";
}

// ---- the frame's part ----------------------------------------------------

void TMEnvEditor::CancelVolMaps() {
  if (!FEditVol->Active()) return;
  SaveEnvelopeUndo("cancel envelope", 0);
  {
    const TMEUpdateScope Points(this, MEUpdate_Points);
    // Mask 15 covers all four maps, the all-purpose one included.
    FEditVol->ResetMaps(15, FLength);
  }
  SelectEditedMap(-1);
}

void TMEnvEditor::AddVolMapPoints(const std::vector<Double>& Times) {
  if (!FEnvelope) return;
  const TMEUpdateScope Points(this, MEUpdate_Points);
  for (Double T : Times) FEnvelope->InsertPointOnCurve(T);
  // Recalculated once, after all points are in.
  FEnvelope->Recalculate();
}

void TMEnvEditor::VolMapAddPointsMenuClick(TObject*) {
  if (!FEnvelope || FSelStart < 0 || FSelEnd < 0) return;
  // A selection from 2 to 6 gets points at 2, 4 and 6.
  AddVolMapPoints({FSelStart, (FSelStart + FSelEnd) / 2, FSelEnd});
}

void TMEnvEditor::VolMapAddPointsRMenuClick(TObject*) {
  if (!FEnvelope || !FSample) return;
  std::vector<Double> Times;
  for (const TWAVRegion& R : FSample->Regions) {
    // A marker counts as a region of its one frame.
    const Integer End = R.IsMarker() ? R.Start : R.End;
    Times.push_back(FramesToTime(R.Start));
    Times.push_back(FramesToTime((R.Start + (Double)End) / 2));
    // End is the region's last frame, so its far edge lies one frame later: a region of frames 100
    // to 199 gets points at 100, 149.5 and 200.
    Times.push_back(FramesToTime(End + 1.0));
  }
  AddVolMapPoints(Times);
}

void TMEnvEditor::MixVolMapMenuClick(TObject*) { ApplyVolMaps(true); }

void TMEnvEditor::ApplyVolMaps(bool WithUndo) {
  if (!FSample || !FEditVol->Active()) return;
  // The amp maps rest, perhaps with extra points. The audio would not change, so no undo step is
  // made and only the points are reset.
  if (FEditVol->GetState(7) != 0) {
    const TMEUpdateScope Points(this, MEUpdate_Points);
    FEditVol->ResetMaps(7, FLength);
    return;
  }
  if (WithUndo && !SaveUndo("mixdown amp envelopes", 0x7010)) return;
  BeginUpdate(MEUpdate_All);
  BeginBusyCursor();
  try {
    FEditVol->Apply(FSample);
  } catch (...) {
    // The exception goes on to the caller, but the busy cursor and the update begun above must be
    // ended first. The maps keep their points, as the reset below is not reached.
    EndBusyCursor();
    EndUpdate(true);
    throw;
  }
  // The gains are in the audio now; maps left as they were would act a second time at the next
  // mixdown.
  FEditVol->ResetMaps(7, FLength);
  DoShowHint("");
  EndBusyCursor();
  EndUpdate(true);
  SelectEditedMap(-1);
}
