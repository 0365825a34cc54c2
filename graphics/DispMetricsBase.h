// The scaling part of the display metrics: a pixels-per-inch value snapped
// to a small set of scale factors, its reciprocal, the monitor's physical
// PPI and the derived line widths. Surfaces and frame shapes size through
// it; the toolkit derives its metrics objects from it and registers the
// main ones through MainDispMetricsHook.
#pragma once
#include "vcl/SysObject.h"
#include "vcl/SysTypes.h"

class TDispMetricsBase : public TObject {
 public:
  TDispMetricsBase();  // at 96 PPI, full line scale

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

  // Snaps APPI, stores ATruePPI and sets the line scale: the scale factor
  // with FullLineScale, else half of it but at least 1 (always 1 at 96 PPI).
  void SetPPI(Integer APPI, Integer ATruePPI, bool FullLineScale);
  void SetLineScale(Single X);

  // Round(X * ScaleFactor - 0.49999997): the floor of the product, except
  // that a product a hair below a whole number gives that number.
  Integer Scale(Single X) const;
  Single ScaleF(Single X) const { return X * ScaleFactor; }
  Integer ScaleTrue(Single X) const;
  Single ScaleTrueF(Single X) const { return X * TrueScaleFactor; }
  Single UnscaleF(Single X) const { return X * InvScaleFactor; }
};

// Returns the main display metrics; set by the toolkit when it creates them.
extern TDispMetricsBase* (*MainDispMetricsHook)();
// The main display metrics, nil until the toolkit has created them.
TDispMetricsBase* GetMainDispMetricsBase();
