// WAV images through the reader: from memory with the default settings and
// with slices read and regions left out, from a mapped temporary file, and
// from the clipboard's CF_WAVE. Only the parser's own codes come back; a
// loaded sample keeps its invariants, reads in full, and what the writer
// makes of it parses to the same sample twice over.
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include "audio/WAVFiles.h"
#include "audio/WAVUnit.h"
#include "audio/WAVWriter.h"
#include "fuzz/Checks.h"
#include "fuzz/FuzzSupport.h"
#include "vcl/SysUtils.h"
#include "win/WinClipboard.h"
#include "win/WinFiles.h"
#include "win/WinSafeSave.h"
#include "win/WinSync.h"

namespace {
using fuzz::Blob;

bool IsParseCode(Integer R) {
  return R == pwOK || R == pwCannotOpen || R == pwNotWAV || R == pwCannotConvert || R == pwCannotMap ||
         R == pwEmptyMemory || R == pwNoClipboardData;
}

// ReadSlices, ReadRegions and the like must be set on S before the call.
Integer ParseInto(TWAVSample* S, const uint8_t* Data, size_t Size) {
  TParseWAV p;
  p.Sample = S;
  p.Callback = WAVChunkCallback;
  return p.ParseMemory(Data, (Integer)Size);
}

// The sample's frames in its own layout.
Blob Frames(TWAVSample* S) {
  // Without frames there is no last index to read up to; two empty samples compare equal.
  if (S->Length < 1) return Blob();
  Blob out((size_t)S->DataBytes());
  void* buf = out.data();
  // Resident frames are read directly, the others through a mapped window that is cleared before
  // use and released after. Both ways fill the same layout, so a mapped sample can be compared
  // byte for byte with one read from memory.
  if (S->IsResident()) {
    S->ReadFramesAs(buf, 0, S->Length - 1, S->Channels, S->SampleFormat);
  } else {
    TMappedWindow w;
    ClearMappedWindow(w);
    ReadMappedFrames(S, w, buf, 0, S->Length - 1, S->Channels, S->SampleFormat);
    ReleaseMappedWindow(w);
  }
  return out;
}

std::string Invariants(TWAVSample* S, const std::string& Pass) {
  if (S->Channels < 1 || S->Channels > 2 || S->SampleFormat > sfFloat32) return Pass + ": impossible format";
  if (S->Length < 0 || S->Length > TWAVSample::MaxFrames(S->FrameShift)) return Pass + ": impossible length";
  if (S->FrameBytes() != S->Channels * S->BytesPerSample()) return Pass + ": frame size does not match the format";
  if (!(S->SampleRate > 0) || !std::isfinite(S->SampleRate)) return Pass + ": impossible sample rate";
  // A negative Loop.Start skips the check. The end is inclusive: with 48 frames a loop 8..47
  // passes and 8..48 does not.
  if (S->Loop.Start >= 0 && (S->Loop.Start > S->Loop.End || S->Loop.End > S->Length - 1))
    return Pass + ": the loop lies outside 0..Length - 1";
  Integer last = -1;
  for (const TWAVRegion& r : S->Regions) {
    // Regions must be sorted by start, but equal starts are allowed. In a sample of length 0 no
    // region can pass.
    if (r.Start < 0 || r.Start >= S->Length || r.Start < last) return Pass + ": a region starts outside the sample or out of order";
    // A marker's End is not looked at; any other region needs an end after its start.
    if (!r.IsMarker() && (r.End <= r.Start || r.End > S->Length - 1)) return Pass + ": a region ends outside the sample";
    last = r.Start;
  }
  return "";
}

// What two parses are compared by besides the frame bytes.
struct Shape {
  Integer Length, Channels, Format;
  Double Rate;
  Integer LoopStart, LoopEnd;
  std::vector<std::tuple<Integer, Integer, Integer>> Regions;
  bool operator==(const Shape&) const = default;
};

// Without metadata the loop stays -1, -1 and the regions empty, so they cannot make two shapes
// differ.
Shape ShapeOf(TWAVSample* S, bool WithMetadata) {
  Shape s{S->Length, S->Channels, S->SampleFormat, S->SampleRate, -1, -1, {}};
  if (WithMetadata) {
    s.LoopStart = S->Loop.Start;
    s.LoopEnd = S->Loop.End;
    for (const TWAVRegion& r : S->Regions) s.Regions.emplace_back(r.Start, r.End, r.RegionType);
  }
  return s;
}

Blob Written(TWAVSample* S) {
  TMemoryStream m;
  SaveWAVToStream(S, &m, 0, S->Length - 1, 0, false);
  return fuzz::StreamBytes(m);
}

// Save, parse, save, parse: the two parses agree.
std::string RoundTrip(TWAVSample* S, bool WithMetadata, const std::string& Pass) {
  // The comparison is between the two parsed samples, not with S: the first save may settle
  // details differently from the input image, but the second must change nothing more. Both
  // samples take over the read settings of S, so each parse treats slices and regions as the first
  // one did.
  const Blob first = Written(S);
  TWAVSample a;
  a.ReadSlices = S->ReadSlices;
  a.ReadRegions = S->ReadRegions;
  if (ParseInto(&a, first.data(), first.size()) != pwOK) return Pass + ": the writer's image does not parse";
  const Blob second = Written(&a);
  TWAVSample b;
  b.ReadSlices = S->ReadSlices;
  b.ReadRegions = S->ReadRegions;
  if (ParseInto(&b, second.data(), second.size()) != pwOK) return Pass + ": the rewritten image does not parse";
  if (!(ShapeOf(&a, WithMetadata) == ShapeOf(&b, WithMetadata)) || Frames(&a) != Frames(&b))
    return Pass + ": a second save and parse changes the sample";
  return "";
}

// One pass: the code, the invariants, every frame, the round trip.
std::string Examine(TWAVSample* S, Integer R, bool WithMetadata, const std::string& Pass) {
  if (!IsParseCode(R)) return Pass + ": unknown result code " + std::to_string(R);
  // The invariants come before Frames, which sizes its buffer and its range from the length and
  // format checked here. A failed parse goes through both as well, since its sample must still be
  // consistent; the round trip is for pwOK.
  if (std::string e = Invariants(S, Pass); !e.empty()) return e;
  (void)Frames(S);
  if (R != pwOK) return "";
  return RoundTrip(S, WithMetadata, Pass);
}

// The process ID keeps fuzzers running side by side off each other's file; within one process the
// name is reused for each input.
std::string TempName() {
  char dir[MAX_PATH + 1] = {};
  GetTempPath(sizeof dir, dir);
  return std::string(dir) + "orbit-fuzz-" + std::to_string(GetCurrentProcessId()) + ".wav";
}

// Puts the input on the clipboard as CF_WAVE. Once SetClipboardData succeeds the block belongs to
// the clipboard, so it is freed here just on the failing paths. On false, CheckWav leaves the
// clipboard pass out.
bool PutWave(const uint8_t* Data, size_t Size) {
  // An empty input still gets a block of one byte, because a movable block of size 0 has no memory
  // to lock.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, Size ? Size : 1);
  if (!h) return false;
  if (Size) std::memcpy(GlobalLock(h), Data, Size);
  GlobalUnlock(h);
  if (!OpenClipboard(nullptr)) {
    GlobalFree(h);
    return false;
  }
  EmptyClipboard();
  const bool ok = SetClipboardData(CF_WAVE, h) != nullptr;
  if (!ok) GlobalFree(h);
  CloseClipboard();
  return ok;
}
}  // namespace

