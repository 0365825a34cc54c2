/*
 * Checks the minimum and maximum values used to draw an overview, both scanned directly and taken
 * from stored levels of blocks. RandomSample supplies repeatable audio and Walk computes the
 * expected result value by value, independently of the code under test. A level belongs to its
 * sample: it is reused while up to date, extended after an append and freed by other edits.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "audio/WAV.h"

namespace {

std::unique_ptr<TWAVSample> RandomSample(Integer Frames, Integer Channels, Byte Format, unsigned Seed) {
  auto s = std::make_unique<TWAVSample>(Channels, Format, Frames, true);
  std::mt19937 g(Seed);
  // Reaches past full scale on purpose; 1.9 * 16384 is about 31130 and still fits the overview's
  // 16 bits.
  std::uniform_real_distribution<float> u(-1.9f, 1.9f);
  for (Integer f = 0; f < Frames; ++f)
    for (Integer c = 0; c < Channels; ++c) s->SetValue(f, c, u(g));
  return s;
}

// The min and max by a plain walk over the values, in overview scale.
TMinMax Walk(TWAVSample& S, Integer First, Integer Count, Byte Mode) {
  // The range must lie inside a resident sample. An empty range returns EmptyMinMax unchanged.
  TMinMax mm = EmptyMinMax;
  for (Integer f = First; f < First + Count; ++f)
    for (Integer c = 0; c < S.Channels; ++c) {
      // In stereo the mode doubles as the channel index; mono ignores it.
      if (S.Channels == 2 && Mode != cmBoth && c != Mode) continue;
      int16_t v;
      // Full scale is 16384, which leaves room for float peaks up to about 2. The shift halves
      // 16-bit values, rounding down.
      if (S.SampleFormat == sfInt16)
        v = (int16_t)(reinterpret_cast<int16_t*>(S.Data)[f * S.Channels + c] >> 1);
      else
        v = (int16_t)std::clamp(std::nearbyint(S.GetValue(f, c) * 16384.0f), -32768.0f, 32767.0f);
      MergeMinMax(mm, PackMinMax(v, v));
    }
  return mm;
}

}  // namespace

TEST(Overview, Scale) {
  TWAVSample w(1, sfInt16, 2, true);
  reinterpret_cast<int16_t*>(w.Data)[0] = -32768;
  reinterpret_cast<int16_t*>(w.Data)[1] = 32767;
  TMinMax mm;
  ScanBlockMinMax(&w, 0, 2, cmBoth, mm);
  EXPECT_EQ(MinOf(mm), -16384);
  EXPECT_EQ(MaxOf(mm), 16383);
  TWAVSample f(2, sfFloat32, 3, true);
  f.SetValue(0, 0, 2.5f);
  f.SetValue(1, 0, -0.5f);
  f.SetValue(2, 1, -3.0f);
  struct Case {
    Byte Mode;
    int16_t Min, Max;
  } cases[] = {{cmLeft, -8192, 32767}, {cmRight, -32768, 0}, {cmBoth, -32768, 32767}};
  // mm is not reset between passes: the maximum of 0 for cmRight right after 32767 for cmLeft
  // shows that the scan overwrites it. 2.5 and -3.0 exceed the scale and are clamped.
  for (const Case& c : cases) {
    ScanBlockMinMax(&f, 0, 3, c.Mode, mm);
    EXPECT_EQ(MinOf(mm), c.Min) << (int)c.Mode;
    EXPECT_EQ(MaxOf(mm), c.Max) << (int)c.Mode;
  }
}

TEST(Overview, LevelsAndAppends) {
  auto s = RandomSample(1000, 2, sfInt16, 1);
  // 1000 frames in blocks of 256 make 4 blocks, the last with only 232 frames, from 768 on.
  TWAVMipMap* m = s->GetMipMap(256, cmRight);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->BlockCount, 4);
  EXPECT_EQ(m->BuiltLength, 1000);
  const TMinMax last = Walk(*s, 768, 232, cmRight);
  EXPECT_EQ(m->MinValues[3], MinOf(last));
  EXPECT_EQ(m->MaxValues[3], MaxOf(last));
  EXPECT_EQ(s->GetMipMap(256, cmRight), m);  // up to date: the same level

  // Appending keeps the level and rebuilds it from its last block on; the
  // result equals a fresh build.
  auto tail = RandomSample(3000, 2, sfInt16, 2);
  Integer pos = s->Length, end = -1;
  s->PasteSample(tail.get(), 0, pos, end, 0, false);
  ASSERT_EQ(s->MipMaps.size(), 1u);
  m = s->GetMipMap(256, cmRight);
  auto fresh = std::make_unique<TWAVSample>(s.get(), true);
  const TWAVMipMap* f = fresh->GetMipMap(256, cmRight);
  // 4000 frames need 16 blocks. Old block 3 was partial, so it has to be computed again.
  EXPECT_EQ(m->BlockCount, 16);
  EXPECT_EQ(m->MinValues, f->MinValues);
  EXPECT_EQ(m->MaxValues, f->MaxValues);
  // Any other change frees the overview.
  s->AmplifyRange(0, 10, 0.5f);
  EXPECT_TRUE(s->MipMaps.empty());
}

TEST(Overview, MinMaxWithALevelAgreesWithAScan) {
  for (Byte format : {sfInt16, sfFloat32}) {
    auto s = RandomSample(5000, 2, format, 3);
    for (Byte mode : {cmLeft, cmRight, cmBoth}) {
      TWAVMipMap* m = s->GetMipMap(64, mode);
      std::mt19937 g(4);
      for (int i = 0; i < 200; ++i) {
        // Starts run from -100 to 5099 and counts from 0 to 699, so some ranges are empty, cross
        // an end or miss the sample.
        const Integer start = (Integer)(g() % 5200) - 100, count = (Integer)(g() % 700);
        TMinMax a = EmptyMinMax, b = EmptyMinMax, r = EmptyMinMax;
        s->GetMinMax(start, count, mode, a, m, false);
        s->GetMinMax(start, count, mode, b, nullptr, false);
        const Integer first = std::max(start, 0), n = std::min(start + count, 5000) - first;
        EXPECT_EQ(a, n > 0 ? Walk(*s, first, n, mode) : EmptyMinMax) << start << " " << count;
        EXPECT_EQ(a, b);
        // Rounded out to whole blocks.
        s->GetMinMax(start, count, mode, r, m, true);
        if (n > 0) {
          // For example, frames 70 to 79 widen to 64..127. The last block starts at 4992 and is
          // cut at 5000.
          const Integer b0 = first / 64 * 64, b1 = std::min((first + n - 1) / 64 * 64 + 64, 5000);
          EXPECT_EQ(r, Walk(*s, b0, b1 - b0, mode)) << start << " " << count;
        }
      }
    }
  }
}
