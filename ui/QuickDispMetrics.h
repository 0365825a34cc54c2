// Display metrics of the toolkit: the scaling base plus the caption-drag
// threshold every SetPPI sets. Five global objects, one per family of
// windows, are created once at start-up and filled from the screen and the
// shared GUI settings.
#pragma once
#include "graphics/DispMetricsBase.h"

class TDispMetrics : public TDispMetricsBase {
 public:
  TDispMetrics();  // at 96 PPI

  // Snaps as the base does (bit 0 of DispMetricsPPIFlags selects the line
  // scale), then sets DragThreshold.
  void SetPPI(Integer APPI, Integer ATruePPI);
  void SetPPI(Integer APPI) { SetPPI(APPI, APPI); }
};

// The "PPI flags" setting; bit 0 selects the line scale of SetPPI. 1 until
// the shared settings are read.
extern Integer DispMetricsPPIFlags;
// Distance a caption drag must exceed; set by every SetPPI.
extern Integer DragThreshold;
// The metrics that stay at 96 PPI: the default of every control canvas.
TDispMetrics* GetDispMetrics96();
