// Image entries of vecmath_v2 against hand-worked pixels and naive loops.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "support/VecmathLib.h"

namespace {

// A small image with a row step larger than its pixels, so that a wrong
// step shows.
struct Image {
  // step counts bytes and equals w * ch + 5, so a 3 x 2 image of 3 channels has a step of 14 and
  // 28 bytes in px. Keep step declared before px: members are initialized in declaration order,
  // and px takes its size from step.
  int w, h, ch, step;
  std::vector<uint8_t> px;
  // The fill goes into the padding as well as the pixels, so a test can recognise bytes that an
  // entry left alone by their fill value.
  Image(int w_, int h_, int ch_, uint8_t fill = 0) : w(w_), h(h_), ch(ch_), step(w_ * ch_ + 5), px((size_t)step * h_, fill) {}
  uint8_t* Row(int y) { return px.data() + (size_t)y * step; }
  // Neither Row nor At checks its arguments, so callers must keep x, y and c inside the image.
  uint8_t& At(int x, int y, int c) { return px[(size_t)y * step + x * ch + c]; }
  IppiSize Size() const { return {w, h}; }
  // Writes the pixels but not the padding. With seed 1 the byte at x = 1, y = 1, c = 1 is 37 + 101
  // + 53 + 7 = 198. The remainder by 97 keeps the product small even when the seed is a large flag
  // value.
  void Pattern(int seed) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < ch; ++c) At(x, y, c) = (uint8_t)((x * 37 + y * 101 + c * 53 + (seed % 97) * 7) % 256);
  }
};

TEST(VecmathImage, SetAndCopyVariantsKeepSteps) {
  // A row has 9 pixel bytes followed by 5 of padding, all 9 at first, so byte 9 of row 0 is the
  // first one that a set running too wide would change.
  Image a(3, 2, 3, 9);
  const uint8_t v[3] = {1, 2, 3};
  ASSERT_EQ(VM(ippiSet_8u_C3R)(v, a.px.data(), a.step, a.Size()), ippStsNoErr);
  // The last channel of the last pixel lies in the second row, 14 bytes on, so it becomes 3 only
  // if the entry advances by the step.
  EXPECT_EQ(a.At(2, 1, 2), 3);
  EXPECT_EQ(a.Row(0)[9], 9);  // padding untouched

  Image rgba(3, 2, 4);
  rgba.Pattern(1);
  Image rgb(3, 2, 3);
  ASSERT_EQ(VM(ippiCopy_8u_AC4C3R)(rgba.px.data(), rgba.step, rgb.px.data(), rgb.step, rgb.Size()), ippStsNoErr);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      for (int c = 0; c < 3; ++c) EXPECT_EQ(rgb.At(x, y, c), rgba.At(x, y, c));

  // The copy from three channels to four must write bytes 0 to 2 of a pixel and skip byte 3, which
  // therefore still shows the fill of 77.
  Image out(3, 2, 4, 77);
  ASSERT_EQ(VM(ippiCopy_8u_C3AC4R)(rgb.px.data(), rgb.step, out.px.data(), out.step, out.Size()), ippStsNoErr);
  EXPECT_EQ(out.At(1, 1, 0), rgb.At(1, 1, 0));
  EXPECT_EQ(out.At(1, 1, 3), 77);  // alpha left alone

  Image alpha(3, 2, 1);
  alpha.Pattern(5);
  // Starting at byte 3 makes the single channel land in the fourth byte of each pixel. The colours
  // written by the copy above must survive this call, so out has to be the same image.
  ASSERT_EQ(VM(ippiCopy_8u_C1C4R)(alpha.px.data(), alpha.step, out.px.data() + 3, out.step, out.Size()), ippStsNoErr);
  EXPECT_EQ(out.At(2, 1, 3), alpha.At(2, 1, 0));
  EXPECT_EQ(out.At(2, 1, 0), rgb.At(2, 1, 0));

  // c1 is 12 single-channel pixels wide because a row of rgba, 3 pixels of 4 channels, is copied
  // into it as 12 plain bytes.
  Image c4(3, 2, 4), c3(3, 2, 3), c1(12, 2, 1);
  ASSERT_EQ(VM(ippiCopy_8u_C4R)(rgba.px.data(), rgba.step, c4.px.data(), c4.step, c4.Size()), ippStsNoErr);
  ASSERT_EQ(VM(ippiCopy_8u_C3R)(rgb.px.data(), rgb.step, c3.px.data(), c3.step, c3.Size()), ippStsNoErr);
  ASSERT_EQ(VM(ippiCopyManaged_8u_C1R)(rgba.px.data(), rgba.step, c1.px.data(), c1.step, c1.Size(), 1), ippStsNoErr);
  for (int y = 0; y < 2; ++y) {
    // The lengths are the pixel bytes of one row, 3 * 4 = 12 and 3 * 3 = 9; the padding is not
    // compared.
    EXPECT_EQ(0, std::memcmp(c4.Row(y), rgba.Row(y), 12));
    EXPECT_EQ(0, std::memcmp(c3.Row(y), rgb.Row(y), 9));
    EXPECT_EQ(0, std::memcmp(c1.Row(y), rgba.Row(y), 12));
  }
}

