/*
 * Chooses a loader by the file's extension, runs it, and then looks for a slice grid beside the
 * file. The grid path runs from LoadZGRForSample, which opens the file, through ApplyZGRGrid,
 * which changes the sample, to ReadZGRGrid, which only parses. It depends on the global
 * ZGRUnscrambler, which starts null and makes ReadZGRGrid return false until a routine is set.
 */
#include "audio/SmpLoader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "audio/SmpLoader_AIFF.h"
#include "audio/SmpLoader_MP3.h"
#include "audio/SmpLoader_Ogg.h"
#include "audio/SmpLoader_REX.h"
#include "audio/SmpLoader_WavPack.h"
#include "audio/WAVUnit.h"
#include "foundation/AllTools.h"
#include "foundation/WinTools.h"
#include "vcl/Classes.h"
#include "vcl/SysUtils.h"

TZGRUnscrambler ZGRUnscrambler = nullptr;

namespace {

struct TKind {
  const char* Ext;
  Integer Kind;
};
const TKind kKinds[] = {
    {".WAV", sfkWAV}, {".AIF", sfkAIFF}, {".AIFF", sfkAIFF}, {".SND", sfkAIFF}, {".WV", sfkWavPack},
    {".MP3", sfkMP3}, {".RX2", sfkREX},  {".REX", sfkREX},   {".RCY", sfkREX},  {".OGG", sfkOgg},
    {".FLAC", sfkFLAC},
};

const char* ProgressVerb(Integer Kind) {
  switch (Kind) {
    case sfkREX:
      return "Importing";
    case sfkMP3:
    case sfkOgg:
    case sfkFLAC:
      return "Decoding";
    default:
      return "Loading";
  }
}

const char kGridMagic[] = "Zero-X Grid";

int64_t BytesLeft(TStream* S) { return S->Size() - S->Position(); }

// A count or length of the file: below 0, or more items of Unit bytes than
// the stream holds, is a read error.
Integer ReadCount(TStream* S, int64_t Unit) {
  int32_t v;
  S->ReadBuffer(&v, 4);
  // The product is taken in 64 bits: a count of 0x40000000 with a unit of 4 would wrap to 0 in 32
  // bits and pass.
  if (v < 0 || (int64_t)v * Unit > BytesLeft(S)) throw EReadError("Slice grid: count out of range");
  return v;
}

// Count must not exceed the 16 bytes of the local buffer.
void SkipBytes(TStream* S, int32_t Count) {
  Byte b[16];
  S->ReadBuffer(b, Count);
}

}  // namespace

Integer IsSupportedSampleFile(const String& FileName) {
  const size_t slash = FileName.rfind(PathDelim);
  const size_t dot = FileName.rfind('.');
  // A dot before the last delimiter belongs to a folder: "/kits.v2/kick" has its dot at 5 and the
  // delimiter at 8, so the file has no extension.
  if (dot == String::npos || (slash != String::npos && dot < slash)) return sfkNone;
  const String ext = UpperCase(FileName.substr(dot));
  for (const TKind& k : kKinds)
    if (ext == k.Ext) return k.Kind;
  return sfkNone;
}

Integer LoadSampleFile(TWAVSample* Sample, const String& FileName) {
  const Integer kind = IsSupportedSampleFile(FileName);
  if (kind == sfkNone) return -1;
  ThreadProgressText = String(ProgressVerb(kind)) + ": " + ExtractLowerFileName(FileName);
  ShowThreadProgress(nullptr, 0, 0);
  Integer r = -1;
  switch (kind) {
    case sfkWAV:
      r = LoadWAVFile(Sample, FileName);
      Sample->FileName = FileName;
      break;
    case sfkAIFF:
      r = LoadAIFFFile(FileName, Sample);
      break;
    case sfkWavPack:
      r = LoadWavPackFile(Sample, FileName);
      break;
    case sfkMP3:
      r = LoadMP3File(FileName, Sample);
      break;
    case sfkREX:
      r = LoadREXFile(FileName, Sample);
      break;
    case sfkOgg:
    case sfkFLAC:
      r = LoadOggFile(FileName, Sample);
      break;
  }
  LoadZGRForSample(Sample, FileName, true);
  return r;
}

