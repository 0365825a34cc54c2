// The selector value model and the value contract of the sliders and knobs.
#include <gtest/gtest.h>
#include <vector>
#include "ui/CommonQuickControls.h"

namespace {
// A selector whose value setter records its calls and clamps like the wheels.
class Probe : public TCustomSelector {
 public:
  explicit Probe(TComponent* Owner = nullptr) : TCustomSelector(Owner) {}
  // The call is recorded before the clamp, so Calls keeps the value as it was asked for, even when
  // nothing changes. A range with Min above Max skips the clamp and stores the value as given.
  void SetValueEx(Integer AValue, bool Notify) override {
    Calls.push_back({AValue, Notify});
    if (Min <= Max) AValue = AValue < Min ? Min : AValue > Max ? Max : AValue;
    // The comparison comes after the clamp: at Value 10 with Max 10, asking for 20 is no change
    // and fires no event.
    if (AValue == Value) return;
    Value = AValue;
    if (Notify && OnChange) OnChange(this);
  }
  struct Call {
    Integer Value;
    bool Notify;
  };
  std::vector<Call> Calls;
};

// Stands in for a form that handles the events. Both handlers write LastSender, so it holds the
// sender of whichever event came last.
struct Counter : TObject {
  int Changes = 0, Releases = 0;
  TObject* LastSender = nullptr;
  void Change(TObject* S) {
    ++Changes;
    LastSender = S;
  }
  void Release(TObject* S) {
    ++Releases;
    LastSender = S;
  }
};
}  // namespace

TEST(CustomSelector, StartsEmptyWithoutDefault) {
  Probe s;
  EXPECT_EQ(s.Min, 0);
  EXPECT_EQ(s.Max, 0);
  EXPECT_EQ(s.Value, 0);
  EXPECT_EQ(s.InvRange, 0.0);
  // The largest Integer marks a selector without a default; ResetToDefault does nothing while it
  // is there.
  EXPECT_EQ(s.DefaultValue, 2147483647);
  EXPECT_EQ(s.HighVisibility, HV_OnDown);
  EXPECT_EQ(s.Flags, 0x600);
  EXPECT_EQ(s.Fraction(), 0.0);
}

TEST(CustomSelector, RangeSetsInvRangeWithoutClamping) {
  Probe s;
  s.SetValue(50);
  EXPECT_EQ(s.Value, 0);  // range 0..0
  s.SetMax(100);
  // The stored factor is 1 / (100 - 0), so Fraction can multiply instead of divide: 50 * 0.01 =
  // 0.5.
  EXPECT_DOUBLE_EQ(s.InvRange, 0.01);
  s.SetValue(50);
  EXPECT_DOUBLE_EQ(s.Fraction(), 0.5);
  s.SetMin(100);
  // Min equals Max here. The factor becomes 0 instead of a division by zero, and Fraction follows
  // it to 0.
  EXPECT_EQ(s.InvRange, 0.0);
  EXPECT_EQ(s.Value, 50);  // not re-clamped until the next set
  EXPECT_EQ(s.Fraction(), 0.0);
  s.SetMin(-2147483647 - 1);
  s.SetMax(2147483647);
  // The span of the full range, 4294967295, does not fit a 32-bit Integer, so the subtraction has
  // to be done in a wider type.
  EXPECT_DOUBLE_EQ(s.InvRange, 1.0 / 4294967295.0);
  // Just the two SetValue calls reached SetValueEx, both without notification; setting the range
  // does not go through it.
  EXPECT_TRUE(s.Calls.size() == 2 && !s.Calls[0].Notify && !s.Calls[1].Notify);
}

TEST(CustomSelector, SetValueNeverNotifies) {
  Probe s;
  Counter c;
  s.OnChange = TNotifyEvent(&c, &Counter::Change);
  s.SetMax(10);
  s.SetValue(7);
  EXPECT_EQ(s.Value, 7);
  EXPECT_EQ(c.Changes, 0);
  // Notify is true and 3 differs from the stored 7; both are needed for the event.
  s.SetValueEx(3, true);
  EXPECT_EQ(c.Changes, 1);
  EXPECT_EQ(c.LastSender, &s);
}