TEST(VecmathImage, NegativeStepsWalkBottomUpRows) {
  // A bottom-up surface: the first row is the last in memory.
  Image up(3, 4, 3);
  up.Pattern(9);
  Image down(3, 4, 3);
  // The source pointer names the first row to read, which is row 3 in memory, and the negative
  // step moves back from there. Output row 0 is thus row 3 of up, and output row 3 is its row 0.
  ASSERT_EQ(VM(ippiCopy_8u_C3R)(up.Row(3), -up.step, down.px.data(), down.step, down.Size()), ippStsNoErr);
  for (int y = 0; y < 4; ++y) EXPECT_EQ(0, std::memcmp(down.Row(y), up.Row(3 - y), 9)) << y;
  Image big(6, 8, 3);
  // Both sides are bottom-up here, so each pointer is the last row in memory and each step is
  // negative, while the rectangles still count rows from the top of the picture.
  ASSERT_EQ(VM(ippiResizeSqrPixel_8u_C3R)(up.Row(3), up.Size(), -up.step, IppiRect{0, 0, 3, 4}, big.Row(7), -big.step,
                                          IppiRect{0, 0, 6, 8}, 2.0, 2.0, 0, 0, IPPI_INTER_NN, nullptr),
            ippStsNoErr);
  // Output row y is stored in row 7 - y of big and comes from picture row y / 2, stored in row 3 -
  // y / 2 of up. For y = 5 that is row 2 of big against row 1 of up.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 6; ++x) ASSERT_EQ(big.At(x, 7 - y, 1), up.At(x / 2, 3 - y / 2, 1)) << x << "," << y;
}

TEST(VecmathImage, PremultiplyAndConstantAlphaComposition) {
  // Two pixels with alphas 128 and 0. The colours are multiplied in place and the alpha bytes stay
  // as they are; an alpha of 0 turns the colours 10, 20, 30 into 0.
  uint8_t p[8] = {200, 100, 255, 128, 10, 20, 30, 0};
  ASSERT_EQ(VM(ippiAlphaPremul_8u_AC4IR)(p, 8, IppiSize{2, 1}), ippStsNoErr);
  // 200 * 128 / 255 = 100.39, 100 * 128 / 255 = 50.2, 255 * 128 / 255 = 128.
  const uint8_t ep[8] = {100, 50, 128, 128, 0, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(p, ep, 8));

  // a1 and s1 are the alpha and grey level of the first source, a2 and s2 those of the second, and
  // out is the expected level in the channels checked.
  struct Case { IppiAlphaType type; uint8_t a1, a2; uint8_t s1, s2, out; };
  // With a2 at 255, ippAlphaOver weighs s1 by a1 and s2 by the rest, so alphas 255 and 0 return
  // one source unchanged. ippAlphaOverPremul takes s1 as already multiplied and weighs only s2.
  // ippAlphaIn also scales s1 by a2, so a second alpha of 0 leaves nothing.
  const Case cases[] = {
      {ippAlphaOver, 255, 255, 200, 50, 200},
      {ippAlphaOver, 0, 255, 200, 50, 50},
      {ippAlphaOver, 128, 255, 200, 0, 100},        // 200 * 128 / 255
      {ippAlphaPlus, 255, 255, 200, 100, 255},      // saturates
      {ippAlphaOverPremul, 128, 255, 100, 200, 200}, // 100 + 200 * 127 / 255 = 199.6
      {ippAlphaIn, 255, 0, 200, 50, 0},
  };
  for (const Case& c : cases) {
    // b has four bytes because the four-channel call below reads it too; the three-channel call
    // uses the first three.
    uint8_t a[3] = {c.s1, c.s1, c.s1}, b[4] = {c.s2, c.s2, c.s2, c.s2}, d[4] = {};
    ASSERT_EQ(VM(ippiAlphaCompC_8u_C3R)(a, 3, c.a1, b, 3, c.a2, d, 3, IppiSize{1, 1}, c.type), ippStsNoErr);
    EXPECT_EQ(d[0], c.out) << "type " << c.type << " alphas " << (int)c.a1 << "," << (int)c.a2;
    // d4 starts uninitialized, so the check of d4[3] relies on the call writing the fourth
    // channel, which is blended like a colour and not treated as alpha.
    uint8_t a4[4] = {c.s1, c.s1, c.s1, c.s1}, d4[4];
    ASSERT_EQ(VM(ippiAlphaCompC_8u_C4R)(a4, 4, c.a1, b, 4, c.a2, d4, 4, IppiSize{1, 1}, c.type), ippStsNoErr);
    EXPECT_EQ(d4[3], c.out);  // four channels alike
  }
}

