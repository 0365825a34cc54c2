// The integer scroller: rounded readers, the Options writer's two bits and
// the writers that only store.
#include "ui/Numb.h"
#include "ui/support/ScrollerTestEnv.h"

namespace {

class NumBar : public ScrollerEnv {
 protected:
  // The bar is owned by form and shown inside back. The pump lets queued messages run before a
  // test reads its state, and each test deletes the bar itself.
  TNumBar* New() {
    auto* n = new TNumBar(form);
    n->SetParent(back);
    n->SetBounds(10, 10, 200, 20);
    Pump();
    return n;
  }
};

// The base keeps the position as a double and the TNumBar readers round it, so one stored value is
// checked through both.
TEST_F(NumBar, ReadersRoundTiesToEven) {
  TNumBar* n = New();
  // Created in code without writing Options: no nbInteger, nothing rounded.
  EXPECT_FALSE(n->Options.Contains(nbInteger));
  EXPECT_TRUE(n->Options.Contains(nbHideArrows) && n->Options.Contains(nbSlideKnob));
  struct Case {
    double Stored;
    Integer Read;
  };
  // 2.5 gives 2 and 3.5 gives 4, since a tie goes to the even neighbour. The row -0.5 tests the
  // lower bound instead: the base already stores 0.
  for (const Case& c : {Case{2.5, 2}, Case{3.5, 4}, Case{2.4, 2}, Case{-0.5, 0}, Case{99.6, 100}}) {
    // The qualified call reaches the base writer, so the fraction is kept.
    n->TQuickScroller::SetPosition(c.Stored);
    EXPECT_DOUBLE_EQ(n->TQuickScroller::Position, std::max(0.0, c.Stored));
    EXPECT_EQ(n->Position(), c.Read) << c.Stored;
    EXPECT_EQ(n->GetDisplayPos(), c.Read);
  }
  n->TQuickScroller::LineSize = 2.5;
  n->TQuickScroller::PageSize = 7.5;
  EXPECT_EQ(n->LineSize(), 2);
  EXPECT_EQ(n->PageSize(), 8);
  delete n;
}

TEST_F(NumBar, OptionsAlwaysIntegerNeverSelect) {
  TNumBar* n = New();
  // Of the two bits asked for, nbCanSelect is dropped and nbElastic kept, while nbInteger is added
  // unasked.
  n->SetOptions(TNumBarOptions{nbCanSelect, nbElastic});
  EXPECT_EQ(n->Options, (TNumBarOptions{nbInteger, nbElastic}));
  EXPECT_EQ(n->MaxSelLength, 0);
  n->SetPosition(40);
  // With nbInteger set the base itself rounds: the double read back is 13, not 12.7, unlike the
  // fractions kept in the test above.
  n->TQuickScroller::SetPositionEx(false, 0, 12.7);
  EXPECT_DOUBLE_EQ(n->TQuickScroller::Position, 13);
  n->SetOptions(TNumBarOptions{});
  EXPECT_EQ(n->Options, (TNumBarOptions{nbInteger}));
  delete n;
}

TEST_F(NumBar, SizesOnlyStoreRangesActAsTheScrollers) {
  TNumBar* n = New();
  // Thumb and knob are noted first, to show that the two size writers leave the geometry alone.
  const TRect thumb = n->Thumb->BoundsRect();
  const Integer knob = n->KnobSize;
  // Zeroed before the handler is attached, so that the count covers just the size writers.
  count.Changes = 0;
  n->OnChange = TNotifyEvent(&count, &TScrollerCounter::Change);
  n->SetLineSize(30);
  n->SetPageSize(40);
  EXPECT_EQ(n->LineSize(), 30);
  EXPECT_EQ(n->PageSize(), 40);
  EXPECT_EQ(n->Thumb->BoundsRect(), thumb);
  EXPECT_EQ(n->KnobSize, knob);
  EXPECT_EQ(count.Changes, 0);

  n->SetMax(4);  // five values: a longer knob
  EXPECT_EQ(n->Max(), 4);
  EXPECT_GT(n->KnobSize, knob);
  // 20 lies above Max and is clamped to 4; below, 0 is raised to the new Min of 1.
  n->SetPosition(20);
  EXPECT_EQ(n->Position(), 4);
  n->SetMin(1);
  n->SetPosition(0);
  EXPECT_EQ(n->Position(), 1);
  n->SetMoveMax(3);
  n->SetMoveMin(2);
  EXPECT_EQ(n->MoveMax(), 3);
  EXPECT_EQ(n->MoveMin(), 2);
  EXPECT_TRUE(n->Enabled());
  n->SetMax(1);  // Min = Max disables it
  EXPECT_FALSE(n->Enabled());
  TNumBar* other = New();
  n->SetLinkedNumBar(other);
  // The typed reader and the base's LinkedScroller have to name the same bar.
  EXPECT_EQ(n->LinkedNumBar(), other);
  EXPECT_EQ(n->LinkedScroller, other);
  delete other;
  delete n;
}

}  // namespace

#include "ui/CommonQuickControls2.h"

namespace {
class ScrollBoxScroller : public ScrollerEnv {};

TEST_F(ScrollBoxScroller, IntegerScrollerWithoutTouch) {
  auto* s = new TQuickScrollBoxScroller(form);
  s->SetParent(back);
  s->SetBounds(10, 10, 200, 20);
  Pump();
  EXPECT_EQ(s->Flags & qcfTouchTarget, 0);
  EXPECT_FALSE(IsTouchHitTarget(s));
  // A plain base scroller does carry the bit, so its absence above belongs to the scroll box's own
  // class.
  TQuickScroller plain(nullptr);
  EXPECT_NE(plain.Flags & qcfTouchTarget, 0);
  s->SetOptions(TNumBarOptions{nbCanSelect});
  EXPECT_EQ(s->Options, TNumBarOptions{nbInteger});
  delete s;
}
}  // namespace
