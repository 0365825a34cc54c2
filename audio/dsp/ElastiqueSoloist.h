// Binding of the time-stretching library's monophonic pitch analyser.
#pragma once
#include "ext/elastique/ElastiqueSlots.h"

// True when "SolPitchAn_CreateInstance" and "SolPitchAn_CreatePitchMarks"
// are bound; a failure is tried again on the next call.
bool BindSoloist();
ISolPitchMarks* CreatePitchMarks();
ISolPitchAnalyser* CreatePitchAnalyser(ISolPitchMarks* PitchMarks, Integer Channels, Single SampleRate);