TEST(VecmathImage, ConstantArithmeticSaturatesAndScales) {
  uint8_t p[6] = {250, 10, 100, 0, 255, 3};
  // The constants go with the channels and repeat for both pixels: 250 + 10 and 255 + 10 stop at
  // 255, while the third channel adds 0 and keeps 100 and 3.
  const uint8_t add[3] = {10, 10, 0};
  ASSERT_EQ(VM(ippiAddC_8u_C3IRSfs)(add, p, 6, IppiSize{2, 1}, 0), ippStsNoErr);
  const uint8_t e1[6] = {255, 20, 100, 10, 255, 3};
  EXPECT_EQ(0, std::memcmp(p, e1, 6));
  // This works on the result of the addition, so the order of the two calls matters: 255 - 30 =
  // 225 and 100 - 30 = 70, while 20, 10 and 3 would go below zero and stop at 0.
  const uint8_t sub[3] = {30, 30, 30};
  ASSERT_EQ(VM(ippiSubC_8u_C3IRSfs)(sub, p, 6, IppiSize{2, 1}, 0), ippStsNoErr);
  const uint8_t e2[6] = {225, 0, 70, 0, 225, 0};
  EXPECT_EQ(0, std::memcmp(p, e2, 6));
  // Multiply by k / 2^s, rounded to nearest (ties to even).
  uint8_t m[3] = {3, 5, 200};
  // With a scale factor of 8 the product is divided by 256, so 128 halves the pixel: 3 * 128 / 256
  // = 1.5, 5 * 128 / 256 = 2.5 and 200 * 128 / 256 = 100.
  const uint8_t k[3] = {128, 128, 128};
  ASSERT_EQ(VM(ippiMulC_8u_C3IRSfs)(k, m, 3, IppiSize{1, 1}, 8), ippStsNoErr);
  EXPECT_EQ(m[0], 2);    // 1.5 -> 2
  EXPECT_EQ(m[1], 2);    // 2.5 -> 2
  EXPECT_EQ(m[2], 100);
  // Negative scale factors multiply by 2^-s and saturate.
  struct Scaled {
    // out is v * k * 2^-sf held to 255. 1 * 1 * 2^7 = 128 still fits and 2^8 = 256 does not; 3 * 5
    // * 4 = 60. The large cases test the intermediate width: 255 * 255 * 2^16 is beyond a signed
    // 32-bit integer, and 7 * 9 * 2^31 beyond an unsigned one. A product of 0 stays 0 at any
    // scale.
    uint8_t v, k;
    int sf;
    uint8_t out;
  } scaled[] = {
      {255, 255, -16, 255}, {1, 1, -7, 128}, {1, 1, -8, 255}, {100, 2, -1, 255},
      {3, 5, -2, 60},       {0, 200, -16, 0}, {7, 9, -31, 255}, {0, 0, -31, 0},
  };
  for (const Scaled& c : scaled) {
    uint8_t px[3] = {c.v, c.v, c.v};
    const uint8_t kk[3] = {c.k, c.k, c.k};
    ASSERT_EQ(VM(ippiMulC_8u_C3IRSfs)(kk, px, 3, IppiSize{1, 1}, c.sf), ippStsNoErr);
    EXPECT_EQ(px[0], c.out) << (int)c.v << " x " << (int)c.k << " scale " << c.sf;
  }
  // The fourth channel has a constant of its own: 4 + 10 = 14 in the first pixel, and 250 + 10
  // stops at 255 in the second.
  uint8_t q[8] = {1, 2, 3, 4, 250, 250, 250, 250};
  const uint8_t a4[4] = {1, 1, 1, 10};
  ASSERT_EQ(VM(ippiAddC_8u_C4IRSfs)(a4, q, 8, IppiSize{2, 1}, 0), ippStsNoErr);
  EXPECT_EQ(q[3], 14);
  EXPECT_EQ(q[7], 255);
  // Subtracting the same constants does not undo a saturated sum: the last byte goes from 255 to
  // 245, not back to 250, while the first returns from 2 to 1.
  ASSERT_EQ(VM(ippiSubC_8u_C4IRSfs)(a4, q, 8, IppiSize{2, 1}, 0), ippStsNoErr);
  EXPECT_EQ(q[0], 1);
  EXPECT_EQ(q[7], 245);
}

