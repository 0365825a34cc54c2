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
  ASSERT_EQ(acmStreamOpen(&has, nullptr, &pcm, &pcm, nullptr, 0, 0, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(acmStreamMessage(has, ACMDM_USER + 1, 0, 0), (LRESULT)MMSYSERR_NOTSUPPORTED);
  acmStreamClose(has, 0);
  EXPECT_EQ(acmDriverRemove(added, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(Drivers(0).size(), 6u);
}

TEST(WinACM, FormatEnumListsWhatTheSourceConvertsTo) {
  for (WORD ch : {1, 2}) {
    SCOPED_TRACE(ch);
    WAVEFORMATEX src{1, ch, 22050, 22050u * 2 * ch, (WORD)(2 * ch), 16, 0};
    std::vector<uint8_t> buffer(64);
    std::memcpy(buffer.data(), &src, sizeof src);
    ACMFORMATDETAILS fd{};
    fd.cbStruct = sizeof fd;
    fd.pwfx = reinterpret_cast<WAVEFORMATEX*>(buffer.data());
    fd.cbwfx = (DWORD)buffer.size();
    std::vector<std::vector<uint8_t>> seen;
    ASSERT_EQ(acmFormatEnum(
                  nullptr, &fd,
                  [](HACMDRIVERID, LPACMFORMATDETAILS d, DWORD_PTR inst, DWORD) -> BOOL {
                    const auto* b = reinterpret_cast<const uint8_t*>(d->pwfx);
                    reinterpret_cast<std::vector<std::vector<uint8_t>>*>(inst)->emplace_back(
                        b, b + 18 + d->pwfx->cbSize);
                    return TRUE;
                  },
                  reinterpret_cast<DWORD_PTR>(&seen), ACM_FORMATENUMF_CONVERT),
              MMSYSERR_NOERROR);
    std::set<WORD> tags;
    for (auto& r : seen) {
      auto* f = reinterpret_cast<WAVEFORMATEX*>(r.data());
      tags.insert(f->wFormatTag);
      EXPECT_EQ(f->nSamplesPerSec, 22050u);
      if (f->wFormatTag != WAVE_FORMAT_PCM) {
        EXPECT_EQ(f->nChannels, ch);
      }
      EXPECT_EQ(acmStreamOpen(nullptr, nullptr, &src, f, nullptr, 0, 0, ACM_STREAMOPENF_QUERY), MMSYSERR_NOERROR);
    }
    std::set<WORD> want = {WAVE_FORMAT_PCM, WAVE_FORMAT_ADPCM, WAVE_FORMAT_IMA_ADPCM, WAVE_FORMAT_ALAW,
                           WAVE_FORMAT_MULAW};
    if (ch == 1) want.insert(WAVE_FORMAT_GSM610);
    EXPECT_EQ(tags, want);  // Layer-3 decodes only
  }
}
