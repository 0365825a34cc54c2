/*
 * Reads an AIFF or AIFF-C file into a sample in two stages. Walk goes through the chunks once and
 * gathers the format, markers, loop data and the place of the sound bytes; Finish then checks
 * them, sizes the sample, sets loop and regions, and seeks back to convert the sound. Because
 * conversion waits for the end of the walk, the chunks may come in any order. LoadAIFFFile runs
 * both stages, turns exceptions into result codes and resets the sample on failure.
 * ConvertAIFFData applies the same value conversion to sound data already in memory.
 */
#include "audio/SmpLoader_AIFF.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/SysUtils.h"

namespace {

Word Be16(const Byte* P) { return (Word)(P[0] << 8 | P[1]); }
// The casts come before the shifts because a promoted byte of 0x80 or more, moved up by 24, would
// not fit a signed int.
Cardinal Be32(const Byte* P) { return (Cardinal)P[0] << 24 | (Cardinal)P[1] << 16 | (Cardinal)P[2] << 8 | P[3]; }

// Chunk ids are four characters without a terminator, so string comparison would run past them.
bool SameId(const char* Id, const char* Want) { return std::memcmp(Id, Want, 4) == 0; }

// Reads up to Count bytes into Buffer; what the stream does not hold stays zero.
void ReadZeroFilled(TStream* Stream, Byte* Buffer, size_t BufferSize, int64_t Count) {
  // Zeroing first lets a chunk shorter than the buffer read as zero in its absent fields.
  std::memset(Buffer, 0, BufferSize);
  const int32_t n = (int32_t)std::min<int64_t>(std::max<int64_t>(Count, 0), (int64_t)BufferSize);
  if (n > 0) Stream->Read(Buffer, n);
}

bool ReadExactly(TStream* Stream, void* Buffer, int32_t Count) { return Stream->Read(Buffer, Count) == Count; }

struct TMarker {
  SmallInt Id;
  Cardinal Position;
  AnsiString Name;
};

// A frame position of the file as a start the sample can hold.
Integer FramePosition(Cardinal Position) { return (Integer)std::min<Cardinal>(Position, INT_MAX - 1); }

// Signed 24-bit values of three bytes, in file order (big-endian) or "sowt" order.
inline int32_t Packed24(const Byte* P, bool Little) {
  const uint32_t v = Little ? (uint32_t)P[0] | (uint32_t)P[1] << 8 | (uint32_t)P[2] << 16
                            : (uint32_t)P[2] | (uint32_t)P[1] << 8 | (uint32_t)P[0] << 16;
  // Shifting up and back spreads the sign: big-endian FF FF FE gives 0x00FFFFFE, then 0xFFFFFE00,
  // then -2.
  return (int32_t)(v << 8) >> 8;
}

// Count values of Bits (1..32) from Source into Dest: floats, or 16-bit
// integers for 9..16 bits (then Source may be Dest).
void ConvertValues(const Byte* Source, Byte* Dest, size_t Count, int Bits, bool Little) {
  if (Bits <= 8) {
    float* d = reinterpret_cast<float*>(Dest);
    // 127 maps to 1.0, and -128 therefore to slightly below -1.0.
    for (size_t i = 0; i < Count; ++i) d[i] = (float)(int8_t)Source[i] / 127.0f;
  } else if (Bits <= 16) {
    // The copy is skipped in place, since memcpy must not be given overlapping buffers.
    if (Source != Dest) std::memcpy(Dest, Source, Count * 2);
    // "sowt" data already has the byte order of the sample.
    if (Little) return;
    // Four values at a time: the two bytes of every 16-bit lane change places.
    size_t i = 0;
    for (; i + 4 <= Count; i += 4) {
      uint64_t v;
      std::memcpy(&v, Dest + 2 * i, 8);
      // Bytes 12 34 load as the lane 0x3412 and are stored back as 0x1234. The masks keep a byte
      // from crossing into the neighbouring lane.
      v = (v >> 8 & 0x00FF00FF00FF00FFull) | (v & 0x00FF00FF00FF00FFull) << 8;
      std::memcpy(Dest + 2 * i, &v, 8);
    }
    // Takes the up to three values left over from the groups of four.
    for (; i < Count; ++i) std::swap(Dest[2 * i], Dest[2 * i + 1]);
  } else if (Bits <= 24) {
    float* d = reinterpret_cast<float*>(Dest);
    // The divisor is 2^23 for all widths from 17 to 24, since AIFF stores narrower values
    // left-justified in their bytes.
    const float scale = 1.0f / 8388608.0f;
    for (size_t i = 0; i < Count; ++i) d[i] = (float)Packed24(Source + 3 * i, Little) * scale;
  } else {
    float* d = reinterpret_cast<float*>(Dest);
    const float scale = 1.0f / 2147483648.0f;
    for (size_t i = 0; i < Count; ++i) {
      uint32_t v;
      std::memcpy(&v, Source + 4 * i, 4);
      if (!Little) v = __builtin_bswap32(v);
      d[i] = (float)(int32_t)v * scale;
    }
  }
}

// The Have flags tell an absent chunk from one full of zeros. A repeated COMM, INST, MARK or
// "basc" chunk replaces the earlier one, whereas the first SSND stands.
struct TAIFFReader {
  TAIFFReader(TStream* AStream, TWAVSample* ASample) : S(AStream), Sample(ASample) {}
  TStream* S;
  TWAVSample* Sample;
  int64_t FileSize = 0;
  bool AIFC = false;
  bool HaveComm = false, HaveSsnd = false, HaveInst = false, HaveBasc = false;
  TAIFFComm Comm;
  int64_t SoundPos = 0, SoundBytes = 0;
  TAIFFSsnd Ssnd;
  Byte Inst[20] = {};
  Byte Basc[18] = {};
  std::vector<TMarker> Markers;
  std::vector<TAIFFTransient> Transients;