TEST(CustomSelector, ResetToDefault) {
  Probe s;
  Counter c;
  s.OnChange = TNotifyEvent(&c, &Counter::Change);
  s.OnRelease = TNotifyEvent(&c, &Counter::Release);
  s.SetMax(10);
  s.SetValue(4);
  // No default: nothing changes and nothing fires.
  s.Calls.clear();
  s.ResetToDefault();
  EXPECT_EQ(s.Value, 4);
  // The log was emptied just before, so this shows that the reset stops before SetValueEx and does
  // not merely set an equal value.
  EXPECT_TRUE(s.Calls.empty());
  EXPECT_EQ(c.Changes + c.Releases, 0);
  // A default outside the range is stored as is and clamped when applied.
  s.SetDefaultValue(20);
  EXPECT_EQ(s.DefaultValue, 20);
  // The reset asks for 20 and the setter clamps it to 10. That differs from the stored 4, so
  // OnChange fires along with OnRelease.
  s.ResetToDefault();
  EXPECT_EQ(s.Value, 10);
  EXPECT_EQ(c.Changes, 1);
  EXPECT_EQ(c.Releases, 1);
  // Already at the default: OnRelease but no OnChange.
  s.SetDefaultValue(10);
  s.ResetToDefault();
  EXPECT_EQ(c.Changes, 1);
  EXPECT_EQ(c.Releases, 2);
}

TEST(CustomSelector, HighVisibilityIsStored) {
  Probe s;
  s.SetHighVisibility(HV_Always);
  EXPECT_EQ(s.HighVisibility, HV_Always);
}

TEST(VectorControls, ValueSetterClampsStoresRepaintsAndNotifies) {
  TVectorSlider s(nullptr);
  Counter c;
  s.OnChange = TNotifyEvent(&c, &Counter::Change);
  s.SetMinMax(1, 4096);
  // Taken after the range is set, so repaints caused by the setup do not count.
  const int paints = s.InvalidateCount;
  s.SetValueEx(5000, true);
  EXPECT_EQ(s.Value, 4096);
  EXPECT_EQ(c.Changes, 1);
  EXPECT_EQ(s.InvalidateCount, paints + 1);
  s.SetValueEx(4096, true);  // unchanged: no notification, no repaint
  EXPECT_EQ(c.Changes, 1);
  EXPECT_EQ(s.InvalidateCount, paints + 1);
  // Without Notify the value still changes, but the count of changes stays at 1.
  s.SetValueEx(-3, false);
  EXPECT_EQ(s.Value, 0);
  EXPECT_EQ(c.Changes, 1);
  s.SetColor(1, 0x123456);
  EXPECT_EQ(s.Colors[1], 0x123456);
  s.SetColor(4, 1);  // no such colour
  TVectorWheel w(nullptr);
  w.SetMinMax(1, 256);
  w.SetValue(300);
  EXPECT_EQ(w.Value, 256);
}

TEST(QuickGraphicControl, HotMarginsGrowTheClientArea) {
  TVectorSlider s(nullptr);
  s.SetBounds(0, 0, 40, 20);
  EXPECT_EQ(s.GetClientRect(), Rect(0, 0, 40, 20));
  s.Margins()->SetBounds(4, 4, 4, 4);
  s.SetHotMargins(true);
  EXPECT_EQ(s.Flags & qcfHotMargins, qcfHotMargins);
  // Each margin of 4 moves its edge outwards: 0 - 4 on the left and top, 40 + 4 and 20 + 4 on the
  // right and bottom.
  EXPECT_EQ(s.GetClientRect(), Rect(-4, -4, 44, 24));
  s.ChangeScale(2, 1);
  EXPECT_EQ(s.Width(), 80);
  // The margins scale with the size: 80 by 40 with margins of 8 on each side.
  EXPECT_EQ(s.GetClientRect(), Rect(-8, -8, 88, 48));
  EXPECT_FALSE(s.ControlStyle.Contains(csOpaque));  // the slider draws over its parent
  EXPECT_EQ(s.Perform(CM_HITTEST), 1);
  s.SetSolid(false);
  EXPECT_FALSE(s.GetSolid());
  EXPECT_EQ(s.Perform(CM_HITTEST), 0);  // clicks go through
  EXPECT_TRUE(s.ControlStyle.Contains(csNoStdEvents));
  s.SetSolid(true);
  EXPECT_FALSE(s.ControlStyle.Contains(csNoStdEvents));
  // The slider has no parent, and its own change of scale does not alter the metrics it gets: they
  // stay those of 96 dpi.
  EXPECT_EQ(GetControlDispMetrics(&s), GetDispMetrics96());
}

TEST(QuickGraphicControl, LongHint) {
  EXPECT_EQ(GetLongHint("|X value"), "X value");
  // The first bar alone splits the hint; later bars belong to the long text.
  EXPECT_EQ(GetLongHint("short|long|more"), "long|more");
  EXPECT_EQ(GetLongHint("plain"), "plain");
  EXPECT_EQ(GetLongHint(""), "");
}
