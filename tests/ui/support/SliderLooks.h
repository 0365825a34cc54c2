// The controller editor window's value-slider look, shared by the slider tests.
#pragma once
#include "ui/CommonQuickControls.h"

// 41 x 21, horizontal, 0..65536 at the middle: rail and fill only.
inline void MakeEditorSlider(TVectorSlider& S) {
  S.SetOrientation(trHorizontal);
  S.RailStyle = VSR_AltGauge;
  S.RulerStyle = VSRU_None;
  S.PauseStepStyle = VSPS_Ruler;
  S.SetHandleStyle(VSH_None);
  S.SetPointerStyle(VSP_None);
  S.FXWhen = FX_OnOver;
  S.HandleSizeAspect = 2;
  S.RailSize = 5;
  S.RailPressedSize = 7;
  S.SetHandleSize(15);
  S.SetMinMax(1, 65536);
  S.SetValue(32768);
  S.SetBounds(0, 0, 41, 21);
}
