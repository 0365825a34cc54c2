/*
 * Keeps the timing factors that follow from a renderer's sample rate, maps values to and from a
 * bendable logarithmic scale, and formats levels, pans and pitches as text. A scale must go
 * through InitLogScale first, since both directions only read the factors stored there.
 * LogScaleToValue and ValueToLogScale are inverses for single values. ValuesToLogScale converts a
 * whole array in place, through the vector library when its functions are loaded and through a
 * plain loop otherwise.
 */
#include "audio/dsp/SoundProcs_Renderer.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

#include "audio/dsp/DSP_IPP.h"
#include "audio/dsp/SoundProcs.h"
#include "vcl/SysUtils.h"

// ---- TAudioRenderer ---------------------------------------------------------

TAudioRenderer::TAudioRenderer(TAudioRenderer* Template) {
  // Only the rate is taken from Template; every factor that depends on it is computed afresh.
  SetSampleRate(Template ? Template->SampleRate : 44100);
}

TAudioRenderer::~TAudioRenderer() {
  for (TGrowBuffer& b : ScratchBuffers) b.Release();
}

// Sets the rate together with everything derived from it, so a change of rate must come through
// here. Rate must be positive because it is a divisor.
void TAudioRenderer::SetSampleRate(Integer Rate) {
  SampleRate = Rate;
  SamplePeriod = 1.0 / (Double)Rate;
  RateScale = 44100.0 / (Double)Rate;
  RadiansPerFrame = SamplePeriod * 2.0 * std::numbers::pi;
  NyquistLimit = (Single)((Double)Rate * 0.4999);
  MsScale = (Single)(RateScale * 0.001);
  MsScale10 = MsScale * 10.0f;
  MsScale32768 = MsScale * 32768.0f;
  // A per-frame multiplier that decays to 0.01 after 15 ms: at 44100 Hz that is 661.5 frames and
  // about 0.99306. MsToFrames reads SampleRate, so this has to follow its assignment.
  Release15ms = (Single)std::exp(std::log(0.01) / MsToFrames(15.0));
}

Double TAudioRenderer::MsToFrames(Double Ms) const { return Ms * 0.001 * (Double)SampleRate; }

// ---- conversions ------------------------------------------------------------

Double NoteToHz(Double Note) {
  // LnSemitone is set by the start-up code, which may not have run yet if another static
  // initialiser calls this. Note 57 gives exactly 440 Hz.
  InitSoundProcs();
  return std::exp((Note - 57.0) * LnSemitone) * 440.0;
}

Single AmplitudeToDB(Single Amplitude) {
  int32_t bits;
  std::memcpy(&bits, &Amplitude, sizeof bits);
  // Read as a signed integer, a float's bits are positive only for values above zero (or a NaN
  // with a clear sign bit). Both zeros and all negative amplitudes therefore return minus infinity
  // without reaching the logarithm.
  if (bits > 0) return (Single)(20.0 * std::log10((Double)Amplitude));
  return -INFINITY;
}

// ---- logarithmic scale ------------------------------------------------------

void InitLogScale(TLogScale& Scale, Integer Flags, Double Minimum, Double Maximum, Double Curve) {
  // Cubing gives finer control near a straight scale. At 2^-20 or less, a Curve of about 0.0098,
  // the scale is treated as linear, which avoids dividing by a vanishing bend.
  const Double c = Curve * Curve * Curve;
  Scale.Bend = c;
  Scale.Flags = Flags;
  if (c <= 9.5367431640625e-7) Scale.Flags |= lsLinear;
  Scale.Minimum = Minimum;
  Scale.Maximum = Maximum;
  Scale.InvMaximum = 1.0 / Maximum;
  Scale.MaximumCopy = Maximum;
  Scale.Knee = 0;
  // A linear scale stops here, so the logarithmic factors below are not set and must not be read
  // for it.
  if (Scale.Flags & lsLinear) {
    Scale.ValueFactor = 1.0 / (Maximum - Minimum);
    return;
  }
  // Knee is the position at which Minimum lies when the scale starts at zero. It blends from
  // Minimum / Maximum towards a logarithmic share as c grows: with Minimum 1, Maximum 8 and c 1 it
  // is ln 2 / ln 16 = 0.25. A curved scale needs Minimum and Maximum positive and different.
  if (!(Scale.Flags & lsStartsAtMinimum))
    Scale.Knee = std::numbers::ln2 / std::log(2.0 * Maximum / Minimum) * c + (1.0 - c) * Minimum / Maximum;
  Scale.Bend = c * Maximum / Minimum;
  Scale.LogBend = std::log(Scale.Bend + 1.0);
  Scale.InvLogBend = 1.0 / Scale.LogBend;
  // Stretches the curve over the positions above Knee, so that position 1 lands on Maximum. In the
  // example above, exp(ln 9) - 1 = 8, times the span 7 and InvBend 1/8, plus 1, gives 8.
  Scale.PosFactor = Scale.LogBend / (1.0 - Scale.Knee);
  Scale.ValueFactor = Scale.Bend / (Maximum - Minimum);
  Scale.InvBend = 1.0 / Scale.Bend;
}

