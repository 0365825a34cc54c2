// Region algebra against a brute-force pixel model, and device-context clipping.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "win/Windows.h"

namespace {
// Random corners are drawn from -4 to 19 as well, so no pixel a random region covers falls outside
// this window and goes uncompared.
constexpr int kN = 24;  // the model covers [-4, 20) on both axes
using Grid = std::vector<bool>;

// Samples the region one pixel at a time, row by row. Cell y * kN + x stands for pixel (x - 4, y -
// 4), so pixel (0, 0) sits at index 4 * 24 + 4 = 100.
Grid Model(HRGN r) {
  Grid g(kN * kN);
  for (int y = 0; y < kN; ++y)
    for (int x = 0; x < kN; ++x) g[y * kN + x] = PtInRegion(r, x - 4, y - 4);
  return g;
}

// Builds a region from zero to four random rectangles; zero leaves it empty, which the tests want
// to meet as well. The caller owns the handle and must delete it.
HRGN RandomRegion(std::mt19937& rng) {
  std::uniform_int_distribution<int> c(-4, 19), n(0, 4);
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  int k = n(rng);
  for (int i = 0; i < k; ++i) {
    // The corners are not sorted and may coincide, so swapped and empty rectangles take part too.
    int a = c(rng), b = c(rng), d = c(rng), e = c(rng);
    HRGN q = CreateRectRgn(a, b, d, e);
    // The region is both source and destination here, so CombineRgn must cope with aliased
    // arguments. With at most four rectangles only the third (i = 2) is subtracted, which cuts
    // holes and notches.
    CombineRgn(r, r, q, (i % 3 == 2) ? RGN_DIFF : RGN_OR);
    DeleteObject(q);
  }
  return r;
}

// Every rectangle lies in no other, bands are sorted: the banded invariant.
void CheckBanded(HRGN r) {
  // With a null buffer the call returns the number of bytes needed; the second call must then
  // report the same size. The ASSERT leaves only this helper, not the calling test.
  DWORD size = GetRegionData(r, 0, nullptr);
  std::vector<char> buf(size);
  auto* d = (RGNDATA*)buf.data();
  ASSERT_EQ(GetRegionData(r, size, d), size);
  auto* rs = (RECT*)d->Buffer;
  for (DWORD i = 0; i < d->rdh.nCount; ++i) {
    EXPECT_LT(rs[i].left, rs[i].right);
    EXPECT_LT(rs[i].top, rs[i].bottom);
    if (i > 0) {
      bool sameBand = rs[i].top == rs[i - 1].top;
      // Rectangles in one band share top and bottom and need a real gap between them: spans 0-4
      // and 4-8 would fail, because touching spans have to be merged into one. A new band may
      // start exactly where the last one ended.
      EXPECT_TRUE(sameBand ? (rs[i].bottom == rs[i - 1].bottom && rs[i].left > rs[i - 1].right)
                           : rs[i].top >= rs[i - 1].bottom);
    }
  }
}

TEST(Regions, CombineMatchesPixelModel) {
  // The fixed seed makes runs repeatable, so the round number in a failure message leads back to
  // the same regions.
  std::mt19937 rng(12345);
  for (int round = 0; round < 300; ++round) {
    HRGN a = RandomRegion(rng), b = RandomRegion(rng), out = CreateRectRgn(0, 0, 0, 0);
    Grid ga = Model(a), gb = Model(b);
    // The same output region serves all five modes, so each call has to replace what the previous
    // one left. RGN_COPY takes the first region and ignores the second.
    for (int mode : {RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY}) {
      int kind = CombineRgn(out, a, b, mode);
      Grid go = Model(out);
      int count = 0;
      for (int i = 0; i < kN * kN; ++i) {
        bool want = mode == RGN_AND ? ga[i] && gb[i] : mode == RGN_OR ? ga[i] || gb[i]
                  : mode == RGN_XOR ? ga[i] != gb[i] : mode == RGN_DIFF ? ga[i] && !gb[i] : ga[i];
        ASSERT_EQ(go[i], want) << "mode " << mode << " round " << round;
        count += want;
      }
      // NULLREGION must be returned exactly when the model has no pixel set; the difference
      // between simple and complex is not checked here.
      EXPECT_EQ(kind == NULLREGION, count == 0);
      CheckBanded(out);
    }
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(out);
  }
}

TEST(Regions, BoxOffsetEqualityAndRectTests) {
  HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), u = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(u, a, b, RGN_OR), COMPLEXREGION);
  RECT box;
  EXPECT_EQ(GetRgnBox(u, &box), COMPLEXREGION);
  EXPECT_TRUE(EqualRect(&box, &(const RECT&)RECT{0, 0, 15, 15}));
  // The move happens in place: the box (0, 0, 15, 15) shifted by (-5, 2) becomes (-5, 2, 10, 17).
  OffsetRgn(u, -5, 2);
  GetRgnBox(u, &box);
  EXPECT_TRUE(EqualRect(&box, &(const RECT&)RECT{-5, 2, 10, 17}));
  // The second square now covers (0, 7) to (10, 17), so the first rectangle meets it only in pixel
  // (9, 7), and one pixel is enough. The other one ends at x = -10, left of the region's edge at
  // -5.
  RECT in{9, 7, 11, 8}, out{-20, 0, -10, 5};
  EXPECT_TRUE(RectInRegion(u, &in));
  EXPECT_FALSE(RectInRegion(u, &out));
  // Equal sets built differently compare equal.
  HRGN x = CreateRectRgn(0, 0, 4, 2), y = CreateRectRgn(0, 2, 4, 4), xy = CreateRectRgn(0, 0, 0, 0),
       whole = CreateRectRgn(0, 0, 4, 4);
  // The two halves touch along y = 2 and have the same span 0-4, so their bands must coalesce into
  // one rectangle for the region to be simple.
  CombineRgn(xy, x, y, RGN_OR);
  EXPECT_TRUE(EqualRgn(xy, whole));
  EXPECT_EQ(GetRgnBox(xy, &box), SIMPLEREGION);
  for (HRGN h : {a, b, u, x, y, xy, whole}) DeleteObject(h);
  EXPECT_FALSE(DeleteObject(a));  // already gone
}

