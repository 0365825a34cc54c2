/*
 * Walks RIFF/WAVE data from a mapped file, a memory block or the clipboard, and converts audio
 * between wave formats, by its own routines for 24-bit and 32-bit input and by the Windows ACM for
 * the rest. The three Parse methods set Base and Size and share Walk, which hands chunks to
 * Callback and then settles the regions of Sample. ConvertACM is the entry to the conversions: it
 * tries ConvertInner's steps in order and turns exceptions into a result code.
 * TCompressedWAVSample encodes itself through ConvertACM when its format is asked for, so a writer
 * must take the format before the data.
 */
#include "audio/WAVFiles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "foundation/AllTools.h"
#include "foundation/SysTools.h"
#include "win/WinClipboard.h"
#include "win/WinMMap.h"
#include "win/WinSync.h"

const char WAVChunkIds[21][5] = {"RIFF", "WAVE", "LIST", "fmt ", "fact", "data", "smpl", "inst", "cue ", "acid", "strc",
                                 "TWLp", "INFO", "adtl", "tlst", "ICMT", "INAM", "ISFT", "labl", "note", "ltxt"};
const GUID KSDATAFORMAT_SUBTYPE_PCM = {0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
const GUID KSDATAFORMAT_SUBTYPE_IEEE_FLOAT = {0x00000003, 0x0000, 0x0010,
                                              {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
const Word VorbisFormatTags[6] = {0x674F, 0x6750, 0x6751, 0x676F, 0x6770, 0x6771};

bool IsVorbisFormatTag(Word Tag) {
  return std::find(std::begin(VorbisFormatTags), std::end(VorbisFormatTags), Tag) != std::end(VorbisFormatTags);
}

namespace {

UINT AudioFileFormat = RegisterClipboardFormat("Audio clipboard file");

// Reads a little-endian value at any alignment, as chunk headers and 32-bit samples can start at
// any address. Bytes 01 02 00 00 give 513.
inline uint32_t Get32(const Byte* p) { return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24; }

bool SubFormatIs(const WAVEFORMATEX* f, const GUID& g) {
  // The 22 extra bytes are 2 of valid bits, 4 of channel mask and 16 of GUID. The GUID therefore
  // starts at byte 18 + 6 = 24, and a smaller cbSize means that it is not there to read.
  if (f->wFormatTag != WAVE_FORMAT_EXTENSIBLE || f->cbSize < 22) return false;
  GUID s;
  std::memcpy(&s, reinterpret_cast<const Byte*>(f) + 24, sizeof s);
  return s == g;
}

bool IsPCM(const WAVEFORMATEX* f) {
  return f->wFormatTag == WAVE_FORMAT_PCM || SubFormatIs(f, KSDATAFORMAT_SUBTYPE_PCM);
}

// Keeps the channels and the rate and describes the data as 16-bit; cbSize stays 0. Stereo at
// 44100 Hz gives a block align of 4 and 176400 bytes per second.
WAVEFORMATEX PCM16(const WAVEFORMATEX* f) {
  WAVEFORMATEX r{};
  r.wFormatTag = WAVE_FORMAT_PCM;
  r.nChannels = f->nChannels;
  r.nSamplesPerSec = f->nSamplesPerSec;
  r.wBitsPerSample = 16;
  r.nBlockAlign = (Word)(f->nChannels * 2);
  r.nAvgBytesPerSec = r.nSamplesPerSec * r.nBlockAlign;
  return r;
}

// Byte counts are held in Integer, so a larger block is refused with bad_alloc, which ConvertACM
// answers as acmOutOfMemory. At least one byte is allocated, so a result of 0 bytes still has a
// pointer to delete[].
Byte* NewBlock(int64_t Bytes) {
  if (Bytes > INT32_MAX) throw std::bad_alloc();
  return new Byte[(size_t)std::max<int64_t>(Bytes, 1)];
}

// Frames of 32-bit or 24-bit data handled without the ACM. Returns true
// when Dest holds the final result; otherwise Tmp holds 16-bit PCM and
// Src/SrcBytes point at it.
bool ConvertWide(const void*& Src, Integer& SrcBytes, const WAVEFORMATEX*& SrcFormat, WAVEFORMATEX& Tmp16,
                 std::unique_ptr<Byte[]>& Tmp, Byte*& Dest, Integer& DestBytes, bool FloatOut) {
  const WAVEFORMATEX* f = SrcFormat;
  const Integer ch = f->nChannels;
  // This false leaves Src, SrcBytes and SrcFormat as they were, so ConvertInner goes on with the
  // original data.
  if (ch < 1 || ch > 2) return false;
  if (f->wBitsPerSample == 32 && f->nBlockAlign == ch * 4) {
    // Counts single values, not frames; stray bytes at the end are dropped. 10 bytes give 2
    // values.
    const Integer n = SrcBytes / 4;
    bool isFloat, scaled16 = false;
    if (f->wFormatTag == WAVE_FORMAT_EXTENSIBLE) {
      if (SubFormatIs(f, KSDATAFORMAT_SUBTYPE_IEEE_FLOAT))
        isFloat = true;
      else if (SubFormatIs(f, KSDATAFORMAT_SUBTYPE_PCM))
        isFloat = false;
      else
        return false;
    } else if (f->wFormatTag == WAVE_FORMAT_IEEE_FLOAT) {
      isFloat = true;
    } else {
      // Any other tag: integers when any value, read as a float, is above
      // 131072 in magnitude; otherwise floats in 16-bit scale.
      const Byte* p = static_cast<const Byte*>(Src);
      isFloat = true;
      for (Integer i = 0; i < n; ++i) {
        float v;
        std::memcpy(&v, p + (size_t)i * 4, 4);
        // Integer samples of some size have bit patterns of huge floats: 0x50000000 reads as 2^33,
        // which settles for integers. A NaN compares false here and so decides nothing.
        if (std::fabs(v) > 131072.0f) {
          isFloat = false;
          break;
        }
      }
      scaled16 = isFloat;
    }
    const Byte* p = static_cast<const Byte*>(Src);
    if (FloatOut) {
      Dest = NewBlock((int64_t)n * 4);
      DestBytes = n * 4;
      Single* d = reinterpret_cast<Single*>(Dest);
      for (Integer i = 0; i < n; ++i) {
        if (isFloat) {
          // NaN and infinite values (integer data that the tag-1 rule reads
          // as floats can hold them) are stored as 0.
          std::memcpy(&d[i], p + (size_t)i * 4, 4);
          if (!std::isfinite(d[i])) d[i] = 0;
          // Brings 16-bit scale to +-1, so 16384 becomes 0.5.
          if (scaled16) d[i] *= 1.0f / 32768.0f;
        } else {
          // Divides by 2^31: 0x40000000 becomes 0.5.
          d[i] = (Single)((int32_t)Get32(p + (size_t)i * 4) * (1.0 / 2147483648.0));
        }
      }
      return true;
    }
    Tmp.reset(NewBlock((int64_t)n * 2));
    int16_t* d = reinterpret_cast<int16_t*>(Tmp.get());
    for (Integer i = 0; i < n; ++i) {
      if (isFloat) {
        float v;
        std::memcpy(&v, p + (size_t)i * 4, 4);
        // Floats already in 16-bit scale are taken as they are, others are scaled up so that 1.0
        // becomes 32767.
        double x = scaled16 ? v : (double)v * 32767.0;
        // The inner clamp keeps the argument of Round in a range that fits an integer, the outer
        // one holds the result to 16 bits. An input of 2.0 gives 65534 and is stored as 32767; NaN
        // and infinity become 0.
        x = std::isfinite(x) ? std::clamp((double)Round(std::clamp(x, -1e9, 1e9)), -32768.0, 32767.0) : 0.0;
        d[i] = (int16_t)x;
      } else {
        // Keeps the upper 16 bits without rounding: 0x40000000 becomes 16384.
        d[i] = (int16_t)((int32_t)Get32(p + (size_t)i * 4) >> 16);
      }
    }
    Tmp16 = PCM16(f);
    SrcFormat = &Tmp16;
    Src = Tmp.get();
    SrcBytes = n * 2;
    return false;
  }
  // 20-bit samples take three bytes as well, so both depths share this path; the block align check
  // makes sure of that layout.
  if (IsPCM(f) && (f->wBitsPerSample == 20 || f->wBitsPerSample == 24) && f->nBlockAlign == ch * 3) {
    const Integer n = SrcBytes / 3;
    const Byte* p = static_cast<const Byte*>(Src);
    if (FloatOut) {
      Dest = NewBlock((int64_t)n * 4);
      DestBytes = n * 4;
      Single* d = reinterpret_cast<Single*>(Dest);
      for (Integer i = 0; i < n; ++i) {
        const Byte* q = p + (size_t)i * 3;
        // The three bytes go into the top of the 32-bit value, so that the sign lands in bit 31
        // and no sign extension is needed. Bytes 00 00 40 give 0x40000000, which scales to 0.5.
        const int32_t v = (int32_t)((uint32_t)q[0] << 8 | (uint32_t)q[1] << 16 | (uint32_t)q[2] << 24);
        d[i] = (Single)(v * (1.0 / 2147483648.0));
      }
      return true;
    }
    Tmp.reset(NewBlock((int64_t)n * 2));
    int16_t* d = reinterpret_cast<int16_t*>(Tmp.get());
    for (Integer i = 0; i < n; ++i) {
      const Byte* q = p + (size_t)i * 3;
      // Drops the lowest byte and keeps the upper two: 00 00 40 becomes 0x4000, or 16384.
      d[i] = (int16_t)(uint16_t)(q[1] | q[2] << 8);
    }
    Tmp16 = PCM16(f);
    SrcFormat = &Tmp16;
    Src = Tmp.get();
    SrcBytes = n * 2;
  }
  return false;
}

// Tries the cheapest way first: ConvertWide, then a plain copy for equal 16-bit PCM formats, then
// one ACM stream, then two ACM streams with PCM between them. Source, SourceBytes and SrcFormat
// are local copies that ConvertWide may redirect to its 16-bit intermediate.
Integer ConvertInner(const void* Source, Byte*& Dest, Integer SourceBytes, Integer& DestBytes,
                     const WAVEFORMATEX* SrcFormat, const WAVEFORMATEX* DstFormat, TWAVSample* CompressedSample,
                     HACMDRIVER Driver) {
  const bool floatOut = DstFormat->wBitsPerSample == 32 && DstFormat->nChannels == SrcFormat->nChannels &&
                        DstFormat->nBlockAlign == DstFormat->nChannels * 4;
  // Both must live until the function returns: after ConvertWide, SrcFormat can point at tmp16 and
  // Source into tmp.
  WAVEFORMATEX tmp16;
  std::unique_ptr<Byte[]> tmp;
  if (ConvertWide(Source, SourceBytes, SrcFormat, tmp16, tmp, Dest, DestBytes, floatOut)) return acmOK;
  // Comparing all 18 header bytes covers rate, channels and depth at once. It also ends the case
  // of 24-bit input to 16-bit output at the same rate, where ConvertWide has already done the
  // work.
  if (SrcFormat->wFormatTag == WAVE_FORMAT_PCM && SrcFormat->wBitsPerSample == 16 &&
      SrcFormat->nBlockAlign == SrcFormat->nChannels * 2 && std::memcmp(SrcFormat, DstFormat, 18) == 0) {
    Dest = NewBlock(SourceBytes);
    std::memcpy(Dest, Source, (size_t)SourceBytes);
    DestBytes = SourceBytes;
    return acmOK;
  }
  const TACMContext ctx{Driver, CompressedSample};
  Integer r = RunACMStream(Source, Dest, SourceBytes, ctx, DestBytes, SrcFormat, DstFormat);
  if (r == acmOK) return r;
  // Two steps through a PCM format that the ACM suggests for the non-PCM
  // side.
  DWORD maxSize = 0;
  // When no intermediate format can be found, here or below, the caller gets the result code of
  // the direct attempt.
  if (acmMetrics(nullptr, ACM_METRIC_MAX_SIZE_FORMAT, &maxSize) != MMSYSERR_NOERROR) return r;
  // The suggested format can carry extra bytes, so the buffer has the largest size the ACM
  // reports, and never less than a plain WAVEFORMATEX.
  std::vector<Byte> mid(std::max<DWORD>(maxSize, sizeof(WAVEFORMATEX)), 0);
  auto* pcm = reinterpret_cast<WAVEFORMATEX*>(mid.data());
  pcm->wFormatTag = WAVE_FORMAT_PCM;
  // With a PCM source the suggestion is made for the destination, otherwise for the source; only
  // the tag is fixed, so depth, rate and channels are left to the ACM.
  const WAVEFORMATEX* side = IsPCM(SrcFormat) ? DstFormat : SrcFormat;
  if (acmFormatSuggest(Driver, const_cast<WAVEFORMATEX*>(side), pcm, (DWORD)mid.size(),
                       ACM_FORMATSUGGESTF_WFORMATTAG) != MMSYSERR_NOERROR)
    return r;
  Byte* step = nullptr;
  Integer stepBytes = 0;
  r = RunACMStream(Source, step, SourceBytes, ctx, stepBytes, SrcFormat, pcm);
  if (r != acmOK) {
    delete[] step;
    return r;
  }
  // Frees the intermediate block on return and also when the second stream throws.
  std::unique_ptr<Byte[]> hold(step);
  return RunACMStream(step, Dest, stepBytes, ctx, DestBytes, pcm, DstFormat);
}

}  // namespace

UINT AudioClipboardFileFormat() { return AudioFileFormat; }

// ---- conversions ----------------------------------------------------------------

WAVEFORMATEX SampleWaveFormat(const TWAVSample* Sample) {
  // The rate is rounded to whole Hz, as the field holds an integer. Stereo float at 48000 Hz gives
  // a block align of 8 and 384000 bytes per second.
  WAVEFORMATEX r{};
  const bool f = Sample->SampleFormat != sfInt16;
  r.wFormatTag = f ? WAVE_FORMAT_IEEE_FLOAT : WAVE_FORMAT_PCM;
  r.nChannels = Sample->Channels;
  r.nSamplesPerSec = (DWORD)Round(Sample->SampleRate);
  r.wBitsPerSample = f ? 32 : 16;
  r.nBlockAlign = (Word)(Sample->Channels * r.wBitsPerSample / 8);
  r.nAvgBytesPerSec = r.nSamplesPerSec * r.nBlockAlign;
  return r;
}

Integer ConvertACM(const void* Source, Byte*& Dest, Integer SourceBytes, Integer& DestBytes,
                   const WAVEFORMATEX* SrcFormat, const WAVEFORMATEX* DstFormat, Integer,
                   TWAVSample* CompressedSample, HACMDRIVER Driver) {
  // Dest is overwritten without being freed, so it must not hold a block that the caller still
  // owns. Afterwards the caller owns the result and frees it with delete[]. An empty source
  // answers acmOK with Dest nil.
  Dest = nullptr;
  DestBytes = 0;
  if (SourceBytes < 1) return acmOK;
  ResetX87();
  Integer r;
  try {
    r = ConvertInner(Source, Dest, SourceBytes, DestBytes, SrcFormat, DstFormat, CompressedSample, Driver);
  } catch (...) {
    // Dest is a reference, so a block that was allocated before the exception is seen and freed
    // here.
    delete[] Dest;
    Dest = nullptr;
    DestBytes = 0;
    r = acmOutOfMemory;
  }
  ResetX87();
  return r;
}

Integer ConvertToSample(const void* Data, Integer Bytes, TWAVSample* Sample, const WAVEFORMATEX* SrcFormat,
                        const WAVEFORMATEX* DstFormat, Integer Flag, HACMDRIVER Driver) {
  Byte* dest = nullptr;
  Integer destBytes = 0;
  const Integer r = ConvertACM(Data, dest, Bytes, destBytes, SrcFormat, DstFormat, Flag, nullptr, Driver);
  if (r != acmOK) {
    delete[] dest;
    Sample->FreeData(true);
    return r;
  }
  // The frame size comes from Sample, not from DstFormat, so the sample must already have the
  // matching channels and format. With FrameShift 2, 4002 bytes give 1000 frames and the last 2
  // bytes are left out.
  const Integer frames = destBytes >> Sample->FrameShift;
  // Less than one frame empties the sample but still returns acmOK, as does empty input; a caller
  // must look at Length to know whether there is audio.
  if (frames < 1) {
    delete[] dest;
    Sample->FreeData(true);
    return r;
  }
  Sample->SetData(dest, frames);
  return r;
}

// Collects the frames around the loop and region edges, with fades on both sides, clips them to
// the sample and joins those that overlap. The positions are 64-bit, since adding to an edge near
// the Integer limit would overflow.
std::vector<TProtectedRange> GetProtectedRanges(TWAVSample* Sample, Double Rate) {
  struct R {
    int64_t start, end, fadeInEnd, fadeOutStart;
  };
  std::vector<R> rs;
  const int64_t len = Sample->Length;
  auto add = [&](int64_t start, int64_t count, int64_t fade) {
    // A range cut by either end of the sample loses its fade there. With a start at 100 and a fade
    // of 240, the span -140..340 becomes 0..340, with no fade-in and a fade-out from 100.
    R r{start, start + count, start + fade, start + count - fade};
    if (r.start < 0) r.start = r.fadeInEnd = 0;
    if (r.end > len) r.end = r.fadeOutStart = len;
    if (r.end - r.start < 1) return;
    r.fadeInEnd = std::clamp(r.fadeInEnd, r.start, r.end);
    r.fadeOutStart = std::clamp(r.fadeOutStart, r.start, r.end);
    rs.push_back(r);
  };
  // The extra frames lie inside the region: after its start and before its end. At 48000 Hz the
  // loop has l = 720 and extra = 2400, so its start covers Start - 720 to Start + 3120, with full
  // protection from Start to Start + 2400. A marker has no end edge.
  auto edges = [&](const TWAVRegion& g, int64_t l, int64_t extra) {
    add((int64_t)g.Start - l, 2 * l + extra, l);
    if (!g.IsMarker()) add((int64_t)g.End - l - extra, 2 * l + extra, l);
  };
  if (Sample->Loop.Start >= 0) edges(Sample->Loop, Round(Rate * 0.015), Round(Rate * 0.05));
  for (const TWAVRegion& g : Sample->Regions)
    if (g.Start >= 0) edges(g, Round(Rate * 0.005), 0);
  // The search starts over after each merge, because the grown range can now overlap one that was
  // already passed. Erasing entry j also ends both loops at once, as the references are no longer
  // good. Ranges that only touch stay apart.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < rs.size() && !merged; ++i)
      for (size_t j = i + 1; j < rs.size() && !merged; ++j) {
        R& a = rs[i];
        const R& b = rs[j];
        if (a.start < b.end && b.start < a.end) {
          a.start = std::min(a.start, b.start);
          a.end = std::max(a.end, b.end);
          a.fadeInEnd = std::min(a.fadeInEnd, b.fadeInEnd);
          a.fadeOutStart = std::max(a.fadeOutStart, b.fadeOutStart);
          rs.erase(rs.begin() + (ptrdiff_t)j);
          merged = true;
        }
      }
  }
  std::vector<TProtectedRange> out;
  for (const R& r : rs)
    out.push_back(TProtectedRange{(Cardinal)sizeof(TProtectedRange), nullptr, (Integer)r.start,
                                  (Integer)(r.end - r.start), (Integer)(r.fadeInEnd - r.start),
                                  (Integer)(r.end - r.fadeOutStart)});
  return out;
}

// Converts the source in blocks through one ACM stream and gathers the output in a vector, as its
// total size is not known beforehand. Dest must be nil or a new Byte[] block, because it is freed
// first; on an error code it stays nil.
Integer RunACMStream(const void* Source, Byte*& Dest, Integer SourceBytes, const TACMContext& Context,
                     Integer& DestBytes, const WAVEFORMATEX* SrcFormat, const WAVEFORMATEX* DstFormat) {
  constexpr DWORD Block = 65536;
  delete[] Dest;
  Dest = nullptr;
  DestBytes = 0;
  HACMSTREAM has = nullptr;
  if (acmStreamOpen(&has, Context.Driver, const_cast<WAVEFORMATEX*>(SrcFormat), const_cast<WAVEFORMATEX*>(DstFormat),
                    nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME) != MMSYSERR_NOERROR)
    return acmCannotOpen;
  DWORD dstSize = 0;
  if (acmStreamSize(has, Block, &dstSize, ACM_STREAMSIZEF_SOURCE) != MMSYSERR_NOERROR || dstSize == 0) {
    acmStreamClose(has, 0);
    return acmNoSize;
  }
  std::vector<Byte> src(Block), dst(dstSize);
  ACMSTREAMHEADER h{};
  h.cbStruct = sizeof h;
  h.pbSrc = src.data();
  h.cbSrcLength = Block;
  h.pbDst = dst.data();
  h.cbDstLength = dstSize;
  if (acmStreamPrepareHeader(has, &h, 0) != MMSYSERR_NOERROR) {
    acmStreamClose(has, 0);
    return acmCannotPrepare;
  }
  // The ranges are positions in the source, hence the source rate. They are sent before the first
  // block is converted, and each needs the handle of the open stream.
  if (IsVorbisFormatTag(DstFormat->wFormatTag) && Context.Sample) {
    for (TProtectedRange r : GetProtectedRanges(Context.Sample, SrcFormat->nSamplesPerSec)) {
      r.Stream = has;
      acmStreamMessage(has, ProtectRangeMessage, reinterpret_cast<LPARAM>(&r), 0);
    }
  }
  std::vector<Byte> out;
  const Byte* s = static_cast<const Byte*>(Source);
  int64_t done = 0;
  bool first = true, endSent = false, produced = true;
  Integer result = acmOK;
  // After the end flag the converter is called on until it gives no more output, so that data it
  // still holds is not lost. With 100000 bytes, all taken, the calls get 65536 (start), 34464
  // (end), then 0 bytes until nothing comes out.
  while (!endSent || produced) {
    const int64_t remain = SourceBytes - done;
    const DWORD n = (DWORD)std::min<int64_t>(remain, Block);
    DWORD flags = 0;
    if (first) flags |= ACM_STREAMCONVERTF_START;
    if (remain <= Block) flags |= ACM_STREAMCONVERTF_END;
    if (remain < Block) flags |= ACM_STREAMCONVERTF_BLOCKALIGN;
    if (n) std::memcpy(src.data(), s + done, n);
    h.cbSrcLength = n;
    h.cbSrcLengthUsed = h.cbDstLengthUsed = 0;
    if (acmStreamConvert(has, &h, flags) != MMSYSERR_NOERROR) {
      result = acmConvertFailed;
      break;
    }
    first = false;
    if (flags & ACM_STREAMCONVERTF_END) endSent = true;
    produced = h.cbDstLengthUsed > 0;
    out.insert(out.end(), dst.data(), dst.data() + h.cbDstLengthUsed);
    // Advances by what the converter took, so bytes it left are sent again at the head of the next
    // block. The minimum keeps done from passing SourceBytes.
    done += std::min<DWORD>(h.cbSrcLengthUsed, n);
    ShowThreadProgress(nullptr, (Integer)done, SourceBytes);
    // A block that the converter could not take at all would repeat forever.
    if (!endSent && h.cbSrcLengthUsed == 0) {
      result = acmConvertFailed;
      break;
    }
  }
  // The header must be unprepared with the source length it was prepared with; the loop has
  // changed it.
  h.cbSrcLength = Block;
  acmStreamUnprepareHeader(has, &h, 0);
  acmStreamClose(has, 0);
  if (result != acmOK) return result;
  if (out.size() > (size_t)INT32_MAX) return acmOutOfMemory;
  // Without any output this is still acmOK, with a one-byte block and DestBytes 0, so callers test
  // DestBytes too.
  Dest = NewBlock((int64_t)out.size());
  if (!out.empty()) std::memcpy(Dest, out.data(), out.size());
  DestBytes = (Integer)out.size();
  return acmOK;
}

// ---- the RIFF walker --------------------------------------------------------------

TParseWAV::~TParseWAV() { delete[] Format; }

Integer TParseWAV::Walk() {
  if (!Base) return pwCannotMap;
  if (Size < 16 || std::memcmp(Base, "RIFF", 4) != 0 || std::memcmp(Base + 8, "WAVE", 4) != 0) return pwNotWAV;
  State = 0;
  RegionsByCueId.clear();
  OrderedRegions = -1;
  PendingCues.clear();
  CuesPending = false;
  const uint32_t field = Get32(Base + 4);
  // The RIFF size leaves out the first 8 bytes: a field of 36 means a file of 44. Chunks past that
  // end are not read, and a field that claims more than there is gets held to Size.
  int64_t end = (int64_t)field + 8;
  if (end > Size || field == 0xFFFFFFF8u) end = Size;
  Integer r = WalkChunks(12, end, 0);
  // Comes before the checks below, which read the finished Regions. It also runs when a callback
  // stopped the walk, so cues gathered up to then still become regions.
  MakePendingRegions();
  if (r == pwOK && State != 2 && !AudioDecoded) r = pwNotWAV;
  if (Sample) {
    const TWAVRegions& regions = Sample->Regions;
    const bool ordered = OrderedRegions == Sample->RegionCount() &&
                         (regions.empty() || regions.back().Start < Sample->Length);
    Sample->ValidateRegions(false, true, ordered ? 1 : 255);
    Sample->ResolveTempo();
  }
  return r;
}

void TParseWAV::MakePendingRegions() {
  // The flag is cleared first, so the regions are built once per set of cues. They replace
  // whatever Regions held.
  if (!CuesPending) return;
  CuesPending = false;
  if (Sample) {
    TWAVRegions& regions = Sample->Regions;
    regions.clear();
    regions.reserve(PendingCues.size());
    for (const TPendingCue& c : PendingCues)
      regions.emplace_back(c.Start, c.CueId, c.Name, c.NameLength, c.Note, c.NoteLength);
  }
  // Swapping with an empty vector gives the memory back at once; clear() would keep it.
  std::vector<TPendingCue>().swap(PendingCues);
}

// Steps through the chunks between two offsets and calls itself for the contents of a LIST. Any
// nonzero callback result ends the walk at all levels and is returned.
Integer TParseWAV::WalkChunks(int64_t From, int64_t To, Integer Depth) {
  int64_t a = From;
  while (a + 8 < To) {
    const Byte* id = Base + a;
    const int32_t size32 = (int32_t)Get32(Base + a + 4);
    if (AudioDecoded && std::memcmp(id, "data", 4) == 0) {
      if (size32 < 0) break;
      // Chunks start at even offsets, so an odd end gets one pad byte: a chunk at 12 with 5 bytes
      // of data ends at 25 and the next starts at 26.
      a += 8 + (int64_t)size32 + ((a + size32) & 1);
      continue;
    }
    // A size of 2 GB or more reads as negative. It ends this level without an error, and what was
    // found before it stands.
    if (size32 < 0) break;
    int64_t size = size32;
    // Only the size passed on is cut to what is there. The step at the end of the loop uses the
    // stated size, which then leads past To and ends the loop.
    if (a + 8 + size > To) size = To - a - 8;
    const Byte* data = Base + a + 8;
    if (!AudioDecoded && std::memcmp(id, "fmt ", 4) == 0 && State == 0) {
      delete[] Format;
      FFormatBytes = (Integer)size;
      // At least 40 zeroed bytes, so that a 16-byte chunk can still be read as a WAVEFORMATEX, and
      // cbSize is inside the block even when the chunk lacks it.
      Format = new Byte[(size_t)std::max<int64_t>(size, 40)]();
      std::memcpy(Format, data, (size_t)size);
      // The extra bytes are only those the chunk holds past byte 18.
      WAVEFORMATEX* f = reinterpret_cast<WAVEFORMATEX*>(Format);
      // A 30-byte chunk that claims 22 extra bytes gets 12, and SubFormatIs then refuses it
      // instead of reading a partial GUID.
      f->cbSize = size < 18 ? 0 : (Word)std::min<int64_t>(f->cbSize, size - 18);
      State = 1;
    }
    // Runs after the format is stored, so a callback can use Format from the "fmt " chunk on. A
    // LIST is reported before its contents, while ListType still names the enclosing list.
    if (Callback) {
      const Integer r = Callback(this, reinterpret_cast<const char*>(id), data, (Integer)size);
      if (r != 0) return r;
    }
    if (std::memcmp(id, "LIST", 4) == 0 && size >= 4 && Depth < MaxListDepth) {
      char saved[4];
      // The outer type is put back before either return path, so chunks that follow a nested list
      // see their own list type again.
      std::memcpy(saved, ListType, 4);
      std::memcpy(ListType, data, 4);
      const Integer r = WalkChunks(a + 12, a + 8 + size, Depth + 1);
      std::memcpy(ListType, saved, 4);
      if (r != 0) return r;
    }
    a += 8 + (int64_t)size32 + ((a + size32) & 1);
  }
  return pwOK;
}

Integer TParseWAV::ParseMemory(const void* Data, Integer ASize) {
  // The data stays the caller's and is only read during the call; Base is cleared afterwards.
  if (ASize <= 0 || !Data) return pwEmptyMemory;
  Base = static_cast<const Byte*>(Data);
  Size = ASize;
  MapHandle = 0;
  const Integer r = Walk();
  Base = nullptr;
  return r;
}

Integer TParseWAV::ParseFile(const String& FileName) {
  HANDLE file = CreateFile(FileName.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return pwCannotOpen;
  DWORD high = 0;
  const DWORD low = GetFileSize(file, &high);
  const uint64_t bytes = (uint64_t)high << 32 | low;
  // A low part of INVALID_FILE_SIZE is also a possible size of a file above 4 GB, so it counts as
  // a failure only when the high part is 0. An empty file cannot be mapped and ends in
  // pwCannotMap.
  HANDLE map = low == INVALID_FILE_SIZE && high == 0 ? nullptr
                                                      : CreateFileMapping(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (!map) {
    CloseHandle(file);
    return pwCannotMap;
  }
  void* view = MapViewOfFile(map, FILE_MAP_READ, 0, 0, 0);
  if (!view) {
    CloseHandle(file);
    CloseHandle(map);
    return pwCannotMap;
  }
  FileHandle = file;
  Base = static_cast<const Byte*>(view);
  Size = (Integer)std::min<uint64_t>(bytes, INT32_MAX);
  MapHandle = map;
  // If this is set during the walk, the mapping handle is left open for its new holder. The file
  // and the view are closed in either case, which a mapping outlives.
  KeepMapping = false;
  Integer r;
  try {
    r = Walk();
  } catch (...) {
    // An error raised during the walk (out of memory, a callback's own)
    // still closes the file, the view and the mapping.
    CloseHandle(file);
    FileHandle = 0;
    UnmapViewOfFile(view);
    Base = nullptr;
    if (!KeepMapping) CloseHandle(map);
    MapHandle = 0;
    throw;
  }
  // A file cut while it was read gives zeros past its end: refuse the audio.
  if (MappedViewFaulted(view) && Sample && !KeepMapping) {
    Sample->FreeData(true);
    if (r == pwOK) r = pwCannotConvert;
  }
  CloseHandle(file);
  FileHandle = 0;
  UnmapViewOfFile(view);
  Base = nullptr;
  if (!KeepMapping) CloseHandle(map);
  MapHandle = 0;
  if (Sample) Sample->AttachStreaming();
  return r;
}

Integer TParseWAV::ParseClipboard() {
  TClipboard* cb = Clipboard();
  Integer r = pwNoClipboardData;
  try {
    cb->Open();
  } catch (...) {
    // A clipboard that cannot be opened is answered like one without wave data.
    return r;
  }
  try {
    HANDLE h = cb->HasFormat(CF_WAVE) ? cb->GetAsHandle(CF_WAVE) : nullptr;
    if (h) {
      const void* p = GlobalLock(h);
      if (p) {
        r = ParseMemory(p, (Integer)std::min<SIZE_T>(GlobalSize(h), INT32_MAX));
        // The handle belongs to the clipboard, so it is unlocked but never freed.
        GlobalUnlock(h);
      }
    }
  } catch (...) {
    cb->Close();
    throw;
  }
  cb->Close();
  return r;
}

// ---- compressed WAV ----------------------------------------------------------------

namespace {

// The remembered format starts as Ogg Vorbis, stereo, 44100 Hz.
std::vector<Byte> InitialCompressedFormat() {
  DWORD size = 0;
  if (acmMetrics(nullptr, ACM_METRIC_MAX_SIZE_FORMAT, &size) != MMSYSERR_NOERROR) size = 0;
  std::vector<Byte> b(size, 0);
  // The header takes 18 bytes and the extra data 8, hence 26. The block keeps the full ACM size,
  // because ChooseCompressedFormat uses the remembered format only when the sizes are equal.
  if (size >= 26) {
    WAVEFORMATEX f{0x674F, 2, 44100, 16000, 1, 16, 8};
    std::memcpy(b.data(), &f, 18);
    const uint32_t extra[2] = {0x20090708, 0x20011231};
    for (int i = 0; i < 2; ++i)
      for (int k = 0; k < 4; ++k) b[18 + 4 * i + k] = (Byte)(extra[i] >> (8 * k));
  }
  return b;
}

size_t FormatBytes(const WAVEFORMATEX* F) { return 18 + (size_t)F->cbSize; }

}  // namespace

// Returns the one block shared by the whole process, built on the first call;
// ChooseCompressedFormat replaces its contents after each accepted choice.
std::vector<Byte>& RememberedCompressedFormat() {
  static std::vector<Byte> remembered = InitialCompressedFormat();
  return remembered;
}

Integer ChooseCompressedFormat(const String& Title, std::vector<Byte>& Format, const WAVEFORMATEX* Restrict) {
  DWORD size = 0;
  if (acmMetrics(nullptr, ACM_METRIC_MAX_SIZE_FORMAT, &size) != MMSYSERR_NOERROR || size < sizeof(WAVEFORMATEX))
    return MMSYSERR_ERROR;
  std::vector<Byte> block(size, 0);
  std::vector<Byte>& remembered = RememberedCompressedFormat();
  ACMFORMATCHOOSE c{};
  c.cbStruct = sizeof c;
  auto* f = reinterpret_cast<WAVEFORMATEX*>(block.data());
  if (remembered.size() == size && size >= 26) {
    block = remembered;
    // The assignment can move the vector's storage, so the pointer is taken again.
    f = reinterpret_cast<WAVEFORMATEX*>(block.data());
    if (Restrict) {
      f->nChannels = Restrict->nChannels;
      f->nSamplesPerSec = Restrict->nSamplesPerSec;
    }
    c.fdwStyle = ACMFORMATCHOOSE_STYLEF_INITTOWFXSTRUCT;
  }
  c.hwndOwner = nullptr;
  c.pwfx = f;
  c.cbwfx = size;
  c.pszTitle = Title.c_str();
  if (Restrict) {
    // Lists only formats that the Restrict format can be converted to.
    c.fdwEnum = ACM_FORMATENUMF_CONVERT;
    c.pwfxEnum = const_cast<WAVEFORMATEX*>(Restrict);
  }
  const MMRESULT r = acmFormatChoose(&c);
  // After a cancel or an error both Format and the remembered choice stay as they were.
  if (r == MMSYSERR_NOERROR) {
    remembered = block;
    Format = block;
  }
  return (Integer)r;
}

TCompressedWAVSample::~TCompressedWAVSample() {
  FreeCompressed();
  delete[] reinterpret_cast<Byte*>(TargetFormat);
}

void TCompressedWAVSample::FreeCompressed() {
  delete[] CompressedData;
  CompressedData = nullptr;
  CompressedSize = 0;
}

void TCompressedWAVSample::SetTargetFormat(const WAVEFORMATEX* Format) {
  // The old block goes first, so Format must not point into the current TargetFormat. The copy
  // takes the extra bytes along; nil just clears it.
  delete[] reinterpret_cast<Byte*>(TargetFormat);
  TargetFormat = nullptr;
  if (!Format) return;
  Byte* b = new Byte[FormatBytes(Format)];
  std::memcpy(b, Format, FormatBytes(Format));
  TargetFormat = reinterpret_cast<WAVEFORMATEX*>(b);
}

TWaveFormatRecord TCompressedWAVSample::GetWaveFormat() {
  // The writer asks for the format before the data: the encoding happens
  // here, so that the record and the bytes written agree.
  if (!CompressedData && TargetFormat) Compress();
  if (!CompressedData || !TargetFormat) return TWAVSample::GetWaveFormat();
  const WAVEFORMATEX& f = *TargetFormat;
  return TWaveFormatRecord{f.wFormatTag, f.nChannels, f.nSamplesPerSec, f.nAvgBytesPerSec,
                           f.nBlockAlign, f.wBitsPerSample, f.cbSize};
}

const Byte* TCompressedWAVSample::GetWaveFormatExtra() {
  if (!CompressedData || !TargetFormat) return nullptr;
  return reinterpret_cast<const Byte*>(TargetFormat) + 18;
}

void TCompressedWAVSample::WriteRawRange(TStream* Stream, Integer First, Integer Last) {
  // Without compressed bytes GetWaveFormat gave the PCM record: PCM follows.
  if (!CompressedData) {
    TWAVSample::WriteRawRange(Stream, First, Last);
    return;
  }
  // Encoded bytes have no fixed relation to frames, so First and Last are not used and the whole
  // block is written.
  Stream->WriteBuffer(CompressedData, CompressedSize);
}

bool TCompressedWAVSample::ChooseFormat(bool Restrict) {
  const WAVEFORMATEX own = SampleWaveFormat(this);
  // Restricts by the 16-bit form of the sample, because that is what Compress feeds to the
  // encoder.
  const WAVEFORMATEX pcm = PCM16(&own);
  std::vector<Byte> chosen;
  if (ChooseCompressedFormat("Select compressed format", chosen, Restrict ? &pcm : nullptr) != 0) return false;
  const auto* f = reinterpret_cast<const WAVEFORMATEX*>(chosen.data());
  // Checks that the extra bytes the format claims lie inside the block before SetTargetFormat
  // copies them; the first test makes sure that cbSize itself can be read.
  if (chosen.size() < 18 || FormatBytes(f) > chosen.size()) return false;
  SetTargetFormat(f);
  return true;
}

// Changes the sample as well as encoding it: the data becomes 16-bit, and the positions are scaled
// when the target rate differs.
bool TCompressedWAVSample::Compress() {
  if (!TargetFormat) return false;
  FreeCompressed();
  if (IsEmpty()) return false;
  // Must come before SampleWaveFormat, whose record has to describe the converted data. Data is
  // read directly below, so a mapped sample is made resident too.
  ChangeFormat(Channels, sfInt16, false, false);
  if (!MakeResident() || !Data) return false;
  const WAVEFORMATEX src = SampleWaveFormat(this);
  Byte* dest = nullptr;
  Integer destBytes = 0;
  if (ConvertACM(Data, dest, DataBytes(), destBytes, &src, TargetFormat, 0, this, nullptr) != acmOK ||
      destBytes < 1) {
    delete[] dest;
    return false;
  }
  CompressedData = dest;
  CompressedSize = destBytes;
  // Done after the encoding, since the protected ranges need positions at the source rate. From
  // 44100 to 22050 Hz the ratio is 0.5, which takes position 1000 to 500.
  if ((Double)TargetFormat->nSamplesPerSec != SampleRate && SampleRate > 0)
    ScalePositions(TargetFormat->nSamplesPerSec / SampleRate);
  return true;
}