Double LogScaleToValue(const TLogScale& Scale, Double Position) {
  const Double span = Scale.Maximum - Scale.Minimum;
  if (Scale.Flags & lsStartsAtMinimum) {
    if (Scale.Flags & lsLinear) return Scale.Minimum + Position * span;
    return Scale.Minimum + (std::exp(Scale.PosFactor * Position) - 1.0) * span * Scale.InvBend;
  }
  if (Scale.Flags & lsLinear) return Position * Scale.Maximum;
  // Below Knee a straight line runs from 0 to Minimum and meets the curve there. With Knee 0.25
  // and Minimum 1, position 0.125 gives 0.5.
  if (Position < Scale.Knee) return Position * Scale.Minimum / Scale.Knee;
  const Double q = Position - Scale.Knee;
  return Scale.Minimum + (std::exp(Scale.PosFactor * q) - 1.0) * span * Scale.InvBend;
}

Double ValueToLogScale(const TLogScale& Scale, Double Value) {
  if (Scale.Flags & lsStartsAtMinimum) {
    if (Scale.Flags & lsLinear) return (Value - Scale.Minimum) * Scale.ValueFactor;
    Double b = (Value - Scale.Minimum) * Scale.ValueFactor;
    // Values below Minimum, and NaN, end up at position 0. The linear branches do not clamp.
    if (!(b > 0)) b = 0;
    return std::log(b + 1.0) * Scale.InvLogBend;
  }
  if (Scale.Flags & lsLinear) return Value * Scale.InvMaximum;
  if (Value >= Scale.Minimum)
    return Scale.Knee +
           std::log((Value - Scale.Minimum) * Scale.ValueFactor + 1.0) * Scale.InvLogBend * (1.0 - Scale.Knee);
  return Value * Scale.Knee / Scale.Minimum;
}

namespace {

// The same steps value by value, for a process without the vector-math library.
void ValuesToLogScalePlain(const TLogScale& Scale, Single* Values, Integer Count, Single UnitScale, Single Factor) {
  const bool fromMinimum = Scale.Flags & lsStartsAtMinimum;
  for (Integer i = 0; i < Count; ++i) {
    Single v = Values[i];
    if (Scale.Flags & lsLinear) {
      v = fromMinimum ? v * (Single)(Scale.ValueFactor * UnitScale * Factor) +
                            (Single)(-Factor * Scale.Minimum * Scale.ValueFactor)
                      : v * (Single)(UnitScale * Factor * Scale.InvMaximum);
    } else if (fromMinimum) {
      v = v * (Single)(UnitScale * Scale.ValueFactor) + (Single)(1.0 - Scale.Minimum * Scale.ValueFactor);
      if (v < 0) v = 0;
      v = std::log(v) * (Single)(Factor * Scale.InvLogBend);
    } else {
      v = v * UnitScale - (Single)Scale.Minimum;
      // Keeps the shortfall under Minimum before v is clamped. The logarithm then contributes 0,
      // and the last term pulls the result down from Knee along the straight part: with Knee 0.25,
      // Minimum 1 and Factor 1, a value of 0.5 gives 0.25 - 0.5 * 0.25 = 0.125.
      const Single below = v > 0 ? 0.0f : v;
      if (v < 0) v = 0;
      v = std::log(v * (Single)Scale.ValueFactor + 1.0f);
      v = v * (Single)(Factor * (1.0 - Scale.Knee) * Scale.InvLogBend) + (Single)(Factor * Scale.Knee) +
          below * (Single)(Factor * Scale.Knee / Scale.Minimum);
    }
    Values[i] = v;
  }
}

}  // namespace