std::string CheckWav(const uint8_t* Data, size_t Size) {
  try {
    TWAVSample a;
    // Both a and its code are kept for the comparison with the mapped file below.
    const Integer ra = ParseInto(&a, Data, Size);
    if (std::string e = Examine(&a, ra, true, "memory"); !e.empty()) return e;

    TWAVSample b;
    b.ReadSlices = true;
    b.ReadRegions = false;
    if (std::string e = Examine(&b, ParseInto(&b, Data, Size), false, "slices"); !e.empty()) return e;

    const std::string name = TempName();
    if (!orbit::win::SaveFileWhole(name, Data, Size)) return "mapped file: cannot write the input";
    std::string e;
    {
      // The scope ends c, which may still be mapping the file, before DeleteFile. Failures are
      // kept in e instead of returned at once, so the file is removed after a failed check too.
      TWAVSample c;
      c.MapFile = true;
      const Integer rc = LoadWAVFile(&c, name);
      e = Examine(&c, rc, false, "mapped file");
      // The frames are compared when both parses succeeded; the lengths go first, which spares
      // reading frames that cannot match.
      if (e.empty() && rc == pwOK && ra == pwOK && (c.Length != a.Length || Frames(&c) != Frames(&a)))
        e = "mapped file: the mapped frames differ from those read from memory";
    }
    DeleteFile(name);
    if (!e.empty()) return e;

    if (PutWave(Data, Size)) {
      TWAVSample d;
      if (std::string e2 = Examine(&d, PasteWAVFromClipboard(&d), false, "clipboard"); !e2.empty()) return e2;
    }
    return "";
  } catch (const std::exception& ex) {
    return fuzz::Unexpected("the WAV check", ex);
  }
}
