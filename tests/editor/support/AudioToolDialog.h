// The tool-dialog fixture with a float sample attached to the frame (its
// undo files in a scratch folder), click-free editing off, and the helpers
// of the audio tools' tests: frame selection, sample values and a plain
// double-precision convolution.
#pragma once
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "audio/WAV.h"
#include "ScratchTmpDir.h"
#include "ToolDialog.h"

struct AudioToolDialog : ToolDialog {
  TScratchTmpDir Tmp;
  std::unique_ptr<TWAVSample> S;

  void SetUp() override {
    ToolDialog::SetUp();
    E->SetCFEditing(false);
  }
  void TearDown() override {
    ToolDialog::TearDown();
    S.reset();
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
  void Attach(std::unique_ptr<TWAVSample> X) {
    E->SetSample(X.get());
    S = std::move(X);
  }
  // Selects frames First..Last.
  void Select(Integer First, Integer Last) { E->SetSelection(E->FramesToTime(First), E->FramesToTime(Last + 1.0)); }
  static std::vector<float> Values(const TWAVSample& X) {
    std::vector<float> V;
    for (Integer i = 0; i < X.Length; ++i)
      for (Integer c = 0; c < X.Channels; ++c) V.push_back(X.GetValue(i, c));
    return V;
  }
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
};
