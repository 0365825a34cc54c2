/*
 * Edits a step pattern in place and turns it into envelope points. Pointer positions pass through
 * StepAt and ArpValueFromY to become a step and a value, and random edits draw from the generator
 * passed in. The edits and BuildArpSequence work on whichever pattern the caller hands them, not
 * on MEArpStepTable directly. The column table is shared state: its heights scale the pixel
 * conversions, so they must be set before those run.
 */
#include "editor/MEArpTool_Steps.h"

#include <algorithm>
#include <cmath>

#include "audio/dsp/DSP_MEnvelope.h"

const double MEArpTimeTable[11] = {0.125, 0.25, 0.5, 0.75, 1, 1.25, 1.5, 1.75, 2, 3, 4};

TMEArpColumn (&MEArpColumns())[MEArpFieldCount] {
  static TMEArpColumn Columns[MEArpFieldCount] = {
      {1, 3, 1, 0xFFFFFF},             {4, 5, 71, 0xFFFFFF},         {65536, 65536, 94, 0xFF9555},
      {32768, 65536, 94, 0xAAFF55},    {32768, 65536, 94, 0x55FFBF}, {32768, 65536, 94, 0x5580FF},
  };
  return Columns;
}

TMEArpSteps MEArpResetSteps() {
  TMEArpSteps S;
  for (Integer i = 0; i < MEArpStepCount; ++i) S[size_t(i)] = {i < 8 ? 1 : 0, 4, 65536, 32768, 32768, 32768};
  return S;
}

TMEArpSteps& MEArpStepTable() {
  static TMEArpSteps Table = MEArpResetSteps();
  return Table;
}

Integer LimitArpStep(Integer Step) { return std::clamp(Step, 0, MEArpStepCount - 1); }

// Slope 32768 gives tension 0, slope 0 gives 1 and 65536 gives -1. Slope 16384 gives (21^0.5 - 1)
// * 0.05, about 0.18, so changes near the middle are gentle.
double ArpSlopeTension(Integer Slope) {
  const double x = 1.0 - Slope / 32768.0;
  const double m = (std::pow(21.0, std::fabs(x)) - 1) * 0.05;
  return x < 0 ? -m : m;
}

Byte ArpBreakByte(Integer Break) {
  // Breaks 1 and 2 share a byte, as do 4 and 5; BuildArpSequence sets 1 and 5 apart with a second
  // flagged point.
  static const Byte Bytes[5] = {1, 1, 2, 3, 3};
  return Break >= 1 && Break <= 5 ? Bytes[Break - 1] : 0;
}

