/*
 * Evaluates, edits and stores envelopes made of points, each holding the time since the previous
 * point, a level and the shape of the segment that ends at it. Edits such as SetPoint end in
 * Recalculate, which derives the shape numbers, Progress weights and loop facts that the cursors
 * read. A plain cursor walks the points once, while AdvanceCursor adds mark, loop, steps and
 * release. TMMap also publishes an immutable table on Recalculate, which MapValue reads without a
 * lock. AppendPoint, ScaleDeltas and the time conversions do not recalculate, so their callers
 * must.
 */
#include "audio/dsp/DSP_MEnvelope.h"
#include "audio/dsp/DSP_IPP.h"
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>
#include "audio/dsp/DSP_Tension.h"
#include "foundation/AllTools.h"
#include "foundation/SysTools.h"
#include "vcl/Classes.h"

// SaveStream and LoadStream copy the eight bytes from Tension through Direction as one block, so
// these offsets are part of the stored format; moving a field would make existing streams
// unreadable.
static_assert(offsetof(TMEnvPoint, Level) == 4 && offsetof(TMEnvPoint, Tension) == 8 &&
                  offsetof(TMEnvPoint, Kind) == 12 && offsetof(TMEnvPoint, PointFlag) == 13 &&
                  offsetof(TMEnvPoint, Direction) == 15 && offsetof(TMEnvPoint, ShapeA) == 16 &&
                  offsetof(TMEnvPoint, Progress) == 28,
              "TMEnvPoint layout");
static_assert(std::endian::native == std::endian::little, "the stream is little-endian");

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLn1000001 = 13.815511557963774;  // ln(1000001)
const double kTiny16 = 1.0 / 65536.0;     // 2^-16
const double kTiny20 = 1.0 / 1048576.0;   // 2^-20
const double kTiny24 = 1.0 / 16777216.0;  // 2^-24
const Integer kStreamVersion = 3;

// Constant fills through the vector-math library; plain loops when it is
// not there.
inline void SetSingles(Single V, Single* Dst, Integer N) {
  if (N <= 0) return;
  if (IPPEntries.ippsSet_32f) {
    IPPEntries.ippsSet_32f(V, Dst, N);
    return;
  }
  for (Integer i = 0; i < N; ++i) Dst[i] = V;
}
inline void SetDoubles(double V, double* Dst, Integer N) {
  if (N <= 0) return;
  if (IPPEntries.ippsSet_64f) {
    IPPEntries.ippsSet_64f(V, Dst, N);
    return;
  }
  for (Integer i = 0; i < N; ++i) Dst[i] = V;
}

// At zero tension these kinds become a straight line, which SetupSegment, DecimatePass and
// IsStraightLine rely on.
inline bool IsTensionKind(Byte Kind) {
  switch (Kind) {
    case 0: case 1: case 7: case 8: case 9: case 11: case 12:
      return true;
    default:
      return false;
  }
}

inline double BendPoint(const TMEnvPoint& P, double X) {
  return BendTension(P.ShapeA, P.ShapeB, P.ShapeC, X);
}

inline double Pow6(double a) {
  const double a2 = a * a;
  return a2 * a2 * a2;
}

// The tension a curve is set up with: held to -1..1 (a NaN counts as 0).
double HeldTension(const TMEnvPoint& P) {
  const double t = P.Tension;
  return std::isnan(t) ? 0.0 : std::clamp(t, -1.0, 1.0);
}

// Turns the tension of kinds 3 to 6 into a count that falls exponentially as its magnitude grows:
// 0 gives 1000, 0.5 gives 15.85 rounded to 16, and 1 gives 0. Kind 3 gets one more when t is not
// negative. Other kinds answer -1.
Integer PointSteps(const TMEnvPoint& P) {
  if (P.Kind < 3 || P.Kind > 6) return -1;
  const double t = HeldTension(P);
  Integer n = (Integer)Round((std::exp(kLn1000001 * (1.0 - 0.6 * std::fabs(t))) - 1.0) * 0.001);
  if (P.Kind == 3 && t >= 0) ++n;
  return n;
}

// Round to the nearest whole number (as Round) without leaving doubles: a
// NaN or a position far outside the segment stays defined.
inline double RoundToWhole(double X) { return std::nearbyint(X); }

// The plain cursor over a list of points (shared by the envelope and the
// published state of a map).
struct TPlainView {
  // Borrowed, not owned: the points must stay in place for as long as the view is used.
  const TMEnvPoint* P;
  Integer Count;
  double TimeScale;
  double Centre;
  Single Value(Integer I) const { return (Single)(P[I].Level - Centre); }
};

void PlainStart(const TPlainView& V, TMEnvCursor& C) {
  C.Index = 0;
  C.Offset = 0;
  C.State = 1;
  // No segment leads up to point 0, so the cursor holds its level until the first delta has
  // passed.
  C.DeltaLevel = 0;
  if (V.Count <= 0) {
    C.State = 9;
    C.Rate = 0;
    C.Pos = 0;
    C.StartLevel = C.Value = 0;
    return;
  }
  // A first delta of zero starts the cursor at Pos 1, already at the end of its segment, so the
  // first advance goes on to point 1 with its whole step.
  const double d0 = V.P[0].Delta;
  if (d0 != 0) {
    C.Rate = V.TimeScale / d0;
    C.Pos = 0;
  } else {
    C.Rate = 1;
    C.Pos = 1.0;
  }
  C.StartLevel = V.Value(0);
  C.Value = C.StartLevel;
}

void PlainAdvance(const TPlainView& V, TMEnvCursor& C, double Step) {
  if (V.Count <= 0) {
    C.State = 9;
    C.Pos = C.Rate = 0;
    C.StartLevel = C.DeltaLevel = C.Value = 0;
    return;
  }
  if (std::isnan(Step)) return;  // ignored: the cursor would stay NaN for good
  const Integer last = V.Count - 1;
  C.Index = std::clamp(C.Index, 0, last);
  C.Pos += Step * C.Rate;
  while (C.Pos >= 1) {
    // Turns the overshoot back into time, because the next segment has its own rate: at Rate 0.5 a
    // Pos of 1.5 leaves 1 unit. A zero rate offers no such conversion, so the whole step is left.
    const double left = C.Rate != 0 ? (C.Pos - 1) / C.Rate : Step;
    C.StartLevel = V.Value(C.Index);
    const Integer from = C.Index;
    if (C.Index < last)
      ++C.Index;
    else
      C.State = 9;
    C.DeltaLevel = V.Value(C.Index) - C.StartLevel;
    // Past the last point DeltaLevel is 0, so further advances keep answering the last level.
    if (C.Index == from) {
      C.Pos = 0;
      break;
    }
    const double d = V.P[C.Index].Delta;
    // A segment without duration gets a Pos of at least 1, so the loop crosses it at once; with
    // Rate 1 the next round computes the same left again.
    if (d <= 0) {
      C.Rate = 1;
      C.Pos = left + 1;
    } else {
      C.Rate = 1 / d;
      C.Pos = left / d;
    }
  }
  C.Value = C.DeltaLevel == 0
                ? C.StartLevel
                : (Single)(C.StartLevel + EnvSegmentShape(V.P[C.Index], C.Pos) * C.DeltaLevel);
}

// Little-endian reads and writes of the stream's fields.
template <typename T>
void Put(std::vector<uint8_t>& Buf, T V) {
  const size_t at = Buf.size();
  Buf.resize(at + sizeof(T));
  std::memcpy(Buf.data() + at, &V, sizeof(T));
}

template <typename T>
T Get(const uint8_t*& P) {
  T v;
  std::memcpy(&v, P, sizeof(T));
  P += sizeof(T);
  return v;
}

// Reads exactly N bytes; false when the stream ends first.
bool ReadExact(TStream* S, void* Buf, Integer N) {
  uint8_t* p = static_cast<uint8_t*>(Buf);
  // One Read may deliver only part of the request, hence the loop; a result of zero or less ends
  // it.
  while (N > 0) {
    const Integer got = S->Read(p, N);
    if (got <= 0) return false;
    p += got;
    N -= got;
  }
  return true;
}

bool ReadInt(TStream* S, Integer& V) { return ReadExact(S, &V, 4); }

// NaN fails too, since a comparison with NaN is false.
inline bool IsFiniteSingle(double V) { return std::fabs(V) <= std::numeric_limits<Single>::max(); }

}  // namespace

