// An envelope that follows the level of an audio sample.
#pragma once
#include "audio/dsp/DSP_MEnvelope.h"

class TWAVSample;

// Options of ComputeFromSample.
enum : Integer {
  cfsKeepLevels = 1,  // normalise only when the peak level is above 1
  cfsBipolar = 2,     // the signal itself, (x + 1) / 2, instead of its magnitude
  cfsSmooth = 4,      // every point becomes a smooth curve (kind 10)
};

// Replaces Env's points by three cascaded attack/release followers of the
// sample's level (mono mix of its channels), thinned by DecimatePoints.
void ComputeFromSample(TCustomMEnvelope& Env, TWAVSample* Sample, Integer Options, double RiseMs, double FallMs);
