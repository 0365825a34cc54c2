// The label, combo box, speed button and panel of the class library, drawn
// by the layer, and the canvas's text over the font rasteriser.
#include "vcl/StdCtrls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/Display.h"
#include "display/Headless.h"
#include "vcl/Buttons.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "win/WinFontRaster.h"
#include "win/WinFonts.h"

namespace {

// Receives the controls' events. A test attaches it through method pointers and afterwards looks
// at which items were drawn and how many clicks arrived.
struct Recorder {
  std::vector<Integer> drawn;
  int clicks = 0;
  void Draw(TWinControl*, Integer Index, const TRect&, TOwnerDrawState) { drawn.push_back(Index); }
  void Clicked(TObject*) { ++clicks; }
};

// Gives each test one 640 x 480 monitor and a white form at (20, 30). The form has no border, so a
// control's position on the form is also its position in the composed window image, which the
// pixel checks rely on.
struct Controls : ::testing::Test {
  void SetUp() override {
    orbit::SetMonitors({orbit::MonitorConfig{RECT{0, 0, 640, 480}, RECT{0, 0, 640, 460}, 96}});
    form = new TForm(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(20, 30, 400, 300);
    form->SetColor(clWhite);
  }
  void TearDown() override {
    delete form;
    // Handles messages still queued after the form is gone, so that they do not reach the next
    // test.
    Application->ProcessMessages();
  }
  void Click(TControl* C, int X, int Y) {
    // X and Y are relative to the control: (5, 5) on a control at (10, 10) of the form is clicked
    // at (35, 45) on the screen. Messages are processed before returning, so the handlers have run
    // when the caller checks.
    const TPoint p = C->ClientToScreen(TPoint{X, Y});
    orbit::headless::Click(p.X, p.Y);
    Application->ProcessMessages();
  }
  TForm* form = nullptr;
};

TEST(CanvasText, MSSansSerifIsDrawnByAStandIn) {
  bool listed = false;
  for (const auto& v : orbit::fonts::InstalledFontValues()) listed |= v.Name == "MS Sans Serif (TrueType)";
  EXPECT_TRUE(listed);
  const std::string file = orbit::fonts::FaceFileFor("MS Sans Serif", false, false);
  EXPECT_FALSE(file.empty());
  EXPECT_EQ(file, orbit::fonts::FaceFileFor("Arial", false, false));
  // Any family draws: fontconfig's match stands in for an unknown one.
  EXPECT_FALSE(orbit::fonts::FaceFileFor("Microsoft Sans Serif", false, false).empty());
}

TEST(CanvasText, MeasuresAndDrawsInsideItsBox) {
  TBitmap bmp;
  bmp.SetSize(200, 40);
  TCanvas* c = bmp.GetCanvas();
  c->Brush()->SetColor(clWhite);
  c->FillRect(TRect{0, 0, 200, 40});
  c->Font()->SetName("MS Sans Serif");
  // A negative height asks for the character height without internal leading; a positive one, used
  // further down, asks for the whole cell.
  c->Font()->SetHeight(-11);
  c->Font()->SetColor(clRed);
  const Integer w = c->TextWidth("Favorites :"), h = c->TextHeight("Favorites :");
  EXPECT_GT(w, 30);
  EXPECT_LT(w, 80);
  EXPECT_GE(h, 11);
  EXPECT_LT(h, 20);
  EXPECT_GT(c->TextWidth("Favorites :x"), w);
  EXPECT_EQ(c->TextWidth(""), 0);
  // Positive heights are cell heights: about the line height asked for.
  c->Font()->SetHeight(h);
  EXPECT_LE(std::abs(c->TextHeight("A") - h), 1);
  // Back to the font that w and h were measured with, since the box below is built from them.
  c->Font()->SetHeight(-11);
  c->TextOut(10, 5, "Favorites :");
  // Ink counts as inside within the measured box at (10, 5), with one spare column on the right
  // for a smoothed edge.
  int inside = 0, outside = 0;
  HDC dc = c->GetHandle();
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x) {
      const COLORREF p = GetPixel(dc, x, y);
      if (p == 0xFFFFFF) continue;
      // A COLORREF holds red in its low byte and green in the next. Red blended with white keeps
      // red at full strength, so green may not exceed it.
      EXPECT_GE(p & 0xFF, (p >> 8) & 0xFF) << "red ink over white";
      (x >= 10 && x < 10 + w + 1 && y >= 5 && y < 5 + h ? inside : outside)++;
    }
  EXPECT_GT(inside, 40);
  EXPECT_EQ(outside, 0);
  // Broken UTF-8 draws replacement glyphs, never past its end.
  EXPECT_GT(c->TextWidth(std::string("a\xE2\x82", 3)), c->TextWidth("a"));
}

TEST_F(Controls, TheComboBoxOpensItsListAndAChoiceRaisesOnClickOnce) {
  auto* combo = new TComboBox(form);
  combo->SetParent(form);
  combo->Style = csOwnerDrawFixed;
  combo->SetItemHeight(16);
  combo->SetBounds(10, 10, 150, 99);
  // The requested height of 99 is overruled: the closed box is 22 high, 6 more than an item.
  EXPECT_EQ(combo->Height(), 22);
  for (const char* s : {"one", "two", "three"}) combo->Items()->Add(s);
  Recorder rec;
  combo->OnDrawItem = TDrawItemEvent(&rec, &Recorder::Draw);
  combo->OnClick = TNotifyEvent(&rec, &Recorder::Clicked);
  const std::vector<Integer>& drawn = rec.drawn;
  const int& clicks = rec.clicks;
  form->Show();
  Application->ProcessMessages();
  Click(combo, 20, 10);
  ASSERT_TRUE(combo->DroppedDown());
  // Opening the list selects nothing yet.
  EXPECT_EQ(combo->ItemIndex(), -1);
  const TRect r = combo->ListItemRect(2);
  EXPECT_EQ(r.Height(), 16);
  // ListItemRect already gives screen coordinates, so this bypasses the fixture's Click, which
  // would convert them again.
  orbit::headless::Click(r.Left + 5, r.Top + 5);
  Application->ProcessMessages();
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(clicks, 1);
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), 2), drawn.end());
  // Setting the index raises nothing; out of range selects none.
  combo->SetItemIndex(7);
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(Controls, TheSpeedButtonClicksOnlyWhenEnabledAndShowsItsDisabledGlyph) {
  auto* b = new TSpeedButton(form);
  b->SetParent(form);
  b->SetBounds(10, 10, 29, 22);
  // Two 2 x 2 glyphs: red, then blue, over a green transparent corner.
  TBitmap g;
  g.SetSize(4, 2);
  HDC dc = g.GetCanvas()->GetHandle();
  // Colours here are COLORREFs with red in the low byte: columns 0 and 1 are red, 2 and 3 blue.
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 2; ++y) SetPixel(dc, x, y, x < 2 ? 0x0000FF : 0xFF0000);
  // The lower left pixel sets the transparent colour, so this corner of the first glyph is not
  // drawn.
  SetPixel(dc, 0, 1, 0x00FF00);
  b->SetGlyph(&g);
  Recorder rec;
  b->OnClick = TNotifyEvent(&rec, &Recorder::Clicked);
  const int& clicks = rec.clicks;
  form->Show();
  Application->ProcessMessages();
  Click(b, 5, 5);
  EXPECT_EQ(clicks, 1);
  // Composes the window anew on each call, so it sees the latest painting. The offset of 10 is the
  // button's position, and the image has red in the high byte, the reverse of SetPixel above.
  auto pixelAt = [&](int X, int Y) {
    const orbit::display::Image img = orbit::display::ComposeWindow(form->Handle());
    return img.At(10 + X, 10 + Y) & 0xFFFFFFu;
  };
  // Centred in 29 x 22, the glyph covers columns 13 and 14 and rows 10 and 11. This pixel is its
  // upper right one, away from the transparent corner.
  EXPECT_EQ(pixelAt(14, 10), 0xFF0000u) << "the normal glyph (red) at the centre";
  b->SetEnabled(false);
  Application->ProcessMessages();
  EXPECT_EQ(pixelAt(14, 10), 0x0000FFu) << "the disabled glyph (blue)";
  Click(b, 5, 5);
  EXPECT_EQ(clicks, 1);
}