TEST(Regions, DeviceContextClipAndBlit) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateCompatibleBitmap(dc, 8, 8);
  HGDIOBJ old = SelectObject(dc, bm);
  RECT all{0, 0, 8, 8};
  FillRect(dc, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
  RECT clip;
  EXPECT_EQ(GetClipBox(dc, &clip), SIMPLEREGION);
  EXPECT_TRUE(EqualRect(&clip, &all));
  int saved = SaveDC(dc);
  IntersectClipRect(dc, 2, 2, 6, 6);
  // What remains of the clip is a ring one pixel wide: the 4 x 4 square less its 2 x 2 middle.
  ExcludeClipRect(dc, 3, 3, 5, 5);
  SetWindowOrgEx(dc, 1, 0, nullptr);  // logical x 1 is device x 0
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  // Logical 0 to 9 is device -1 to 8, wider than the bitmap, so the clip alone decides which
  // pixels turn red.
  RECT f{0, 0, 9, 8};
  FillRect(dc, &f, red);
  EXPECT_EQ(GetPixel(dc, 3, 2), RGB(255, 0, 0));   // device (2, 2)
  EXPECT_EQ(GetPixel(dc, 4, 3), CLR_INVALID);       // excluded hole
  // This brings back both the old clip and the window origin, so the coordinates below are device
  // ones and the hole can be read again.
  RestoreDC(dc, saved);
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 2, 2), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 3, 3), RGB(0, 0, 0));
  // Overlapping blit within the same bitmap.
  BitBlt(dc, 1, 0, 7, 8, dc, 0, 0, SRCCOPY);
  // The red pixel at (2, 2) moved one to the right. A copy running left to right without care for
  // the overlap would smear the black column 0 across the row.
  EXPECT_EQ(GetPixel(dc, 3, 2), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 2, 2), RGB(0, 0, 0));
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(dc, r), 0);  // none selected
  DeleteObject(r);
  DeleteObject(red);
  SelectObject(dc, old);
  DeleteObject(bm);
  DeleteDC(dc);
}

