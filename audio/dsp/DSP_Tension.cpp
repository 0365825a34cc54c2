/*
 * Bends straight ramps exponentially. A record keeps the reciprocal and logarithm of its tension,
 * so a curve point costs one exponential.
 */
#include "audio/dsp/DSP_Tension.h"
#include <cmath>

void SetTension(TTensionRecord& R, Single T) {
  R.T = T;
  if (T != 0) {
    R.InvT = 1.0f / std::fabs(T);
    R.LnT = (Single)std::log(std::fabs((double)T) + 1.0);
  }
}

// For T = 3 the factors are 1/3 and ln 4, so X = 1 gives (4 - 1) / 3 = 1; both bends keep the end
// points 0 and 1.
double BendTension(double Sign, double InvT, double LnT, double X) {
  if (Sign < 0) return (std::exp(X * LnT) - 1.0) * InvT;
  if (Sign > 0) return 1.0 - (std::exp((1.0 - X) * LnT) - 1.0) * InvT;
  return X;
}

Single TensionCurveValue(const TTensionShape& S, Cardinal Position) {
  const Int64 pos = Position;
  if (pos > S.EndStep) return 1.0f;
  Single d;
  if (pos < S.FallEnd)
    d = 1.0f - (Single)Position * S.FallRate;
  else if (pos < S.RiseStart)
    d = -1.0f;
  else
    d = (Single)(pos - S.RiseStart) * S.RiseRate - 1.0f;
  if (S.Bipolar) {
    const double g = BendTension(S.Sign, S.InvT, S.LnT, (d + 1.0) * 0.5);
    return (Single)(g * 2.0 - 1.0);
  }
  const double g = BendTension(S.Sign, S.InvT, S.LnT, std::fabs(d));
  return (Single)(d < 0 ? -g : g);
}

Integer TensionCurveMidpoint(const TTensionShape& S) {
  return ((S.EndStep - S.RiseStart) >> 1) + S.RiseStart + 1;
}
