// The frame's audio views: the layer opacities by zoom and display mode,
// the waveform, spectrum and dual view, the volume-map ghosts and the time
// scroller's overview, against reviewed pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "audio/WAV.h"
#include "editor/MEnvEditorFrame.h"
#include "editor/WAVScope.h"
#include "editor/support/AudioView.h"
#include "editor/support/EditorForm.h"
#include "editor/support/EditorTest.h"
#include "foundation/AllTools.h"
#include "foundation/SharedLibs.h"
#include "graphics/QuickFont.h"
#include "ui/QuickControls.h"
#include "ui/support/Golden.h"

namespace {

// q, b, the line layer and k by zoom, with and without the dual view:
// k = Round((0.15 - max(f, 0.1125)) x 6826.67) below f = 0.15, the line
// Round((0.4 - max(f, 0.3)) x 2560) below 0.4, d = min(1, 2 / f).
TEST_F(EditorAudioView, LayerOpacitiesByZoom) {
  Attach(1, 100000, [](Integer, Integer i) { return std::sin(i * 0.1); });
  struct TCase {
    Double f;
    Integer Mode;
    bool Dual;
    Integer q, b, Line, k, r;
  } Cases[] = {
      {0.05, 0, false, 256, 0, 256, 256, 0},    // k: 0.0375 x 6826.67 = 256.0
      {0.1125, 0, false, 256, 0, 256, 256, 0},  // the same: f held at 0.1125
      {0.13, 0, false, 256, 0, 256, 137, 0},    // 0.02 x 6826.67 = 136.5
      {0.15, 0, false, 256, 0, 256, 0, 0},      // k ends at 0.15
      {0.3, 0, false, 256, 0, 256, 0, 0},       // 0.1 x 2560
      {0.35, 0, false, 256, 0, 128, 0, 0},      // 0.05 x 2560
      {0.4, 0, false, 256, 0, 0, 0, 0},         // the line ends at 0.4
      {2, 0, false, 256, 0, 0, 0, 0},
      {0.05, 0, true, 256, 0, 256, 256, 0},  // d = 1: b = 92 - 92
      {0.15, 0, true, 256, 0, 256, 0, 0},
      {0.4, 0, true, 256, 0, 0, 0, 0},
      {2, 0, true, 256, 0, 0, 0, 0},
      {8, 0, true, 256, 69, 0, 0, 2},   // d = 0.25: 92 - 23
      {0.05, 1, false, 0, 256, 256, 256, 0},
      {2, 1, false, 0, 256, 0, 0, 0},
      {0.05, 1, true, 256, 0, 256, 256, 0},  // d = 1: 164 + 92, 256 - 256
      {0.3, 1, true, 256, 0, 256, 0, 0},
      {2, 1, true, 256, 0, 0, 0, 0},
      {4, 1, true, 174, 128, 0, 0, 2},  // d = 0.5: 82 + 92, 256 - 128
      {8, 1, true, 133, 192, 0, 0, 2},  // d = 0.25: 41 + 92, 256 - 64
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << "f " << C.f << " mode " << C.Mode << " dual " << C.Dual);
    E->SetVisMode(C.Mode);
    SetDual(C.Dual);
    Zoom(C.f);
    const TMEnvEditor::TAudioMix M = E->AudioMix();
    EXPECT_EQ(M.q, C.q);
    EXPECT_EQ(M.b, C.b);
    EXPECT_EQ(M.Line, C.Line);
    EXPECT_EQ(M.k, C.k);
    EXPECT_EQ(M.r, C.r);
  }
  // A map edited over the audio adds 1 to r.
  E->SetVisMode(0);
  SetDual(false);
  E->SelectEditedMap(1);
  EXPECT_EQ(E->AudioMix().r, 1);
}

// The level hint of the spectrum display names the frequency at the level
// (linear scale: level x 22050 Hz at 44.1 kHz) and its note from n = 12.
TEST_F(EditorAudioView, FrequencyHintsOfTheSpectrum) {
  Attach(1, 1000, [](Integer, Integer) { return 0.0; });
  E->SetVisMode(1);
  ASSERT_EQ(E->Grid(1).Format, 7);
  struct TCase {
    Double Hz;
    const char* Text;
  } Cases[] = {
      {0, "DC"},
      {10, "10Hz"},                    // n = round(-8.5) = -9
      {30, "30Hz"},                    // n = round(10.5) = 11
      {32.70319566, "C1 / 33Hz"},      // n = 12
      {440, "A4 / 440Hz"},             // n = 57
      {11025, "F9 / 11025Hz"},         // n = round(112.77) = 113
      {22049, "F10 / 22049Hz"},        // n = round(124.76) = 125
      {22050, "Above Nyquist"},
  };
  for (const TCase& C : Cases) {
    String Text;
    E->FormatValue(1, 0, Text, C.Hz / 22050);
    EXPECT_EQ(Text, C.Text) << C.Hz;
  }
}