TEST(Regions, BlitsReachingFarOutsideTheBitmapsCopyOnlyWhatOverlaps) {
  HDC src = CreateCompatibleDC(nullptr), dst = CreateCompatibleDC(nullptr);
  HBITMAP sbm = CreateCompatibleBitmap(src, 4, 4), dbm = CreateCompatibleBitmap(dst, 6, 6);
  HGDIOBJ so = SelectObject(src, sbm), dout = SelectObject(dst, dbm);
  RECT s4{0, 0, 4, 4}, d6{0, 0, 6, 6};
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  FillRect(src, &s4, blue);
  FillRect(dst, &d6, (HBRUSH)GetStockObject(BLACK_BRUSH));
  // A huge blit: only the 4 x 4 source lands, at (2, 2) of the destination.
  EXPECT_TRUE(BitBlt(dst, 2, 2, 0x7FFFFFF0, 0x7FFFFFF0, src, 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(dst, 1, 1), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dst, 2, 2), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dst, 5, 5), RGB(0, 0, 255));
  // Far negative origins and source points give nothing and read nothing.
  FillRect(dst, &d6, (HBRUSH)GetStockObject(BLACK_BRUSH));
  EXPECT_TRUE(BitBlt(dst, -0x7FFFFFF0, -0x7FFFFFF0, 0x7FFFFFF0, 0x7FFFFFF0, src, 0, 0, SRCCOPY));
  EXPECT_TRUE(BitBlt(dst, 0, 0, 6, 6, src, -0x7FFFFFF0, 0x7FFFFFF0, SRCCOPY));
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(GetPixel(dst, x, y), RGB(0, 0, 0)) << x << "," << y;
  // A source offset inside the bitmap still lines up.
  EXPECT_TRUE(BitBlt(dst, 0, 0, 6, 6, src, 2, 3, SRCCOPY));
  // Destination (x, y) reads source (x + 2, y + 3), so only (0, 0) and (1, 0) have a source pixel;
  // the others would need column or row 4 and stay black.
  EXPECT_EQ(GetPixel(dst, 1, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dst, 2, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dst, 0, 1), RGB(0, 0, 0));
  DeleteObject(blue);
  SelectObject(src, so);
  SelectObject(dst, dout);
  DeleteObject(sbm);
  DeleteObject(dbm);
  DeleteDC(src);
  DeleteDC(dst);
}

// A memory DC with a 32-bit bitmap of W x H selected.
struct MemoryDC {
  HDC dc;
  HBITMAP bm;
  HGDIOBJ old;
  // Members are initialised in declaration order, and both later ones use dc, so the order of the
  // fields must stay.
  MemoryDC(int W, int H) : dc(CreateCompatibleDC(nullptr)), bm(CreateCompatibleBitmap(dc, W, H)), old(SelectObject(dc, bm)) {}
  ~MemoryDC() {
    // The bitmap has to be deselected before it is deleted, and the DC goes last.
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
  }
};

