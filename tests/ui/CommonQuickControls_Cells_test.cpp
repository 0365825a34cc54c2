// The cell selectors on a headless paint root and the virtual clock: the
// grid's layout and hit testing, wrapping, presses, moves and the wheel
// injected through the display, hints, the fades and the paint order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/AnimTimerClient.h"
#include "ui/CommonQuickControls.h"
#include "ui/support/TimedPaintRoot.h"
#include "vcl/Classes.h"
#include "vcl/Menus.h"

namespace {
namespace hl = orbit::headless;

const int L = 20, T = 30;  // the selector's place on the root

// Records the rectangles it repaints.
class TRecordingSelector : public TPaintBoxSelector {
 public:
  using TPaintBoxSelector::TPaintBoxSelector;
  // Recorded before the inherited call, in the order of the requests and without merging them.
  void InvalidateRect(TRect R) override {
    Invalidated.push_back(R);
    TPaintBoxSelector::InvalidateRect(R);
  }
  std::vector<TRect> Invalidated;
};

class Cells : public TimedPaintRoot {
 protected:
  void SetUp() override {
    OpenRoot(800, 400);
    // The application's hint outlives a test, so it is cleared before the hint checks can read it.
    Application->SetHint("");
    Application->SetHintControl(nullptr);
    sel = new TRecordingSelector(root);
    sel->SetParent(root);
    // Five columns on 115 pixels make cells of 23. The x values used in the tests follow from
    // that: 5 is in cell 0, 30 in 1, 60 in 2, 70 in 3 and 100 in 4.
    sel->SetBounds(L, T, 115, 17);
    sel->SetNumCols(5);
    sel->SetNumRows(1);
    sel->OnChange = TNotifyEvent(this, &Cells::Changed);
    sel->OnRelease = TNotifyEvent(this, &Cells::Released);
    Pump();
  }
  void Changed(TObject*) { ++changes; }
  void Released(TObject*) { ++releases; }
  // Takes coordinates of the selector and leaves the button down, so it is to be paired with
  // Release for the same button.
  static void Press(int X, int Y, hl::Button B = hl::Left) {
    hl::MouseMove(L + X, T + Y);
    hl::MouseDown(B);
    Pump();
  }
  static void Release(hl::Button B = hl::Left) {
    hl::MouseUp(B);
    Pump();
  }
  static void Move(int X, int Y) {
    hl::MouseMove(L + X, T + Y);
    Pump();
  }
  void SetHints(std::vector<std::string> Texts) {
    TStringList list;
    for (auto& t : Texts) list.Add(t);
    sel->SetHints(&list);
  }
  // Builds the callback under which the selector's fade is registered. AnimTimerRemove returns
  // false when it is not on the timer, which the tests use to see that a fade has ended.
  static TAnimCallback FadeCallback(TNoPaintSelector* S) {
    return AnimMethod<&TNoPaintSelector::AnimateCellFades>(S);
  }
  TRecordingSelector* sel = nullptr;
  int changes = 0, releases = 0;
};

// A free grid of Cols x Rows on Width x Height, laid out as streaming would:
// bounds and options first, then the grid.
std::unique_ptr<TNoPaintSelector> Grid(int Cols, int Rows, int Width, int Height, TSelectorOptions Options) {
  auto s = std::make_unique<TNoPaintSelector>(nullptr);
  s->SetBounds(0, 0, Width, Height);
  s->SetOptions(Options);
  s->SetNumCols(Cols);
  s->SetNumRows(Rows);
  return s;
}

}  // namespace

TEST_F(Cells, NewSelectorIsThreeByThree) {
  auto* s = new TNoPaintSelector(root);
  EXPECT_EQ(s->NumCols, 3);
  EXPECT_EQ(s->NumRows, 3);
  EXPECT_EQ(s->Max, 8);
  // No cell records exist until an option needs them, so code that reads Cells has to turn one on
  // first.
  EXPECT_TRUE(s->Cells.empty());
  EXPECT_EQ(s->Hints->Count(), 0);
  s->SetNumCols(0);
  EXPECT_EQ(s->NumCols, 1) << "a grid has at least one column";
}

