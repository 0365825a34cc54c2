// NoiseMend.so: the denoiser library, a VST 2 effect (2 in, 2 out, float
// processing) with a spectral denoiser driven by a noise profile, a
// declipper and a declicker. The private requests below go through
// effVendorSpecific with Index as given and Value / pointer as noted.
#pragma once
#include <stdint.h>

namespace noisemend {

// Parameters (all 0..1).
enum Param {
  kThreshold = 0,    // -6..+6 dB over the profile
  kReduction = 1,    // 3..40 dB
  kDeclipLevel = 2,  // clip level 0..-9 dBFS
  kDeclickSens = 3,  // outlier factor 1..10
  kDenoiseOn = 4,
  kMode = 5,  // 1 acquire the profile, 0 denoise
  kDeclipOn = 6,
  kDeclickOn = 7,
  kNoiseOnly = 8,
  kPreview = 9,
  kParamCount = 10
};

// Private requests (effVendorSpecific Index values).
constexpr int32_t kPrepareFirst = 1887012166;
constexpr int32_t kPrepareSecond = 1972568064;
constexpr int32_t kGetBandCount = 1972502528;  // answers the band count
constexpr int32_t kFetchProfile = 1972502529;  // Value n, pointer n floats (dB) to fill
constexpr int32_t kSendProfile = 1972502530;   // Value n, pointer n floats (dB)

// The spectral stage: frames of kFrameSize, hop kHop, kBands bands of
// equal width from 0 Hz to the Nyquist frequency.
constexpr int kFrameSize = 2048;
constexpr int kHop = 512;
constexpr int kBands = 256;
// Look-ahead of the declipper and declicker.
constexpr int kLookAhead = 128;
// Input to output delay in frames, in every mode.
constexpr int kLatency = kFrameSize + kLookAhead;

}  // namespace noisemend
