#include "editor/MEEQTool.h"

#include <algorithm>
#include <cmath>

#include "audio/WAV.h"
#include "editor/WAVScope.h"
#include "graphics/DIBmp.h"

const char* const MEEQPreset = "EQ - default.fnv";
const char* const MEMaskPreset = "Spectral mask - default.fnv";

namespace {
constexpr double NoLengthLimit = 2147483647.0;
}  // namespace

// ---- TMEQMap ----------------------------------------------------------------------------

TMEQMap::TMEQMap() : TMMap(StreamHeader) { Length = NoLengthLimit; }

TCustomMEnvelope* TMEQMap::Create() const { return new TMEQMap(); }

TEnvStreamStatus TMEQMap::LoadOrSaveStream(TStream* Stream, Integer Save) {
  ToFrequencies();
  TEnvStreamStatus r;
  try {
    r = TMMap::LoadOrSaveStream(Stream, Save);
  } catch (...) {
    ToScalePositions(false);
    throw;
  }
  ToScalePositions(Save == 0);
  return r;
}

TCustomMEnvelope* TMEQMap::Clone() {
  std::unique_ptr<TCustomMEnvelope> c(TMMap::Clone());
  if (auto* m = dynamic_cast<TMEQMap*>(c.get())) {
    // The copy came through a stream, in Hz: it takes the scale and goes
    // back to positions, as this map holds them.
    m->Rate = Rate;
    m->Scale = Scale;
    m->ToScalePositions(false);
  }
  return c.release();
}

double TMEQMap::DefaultLevel() const { return 0.5; }

void TMEQMap::ToFrequencies() {
  if (Rate <= 0) return;
  Length = NoLengthLimit;
  DeltasToTimes();
  for (TMEnvPoint& p : Points) p.Delta = Single(Rate / 2 * LogScaleToValue(Scale, p.Delta) / Scale.Maximum);
  TimesToDeltas();
  Recalculate();
}

void TMEQMap::ToScalePositions(bool Truncate) {
  if (Rate <= 0) return;
  DeltasToTimes();
  for (TMEnvPoint& p : Points) p.Delta = Single(ValueToLogScale(Scale, p.Delta * 2 / Rate * Scale.Maximum));
  TimesToDeltas();
  Length = 1.0;
  if (Truncate) TruncateToLength();
  Recalculate();
}

// ---- the form -----------------------------------------------------------------------------

TMEEQToolForm::TMEEQToolForm(TComponent* AOwner) : TMEBaseModalForm(AOwner) {}

TMEEQToolForm::~TMEEQToolForm() = default;

void TMEEQToolForm::Setup(TMEnvEditor* AEditor, Integer AMode) {
  Editor = AEditor;
  Mode = AMode;
}

void TMEEQToolForm::ApplyMask(TWAVSample*, Integer, Integer, bool) {}

bool OpenMEEQTool(TMEnvEditor*, const TMEToolRequest&) { return false; }
