// The audio renderer (constants derived from one sample rate), the
// logarithmic display scale and the value texts of hints and dialogs.
#pragma once
#include <vector>
#include "foundation/AllTools.h"
#include "vcl/SysObject.h"
#include "vcl/SysTypes.h"

class TAudioRenderer : public TObject {
 public:
  // Takes the template's rate, or 44100 without one.
  explicit TAudioRenderer(TAudioRenderer* Template);
  ~TAudioRenderer() override;
  TAudioRenderer(const TAudioRenderer&) = delete;
  TAudioRenderer& operator=(const TAudioRenderer&) = delete;

  virtual void SetSampleRate(Integer Rate);
  Double MsToFrames(Double Ms) const;

  Integer SampleRate = 0;
  std::vector<TGrowBuffer> ScratchBuffers;
  Double SamplePeriod = 0;
  Double RateScale = 0;
  Double RadiansPerFrame = 0;
  Single NyquistLimit = 0;
  Single MsScale = 0;
  Single MsScale10 = 0;
  Single MsScale32768 = 0;
  Single Release15ms = 0;
};

// Flags of TLogScale.
enum : Integer {
  lsStartsAtMinimum = 0x01,  // no linear part below Minimum
  lsLinear = 0x10,
};

struct TLogScale {
  Double Minimum;
  Double Knee;
  Double Bend;
  Double LogBend;
  Double InvLogBend;
  Double PosFactor;
  Double ValueFactor;
  Double InvBend;
  Integer Flags;
  Double MaximumCopy;
  Double Maximum;
  Double InvMaximum;
};

Double NoteToHz(Double Note);
// 20 log10(Amplitude) for a positive amplitude, else minus infinity.
Single AmplitudeToDB(Single Amplitude);

void InitLogScale(TLogScale& Scale, Integer Flags, Double Minimum, Double Maximum, Double Curve);
Double LogScaleToValue(const TLogScale& Scale, Double Position);
Double ValueToLogScale(const TLogScale& Scale, Double Value);
// Count values (each times UnitScale) become their positions times Factor.
// Work and Work2 hold Count Singles each (Work2 only for a scale with a knee).
void ValuesToLogScale(const TLogScale& Scale, Single* Values, Single* Work, Single* Work2, Integer Count,
                      Single UnitScale, Single Factor);

void PanToText(String& Text, Double X);
void SeparationToText(String& Text, Double X);
void AmpToDBText(String& Text, Double X);
void DBToText(String& Text, Double X);
void PercentToText(String& Text, Double X);
// UnitIndex -1 octave, 0 semitone, 1 cent, 2 Hz.
void PitchOffsetToText(Integer UnitIndex, Integer Decimals, String& Text, Single X);