// Maps the fraction r of a segment to the fraction of its level change, using the numbers
// SetupSegment stored. After a change of Kind or Tension those numbers belong to the old curve
// until the next Recalculate. Direction 255 stands for negative tension. Results need not begin at
// 0 or end at 1, as the stepped kinds can jump at the ends of the segment.
double EnvSegmentShape(const TMEnvPoint& P, double r) {
  if (P.Direction == EnvDirectionStraight) return r;
  const bool neg = P.Direction == 255;
  const double A = P.ShapeA, B = P.ShapeB, C = P.ShapeC;
  const double u = 1.0 - r;
  switch (P.Kind) {
    case 0:
      return BendPoint(P, r);
    case 1:
      // The second half is the first one turned by 180 degrees about the middle of the segment.
      return r < 0.5 ? BendPoint(P, 2 * r) / 2 : 1 - BendPoint(P, 2 * u) / 2;
    case 2:
      return r;
    case 3:
      // Tension 0.5 gives A = 18 and B = 1/17: 18 plateaus from 0 to 1. Tension -0.5 gives A = 17,
      // B = 1/18 and C = -0.5: 17 plateaus from 1/18 to 17/18, so neither end level is reached
      // inside the segment.
      return RoundToWhole(r * A - C) * B;
    case 4: {
      // k numbers the step and l runs from -1 to 1 across it. The cube is flat at l = 0, where r *
      // A is whole; the negative form is steep there and flat at the borders between steps. Both
      // give 0 at r = 0 and 1 at r = 1.
      const double q = r * A - 0.5;
      const double k = RoundToWhole(q - 0.5);
      const double l = 2 * (q - k) - 1;
      double o;
      if (neg) {
        const double m = 1 - std::fabs(l);
        o = (l < 0 ? -1.0 : l > 0 ? 1.0 : 0.0) * (1 - m * m * m);
      } else {
        o = l * l * l;
      }
      return (k + o / 2 + 1) * B;
    }
    case 5:
      // Even and odd step numbers give 0 and 1. At tension 0.5 A is 34, so there are 34 plateaus
      // starting at 0; at -0.5 the sign of C shifts the numbers by one and they start at 1.
      return std::fabs(std::fmod(RoundToWhole(r * A - C), 2.0));
    case 6:
      // A is a whole number of cycles plus a half, so the sine and the triangle below both start
      // at 0 and end at 1. The 0.75 starts the sine at its lowest point.
      if (neg) return (std::sin((r * A + 0.75) * B) + 1) / 2;
      {
        const double q = r * A - 0.5;
        return std::fabs(2 * (q - RoundToWhole(q - 0.5)) - 1);
      }
    case 7: {
      const double a = neg ? r : u;
      // At tension 1 this is 1 - u^6 and at -1 it is r^6; tensions between blend that curve with
      // the straight line.
      return r - A * (Pow6(a) - a);
    }
    case 8:
      if (r < 0.5) {
        const double W = 2 * r, a = neg ? W : 1 - W;
        return (W - A * (Pow6(a) - a)) / 2;
      } else {
        const double Z = 2 * u, a = neg ? Z : 1 - Z;
        return 1 - (Z - A * (Pow6(a) - a)) / 2;
      }
    case 9: {
      const double m = neg ? 1 - std::cos(r * kPi / 2) : std::sin(r * kPi / 2);
      return r - (r - m) * A;
    }
    case 10:
      // A cubic from 0 to 1 with start slope B and end slope A, both relative to the segment's own
      // straight slope. C blends it with the line, so C = 0 leaves just r.
      return r + C * (3 * r * r - 2 * r * r * r + A * r * r * (r - 1) + B * r * (r - 1) * (r - 1) - r);
    case 11: {
      const double w = neg ? r : u;
      // A hyperbola that SetupSegment scales to run from 0 at r = 0 to 1 at r = 1. A stays below
      // 1, which keeps the denominator above zero.
      return B / (1 - w * A) - C;
    }
    case 12:
      if (r < 0.5) {
        const double w = neg ? 2 * r : 1 - 2 * r;
        return B / (1 - w * A) - C;
      } else {
        const double Z = 2 * u, z = neg ? Z : 1 - Z;
        return C + 1 - B / (1 - z * A);
      }
    default:
      // Other kinds hold the start level for the whole segment; the jump comes when the cursor
      // begins the next segment from this point's level.
      return 0;
  }
}

// ---------------------------------------------------------------------------
// Construction and the simple virtual operations.

TCustomMEnvelope::TCustomMEnvelope() : TCustomMEnvelope(0) {}

TCustomMEnvelope::TCustomMEnvelope(Integer AHeaderWord) : HeaderWord(AHeaderWord) {
  TimeScale = 1.0;
  SecondScale = 2.0;
  Length = EnvNoLength;
  MinLevel = 0;
  MaxLevel = 1.0;
  ClampLevels = 1;
  Options = 63;
  TCustomMEnvelope::Clear();
}

// Stored levels still contain the centre, and evaluation answers Level - Centre. Recalculate is
// virtual, so a map also rebuilds its table, whose entries have the centre already taken off.
void TCustomMEnvelope::SetCentre(double C) {
  Centre = C;
  Recalculate();
}

TCustomMEnvelope* TCustomMEnvelope::Create() const { return new TCustomMEnvelope(); }

void TCustomMEnvelope::Clear() {
  EnvFlags = 0;
  FourthIndex = MarkIndex = LoopStart = LoopEnd = -1;
  Points.clear();
  AppendPoint(0, DefaultLevel(), 0);
}

// Point 0 is fixed in time, though SetPoint can still change its level.
bool TCustomMEnvelope::CanMovePoint(Integer Index) const { return Index >= 1 && Index <= Count() - 1; }

bool TCustomMEnvelope::CanDeletePoint(Integer Index) const { return Index >= 1 && Index <= Count() - 1; }

double TCustomMEnvelope::DefaultLevel() const { return 1.0 - Centre; }

void TCustomMEnvelope::SetTimeScale(double Synced, double Free) {
  const double old = TimeScale;
  TimeScale = (EnvFlags & 1) ? Synced : Free;
  ScaleRatio = TimeScale / old;
}

// ---------------------------------------------------------------------------
// Recalculate.

void TCustomMEnvelope::SetupSegment(Integer i) {
  // Point i ends the segment, so i must be at least 1. Recalculate calls this after it has zeroed
  // negative deltas and set LoopEndInUse, because kind 10 reads the neighbours' deltas and the
  // loop range.
  TMEnvPoint& p = Points[i];
  const double t = HeldTension(p);
  p.Direction = t == 0 ? 0 : (t > 0 ? 1 : 255);
  const bool neg = p.Direction == 255;
  const double s = neg ? -1.0 : 1.0;
  if (IsTensionKind(p.Kind) && t == 0) {
    p.Direction = EnvDirectionStraight;
    return;
  }
  const double n = PointSteps(p) + 1;
  switch (p.Kind) {
    case 0:
    case 1: {
      TTensionRecord rec;
      // SetTension gets the tension on an exponential scale: 0.5 becomes about 999 and 1 becomes
      // 1000000, with the sign kept.
      SetTension(rec, (Single)((t < 0 ? -1.0 : 1.0) * (std::exp(kLn1000001 * std::fabs(t)) - 1.0)));
      p.ShapeA = rec.T;
      p.ShapeB = rec.InvT;
      p.ShapeC = rec.LnT;
      break;
    }
    case 3:
      p.ShapeA = (Single)n;
      // The divisor cannot be zero: with s = 1, PointSteps has added one, so n is at least 2.
      p.ShapeB = (Single)(1.0 / (n - s));
      p.ShapeC = (Single)(s / 2);
      break;
    case 4:
      p.ShapeA = (Single)n;
      p.ShapeB = (Single)(1.0 / n);
      break;
    case 5:
      p.ShapeA = (Single)(2 * (n - 1) + 2);
      p.ShapeB = (Single)(2 * kPi);
      p.ShapeC = (Single)(s / 2);
      break;
    case 6:
      p.ShapeA = (Single)((n - 1) + 0.5);
      p.ShapeB = (Single)(2 * kPi);
      // Half a triangle cycle is already a straight ramp from 0 to 1.
      if (n - 1 == 0 && t > 0) p.Direction = EnvDirectionStraight;
      break;
    case 7:
    case 8:
      p.ShapeA = (Single)t;
      break;
    case 9:
      p.ShapeA = (Single)std::fabs(t);
      break;
    case 10: {
      const Integer last = Count() - 1;
      // Neighbours inside a loop of more than one segment wrap around it.
      const bool inLoop = LoopStart >= 0 && LoopEndInUse - LoopStart > 1 && i > LoopStart && i <= LoopEndInUse;
      // Loop start and loop end act as one point, so the neighbours follow the path of a looping
      // cursor. For a loop from 2 to 5, segment 3 has segment 5 before it, and segment 5 has
      // segment 3 after it.
      const Integer prev = (inLoop && i == LoopStart + 1) ? LoopEndInUse : i - 1;
      const Integer next = (inLoop && i == LoopEndInUse) ? LoopStart + 1 : i + 1;
      const double y = p.Level, d = p.Delta, yp = Points[i - 1].Level;
      double dp = d, ypp = yp, dn = d, yn = y;
      // A neighbour segment without duration has no slope: it counts as missing.
      if (prev >= 1 && prev <= last && Points[prev].Kind == 10 && Points[prev].Delta > 0) {
        dp = Points[prev].Delta;
        ypp = Points[prev - 1].Level;
      }
      if (next >= 1 && next <= last && Points[next].Kind == 10 && Points[next].Delta > 0) {
        dn = Points[next].Delta;
        yn = Points[next].Level;
      }
      const double du = y - yp;
      // The slopes below are divided by du and d, so flat and instant segments are settled first.
      if (std::fabs(du) < kTiny24 || !(d > 0)) {
        p.Direction = EnvDirectionStraight;
        break;
      }
      // a and b are the slopes of the previous and next segments divided by this segment's own. A
      // missing neighbour counts as flat and gives 0.
      const double a = (yp - ypp) / du / (dp / d);
      const double b = ((yn - yp) / du - 1) / (dn / d);
      const double J = 2 * dn / d + 1, I = dn / d + 2;
      // A weighted harmonic mean of this segment's slope, 1, and the next one's, b: with equal
      // durations and b = 3 it is 3 * 6 / (3 * 3 + 3) = 1.5. A neighbour that is flat or turns the
      // other way gives slope 0, so the curve levels off at a peak instead of overshooting it.
      p.ShapeA = b <= 0 ? 0.0f : (Single)(b * (J + I) / (J * b + I));
      const double N = 2 + dp / d, L = 1 + 2 * dp / d;
      p.ShapeB = a <= 0 ? 0.0f : (Single)(a * (N + L) / (N + a * L));
      p.ShapeC = (Single)(1 - std::fabs(t));
      break;
    }
    case 11:
    case 12: {
      double f = 0.9 * std::fabs(t);
      // Without this floor a tiny tension would make A zero, and B divides by A. At tension 0.5, f
      // is 0.45 and A is 1 - 0.55^3, about 0.834.
      if (f <= kTiny16) f = kTiny16;
      const double g = 1 - f;
      const double A = 1 - g * g * g;
      double B = (1 - A) / A, C = B;
      if (p.Direction == 1) {
        B = -B;
        C = B - 1;
      }
      if (p.Kind == 12) {
        B /= 2;
        C /= 2;
      }
      p.ShapeA = (Single)A;
      p.ShapeB = (Single)B;
      p.ShapeC = (Single)C;
      break;
    }
    default:
      break;
  }
  // Extreme neighbours (a smooth curve between a vanishing and a long
  // segment) can leave no finite shape: the segment is then straight.
  if (!std::isfinite(p.ShapeA) || !std::isfinite(p.ShapeB) || !std::isfinite(p.ShapeC))
    p.Direction = EnvDirectionStraight;
}

