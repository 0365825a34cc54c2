/*
 * Implements the Windows Audio Compression Manager calls on a table of built-in drivers plus
 * drivers a program adds at run time. acmStreamOpen picks one conversion path (an added driver's
 * procedure, plain PCM, PCM through libsoxr, a block codec or a stream decoder) and stores it in
 * an AcmStream, whose address is the handle; the size and convert calls branch on what that record
 * holds. Handles are checked against sets of live pointers before they are dereferenced, and the
 * locks are released before a driver or callback is called. The enumeration calls build candidate
 * format records from the built-in drivers and pass them to the caller's function.
 */
#include "win/WinACM.h"

#include "win/WinACMCodecs.h"

#include <soxr.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <memory>
#include <set>
#include <vector>

namespace {

struct PCMShape {
  int channels;
  int bytes;  // per value: 1 or 2
  DWORD rate;
};

// The shapes the PCM converter takes: integer PCM, 8 or 16 bits, one or two
// channels, a consistent block align.
bool IsIntegerPCM(const WAVEFORMATEX* f) {
  // The plain tag is enough here; the other fields are judged by GetShape.
  if (f->wFormatTag == WAVE_FORMAT_PCM) return true;
  // An extensible record carries 22 bytes after the 18 of WAVEFORMATEX; with a smaller cbSize the
  // fields read below would lie outside the caller's record.
  if (f->wFormatTag != WAVE_FORMAT_EXTENSIBLE || f->cbSize < 22) return false;
  static const GUID Pcm = {0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
  const auto* x = reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(f);
  GUID g;
  std::memcpy(&g, &x->SubFormat, sizeof g);
  // Samples with fewer valid bits than their container are refused, such as 12 valid bits in 16,
  // because ReadValue uses the full width.
  return g == Pcm && x->Samples.wValidBitsPerSample == f->wBitsPerSample;
}

// Reduces a caller's format to a PCMShape. A null or unsupported format gives false and leaves s
// untouched, so callers may go on to try the format as a codec's.
bool GetShape(const WAVEFORMATEX* f, PCMShape& s) {
  if (!f || !IsIntegerPCM(f)) return false;
  if (f->nChannels < 1 || f->nChannels > 2 || (f->wBitsPerSample != 8 && f->wBitsPerSample != 16)) return false;
  // A zero rate is refused here, which keeps it out of the divisions in acmStreamSize. The block
  // align must fit the other fields: stereo at 16 bits needs 2 * 16 / 8 = 4.
  if (f->nSamplesPerSec == 0 || f->nBlockAlign != f->nChannels * f->wBitsPerSample / 8) return false;
  s = PCMShape{f->nChannels, f->wBitsPerSample / 8, f->nSamplesPerSec};
  return true;
}


// The drivers: the built-in ones, then those added (asked first).
struct DriverEntry {
  // Both names are borrowed pointers to string literals; the entry does not free them.
  const char* ShortName;
  const char* LongName;
  DWORD Support;
  // The format tags a built-in driver handles; left empty for an added driver.
  std::vector<WORD> Tags;
  // Null marks a built-in entry, and the code tests this field to tell the two kinds apart before
  // calling Send.
  ACMDRIVERPROC Proc = nullptr;  // added drivers
  DWORD_PTR Id = 0;
  // Set for a driver added without the global flag; acmDriverEnum can leave such drivers out.
  bool Local = false;
};

// The address of an entry serves as its driver ID, so the entries must stay in one place for the
// life of the process. PCM must stay at index 0: the format enumeration treats that index as the
// PCM converter and the others as codecs.
DriverEntry* BuiltInDrivers() {
  static DriverEntry d[] = {
      {"PCM", "PCM converter", ACMDRIVERDETAILS_SUPPORTF_CONVERTER, {WAVE_FORMAT_PCM}},
      {"MS ADPCM", "MS ADPCM codec", ACMDRIVERDETAILS_SUPPORTF_CODEC, {WAVE_FORMAT_ADPCM}},
      {"IMA ADPCM", "IMA ADPCM codec", ACMDRIVERDETAILS_SUPPORTF_CODEC, {WAVE_FORMAT_IMA_ADPCM}},
      {"G.711", "CCITT G.711 A-law and u-law codec", ACMDRIVERDETAILS_SUPPORTF_CODEC,
       {WAVE_FORMAT_ALAW, WAVE_FORMAT_MULAW}},
      {"GSM 6.10", "GSM 6.10 audio codec", ACMDRIVERDETAILS_SUPPORTF_CODEC, {WAVE_FORMAT_GSM610}},
      {"MPEG Layer-3", "MPEG Layer-3 decoder (Fraunhofer IIS compatible)", ACMDRIVERDETAILS_SUPPORTF_CODEC,
       {WAVE_FORMAT_MPEGLAYER3}},
  };
  return d;
}
// Must equal the number of entries in the table above, since the loops index the table up to this
// count.
constexpr int BuiltInCount = 6;

// Guards the added list and the set of open driver handles. It is not recursive, so FindDriver and
// OpenedDriver, which take it themselves, must be called without it.
std::mutex DriverLock;
// The list is allocated once and not deleted, so it stays usable while other static objects are
// destroyed at exit.
std::vector<DriverEntry*>& AddedDrivers() {
  static auto* v = new std::vector<DriverEntry*>;
  return *v;
}
// A driver handle is the address of its own small heap cell that points to the entry. Two opens of
// one driver thus give two handles, and closing one leaves the other valid.
std::set<DriverEntry**>& OpenDrivers() {
  static auto* v = new std::set<DriverEntry**>;
  return *v;
}

// Every driver, added ones first, as a snapshot.
std::vector<DriverEntry*> AllDrivers() {
  // Callers walk this copy without the lock, so a callback may add or remove drivers during the
  // walk without disturbing it.
  std::vector<DriverEntry*> all;
  {
    std::lock_guard<std::mutex> g(DriverLock);
    all = AddedDrivers();
  }
  for (int i = 0; i < BuiltInCount; ++i) all.push_back(&BuiltInDrivers()[i]);
  return all;
}

// Turns a driver ID back into its entry, or nullptr. The value is only compared with known
// addresses, so a stale or made-up ID is not dereferenced.
DriverEntry* FindDriver(HACMDRIVERID id) {
  auto* e = reinterpret_cast<DriverEntry*>(id);
  for (int i = 0; i < BuiltInCount; ++i)
    if (e == &BuiltInDrivers()[i]) return e;
  std::lock_guard<std::mutex> g(DriverLock);
  for (DriverEntry* a : AddedDrivers())
    if (a == e) return e;
  return nullptr;
}

// Membership in the set is tested before the cell is read, so a closed handle gives nullptr. A
// handle opened before its driver was removed still resolves, as removal keeps the entry
// allocated.
DriverEntry* OpenedDriver(HACMDRIVER had) {
  std::lock_guard<std::mutex> g(DriverLock);
  auto* p = reinterpret_cast<DriverEntry**>(had);
  return OpenDrivers().count(p) ? *p : nullptr;
}

// Delivers one message to an added driver. Proc must not be null, and the caller must hold neither
// lock, because the driver may call back into these functions.
LRESULT Send(DriverEntry* d, UINT msg, LPARAM a, LPARAM b) {
  return d->Proc(d->Id, reinterpret_cast<HACMDRIVERID>(d), msg, a, b);
}

// A PCM conversion, or a codec's decode (codec -> 16-bit PCM) or encode
// (16-bit PCM -> codec) at the same rate and channels.
struct AcmStream {
  // For a codec stream both shapes hold its PCM side; the encoded side is described by format.
  PCMShape src, dst;
  // Set for codecs with a fixed block. A stream with no codec, decoder, added driver or resampler
  // is a plain PCM conversion at one rate.
  std::unique_ptr<orbit::acm::TCodecState> codec;
  std::unique_ptr<orbit::acm::TStreamDecoder> decoder;  // Layer-3
  struct DriverEntry* added = nullptr;                 // a stream of an added driver
  soxr_t resampler = nullptr;                          // PCM at another rate
  // Set once a drain of the resampler has returned no frames; later calls with the end flag then
  // skip the drain.
  bool flushed = false;
  // Work buffers of the resampling path, kept in the stream so that their storage is reused from
  // call to call.
  std::vector<int16_t> mapped, resampled;
  ~AcmStream() {
    if (resampler) soxr_delete(resampler);
  }
  // The driver receives the address of this record with its stream messages, so the stream must
  // not move in memory while it is open.
  ACMDRVSTREAMINSTANCE instance{};
  orbit::acm::TCodecFormat format;
  bool encode = false;
  std::vector<int16_t> frames;  // one block of frames
};

// The codecs work on 16-bit frames at their own rate and channel count; a PCM side that differs in
// one of these is not converted on the way but refused.
bool IsPCM16(const PCMShape& s, const orbit::acm::TCodecFormat& f) {
  return s.bytes == 2 && s.channels == f.Channels && s.rate == f.Rate;
}

// The codec stream between Src and Dst, or nullptr when neither side is a
// codec's format the other side matches.
AcmStream* NewCodecStream(const WAVEFORMATEX* Src, const WAVEFORMATEX* Dst) {
  orbit::acm::TCodecFormat f;
  PCMShape pcm;
  bool encode;
  // The source is tried as the codec side first, which means decoding; only then is the
  // destination tried, which means encoding.
  if (orbit::acm::ParseCodecFormat(Src, f) && GetShape(Dst, pcm) && IsPCM16(pcm, f))
    encode = false;
  else if (orbit::acm::ParseCodecFormat(Dst, f) && GetShape(Src, pcm) && IsPCM16(pcm, f))
    encode = true;
  else
    return nullptr;
  auto st = std::make_unique<AcmStream>();
  // Zero frames per block marks a format without a fixed block. It goes through a stream decoder,
  // and encoding to it is refused.
  if (f.FramesPerBlock == 0) {
    if (encode) return nullptr;
    st->decoder = orbit::acm::NewStreamDecoder(f);
    if (!st->decoder) return nullptr;
  } else {
    st->codec = orbit::acm::NewCodecState(f);
    if (!st->codec) return nullptr;
  }
  st->src = st->dst = pcm;
  st->encode = encode;
  // Holds one block of interleaved values, for example 505 stereo frames as 1010 values. It stays
  // empty for a stream decoder.
  st->frames.resize((size_t)f.FramesPerBlock * f.Channels);
  // Moved last, because the lines above still read f.
  st->format = std::move(f);
  return st.release();
}

// Guards the set of live streams; the conversion work itself runs after the lock is released.
std::mutex StreamLock;
std::set<AcmStream*>& Streams() {
  static auto* s = new std::set<AcmStream*>;
  return *s;
}

// Accepts a handle only if its address is in the live set, so a closed or foreign handle yields
// nullptr without being dereferenced.
AcmStream* FindStream(HACMSTREAM has) {
  std::lock_guard<std::mutex> g(StreamLock);
  auto* p = reinterpret_cast<AcmStream*>(has);
  return Streams().count(p) ? p : nullptr;
}

// Brings one value to the signed 16-bit range. Eight-bit PCM is unsigned with 128 as silence: 0
// becomes -32768, 128 becomes 0 and 255 becomes 32512. Sixteen-bit values are put together from
// two little-endian bytes, so the pointer needs no alignment, and the cast restores the sign.
inline int ReadValue(const uint8_t* p, int bytes) {
  if (bytes == 1) return ((int)*p - 128) * 256;
  return (int16_t)(uint16_t)(p[0] | (p[1] << 8));
}

// The reverse of ReadValue, for v in -32768..32767. Eight-bit output keeps the upper byte: 32767
// gives 127 + 128 = 255, and -32768 gives 0.
inline void WriteValue(uint8_t* p, int bytes, int v) {
  if (bytes == 1) {
    *p = (uint8_t)((v >> 8) + 128);
  } else {
    p[0] = (uint8_t)(v & 0xFF);
    p[1] = (uint8_t)((v >> 8) & 0xFF);
  }
}

}  // namespace

// Asks the added drivers first, then tries PCM to PCM, then a codec on one side. Until the stream
// is registered it is held by a unique_ptr, so a refusal on the way frees whatever was built.
MMRESULT acmStreamOpen(LPHACMSTREAM phas, HACMDRIVER had, LPWAVEFORMATEX pwfxSrc, LPWAVEFORMATEX pwfxDst, void* pwfltr,
                       DWORD_PTR, DWORD_PTR, DWORD fdwOpen) {
  if (!pwfxSrc || !pwfxDst) return MMSYSERR_INVALPARAM;
  if (fdwOpen & ACM_STREAMOPENF_ASYNC) return MMSYSERR_INVALFLAG;
  // No path applies a filter, so a request with one is refused instead of being converted without
  // it.
  if (pwfltr) return ACMERR_NOTPOSSIBLE;
  PCMShape s, d;
  std::unique_ptr<AcmStream> st;
  // Added drivers first (the one given, or any); no lock is held while
  // they are asked.
  DriverEntry* given = had ? OpenedDriver(had) : nullptr;
  // A null driver handle means any driver, but a handle that is given must be open.
  if (had && !given) return MMSYSERR_INVALHANDLE;
  std::vector<DriverEntry*> candidates;
  // A handle to a built-in driver adds no candidate, so the loop below is skipped and the built-in
  // paths are tried.
  if (given && given->Proc) candidates.push_back(given);
  if (!given) {
    std::lock_guard<std::mutex> g(DriverLock);
    candidates = AddedDrivers();
  }
  for (DriverEntry* drv : candidates) {
    // A fresh stream for each candidate, so nothing a refusing driver left in the instance record
    // reaches the next one.
    auto added = std::make_unique<AcmStream>();
    added->added = drv;
    added->instance = ACMDRVSTREAMINSTANCE{sizeof(ACMDRVSTREAMINSTANCE), pwfxSrc, pwfxDst, fdwOpen, 0,
                                           reinterpret_cast<HACMSTREAM>(added.get())};
    if (Send(drv, ACMDM_STREAM_OPEN, reinterpret_cast<LPARAM>(&added->instance), 0) != MMSYSERR_NOERROR) continue;
    // A query leaves no stream behind: the record is freed here and no close message is sent. The
    // driver can see the query flag in the fdwOpen it was given.
    if (fdwOpen & ACM_STREAMOPENF_QUERY) {
      if (phas) *phas = nullptr;
      return MMSYSERR_NOERROR;
    }
    // The driver has already opened its side at this point, so it must be told to close before the
    // record is freed.
    if (!phas) {
      Send(drv, ACMDM_STREAM_CLOSE, reinterpret_cast<LPARAM>(&added->instance), 0);
      return MMSYSERR_INVALPARAM;
    }
    // The format pointers are valid just for the length of this call; clearing them keeps later
    // messages from carrying dangling ones.
    added->instance.pwfxSrc = added->instance.pwfxDst = nullptr;  // the caller's records
    AcmStream* raw = added.release();
    std::lock_guard<std::mutex> g(StreamLock);
    Streams().insert(raw);
    *phas = reinterpret_cast<HACMSTREAM>(raw);
    return MMSYSERR_NOERROR;
  }
  // When the caller named an added driver and it refused, the built-in paths are not tried in its
  // place.
  if (given && given->Proc) return ACMERR_NOTPOSSIBLE;
  if (GetShape(pwfxSrc, s) && GetShape(pwfxDst, d)) {
    st.reset(new AcmStream);
    st->src = s;
    st->dst = d;
    if (s.rate != d.rate) {
      // Rates change through libsoxr, on 16-bit frames of the destination's channels.
      const soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
      const soxr_quality_spec_t q = soxr_quality_spec(SOXR_HQ, 0);
      soxr_error_t err = nullptr;
      // Built for the destination's channel count, because acmStreamConvert maps the channels
      // before it resamples. Mono 8000 Hz to stereo 44100 Hz therefore runs as two channels.
      st->resampler = soxr_create(s.rate, d.rate, (unsigned)d.channels, &err, &io, &q, nullptr);
      if (!st->resampler || err) return ACMERR_NOTPOSSIBLE;
    }
  } else {
    st.reset(NewCodecStream(pwfxSrc, pwfxDst));
    if (!st) return ACMERR_NOTPOSSIBLE;
  }
  // The codec or resampler has been created by now, so a query also reports a failure to create
  // it. The unique_ptr frees it on return.
  if (fdwOpen & ACM_STREAMOPENF_QUERY) {
    if (phas) *phas = nullptr;
    return MMSYSERR_NOERROR;
  }
  if (!phas) return MMSYSERR_INVALPARAM;
  AcmStream* raw = st.release();
  std::lock_guard<std::mutex> g(StreamLock);
  // The stream must be in the set before the caller gets the handle, or the first call with it
  // would be rejected.
  Streams().insert(raw);
  *phas = reinterpret_cast<HACMSTREAM>(raw);
  return MMSYSERR_NOERROR;
}

// Taking the stream out of the set under the lock decides who frees it: a second close of the same
// handle finds nothing and gets an error.
MMRESULT acmStreamClose(HACMSTREAM has, DWORD) {
  auto* p = reinterpret_cast<AcmStream*>(has);
  {
    std::lock_guard<std::mutex> g(StreamLock);
    if (!Streams().erase(p)) return MMSYSERR_INVALHANDLE;
  }
  // Sent before the delete, since the message carries the address of a record inside the stream.
  if (p->added) Send(p->added, ACMDM_STREAM_CLOSE, reinterpret_cast<LPARAM>(&p->instance), 0);
  delete p;
  return MMSYSERR_NOERROR;
}

// Translates a byte count on one side into the count for the other. With the source flag cbInput
// is source bytes and the answer is destination bytes; with the destination flag it is the other
// way round.
MMRESULT acmStreamSize(HACMSTREAM has, DWORD cbInput, LPDWORD pdwOutputBytes, DWORD fdwSize) {
  AcmStream* st = FindStream(has);
  if (!st) return MMSYSERR_INVALHANDLE;
  if (!pdwOutputBytes) return MMSYSERR_INVALPARAM;
  if (fdwSize != ACM_STREAMSIZEF_SOURCE && fdwSize != ACM_STREAMSIZEF_DESTINATION) return MMSYSERR_INVALFLAG;
  if (st->added) {
    // The known length goes into its own field and the other starts at 0, to be filled in by the
    // driver and read back below.
    ACMDRVSTREAMSIZE z{sizeof z, fdwSize, fdwSize == ACM_STREAMSIZEF_SOURCE ? cbInput : 0,
                       fdwSize == ACM_STREAMSIZEF_SOURCE ? 0 : cbInput};
    const LRESULT r = Send(st->added, ACMDM_STREAM_SIZE, reinterpret_cast<LPARAM>(&st->instance),
                           reinterpret_cast<LPARAM>(&z));
    if (r != MMSYSERR_NOERROR) return (MMRESULT)r;
    *pdwOutputBytes = fdwSize == ACM_STREAMSIZEF_SOURCE ? z.cbDstLength : z.cbSrcLength;
    return MMSYSERR_NOERROR;
  }
  if (st->decoder) {
    // With the source given, the decoder's bound is used. With the destination given there is no
    // exact answer, so one eighth of it is offered, but at least one byte.
    const uint64_t n = fdwSize == ACM_STREAMSIZEF_SOURCE ? orbit::acm::StreamDecodedBound(st->format, cbInput)
                                                         : std::max<uint64_t>(cbInput / 8, 1);
    *pdwOutputBytes = (DWORD)std::min<uint64_t>(n, 0x7FFFFFFFu);
    return MMSYSERR_NOERROR;
  }
  if (st->codec) {
    // Whole blocks; the encoder's last block is padded.
    const uint64_t block = (uint64_t)st->format.BlockAlign;
    const uint64_t pcmBlock = (uint64_t)st->format.FramesPerBlock * st->format.Channels * 2;
    // True when the given bytes are encoded and the answer is PCM: the source of a decoder or the
    // destination of an encoder.
    const bool toPCM = st->encode == (fdwSize == ACM_STREAMSIZEF_DESTINATION);
    // Encoded bytes round down to whole blocks and PCM bytes round up. With a 256-byte block of
    // 505 mono frames (1010 bytes), 600 encoded bytes give 2 * 1010 = 2020, and 1011 PCM bytes
    // give 2 * 256 = 512.
    const uint64_t n = toPCM ? cbInput / block * pcmBlock : (cbInput + pcmBlock - 1) / pcmBlock * block;
    *pdwOutputBytes = (DWORD)std::min<uint64_t>(n, 0xFFFFFFFFu);
    // Zero means the input does not hold one complete block, or is empty; that is reported as an
    // error.
    return *pdwOutputBytes ? MMSYSERR_NOERROR : ACMERR_NOTPOSSIBLE;
  }
  const DWORD sa = (DWORD)(st->src.channels * st->src.bytes), da = (DWORD)(st->dst.channels * st->dst.bytes);
  if (st->resampler) {
    // The frames at the other rate, and room for the filter's tail.
    const bool fromSource = fdwSize == ACM_STREAMSIZEF_SOURCE;
    const uint64_t frames = cbInput / (fromSource ? sa : da);
    // The product is taken in 64 bits, as frames times rate can pass 32 bits. From 44100 to 48000
    // Hz, 441 source frames give 480.
    const uint64_t other = frames * (fromSource ? st->dst.rate : st->src.rate) / (fromSource ? st->src.rate : st->dst.rate);
    *pdwOutputBytes = (DWORD)std::min<uint64_t>((other + 4096) * (fromSource ? da : sa), 0x7FFFFFFFu);
    return MMSYSERR_NOERROR;
  }
  // Counts whole frames and scales them by the frame sizes: 100 bytes of 8-bit mono (1 byte a
  // frame) to 16-bit stereo (4 bytes) give 400.
  if (fdwSize == ACM_STREAMSIZEF_SOURCE)
    *pdwOutputBytes = (DWORD)std::min<uint64_t>((uint64_t)(cbInput / sa) * da, 0xFFFFFFFFu);
  else if (fdwSize == ACM_STREAMSIZEF_DESTINATION)
    *pdwOutputBytes = (DWORD)std::min<uint64_t>((uint64_t)(cbInput / da) * sa, 0xFFFFFFFFu);
  else
    return MMSYSERR_INVALFLAG;
  return *pdwOutputBytes ? MMSYSERR_NOERROR : ACMERR_NOTPOSSIBLE;
}

// Preparing checks the header and sets the flag that acmStreamConvert insists on; the buffers
// themselves are not touched.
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

namespace {

// Whole blocks through the codec, never past either buffer. At the end a
// partial block of frames is encoded padded with silence; a partial block
// of encoded bytes cannot be decoded and is dropped.
void ConvertCodec(AcmStream* st, LPACMSTREAMHEADER h, DWORD flags) {
  const orbit::acm::TCodecFormat& f = st->format;
  const DWORD block = (DWORD)f.BlockAlign, pcmBlock = (DWORD)(f.FramesPerBlock * f.Channels * 2);
  // The bytes one step takes and yields, so that the loop can serve both directions.
  const DWORD inUnit = st->encode ? pcmBlock : block, outUnit = st->encode ? block : pcmBlock;
  DWORD used = 0, made = 0;
  // A step starts only if a full output block still fits; otherwise the rest of the source stays
  // unused for the next call.
  while (h->cbDstLength - made >= outUnit) {
    const DWORD left = h->cbSrcLength - used;
    if (left == 0) break;
    if (left < inUnit) {
      // Without the end flag a partial unit is left in place. cbSrcLengthUsed tells the caller how
      // much to present again together with new data.
      if (!(flags & ACM_STREAMCONVERTF_END)) break;
      if (st->encode && left >= (DWORD)f.Channels * 2) {
        // Cut to whole frames: with 7 bytes of 16-bit stereo left, 4 are encoded and the odd 3 are
        // dropped.
        const DWORD whole = left / (f.Channels * 2) * (f.Channels * 2);
        std::fill(st->frames.begin(), st->frames.end(), (int16_t)0);
        std::memcpy(st->frames.data(), h->pbSrc + used, whole);
        st->codec->Encode(st->frames.data(), h->pbDst + made);
        made += outUnit;
      }
      // The remainder counts as used even when it was dropped, so a caller that repeats until the
      // source is consumed comes to an end.
      used = h->cbSrcLength;
      break;
    }
    if (st->encode) {
      std::memcpy(st->frames.data(), h->pbSrc + used, inUnit);
      st->codec->Encode(st->frames.data(), h->pbDst + made);
    } else {
      // Decoding goes through the aligned frames buffer, since pbDst is a byte pointer that need
      // not be aligned for 16-bit values.
      st->codec->Decode(h->pbSrc + used, st->frames.data());
      std::memcpy(h->pbDst + made, st->frames.data(), outUnit);
    }
    used += inUnit;
    made += outUnit;
  }
  h->cbSrcLengthUsed = used;
  h->cbDstLengthUsed = made;
}

}  // namespace

// Converts what fits and reports the bytes taken and made in the header. It may use less than the
// whole source, so callers must go by cbSrcLengthUsed and not assume that everything was consumed.
MMRESULT acmStreamConvert(HACMSTREAM has, LPACMSTREAMHEADER pash, DWORD fdwConvert) {
  AcmStream* st = FindStream(has);
  if (!st) return MMSYSERR_INVALHANDLE;
  if (!pash) return MMSYSERR_INVALPARAM;
  if (!(pash->fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED)) return ACMERR_UNPREPARED;
  if (st->added) {
    // The driver message has room for two parameters, the instance and the header, so the flags
    // travel in the header's reserved field.
    pash->dwReservedDriver[0] = fdwConvert;
    const LRESULT r = Send(st->added, ACMDM_STREAM_CONVERT, reinterpret_cast<LPARAM>(&st->instance),
                           reinterpret_cast<LPARAM>(pash));
    if (r != MMSYSERR_NOERROR) return (MMRESULT)r;
    // Never more than the buffers hold, whatever the driver reports.
    pash->cbSrcLengthUsed = std::min(pash->cbSrcLengthUsed, pash->cbSrcLength);
    pash->cbDstLengthUsed = std::min(pash->cbDstLengthUsed, pash->cbDstLength);
    pash->fdwStatus |= ACMSTREAMHEADER_STATUSF_DONE;
    return MMSYSERR_NOERROR;
  }
  if (st->decoder) {
    // Everything given is fed; the output waiting beyond the buffer comes
    // with the next calls.
    if (!st->decoder->Feed(pash->pbSrc, pash->cbSrcLength)) return MMSYSERR_ERROR;
    pash->cbSrcLengthUsed = pash->cbSrcLength;
    const size_t frame = (size_t)st->format.Channels * 2;
    // The room is cut to whole 16-bit frames: a stereo frame takes 4 bytes, so a buffer of 4098
    // offers 4096.
    pash->cbDstLengthUsed = (DWORD)st->decoder->Read(pash->pbDst, pash->cbDstLength / frame * frame);
    pash->fdwStatus |= ACMSTREAMHEADER_STATUSF_DONE;
    return MMSYSERR_NOERROR;
  }
  if (st->codec) {
    ConvertCodec(st, pash, fdwConvert);
    pash->fdwStatus |= ACMSTREAMHEADER_STATUSF_DONE;
    return MMSYSERR_NOERROR;
  }
  const int sc = st->src.channels, sb = st->src.bytes, dc = st->dst.channels, db = st->dst.bytes;
  if (st->resampler) {
    // Source frames mapped to the destination's channels, resampled, then
    // written in the destination's width; the filter is flushed at the end.
    const DWORD inFrames = pash->cbSrcLength / (DWORD)(sc * sb), room = pash->cbDstLength / (DWORD)(dc * db);
    st->mapped.resize((size_t)inFrames * dc);
    st->resampled.resize((size_t)room * dc);
    const uint8_t* s = pash->pbSrc;
    for (DWORD i = 0; i < inFrames; ++i, s += sc * sb) {
      // A mono source supplies its one value for both sides, which makes the stereo case below a
      // plain copy.
      const int l = ReadValue(s, sb), r = sc == 2 ? ReadValue(s + sb, sb) : l;
      if (dc == 1) {
        // Two channels become one by their mean. The sum is formed as int and cannot overflow, and
        // the shift rounds down: 3 and 4 give 3, -3 and -4 give -4.
        st->mapped[i] = (int16_t)(sc == 2 ? (l + r) >> 1 : l);
      } else {
        st->mapped[2 * i] = (int16_t)l;
        st->mapped[2 * i + 1] = (int16_t)r;
      }
    }
    size_t used = 0, made = 0;
    // Skipped without input, because an empty vector may have a null data pointer and libsoxr
    // takes null input as the end of the signal.
    if (inFrames > 0 && soxr_process(st->resampler, st->mapped.data(), inFrames, &used, st->resampled.data(), room,
                                     &made) != nullptr)
      return MMSYSERR_ERROR;
    // The filter's tail may be drawn only after the last source frame has gone in. If the output
    // filled up first, the caller has to come back with the rest and the end flag.
    if ((fdwConvert & ACM_STREAMCONVERTF_END) && used == inFrames && !st->flushed) {
      size_t more = 0;
      // Null input tells libsoxr that the signal has ended; the tail is written behind the frames
      // already made, in the room that is left.
      if (soxr_process(st->resampler, nullptr, 0, nullptr, st->resampled.data() + made * dc, room - made, &more) !=
          nullptr)
        return MMSYSERR_ERROR;
      made += more;
      if (more == 0) st->flushed = true;
    }
    uint8_t* d = pash->pbDst;
    // made counts frames, so it is multiplied by the channels to walk over single values.
    for (size_t i = 0; i < made * dc; ++i, d += db) WriteValue(d, db, st->resampled[i]);
    pash->cbSrcLengthUsed = (DWORD)used * (DWORD)(sc * sb);
    pash->cbDstLengthUsed = (DWORD)made * (DWORD)(dc * db);
    pash->fdwStatus |= ACMSTREAMHEADER_STATUSF_DONE;
    return MMSYSERR_NOERROR;
  }
  // The smaller side sets the count. With 100 bytes of 8-bit mono and 200 bytes of room for 16-bit
  // stereo, min(100, 50) = 50 frames, which uses 50 bytes and makes 200.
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

LRESULT acmStreamMessage(HACMSTREAM has, UINT uMsg, LPARAM lParam1, LPARAM lParam2) {
  AcmStream* st = FindStream(has);
  if (!st) return MMSYSERR_INVALHANDLE;
  // Only an added driver knows messages of its own.
  if (!st->added || uMsg < ACMDM_USER) return MMSYSERR_NOTSUPPORTED;
  return Send(st->added, uMsg, lParam1, lParam2);
}

// Fills pwfxDst with a format that the source can be converted to. Fields of pwfxDst named by a
// flag are read as demands first, then the record is overwritten; on failure it is left as it was.
MMRESULT acmFormatSuggest(HACMDRIVER, LPWAVEFORMATEX pwfxSrc, LPWAVEFORMATEX pwfxDst, DWORD cbwfxDst,
                          DWORD fdwSuggest) {
  // Sixteen bytes reach through wBitsPerSample, the last field read from the destination record.
  if (!pwfxSrc || !pwfxDst || cbwfxDst < 16) return MMSYSERR_INVALPARAM;
  PCMShape s;
  orbit::acm::TCodecFormat cf;
  if (orbit::acm::ParseCodecFormat(pwfxSrc, cf)) {
    // A codec's format decodes to 16-bit PCM.
    s = PCMShape{cf.Channels, 2, cf.Rate};
  } else if (!GetShape(pwfxSrc, s)) {
    return ACMERR_NOTPOSSIBLE;
  }
  if ((fdwSuggest & ACM_FORMATSUGGESTF_WFORMATTAG) && pwfxDst->wFormatTag != WAVE_FORMAT_PCM) {
    // The codecs take 16-bit PCM, so an 8-bit source has no direct conversion to one.
    if (s.bytes != 2 || !orbit::acm::IsCodecTag(pwfxDst->wFormatTag)) return ACMERR_NOTPOSSIBLE;
    // A codec stream keeps rate and channels, so a demand for other values cannot be met.
    const int ch = (fdwSuggest & ACM_FORMATSUGGESTF_NCHANNELS) ? pwfxDst->nChannels : s.channels;
    if (ch != s.channels || ((fdwSuggest & ACM_FORMATSUGGESTF_NSAMPLESPERSEC) && pwfxDst->nSamplesPerSec != s.rate))
      return ACMERR_NOTPOSSIBLE;
    const std::vector<uint8_t> r = orbit::acm::SuggestCodecFormat(pwfxDst->wFormatTag, ch, s.rate);
    if (r.empty()) return ACMERR_NOTPOSSIBLE;
    if (cbwfxDst < r.size()) return MMSYSERR_INVALPARAM;
    std::memcpy(pwfxDst, r.data(), r.size());
    return MMSYSERR_NOERROR;
  }
  if ((fdwSuggest & ACM_FORMATSUGGESTF_NSAMPLESPERSEC) && pwfxDst->nSamplesPerSec != s.rate)
    return ACMERR_NOTPOSSIBLE;
  WAVEFORMATEX r{};
  r.wFormatTag = WAVE_FORMAT_PCM;
  r.nChannels = (fdwSuggest & ACM_FORMATSUGGESTF_NCHANNELS) ? pwfxDst->nChannels : (WORD)s.channels;
  r.wBitsPerSample = (fdwSuggest & ACM_FORMATSUGGESTF_WBITSPERSAMPLE) ? pwfxDst->wBitsPerSample : (WORD)16;
  r.nSamplesPerSec = s.rate;
  // These values may come straight from the caller's record, so they are checked before the
  // derived fields are computed from them.
  if (r.nChannels < 1 || r.nChannels > 2 || (r.wBitsPerSample != 8 && r.wBitsPerSample != 16))
    return ACMERR_NOTPOSSIBLE;
  r.nBlockAlign = (WORD)(r.nChannels * r.wBitsPerSample / 8);
  r.nAvgBytesPerSec = r.nSamplesPerSec * r.nBlockAlign;
  r.cbSize = 0;
  // A destination of just 16 or 17 bytes gets the record cut short before the end of cbSize
  // instead of being overrun.
  std::memcpy(pwfxDst, &r, std::min<DWORD>(cbwfxDst, sizeof r));
  return MMSYSERR_NOERROR;
}

MMRESULT acmMetrics(HACMOBJ, UINT uMetric, LPVOID pMetric) {
  if (!pMetric) return MMSYSERR_INVALPARAM;
  DWORD* out = static_cast<DWORD*>(pMetric);
  switch (uMetric) {
    case ACM_METRIC_COUNT_DRIVERS:
    case ACM_METRIC_COUNT_CODECS:
    case ACM_METRIC_COUNT_CONVERTERS: {
      DWORD n = 0;
      for (DriverEntry* d : AllDrivers()) {
        const DWORD support = d->Support;
        if (uMetric == ACM_METRIC_COUNT_DRIVERS || (uMetric == ACM_METRIC_COUNT_CODECS &&
                                                    (support & ACMDRIVERDETAILS_SUPPORTF_CODEC)) ||
            (uMetric == ACM_METRIC_COUNT_CONVERTERS && (support & ACMDRIVERDETAILS_SUPPORTF_CONVERTER)))
          ++n;
      }
      *out = n;
      return MMSYSERR_NOERROR;
    }
    // Gives 18 + 32 = 50 bytes: seven pairs of 16-bit coefficients take 28 of the extra 32, the
    // samples per block and the pair count the other 4.
    case ACM_METRIC_MAX_SIZE_FORMAT:
      // MS ADPCM's record with its seven coefficient pairs.
      *out = sizeof(WAVEFORMATEX) + 32;
      return MMSYSERR_NOERROR;
    default:
      return MMSYSERR_NOTSUPPORTED;
  }
}

namespace {
// Atomic, so the hook can be replaced on one thread while another opens the chooser.
std::atomic<TFormatChooseHook> ChooseHook{nullptr};
}  // namespace

void SetFormatChooseHook(TFormatChooseHook Hook) { ChooseHook.store(Hook); }

MMRESULT acmFormatChoose(LPACMFORMATCHOOSE pafmtc) {
  if (!pafmtc || pafmtc->cbStruct < sizeof(ACMFORMATCHOOSE) || !pafmtc->pwfx) return MMSYSERR_INVALPARAM;
  // Loaded once into a local, so the hook that is tested is the one called. With no hook set, the
  // caller sees a cancelled dialog.
  const TFormatChooseHook hook = ChooseHook.load();
  return hook ? hook(pafmtc) : ACMERR_CANCELED;
}

// ---- drivers -----------------------------------------------------------------

MMRESULT acmDriverEnum(ACMDRIVERENUMCB fnCallback, DWORD_PTR dwInstance, DWORD fdwEnum) {
  if (!fnCallback) return MMSYSERR_INVALPARAM;
  for (DriverEntry* d : AllDrivers()) {
    if (d->Local && (fdwEnum & ACM_DRIVERENUMF_NOLOCAL)) continue;
    // The local bit is not stored in Support but added here from the Local field.
    const DWORD support = d->Support | (d->Local ? ACMDRIVERDETAILS_SUPPORTF_LOCAL : 0);
    // A false answer ends the walk early, which still counts as success.
    if (!fnCallback(reinterpret_cast<HACMDRIVERID>(d), dwInstance, support)) break;
  }
  return MMSYSERR_NOERROR;
}

MMRESULT acmDriverDetails(HACMDRIVERID hadid, LPACMDRIVERDETAILS padd, DWORD) {
  DriverEntry* d = FindDriver(hadid);
  if (!d) return MMSYSERR_INVALHANDLE;
  if (!padd || padd->cbStruct < sizeof(ACMDRIVERDETAILS)) return MMSYSERR_INVALPARAM;
  std::memset(padd, 0, sizeof *padd);
  padd->cbStruct = sizeof *padd;
  // An added driver has no names or tags in its entry, so it fills the cleared record itself and
  // its result is passed on.
  if (d->Proc) return (MMRESULT)Send(d, ACMDM_DRIVER_DETAILS, reinterpret_cast<LPARAM>(padd), 0);
  padd->fccType = 0x63647561;  // "audc"
  padd->fdwSupport = d->Support;
  padd->cFormatTags = (DWORD)d->Tags.size();
  std::snprintf(padd->szShortName, sizeof padd->szShortName, "%s", d->ShortName);
  std::snprintf(padd->szLongName, sizeof padd->szLongName, "%s", d->LongName);
  return MMSYSERR_NOERROR;
}

MMRESULT acmDriverOpen(HACMDRIVER* phad, HACMDRIVERID hadid, DWORD) {
  if (!phad) return MMSYSERR_INVALPARAM;
  DriverEntry* d = FindDriver(hadid);
  if (!d) return MMSYSERR_INVALHANDLE;
  // The new cell becomes the handle; acmDriverClose deletes it.
  auto* h = new DriverEntry*(d);
  std::lock_guard<std::mutex> g(DriverLock);
  OpenDrivers().insert(h);
  *phad = reinterpret_cast<HACMDRIVER>(h);
  return MMSYSERR_NOERROR;
}

// Frees the handle, not the driver. Streams opened through it hold their own pointer to the entry
// and go on working.
MMRESULT acmDriverClose(HACMDRIVER had, DWORD) {
  std::lock_guard<std::mutex> g(DriverLock);
  auto* p = reinterpret_cast<DriverEntry**>(had);
  if (!OpenDrivers().erase(p)) return MMSYSERR_INVALHANDLE;
  delete p;
  return MMSYSERR_NOERROR;
}

// Registers a driver given as a function; lParam carries the pointer to it, and other kinds of
// registration are refused.
MMRESULT acmDriverAdd(LPHACMDRIVERID phadid, HINSTANCE, LPARAM lParam, DWORD dwPriority, DWORD fdwAdd) {
  if (!phadid || !lParam || (fdwAdd & 0x7) != ACM_DRIVERADDF_FUNCTION) return MMSYSERR_INVALPARAM;
  auto* d = new DriverEntry{"", "", ACMDRIVERDETAILS_SUPPORTF_CODEC, {}};
  d->Proc = reinterpret_cast<ACMDRIVERPROC>(lParam);
  // Passed back to the procedure as its first argument in Send; it has no effect on the order of
  // the drivers.
  d->Id = dwPriority;
  d->Local = !(fdwAdd & 0x8);  // ACM_DRIVERADDF_GLOBAL
  std::lock_guard<std::mutex> g(DriverLock);
  // Put at the front, so the driver added last is asked first.
  AddedDrivers().insert(AddedDrivers().begin(), d);
  *phadid = reinterpret_cast<HACMDRIVERID>(d);
  return MMSYSERR_NOERROR;
}

// Takes a driver out of later searches and enumerations. Built-in drivers are not in this list, so
// their IDs are answered with an invalid handle error.
MMRESULT acmDriverRemove(HACMDRIVERID hadid, DWORD) {
  std::lock_guard<std::mutex> g(DriverLock);
  auto& v = AddedDrivers();
  auto it = std::find(v.begin(), v.end(), reinterpret_cast<DriverEntry*>(hadid));
  if (it == v.end()) return MMSYSERR_INVALHANDLE;
  // The entry stays allocated: streams and handles of it may still exist.
  static auto* retired = new std::vector<DriverEntry*>;
  retired->push_back(*it);
  v.erase(it);
  return MMSYSERR_NOERROR;
}

namespace {

// A candidate format record and the driver that offers it.
struct TFormatCandidate {
  // The bytes of a WAVEFORMATEX followed by the codec's extra bytes, if it has them.
  std::vector<uint8_t> Record;
  DriverEntry* Driver;
};

void AddPCM(std::vector<TFormatCandidate>& List, DWORD Rate, std::initializer_list<int> Channels) {
  for (int bits : {8, 16})
    for (int c : Channels) {
      // The derived fields follow from the others: 44100 Hz stereo at 16 bits has a block align of
      // 4 and 176400 bytes a second.
      WAVEFORMATEX p{WAVE_FORMAT_PCM, (WORD)c, Rate, Rate * c * bits / 8, (WORD)(c * bits / 8), (WORD)bits, 0};
      const auto* b = reinterpret_cast<const uint8_t*>(&p);
      List.push_back({std::vector<uint8_t>(b, b + 18), &BuiltInDrivers()[0]});
    }
}

// Asks for one format per tag of the driver; an empty record means there is none for these
// channels and this rate, and the tag is passed over.
void AddCodec(std::vector<TFormatCandidate>& List, DriverEntry* D, int Channels, DWORD Rate) {
  for (WORD tag : D->Tags) {
    std::vector<uint8_t> r = orbit::acm::SuggestCodecFormat(tag, Channels, Rate);
    if (!r.empty()) List.push_back({std::move(r), D});
  }
}

const char* TagName(WORD Tag) {
  switch (Tag) {
    case WAVE_FORMAT_PCM: return "PCM";
    case WAVE_FORMAT_ADPCM: return "Microsoft ADPCM";
    case WAVE_FORMAT_ALAW: return "CCITT A-Law";
    case WAVE_FORMAT_MULAW: return "CCITT u-Law";
    case WAVE_FORMAT_IMA_ADPCM: return "IMA ADPCM";
    case WAVE_FORMAT_GSM610: return "GSM 6.10";
    case WAVE_FORMAT_MPEGLAYER3: return "MPEG Layer-3";
    default: return "";
  }
}

// The standard formats the built-in drivers list without a source.
constexpr DWORD kStandardRates[] = {8000, 11025, 22050, 44100, 48000};

// Lists the standard formats of one built-in driver, or of them all for nullptr. For PCM that is 5
// rates * 2 widths * 2 channel counts = 20 records. An added driver matches no entry and gives an
// empty list.
std::vector<TFormatCandidate> DriverFormats(DriverEntry* Only) {
  std::vector<TFormatCandidate> list;
  for (int i = 0; i < BuiltInCount; ++i) {
    DriverEntry* d = &BuiltInDrivers()[i];
    if (Only && Only != d) continue;
    for (DWORD rate : kStandardRates) {
      if (i == 0) AddPCM(list, rate, {1, 2});
      else
        for (int c : {1, 2}) AddCodec(list, d, c, rate);
    }
  }
  return list;
}

}  // namespace

// pafd is both input and output: it brings the source format and the tag to filter by, and is
// refilled before each callback. A callback that wants to keep a format must copy it.
MMRESULT acmFormatEnum(HACMDRIVER had, LPACMFORMATDETAILS pafd, ACMFORMATENUMCB fnCallback, DWORD_PTR dwInstance,
                       DWORD fdwEnum) {
  if (!pafd || !fnCallback || pafd->cbStruct < sizeof(ACMFORMATDETAILS) || !pafd->pwfx ||
      pafd->cbwfx < sizeof(WAVEFORMATEX))
    return MMSYSERR_INVALPARAM;
  DriverEntry* only = nullptr;
  if (had && !(only = OpenedDriver(had))) return MMSYSERR_INVALHANDLE;
  const WAVEFORMATEX* src = pafd->pwfx;
  // The source is copied first, because the loop below writes candidates over pafd->pwfx. The
  // extra bytes are limited to the caller's buffer: a cbSize of 32 in a 40-byte buffer copies 40 -
  // 18 = 22. The check above makes cbwfx at least 18, so the subtraction cannot wrap.
  std::vector<uint8_t> source(reinterpret_cast<const uint8_t*>(src),
                              reinterpret_cast<const uint8_t*>(src) + 18 + std::min<DWORD>(src->cbSize,
                                                                                           pafd->cbwfx - 18));
  // Set to the extra bytes really copied, so that parsing the copy does not read past its end.
  reinterpret_cast<WAVEFORMATEX*>(source.data())->cbSize = (WORD)(source.size() - 18);
  auto* sf = reinterpret_cast<WAVEFORMATEX*>(source.data());
  const bool convert = (fdwEnum & ACM_FORMATENUMF_CONVERT) != 0;
  std::vector<TFormatCandidate> list;
  if (convert) {
    // Candidates: PCM of 8 and 16 bits at the source's rate, and each codec's
    // format for the source's channels and rate; those a stream opens for.
    PCMShape s;
    orbit::acm::TCodecFormat cf;
    DWORD rate;
    int ch;
    if (GetShape(sf, s)) {
      rate = s.rate;
      ch = s.channels;
    } else if (orbit::acm::ParseCodecFormat(sf, cf)) {
      rate = cf.Rate;
      ch = cf.Channels;
    } else {
      return ACMERR_NOTPOSSIBLE;
    }
    // Both channel counts are offered because the PCM paths can change them; the codecs below get
    // the source's own count.
    if (!only || only == &BuiltInDrivers()[0]) AddPCM(list, rate, {1, 2});
    for (int i = 1; i < BuiltInCount; ++i)
      if (!only || only == &BuiltInDrivers()[i]) AddCodec(list, &BuiltInDrivers()[i], ch, rate);
  } else {
    list = DriverFormats(only);
  }
  // Saved before the loop, which overwrites dwFormatTag with the tag of each format it reports.
  const DWORD wantTag = pafd->dwFormatTag;
  // Counts the formats reported, not the candidates, so an index has meaning only under the same
  // filters.
  DWORD index = 0;
  for (auto& [rec, drv] : list) {
    auto* f = reinterpret_cast<WAVEFORMATEX*>(rec.data());
    if (rec.size() > pafd->cbwfx) continue;
    if ((fdwEnum & ACM_FORMATENUMF_WFORMATTAG) && f->wFormatTag != wantTag) continue;
    if ((fdwEnum & ACM_FORMATENUMF_NCHANNELS) && f->nChannels != sf->nChannels) continue;
    if ((fdwEnum & ACM_FORMATENUMF_NSAMPLESPERSEC) && f->nSamplesPerSec != sf->nSamplesPerSec) continue;
    // A query through acmStreamOpen itself keeps the list in step with what really opens; a query
    // accepts the null handle pointer.
    if (convert && acmStreamOpen(nullptr, nullptr, sf, f, nullptr, 0, 0, ACM_STREAMOPENF_QUERY) != MMSYSERR_NOERROR)
      continue;
    std::memcpy(pafd->pwfx, rec.data(), rec.size());
    pafd->dwFormatIndex = index++;
    pafd->dwFormatTag = f->wFormatTag;
    pafd->fdwSupport = drv->Support;
    const char* chans = f->nChannels == 1 ? "mono" : "stereo";
    if (f->wFormatTag == WAVE_FORMAT_PCM)
      std::snprintf(pafd->szFormat, sizeof pafd->szFormat, "%u Hz, %u bit, %s", (unsigned)f->nSamplesPerSec,
                    (unsigned)f->wBitsPerSample, chans);
    else
      std::snprintf(pafd->szFormat, sizeof pafd->szFormat, "%u Hz, %s, %u bytes/s", (unsigned)f->nSamplesPerSec,
                    chans, (unsigned)f->nAvgBytesPerSec);
    if (!fnCallback(reinterpret_cast<HACMDRIVERID>(drv), pafd, dwInstance, drv->Support)) break;
  }
  return MMSYSERR_NOERROR;
}

namespace {
// The tags in driver order, each with its driver, largest record and count.
struct TTagEntry {
  WORD Tag;
  DriverEntry* Driver;
  DWORD Largest, Count;
};
// Collects the tags first and then tallies the standard formats under them, so a tag without a
// standard format still appears, with a count of 0 and the size of a bare WAVEFORMATEX.
std::vector<TTagEntry> TagEntries(DriverEntry* Only) {
  std::vector<TTagEntry> tags;
  for (int i = 0; i < BuiltInCount; ++i) {
    DriverEntry* d = &BuiltInDrivers()[i];
    if (Only && Only != d) continue;
    for (WORD t : d->Tags) tags.push_back({t, d, sizeof(WAVEFORMATEX), 0});
  }
  for (const TFormatCandidate& c : DriverFormats(Only))
    for (TTagEntry& e : tags)
      if (e.Driver == c.Driver && e.Tag == reinterpret_cast<const WAVEFORMATEX*>(c.Record.data())->wFormatTag) {
        e.Largest = std::max<DWORD>(e.Largest, (DWORD)c.Record.size());
        ++e.Count;
      }
  return tags;
}
// Index is the position in the list built for the chosen driver, so the same tag can have another
// index when a driver handle is given.
void FillTag(LPACMFORMATTAGDETAILS p, DWORD Index, const TTagEntry& e) {
  p->dwFormatTagIndex = Index;
  p->dwFormatTag = e.Tag;
  p->cbFormatSize = e.Largest;
  p->fdwSupport = e.Driver->Support;
  p->cStandardFormats = e.Count;
  std::snprintf(p->szFormatTag, sizeof p->szFormatTag, "%s", TagName(e.Tag));
}
}  // namespace

// Reports the tags of the built-in drivers one by one in the same caller's record, which is
// overwritten before each callback.
MMRESULT acmFormatTagEnum(HACMDRIVER had, LPACMFORMATTAGDETAILS paftd, ACMFORMATTAGENUMCB fnCallback,
                          DWORD_PTR dwInstance, DWORD fdwEnum) {
  if (!paftd || !fnCallback || paftd->cbStruct < sizeof(ACMFORMATTAGDETAILS) || fdwEnum != 0)
    return MMSYSERR_INVALPARAM;
  DriverEntry* only = nullptr;
  if (had && !(only = OpenedDriver(had))) return MMSYSERR_INVALHANDLE;
  const std::vector<TTagEntry> tags = TagEntries(only);
  for (size_t i = 0; i < tags.size(); ++i) {
    FillTag(paftd, (DWORD)i, tags[i]);
    if (!fnCallback(reinterpret_cast<HACMDRIVERID>(tags[i].Driver), paftd, dwInstance, tags[i].Driver->Support))
      break;
  }
  return MMSYSERR_NOERROR;
}

// Finds one tag by its index or by its value, as the flag says, and builds the same list as
// acmFormatTagEnum, so an index from there fits here for the same driver handle.
MMRESULT acmFormatTagDetails(HACMDRIVER had, LPACMFORMATTAGDETAILS paftd, DWORD fdwDetails) {
  if (!paftd || paftd->cbStruct < sizeof(ACMFORMATTAGDETAILS)) return MMSYSERR_INVALPARAM;
  DriverEntry* only = nullptr;
  if (had && !(only = OpenedDriver(had))) return MMSYSERR_INVALHANDLE;
  const std::vector<TTagEntry> tags = TagEntries(only);
  for (size_t i = 0; i < tags.size(); ++i) {
    const bool hit = fdwDetails == ACM_FORMATTAGDETAILSF_INDEX       ? i == paftd->dwFormatTagIndex
                     : fdwDetails == ACM_FORMATTAGDETAILSF_FORMATTAG ? tags[i].Tag == paftd->dwFormatTag
                                                                     : false;
    if (fdwDetails != ACM_FORMATTAGDETAILSF_INDEX && fdwDetails != ACM_FORMATTAGDETAILSF_FORMATTAG)
      return MMSYSERR_INVALFLAG;
    if (hit) {
      FillTag(paftd, (DWORD)i, tags[i]);
      return MMSYSERR_NOERROR;
    }
  }
  // Reached when the index is past the end or the tag is not in the list, and for an added driver,
  // whose list is empty.
  return ACMERR_NOTPOSSIBLE;
}
