// Volume-map streams (header word 6) into the map set of an editor, with
// the volume map already moved off its rest: a refused stream leaves the
// map as it was; an accepted one keeps the set's state answers consistent
// and mixes into a sample without a non-finite value.
#include <cmath>
#include <memory>
#include "audio/WAV.h"
#include "editor/MEnvEditorFrame_Audio.h"
#include "fuzz/Checks.h"
#include "fuzz/FuzzSupport.h"

namespace {
using fuzz::Blob;

Blob Saved(TCustomMEnvelope& E) {
  TMemoryStream m;
  E.LoadOrSaveStream(&m, -1);
  return fuzz::StreamBytes(m);
}

std::string CheckInto(Integer Index, const uint8_t* Data, size_t Size) {
  const std::string what = "map " + std::to_string(Index);
  TEditVol V;
  V.Init(64);
  TVolMap* M = V.Map(Index);
  M->InsertPoint(20, 0.7, 0.2);
  M->Recalculate();
  const Blob before = Saved(*M);
  TMemoryStream in;
  fuzz::FillStream(in, Data, Size);
  if (M->LoadOrSaveStream(&in, 0) != esOk) {
    if (Saved(*M) != before) return what + ": a refused stream changed the map";
    return "";
  }
  const Integer state = V.GetState(1 << Index);
  if (state < 0 || state > 2) return what + ": a state outside 0..2";
  if (state > 0 && !M->IsDefault()) return what + ": a map off its rest counts as at rest";
  TWAVSample S(1, sfInt16, 64, true);
  for (Integer i = 0; i < 64; ++i) S.SetValue(i, 0, (Single)std::sin(i * 0.3) * 0.5f);
  V.Apply(&S);
  for (Integer i = 0; i < S.Length; ++i)
    for (Integer c = 0; c < S.Channels; ++c)
      if (!std::isfinite(S.GetValue(i, c))) return what + ": mixing the map gave a non-finite value";
  return "";
}
}  // namespace

std::string CheckVolMapStream(const uint8_t* Data, size_t Size) {
  try {
    std::string r;
    for (Integer i = 0; i < VolMapCount && r.empty(); ++i) r = CheckInto(i, Data, Size);
    return r;
  } catch (const std::exception& e) {
    return fuzz::Unexpected("the volume-map check", e);
  }
}
