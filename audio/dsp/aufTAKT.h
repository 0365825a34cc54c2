// Binding of the time-stretching library's tempo analyser.
#pragma once
#include "ext/elastique/ElastiqueSlots.h"

// A new analyser for the rate and channel count, or nil when the library or
// its entry "Auftakt_CreateInstance" is missing.
IAuftakt* AuftaktCreate(Integer Rate, Integer Channels);