// Brings the derived fields in line with Points and the stored indexes, and answers whether
// flagged points take part in an advance. It has to follow a change to deltas, levels, kinds,
// tensions or indexes.
bool TCustomMEnvelope::Recalculate() {
  const Integer n = Count(), last = n - 1;
  HasStepFlags = 0;
  LoopEndInUse = LoopEnd;
  if (LoopEnd < 0) LoopEndInUse = LoopStart >= 0 ? last : -1;
  // Stored indexes are kept as loaded; the derived ones stay inside the points.
  if (LoopEndInUse > last) LoopEndInUse = last;
  LoopEmpty = 0;
  if (n == 0) return false;

  // a is the mark or point 0, e the loop end or last point, b the loop start or e. They divide the
  // points into the stretches where Progress falls to 0, rises to 1, stays at 1 and fades.
  const Integer a = std::min(std::max(0, MarkIndex), last);
  const Integer e = LoopEnd >= 0 ? std::min(LoopEnd, last) : last;
  const Integer b = LoopStart >= 0 ? std::min(LoopStart, last) : e;

  for (TMEnvPoint& p : Points)
    if (p.Delta < 0) p.Delta = 0;
  std::vector<double> time(n);
  double run = 0, S1 = 0, S2 = 0, S3 = 0;
  for (Integer i = 0; i < n; ++i) {
    const double d = Points[i].Delta;
    run += d;
    time[i] = run;
    if (i <= a) S1 += d;
    if (i > a && i <= b) S2 += d;
    if (i > e) S3 += d;
    if (i > 0) SetupSegment(i);
    if (Points[i].PointFlag != 0 && i <= e) HasStepFlags = 1;
  }
  // Stretches with next to no duration get the divisor 0.5, so the divisions below never meet
  // zero.
  if (S1 <= kTiny16) S1 = 0.5;
  if (S2 <= kTiny16) S2 = 0.5;
  if (S3 <= kTiny16) S3 = 0.5;
  // Progress weights the cursor's Offset in GetPointValue. Points at times 0, 1, 2, 3 and 5 with
  // the mark on point 1, the loop end on point 3 and no loop start get 1, 0, 0.5, 1 and 0; with
  // envReleaseFull the last one gets 1.
  for (Integer i = 0; i < n; ++i) {
    double pr;
    if (i < a)
      pr = (time[a] - time[i]) / S1;
    else if (i == a)
      pr = 0;
    else if (i <= b)
      pr = (time[i] - time[a]) / S2;
    else if (i <= e)
      pr = 1;
    else
      pr = (Options & envReleaseFull) ? 1.0 : (time[last] - time[i]) / S3;
    Points[i].Progress = (Single)pr;
  }
  // A loop without duration cannot be travelled through, so cursors hold there, and it also
  // switches the flagged points off.
  LoopEmpty = (LoopEndInUse >= 0 && LoopStart >= 0 && time[LoopEndInUse] <= time[b]) ? 1 : 0;
  HasStepFlags = (HasStepFlags && !LoopEmpty) ? 1 : 0;
  return HasStepFlags != 0;
}

// ---------------------------------------------------------------------------
// Evaluation.

Single TCustomMEnvelope::GetPointValue(Integer Index, Single Offset) const {
  const Integer n = Count();
  if (n == 0) return 0;
  const TMEnvPoint& p = Points[std::clamp(Index, 0, n - 1)];
  double v = p.Level;
  if (Offset != 0) {
    v = p.Level + p.Progress * Offset;
    // std::clamp needs ordered bounds, hence the inner max for a MaxLevel below MinLevel. Without
    // an offset the stored level is used as it is, even outside the range.
    if (ClampLevels) v = std::clamp(v, MinLevel, std::max(MinLevel, MaxLevel));
  }
  return (Single)(v - Centre);
}

// Adds up the deltas anew on each call. An index past the end gives the full duration, a negative
// one 0.
double TCustomMEnvelope::GetPointTime(Integer Index) const {
  double t = 0;
  const Integer last = std::min(Index, Count() - 1);
  for (Integer i = 0; i <= last; ++i) t += Points[i].Delta;
  return t;
}

double TCustomMEnvelope::GetDuration() const { return GetPointTime(Count() - 1); }

// Counts in point time, before TimeScale. With a loop from 1 to 3, time 6 becomes 1 + fmod(5, 2) =
// 2. Times up to the loop end, and loops without duration, come back unchanged.
double TCustomMEnvelope::WrapTime(double Time) const {
  if (LoopStart < 0 || LoopEndInUse < 0) return Time;
  const double t0 = GetPointTime(LoopStart);
  const double t1 = GetPointTime(LoopEndInUse);
  const double span = t1 - t0;
  // The fold in double precision (a single-precision quotient leaves large
  // times outside the loop).
  if (span > 0 && Time > t1) return t0 + std::fmod(Time - t0, span);
  return Time;
}

Integer TCustomMEnvelope::FindPointAt(double Time) const {
  double t = 0;
  for (Integer i = 0; i < Count(); ++i) {
    t += Points[i].Delta;
    if (std::fabs(t - Time) <= kTiny24) return i;
  }
  return -1;
}

void TCustomMEnvelope::StartPlainCursor(TMEnvCursor& C) const {
  PlainStart(TPlainView{Points.data(), Count(), TimeScale, Centre}, C);
}

void TCustomMEnvelope::AdvancePlain(TMEnvCursor& C, double Step) const {
  PlainAdvance(TPlainView{Points.data(), Count(), TimeScale, Centre}, C, Step);
}

// Walks from the first point on each call, and loops play no part.
Single TCustomMEnvelope::GetValueAt(double Time) const {
  TMEnvCursor c;
  StartPlainCursor(c);
  AdvancePlain(c, Time);
  return c.Value;
}

// A FourthIndex of 0 or an empty envelope gives a finished cursor, State 9, that stays at 0.
// Otherwise State is 1 ahead of a mark and 3 without one. SustainOffset and SectionScales are not
// touched here, so the caller has to set them before advancing.
void TCustomMEnvelope::StartCursor(TMEnvCursor& C) const {
  if (FourthIndex == 0 || Count() == 0) {
    C.State = C.Section = 9;
    C.Index = 0;
    C.Pos = C.Rate = 0;
    C.StartLevel = C.DeltaLevel = C.Offset = C.Value = C.JumpLevel = 0;
    C.LoopEmpty = C.Jumping = 0;
    C.StepPos = C.StepTarget = C.StepCount = 0;
    return;
  }
  StartPlainCursor(C);
  C.State = MarkIndex < 0 ? 3 : 1;
  C.Section = C.State;
  C.StepPos = C.StepTarget = C.StepCount = -1;
  C.Jumping = 0;
  C.LoopEmpty = LoopEmpty;
}

// Works out from the stored indexes what Recalculate keeps in LoopEndInUse, for use while that
// field is still out of date.
Integer TCustomMEnvelope::LiveLoopEndInUse() const {
  const Integer last = Count() - 1;
  if (LoopEnd >= 0) return std::min(LoopEnd, last);
  return LoopStart >= 0 ? last : -1;
}

// Searches from From to the loop end, then from the point after the loop start up to From, in the
// order in which a looping cursor meets them.
bool TCustomMEnvelope::FlaggedPointAhead(Integer From) const {
  const Integer last = Count() - 1;
  const Integer end = std::min(LoopEndInUse, last);
  for (Integer i = std::max(From, 0); i <= end; ++i)
    if (Points[i].PointFlag) return true;
  if (LoopStart >= 0)
    for (Integer i = std::min(LoopStart, end) + 1; i < From && i <= end; ++i)
      if (Points[i].PointFlag) return true;
  return false;
}

