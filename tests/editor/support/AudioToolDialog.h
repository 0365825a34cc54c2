// The tool-dialog frame (ToolDialog) with a sample attached and the undo
// files in a scratch folder of their own, for the audio tool dialogs; with
// random samples, frame selection and a plain double-precision convolution.
#pragma once
#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "audio/WAV.h"
#include "ScratchTmpDir.h"
#include "ToolDialog.h"

struct AudioToolDialog : ToolDialog {
  std::unique_ptr<TScratchTmpDir> Tmp;
  std::unique_ptr<TWAVSample> S;
  std::vector<std::unique_ptr<TWAVSample>> Old;  // the frame may still point at them

  void SetUp() override {
    Tmp = std::make_unique<TScratchTmpDir>();
    ASSERT_FALSE(Tmp->Path.empty());
    ToolDialog::SetUp();
  }
  void TearDown() override {
    ToolDialog::TearDown();
    S.reset();
    Old.clear();
    Tmp.reset();
  }
  // A float sample of Frames frames at Rate whose channel c holds Wave(i, c).
  template <typename F>
  TWAVSample* Attach(Integer Channels, Integer Frames, Double Rate, F Wave) {
    auto N = std::make_unique<TWAVSample>(Channels, sfFloat32, Frames, true);
    N->SampleRate = Rate;
    for (Integer i = 0; i < Frames; ++i)
      for (Integer c = 0; c < Channels; ++c) N->SetValue(i, c, Single(Wave(i, c)));
    E->SetSample(N.get());
    if (S) Old.push_back(std::move(S));
    S = std::move(N);
    R.Log.clear();
    return S.get();
  }
  // Takes X as the frame's sample.
  void Attach(std::unique_ptr<TWAVSample> X) {
    E->SetSample(X.get());
    if (S) Old.push_back(std::move(S));
    S = std::move(X);
  }
  // Random values (uniform, -0.5..0.5) of Channels x Frames at Rate.
  static std::unique_ptr<TWAVSample> Noise(Integer Channels, Integer Frames, unsigned Seed, Double Rate = 44100) {
    auto X = std::make_unique<TWAVSample>(Channels, sfFloat32, Frames, true);
    X->SampleRate = Rate;
    std::mt19937 g(Seed);
    std::uniform_real_distribution<float> u(-0.5f, 0.5f);
    for (Integer i = 0; i < Frames; ++i)
      for (Integer c = 0; c < Channels; ++c) X->SetValue(i, c, u(g));
    return X;
  }
  // Selects frames First..Last.
  void Select(Integer First, Integer Last) { E->SetSelection(E->FramesToTime(First), E->FramesToTime(Last + 1.0)); }
  // Channel C of X's frames Lo..Hi (silence elsewhere) convolved with
  // channel min(C, last) of H, at frame P.
  static double Convolve(const std::vector<float>& X, Integer Chans, Integer C, Integer Lo, Integer Hi,
                         const std::vector<float>& H, Integer HChans, Integer P) {
    const Integer K = Integer(H.size()) / HChans, HC = std::min(C, HChans - 1);
    double s = 0;
    for (Integer j = 0; j < K; ++j) {
      const Integer f = P - j;
      if (f >= Lo && f <= Hi) s += double(H[size_t(j * HChans + HC)]) * X[size_t(f * Chans + C)];
    }
    return s;
  }
  // The undo menu's text of the last step.
  String UndoText() const {
    String Undo, Back;
    E->GetUndoCaptions(Undo, Back);
    return Undo;
  }
  // The sample's values, frame by frame.
  static std::vector<Single> Values(const TWAVSample& X) {
    std::vector<Single> V;
    for (Integer i = 0; i < X.Length; ++i)
      for (Integer c = 0; c < X.Channels; ++c) V.push_back(X.GetValue(i, c));
    return V;
  }
};
