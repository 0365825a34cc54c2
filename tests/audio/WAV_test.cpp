/*
 * Exercises TWAVSample and the free conversion functions on tiny hand-made samples whose results
 * can be worked out on paper. Int16Sample and FloatSample build the input, a test runs one
 * operation on it, and Contents or Bytes turns the sample's buffer or the written stream into a
 * vector for an exact comparison. Frames are interleaved, and loops, regions and written ranges
 * name their last frame rather than a count. Buffers that a conversion or an out-of-range frame
 * read allocates belong to the test, which frees them as byte arrays. The tests share no samples,
 * so they do not depend on their order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "audio/WAV.h"
#include "foundation/AllTools.h"
#include "vcl/Classes.h"
#include "vcl/SysUtils.h"

namespace {

// The number of values must be a multiple of Channels: the frame count is a whole-number division,
// while the copy takes all the values. The caller owns the sample returned.
TWAVSample* Int16Sample(std::vector<int16_t> Values, Integer Channels) {
  auto* s = new TWAVSample(Channels, sfInt16, (Integer)Values.size() / Channels, false);
  // The constructor was told not to zero the buffer, which is fine because this copy fills all of
  // it: 2 bytes per value here, 4 in FloatSample.
  std::memcpy(s->Data, Values.data(), Values.size() * 2);
  return s;
}

TWAVSample* FloatSample(std::vector<float> Values, Integer Channels) {
  auto* s = new TWAVSample(Channels, sfFloat32, (Integer)Values.size() / Channels, false);
  std::memcpy(s->Data, Values.data(), Values.size() * 4);
  return s;
}

// T has to match the sample's format, since the bytes are only reinterpreted. The vector is a copy
// and stays valid after the sample changes or goes away.
template <typename T>
std::vector<T> Contents(const TWAVSample& S) {
  const T* p = reinterpret_cast<const T*>(S.Data);
  return std::vector<T>(p, p + (size_t)S.Length * S.Channels);
}

std::vector<uint8_t> Bytes(TMemoryStream& M) {
  const uint8_t* p = static_cast<const uint8_t*>(M.Memory());
  return std::vector<uint8_t>(p, p + M.Size());
}

}  // namespace

TEST(WAVSample, DefaultsAndFormatSizes) {
  TWAVSample s;
  EXPECT_EQ(s.Channels, 2);
  EXPECT_EQ(s.SampleFormat, sfInt16);
  EXPECT_EQ(s.FrameShift, 2);
  EXPECT_EQ(s.SampleRate, 44100);
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_TRUE(s.IsResident());
  EXPECT_EQ(s.Loop.Start, -1);
  EXPECT_EQ(s.Loop.RegionType, rtLoop);
  EXPECT_EQ(s.RootNote, 60);
  EXPECT_EQ(s.KeyHigh, 127);
  EXPECT_EQ(s.VelocityHigh, 127);
  EXPECT_TRUE(s.LoopOn);
  EXPECT_TRUE(s.RegionsFixed);
  EXPECT_TRUE(s.ReadRegions);
  struct Case {
    Integer Channels;
    Byte Format;
    Integer Shift;
  } cases[] = {{1, 0, 1}, {2, 0, 2}, {1, 1, 2}, {2, 1, 3}, {1, 2, 3}, {2, 2, 4}};
  // FrameShift is the base-2 logarithm of the bytes per frame. Formats 0, 1 and 2 take 2, 4 and 8
  // bytes per value, and a second channel adds one to the shift: stereo 64-bit is 16 bytes, so 4.
  for (const Case& c : cases) {
    s.SetFormat(c.Channels, c.Format);
    EXPECT_EQ(s.FrameShift, c.Shift);
    EXPECT_EQ(s.FrameBytes(), 1 << c.Shift);
  }
  EXPECT_STREQ(SampleFormatNames[2], "64Bit float");
  // A ceiling of 0x7FFEFFFF bytes shifted right by 2 leaves 536854527 frames of four bytes, so
  // byte counts still fit a signed 32-bit integer.
  EXPECT_EQ(TWAVSample::MaxFrames(2), 0x7FFEFFFF >> 2);
}

TEST(WAVSample, SetLengthClampsAndZeroFills) {
  TWAVSample s(1, sfFloat32, 10, true);
  EXPECT_EQ(s.Length, 10);
  EXPECT_EQ(s.DataBytes(), 40);
  for (float v : Contents<float>(s)) EXPECT_EQ(v, 0.0f);
  // A negative length counts as zero and still reports success. The buffer is then given up, so
  // Data is null rather than a pointer to an empty block.
  EXPECT_TRUE(s.SetLength(-5, true));
  EXPECT_EQ(s.Length, 0);
  EXPECT_EQ(s.Data, nullptr);
}

TEST(WAVSample, ValueAccessScaling) {
  std::unique_ptr<TWAVSample> s(Int16Sample({0, 0, 0, 0}, 1));
  struct Case {
    float In;
    int16_t Stored;
    float Read;
  } cases[] = {{1.0f, 32767, 32767 / 32768.0f},   {-1.0f, -32768, -1.0f}, {0.5f, 16384, 0.5f},
               {2.0f, 32767, 32767 / 32768.0f},   {-3.0f, -32768, -1.0f}, {1.5f / 32768, 2, 2 / 32768.0f},
               {NAN, 0, 0.0f},                    {INFINITY, 32767, 32767 / 32768.0f}};
  // Storing multiplies by 32768, rounds and clamps; reading divides by 32768. So 1.0 becomes
  // 32768, is clamped to 32767 and does not read back as exactly 1.0, while -1.0 does. NaN is
  // stored as 0, and infinity is clamped like any value that is too large.
  for (const Case& c : cases) {
    s->SetValue(1, 0, c.In);
    EXPECT_EQ(reinterpret_cast<int16_t*>(s->Data)[1], c.Stored) << c.In;
    EXPECT_EQ(s->GetValue(1, 0), c.Read);
  }
  std::unique_ptr<TWAVSample> f(FloatSample({0, 0}, 2));
  // Float samples keep values beyond full scale, where the 16-bit format clamps them.
  f->SetValue(0, 1, 1.75f);
  EXPECT_EQ(f->GetValue(0, 1), 1.75f);
}

TEST(WAVConversion, FormatsAndChannelsTable) {
  struct Case {
    const char* Name;
    Integer SrcCh, DstCh;
    Byte SrcFmt, DstFmt;
    bool Normalize;
    std::vector<float> In;   // as stored (16-bit values for format 0)
    std::vector<float> Out;  // as stored
  } cases[] = {
      {"16 to float", 1, 1, 0, 1, false, {-32768, 32767, 16384, 0}, {-1.0f, 32767 / 32768.0f, 0.5f, 0}},
      {"float to 16", 1, 1, 1, 0, false, {1.0f, -1.0f, 0.5f, 2.0f}, {32767, -32767, 16384, 32767}},
      {"float to 16, ties to even", 1, 1, 1, 0, false, {0.5f / 32767, 1.5f / 32767}, {0, 2}},
      {"float to 16 normalised", 1, 1, 1, 0, true, {2.0f, -1.0f, 0.5f, 0}, {32767, -16384, 8192, 0}},
      {"normalising leaves peaks up to 1 alone", 1, 1, 1, 0, true, {0.5f, -0.25f}, {16384, -8192}},
      {"stereo float to mono", 2, 1, 1, 1, false, {1.0f, 0.0f, 0.5f, -0.5f}, {0.5f, 0.0f}},
      {"mono float to stereo", 1, 2, 1, 1, false, {0.25f, -1.0f}, {0.25f, 0.25f, -1.0f, -1.0f}},
      {"stereo 16 to mono 16", 2, 1, 0, 0, false, {32767, 32767, -32768, 0}, {32766, -16384}},
      {"mono 16 to stereo float", 1, 2, 0, 1, false, {-16384}, {-0.5f, -0.5f}},
      {"same format copies", 2, 2, 0, 0, false, {1, -2, 3, -4}, {1, -2, 3, -4}},
  };
  // Float to 16-bit scales by 32767 here, not by the 32768 of SetValue: 0.5 gives 16383.5, and the
  // tie goes to the even 16384. Normalising divides by a peak above 1, so with a peak of 2.0 the
  // value 0.5 becomes 0.25 x 32767 = 8191.75, stored as 8192. Mixing 16-bit stereo halves each
  // channel before adding, which is why two values of 32767 give 16383 + 16383 = 32766.
  for (const Case& c : cases) {
    const Integer frames = (Integer)c.In.size() / c.SrcCh;
    // These narrowed values serve only the rows whose source is 16-bit; float rows read c.In
    // directly.
    std::vector<int16_t> in16(c.In.begin(), c.In.end());
    const void* src = c.SrcFmt == 0 ? (const void*)in16.data() : (const void*)c.In.data();
    void* dest = nullptr;
    // dest goes in as null and comes back pointing to a new buffer, which must be released as a
    // Byte array.
    ConvertSampleFormat(src, dest, frames, c.SrcCh, c.DstCh, c.SrcFmt, c.DstFmt, c.Normalize);
    ASSERT_NE(dest, nullptr) << c.Name;
    std::vector<float> out;
    for (size_t i = 0; i < c.Out.size(); ++i)
      out.push_back(c.DstFmt == 0 ? (float)static_cast<int16_t*>(dest)[i] : static_cast<float*>(dest)[i]);
    EXPECT_EQ(out, c.Out) << c.Name;
    delete[] static_cast<Byte*>(dest);
    // The source is never changed, normalising or not.
    if (c.SrcFmt == 1) {
      const float* p = static_cast<const float*>(src);
      EXPECT_EQ(std::vector<float>(p, p + c.In.size()), c.In) << c.Name;
    }
  }
}

TEST(WAVConversion, RefusesWhatItCannotConvert) {
  float in[2] = {0, 0};
  void* dest = nullptr;
  // The plain function throws where the Try variant returns false. In both cases dest stays null,
  // so there is nothing to free after a refusal.
  EXPECT_THROW(ConvertSampleFormat(in, dest, 2, 1, 1, sfFloat32, sfFloat64, false), EConvertError);
  EXPECT_EQ(dest, nullptr);
  EXPECT_FALSE(TryConvertSampleFormat(in, dest, 1, 3, 1, sfFloat32, sfInt16, false));
  EXPECT_EQ(dest, nullptr);
  // 0x40000000 frames of 8 bytes would be 2^33 bytes. The refusal has to come before any frame is
  // read, because the input holds only two floats.
  EXPECT_FALSE(TryConvertSampleFormat(in, dest, 0x40000000, 2, 2, sfFloat32, sfFloat32, false));
  EXPECT_TRUE(TryConvertSampleFormat(in, dest, 0, 1, 1, sfFloat32, sfInt16, false));  // nothing to do
  // True does not promise a buffer: with zero frames the call succeeds and dest is still null.
  EXPECT_EQ(dest, nullptr);
}

TEST(WAVSample, ChangeFormat) {
  std::unique_ptr<TWAVSample> s(Int16Sample({16384, -16384, 32767, 0}, 2));
  // The single entry is a marker: it must survive a call that changes nothing and disappear once
  // the frames are converted, since mipmaps describe the old data.
  s->MipMaps.resize(1);
  Byte* before = s->Data;
  s->ChangeFormat(2, sfInt16, false, false);
  EXPECT_EQ(s->Data, before);  // nothing to change
  EXPECT_EQ(s->MipMaps.size(), 1u);
  s->ChangeFormat(1, sfFloat32, true, false);  // never lower: stays stereo
  EXPECT_EQ(s->Channels, 2);
  EXPECT_EQ(s->SampleFormat, sfFloat32);
  EXPECT_EQ(s->FrameShift, 3);
  EXPECT_EQ(s->Length, 2);
  EXPECT_TRUE(s->MipMaps.empty());
  EXPECT_EQ(Contents<float>(*s), (std::vector<float>{0.5f, -0.5f, 32767 / 32768.0f, 0}));
  // Frame 0 mixes 0.5 and -0.5 to 0. Frame 1 mixes 32767/32768 and 0 to just under 0.5, and times
  // 32767 that rounds to 16383.
  s->ChangeFormat(1, sfInt16, false, false);
  EXPECT_EQ(s->Channels, 1);
  EXPECT_EQ(Contents<int16_t>(*s), (std::vector<int16_t>{0, 16383}));
  // A format nothing converts leaves the data as it was.
  EXPECT_THROW(s->ChangeFormat(1, sfFloat64, false, false), EConvertError);
  // Format and frames must both be unchanged after the throw. A new format label on the old bytes
  // would make every later read misinterpret them.
  EXPECT_EQ(s->SampleFormat, sfInt16);
  EXPECT_EQ(Contents<int16_t>(*s), (std::vector<int16_t>{0, 16383}));
}

TEST(WAVSample, MatchFormatAndLoadSettings) {
  std::unique_ptr<TWAVSample> a(Int16Sample({100, 200}, 1)), b(FloatSample({0.5f, 0.5f, 0.25f, 0.25f}, 2));
  // Only the sample the method is called on changes: a becomes stereo float by repeating each
  // value in both channels, and b serves as the model.
  a->MatchFormat(b.get(), mfChannels | mfFormat);
  EXPECT_EQ(a->Channels, 2);
  EXPECT_EQ(a->SampleFormat, sfFloat32);
  EXPECT_EQ(b->Channels, 2);
  EXPECT_EQ(Contents<float>(*a), (std::vector<float>{100 / 32768.0f, 100 / 32768.0f, 200 / 32768.0f, 200 / 32768.0f}));
  TWAVSample empty;
  // With no frames there is nothing to convert, so the 64-bit format can simply be replaced by
  // 32-bit float. The channel count is kept.
  empty.SetFormat(1, sfFloat64);
  empty.ConformToLoadSettings(false);
  EXPECT_EQ(empty.SampleFormat, sfFloat32);
  EXPECT_EQ(empty.Channels, 1);
}

TEST(WAVSample, GetFramesPtrOutsideTheSample) {
  std::vector<int16_t> v(20);
  for (int i = 0; i < 20; ++i) v[(size_t)i] = (int16_t)(i + 1);
  std::unique_ptr<TWAVSample> s(Int16Sample(v, 2));
  bool copied;
  // A range wholly inside the sample yields a pointer into its own buffer, which must not be
  // deleted. Only when copied is set does the caller own the block.
  Byte* p = s->GetFramesPtr(2, 4, copied);
  EXPECT_FALSE(copied);
  EXPECT_EQ(p, s->FramePtr(2));
  // Frames -2 to 1 are four stereo frames. The two before the start are filled with zeros,
  // followed by frames 0 and 1 with the values 1 to 4.
  p = s->GetFramesPtr(-2, 1, copied);
  ASSERT_TRUE(copied);
  const int16_t* q = reinterpret_cast<int16_t*>(p);
  EXPECT_EQ(std::vector<int16_t>(q, q + 8), (std::vector<int16_t>{0, 0, 0, 0, 1, 2, 3, 4}));
  delete[] p;
  p = s->GetFramesPtr(8, 11, copied);
  ASSERT_TRUE(copied);
  q = reinterpret_cast<int16_t*>(p);
  EXPECT_EQ(std::vector<int16_t>(q, q + 8), (std::vector<int16_t>{17, 18, 19, 20, 0, 0, 0, 0}));
  delete[] p;
}

TEST(WAVSample, ChannelsInAndOut) {
  std::unique_ptr<TWAVSample> s(FloatSample({1, 2, 3, 4, 5, 6}, 2));
  float l[4] = {9, 9, 9, 9}, r[4] = {9, 9, 9, 9};
  void* bufs[2] = {l, r};
  // Only frames 1 and 2 exist from here on. The remaining two places must be overwritten with 0,
  // which the 9s set beforehand make visible.
  s->ReadChannels(bufs, 1, 4);
  EXPECT_EQ(std::vector<float>(l, l + 4), (std::vector<float>{3, 5, 0, 0}));
  EXPECT_EQ(std::vector<float>(r, r + 4), (std::vector<float>{4, 6, 0, 0}));
  const float wl[3] = {10, 11, 12}, wr[3] = {20, 21, 22};
  const void* wbufs[2] = {wl, wr};
  // The source position stays tied to the frame number even when a frame is dropped: entry 0 (10,
  // 20) is skipped, entry 1 goes to frame 0 and entry 2 to frame 1.
  s->WriteChannels(wbufs, -1, 1);  // frame -1 lies outside and is dropped
  EXPECT_EQ(Contents<float>(*s), (std::vector<float>{11, 21, 12, 22, 5, 6}));
  void* buf = nullptr;
  // Frames 1 and 2 now hold 12, 22 and 5, 6. Their means, 17 and 5.5, saturate at 32767, and frame
  // 3 lies past the end and reads as 0.
  s->ReadFramesAs(buf, 1, 3, 1, sfInt16);
  const int16_t* m = static_cast<int16_t*>(buf);
  EXPECT_EQ(std::vector<int16_t>(m, m + 3), (std::vector<int16_t>{32767, 32767, 0}));
  delete[] static_cast<Byte*>(buf);
}

TEST(WAVSample, RawAnd24BitWritesByteForByte) {
  std::unique_ptr<TWAVSample> s(Int16Sample({0x0102, -2, 32767, -32768}, 2));
  TMemoryStream raw;
  s->WriteRawRange(&raw, 1, 5);  // clamped to frame 1
  EXPECT_EQ(Bytes(raw), (std::vector<uint8_t>{0xFF, 0x7F, 0x00, 0x80}));
  TMemoryStream m24;
  s->Write24BitRange(&m24, 0, 1);
  // 16-bit values are divided by 32767: 32767 is full scale, -32768 saturates.
  const int32_t v0 = (int32_t)std::nearbyint(0x0102 / 32767.0f * 8388608.0);
  const int32_t v1 = (int32_t)std::nearbyint(-2 / 32767.0f * 8388608.0);
  // Each value is written as three bytes, lowest first. The last six bytes are the two saturated
  // extremes, 0x7FFFFF and 0x800000.
  std::vector<uint8_t> expect = {(uint8_t)v0, (uint8_t)(v0 >> 8), (uint8_t)(v0 >> 16),
                                 (uint8_t)v1, (uint8_t)(v1 >> 8), (uint8_t)(v1 >> 16),
                                 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80};
  EXPECT_EQ(Bytes(m24), expect);
  std::unique_ptr<TWAVSample> f(FloatSample({0.5f, -0.25f, 1.0f}, 1));
  TMemoryStream f24;
  f->Write24BitRange(&f24, 0, 2);
  // Float values are scaled by 2^23: 0.5 is 0x400000 and -0.25 is 0xE00000 in two's complement.
  // 1.0 would be 0x800000, which reads as negative, so it is clamped to 0x7FFFFF.
  EXPECT_EQ(Bytes(f24), (std::vector<uint8_t>{0x00, 0x00, 0x40, 0x00, 0x00, 0xE0, 0xFF, 0xFF, 0x7F}));
  TWAVSample empty;
  TMemoryStream none;
  empty.WriteRawRange(&none, 0, 10);
  empty.Write24BitRange(&none, 0, 10);
  EXPECT_EQ(none.Size(), 0);
}

TEST(WAVSample, RawWritesRunInWindows) {
  TWAVSample s(1, sfInt16, 70000, true);
  // Only the very last frame is non-zero, so a tail that was dropped or written in the wrong place
  // shows up in the final comparison.
  reinterpret_cast<int16_t*>(s.Data)[69999] = 7;
  TMemoryStream m;
  s.WriteRawRange(&m, 0, 69999);
  ASSERT_EQ(m.Size(), 140000);
  EXPECT_EQ(static_cast<const int16_t*>(m.Memory())[69999], 7);
}

TEST(WAVSample, AssignSampleByFlags) {
  // The source is given values that differ from a new sample's defaults, otherwise a property that
  // was not copied could pass for one that was.
  std::unique_ptr<TWAVSample> src(Int16Sample({1, 2, 3, 4}, 2));
  src->FileName = "/x/a.wav";
  src->Title = "T";
  src->Comment = "C";
  src->SampleRate = 48000;
  src->SetLoop(0, 1);
  src->PingPong = true;
  src->LoopOn = false;
  src->RegionsFixed = false;
  src->AddRegion("r", 0, 1);
  src->Tempo = 100;
  src->IsLoop = true;
  src->RootNote = 50;
  src->KeyLow = 3;
  src->MapFile = true;
  struct Case {
    Integer Flags;
    bool File, Texts, Rate, Loop, Regions, Tempo, Pitch, Settings, Mode;
  } cases[] = {
      {0x001, 1, 0, 0, 0, 0, 0, 0, 0, 0}, {0x002, 0, 1, 0, 0, 0, 0, 0, 0, 0}, {0x004, 0, 0, 1, 0, 0, 0, 0, 0, 0},
      {0x008, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {0x010, 0, 0, 0, 0, 1, 0, 0, 0, 0}, {0x020, 0, 0, 0, 0, 0, 1, 0, 0, 0},
      {0x040, 0, 0, 0, 0, 0, 0, 1, 0, 0}, {0x080, 0, 0, 0, 0, 0, 0, 0, 1, 0}, {0x800, 0, 0, 0, 0, 0, 0, 0, 0, 1},
  };
  // Each row checks both sides: the flag brings its own group, and the other groups keep their
  // defaults. Two groups overlap. 0x008 carries the loop together with the play mode that 0x800
  // copies alone, and RegionsFixed comes along with either the loop or the regions.
  for (const Case& c : cases) {
    TWAVSample d;
    d.AssignSample(src.get(), c.Flags);
    EXPECT_EQ(d.FileName == src->FileName, c.File) << c.Flags;
    EXPECT_EQ(d.Title == "T" && d.Comment == "C", c.Texts) << c.Flags;
    EXPECT_EQ(d.SampleRate == 48000, c.Rate) << c.Flags;
    EXPECT_EQ(d.Loop.Start == 0, c.Loop) << c.Flags;
    EXPECT_EQ(d.RegionCount() == 1, c.Regions) << c.Flags;
    EXPECT_EQ(!d.RegionsFixed, c.Loop || c.Regions) << c.Flags;
    EXPECT_EQ(d.Tempo == 100 && d.IsLoop, c.Tempo) << c.Flags;
    EXPECT_EQ(d.RootNote == 50 && d.KeyLow == 3, c.Pitch) << c.Flags;
    EXPECT_EQ(d.MapFile, c.Settings) << c.Flags;
    EXPECT_EQ(d.PingPong && !d.LoopOn, c.Mode) << c.Flags;
    // None of these flags brings the audio itself; that takes asCopyData or asMoveData.
    EXPECT_TRUE(d.IsEmpty());
  }
  TWAVSample copy;
  copy.AssignSample(src.get(), asCopyData);
  EXPECT_EQ(copy.Length, 2);
  EXPECT_NE(copy.Data, src->Data);
  EXPECT_EQ(Contents<int16_t>(copy), Contents<int16_t>(*src));

  Byte* data = src->Data;
  TWAVSample moved;
  // Moving hands over the buffer itself. The source must end up with null and length 0, or two
  // samples would refer to one block.
  moved.AssignSample(src.get(), asMoveData);
  EXPECT_EQ(moved.Data, data);
  EXPECT_EQ(moved.Length, 2);
  EXPECT_EQ(src->Data, nullptr);
  EXPECT_EQ(src->Length, 0);

  moved.AssignSample(&moved, 0x3FF);  // onto itself: nothing happens
  EXPECT_EQ(moved.Data, data);
}

TEST(WAVSample, CopyWithoutData) {
  std::unique_ptr<TWAVSample> src(FloatSample({1, 2}, 1));
  src->AddRegion("a", 0, 1);
  src->Title = "x";
  TWAVSample c(src.get(), false);
  EXPECT_EQ(c.Channels, 1);
  EXPECT_EQ(c.SampleFormat, sfFloat32);
  EXPECT_EQ(c.Length, 0);
  // Regions are kept even though the copy has no frames for them to lie in.
  EXPECT_EQ(c.RegionCount(), 1);
  EXPECT_EQ(c.Title, "x");
  TWAVSample d(src.get(), true);
  EXPECT_EQ(Contents<float>(d), (std::vector<float>{1, 2}));
}

TEST(WAVSample, NamesAndDescription) {
  TWAVSample s(2, sfInt16, 44100 * 2, true);
  // The display name drops the folder and only the last extension, so the inner dot of
  // "drum.take2" stays. A Title takes precedence over the file name.
  s.FileName = "/music/Loops/drum.take2.wav";
  String t;
  s.GetDisplayName(t);
  EXPECT_EQ(t, "drum.take2");
  s.GetSampleDescription(0, t);
  EXPECT_EQ(t, "drum.take2 44100Hz, 16Bit int stereo, " + SecondsToText(2.0));
  s.GetSampleDescription(1, t);
  EXPECT_EQ(t, "44100Hz, 16Bit int stereo, " + SecondsToText(2.0));
  // Kind 0 starts with the name and kind 1 leaves it out. Any text already in t must survive kind
  // 2, which writes nothing.
  t = "kept";
  s.GetSampleDescription(2, t);
  EXPECT_EQ(t, "kept");
  s.Title = "Title";
  s.GetDisplayName(t);
  EXPECT_EQ(t, "Title");
  TWAVSample e;
  e.SetFormat(1, sfFloat32);
  // Without a title or file name the description starts at the rate, with no leading space.
  e.GetSampleDescription(0, t);
  EXPECT_EQ(t, "44100Hz, 32Bit float mono, " + SecondsToText(0));
}

TEST(WAVSample, WaveFormatRecord) {
  TWAVSample s;
  // The sample's rate may have a fraction, but the record holds a whole number. The byte rate
  // follows from it: 48000 x 4 = 192000.
  s.SampleRate = 48000.4;
  TWaveFormatRecord r = s.GetWaveFormat();
  EXPECT_EQ(r.FormatTag, 1);
  EXPECT_EQ(r.BitsPerSample, 16);
  EXPECT_EQ(r.SamplesPerSec, 48000u);
  EXPECT_EQ(r.BlockAlign, 4);
  EXPECT_EQ(r.AvgBytesPerSec, 192000u);
  s.SetFormat(1, sfFloat32);
  r = s.GetWaveFormat();
  // The tag is 1 for integer PCM and 3 for float.
  EXPECT_EQ(r.FormatTag, 3);
  EXPECT_EQ(r.BitsPerSample, 32);
  EXPECT_EQ(r.BlockAlign, 4);
  s.SetFormat(2, sfFloat64);
  r = s.GetWaveFormat();
  EXPECT_EQ(r.BitsPerSample, 64);
  EXPECT_EQ(r.BlockAlign, 16);
}

TEST(WAVSample, PeakRmsAndMono) {
  std::unique_ptr<TWAVSample> s(Int16Sample({16384, -32768, 8192, 0, 0, 4096}, 2));
  EXPECT_FLOAT_EQ(s->GetFramePeak(0), 1.0f);
  EXPECT_FLOAT_EQ(s->GetFramePeak(1), 0.25f);
  // A frame past the end has peak 0, and ranges are cut to the sample: -5 to 99 covers frames 0 to
  // 2.
  EXPECT_EQ(s->GetFramePeak(7), 0.0f);
  EXPECT_FLOAT_EQ(s->GetPeak(1, 2), 0.25f);
  EXPECT_FLOAT_EQ(s->GetPeak(-5, 99), 1.0f);
  // The mean runs over all values of both channels, so frame 1 with 0.25 and 0 divides by 2 and
  // not by the single frame.
  EXPECT_NEAR(s->GetRMS(1, 1), std::sqrt(0.25 * 0.25 / 2), 1e-12);
  EXPECT_FALSE(s->IsEffectivelyMono());
  std::unique_ptr<TWAVSample> f(FloatSample({0.5f, 0.5f, -2.0f, -2.0f}, 2));
  EXPECT_TRUE(f->IsEffectivelyMono());
  // Float peaks are not capped at 1.
  EXPECT_FLOAT_EQ(f->GetPeak(0, 1), 2.0f);
  EXPECT_NEAR(f->GetRMS(0, 1), std::sqrt((0.25 * 2 + 4.0 * 2) / 4), 1e-9);
  TWAVSample empty;
  EXPECT_TRUE(empty.IsEffectivelyMono());
  EXPECT_EQ(empty.GetPeak(0, 10), 0.0f);
  EXPECT_EQ(empty.GetRMS(0, 10), 0.0);
}

TEST(WAVSample, RateTimeAndTempo) {
  std::unique_ptr<TWAVSample> s(FloatSample(std::vector<float>(100), 1));
  s->SetLoop(10, 19);
  s->SetSampleRate(0, 48000);  // a relabel only
  EXPECT_EQ(s->SampleRate, 48000);
  EXPECT_EQ(s->Loop.Start, 10);
  EXPECT_EQ(s->Loop.End, 19);
  EXPECT_DOUBLE_EQ(s->MsToFrames(10), 480);
  EXPECT_DOUBLE_EQ(s->FramesToMs(480), 10);
  // Two beats at 120 per minute last one second, which is 48000 frames at the new rate.
  EXPECT_DOUBLE_EQ(s->BeatsToFrames(2, 120), 48000);
  s->Tempo = 60;
  // The sample's own Tempo of 60 wins over the 120 passed in: one second is then one beat, where
  // 120 would give two.
  EXPECT_DOUBLE_EQ(s->FramesToBeats(48000, 120), 1);
  // With a quality step the frames are resampled and the loop follows.
  s->SetSampleRate(9, 96000);
  EXPECT_EQ(s->SampleRate, 96000);
  EXPECT_EQ(s->Length, 200);
  // The end is scaled as the position just after the last frame, so that adjoining ranges still
  // meet: (19 + 1) x 2 - 1 = 39, not 38.
  EXPECT_EQ(s->Loop.Start, 20);
  EXPECT_EQ(s->Loop.End, 39);

  TWAVSample t(1, sfInt16, 44100 * 4, true);
  // A negative Tempo is a number of beats waiting for a length. Eight beats in four seconds
  // resolve to 8 x 60 / 4 = 120.
  t.Tempo = -8;
  t.IsLoop = true;
  t.ResolveTempo();
  EXPECT_DOUBLE_EQ(t.Tempo, 120);
  EXPECT_TRUE(t.IsLoop);
  TWAVSample e;
  e.SetTempoFromBeats(4);
  EXPECT_EQ(e.Tempo, -4);
  e.IsLoop = true;
  // An empty sample has no length to work from, so the pending beats are dropped and the loop mark
  // goes with them.
  e.ResolveTempo();
  EXPECT_EQ(e.Tempo, 0);
  EXPECT_FALSE(e.IsLoop);
  double beats = 0, tempo = 0;
  // With neither beats nor tempo known there is nothing to derive, and the tempo stays 0 instead
  // of dividing by zero.
  t.CalcTempoOrBeats(beats, tempo, 0);
  EXPECT_EQ(tempo, 0);
  tempo = 90;
  t.CalcTempoOrBeats(beats, tempo, 44100);
  EXPECT_DOUBLE_EQ(beats, 1.5);
  // The period is in frames, about 84.28 here: the root note this sample was left with stands for
  // 523.25 Hz.
  EXPECT_NEAR(t.GetRootPeriod(), 44100 / 523.2511306, 1e-6);
}

TEST(WAVSample, ScalePositions) {
  TWAVSample s(1, sfInt16, 1000, true);
  s.SetLoop(100, 199);
  s.AddRegion("r", 10, 19);
  // MarkerEnd says that the region is a single point. It is not a position, so scaling moves the
  // start and leaves this value alone.
  s.AddRegion("m", 30, MarkerEnd);
  s.ScalePositions(2.0);
  EXPECT_EQ(s.Loop.Start, 200);
  EXPECT_EQ(s.Loop.End, 399);
  EXPECT_EQ(s.Regions[0].Start, 20);
  EXPECT_EQ(s.Regions[0].End, 39);
  EXPECT_EQ(s.Regions[1].Start, 60);
  EXPECT_EQ(s.Regions[1].End, MarkerEnd);
  TWAVSample e;
  e.SetLoop(10, 19);
  e.ChangeSampleRate(9, nullptr, 0.5);  // empty: positions only, then validated
  EXPECT_EQ(e.Loop.End, -1);
}