void TCustomMEnvelope::EnterRelease(TMEnvCursor& C) const {
  if (LoopEnd >= 0 && Count() > 0) {
    const Integer i = std::min(LoopEnd, Count() - 1);
    const TMEnvPoint& p = Points[i];
    // The offset is corrected so that the loop end takes on the current value and the release
    // starts without a jump: level 0.5, value 0.8 and no centre or offset give 0.3. This is exact
    // where Progress at the loop end is 1.
    const double unclamped = p.Level + p.Progress * C.Offset - Centre;
    C.Index = i;
    C.Offset = (Single)(C.Offset + (C.Value - unclamped));
    // Pos 1 makes the next advance leave the loop end at once.
    C.Pos = 1;
    C.Jumping = 0;
    C.Section = 6;
  }
  C.State = 6;
  // A held cursor has Rate 0, and a step times zero would never move it; Pos 1 gets it into the
  // loop of AdvanceCursor.
  if (C.Rate == 0) C.Pos = 1;
}

// With a step sequence running and a flagged point still to come, the release waits in State 5
// until AdvanceCursor meets such a point; otherwise it starts now. A State above 5 is already
// released or finished, so a repeated call does nothing.
void TCustomMEnvelope::ReleaseCursor(TMEnvCursor& C) const {
  if (C.State > 5) return;
  if (C.StepPos >= 0 && !C.Jumping && C.StepCount >= 2 && FlaggedPointAhead(C.Index)) {
    C.State = 5;
    if (C.Rate == 0) C.Pos = 1;
    return;
  }
  EnterRelease(C);
}

void TCustomMEnvelope::AdvanceCursor(TMEnvCursor& C, double Step) const {
  const Integer n = Count(), last = n - 1;
  if (n == 0) {
    C.State = 9;
    C.Pos = C.Rate = 0;
    C.StartLevel = C.DeltaLevel = C.Value = 0;
    return;
  }
  // A step that is not finite is ignored: through a loop it would leave
  // the cursor NaN for good.
  if (!std::isfinite(Step)) return;
  C.Index = std::clamp(C.Index, 0, last);
  const Integer loopEnd = std::min(LoopEndInUse, last);
  C.Pos += Step * C.Rate;
  Integer wraps = 0;
  while (C.Pos >= 1) {
    double left = C.Rate != 0 ? (C.Pos - 1) / C.Rate : Step;
    C.StartLevel = GetPointValue(C.Index, C.Offset);
    const Byte flag = Points[C.Index].PointFlag;
    if (HasStepFlags && C.State <= 5 && flag != 0) {
      if (C.State == 5) {
        // The pending release: the cursor moves on from the loop end with
        // the time left over.
        EnterRelease(C);
      } else if (C.StepCount > 0) {
        // Flag 2 keeps the step, 1 goes back and 3 goes forward: with four steps and StepPos 0,
        // flag 1 gives (0 + 1 + 4 - 2) % 4 = 3 and flag 3 gives 1. Adding StepCount keeps the sum
        // from going negative.
        C.StepPos = (std::max(C.StepPos, 0) + flag + C.StepCount - 2) % C.StepCount;
        // Until StepPos reaches StepTarget the cursor still travels through the points, but its
        // output is held at JumpLevel.
        C.Jumping = C.StepPos != C.StepTarget ? 1 : 0;
        C.JumpLevel = C.StartLevel;
      }
    }
    bool halt = false;
    if (C.Index < loopEnd || loopEnd < 0 || C.State > 5) {
      // The offset is exchanged at the mark because Progress is 0 there: it adds nothing at that
      // point and only grows toward the following ones.
      if (MarkIndex >= 0 && C.Index >= MarkIndex && C.Section < 3) {
        C.State = std::max(C.State, 3);
        C.Section = 3;
        C.Offset = C.SustainOffset;
      }
      if (C.Index < last) {
        ++C.Index;
      } else {
        C.State = 9;
        halt = true;
      }
    } else if (LoopStart < 0) {
      halt = true;  // sustain: hold until released
    } else {
      C.Section = 4;
      // Goes to the point after the loop start, because the loop end stands in for the start
      // itself; SetPoint keeps the two at one level.
      C.Index = std::min(LoopStart, loopEnd - 1) + 1;
      halt = C.LoopEmpty != 0;
      if (!halt && ++wraps > 1) {
        // Passing the loop more than once in one step: fold the time left
        // into one pass, and hold when a pass takes no time at all.
        const Integer si = C.State > 2 ? 1 : 0;
        const double scale = C.SectionScales ? C.SectionScales[si] : 1.0;
        // With passes of 2 units and 7 left, 1 unit remains to be travelled.
        double span = 0;
        for (Integer j = C.Index; j <= loopEnd; ++j) {
          const double D = Points[j].Delta * scale;
          if (D > 0) span += D / TimeScale;
        }
        if (!(span > 0))
          halt = true;
        else if (left > span)
          left = std::fmod(left, span);
      }
    }
    C.DeltaLevel = GetPointValue(C.Index, C.Offset) - C.StartLevel;
    if (C.Jumping) {
      C.StartLevel = C.JumpLevel;
      C.DeltaLevel = 0;
    }
    if (halt) {
      // Rate 0 freezes the cursor: later steps add nothing until a release sets Pos to 1.
      C.Pos = C.Rate = 0;
      break;
    }
    // Gives 0 up to the mark, 1 after it and 3 once released with a loop end set. Index 2 does not
    // occur, but SectionScales still needs four entries.
    const Integer si = (C.State > 2 ? 1 : 0) + 2 * (C.State >= 6 && LoopEnd >= 0 ? 1 : 0);
    const double scale = C.SectionScales ? C.SectionScales[si] : 1.0;
    const double D = Points[C.Index].Delta * scale;
    if (D <= 0) {
      // Crossed at once, carrying the time left over (as the plain cursor).
      C.Rate = 1;
      C.Pos = left + 1;
    } else {
      C.Rate = TimeScale / D;
      C.Pos = left * C.Rate;
    }
  }
  C.Value = C.DeltaLevel == 0
                ? C.StartLevel
                : (Single)(C.StartLevel + EnvSegmentShape(Points[C.Index], C.Pos) * C.DeltaLevel);
}

void TCustomMEnvelope::SeekCursor(TMEnvCursor& C, double Time) const {
  StartCursor(C);
  if (Time < 0) {
    // A negative time becomes a lead-in: -2 gives Rate 0.5, so the first level is held for 2 units
    // before the cursor moves on.
    if (C.State != 9) {
      C.Rate = -1 / Time;
      C.Pos = 0;
    }
    return;
  }
  // WrapTime counts in point time and AdvanceCursor in the caller's time, hence the scaling there
  // and back.
  AdvanceCursor(C, WrapTime(Time * TimeScale) / TimeScale);
}

template <class T>
void TCustomMEnvelope::RenderPlain(T* Buffer, Integer N, double Step) const {
  if (N <= 0) return;
  // Spreads the values over the length with both ends included: Length 1 and N = 5 give steps of
  // 0.25. For N = 1 the quotient is not finite, but no advance uses it.
  if (Step <= 0) Step = Length / (N - 1);
  TMEnvCursor c;
  StartPlainCursor(c);
  for (Integer i = 0; i < N; ++i) {
    Buffer[i] = (T)c.Value;
    if (i + 1 < N) AdvancePlain(c, Step);
  }
}

void TCustomMEnvelope::RenderSingles(Single* Buffer, Integer N, double Step) const { RenderPlain(Buffer, N, Step); }

void TCustomMEnvelope::RenderDoubles(double* Buffer, Integer N, double Step) const { RenderPlain(Buffer, N, Step); }

void TCustomMEnvelope::RenderValues(Single* Buffer, Integer N, double StartPos, double ValuesPerLength) const {
  if (N <= 0) return;
  const double step = Length / ValuesPerLength;
  TMEnvCursor c;
  StartPlainCursor(c);
  const double whole = std::trunc(StartPos);
  // The comparison is made in doubles before the cast, so a position far past the buffer cannot
  // overflow Integer.
  const Integer lead = whole >= N ? N : (whole > 0 ? (Integer)whole : 0);
  for (Integer i = 0; i < lead; ++i) Buffer[i] = c.Value;
  if (lead >= N) return;
  AdvancePlain(c, (1 - (StartPos - whole)) * step);
  for (Integer i = lead; i < N; ++i) {
    Buffer[i] = c.Value;
    AdvancePlain(c, step);
  }
}

Integer TCustomMEnvelope::GetPointSteps(Integer Index) const {
  if (Index < 0 || Index >= Count()) return -1;
  return PointSteps(Points[Index]);
}

// ---------------------------------------------------------------------------
// Points and times.

Integer TCustomMEnvelope::AppendPoint(double Delta, double Level, double Tension) {
  // Shapes and Progress are not updated here, so a Recalculate has to follow the last append.
  TMEnvPoint p;
  p.Delta = (Single)Delta;
  p.Level = (Single)Level;
  p.Tension = (Single)Tension;
  Points.push_back(p);
  return Count() - 1;
}