void BuildArpSequence(TCustomMEnvelope& Env, const TMEArpSteps& Steps, const TMEArpSettings& S) {
  // 1.
  Integer n = 0;
  // n ends after the last step that is not off: trailing off steps shorten the sequence, while
  // gaps inside it remain as silence.
  for (Integer i = 0; i < MEArpStepCount; ++i)
    if (Steps[size_t(i)][afState] != 0) n = i + 1;
  Env.Clear();
  Env.ClearPoints();
  Env.EnvFlags |= 3;
  if (n == 0) {
    Env.Clear();
    Env.Recalculate();
    return;
  }
  // 2.
  const double l = MEArpTimeTable[std::clamp(S.TimeMul, 0, 10)];
  // At Swing 1000 and l = 0.5, s is 0.375: even steps last 0.875 and odd ones 0.125, so a pair
  // still takes 1 beat.
  const double s = S.Swing * l * 0.00075;
  const double a = S.Attack / 1000.0, d = S.Decay / 1000.0, k = S.Sustain / 1000.0, g = S.Gate / 1000.0;
  const Integer o = S.Mode == 1 ? 2 * n : n;
  const bool Arp = (Env.Options & envKeepFlags) != 0;
  double t = 0, F = 0;
  bool tied = false;
  // 3.
  for (Integer j = 0;; ++j) {
    // In ping-pong with n = 8, j = 8 reads step 7 and j = 15 reads step 0, so both end steps play
    // twice. The closing pass j = 16 gives -1, which LimitArpStep lifts to 0.
    const TMEArpStep& St = Steps[size_t(LimitArpStep(j < n ? j : 2 * n - j - 1))];
    const double c = j % 2 == 0 ? l + s : l - s;
    const double A = St[afState] > 0 ? St[afAttackLevel] / 65536.0 : 0;
    // a.
    if (!tied || j == o) {
      const Integer i = Env.AppendPointAt(t, 0, 0);
      const Integer b = St[afBreak];
      if (Arp && b >= 1) {
        Env.Points[size_t(i)].PointFlag = ArpBreakByte(b);
        if (b == 1 || b == 5) Env.Points[size_t(Env.AppendPoint(0, 0, 0))].PointFlag = ArpBreakByte(b);
      }
    }
    if (j == o) break;
    // b.
    if (!tied) {
      // Attack time scales with the level: for a = 0.1 and c = 0.5 it is 0.05 at full level and
      // 0.025 at half, which keeps the steepness the same.
      F = A * a * c;
      Env.AppendPointAt(t + F, A, 0);
    }
    // c. A step after a stick step keeps the attack time of the step that
    // was triggered.
    tied = St[afState] == 3;
    if (!tied) {
      // With default settings and levels, c = 0.5 and F = 0, so L = 0.25, Sus = 0.8 and R = 0.25 +
      // 0.55 * 0.25 = 0.3875. A hold step releases at c.
      const double L = F + d * (c - F);
      const double Sus = std::min(A * k * St[afSustainLevel] / 32768.0, 1.0);
      Env.AppendPointAt(t + L, Sus, ArpSlopeTension(St[afDecaySlope]));
      const double R = St[afState] == 2 ? L + (c - L) : L + g * (c - L);
      Env.AppendPointAt(t + R, 0, ArpSlopeTension(St[afReleaseSlope]));
    }
    // d.
    t += c;
  }
  // 4.
  Env.SetLoop(0, Env.Count() - 1);
  Env.RemoveRedundantPoints();
  Env.FitToLength();
  Env.Recalculate();
}

// ---- value <-> y -------------------------------------------------------------------

Integer ArpValueFromY(Integer Field, double Y, Integer W) {
  const TMEArpColumn& C = MEArpColumns()[Field];
  const double h = C.Height;
  double v;
  // Breaks split the height into six equal bands. Levels divide by h - 1 so that both end rows
  // reach the limits: at height 94 and W = 1, Y = 1 gives 65536 and Y = 94 gives 0.
  if (Field == afBreak) v = std::floor((1 - (Y - W) / h) * (C.Maximum + 1));
  else v = std::round((1 - (Y - W) / (h - 1)) * C.Maximum);
  // A height of 1 divides by zero above, and a NaN would pass through the clamp into the integer
  // cast.
  if (!std::isfinite(v)) v = 0;
  return Integer(std::clamp(v, 0.0, double(C.Maximum)));
}

double ArpYFromValue(Integer Field, double Value, Integer W) {
  const TMEArpColumn& C = MEArpColumns()[Field];
  return (1 - Value / C.Maximum) * C.Height + W;
}

// ---- randomize and humanize ------------------------------------------------------

void TMEArpRandom::Seed() { FGen.seed(std::random_device{}()); }

Integer TMEArpRandom::Below(Integer N) {
  return N <= 1 ? 0 : std::uniform_int_distribution<Integer>(0, N - 1)(FGen);
}

double TMEArpRandom::Unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(FGen); }

