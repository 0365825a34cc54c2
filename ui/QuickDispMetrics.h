// Display metrics: a pixels-per-inch value snapped to a small set of scale
// factors, its reciprocal, the monitor's physical PPI and the derived line
// widths. Controls size every pixel constant through Scale.
#pragma once
#include "vcl/SysObject.h"
#include "vcl/SysTypes.h"

class TDispMetrics : public TObject {
 public:
  TDispMetrics();  // at 96 PPI

  Integer PPI = 96;             // after snapping; 96..384
  Single ScaleFactor = 1;       // PPI / 96: quarter steps below 2.0, half steps from 2.0
  Single InvScaleFactor = 1;
  Integer TruePPI = 96;         // as given, not clamped
  Single TrueScaleFactor = 1;
  Integer LineWidth = 1;
  Integer ThinLineWidth = 1;
  Single LineWidthF = 1;
  Single ThinLineWidthF = 1;
  Single LineScale = 1;
  Single HalfLineScale = 1;
  Integer IntScale = 1;

  void SetPPI(Integer APPI, Integer ATruePPI);
  void SetPPI(Integer APPI) { SetPPI(APPI, APPI); }
  void SetLineScale(Single X);

  // Round(X * ScaleFactor - 0.49999997): the floor of the product, except
  // that a product a hair below a whole number gives that number.
  Integer Scale(Single X) const;
  Single ScaleF(Single X) const { return X * ScaleFactor; }
  Integer ScaleTrue(Single X) const;
  Single ScaleTrueF(Single X) const { return X * TrueScaleFactor; }
  Single UnscaleF(Single X) const { return X * InvScaleFactor; }
};

// The "PPI flags" setting; bit 0 selects the line scale of SetPPI. 1 until
// the shared settings are read.
extern Integer DispMetricsPPIFlags;
// Distance a caption drag must exceed; set by every SetPPI.
extern Integer DragThreshold;
// The metrics that stay at 96 PPI: the default of every control canvas.
TDispMetrics* GetDispMetrics96();
// The metrics of main windows and their controls (nil until created).
extern TDispMetrics* MainDispMetrics;
