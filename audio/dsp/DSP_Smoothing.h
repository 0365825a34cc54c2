// Recursive smoothers run once per step: the multi-mode smoother (one, two
// or three one-pole stages, or a three-integrator smooth start) and the
// attack/release follower with its block routines. Times are counted in
// steps: a one-pole stage with time n decays to 1 % of a step after n steps.
#pragma once
#include "vcl/SysTypes.h"

// ln(0.01), the decay constant behind every time.
extern const double SmoothLn001;

struct TSmoother {
  double C0 = 0, C1 = 0, C2 = 0, C3 = 0, C4 = 0, C5 = 0;
  // -1 off, 0 one pole, 1 smooth start, 2 three poles, 3 two poles.
  Integer Mode = -1;
};

struct TSmootherState {
  double S0 = 0, S1 = 0, S2 = 0;
  // Mode 0: the smoothed value; modes 1..3: the base the stages add to.
  double Value = 0;
};

struct TFollower {
  double Rise = 0;  // used while the input is at or above the followed value
  double Fall = 0;  // used while it is below
  double V0 = 0;    // mono / left
  double V1 = 0;    // right
  Integer Same = 1;
};

double StepsToCoefficient(double Steps);

// Mode 4 is a set-up mode only (a fractional cascade of up to three stages,
// stored as mode 2). A time <= 0 switches the smoother off.
void SetupSmoother(TSmoother& S, Integer Mode, double Time, double Shape);
void ResetSmoother(TSmootherState& State, double Value);
double SmootherStep(const TSmoother& S, TSmootherState& State, double X);

void SetupFollower(TFollower& F, double RiseSteps, double FallSteps);
double FollowerStep(TFollower& F, double X);

// Block followers, in place; Count is the number of frames.
typedef void (*TFollowSinglesProc)(TFollower& F, Single* Samples, Integer Count);
typedef void (*TFollowDoublesProc)(TFollower& F, double* Samples, Integer Count);

void FollowMonoSinglesPlain(TFollower& F, Single* Samples, Integer Count);
void FollowStereoSinglesPlain(TFollower& F, Single* Samples, Integer Count);
void FollowStereoDoublesPlain(TFollower& F, double* Samples, Integer Count);

// The routine slots callers go through (filled with the builds above).
extern TFollowSinglesProc FollowMonoSingles;
extern TFollowSinglesProc FollowStereoSingles;
extern TFollowDoublesProc FollowStereoDoubles;