void RandomizeArpSteps(TMEArpSteps& Steps, Integer Mask, TMEArpRandom& R) {
  static const Integer States[9] = {1, 1, 1, 1, 1, 2, 2, 2, 3};
  static const Integer Breaks[9] = {2, 2, 2, 2, 4, 4, 4, 4, 3};
  for (TMEArpStep& St : Steps) {
    if (Mask & 1) {
      // Off steps stay off, which preserves the rhythm; their break is still redrawn.
      if (St[afState] > 0) St[afState] = States[std::clamp(R.Below(9), 0, 8)];
      St[afBreak] = Breaks[std::clamp(R.Below(9), 0, 8)];
    }
    if (Mask & 4) {
      const double r = std::clamp(R.Unit(), 0.0, 1.0);
      // r = 0 gives 65536, r = 0.5 about 63930 and r = 1 gives 13107, so most draws land near full
      // level.
      St[afAttackLevel] = Integer(std::lround(65536 - (std::pow(1001.0, r) - 1) * 52.4288));
    }
    for (Integer f = afDecaySlope; f <= afReleaseSlope; ++f)
      if (Mask & (1 << f)) St[size_t(f)] = std::clamp(R.Below(65536), 0, 65535);
  }
}

void HumanizeArpSteps(TMEArpSteps& Steps, Integer Field, TMEArpRandom& R) {
  for (TMEArpStep& St : Steps)
    St[size_t(Field)] = std::clamp(St[size_t(Field)] + R.Below(6554) - 3276, 0, 65536);
}

void ResetArpField(TMEArpSteps& Steps, Integer Field) {
  for (TMEArpStep& St : Steps) St[size_t(Field)] = MEArpColumns()[Field].Default;
}

// ---- painting by the pointer ------------------------------------------------------

namespace {
Integer StepAt(Integer X, Integer CellWidth) {
  const Integer w = std::max(CellWidth, 1);
  return X >= 0 ? X / w : -((-X + w - 1) / w);
}
}  // namespace

bool ArpPaintStates(TMEArpSteps& Steps, TMEArpDrag& D, Integer X, Integer CellWidth) {
  if (D.Value < 0) return false;
  const Integer To = LimitArpStep(StepAt(X, CellWidth));
  const Integer From = D.Step < 0 ? To : LimitArpStep(D.Step);
  bool Changed = false;
  for (Integer i = std::min(From, To); i <= std::max(From, To); ++i) {
    Integer& v = Steps[size_t(i)][afState];
    if (v != D.Value) {
      v = D.Value;
      Changed = true;
    }
  }
  D.Step = To;
  return Changed;
}

bool ArpPaintValues(TMEArpSteps& Steps, TMEArpDrag& D, Integer Field, Integer X, Integer Y, TShiftState Shift,
                    Integer CellWidth, Integer LineWidth) {
  if (D.Value < 0 || Field < afBreak || Field >= MEArpFieldCount) return false;
  Integer Step = LimitArpStep(StepAt(X, CellWidth));
  if (D.AnchorStep < 0) {
    D.AnchorStep = Step;
    D.AnchorY = Y;
  }
  const bool Left = Shift.Contains(ssLeft);
  if (Left && Shift.Contains(ssShift)) Step = D.AnchorStep;
  const TMEArpColumn& C = MEArpColumns()[Field];
  bool Changed = false;
  const Integer A = D.AnchorStep, Span = Step - A;
  // Steps between anchor and pointer lie on a straight line, which fills columns skipped by a fast
  // move. From step 2 at y 10 to step 6 at y 50, step 4 gets y 30.
  for (Integer i = std::min(A, Step); i <= std::max(A, Step); ++i) {
    const double y = Span == 0 ? Y : D.AnchorY + double(Y - D.AnchorY) * (i - A) / Span;
    const Integer v = Shift.Contains(ssAlt) ? C.Default : ArpValueFromY(Field, y, LineWidth);
    Integer& f = Steps[size_t(i)][size_t(Field)];
    if (f != v) {
      f = v;
      Changed = true;
    }
  }
  // A left drag moves the anchor along and so draws freehand; otherwise the anchor stays and each
  // move redraws the line from it.
  if (Left) {
    D.AnchorStep = Step;
    D.AnchorY = Y;
  }
  return Changed;
}
