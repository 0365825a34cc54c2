// A test with the configurable probe opened as a TVSTPlugin on a recording
// host.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "hosting/support/VstTest.h"

namespace vsttest {

class ProbePluginTest : public testing::Test {
 protected:
  // A fresh plug-in on the probe set up as Setup; Seen moves to the end.
  void Open(const ProbeSetup& Setup) {
    plugin.reset();
    probe.Configure(Setup);
    const TAudioPluginInfo info = InfoFor(ProbePath("ConfigProbe"));
    plugin = std::make_unique<TVSTPlugin>(&host, &info, &kSettings);
    ASSERT_TRUE(plugin->Opened);
    seen = probe.Calls().size();
  }

  TConfigProbe probe;
  TRecordingHost host;
  std::unique_ptr<TVSTPlugin> plugin;
  size_t seen = 0;
};

}  // namespace vsttest
