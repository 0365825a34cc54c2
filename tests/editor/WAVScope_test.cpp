// The waveform and spectrum views: edge cases, layers against independent
// models, gradients and the scope's pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "audio/dsp/DSP_IPP.h"
#include "editor/WAVScope.h"
#include "foundation/SharedLibs.h"
#include "ui/support/Golden.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Period counts frames, not seconds. Channels are interleaved and each one after the first has
// half the amplitude, so a mix-up of channels shows: with Amp 0.8 the first peaks near 26214 and
// the second near 13107.
std::unique_ptr<TWAVSample> Sine(Integer Frames, Integer Channels, double Period, double Amp = 0.8,
                                 double Rate = 44100) {
  auto s = std::make_unique<TWAVSample>(Channels, sfInt16, Frames, true);
  s->SampleRate = Rate;
  auto* d = reinterpret_cast<int16_t*>(s->Data);
  for (Integer i = 0; i < Frames; ++i)
    for (Integer c = 0; c < Channels; ++c)
      d[i * Channels + c] = (int16_t)std::lround(32767 * Amp * std::sin(2 * kPi * i / Period) * (c ? 0.5 : 1));
  return s;
}

// The tests compare pixels with Fill exactly, alpha byte included, so the fill has to reach the
// surface unblended.
std::unique_ptr<TDIB> Surface(Integer W, Integer H, uint32_t Fill = 0xFF000000) {
  std::unique_ptr<TDIB> d(TDIB::CreateSized(W, H, 32, true));
  d->FillRect(TRect{0, 0, W, H}, Fill, 256);
  return d;
}

uint32_t Px(TDIB* D, Integer X, Integer Y) { return *reinterpret_cast<uint32_t*>(D->GetPixelAddress(X, Y)); }

Integer Changed(TDIB* D, uint32_t Fill) {
  Integer n = 0;
  for (Integer y = 0; y < D->Height; ++y)
    for (Integer x = 0; x < D->Width; ++x) n += Px(D, x, y) != Fill;
  return n;
}

// Rows of column X whose pixel differs from the background: first and last.
std::pair<Integer, Integer> LitRows(TDIB* D, Integer X, uint32_t Fill = 0xFF000000) {
  // A column with nothing but background gives -1 for both rows. Callers assert that the first is
  // not negative before they compare positions.
  Integer a = -1, b = -1;
  for (Integer y = 0; y < D->Height; ++y)
    if (Px(D, X, y) != Fill) {
      if (a < 0) a = y;
      b = y;
    }
  return {a, b};
}

// Column x gets blue x, green 0x20 and red 255 - x, the same in each row, so an expected entry
// follows from its column alone. A width of 0 gives a file with headers and no pixels.
std::string WriteGradient(const std::string& Name, Integer Width, Integer Height) {
  // A hand-written 24-bit BMP: 14-byte file header, 40-byte info header, rows padded to 4 bytes.
  const Integer row = (Width * 3 + 3) & ~3;
  std::vector<uint8_t> b;
  auto u16 = [&](uint32_t v) { b.push_back(v & 0xFF), b.push_back(v >> 8 & 0xFF); };
  // BMP fields are little-endian: the low half goes out first, and u16 does the same with its two
  // bytes.
  auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  b.push_back('B'), b.push_back('M');
  u32(54 + row * Height), u32(0), u32(54);
  u32(40), u32(Width), u32(Height), u16(1), u16(24), u32(0), u32(row * Height), u32(2835), u32(2835), u32(0), u32(0);
  for (Integer y = 0; y < Height; ++y) {
    for (Integer x = 0; x < Width; ++x) b.push_back((uint8_t)x), b.push_back(0x20), b.push_back((uint8_t)(255 - x));
    // With a width of 5 the pixels take 15 bytes and the row 16, so one zero is added.
    for (Integer k = Width * 3; k < row; ++k) b.push_back(0);
  }
  const std::string path = ::testing::TempDir() + Name;
  // The stream is a temporary and closes at the end of this statement, so the bytes are written
  // out before the caller opens the path.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), (std::streamsize)b.size());
  return path;
}

