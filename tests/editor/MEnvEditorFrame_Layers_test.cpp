// The view's layers: the grid against a model that visits every grid
// index, the note labels, the selection and noise band, and the region flags.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "audio/WAV.h"
#include "editor/MEnvEditorFrame.h"
#include "editor/support/EditorTest.h"
#include "foundation/AllTools.h"
#include "foundation/SharedLibs.h"
#include "foundation/SysTools.h"
#include "graphics/QuickFont.h"
#include "ui/QuickControls.h"
#include "ui/QuickDispMetrics.h"

namespace {

constexpr uint32_t Poison = 0xFF13F713;

struct EditorLayers : EditorTest {
  void SetUp() override {
    if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
    InitQuickFonts();
    EditorTest::SetUp();
  }
  std::unique_ptr<TDIB> D;
  Integer W = 400, H = 200;
  void SetView(Integer AW, Integer AH) {
    W = AW;
    H = AH;
    E->SetBounds(0, 0, W + 40, H + 40);
    E->EnvVisual->SetBounds(0, 0, W, H);
  }
  // Tpp time and Lpp level units per pixel, level Top on the first row.
  void Zoom(Double Tpp, Double Lpp, Double Top = 1) {
    const Integer CW = E->EnvVisual->Width() - E->MarginLeft - E->MarginRight;
    const Integer CH = E->EnvVisual->Height() - E->MarginTop - E->MarginBottom;
    E->TimeScroller->SetRange(0, 1e9, 0);
    E->TimeScroller->SetWindow(true, 0, CW * Tpp, 0);
    E->LevelScroller->SetRange(-1e9, 0, 0);
    E->LevelScroller->SetWindow(true, 0, (CH - 1) * Lpp, -Top);
  }
  // The view painted over a poisoned opaque backdrop.
  TDIB* PaintView() {
    D.reset(TDIB::CreateSized(W, H, 32, true));
    D->FillRect(TRect{0, 0, W, H}, Poison, 256);
    PaintControlToDIB(E->EnvVisual, D.get(), 0, 0);
    return D.get();
  }
  void Save(const char* Name) {
    if (const char* Out = std::getenv("ORBIT_EDITOR_PNG")) D->SavePNGFile(String(Out) + "/" + Name + ".png", 0);
  }
};

// The grid as written: every index visited, minor lines at once, major
// and accent lines collected (once per index) and drawn over them.
void ModelGrid(TMEnvEditor* E, TDIB* M) {
  const TRect Clip = M->GetClipRect();
  const TColor Back = E->BackColor();
  const Cardinal Minor = SwapRBOpaque(LightenColor(Back, -8)), Major = SwapRBOpaque(LightenColor(Back, -18)),
                 Accent = SwapRBOpaque(LightenColor(Back, -36));
  M->FillRect(Clip, SwapRBOpaque(Back), 256);
  std::vector<Integer> MC, AC, MR, AR;
  auto Kind = [](Int64 n, const TMEGridAxis& G) {
    if (G.Major != 0 && n % G.Major == 0) return 2;
    if (G.Accent != 0 && n % G.Accent == 0) return 1;
    return 0;
  };
  const TMEGridAxis& T = E->Grid(0);
  for (Int64 n = RoundInt64((E->PixelToTime(Clip.Left - 2) - T.Offset) / T.DrawnStep);; ++n) {
    const Integer x = Integer(E->TimeToPixel(n * T.DrawnStep + T.Offset));
    if (x >= Clip.Right + 1) break;
    const Integer k = Kind(n, T);
    if (k == 0) M->FillRect(TRect{x, Clip.Top, x + 1, Clip.Bottom}, Minor, 256);
    else (k == 1 ? MC : AC).push_back(x);
  }
  const TMEGridAxis& L = E->Grid(1);
  for (Int64 n = RoundInt64((E->PixelToLevel(Clip.Bottom + 2) - L.Offset) / L.DrawnStep);; ++n) {
    const Integer y = Integer(E->LevelToPixel(n * L.DrawnStep + L.Offset));
    if (y <= Clip.Top - 1) break;
    const Integer k = Kind(n, L);
    if (k == 0) M->FillRect(TRect{Clip.Left, y, Clip.Right, y + 1}, Minor, 256);
    else (k == 1 ? MR : AR).push_back(y);
  }
  for (Integer y : MR) M->FillRect(TRect{Clip.Left, y, Clip.Right, y + 1}, Major, 256);
  for (Integer y : AR) M->FillRect(TRect{Clip.Left, y, Clip.Right, y + 1}, Accent, 256);
  auto Cols = [&](const std::vector<Integer>& C, Cardinal Colour, Integer Glow) {
    for (Integer x : C) {
      if (Glow > 0)
        for (Integer g : {x - 1, x + 1}) M->FillRect(TRect{g, Clip.Top, g + 1, Clip.Bottom}, Colour, Glow);
      M->FillRect(TRect{x, Clip.Top, x + 1, Clip.Bottom}, Colour, 256);
    }
  };
  Cols(MC, Major, T.AccentGlow);
  Cols(AC, Accent, T.MajorGlow);
}

Integer DifferingPixels(TDIB* A, TDIB* B, const TRect& R) {
  Integer N = 0;
  for (Integer y = R.Top; y < R.Bottom; ++y)
    for (Integer x = R.Left; x < R.Right; ++x) N += At(A, x, y) != At(B, x, y);
  return N;
}

// The constructor's mode-0 grid (step 0.0625, accent 4, no fitting) zoomed
// out to 7200 time units puts some sixty indexes on a column; a grid with
// major lines and glows zoomed in has one index per column.
TEST_F(EditorLayers, GridMatchesTheModelThatVisitsEveryIndex) {
  struct TCase {
    const char* Name;
    Double Tpp, Lpp;
    Integer Accent, Major;
    Byte Fit;
  } Cases[] = {
      {"zoomed-out", 7200.0 / 400, 0.001, 4, 0, 0},
      {"glows", 0.25 / 64, 0.01, 4, 16, 1},
      {"between", 0.0625 / 2.5, 0.1, 3, 12, 0},
  };
  SetView(400, 200);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Zoom(C.Tpp, C.Lpp);
    E->SetGridFull(0, 0, 0, 0.0625, C.Accent, C.Major, C.Fit, 0);
    E->SetGridFull(1, 0, 0, 0.0625, C.Accent, C.Major, C.Fit, 0);
    if (C.Fit) {
      ASSERT_GT(E->Grid(0).AccentGlow, 0);
    }
    TDIB* P = PaintView();
    std::unique_ptr<TDIB> M(TDIB::CreateSized(W, H, 32, true));
    ModelGrid(E, M.get());
    EXPECT_EQ(DifferingPixels(P, M.get(), TRect{0, 0, W, H}), 0);
    Save(C.Name);
  }
}