TEST_F(Cells, LayoutAndTheCellUnderAPoint) {
  struct Case {
    const char* name;
    int cols, rows, width, height;
    TSelectorOptions options;
    int x, y;
    // Whole cells are 117 / 5 = 23 wide, and points in the 2 pixels left over go to the last cell.
    // Fitted cells are 23.4 wide, so x = 23 is still cell 0 and 24 is cell 1. Stored rectangles
    // first clamp the point to the control and then search, so x = 116 finds no cell. In
    // column-major order column 1, row 0 of two rows is 1 * 2 + 0 = 2.
    Integer cell;
    Integer cellWidth;
  } cases[] = {
      {"first cell", 5, 1, 115, 17, {}, 0, 5, 0, 23},
      {"second cell", 5, 1, 115, 17, {}, 23, 5, 1, 23},
      {"last pixel", 5, 1, 115, 17, {}, 114, 5, 4, 23},
      {"left of the control", 5, 1, 115, 17, {}, -5, 5, 0, 23},
      {"right of the control", 5, 1, 115, 17, {}, 500, 40, 4, 23},
      {"remainder clamped", 5, 1, 117, 17, {}, 115, 5, 4, 23},
      {"remainder clamped, last", 5, 1, 117, 17, {}, 116, 5, 4, 23},
      {"fitted cells of 23.4", 5, 1, 117, 17, {seMustFit}, 23, 5, 0, 23},
      {"fitted cells of 23.4, next", 5, 1, 117, 17, {seMustFit}, 24, 5, 1, 23},
      {"fitted cells, last pixel", 5, 1, 117, 17, {seMustFit}, 116, 5, 4, 23},
      {"column-major, column 1 row 0", 3, 2, 60, 40, {seAltOrder}, 25, 5, 2, 20},
      {"column-major, column 0 row 1", 3, 2, 60, 40, {seAltOrder}, 5, 25, 1, 20},
      {"row-major, column 0 row 1", 3, 2, 60, 40, {}, 5, 25, 3, 20},
      {"stored cells leave the remainder empty", 5, 1, 117, 17, {seCacheCellRect}, 116, 5, NoDefaultValue, 23},
      {"stored cells clamp the point", 5, 1, 115, 17, {seCacheCellRect}, 200, 5, 4, 23},
      {"empty fitted control", 5, 1, 0, 0, {seMustFit}, 3, 3, 0, 1},
      {"empty fitted axis", 5, 2, 115, 0, {seMustFit}, 50, 7, 2, 23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TNoPaintSelector> s = Grid(c.cols, c.rows, c.width, c.height, c.options);
    EXPECT_EQ(s->Max, c.cols * c.rows - 1);
    EXPECT_EQ(s->CellWidth, c.cellWidth);
    EXPECT_EQ(s->CellAt(c.x, c.y), c.cell);
  }
}

TEST_F(Cells, CellRectangles) {
  struct Case {
    const char* name;
    int cols, rows, width, height;
    TSelectorOptions options;
    Integer index;
    TRect rect;
  } cases[] = {
      {"whole cells", 5, 1, 117, 17, {}, 4, {92, 0, 115, 17}},
      {"fitted cells share edges", 5, 1, 117, 17, {seMustFit}, 1, {23, 0, 47, 17}},
      {"fitted cells fill the control", 5, 1, 117, 17, {seMustFit}, 4, {94, 0, 117, 17}},
      {"column-major cell 2 at column 1 row 0", 3, 2, 60, 40, {seAltOrder}, 2, {20, 0, 40, 20}},
      {"row-major cell 2 at column 2 row 0", 3, 2, 60, 40, {}, 2, {40, 0, 60, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TNoPaintSelector> s = Grid(c.cols, c.rows, c.width, c.height, c.options);
    TRect r;
    s->GetCellRect(c.index, r);
    EXPECT_EQ(r, c.rect);
    TCellInfo info;
    s->GetCellInfo(c.index, info);
    EXPECT_EQ(info.CellRect, c.rect);
    EXPECT_EQ(info.Fade, 0.0f);
  }
}

TEST_F(Cells, ValuesWrapOrClamp) {
  struct Case {
    bool endless;
    Integer set, value;
  } cases[] = {
      {true, 7, 2},           {true, -1, 4},      {true, 2147483647, 2}, {true, -2147483647 - 1, 2},
      {false, 7, 4},          {false, -1, 0},     {false, 2147483647, 4}, {true, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.set << (c.endless ? " endless" : ""));
    sel->SetOptions(c.endless ? TSelectorOptions{seEndless} : TSelectorOptions{});
    sel->SetValue(0);
    sel->SetValueEx(c.set, true);
    EXPECT_EQ(sel->Value, c.value);
  }
}

TEST_F(Cells, ATwoValueSelectorTogglesAndIgnoresMoves) {
  sel->SetNumCols(2);
  SetHints({"off", "on"});
  EXPECT_EQ(sel->Max, 1);
  for (int expected : {1, 0, 1}) {
    // With two values a press flips the value wherever it lands; pressing the first cell would
    // otherwise give 0 each time.
    Press(2, 5);  // always the first cell
    Release();
    EXPECT_EQ(sel->Value, expected);
  }
  EXPECT_EQ(changes, 3);
  Press(90, 5);
  Move(10, 5);
  Move(100, 5);
  Release();
  EXPECT_EQ(sel->Value, 0) << "one toggle for the press, none for the moves";
  Application->SetHint("");
  Move(10, 5);
  Move(100, 5);
  EXPECT_EQ(Application->Hint(), "") << "no hint from moves";

  sel->SetOptions({seCanSlide});
  Press(10, 5);
  // The value was already 0, so a toggle would have made it 1.
  EXPECT_EQ(sel->Value, 0) << "sliding: the cell under the pointer";
  Move(100, 5);
  EXPECT_EQ(sel->Value, 1);
  Release();
}

TEST_F(Cells, DraggingKeepsSelecting) {
  Press(5, 5);
  EXPECT_EQ(sel->Value, 0);
  for (int x : {30, 60, 100}) Move(x, 5);
  EXPECT_EQ(sel->Value, 4);
  Release();
  // The capture has to be gone after the release, or the later move would still count as a drag.
  EXPECT_EQ(GetCaptureControl(), nullptr);
  Move(30, 5);
  EXPECT_EQ(sel->Value, 4) << "hovering selects nothing";
}

TEST_F(Cells, HintsFollowThePointer) {
  struct Case {
    const char* name;
    Integer min;
    const char* hint;
    std::vector<std::string> texts;
    int x;
    std::string shown;
  } cases[] = {
      {"the cell's text", 0, "", {"wave", "pan", "vol"}, 30, "pan"},
      {"with the control's hint", 0, "Kind", {"wave", "pan|Panning envelope"}, 30, "Panning envelope"},
      {"beyond the list", 0, "", {"wave", "pan"}, 60, ""},
      // Min 2: cells 0 and 1 read the text of value 2.
      {"clamped to Min, past the list", 2, "", {"wave", "pan"}, 5, ""},
      {"clamped to Min", 2, "", {"wave", "pan", "vol"}, 5, "vol"},
      {"above Min", 2, "", {"wave", "pan", "vol", "sep"}, 70, "sep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Application->SetHint("");
    sel->SetMin(c.min);
    sel->SetHint(c.hint);
    SetHints(c.texts);
    Move(c.x, 5);
    EXPECT_EQ(Application->Hint(), c.shown);
    if (!c.shown.empty()) {
      EXPECT_EQ(Application->HintControl(), sel);
    }
    // Leaves the selector, so that the next case enters it again.
    Move(200, 200);
  }
}

TEST_F(Cells, MiddleAndAltReset) {
  struct Case {
    const char* name;
    hl::Button button;
    bool alt;
    Integer def;
    // Without a default the middle button and Alt act like an ordinary press and select cell 4
    // under the pointer. The default 3 differs from both that cell and the starting value 1, so
    // each outcome can be told apart.
    Integer value;
  } cases[] = {
      {"middle with default", hl::Middle, false, 3, 3},
      {"alt with default", hl::Left, true, 3, 3},
      {"middle without default", hl::Middle, false, NoDefaultValue, 4},
      {"alt without default", hl::Left, true, NoDefaultValue, 4},
      {"right", hl::Right, false, 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sel->SetValue(1);
    sel->SetDefaultValue(c.def);
    releases = 0;
    if (c.alt) hl::KeyDown(VK_MENU);
    Press(100, 5, c.button);
    EXPECT_EQ(sel->Value, c.value);
    const bool reset = c.def != NoDefaultValue && (c.alt || c.button == hl::Middle);
    // Checked while the button is still down: a reset reports its release within the press, an
    // ordinary press has not done so yet.
    EXPECT_EQ(releases, reset ? 1 : 0);
    if (reset) {
      EXPECT_EQ(GetCaptureControl(), nullptr) << "the reset releases the capture at once";
    } else if (c.button != hl::Left) {
      EXPECT_EQ(GetCaptureControl(), sel) << "other buttons capture";
    }
    Release(c.button);
    if (c.alt) hl::KeyUp(VK_MENU);
    EXPECT_EQ(GetCaptureControl(), nullptr);
  }
}

TEST_F(Cells, ARightPressWithAPopupMenuDoesNothingMore) {
  auto* menu = new TPopupMenu(form);
  sel->SetPopupMenu(menu);
  sel->SetValue(1);
  // Called directly and not through the display, so only the selector's own handling of the press
  // is tested.
  sel->MouseDown(mbRight, TShiftState{ssRight}, 100, 5);
  EXPECT_EQ(sel->Value, 1);
  EXPECT_EQ(GetCaptureControl(), nullptr);
  EXPECT_EQ(changes, 0);
}

TEST_F(Cells, TheWheelStepsBackAndForth) {
  sel->SetValue(2);
  struct Step {
    int delta;
    bool shift;
    // Each step starts from the value before it. A positive delta lowers the value by one, a
    // negative one raises it, and Shift doubles the step: 2 goes to 4 and back to 2.
    Integer value;
  } steps[] = {{120, false, 1}, {-120, false, 2}, {-120, true, 4}, {120, true, 2}, {-120, false, 3}};
  int n = 0;
  for (const Step& s : steps) {
    // The delta goes into the high word and the key flags into the low word. The casts through 16
    // bits turn -120 into 0xFF88, so its sign does not spread into the bits above.
    const WPARAM w = ((WPARAM)(uint16_t)(int16_t)s.delta << 16) | (s.shift ? MK_SHIFT : 0);
    sel->Perform(CM_MOUSEWHEEL, w, (LPARAM)(((T + 5) << 16) | (L + 50)));
    EXPECT_EQ(sel->Value, s.value) << s.delta;
    EXPECT_EQ(releases, ++n);
  }
}

TEST_F(Cells, TheWheelUnderAForeignCaptureChangesNothing) {
  auto* other = new TNoPaintSelector(root);
  other->SetParent(root);
  other->SetBounds(300, 30, 60, 60);
  Pump();
  sel->SetValue(2);
  hl::MouseMove(L + 50, T + 5);
  SetMouseCapture(other);
  // The wheel is reported as handled although nothing changes.
  EXPECT_TRUE(sel->DoMouseWheel({}, 120, TPoint{0, 0}));
  EXPECT_EQ(sel->Value, 2);
  EXPECT_EQ(releases, 0);
  ReleaseMouseCapture(other);
}

TEST_F(Cells, WithoutFancyAnimationsFadesJump) {
  sel->SetOptions({seAnimate});
  // Called directly so that the cell records exist before the value changes.
  sel->UpdateLayout();
  ASSERT_EQ(sel->Cells.size(), 5u);
  EXPECT_EQ(sel->Cells[0].Fade, 1.0f);
  SetFancyAnimations(0);
  sel->SetValue(3);
  EXPECT_EQ(sel->Cells[0].Fade, 0.0f);
  EXPECT_EQ(sel->Cells[3].Fade, 1.0f);
  EXPECT_FALSE(AnimTimerRemove(FadeCallback(sel)));
}

TEST_F(Cells, CellsFadeOnTheAnimationTimer) {
  sel->SetOptions({seAnimate});
  sel->UpdateLayout();
  sel->SetValue(1);
  // 99 % of the way in 150 ms rising and in 450 ms falling.
  Run(150);
  EXPECT_NEAR(sel->Cells[1].Fade, 0.99f, 0.01f);
  // Falling takes three times as long as rising, so after 150 ms a third of the fall is over and
  // 0.01^(1/3) is left.
  EXPECT_NEAR(sel->Cells[0].Fade, 0.2154f, 0.04f);  // 0.01^(1/3)
  Run(300);
  EXPECT_EQ(sel->Cells[1].Fade, 1.0f) << "settled to its end value";
  EXPECT_NEAR(sel->Cells[0].Fade, 0.01f, 0.008f);

  // Two cells dim at once after quick changes.
  sel->SetValue(2);
  Run(32);
  // Cell 2 has had 32 ms to rise, so it starts to fall from a value below 1 while cell 1 is still
  // on its way down.
  sel->SetValue(3);
  const float f1 = sel->Cells[1].Fade, f2 = sel->Cells[2].Fade;
  Run(32);
  EXPECT_LT(sel->Cells[1].Fade, f1);
  EXPECT_LT(sel->Cells[2].Fade, f2);
  EXPECT_GT(sel->Cells[2].Fade, 0.0f);
  EXPECT_GT(sel->Cells[3].Fade, 0.0f);

  Run(1500);
  for (size_t i = 0; i < sel->Cells.size(); ++i) EXPECT_EQ(sel->Cells[i].Fade, i == 3 ? 1.0f : 0.0f) << i;
  EXPECT_FALSE(AnimTimerRemove(FadeCallback(sel))) << "the callback left the timer once settled";
  // Once settled, the selector must not ask for further repaints.
  sel->Invalidated.clear();
  Run(100);
  EXPECT_TRUE(sel->Invalidated.empty());
}

TEST_F(Cells, AFadeFrameMatchesTheSmoothingFactor) {
  sel->SetOptions({seAnimate});
  sel->UpdateLayout();
  sel->SetValue(1);
  // Stops while both cells are still under way, so that the next frame is an ordinary step and
  // does not settle either of them.
  Run(64);
  const float up = sel->Cells[1].Fade, down = sel->Cells[0].Fade;
  sel->AnimateCellFades();
  EXPECT_FLOAT_EQ(sel->Cells[1].Fade, (float)(AnimTimerSmoothingFactor(150) * (up - 1.0) + 1.0));
  EXPECT_FLOAT_EQ(sel->Cells[0].Fade, (float)(AnimTimerSmoothingFactor(450) * down));
}

TEST_F(Cells, DestroyingTheSelectorLeavesTheTimer) {
  sel->SetOptions({seAnimate});
  sel->UpdateLayout();
  sel->SetValue(1);
  // Made while the selector exists, because the callback holds its address.
  const TAnimCallback cb = FadeCallback(sel);
  delete sel;
  sel = nullptr;
  EXPECT_FALSE(AnimTimerRemove(cb));
  // A callback left on the timer would be run here on the deleted selector.
  Run(50);
}

TEST_F(Cells, TheSelectedCellIsPaintedLast) {
  struct Painted {
    Integer cell;
    Single fade;
    TRect rect;
  };
  std::vector<Painted> painted;
  int whole = 0;
  struct TSink {
    std::vector<Painted>* Out;
    int* Whole;
    void Cell(TObject*, Integer N, Single F, const TRect& R) { Out->push_back({N, F, R}); }
    void All(TObject*) {
      ++*Whole;
      EXPECT_TRUE(Out->empty()) << "OnPaint comes first";
    }
  } sink{&painted, &whole};
  sel->OnPaintCell = TOnPaintCell_PaintBoxSelector(&sink, &TSink::Cell);
  sel->OnPaint = TNotifyEvent(&sink, &TSink::All);
  sel->SetValue(2);
  std::unique_ptr<TDIB> pic(TDIB::CreateSized(115, 17, 32, true));
  PaintControlToDIB(sel, pic.get(), 0, 0);
  EXPECT_EQ(whole, 1);
  ASSERT_EQ(painted.size(), 5u);
  // Index order, except that the selected cell 2 is moved to the end; what it draws over its edges
  // is not covered by its neighbours.
  const Integer order[] = {0, 1, 3, 4, 2};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(painted[i].cell, order[i]);
    EXPECT_EQ(painted[i].fade, order[i] == 2 ? 1.0f : 0.0f);
    EXPECT_EQ(painted[i].rect, (TRect{23 * order[i], 0, 23 * order[i] + 23, 17}));
  }

  // A resize lays the grid out again.
  sel->SetBounds(L, T, 230, 17);
  EXPECT_EQ(sel->CellWidth, 46);
  painted.clear();
  std::unique_ptr<TDIB> wide(TDIB::CreateSized(230, 17, 32, true));
  PaintControlToDIB(sel, wide.get(), 0, 0);
  ASSERT_EQ(painted.size(), 5u);
  // 230 / 5 = 46, so the selected cell 2 now covers 92 to 138.
  EXPECT_EQ(painted.back().rect, (TRect{92, 0, 138, 17}));
}

TEST_F(Cells, AValueChangeRepaintsItsCells) {
  sel->Invalidated.clear();
  sel->SetValue(3);
  // The cell that loses the selection comes first, then the new one at 3 * 23 = 69. With
  // seMultiImage both requests cover the whole plane instead.
  EXPECT_EQ(sel->Invalidated, (std::vector<TRect>{{0, 0, 23, 17}, {69, 0, 92, 17}}));
  sel->SetOptions({seMultiImage});
  sel->Invalidated.clear();
  sel->SetValue(1);
  EXPECT_EQ(sel->Invalidated, (std::vector<TRect>{WholePlane, WholePlane}));
}
