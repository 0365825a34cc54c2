#include "win/WinACM.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>

namespace {

struct PCMShape {
  int channels;
  int bytes;  // per value: 1 or 2
  DWORD rate;
};

// The shapes the PCM converter takes: integer PCM, 8 or 16 bits, one or two
// channels, a consistent block align.
bool IsIntegerPCM(const WAVEFORMATEX* f) {
  if (f->wFormatTag == WAVE_FORMAT_PCM) return true;
  if (f->wFormatTag != WAVE_FORMAT_EXTENSIBLE || f->cbSize < 22) return false;
  static const GUID Pcm = {0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
  const auto* x = reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(f);
  GUID g;
  std::memcpy(&g, &x->SubFormat, sizeof g);
  return g == Pcm && x->Samples.wValidBitsPerSample == f->wBitsPerSample;
}

bool GetShape(const WAVEFORMATEX* f, PCMShape& s) {
  if (!f || !IsIntegerPCM(f)) return false;
  if (f->nChannels < 1 || f->nChannels > 2 || (f->wBitsPerSample != 8 && f->wBitsPerSample != 16)) return false;
  if (f->nSamplesPerSec == 0 || f->nBlockAlign != f->nChannels * f->wBitsPerSample / 8) return false;
  s = PCMShape{f->nChannels, f->wBitsPerSample / 8, f->nSamplesPerSec};
  return true;
}

struct AcmStream {
  PCMShape src, dst;
};

std::mutex StreamLock;
std::set<AcmStream*>& Streams() {
  static auto* s = new std::set<AcmStream*>;
  return *s;
}

AcmStream* FindStream(HACMSTREAM has) {
  std::lock_guard<std::mutex> g(StreamLock);
  auto* p = reinterpret_cast<AcmStream*>(has);
  return Streams().count(p) ? p : nullptr;
}

inline int ReadValue(const uint8_t* p, int bytes) {
  if (bytes == 1) return ((int)*p - 128) * 256;
  return (int16_t)(uint16_t)(p[0] | (p[1] << 8));
}

inline void WriteValue(uint8_t* p, int bytes, int v) {
  if (bytes == 1) {
    *p = (uint8_t)((v >> 8) + 128);
  } else {
    p[0] = (uint8_t)(v & 0xFF);
    p[1] = (uint8_t)((v >> 8) & 0xFF);
  }
}

}  // namespace

MMRESULT acmStreamOpen(LPHACMSTREAM phas, HACMDRIVER, LPWAVEFORMATEX pwfxSrc, LPWAVEFORMATEX pwfxDst, void* pwfltr,
                       DWORD_PTR, DWORD_PTR, DWORD fdwOpen) {
  if (!pwfxSrc || !pwfxDst) return MMSYSERR_INVALPARAM;
  if (fdwOpen & ACM_STREAMOPENF_ASYNC) return MMSYSERR_INVALFLAG;
  PCMShape s, d;
  if (pwfltr || !GetShape(pwfxSrc, s) || !GetShape(pwfxDst, d) || s.rate != d.rate) return ACMERR_NOTPOSSIBLE;
  if (fdwOpen & ACM_STREAMOPENF_QUERY) {
    if (phas) *phas = nullptr;
    return MMSYSERR_NOERROR;
  }
  if (!phas) return MMSYSERR_INVALPARAM;
  auto* st = new AcmStream{s, d};
  std::lock_guard<std::mutex> g(StreamLock);
  Streams().insert(st);
  *phas = reinterpret_cast<HACMSTREAM>(st);
  return MMSYSERR_NOERROR;
}

MMRESULT acmStreamClose(HACMSTREAM has, DWORD) {
  std::lock_guard<std::mutex> g(StreamLock);
  auto* p = reinterpret_cast<AcmStream*>(has);
  if (!Streams().erase(p)) return MMSYSERR_INVALHANDLE;
  delete p;
  return MMSYSERR_NOERROR;
}

MMRESULT acmStreamSize(HACMSTREAM has, DWORD cbInput, LPDWORD pdwOutputBytes, DWORD fdwSize) {
  AcmStream* st = FindStream(has);
  if (!st) return MMSYSERR_INVALHANDLE;
  if (!pdwOutputBytes) return MMSYSERR_INVALPARAM;
  const DWORD sa = (DWORD)(st->src.channels * st->src.bytes), da = (DWORD)(st->dst.channels * st->dst.bytes);
  if (fdwSize == ACM_STREAMSIZEF_SOURCE)
    *pdwOutputBytes = (DWORD)std::min<uint64_t>((uint64_t)(cbInput / sa) * da, 0xFFFFFFFFu);
  else if (fdwSize == ACM_STREAMSIZEF_DESTINATION)
    *pdwOutputBytes = (DWORD)std::min<uint64_t>((uint64_t)(cbInput / da) * sa, 0xFFFFFFFFu);
  else
    return MMSYSERR_INVALFLAG;
  return *pdwOutputBytes ? MMSYSERR_NOERROR : ACMERR_NOTPOSSIBLE;
}

MMRESULT acmStreamPrepareHeader(HACMSTREAM has, LPACMSTREAMHEADER pash, DWORD) {
  if (!FindStream(has)) return MMSYSERR_INVALHANDLE;
  if (!pash || pash->cbStruct < sizeof(ACMSTREAMHEADER) || !pash->pbSrc || !pash->pbDst) return MMSYSERR_INVALPARAM;
  pash->fdwStatus |= ACMSTREAMHEADER_STATUSF_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT acmStreamUnprepareHeader(HACMSTREAM has, LPACMSTREAMHEADER pash, DWORD) {
  if (!FindStream(has)) return MMSYSERR_INVALHANDLE;
  if (!pash) return MMSYSERR_INVALPARAM;
  if (!(pash->fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED)) return ACMERR_UNPREPARED;
  pash->fdwStatus &= ~ACMSTREAMHEADER_STATUSF_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT acmStreamConvert(HACMSTREAM has, LPACMSTREAMHEADER pash, DWORD) {
  AcmStream* st = FindStream(has);
  if (!st) return MMSYSERR_INVALHANDLE;
  if (!pash) return MMSYSERR_INVALPARAM;
  if (!(pash->fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED)) return ACMERR_UNPREPARED;
  const int sc = st->src.channels, sb = st->src.bytes, dc = st->dst.channels, db = st->dst.bytes;
  const DWORD frames = std::min(pash->cbSrcLength / (DWORD)(sc * sb), pash->cbDstLength / (DWORD)(dc * db));
  const uint8_t* s = pash->pbSrc;
  uint8_t* d = pash->pbDst;
  for (DWORD i = 0; i < frames; ++i) {
    const int l = ReadValue(s, sb);
    const int r = sc == 2 ? ReadValue(s + sb, sb) : l;
    s += sc * sb;
    if (dc == 1) {
      WriteValue(d, db, sc == 2 ? (l + r) >> 1 : l);
    } else {
      WriteValue(d, db, l);
      WriteValue(d + db, db, r);
    }
    d += dc * db;
  }
  pash->cbSrcLengthUsed = frames * (DWORD)(sc * sb);
  pash->cbDstLengthUsed = frames * (DWORD)(dc * db);
  pash->fdwStatus |= ACMSTREAMHEADER_STATUSF_DONE;
  return MMSYSERR_NOERROR;
}

LRESULT acmStreamMessage(HACMSTREAM has, UINT, LPARAM, LPARAM) {
  return FindStream(has) ? MMSYSERR_NOTSUPPORTED : MMSYSERR_INVALHANDLE;
}

MMRESULT acmFormatSuggest(HACMDRIVER, LPWAVEFORMATEX pwfxSrc, LPWAVEFORMATEX pwfxDst, DWORD cbwfxDst,
                          DWORD fdwSuggest) {
  if (!pwfxSrc || !pwfxDst || cbwfxDst < 16) return MMSYSERR_INVALPARAM;
  PCMShape s;
  if (!GetShape(pwfxSrc, s)) return ACMERR_NOTPOSSIBLE;
  if ((fdwSuggest & ACM_FORMATSUGGESTF_WFORMATTAG) && pwfxDst->wFormatTag != WAVE_FORMAT_PCM)
    return ACMERR_NOTPOSSIBLE;
  if ((fdwSuggest & ACM_FORMATSUGGESTF_NSAMPLESPERSEC) && pwfxDst->nSamplesPerSec != s.rate)
    return ACMERR_NOTPOSSIBLE;
  WAVEFORMATEX r{};
  r.wFormatTag = WAVE_FORMAT_PCM;
  r.nChannels = (fdwSuggest & ACM_FORMATSUGGESTF_NCHANNELS) ? pwfxDst->nChannels : (WORD)s.channels;
  r.wBitsPerSample = (fdwSuggest & ACM_FORMATSUGGESTF_WBITSPERSAMPLE) ? pwfxDst->wBitsPerSample : (WORD)16;
  r.nSamplesPerSec = s.rate;
  if (r.nChannels < 1 || r.nChannels > 2 || (r.wBitsPerSample != 8 && r.wBitsPerSample != 16))
    return ACMERR_NOTPOSSIBLE;
  r.nBlockAlign = (WORD)(r.nChannels * r.wBitsPerSample / 8);
  r.nAvgBytesPerSec = r.nSamplesPerSec * r.nBlockAlign;
  r.cbSize = 0;
  std::memcpy(pwfxDst, &r, std::min<DWORD>(cbwfxDst, sizeof r));
  return MMSYSERR_NOERROR;
}

MMRESULT acmMetrics(HACMOBJ, UINT uMetric, LPVOID pMetric) {
  if (!pMetric) return MMSYSERR_INVALPARAM;
  DWORD* out = static_cast<DWORD*>(pMetric);
  switch (uMetric) {
    case ACM_METRIC_COUNT_DRIVERS:
    case ACM_METRIC_COUNT_CONVERTERS:
      *out = 1;
      return MMSYSERR_NOERROR;
    case ACM_METRIC_COUNT_CODECS:
      *out = 0;
      return MMSYSERR_NOERROR;
    case ACM_METRIC_MAX_SIZE_FORMAT:
      *out = sizeof(WAVEFORMATEX);
      return MMSYSERR_NOERROR;
    default:
      return MMSYSERR_NOTSUPPORTED;
  }
}