Integer TCustomMEnvelope::AppendPointAt(double Time, double Level, double Tension) {
  // A time before the current end gives delta 0, so the point still goes last.
  return AppendPoint(std::max(0.0, Time - GetDuration()), Level, Tension);
}

Integer TCustomMEnvelope::InsertPoint(double Time, double Level, double Tension) {
  Time = std::clamp(Time, 0.0, std::max(0.0, Length));
  TMEnvPoint p;
  p.Level = (Single)Level;
  p.Tension = (Single)Tension;
  Integer idx = 0;
  if (Points.empty()) {
    p.Delta = (Single)Time;
    Points.push_back(p);
  } else {
    double run = Points[0].Delta;
    idx = 1;
    while (idx < Count()) {
      const double next = run + Points[idx].Delta;
      // Stopping at the first later point puts the new one behind others at the same time, and
      // never in front of point 0. Deltas 0 and 4 with Time 1 become 0, 1 and 3, so later points
      // keep their times.
      if (next > Time) break;
      run = next;
      ++idx;
    }
    p.Delta = (Single)std::max(0.0, Time - run);
    if (idx < Count()) Points[idx].Delta = (Single)(Points[idx].Delta - p.Delta);
    Points.insert(Points.begin() + idx, p);
  }
  // Has to come after the insertion, because ShiftPointIndexes compares with the new Count.
  ShiftPointIndexes(idx, 1);
  Recalculate();
  return idx;
}

Integer TCustomMEnvelope::InsertPointOnCurve(double Time) {
  const Integer i = FindPointAt(Time);
  if (i >= 0) return i;
  // GetValueAt answers with the centre taken off; adding it back gives a level that can be stored.
  return InsertPoint(Time, GetValueAt(Time) + Centre, 0);
}

void TCustomMEnvelope::SetPoint(Integer Index, bool ShiftFollowing, double Delta, double Level) {
  const Integer n = Count(), last = n - 1;
  if (Index < 0 || Index >= n) return;
  Delta = std::max(0.0, Delta);
  if (CanMovePoint(Index)) {
    TMEnvPoint& p = Points[Index];
    if (!ShiftFollowing) {
      if (Index < last) {
        TMEnvPoint& next = Points[Index + 1];
        // The next point keeps its time: for deltas 2 and 3, asking for 4 gives 4 and 1, while
        // asking for 9 is held to 5 and 0.
        Delta = std::min(Delta, (double)p.Delta + next.Delta);
        next.Delta = (Single)(next.Delta - (Delta - p.Delta));
      }
    } else if (!CanMovePoint(last)) {
      // The end stays: the last delta gives back the growth.
      double growth = Delta - p.Delta;
      if (growth > Points[last].Delta) {
        growth = Points[last].Delta;
        Delta = p.Delta + growth;
      }
      Points[last].Delta = (Single)(Points[last].Delta - growth);
    }
    p.Delta = (Single)Delta;
  }
  Points[Index].Level = (Single)Level;
  // Both ends of a loop get the level, since AdvanceCursor wraps from one to the other as if they
  // were one point. LoopEndInUse may be out of date until the Recalculate below, so the live value
  // is used.
  const Integer loopEnd = LiveLoopEndInUse();
  if (LoopStart >= 0 && (Index == loopEnd || Index == LoopStart)) {
    if (loopEnd >= 0 && loopEnd <= last) Points[loopEnd].Level = (Single)Level;
    if (LoopStart <= last) Points[LoopStart].Level = (Single)Level;
  }
  Recalculate();
}

void TCustomMEnvelope::DeletePoint(Integer Index) {
  if (!CanDeletePoint(Index) || Index >= Count()) return;
  // The next point takes over the removed delta, which keeps all later points at their times.
  if (Index + 1 < Count()) Points[Index + 1].Delta = Points[Index + 1].Delta + Points[Index].Delta;
  Points.erase(Points.begin() + Index);
  ShiftPointIndexes(Index, -1);
  Recalculate();
}

void TCustomMEnvelope::ShiftPointIndexes(Integer From, Integer By) {
  auto shift = [&](Integer& v) {
    // This also skips unset indexes, which are -1, and large stored ones that adding By would
    // overflow.
    if (v < From || (By > 0 && v > std::numeric_limits<Integer>::max() - By)) return;
    if (v == From && By == -1)
      v = -1;
    else
      v += By;
  };
  shift(MarkIndex);
  shift(LoopStart);
  shift(LoopEnd);
  // An open loop end follows the last point. When that point may have changed, SetLoop makes its
  // level and the loop start's agree again.
  if (LoopStart >= 0 && LoopEnd == -1 && From >= Count() - 1) SetLoop(LoopStart, -1);
}

void TCustomMEnvelope::DeltasToTimes() {
  double t = 0;
  for (TMEnvPoint& p : Points) {
    t += p.Delta;
    p.Delta = (Single)t;
  }
}

void TCustomMEnvelope::TimesToDeltas() {
  // Runs backwards so that Points[i - 1] still holds a time when it is subtracted.
  for (Integer i = Count() - 1; i >= 1; --i) Points[i].Delta = Points[i].Delta - Points[i - 1].Delta;
}

void TCustomMEnvelope::ScaleDeltas(double Factor) {
  if (Factor == 1) return;
  for (TMEnvPoint& p : Points) p.Delta = (Single)(p.Delta * Factor);
}

bool TCustomMEnvelope::IsLockedPoint(Integer Index) const {
  if (Index >= 0 && Index < Count() && Points[Index].PointFlag != 0) return true;
  return Index == MarkIndex || Index == LoopStart || Index == LoopEnd;
}

// Kind 5 with tension -0.5 reads "17 steps / 50.00%": the sign is dropped, and only kinds 3 to 6
// get the step part.
std::string TCustomMEnvelope::GetTensionText(Integer Index) const {
  if (Index < 0 || Index >= Count()) return std::string();
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f%%", std::fabs((double)Points[Index].Tension) * 100.0);
  const Integer steps = GetPointSteps(Index);
  if (steps < 0) return buf;
  const Integer n = steps + 1;
  return std::to_string(n) + " step" + (n > 1 ? "s" : "") + " / " + buf;
}

// ---------------------------------------------------------------------------
// Loop.

Integer TCustomMEnvelope::GetLoopEnd() const {
  // Unlike LiveLoopEndInUse, this answers -1 without a loop start, even when LoopEnd marks a
  // sustain point.
  if (LoopStart < 0) return -1;
  const Integer last = Count() - 1;
  if (LoopEnd < 0) return last;
  return std::min(LoopEnd, last);
}

void TCustomMEnvelope::SetLoop(Integer Start, Integer End) {
  if (!(Options & envLoopAllowed)) return;
  LoopEnd = End;
  LoopStart = Start;
  // A start at or past the end leaves only the end, where AdvanceCursor holds until the release.
  if (End >= 0 && Start >= End) LoopStart = -1;
  // Setting the end point to its own delta and level leaves it unchanged, but SetPoint then copies
  // that level to the loop start and recalculates.
  const Integer i = LiveLoopEndInUse();
  if (i >= 0)
    SetPoint(i, false, Points[i].Delta, Points[i].Level);
  else
    Recalculate();
}

void TCustomMEnvelope::MakeAllLoop() {
  if (!(Options & envLoopAllowed) || Points.empty()) return;
  if (LoopStart == 0 && GetLoopEnd() == Count() - 1) return;
  if (Points.front().Level != Points.back().Level) {
    // With delta 0 the closing point returns to the first level without adding time.
    const Integer i = AppendPoint(0, Points.front().Level, 0);
    Points[i].Kind = 2;
  }
  SetLoop(0, Count() - 1);
}

// ---------------------------------------------------------------------------
// Clean-up.

void TCustomMEnvelope::RemoveRedundantPoints() {
  const Integer n = Count();
  auto fixed = [&](Integer j) {
    return Points[j].PointFlag != 0 || j == MarkIndex || j == LoopStart || j == LoopEnd;
  };
  // Points are only marked here, so indexes stay valid during the scan; PackPoints removes them
  // and moves the stored indexes.
  for (Integer i = 1; i <= n - 2; ++i) {
    if (fixed(i - 1) || fixed(i) || fixed(i + 1)) continue;
    const TMEnvPoint &p = Points[i], &prev = Points[i - 1], &next = Points[i + 1];
    if (p.Level != prev.Level) continue;
    if (p.Level == next.Level || (p.Kind == 2 && next.Kind == 2)) Points[i].Kind = EnvKindDeleted;
  }
  PackPoints();
}

void TCustomMEnvelope::PackPoints() {
  const Integer n = Count();
  std::vector<Integer> newIndex(n, -1);
  TMEnvPoints kept;
  kept.reserve(n);
  double carry = 0;
  Integer lastRemovedAt = -1;  // position, in the new numbering, of the last removed point
  for (Integer i = 0; i < n; ++i) {
    TMEnvPoint p = Points[i];
    if (p.Kind == EnvKindDeleted) {
      // Removed deltas pass to the next kept point: 0, 1, 2, 3 without point 1 become 0, 3, 3.
      // Those behind the last kept point are dropped.
      carry += p.Delta;
      lastRemovedAt = (Integer)kept.size();
      continue;
    }
    p.Delta = (Single)(p.Delta + carry);
    carry = 0;
    newIndex[i] = (Integer)kept.size();
    kept.push_back(p);
  }
  // An index on a removed point becomes -1; one outside the points stays as it is.
  auto follow = [&](Integer& v) {
    if (v >= 0 && v < n) v = newIndex[v];
  };
  follow(MarkIndex);
  follow(LoopStart);
  follow(LoopEnd);
  Points = std::move(kept);
  if (lastRemovedAt >= 0 && LoopStart >= 0 && LoopEnd == -1 && lastRemovedAt >= Count() - 1)
    SetLoop(LoopStart, -1);
  Recalculate();
}

