// The tool-dialog frame (ToolDialog) with a mono float sample attached, the
// launcher's openers registered, and helpers to run a tool through them.
#pragma once
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "audio/WAV.h"
#include "editor/METoolLauncher.h"
#include "ToolDialog.h"

struct AudioTool : ToolDialog {
  std::unique_ptr<TWAVSample> S;
  std::vector<std::unique_ptr<TWAVSample>> Old;

  void SetUp() override {
    ToolDialog::SetUp();
    RegisterMEToolOpeners();
  }
  void TearDown() override {
    ToolDialog::TearDown();
    S.reset();
    Old.clear();
  }
  // A sample of the given frames (mono, float) at Rate, attached to the frame.
  TWAVSample* Attach(const std::vector<float>& Frames, Double Rate = 44100, Integer Channels = 1) {
    if (S) Old.push_back(std::move(S));
    const Integer N = Integer(Frames.size()) / Channels;
    S = std::make_unique<TWAVSample>(Channels, sfFloat32, N, true);
    S->SampleRate = Rate;
    for (Integer i = 0; i < N; ++i)
      for (Integer c = 0; c < Channels; ++c) S->SetValue(i, c, Frames[size_t(i) * Channels + c]);
    E->SetSample(S.get());
    return S.get();
  }
  void Select(Integer First, Integer Last) { E->SetSelection(E->FramesToTime(First), E->FramesToTime(Last + 1.0)); }
  // Opens the tool by class name with Mode; Setup runs Configure on the
  // dialog, which is then accepted (or cancelled).
  template <class F>
  bool Run(const char* ClassName, Integer Mode, const std::function<void(F*)>& Configure, bool Accept = true,
           const String& FileName = "") {
    Drive = [&](TMEBaseModalForm* Form) {
      auto* T = dynamic_cast<F*>(Form);
      EXPECT_NE(T, nullptr);
      if (T && Configure) Configure(T);
      return Integer(Accept ? mrOk : mrCancel);
    };
    TMEToolRequest R;
    R.Mode = Mode;
    R.FileName = FileName;
    const bool Ok = OpenMETool(ClassName, E, R);
    Drive = nullptr;
    return Ok;
  }
  std::vector<float> Values(Integer Channel = 0) const {
    std::vector<float> V(size_t(S->Length));
    for (Integer i = 0; i < S->Length; ++i) V[size_t(i)] = S->GetValue(i, Channel);
    return V;
  }
};

// Onsets of a signal: the first frame above Level after at least Gap frames
// at or below it.
inline std::vector<Integer> Onsets(const std::vector<float>& V, float Level, Integer Gap) {
  std::vector<Integer> R;
  Integer Quiet = Gap;
  for (size_t i = 0; i < V.size(); ++i) {
    if (std::fabs(V[i]) > Level) {
      if (Quiet >= Gap) R.push_back(Integer(i));
      Quiet = 0;
    } else {
      ++Quiet;
    }
  }
  return R;
}
