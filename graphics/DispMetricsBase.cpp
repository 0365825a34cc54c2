/*
 * Turns a requested PPI into a snapped scale factor and the line widths that follow from it, and
 * rounds scaled lengths to whole pixels.
 */
#include "graphics/DispMetricsBase.h"
#include <algorithm>
#include <cmath>

TDispMetricsBase* (*MainDispMetricsHook)() = nullptr;

namespace {
// 0.5 - 2^-25, subtracted before rounding to nearest (ties to even).
constexpr long double kScaleBias = 0.5L - 0x1p-25L;

// Taking off a full 0.5 would make 1.0 a tie that rounds to even 0; the slightly smaller bias
// gives 1, while 1.99 also gives 1.
Integer RoundScaled(long double V) { return (Integer)std::nearbyintl(V - kScaleBias); }
}  // namespace

TDispMetricsBase::TDispMetricsBase() { SetPPI(96, 96, true); }

void TDispMetricsBase::SetPPI(Integer APPI, Integer ATruePPI, bool FullLineScale) {
  APPI = std::clamp(APPI, 96, 384);
  double s = APPI / 96.0;
  // A PPI of 110 snaps to 1.25 and is stored as 120; 220 snaps to 2.5 and becomes 240.
  if (s < 2.0)
    s = (double)Round(s * 4) * 0.25;
  else
    s = (double)Round(s * 2) * 0.5;
  ScaleFactor = (Single)s;
  PPI = (Integer)Round(s * 96);
  InvScaleFactor = (Single)(1.0 / s);
  TruePPI = ATruePPI;
  TrueScaleFactor = (Single)(ATruePPI / 96.0);
  Single x = 1.0f;
  if (PPI != 96) x = FullLineScale ? ScaleFactor : std::max(1.0f, ScaleFactor * 0.5f);
  SetLineScale(x);
  IntScale = RoundScaled(ScaleFactor);
}

void TDispMetricsBase::SetLineScale(Single X) {
  LineWidth = RoundScaled(X);
  // A scale of 4 gives a thin line of 2, and small scales still give 1.
  ThinLineWidth = std::max(1, RoundScaled((long double)X * 0.55L));
  LineWidthF = (Single)LineWidth;
  ThinLineWidthF = (Single)ThinLineWidth;
  LineScale = X;
  HalfLineScale = std::max(1.0f, X * 0.5f);
}

Integer TDispMetricsBase::Scale(Single X) const { return RoundScaled((long double)X * ScaleFactor); }

Integer TDispMetricsBase::ScaleTrue(Single X) const { return RoundScaled((long double)X * TrueScaleFactor); }

TDispMetricsBase* GetMainDispMetricsBase() { return MainDispMetricsHook ? MainDispMetricsHook() : nullptr; }
