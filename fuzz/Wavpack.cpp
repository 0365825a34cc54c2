// WavPack streams: LoadWavPackStream over a memory stream. The result is 0
// or 5, or an EWavpackException with one of the binding's texts; on 0 the
// sample holds as many frames as the library decodes from the same bytes,
// all of them finite.
#include <cmath>
#include <cstring>
#include <vector>

#include "audio/SmpLoader_WavPack.h"
#include "fuzz/Mp3Checks.h"
#include "vcl/Classes.h"

namespace {

// The frames the library unpacks from the bytes, counted on its own.
int64_t DecodedFrames(const uint8_t* Data, size_t Size) {
  TMemoryStream s;
  if (Size) s.WriteBuffer(Data, (int32_t)Size);
  s.SetPosition(0);
  char error[256] = {};
  WavpackContext* c = WavpackOpenFileInputEx(&WavpackStreamCallbacks, &s, nullptr, error, 12, 0);
  if (!c) return -1;
  const int stored = std::max(WavpackGetNumChannels(c), 1);
  std::vector<int32_t> buffer((size_t)65536 * (size_t)std::max(stored, 2));
  int64_t total = 0;
  for (;;) {
    const uint32_t n = WavpackUnpackSamples(c, buffer.data(), 65536);
    total += n;
    if (n != 65536) break;
  }
  WavpackCloseFile(c);
  return total;
}

bool KnownText(const std::string& M) {
  for (const char* t : {"WavPack library \"", "Function \"", "AStream is nil!", "Unable to open WavPack-stream! Error: \"",
                        "Unable to allocate enought memory for WavPack context!"})
    if (M.rfind(t, 0) == 0) return true;
  return false;
}

}  // namespace

std::string CheckWavpack(const uint8_t* Data, size_t Size) {
  TMemoryStream s;
  if (Size) s.WriteBuffer(Data, (int32_t)Size);
  s.SetPosition(0);
  TWAVSample sample;
  Integer r;
  try {
    r = LoadWavPackStream(&sample, &s);
  } catch (const EWavpackException& ex) {
    if (!KnownText(ex.what())) return std::string("an exception text of none of the binding's: ") + ex.what();
    return "";
  } catch (const std::exception& ex) {
    return std::string("an exception: ") + ex.what();
  }
  if (r == wvNoLibrary) return "";
  if (r != wvOK) return "a result other than 0 and 5: " + std::to_string(r);
  if (sample.Channels < 1 || sample.Channels > 2) return "a sample without one or two channels";
  const int64_t decoded = DecodedFrames(Data, Size);
  if (decoded >= 0 && decoded <= TWAVSample::MaxFrames(sample.FrameShift) && decoded != sample.Length)
    return "the sample does not hold the frames decoded: " + std::to_string(sample.Length) + " of " +
           std::to_string(decoded);
  if (sample.Length > 0 && !sample.Data) return "frames without data";
  if (sample.SampleFormat == sfFloat32) {
    const float* f = reinterpret_cast<const float*>(sample.Data);
    for (int64_t i = 0; i < (int64_t)sample.Length * sample.Channels; ++i)
      if (!std::isfinite(f[i])) return "a value that is not finite";
  }
  return "";
}
