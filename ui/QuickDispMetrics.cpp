#include "ui/QuickDispMetrics.h"
#include <memory>

Integer DispMetricsPPIFlags = 1;
Integer DragThreshold = 2;

TDispMetrics::TDispMetrics() { SetPPI(96); }

void TDispMetrics::SetPPI(Integer APPI, Integer ATruePPI) {
  TDispMetricsBase::SetPPI(APPI, ATruePPI, (DispMetricsPPIFlags & 1) != 0);
  DragThreshold = ScaleTrue(2);
}

TDispMetrics* GetDispMetrics96() {
  static const std::unique_ptr<TDispMetrics> metrics(new TDispMetrics);
  return metrics.get();
}