  Integer Walk();
  Integer ReadMarkers(int64_t Size);
  void ReadTransients(int64_t Size);
  Integer Finish(const String& FileName);
};

// Sequential reads through a block buffer: markers are small and many.
struct TBlockReader {
  explicit TBlockReader(TStream* AStream) : S(AStream) {}
  TStream* S;
  Byte Block[4096];
  int32_t Have = 0, At = 0;
  bool Read(void* Out, int32_t Count) {
    Byte* o = static_cast<Byte*>(Out);
    while (Count > 0) {
      // Refills only when the block is used up, so an item may span two blocks. A short read is
      // accepted; only an empty one ends the data.
      if (At == Have) {
        Have = std::max(S->Read(Block, sizeof Block), 0);
        At = 0;
        if (Have == 0) return false;
      }
      const int32_t n = std::min(Count, Have - At);
      std::memcpy(o, Block + At, (size_t)n);
      o += n;
      At += n;
      Count -= n;
    }
    return true;
  }
};

Integer TAIFFReader::ReadMarkers(int64_t Size) {
  Byte count[2] = {};
  ReadZeroFilled(S, count, 2, Size);
  const Word n = Be16(count);
  // The reader takes up to 4096 bytes at a time and may run past the chunk. Walk does not rely on
  // the stream position afterwards, as SkipChunk counts from the chunk's start.
  TBlockReader r(S);
  for (Word i = 0; i < n; ++i) {
    Byte fields[7];
    if (!r.Read(fields, 7)) return aiffNotAIFF;
    TMarker m;
    m.Id = (SmallInt)Be16(fields);
    m.Position = Be32(fields + 2);
    const Byte len = fields[6];
    m.Name.resize(len);
    if (len && !r.Read(m.Name.data(), len)) return aiffNotAIFF;
    // The count byte and the characters take an even number of bytes; the
    // pad byte of the last one may be missing at the end of the file.
    Byte pad;
    // A name of 4 characters takes 1 + 4 = 5 bytes and so has a pad byte; one of 3 takes 4 and has
    // none.
    if ((len & 1) == 0 && !r.Read(&pad, 1) && i + 1 < n) return aiffNotAIFF;
    Markers.push_back(std::move(m));
  }
  return aiffOK;
}

void TAIFFReader::ReadTransients(int64_t Size) {
  Byte header[76];
  ReadZeroFilled(S, header, sizeof header, Size);
  const int64_t room = std::max<int64_t>(Size - 76, 0) / (int64_t)sizeof(TAIFFTransient);
  // The stored count is limited to the whole records that fit after the 76 header bytes, so a
  // false count cannot enlarge the allocation.
  const size_t n = (size_t)std::min<int64_t>(Be16(header + 74), room);
  Transients.resize(n);
  if (n) {
    const int32_t got = S->Read(Transients.data(), (int32_t)(n * sizeof(TAIFFTransient)));
    // After a short read, only the records that arrived whole are kept.
    Transients.resize((size_t)std::max(got, 0) / sizeof(TAIFFTransient));
  }
  for (TAIFFTransient& t : Transients) {
    t.Flags = (SmallInt)SwapWord((Word)t.Flags);
    t.Position = SwapLong(t.Position);
  }
}

Integer TAIFFReader::Walk() {
  // The stream's size, not the size in the FORM header, bounds the chunks.
  FileSize = S->Size();
  TAIFFChunkHeader h;
  if (!ReadChunkHeader(S, h) || !SameId(h.Id, "FORM")) return aiffNotAIFF;
  char form[4];
  if (!ReadExactly(S, form, 4)) return aiffNotAIFF;
  if (SameId(form, "AIFC"))
    AIFC = true;
  else if (!SameId(form, "AIFF"))
    return aiffNotAIFF;
  while (ReadChunkHeader(S, h)) {
    const int64_t start = S->Position();
    if (start + (int64_t)h.Size > FileSize) {
      // A chunk that runs past the end stops the walk without an error, and Finish judges what was
      // found so far. The first SSND is shortened instead: at 1000 with size 5000 in a file of
      // 4000 bytes, it keeps 3000.
      if (!SameId(h.Id, "SSND") || HaveSsnd) break;
      h.Size = (Cardinal)(FileSize - start);
    }
    const int64_t size = h.Size;
    if (SameId(h.Id, "COMM")) {
      // A plain AIFF COMM chunk has 18 bytes; AIFF-C adds the four-byte compression type at 18.
      Byte b[22];
      ReadZeroFilled(S, b, sizeof b, size);
      HaveComm = true;
      Comm.Channels = (SmallInt)Be16(b);
      Comm.Frames = Be32(b + 2);
      Comm.Bits = (SmallInt)Be16(b + 6);
      Comm.Rate = ExtendedFromBigEndian(b + 8);
      if (AIFC) std::memcpy(Comm.Compression, b + 18, 4);
    } else if (SameId(h.Id, "SSND")) {
      if (!HaveSsnd) {
        Byte b[8];
        ReadZeroFilled(S, b, sizeof b, size);
        HaveSsnd = true;
        Ssnd.Offset = Be32(b);
        Ssnd.BlockSize = Be32(b + 4);
        // The samples follow the two 4-byte fields and Offset further bytes. With Offset 16, a
        // chunk of 1000 bytes holds 976 bytes of sound from start + 24 on.
        SoundPos = start + 8 + Ssnd.Offset;
        SoundBytes = std::max<int64_t>(size - 8 - (int64_t)Ssnd.Offset, 0);
      }
    } else if (SameId(h.Id, "NAME")) {
      AnsiString name((size_t)size, '\0');
      if (size) name.resize((size_t)std::max(S->Read(name.data(), (int32_t)size), 0));
      Sample->Title = name;
    } else if (SameId(h.Id, "INST")) {
      ReadZeroFilled(S, Inst, sizeof Inst, size);
      HaveInst = true;
    } else if (SameId(h.Id, "MARK")) {
      Markers.clear();
      if (Integer r = ReadMarkers(size); r != aiffOK) return r;
    } else if (SameId(h.Id, "basc")) {
      ReadZeroFilled(S, Basc, sizeof Basc, size);
      HaveBasc = true;
    } else if (SameId(h.Id, "trns")) {
      if (Sample->ReadSlices) ReadTransients(size);
    }
    // "AUTH", "(c) ", "ANNO" and the rest carry nothing the sample keeps.
    SkipChunk(S, start, h);
  }
  return aiffOK;
}

Integer TAIFFReader::Finish(const String& FileName) {
  if (!HaveComm) return aiffNotAIFF;
  // A rate that rounds to a whole number of hertz above 0 and within the
  // integers (0.5 rounds to even, so to 0).
  if (Comm.Channels < 1 || !(Comm.Rate >= 0.5 && Comm.Rate <= INT_MAX) || Round(Comm.Rate) < 1) return aiffNotAIFF;
  if (AIFC && !SameId(Comm.Compression, "sowt")) return aiffUnsupported;
  if (Comm.Frames == 0) return aiffNoFrames;
  if (Comm.Channels > 2 || !HaveSsnd || Comm.Bits < 1 || Comm.Bits > 32) return aiffUnsupported;
  // Only whole frames the sound data holds.
  const int64_t fileFrameBytes = (int64_t)((Comm.Bits + 7) / 8) * Comm.Channels;
  // 12-bit stereo takes 2 x 2 = 4 bytes a frame, so 1000 sound bytes give 250 frames even if COMM
  // claims 300.
  const int64_t frames = std::min<int64_t>(Comm.Frames, SoundBytes / fileFrameBytes);
  if (frames == 0) return aiffNoFrames;
  // The format must agree with ConvertValues, which writes 2 bytes a value for 9 to 16 bits and 4
  // bytes otherwise.
  Sample->SetFormat(Comm.Channels, Comm.Bits <= 16 && Comm.Bits >= 9 ? sfInt16 : sfFloat32);
  Sample->SetSampleRate(0, (Double)Round(Comm.Rate));
  // Must precede the loop and the conversion, which use the sample's length and data.
  if (!Sample->SetLength((Integer)std::min<int64_t>(frames, INT_MAX), false)) return aiffUnsupported;

  if (HaveInst) {
    Sample->RootNote = Inst[0];
    Sample->FineTune = (ShortInt)Inst[1];
    Sample->KeyLow = (ShortInt)Inst[2];
    Sample->KeyHigh = (ShortInt)Inst[3];
    Sample->VelocityLow = (ShortInt)Inst[4];
    Sample->VelocityHigh = (ShortInt)Inst[5];
  }
  if (HaveBasc) {
    Sample->SetTempoFromBeats(Be32(Basc + 4));
    Sample->NoStretch = false;
    Sample->IsLoop = Be16(Basc + 16) != 2;
  }
  // Inst starts zeroed, so without an INST chunk the play mode at 8 reads 0 and the loop stays
  // off.
  const SmallInt beginId = (SmallInt)Be16(Inst + 10), endId = (SmallInt)Be16(Inst + 12);
  Sample->LoopOn = Be16(Inst + 8) != 0;
  if (Sample->LoopOn) {
    // A loop marker that is not found leaves its side at the start or end of the sample.
    Integer start = 0, end = Sample->Length;
    for (const TMarker& m : Markers)
      if (m.Id == beginId) {
        // The cap in FramePosition turns 0xFFFFFFFF into 2147483646 instead of -1.
        start = FramePosition(m.Position);
        break;
      }
    for (const TMarker& m : Markers)
      if (m.Id == endId) {
        end = FramePosition(m.Position);
        break;
      }
    Sample->SetLoop(start, end);
  }
  if (Sample->ReadRegions) {
    // Markers that serve the loop are not repeated as regions. This holds only for ids 0 to 255: a
    // loop marker with id 300 still becomes a region.
    auto isLoopMarker = [&](SmallInt Id) {
      return Sample->LoopOn && Id >= 0 && Id <= 255 && (Id == beginId || Id == endId);
    };
    // Appended as they come; the validation below sorts them.
    for (TMarker& m : Markers) {
      if (isLoopMarker(m.Id)) continue;
      TWAVRegion r;
      r.Name = std::move(m.Name);
      r.Start = FramePosition(m.Position);
      r.End = MarkerEnd;
      Sample->Regions.push_back(std::move(r));
    }
    // Empty unless the sample reads slices, because Walk skips the chunk otherwise.
    for (const TAIFFTransient& t : Transients) {
      TWAVRegion r;
      r.Start = FramePosition(t.Position);
      r.End = MarkerEnd;
      Sample->Regions.push_back(std::move(r));
    }
    Sample->ValidateRegions(false, true, AllRegionTypes);
  } else {
    // The loop is kept inside the frames even without the regions.
    Sample->ValidateRegions(false, false, 1);
  }

  // The sound bytes, a block at a time while they are in the cache: 16-bit
  // data is read into the sample and swapped there.
  const int width = (Comm.Bits + 7) / 8;
  const size_t values = (size_t)Sample->Length * Sample->Channels;
  const bool little = SameId(Comm.Compression, "sowt");
  const bool inPlace = Sample->SampleFormat == sfInt16;
  constexpr size_t BlockValues = 32768;
  std::unique_ptr<Byte[]> block;
  if (!inPlace) {
    // Four bytes a value cover the widest input. A failed allocation returns a code here, and
    // LoadAIFFFile then resets the sample.
    block.reset(new (std::nothrow) Byte[BlockValues * 4]);
    if (!block) return aiffUnsupported;
  }
  // The walk has left the stream at a later chunk or at the end.
  S->SetPosition(SoundPos);
  const size_t outWidth = inPlace ? 2 : 4;
  // Data kept as stored is read in one piece.
  const size_t step = inPlace && little ? values : BlockValues;
  for (size_t done = 0; done < values;) {
    const size_t n = std::min(step, values - done);
    Byte* out = Sample->Data + done * outWidth;
    // In place, input and output are the same memory, which ConvertValues allows for 16-bit values
    // only.
    Byte* in = inPlace ? out : block.get();
    const size_t want = n * (size_t)width;
    size_t got = 0;
    while (got < want) {
      // A read may return less than asked, so it is repeated until the block is full or nothing
      // comes. The cap of 2^30 keeps the count within int32_t.
      const int32_t r = S->Read(in + got, (int32_t)std::min<size_t>(want - got, 1 << 30));
      if (r <= 0) break;
      got += (size_t)r;
    }
    // Whatever could not be read becomes silence.
    if (got < want) std::memset(in + got, 0, want - got);
    ConvertValues(in, out, n, Comm.Bits, little);
    done += n;
  }
  Sample->FileName = FileName;
  return aiffOK;
}

}  // namespace