TEST_F(EditorLayers, MajorAndAccentColumnsGlowBesideThem) {
  SetView(400, 200);
  Zoom(0.25 / 64, 0.01);
  E->SetGridFull(0, 0, 0, 0.0625, 4, 16, 1, 0);
  E->SetGridFull(1, 2, 0, 0, 0, 0, 0, 0);  // no level lines
  ASSERT_EQ(E->Grid(0).AccentGlow, 32);    // log2(64) - 5 = 1
  ASSERT_EQ(E->Grid(0).MajorGlow, 80);     // log2(256) - 5 = 3, at most 80
  TDIB* P = PaintView();
  const TColor Back = E->BackColor();
  const TColor Minor = SwapRBOpaque(LightenColor(Back, -8));
  const uint32_t Major = SwapRBOpaque(LightenColor(Back, -18)) & 0xFFFFFF;
  const uint32_t Accent = SwapRBOpaque(LightenColor(Back, -36)) & 0xFFFFFF;
  // Columns every 16 px: 64 a major one (index 4), 256 an accent one (16).
  EXPECT_EQ(At(P, 16, 50), Minor & 0xFFFFFFu);
  EXPECT_EQ(At(P, 64, 50), Major);
  EXPECT_EQ(At(P, 256, 50), Accent);
  auto Blend = [&](uint32_t Over, Integer Alpha) {
    uint32_t R = 0;
    for (Integer c = 0; c < 3; ++c) {
      const Integer b = (SwapRBOpaque(Back) >> (8 * c)) & 0xFF, o = (Over >> (8 * c)) & 0xFF;
      R |= uint32_t(b + (o - b) * Alpha / 256) << (8 * c);
    }
    return R;
  };
  for (Integer Side : {-1, 1}) {
    for (Integer c = 0; c < 3; ++c) {
      EXPECT_NEAR(Integer((At(P, 64 + Side, 50) >> (8 * c)) & 0xFF), Integer((Blend(Major, 32) >> (8 * c)) & 0xFF), 1);
      EXPECT_NEAR(Integer((At(P, 256 + Side, 50) >> (8 * c)) & 0xFF), Integer((Blend(Accent, 80) >> (8 * c)) & 0xFF),
                  1);
    }
  }
  EXPECT_EQ(At(P, 62, 50), SwapRBOpaque(Back) & 0xFFFFFFu);  // beside the glow
}

// Grid mode 3 with an accent interval of 12 labels every column with its
// note: index n of a 0.1 step on a map of length 1 is note 1200 + n.
TEST_F(EditorLayers, NoteGridLabelsEveryColumn) {
  TMMap M;
  M.Length = 1;
  E->SetEnvelope(&M);
  SetView(400, 200);
  Zoom(0.01, 0.01);
  E->SetGridFull(1, 2, 0, 0, 0, 0, 0, 0);
  E->SetGridFull(0, 0, 0, 0.1, 12, 0, 0, 0);
  std::unique_ptr<TDIB> Plain(TDIB::CreateCopy(PaintView(), true));
  std::unique_ptr<TDIB> Unlabelled(TDIB::CreateCopy(Plain.get(), true));
  E->SetGridFull(0, 3, 0, 0.1, 12, 0, 0, 0);
  TDIB* P = PaintView();
  Save("notes");
  // The expected labels, drawn by hand into the plain grid: "C0" at column
  // 0, "C#0" at 10, ..., "C1" at 120 (index 12).
  const char* Names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  const uint32_t Accent = SwapRBOpaque(LightenColor(E->BackColor(), -36));
  for (Integer n = -1; n * 10 < W + 1; ++n) {
    const Integer m = 1200 + n;
    const String Text = String(Names[m % 12]) + IntToStr(m / 12 - 100);
    TQFRect R{Double(n * 10), 0, Double(n * 10 + 10), Double(H - 2)};
    Plain->DrawTextF(E->Font(0), Text, R, 0x8012, Accent, 256);
  }
  EXPECT_EQ(DifferingPixels(P, Plain.get(), TRect{0, 0, W, H}), 0);
  // The labels sit at the bottom of the view, above its last two rows.
  const Integer Band = E->Font(0)->GetLineSpacing() + 2;
  EXPECT_GT(DifferingPixels(P, Unlabelled.get(), TRect{0, H - Band, W, H - 2}), 50);
  EXPECT_EQ(DifferingPixels(P, Unlabelled.get(), TRect{0, 0, W, H - Band}), 0);
  EXPECT_EQ(DifferingPixels(P, Unlabelled.get(), TRect{0, H - 2, W, H}), 0);
  E->SetEnvelope(nullptr);
}

}  // namespace
