// A frame showing a sample in a 400 x 200 view, zoomed by frames per pixel,
// and the test signal of the audio-view pictures.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "audio/WAV.h"
#include "editor/MEnvEditorFrame.h"
#include "editor/support/EditorTest.h"
#include "foundation/SharedLibs.h"
#include "graphics/QuickFont.h"
#include "ui/QuickControls.h"


constexpr Double kPi = 3.14159265358979323846;

struct EditorAudioView : EditorTest {
  std::unique_ptr<TWAVSample> S;
  std::vector<std::unique_ptr<TWAVSample>> Old;
  std::unique_ptr<TDIB> D;
  Integer W = 400, H = 200;

  void SetUp() override {
    if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
    InitQuickFonts();
    FancyAnimations = 0;  // the scrollers jump: no animation timer
    EditorTest::SetUp();
  }
  void TearDown() override {
    E->SetSample(nullptr);
    EditorTest::TearDown();
    FancyAnimations = 1;
  }
  // A sample of Frames frames whose channel c holds Wave(c, i).
  template <typename F>
  void Attach(Integer Channels, Integer Frames, F Wave) {
    // The frame keeps its last sample after SetSample(nullptr): the old one stays alive.
    if (S) Old.push_back(std::move(S));
    S = std::make_unique<TWAVSample>(Channels, sfFloat32, Frames, true);
    for (Integer i = 0; i < Frames; ++i)
      for (Integer c = 0; c < Channels; ++c) S->SetValue(i, c, Single(Wave(c, i)));
    E->SetSample(S.get());
    E->SetBounds(0, 0, W + 40, H + 60);
    E->EnvVisual->SetBounds(0, 0, W, H);
    E->MarginLeft = E->MarginTop = E->MarginRight = E->MarginBottom = 0;
    E->TimeScrollerChange(E->TimeScroller);
    E->UpdateLevelMapping();
  }
  // F frames per pixel from frame First on; level 1 on the first row, 0 on the last.
  void Zoom(Double F, Double First = 0) {
    E->TimeScroller->SetRange(0, 1e9, 0);
    E->TimeScroller->SetWindow(true, E->FramesToTime(First), W * E->FramesToTime(F), 0);
    E->LevelScroller->SetRange(-1e9, 0, 0);
    E->LevelScroller->SetWindow(true, 0, 1.0, -1);
  }
  void SetDual(bool On) {
    E->ViewDualMenu->Checked = On;
    E->ViewDualMenuClick(E->ViewDualMenu);
  }
  TDIB* PaintView() {
    D.reset(TDIB::CreateSized(W, H, 32, true));
    D->FillRect(TRect{0, 0, W, H}, 0xFF202428, 256);
    PaintControlToDIB(E->EnvVisual, D.get(), 0, 0);
    return D.get();
  }
};

// A decaying, beating tone on channel 0 and a fading faster one on channel 1.
inline Double Tone(Integer c, Integer i) {
  const Double Env = std::exp(-i / 9000.0) * (0.6 + 0.4 * std::sin(i / 700.0));
  return c == 0 ? 0.9 * Env * std::sin(2 * 3.14159265358979323846 * i / 190) : 0.5 * std::sin(2 * 3.14159265358979323846 * i / 57 + 1) * (1 - i / 24000.0);
}

