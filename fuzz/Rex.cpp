// REX loops through the loop library's stand-in (testlibs/rex_111 beside
// the bin folder): LoadREXFile of the input as a temporary file. Only 0 and
// 5 come back; a loaded loop is a float sample of one or two channels with
// one marker per slice, in order and no further than its end.
#include <string>

#include "audio/Rex.h"
#include "audio/SmpLoader_REX.h"
#include "foundation/SharedLibs.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/LoaderChecks.h"
#include "win/WinFiles.h"
#include "win/WinSafeSave.h"

namespace {
// The stand-in is loaded once from its test folder; the folders are put back.
bool LoadStandIn() {
  const String saved = SharedDllFolder;
  SharedDllFolder = saved + "../testlibs/rex_111/";
  const bool ok = LoadREXDLL() == rexNoError;
  SharedDllFolder = saved;
  return ok;
}
}  // namespace

std::string CheckRex(const uint8_t* Data, size_t Size) {
  static const bool loaded = LoadStandIn();
  if (!loaded) return "the loop library's stand-in does not load";
  const std::string name = fuzz::TempFile("x.rx2");
  if (!orbit::win::SaveFileWhole(name, Data, Size)) return "cannot write the input";
  std::string e;
  try {
    TWAVSample s;
    const Integer r = LoadREXFile(name, &s);
    if (r != 0 && r != rexLoadFailed) {
      e = "unknown result code " + std::to_string(r);
    } else if (r == 0) {
      if (s.SampleFormat != sfFloat32) e = "a loop that is not float";
      Integer last = 0;
      for (const TWAVRegion& g : s.Regions) {
        if (!e.empty()) break;
        if (!g.IsMarker() || g.Start < last || g.Start > s.Length) e = "a slice marker out of order or past the end";
        last = g.Start;
      }
      if (e.empty() && s.FileName != name) e = "the file name is not set";
      if (e.empty()) {
        s.Regions.clear();  // the invariants' markers lie inside the frames
        e = fuzz::SampleInvariants(&s, "loop");
      }
    } else if (s.Length != 0 && s.FileName == name) {
      e = "a failed load kept the file name";
    }
  } catch (const std::exception& ex) {
    e = fuzz::Unexpected("the REX check", ex);
  }
  DeleteFile(name);
  return e;
}
