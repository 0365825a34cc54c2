/*
 * Turns times in steps into one-pole coefficients and runs them, one value at a time or over whole
 * blocks in place. SetupSmoother fills a TSmoother that SmootherStep only reads, while the running
 * values live in a separate TSmootherState, so one set-up can serve several signals. A follower
 * keeps coefficients and state together, and its block routines carry V0 and V1 from one call to
 * the next. ResetSmoother gives the start value before the first step.
 */
#include "audio/dsp/DSP_Smoothing.h"
#include <algorithm>
#include <cmath>
#include "foundation/AllTools.h"

// ln(0.01) as a constant, so that code running before dynamic initialisation sees it.
constexpr double SmoothLn001Value = -4.605170185988091;
const double SmoothLn001 = SmoothLn001Value;

namespace {

// Mode 1 needs 0 < Shape < 1; outside it the weights are NaN or the stages
// diverge, so the shape is kept strictly inside.
const double kShapeMin = 1.0 / 1048576.0;
const double kShapeMax = 1.0 - 1.0 / 1048576.0;

// Followed values this small are stored as 0 after a block (no denormals).
const double kFollowerFloor = 1.0 / 16777216.0;

// Applied once per block rather than per sample, so the tail inside a block keeps full precision.
// NaN fails the comparison and is passed on.
inline double Flush(double v) { return std::fabs(v) <= kFollowerFloor ? 0.0 : v; }

}  // namespace

// For 100 steps this is exp(-0.04605), about 0.955, and 0.955 to the power 100 leaves 0.01 of the
// step.
double StepsToCoefficient(double Steps) { return std::exp(SmoothLn001 / Steps); }

void SetupSmoother(TSmoother& S, Integer Mode, double Time, double Shape) {
  if (Time <= 0) {
    S.Mode = -1;
    return;
  }
  S.Mode = Mode;
  switch (Mode) {
    case 0:
      S.C0 = std::exp(SmoothLn001 / std::max(1.0, Time));
      break;
    case 1: {
      // Negated so that a NaN shape also ends up at the minimum.
      if (!(Shape > kShapeMin)) Shape = kShapeMin;
      if (Shape > kShapeMax) Shape = kShapeMax;
      // The floor of 10 keeps g at 0.52 or more, so the logarithms below stay finite; a time of
      // 480 gives 0.99.
      const double g = 1.0 - 4.8 / std::max(10.0, Time);
      S.C0 = g;
      S.C1 = Shape * g;
      S.C2 = Shape * S.C1;
      const double L0 = std::log(S.C0), L1 = std::log(S.C1), L2 = std::log(S.C2);
      S.C3 = 1.0 / (-1.0 / L2 + 2.0 / L1 - 1.0 / L0);
      // The poles g, Shape g and Shape² g have equally spaced logarithms, so the weights come to
      // C3, -2 C3 and C3. Their sum is 0, which makes the first step after a reset return the old
      // value: the smooth start.
      S.C4 = (L2 * (L0 - L1) / ((L2 - L1) * L1) - L0 / L1) * S.C3;
      S.C5 = -(L0 - L1) / (L2 - L1) * S.C3;
      break;
    }
    case 2: {
      const double h = std::max(1.0, Time * InvSqrt3);
      S.C0 = S.C1 = S.C2 = std::exp(SmoothLn001 / h);
      break;
    }
    case 3: {
      const double h = std::max(1.0, Time * InvSqrt2);
      S.C0 = S.C1 = std::exp(SmoothLn001 / h);
      break;
    }
    case 4: {
      // Shape rounded up: an integer stays itself. The count stays a
      // double, so that a NaN or huge shape converts nothing.
      const double n = std::nearbyint(Shape + 0.49999999999999994);
      // With Time 100 and Shape 2.5, n is 3 and h is 63.2, so the stages get 63.2, 63.2 and 31.6.
      // With Shape 2 the third stage gets time 0, hence coefficient 0, and passes its input
      // through.
      double h = Time / std::sqrt(Shape);
      double* c[3] = {&S.C0, &S.C1, &S.C2};
      for (int i = 0; i < 3; ++i) {
        if (i == n - 1)
          h = (1.0 - (n - Shape)) * h;
        else if (i >= n)
          h = 0;
        *c[i] = h > 0 ? std::exp(SmoothLn001 / h) : 0.0;
      }
      S.Mode = 2;
      break;
    }
    default:
      break;
  }
}

