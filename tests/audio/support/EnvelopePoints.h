// Envelopes for the tests, built from (time, level) pairs.
#pragma once
#include <initializer_list>
#include <utility>

#include "audio/dsp/DSP_MEnvelope.h"

inline void SetTimes(TCustomMEnvelope& e, std::initializer_list<std::pair<double, double>> pts) {
  e.ClearPoints();
  double last = 0;
  for (auto [t, l] : pts) {
    e.AppendPoint(t - last, l, 0);
    last = t;
  }
  e.Recalculate();
}
