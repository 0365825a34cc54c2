/*
 * Checks the editing calls of TWAVSample: removing, inserting, silencing, cropping, trimming,
 * reversing, pasting, clipboard transfer and snapping to zero crossings. Ramp builds a sample
 * whose values name their own frame and channel, an edit runs on it, and At reads back where the
 * frames went, so a wrong shift shows up as a wrong number. Ranges are given as first and last
 * frame, both included. Lengths, regions, markers and the loop are checked beside the audio,
 * because an edit has to keep them in step with it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "audio/WAV.h"
#include "audio/WAVFiles.h"
#include "win/WinClipboard.h"

namespace {

// A 16-bit mono sample whose frame f holds the value f.
TWAVSample* Ramp(Integer Frames, Integer Channels = 1) {
  auto* s = new TWAVSample(Channels, sfInt16, Frames, true);
  auto* d = reinterpret_cast<int16_t*>(s->Data);
  // Channel c is raised by 1000, so frame 3 of a stereo ramp holds 3 and 1003 and a swapped or
  // dropped channel can be told apart.
  for (Integer f = 0; f < Frames; ++f)
    for (Integer c = 0; c < Channels; ++c) d[f * Channels + c] = (int16_t)(f + 1000 * c);
  return s;
}

// Indexes the interleaved data directly, without a bounds or format check: the sample must be
// sfInt16 and the frame inside it.
int16_t At(const TWAVSample& s, Integer Frame, Integer Channel = 0) {
  return reinterpret_cast<const int16_t*>(s.Data)[Frame * s.Channels + Channel];
}

}  // namespace

TEST(WAVEdit, RemovalMovesRegionsUnlessFixed) {
  for (bool fixed : {false, true}) {
    std::unique_ptr<TWAVSample> s(Ramp(100));
    s->RegionsFixed = fixed;
    s->AddRegion("m", 12, MarkerEnd);
    s->AddRegion("r", 8, 20);
    // A negative count removes frames, here 10 to 14, so old frame 15 lands at 10. With movable
    // regions the marker at 12 lies in the removed span and disappears, and the region 8..20
    // shrinks to 8..15.
    s->MoveFrames(10, -5, false);
    EXPECT_EQ(s->Length, 95);
    EXPECT_EQ(At(*s, 9), 9);
    EXPECT_EQ(At(*s, 10), 15);
    if (fixed) {
      ASSERT_EQ(s->RegionCount(), 2);
      EXPECT_EQ(s->Regions[0].Start, 8);
      EXPECT_EQ(s->Regions[0].End, 20);
      // The marker was added first but comes second: the regions are ordered by start, not by time
      // of adding.
      EXPECT_EQ(s->Regions[1].Start, 12);
    } else {
      ASSERT_EQ(s->RegionCount(), 1);
      EXPECT_EQ(s->Regions[0].Start, 8);
      EXPECT_EQ(s->Regions[0].End, 15);
    }
  }
}

TEST(WAVEdit, InsertionOpensAGapAndMovesLaterPositions) {
  std::unique_ptr<TWAVSample> s(Ramp(10));
  s->RegionsFixed = false;
  s->SetLoop(2, 8);
  s->AddRegion("", 6, MarkerEnd);
  // Silence fills frames 4 to 6, both included, so 10 frames become 13. Positions from the gap on
  // move by 3 (loop end 8 to 11, marker 6 to 9), while the loop start at 2 stays.
  s->InsertSilence(4, 6);
  ASSERT_EQ(s->Length, 13);
  const int16_t expect[] = {0, 1, 2, 3, 0, 0, 0, 4, 5, 6, 7, 8, 9};
  for (Integer f = 0; f < 13; ++f) EXPECT_EQ(At(*s, f), expect[f]) << f;
  EXPECT_EQ(s->Loop.Start, 2);
  EXPECT_EQ(s->Loop.End, 11);
  EXPECT_EQ(s->Regions[0].Start, 9);
  EXPECT_TRUE(s->Regions[0].IsMarker());
}

// Positions and counts that reach outside the sample touch only frames
// inside it.
TEST(WAVEdit, RangesOutsideTheSampleStayInside) {
  struct Case {
    const char* name;
    void (*op)(TWAVSample&);
    // Expected length after the edit. Deleting -100..4 is cut to 0..4 and leaves 15 of 20 frames,
    // whereas removing 5 frames at -10 moves the start to 0 and still takes all 5.
    Integer length;
  } cases[] = {
      {"silence past both ends", [](TWAVSample& s) { s.SilenceRange(-50, 500); }, 20},
      {"silence after the end", [](TWAVSample& s) { s.SilenceRange(30, 40); }, 20},
      {"remove more than there is", [](TWAVSample& s) { s.MoveFrames(15, -1000, false); }, 15},
      {"remove before the start", [](TWAVSample& s) { s.MoveFrames(-10, -5, false); }, 15},
      {"insert past the end", [](TWAVSample& s) { s.MoveFrames(1000, 5, true); }, 25},
      {"delete past the end", [](TWAVSample& s) { s.DeleteRange(10, 1000, false); }, 10},
      {"delete before the start", [](TWAVSample& s) { s.DeleteRange(-100, 4, false); }, 15},
      {"delete a reversed range", [](TWAVSample& s) { s.DeleteRange(5, 3, false); }, 20},
      {"delete after the end", [](TWAVSample& s) { s.DeleteRange(30, 40, false); }, 20},
      {"reverse past the ends", [](TWAVSample& s) { s.ReverseRange(-5, 100); }, 20},
      {"invert past the ends", [](TWAVSample& s) { s.InvertPolarity(-5, 100); }, 20},
  };
  for (const Case& c : cases) {
    std::unique_ptr<TWAVSample> s(Ramp(20));
    c.op(*s);
    EXPECT_EQ(s->Length, c.length) << c.name;
  }
  std::unique_ptr<TWAVSample> s(Ramp(20));
  // The last frame is part of the range: 5 is cleared and 6 keeps its value.
  s->SilenceRange(-50, 5);
  EXPECT_EQ(At(*s, 5), 0);
  EXPECT_EQ(At(*s, 6), 6);
}

TEST(WAVEdit, CropAndTrim) {
  // The range is clamped to the sample; ends at the integer limits keep
  // everything on their side.
  const struct {
    // First is the value expected in frame 0 after the crop, which on a ramp equals the old index
    // of the first frame kept. For -3..4 the range becomes 0..4, giving 5 frames starting at 0.
    Integer From, To, Length, First;
  } crops[] = {
      {5, 9, 5, 5},         {0, INT_MAX, 20, 0}, {INT_MIN, 9, 10, 0},     {INT_MIN, INT_MAX, 20, 0},
      {15, INT_MAX, 5, 15}, {-3, 4, 5, 0},       {INT_MAX, INT_MAX, 0, 0},
  };
  for (const auto& c : crops) {
    std::unique_ptr<TWAVSample> s(Ramp(20));
    s->CropRange(c.From, c.To);
    ASSERT_EQ(s->Length, c.Length) << c.From << ".." << c.To;
    // A crop to nothing leaves no frame 0 to read.
    if (c.Length > 0) {
      EXPECT_EQ(At(*s, 0), c.First) << c.From << ".." << c.To;
    }
  }

  TWAVSample t(1, sfInt16, 20, true);
  reinterpret_cast<int16_t*>(t.Data)[7] = 10000;
  reinterpret_cast<int16_t*>(t.Data)[12] = -10000;
  Integer first = 2, last = 17;
  // The two peaks of 10000 lie far above the threshold of 0.01, about 328 in 16-bit units. Frames
  // 2..6 and 13..17 go, while 0, 1, 18 and 19 are outside the range and stay. first and last come
  // back as 7 and 12, positions from before the removal, so the peak of frame 7 is now found at 2.
  t.TrimRange(first, last, 0.01f);
  EXPECT_EQ(first, 7);
  EXPECT_EQ(last, 12);
  EXPECT_EQ(t.Length, 20 - 5 - 5);
  EXPECT_EQ(At(t, 2), 10000);
}

TEST(WAVEdit, PolarityChannelsAndReverse) {
  TWAVSample s(1, sfInt16, 3, true);
  auto* d = reinterpret_cast<int16_t*>(s.Data);
  d[0] = -32768, d[1] = 32767, d[2] = 100;
  // Negating -32768 gives 32768, which does not fit in 16 bits, so the result is held at 32767. d
  // is read after the call, which relies on the inversion keeping the same buffer.
  s.InvertPolarity(0, 2);
  EXPECT_EQ(d[0], 32767);
  EXPECT_EQ(d[1], -32767);
  EXPECT_EQ(d[2], -100);

  std::unique_ptr<TWAVSample> st(Ramp(10, 2));
  st->SwapChannels(0, 9);
  EXPECT_EQ(At(*st, 3, 0), 1003);
  EXPECT_EQ(At(*st, 3, 1), 3);

  std::unique_ptr<TWAVSample> whole(Ramp(10, 2));
  // Keeping one channel over the whole length turns the sample mono. Over part of it, as below,
  // the sample has to stay stereo, so the kept channel is copied over the other one and frame 9
  // outside the range is untouched.
  whole->KeepChannel(0, 9, 1);
  EXPECT_EQ(whole->Channels, 1);
  EXPECT_EQ(whole->Length, 10);
  EXPECT_EQ(At(*whole, 4), 1004);
  std::unique_ptr<TWAVSample> part(Ramp(10, 2));
  part->KeepChannel(0, 8, 1);
  EXPECT_EQ(part->Channels, 2);
  EXPECT_EQ(At(*part, 4, 0), 1004);
  EXPECT_EQ(At(*part, 9, 0), 9);

  std::unique_ptr<TWAVSample> r(Ramp(10));
  r->RegionsFixed = false;
  r->AddRegion("", 2, 4);
  r->AddRegion("", 3, MarkerEnd);
  // Reversing 1..8 sends position p to 9 - p. The region 2..4 becomes 5..7, its ends trading
  // places, and the marker at 3 goes to 6.
  r->ReverseRange(1, 8);
  EXPECT_EQ(At(*r, 1), 8);
  EXPECT_EQ(At(*r, 8), 1);
  EXPECT_EQ(At(*r, 0), 0);
  ASSERT_EQ(r->RegionCount(), 2);
  EXPECT_EQ(r->Regions[0].Start, 5);
  EXPECT_EQ(r->Regions[0].End, 7);
  EXPECT_EQ(r->Regions[1].Start, 6);
}

TEST(WAVEdit, NoiseIsTheSameOnBothChannelsForASeed) {
  TWAVSample s(2, sfInt16, 256, true);
  // Filling a 16-bit sample turns it into float, which GetValue reads without the caller having to
  // care.
  s.FillNoise(0, 255, false, 0.5f, 1);
  ASSERT_EQ(s.SampleFormat, sfFloat32);
  bool nonzero = false;
  for (Integer f = 0; f < 256; ++f) {
    EXPECT_EQ(s.GetValue(f, 0), s.GetValue(f, 1));
    EXPECT_LE(std::fabs(s.GetValue(f, 0)), 0.5f);
    // Without this flag a fill that wrote nothing would pass, since zeros are equal on both
    // channels and within the limit.
    nonzero |= s.GetValue(f, 0) != 0;
  }
  EXPECT_TRUE(nonzero);
  TWAVSample g(1, sfFloat32, 256, true);
  g.FillNoise(10, 20, true, 0.1f, 1);
  EXPECT_EQ(g.GetValue(9, 0), 0);
  EXPECT_NE(g.GetValue(10, 0), 0);
  EXPECT_EQ(g.GetValue(21, 0), 0);
}

TEST(WAVEdit, PasteModes) {
  // Insert with regions.
  std::unique_ptr<TWAVSample> a(Ramp(10)), b(Ramp(4));
  b->AddRegion("x", 1, 2);
  Integer pos = 5, end = -1;
  // Mode 0 inserts the 4 frames at 5 and returns the last pasted frame, 5 + 4 - 1 = 8, in end. The
  // source region 1..2 is carried along to 6..7.
  a->PasteSample(b.get(), 0, pos, end, 0, true);
  EXPECT_EQ(end, 8);
  ASSERT_EQ(a->Length, 14);
  EXPECT_EQ(At(*a, 5), 0);
  EXPECT_EQ(At(*a, 8), 3);
  EXPECT_EQ(At(*a, 9), 5);
  ASSERT_EQ(a->RegionCount(), 1);
  EXPECT_EQ(a->Regions[0].Start, 6);
  EXPECT_EQ(a->Regions[0].End, 7);
  // Overwrite.
  std::unique_ptr<TWAVSample> o(Ramp(10));
  pos = 8, end = -1;
  // Mode 1 replaces frames 8 and 9 and appends the other two, so the length grows from 10 to 12.
  o->PasteSample(b.get(), 0, pos, end, 1, false);
  EXPECT_EQ(o->Length, 12);
  EXPECT_EQ(At(*o, 8), 0);
  EXPECT_EQ(At(*o, 11), 3);
  // Mixing past the end: extended with silence, then added, in float.
  std::unique_ptr<TWAVSample> m(Ramp(10));
  pos = 8, end = -1;
  m->PasteWholeSample(b.get(), pos, end, 2);
  EXPECT_EQ(end, 11);
  ASSERT_EQ(m->Length, 12);
  EXPECT_EQ(m->SampleFormat, sfFloat32);
  EXPECT_FLOAT_EQ(m->GetValue(9, 0), (9 + 1) / 32768.0f);
  EXPECT_FLOAT_EQ(m->GetValue(11, 0), 3 / 32768.0f);
}

TEST(WAVEdit, SnapToZeroCrossing) {
  TWAVSample s(1, sfFloat32, 1000, true);
  // The sine passes zero at 500.5, between two frames, so either neighbour is a valid answer. Its
  // next crossings are about 314 frames away, too far to be nearest to 520.
  for (Integer f = 0; f < 1000; ++f) s.SetValue(f, 0, (Single)std::sin((f - 500.5) * 0.01));
  const Integer p = s.SnapToNearestZeroCrossing(520);
  EXPECT_NEAR(p, 500, 1);
  TWAVSample empty;
  EXPECT_EQ(empty.SnapToNearestZeroCrossing(5), 5);
}

TEST(WAVEdit, SnappingManyPositionsMatchesSnappingEach) {
  // Signals whose crossings fall in one channel, both, or none (quietest
  // frame), with values near the 2^-14 zero threshold; longer than one
  // shared scan, so that several are needed.
  constexpr Integer Frames = 300000;
  uint32_t seed = 12345;
  // A small repeatable generator giving -3 to 3; the unsigned seed wraps on overflow by design.
  // Divided by 32768 these values lie on both sides of 2^-14, which is 2 / 32768; divided by 65536
  // they stay below it.
  auto noise = [&] {
    seed = seed * 1664525u + 1013904223u;
    return (Integer)(seed >> 16) % 7 - 3;
  };
  using TSignal = double (*)(Integer, Integer, Integer);
  const TSignal signals[] = {
      [](Integer f, Integer c, Integer) { return std::sin(f * (c ? 0.013 : 0.01)); },
      [](Integer, Integer, Integer n) { return n / 32768.0; },
      [](Integer f, Integer c, Integer n) { return f % 5000 < 2500 ? 0.25 + c * 0.1 : n / 65536.0; },
      [](Integer f, Integer c, Integer) { return (f / 3 % 2 ? 1 : -1) * (c ? 0.5 : 0.001); },
  };
  for (Integer channels : {1, 2})
    for (Byte format : {sfInt16, sfFloat32})
      for (TSignal signal : signals) {
        TWAVSample s(channels, format, Frames, true);
        for (Integer f = 0; f < Frames; ++f)
          for (Integer c = 0; c < channels; ++c) s.SetValue(f, c, (Single)signal(f, c, noise()));
        // Includes positions before, at and past both ends, plus about 1500 spread over the
        // sample, in ascending order.
        std::vector<Integer> positions = {-5, 0, 1};
        for (Integer p = 3; p < Frames; p += 197) positions.push_back(p);
        positions.insert(positions.end(), {Frames - 1, Frames, Frames + 9});
        std::vector<Integer> expected;
        // The single call serves as the reference. It must run before the batch call, which
        // overwrites positions with its results.
        for (Integer p : positions) expected.push_back(s.SnapToNearestZeroCrossing(p));
        s.SnapToNearestZeroCrossings(positions);
        EXPECT_EQ(positions, expected) << "channels " << channels << ", format " << (int)format;
      }
}

TEST(WAVEdit, CopyAndPasteThroughTheClipboard) {
  std::unique_ptr<TWAVSample> s(Ramp(50, 2));
  s->SampleRate = 22050;
  s->AddRegion("r", 20, 30);
  // Copies 30 frames, 10 to 39, so the region at 20 starts at 10 in the pasted sample. The empty
  // target also takes over the sample rate.
  s->CopyToClipboard(10, 39);
  EXPECT_TRUE(TWAVSample::CanPaste());
  TWAVSample t;
  EXPECT_EQ(t.PasteFromClipboard(), 0);
  ASSERT_EQ(t.Length, 30);
  EXPECT_EQ(t.SampleRate, 22050);
  EXPECT_EQ(At(t, 0, 0), 10);
  EXPECT_EQ(At(t, 0, 1), 1010);
  ASSERT_EQ(t.RegionCount(), 1);
  EXPECT_EQ(t.Regions[0].Start, 10);
  // Cut removes what it copied.
  s->DeleteRange(0, 9, true);
  EXPECT_EQ(s->Length, 40);
  TWAVSample u;
  // The cut replaced the earlier clipboard contents, hence 10 frames and not 30.
  EXPECT_EQ(u.PasteFromClipboard(), 0);
  EXPECT_EQ(u.Length, 10);
}
