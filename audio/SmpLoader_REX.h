// REX, RX2 and RCY loops through the REX loop library: the slices rendered
// one after the other into a float sample, a marker at each slice start,
// the creator texts as the comment, the tempo from the loop length.
#pragma once
#include "audio/WAV.h"

constexpr Integer rexLoadFailed = 5;

// 0 on success, rexLoadFailed on any failure.
Integer LoadREXFile(const String& FileName, TWAVSample* Sample);
