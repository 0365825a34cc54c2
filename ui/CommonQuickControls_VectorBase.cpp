// The vector control base: ruler, rail colours, ruler pauses.
#include <algorithm>
#include <cmath>

#include "foundation/AllTools.h"
#include "ui/CommonQuickControls.h"

// Keeps a wheel's ruler as marks, each a relative position with a signed weight, and derives the
// wheel's pause steps from them. The methods that change the marks finish in RulerStepsChanged,
// which refreshes the pauses when a ruler pause option is set and then repaints. New pause steps
// and a new size also trigger LayoutChanged. The rail colour can follow the parent's background,
// darkened by a share of its luminance, so a light background is darkened more than a dark one.
Integer ColorLuminanceShare(TColor C, Integer K) {
  const Integer lum = LumWeightR * (Integer)(C & 0xFF) + LumWeightG * (Integer)((C >> 8) & 0xFF) +
                      LumWeightB * (Integer)((C >> 16) & 0xFF);
  return MulDivTrunc(lum, K, 16777216);
}

TColor DarkenByLuminance(TColor C, Integer K) { return LightenColor(C, (SmallInt)-ColorLuminanceShare(C, K)); }

TBaseVectorWheel::TBaseVectorWheel(TComponent* AOwner) : TCustomWheel(AOwner) {
  RulerBigSteps = 8;
  RulerSmallSteps = 4;
}

void TBaseVectorWheel::SetRailColor(TColor C) {
  RailColor = C;
  Invalidate();
}

void TBaseVectorWheel::SetRailRingColor(TColor C) {
  RailRingColor = C;
  Invalidate();
}

void TBaseVectorWheel::SetRulerStepCount(Integer Index, Integer AValue) {
  (Index == 0 ? RulerBigSteps : RulerSmallSteps) = AValue;
  BuildRulerSteps(RulerBigSteps, RulerSmallSteps, 0);
}

void TBaseVectorWheel::BuildRulerSteps(Integer BigSteps, Integer SmallSteps, Integer Flags) {
  RulerSteps.clear();
  if (BigSteps > 0 || SmallSteps > 0) {
    const Integer s = std::max(SmallSteps, 1);
    const Integer n = std::max(BigSteps, 1) * s;
    RulerSteps.reserve((size_t)n + 1);
    for (Integer i = 0; i <= n; ++i) {
      const Single p = (Single)i / (Single)n;
      // With 2 big and 4 small steps n is 8: marks 0, 4 and 8 get -1 as big marks, the rest +1.
      // The factors below are positive, so they change a mark's size but not its kind.
      Single w = BigSteps > 0 && i % s == 0 ? -1.0f : 1.0f;
      if (Flags & 1) w *= 0.9f * std::fabs(p) + 0.1f;
      if (Flags & 2) w *= 0.9f * std::fabs(2 * p - 1) + 0.1f;
      RulerSteps.push_back(TRulerStep{p, w});
    }
  }
  RulerStepsChanged();
}

void TBaseVectorWheel::AddRulerStep(Integer AValue, Single Weight) {
  const Single p = (Single)(((double)AValue - Min) * NormScale);
  // The binary search needs RulerSteps in ascending order of position; inserting at the found
  // place keeps it so, and a mark already there just takes the new weight.
  auto it = std::lower_bound(RulerSteps.begin(), RulerSteps.end(), p,
                             [](const TRulerStep& S, Single P) { return S.Position < P; });
  if (it != RulerSteps.end() && it->Position == p)
    it->Weight = Weight;
  else
    RulerSteps.insert(it, TRulerStep{p, Weight});
  RulerStepsChanged();
}

void TBaseVectorWheel::SetRulerSteps(const std::vector<Integer>& Values, Single Weight) {
  RulerSteps.clear();
  for (Integer v : Values) RulerSteps.push_back(TRulerStep{(Single)(((double)v - Min) * NormScale), Weight});
  RulerStepsChanged();
}

void TBaseVectorWheel::PauseOnRulerSteps(Single Threshold) {
  std::vector<Integer> steps;
  const double span = (double)EndlessMax() - Min;
  for (TRulerStep& s : RulerSteps) {
    if (!(s.Weight < Threshold)) continue;
    // The position is rounded to a whole value and written back, so the mark sits exactly where
    // the wheel pauses. With Min 0 and a span of 10, position 0.25 becomes value 2 and then 0.2.
    const double v = std::nearbyint(span * s.Position) + Min;
    s.Position = (Single)((v - Min) * NormScale);
    if ((Min < v || Options.Contains(wwEndless)) && v < Max) steps.push_back((Integer)v);
  }
  SetPauseSteps(steps);
}

void TBaseVectorWheel::RulerStepsChanged() {
  // Threshold 0 takes the big marks, whose weights are negative. If both options are set, the
  // second call replaces this list with one that includes the small marks.
  if (Options.Contains(wwRulerPauses)) PauseOnRulerSteps(0);
  if (Options.Contains(wwRulerPauses_Small)) PauseOnRulerSteps(1000);
  Invalidate();
}

void TBaseVectorWheel::SetPauseSteps(const std::vector<Integer>& Values) {
  TCustomWheel::SetPauseSteps(Values);
  LayoutChanged();
}

void TBaseVectorWheel::Resize() {
  TCustomWheel::Resize();
  LayoutChanged();
}

void TBaseVectorWheel::Dispatch(TMessage& Message) {
  TCustomWheel::Dispatch(Message);
  if (Message.Msg != CM_PARENTCOLORCHANGED || !VectorOptions.Contains(vwAutoRailColor)) return;
  SetRailColor(DarkenByLuminance(GetParentBackColor(this), 8));
}
