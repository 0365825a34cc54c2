// AIFF files: LoadAIFFFile of the input as a temporary file, with the
// default settings, with transients read and with regions left out. Only
// the codes 0, 2, 3 and 6 come back; a refused file leaves an empty sample;
// a loaded one has one or two channels, no more frames than the file holds
// bytes for, its loop and regions inside, and the same frames in every pass.
#include <cmath>
#include <cstring>
#include <string>

#include "audio/SmpLoader_AIFF.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/LoaderChecks.h"
#include "vcl/SysUtils.h"
#include "win/WinFiles.h"
#include "win/WinSafeSave.h"
#include "win/WinSync.h"

namespace fuzz {

std::string TempFile(const std::string& Tail) {
  char dir[MAX_PATH + 1] = {};
  GetTempPath(sizeof dir, dir);
  return std::string(dir) + "orbit-fuzz-" + std::to_string(GetCurrentProcessId()) + "-" + Tail;
}

std::string SampleInvariants(const void* P, const std::string& Pass) {
  const TWAVSample* S = static_cast<const TWAVSample*>(P);
  if (S->Channels < 1 || S->Channels > 2 || S->SampleFormat > sfFloat32) return Pass + ": impossible format";
  if (S->Length < 0 || (S->Length > 0 && !S->Data)) return Pass + ": frames without data";
  if (!(S->SampleRate > 0) || !std::isfinite(S->SampleRate)) return Pass + ": impossible sample rate";
  if (S->Loop.Start >= 0 && (S->Loop.Start > S->Loop.End || S->Loop.End > S->Length - 1))
    return Pass + ": the loop lies outside 0..Length - 1";
  Integer last = -1;
  for (const TWAVRegion& r : S->Regions) {
    if (r.Start < 0 || r.Start >= S->Length || r.Start < last)
      return Pass + ": a region starts outside the sample or out of order";
    if (!r.IsMarker() && (r.End <= r.Start || r.End > S->Length - 1)) return Pass + ": a region ends outside the sample";
    last = r.Start;
  }
  if (S->SampleFormat == sfFloat32) {
    const float* f = reinterpret_cast<const float*>(S->Data);
    for (int64_t i = 0; i < (int64_t)S->Length * S->Channels; ++i)
      if (!std::isfinite(f[i])) return Pass + ": a value that is not finite";
  }
  return "";
}

}  // namespace fuzz

namespace {

std::string Examine(const TWAVSample& S, Integer R, size_t Size, const std::string& Name, const std::string& Pass) {
  if (R != aiffOK && R != aiffNotAIFF && R != aiffUnsupported && R != aiffNoFrames)
    return Pass + ": unknown result code " + std::to_string(R);
  if (R != aiffOK) return S.Length == 0 && S.RegionCount() == 0 ? "" : Pass + ": a refused file left frames or regions";
  if (S.Length < 1) return Pass + ": a loaded file without frames";
  // At least one byte of the file per value, two for 16-bit data.
  if ((int64_t)S.Length * S.Channels * (S.SampleFormat == sfInt16 ? 2 : 1) > (int64_t)Size)
    return Pass + ": more frames than the file holds";
  if (S.FileName != Name) return Pass + ": the file name is not set";
  return fuzz::SampleInvariants(&S, Pass);
}

bool SameFrames(const TWAVSample& A, const TWAVSample& B) {
  return A.Length == B.Length && A.Channels == B.Channels && A.SampleFormat == B.SampleFormat &&
         (A.Length == 0 || std::memcmp(A.Data, B.Data, (size_t)A.DataBytes()) == 0);
}

}  // namespace

std::string CheckAiff(const uint8_t* Data, size_t Size) {
  const std::string name = fuzz::TempFile("x.aif");
  if (!orbit::win::SaveFileWhole(name, Data, Size)) return "cannot write the input";
  std::string e;
  try {
    TWAVSample a, b, c;
    b.ReadSlices = true;
    c.ReadRegions = false;
    const Integer ra = LoadAIFFFile(name, &a), rb = LoadAIFFFile(name, &b), rc = LoadAIFFFile(name, &c);
    e = Examine(a, ra, Size, name, "default");
    if (e.empty()) e = Examine(b, rb, Size, name, "transients");
    if (e.empty()) e = Examine(c, rc, Size, name, "no regions");
    if (e.empty() && c.RegionCount() != 0) e = "regions read while ReadRegions is off";
    if (e.empty() && (ra != rb || ra != rc || !SameFrames(a, b) || !SameFrames(a, c)))
      e = "the passes disagree on the sound";
    if (e.empty() && b.RegionCount() < a.RegionCount()) e = "the transients removed markers";
  } catch (const std::exception& ex) {
    e = fuzz::Unexpected("the AIFF check", ex);
  }
  DeleteFile(name);
  return e;
}
