// The real reverb plug-in of the x11 editor tests, opened headless of any host.
#pragma once
#include <memory>

#include "hosting/VSTPlug.h"
#include "x11/support/X11Test.h"

namespace x11test {

// The reverb at 44.1 kHz, 512-frame blocks; check Opened before use.
inline std::unique_ptr<TVSTPlugin> OpenReverb() {
  TAudioPluginInfo info;
  InitAudioPluginInfo(info, kReverb);
  const TAudioPluginSettings settings{44100, 512, 120.0, 16, 4, 96};
  return std::make_unique<TVSTPlugin>(nullptr, &info, &settings);
}

}  // namespace x11test
