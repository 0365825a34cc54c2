// The surface's canvas and the exchange with the platform's graphics.
#include <gtest/gtest.h>

#include <memory>

#include "graphics/DIBmp.h"
#include "vcl/Graphics.h"

namespace {

// Takes ownership of the raw pointer from CreateSized, so the surface is freed even when an ASSERT
// leaves the test early.
std::unique_ptr<TDIB> Sized(int w, int h, int bpp, bool mem = true) {
  return std::unique_ptr<TDIB>(TDIB::CreateSized(w, h, bpp, mem));
}

// A graphic that paints one colour through the canvas it is given.
class TSolidGraphic : public TGraphic {
 public:
  // Paints only the top-left pixel of R, so the other pixels show what the target held before the
  // draw.
  void Draw(TCanvas* C, const TRect& R) override {
    C->Brush()->SetColor(clRed);
    C->FillRect(TRect{R.Left, R.Top, R.Left + 1, R.Top + 1});
  }
  bool GetEmpty() override { return false; }
  Integer GetHeight() override { return 2; }
  Integer GetWidth() override { return 3; }
  void SetHeight(Integer) override {}
  void SetWidth(Integer) override {}
};

}  // namespace

TEST(DIBCanvas, DrawingThroughTheCanvasCopiesASharedImageFirst) {
  auto a = Sized(4, 4, 32, true);
  a->FillRect(TRect{0, 0, 4, 4}, 0x00101010, 256);
  TDIB b;
  b.Assign(a.get());
  // Sharing is the precondition here: without it the later check that the images differ would
  // prove nothing.
  ASSERT_EQ(a->Image, b.Image);
  TCanvas* c = b.GetCanvas();  // the canvas makes b's pixels private and GDI-backed
  EXPECT_FALSE(b.IsMemoryOnly());
  TDIB c2;
  c2.Assign(&b);  // shared again
  ASSERT_EQ(c2.Image, b.Image);
  // c was obtained before c2 began to share the image, so the copy has to happen at drawing time,
  // not inside GetCanvas.
  c->Brush()->SetColor(clBlue);
  c->FillRect(TRect{1, 1, 2, 2});
  EXPECT_NE(c2.Image, b.Image);
  EXPECT_EQ(b.GetPixelColor(1, 1), clBlue);
  EXPECT_EQ(c2.GetPixelColor(1, 1), 0x101010);
  EXPECT_EQ(a->GetPixelColor(1, 1), 0x101010);
  // The canvas follows later image changes too (the platform's DCs draw
  // into 32-bit pixels only).
  b.SetDimensions(8, 8, 32);
  b.GetCanvas()->Brush()->SetColor(clLime);
  // Pixel (7, 7) lies outside the old 4x4 image, so it reads back as lime only if the canvas draws
  // into the new one.
  b.GetCanvas()->FillRect(TRect{7, 7, 8, 8});
  EXPECT_EQ(b.GetPixelColor(7, 7), clLime);
}

TEST(DIBCanvas, DrawOntoACanvas) {
  auto src = Sized(2, 1, 24);
  src->PutPixel(1, 0, 0x00FF8000);
  auto dst = Sized(4, 2, 32);
  src->Draw(dst->GetCanvas(), TRect{1, 1, 4, 2});
  // Source pixel (1, 0) lands at Left + 1, Top + 0, which is (2, 1). PutPixel takes red in the
  // high byte and TColor keeps it in the low byte, hence RGB().
  EXPECT_EQ(dst->GetPixelColor(2, 1), (TColor)RGB(0xFF, 0x80, 0x00));
  // The rectangle is three wide and the source two, so a zero here shows that Draw does not
  // stretch.
  EXPECT_EQ(dst->GetPixelColor(3, 1), 0);
  TDIB empty;
  empty.Draw(dst->GetCanvas(), TRect{0, 0, 4, 2});  // nothing
  EXPECT_EQ(dst->GetPixelColor(0, 0), 0);
}

TEST(DIBExchange, AssignFromBitmapAndOtherGraphics) {
  TBitmap bm;
  bm.SetSize(3, 2);
  bm.GetCanvas()->Brush()->SetColor(clYellow);
  bm.GetCanvas()->FillRect(TRect{0, 0, 3, 2});
  TDIB d;
  d.Assign(&bm);
  EXPECT_EQ(d.Width, 3);
  EXPECT_EQ(d.Height, 2);
  EXPECT_EQ(d.BitCount, 32);  // a device bitmap of 32 bpp
  EXPECT_EQ(d.GetPixelColor(2, 1), clYellow);

  TSolidGraphic g;
  d.Assign(&g);
  EXPECT_EQ(d.BitCount, 24);
  EXPECT_EQ(d.Width, 3);
  EXPECT_EQ(d.GetPixelColor(0, 0), clRed);
  EXPECT_EQ(d.GetPixelColor(1, 0), 0);  // zeroed first

  TPicture p;
  p.SetGraphic(new TSolidGraphic());
  TDIB e;
  e.Assign(&p);
  EXPECT_EQ(e.GetPixelColor(0, 0), clRed);
  TPicture none;
  // e still holds the previous picture's pixels, so this also checks that a picture without a
  // graphic clears them.
  e.Assign(&none);
  EXPECT_TRUE(e.GetEmpty());
}

TEST(DIBExchange, BitmapTakesASurface) {
  auto d = Sized(2, 2, 24);
  d->PutPixel(1, 1, 0x0000FF);
  TBitmap bm;
  bm.Assign(d.get());
  EXPECT_EQ(bm.GetWidth(), 2);
  EXPECT_EQ(GetPixel(bm.GetCanvas()->GetHandle(), 1, 1), RGB(0, 0, 0xFF));
  BITMAP info{};
  EXPECT_EQ(GetObject(bm.GetHandle(), sizeof(info), &info), GETOBJECT_BITMAP_SIZE);
  EXPECT_EQ(info.bmHeight, 2);
}
