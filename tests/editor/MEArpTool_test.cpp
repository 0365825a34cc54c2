/*
 * Checks how a table of steps becomes the points of an envelope, first through the free functions
 * and then through the dialog that drives them. The build tests fill a step table and settings,
 * run BuildArpSequence and compare the points with times and levels worked out by hand. Painting,
 * randomizing and the mapping between value and y run on a bare table, without a form. The dialog
 * tests share one global step table, reset in SetUp, and the envelope Map, which is rewritten
 * while the form is open; Drive holds what happens during a run. Column heights are global too, so
 * tests needing exact heights set them first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/dsp/DSP_MEnvelope.h"
#include "editor/MEArpTool.h"
#include "editor/METoolLauncher.h"
#include "foundation/AllTools.h"
#include "ui/support/DialogDriver.h"
#include "ui/support/Golden.h"
#include "support/ToolDialog.h"

namespace {

// A point with its absolute time in beats, so that expected tables can be read without summing
// deltas.
struct TPt {
  double Time, Level, Tension;
  Byte Flag;
};

// The envelope stores each point's distance from the one before it; the running sum turns these
// into absolute times. Two points at one time therefore show up as equal times, the second having
// a delta of 0.
std::vector<TPt> PointsOf(const TCustomMEnvelope& E) {
  std::vector<TPt> R;
  double t = 0;
  for (const TMEnvPoint& p : E.Points) {
    t += p.Delta;
    R.push_back({t, p.Level, p.Tension, p.PointFlag});
  }
  return R;
}

// The size is asserted before the loop because the loop indexes Got by Want's size. A failed
// ASSERT leaves only this helper; the calling test goes on with its next line.
void ExpectPoints(const TCustomMEnvelope& E, const std::vector<TPt>& Want) {
  const std::vector<TPt> Got = PointsOf(E);
  ASSERT_EQ(Got.size(), Want.size());
  for (size_t i = 0; i < Want.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "point " << i);
    EXPECT_NEAR(Got[i].Time, Want[i].Time, 1e-5);
    EXPECT_NEAR(Got[i].Level, Want[i].Level, 1e-6);
    EXPECT_NEAR(Got[i].Tension, Want[i].Tension, 1e-6);
    EXPECT_EQ(Got[i].Flag, Want[i].Flag);
  }
}

// The columns at their stored heights (a shown form replaces them).
void StoredHeights() {
  const Integer H[] = {1, 71, 94, 94, 94, 94};
  for (Integer f = 0; f < MEArpFieldCount; ++f) MEArpColumns()[f].Height = H[f];
}

// Only the states are cleared. The other fields keep their reset values, break 4 among them, so a
// step switched on later brings flag 3 unless the test sets its break.
TMEArpSteps Off() {
  TMEArpSteps S = MEArpResetSteps();
  for (TMEArpStep& St : S) St[afState] = 0;
  return S;
}

// An envelope without a length limit: the built times stay in beats.
struct TFreeEnv : TCustomMEnvelope {};

TEST(MEArpBuild, NormalOrderWorkedByHand) {
  TMEArpSteps S = Off();
  S[0] = {1, 3, 65536, 0, 32768, 65536};      // on, "same", decay x = 1, release x = -1
  // The half level scales the attack time as well as the levels: the attack ends at 1 + 0.1 x 0.5
  // = 1.05, the sustain point lies at 1.05 + 0.5 x 0.95 = 1.525, and its level is 0.5 x 0.8 = 0.4.
  S[1] = {2, 4, 32768, 32768, 32768, 32768};  // hold, +1, half level
  S[2] = {1, 0, 65536, 32768, 32768, 32768};  // on, no increment
  TMEArpSettings K;
  K.TimeMul = 4;  // one beat
  K.Attack = 100;
  TFreeEnv E;
  // Each phase takes its share of what the previous one left of the step. For step 0 the attack
  // ends at 0.1, the decay at 0.1 + 0.5 x 0.9 = 0.55, and the release at 0.55 + 0.55 x 0.45 =
  // 0.7975. Step 2 repeats these times from 2 on.
  BuildArpSequence(E, S, K);
  // Step length 1, attack 0.1, decay 0.5 of the rest, sustain 0.8, gate 0.55.
  ExpectPoints(E, {{0, 0, 0, 2},
                   {0.1, 1, 0, 0},
                   {0.55, 0.8, 1.0, 0},
                   {0.7975, 0, -1.0, 0},
                   {1, 0, 0, 3},
                   {1.05, 0.5, 0, 0},
                   {1.525, 0.4, 0, 0},
                   {2, 0, 0, 0},  // hold: released at the step end
                   {2, 0, 0, 0},
                   {2.1, 1, 0, 0},
                   {2.55, 0.8, 0, 0},
                   {2.7975, 0, 0, 0},
                   {3, 0, 0, 0}});
  EXPECT_EQ(E.EnvFlags & 3, 3);
  EXPECT_EQ(E.LoopStart, 0);
  // Thirteen points, so the loop runs from the first to the last index.
  EXPECT_EQ(E.LoopEnd, 12);
}

TEST(MEArpBuild, PingPongRunsBackWithSwing) {
  TMEArpSteps S = Off();
  S[0] = {1, 0, 65536, 32768, 32768, 32768};
  S[1] = {1, 0, 49152, 32768, 32768, 32768};
  S[2] = {1, 0, 32768, 16384, 32768, 32768};  // decay x = 0.5
  TMEArpSettings K;
  K.TimeMul = 4;
  // A long and a short step still add up to two beats, so the swing moves only every second start:
  // 0, 1.3, 2, 3.3, 4, 5.3, with the end at 6 as without swing.
  K.Swing = 400;  // 0.3 beat: steps of 1.3 and 0.7
  // With no attack time the zero point and the attack point fall on the same time, and both are
  // still written.
  K.Attack = 0;
  K.Decay = 500;
  K.Sustain = 1000;
  K.Gate = 500;
  // The steps run 0, 1, 2, 2, 1, 0: the turning step is played twice. The levels 1, 0.75, 0.5,
  // 0.5, 0.75, 1 in the table below show the order.
  K.Mode = 1;
  TFreeEnv E;
  BuildArpSequence(E, S, K);
  // The tension for a slope of 16384, about 0.179. Only step 2 has that slope, so it appears in
  // the third and fourth groups alone.
  const double T = (std::sqrt(21.0) - 1) * 0.05;
  // Each step: zero and attack at its start, sustain at half, release end at three quarters.
  ExpectPoints(E, {{0, 0, 0, 0},      {0, 1, 0, 0},       {0.65, 1, 0, 0},    {0.975, 0, 0, 0},
                   {1.3, 0, 0, 0},    {1.3, .75, 0, 0},   {1.65, .75, 0, 0},  {1.825, 0, 0, 0},
                   {2, 0, 0, 0},      {2, .5, 0, 0},      {2.65, .5, T, 0},   {2.975, 0, 0, 0},
                   {3.3, 0, 0, 0},    {3.3, .5, 0, 0},    {3.65, .5, T, 0},   {3.825, 0, 0, 0},
                   {4, 0, 0, 0},      {4, .75, 0, 0},     {4.65, .75, 0, 0},  {4.975, 0, 0, 0},
                   {5.3, 0, 0, 0},    {5.3, 1, 0, 0},     {5.65, 1, 0, 0},    {5.825, 0, 0, 0},
                   {6, 0, 0, 0}});
}

TEST(MEArpBuild, StickStepIsNotRetriggered) {
  TMEArpSteps S = Off();
  // State 3 lets the level run on into the next step, so this step gets neither a sustain nor a
  // release point of its own.
  S[0][afState] = 3;
  S[1][afState] = 1;
  TMEArpSettings K;
  K.TimeMul = 4;
  K.Attack = 100;
  TFreeEnv E;
  // The second step's decay is still timed as if it had its own attack: 1 + 0.1 + 0.5 x 0.9 =
  // 1.55. Its release then ends at 1.55 + 0.55 x 0.45 = 1.7975.
  BuildArpSequence(E, S, K);
  // No zero or attack point at 1: the second step decays from the first's attack.
  ExpectPoints(E, {{0, 0, 0, 3}, {0.1, 1, 0, 0}, {1.55, 0.8, 0, 0}, {1.7975, 0, 0, 0}, {2, 0, 0, 3}});
}

TEST(MEArpBuild, OffStepsGiveFlatZeroAndTrailingStepsAreIgnored) {
  TMEArpSteps S = Off();
  S[0][afState] = 1;
  S[2][afState] = 1;
  // Break 0 gives flag 0 and no doubled points, which leaves only the envelope's own shape to
  // compare.
  for (TMEArpStep& St : S) St[afBreak] = 0;
  TMEArpSettings K;
  K.TimeMul = 4;
  TFreeEnv A;
  BuildArpSequence(A, S, K);
  // The steps behind the last active one stay off but get different values in their other fields;
  // none of this may move a point.
  for (Integer i = 3; i < MEArpStepCount; ++i) S[size_t(i)] = {0, 5, 100, 0, 65536, 0};
  TFreeEnv B;
  BuildArpSequence(B, S, K);
  const std::vector<TPt> P = PointsOf(A);
  ASSERT_EQ(PointsOf(B).size(), P.size());
  for (size_t i = 0; i < P.size(); ++i) EXPECT_EQ(PointsOf(B)[i].Time, P[i].Time);
  // The sequence ends with the last active step, index 2, so it lasts three steps of one beat. The
  // off step between the active ones still takes its beat.
  EXPECT_NEAR(P.back().Time, 3.0, 1e-6);
  // Nothing but zero between the first step's release and the third step.
  for (const TPt& p : P)
    if (p.Time > 0.8 && p.Time < 2.0) {
      EXPECT_EQ(p.Level, 0) << p.Time;
    }
}

TEST(MEArpBuild, AllOffGivesTheClearedDefault) {
  TMMap M;
  // An extra point and set flags go in beforehand, so that a build which merely left the map alone
  // would not pass.
  M.AppendPoint(0.5, 0.2, 0.3);
  M.EnvFlags = 5;
  BuildArpSequence(M, Off(), TMEArpSettings());
  TMMap Fresh;
  Fresh.Clear();
  ASSERT_EQ(M.Count(), Fresh.Count());
  for (Integer i = 0; i < M.Count(); ++i) {
    EXPECT_EQ(M.Points[size_t(i)].Delta, Fresh.Points[size_t(i)].Delta);
    EXPECT_EQ(M.Points[size_t(i)].Level, Fresh.Points[size_t(i)].Level);
  }
  EXPECT_EQ(M.EnvFlags, 0);
}

TEST(MEArpBuild, MapIsFittedToItsLength) {
  TMEArpSteps S = Off();
  S[0][afState] = S[1][afState] = 1;
  TMMap M;
  // Two steps of the default length are fitted into the map's fixed duration of 1, whatever they
  // add up to in beats.
  BuildArpSequence(M, S, TMEArpSettings());
  EXPECT_NEAR(M.GetDuration(), 1.0, 1e-6);
  EXPECT_EQ(M.Points[0].Delta, 0);
}

// Maps the break field to the flag byte of the points. Breaks 1 and 5 write their flagged point
// twice at the same time; 2, 3 and 4 write it once. Break 1 thus gives 7 points here, break 2
// gives 5.
TEST(MEArpBuild, ArpeggiatorBytes) {
  struct {
    Integer Break;
    Byte Flag;
    bool Doubled;
  } Cases[] = {{1, 1, true}, {2, 1, false}, {3, 2, false}, {4, 3, false}, {5, 3, true}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Break);
    TMEArpSteps S = Off();
    S[0] = {1, C.Break, 65536, 32768, 32768, 32768};
    TMEArpSettings K;
    K.TimeMul = 4;
    K.Attack = 100;
    TFreeEnv E;
    BuildArpSequence(E, S, K);
    // The expected flags in point order: the step's start, once or twice, then the unflagged
    // points, then the closing point, which carries the flag again and is doubled by the same
    // rule.
    std::vector<Byte> Want = {C.Flag};
    if (C.Doubled) Want.push_back(C.Flag);
    Want.insert(Want.end(), {0, 0, 0, C.Flag});  // attack, sustain, release, closing zero
    if (C.Doubled) Want.push_back(C.Flag);
    const std::vector<TPt> P = PointsOf(E);
    ASSERT_EQ(P.size(), Want.size());
    for (size_t i = 0; i < P.size(); ++i) EXPECT_EQ(P[i].Flag, Want[i]) << i;
    if (C.Doubled) {
      EXPECT_EQ(P[1].Time, P[0].Time);
    }

    TFreeEnv Plain;
    // Without this option the doubled points disappear along with the flags, so each break gives
    // the same five points. The cast is needed because ~ yields an int.
    Plain.Options &= Byte(~envKeepFlags);
    BuildArpSequence(Plain, S, K);
    ASSERT_EQ(Plain.Count(), 5);
    for (const TMEnvPoint& p : Plain.Points) EXPECT_EQ(p.PointFlag, 0);
  }
}

TEST(MEArpBuild, LoopOnlyWithTheLoopOption) {
  TMEArpSteps S = Off();
  S[0][afState] = 1;
  TFreeEnv E;
  E.Options &= Byte(~envLoopAllowed);
  BuildArpSequence(E, S, TMEArpSettings());
  // -1 marks a missing loop; 0 would be a valid point index.
  EXPECT_EQ(E.LoopStart, -1);
  EXPECT_EQ(E.LoopEnd, -1);
}

TEST(MEArpBuild, SlopeTensions) {
  struct {
    Integer Slope;
    double Tension;
  } Cases[] = {{32768, 0}, {0, 1.0}, {65536, -1.0}, {16384, (std::sqrt(21.0) - 1) * 0.05},
               {49152, -(std::sqrt(21.0) - 1) * 0.05}};
  // With x = 1 - Slope / 32768 the expected tensions follow (21^|x| - 1) / 20 with the sign of x.
  // Slope 16384 gives x = 0.5 and (4.583 - 1) / 20 = 0.179; the middle, 32768, is a straight line.
  for (const auto& C : Cases) EXPECT_NEAR(ArpSlopeTension(C.Slope), C.Tension, 1e-12) << C.Slope;
}

// ---- value <-> y ----------------------------------------------------------------

TEST(MEArpValues, AtTheBoxEdges) {
  // Breaks 71 pixels high, levels 94; line width 1.
  StoredHeights();
  struct {
    Integer Field;
    double Y;
    Integer Value;
  } Cases[] = {
      {afAttackLevel, 1, 65536},  {afAttackLevel, 94, 0},    {afAttackLevel, -40, 65536},
      {afAttackLevel, 500, 0},    {afDecaySlope, 47.5, 32768}, {afBreak, 1, 5},
      {afBreak, 72, 0},           {afBreak, 71.9, 0},        {afBreak, 1 + 71.0 / 6, 5},
      {afBreak, 2 + 71.0 / 6, 4}, {afBreak, -300, 5},        {afBreak, 900, 0},
  };
  // For levels the top pixel is the maximum and 93 pixels lead down to 0, so 47.5 lies 46.5 / 93 =
  // half way. Breaks have rows of 71 / 6 = 11.83 pixels with 5 on top; a y exactly on a row's
  // lower edge still belongs to that row. A y outside the box is held to the nearest end.
  for (const auto& C : Cases) EXPECT_EQ(ArpValueFromY(C.Field, C.Y, 1), C.Value) << C.Field << " " << C.Y;
  EXPECT_EQ(ArpYFromValue(afAttackLevel, 65536, 1), 1);
  // This direction spreads the value over the full height: 1 + 94 = 95 for 0, and with line width
  // 2 the middle is 2 + 47 = 49. It is therefore not the exact inverse of ArpValueFromY, which
  // divides by 93.
  EXPECT_EQ(ArpYFromValue(afAttackLevel, 0, 1), 95);
  EXPECT_EQ(ArpYFromValue(afSustainLevel, 32768, 2), 49);
}

// ---- painting by the pointer -------------------------------------------------------

TEST(MEArpPaint, StatesFromTheLastPaintedStep) {
  TMEArpSteps S = Off();
  TMEArpDrag D;
  D.Value = 2;
  // -1 means that nothing has been painted yet, so the first call sets step 3 alone instead of
  // filling from an earlier one. The second call then fills 4 to 6, the steps a fast pointer
  // skipped.
  D.Step = -1;
  EXPECT_TRUE(ArpPaintStates(S, D, 3 * 16 + 5, 16));
  EXPECT_TRUE(ArpPaintStates(S, D, 6 * 16, 16));
  for (Integer i = 0; i < MEArpStepCount; ++i) EXPECT_EQ(S[size_t(i)][afState], i >= 3 && i <= 6 ? 2 : 0) << i;
  EXPECT_FALSE(ArpPaintStates(S, D, 4 * 16, 16));  // back over painted steps
  // A negative value means that no drag is running, so nothing is painted.
  D.Value = -1;
  EXPECT_FALSE(ArpPaintStates(S, D, 0, 16));
}

TEST(MEArpPaint, FreehandAndStraightLines) {
  // Left button: the anchor follows; right button: a line from the press.
  StoredHeights();
  TMEArpSteps S = MEArpResetSteps();
  // The reset level is already the maximum that the first call paints, so a different start value
  // is needed for it to change anything.
  S[0][afAttackLevel] = 0;
  TMEArpDrag D;
  D.Value = 0;
  const TShiftState Right = TShiftState() << ssRight;
  EXPECT_TRUE(ArpPaintValues(S, D, afAttackLevel, 0, 1, Right, 16, 1));  // step 0 at the top
  EXPECT_TRUE(ArpPaintValues(S, D, afAttackLevel, 4 * 16, 94, Right, 16, 1));
  EXPECT_EQ(S[0][afAttackLevel], 65536);
  // Step 2 is half way between the ends of the line at y 1 and y 94, hence the value at y 47.5.
  EXPECT_EQ(S[2][afAttackLevel], ArpValueFromY(afAttackLevel, 47.5, 1));
  EXPECT_EQ(S[4][afAttackLevel], 0);
  // The anchor stays at the press, so each further move draws a new line from there.
  EXPECT_EQ(D.AnchorStep, 0);

  TMEArpDrag L;
  L.Value = 0;
  const TShiftState Left = TShiftState() << ssLeft;
  ArpPaintValues(S, L, afAttackLevel, 10 * 16, 94, Left, 16, 1);
  ArpPaintValues(S, L, afAttackLevel, 12 * 16, 1, Left, 16, 1);
  EXPECT_EQ(L.AnchorStep, 12);
  EXPECT_EQ(S[10][afAttackLevel], 0);
  EXPECT_EQ(S[12][afAttackLevel], 65536);
  // Shift keeps the step; Alt writes the default.
  ArpPaintValues(S, L, afAttackLevel, 20 * 16, 94, Left + ssShift, 16, 1);
  // The pointer is over step 20, but the value goes to step 12, where the anchor was left.
  EXPECT_EQ(S[12][afAttackLevel], 0);
  EXPECT_EQ(S[20][afAttackLevel], 65536);
  ArpPaintValues(S, L, afAttackLevel, 12 * 16, 94, Left + ssAlt, 16, 1);
  EXPECT_EQ(S[12][afAttackLevel], 65536);
}

TEST(MEArpPaint, DragsFarOutsideStayInTheTable) {
  // The pointer is captured: it may leave the box on any side.
  const Integer Xs[] = {-100000, -17, -1, 32 * 16, 40 * 16, 100000, 2147483647 / 2};
  for (Integer Field = afBreak; Field < MEArpFieldCount; ++Field)
    for (Integer X : Xs) {
      TMEArpSteps S = MEArpResetSteps();
      TMEArpDrag D;
      D.Value = 0;
      ArpPaintValues(S, D, Field, 15 * 16, 40, TShiftState() << ssRight, 16, 1);
      ArpPaintValues(S, D, Field, X, -100000, TShiftState() << ssRight, 16, 1);
      const Integer Max = MEArpColumns()[Field].Maximum;
      for (const TMEArpStep& St : S) EXPECT_TRUE(St[size_t(Field)] >= 0 && St[size_t(Field)] <= Max);
      // A y far above the box gives the maximum, and an x outside gives the nearest end step, so
      // the line must end at step 0 or 31 with the full value.
      EXPECT_EQ(S[X < 0 ? 0 : 31][size_t(Field)], Max) << Field << " " << X;
    }
  for (Integer X : Xs) {
    TMEArpSteps S = Off();
    TMEArpDrag D;
    D.Value = 3;
    // Stands for a drag that has already painted step 16, so the fill has to run from there to the
    // end of the table.
    D.Step = 16;
    ArpPaintStates(S, D, X, 16);
    EXPECT_EQ(S[X < 0 ? 0 : 31][afState], 3) << X;
  }
}

// ---- randomize and humanize ------------------------------------------------------

// Below returns the entries of a list in turn; Unit the entries of another.
struct TScriptedRandom : TMEArpRandom {
  std::vector<Integer> B;
  std::vector<double> U;
  size_t bi = 0, ui = 0;
  Integer Below(Integer) override { return B[bi++ % B.size()]; }
  double Unit() override { return U[ui++ % U.size()]; }
};

TEST(MEArpRandomize, TablesAndMasks) {
  TScriptedRandom R;
  R.B = {8, 4, 5, 8};  // state 3 / break 4, then state 2 / break 3
  R.U = {0, 1};
  TMEArpSteps S = MEArpResetSteps();  // steps 0..7 on
  // Bit 0 of the mask covers state and break together, drawn in that order for a step that is on.
  // Here 8 becomes state 3, 4 becomes break 4, 5 becomes state 2 and 8 becomes break 3.
  RandomizeArpSteps(S, 1, R);
  EXPECT_EQ(S[0][afState], 3);
  EXPECT_EQ(S[0][afBreak], 4);
  EXPECT_EQ(S[1][afState], 2);
  EXPECT_EQ(S[1][afBreak], 3);
  EXPECT_EQ(S[8][afState], 0);  // off steps stay off but get a break
  EXPECT_EQ(S[0][afAttackLevel], 65536);

  TScriptedRandom A;
  A.B = {0};
  A.U = {0, 1, 0.5};
  TMEArpSteps L = MEArpResetSteps();
  RandomizeArpSteps(L, 1 << afAttackLevel, A);
  EXPECT_EQ(L[0][afAttackLevel], 65536);
  EXPECT_EQ(L[1][afAttackLevel], 13107);
  // Levels are drawn along a curve that favours loud steps: 65536 - 52.4288 x (1001^u - 1). A draw
  // of 0 gives 65536 and 1 gives 13107, but 0.5 still gives about 63930.
  EXPECT_EQ(L[2][afAttackLevel], std::lround(65536 - (std::sqrt(1001.0) - 1) * 52.4288));
  EXPECT_EQ(L[0][afState], 1);
  EXPECT_EQ(L[0][afDecaySlope], 32768);

  TMEArpRandom Real;
  TMEArpSteps F = MEArpResetSteps();
  // All field bits set, with the real random source: the values are unknown, so only their ranges
  // are checked. The two doubled breaks, 1 and 5, and break 0 are not drawn.
  RandomizeArpSteps(F, 255, Real);
  for (const TMEArpStep& St : F) {
    EXPECT_TRUE(St[afBreak] == 2 || St[afBreak] == 3 || St[afBreak] == 4);
    EXPECT_TRUE(St[afAttackLevel] >= 13107 && St[afAttackLevel] <= 65536);
    for (Integer f = afDecaySlope; f <= afReleaseSlope; ++f) EXPECT_TRUE(St[size_t(f)] >= 0 && St[size_t(f)] < 65536);
  }
}

TEST(MEArpRandomize, HumanizeStaysInRange) {
  TScriptedRandom R;
  R.B = {0, 6553, 3276};  // -3276, +3277, 0
  TMEArpSteps S = MEArpResetSteps();
  S[0][afSustainLevel] = 1000;
  S[1][afSustainLevel] = 64000;
  // Each draw has 3276 subtracted and is added to the level, then clamped: 1000 - 3276 becomes 0,
  // and 64000 + 3277 becomes 65536. The script starts again at the fourth step, which gives 32768
  // - 3276.
  HumanizeArpSteps(S, afSustainLevel, R);
  EXPECT_EQ(S[0][afSustainLevel], 0);
  EXPECT_EQ(S[1][afSustainLevel], 65536);
  EXPECT_EQ(S[2][afSustainLevel], 32768);
  EXPECT_EQ(S[3][afSustainLevel], 32768 - 3276);
  EXPECT_EQ(S[0][afDecaySlope], 32768);
}

TEST(MEArpSteps, ResetValuesAndColumns) {
  const TMEArpSteps S = MEArpResetSteps();
  for (Integer i = 0; i < MEArpStepCount; ++i) {
    const TMEArpStep Want = {i < 8 ? 1 : 0, 4, 65536, 32768, 32768, 32768};
    EXPECT_EQ(S[size_t(i)], Want) << i;
  }
  const Integer Max[] = {3, 5, 65536, 65536, 65536, 65536};
  const TColor Col[] = {0xFFFFFF, 0xFFFFFF, 0xFF9555, 0xAAFF55, 0x55FFBF, 0x5580FF};
  const Integer Def[] = {1, 4, 65536, 32768, 32768, 32768};
  for (Integer f = 0; f < MEArpFieldCount; ++f) {
    EXPECT_EQ(MEArpColumns()[f].Maximum, Max[f]);
    EXPECT_EQ(MEArpColumns()[f].Colour, Col[f]);
    EXPECT_EQ(MEArpColumns()[f].Default, Def[f]);
  }
}

}  // namespace

// ---- the dialog on a frame ---------------------------------------------------------


namespace {

// Saves the envelope (mode 1) and copies the bytes out, since the stream's memory goes away with
// M. Comparing bytes covers whatever the stream holds, not just the points.
std::vector<uint8_t> StreamBytes(TCustomMEnvelope& E) {
  TMemoryStream M;
  EXPECT_EQ(E.LoadOrSaveStream(&M, 1), esOk);
  const uint8_t* p = static_cast<const uint8_t*>(M.Memory());
  return std::vector<uint8_t>(p, p + M.Size());
}

struct ArpTool : ToolDialog {
  void SetUp() override {
    ToolDialog::SetUp();
    // The step table outlives a form, so without this reset a test would start from the steps that
    // an earlier one left.
    MEArpStepTable() = MEArpResetSteps();
  }
  // The map as the sequence of the current table and Settings builds it
  // from the map as it is now.
  std::vector<uint8_t> Built(const TMEArpSettings& S) {
    TMMap W;
    TMemoryStream M;
    Map.LoadOrSaveStream(&M, 1);
    M.SetPosition(0);
    W.LoadOrSaveStream(&M, 0);
    BuildArpSequence(W, MEArpStepTable(), S);
    return StreamBytes(W);
  }
};

TEST_F(ArpTool, CancelGivesBackTheStreamByteForByte) {
  const std::vector<uint8_t> Before = StreamBytes(Map);
  // Taken before the dialog opens, while Map is still untouched and the step table still holds its
  // reset values.
  const std::vector<uint8_t> Shown = Built(TMEArpSettings());
  std::vector<uint8_t> Live, Edited;
  Drive = [&](TMEBaseModalForm* F) {
    auto* A = static_cast<TMEArpToolForm*>(F);
    Live = StreamBytes(Map);  // rebuilt in the frame when set up
    A->SwingWheel->SetValueEx(500, true);
    A->FullRandBtnClick(nullptr);
    Edited = StreamBytes(Map);
    return Integer(mrCancel);
  };
  EXPECT_FALSE(OpenMETool(MEArpToolClass, E));
  EXPECT_EQ(Runs, 1);
  EXPECT_EQ(Live, Shown);
  EXPECT_NE(Edited, Shown);
  EXPECT_EQ(StreamBytes(Map), Before);
  // Cancelling must also close the undo bracket, or later edits would be collected into it.
  EXPECT_EQ(E->OpenBrackets(), 0);
  String U, B;
  E->GetUndoCaptions(U, B);
  EXPECT_NE(U, "Undo create sequence");
}

TEST_F(ArpTool, AcceptKeepsTheSequenceAsOneUndoStep) {
  const std::vector<uint8_t> Before = StreamBytes(Map);
  TMEArpSettings S;
  S.Swing = 300;
  S.Mode = 1;
  Drive = [&](TMEBaseModalForm* F) {
    auto* A = static_cast<TMEArpToolForm*>(F);
    A->SwingWheel->SetValueEx(300, true);
    A->ModeSel->SetValueEx(1, true);
    F->SetModalResult(mrOk);
    return Integer(mrOk);
  };
  EXPECT_TRUE(OpenMETool(MEArpToolClass, E));
  // Only knobs were changed, so the step table is still the reset one and S alone describes the
  // accepted sequence.
  EXPECT_EQ(StreamBytes(Map), Built(S));
  String U, B;
  E->GetUndoCaptions(U, B);
  EXPECT_EQ(U, "Undo create sequence");
  EXPECT_EQ(Stored("Tools\\MEArpToolForm", "SwingWheel"), 300);
  EXPECT_EQ(Stored("Tools\\MEArpToolForm", "ModeSel"), 1);
  E->Undo();
  EXPECT_EQ(StreamBytes(Map), Before);
  // The next run starts from the accepted values.
  Drive = [&](TMEBaseModalForm* F) {
    EXPECT_EQ(static_cast<TMEArpToolForm*>(F)->SwingWheel->Value, 300);
    EXPECT_EQ(static_cast<TMEArpToolForm*>(F)->ModeSel->Value, 1);
    return Integer(mrCancel);
  };
  OpenMETool(MEArpToolClass, E);
  EXPECT_EQ(Runs, 2);
}

TEST_F(ArpTool, TheEnvelopeMenuItemOpensIt) {
  // The popup handler is called by hand, as opening the menu would do, before the item's state is
  // looked at.
  E->EnvOptionsMenu->OnPopup(E->EnvOptionsMenu);
  ASSERT_TRUE(E->CreateSeqMenu->Enabled);
  String Caption;
  Drive = [&](TMEBaseModalForm* F) {
    Caption = F->Caption();
    F->SetModalResult(mrOk);
    return Integer(mrOk);
  };
  E->CreateSeqMenu->Click();
  EXPECT_EQ(Runs, 1);
  EXPECT_EQ(Caption, "Create sequence");
  EXPECT_EQ(StreamBytes(Map), Built(TMEArpSettings()));
}

TEST_F(ArpTool, SetupFollowsTheEnvelopesOptions) {
  for (const bool Arp : {true, false}) {
    SCOPED_TRACE(Arp);
    // 63 includes envKeepFlags; clearing that one bit leaves the envelope without break flags, and
    // so the form without its break box.
    Map.Options = Arp ? 63 : 63 & ~envKeepFlags;
    auto* F = new TMEArpToolForm(Application);
    const Integer BreakTop = F->BreakVisual->Top();
    const Integer LevelBottom = F->LevelVisual->Top() + F->LevelVisual->Height();
    F->Setup(E);
    EXPECT_EQ(F->HasArpOption(), Arp);
    EXPECT_EQ(F->BreakVisual->Visible(), Arp);
    if (!Arp) {
      // The level box moves up towards the place of the hidden break box while its lower edge
      // stays put, so it changes its height and does not just shift.
      EXPECT_EQ(F->LevelVisual->Top(), BreakTop + 52);
    }
    EXPECT_EQ(F->LevelVisual->Top() + F->LevelVisual->Height(), LevelBottom);
    // A map has a length: the step length means nothing.
    EXPECT_FALSE(F->TimeMulWheel->Visible());
    EXPECT_FALSE(F->TimeMulLabel->Visible());
    EXPECT_TRUE(F->SwingWheel->Visible());
    delete F;
  }
}

TEST_F(ArpTool, ShowSizesTheBoxesAndColumns) {
  auto* F = new TMEArpToolForm(Application);
  F->Setup(E);
  F->FormShow(F);
  const Integer Cell = F->CellWidth(), W = F->LineWidth();
  EXPECT_EQ(F->StepVisual->Width(), 32 * Cell);
  EXPECT_EQ(F->BreakVisual->Width(), 32 * Cell);
  EXPECT_EQ(F->LevelVisual->Width(), 32 * Cell);
  EXPECT_EQ(F->BreakVisual->Height(), 6 * F->BreakRowHeight() + 2 * W);
  // An odd height less two equal borders leaves an odd interior, which has one middle pixel row.
  EXPECT_EQ(F->LevelVisual->Height() % 2, 1);
  EXPECT_EQ(F->LevelVisual->Top() + F->LevelVisual->Height(), F->ResetBtn->Top());
  // The columns hold the height inside the borders, which the mapping between y and value works
  // with. FormShow must therefore keep them in step with the boxes.
  EXPECT_EQ(MEArpColumns()[afBreak].Height, F->BreakVisual->Height() - 2 * W);
  for (Integer f = afAttackLevel; f < MEArpFieldCount; ++f)
    EXPECT_EQ(MEArpColumns()[f].Height, F->LevelVisual->Height() - 2 * W);
  EXPECT_LE(F->HumanizeBtn->Left() + F->HumanizeBtn->Width(), F->LevelVisual->Left() + F->LevelVisual->Width());
  delete F;
}

TEST_F(ArpTool, ControlsAndTheirDefaults) {
  auto* F = new TMEArpToolForm(Application);
  EXPECT_EQ(F->Caption(), "Create sequence");
  EXPECT_EQ(F->ClientWidth(), 631);
  EXPECT_EQ(F->ClientHeight(), 377);
  EXPECT_FALSE(F->OnAlignInsertBefore);
  struct {
    TControl* C;
    Integer Tag;
  } Tags[] = {{F->FullResetBtn, 99}, {F->FullRandBtn, 100}, {F->OkBtn, 101},
              {F->StepVisual, 0},    {F->BreakVisual, 1},   {F->LevelVisual, 2}};
  for (const auto& T : Tags) EXPECT_EQ(T.C->Tag, T.Tag) << T.C->GetName();
  EXPECT_EQ(F->OkBtn->AccelKey, 13);
  struct {
    TVectorWheel* W;
    Integer Min, Max, Default;
    const char* Hint;
  } Knobs[] = {{F->TimeMulWheel, 0, 10, 2, "|Time multiplicator"}, {F->SwingWheel, 0, 1000, 0, "|Swing"},
               {F->AttWheel, 0, 900, 0, "|Attack time"},           {F->DecWheel, 0, 900, 500, "|Decay time"},
               {F->SusWheel, 0, 1000, 800, "|Sustain level"},      {F->GateWheel, 100, 1000, 550, "|Gate time"}};
  for (const auto& K : Knobs) {
    SCOPED_TRACE(K.W->GetName());
    EXPECT_EQ(K.W->Min, K.Min);
    EXPECT_EQ(K.W->Max, K.Max);
    EXPECT_EQ(K.W->Value, K.Default);
    EXPECT_EQ(K.W->Hint(), K.Hint);
  }
  EXPECT_EQ(F->ModeSel->Items->Count(), 2);
  EXPECT_EQ(F->ModeSel->Hint(), "|Mode");
  EXPECT_EQ(F->TargetSelect->Tabs()->Count(), 4);
  EXPECT_EQ(F->TargetSelect->GetTabIndex(), 0);
  delete F;
}

TEST_F(ArpTool, TabsChooseTheLevelRow) {
  auto* F = new TMEArpToolForm(Application);
  F->Setup(E);
  bool Handled = false;
  // One wheel notch is 120, so -240 moves two tabs on, from 0 to 2. The level box's Tag is the
  // field it shows: afAttackLevel plus the tab index, here afSustainLevel.
  F->FormMouseWheel(F, TShiftState(), -240, TPoint{0, 0}, Handled);
  EXPECT_TRUE(Handled);
  EXPECT_EQ(F->TargetSelect->GetTabIndex(), 2);
  EXPECT_EQ(F->LevelVisual->Tag, afSustainLevel);
  const TColor C = ScaleColor(MEArpColumns()[afSustainLevel].Colour, 300);
  EXPECT_EQ(F->TargetSelect->GetTab(2)->Color(), C);
  EXPECT_EQ(F->TargetSelect->GetTab(2)->QuickFont()->Color(), C);
  // Reset and Humanize act on the shown row only.
  F->HumanizeBtnClick(nullptr);
  for (const TMEArpStep& St : MEArpStepTable()) {
    // The largest change is +3277, from the uneven range of -3276 to +3277.
    EXPECT_LE(std::abs(St[afSustainLevel] - 32768), 3277);
    EXPECT_EQ(St[afDecaySlope], 32768);
  }
  F->ResetBtnClick(nullptr);
  for (const TMEArpStep& St : MEArpStepTable()) EXPECT_EQ(St[afSustainLevel], 32768);
  F->FormMouseWheel(F, TShiftState(), 120, TPoint{0, 0}, Handled);
  EXPECT_EQ(F->LevelVisual->Tag, afDecaySlope);
  delete F;
}

TEST_F(ArpTool, CapturedDragsFarOutsideEachBoxChangeOnlyTheTable) {
  auto* F = new TMEArpToolForm(Application);
  F->Setup(E);
  const TShiftState Right = TShiftState() << ssRight;
  const Integer Far[] = {-1000000, 1000000};
  for (TQuickPaintBox* Box : {F->BreakVisual, F->LevelVisual})
    for (Integer X : Far) {
      F->BreakVisualMouseDown(Box, mbRight, Right, 10 * 16, 20);
      // The two moves reach the upper and the lower corner on the same side, so both coordinates
      // are out of range at once.
      F->BreakVisualMouseMove(Box, Right, X, -X);
      F->BreakVisualMouseMove(Box, Right, X, X);
      F->StepVisualMouseUp(Box, mbRight, Right, X, X);
    }
  for (Integer X : Far) {
    // A right press turns the state back by one, wrapping from 0 to 3. The first pass makes step
    // 20 a 3 and drags it to step 0; the second finds 3 there, makes it 2 and drags it to step 31.
    F->StepVisualMouseDown(F->StepVisual, mbRight, Right, 20 * 16, 5);
    F->StepVisualMouseMove(F->StepVisual, Right, X, X);
    F->StepVisualMouseUp(F->StepVisual, mbRight, Right, X, X);
  }
  for (const TMEArpStep& St : MEArpStepTable())
    for (Integer f = 0; f < MEArpFieldCount; ++f)
      EXPECT_TRUE(St[size_t(f)] >= 0 && St[size_t(f)] <= MEArpColumns()[f].Maximum);
  // The state drags went from step 20 to both ends: off -> stick, then stick -> hold.
  EXPECT_EQ(MEArpStepTable()[0][afState], 3);
  EXPECT_EQ(MEArpStepTable()[19][afState], 3);
  EXPECT_EQ(MEArpStepTable()[20][afState], 2);
  EXPECT_EQ(MEArpStepTable()[31][afState], 2);
  EXPECT_EQ(F->StepVisual->Hint(), "^^^Off / on / hold / stick");
  // Without a button the move only updates the hint, which counts steps from 1: x 35 is index 2,
  // shown as 3.
  F->StepVisualMouseMove(F->StepVisual, TShiftState(), 2 * 16 + 3, 5);
  EXPECT_EQ(F->StepVisual->Hint(), "^^Step 3^Off / on / hold / stick");
  // A press outside the step row does nothing.
  MEArpStepTable() = MEArpResetSteps();
  F->StepVisualMouseDown(F->StepVisual, mbLeft, TShiftState() << ssLeft, 32 * 16, 5);
  // The move comes back into the row with the button still down, yet it paints nothing, because
  // the press outside started no drag.
  F->StepVisualMouseMove(F->StepVisual, TShiftState() << ssLeft, 0, 5);
  EXPECT_EQ(MEArpStepTable(), MEArpResetSteps());
  delete F;
}

TEST_F(ArpTool, FullResetPutsEverythingBack) {
  auto* F = new TMEArpToolForm(Application);
  F->Setup(E);
  F->FullRandBtnClick(nullptr);
  F->SwingWheel->SetValueEx(700, true);
  F->GateWheel->SetValueEx(100, true);
  F->ModeSel->SetValueEx(1, true);
  F->FullResetBtnClick(nullptr);
  EXPECT_EQ(MEArpStepTable(), MEArpResetSteps());
  EXPECT_EQ(F->SwingWheel->Value, 0);
  EXPECT_EQ(F->GateWheel->Value, 550);
  EXPECT_EQ(F->ModeSel->Value, 0);
  // The reset must reach the envelope as well as the controls and the table.
  EXPECT_EQ(StreamBytes(Map), Built(TMEArpSettings()));
  F->Apply(false, false);
  delete F;
}

TEST_F(ArpTool, BoxesPaint) {
  TMEArpSteps S = MEArpResetSteps();
  const Integer States[] = {1, 2, 0, 3, 1, 3, 2, 1, 0, 0, 1, 2, 2, 3, 3, 1};
  for (Integer i = 0; i < 16; ++i) {
    S[size_t(i)][afState] = States[i];
    // Runs through all six break values, while the level falls from 65536 to 5536 and the slope
    // rises from 0 to 61440. The last 16 steps keep their reset values.
    S[size_t(i)][afBreak] = i % 6;
    S[size_t(i)][afAttackLevel] = 65536 - i * 4000;
    S[size_t(i)][afDecaySlope] = i * 4096;
  }
  TMEArpPaintContext C;
  C.Width = 512;
  const Integer P = FindPreset("P_CVGlyphs");
  ASSERT_GE(P, 0);
  TQuickFont Glyphs;
  Glyphs.AssignFont(GetPreset(P));
  C.GlyphFont = &Glyphs;
  // The picture heights below are these plus 2, one border line at the top and one at the bottom:
  // 96 + 2 = 98 and 95 + 2 = 97. The heights must be set before painting.
  MEArpColumns()[afBreak].Height = 96;
  for (Integer f = afAttackLevel; f < MEArpFieldCount; ++f) MEArpColumns()[f].Height = 95;
  TDIB States_, Breaks, Attack, Decay;
  C.Height = 18;
  States_.SetDimensions(C.Width, C.Height, 32);
  // One context serves all four pictures, so its height has to be set anew before the bitmap is
  // sized and painted.
  PaintArpStates(States_, S, C);
  C.Height = 98;
  Breaks.SetDimensions(C.Width, C.Height, 32);
  PaintArpBreaks(Breaks, S, C);
  C.Height = 97;
  Attack.SetDimensions(C.Width, C.Height, 32);
  PaintArpLevels(Attack, S, afAttackLevel, C);
  Decay.SetDimensions(C.Width, C.Height, 32);
  PaintArpLevels(Decay, S, afDecaySlope, C);
  EXPECT_TRUE(MatchesGolden(States_, "editor", "arp-states"));
  EXPECT_TRUE(MatchesGolden(Breaks, "editor", "arp-breaks"));
  EXPECT_TRUE(MatchesGolden(Attack, "editor", "arp-attack"));
  EXPECT_TRUE(MatchesGolden(Decay, "editor", "arp-decay"));
  SaveContactSheet("editor", "arp-boxes",
                   {{"states", &States_}, {"breaks", &Breaks}, {"attack", &Attack}, {"decay", &Decay}}, 1);
}

TEST_F(ArpTool, ThePicture) {
  ASSERT_TRUE(HaveRasteriser());
  MEArpStepTable()[2][afState] = 2;
  MEArpStepTable()[4][afState] = 3;
  // Break 1 is one of the doubled ones; together with the hold and stick steps above it makes the
  // picture differ from a plain reset table.
  MEArpStepTable()[6][afBreak] = 1;
  for (const bool Arp : {true, false}) {
    Map.Options = Arp ? 63 : 63 & ~envKeepFlags;
    Drive = [&](TMEBaseModalForm* Form) {
      auto Pic = PictureOfShownForm(Form);
      const std::string Name = Arp ? "arp-dialog" : "arp-dialog-plain";
      EXPECT_TRUE(MatchesGolden(*Pic, "editor", Name));
      SaveContactSheet("editor", Name + "-sheet", {{Name, Pic.get()}}, 1);
      return Integer(mrCancel);
    };
    OpenMETool(MEArpToolClass, E);
  }
}

}  // namespace