TEST_F(Controls, ALabelSizesToItsTextAndAPanelWithoutBevelIsPlain) {
  auto* panel = new TPanel(form);
  panel->BevelOuter = bvNone;
  panel->SetParent(form);
  panel->SetBounds(0, 100, 300, 41);
  panel->SetColor(0x808000);
  auto* l = new TLabel(form);
  l->SetParent(panel);
  l->SetName("FavLabel");
  l->SetCaption("Favorites :");
  // The width follows from setting the caption; no bounds were given.
  EXPECT_EQ(l->Width(), l->Canvas()->TextWidth("Favorites :"));
  EXPECT_GT(l->Height(), 10);
  // Moves the text out of the columns below 190, which are checked for plain colour.
  l->SetLeft(200);
  form->Show();
  Application->ProcessMessages();
  const orbit::display::Image img = orbit::display::ComposeWindow(form->Handle());
  // Rows 100, 120 and 140 are the panel's first, middle and last, so a bevel at the top, bottom or
  // left edge would show. The COLORREF 0x808000 is 0x008080 in the image's byte order.
  for (int x = 0; x < 190; ++x)
    for (int y : {100, 120, 140}) ASSERT_EQ(img.At(x, y) & 0xFFFFFFu, 0x008080u) << x << "," << y;
}

}  // namespace