// The waveform at a normal zoom (peaks), mono and stereo in the channel
// tints, fancy, and at a close zoom (line and sample dots).
TEST_F(EditorAudioView, WaveformGoldens) {
  struct TCase {
    const char* Name;
    Integer Channels;
    bool Fancy;
    Double f;
  } Cases[] = {{"waveform-mono", 1, false, 40},
               {"waveform-stereo", 2, false, 40},
               {"waveform-fancy", 1, true, 40},
               {"waveform-close", 1, false, 0.1}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Attach(C.Channels, 16000, Tone);
    E->Scope()->Fancy = C.Fancy;
    Zoom(C.f, C.f < 1 ? 100 : 0);
    EXPECT_TRUE(MatchesGolden(*PaintView(), "editor", C.Name));
    E->SetSample(nullptr);
  }
}

// Two volume maps off their rest show as plain lines in their ghost colours
// over the waveform; the map at rest and the edited one show none.
TEST_F(EditorAudioView, GhostsOfTwoMaps) {
  Attach(1, 16000, Tone);
  Zoom(40);
  TEditVol* V = E->EditVol();
  TVolMap* Pan = V->Map(vmPanning);
  Pan->InsertPoint(Pan->Length * 0.4, 0.9, 0.5);
  Pan->Recalculate();
  TVolMap* Vol = V->Map(vmVolume);
  Vol->SetPoint(0, false, 0, 0.2);
  Vol->Recalculate();
  // Pixels near a map's ghost colour (each channel within 24).
  auto Count = [&](TDIB* P, Integer Map) {
    const uint32_t G = VolMapInfo[Map].GhostColour;
    Integer n = 0;
    for (Integer y = 0; y < H; ++y)
      for (Integer x = 0; x < W; ++x) {
        const uint32_t C = At(P, x, y);
        bool Near = true;
        for (Integer k = 0; k < 3; ++k) Near = Near && std::abs(Integer((C >> 8 * k) & 0xFF) - Integer((G >> 8 * k) & 0xFF)) <= 24;
        n += Near;
      }
    return n;
  };
  TDIB* Both = PaintView();
  EXPECT_TRUE(MatchesGolden(*Both, "editor", "ghosts-two-maps"));
  EXPECT_GT(Count(Both, vmPanning), 20);
  EXPECT_GT(Count(Both, vmVolume), 20);
  // Back at rest, a map has no ghost.
  Vol->SetPoint(0, false, 0, 0.5);
  Vol->Recalculate();
  TDIB* One = PaintView();
  EXPECT_GT(Count(One, vmPanning), 20);
  EXPECT_EQ(Count(One, vmVolume), 0);
}

// The time scroller: the thumb shows the sample's overview of what it
// covers (the scroller hands its thumb and arrows to the knob painter), the
// selection's strip is tinted.
TEST_F(EditorForm, ScrollerKnobWithItsOverview) {
  TWAVSample S(2, sfFloat32, 16000, true);
  for (Integer i = 0; i < S.Length; ++i)
    for (Integer c = 0; c < 2; ++c) S.SetValue(i, c, Single(Tone(c, i)));
  E->SetSample(&S);
  TQuickScroller* T = E->TimeScroller;
  T->SetWindow(true, E->FramesToTime(4000), E->FramesToTime(4000), 0);
  E->SetSelection(E->FramesToTime(9000), E->FramesToTime(12000));
  auto K = Shoot(T);
  EXPECT_TRUE(MatchesGolden(*K, "editor", "scroller-overview"));
  // Silenced, the thumb's overview goes flat.
  const Integer X = T->ValueToPixel(E->FramesToTime(4500)), Row = T->Height() / 2 - 1;
  for (Integer i = 0; i < S.Length; ++i)
    for (Integer c = 0; c < 2; ++c) S.SetValue(i, c, 0);
  S.FreeMipMaps();
  T->Invalidate();
  auto Flat = Shoot(T);
  EXPECT_NE(At(K.get(), X, Row), At(Flat.get(), X, Row));
}

// Time counts in beats only for a tempo-synced sample with a tempo of
// 10..999 BPM; otherwise in units of 500 ms.
TEST_F(EditorForm, TimeInBeatsForATempoSyncedSample) {
  struct Case { bool Sync; Double Tempo; Double UnitsPerSecond; };
  const Case Cases[] = {{true, 90, 1.5}, {true, 999, 16.65}, {false, 90, 2}, {true, 9, 2}, {true, 1000, 2}};
  std::vector<std::unique_ptr<TWAVSample>> Kept;  // the frame keeps its last sample
  for (const Case& C : Cases) {
    TWAVSample* S = Kept.emplace_back(std::make_unique<TWAVSample>(1, sfFloat32, 88200, true)).get();
    S->Tempo = C.Tempo;
    S->TempoSync = C.Sync;
    E->SetSample(S);
    EXPECT_NEAR(E->FramesToTime(44100), C.UnitsPerSecond, 1e-9) << C.Sync << " " << C.Tempo;
    EXPECT_NEAR(E->TimeToFrames(C.UnitsPerSecond), 44100, 1e-6);
  }
}

}  // namespace