// Naive box mean over the mask placed by the anchor, rounded to nearest.
uint8_t NaiveBox(Image& src, int x, int y, int c, IppiSize m, IppiPoint a) {
  // The mask's top-left sample is (x - a.x, y - a.y). The caller must keep the whole mask inside
  // src, since At does not check. The largest sum used here, at most 4160 * 255 = 1060800, fits an
  // int easily.
  int sum = 0;
  for (int j = 0; j < m.height; ++j)
    for (int i = 0; i < m.width; ++i) sum += src.At(x - a.x + i, y - a.y + j, c);
  int area = m.width * m.height;
  // Adding half the area before the integer division rounds to nearest, with halves going up: a
  // sum of 9 over 6 samples gives (9 + 3) / 6 = 2.
  return (uint8_t)((sum + area / 2) / area);
}

// Masks with small areas, one whose area divides 2^32, the largest area
// divided through its reciprocal over white (every sum at its largest), and
// one area too large for the reciprocal (4160).
TEST(VecmathImage, BoxFilterInPlaceMatchesNaiveMean) {
  struct Case {
    IppiSize mask;
    IppiPoint anchor;
    bool white;
  };
  // The areas are 6, 35, 256, 3969 and 4160. The last mask has its anchor in the left column of
  // the bottom row, so it reads only upwards and to the right.
  const Case cases[] = {{{3, 2}, {1, 1}, false},
                        {{7, 5}, {3, 2}, false},
                        {{16, 16}, {8, 8}, false},
                        {{63, 63}, {31, 31}, true},
                        {{64, 65}, {0, 64}, false}};
  for (const Case& k : cases) {
    for (int ch : {3, 4}) {
      Image img(k.mask.width + 6, k.mask.height + 5, ch, 255);
      if (!k.white) img.Pattern(ch + k.mask.width);
      // The filter overwrites img while the masks of neighbouring pixels overlap, so the expected
      // means need an untouched copy taken before the call. Copying an Image copies its bytes.
      Image ref = img;
      const IppiSize mask = k.mask;
      const IppiPoint anchor = k.anchor;
      // The filtered area leaves room for the mask all round, as the surface
      // code arranges it.
      const IppiSize roi{img.w - mask.width + 1, img.h - mask.height + 1};
      // The first filtered pixel is the anchor itself, so its mask begins at (0, 0). The area is
      // always 7 x 6 pixels, and the mask of its last pixel ends exactly at the last column and
      // row of img.
      uint8_t* start = img.Row(anchor.y) + anchor.x * ch;
      auto f = ch == 3 ? VM(ippiFilterBox_8u_C3IR) : VM(ippiFilterBox_8u_C4IR);
      ASSERT_EQ(f(start, img.step, roi, mask, anchor), ippStsNoErr);
      for (int y = 0; y < roi.height; ++y)
        for (int x = 0; x < roi.width; ++x)
          for (int c = 0; c < ch; ++c)
            ASSERT_EQ(img.At(x + anchor.x, y + anchor.y, c), NaiveBox(ref, x + anchor.x, y + anchor.y, c, mask, anchor))
                << ch << " " << mask.width << " " << x << "," << y;
      // A mask side of 0 is refused, and so is an anchor equal to the mask width, because valid
      // anchor columns run from 0 to width - 1. Each call has one wrong argument, so the status
      // shows which check answered.
      EXPECT_EQ(f(start, img.step, roi, IppiSize{0, 2}, anchor), ippStsMaskSizeErr);
      EXPECT_EQ(f(start, img.step, roi, mask, IppiPoint{mask.width, 0}), ippStsAnchorErr);
    }
  }
}

