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
  Integer r = 2;
  for (Integer i = 0; i < (Integer)FMaps.size(); ++i) {
    if (!(Mask & (1 << i))) continue;
    if (!FMaps[i]->IsDefault()) return 0;
    if (FMaps[i]->Count() != 2) r = 1;
  }
  return r;
}

void TEditVol::StartRender(TMEnvCursor (&Cursors)[3]) const {
  for (Integer i = 0; i < 3; ++i) FMaps[i]->StartPlainCursor(Cursors[i]);
}

void TEditVol::Apply(TWAVSample* Sample) const {
  if (!Sample || !Active() || GetState(7) > 0) return;
  ThreadProgressText = "Processing amp envelopes...";
  TMEnvCursor C[3];
  StartRender(C);
  const Integer n = std::max<Integer>(1, Sample->Length);
  const double step = FMaps[vmPanning]->Length / n;
  if (Sample->MakeResident()) {
    const Integer channels = FMaps[vmPanning]->IsDefault() ? Sample->Channels : 2;
    Sample->ChangeFormat(channels, sfFloat32, false, false);
    const bool stereo = Sample->Channels == 2;
    Single* d = reinterpret_cast<Single*>(Sample->Data);
    const Integer frames = d ? Sample->Length : 0;
    TStereoGainMatrix g{};
    Single last[3] = {0, 0, 0};
    for (Integer i = 0; i < frames; ++i) {
      for (Integer k = 0; k < 3; ++k) FMaps[k]->AdvancePlain(C[k], step);
      // The gains change only with the cursors' values.
      if (i == 0 || C[0].Value != last[0] || C[1].Value != last[1] || C[2].Value != last[2]) {
        Single v[3];
        for (Integer k = 0; k < 3; ++k) {
          last[k] = C[k].Value;
          // A value no map can hold (from a damaged stream) mixes as the rest.
          const Single rest = Single(FMaps[k]->DefaultLevel() - FMaps[k]->Centre);
          v[k] = std::isfinite(last[k]) ? std::clamp(last[k], -1.0f, 1.0f) : rest;
        }
        ComputePanGainsEx(g, false, 2 * v[vmPanning], 2 * v[vmVolume], 2 * v[vmSeparation]);
      }
      if (stereo) {
        Single* f = d + 2 * (intptr_t)i;
        const Single l = f[0], r = f[1];
        f[0] = g.LeftToLeft * l + g.RightToLeft * r;
        f[1] = g.LeftToRight * l + g.RightToRight * r;
      } else {
        d[i] *= g.LeftToLeft;
      }
      if ((i & 0xFFFF) == 0) ShowThreadProgress(nullptr, i, n - 1);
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
    FEditVol->ResetMaps(15, FLength);
  }
  SelectEditedMap(-1);
}

void TMEnvEditor::AddVolMapPoints(const std::vector<Double>& Times) {
  if (!FEnvelope) return;
  const TMEUpdateScope Points(this, MEUpdate_Points);
  for (Double T : Times) FEnvelope->InsertPointOnCurve(T);
  FEnvelope->Recalculate();
}

void TMEnvEditor::VolMapAddPointsMenuClick(TObject*) {
  if (!FEnvelope || FSelStart < 0 || FSelEnd < 0) return;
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
    Times.push_back(FramesToTime(End + 1.0));
  }
  AddVolMapPoints(Times);
}

void TMEnvEditor::MixVolMapMenuClick(TObject*) { ApplyVolMaps(true); }

void TMEnvEditor::ApplyVolMaps(bool WithUndo) {
  if (!FSample || !FEditVol->Active()) return;
  if (FEditVol->GetState(7) != 0) {
    const TMEUpdateScope Points(this, MEUpdate_Points);
    FEditVol->ResetMaps(7, FLength);
    return;
  }
  if (WithUndo) SaveUndo("mixdown amp envelopes", 0x7010);
  BeginUpdate(MEUpdate_All);
  BeginBusyCursor();
  try {
    FEditVol->Apply(FSample);
  } catch (...) {
    EndBusyCursor();
    EndUpdate(true);
    throw;
  }
  FEditVol->ResetMaps(7, FLength);
  DoShowHint("");
  EndBusyCursor();
  EndUpdate(true);
  SelectEditedMap(-1);
}
