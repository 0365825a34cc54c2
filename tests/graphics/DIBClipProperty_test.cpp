// Property test: random rectangles, clips and origins on surfaces whose
// pixels sit inside a poisoned buffer. No routine may change a byte outside
// clip ∩ bitmap (nor outside the bitmap for the clip-free ones), and under
// AddressSanitizer none may touch memory outside the buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "graphics/DIBmp.h"
#include "graphics/RGBAlphaColorFillDIBRect.h"

namespace {

constexpr uint8_t kPoison = 0xA5;
constexpr int kMargin = 64;  // bytes around the bitmap, and rows above/below

// Member order matters: dib is declared after buf, so it is destroyed first, while the pixels it
// points at still exist.
struct Poisoned {
  int w, h, bpp, stride, rowBytes;
  std::vector<uint8_t> buf;
  std::unique_ptr<TDIB> dib;

  Poisoned(int W, int H, int Bpp, std::mt19937& rng) : w(W), h(H), bpp(Bpp) {
    // Rounds up to whole bytes without padding rows to four: 5 pixels at 24 bpp give 15 bytes and
    // a stride of 143.
    rowBytes = (w * bpp + 7) / 8;
    stride = rowBytes + 2 * kMargin;
    // The two extra rows are one poisoned row above the bitmap and one below.
    buf.assign((size_t)stride * (h + 2), kPoison);
    for (int y = 0; y < h; ++y)
      for (int i = 0; i < rowBytes; ++i) buf[Index(i, y)] = (uint8_t)rng();
    // The surface works directly on buf, so buf must not be resized or reassigned after this
    // point.
    dib.reset(TDIB::CreateOnBits(buf.data() + Index(0, 0), w, h, stride, bpp));
  }
  // Skips the poisoned top row and the left margin: with a stride of 143, byte (0, 0) is at 143 +
  // 64 = 207.
  size_t Index(int byteX, int y) const { return (size_t)stride * (y + 1) + kMargin + byteX; }
};

TRect RandomRect(std::mt19937& rng, int w, int h) {
  // For w = 10 the edges run from -15 to 25, so rectangles can miss the bitmap, cross it or cover
  // it.
  std::uniform_int_distribution<int> dx(-w - 5, 2 * w + 5), dy(-h - 5, 2 * h + 5);
  int l = dx(rng), r = dx(rng), t = dy(rng), b = dy(rng);
  if (rng() & 1) std::swap(l, r);  // sometimes inverted
  if (rng() & 1) std::swap(t, b);
  return TRect{l, t, r, b};
}

// Whether byte (byteX, y) of the bitmap lies inside the allowed area (in
// bitmap coordinates).
bool Allowed(const TRect& a, int bpp, int byteX, int y) {
  // Needs whole bytes per pixel and a byteX that is not negative: at 24 bpp byte 7 gives pixel 2,
  // but byte -1 would round to pixel 0. The caller therefore tests inBitmap first.
  const int x = byteX / (bpp / 8);
  return x >= a.Left && x < a.Right && y >= a.Top && y < a.Bottom;
}

}  // namespace