void TCustomMEnvelope::TruncateToLength() {
  if (Length == EnvNoLength) return;
  // The point on the curve goes in before the cut, so the shortened envelope ends at the level it
  // had at Length.
  const Integer i = InsertPointOnCurve(Length);
  if (i + 1 < Count()) Points.resize(i + 1);
  RemoveRedundantPoints();
}

void TCustomMEnvelope::FitToLength() {
  if (Length == EnvNoLength) return;
  if (Points.empty()) {
    InsertPoint(0, DefaultLevel(), 0);
  } else if (Points[0].Delta > 0) {
    // The point at time 0 goes in front of the first one (InsertPoint
    // never inserts before point 0), so a fitted envelope stays as it is.
    TMEnvPoint p;
    p.Level = Points[0].Level;
    Points.insert(Points.begin(), p);
    ShiftPointIndexes(0, 1);
    Recalculate();
  }
  // Length 1 and duration 4 multiply the deltas by 0.25. An envelope without duration gets another
  // point at Length instead. The scaling does not recalculate, so the caller has to.
  const double D = GetDuration();
  if (D <= 0)
    InsertPoint(Length, Points.back().Level, 0);
  else
    ScaleDeltas(Length / D);
}

// A greedy walk: k is the last kept point, and from i on it tries to drop B points, then b, then
// one. If none of these fits, i is kept and becomes the new k. For 10000 points B is 100 and b is
// 10, so long straight stretches take few tests.
void TCustomMEnvelope::DecimatePass(double Tol, double Weight, double RangeStart, double RangeEnd) {
  DeltasToTimes();
  const TMEnvPoints orig = Points;  // times and levels as they were before the pass
  const Integer n = Count();
  const Integer B = std::max<Integer>(16, (Integer)Round(std::sqrt((double)n)));
  const Integer b = (Integer)Round(std::sqrt((double)B));
  auto eligible = [&](Integer j) {
    const double t = orig[j].Delta;
    if (t < RangeStart || t > RangeEnd || IsLockedPoint(j)) return false;
    // Removing j stretches the segment that ends at j + 1, so that segment has to be a straight
    // line.
    const TMEnvPoint& f = orig[j + 1];
    return IsTensionKind(f.Kind) && f.Tension == 0;
  };
  Integer k = 0, i = 1;
  while (i < n - 1) {
    Integer limit = i - 1;
    for (Integer j = i; j <= n - 2 && j < i + B; ++j) {
      if (!eligible(j)) break;
      limit = j;
    }
    auto removable = [&](Integer e) {
      if (e > limit) return false;
      const double tk = orig[k].Delta, lk = orig[k].Level;
      const double te = orig[e + 1].Delta, le = orig[e + 1].Level;
      if (!(te > tk)) return false;
      // Tests all original points since k, including those already dropped, so the errors of
      // successive runs cannot add up.
      for (Integer j = k + 1; j <= e; ++j) {
        const double line = lk + (le - lk) * (orig[j].Delta - tk) / (te - tk);
        const double dev = std::fabs(line - orig[j].Level);
        if (!(dev < Tol)) return false;
        // The weight tightens the test where neighbours lie far apart: with Weight 200, Tol 0.01
        // and 0.1 between them, the deviation must stay below 0.0005.
        if (Weight != 0 && !(dev * (orig[j + 1].Delta - orig[j - 1].Delta) * Weight < Tol)) return false;
      }
      return true;
    };
    Integer run = 0;
    for (Integer len : {B, b, 1})
      if (len >= 1 && removable(i + len - 1)) {
        run = len;
        break;
      }
    if (run > 0) {
      for (Integer j = i; j < i + run; ++j) Points[j].Kind = EnvKindDeleted;
      i += run;
    } else {
      k = i;
      ++i;
    }
  }
  // PackPoints adds up deltas, so the times have to be turned back before it runs.
  TimesToDeltas();
  PackPoints();
}

void TCustomMEnvelope::DecimatePoints(double Threshold, double RangeStart, double RangeEnd) {
  if (Count() < 2) return;
  RemoveRedundantPoints();
  ShowThreadProgressText(this, "Decimating envelope points...", 0, 1);
  if (RangeStart < 0) {
    RangeStart = 0;
    RangeEnd = 2147483647.0;
  }
  // The first pass drops only points that lie practically on a line; the second applies the
  // caller's threshold to what is left.
  DecimatePass(kTiny20, 0, RangeStart, RangeEnd);
  if (Threshold > kTiny20) {
    ShowThreadProgress(this, 1, 1);
    DecimatePass(Threshold, 200, RangeStart, RangeEnd);
  }
}

// ---------------------------------------------------------------------------
// Reshaping.

void TCustomMEnvelope::FlipVertically() {
  for (TMEnvPoint& p : Points) p.Level = 1.0f - p.Level;
  Recalculate();
}

void TCustomMEnvelope::NormalizeLevels(double Low, double High) {
  double lo = 100, hi = -100;
  for (const TMEnvPoint& p : Points) {
    lo = std::min(lo, (double)p.Level);
    hi = std::max(hi, (double)p.Level);
  }
  // Equal levels are left alone, since hi - lo would be a zero divisor. Otherwise the lowest level
  // becomes Low and the highest High.
  if (lo != hi && !Points.empty()) {
    for (TMEnvPoint& p : Points) p.Level = (Single)(Low + (p.Level - lo) * (High - Low) / (hi - lo));
  }
  Recalculate();
}

void TCustomMEnvelope::SmoothAbruptChanges() {
  for (Integer i = 1; i < Count(); ++i) {
    TMEnvPoint &p = Points[i], &prev = Points[i - 1];
    if (!(p.Delta < 0.04) || !CanMovePoint(i - 1)) continue;
    if (i - 1 == LoopStart || i - 1 == LoopEnd || !IsTensionKind(p.Kind)) continue;
    // Takes time from the previous segment, so point i keeps its place. A jump of 0.5 with delta 0
    // takes 0.04 * 0.5 = 0.02, or all of the previous delta if that is shorter.
    const double m = std::min((0.04 - p.Delta) * std::fabs((double)p.Level - prev.Level), (double)prev.Delta);
    p.Delta = (Single)(p.Delta + m);
    prev.Delta = (Single)(prev.Delta - m);
  }
  Recalculate();
}

// ---------------------------------------------------------------------------
// The editor's ADSR and LFO kinds.

void UpdateADSRScales(const TCustomMEnvelope& Env, TMEnvADSR& A) {
  for (int i = 0; i < 4; ++i) A.Scales[i] = (Single)A.Knobs[i] * (1.0f / 128.0f);
  // Holds the raw bits of the third scale, not its numeric value, and 0 when no loop end is set.
  A.SustainWord = Env.LoopEnd < 0 ? 0 : std::bit_cast<Integer>(A.Scales[2]);
}

Int64 LFOPhaseIncrement(const TMEnvLFO& L, double Step) {
  const double k = L.Speed / 65536.0;
  // A full turn of the phase is 2^32. At Speed 65536 the power term is 10000, so a Step of 1 would
  // advance 16 turns; the cap limits one call to 3 * 2^28, three sixteenths of a turn.
  double v = (std::pow(10001.0, k) - 1.0) * 6871947.6736 * Step;
  if (v > 805306368.0) v = 805306368.0;
  return Round(v);
}

// Agrees with LFOPhaseIncrement: K = 65536 gives 625 / 10000 = 0.0625, or 16 turns per unit. K = 0
// gives infinity.
double LFOSpeedToPeriod(double K) { return 625.0 / (std::pow(10001.0, K / 65536.0) - 1.0); }

// The inverse of LFOSpeedToPeriod: a period of 0.0625 gives back 65536.
double LFOPeriodToSpeed(double Period) { return 65536.0 * std::log(625.0 / Period + 1.0) / std::log(10001.0); }

double GetLFOPhase(const TMEnvLFO& L) { return L.Phase / 4294967296.0; }

// The cast to 32 bits drops whole turns, so 1.0 becomes 0 and 0.25 becomes 2^30.
void SetLFOPhase(TMEnvLFO& L, double X) { L.Phase = (Cardinal)(UInt64)Round(X * 4294967296.0); }

// ---------------------------------------------------------------------------
// The envelope stream.

TEnvStreamStatus TCustomMEnvelope::LoadOrSaveStream(TStream* Stream, Integer Save) {
  return Save != 0 ? SaveStream(Stream) : LoadStream(Stream);
}

