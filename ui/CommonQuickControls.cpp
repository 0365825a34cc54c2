#include "ui/CommonQuickControls.h"
#include <algorithm>

// --- TCustomSelector --------------------------------------------------------

TCustomSelector::TCustomSelector(TComponent* AOwner) : TQuickGraphicControl(AOwner) {
  DefaultValue = NoDefaultValue;
  HighVisibility = HV_OnDown;
}

void TCustomSelector::SetDefaultValue(Integer AValue) { DefaultValue = AValue; }

void TCustomSelector::SetMinMax(Integer Index, Integer AValue) {
  if (Index == 0)
    Min = AValue;
  else
    Max = AValue;
  const double range = (double)Max - (double)Min;
  InvRange = range <= 0 ? 0.0 : 1.0 / range;
}

void TCustomSelector::SetHighVisibility(THighVisibilityMode Mode) { HighVisibility = Mode; }

void TCustomSelector::ResetToDefault() {
  if (DefaultValue == NoDefaultValue) return;
  SetValueEx(DefaultValue, true);
  if (OnRelease) OnRelease(this);
}

// --- knobs and faders -------------------------------------------------------

void TCustomWheel::SetValueEx(Integer AValue, bool Notify) {
  if (Min <= Max) AValue = std::clamp(AValue, Min, Max);
  if (AValue == Value) return;
  Value = AValue;
  Invalidate();
  if (Notify && OnChange) OnChange(this);
}

void TBaseVectorWheel::SetRailColor(TColor C) {
  if (RailColor == C) return;
  RailColor = C;
  Invalidate();
}

void TVectorSlider::SetColor(Integer Index, TColor C) {
  if (Index < 0 || Index > 3 || Colors[Index] == C) return;
  Colors[Index] = C;
  Invalidate();
}

void TVectorWheel::SetColor(Integer Index, TColor C) {
  if (Index < 0 || Index > 1 || Colors[Index] == C) return;
  Colors[Index] = C;
  Invalidate();
}
