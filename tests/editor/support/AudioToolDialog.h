// The tool-dialog frame (ToolDialog) with a sample attached and the undo
// files in a scratch folder of their own, for the audio tool dialogs.
#pragma once
#include <memory>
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