TEST(DIBClipProperty, NothingOutsideClipAndBitmapChanges) {
  // The fixed seed repeats the same sequence, so a reported iteration can be run again.
  std::mt19937 rng(12345);
  for (int iter = 0; iter < 3000; ++iter) {
    const int bpp = (iter & 1) ? 32 : 24;
    const int w = 1 + (int)(rng() % 23), h = 1 + (int)(rng() % 17);
    Poisoned s(w, h, bpp, rng);
    TDIB& d = *s.dib;
    const int ox = (int)(rng() % 40) - 20, oy = (int)(rng() % 40) - 20;
    d.MoveOrigin(ox, oy, 0);
    d.SetClipRect(RandomRect(rng, w, h));
    d.SetBlendMode((Byte)(rng() % 5));
    // Runs from -1 to 4, one step either side of the range used in HeapSurfacesStayInBounds.
    d.ChannelOffset = (int)(rng() % 6) - 1;
    // Taken after all the setup, so any difference comes from the one operation below.
    const std::vector<uint8_t> before = s.buf;
    const TRect clip = d.GetClipRect();
    const int op = (int)(rng() % 13);
    const TRect r = RandomRect(rng, w, h);
    const uint32_t colour = (uint32_t)rng();
    // Runs from -20 to 279, so negative and oversized values reach the routines too.
    const int alpha = (int)(rng() % 300) - 20;
    bool clipFree = false;  // routines held to the bitmap only
    switch (op) {
      case 0: d.FillRect(r, colour, alpha); break;
      case 1: d.FrameRect(r, colour, alpha, (int)(rng() % 6) - 1); break;
      case 2: d.FillOutsideRect(r, colour, alpha); break;
      case 3: d.MultiplyRect(r, (float)(rng() % 600) / 256.0f - 0.2f); break;
      case 4: d.AddToRect(r, (int)(rng() % 600) - 300); break;
      case 5: d.TintRect(r, colour, (uint32_t)rng()); break;
      case 6: d.SetAlphaOpaque(r); break;
      case 7: d.PremultiplyRect(r); clipFree = true; break;
      case 8: d.UnpremultiplyRect(r); clipFree = true; break;
      case 9:
        // Walks rows of seven pixels from the rectangle's left top corner, whether or not the
        // rectangle is inverted.
        for (int k = 0; k < 40; ++k) d.PutPixelClipped(r.Left + k % 7, r.Top + k / 7, colour);
        break;
      case 10:
        // The per-pixel callbacks are held to the bitmap, not the clip.
        for (int k = 0; k < 40; ++k) {
          // Picks a bitmap position from one bitmap size plus 10 before the start to about as far
          // past the end, then subtracts the origin because the calls take logical coordinates.
          const int x = (int)(rng() % (3 * w + 20)) - w - 10 - ox, y = (int)(rng() % (3 * h + 20)) - h - 10 - oy;
          if (k & 1)
            d.PutPixel(x, y, colour);
          else
            d.BlendPixel(x, y, colour, alpha);
          (void)d.ReadPixel(x, y);
        }
        clipFree = true;
        break;
      case 11: ScaleRectPixels(&d, r, (uint16_t)rng()); break;
      case 12: d.FrameRect3D(r, colour, ~colour, alpha); break;
    }
    // Allowed area in bitmap coordinates.
    TRect a = clipFree ? TRect{0, 0, w, h}
                       : TRect{clip.Left + ox, clip.Top + oy, clip.Right + ox, clip.Bottom + oy};
    // If clip and bitmap do not meet, this leaves an empty or inverted rectangle. Allowed then
    // rejects every byte, so any change fails.
    a = TRect{std::max(a.Left, 0), std::max(a.Top, 0), std::min(a.Right, w), std::min(a.Bottom, h)};
    for (size_t i = 0; i < s.buf.size(); ++i) {
      if (s.buf[i] == before[i]) continue;
      // Undoes Index: the poisoned row above gives -1 and the one below gives h.
      const int y = (int)(i / s.stride) - 1;
      const int bx = (int)(i % s.stride) - kMargin;
      const bool inBitmap = y >= 0 && y < h && bx >= 0 && bx < s.rowBytes;
      if (!inBitmap || !Allowed(a, bpp, bx, y))
        FAIL() << "iteration " << iter << " op " << op << " changed byte " << bx << "," << y << " (bitmap " << w
               << "x" << h << "x" << bpp << ")";
    }
  }
}

TEST(DIBClipProperty, HeapSurfacesStayInBounds) {
  // Exact-size heap images: AddressSanitizer catches any stray access.
  std::mt19937 rng(777);
  for (int iter = 0; iter < 1500; ++iter) {
    // Includes depths below 8 bits, which the byte-to-pixel mapping in Allowed cannot handle.
    const int bpps[] = {1, 4, 8, 16, 24, 32};
    const int bpp = bpps[rng() % 6];
    std::unique_ptr<TDIB> d(TDIB::CreateSized(1 + (int)(rng() % 19), 1 + (int)(rng() % 9), bpp, true));
    d->MoveOrigin((int)(rng() % 30) - 15, (int)(rng() % 30) - 15, 0);
    d->SetClipRect(RandomRect(rng, d->Width, d->Height));
    d->SetBlendMode((Byte)(rng() % 4));
    d->ChannelOffset = (int)(rng() % 4);
    const TRect r = RandomRect(rng, d->Width, d->Height);
    d->FillRect(r, (uint32_t)rng(), 256);
    // The second fill uses a partial alpha, so a fill that mixes with the existing pixels is
    // exercised as well as the one at 256.
    d->FillRect(r, (uint32_t)rng(), 100);
    d->MultiplyRect(r, 1.7f);
    d->AddToRect(r, 9);
    d->PremultiplyRect(r);
    d->UnpremultiplyRect(r);
    d->SetAlphaOpaque(r);
    for (int k = 0; k < 30; ++k) {
      // Spans -30 to 29 by -20 to 19, enough to fall on both sides of a small surface with its
      // origin moved by up to 15.
      const int x = (int)(rng() % 60) - 30, y = (int)(rng() % 40) - 20;
      d->PutPixel(x, y, 0xFFFFFFFF);
      d->BlendPixel(x, y, 0x80808080, 128);
      (void)d->ReadPixel(x, y);
      (void)d->GetPixelColor(x, y);
    }
    std::unique_ptr<TDIB> e(TDIB::CreateSized(1 + (int)(rng() % 9), 1 + (int)(rng() % 9), 32, true));
    // e has 32 bits per pixel, so the copies run only when d matches it. r was drawn for d's size
    // and can reach well past e, which tests the bounds of both source and target.
    if (d->BitCount == 32) {
      CopyRectRotated(d.get(), r, e.get(), (int)(rng() % 20) - 10, (int)(rng() % 20) - 10);
      CopyRectRotated(e.get(), r, d.get(), (int)(rng() % 20) - 10, (int)(rng() % 20) - 10);
    }
  }
}
