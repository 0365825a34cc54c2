/*
 * Paints memo and edit controls into off-screen DIBs and checks the pixels against colours worked
 * out with the same blending arithmetic, or against stored pictures. Pixel tests set a state, call
 * Shoot, and read single pixels at places that the control's own layout reports. Other tests check
 * scrolling, the caret and gestures through the control's state alone. Selection, caret and
 * CaretAlpha are written straight into the control, and running messages can change them, so they
 * are set again after a pump.
 */
#include <cmath>
#include <memory>

#include "ui/support/Golden.h"
#include "ui/support/MemoTestEnv.h"
#include "win/WinTouch.h"

namespace hl = orbit::headless;

namespace {

// Takes a 32-bit DIB and checks no bounds, so the point must lie inside it.
uint32_t Px(TDIB* D, int X, int Y) { return static_cast<uint32_t*>(D->GetScanLine(Y))[X]; }

// Channel by channel, A over B at Alpha of 256.
uint32_t Over(uint32_t A, uint32_t B, Integer Alpha) {
  // Alpha 256 gives A whole and 0 gives B; the result is opaque.
  uint32_t r = 0xFF000000u;
  for (int s = 0; s < 24; s += 8) {
    const int a = (A >> s) & 0xFF, b = (B >> s) & 0xFF;
    // The difference may be negative and the division truncates toward zero: 0 over 255 at 85 is
    // 255 - 84 = 171.
    r |= (uint32_t)(b + (a - b) * Alpha / 256) << s;
  }
  return r;
}

// Allows each colour channel to differ by Tol, which absorbs rounding in the painter. The top byte
// is not compared.
testing::AssertionResult Near(uint32_t A, uint32_t B, int Tol = 3) {
  for (int s = 0; s < 24; s += 8)
    if (std::abs((int)((A >> s) & 0xFF) - (int)((B >> s) & 0xFF)) > Tol)
      return testing::AssertionFailure() << std::hex << A << " vs " << B;
  return testing::AssertionSuccess();
}

class MemoPaint : public MemoEnv {
 protected:
  // Pumps first so that pending work is done, then shifts the painting by the control's position
  // so that its corner falls on pixel (0, 0). The DIB belongs to pic: the pointer dies with the
  // next Shoot.
  TDIB* Shoot(TControl* C) {
    Pump();
    pic = std::make_unique<TDIB>(C->Width(), C->Height(), 32, false);
    PaintWinControlToDIB(back, pic.get(), -C->Left(), -C->Top());
    return pic.get();
  }
  // The control's colour is brought into the DIB's channel order, so it compares directly with Px.
  static uint32_t Bg(TQuickCustomMemo* M) { return SwapRBOpaque(M->BackPaintColor & 0xFFFFFF); }
  std::unique_ptr<TDIB> pic;
};

TEST_F(MemoPaint, SelectionRunsPerLineWithTheModesAlpha) {
  auto* m = Make<TQuickMemo>(TRect{20, 20, 300, 200});
  m->SetSelColor(0xFF2060C0);
  m->SetTextW(u"      \r      \r      ");
  m->Current.SelAnchor = 3;
  m->Current.SelEnd = 9;  // from the middle of line 1 to the middle of line 2
  // The selection is solid with focus, 170 of 256 when read-only and 85 without focus.
  struct {
    TQuickMemoAccessMode M;
    bool Focus;
    Integer Alpha;
  } cases[] = {{qmFull, true, 256}, {qmReadOnly, true, 256 * 2 / 3}, {qmFull, false, 256 / 3}};
  for (const auto& k : cases) {
    m->SetAccessMode(k.M);
    if (k.Focus) m->SetFocus();
    else m->RemoveFocus();
    m->CaretAlpha = 0;
    Pump();
    // Set again because the change of mode or focus and the pump may have moved them.
    m->Current.SelAnchor = 3;
    m->Current.SelEnd = 9;
    m->CaretAlpha = 0;
    TDIB* d = Shoot(m);
    const uint32_t sel = Over(0xFF2060C0, Bg(m), k.Alpha);
    auto at = [&](Integer I) { return CharPoint(m, I); };
    EXPECT_TRUE(Near(Px(d, at(4).X, at(4).Y), sel)) << (int)k.M;
    EXPECT_TRUE(Near(Px(d, at(5).X, at(5).Y), sel));
    EXPECT_TRUE(Near(Px(d, at(1).X, at(1).Y), Bg(m)));
    EXPECT_TRUE(Near(Px(d, at(7).X, at(7).Y), sel));
    EXPECT_TRUE(Near(Px(d, at(8).X, at(8).Y), sel));
    EXPECT_TRUE(Near(Px(d, at(11).X, at(11).Y), Bg(m)));
    EXPECT_TRUE(Near(Px(d, at(16).X, at(16).Y), Bg(m)));
    // The run ends at the last selected character of line 1.
    const Integer right = (Integer)std::lrint(m->CharPositions[5].Right);
    // The run must not stretch to the right edge of the line.
    EXPECT_TRUE(Near(Px(d, right + 1, at(4).Y), Bg(m)));
  }
}

TEST_F(MemoPaint, CaretRectAndVerticalFade) {
  auto* m = Make<TQuickMemo>(TRect{20, 20, 300, 200});
  m->SetTextW(u"    ");
  m->Current.Caret = 2;
  m->UpdateCaret();
  m->CaretAlpha = 256;
  const TRect r = m->CaretRect();
  // Taking off almost a half before rounding drops the fraction: 7.6 becomes 7.1 and then 7.
  EXPECT_EQ(r.Left, (Integer)std::lrint(m->CharPos(2).Left - 0.49999997f));
  EXPECT_EQ(r.Height(), m->LineHeight);
  EXPECT_GE(r.Width(), 1);
  TDIB* d = Shoot(m);
  m->CaretAlpha = 256;
  // Shot a second time with the alpha put back, as messages run by the first shot may have changed
  // it.
  d = Shoot(m);
  const uint32_t fc = m->QuickFont()->GetColorPixel();
  // Shoot pumps too, so the caret's colour is checked only if it is still fully opaque.
  if (m->CaretAlpha == 256) {
    EXPECT_TRUE(Near(Px(d, r.Left, r.Top + 1), fc));
    EXPECT_TRUE(Near(Px(d, r.Left, r.Bottom - 1), fc));
  }
  EXPECT_TRUE(Near(Px(d, r.Right + 2, r.Top + 1), Bg(m)));
  // Fade rows: a selection scrolled under a margin of 4.
  std::u16string text;
  for (int i = 0; i < 40; ++i) text += u"            \r";
  m->RemoveFocus();
  m->YMargin = 4;
  m->SetOptions(TQuickMemoOptions{qmWordBreak, qmVFadeOut});
  m->SetTextW(text);
  m->SetFocus();
  Pump();
  m->SelectAll();
  m->ScrollBy(1, 40, 0);
  m->CaretAlpha = 0;
  Pump();
  // Without a scroll well past the margin there would be no selected text under the fade rows.
  ASSERT_GT(m->Positions[1], 10);
  d = Shoot(m);
  m->CaretAlpha = 0;
  d = Shoot(m);
  const uint32_t s = Over(0xFF0080FF, Bg(m), 256);
  const Integer x = CharPoint(m, 2).X;
  for (Integer i = 0; i < 4; ++i) {
    // The margin of 4 is divided into 5 steps, so the background's share falls 205, 154, 102, 51
    // from the top row down and never reaches 256 or 0.
    const Integer a = 256 - (Integer)std::lrint((i + 1) * 256.0 / 5);
    EXPECT_TRUE(Near(Px(d, x, i), Over(Bg(m), s, a))) << i;
  }
  // Row 8 is below the margin and shows the plain selection colour.
  EXPECT_TRUE(Near(Px(d, x, 8), s));
}

TEST_F(MemoPaint, BlockCachePaintsAClipAsTheFullLayoutDoes) {
  auto* m = Make<TQuickMemo>(TRect{20, 20, 300, 200});
  std::u16string text = u"top line\r\uE4C0heavy \uE580half\r";
  // Enough lines that the visible part is a small share of the text.
  for (int i = 0; i < 300; ++i) text += u"line " + Utf8ToUtf16(std::to_string(i)) + u" with some words\r";
  m->SetTextW(text);
  m->RemoveFocus();
  Pump();
  ASSERT_GT(m->Blocks.size(), 20u);
  EXPECT_EQ(m->Blocks[0].First, 1);
  // A block after the state switches carries them.
  EXPECT_EQ(m->Blocks.back().Prefix, u"\uE4C0\uE580");
  m->ScrollBy(1, m->Maxima[1] / 2, 0);
  Pump();
  std::u16string part;
  Single top = (Single)m->LayoutRect.Top;
  // Asks for the text of the visible band only. It must be under a quarter of the whole and start
  // below the layout's top, which shows that the cache skips what lies above.
  m->DisplayTextRange(m->Positions[1], m->Positions[1] + m->Height(), part, top);
  EXPECT_LT(part.size(), text.size() / 4);
  EXPECT_GT(top, m->LayoutRect.Top);
  Shoot(m);
  // Taken out of pic, since the next Shoot would free it.
  std::unique_ptr<TDIB> keep = std::move(pic);
  // With the blocks gone the next paint cannot use them, and the two pictures must agree in every
  // pixel, without tolerance.
  m->Blocks.clear();
  TDIB* full = Shoot(m);
  int diff = 0;
  for (Integer y = 0; y < full->Height; ++y)
    for (Integer x = 0; x < full->Width; ++x) diff += Px(full, x, y) != Px(keep.get(), x, y);
  EXPECT_EQ(diff, 0);
}

TEST_F(MemoPaint, CaretMovesScrollIntoView) {
  auto* m = Make<TQuickMemo>(TRect{20, 20, 300, 120});
  std::u16string text;
  for (int i = 0; i < 60; ++i) text += u"row\r";
  m->SetTextW(text);
  m->Current.Caret = 0;
  m->UpdateCaret();
  Pump();
  EXPECT_EQ(m->Positions[1], 0);
  // Twenty rows down leave the visible part, so the memo has to scroll to keep the caret inside.
  for (int i = 0; i < 20; ++i) Key(VK_DOWN);
  EXPECT_GT(m->Positions[1], 0);
  const TRect c = m->CaretRect();
  EXPECT_GE(c.Top, 0);
  EXPECT_LE(c.Bottom, m->GetClientArea().Bottom);
  POINT p;
  ASSERT_TRUE(GetCaretPos(&p));
  // The system caret has to follow the drawn one in client coordinates.
  EXPECT_EQ(p.y, c.Top);
  // As many steps up lead back to the first row, and the scroll position to 0.
  for (int i = 0; i < 20; ++i) Key(VK_UP);
  EXPECT_EQ(m->Positions[1], 0);
}

TEST_F(MemoPaint, ZoomGestureKeepsTheCharacterAndPanScrolls) {
  auto* m = Make<TQuickMemo>(TRect{20, 20, 300, 200});
  std::u16string text;
  for (int i = 0; i < 80; ++i) text += u"gesture row\r";
  m->SetTextW(text);
  m->ScrollBy(1, 200, 0);
  Pump();
  const TPoint at{40, 60};
  const Integer ch = m->CharAtClient(at);
  // Gestures carry screen coordinates, while the character was looked up in client ones.
  const TPoint s = Screen(m, at);
  const Single size = m->QuickFont()->Size();
  hl::Gesture(GID_ZOOM, GF_BEGIN, s.X, s.Y, 100);
  Pump();
  hl::Gesture(GID_ZOOM, 0, s.X, s.Y, 150);
  Pump();
  // The end repeats the last distance, so it adds no zoom.
  hl::Gesture(GID_ZOOM, GF_END, s.X, s.Y, 150);
  Pump();
  // The distance grows from 100 to 150, so the size grows by half: 10 gives 150 / (100 / 10) = 15.
  EXPECT_EQ(m->QuickFont()->Size(), std::lrint(150 / (100 / size)));
  // CharPos counts from the top of the text; less the scroll position it is a client row, to be
  // compared with the pinched point.
  const Integer after = (Integer)std::lrint(m->CharPos(ch).Top) - m->Positions[1];
  EXPECT_NEAR(after, at.Y, 1);
  // A pan scrolls by the pointer's travel and releases at its end.
  const Integer v0 = m->Positions[1];
  hl::Gesture(GID_PAN, GF_BEGIN, s.X, s.Y, 0);
  Pump();
  hl::Gesture(GID_PAN, 0, s.X, s.Y - 30, 0);
  Pump();
  // Moving the pointer up by 30 scrolls down by 30, and the end at the same point adds nothing.
  EXPECT_EQ(m->Positions[1], v0 + 30);
  hl::Gesture(GID_PAN, GF_END, s.X, s.Y - 30, 0);
  Pump();
  EXPECT_EQ(m->Positions[1], v0 + 30);
}

class MemoPictures : public MemoEnv, public ::testing::WithParamInterface<Integer> {};

TEST_P(MemoPictures, FieldsWithSelectionAndCaret) {
  // Integer division, so only multiples of 96 scale exactly: 96 gives 1 and 192 gives 2.
  const Integer ppi = GetParam(), k = ppi / 96;
  TDispMetrics metrics;
  metrics.SetPPI(ppi, ppi);
  form->SetBounds(0, 0, 400 * k, 300 * k);
  back->SetBounds(0, 0, 400 * k, 300 * k);
  // The cells hold bare pointers into these pictures, so pics has to keep them until the contact
  // sheet is saved.
  std::vector<std::unique_ptr<TDIB>> pics;
  std::vector<TContactCell> cells;
  auto shoot = [&](TQuickCustomMemo* M, const std::string& Name) {
    // Fixes the caret as fully shown with focus and hidden without, before and again after the
    // pump, so that the picture does not depend on its fade.
    M->CaretAlpha = M->Focused() ? 256 : 0;
    Pump();
    M->CaretAlpha = M->Focused() ? 256 : 0;
    const Integer g = 4 * k;
    // Leaves a border of 4 scaled pixels on each side, so what is drawn around the control is in
    // the picture too.
    auto pic = std::make_unique<TDIB>(M->Width() + 2 * g, M->Height() + 2 * g, 32, false);
    PaintWinControlToDIB(back, pic.get(), g - M->Left(), g - M->Top());
    // The resolution is part of the name, such as memo-selection-96, so each one has its own
    // reference.
    EXPECT_TRUE(MatchesGolden(*pic, "memo", Name + "-" + std::to_string(ppi)));
    cells.push_back({Name, pic.get()});
    pics.push_back(std::move(pic));
  };
  // Gives the control the test's metrics, then scales its bounds and font by k, so both
  // resolutions show the same layout.
  auto place = [&](TQuickCustomMemo* M, TRect R) {
    SetDispMetricsTree(M, &metrics);
    M->SetBounds(R.Left * k, R.Top * k, R.Width() * k, R.Height() * k);
    M->QuickFont()->SetSize(10.0f * k);
    M->SetStyle(psSober);
  };
  auto* memo = Make<TQuickMemo>(TRect{10, 10, 200, 100}, false);
  place(memo, TRect{10, 10, 200, 100});
  memo->SetTextW(u"A memo of notes.\rIts selection runs over two visual lines, wrapped at words.");
  memo->Current.SelAnchor = 4;
  memo->Current.SelEnd = 40;
  memo->Current.Caret = 40;
  memo->SetFocus();
  Pump();
  // Repeated because taking the focus and pumping may change the selection and the caret.
  memo->Current.SelAnchor = 4;
  memo->Current.SelEnd = 40;
  memo->Current.Caret = 40;
  memo->UpdateCaret();
  shoot(memo, "memo-selection");
  auto* edit = Make<TQuickEdit>(TRect{10, 110, 200, 134}, false);
  place(edit, TRect{10, 110, 200, 134});
  edit->SetOptions(TQuickMemoOptions{qmSingleLine, qmNumerical});
  edit->SetText("1234.5678");
  edit->SetFocus();
  Pump();
  shoot(edit, "edit-numerical-caret");
  auto* ro = Make<TQuickMemo>(TRect{210, 10, 390, 100}, false);
  place(ro, TRect{210, 10, 390, 100});
  ro->SetAccessMode(qmReadOnly);
  ro->SetTextW(u"Read-only text with a selection that is not focused.");
  // This memo is never given the focus, so it shows the unfocused selection and shoot hides its
  // caret.
  ro->Current.SelAnchor = 10;
  ro->Current.SelEnd = 30;
  shoot(ro, "readonly-unfocused");
  auto* pw = Make<TQuickEdit>(TRect{210, 110, 390, 134}, false);
  place(pw, TRect{210, 110, 390, 134});
  pw->SetOptions(TQuickMemoOptions{qmSingleLine, qmPassword});
  pw->SetText("hidden words");
  shoot(pw, "password");
  SaveContactSheet("memo", "sheet-" + std::to_string(ppi), cells, 2);
}

INSTANTIATE_TEST_SUITE_P(Ppi, MemoPictures, ::testing::Values(96, 192));

}  // namespace
