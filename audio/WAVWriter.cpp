/*
 * Writes a frame range of a sample as a RIFF WAVE image to a stream, a file or the clipboard. The
 * file and clipboard savers end in SaveWAVToStream, which writes the format, the audio and then
 * the metadata and patches the RIFF size last. Small fields pass through a TWriter, while the
 * audio goes straight to the stream, so the writer is flushed before it and resynchronised after
 * it. The CueId fields of the sample's loop and regions serve as working state: WriteSmpl and
 * WriteMetadata set them and later chunks read them, so saving changes the sample and the chunk
 * order matters.
 */
#include "audio/WAVWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "audio/WAVFiles.h"
#include "foundation/ClipboardTools.h"
#include "foundation/SysTools.h"
#include "vcl/Classes.h"
#include "win/WinClipboard.h"
#include "win/WinFiles.h"

int64_t WAVDataStart = 0;

namespace {

// Chunk headers and metadata are gathered in a buffer and go to the stream
// in one write before the audio and one at the end; sizes are patched in
// the buffer while their bytes are still there.
struct TWriter {
  TStream* S;
  // Origin of the even-byte padding, since the image may begin anywhere in the stream.
  // SaveWAVToStream moves it back by the promised bytes, so that audio which is not written still
  // counts for the parity.
  int64_t ImageStart;
  int64_t BufStart;  // stream position of Buf[0]
  std::vector<Byte> Buf;

  TWriter(TStream* AStream) : S(AStream), ImageStart(AStream->Position()), BufStart(ImageStart) {}