TEST(VecmathImage, BoxFilterWithBordersReplicatesOrUsesTheValue) {
  Image src(5, 4, 4);
  src.Pattern(2);
  const IppiSize mask{3, 3};
  int size = 0;
  // The work buffer's size depends on the area, mask, data type and channel count, so the query
  // must use the same values as the filter call that receives the buffer.
  ASSERT_EQ(VM(ippiFilterBoxBorderGetBufferSize)(src.Size(), mask, ipp8u, 4, &size), ippStsNoErr);
  std::vector<uint8_t> buffer(size);
  for (IppiBorderType border : {ippBorderRepl, ippBorderConst}) {
    Image dst(5, 4, 4);
    // A border value of 0 adds nothing to a sum, which lets the reference loop below skip outside
    // samples in the constant case. Another value would have to be added there.
    const uint8_t value[4] = {0, 0, 0, 0};
    ASSERT_EQ(VM(ippiFilterBoxBorder_8u_C4R)(src.px.data(), src.step, dst.px.data(), dst.step, src.Size(), mask,
                                             border, value, buffer.data()),
              ippStsNoErr);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x)
        for (int c = 0; c < 4; ++c) {
          int sum = 0;
          for (int j = -1; j <= 1; ++j)
            for (int i = -1; i <= 1; ++i) {
              int sx = x + i, sy = y + j;
              bool out = sx < 0 || sy < 0 || sx >= 5 || sy >= 4;
              if (out && border == ippBorderConst) continue;
              // Clamping gives the nearest edge pixel, so the sample at (-1, -1) reads (0, 0).
              // This is the replicated border.
              sum += src.At(std::clamp(sx, 0, 4), std::clamp(sy, 0, 3), c);
            }
          // The divisor stays 9 even where samples were skipped: at a corner with the constant
          // border, four pixels and five zeros are averaged. Adding 4 rounds to nearest, and an
          // odd area has no ties.
          ASSERT_EQ(dst.At(x, y, c), (sum + 4) / 9) << border << " " << x << "," << y;
        }
  }
}

TEST(VecmathImage, CopyWithBorders) {
  const uint8_t src[6] = {1, 2, 3, 4, 5, 6};  // 2 x 1 pixels, 3 channels
  uint8_t dst[4 * 3 * 3];
  const uint8_t zero[3] = {0, 0, 0};
  // The two ones are the top and left border. The right and bottom borders follow from the sizes:
  // 4 - 2 - 1 = 1 column and 3 - 1 - 1 = 1 row.
  ASSERT_EQ(VM(ippiCopyConstBorder_8u_C3R)(src, 6, IppiSize{2, 1}, dst, 12, IppiSize{4, 3}, 1, 1, zero), ippStsNoErr);
  const uint8_t ec[36] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                          0, 0, 0, 1, 2, 3, 4, 5, 6, 0, 0, 0,
                          0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(dst, ec, 36));
  ASSERT_EQ(VM(ippiCopyReplicateBorder_8u_C3R)(src, 6, IppiSize{2, 1}, dst, 12, IppiSize{4, 3}, 1, 1), ippStsNoErr);
  // The source has a single row, so the rows above and below repeat it, corners included, and all
  // three output rows are equal.
  const uint8_t row[12] = {1, 2, 3, 1, 2, 3, 4, 5, 6, 4, 5, 6};
  for (int y = 0; y < 3; ++y) EXPECT_EQ(0, std::memcmp(dst + 12 * y, row, 12)) << y;
  // A destination too small for the frame is refused.
  EXPECT_EQ(VM(ippiCopyReplicateBorder_8u_C3R)(src, 6, IppiSize{2, 1}, dst, 12, IppiSize{2, 1}, 1, 1), ippStsSizeErr);

  const uint8_t s4[4] = {9, 8, 7, 6};
  uint8_t d4[3 * 4];
  const uint8_t v4[4] = {1, 1, 1, 1};
  // With no top border and one column on the left, the single pixel lies in the middle of a row of
  // three.
  ASSERT_EQ(VM(ippiCopyConstBorder_8u_C4R)(s4, 4, IppiSize{1, 1}, d4, 12, IppiSize{3, 1}, 0, 1, v4), ippStsNoErr);
  const uint8_t e4[12] = {1, 1, 1, 1, 9, 8, 7, 6, 1, 1, 1, 1};
  EXPECT_EQ(0, std::memcmp(d4, e4, 12));
  ASSERT_EQ(VM(ippiCopyReplicateBorder_8u_C4R)(s4, 4, IppiSize{1, 1}, d4, 12, IppiSize{3, 1}, 0, 1), ippStsNoErr);
  EXPECT_EQ(d4[0], 9);
  EXPECT_EQ(d4[11], 6);
}

