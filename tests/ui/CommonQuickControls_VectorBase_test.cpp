// The vector control base: ruler tables, ruler pauses, rail colours.
#include <gtest/gtest.h>

#include <vector>

#include "ui/CommonQuickControls.h"
#include "vcl/Forms.h"

namespace {
std::vector<Integer> Ints(std::initializer_list<Integer> L) { return std::vector<Integer>(L); }

std::vector<Integer> Range(Integer A, Integer B) {
  std::vector<Integer> r;
  for (Integer i = A; i <= B; ++i) r.push_back(i);
  return r;
}
}  // namespace

// Each row sets a range and two step counts, then reads the tick table and the pause steps that
// come from it. Defaults: 8 big steps of 4 small ones over 0..64 give 8 * 4 + 1 = 33 ticks, 9 of
// them big. The two end ticks are no pauses, which leaves 8, 16 .. 56. An endless range has no
// ends, so 0 stays a pause there, and the tick at position 1 adds none.
TEST(VectorControlBase, RulerTablesAndRulerPauses) {
  struct Row {
    const char* Name;
    Integer Min, Max;
    bool Endless;
    Integer Big, Small;
    TWheelOption Pauses;
    size_t Ticks, BigTicks;
    std::vector<Single> FirstPositions;
    std::vector<Integer> PauseSteps;
  } rows[] = {
      {"no ruler", 0, 100, false, 0, 0, wwRulerPauses, 0, 0, {}, {}},
      {"two ends", 0, 100, false, 0, 1, wwRulerPauses, 2, 0, {0, 1}, {}},
      {"two ends, every tick", 0, 100, false, 0, 1, wwRulerPauses_Small, 2, 0, {0, 1}, {}},
      {"defaults", 0, 64, false, 8, 4, wwRulerPauses, 33, 9, {0, 1.0f / 32}, {8, 16, 24, 32, 40, 48, 56}},
      {"every value big", -12, 12, false, 24, 1, wwRulerPauses, 25, 25, {0, 1.0f / 24}, Range(-11, 11)},
      {"endless quarters", 0, 99, true, 4, 1, wwRulerPauses, 5, 5, {0, 0.25f, 0.5f, 0.75f, 1}, {0, 25, 50, 75}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    TBaseVectorWheel w(nullptr);
    w.Options = TWheelOptions{r.Pauses};
    if (r.Endless) w.Options << wwEndless;
    w.SetMinMax(0, r.Min);
    w.SetMinMax(1, r.Max);
    w.SetRulerStepCount(0, r.Big);
    w.SetRulerStepCount(1, r.Small);
    // A fatal check, because the loop below indexes RulerSteps by the expected positions.
    ASSERT_EQ(w.RulerSteps.size(), r.Ticks);
    size_t big = 0;
    // The sign of a weight tells the kinds apart: a big tick is negative, a small one positive.
    for (const TRulerStep& s : w.RulerSteps) big += s.Weight < 0 ? 1 : 0;
    EXPECT_EQ(big, r.BigTicks);
    for (size_t i = 0; i < r.FirstPositions.size(); ++i) EXPECT_FLOAT_EQ(w.RulerSteps[i].Position, r.FirstPositions[i]);
    EXPECT_EQ(w.PauseSteps, r.PauseSteps);
  }
}

TEST(VectorControlBase, RulerWeightFlagsAndPauseSnapping) {
  TBaseVectorWheel w(nullptr);
  w.SetMax(100);
  w.BuildRulerSteps(2, 2, 1);  // ticks grow toward Max
  ASSERT_EQ(w.RulerSteps.size(), 5u);
  EXPECT_FLOAT_EQ(w.RulerSteps[0].Weight, -0.1f);
  // Weights grow as 0.9 * position + 0.1, so the small tick at a quarter gets 0.325 and the big
  // one at the end -1.
  EXPECT_FLOAT_EQ(w.RulerSteps[1].Weight, 0.9f * 0.25f + 0.1f);
  EXPECT_FLOAT_EQ(w.RulerSteps[4].Weight, -1.0f);
  w.BuildRulerSteps(2, 2, 3);  // both: the middle is weakest
  EXPECT_FLOAT_EQ(w.RulerSteps[2].Weight, -(0.9f * 0.5f + 0.1f) * 0.1f);
  // Thirds of 0..100 snap to whole values when they become pause steps.
  w.BuildRulerSteps(3, 1, 0);
  // 100 / 3 = 33.33 becomes 33. The tick itself moves to 0.33 as well, so the mark and the pause
  // stay in one place.
  w.PauseOnRulerSteps(0);
  EXPECT_EQ(w.PauseSteps, Ints({33, 67}));
  EXPECT_FLOAT_EQ(w.RulerSteps[1].Position, 0.33f);
  EXPECT_FLOAT_EQ(w.RulerSteps[2].Position, 0.67f);
  // Small ticks only count below the threshold of 1000.
  w.BuildRulerSteps(1, 4, 0);
  w.PauseOnRulerSteps(0);
  EXPECT_TRUE(w.PauseSteps.empty());
  w.PauseOnRulerSteps(1000);
  EXPECT_EQ(w.PauseSteps, Ints({25, 50, 75}));
}

TEST(VectorControlBase, AddingAndSettingRulerSteps) {
  TBaseVectorWheel w(nullptr);
  w.SetMax(200);
  w.AddRulerStep(100, 1);
  // Given after 100 but found before it below: added steps are sorted by position.
  w.AddRulerStep(50, -1);
  w.AddRulerStep(150, 0.5f);
  w.AddRulerStep(100, -2);  // same place: only the weight changes
  ASSERT_EQ(w.RulerSteps.size(), 3u);
  EXPECT_FLOAT_EQ(w.RulerSteps[0].Position, 0.25f);
  EXPECT_FLOAT_EQ(w.RulerSteps[1].Position, 0.5f);
  EXPECT_FLOAT_EQ(w.RulerSteps[1].Weight, -2);
  EXPECT_FLOAT_EQ(w.RulerSteps[2].Position, 0.75f);
  // This replaces the whole table and gives all steps one weight; 20 of 200 lands at 0.1.
  w.SetRulerSteps(Ints({200, 0, 20}), 0.5f);  // kept in the given order
  ASSERT_EQ(w.RulerSteps.size(), 3u);
  EXPECT_FLOAT_EQ(w.RulerSteps[0].Position, 1.0f);
  EXPECT_FLOAT_EQ(w.RulerSteps[2].Position, 0.1f);
  EXPECT_FLOAT_EQ(w.RulerSteps[2].Weight, 0.5f);
}

TEST(VectorControlBase, AutoRailColourFollowsTheParent) {
  struct Row {
    TColor Parent;
    bool Auto;
    TColor Rail;
  } rows[] = {
      {0xFFFFFF, true, 0xF8F8F8},  // white darkened by 7
      {0x000000, true, 0x000000},
      {0x808080, true, 0x7C7C7C},  // luminance 128: darkened by 4
      {0xFFFFFF, false, 0x123456},
  };
  for (const Row& r : rows) {
    TForm form(nullptr);
    form.SetColor(r.Parent);
    // The form owns the slider and frees it at the end of the pass.
    TVectorSlider* s = new TVectorSlider(&form);
    s->SetRailColor(0x123456);
    if (r.Auto) s->VectorOptions << vwAutoRailColor;
    s->SetParent(&form);
    s->Perform(CM_PARENTCOLORCHANGED);
    // The mask drops the top byte, so the rows compare the colour alone.
    EXPECT_EQ(s->RailColor & 0xFFFFFF, r.Rail) << std::hex << r.Parent;
    // An automatic colour follows from the parent, so it is not stored.
    EXPECT_EQ(s->IsRailColorStored(), !r.Auto);
  }
  TVectorSlider lone(nullptr);
  lone.VectorOptions << vwAutoRailColor;
  lone.Perform(CM_PARENTCOLORCHANGED);
  EXPECT_EQ((uint32_t)lone.RailColor, 0xFF000000u);  // no parent: black
}
