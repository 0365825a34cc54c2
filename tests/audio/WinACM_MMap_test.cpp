// The platform's ACM subset and file views as the WAV code uses them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "win/WinACM.h"
#include "win/WinMMap.h"
#include "win/WinSync.h"

namespace {

// Builds a consistent PCM record: stereo 16-bit gives 2 x 16 / 8 = 4 bytes per block, and the byte
// rate is the sample rate times that.
WAVEFORMATEX Pcm(WORD Channels, WORD Bits, DWORD Rate = 8000) {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = Channels;
  f.nSamplesPerSec = Rate;
  f.wBitsPerSample = Bits;
  f.nBlockAlign = (WORD)(Channels * Bits / 8);
  f.nAvgBytesPerSec = Rate * f.nBlockAlign;
  return f;
}

}  // namespace

TEST(WinACM, PCMConverterStreams) {
  WAVEFORMATEX m8 = Pcm(1, 8), s16 = Pcm(2, 16), other = Pcm(2, 16, 11025);
  HACMSTREAM has = nullptr;
  // Rates change too; widths other than 8 and 16 bits are not converted.
  ASSERT_EQ(acmStreamOpen(&has, nullptr, &m8, &other, nullptr, 0, 0, 0), 0u);
  EXPECT_EQ(acmStreamClose(has, 0), 0u);
  WAVEFORMATEX m24 = Pcm(1, 24);
  EXPECT_EQ(acmStreamOpen(&has, nullptr, &m24, &s16, nullptr, 0, 0, 0), (MMRESULT)ACMERR_NOTPOSSIBLE);
  ASSERT_EQ(acmStreamOpen(&has, nullptr, &m8, &s16, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME), 0u);
  DWORD out = 0;
  // One hundred source bytes are 100 mono 8-bit samples. Each becomes two 16-bit values, hence 400
  // bytes.
  ASSERT_EQ(acmStreamSize(has, 100, &out, ACM_STREAMSIZEF_SOURCE), 0u);
  EXPECT_EQ(out, 400u);
  BYTE src[3] = {0x80, 0xFF, 0x00};
  int16_t dst[6] = {};
  ACMSTREAMHEADER h{};
  h.cbStruct = sizeof h;
  h.pbSrc = src;
  h.cbSrcLength = 3;
  h.pbDst = reinterpret_cast<LPBYTE>(dst);
  h.cbDstLength = sizeof dst;
  // A header must be prepared before it is converted and unprepared afterwards; skipping the first
  // step is an error.
  EXPECT_EQ(acmStreamConvert(has, &h, 0), (MMRESULT)ACMERR_UNPREPARED);
  ASSERT_EQ(acmStreamPrepareHeader(has, &h, 0), 0u);
  ASSERT_EQ(acmStreamConvert(has, &h, ACM_STREAMCONVERTF_START | ACM_STREAMCONVERTF_END), 0u);
  EXPECT_EQ(h.cbSrcLengthUsed, 3u);
  EXPECT_EQ(h.cbDstLengthUsed, 12u);
  // 8-bit PCM is unsigned with its zero at 0x80, so a byte b becomes (b - 128) x 256, written once
  // per channel: 0xFF gives 127 x 256 and 0x00 gives -32768.
  const int16_t expect[6] = {0, 0, 127 * 256, 127 * 256, -32768, -32768};
  EXPECT_EQ(std::memcmp(dst, expect, sizeof dst), 0);
  EXPECT_EQ(acmStreamUnprepareHeader(has, &h, 0), 0u);
  EXPECT_EQ(acmStreamClose(has, 0), 0u);
  EXPECT_EQ(acmStreamClose(has, 0), (MMRESULT)MMSYSERR_INVALHANDLE);
  WAVEFORMATEX suggested{};
  suggested.wFormatTag = WAVE_FORMAT_PCM;
  // Only the format tag is prescribed; the call fills in the rest, widening to 16 bits and keeping
  // the source's one channel.
  ASSERT_EQ(acmFormatSuggest(nullptr, &m8, &suggested, sizeof suggested, ACM_FORMATSUGGESTF_WFORMATTAG), 0u);
  EXPECT_EQ(suggested.wBitsPerSample, 16);
  EXPECT_EQ(suggested.nChannels, 1);
  DWORD max = 0;
  ASSERT_EQ(acmMetrics(nullptr, ACM_METRIC_MAX_SIZE_FORMAT, &max), 0u);
  // 18 bytes is the size of a WAVEFORMATEX.
  EXPECT_GE(max, 18u);
}

TEST(WinMMap, ViewsAndHandles) {
  char d[] = "/tmp/orbit-mmap-XXXXXX";
  ASSERT_NE(mkdtemp(d), nullptr);
  const std::string file = std::string(d) + "/f.bin";
  std::vector<BYTE> bytes(200000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = (BYTE)(i * 7);
  FILE* f = fopen(file.c_str(), "wb");
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
  SYSTEM_INFO si;
  GetSystemInfo(&si);
  EXPECT_EQ(si.dwAllocationGranularity, 65536u);
  HANDLE h = CreateFile(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD high = 1;
  EXPECT_EQ(GetFileSize(h, &high), 200000u);
  EXPECT_EQ(high, 0u);
  HANDLE m = CreateFileMapping(h, nullptr, PAGE_READONLY, 0, 0, nullptr);
  ASSERT_NE(m, nullptr);
  CloseHandle(h);  // the mapping outlives the file handle
  // View offsets must be multiples of the 65536 allocation granularity, so a page-aligned 4096 is
  // still refused.
  EXPECT_EQ(MapViewOfFile(m, FILE_MAP_READ, 0, 4096, 100), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_MAPPED_ALIGNMENT);
  EXPECT_EQ(MapViewOfFile(m, FILE_MAP_READ, 0, 131072, 200000), nullptr);  // past the end
  HANDLE dup = nullptr;
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), m, GetCurrentProcess(), &dup, 0, FALSE, DUPLICATE_SAME_ACCESS));
  CloseHandle(m);
  // A length of 0 maps from the offset to the end of the file: 200000 - 65536 = 134464 bytes.
  const BYTE* v = static_cast<const BYTE*>(MapViewOfFile(dup, FILE_MAP_READ, 0, 65536, 0));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v[10], bytes[65536 + 10]);
  CloseHandle(dup);  // the view keeps the mapping
  EXPECT_EQ(v[200000 - 65536 - 1], bytes.back());
  EXPECT_FALSE(MappedViewFaulted(v));
  ASSERT_EQ(truncate(file.c_str(), 70000), 0);
  // Index 100000 of the view is file offset 165536, well behind the cut at 70000. A plain mapping
  // would raise SIGBUS here. The view must read zeros instead and remember the fault, so a reader
  // checks MappedViewFaulted after using the data.
  EXPECT_EQ(v[100000], 0);  // past the cut: zeros, no signal
  EXPECT_TRUE(MappedViewFaulted(v));
  EXPECT_TRUE(UnmapViewOfFile(v));
  // The first call removed the view, so its address is no longer known.
  EXPECT_FALSE(UnmapViewOfFile(v));
  std::filesystem::remove_all(d);
}