// The record is three integers, 24 bytes for each point and five integers at the end. LoadStream
// depends on this order.
TEnvStreamStatus TCustomMEnvelope::SaveStream(TStream* S) {
  std::vector<uint8_t> buf;
  buf.reserve(12 + 24 * std::min<size_t>(Points.size(), 4096) + 20);
  Put<Integer>(buf, HeaderWord);
  Put<Integer>(buf, kStreamVersion);
  Put<Integer>(buf, Count());
  for (const TMEnvPoint& p : Points) {
    Put<double>(buf, p.Delta);
    Put<double>(buf, p.Level);
    const size_t at = buf.size();
    buf.resize(at + 8);
    std::memcpy(buf.data() + at, &p.Tension, 8);
    // Flushing at 64 KB keeps the buffer small however many points there are.
    if (buf.size() >= 65536) {
      S->WriteBuffer(buf.data(), (Integer)buf.size());
      buf.clear();
    }
  }
  for (Integer v : {EnvFlags, FourthIndex, MarkIndex, LoopStart, LoopEnd}) Put<Integer>(buf, v);
  S->WriteBuffer(buf.data(), (Integer)buf.size());
  return esOk;
}

TEnvStreamStatus TCustomMEnvelope::LoadStream(TStream* S) {
  // A refused record leaves the points and indexes in place, but the stream has moved on by what
  // was read.
  Integer word, version, n;
  if (!ReadInt(S, word)) return esBadRecord;
  if (word != HeaderWord) return esOtherKind;
  if (!ReadInt(S, version)) return esBadRecord;
  if (version > kStreamVersion) return esNewerVersion;
  if (version < 0 || !ReadInt(S, n) || n < 0) return esBadRecord;

  // Below version 2 delta and level take four bytes each, except for an eight-byte delta under
  // header word 6. In version 0 the tail is the tension alone. A version 3 point takes 8 + 8 + 8 =
  // 24 bytes.
  const Integer deltaBytes = version >= 2 ? 8 : (HeaderWord == 6 ? 8 : 4);
  const Integer levelBytes = version >= 2 ? 8 : 4;
  const Integer tailBytes = version == 0 ? 4 : 8;
  const Integer pointBytes = deltaBytes + levelBytes + tailBytes;
  // With a known size, a count that cannot fit is refused before reading.
  const Int64 size = S->Size(), pos = S->Position();
  if (size >= 0 && pos >= 0 && (Int64)n * pointBytes + 20 > size - pos) return esBadRecord;

  // Read into a copy; the envelope changes only once the whole record is in.
  TMEnvPoints pts(Points.begin(), Points.begin() + std::min<size_t>(Points.size(), (size_t)n));
  // Caps what is set aside up front, so a large count costs memory only as its data arrives.
  pts.reserve(std::min<size_t>((size_t)n, 65536));
  std::vector<uint8_t> chunk;
  const Integer perChunk = 4096;
  for (Integer first = 0; first < n; first += perChunk) {
    const Integer m = std::min(perChunk, n - first);
    chunk.resize((size_t)m * pointBytes);
    if (!ReadExact(S, chunk.data(), (Integer)chunk.size())) return esBadRecord;
    const uint8_t* q = chunk.data();
    for (Integer j = 0; j < m; ++j) {
      const Integer i = first + j;
      if (i >= (Integer)pts.size()) pts.emplace_back();
      TMEnvPoint& p = pts[i];
      // Version 0 does not store these fields, and the entry may be a copy of a present point, so
      // they are cleared.
      if (version == 0) p.Kind = p.PointFlag = p.Reserved = 0;
      // A delta or level that is not a finite single makes the record bad.
      const double delta = deltaBytes == 8 ? Get<double>(q) : Get<Single>(q);
      const double level = levelBytes == 8 ? Get<double>(q) : Get<Single>(q);
      if (!IsFiniteSingle(delta) || !IsFiniteSingle(level)) return esBadRecord;
      p.Delta = (Single)delta;
      p.Level = (Single)level;
      std::memcpy(&p.Tension, q, tailBytes);
      q += tailBytes;
    }
  }
  // The order is that of SaveStream: EnvFlags, FourthIndex, MarkIndex, LoopStart, LoopEnd.
  Integer idx[5];
  if (!ReadExact(S, idx, 20)) return esBadRecord;

  if (!(Options & envKeepFlags))
    for (TMEnvPoint& p : pts) p.PointFlag = 0;
  // Fitting to the length needs times that only go forward: a negative
  // delta there leaves a duration that a reload fits again differently.
  if (Length != EnvNoLength && std::any_of(pts.begin(), pts.end(), [](const TMEnvPoint& p) { return p.Delta < 0; }))
    return esBadRecord;
  if (!(Options & envLoopAllowed)) idx[2] = idx[3] = idx[4] = -1;
  if (!(Options & envKeepMark)) idx[2] = -1;
  // Fitting to the length can take a delta past the single range: such a
  // record is bad too, and the envelope is put back as it was.
  TMEnvPoints before = std::move(Points);
  const Integer indexesBefore[5] = {EnvFlags, FourthIndex, MarkIndex, LoopStart, LoopEnd};
  auto setIndexes = [&](const Integer* v) {
    EnvFlags = v[0];
    FourthIndex = v[1];
    MarkIndex = v[2];
    LoopStart = v[3];
    LoopEnd = v[4];
  };
  // The members have to be in place first: FitToLength works on them, and it shifts the new
  // indexes when it adds a point at time 0.
  Points = std::move(pts);
  setIndexes(idx);
  FitToLength();
  Recalculate();
  const bool finite = std::all_of(Points.begin(), Points.end(), [](const TMEnvPoint& p) {
    return IsFiniteSingle(p.Delta) && IsFiniteSingle(p.Level);
  });
  if (finite) return esOk;
  Points = std::move(before);
  setIndexes(indexesBefore);
  Recalculate();
  return esBadRecord;
}

TEnvStreamStatus TCustomMEnvelope::LoadOrSaveFile(const std::string& FileName, bool Save) {
  if (Save) {
    // Saved beside the old file and renamed over it: readers of the old
    // file keep its bytes, and a failed save leaves it as it was.
    TSaveFileStream f(FileName);
    const TEnvStreamStatus r = LoadOrSaveStream(&f, -1);
    if (r == esOk) f.Commit();
    return r;
  }
  TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
  return LoadOrSaveStream(&f, 0);
}

// Needed before a copy through a stream: LoadStream refuses a different HeaderWord, and Options
// and Length decide what it keeps and how it fits the times.
void TCustomMEnvelope::CopySettingsTo(TCustomMEnvelope& D) const {
  D.TimeScale = TimeScale;
  D.SetCentre(Centre);
  D.Options = Options;
  D.ClampLevels = ClampLevels;
  D.HeaderWord = HeaderWord;
  D.Length = Length;
  D.SecondScale = SecondScale;
}

// Saves and loads in memory, so this envelope's own load rules apply to the copy. A Source with
// another HeaderWord gives esOtherKind and leaves the points alone.
TEnvStreamStatus TCustomMEnvelope::CopyThroughStream(TCustomMEnvelope& Source) {
  TMemoryStream m;
  Source.LoadOrSaveStream(&m, -1);
  m.SetPosition(0);
  return LoadOrSaveStream(&m, 0);
}

// Create is virtual and supplies an object of the derived type. The unique_ptr frees it if copying
// throws; afterwards the caller owns it.
TCustomMEnvelope* TCustomMEnvelope::Clone() {
  std::unique_ptr<TCustomMEnvelope> c(Create());
  CopySettingsTo(*c);
  c->CopyThroughStream(*this);
  return c.release();
}

// ---------------------------------------------------------------------------
// The mapping curve.

// What MapValue evaluates: a lookup table, or (without one) a copy of the
// points. Immutable once published.
struct TMMapTable {
  std::vector<Single> Entries;  // empty: walk the points
  // Number of samples after the first that equalled it and were left out, so sample i is found at
  // Entries[i - SkippedLead].
  Integer SkippedLead = 0;
  Integer LastIndex = 0;
  Single TableScale = 0;
  TMEnvPoints Points;
  double TimeScale = 1.0;
  double Centre = 0;

  Single First() const {
    if (!Entries.empty()) return Entries.front();
    return Points.empty() ? 0.0f : (Single)(Points.front().Level - Centre);
  }
};

TMMap::TMMap() : TMMap(3) {}

TMMap::TMMap(Integer AHeaderWord) : TCustomMEnvelope(AHeaderWord) { Init(); }

void TMMap::Init() {
  FReaders[0].store(0);
  FReaders[1].store(0);
  // MapDefault and Length are set before Clear, which takes the level and the time of the second
  // point from them.
  MapDefault = (Single)(1.0 - Centre);
  Options = 32;
  Length = 1.0;
  SecondScale = 1.0;
  TMMap::Clear();
  // No table until the first Recalculate: MapValue walks the points.
  auto* t = new TMMapTable;
  t->Points = Points;
  t->TimeScale = TimeScale;
  t->Centre = Centre;
  // A plain store is enough as no reader exists during construction. From here on FTable is never
  // null, which MapValue relies on.
  FTable.store(t);
}

// Unlike Publish, this does not wait for readers, so no MapValue call may still be running.
TMMap::~TMMap() { delete FTable.load(); }

TCustomMEnvelope* TMMap::Create() const { return new TMMap(); }

void TMMap::SetCentre(double C) {
  TCustomMEnvelope::SetCentre(C);
  MapDefault = (Single)(1.0 - Centre);
}

