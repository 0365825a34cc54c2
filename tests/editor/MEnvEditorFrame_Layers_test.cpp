// The view's layers: the grid against a model that visits every grid
// index, the note labels, the selection and noise band, and the region flags.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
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
    FancyAnimations = 0;  // the scrollers jump: no animation timer
    EditorTest::SetUp();
  }
  void TearDown() override {
    EditorTest::TearDown();
    FancyAnimations = 1;
  }
  std::unique_ptr<TDIB> D;
  Integer W = 400, H = 200;
  void SetView(Integer AW, Integer AH) {
    W = AW;
    H = AH;
    E->SetBounds(0, 0, W + 40, H + 40);
    E->EnvVisual->SetBounds(0, 0, W, H);
    E->TimeScrollerChange(E->TimeScroller);
    E->UpdateLevelMapping();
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
// note: on a map of length 1 shown whole, index n of a 1/14 step is note
// 1200 + n. The map lies on level 0: no fill over the labels.
TEST_F(EditorLayers, NoteGridLabelsEveryColumn) {
  TMMap M;
  M.Length = 1;
  M.ClearPoints();
  M.AppendPointAt(0, 0, 0);
  M.AppendPointAt(1, 0, 0);
  E->SetEnvelope(&M);
  SetView(400, 200);
  ASSERT_EQ(E->TimeToPixel(1), 399);
  E->SetGridFull(1, 2, 0, 0, 0, 0, 0, 0);
  E->SetGridFull(0, 0, 0, 1.0 / 14, 12, 0, 0, 0);
  std::unique_ptr<TDIB> Plain(TDIB::CreateCopy(PaintView(), true));
  std::unique_ptr<TDIB> Unlabelled(TDIB::CreateCopy(Plain.get(), true));
  E->SetGridFull(0, 3, 0, 1.0 / 14, 12, 0, 0, 0);
  TDIB* P = PaintView();
  Save("notes");
  // The expected labels, drawn by hand into the plain grid, each in its
  // column's cell: "C0", "C#0", ..., "B0", "C1", "C#1", "D1" at the last pixel.
  const char* Texts[] = {"C0", "C#0", "D0", "D#0", "E0", "F0", "F#0", "G0", "G#0", "A0", "A#0", "B0", "C1", "C#1", "D1"};
  const uint32_t Accent = SwapRBOpaque(LightenColor(E->BackColor(), -36));
  for (Integer n = 0; n < 15; ++n) {
    const String Text = Texts[n];
    TQFRect R{Double(E->TimeToPixel(n / 14.0)), 0, Double(E->TimeToPixel((n + 1) / 14.0)), Double(H - 2)};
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


// The view over a one-channel sample at Scale x 96 PPI, one frame per pixel.
struct EditorRegions : EditorLayers {
  std::unique_ptr<TWAVSample> S;
  TDispMetrics DM192;
  Integer K = 1;
  void Open(Integer Scale) {
    K = Scale;
    if (K > 1) {
      DM192.SetPPI(96 * K);
      SetDispMetricsTree(E, &DM192);
      E->ChangeScale(K, 1);
    }
    S = std::make_unique<TWAVSample>(1, sfFloat32, 44100, true);
    E->SetSample(S.get());
    SetView(400 * K, 200 * K);
    E->MarginLeft = E->MarginTop = E->MarginRight = E->MarginBottom = 0;
    Zoom(E->FramesToTime(1), 0.01);
  }
  void TearDown() override {
    SetDispMetricsTree(E, nullptr);
    E->SetSample(nullptr);
    EditorLayers::TearDown();
  }
  void Add(Integer Start, Integer End, Byte Purpose, const char* Name, Integer Note = -1) {
    TWAVRegion R;
    InitRegion(R);
    R.Start = Start;
    R.End = End;
    R.RegionType = Purpose;
    R.Name = Name;
    R.TriggerNote = Note;
    S->Regions.push_back(R);
  }
  // The view without its regions.
  std::unique_ptr<TDIB> Bare() {
    const TWAVRegions Saved = S->Regions;
    const TWAVRegion Loop = S->Loop;
    S->Regions.clear();
    S->Loop.Start = -1;
    std::unique_ptr<TDIB> B(TDIB::CreateCopy(PaintView(), true));
    S->Regions = Saved;
    S->Loop = Loop;
    return B;
  }
  // The label's right end: the name measured at the widest spacing.
  Integer NameEnd(Integer X, const char* Text) {
    TQuickFont* F = E->Font(0);
    const Double Saved = F->XSpacing;
    F->XSpacing = F->MaxXSpacing;
    Double Wd = 0, Ht = 0;
    F->MeasureTextF(String(Text), Wd, Ht, 0);
    F->XSpacing = Saved;
    return X + Integer(std::ceil(Wd));
  }
};

Integer Ink(TDIB* A, TDIB* B, const TRect& R) {
  Integer N = 0;
  for (Integer y = R.Top; y < R.Bottom; ++y)
    for (Integer x = R.Left; x < R.Right; ++x)
      for (Integer c = 0; c < 3; ++c) N += std::abs(Integer((At(A, x, y) >> (8 * c)) & 0xFF) - Integer((At(B, x, y) >> (8 * c)) & 0xFF));
  return N;
}

constexpr Integer None = 2147483647;

// Two regions (a narrow one), a marker and the loop, at 96 and 192 PPI:
// flags, strips and hit rectangles worked out by hand.
TEST_F(EditorRegions, FlagsStripsAndHitRectangles) {
  struct TCase {
    Integer Scale;
    TRect Marker, Wide, WideEnd, Narrow, NarrowEnd, Loop;
    Integer MarkerName, WideName, LoopName, WideNote;  // label x
  } Cases[] = {
      // K = S(4) - 1 = 3, S3 = 3. The narrow region 50..54: half 2 < 3, so
      // its end flag starts at 52 and its start flag ends at 51.
      {1, {300, 0, 303, 0}, {100, 0, 103, 0}, {196, 0, 199, 0}, {50, 0, 51, 0}, {52, 0, 54, 0},
       {250, -1, 253, 0}, 306, 106, 256, 103},
      // K = 7, S3 = 6; the narrow region 100..109: half 4 < 7.
      {2, {600, 0, 607, 0}, {200, 0, 207, 0}, {392, 0, 399, 0}, {100, 0, 104, 0}, {105, 0, 109, 0},
       {500, -1, 507, 0}, 613, 213, 513, 206},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Scale);
    if (C.Scale > 1) {
      TearDown();
      EditorLayers::SetUp();
    }
    Open(C.Scale);
    const Integer k = C.Scale;
    Add(50 * k, 54 * k + (k - 1), rtRegion, "A");
    Add(100 * k, 199 * k + (k - 1), rtRegion, "Bee", 60);
    Add(300 * k, MarkerEnd, rtBeat, "M");
    S->SetLoop(250 * k, 349 * k + (k - 1));
    S->Loop.Name = "";
    std::unique_ptr<TDIB> B = Bare();
    TDIB* P = PaintView();
    Save(k == 1 ? "regions-96" : "regions-192");
    const Integer LH = E->LabelHeight(), Hh = H;
    ASSERT_GT(LH, 4);
    auto Top = [&](TRect R) { return TRect{R.Left, 0, R.Right, LH}; };
    auto Bottom = [&](TRect R) { return TRect{R.Left, Hh - LH, R.Right, Hh}; };
    const TWAVVisRegions& V = E->VisRegions();
    ASSERT_EQ(V.size(), 4u);
    // Drawn from the last index down, then the loop.
    EXPECT_EQ(V[0].Index, 2);
    EXPECT_EQ(V[0].StartMark, Top(TRect{C.Marker.Left, 0, NameEnd(C.MarkerName, "M"), 0}));
    EXPECT_EQ(V[0].EndMark, (TRect{None, None, None, None}));
    EXPECT_EQ(V[1].Index, 1);
    EXPECT_EQ(V[1].StartMark, Top(TRect{C.Wide.Left, 0, NameEnd(C.WideName, "Bee"), 0}));
    EXPECT_EQ(V[1].EndMark, Top(C.WideEnd));
    EXPECT_EQ(V[2].Index, 0);  // no room for its name before the next region
    EXPECT_EQ(V[2].StartMark, Top(C.Narrow));
    EXPECT_EQ(V[2].EndMark, Top(C.NarrowEnd));
    EXPECT_EQ(V[3].Index, -1);
    EXPECT_EQ(V[3].StartMark, Bottom(TRect{C.Loop.Left, 0, NameEnd(C.LoopName, "Loop"), 0}));
    EXPECT_EQ(V[3].EndMark, (TRect{None, None, None, None}));
    // Across the middle only the mark columns: start marks, region ends; no
    // end for the marker and the loop.
    std::vector<Integer> Cols;
    for (Integer x = 0; x < W; ++x)
      if (At(P, x, Hh / 2) != At(B.get(), x, Hh / 2)) Cols.push_back(x);
    const std::vector<Integer> Marks{C.Narrow.Left, C.NarrowEnd.Right, C.Wide.Left, C.WideEnd.Right, C.Loop.Left,
                                     C.Marker.Left};
    EXPECT_EQ(Cols, Marks);
    // Names: purpose 1 and the marker on top, the loop at the bottom; the
    // note of the wide region ("C5") at the bottom.
    EXPECT_GT(Ink(P, B.get(), TRect{C.WideName, 0, C.WideEnd.Left - 3 * k, LH}), 0);
    EXPECT_GT(Ink(P, B.get(), TRect{C.MarkerName, 0, W, LH}), 0);
    EXPECT_GT(Ink(P, B.get(), TRect{C.LoopName, Hh - LH, C.Marker.Left, Hh}), 0);
    EXPECT_GT(Ink(P, B.get(), TRect{C.WideNote, Hh - LH, C.WideEnd.Left - 3 * k, Hh}), 0);
    EXPECT_EQ(Ink(P, B.get(), TRect{C.Wide.Right + 1, LH, C.WideEnd.Left, Hh - LH}), 0);
    EXPECT_EQ(Ink(P, B.get(), TRect{C.MarkerName, Hh - LH, W, Hh}), 0);
  }
}

// The note label reads like the grid's: "C5" for note 60.
TEST_F(EditorRegions, NoteLabelReadsC5For60) {
  Open(1);
  Add(100, 299, rtRegion, "", 60);
  std::unique_ptr<TDIB> B = Bare();
  TDIB* P = PaintView();
  std::unique_ptr<TDIB> Expected(TDIB::CreateCopy(P, true));
  // Redraw the bottom strip by hand: the bare strip, the mark column, then the label.
  const Integer LH = E->LabelHeight();
  const TRect Label{104, H - LH, 296 - 3, H};
  B->CopyRectTo(Expected.get(), Label.Left, Label.Top, Label);
  TQuickFont* F0 = E->Font(0);
  F0->XSpacing = -1.0;
  TQFRect R{Double(Label.Left - 1) + 0, Double(Label.Top), Double(Label.Right), Double(Label.Bottom)};
  R.Left = 103;
  const uint32_t EndColour = SwapRBOpaque(E->ColorBlock(1)[10 + rtRegion]);
  Expected->DrawTextF(E->Font(1), "C5", R, 0x2118, EndColour, 272);
  EXPECT_EQ(DifferingPixels(P, Expected.get(), Label), 0);
}

// A name fades as the room before the next region shrinks, and is not
// drawn at S(16) or less.
TEST_F(EditorRegions, NameFadesWithItsRoom) {
  Open(1);
  Integer Last = -1;
  for (Integer Room : {16, 20, 40, 300}) {
    SCOPED_TRACE(Room);
    S->Regions.clear();
    Add(100, MarkerEnd, rtBeat, "A long region name");
    Add(100 + Room, MarkerEnd, rtBeat, "");
    std::unique_ptr<TDIB> B = Bare();
    TDIB* P = PaintView();
    const Integer Drawn = Ink(P, B.get(), TRect{104, 0, 100 + Room, E->LabelHeight()});
    const TWAVVisRegions& V = E->VisRegions();
    ASSERT_EQ(V.size(), 2u);
    if (Room == 16) {
      EXPECT_EQ(Drawn, 0);
      EXPECT_EQ(V[1].StartMark.Right, 103);
    } else {
      EXPECT_GT(Drawn, Last);
      EXPECT_EQ(V[1].StartMark.Right, std::min(NameEnd(106, "A long region name"), 100 + Room - 3));
    }
    Last = Drawn;
  }
}


// The controller's case: no grid on either axis and no OnPaintGrid, over a
// poisoned opaque backdrop. The view paints the curve and nothing else.
TEST_F(EditorLayers, ControllerViewPaintsOnlyTheCurve) {
  TMMap M;
  M.ClearPoints();
  M.AppendPointAt(0, 0.2, 0);
  M.AppendPointAt(0.5, 0.8, 0.5);
  M.AppendPointAt(1, 0.4, -0.5);
  TDispMetrics DM192;
  DM192.SetPPI(192);
  for (Integer k : {1, 2}) {
    SCOPED_TRACE(k);
    if (k > 1) {
      SetDispMetricsTree(E, &DM192);
      E->ChangeScale(2, 1);
    }
    E->MarginLeft = E->MarginTop = E->MarginRight = E->MarginBottom = 0;
    E->SetEnvelope(&M);
    E->SetGrid(0, 2, 0, 0, 0, 0, 0);
    E->SetGrid(1, 2, 0, 0, 0, 0, 0);
    SetView(400 * k, 200 * k);
    Zoom(1.0 / (W - 1), 1.0 / (H - 1));
    TDIB* P = PaintView();
    Save(k == 1 ? "controller-96" : "controller-192");
    // The same as the curve layer alone.
    std::unique_ptr<TDIB> Curve(TDIB::CreateSized(W, H, 32, true));
    Curve->FillRect(TRect{0, 0, W, H}, Poison, 256);
    E->SetPaintDIB(Curve.get());
    E->PaintEnvelope();
    E->SetPaintDIB(nullptr);
    EXPECT_EQ(DifferingPixels(P, Curve.get(), TRect{0, 0, W, H}), 0);
    // Above the curve's highest point (level 0.8) and its mark the backdrop stays.
    const Integer Top = Integer(E->LevelToPixel(0.8)) - 6 * k;
    Integer Touched = 0;
    for (Integer y = 0; y < Top; ++y)
      for (Integer x = 0; x < W; ++x) Touched += At(P, x, y) != (Poison & 0xFFFFFF);
    EXPECT_EQ(Touched, 0);
    // Under the curve the fill lifts the backdrop; the curve's row is drawn.
    EXPECT_NE(At(P, W / 2, H - 2), Poison & 0xFFFFFF);
    EXPECT_NE(At(P, W / 2, Integer(E->LevelToPixel(0.8))), Poison & 0xFFFFFF);
  }
  SetDispMetricsTree(E, nullptr);
  E->SetEnvelope(nullptr);
}

// The selection is tinted over the curve across the view's full height.
TEST_F(EditorLayers, SelectionIsTintedFullHeight) {
  TMMap M;
  E->SetEnvelope(&M);
  SetView(400, 200);
  std::unique_ptr<TDIB> Plain(TDIB::CreateCopy(PaintView(), true));
  E->SetSelection(0.25, 0.5);
  TDIB* P = PaintView();
  const Integer L = Integer(E->TimeToPixel(0.25)), R = Integer(E->TimeToPixel(0.5));
  ASSERT_GT(R - L, 50);
  EXPECT_EQ(DifferingPixels(P, Plain.get(), TRect{L, 0, R, H}), (R - L) * H);
  EXPECT_EQ(DifferingPixels(P, Plain.get(), TRect{0, 0, W, H}), (R - L) * H);
  // 0xB07070 against 0x808080: red +48, green and blue -16.
  const uint32_t Before = At(Plain.get(), L + 10, 100), After = At(P, L + 10, 100);
  EXPECT_EQ(Integer((After >> 16) & 0xFF), std::min(255, Integer((Before >> 16) & 0xFF) + 48));
  EXPECT_EQ(Integer(After & 0xFF), std::max(0, Integer(Before & 0xFF) - 16));
  E->SetEnvelope(nullptr);
}


// A locator lies under the curve unless its flag asks for it on top.
TEST_F(EditorLayers, LocatorsUnderOrOverTheCurve) {
  TMMap M;
  M.ClearPoints();
  M.AppendPointAt(0, 0.5, 0);
  M.AppendPointAt(1, 0.5, 0);
  E->SetEnvelope(&M);
  SetView(400, 200);
  Zoom(1.0 / 400, 1.0 / 200);  // level 0.5 on the middle of row 100
  const Integer X = Integer(E->TimeToPixel(0.25)), Y = Integer(E->LevelToPixel(0.5));
  ASSERT_EQ(Y, 100);
  std::unique_ptr<TDIB> Plain(TDIB::CreateCopy(PaintView(), true));
  E->SetLocator(0, 7, 0.25, 0.25, -1, 0);
  std::unique_ptr<TDIB> Under(TDIB::CreateCopy(PaintView(), true));
  E->SetLocator(0, 7, 0.25, 0.25, -1, LocatorOverCurve);
  TDIB* Over = PaintView();
  // Beside the curve both lighten the background; on the curve only the one on top.
  EXPECT_NE(At(Under.get(), X, Y - 20), At(Plain.get(), X, Y - 20));
  EXPECT_EQ(At(Over, X, Y - 20), At(Under.get(), X, Y - 20));
  EXPECT_EQ(At(Under.get(), X, Y), At(Plain.get(), X, Y));
  EXPECT_NE(At(Over, X, Y), At(Plain.get(), X, Y));
  E->SetEnvelope(nullptr);
}

// A view without audio is painted in column tiles; an owner hook makes it
// paint whole. Both give the same pixels and handle positions, with flags,
// the loop tint, crowded marks, a dragged point, the selection and locators.
TEST_F(EditorLayers, TiledPaintMatchesTheWholePaint) {
  struct TCase {
    const char* Name;
    Integer Width, Points;
    Double Span;
    Byte Mode, Fit;
    bool Gradient, Inverted, Enabled, Drag;
    TRect Clip;
  } Cases[] = {
      {"map", 700, 500, 1, 0, 0, true, true, true, false, {0, 0, 700, 160}},
      {"zoomed-out", 700, 500, 72, 0, 1, false, false, true, false, {0, 0, 700, 160}},
      {"glows", 500, 300, 0.5, 1, 1, true, false, true, true, {0, 0, 500, 160}},
      {"grid-off", 500, 300, 1, 2, 0, true, true, true, false, {0, 0, 500, 160}},
      {"disabled", 500, 200, 1, 0, 0, true, true, false, false, {0, 0, 500, 160}},
      {"clipped", 700, 500, 1, 0, 0, true, true, true, true, {61, 17, 333, 140}},
  };
  TMMap M;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    M.ClearPoints();
    for (Integer i = 0; i < C.Points; ++i) {
      const Integer k = M.AppendPointAt(C.Span * i / (C.Points - 1), 0.5 + 0.4 * std::sin(i * 0.37), (i % 5 - 2) * 0.4f);
      M.Points[size_t(k)].Kind = Byte(i % 13);
      if (i % 37 == 5) M.Points[size_t(k)].PointFlag = 1;
    }
    // Points 60 and 61 crowd into a few columns: their handles and marks fade.
    M.MarkIndex = 60;
    M.LoopStart = 61;
    M.LoopEnd = 120;
    M.Recalculate();
    E->SetEnvelope(&M);
    E->SetEnabled(C.Enabled);
    SetView(C.Width, 160);
    Zoom(C.Span / (C.Width - 1), 1.0 / 159);
    E->SetGridFull(0, C.Mode, 0, 0.0625, 4, 16, C.Fit, 0);
    E->SetGridFull(1, C.Mode == 2 ? 2 : 0, 0, 0.0625, 4, 0, 0, 0);
    E->SetViewGradient(C.Gradient);
    E->SetInvGrid(C.Inverted);
    E->SetSelection(C.Span * 0.3, C.Span * 0.45);
    E->SetLocator(0, 7, C.Span * 0.2, C.Span * 0.2, -1, 0);
    E->SetLocator(0, 8, C.Span * 0.6, C.Span * 0.6, -1, LocatorOverCurve);
    const Integer Hit = C.Points / 2;
    const Integer HX = Integer(E->TimeToPixel(M.GetPointTime(Hit))), HY = Integer(E->LevelToPixel(M.Points[size_t(Hit)].Level));
    if (C.Drag) {
      E->EnvVisualMouseDown(E->EnvVisual, mbLeft, TShiftState() << ssLeft, HX, HY);
      E->EnvVisualMouseMove(E->EnvVisual, TShiftState() << ssLeft, HX, HY + 9);
    }
    auto Paint = [&] {
      std::unique_ptr<TDIB> P(TDIB::CreateSized(W, H, 32, true));
      P->FillRect(TRect{0, 0, W, H}, Poison, 256);
      P->IntersectClipRect(C.Clip);
      PaintControlToDIB(E->EnvVisual, P.get(), 0, 0);
      return P;
    };
    std::unique_ptr<TDIB> Tiled = Paint();
    const std::vector<Double> TiledCoords = E->PointCoords();
    E->OnPaintGhosts = TNotifyEvent::FromFunction([](void*, TObject*) {}, nullptr);
    const std::unique_ptr<TDIB> Whole = Paint();
    E->OnPaintGhosts = TNotifyEvent();
    EXPECT_EQ(std::memcmp(Tiled->GetPixels(), Whole->GetPixels(), size_t(W) * H * 4), 0)
        << DifferingPixels(Tiled.get(), Whole.get(), TRect{0, 0, W, H}) << " differ";
    EXPECT_EQ(TiledCoords, E->PointCoords());
    EXPECT_NE(At(Whole.get(), C.Clip.Left + 5, C.Clip.Top + 5), Poison & 0xFFFFFF);
    if (C.Drag) E->EnvVisualMouseUp(E->EnvVisual, mbLeft, TShiftState(), HX, HY + 9);
    D.reset(Tiled.release());
    Save(C.Name);
  }
  E->SetEnabled(true);
  E->SetEnvelope(nullptr);
}

}  // namespace