  void Bytes(const void* p, int64_t n) {
    if (n > 0) Buf.insert(Buf.end(), static_cast<const Byte*>(p), static_cast<const Byte*>(p) + n);
  }
  void Id(const char* id) { Bytes(id, 4); }
  static void Put32(Byte* b, uint32_t v) {
    b[0] = (Byte)v, b[1] = (Byte)(v >> 8), b[2] = (Byte)(v >> 16), b[3] = (Byte)(v >> 24);
  }
  void U32(uint32_t v) {
    Byte b[4];
    Put32(b, v);
    Bytes(b, 4);
  }
  void U16(uint32_t v) {
    const Byte b[2] = {(Byte)v, (Byte)(v >> 8)};
    Bytes(b, 2);
  }
  void U8(uint32_t v) {
    const Byte b = (Byte)v;
    Bytes(&b, 1);
  }
  void I64(int64_t v) {
    U32((uint32_t)(uint64_t)v);
    U32((uint32_t)((uint64_t)v >> 32));
  }
  void F32(float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    U32(v);
  }
  int64_t Pos() const { return BufStart + (int64_t)Buf.size(); }
  // Hands the gathered bytes to the stream.
  void Flush() {
    if (!Buf.empty()) S->WriteBuffer(Buf.data(), (int32_t)Buf.size());
    BufStart += (int64_t)Buf.size();
    Buf.clear();
  }
  // After the stream was written to directly (the audio).
  void Resync() {
    Flush();
    BufStart = S->Position();
  }
  // A 32-bit value at an earlier position: in the buffer while it holds that
  // position, else written into the stream in place.
  void Patch32(int64_t At, uint32_t v) {
    if (At >= BufStart && At + 4 <= Pos()) {
      Put32(Buf.data() + (At - BufStart), v);
      return;
    }
    // Flushed first, so that BufStart is the end of the written bytes and the position to return
    // to after the patch.
    Flush();
    Byte b[4];
    Put32(b, v);
    S->SetPosition(At);
    S->WriteBuffer(b, 4);
    S->SetPosition(BufStart);
  }
  void Pad() {
    if ((Pos() - ImageStart) & 1) U8(0);
  }
  // Starts a chunk with a size placeholder; returns the size field's place.
  int64_t Begin(const char* id) {
    Id(id);
    const int64_t at = Pos();
    U32(0);
    return at;
  }
  // Patches the size to the bytes after the size field (plus Extra) and pads.
  void End(int64_t SizeAt, int64_t Extra = 0) {
    // A 16-byte fmt body with its size field at 16 ends at 36, and 36 - 16 - 4 gives 16.
    Patch32(SizeAt, (uint32_t)(Pos() - SizeAt - 4 + Extra));
    // The pad byte comes after the size is patched, so the chunk's own size leaves it out while an
    // enclosing LIST counts it.
    Pad();
  }
  void Text(const char* id, Integer cueId, const AnsiString& t) {
    const int64_t at = Begin(id);
    U32((uint32_t)cueId);
    // The terminating zero is written and counted: "Kick" gives 4 + 5 = 9 bytes, followed by a pad
    // byte.
    Bytes(t.c_str(), (int64_t)t.size() + 1);
    End(at);
  }
};

// F goes back to the caller, which needs the tag for the fact chunk and the block size for
// promised audio. With Use24Bit the sample's own format is replaced by plain PCM: stereo at 44100
// gives 6 bytes a frame and 264600 a second.
void WriteFormat(TWriter& W, TWAVSample* Sample, bool Use24Bit, TWaveFormatRecord& F) {
  F = Sample->GetWaveFormat();
  if (Use24Bit) {
    F.FormatTag = 1;
    F.Channels = Sample->Channels;
    F.SamplesPerSec = (Cardinal)Round(Sample->SampleRate);
    F.BitsPerSample = 24;
    F.BlockAlign = (Word)(Sample->Channels * 3);
    F.AvgBytesPerSec = F.SamplesPerSec * F.BlockAlign;
    F.ExtraSize = 0;
  }
  const int64_t at = W.Begin("fmt ");
  W.U16(F.FormatTag);
  W.U16(F.Channels);
  W.U32(F.SamplesPerSec);
  W.U32(F.AvgBytesPerSec);
  W.U16(F.BlockAlign);
  W.U16(F.BitsPerSample);
  if (F.ExtraSize) {
    W.U16(F.ExtraSize);
    // Without extra bytes of the sample's own they are written zero.
    const Byte* extra = Use24Bit ? nullptr : Sample->GetWaveFormatExtra();
    std::vector<Byte> zero(extra ? 0 : F.ExtraSize, 0);
    W.Bytes(extra ? extra : zero.data(), (int64_t)F.ExtraSize);
  }
  W.End(at);
}

void WriteSmpl(TWriter& W, TWAVSample* S, Integer First, Integer Last, Byte Flags) {
  // A loop that reaches outside the range is dropped, not clipped. Its CueId then becomes -1,
  // which also keeps its name and note out of the adtl list.
  const bool loop = !(Flags & wfNoLoop) && S->Loop.Start >= 0 && S->Loop.Start >= First && S->Loop.Start <= Last &&
                    S->Loop.End >= First && S->Loop.End <= Last;
  S->Loop.CueId = loop ? 0x20000 : -1;
  // Adding 12000 makes ordinary tunings positive, so truncation rounds down and the remainder is
  // not negative: -30 cents gives s = -1 and 70 cents left.
  const Integer s = TruncDouble(S->FineTune / 100.0 + 12000.0) - 12000;
  const int64_t at = W.Begin("smpl");
  W.U32(0);
  W.U32(0);
  W.U32((uint32_t)Round(1e9 / S->SampleRate));
  W.U32((uint32_t)std::clamp(S->RootNote + s, 0, 127));
  // 42949672.96 is 2^32 / 100, so the cents become a 32-bit fraction of a semitone: 50 gives
  // 0x80000000.
  W.U32((uint32_t)(uint64_t)Round((S->FineTune - 100.0 * s) * 42949672.96));
  W.U32(0);
  W.U32(0);
  W.U32(loop ? 1 : 0);
  W.U32(0);
  if (loop) {
    W.U32(0x20000);
    W.U32(0);
    W.U32((uint32_t)(S->Loop.Start - First));
    W.U32((uint32_t)(S->Loop.End - First));
    W.U32(0);
    W.U32(0);
  }
  W.End(at);
}

void WriteInst(TWriter& W, TWAVSample* S) {
  // Rounds to the nearest semitone, unlike smpl, because the detune byte is signed and held to
  // -50..50: 70 cents gives t = 1 and -30, where smpl has 0 and 70.
  const Int64 t = Round(S->FineTune / 100.0 + 12000.0) - 12000;
  const int64_t at = W.Begin("inst");
  W.U8((uint32_t)std::clamp<Int64>(S->RootNote + t, 0, 127));
  W.U8((uint32_t)(int8_t)std::clamp<Int64>(Round(S->FineTune - 100.0 * t), -50, 50));
  W.U8(0);
  W.U8((uint32_t)S->KeyLow);
  W.U8((uint32_t)S->KeyHigh);
  W.U8((uint32_t)S->VelocityLow);
  W.U8((uint32_t)S->VelocityHigh);
  W.End(at);
}

void WriteAcid(TWriter& W, TWAVSample* S, Integer First, Integer Last) {
  const double n = (double)Last - First + 1;
  const double t = S->Tempo > 0 ? S->Tempo : 120.0;
  // The count is held to its 32-bit field before it is rounded (a tempo
  // near the single range gives more beats than any integer holds).
  const Int64 beats = Round(std::clamp(n * t / (S->SampleRate * 60.0), 0.0, (double)UINT32_MAX));
  // The length that the whole beats stand for, compared with the real one. At 44100 and tempo 120,
  // 88200 frames give 4 beats and come back as 88200, so flag 4 stays clear; 100000 frames give 5
  // beats and 110250, which sets it unless NoStretch is on.
  const Int64 n2 = Round(beats * S->SampleRate * 60.0 / t);
  uint32_t flags = 0;
  if (std::fabs((double)n2 - n) > 2 && !S->NoStretch) flags |= 4;
  if (!S->IsLoop) flags |= 1;
  const int64_t at = W.Begin("acid");
  W.U32(flags);
  W.U16(60);
  W.U16(128);
  W.F32(0);
  W.U32((uint32_t)beats);
  W.U16(4);
  W.U16(4);
  // Without a tempo the beats above are counted at 120, but the field itself is 0.
  W.F32(S->NoStretch || S->Tempo <= 0 ? 0.0f : (float)S->Tempo);
  W.End(at);
}

void WriteMetadata(TWriter& W, TWAVSample* S, Integer First, Integer Last, Byte Flags) {
  WriteSmpl(W, S, First, Last, Flags);
  WriteInst(W, S);
  WriteAcid(W, S, First, Last);
  auto cued = [&] {
    Integer n = 0;
    for (const TWAVRegion& r : S->Regions) n += r.CueId >= 0;
    return n;
  };
  if (!S->Regions.empty()) {
    for (size_t i = 0; i < S->Regions.size(); ++i) {
      TWAVRegion& r = S->Regions[i];
      // The id is the index plus one, so leaving out the second of three regions gives ids 1 and
      // 3. Start alone has to lie in the range; an End beyond it is cut in ltxt.
      r.CueId = !(Flags & wfNoRegions) && r.Start >= First && r.Start <= Last ? (Integer)i + 1 : -1;
    }
    if (!(Flags & wfNoRegions)) {
      const Integer n = cued();
      if (!(Flags & wfNoSlices) && n > 0) {
        const int64_t at = W.Begin("strc");
        for (uint32_t v : {28u, (uint32_t)n + 1, 0u, 0u, 1u, 10u, 0u}) W.U32(v);
        W.U32(2);
        W.I64(0);
        for (int k = 0; k < 3; ++k) W.U32(0);
        for (const TWAVRegion& r : S->Regions) {
          if (r.CueId < 0) continue;
          W.U32(0);
          W.I64((int64_t)r.Start - First);
          for (int k = 0; k < 3; ++k) W.U32(0);
        }
        W.End(at);
      }
      const int64_t at = W.Begin("cue ");
      W.U32((uint32_t)n);
      for (const TWAVRegion& r : S->Regions) {
        if (r.CueId < 0) continue;
        W.U32((uint32_t)r.CueId);
        W.U32((uint32_t)(r.Start - First));
        W.Id("data");
        W.U32(0);
        W.U32(0);
        W.U32((uint32_t)(r.Start - First));
      }
      W.End(at);
    }
  }
  {
    const int64_t at = W.Begin("LIST");
    W.Id("adtl");
    auto texts = [&](const TWAVRegion& r) {
      if (!r.Name.empty()) W.Text("labl", r.CueId, r.Name);
      if (!r.Note.empty()) W.Text("note", r.CueId, r.Note);
    };
    if (S->Loop.CueId >= 0) texts(S->Loop);
    for (const TWAVRegion& r : S->Regions) {
      if (r.CueId < 0) continue;
      texts(r);
      if (r.IsMarker() && r.RegionType == rtBeat) continue;
      const int64_t lt = W.Begin("ltxt");
      W.U32((uint32_t)r.CueId);
      // Ends are inclusive and cut at Last: Start 100, End 500 and Last 299 give 200 frames.
      W.U32(r.IsMarker() ? 0u : (uint32_t)((int64_t)std::min(r.End, Last) - r.Start + 1));
      W.Id(RegionPurposeIds[std::min<Byte>(r.RegionType, 7)]);
      for (int k = 0; k < 4; ++k) W.U16(0);
      W.End(lt);
    }
    W.End(at);
  }
  // The ids are reused as a filter for tlst, so this must come after the cue and adtl chunks:
  // regions without a trigger note lose theirs.
  for (TWAVRegion& r : S->Regions)
    if (r.CueId >= 0 && r.TriggerNote < 0) r.CueId = -1;
  if (const Integer n = cued(); n > 0) {
    const int64_t at = W.Begin("tlst");
    W.U32((uint32_t)n);
    for (const TWAVRegion& r : S->Regions) {
      if (r.CueId < 0) continue;
      W.Id("cue ");
      W.U32((uint32_t)(r.CueId - 1));
      W.U32(1);
      W.U8(0xFF);
      W.U8((uint32_t)std::clamp(r.TriggerNote, 0, 127));
      W.U8(0x90);
      W.U8(0);
      W.U32(0);
      W.U32(0);
    }
    W.End(at);
  }
  {
    const int64_t at = W.Begin("LIST");
    W.Id("INFO");
    auto info = [&](const char* id, const String& t) {
      if (t.empty()) return;
      const int64_t c = W.Begin(id);
      W.Bytes(t.c_str(), (int64_t)t.size() + 1);
      W.End(c);
    };
    info("INAM", S->Title);
    info("ICMT", S->Comment);
    W.End(at);
  }
}

}  // namespace

