// Slice grid files: ApplyZGRGrid on a memory stream with the tests'
// unscrambling routine, and LoadZGRForSample of the input as a grid file
// beside a sample's file. At most N - 1 markers are appended after those
// the sample had, the only exception is the stream's read error, and the
// file path never raises.
#include <algorithm>
#include <cstring>
#include <string>

#include "audio/SmpLoader.h"
#include "audio/support/LoaderFixtures.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/LoaderChecks.h"
#include "vcl/Classes.h"
#include "win/WinFiles.h"
#include "win/WinSafeSave.h"

namespace {

// The slice count the input states, read at its place in the layout; -1
// when the input is too short for it.
int64_t StatedSlices(const uint8_t* Data, size_t Size) {
  if (Size < 4) return -1;
  int32_t l;
  std::memcpy(&l, Data, 4);
  if (l < 0) return -1;
  const size_t at = 4 + (size_t)std::min<int32_t>(l, ZGRHeaderSize) + 9;
  if (Size < at + 4) return -1;
  int32_t n;
  std::memcpy(&n, Data + at, 4);
  return n;
}

}  // namespace

std::string CheckZgr(const uint8_t* Data, size_t Size) {
  ZGRUnscrambler = TestZGRUnscramble;
  try {
    TWAVSample s;
    s.SetFormat(1, sfInt16);
    s.SetLength(1000, true);
    s.AddRegion("own", 10, MarkerEnd);
    TMemoryStream m;
    fuzz::FillStream(m, Data, Size);
    try {
      ApplyZGRGrid(&s, &m, 1.0);
    } catch (const EReadError&) {
    }
    const int64_t added = s.RegionCount() - 1;
    if (s.Regions.empty() || s.Regions[0].Name != "own" || s.Regions[0].Start != 10) return "the sample's own region changed";
    if (added > 0 && added > StatedSlices(Data, Size) - 1) return "more markers than the grid has slices but one";
    for (Integer i = 1; i < s.RegionCount(); ++i)
      if (s.Regions[(size_t)i].Note != "ZGR slice #" + std::to_string(i)) return "a marker without its slice note";

    TWAVSample off;
    off.ReadRegions = false;
    fuzz::FillStream(m, Data, Size);
    try {
      ApplyZGRGrid(&off, &m, 1.0);
    } catch (const EReadError&) {
    }
    if (off.RegionCount() != 0) return "markers added while ReadRegions is off";

    const std::string grid = fuzz::TempFile("x.ZGR");
    if (!orbit::win::SaveFileWhole(grid, Data, Size)) return "cannot write the input";
    TWAVSample f;
    LoadZGRForSample(&f, grid.substr(0, grid.size() - 4) + ".wav", true);
    DeleteFile(grid);
    if (f.RegionCount() != std::max<int64_t>(added, 0)) return "the file and the stream add different markers";
  } catch (const std::exception& ex) {
    return fuzz::Unexpected("the grid check", ex);
  }
  return "";
}