TEnvStreamStatus TMMap::LoadOrSaveStream(TStream* Stream, Integer Save) {
  const TEnvStreamStatus r = TCustomMEnvelope::LoadOrSaveStream(Stream, Save);
  if (Save == 0) Recalculate();
  return r;
}

TCustomMEnvelope* TMMap::Clone() {
  std::unique_ptr<TCustomMEnvelope> c(TCustomMEnvelope::Clone());
  if (TMMap* m = dynamic_cast<TMMap*>(c.get())) {
    m->MapDefault = MapDefault;
    m->DefaultPoints = DefaultPoints;
    m->TableSize = TableSize;
    // The load built a table before TableSize was copied, so it is built again at the right size.
    m->RebuildTable();
  }
  return c.release();
}

// The table is not rebuilt here, so MapValue keeps answering the former curve until a Recalculate.
void TMMap::Clear() {
  EnvFlags = 0;
  FourthIndex = MarkIndex = LoopStart = LoopEnd = -1;
  if (!DefaultPoints.empty()) {
    Points = DefaultPoints;
    return;
  }
  Points.clear();
  AppendPoint(0, DefaultLevel(), 0);
  AppendPoint(Length, DefaultLevel(), 0);
}

// Both ends are fixed in time, so when SetPoint shifts the following points, the last delta makes
// up for the change.
bool TMMap::CanMovePoint(Integer Index) const { return Index >= 1 && Index <= Count() - 2; }

bool TMMap::CanDeletePoint(Integer Index) const { return Index >= 1 && Index <= Count() - 2; }

double TMMap::DefaultLevel() const { return MapDefault; }

bool TMMap::Recalculate() {
  const bool r = TCustomMEnvelope::Recalculate();
  RebuildTable();
  return r;
}

// X is a position on the curve: loop, mark and release have no effect on the walk.
void TMMap::SeekCursor(TMEnvCursor& C, double X) const {
  StartCursor(C);
  AdvancePlain(C, X);
}

void TMMap::RenderSingles(Single* Buffer, Integer N, double Step) const {
  Single level;
  if (IsConstant(level))
    SetSingles((Single)(level - Centre), Buffer, N);
  else
    TCustomMEnvelope::RenderSingles(Buffer, N, Step);
}

void TMMap::RenderDoubles(double* Buffer, Integer N, double Step) const {
  Single level;
  if (IsConstant(level))
    SetDoubles(level - Centre, Buffer, N);
  else
    TCustomMEnvelope::RenderDoubles(Buffer, N, Step);
}

bool TMMap::IsConstant(Single& Level) const {
  if (Points.empty()) return false;
  Level = Points[0].Level;
  for (const TMEnvPoint& p : Points)
    if (p.Level != Level) return false;
  return true;
}

bool TMMap::IsStraightLine() const {
  if (Count() != 2) return false;
  const TMEnvPoint& p = Points[1];
  // Compares bits, so a tension of -0.0 does not count and the curve takes the general path.
  return IsTensionKind(p.Kind) && std::bit_cast<uint32_t>(p.Tension) == 0;
}

bool TMMap::IsDefault() const {
  if (DefaultPoints.empty()) {
    Single level;
    return IsConstant(level) && level == DefaultLevel();
  }
  if (DefaultPoints.size() != Points.size()) return false;
  for (size_t i = 0; i < Points.size(); ++i) {
    const TMEnvPoint &a = Points[i], &b = DefaultPoints[i];
    if (a.Delta != b.Delta || a.Level != b.Level || a.Tension != b.Tension || a.Kind != b.Kind ||
        a.PointFlag != b.PointFlag || a.Reserved != b.Reserved)
      return false;
  }
  return true;
}

// With DefaultPoints cleared, IsDefault tests for a flat line at the default level, which Clear
// can build without stored points.
void TMMap::StoreDefaultPoints() {
  DefaultPoints.clear();
  if (!IsDefault()) DefaultPoints = Points;
}

void TMMap::AssignFromEnvelope(TCustomMEnvelope& Source) { CopyThroughStream(Source); }

const Single* TMMap::Table() const {
  // The pointer belongs to the published table and is valid only until the next Publish. Null
  // means that MapValue walks the points.
  const TMMapTable* t = FTable.load();
  return t && !t->Entries.empty() ? t->Entries.data() : nullptr;
}

// Builds a new table aside and publishes it whole. A flat curve needs one entry and a straight
// line two; others are sampled TableSize times. Without entries the table carries a copy of the
// points instead.
void TMMap::RebuildTable() {
  auto t = std::make_unique<TMMapTable>();
  t->TimeScale = TimeScale;
  t->Centre = Centre;
  Single level;
  if (TableSize < 0) {
    // no table at all
  } else if (IsConstant(level)) {
    t->Entries.assign(1, (Single)(level - Centre));
    SkippedLead = 0;
    LastIndex = 0;
  } else if (IsStraightLine()) {
    t->Entries = {(Single)(Points[0].Level - Centre), (Single)(Points[1].Level - Centre)};
    SkippedLead = 0;
    LastIndex = 1;
    TableScale = (Single)(1.0 / Length);
  } else if (TableSize >= 1) {
    const double step = Length / (TableSize - 1);
    TMEnvCursor c;
    StartPlainCursor(c);
    const Single first = c.Value;
    t->Entries.push_back(first);
    Integer skipped = 0;
    for (Integer i = 1; i < TableSize; ++i) {
      AdvancePlain(c, step);
      // Repeats of the first value are counted, not stored: samples 0, 0, 0, 0.5, 1 give Entries
      // 0, 0.5, 1 with SkippedLead 2 and LastIndex 2. Repeats at the end are dropped below, since
      // the last entry answers all later positions.
      if (t->Entries.size() == 1 && c.Value == first)
        ++skipped;
      else
        t->Entries.push_back(c.Value);
    }
    while (t->Entries.size() > 1 && t->Entries[t->Entries.size() - 2] == t->Entries.back()) t->Entries.pop_back();
    t->Entries.shrink_to_fit();
    SkippedLead = skipped;
    LastIndex = (Integer)t->Entries.size() - 1;
    TableScale = (Single)((TableSize - 1) / Length);
  }
  if (t->Entries.empty())
    t->Points = Points;
  else {
    t->SkippedLead = SkippedLead;
    t->LastIndex = LastIndex;
    t->TableScale = TableScale;
  }
  Publish(t.release());
}

void TMMap::Publish(TMMapTable* Next) {
  // One publisher at a time, because there are only two reader slots. Next is owned by the map
  // from here on.
  std::lock_guard<std::mutex> lock(FPublishLock);
  const TMMapTable* old = FTable.exchange(Next);
  // Readers that start from now on register in the other slot and can only
  // see Next; wait for those of the old slot, then nobody can hold old.
  const UInt64 e = FEpoch.load();
  FEpoch.store(e + 1);
  while (FReaders[e & 1].load(std::memory_order_acquire) != 0) std::this_thread::yield();
  delete old;
}

Single TMMap::MapValue(double X) const {
  UInt64 e;
  for (;;) {
    // If the epoch moved before the reader was counted, Publish may no longer be waiting for that
    // slot, so the count is taken back and tried again. Once the check holds, the table cannot be
    // deleted until the final fetch_sub.
    e = FEpoch.load();
    FReaders[e & 1].fetch_add(1);
    if (FEpoch.load() == e) break;
    FReaders[e & 1].fetch_sub(1, std::memory_order_release);
  }
  const TMMapTable& t = *FTable.load();
  Single v;
  if (std::isnan(X)) {
    v = t.First();
  } else if (t.Entries.empty()) {
    const TPlainView view{t.Points.data(), (Integer)t.Points.size(), t.TimeScale, t.Centre};
    TMEnvCursor c;
    PlainStart(view, c);
    PlainAdvance(view, c, X);
    v = c.Value;
  } else if (t.LastIndex == 0) {
    v = t.Entries[0];
  } else {
    // Positions far outside the table answer its ends; clamp before rounding.
    double b = X * t.TableScale;
    if (!(b > -2.0)) b = -2.0;  // also a NaN product (a zero length)
    b = std::min(b, (double)t.SkippedLead + t.LastIndex + 2.0);
    // Acts as a floor: b = 2.5 gives 2. For a whole b it may give b or b - 1, where a fraction of
    // 0 or 1 leads to the same entry.
    const Int64 i = Round(b - 0.5);
    if (i < t.SkippedLead) {
      v = t.Entries[0];
    } else if (i - t.SkippedLead >= t.LastIndex) {
      v = t.Entries[t.LastIndex];
    } else {
      const size_t j = (size_t)(i - t.SkippedLead);
      // For the samples 0, 0, 0, 0.5, 1 over Length 1, X = 0.625 gives b = 2.5, i = 2 and j = 0,
      // so the answer is 0 + 0.5 * 0.5 = 0.25.
      v = (Single)(t.Entries[j] + (t.Entries[j + 1] - t.Entries[j]) * (b - (double)i));
    }
  }
  // Levels near the limits of a single can still overflow in a segment's
  // arithmetic: the answer is never NaN.
  if (std::isnan(v)) v = t.First();
  // Release order pairs with the acquire load in Publish, so the reads above are finished before
  // the table is deleted.
  FReaders[e & 1].fetch_sub(1, std::memory_order_release);
  return v;
}
