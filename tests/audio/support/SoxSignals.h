// Test signals made by sox (tones, click tracks) and simple measurements.
#pragma once
#include <string>
#include <vector>

bool HaveSox();
// Mono 32-bit float frames of "sox -n -r Rate -c 1 ... synth" with the
// given effect chain (everything after the output file); empty on failure.
std::vector<float> SoxSynth(int Rate, const std::string& Effects);
// Clicks of 2 ms at Bpm for Seconds (times in seconds keep the beat through
// sox's rate change).
std::vector<float> SoxClicks(int Rate, int Bpm, double Seconds);
// Frequency from the rising zero crossings of Data[First, Last).
double ZeroCrossingFrequency(const std::vector<float>& Data, size_t First, size_t Last, double Rate);
// Index one past the last value above Level in magnitude.
size_t AudibleLength(const std::vector<float>& Data, float Level);
