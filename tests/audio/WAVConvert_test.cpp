/*
 * Checks the conversion of raw sample data between wave formats, and the frame ranges to protect
 * around loop points and regions. The conversion tests describe both sides with Fmt and call
 * ConvertACM, which returns a new buffer and its size in bytes through reference parameters. The
 * test owns that buffer and frees it with delete[] before it passes the same pointer in again. The
 * range tests need no audio content, only a sample with a length, a loop or regions.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "audio/WAVFiles.h"

namespace {

// Block align and byte rate are derived so that the record is consistent: two channels of 16 bits
// at 44100 Hz give 4 and 176400. Zero bits, as for a compressed tag, give zero for both.
WAVEFORMATEX Fmt(Word Tag, Word Channels, Word Bits, DWORD Rate = 44100) {
  WAVEFORMATEX f{};
  f.wFormatTag = Tag;
  f.nChannels = Channels;
  f.nSamplesPerSec = Rate;
  f.wBitsPerSample = Bits;
  f.nBlockAlign = (Word)(Channels * Bits / 8);
  f.nAvgBytesPerSec = Rate * f.nBlockAlign;
  return f;
}

}  // namespace

// A 32-bit buffer with tag 1 may hold floats or integers, and the values themselves decide, for
// the buffer as a whole.
TEST(WAVConvert, ThirtyTwoBitTagOneRule) {
  const WAVEFORMATEX src = Fmt(1, 1, 32), toFloat = Fmt(3, 1, 32), to16 = Fmt(1, 1, 16);
  // Values that read as floats within 131072: floats in 16-bit scale.
  const float small[] = {16384.0f, -32768.0f, 131072.0f};
  Byte* d = nullptr;
  Integer n = 0;
  ASSERT_EQ(ConvertACM(small, d, sizeof small, n, &src, &toFloat, 0, nullptr, nullptr), 0);
  ASSERT_EQ(n, 12);
  // Full scale is 32768 here, so 16384 becomes 0.5.
  EXPECT_FLOAT_EQ(reinterpret_cast<Single*>(d)[0], 0.5f);
  EXPECT_FLOAT_EQ(reinterpret_cast<Single*>(d)[1], -1.0f);
  delete[] d;
  ASSERT_EQ(ConvertACM(small, d, sizeof small, n, &src, &to16, 0, nullptr, nullptr), 0);
  ASSERT_EQ(n, 6);
  EXPECT_EQ(reinterpret_cast<int16_t*>(d)[0], 16384);
  // 131072 still counts as a float but is beyond 16 bits, so it is clipped to 32767.
  EXPECT_EQ(reinterpret_cast<int16_t*>(d)[2], 32767);
  delete[] d;
  // One value above 131072 as a float: all are integers.
  const int32_t ints[] = {0x4B000000, 0x40000000, -0x40000000};
  // 0x4B000000 reads as the float 8388608 and settles the matter. The other two would pass as 2.0
  // and -2.0, yet are converted as integers by keeping their upper 16 bits.
  ASSERT_EQ(ConvertACM(ints, d, sizeof ints, n, &src, &to16, 0, nullptr, nullptr), 0);
  EXPECT_EQ(reinterpret_cast<int16_t*>(d)[1], 0x4000);
  EXPECT_EQ(reinterpret_cast<int16_t*>(d)[2], -0x4000);
  delete[] d;
}

TEST(WAVConvert, PackedTwentyFourBits) {
  const WAVEFORMATEX src = Fmt(1, 1, 24), toFloat = Fmt(3, 1, 32), to16 = Fmt(1, 1, 16);
  // Two little-endian values of three bytes, the lowest and the highest: 0x800000 and 0x7FFFFF.
  const Byte v[] = {0, 0, 0x80, 0xFF, 0xFF, 0x7F};
  Byte* d = nullptr;
  Integer n = 0;
  ASSERT_EQ(ConvertACM(v, d, sizeof v, n, &src, &toFloat, 0, nullptr, nullptr), 0);
  EXPECT_FLOAT_EQ(reinterpret_cast<Single*>(d)[0], -1.0f);
  delete[] d;
  ASSERT_EQ(ConvertACM(v, d, sizeof v, n, &src, &to16, 0, nullptr, nullptr), 0);
  EXPECT_EQ(reinterpret_cast<int16_t*>(d)[0], -32768);
  EXPECT_EQ(reinterpret_cast<int16_t*>(d)[1], 32767);
  delete[] d;
}

TEST(WAVConvert, PCMConverterAndCopies) {
  const WAVEFORMATEX s16 = Fmt(1, 2, 16), m16 = Fmt(1, 1, 16), m8 = Fmt(1, 1, 8);
  // 40000 stereo frames, 160000 bytes, with 3000 on the left and 1000 on the right, so that a mono
  // mix is 2000.
  std::vector<int16_t> st(2 * 40000);
  for (size_t i = 0; i < st.size(); ++i) st[i] = (int16_t)(i % 2 ? 1000 : 3000);
  Byte* d = nullptr;
  Integer n = 0;
  // Identical 16-bit formats are copied.
  ASSERT_EQ(ConvertACM(st.data(), d, (Integer)(st.size() * 2), n, &s16, &s16, 0, nullptr, nullptr), 0);
  EXPECT_EQ(n, (Integer)(st.size() * 2));
  delete[] d;
  // Stereo to mono through the ACM, more than one block of 65536 bytes.
  ASSERT_EQ(ConvertACM(st.data(), d, (Integer)(st.size() * 2), n, &s16, &m16, 0, nullptr, nullptr), 0);
  ASSERT_EQ(n, 80000);
  // The last frame lies in the final partial block of 28928 bytes, so a lost tail would show here.
  EXPECT_EQ(reinterpret_cast<int16_t*>(d)[39999], 2000);
  delete[] d;
  // Exactly one block.
  ASSERT_EQ(ConvertACM(st.data(), d, 65536, n, &s16, &m8, 0, nullptr, nullptr), 0);
  EXPECT_EQ(n, 16384);
  // 8-bit PCM is unsigned around 128: 2000 >> 8 is 7, giving 135. The size is 65536 / 4 = 16384
  // frames of one byte.
  EXPECT_EQ(d[0], (Byte)(128 + (2000 >> 8)));
  delete[] d;
  // No converter for this pair: the ACM's code for a stream that cannot open.
  const WAVEFORMATEX mp3 = Fmt(0x55, 2, 0);
  ASSERT_EQ(ConvertACM(st.data(), d, 100, n, &mp3, &s16, 0, nullptr, nullptr), acmCannotOpen);
  // d still held the address freed above and n the earlier size, so both checks show that a failed
  // call resets its outputs itself.
  EXPECT_EQ(d, nullptr);
  EXPECT_EQ(n, 0);
  // Nothing to convert.
  EXPECT_EQ(ConvertACM(st.data(), d, 0, n, &s16, &m16, 0, nullptr, nullptr), 0);
  EXPECT_EQ(d, nullptr);
}

TEST(WAVConvert, ProtectedRangesAroundLoopAndRegions) {
  TWAVSample s(2, sfInt16, 100000, true);
  s.SetLoop(1000, 50000);
  auto r = GetProtectedRanges(&s, 44100);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].First, 338);
  EXPECT_EQ(r[0].Count, 2 * 662 + 2205);
  EXPECT_EQ(r[0].FadeIn, 662);
  EXPECT_EQ(r[0].FadeOut, 662);
  // 50000 - 2205 - 662: the protected stretch leads up to the loop end, while at the loop start it
  // follows.
  EXPECT_EQ(r[1].First, 47133);
  // A marker near the start is cut at 0 without fade-in; overlapping
  // ranges merge.
  TWAVSample m(1, sfInt16, 10000, true);
  m.AddRegion("", 100, MarkerEnd);
  m.AddRegion("", 300, MarkerEnd);
  r = GetProtectedRanges(&m, 44100);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].First, 0);
  // Each marker is covered until 220 frames after it, about 5 ms, so the ranges end at 320 and
  // 520. The second starts before 320, and the merged range keeps the later end.
  EXPECT_EQ(r[0].Count, 300 + 220);
  EXPECT_EQ(r[0].FadeIn, 0);
  EXPECT_EQ(r[0].FadeOut, 220);
}
