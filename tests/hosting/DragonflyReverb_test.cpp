// A real VST 2 plug-in as a test peer: one of Debian's Dragonfly reverbs,
// loaded by absolute path, opened, run through our interface header and
// freed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "hosting/support/VstTest.h"
#include "win/WinGuard.h"

using namespace vsttest;

namespace {

const char kReverb[] = "/usr/lib/lxvst/DragonflyRoomReverb-vst.so";

TEST(DragonflyReverb, OpensAndCloses) {
  if (access(kReverb, R_OK) != 0) GTEST_SKIP() << "dragonfly-reverb-vst is not installed";
  TRecordingHost host;
  const TAudioPluginInfo info = InfoFor(kReverb);
  {
    TVSTPlugin p(&host, &info, &kSettings);
    ASSERT_TRUE(p.Opened);
    EXPECT_EQ(p.Effect->magic, kEffectMagic);
    EXPECT_NE(p.Effect->uniqueID, 0);
    EXPECT_EQ(p.CurrentID, p.Effect->uniqueID);
    EXPECT_GT(p.Effect->numParams, 0);
    EXPECT_NE(p.DisplayName.find("Room"), String::npos) << p.DisplayName;
    EXPECT_FALSE(p.VendorName.empty());
    EXPECT_EQ(p.VstVersion, 2400);
    EXPECT_EQ(String(p.Directory), "/usr/lib/lxvst/");
    EXPECT_EQ(host.LogTexts().back(), "Finished (Create)");
  }
  EXPECT_EQ(host.LogTexts().back(), "Finished (VSTPlugin.Destroy)");
  EXPECT_FALSE(IsLoaded(kReverb));
}

TEST(DragonflyReverb, ImpulseGivesAFiniteTail) {
  if (access(kReverb, R_OK) != 0) GTEST_SKIP() << "dragonfly-reverb-vst is not installed";
  const TAudioPluginInfo info = InfoFor(kReverb);
  TVSTPlugin p(nullptr, &info, &kSettings);
  ASSERT_TRUE(p.Opened);
  ASSERT_EQ(p.Effect->numInputs, 2);
  ASSERT_EQ(p.Effect->numOutputs, 2);
  ASSERT_NE(p.Effect->processReplacing, nullptr);
  // Active since construction: the setters switch it off and on around the change.
  p.SetSampleRate(44100);
  p.SetBlockSize(512);
  constexpr int kFrames = 512, kBlocks = 86;  // about a second
  std::vector<float> in[2], out[2];
  for (int c = 0; c < 2; ++c) {
    in[c].assign(kFrames, 0.0f);
    out[c].assign(kFrames, 0.0f);
  }
  float* ins[2] = {in[0].data(), in[1].data()};
  float* outs[2] = {out[0].data(), out[1].data()};
  double tail = 0;
  bool finite = true;
  for (int b = 0; b < kBlocks; ++b) {
    in[0][0] = in[1][0] = b == 0 ? 1.0f : 0.0f;
    AEffect* e = p.Effect;
    orbit::win::GuardedCall([&] { e->processReplacing(e, ins, outs, kFrames); });
    for (int c = 0; c < 2; ++c)
      for (float v : out[c]) {
        finite = finite && std::isfinite(v);
        if (b > 0) tail += (double)v * v;
      }
  }
  p.SetActive(false);
  EXPECT_TRUE(finite);
  EXPECT_GT(tail, 1e-6);
}

TEST(DragonflyReverb, AnswersTheOperations) {
  if (access(kReverb, R_OK) != 0) GTEST_SKIP() << "dragonfly-reverb-vst is not installed";
  const TAudioPluginInfo info = InfoFor(kReverb);
  TVSTPlugin p(nullptr, &info, &kSettings);
  ASSERT_TRUE(p.Opened);
  ASSERT_GT(p.NumParams, 0);
  String name, label, display, text;
  p.GetParamName(0, name);
  EXPECT_FALSE(name.empty());
  p.GetParamLabel(0, label);
  p.GetParamDisplay(0, false, display);
  EXPECT_FALSE(display.empty());
  p.GetCategoryText(text);
  EXPECT_FALSE(text.empty());
  p.GetVersionText(text);
  EXPECT_EQ(text, "2.4");
  EXPECT_FALSE(p.VendorName.empty());
  EXPECT_FALSE(p.Inputs.empty());
  EXPECT_FALSE(p.Outputs.empty());
  EXPECT_NE(p.Caps & 4479005, 0);
  // Noise in, finite output out, through the operations.
  constexpr int kFrames = 256;
  std::vector<float> in[2], out[2];
  uint32_t seed = 1;
  for (int c = 0; c < 2; ++c) {
    in[c].resize(kFrames);
    out[c].assign(kFrames, 0.0f);
  }
  float* ins[2] = {in[0].data(), in[1].data()};
  float* outs[2] = {out[0].data(), out[1].data()};
  bool finite = true;
  for (int b = 0; b < 40; ++b) {
    for (int c = 0; c < 2; ++c)
      for (float& v : in[c]) v = (float)((seed = seed * 1664525u + 1013904223u) >> 8) / (1 << 24) - 0.5f;
    p.ProcessFloat(ins, outs, kFrames);
    for (int c = 0; c < 2; ++c)
      for (float v : out[c]) finite = finite && std::isfinite(v);
  }
  EXPECT_TRUE(finite);
  if (p.ProgramChunks) {
    void* data = nullptr;
    EXPECT_GT(p.EffectDispatch(effGetChunk, 0, 0, &data), 0);
    EXPECT_NE(data, nullptr);
    EXPECT_TRUE(p.Backup.Valid);
  }
}

// The chunk and the parameter values of an open reverb.
struct TReverbState {
  std::vector<uint8_t> chunk;
  std::vector<float> values;
  bool operator==(const TReverbState&) const = default;
};

TReverbState StateOf(TVSTPlugin& P) {
  TReverbState s;
  void* data = nullptr;
  const intptr_t size = P.EffectDispatch(effGetChunk, 0, 0, &data);
  if (data && size > 0) s.chunk.assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  for (Integer i = 0; i < P.NumParams; ++i) s.values.push_back(P.GetParameter(i));
  return s;
}

TEST(DragonflyReverb, StateAndPresetsGoToAFreshInstance) {
  if (access(kReverb, R_OK) != 0) GTEST_SKIP() << "dragonfly-reverb-vst is not installed";
  const TAudioPluginInfo info = InfoFor(kReverb);
  TRecordingHost host;
  TVSTPlugin p(&host, &info, &kSettings);
  ASSERT_TRUE(p.Opened);
  ASSERT_TRUE(p.ProgramChunks);
  for (Integer i = 0; i < std::min<Integer>(p.NumParams, 3); ++i)
    p.SetParameter(i, false, 0.2f + 0.1f * (float)i, false);
  const TReverbState changed = StateOf(p);
  ASSERT_FALSE(changed.chunk.empty());
  struct Case {
    const char* what;
    std::function<void(TVSTPlugin&, TStream*)> save, load;
  } cases[] = {
      {"state", [](TVSTPlugin& P, TStream* S) { P.SaveOrLoadState(S, true); },
       [](TVSTPlugin& P, TStream* S) { P.SaveOrLoadState(S, false); }},
      {"bank", [](TVSTPlugin& P, TStream* S) { P.SaveCubasePreset(S, false); },
       [](TVSTPlugin& P, TStream* S) { P.LoadCubasePreset(S); }},
      {"program", [](TVSTPlugin& P, TStream* S) { P.SaveCubasePreset(S, true); },
       [](TVSTPlugin& P, TStream* S) { P.LoadCubasePreset(S); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TMemoryStream m;
    c.save(p, &m);
    ASSERT_GT(m.Size(), 0);
    TVSTPlugin fresh(&host, &info, &kSettings);
    ASSERT_TRUE(fresh.Opened);
    EXPECT_NE(StateOf(fresh).values, changed.values);
    m.SetPosition(0);
    c.load(fresh, &m);
    EXPECT_EQ(StateOf(fresh), changed);
  }
  EXPECT_TRUE(host.messages.empty());
  EXPECT_TRUE(host.statusTexts.empty());
}

}  // namespace