TEST(VecmathImage, ResizeNearestDoublesAndSuperAverages) {
  Image src(4, 2, 1);
  src.Pattern(3);
  int buf = 0;
  // The same rectangles pass with IPPI_INTER_NN and fail with 3 as the interpolation, so the query
  // checks the mode as well as the sizes.
  ASSERT_EQ(VM(ippiResizeGetBufSize)(IppiRect{0, 0, 4, 2}, IppiRect{0, 0, 8, 4}, 1, IPPI_INTER_NN, &buf), ippStsNoErr);
  EXPECT_EQ(VM(ippiResizeGetBufSize)(IppiRect{0, 0, 4, 2}, IppiRect{0, 0, 8, 4}, 1, 3, &buf), ippStsInterpolationErr);
  Image big(8, 4, 1);
  // At factor 2 each source pixel fills a 2 x 2 block: output (5, 3) comes from source (2, 1).
  ASSERT_EQ(VM(ippiResizeSqrPixel_8u_C1R)(src.px.data(), src.Size(), src.step, IppiRect{0, 0, 4, 2}, big.px.data(),
                                          big.step, IppiRect{0, 0, 8, 4}, 2.0, 2.0, 0, 0, IPPI_INTER_NN, nullptr),
            ippStsNoErr);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(big.At(x, y, 0), src.At(x / 2, y / 2, 0));

  // Supersampling by one half: each output pixel is the mean of 2 x 2.
  Image small(2, 1, 4);
  Image src4(4, 2, 4);
  src4.Pattern(4);
  ASSERT_EQ(VM(ippiResizeSqrPixel_8u_C4R)(src4.px.data(), src4.Size(), src4.step, IppiRect{0, 0, 4, 2},
                                          small.px.data(), small.step, IppiRect{0, 0, 2, 1}, 0.5, 0.5, 0, 0,
                                          IPPI_INTER_SUPER, nullptr),
            ippStsNoErr);
  for (int x = 0; x < 2; ++x)
    for (int c = 0; c < 4; ++c) {
      double m = (src4.At(2 * x, 0, c) + src4.At(2 * x + 1, 0, c) + src4.At(2 * x, 1, c) + src4.At(2 * x + 1, 1, c)) / 4.0;
      // A tolerance of half a level accepts either neighbour when the mean ends in .5; the exact
      // rule for ties is tested in HalvingRoundsTiesToEven.
      EXPECT_NEAR(small.At(x, 0, c), m, 0.5 + 1e-9) << x << " " << c;
    }

  // Factor 1 is the identity for the interpolating kernels.
  for (int interp : {(int)IPPI_INTER_LINEAR, (int)IPPI_INTER_CUBIC, (int)IPPI_INTER_LANCZOS, IPPI_INTER_LANCZOS | IPPI_SUBPIXEL_EDGE}) {
    Image s3(5, 3, 3), d3(5, 3, 3);
    s3.Pattern(interp);
    // Without scaling or shift, the samples fall exactly on source pixels, where these kernels
    // give the whole weight to one pixel. The rows must therefore match byte for byte.
    ASSERT_EQ(VM(ippiResizeSqrPixel_8u_C3R)(s3.px.data(), s3.Size(), s3.step, IppiRect{0, 0, 5, 3}, d3.px.data(),
                                            d3.step, IppiRect{0, 0, 5, 3}, 1.0, 1.0, 0, 0, interp, nullptr),
              ippStsNoErr);
    for (int y = 0; y < 3; ++y) EXPECT_EQ(0, std::memcmp(s3.Row(y), d3.Row(y), 15)) << interp;
  }

  // A shift moves the picture; pixels outside the source's image stay.
  Image d(4, 1, 1, 200);
  Image s(2, 1, 1);
  s.At(0, 0, 0) = 10;
  s.At(1, 0, 0) = 20;
  // The shift of 1.0 sends source column x to output column x + 1. Columns 0 and 3 lie in the
  // destination rectangle but have no source pixel, so they keep 200.
  ASSERT_EQ(VM(ippiResizeSqrPixel_8u_C1R)(s.px.data(), s.Size(), s.step, IppiRect{0, 0, 2, 1}, d.px.data(), d.step,
                                          IppiRect{0, 0, 4, 1}, 1.0, 1.0, 1.0, 0, IPPI_INTER_NN, nullptr),
            ippStsNoErr);
  const uint8_t ed[4] = {200, 10, 20, 200};
  EXPECT_EQ(0, std::memcmp(d.px.data(), ed, 4));
}

