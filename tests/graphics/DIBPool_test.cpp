// Glyph strips, their list component and the pool of scratch surfaces.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "graphics/BmpLists.h"
#include "graphics/DIBmp.h"

namespace {

// Every test leaves the pool empty and nothing lent out.
struct DIBPool : testing::Test {
  void SetUp() override { FreeScratchDIBs(); }
  void TearDown() override { FreeScratchDIBs(); }
};

}  // namespace

TEST_F(DIBPool, ReusesLargeEnoughEntries) {
  // A GDI-backed entry keeps its pixels when returned.
  TDIB* a = AcquireScratchDIB(100, 100, false);
  ASSERT_EQ(a->BitCount, 32);
  ReleaseScratchDIB(a);
  TDIB* b = AcquireScratchDIB(10, 10, true);
  EXPECT_EQ(b, a);
  EXPECT_EQ(b->Width, 100);
  EXPECT_EQ(b->GetClipRect(), (TRect{0, 0, 10, 10}));
  ASSERT_NE(b->Pixels, nullptr);
  b->FillRect(b->GetClipRect(), 0xFFFFFFFFu, 256);
  ReleaseScratchDIB(b);
  TDIB* c = AcquireScratchDIB(200, 10, false);
  EXPECT_EQ(c, a);
  EXPECT_EQ(c->Width, 200);
  EXPECT_EQ(c->Height, 10);
  // Two borrows without release give two surfaces; sizes below 1 become 1.
  TDIB* d = AcquireScratchDIB(0, -5, true);
  EXPECT_NE(d, c);
  // A returned memory-only entry gives its pixels back, and is re-made at
  // the size asked.
  ReleaseScratchDIB(d);
  EXPECT_EQ(d->Image->Bits, nullptr);
  d = AcquireScratchDIB(0, -5, true);
  EXPECT_EQ(d->Width, 1);
  EXPECT_EQ(d->GetClipRect(), (TRect{0, 0, 1, 1}));
  ReleaseScratchDIB(c);
  ReleaseScratchDIB(d);
  ReleaseScratchDIB(nullptr);
}

TEST_F(DIBPool, GdiRequestsNeverGetMemoryOnlyEntries) {
  TDIB* m = AcquireScratchDIB(8, 8, true);
  ReleaseScratchDIB(m);
  TDIB* g = AcquireScratchDIB(8, 8, false);
  EXPECT_NE(g, m);
  EXPECT_FALSE(g->IsMemoryOnly());
  ReleaseScratchDIB(g);
  // A memory-only request may take the GDI-backed entry; it keeps its section.
  TDIB* again = AcquireScratchDIB(4, 4, true);
  EXPECT_TRUE(again == m || again == g);
  TDIB* other = AcquireScratchDIB(4, 4, true);
  EXPECT_TRUE((again == m && other == g) || (again == g && other == m));
  ReleaseScratchDIB(again);
  ReleaseScratchDIB(other);
  EXPECT_NE(g->Image->Bits, nullptr);
}

TEST_F(DIBPool, ReleaseLeavesSharersTheirPixels) {
  TDIB* s = AcquireScratchDIB(4, 4, true);
  s->FillRect(s->GetClipRect(), 0xFF336699u, 256);
  TDIB keeper;
  keeper.Assign(s);  // shares the image
  ReleaseScratchDIB(s);
  ASSERT_NE(keeper.Pixels, nullptr);
  EXPECT_EQ(*reinterpret_cast<const uint32_t*>(keeper.GetPixelAddress(3, 3)), 0xFF336699u);
  // Borrowing again gives the entry fresh pixels; the sharer's stay.
  TDIB* t = AcquireScratchDIB(4, 4, true);
  t->FillRect(t->GetClipRect(), 0xFF000000u, 256);
  EXPECT_EQ(*reinterpret_cast<const uint32_t*>(keeper.GetPixelAddress(0, 0)), 0xFF336699u);
  ReleaseScratchDIB(t);
  // A GDI-backed entry shared when it is borrowed again is not overwritten in place.
  TDIB* g = AcquireScratchDIB(2, 2, false);
  g->FillRect(g->GetClipRect(), 0xFF0000FFu, 256);
  TDIB gk;
  gk.Assign(g);
  ReleaseScratchDIB(g);
  TDIB* g2 = AcquireScratchDIB(5, 5, false);
  EXPECT_EQ(g2->Width, 5);
  EXPECT_EQ(*reinterpret_cast<const uint32_t*>(gk.GetPixelAddress(1, 1)), 0xFF0000FFu);
  ReleaseScratchDIB(g2);
}

TEST(DIBmp, GlyphBounds) {
  struct Case {
    Integer width, il, index;
    TRect rect;
    Integer count, glyphWidth;
  };
  const Case cases[] = {
      {160, -16, 3, {48, 0, 64, 8}, 10, 16},
      {100, 3, 1, {34, 0, 68, 8}, 3, 34},
      {100, 3, 2, {67, 0, 101, 8}, 3, 34},
      {100, 3, -5, {5, 0, 39, 8}, 3, 34},
      {100, 1, 0, {0, 0, 100, 8}, 1, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.il << " glyph " << c.index);
    TDIBmp s(c.width, 8, 32, true);
    s.ILCount = c.il;
    EXPECT_EQ(s.GetGlyphRect(c.index), c.rect);
    EXPECT_EQ(s.GetGlyphCount(), c.count);
    EXPECT_EQ(s.GetGlyphWidth(), c.glyphWidth);
  }
  TDIBmp fresh;
  EXPECT_EQ(fresh.ILCount, 1);
  EXPECT_EQ(fresh.DrawMode, dmNormal);
}

TEST(DIBmp, AssignCopiesCountAndModeAndTheListFollows) {
  TDIBmp a(48, 12, 32, true);
  a.ILCount = -12;
  a.DrawMode = dmAlphaBlend;
  TDIBmpList list(nullptr);
  list.SetGlyph(&a);
  EXPECT_EQ(list.Glyph->ILCount, -12);
  EXPECT_EQ(list.Glyph->DrawMode, dmAlphaBlend);
  EXPECT_EQ(list.DefaultWidth, 12);
  EXPECT_EQ(list.DefaultHeight, 12);
  list.Glyph->SetILCount(2);
  EXPECT_EQ(list.DefaultWidth, 24);
}

TEST(DIBmp, AlphaBlendModeBlendsPremultipliedGlyphs) {
  TDIBmp s(2, 1, 32, true);
  *reinterpret_cast<uint32_t*>(s.GetPixelAddress(0, 0)) = 0x80400000u;  // half-transparent, premultiplied
  std::unique_ptr<TDIB> d(TDIB::CreateSized(2, 1, 32, true));
  d->FillRect(d->GetBoundsRect(), 0xFF0000FFu, 256);
  s.DrawMode = dmAlphaBlend;
  s.DrawRectTo(d.get(), 0, 0, TRect{0, 0, 2, 1});
  const uint8_t* p = d->GetPixelAddress(0, 0);
  EXPECT_NEAR(p[0], 0x80, 1);
  EXPECT_EQ(p[2], 0x40);
  EXPECT_EQ(*reinterpret_cast<const uint32_t*>(d->GetPixelAddress(1, 0)), 0xFF0000FFu);
  s.DrawMode = dmNormal;
  s.DrawRectTo(d.get(), 0, 0, TRect{0, 0, 2, 1});
  EXPECT_EQ(*reinterpret_cast<const uint32_t*>(d->GetPixelAddress(1, 0)), 0u);
}
