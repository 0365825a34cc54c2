// Convolution of a range of a sample with an impulse response by FFT block
// convolution (overlap-save), mixed back into the sample, with the
// reverberation tail optionally added behind the range. The impulse comes
// from a sample (a reverb), a frequency response (an EQ curve, made a
// centred linear-phase impulse) or noise (a diffusion impulse).
//
// Result frame n holds the filtered signal at source frame
// First + n - Delay + K - 1 (K the prepared impulse length): for a reverb the
// wet signal is in time with the source, for an EQ the centred impulse's
// delay is taken out. An impulse without frames counts as no impulse.
#pragma once
#include "audio/WAV.h"
#include "vcl/SysObject.h"
#include "vcl/SysTypes.h"

class TFFT;

class TFFTFilter : public TObject {
 public:
  TFFTFilter();
  ~TFFTFilter() override;
  TFFTFilter(const TFFTFilter&) = delete;
  TFFTFilter& operator=(const TFFTFilter&) = delete;

  TWAVSample* Source = nullptr;  // read and overwritten; not owned
  TWAVSample* Impulse;           // the prepared impulse (float, at the common rate)
  TWAVSample* Result;            // the filtered signal of the last Process
  Integer Delay = 0;             // frames the filtered signal lags the source
  Integer ImpulseStart = 0;      // leading silent frames cut from the impulse
  Single DryLevel = 0;
  Single WetLevel = 1;
  Single ImpulseGain = 1;
  Single PeakLevel = 0;  // largest result peak seen by Process (-1: stopped)
  bool KeepTail = true;  // Mix also scales the tail, AddTail adds it
  bool SilenceBefore = true;
  bool SilenceAfter = true;
  // 0 energy-normalised impulse; 1 DC-gain-normalised; 2 the wet signal
  // gets the RMS of the dry range.
  Integer MixMode = 0;
  TFFT* FFT;
  String ProgressPrefix;
  Single StopLevel = -1;  // > 0: Process stops when the result peak reaches it

  void Reset();
  void SetSample(TWAVSample* Sample) { Source = Sample; }
  void SetImpulse(TWAVSample* AImpulse, Integer Mode);
  // Curve: 2^K + 1 frames of gain (channel 0) and phase (channel 1) from
  // DC to Nyquist.
  void SetEQCurve(TWAVSample* Curve, bool Smooth);
  void SetNoiseImpulse(Integer ALength, Integer Seed);
  void PrepareSource(Integer& First, Integer& Last);
  void Process(Integer& First, Integer& Last);
  void Mix(Integer First, Integer Last);
  void AddTail(Integer First, Integer& Last);
  // Smooths Curve in place with a Gaussian of Width (a share of its length).
  static void SmoothCurve(TWAVSample* Curve, Double Width);

  bool HasImpulse() const { return Impulse->Length > 0; }

 private:
  void PrepareImpulse();
  void ClearImpulse();
};