// Replaces each value by Factor times the scale position of value * UnitScale. Work and Work2 are
// scratch space of Count elements each; the linear and plain paths leave them untouched.
void ValuesToLogScale(const TLogScale& Scale, Single* Values, Single* Work, Single* Work2, Integer Count,
                      Single UnitScale, Single Factor) {
  if (Count <= 0) return;
  // The library functions are pointers that may be null, and a single missing one sends the whole
  // array to the plain loop.
  if (!ippsMulC_32f_I || !ippsAddC_32f_I || !ippsThreshold_LT_32f_I || !ippsThreshold_GT_32f || !ippsLn_32f_A11 ||
      !ippsMulC_32f || !ippsAddProductC_32f) {
    ValuesToLogScalePlain(Scale, Values, Count, UnitScale, Factor);
    return;
  }
  const bool fromMinimum = Scale.Flags & lsStartsAtMinimum;
  if (Scale.Flags & lsLinear) {
    if (fromMinimum) {
      ippsMulC_32f_I((Single)(Scale.ValueFactor * UnitScale * Factor), Values, Count);
      ippsAddC_32f_I((Single)(-Factor * Scale.Minimum * Scale.ValueFactor), Values, Count);
    } else {
      ippsMulC_32f_I((Single)(UnitScale * Factor * Scale.InvMaximum), Values, Count);
    }
    return;
  }
  if (fromMinimum) {
    ippsMulC_32f_I((Single)(UnitScale * Scale.ValueFactor), Values, Count);
    ippsAddC_32f_I((Single)(1.0 - Scale.Minimum * Scale.ValueFactor), Values, Count);
    ippsThreshold_LT_32f_I(Values, Count, 0.0f);
    ippsLn_32f_A11(Values, Work, Count);
    ippsMulC_32f(Work, (Single)(Factor * Scale.InvLogBend), Values, Count);
    return;
  }
  ippsMulC_32f_I(UnitScale, Values, Count);
  ippsAddC_32f_I((Single)-Scale.Minimum, Values, Count);
  // Saves the negative part in Work2. This must come before the next call, which overwrites those
  // same values with 0.
  ippsThreshold_GT_32f(Values, Work2, Count, 0.0f);
  ippsThreshold_LT_32f_I(Values, Count, 0.0f);
  ippsMulC_32f_I((Single)Scale.ValueFactor, Values, Count);
  ippsAddC_32f_I(1.0f, Values, Count);
  ippsLn_32f_A11(Values, Work, Count);
  ippsMulC_32f(Work, (Single)(Factor * (1.0 - Scale.Knee) * Scale.InvLogBend), Values, Count);
  ippsAddC_32f_I((Single)(Factor * Scale.Knee), Values, Count);
  ippsAddProductC_32f(Work2, (Single)(Factor * Scale.Knee / Scale.Minimum), Values, Count);
}

// ---- value texts ------------------------------------------------------------

namespace {

String Fixed(Double X, Integer Decimals) { return FloatToStrF(X, ffFixed, 15, Decimals); }

void SignedPercentText(String& Text, Double X, const char* Zero, const char* Negative, const char* Positive) {
  // Rounding comes before the choice of word, so 0.004 already reads as the Zero text, while -0.25
  // reads "25%" followed by the Negative word.
  const Int64 n = Round(X * 100.0);
  if (n == 0)
    Text = Zero;
  else if (n < 0)
    Text = IntToStr((int64_t)-n) + "% " + Negative;
  else
    Text = IntToStr((int64_t)n) + "% " + Positive;
}

// Indexed by UnitIndex + 1, so octaves are unit -1 and Hz is unit 2.
const char* const PitchUnits[4] = {" octave", " semitone", " cent", " Hz"};

}  // namespace

void PanToText(String& Text, Double X) { SignedPercentText(Text, X, "Centered", "left", "right"); }

void SeparationToText(String& Text, Double X) { SignedPercentText(Text, X, "Original", "separated", "merged"); }

void AmpToDBText(String& Text, Double X) {
  // The level ignores the sign but the plain number after it keeps it: -0.5 shows about -6.02 dB,
  // then -0.50.
  const Single db = AmplitudeToDB((Single)std::fabs(X));
  Text = Fixed(db, 2) + "dB  " + Fixed(X, 2);
}

void DBToText(String& Text, Double X) {
  // Equals 10^(X / 20), so -20 dB gives 0.10.
  const Single amp = (Single)std::exp((Double)(Single)X * (std::numbers::ln10 / 20.0));
  Text = Fixed(X, 2) + "dB  " + Fixed(amp, 2);
}

void PercentToText(String& Text, Double X) { Text = IntToStr((int64_t)Round(X * 100.0)) + "%"; }

void PitchOffsetToText(Integer UnitIndex, Integer Decimals, String& Text, Single X) {
  Text = Fixed(X, Decimals);
  // Zero also gets a plus sign; negative numbers already carry their own.
  if (X >= 0) Text = "+" + Text;
  if (UnitIndex >= -1 && UnitIndex <= 2) Text += PitchUnits[UnitIndex + 1];
  // Tests the unrounded offset, so exactly 1 stays singular and 2 semitones reads "+2 semitones"
  // with no decimals. Hz takes no plural.
  if (std::fabs(X) > 1.0f && UnitIndex < 2) Text += "s";
}