void SaveWAVToStream(TWAVSample* Sample, TStream* Stream, Integer First, Integer Last, Byte Flags, bool Use24Bit) {
  Sample->ClampRange(First, Last);
  const int64_t frames = Sample->IsEmpty() ? 0 : (int64_t)Last - First + 1;
  TWriter W(Stream);
  int64_t riffAt = -1, promised = 0;
  if (!(Flags & wfNoRIFF)) {
    riffAt = W.Begin("RIFF");
    W.Id("WAVE");
  }
  if (!(Flags & wfNoAudio)) {
    TWaveFormatRecord f;
    WriteFormat(W, Sample, Use24Bit, f);
    if (f.FormatTag != 1) {
      const int64_t at = W.Begin("fact");
      W.U32((uint32_t)frames);
      W.End(at);
    }
    const int64_t at = W.Begin("data");
    // Pos already includes the buffered headers, so this holds before they reach the stream.
    WAVDataStart = W.Pos();
    if (Flags & wfPromiseData) {
      promised = (int64_t)(Use24Bit ? Sample->Channels * 3 : f.BlockAlign) * frames;
      W.ImageStart -= promised;
    } else if (frames > 0) {
      W.Flush();
      if (Use24Bit)
        Sample->Write24BitRange(Stream, First, Last);
      else
        Sample->WriteRawRange(Stream, First, Last);
      W.Resync();
    }
    W.End(at, promised);
  }
  if (!(Flags & wfNoMetadata)) WriteMetadata(W, Sample, First, Last, Flags);
  W.Flush();
  if (riffAt >= 0) {
    // The image is taken to run to the end of the stream; promised bytes are added below because
    // the stream does not hold them.
    const int64_t end = Stream->Size();
    Stream->SetPosition(riffAt);
    Byte b[4];
    TWriter::Put32(b, (uint32_t)(end - riffAt - 4 + promised));
    Stream->WriteBuffer(b, 4);
    Stream->Seek(0, soEnd);
  }
}