bool ReadZGRGrid(TStream* Stream, TZGRHeader& Header, TzxPositions& Positions) {
  Positions.clear();
  std::memset(Header, 0, sizeof(TZGRHeader));
  const Integer length = ReadCount(Stream, 1);
  // A stored length under 51 leaves the tail zero; with 40, the key field at 43 reads 0 and the
  // grid is refused below.
  Stream->ReadBuffer(Header, std::min(length, ZGRHeaderSize));
  if (std::memcmp(Header, kGridMagic, 11) != 0) return false;
  Integer key, older;
  // Copied bytewise because offsets 43 and 47 are not aligned for an Integer.
  std::memcpy(&key, Header + 43, 4);
  std::memcpy(&older, Header + 47, 4);
  if (key == 0 || older != 0 || !ZGRUnscrambler) return false;
  SkipBytes(Stream, 9);
  const Integer n = ReadCount(Stream, 4);
  std::vector<Integer> stored((size_t)n);
  if (n) Stream->ReadBuffer(stored.data(), n * 4);
  // Runs on the values in file order, so it must come before the reversal below.
  ZGRUnscrambler(key, stored.data(), n);
  // The first value stored belongs to the last slice.
  Positions.resize((size_t)n);
  // Unscrambled values 300, 200, 100 become positions 100, 200, 300.
  for (Integer i = 0; i < n; ++i) Positions[(size_t)i].Position = stored[(size_t)(n - 1 - i)];
  SkipBytes(Stream, 5);
  // The unit is 4 because each name takes at least its own length field.
  const Integer m = ReadCount(Stream, 4);
  for (Integer i = 0; i < m; ++i) {
    const Integer len = ReadCount(Stream, 1);
    AnsiString name((size_t)len, '\0');
    if (len) Stream->ReadBuffer(name.data(), len);
    // Names beyond the slice count are read and dropped; slices without a name keep an empty one.
    if (i < n) Positions[(size_t)i].Name = std::move(name);
  }
  return true;
}

void ApplyZGRGrid(TWAVSample* Sample, TStream* Stream, Double Ratio) {
  TZGRHeader header;
  TzxPositions positions;
  // The whole grid is parsed before the sample is touched, so one that is cut short adds no
  // regions.
  if (!ReadZGRGrid(Stream, header, positions)) return;
  if (positions.size() < 2 || !Sample->ReadRegions) return;
  // Positions 0, 100 and 200 give two regions, at 0 and 100.
  for (size_t i = 0; i + 1 < positions.size(); ++i) {
    TWAVRegion r;
    InitRegion(r);
    const Double at = std::nearbyint(positions[i].Position * Ratio);
    // The clamp keeps the cast within the Integer range, and a product that is not finite becomes
    // 0.
    r.Start = std::isfinite(at) ? (Integer)std::clamp<Double>(at, INT_MIN, INT_MAX) : 0;
    r.Name = positions[i].Name;
    r.Note = "ZGR slice #" + IntToStr((Integer)i + 1);
    Sample->Regions.push_back(std::move(r));
  }
  Double tempo;
  std::memcpy(&tempo, header + 27, 8);
  // A tempo that is not a number of beats per minute is not taken.
  if (std::isfinite(tempo) && tempo > 0) Sample->Tempo = tempo;
  Sample->IsLoop = WAVLoadSettings.ReadAcidLoop != 0;
}

void LoadZGRForSample(TWAVSample* Sample, const String& FileName, bool OnlyWithoutRegions) {
  if (OnlyWithoutRegions && Sample->RegionCount() > 0) return;
  // The grid is an optional extra, so an exception here must not spoil the result of the load
  // before it.
  try {
    const String grid = ChangeFileExt(FileName, ".ZGR");
    if (!FileExistsQuiet(grid)) return;
    TFileStream f(grid, fmOpenRead | fmShareDenyWrite);
    ApplyZGRGrid(Sample, &f, 1.0);
  } catch (...) {
  }
}