Word SwapWord(Word Value) { return __builtin_bswap16(Value); }
Cardinal SwapLong(Cardinal Value) { return __builtin_bswap32(Value); }

Double ExtendedFromBigEndian(const Byte* Bytes) {
  // Sign and exponent in the first two bytes, then a 64-bit mantissa with
  // its integer bit.
  const int exponent = (Bytes[0] & 0x7F) << 8 | Bytes[1];
  uint64_t mantissa = 0;
  for (int i = 2; i < 10; ++i) mantissa = mantissa << 8 | Bytes[i];
  // For 44100 the exponent is 0x400E, or 16398, and the mantissa is 0xAC44 shifted up by 48. The
  // scale is 16398 - 16383 - 63 = -48, which gives 44100 again.
  double v;
  // An exponent of all ones is infinity or, with fraction bits set, not a number; the shift drops
  // the integer bit from that test. Finish refuses both by its range check on the rate.
  if (exponent == 0x7FFF)
    v = mantissa << 1 ? NAN : INFINITY;
  else
    v = std::ldexp((double)mantissa, exponent - 16383 - 63);
  return (Bytes[0] & 0x80) ? -v : v;
}

bool ReadChunkHeader(TStream* Stream, TAIFFChunkHeader& Header) {
  const int64_t pos = Stream->Position(), size = Stream->Size();
  // Fewer than 8 bytes left, or a position already past the end, finishes the chunk walk quietly.
  if (size - pos < 8) {
    Stream->Seek(0, soEnd);
    return false;
  }
  Byte b[8];
  if (!ReadExactly(Stream, b, 8)) {
    Stream->Seek(0, soEnd);
    return false;
  }
  std::memcpy(Header.Id, b, 4);
  Header.Size = Be32(b + 4);
  return true;
}