// Modes 1 to 3 never move Value themselves; it stays the base their stages add to until the next
// reset.
void ResetSmoother(TSmootherState& State, double Value) {
  State.Value = Value;
  State.S0 = State.S1 = State.S2 = 0;
}

double SmootherStep(const TSmoother& S, TSmootherState& St, double X) {
  switch (S.Mode) {
    case 0: {
      const double v = X + (St.Value - X) * S.C0;
      St.Value = v;
      return v;
    }
    case 1: {
      const double b = X - St.Value;
      St.S0 = S.C0 * St.S0 + b;
      St.S1 = b + S.C1 * St.S1;
      St.S2 = b + S.C2 * St.S2;
      return St.Value + S.C3 * St.S0 + S.C4 * St.S1 + S.C5 * St.S2;
    }
    case 2: {
      // The stages smooth the distance from the base, so for a constant input d approaches X -
      // Value and the result approaches X.
      const double b = X - St.Value;
      double d = b + S.C0 * (St.S0 - b);
      St.S0 = d;
      d = d + (St.S1 - d) * S.C1;
      St.S1 = d;
      d = d + (St.S2 - d) * S.C2;
      St.S2 = d;
      return St.Value + d;
    }
    case 3: {
      const double b = X - St.Value;
      double d = b + S.C0 * (St.S0 - b);
      St.S0 = d;
      d = d + (St.S1 - d) * S.C1;
      St.S1 = d;
      return St.Value + d;
    }
    default:
      return X;
  }
}

void SetupFollower(TFollower& F, double RiseSteps, double FallSteps) {
  // A coefficient of 0 makes the follower jump to the input in a single step.
  F.Rise = RiseSteps <= 0 ? 0.0 : std::exp(SmoothLn001 / std::max(1.0, RiseSteps));
  F.Fall = FallSteps <= 0 ? 0.0 : std::exp(SmoothLn001 / std::max(1.0, FallSteps));
  F.Same = F.Rise == F.Fall ? 1 : 0;
}

double FollowerStep(TFollower& F, double X) {
  const double v = F.V0;
  F.V0 = X + (v - X) * (v >= X ? F.Fall : F.Rise);
  return F.V0;
}

namespace {

template <typename T>
inline void FollowOne(const TFollower& F, double& v, T& sample) {
  const double x = sample;
  // When x equals v either coefficient gives the same result, so this agrees with FollowerStep.
  // The state stays a double even where the sample is narrowed to Single.
  const double c = F.Same ? F.Rise : (x >= v ? F.Rise : F.Fall);
  v = x + (v - x) * c;
  sample = (T)v;
}

}  // namespace

void FollowMonoSinglesPlain(TFollower& F, Single* Samples, Integer Count) {
  double v = F.V0;
  for (Integer i = 0; i < Count; ++i) FollowOne(F, v, Samples[i]);
  F.V0 = Flush(v);
}

namespace {
template <class T>
void FollowStereo(TFollower& F, T* Samples, Integer Count) {
  double l = F.V0, r = F.V1;
  for (Integer i = 0; i < Count; ++i) {
    FollowOne(F, l, Samples[2 * i]);
    FollowOne(F, r, Samples[2 * i + 1]);
  }
  F.V0 = Flush(l);
  F.V1 = Flush(r);
}
}  // namespace

void FollowStereoSinglesPlain(TFollower& F, Single* Samples, Integer Count) { FollowStereo(F, Samples, Count); }

void FollowStereoDoublesPlain(TFollower& F, double* Samples, Integer Count) { FollowStereo(F, Samples, Count); }

TFollowSinglesProc FollowMonoSingles = FollowMonoSinglesPlain;
TFollowSinglesProc FollowStereoSingles = FollowStereoSinglesPlain;
TFollowDoublesProc FollowStereoDoubles = FollowStereoDoublesPlain;
