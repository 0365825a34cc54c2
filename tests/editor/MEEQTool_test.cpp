/*
 * Checks the equaliser's curve map, its hint and label texts and its filtering against values
 * worked out by hand. A map holds points at positions 0 to 1 on a frequency scale but is streamed
 * in Hz, so Ready must set rate and scale before points are set or loaded with conversion. The
 * processing tests give a form the fixture's curve, run synthetic tones through it and measure
 * amplitude and phase with Tone. Measurements stay away from the ends of the audio, where the
 * filter lacks its neighbouring frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "audio/WAV.h"
#include "audio/support/TestStreams.h"
#include "editor/MEEQTool.h"
#include "foundation/SharedLibs.h"
#include "graphics/QuickFont.h"
#include "vcl/Stream.h"

namespace {
constexpr double Pi = std::numbers::pi;

// The fonts and the vector-math library come from the build's folder.
void UseBuiltLibraries() {
  // find returns 0 when the folder already begins with the build's path. An empty folder, or
  // another one left by an earlier test, is replaced.
  if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
  InitQuickFonts();
}

// A TMEQMap stream written by hand: header 7, version 3, points (Hz, level).
std::vector<uint8_t> EQBytes(std::initializer_list<std::pair<double, double>> Points) {
  TByteBuilder b;
  b.I32(7).I32(3).I32(Integer(Points.size()));
  // The stream holds distances and not absolute frequencies: points at 100 and 1000 Hz are written
  // as 100 and 900. The points must therefore be given in rising order.
  double Prev = 0;
  for (auto [Hz, V] : Points) {
    b.F64(Hz - Prev).F64(V).F32(0).Bytes({0, 0, 0, 0});
    Prev = Hz;
  }
  b.I32(0).I32(-1).I32(-1).I32(-1).I32(-1);
  return b.B;
}

// A map ready for Rate with the full curvature.
void Ready(TMEQMap& M, double Rate, double Curve = 1.0) {
  M.Rate = Rate;
  // A Curve of 0 makes the axis linear and 1 bends it fully to the logarithmic one. The scale
  // belongs to this rate, so both are set together.
  InitEQScale(M.Scale, Rate, Curve);
}

TEnvStreamStatus Load(TMEQMap& M, const std::vector<uint8_t>& Bytes) {
  TMemoryStream S;
  S.WriteBuffer(Bytes.data(), Integer(Bytes.size()));
  // Writing leaves the position at the end, so reading has to start over. The argument 0 below
  // loads, while -1 elsewhere saves.
  S.SetPosition(0);
  return M.LoadOrSaveStream(&S, 0);
}

std::vector<double> Times(const TCustomMEnvelope& M) {
  std::vector<double> T;
  for (Integer i = 0; i < M.Count(); ++i) T.push_back(M.GetPointTime(i));
  return T;
}

// Points at (Hz, level) in scale positions of M.
void SetCurve(TMEQMap& M, std::initializer_list<std::pair<double, double>> Points) {
  M.ClearPoints();
  M.ClearPointIndexes();
  // Converts with the map's present scale, so Ready has to come first. Calling it again later
  // would give the same positions other frequencies.
  for (auto [Hz, V] : Points) M.InsertPoint(ValueToLogScale(M.Scale, Hz), V, 0);
  M.Recalculate();
}

// Amplitude and phase of the tone of Hz in Channel over First..Last.
std::pair<double, double> Tone(const TWAVSample& S, double Hz, Integer First, Integer Last) {
  // Reads channel 0, with both ends inclusive. As cos(w + p) = cos(w)cos(p) - sin(w)sin(p), the
  // sine sum carries the phase with its sign turned, hence -Q in the result.
  double C = 0, Q = 0;
  for (Integer i = First; i <= Last; ++i) {
    const double w = 2 * Pi * Hz * i / S.SampleRate;
    C += S.GetValue(i, 0) * std::cos(w);
    Q += S.GetValue(i, 0) * std::sin(w);
  }
  const double N = Last - First + 1;
  return {2 * std::hypot(C, Q) / N, std::atan2(-Q, C)};
}

std::unique_ptr<TWAVSample> Sine(Integer Channels, Integer Frames, double Rate, std::vector<double> Hz) {
  auto S = std::make_unique<TWAVSample>(Channels, sfFloat32, Frames, true);
  S->SampleRate = Rate;
  for (Integer i = 0; i < Frames; ++i)
    for (Integer c = 0; c < Channels; ++c) {
      double v = 0;
      // Each tone has amplitude 0.2, the reference for later level checks, and channel c is
      // shifted by c radians so that the channels differ.
      for (double f : Hz) v += 0.2 * std::cos(2 * Pi * f * i / Rate + c);
      S->SetValue(i, c, Single(v));
    }
  return S;
}

// A form without a frame processing with a curve of its own at 44100 Hz.
struct EQTool : ::testing::Test {
  // Owned by the fixture. The forms get a plain pointer to it, so a test's form must not outlive
  // the fixture.
  TMEQMap Curve;
  void SetUp() override {
    UseBuiltLibraries();
    Ready(Curve, 44100);
  }
  std::unique_ptr<TMEEQToolForm> Open(Integer Mode = 0) {
    auto F = std::make_unique<TMEEQToolForm>(nullptr);
    F->Mode = Mode;
    F->Map = &Curve;
    return F;
  }
};
}  // namespace

// ---- the curve map --------------------------------------------------------------------

TEST(EQMap, HandWrittenBytesLoadToScalePositions) {
  TMEQMap M;
  Ready(M, 44100);
  ASSERT_EQ(Load(M, EQBytes({{100, 0.25}, {1000, 0.75}})), esOk);
  EXPECT_EQ(M.HeaderWord, 7);
  ASSERT_EQ(M.Count(), 2);
  EXPECT_NEAR(M.GetPointTime(0), ValueToLogScale(M.Scale, 100), 1e-6);
  EXPECT_NEAR(M.GetPointTime(1), ValueToLogScale(M.Scale, 1000), 1e-6);
  EXPECT_FLOAT_EQ(M.Points[0].Level, 0.25f);
  EXPECT_FLOAT_EQ(M.Points[1].Level, 0.75f);
  EXPECT_DOUBLE_EQ(M.Length, 1.0);
  EXPECT_DOUBLE_EQ(M.DefaultLevel(), 0.5);
}

TEST(EQMap, SavesInHzAndKeepsFrequenciesAcrossRates) {
  TMEQMap A;
  Ready(A, 44100, 0.6);
  SetCurve(A, {{0, 0.5}, {100, 0.25}, {1000, 0.75}, {15000, 0.5}});
  TMemoryStream Saved;
  ASSERT_EQ(A.LoadOrSaveStream(&Saved, -1), esOk);
  // The saved points are in Hz; the map itself still holds positions.
  Saved.SetPosition(0);
  // This map has no rate or scale set, so loading does not convert and its point times are the
  // saved Hz values themselves.
  TMEQMap Hz;
  ASSERT_EQ(Hz.LoadOrSaveStream(&Saved, 0), esOk);
  const std::vector<double> Want = {0, 100, 1000, 15000};
  ASSERT_EQ(Hz.Count(), 4);
  // The allowed error is relative, a hundred-thousandth of the frequency, and the point at 0 must
  // be exact.
  for (Integer i = 0; i < 4; ++i) EXPECT_NEAR(Hz.GetPointTime(i), Want[size_t(i)], Want[size_t(i)] * 1e-5);
  EXPECT_NEAR(A.GetPointTime(2), ValueToLogScale(A.Scale, 1000), 1e-6);

  Saved.SetPosition(0);
  TMEQMap B;
  // Another rate and another bend than in A, so equal positions would mean different frequencies.
  // Only the route through Hz gives the points back.
  Ready(B, 96000);
  ASSERT_EQ(B.LoadOrSaveStream(&Saved, 0), esOk);
  ASSERT_EQ(B.Count(), 4);
  for (Integer i = 0; i < 4; ++i)
    EXPECT_NEAR(LogScaleToValue(B.Scale, B.GetPointTime(i)), Want[size_t(i)], Want[size_t(i)] * 1e-4 + 1e-6);
}

TEST(EQMap, PointsAboveTheNyquistFrequencyAreDroppedOnLoad) {
  TMEQMap M;
  Ready(M, 44100);
  ASSERT_EQ(Load(M, EQBytes({{0, 0.5}, {10000, 0.5}, {30000, 1.0}, {40000, 0.2}})), esOk);
  // The curve is cut at 22050 Hz: a point on the curve there, none beyond.
  ASSERT_EQ(M.Count(), 3);
  EXPECT_NEAR(M.GetPointTime(2), 1.0, 1e-6);
  // On the curve, which runs straight between the points' scale positions.
  const double P1 = ValueToLogScale(M.Scale, 10000), P2 = ValueToLogScale(M.Scale, 30000);
  // The 30000 Hz point lies past position 1. The level at the cut is read off the line from 0.5 to
  // 1.0 at the share (1 - P1) / (P2 - P1) of the way.
  EXPECT_NEAR(M.Points[2].Level, 0.5 + 0.5 * (1 - P1) / (P2 - P1), 1e-5);
  // Saving does not cut: an unconverted map keeps every point.
  TMEQMap Plain;
  ASSERT_EQ(Load(Plain, EQBytes({{0, 0.5}, {30000, 1.0}})), esOk);
  EXPECT_EQ(Times(Plain), (std::vector<double>{0, 30000}));
}

TEST(EQMap, CloneKeepsRateScaleAndPositions) {
  TMEQMap M;
  Ready(M, 48000, 0.8);
  SetCurve(M, {{0, 0.5}, {440, 0.9}, {12000, 0.1}});
  std::unique_ptr<TCustomMEnvelope> C(M.Clone());
  // The clone comes back as the base type. If it were a plain envelope, rate and scale would be
  // lost.
  auto* Q = dynamic_cast<TMEQMap*>(C.get());
  ASSERT_NE(Q, nullptr);
  EXPECT_EQ(Q->Rate, 48000);
  EXPECT_EQ(Q->Scale.Bend, M.Scale.Bend);
  ASSERT_EQ(Q->Count(), 3);
  for (Integer i = 0; i < 3; ++i) EXPECT_NEAR(Q->GetPointTime(i), M.GetPointTime(i), 1e-6);
}

// A map in use (loaded, so its length is the scale's) clones to the same
// points: the copy reads the source's stream in Hz before taking the scale.
TEST(EQMap, CloneOfALoadedMapKeepsItsPoints) {
  TMEQMap M;
  Ready(M, 48000, 0.8);
  ASSERT_EQ(Load(M, EQBytes({{0, 0.5}, {440, 0.9}, {12000, 0.1}})), esOk);
  ASSERT_DOUBLE_EQ(M.Length, 1.0);
  std::unique_ptr<TCustomMEnvelope> C(M.Clone());
  ASSERT_EQ(C->Count(), 3);
  for (Integer i = 0; i < 3; ++i) EXPECT_NEAR(C->GetPointTime(i), M.GetPointTime(i), 1e-6) << i;
  EXPECT_DOUBLE_EQ(C->Length, 1.0);
}

// Frequencies near the single range's end add up past it: the load still
// gives finite points on the scale (or refuses the stream).
TEST(EQMap, HugeFrequenciesLoadToFinitePointsOnTheScale) {
  struct TCase {
    double Curve;
    std::vector<uint8_t> Bytes;
  } const Cases[] = {
      {1.0, EQBytes({{0, 0.5}, {3e38, 0.7}, {6e38, 0.2}, {9e38, 0.9}})},
      {0.0, EQBytes({{0, 0.5}, {3e38, 0.7}, {6e38, 0.2}, {9e38, 0.9}})},
      {1.0, EQBytes({{1000, 0.5}, {3e38, 0.7}, {6e38, 0.2}})},
  };
  for (const TCase& C : Cases) {
    TMEQMap M;
    Ready(M, 44100, C.Curve);
    // Refusing the stream is an accepted outcome, so the points are checked only after a
    // successful load.
    if (Load(M, C.Bytes) != esOk) continue;
    ASSERT_GE(M.Count(), 1) << C.Curve;
    for (Integer i = 0; i < M.Count(); ++i) {
      const double T = M.GetPointTime(i);
      EXPECT_TRUE(std::isfinite(T) && T <= 1.0 + 1e-6) << C.Curve << " point " << i << " at " << T;
    }
  }
}

// A curve whose every point lies past the Nyquist frequency keeps its first
// level as one point at the scale's end.
TEST(EQMap, ACurveWhollyPastNyquistKeepsItsFirstLevelAtTheEnd) {
  TMEQMap M;
  Ready(M, 44100, 1.0);
  ASSERT_EQ(Load(M, EQBytes({{30000, 0.7}, {40000, 0.2}})), esOk);
  ASSERT_EQ(M.Count(), 1);
  EXPECT_NEAR(M.GetPointTime(0), 1.0, 1e-6);
  EXPECT_FLOAT_EQ(M.Points[0].Level, 0.7f);
}

TEST(EQMap, BinEvaluationWorkedOutByHand) {
  struct TCase {
    double Rate;
    // One more than a power of two, as both ends of the axis have a bin. Twice 44100 is 88200, and
    // the next power of two is 131072; twice 96000 leads to 262144. For 3e6 this would be 8388608,
    // but the count stops at 1048576.
    size_t Bins;
  } const Sizes[] = {{44100, 131073}, {48000, 131073}, {96000, 262145}, {8, 17}, {3e6, 1048577}};
  for (const TCase& C : Sizes) {
    TMEQMap M;
    Ready(M, C.Rate, 0);
    SetCurve(M, {{0, 0.5}});
    std::vector<Single> V;
    EvaluateEQBins(M, C.Rate, V);
    EXPECT_EQ(V.size(), C.Bins) << C.Rate;
  }
  // A linear axis at 44100 Hz (n = 131072): (0, 0.2) to (1, 0.8), a straight line.
  TMEQMap M;
  Ready(M, 44100, 0);
  M.ClearPoints();
  M.InsertPoint(0, 0.2, 0);
  M.InsertPoint(1, 0.8, 0);
  M.Recalculate();
  std::vector<Single> V;
  EvaluateEQBins(M, 44100, V);
  // Bin 32768 is a quarter of the way, so the level is 0.2 + 0.6 * 0.25 = 0.35.
  const std::pair<size_t, double> Want[] = {{0, 0.2}, {32768, 0.35}, {65536, 0.5}, {98304, 0.65}, {131072, 0.8}};
  for (auto [i, v] : Want) EXPECT_NEAR(V[i], v, 1e-5) << i;
  // A log axis: the bin of 1000 Hz (1000 / 22050 of n) lies at the scale's 1000 Hz.
  Ready(M, 44100, 1.0);
  M.ClearPoints();
  M.InsertPoint(0, 0, 0);
  M.InsertPoint(ValueToLogScale(M.Scale, 1000), 1, 0);
  M.InsertPoint(1, 1, 0);
  M.Recalculate();
  EvaluateEQBins(M, 44100, V);
  // 1000 / 22050 * 131072 rounds to 5944.
  const size_t k1000 = size_t(std::lround(1000.0 / 22050 * 131072));
  EXPECT_NEAR(V[k1000], 1.0, 2e-4);
  // Half that bin is 500 Hz. The curve rises in a straight line over scale positions, so its value
  // is the ratio of the two positions and not 0.5.
  EXPECT_NEAR(V[k1000 / 2], ValueToLogScale(M.Scale, 500) / ValueToLogScale(M.Scale, 1000), 2e-4);
}

// ---- hints ---------------------------------------------------------------------------

TEST(EQHint, FrequencyAndLevelTexts) {
  TLogScale Sc;
  InitEQScale(Sc, 44100, 1.0);
  // In mode 0 a level of 0.5 is unity gain and 1.0 is four times, 12.04 dB. In mode 1 the level is
  // the gain itself, so 0.5 reads -6.02 dB. With phases the level is a turn around 0.5: 0.75 is a
  // quarter turn or 90 degrees.
  struct TCase {
    Integer Mode;
    bool Phases;
    Integer Axis;
    double Value;
    const char* Text;
  } const Cases[] = {
      {0, false, 0, 0.0, "DC"},
      {0, false, 0, 1.0, "Above Nyquist"},
      {0, false, 0, ValueToLogScale(Sc, 440), "A4 / 440Hz"},
      {0, false, 0, ValueToLogScale(Sc, 20), "20Hz"},  // below note 12: no name
      {1, false, 0, ValueToLogScale(Sc, 1000), "B5 / 1000Hz"},
      {0, false, 1, 0.5, "0.00dB  1.00"},
      {0, false, 1, 1.0, "12.04dB  4.00"},
      {1, false, 1, 0.5, "-6.02dB  0.50"},
      {0, true, 1, 0.75, "1.57rad  90\xC2\xB0"},
      {0, true, 1, 0.0, "-3.14rad  -180\xC2\xB0"},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(EQValueHint(Sc, 44100, C.Mode, C.Phases, C.Axis, C.Value), C.Text) << C.Text;
}

// ---- processing ----------------------------------------------------------------------

TEST_F(EQTool, FlatCurveLeavesTheAudioUnchanged) {
  auto F = Open();
  SetCurve(*F->Map, {{0, 0.5}, {22050, 0.5}});
  auto X = Sine(2, 20000, 44100, {50, 1000, 15000});
  // Smoothing the impulse costs float rounding: about -96 dB.
  for (auto [Smooth, Floor] : {std::pair{false, -120.0}, std::pair{true, -90.0}}) {
    F->SmoothBox->SetChecked(Smooth);
    TWAVSample Y(X.get(), true);
    F->Process(&Y, 0, Y.Length - 1);
    double Err = 0, Ref = 0;
    for (Integer i = 0; i < Y.Length; ++i)
      for (Integer c = 0; c < 2; ++c) {
        Err += std::pow(double(Y.GetValue(i, c)) - X->GetValue(i, c), 2);
        Ref += std::pow(double(X->GetValue(i, c)), 2);
      }
    // The energy of the difference is taken relative to the input's, so the limits do not depend
    // on the level of the tones.
    EXPECT_LT(10 * std::log10(Err / Ref), Floor) << Smooth;
  }
}

TEST_F(EQTool, BandAt1kHzGainsTwelveDecibels) {
  auto F = Open();
  F->SmoothBox->SetChecked(false);
  // A plateau from 800 to 1250 Hz surrounds the 1000 Hz tone, so the ramps at its sides do not
  // affect the measurement. 100 Hz lies on the flat part, where nothing may change.
  SetCurve(*F->Map, {{0, 0.5}, {600, 0.5}, {800, 1}, {1250, 1}, {1600, 0.5}, {22050, 0.5}});
  auto X = Sine(1, 44100, 44100, {1000});
  auto Low = Sine(1, 44100, 44100, {100});
  F->Process(X.get(), 0, X->Length - 1);
  F->Process(Low.get(), 0, Low->Length - 1);
  const auto Db = [](double A) { return 20 * std::log10(A / 0.2); };
  EXPECT_NEAR(Db(Tone(*X, 1000, 10000, 30000).first), 20 * std::log10(4.0), 0.1);
  EXPECT_NEAR(Db(Tone(*Low, 100, 10000, 30000).first), 0, 0.1);
}

TEST_F(EQTool, PhasesAtThreeQuartersShiftByAQuarterTurn) {
  auto F = Open();
  F->PhasesBox->SetChecked(true);
  // The click handler is called directly, as the form takes over the phase mode there and Phases
  // must be set before processing.
  F->PhasesBoxClick(F->PhasesBox);
  ASSERT_TRUE(F->Phases);
  SetCurve(*F->Map, {{0, 0.75}, {22050, 0.75}});
  auto X = Sine(1, 44100, 44100, {1000});
  const auto Before = Tone(*X, 1000, 10000, 30000);
  F->Process(X.get(), 0, X->Length - 1);
  const auto After = Tone(*X, 1000, 10000, 30000);
  EXPECT_NEAR(After.first, Before.first, 1e-3);
  // The remainder folds the difference into half a turn either way, and the absolute value accepts
  // a shift in both directions.
  EXPECT_NEAR(std::fabs(std::remainder(After.second - Before.second, 2 * Pi)), Pi / 2, 0.01);
}

TEST_F(EQTool, MaskAndInvertedMaskAddUpToTheInput) {
  auto F = Open(1);
  SetCurve(*F->Map, {{0, 0}, {300, 0.2}, {2000, 1}, {8000, 0.4}, {22050, 0.9}});
  auto X = Sine(2, 30000, 44100, {80, 700, 3000, 12000});
  TWAVSample A(X.get(), true), B(X.get(), true);
  // The last argument inverts the mask. One copy keeps the share V of a frequency and the other 1
  // - V, so their sum must give back the input.
  F->ApplyMask(&A, 0, A.Length - 1, false);
  F->ApplyMask(&B, 0, B.Length - 1, true);
  double Err = 0;
  for (Integer i = 0; i < X->Length; ++i)
    for (Integer c = 0; c < 2; ++c)
      Err = std::max(Err, double(std::fabs(A.GetValue(i, c) + B.GetValue(i, c) - X->GetValue(i, c))));
  EXPECT_LT(Err, 1e-4);
  // The mask really splits: each tone takes the mask's level at its frequency.
  for (double Hz : {80.0, 3000.0}) {
    // Without this check a mask that passed everything, and an inverse that passed nothing, would
    // also add up. The mask's level is a plain factor on the tone's 0.2.
    const double V = F->Map->GetValueAt(ValueToLogScale(F->Map->Scale, Hz));
    EXPECT_NEAR(Tone(A, Hz, 5000, 25000).first, 0.2 * V, 0.2 * 0.01) << Hz;
  }
}

TEST(EQBackground, StripsBrightenTheMiddleRowAndLabelsStayInside) {
  UseBuiltLibraries();
  TLogScale Sc;
  InitEQScale(Sc, 44100, 1.0);
  for (Integer W : {120, 333, 800}) {
    TDIB D(W, 101, 32, true);
    D.FillRect(TRect{0, 0, W, 101}, 0xFF101010, 256);
    DrawEQStrips(&D, 15, 0xFF404040);
    // Row 50 is the middle of 101 and is blended to 0x30, part of the way from 0x10 to 0x40. Row
    // 49 keeps the background, while row 3 inside the top strip takes the full colour.
    EXPECT_EQ(D.ReadPixel(W / 2, 50) & 0xFFFFFF, 0x303030u) << W;
    EXPECT_EQ(D.ReadPixel(W / 2, 49) & 0xFFFFFF, 0x101010u) << W;
    EXPECT_EQ(D.ReadPixel(W / 2, 3) & 0xFFFFFF, 0x404040u) << W;
    const std::vector<TEQLabel> L = DrawEQLabels(&D, Sc, 15, 12, 4, 0xFF899297);
    ASSERT_FALSE(L.empty()) << W;
    Integer Top = 0, Bottom = 0;
    for (size_t i = 0; i < L.size(); ++i) {
      EXPECT_GE(L[i].Left, 0);
      EXPECT_LE(L[i].Right, W) << L[i].Text;
      (L[i].Top ? Top : Bottom)++;
      // Top and bottom labels are separate rows, so the gap of 4 pixels asked for above is checked
      // between neighbours in the same row.
      if (i > 0 && L[i].Top == L[i - 1].Top) {
        EXPECT_GE(L[i].Left, L[i - 1].Right + 4) << L[i].Text;
      }
    }
    EXPECT_GT(Top, 0);
    EXPECT_GT(Bottom, 0);
    // The 1000 Hz label is looked for at the greatest width alone, since narrow pictures may leave
    // labels out for want of room.
    if (W == 800) {
      // "1" U+E5A0 "k" for 1000 Hz.
      bool Thousand = false;
      for (const TEQLabel& l : L) Thousand |= l.Text == "1\xEE\x96\xA0k";
      EXPECT_TRUE(Thousand);
    }
  }
}

