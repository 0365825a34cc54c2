// The frame's spectrum display, on the thread bank: the spectrum in the
// "Furnace" gradient, and the dual view that blends the waveform over it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "audio/dsp/DSP_IPP.h"
#include "editor/MEnvEditorFrame.h"
#include "editor/support/AudioView.h"
#include "platform/support/Watchdog.h"
#include "ui/support/Golden.h"

namespace {

// A sweep rising from 100 Hz to about 14.5 kHz over a quiet 2.1 kHz tone.
Double Sweep(Integer, Integer i) {
  const Double t = i / 44100.0;
  return 0.6 * std::sin(2 * 3.14159265358979323846 * (100 + 8000 * t) * t) + 0.05 * std::sin(i * 0.3);
}

}  // namespace

// The whole sweep on the natural scale, and the dual view at f = 4
// (d = 0.5): the spectrum at b = 128 over the grid, the waveform at q = 174.
TEST_F(EditorAudioView, SpectrumAndDualViewGoldens) {
  ASSERT_TRUE(BindIPP());
  Watchdog Dog("spectrum display");
  SetEditorDataFolder(ORBIT_BIN_DIR "/Data/");
  Attach(1, 40000, Sweep);
  E->SpecNatScaleMenu->Checked = true;
  E->SpecNatScaleMenuClick(E->SpecNatScaleMenu);
  ASSERT_EQ(E->VisMode(), 1);
  E->LoadSpecGradient();
  ASSERT_FALSE(E->Scope()->Gradient.empty());
  Zoom(100);
  EXPECT_TRUE(MatchesGolden(*PaintView(), "editor", "spectrum-furnace"));
  SetDual(true);
  Zoom(4);
  ASSERT_EQ(E->AudioMix().b, 128);
  EXPECT_TRUE(MatchesGolden(*PaintView(), "editor", "dual-view"));
  SetDual(false);
}
