// The codec library's files: LoadOggFile of the input as a temporary file.
// Only the loader's codes and the library's own come back; a loaded sample
// has frames, one or two channels of finite values and a rate above 0.
// Silent blocks of a few bytes each decode to thousands of frames, so a small
// input can hold hours of sound: a first load of one frame gives the rate,
// and the checked load stops, through the loader's length limit, at
// MaxCheckedFrames.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "audio/SmpLoader_Ogg.h"
#include "ext/vorbix/vorbix.h"
#include "fuzz/CodecChecks.h"

namespace {

constexpr double MaxCheckedFrames = 1 << 22;

struct TLengthLimit {
  Single Kept = OggDecodeLengthLimit;
  ~TLengthLimit() { OggDecodeLengthLimit = Kept; }
};

}  // namespace

std::string CheckVorbix(const uint8_t* Data, size_t Size) {
  char name[] = "/tmp/orbit-fuzz-vorbix-XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) return "";
  const bool written = Size == 0 || write(fd, Data, Size) == (ssize_t)Size;
  close(fd);
  std::string e;
  if (written) {
    try {
      TLengthLimit keep;
      TWAVSample s;
      OggDecodeLengthLimit = 1e-9f;
      Integer r = LoadOggFile(name, &s);
      if (r == oggOK && s.SampleRate > 0) {
        OggDecodeLengthLimit = (Single)std::min(600.0, MaxCheckedFrames / s.SampleRate);
        r = LoadOggFile(name, &s);
      }
      const bool known = r == oggOK || r == oggNoLibrary || r == oggTooManyChannels || r == oggOutOfMemory ||
                         (r >= vxCannotOpen && r <= vxEncodeFailed);
      if (!known) {
        e = "a result code of neither the loader nor the library: " + std::to_string(r);
      } else if (r == oggOK) {
        if (s.Channels < 1 || s.Channels > 2) e = "a loaded sample without one or two channels";
        else if (!(s.SampleRate > 0)) e = "a loaded sample without a rate";
        else if (s.Length < 1) e = "a load that succeeded without frames";
        else if (!s.Data) e = "frames without data";
        else {
          const float* f = reinterpret_cast<const float*>(s.Data);
          for (int64_t i = 0; i < (int64_t)s.Length * s.Channels && e.empty(); ++i)
            if (!std::isfinite(f[i])) e = "a value that is not finite";
        }
      } else if (s.Length != 0) {
        e = "a failed load left frames";
      }
    } catch (const std::exception& ex) {
      e = std::string("an exception: ") + ex.what();
    }
  }
  std::remove(name);
  return e;
}
