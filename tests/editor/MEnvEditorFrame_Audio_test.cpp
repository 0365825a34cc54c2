/*
 * Checks a set of four level maps and what applying them does to a sample's frames. Tests first
 * call Init with a length, then move points and call Recalculate, and only then query, stream or
 * apply the maps. Expected output comes from a small gain model written out here, or from the
 * mixing code's own gain function in the long-map case. The remaining cases pin down the stream
 * bytes, the progress calls and the inputs that Apply must leave alone.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <memory>
#include <cstring>
#include <vector>
#include "audio/WAV.h"
#include "audio/dsp/DSP_Mixing.h"
#include "editor/MEnvEditorFrame_Audio.h"
#include "foundation/AllTools.h"
#include "vcl/Classes.h"

namespace {

struct TGains {
  // The first letter is the source channel and the second the output, so RL is the right input's
  // share in the left output. ModelGains fills the struct by position, so this order must match
  // its return statements.
  double LL, RR, RL, LR;
};

// The cosine and sine law with separation, worked from its written steps.
TGains ModelGains(double Pan, double Vol, double Sep) {
  // Returning early also keeps the divisions by Vol below away from zero.
  if (Vol == 0) return {0, 0, 0, 0};
  if (Pan == 0 && Sep == 0) return {Vol, Vol, 0, 0};
  const double a = (Pan + 1) * M_PI / 4;
  const double l = Vol * std::sqrt(2.0) * std::cos(a), r = Vol * std::sqrt(2.0) * std::sin(a);
  double sl = 0, sr = 0;
  // The side that gains level takes in some of the other input. At Pan 0.5 and Vol 1, l is 0.541
  // and r is 1.307, so sr is 0.459.
  if (Pan > 0) sr = 1 - l / Vol;
  else if (Pan < 0) sl = 1 - r / Vol;
  if (Sep != 0) {
    // Positive separation follows a curve that reaches 1 at Sep 1 and gives 0.309 at 0.5. Negative
    // values pass straight through and make the cross gains negative, which widens the image.
    const double s = Sep > 0 ? (std::pow(5.0, Sep) - 1) * 0.25 : Sep;
    // At the cap of 1 an output is an equal half-and-half mix of both inputs.
    sl = std::min(sl + s, 1.0);
    sr = std::min(sr + s, 1.0);
  }
  return {l * (1 - sl * 0.5), r * (1 - sr * 0.5), l * sl * 0.5, r * sr * 0.5};
}

// A straight map from level A at time 0 to level B at its end.
void Ramp(TVolMap* M, double A, double B) {
  M->SetPoint(0, false, 0, A);
  // Index 1 is the end point only while the map still has its initial two points.
  M->SetPoint(1, false, M->Length, B);
  M->Recalculate();
}

// The two channels differ in level, rate and phase, so swapped or wrongly crossed gains change the
// result.
Single Left(Integer I) { return (Single)(0.6 * std::sin(I * 0.01)); }
Single Right(Integer I) { return (Single)(0.4 * std::cos(I * 0.013)); }

// The caller owns the returned sample.
TWAVSample* StereoFloat(Integer N) {
  TWAVSample* S = new TWAVSample(2, sfFloat32, N, true);
  for (Integer i = 0; i < N; ++i) {
    S->SetValue(i, 0, Left(i));
    S->SetValue(i, 1, Right(i));
  }
  return S;
}

}  // namespace

TEST(EditVol, InitMakesFourMapsAtRest) {
  TEditVol V;
  EXPECT_FALSE(V.Active());
  EXPECT_EQ(V.Map(0), nullptr);
  V.Init(500);
  ASSERT_TRUE(V.Active());
  for (Integer i = 0; i < VolMapCount; ++i) {
    TVolMap* M = V.Map(i);
    SCOPED_TRACE(i);
    EXPECT_EQ(M->HeaderWord, 6);
    EXPECT_EQ(M->Index, i);
    // Panning and separation are the bipolar maps, with 0.5 as their centre; for volume, 0.5 is
    // unity gain.
    EXPECT_EQ(M->IsBipolar(), i == 0 || i == 2);
    EXPECT_EQ(M->Length, 500.0);
    ASSERT_EQ(M->Count(), 2);
    EXPECT_EQ(M->Points[0].Level, 0.5f);
    EXPECT_EQ(M->Points[1].Level, 0.5f);
    EXPECT_EQ(M->GetPointTime(1), 500.0);
    EXPECT_TRUE(M->IsDefault());
  }
  TVolMap* First = V.Map(0);
  V.Init(900);  // the maps exist: nothing changes
  EXPECT_EQ(V.Map(0), First);
  EXPECT_EQ(V.Map(0)->Length, 500.0);
  V.Clear();
  EXPECT_FALSE(V.Active());
}

TEST(EditVol, MapTable) {
  // Table order is map index order: panning, volume, separation, all-purpose. The bare indexes
  // passed to Map elsewhere depend on it.
  const char* Hints[] = {"^dEdit panning envelope", "^dEdit volume envelope", "^dEdit stereo separation envelope",
                         "^dEdit all-purpose envelope"};
  const Cardinal Ghosts[] = {0xFFFF70C5, 0xFFFFB870, 0xFFA8FF70, 0xFF7EBEFF};
  for (Integer i = 0; i < VolMapCount; ++i) {
    EXPECT_STREQ(VolMapInfo[i].Hint, Hints[i]);
    EXPECT_EQ(VolMapInfo[i].GhostColour, Ghosts[i]);
  }
}

TEST(EditVol, GetStateAndResetMaps) {
  TEditVol V;
  V.Init(100);
  // The argument is a bit mask with bit i for map i. The result is 2 when the selected maps are
  // untouched, 1 when one has extra points but still rests, and 0 when one is off rest.
  EXPECT_EQ(V.GetState(15), 2);
  V.Map(1)->InsertPointOnCurve(40);  // still at rest, three points
  V.Map(1)->Recalculate();
  EXPECT_EQ(V.GetState(15), 1);
  EXPECT_EQ(V.GetState(1 | 4 | 8), 2);
  V.Map(3)->SetPoint(1, false, 100, 0.8);
  V.Map(3)->Recalculate();
  EXPECT_EQ(V.GetState(15), 0);
  EXPECT_EQ(V.GetState(7), 1);
  V.ResetMaps(8 | 2, 250);
  EXPECT_EQ(V.GetState(15), 2);
  EXPECT_EQ(V.Map(3)->Length, 250.0);
  // Index 1 was the point inserted at 40; finding the end there shows that the reset removed it.
  EXPECT_EQ(V.Map(1)->GetPointTime(1), 250.0);
  EXPECT_EQ(V.Map(0)->Length, 100.0);  // not in the mask
}

// A map's stream is the envelope stream under header word 6.
TEST(EditVol, MapStreamBytes) {
  TEditVol V;
  V.Init(2.0);
  TMemoryStream M;
  // With -1 the map is written to the stream; the later calls with 0 read it.
  ASSERT_EQ(V.Map(1)->LoadOrSaveStream(&M, -1), esOk);
  std::vector<uint8_t> Want;
  auto I32 = [&](int32_t X) {
    // Bytes go out lowest first, and the unsigned cast keeps the shifts of negative values well
    // defined.
    for (int k = 0; k < 4; ++k) Want.push_back((uint8_t)((uint32_t)X >> (8 * k)));
  };
  auto F64 = [&](double X) {
    uint64_t u;
    std::memcpy(&u, &X, 8);
    for (int k = 0; k < 8; ++k) Want.push_back((uint8_t)(u >> (8 * k)));
  };
  I32(6), I32(3), I32(2);
  // Time delta, level, tension, then the kind, flag, spare and direction
  // bytes: the second point ends a straight segment (direction 2).
  F64(0), F64(0.5), I32(0), I32(0);
  F64(2), F64(0.5), I32(0), I32(0x02000000);
  I32(0), I32(-1), I32(-1), I32(-1), I32(-1);  // flags word, four point indexes
  const uint8_t* Got = static_cast<const uint8_t*>(M.Memory());
  EXPECT_EQ(std::vector<uint8_t>(Got, Got + M.Size()), Want);

  // Those bytes with the volume raised load into a fresh map; a mapping
  // curve's header word is refused.
  std::vector<uint8_t> Raised = Want;
  const double Up = 0.75;
  // Offset 20 skips three 32-bit words and the first point's 8-byte time delta, landing on its
  // level.
  std::memcpy(&Raised[12 + 8], &Up, 8);
  TEditVol W;
  W.Init(2.0);
  TMemoryStream In;
  In.Write(Raised.data(), (Integer)Raised.size());
  // Writing leaves the position at the end, so rewind before loading.
  In.SetPosition(0);
  ASSERT_EQ(W.Map(1)->LoadOrSaveStream(&In, 0), esOk);
  EXPECT_EQ(W.Map(1)->Points[0].Level, 0.75f);
  EXPECT_EQ(W.GetState(2), 0);
  Raised[0] = 3;
  TMemoryStream Other;
  Other.Write(Raised.data(), (Integer)Raised.size());
  Other.SetPosition(0);
  EXPECT_EQ(W.Map(2)->LoadOrSaveStream(&Other, 0), esOtherKind);
  // A refused load must leave the map as it was.
  EXPECT_TRUE(W.Map(2)->IsDefault());
}

TEST(EditVol, ApplyAtRestTouchesNothing) {
  TWAVSample S(1, sfInt16, 64, true);
  for (Integer i = 0; i < 64; ++i) S.SetValue(i, 0, (Single)(i - 32) / 64);
  std::vector<Byte> Before(S.Data, S.Data + S.DataBytes());
  TEditVol V;
  V.Init(64);
  V.Map(3)->SetPoint(0, false, 0, 0.1);  // the all-purpose map is no amp map
  V.Map(3)->Recalculate();
  V.Apply(&S);
  // Applying a map converts 16-bit data to float, so an unchanged format shows that no processing
  // ran.
  EXPECT_EQ(S.SampleFormat, sfInt16);
  EXPECT_EQ(S.Channels, 1);
  EXPECT_EQ(std::vector<Byte>(S.Data, S.Data + S.DataBytes()), Before);
}

// Each frame i reads the maps one time step past its start, (i + 1) x step.
TEST(EditVol, ApplyMatchesThePanLawPerFrame) {
  struct TCase {
    const char* Name;
    double Pan[2], Vol[2], Sep[2];  // map levels at the start and the end
  };
  const TCase Cases[] = {
      {"pan sweep", {0, 1}, {0.5, 0.5}, {0.5, 0.5}},
      {"volume and pan", {0.3, 0.8}, {0.25, 0.6}, {0.5, 0.5}},
      {"narrowed", {0.5, 0.5}, {0.5, 0.5}, {0.5, 1}},
      {"widened and panned", {0.2, 0.4}, {0.4, 0.5}, {0.3, 0.1}},
  };
  const Integer N = 1000;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::unique_ptr<TWAVSample> S(StereoFloat(N));
    TEditVol V;
    V.Init(N);
    Ramp(V.Map(0), C.Pan[0], C.Pan[1]);
    Ramp(V.Map(1), C.Vol[0], C.Vol[1]);
    Ramp(V.Map(2), C.Sep[0], C.Sep[1]);
    V.Apply(S.get());
    ASSERT_EQ(S->Channels, 2);
    ASSERT_EQ(S->SampleFormat, sfFloat32);
    for (Integer i = 0; i < N; i += 37) {
      // The last frame, i = 999, gives x = 1 and so reads the map's end point.
      const double x = (i + 1.0) / N;
      auto At = [&](const double* L) { return 2 * (L[0] + (L[1] - L[0]) * x) - 1; };
      // Levels 0..1 become -1..1 for panning and separation; adding 1 turns volume into 0..2. In
      // the pan sweep, frame 444 has x = 0.445, so Pan is -0.11 and Vol is 1.
      const double Pan = At(C.Pan), Vol = At(C.Vol) + 1, Sep = At(C.Sep);
      const TGains G = ModelGains(Pan, Vol, Sep);
      const double l = Left(i), r = Right(i);
      EXPECT_NEAR(S->GetValue(i, 0), G.LL * l + G.RL * r, 2e-4) << i;
      EXPECT_NEAR(S->GetValue(i, 1), G.LR * l + G.RR * r, 2e-4) << i;
    }
  }
}

// Long curved maps with points inside the sample: every frame within a
// hair of the pan law at that frame's map values.
TEST(EditVol, ApplyOnLongCurvedMapsFollowsEveryFrame) {
  const Integer N = 300000;
  struct TCase {
    const char* Name;
    double Levels[3][3];  // per map: start, middle point, end
    double Tension;
  };
  const TCase Cases[] = {
      {"curved sweeps", {{0.2, 0.8, 0.4}, {0.5, 0.3, 0.6}, {0.5, 0.7, 0.4}}, 0.3},
      {"sharp bends", {{0.0, 1.0, 0.5}, {0.1, 0.9, 0.2}, {0.0, 1.0, 0.0}}, -0.8},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::unique_ptr<TWAVSample> S(StereoFloat(N));
    TEditVol V;
    V.Init(N);
    for (Integer k = 0; k < 3; ++k) {
      TVolMap* M = V.Map(k);
      M->SetPoint(0, false, 0, C.Levels[k][0]);
      // The bends fall at frames 75017, 150017 and 225017, a different place in each map.
      M->InsertPoint(N * (k + 1) / 4.0 + 17, C.Levels[k][1], C.Tension);
      // The inserted point moved the end from index 1 to 2, hence Count() - 1.
      M->SetPoint(M->Count() - 1, false, N, C.Levels[k][2]);
      M->Recalculate();
    }
    V.Apply(S.get());
    ASSERT_EQ(S->Channels, 2);
    double worst = 0;
    for (Integer i = 0; i < N; ++i) {
      TStereoGainMatrix G{};
      const double t = i + 1.0;
      // This function takes doubled levels without the shift to -1..1, so rest is 1 for each map.
      ComputePanGainsEx(G, false, 2 * V.Map(0)->GetValueAt(t), 2 * V.Map(1)->GetValueAt(t),
                        2 * V.Map(2)->GetValueAt(t));
      const double l = Left(i), r = Right(i);
      // Keeping the largest error gives one check for the whole run instead of two per frame.
      worst = std::max({worst, std::fabs(S->GetValue(i, 0) - (G.LeftToLeft * l + G.RightToLeft * r)),
                        std::fabs(S->GetValue(i, 1) - (G.LeftToRight * l + G.RightToRight * r))});
    }
    EXPECT_LT(worst, 1e-5);
  }
}

TEST(EditVol, ApplyOnMono) {
  const Integer N = 400;
  auto Mono = [&] {
    TWAVSample* S = new TWAVSample(1, sfInt16, N, true);
    for (Integer i = 0; i < N; ++i) S->SetValue(i, 0, Left(i));
    return S;
  };
  std::vector<double> Source;
  {
    std::unique_ptr<TWAVSample> S(Mono());
    // Reading the values back includes the rounding to 16 bits, which Left(i) alone would miss.
    for (Integer i = 0; i < N; ++i) Source.push_back(S->GetValue(i, 0));
  }
  {  // volume only: stays mono, scaled by the volume
    std::unique_ptr<TWAVSample> S(Mono());
    TEditVol V;
    V.Init(N);
    Ramp(V.Map(1), 0.5, 0.1);
    V.Apply(S.get());
    ASSERT_EQ(S->Channels, 1);
    EXPECT_EQ(S->SampleFormat, sfFloat32);
    for (Integer i = 0; i < N; i += 23)
      EXPECT_NEAR(S->GetValue(i, 0), 2 * (0.5 - 0.4 * (i + 1.0) / N) * Source[i], 2e-4) << i;
  }
  {  // a panning map makes it stereo first
    std::unique_ptr<TWAVSample> S(Mono());
    TEditVol V;
    V.Init(N);
    Ramp(V.Map(0), 0.1, 0.9);
    V.Apply(S.get());
    ASSERT_EQ(S->Channels, 2);
    for (Integer i = 0; i < N; i += 23) {
      const TGains G = ModelGains(2 * (0.1 + 0.8 * (i + 1.0) / N) - 1, 1, 0);
      const double x = Source[i];
      // Both channels start as copies of the mono signal, so each output's two gains simply add.
      EXPECT_NEAR(S->GetValue(i, 0), (G.LL + G.RL) * x, 2e-4) << i;
      EXPECT_NEAR(S->GetValue(i, 1), (G.LR + G.RR) * x, 2e-4) << i;
    }
  }
}

namespace {
struct TProgressLog {
  std::vector<std::pair<Integer, Integer>> Calls;
  std::vector<String> Texts;
  void Show(TObject*, Integer Pos, Integer Total) {
    Calls.emplace_back(Pos, Total);
    // The text is copied during the call because Apply has cleared it by the time it returns.
    Texts.push_back(ThreadProgressText);
  }
};
}  // namespace

TEST(EditVol, ApplyReportsProgressEvery65536Frames) {
  const Integer N = 2 * 65536 + 5;
  TWAVSample S(1, sfFloat32, N, true);
  // A placeholder entry lets the final check see that Apply drops the stale mip maps.
  S.MipMaps.resize(1);
  TEditVol V;
  V.Init(N);
  Ramp(V.Map(1), 0.2, 0.7);
  TProgressLog P;
  ThreadProgressEvent = TThreadProgressEvent(&P, &TProgressLog::Show);
  V.Apply(&S);
  // The handler points at the local P, so it must be detached before P goes out of scope.
  ThreadProgressEvent = TThreadProgressEvent();
  // The total is the last frame index, 131076, and the third call covers the final five frames.
  const std::vector<std::pair<Integer, Integer>> Want = {{0, N - 1}, {65536, N - 1}, {131072, N - 1}};
  EXPECT_EQ(P.Calls, Want);
  for (const String& T : P.Texts) EXPECT_EQ(T, "Processing amp envelopes...");
  EXPECT_EQ(ThreadProgressText, "");
  EXPECT_TRUE(S.MipMaps.empty());
}

TEST(EditVol, ApplyOnEmptySampleIsHarmless) {
  TWAVSample S(2, sfInt16, 0, true);
  TEditVol V;
  V.Init(1);
  // Moving the panning map off rest keeps Apply from stopping early just because nothing was
  // edited.
  Ramp(V.Map(0), 0, 1);
  V.Apply(&S);
  EXPECT_EQ(S.Length, 0);
  TEditVol Empty;
  Empty.Apply(&S);  // no maps yet
  EXPECT_EQ(S.Length, 0);
}
