#include "ui/QuickDispMetrics.h"
#include <algorithm>
#include <cmath>
#include <memory>

Integer DispMetricsPPIFlags = 1;
Integer DragThreshold = 2;
TDispMetrics* MainDispMetrics = nullptr;

namespace {
// 0.5 - 2^-25, subtracted before rounding to nearest (ties to even).
constexpr long double kScaleBias = 0.5L - 0x1p-25L;

Integer RoundScaled(long double V) { return (Integer)std::nearbyintl(V - kScaleBias); }
}  // namespace

TDispMetrics::TDispMetrics() { SetPPI(96); }

void TDispMetrics::SetPPI(Integer APPI, Integer ATruePPI) {
  APPI = std::clamp(APPI, 96, 384);
  double s = APPI / 96.0;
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
  if (PPI != 96) x = (DispMetricsPPIFlags & 1) ? ScaleFactor : std::max(1.0f, ScaleFactor * 0.5f);
  SetLineScale(x);
  IntScale = RoundScaled(ScaleFactor);
  DragThreshold = ScaleTrue(2);
}

void TDispMetrics::SetLineScale(Single X) {
  LineWidth = RoundScaled(X);
  ThinLineWidth = std::max(1, RoundScaled((long double)X * 0.55L));
  LineWidthF = (Single)LineWidth;
  ThinLineWidthF = (Single)ThinLineWidth;
  LineScale = X;
  HalfLineScale = std::max(1.0f, X * 0.5f);
}

Integer TDispMetrics::Scale(Single X) const { return RoundScaled((long double)X * ScaleFactor); }

Integer TDispMetrics::ScaleTrue(Single X) const { return RoundScaled((long double)X * TrueScaleFactor); }

TDispMetrics* GetDispMetrics96() {
  static const std::unique_ptr<TDispMetrics> metrics(new TDispMetrics);
  return metrics.get();
}