TEST(Regions, SolidFillBlitsKeepHugeSizesToTheBitmap) {
  MemoryDC m(6, 6);
  HDC dc = m.dc;
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), green = CreateSolidBrush(RGB(0, 255, 0));
  HGDIOBJ oldBrush = SelectObject(dc, red);
  const RECT all{0, 0, 6, 6};
  struct Fill {
    DWORD rop;
    COLORREF color;
  } fills[] = {{PATCOPY, RGB(255, 0, 0)}, {BLACKNESS, RGB(0, 0, 0)}, {WHITENESS, RGB(255, 255, 255)}};
  // Far edges can exceed int: 3 + INT_MAX does not fit. From the far left, -0x7FFFFFF0 + INT_MAX =
  // 15, which covers all six columns.
  struct Case {
    int x, y, w, h;
    RECT filled;  // in the 6 x 6 bitmap
  } cases[] = {
      {2, 2, 0x7FFFFFF0, 0x7FFFFFF0, {2, 2, 6, 6}},                // to the far corner
      {3, 1, INT_MAX, INT_MAX - 1, {3, 1, 6, 6}},                  // right and bottom past INT_MAX
      {-0x7FFFFFF0, -0x7FFFFFF0, 0x7FFFFFF0, 0x7FFFFFF0, {0, 0, 0, 0}},  // ends at 0: nothing
      {-0x7FFFFFF0, 1, INT_MAX, 2, {0, 1, 6, 3}},                  // from far left across
      {INT_MAX - 1, 0, INT_MAX, 6, {0, 0, 0, 0}},                  // starts far right
      {1, INT_MIN, 3, INT_MAX, {1, 0, 4, 0}},                      // ends at -1: nothing
  };
  for (const Fill& f : fills)
    for (const Case& c : cases) {
      // Green differs from the three fill colours, so a pixel wrongly written or wrongly missed
      // shows up in every case.
      FillRect(dc, &all, green);
      EXPECT_TRUE(BitBlt(dc, c.x, c.y, c.w, c.h, nullptr, 0, 0, f.rop));
      for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
          POINT p{x, y};
          COLORREF want = PtInRect(&c.filled, p) ? f.color : RGB(0, 255, 0);
          ASSERT_EQ(GetPixel(dc, x, y), want) << "rop " << f.rop << " at " << c.x << "," << c.y << " pixel " << x
                                               << "," << y;
        }
    }
  SelectObject(dc, oldBrush);
  DeleteObject(red);
  DeleteObject(green);
}

TEST(Regions, EmptyRectanglesMeetNothing) {
  HRGN r = CreateRectRgn(0, 0, 10, 10);
  MemoryDC m(10, 10);
  struct Case {
    RECT rect;
    BOOL in;
  } cases[] = {
      {{2, 2, 4, 4}, TRUE},
      {{9, 9, 20, 20}, TRUE},
      {{5, 5, 5, 5}, FALSE},  // a point inside
      {{5, 2, 5, 8}, FALSE},  // no width
      {{2, 5, 8, 5}, FALSE},  // no height
      {{10, 0, 12, 5}, FALSE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RectInRegion(r, &c.rect), c.in) << c.rect.left << "," << c.rect.top << "," << c.rect.right << ","
                                               << c.rect.bottom;
    // The clip of a 10 x 10 bitmap equals the region, so both calls share one expected answer. The
    // right edge is exclusive, which is why a rectangle starting at x = 10 misses.
    EXPECT_EQ(RectVisible(m.dc, &c.rect), c.in);
  }
  DeleteObject(r);
}

TEST(Regions, AnUnknownClipModeIsAnErrorAndKeepsTheClip) {
  MemoryDC m(8, 8);
  HDC dc = m.dc;
  HRGN q = CreateRectRgn(1, 1, 3, 3);
  for (bool clipped : {false, true}) {
    if (clipped) IntersectClipRect(dc, 2, 2, 6, 6);
    RECT before;
    const int kind = GetClipBox(dc, &before);
    // The valid modes run from RGN_AND (1) to RGN_COPY (5), so 0 and 6 lie just outside. The null
    // region is tried as well, because with RGN_COPY it would remove the clip.
    for (int mode : {0, 6, -1, 99}) {
      EXPECT_EQ(ExtSelectClipRgn(dc, q, mode), RGN_ERROR) << mode;
      EXPECT_EQ(ExtSelectClipRgn(dc, nullptr, mode), RGN_ERROR) << mode;
      RECT after;
      EXPECT_EQ(GetClipBox(dc, &after), kind);
      EXPECT_TRUE(EqualRect(&after, &before)) << "mode " << mode << (clipped ? " with a clip" : "");
    }
  }
  DeleteObject(q);
}
}  // namespace