void SaveWAVToFile(TWAVSample* Sample, const String& FileName, Integer First, Integer Last, Byte Flags,
                   bool Use24Bit) {
  // Saved beside the old file and renamed over it: a mapped sample can be
  // saved over its own file, which it goes on reading.
  TSaveFileStream f(FileName);
  SaveWAVToStream(Sample, &f, First, Last, Flags, Use24Bit);
  f.Commit();
}

void SaveWAVFile(TWAVSample* Sample, const String& FileName) {
  SaveWAVToFile(Sample, FileName, 0, Sample->Length - 1, 0, false);
}

void SaveWAVFileEx(TWAVSample* Sample, const String& FileName, bool Use24Bit) {
  SaveWAVToFile(Sample, FileName, 0, Sample->Length - 1, 0, Use24Bit);
}

String AudioClipboardFileName() {
  char buf[4096];
  const DWORD n = GetTempPath(sizeof buf, buf);
  // GetTempPath returns 0 on failure and the size it needs when the buffer is too small; both give
  // an empty name.
  if (n == 0 || n >= sizeof buf) return String();
  return String(buf, n) + "Audio clipboard.wav";
}

void CopyWAVToClipboard(TWAVSample* Sample, Integer First, Integer Last, Byte Flags) {
  // Each way has its own try block, so a failure in memory or on the clipboard still leads to the
  // file record.
  try {
    TMemoryStream ms;
    SaveWAVToStream(Sample, &ms, First, Last, Flags, false);
    if (CopyStreamToClipboard(CF_WAVE, &ms)) return;
  } catch (...) {
  }
  try {
    const String path = AudioClipboardFileName();
    // The record holds at most 261 characters of path; a longer one is
    // never cut (it would name another file).
    if (path.empty() || path.size() > 261) return;
    SaveWAVToFile(Sample, path, First, Last, Flags, false);
    TMemoryStream rec;
    std::vector<Byte> bytes(AudioClipboardRecordSize, 0);
    std::memcpy(bytes.data() + 4, path.c_str(), path.size());
    rec.WriteBuffer(bytes.data(), (int32_t)bytes.size());
    CopyStreamToClipboard((Word)AudioClipboardFileFormat(), &rec);
  } catch (...) {
  }
}
