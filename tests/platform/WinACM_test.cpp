// The drivers of the Audio Compression Manager stand-in: listing, details,
// the formats a source converts to, and added drivers taking streams.
#include "win/WinACM.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "win/WinACMCodecs.h"

namespace {

// Collects each driver's id with its support flags, in enumeration order. The callback is a lambda
// without captures, as it must convert to a plain function pointer, so the vector travels through
// the DWORD_PTR instance value.
std::vector<std::pair<HACMDRIVERID, DWORD>> Drivers(DWORD Flags) {
  std::vector<std::pair<HACMDRIVERID, DWORD>> v;
  acmDriverEnum(
      [](HACMDRIVERID id, DWORD_PTR inst, DWORD support) -> BOOL {
        reinterpret_cast<std::vector<std::pair<HACMDRIVERID, DWORD>>*>(inst)->emplace_back(id, support);
        return TRUE;
      },
      reinterpret_cast<DWORD_PTR>(&v), Flags);
  return v;
}

std::string Lower(std::string s) {
  for (char& c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}

// The records acmFormatEnum gives for Shape (the source with CONVERT).
std::vector<std::vector<uint8_t>> EnumFormats(HACMDRIVER Had, const WAVEFORMATEX& Shape, DWORD Flags, WORD Tag = 0) {
  // Larger than the 18-byte header because compressed formats append cbSize extra bytes to it, and
  // the enumeration gets this buffer for its records.
  std::vector<uint8_t> buffer(64);
  std::memcpy(buffer.data(), &Shape, sizeof Shape);
  ACMFORMATDETAILS fd{};
  fd.cbStruct = sizeof fd;
  fd.dwFormatTag = Tag;
  fd.pwfx = reinterpret_cast<WAVEFORMATEX*>(buffer.data());
  fd.cbwfx = (DWORD)buffer.size();
  std::vector<std::vector<uint8_t>> seen;
  // EXPECT, not ASSERT: a fatal assertion needs a function returning void. A failure is recorded
  // and the records gathered so far are still returned.
  EXPECT_EQ(acmFormatEnum(
                Had, &fd,
                [](HACMDRIVERID, LPACMFORMATDETAILS d, DWORD_PTR inst, DWORD) -> BOOL {
                  const auto* b = reinterpret_cast<const uint8_t*>(d->pwfx);
                  // Copies the header and its cbSize extra bytes, so the record stays usable after
                  // the callback and can be compared byte by byte.
                  reinterpret_cast<std::vector<std::vector<uint8_t>>*>(inst)->emplace_back(b,
                                                                                          b + 18 + d->pwfx->cbSize);
                  return TRUE;
                },
                reinterpret_cast<DWORD_PTR>(&seen), Flags),
            MMSYSERR_NOERROR);
  return seen;
}

// A driver procedure for acmDriverAdd that names itself but turns down each stream. Its answer to
// ACMDM_STREAM_OPEN, ACMERR_NOTPOSSIBLE, says that it can't do this conversion, which lets the
// search go on to the next driver.
LRESULT Refusing(DWORD_PTR, HACMDRIVERID, UINT msg, LPARAM lParam1, LPARAM) {
  if (msg == ACMDM_DRIVER_DETAILS) {
    std::strcpy(reinterpret_cast<ACMDRIVERDETAILS*>(lParam1)->szLongName, "test driver");
    return MMSYSERR_NOERROR;
  }
  return msg == ACMDM_STREAM_OPEN ? ACMERR_NOTPOSSIBLE : MMSYSERR_NOTSUPPORTED;
}

}  // namespace

TEST(WinACM, TheBuiltInDriversAreListedWithTheirNames) {
  const auto drivers = Drivers(ACM_DRIVERENUMF_NOLOCAL);
  std::vector<std::string> names;
  for (auto [id, support] : drivers) {
    ACMDRIVERDETAILS d{};
    d.cbStruct = sizeof d;
    ASSERT_EQ(acmDriverDetails(id, &d, 0), MMSYSERR_NOERROR);
    names.push_back(Lower(d.szLongName));
    EXPECT_EQ(support & ACMDRIVERDETAILS_SUPPORTF_LOCAL, 0u);
    HACMDRIVER h = nullptr;
    ASSERT_EQ(acmDriverOpen(&h, id, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(acmDriverClose(h, 0), MMSYSERR_NOERROR);
  }
  EXPECT_EQ(names.size(), 6u);
  // The Layer-3 decoder is found by these words in its long name.
  EXPECT_EQ(std::count_if(names.begin(), names.end(),
                          [](const std::string& n) {
                            return n.find("fraunhofer") != n.npos && n.find("mpeg") != n.npos &&
                                   n.find("layer-3") != n.npos;
                          }),
            1);
  DWORD count = 0;
  ASSERT_EQ(acmMetrics(nullptr, ACM_METRIC_COUNT_DRIVERS, &count), MMSYSERR_NOERROR);
  EXPECT_EQ(count, 6u);

  // An added driver is local: listed, but not with NOLOCAL, and counted.
  HACMDRIVERID added = nullptr;
  ASSERT_EQ(acmDriverAdd(&added, nullptr, reinterpret_cast<LPARAM>(&Refusing), 0, ACM_DRIVERADDF_FUNCTION),
            MMSYSERR_NOERROR);
  EXPECT_EQ(Drivers(ACM_DRIVERENUMF_NOLOCAL).size(), 6u);
  const auto all = Drivers(0);
  ASSERT_EQ(all.size(), 7u);
  EXPECT_EQ(all[0].first, added);
  EXPECT_NE(all[0].second & ACMDRIVERDETAILS_SUPPORTF_LOCAL, 0u);
  ACMDRIVERDETAILS d{};
  d.cbStruct = sizeof d;
  ASSERT_EQ(acmDriverDetails(added, &d, 0), MMSYSERR_NOERROR);
  EXPECT_STREQ(d.szLongName, "test driver");
  ASSERT_EQ(acmMetrics(nullptr, ACM_METRIC_COUNT_DRIVERS, &count), MMSYSERR_NOERROR);
  EXPECT_EQ(count, 7u);
  // A driver that refuses leaves the stream to the built-in ones.
  WAVEFORMATEX pcm{1, 1, 8000, 16000, 2, 16, 0};
  HACMSTREAM has = nullptr;
  // No driver is named, so the ACM looks for one itself; opening PCM to the same PCM succeeds
  // although the added driver refuses it.
  ASSERT_EQ(acmStreamOpen(&has, nullptr, &pcm, &pcm, nullptr, 0, 0, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(acmStreamMessage(has, ACMDM_USER + 1, 0, 0), (LRESULT)MMSYSERR_NOTSUPPORTED);
  acmStreamClose(has, 0);
  // The added driver would otherwise stay listed for the tests that follow, which expect exact
  // lists.
  EXPECT_EQ(acmDriverRemove(added, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(Drivers(0).size(), 6u);
}

TEST(WinACM, FormatEnumListsWhatTheSourceConvertsTo) {
  for (WORD ch : {1, 2}) {
    SCOPED_TRACE(ch);
    // 16-bit samples take 2 bytes per channel, so the block is 2 * ch bytes: mono runs at 44100
    // bytes per second, stereo at 88200.
    WAVEFORMATEX src{1, ch, 22050, 22050u * 2 * ch, (WORD)(2 * ch), 16, 0};
    std::vector<std::vector<uint8_t>> seen = EnumFormats(nullptr, src, ACM_FORMATENUMF_CONVERT);
    std::set<WORD> tags;
    for (auto& r : seen) {
      auto* f = reinterpret_cast<WAVEFORMATEX*>(r.data());
      tags.insert(f->wFormatTag);
      EXPECT_EQ(f->nSamplesPerSec, 22050u);
      // PCM results may change the channel count; a compressed format has to keep the source's.
      if (f->wFormatTag != WAVE_FORMAT_PCM) {
        EXPECT_EQ(f->nChannels, ch);
      }
      // ACM_STREAMOPENF_QUERY only asks whether the conversion is possible, so no stream is opened
      // and the first argument may be null. Each listed format must be one the source really
      // converts to.
      EXPECT_EQ(acmStreamOpen(nullptr, nullptr, &src, f, nullptr, 0, 0, ACM_STREAMOPENF_QUERY), MMSYSERR_NOERROR);
    }
    std::set<WORD> want = {WAVE_FORMAT_PCM, WAVE_FORMAT_ADPCM, WAVE_FORMAT_IMA_ADPCM, WAVE_FORMAT_ALAW,
                           WAVE_FORMAT_MULAW};
    // GSM 6.10 is mono, so it joins only for one channel.
    if (ch == 1) want.insert(WAVE_FORMAT_GSM610);
    EXPECT_EQ(tags, want);  // Layer-3 decodes only
  }
}

namespace {
struct TagSeen {
  WORD Tag;
  std::string Name;
  DWORD Formats;
};
}  // namespace

TEST(WinACM, FormatTagsOfTheBuiltInDrivers) {
  std::vector<TagSeen> seen;
  ACMFORMATTAGDETAILS t{};
  t.cbStruct = sizeof t;
  ASSERT_EQ(acmFormatTagEnum(
                nullptr, &t,
                [](HACMDRIVERID, LPACMFORMATTAGDETAILS d, DWORD_PTR inst, DWORD) -> BOOL {
                  reinterpret_cast<std::vector<TagSeen>*>(inst)->push_back(
                      {(WORD)d->dwFormatTag, d->szFormatTag, d->cStandardFormats});
                  return TRUE;
                },
                reinterpret_cast<DWORD_PTR>(&seen), 0),
            MMSYSERR_NOERROR);
  const std::vector<std::pair<WORD, std::string>> want = {
      {WAVE_FORMAT_PCM, "PCM"},           {WAVE_FORMAT_ADPCM, "Microsoft ADPCM"}, {WAVE_FORMAT_IMA_ADPCM, "IMA ADPCM"},
      {WAVE_FORMAT_ALAW, "CCITT A-Law"},  {WAVE_FORMAT_MULAW, "CCITT u-Law"},    {WAVE_FORMAT_GSM610, "GSM 6.10"},
      {WAVE_FORMAT_MPEGLAYER3, "MPEG Layer-3"}};
  ASSERT_EQ(seen.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(seen[i].Tag, want[i].first);
    EXPECT_EQ(seen[i].Name, want[i].second);
  }
  EXPECT_EQ(seen[0].Formats, 20u);  // 8 and 16 bit, mono and stereo, five rates
  EXPECT_EQ(seen[6].Formats, 0u);   // Layer-3 decodes only

  ACMFORMATTAGDETAILS d{};
  d.cbStruct = sizeof d;
  d.dwFormatTag = WAVE_FORMAT_GSM610;
  ASSERT_EQ(acmFormatTagDetails(nullptr, &d, ACM_FORMATTAGDETAILSF_FORMATTAG), MMSYSERR_NOERROR);
  EXPECT_STREQ(d.szFormatTag, "GSM 6.10");
  EXPECT_EQ(d.dwFormatTagIndex, 5u);
  // GSM 6.10 records carry extra data after the 18-byte WAVEFORMATEX header.
  EXPECT_GT(d.cbFormatSize, 18u);
  d.dwFormatTag = 0x674F;
  EXPECT_EQ(acmFormatTagDetails(nullptr, &d, ACM_FORMATTAGDETAILSF_FORMATTAG), (MMRESULT)ACMERR_NOTPOSSIBLE);
  // The lookup by index ignores the tag left from the failed call and overwrites it; index 2
  // counts from 0, after PCM and ADPCM.
  d.dwFormatTagIndex = 2;
  ASSERT_EQ(acmFormatTagDetails(nullptr, &d, ACM_FORMATTAGDETAILSF_INDEX), MMSYSERR_NOERROR);
  EXPECT_EQ(d.dwFormatTag, (DWORD)WAVE_FORMAT_IMA_ADPCM);
}

TEST(WinACM, FormatEnumWithoutASourceListsTheDriversFormats) {
  // PCM, stereo, 22050 Hz: 8 and 16 bit, as the records are laid out.
  const WAVEFORMATEX shape{0, 2, 22050, 0, 0, 0, 0};
  // The flags choose which fields filter the list: the tag comes from fd.dwFormatTag, the channels
  // and the rate from shape. The zero fields are not asked for, so both sample sizes come back.
  const auto pcm = EnumFormats(nullptr, shape, ACM_FORMATENUMF_WFORMATTAG | ACM_FORMATENUMF_NCHANNELS |
                                                  ACM_FORMATENUMF_NSAMPLESPERSEC, WAVE_FORMAT_PCM);
  // Little-endian bytes: 22050 is 0x5622 and shows as 0x22, 0x56. At 16 bits the byte rate is
  // 22050 * 4 = 88200 = 0x15888, written 0x88, 0x58, 1, 0; at 8 bits it is 44100 = 0xAC44. The
  // last two bytes are cbSize, 0 for PCM.
  const std::vector<std::vector<uint8_t>> want = {
      {1, 0, 2, 0, 0x22, 0x56, 0, 0, 0x44, 0xAC, 0, 0, 2, 0, 8, 0, 0, 0},
      {1, 0, 2, 0, 0x22, 0x56, 0, 0, 0x88, 0x58, 1, 0, 4, 0, 16, 0, 0, 0}};
  EXPECT_EQ(pcm, want);
  // An opened driver lists only its own formats.
  HACMDRIVERID gsm = nullptr;
  for (auto [id, support] : Drivers(0)) {
    ACMDRIVERDETAILS d{};
    d.cbStruct = sizeof d;
    acmDriverDetails(id, &d, 0);
    if (std::string(d.szShortName) == "GSM 6.10") gsm = id;
  }
  ASSERT_NE(gsm, nullptr);
  HACMDRIVER had = nullptr;
  ASSERT_EQ(acmDriverOpen(&had, gsm, 0), MMSYSERR_NOERROR);
  // With no filter flags the stereo shape does not narrow the list, so the mono GSM formats still
  // appear.
  const auto own = EnumFormats(had, shape, 0);
  EXPECT_FALSE(own.empty());
  for (const auto& r : own) {
    // Rebuilds wFormatTag from its low and high byte; r[2] is the low byte of nChannels.
    EXPECT_EQ(r[0] | r[1] << 8, WAVE_FORMAT_GSM610);
    EXPECT_EQ(r[2], 1);
  }
  acmDriverClose(had, 0);
}
