// ACM decoding: the input's first bytes are a format record (18 + cbSize,
// cut to what the input holds), the rest is its data, converted into a
// 16-bit and a float sample. Only the conversion codes come back; a sample
// that converted holds whole frames of finite values.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "audio/WAVFiles.h"
#include "fuzz/CodecChecks.h"

namespace {

std::string Into(const WAVEFORMATEX* Format, const uint8_t* Data, size_t Size, Byte SampleFormat, const char* Pass) {
  const Integer ch = Format->nChannels >= 1 && Format->nChannels <= 2 ? Format->nChannels : 1;
  TWAVSample s;
  s.SetFormat(ch, SampleFormat);
  s.SetSampleRate(0, Format->nSamplesPerSec ? Format->nSamplesPerSec : 44100);
  const WAVEFORMATEX dst = SampleWaveFormat(&s);
  const Integer r = ConvertToSample(Data, (Integer)std::min<size_t>(Size, INT32_MAX), &s, Format, &dst, 0, nullptr);
  if (r < acmOK || r > acmOutOfMemory) return std::string(Pass) + ": a result code outside 0..5";
  if (r != acmOK) {
    if (s.Length != 0) return std::string(Pass) + ": a failed conversion left frames";
    return "";
  }
  if (s.Length < 0 || s.Length > TWAVSample::MaxFrames(s.FrameShift)) return std::string(Pass) + ": impossible length";
  if (s.Length > 0 && !s.Data) return std::string(Pass) + ": frames without data";
  if (SampleFormat == sfFloat32) {
    const float* f = reinterpret_cast<const float*>(s.Data);
    for (int64_t i = 0; i < (int64_t)s.Length * ch; ++i)
      if (!std::isfinite(f[i])) return std::string(Pass) + ": a value that is not finite";
  }
  return "";
}

}  // namespace

std::string CheckAcmDecode(const uint8_t* Data, size_t Size) {
  const size_t cb = Size >= 18 ? (size_t)(Data[16] | Data[17] << 8) : 0;
  const size_t bytes = std::min(Size, 18 + cb);
  // The record exactly as long as it claims: a driver that reads past it
  // is a sanitizer finding.
  const size_t alloc = std::max<size_t>(bytes, 18);
  std::unique_ptr<uint8_t[]> record(new uint8_t[alloc]());
  std::memcpy(record.get(), Data, bytes);
  auto* f = reinterpret_cast<WAVEFORMATEX*>(record.get());
  f->cbSize = (WORD)(alloc - 18);
  const uint8_t* data = Data + bytes;
  const size_t n = Size - bytes;
  try {
    if (std::string e = Into(f, data, n, sfInt16, "16-bit"); !e.empty()) return e;
    return Into(f, data, n, sfFloat32, "float");
  } catch (const std::exception& e) {
    return std::string("an exception: ") + e.what();
  }
}