// Halving rounds the mean of four to nearest, ties to even, at every width
// and channel count (whole groups of four pixels and the rest).
TEST(VecmathImage, HalvingRoundsTiesToEven) {
  // The output widths are 1, 4, 5 and 11, which leave 1, 0, 1 and 3 pixels after whole groups of
  // four.
  for (int ch : {1, 3, 4})
    for (int w : {2, 8, 10, 22}) {
      Image src(w, 4, ch), dst(w / 2, 2, ch);
      src.Pattern(w + ch);
      // Ties: sums 2, 6 and 10 give 0, 2 and 2.
      const uint8_t ties[3][4] = {{1, 1, 0, 0}, {1, 2, 1, 2}, {2, 3, 2, 3}};
      // The ties replace channel 0 of the first two rows, one 2 x 2 block per entry. The bound on
      // 2 * t + 1 keeps the blocks inside the row, so a width of 2 gets only the first tie.
      for (int t = 0; t < 3 && 2 * t + 1 < w; ++t) {
        src.At(2 * t, 0, 0) = ties[t][0], src.At(2 * t + 1, 0, 0) = ties[t][1];
        src.At(2 * t, 1, 0) = ties[t][2], src.At(2 * t + 1, 1, 0) = ties[t][3];
      }
      auto resize = ch == 1 ? VM(ippiResizeSqrPixel_8u_C1R) : ch == 3 ? VM(ippiResizeSqrPixel_8u_C3R)
                                                                       : VM(ippiResizeSqrPixel_8u_C4R);
      ASSERT_EQ(resize(src.px.data(), src.Size(), src.step, IppiRect{0, 0, w, 4}, dst.px.data(), dst.step,
                       IppiRect{0, 0, w / 2, 2}, 0.5, 0.5, 0, 0, IPPI_INTER_SUPER, nullptr),
                ippStsNoErr);
      const uint8_t tieResults[3] = {0, 2, 2};
      for (int t = 0; t < 3 && 2 * t + 1 < w; ++t) EXPECT_EQ(dst.At(t, 0, 0), tieResults[t]) << ch << " " << w;
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < w / 2; ++x)
          for (int c = 0; c < ch; ++c) {
            const int sum = src.At(2 * x, 2 * y, c) + src.At(2 * x + 1, 2 * y, c) + src.At(2 * x, 2 * y + 1, c) +
                            src.At(2 * x + 1, 2 * y + 1, c);
            const int q = sum / 4, r = sum % 4;
            // A remainder of 3 rounds up, and a remainder of 2 does so only when q is odd. Sum 6
            // has q = 1 and gives 2; sum 10 has q = 2 and stays 2; sum 7 has remainder 3 and gives
            // 2.
            const int expected = q + (r == 3 || (r == 2 && (q & 1)));
            ASSERT_EQ(dst.At(x, y, c), expected) << ch << " " << w << " " << x << "," << y << "," << c;
          }
    }
}