// The scope keeps a plain pointer to a sample that the test owns, and it is deleted only after the
// test body. Tests therefore set Sample back to null before their sample goes out of scope.
struct ScopeTest : ::testing::Test {
  THQWAVScope* S = nullptr;
  void SetUp() override {
    // The vector-math library lies in the bin folder, not beside the test program.
    if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
    // A failed assertion leaves SetUp before the scope exists. GoogleTest then skips the test
    // body, and TearDown deletes a null pointer, which does nothing.
    ASSERT_TRUE(BindIPP());
    S = new THQWAVScope(nullptr);
  }
  void TearDown() override { delete S; }
};

}  // namespace

// The cases are lambdas without captures, so they fit a plain function pointer, and they run in
// table order on one scope. FFT size, bands and gradient carry over from one case to the next, so
// a case has to set what it depends on. An ASSERT inside a lambda ends that case only.
TEST_F(ScopeTest, EdgeCases) {
  struct Case {
    const char* Name;
    void (*Run)(THQWAVScope*);
  };
  static const Case cases[] = {
      {"empty sample draws nothing in any layer",
       [](THQWAVScope* s) {
         TWAVSample empty(1, sfInt16, 0, true);
         s->Sample = &empty;
         s->SetFFTSize(256, 0);
         auto d = Surface(64, 32);
         s->DrawPeaks(d.get(), 0xFFFFFFFF, 0, 1, 16, 15, 256, -1);
         s->DrawWaveLine(d.get(), 0xFFFFFFFF, 0, 0.3, 16, 15, 256, -1);
         s->DrawSampleDots(d.get(), 0xFFFFFFFF, 0, 0.1, 16, 15, 3, 256, -1);
         s->DrawSpectrum(d.get(), 0, 32, 1, 0);
         s->DrawRegions(d.get(), TRect{0, 0, 64, 32});
         EXPECT_EQ(Changed(d.get(), 0xFF000000), 0);
         s->Sample = nullptr;
       }},
      {"a marker draws only its start flag",
       [](THQWAVScope* s) {
         auto w = Sine(100, 1, 50);
         TWAVRegion r;
         // MarkerEnd in place of an end frame makes the region a marker. The sample has one frame
         // per column, so frame 50 shows at column 50.
         r.Start = 50, r.End = MarkerEnd, r.RegionType = 1;
         w->Regions.push_back(r);
         s->Sample = w.get();
         auto d = Surface(100, 64);
         s->DrawRegions(d.get(), TRect{0, 0, 100, 64});
         // The start values lie outside the picture on the wrong sides, so a blank picture fails
         // the check on minX instead of passing.
         Integer minX = 1000, maxX = -1;
         for (Integer y = 0; y < 64; ++y)
           for (Integer x = 0; x < 100; ++x)
             if (Px(d.get(), x, y) != 0xFF000000) minX = std::min(minX, x), maxX = std::max(maxX, x);
         EXPECT_EQ(minX, 50);     // a right-pointing flag from the start column
         EXPECT_LE(maxX, 50 + 6);  // nothing at an end
         EXPECT_EQ(Px(d.get(), 50, 0) & 0xFFFFFF, 0x71B8FFu);
         s->Sample = nullptr;
       }},
      {"a one-frame selection draws two lines and an empty tint",
       [](THQWAVScope* s) {
         auto w = Sine(100, 1, 50);
         // SelEnd is inclusive, so equal ends select one frame and not none. With an exclusive end
         // the second line would land on column 39.
         w->SelStart = 40, w->SelEnd = 40;
         s->Sample = w.get();
         auto d = Surface(100, 20);
         s->DrawRegions(d.get(), TRect{0, 0, 100, 20});
         std::vector<Integer> cols;
         for (Integer x = 0; x < 100; ++x)
           if (Px(d.get(), x, 10) != 0xFF000000) cols.push_back(x);
         EXPECT_EQ(cols, (std::vector<Integer>{40}));  // x1 = 40, x2 = x(41) - 1 = 40
         s->Sample = nullptr;
       }},
      {"an all-silent column is level 0",
       [](THQWAVScope* s) {
         TWAVSample quiet(1, sfInt16, 4000, true);
         s->Sample = &quiet;
         s->SetFFTSize(64, 0);
         s->Gradient = {0xFF102030, 0xFFFFFFFF, 0xFFFFFFFF};
         auto d = Surface(40, 16, 0xFF777777);
         s->DrawSpectrum(d.get(), 0, 16, 100, 0);
         // Changed works the other way round here: it counts pixels that are not the gradient's
         // first entry. The surface started in a different colour, so 0 means that the whole
         // picture was painted with level 0. The 40 columns of 100 frames use exactly the 4000
         // frames.
         EXPECT_EQ(Changed(d.get(), 0xFF102030), 0);
         s->Gradient.clear();
         auto e = Surface(40, 16, 0xFF777777);
         s->DrawSpectrum(e.get(), 0, 16, 100, 0);  // without a gradient: unchanged
         EXPECT_EQ(Changed(e.get(), 0xFF777777), 0);
         s->Sample = nullptr;
       }},
      {"FFT size limits",
       [](THQWAVScope* s) {
         s->SetFFTSize(4, 0);
         EXPECT_EQ(s->FFTSize, 16);  // an 8-point request: order of 2 x 8
         s->SetFFTSize(100000, 0);
         EXPECT_EQ(s->FFTSize, 131072);  // limited to a 65536-point request
         // Zero is not raised to the minimum as 4 is; it removes the transform altogether.
         s->SetFFTSize(0, 0);
         EXPECT_EQ(s->FFTBank, nullptr);
       }},
      {"one-row band layout sits at position 0",
       [](THQWAVScope* s) {
         s->SetFFTSize(8, 0);
         // Evenly spaced rows are h / (rows - 1) bins apart, which has no value for a single row.
         // A finite weight shows that no division by zero came through.
         s->SetBandLayout(1, nullptr);
         ASSERT_EQ(s->Bands.size(), 1u);
         EXPECT_EQ(s->Bands[0].FirstBin, 0);
         EXPECT_EQ(s->Bands[0].LastBin, 1);
         EXPECT_TRUE(std::isfinite(s->Bands[0].MiddleWeight));
         // A caller's positions may lie outside the spectrum, as -2 does. The bins must be limited
         // all the same, since a negative FirstBin would read before the start of the data.
         const Single pos[3] = {-2.0f, 0.5f, 7.0f};
         s->SetBandLayout(3, pos);
         for (const TSpecLineProp& b : s->Bands) {
           EXPECT_GE(b.FirstBin, 0);
           EXPECT_LE(b.LastBin, 8 + 2);  // the guard bins after N/2
         }
       }},
      {"an empty gradient counts as none; a failed load keeps the old one",
       [](THQWAVScope* s) {
         s->Gradient = {1, 2, 3};
         String err;
         EXPECT_FALSE(s->LoadGradient(::testing::TempDir() + "missing.bmp", &err));
         EXPECT_FALSE(err.empty());
         EXPECT_EQ(s->Gradient.size(), 3u);
         // A bitmap without columns either fails to load or gives no gradient.
         if (s->LoadGradient(WriteGradient("empty.bmp", 0, 1), &err))
           EXPECT_TRUE(s->Gradient.empty());
         else
           EXPECT_EQ(s->Gradient.size(), 3u);
         s->Gradient.clear();
         TWAVSample w(1, sfInt16, 2000, true);
         // One loud frame in silence gives column 1000 / 100 = 10 levels above 0, so the draw has
         // something to look up in the empty gradient.
         reinterpret_cast<int16_t*>(w.Data)[1000] = 30000;
         s->Sample = &w;
         s->SetFFTSize(64, 0);
         auto d = Surface(20, 8, 0xFF000000);
         s->DrawSpectrum(d.get(), 0, 8, 100, 0);  // 200 levels without a gradient, no read of entry -1
         s->Sample = nullptr;
       }},
      {"dots stop at the last frame",
       [](THQWAVScope* s) {
         auto w = Sine(5, 1, 8);
         s->Sample = w.get();
         // At 0.1 frames per pixel the 200 columns have room for 20 frames, but the sample ends
         // after 5.
         auto d = Surface(200, 40);
         s->DrawSampleDots(d.get(), 0xFFFFFFFF, 0, 0.1, 20, 15, 3, 256, -1);
         Integer maxX = -1;
         for (Integer y = 0; y < 40; ++y)
           for (Integer x = 0; x < 200; ++x)
             if (Px(d.get(), x, y) != 0xFF000000) maxX = std::max(maxX, x);
         EXPECT_GE(maxX, 40);      // frame 4 at x 40
         EXPECT_LE(maxX, 40 + 3);  // and nothing beyond its ring
         s->Sample = nullptr;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Run(S);
  }
}

// The file stores blue first while an entry is alpha, red, green, blue: column 0 becomes
// 0xFFFF2000 and column 4 becomes 0xFFFB2004. Five columns also need a padding byte per row, so a
// wrong row length would shift the colours of the second stored row.
TEST_F(ScopeTest, LoadGradientReadsFirstRowColumns) {
  ASSERT_TRUE(S->LoadGradient(WriteGradient("ramp.bmp", 5, 2)));
  ASSERT_EQ(S->Gradient.size(), 5u);
  for (Integer x = 0; x < 5; ++x) EXPECT_EQ(S->Gradient[x], 0xFF000000u | (255u - x) << 16 | 0x2000u | x);
}

TEST_F(ScopeTest, BandLayoutRows4N16) {
  S->SetFFTSize(8, 0);
  ASSERT_EQ(S->FFTSize, 16);
  S->SetBandLayout(4, nullptr);
  // Edges by hand (h = 8): t = 1, 11/3, 19/3, 9; bands stored from the bottom row up.
  struct Row {
    Integer First, Last, Whole;
    Single Fw, Lw, Mw;
  };
  // A full bin weighs 1 / (8/3) = 0.375, and a bin cut by an edge weighs its covered part of that.
  // Row 0 spans 19/3 to 9: bin 6 is covered by 2/3 and gives 0.25, bins 7 and 8 are whole, and bin
  // 9 gives 0. Each row's weights add up to 1, here 0.25 + 2 * 0.375, so a band is an average and
  // its level does not grow with its width.
  const Row want[4] = {{6, 9, 2, 0.25f, 0.0f, 0.375f},
                       {3, 6, 2, 0.125f, 0.125f, 0.375f},
                       {1, 3, 1, 0.375f, 0.25f, 0.375f},
                       {0, 1, 0, 1.0f, 0.0f, 1.0f}};
  ASSERT_EQ(S->Bands.size(), 4u);
  for (int r = 0; r < 4; ++r) {
    SCOPED_TRACE(r);
    const TSpecLineProp& b = S->Bands[r];
    EXPECT_EQ(b.FirstBin, want[r].First);
    EXPECT_EQ(b.LastBin, want[r].Last);
    EXPECT_EQ(b.WholeBins, want[r].Whole);
    EXPECT_NEAR(b.FirstWeight, want[r].Fw, 1e-5);
    EXPECT_NEAR(b.LastWeight, want[r].Lw, 1e-5);
    EXPECT_NEAR(b.MiddleWeight, want[r].Mw, 1e-5);
  }
}

// Brute-force extents per column: every frame that a half-pixel step
// touching the column reads, mapped to rows.
TEST_F(ScopeTest, PeaksAgainstMinMaxModel) {
  // f is frames per pixel. The three values cover less than one frame per column, a few, and many.
  for (double f : {0.5, 7.0, 300.0}) {
    for (Integer block : {0, -96}) {
      SCOPED_TRACE(testing::Message() << "f " << f << " block " << block);
      // The wave fills 120 of the 130 columns, and the loop below stays two columns inside both of
      // its ends, where steps would be missing.
      const Integer frames = (Integer)(f * 120);
      // One cycle takes 37.3 columns at any zoom. The uneven number lets the columns meet the wave
      // at many different phases.
      auto w = Sine(frames, 1, f * 37.3);
      S->Sample = w.get();
      S->OverviewBlock = block;
      auto d = Surface(130, 101);
      S->DrawPeaks(d.get(), 0xFFFFFFFF, 0, f, 50, 50, 256, -1);
      const auto* data = reinterpret_cast<const int16_t*>(w->Data);
      for (Integer x = 2; x < 118; ++x) {
        // Steps i at x = i / 2 (i from 2x - 2 to 2x + 1) reach column x.
        Integer lo = 32767, hi = -32768;
        for (Integer i = 2 * x - 3; i <= 2 * x + 1; ++i) {
          // With f 7, step 20 covers frames 70 to 72. With f 0.5 both bounds of that step round to
          // 5, and the minimum of a + 1 keeps the one frame 5 in it, so no step is empty.
          const Integer a = std::max<Integer>(0, (Integer)std::lround(i * f / 2 - 0.5));
          const Integer e = std::min<Integer>(frames, std::max<Integer>(a + 1, (Integer)std::lround((i + 1) * f / 2 - 0.5)));
          for (Integer j = a; j < e && j < frames; ++j) lo = std::min<Integer>(lo, data[j]), hi = std::max<Integer>(hi, data[j]);
        }
        // Full scale reaches the half height: 32767 * k is 50 rows. The 0.8 sine thus spans rows
        // 10 to 90 around row 50.
        const double k = 50.0 / 16383 / 2;  // the overview scale is half the 16-bit scale
        const double top = 50 - hi * k, bottom = 50 - lo * k;
        const auto lit = LitRows(d.get(), x);
        ASSERT_GE(lit.first, 0) << x;
        // The overview rounds whole blocks out; the span margin and anti-aliased ends add a pixel.
        const double slack = block ? 3.5 : 1.5;
        // Only the outward side gets the wider slack. A column may reach somewhat past the true
        // extent, but it may fall short by little more than a row, because then a peak would be
        // lost.
        EXPECT_GE(lit.first, std::floor(top) - slack) << x;
        EXPECT_LE(lit.first, std::ceil(top) + 1.5) << x;
        EXPECT_LE(lit.second, std::ceil(bottom) + slack) << x;
        EXPECT_GE(lit.second, std::floor(bottom) - 1.5) << x;
      }
      S->Sample = nullptr;
    }
  }
}

TEST_F(ScopeTest, WaveLineFollowsTheSine) {
  const double f = 0.25, period = 200;  // a sine far below the Nyquist frequency
  auto w = Sine(4000, 1, period);
  S->Sample = w.get();
  auto d = Surface(400, 201);
  S->DrawWaveLine(d.get(), 0xFFFFFFFF, 0, f, 100, 100, 256, -1);
  // Four pixels per frame and a period of 200 frames make 800 columns per cycle, so the picture
  // shows the upper half wave. Its top is at column 200, frame 50, where y is 100 - 80 = 20.
  for (Integer x = 10; x < 390; x += 7) {
    const double y = 100 - 100 * 0.8 * std::sin(2 * kPi * x * f / period);
    const auto lit = LitRows(d.get(), x);
    ASSERT_GE(lit.first, 0) << x;
    // The two limits together require the lit rows to enclose the curve: the first may not start
    // below it, nor the last end above it, by more than 1.5 rows.
    EXPECT_LE(lit.first, y + 1.5) << x;
    EXPECT_GE(lit.second, y - 1.5) << x;
  }
  S->Sample = nullptr;
}

TEST_F(ScopeTest, SampleDotsRingPositions) {
  auto w = Sine(16, 1, 16);
  S->Sample = w.get();
  auto d = Surface(170, 101);
  const double f = 0.1;
  S->DrawSampleDots(d.get(), 0xFFFFFFFF, 5, f, 50, 40, 4, 256, -1);
  const auto* data = reinterpret_cast<const int16_t*>(w->Data);
  for (Integer i = 0; i < 16; ++i) {
    // Dots are 10 columns apart, starting at 5. Frame 4 is the crest of the 16-frame sine: cx is
    // 45, and cy is 50 - 0.8 * 40 = 18.
    const double cx = 5 + i / f, cy = 50 - data[i] / 32768.0 * 40;
    // The ring passes through its four compass points and leaves its centre dark.
    // The lit box around the dot: centred on it, as wide as the ring, dark inside.
    Integer x0 = 1 << 20, x1 = -1, y0 = 1 << 20, y1 = -1;
    // Neighbouring rings of radius 4 start 6 columns away, so a reach of 5 keeps them out of the
    // box.
    for (Integer y = (Integer)cy - 6; y <= (Integer)cy + 6; ++y)
      for (Integer x = (Integer)cx - 5; x <= (Integer)cx + 5; ++x)
        if (Px(d.get(), x, y) & 0xFFFFFF) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    ASSERT_GE(x1, 0) << i;
    // Pixel x1 is itself lit, so the box ends at x1 + 1, and a dot's centre lies in the middle of
    // its pixel. A ring from 41 to 49 gives 45.5, which is cx + 0.5 for cx 45.
    EXPECT_NEAR((x0 + x1 + 1) / 2.0, cx + 0.5, 1.0) << i;
    EXPECT_NEAR((y0 + y1 + 1) / 2.0, cy + 0.5, 1.0) << i;
    EXPECT_NEAR((x1 - x0 + 1) / 2.0, 4.0, 1.0) << i;
    EXPECT_EQ(Px(d.get(), (Integer)std::lround(cx), (Integer)std::lround(cy)) & 0xFFFFFF, 0u) << i;
  }
  S->Sample = nullptr;
}

namespace {
// The row whose band holds Hz, from the band edges (positions in bins).
Integer RowOf(const THQWAVScope& S, double Hz, double Rate) {
  const double bin = Hz * S.FFTSize / Rate;
  for (size_t r = 0; r < S.Bands.size(); ++r) {
    const TSpecLineProp& b = S.Bands[r];
    // Bands run from the top row down, so the next entry's upper edge is this band's lower one,
    // and the last band starts at 0.
    const double lower = r + 1 < S.Bands.size() ? S.Bands[r + 1].UpperEdge : 0;
    // Edges count one ahead of the bin number. In the four-row layout above, bin 5 becomes 6 and
    // falls between 11/3 and 19/3, which is row 1.
    if (bin + 1 >= lower && bin + 1 < b.UpperEdge) return (Integer)r;
  }
  return -1;
}

// Red, green and blue all equal the entry's index, so one byte of a painted pixel gives back its
// level.
std::vector<uint32_t> GreyRamp() {
  std::vector<uint32_t> g(256);
  for (uint32_t i = 0; i < 256; ++i) g[i] = 0xFF000000u | i * 0x010101u;
  return g;
}

// On a tie the lower row on the screen wins, because the comparison accepts equal values. A wholly
// dark column thus answers with its last row, not with -1.
Integer BrightestRow(TDIB* D, Integer X) {
  Integer best = -1;
  uint32_t v = 0;
  for (Integer y = 0; y < D->Height; ++y)
    if ((Px(D, X, y) & 0xFF) >= v) v = Px(D, X, y) & 0xFF, best = y;
  return best;
}
}  // namespace

TEST_F(ScopeTest, SineLightsItsBandRow) {
  const double rate = 44100;
  auto w = Sine(44100, 1, rate / 1000.0, 0.5, rate);
  TLogScale natural;
  // The scale starts 33 semitones below 440 Hz, at about 65.4 Hz, and ends at half the sample
  // rate.
  InitLogScale(natural, 0, 440 * std::pow(2.0, -33 / 12.0), rate / 2, 1.0);  // the natural view's scale
  for (int scale = 0; scale < 2; ++scale) {
    SCOPED_TRACE(scale ? "natural" : "linear");
    S->Sample = w.get();
    S->SetFFTSize(1024, 0);
    if (scale)
      S->SetFrequencyMap(64, &natural);
    else
      S->SetBandLayout(64, nullptr);
    S->Gradient = GreyRamp();
    auto d = Surface(20, 64);
    S->DrawSpectrum(d.get(), 0, 64, 2000, 0);
    // The wanted row comes from the bands just laid out, so one check serves both scales. On the
    // linear one, 1000 Hz is bin 1000 * 2048 / 44100 = 46.4, which belongs to row 60 of 64.
    const Integer want = RowOf(*S, 1000, rate);
    ASSERT_GE(want, 0);
    // Column 10 starts at frame 20000 of 44100, well away from both ends of the sine.
    EXPECT_NEAR(BrightestRow(d.get(), 10), want, 1);
    S->Sample = nullptr;
  }
}

TEST_F(ScopeTest, ReassignedSineLandsOnItsRow) {
  const double rate = 44100;
  auto w = Sine(44100, 1, rate / 1000.3, 0.5, rate);
  S->Reassign = 1;
  S->Sample = w.get();
  S->SetFFTSize(1024, 0);
  S->SetBandLayout(200, nullptr);
  S->Gradient = GreyRamp();
  auto d = Surface(10, 200);
  S->DrawSpectrum(d.get(), 0, 200, 2000, 0);
  // Rows count from the bottom in steps of (N/2) / (rows - 1) bins.
  const double pos = 1000.3 * S->FFTSize / rate / (S->FFTSize / 2) * 199;
  // 1000.3 Hz is bin 46.45, which is 9.03 steps up from the bottom, so the peak belongs near row
  // 190 of 200.
  EXPECT_NEAR(BrightestRow(d.get(), 5), 199 - pos, 1.0);
  S->Sample = nullptr;
}

TEST_F(ScopeTest, Goldens) {
  auto mono = Sine(20000, 1, 2300);
  auto stereo = Sine(20000, 2, 1700);
  TWAVRegion r;
  r.Start = 3000, r.End = 9000, r.RegionType = 2;
  stereo->Regions.push_back(r);
  stereo->SelStart = 12000, stereo->SelEnd = 15000;
  auto paint = [&](TWAVSample* w, bool fancy, bool spectrum) {
    auto d = Surface(320, 120, 0xFF101418);
    S->Sample = w;
    S->Fancy = fancy;
    // The whole sample is fitted to the picture: 20000 frames over 320 columns is 62.5 per column.
    // The region then spans columns 48 to 144 and the selection 192 to 240.
    const double f = (double)w->Length / 320;
    if (spectrum) {
      S->SetFFTSize(256, 0);
      S->SetBandLayout(120, nullptr);
      S->DrawSpectrum(d.get(), 0, 120, f, 0);
    } else if (w->Channels == 2) {
      // The channels get separate strips, rows 0 to 58 and 60 to 118, while mono uses rows 0 to
      // 118 and passes -1 instead of a channel.
      S->DrawPeaks(d.get(), 0xFF60C0FF, 0, f, 29, 29, 256, 0);
      S->DrawPeaks(d.get(), 0xFFFF9060, 0, f, 89, 29, 256, 1);
    } else {
      S->DrawPeaks(d.get(), 0xFFE0E0E0, 0, f, 59, 59, 256, -1);
    }
    // Drawn last, so that regions and selection lie over the waveform.
    S->DrawRegions(d.get(), TRect{0, 0, 320, 120});
    S->Sample = nullptr;
    return d;
  };
  auto m = paint(mono.get(), false, false);
  auto s = paint(stereo.get(), false, false);
  auto fz = paint(mono.get(), true, false);
  // Needed before the spectrum is painted, since without a gradient that layer leaves the surface
  // unchanged.
  ASSERT_TRUE(S->LoadGradient(ORBIT_BIN_DIR "/Data/Spectrum gradients/Furnace.bmp"));
  auto sweep = std::make_unique<TWAVSample>(1, sfInt16, 40000, true);
  auto* dd = reinterpret_cast<int16_t*>(sweep->Data);
  // The phase grows with the square of i, so the pitch rises evenly, from 0 to 0.45 cycles per
  // frame at the end. That stays just below the limit of 0.5 and draws a straight rising line on
  // the linear rows.
  for (Integer i = 0; i < 40000; ++i) dd[i] = (int16_t)(20000 * std::sin(kPi * i * i / 40000.0 * 0.45));
  auto sp = paint(sweep.get(), false, true);
  EXPECT_TRUE(MatchesGolden(*m, "wavscope", "waveform-mono"));
  EXPECT_TRUE(MatchesGolden(*s, "wavscope", "waveform-stereo"));
  EXPECT_TRUE(MatchesGolden(*fz, "wavscope", "waveform-fancy"));
  EXPECT_TRUE(MatchesGolden(*sp, "wavscope", "spectrum-furnace"));
  SaveContactSheet("wavscope", "sheet",
                   {{"mono", m.get()}, {"stereo", s.get()}, {"fancy", fz.get()}, {"spectrum", sp.get()}}, 2);
}

TEST_F(ScopeTest, GradientsOfTheDataFolder) {
  const String data = ORBIT_BIN_DIR "/Data";
  const std::vector<String> names = ListSpectrumGradients(data);
  ASSERT_FALSE(names.empty());
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_NE(std::find(names.begin(), names.end(), String("Furnace")), names.end());
  ASSERT_TRUE(S->ChooseGradient(data, "Furnace"));
  EXPECT_EQ(S->Gradient.size(), 256u);
  EXPECT_EQ(S->Gradient[0], 0xFF000000u);
  // Names that would leave the folder, and one that does not exist, keep the gradient.
  for (const char* bad : {"", ".", "..", "../Furnace", "sub/Furnace", "/etc/passwd", "Missing"}) {
    SCOPED_TRACE(bad);
    String err;
    EXPECT_FALSE(S->ChooseGradient(data, bad, &err));
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(S->Gradient.size(), 256u);
  }
  // The path function also refuses such a name, with an empty result, so the rule does not depend
  // on ChooseGradient.
  EXPECT_TRUE(SpectrumGradientFile(data, "../x").empty());
}

TEST(SpectrumGradientFile, IsAOneRow24BitBmp) {
  std::ifstream f(ORBIT_BIN_DIR "/Data/Spectrum gradients/Furnace.bmp", std::ios::binary);
  // The extra parentheses around the first iterator keep this from being read as a function
  // declaration.
  const std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // Fields are little-endian: 0x36, 0x03 is 0x0336 = 822, which is 54 + 256 * 3. The row's 768
  // bytes divide by 4, so it has no padding.
  const uint8_t head[54] = {'B', 'M', 0x36, 0x03, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0,     // size 822, pixels at 54
                            40, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0,       // 256 x 1, 24 bpp
                            0, 0, 0, 0, 0, 3, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0,  // 768 bytes, 2835 ppm
                            0, 0, 0, 0, 0, 0, 0, 0};
  // This has to stop the test on a wrong size, because the comparisons below step 57 bytes into
  // the data without checking.
  ASSERT_EQ(b.size(), 822u);
  EXPECT_TRUE(std::equal(head, head + 54, b.begin()));
  // The first entry is the first stop (black), the last the last stop, stored blue first.
  EXPECT_EQ((std::vector<uint8_t>(b.begin() + 54, b.begin() + 57)), (std::vector<uint8_t>{0, 0, 0}));
  EXPECT_EQ((std::vector<uint8_t>(b.end() - 3, b.end())), (std::vector<uint8_t>{232, 255, 255}));
}
