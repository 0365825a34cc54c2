#include "editor/MEnvEditorFrame_Audio.h"
#include <algorithm>
#include "audio/WAV.h"
#include "audio/dsp/DSP_Mixing.h"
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
        for (Integer k = 0; k < 3; ++k) last[k] = C[k].Value;
        ComputePanGainsEx(g, false, 2 * last[vmPanning], 2 * last[vmVolume], 2 * last[vmSeparation]);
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
