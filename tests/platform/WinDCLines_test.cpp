// Pens, lines, frames and the opaque text fill against GDI's edge rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vcl/Graphics.h"
#include "win/WinDC.h"

namespace {

// A memory DC over a W x H bitmap of white pixels.
class TBitmapDC {
 public:
  // bm_ is made from dc_, so dc_ has to be declared before it: members are initialised in
  // declaration order, not in the order written here.
  TBitmapDC(int W, int H) : w_(W), h_(H), dc_(CreateCompatibleDC(nullptr)), bm_(CreateCompatibleBitmap(dc_, W, H)) {
    old_ = SelectObject(dc_, bm_);
    RECT all{0, 0, W, H};
    ::FillRect(dc_, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
  }
  ~TBitmapDC() {
    // A bitmap can't be deleted while it is selected, so the DC's first one goes back before bm_
    // is deleted.
    SelectObject(dc_, old_);
    DeleteObject(bm_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  // '#' where a pixel is not white.
  std::vector<std::string> Map() const {
    std::vector<std::string> out;
    for (int y = 0; y < h_; ++y) {
      std::string row;
      for (int x = 0; x < w_; ++x) row += GetPixel(dc_, x, y) == RGB(255, 255, 255) ? '.' : '#';
      out.push_back(row);
    }
    return out;
  }

 private:
  int w_, h_;
  HDC dc_;
  HBITMAP bm_;
  HGDIOBJ old_;
};

}  // namespace

TEST(WinDCLines, LineToLeavesOutItsEndPoint) {
  TBitmapDC b(6, 5);
  POINT old{};
  EXPECT_TRUE(MoveToEx(b.dc(), 1, 1, &old));
  EXPECT_EQ(old.x, 0);
  LineTo(b.dc(), 4, 1);  // (1..3, 1)
  LineTo(b.dc(), 4, 4);  // (4, 1..3)
  // Draws (4, 4), (3, 3), (2, 2) and (1, 1), one pixel per row.
  LineTo(b.dc(), 0, 0);  // diagonal-ish back, (0, 0) left out
  MoveToEx(b.dc(), 0, 4, &old);
  // LineTo moves the position to its end point even though it leaves that pixel out.
  EXPECT_EQ(old.x, 0);
  EXPECT_EQ(old.y, 0);
  LineTo(b.dc(), 0, 4);  // zero length: nothing
  const std::vector<std::string> want = {"......", ".####.", "..#.#.", "...##.", "....#."};
  EXPECT_EQ(b.Map(), want);
  EXPECT_EQ(GetPixel(b.dc(), 2, 1), RGB(0, 0, 0));  // the default pen is black
}

TEST(WinDCLines, PensColourAndNullPensDrawNothing) {
  TBitmapDC b(4, 2);
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(b.dc(), red);
  MoveToEx(b.dc(), 3, 0, nullptr);
  // To colour column 0 the line must aim one past it, at -1.
  LineTo(b.dc(), -1, 0);  // right to left: (3..0, 0)
  EXPECT_EQ(GetPixel(b.dc(), 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(b.dc(), 3, 0), RGB(255, 0, 0));
  SelectObject(b.dc(), GetStockObject(NULL_PEN));
  MoveToEx(b.dc(), 0, 1, nullptr);
  LineTo(b.dc(), 4, 1);
  EXPECT_EQ(GetPixel(b.dc(), 1, 1), RGB(255, 255, 255));
  // The position survives SaveDC and RestoreDC.
  const int saved = SaveDC(b.dc());
  MoveToEx(b.dc(), 2, 2, nullptr);
  RestoreDC(b.dc(), saved);
  POINT p{};
  MoveToEx(b.dc(), 0, 0, &p);
  // Still 4 from the last LineTo: a null pen moves the position without drawing, and RestoreDC
  // undid the move to (2, 2).
  EXPECT_EQ(p.x, 4);
  SelectObject(b.dc(), old);
  // Red was deselected when the null pen went in, so it can be deleted.
  EXPECT_TRUE(DeleteObject(red));
}

TEST(WinDCLines, FrameRectIsOnePixelInsideTheRect) {
  TBitmapDC b(6, 5);
  // Right and bottom edges are exclusive: the frame covers columns 1 to 4 and rows 1 to 3.
  RECT r{1, 1, 5, 4};
  FrameRect(b.dc(), &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
  // A 1 x 1 rect is just its one pixel; a rect without width draws nothing.
  RECT dot{0, 4, 1, 5}, empty{3, 0, 3, 4};
  FrameRect(b.dc(), &dot, (HBRUSH)GetStockObject(BLACK_BRUSH));
  FrameRect(b.dc(), &empty, (HBRUSH)GetStockObject(BLACK_BRUSH));
  const std::vector<std::string> want = {"......", ".####.", ".#..#.", ".####.", "#....."};
  EXPECT_EQ(b.Map(), want);
}

TEST(WinDCLines, OpaqueTextFillsInTheBackgroundColour) {
  TBitmapDC b(4, 3);
  SetBkColor(b.dc(), RGB(0, 0, 255));
  RECT r{1, 0, 3, 2};
  EXPECT_TRUE(ExtTextOutW(b.dc(), 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr));
  EXPECT_EQ(GetPixel(b.dc(), 1, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(b.dc(), 2, 1), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(b.dc(), 3, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(b.dc(), 1, 2), RGB(255, 255, 255));
  // Without ETO_OPAQUE nothing is filled.
  SetBkColor(b.dc(), RGB(0, 255, 0));
  EXPECT_TRUE(ExtTextOutW(b.dc(), 0, 0, 0, &r, nullptr, 0, nullptr));
  // Still the earlier blue; the green was set but not used.
  EXPECT_EQ(GetPixel(b.dc(), 1, 0), RGB(0, 0, 255));
}

TEST(WinDCLines, CanvasFramesAndLinesInItsBrushAndPen) {
  TBitmapDC b(5, 4);
  TCanvas c;
  c.SetHandle(b.dc());
  c.Brush()->SetColor(clBlue);
  // The frame takes the brush's colour, not the pen's.
  c.FrameRect(TRect{0, 0, 3, 3});
  c.Pen()->SetColor(clRed);
  c.MoveTo(4, 0);
  // Ends at row 4, just below the bitmap, so row 3 is still drawn.
  c.LineTo(4, 4);
  c.SetHandle(nullptr);
  EXPECT_EQ(GetPixel(b.dc(), 0, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(b.dc(), 2, 2), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(b.dc(), 1, 1), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(b.dc(), 4, 3), RGB(255, 0, 0));
  const std::vector<std::string> want = {"###.#", "#.#.#", "###.#", "....#"};
  EXPECT_EQ(b.Map(), want);
}
