// Bent-curve arithmetic shared by envelope segments and shaped sections: a
// tension record bends a straight ramp 0..1 exponentially towards either
// end; a tension shape is a fall / hold / rise ramp bent by such a record.
#pragma once
#include "vcl/SysTypes.h"

struct TTensionRecord {
  Single T = 0;     // tension, any sign; 0 = straight
  Single InvT = 0;  // 1 / |T| (set only when T <> 0)
  Single LnT = 0;   // ln(|T| + 1) (set only when T <> 0)
};

struct TTensionShape {
  Single FallRate = 0;  // slope of the falling part per step
  Single RiseRate = 0;  // slope of the rising part per step
  Integer Sign = 0;     // sign of the bend
  Single InvT = 0;
  Single LnT = 0;
  Integer RiseStart = 0;  // step where the rising part begins
  Integer FallEnd = 0;    // step where the falling part ends
  Integer EndStep = 0;    // last step of the shape
  Byte Bipolar = 0;       // bend the whole -1..1 range instead of the magnitude
};

void SetTension(TTensionRecord& R, Single T);

// The bent curve for x in 0..1 by the sign of the tension: x (0),
// (exp(x lnT) - 1) invT (< 0, slow start), 1 - (exp((1 - x) lnT) - 1) invT (> 0).
double BendTension(double Sign, double InvT, double LnT, double X);
inline double BendTension(const TTensionRecord& R, double X) { return BendTension(R.T, R.InvT, R.LnT, X); }

Single TensionCurveValue(const TTensionShape& S, Cardinal Position);
Integer TensionCurveMidpoint(const TTensionShape& S);