TEST(VecmathImage, QuadWarpsMapCornersToCorners) {
  Image src(6, 5, 4);
  src.Pattern(6);
  // Corners are the coordinates of pixels, not of edges, so the far corner of a 6 x 5 image is (5,
  // 4). They run top-left, top-right, bottom-right, bottom-left.
  const double same[4][2] = {{0, 0}, {5, 0}, {5, 4}, {0, 4}};
  for (auto f : {VM(ippiWarpAffineQuad_8u_C4R), VM(ippiWarpPerspectiveQuad_8u_C4R)}) {
    for (int interp : {(int)IPPI_INTER_NN, (int)IPPI_INTER_LINEAR, (int)IPPI_INTER_CUBIC}) {
      Image dst(6, 5, 4);
      ASSERT_EQ(f(src.px.data(), src.Size(), src.step, IppiRect{0, 0, 6, 5}, same, dst.px.data(), dst.step,
                  IppiRect{0, 0, 6, 5}, same, interp),
                ippStsNoErr);
      // The identity copies every pixel, the border ones included.
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
          for (int c = 0; c < 4; ++c) ASSERT_EQ(dst.At(x, y, c), src.At(x, y, c)) << interp << " " << x << "," << y;
    }
  }
  // A translation by (2, 1) of the top-left 3 x 3 block.
  const double from[4][2] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  const double to[4][2] = {{2, 1}, {4, 1}, {4, 3}, {2, 3}};
  Image dst(6, 5, 4, 1);
  ASSERT_EQ(VM(ippiWarpPerspectiveQuad_8u_C4R)(src.px.data(), src.Size(), src.step, IppiRect{0, 0, 6, 5}, from,
                                               dst.px.data(), dst.step, IppiRect{0, 0, 6, 5}, to, IPPI_INTER_LINEAR),
            ippStsNoErr);
  // The translation puts source (1, 1) at (3, 2). The quadrangle covers columns 2 to 4 and rows 1
  // to 3, so both (0, 0) and (5, 4) lie outside it.
  EXPECT_EQ(dst.At(3, 2, 0), src.At(1, 1, 0));
  EXPECT_EQ(dst.At(0, 0, 0), 1);  // outside the quadrangle: untouched
  EXPECT_EQ(dst.At(5, 4, 0), 1);
  // A degenerate quadrangle is refused.
  const double flat[4][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
  // The four corners lie on one line and enclose no area. Only a status other than ippStsNoErr is
  // required, not a particular code.
  EXPECT_NE(VM(ippiWarpAffineQuad_8u_C4R)(src.px.data(), src.Size(), src.step, IppiRect{0, 0, 6, 5}, flat,
                                          dst.px.data(), dst.step, IppiRect{0, 0, 6, 5}, flat, IPPI_INTER_LINEAR),
            ippStsNoErr);
}


TEST(VecmathImage, DestinationRectanglesLieInsideTheDestinationImage) {
  // The 4 x 4 source goes to (3, 2) of a 9 x 7 destination by a shift (the
  // resize) or a quadrangle translated by (3, 2) (the warps); the
  // destination rectangle (4, 3)-(7, 5) clips it. Pixels outside the
  // rectangle keep the fill.
  const IppiRect dstRoi{4, 3, 3, 2};
  const double srcQuad[4][2] = {{0, 0}, {3, 0}, {3, 3}, {0, 3}};
  const double dstQuad[4][2] = {{3, 2}, {6, 2}, {6, 5}, {3, 5}};
  struct Case {
    const char* name;
    int ch;
    // The resize and warp entries take different arguments; wrapping each call in a function of
    // two images lets one loop check them all.
    std::function<IppStatus(Image&, Image&)> run;
  } cases[] = {
      {"resize C1", 1, [&](Image& s, Image& d) {
         // The destination pointer is the start of the whole image, not of the rectangle, and the
         // shift of (3, 2) is counted from that same origin.
         return VM(ippiResizeSqrPixel_8u_C1R)(s.px.data(), s.Size(), s.step, IppiRect{0, 0, 4, 4}, d.px.data(), d.step,
                                              dstRoi, 1.0, 1.0, 3.0, 2.0, IPPI_INTER_NN, nullptr);
       }},
      {"resize C3", 3, [&](Image& s, Image& d) {
         return VM(ippiResizeSqrPixel_8u_C3R)(s.px.data(), s.Size(), s.step, IppiRect{0, 0, 4, 4}, d.px.data(), d.step,
                                              dstRoi, 1.0, 1.0, 3.0, 2.0, IPPI_INTER_LINEAR, nullptr);
       }},
      {"resize C4", 4, [&](Image& s, Image& d) {
         // Because the shift is a whole number of pixels, even this kernel samples exactly on
         // source pixels, so the common exact comparison below holds for it too.
         return VM(ippiResizeSqrPixel_8u_C4R)(s.px.data(), s.Size(), s.step, IppiRect{0, 0, 4, 4}, d.px.data(), d.step,
                                              dstRoi, 1.0, 1.0, 3.0, 2.0, IPPI_INTER_LANCZOS, nullptr);
       }},
      {"affine warp", 4, [&](Image& s, Image& d) {
         return VM(ippiWarpAffineQuad_8u_C4R)(s.px.data(), s.Size(), s.step, IppiRect{0, 0, 4, 4}, srcQuad,
                                              d.px.data(), d.step, dstRoi, dstQuad, IPPI_INTER_LINEAR);
       }},
      {"perspective warp", 4, [&](Image& s, Image& d) {
         return VM(ippiWarpPerspectiveQuad_8u_C4R)(s.px.data(), s.Size(), s.step, IppiRect{0, 0, 4, 4}, srcQuad,
                                                   d.px.data(), d.step, dstRoi, dstQuad, IPPI_INTER_NN);
       }},
  };
  for (const Case& c : cases) {
    Image src(4, 4, c.ch), dst(9, 7, c.ch, 1);
    src.Pattern(c.ch);
    ASSERT_EQ(c.run(src, dst), ippStsNoErr) << c.name;
    for (int y = 0; y < dst.h; ++y)
      for (int x = 0; x < dst.w; ++x) {
        const bool inside = x >= dstRoi.x && x < dstRoi.x + dstRoi.width && y >= dstRoi.y && y < dstRoi.y + dstRoi.height;
        // The source is read only for pixels inside the rectangle, which keeps x - 3 and y - 2
        // within its 4 x 4 pixels. Destination (4, 3), for example, must hold source (1, 1).
        for (int ch = 0; ch < c.ch; ++ch)
          ASSERT_EQ(dst.At(x, y, ch), inside ? src.At(x - 3, y - 2, ch) : 1) << c.name << " at " << x << "," << y;
      }
  }
}

}  // namespace