void SkipChunk(TStream* Stream, int64_t DataStart, const TAIFFChunkHeader& Header) {
  // Chunks are padded to even length: a size of 5 moves on by 6.
  Stream->SetPosition(DataStart + (int64_t)Header.Size + (Header.Size & 1));
}

bool ConvertAIFFData(TWAVSample* Dest, const TAIFFComm& Comm, const TAIFFSsnd& Ssnd) {
  if (Comm.Bits < 1 || Comm.Bits > 32 || !Dest->Data) return false;
  const size_t count = (size_t)Dest->Length * Dest->Channels;
  // Source size and sample format are both checked before anything is written, so a refusal leaves
  // Dest unchanged.
  if (Ssnd.Size < count * (size_t)((Comm.Bits + 7) / 8)) return false;
  if (Dest->SampleFormat != (Comm.Bits >= 9 && Comm.Bits <= 16 ? sfInt16 : sfFloat32)) return false;
  ConvertValues(Ssnd.Data, Dest->Data, count, Comm.Bits, SameId(Comm.Compression, "sowt"));
  return true;
}

Integer LoadAIFFFile(const String& FileName, TWAVSample* Sample) {
  Sample->ResetSample(false);
  Integer r;
  // The out-of-memory handlers must stand before the general one, which would otherwise take
  // EOutOfMemory and report the file as not AIFF.
  try {
    TFileStream stream(FileName, fmOpenRead | fmShareDenyNone);
    TAIFFReader reader(&stream, Sample);
    r = reader.Walk();
    if (r == aiffOK) r = reader.Finish(FileName);
  } catch (const std::bad_alloc&) {
    r = aiffUnsupported;
  } catch (const EOutOfMemory&) {
    r = aiffUnsupported;
  } catch (const Exception&) {
    r = aiffNotAIFF;
  }
  // Walk may have set the title, and Finish the format or regions, before the failure.
  if (r != aiffOK) Sample->ResetSample(false);
  return r;
}
