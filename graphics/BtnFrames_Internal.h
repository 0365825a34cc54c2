// Helpers shared by the frame-shape and classic-frame sources.
#pragma once
#include "graphics/BtnFrames.h"

namespace btn_frames {
// The shape's metrics, or metrics at 96 pixels per inch.
const TDispMetricsBase& MetricsOf(const TDispMetricsBase* M);
// Round to nearest (ties to even); 0 for NaN, saturated far out.
Integer RoundAmount(double X);
// The same, held within half the integer range, for pixel coordinates.
Integer RoundCoord(double X);
// LightenColor by Round(Amount), saturated.
TColor Lighten(TColor C, double Amount);
}  // namespace btn_frames
