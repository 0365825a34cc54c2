// Internals of the time-stretching library stand-in shared by its units.
#pragma once
#include "ext/elastique/ElastiqueSlots.h"

namespace elastique {

// Channels must be 1 or 2, since the engine's pointer arrays hold two; answers null when
// construction throws.
IElastiqueV3* NewV3Engine(Integer BlockFrames, Integer Channels, Single Rate, Integer Mode);
IElastiquePro* NewProEngine(Integer BlockFrames, Integer Channels, Single Rate, Integer Mode);
// The result is given up through Release, as its table has no Destroy.
IElastiqueResampleSource* NewResampleSource(TElastiqueResampleSourceInputProvider* Provider, Integer Channels,
                                            Single InRate, Single OutRate);
IAuftakt* NewTempoAnalyser(Integer Rate, Integer Channels);
ISolPitchMarks* NewPitchMarks();
ISolPitchAnalyser* NewPitchAnalyser(ISolPitchMarks* Marks, Single Rate, Integer Channels);
// The table has neither Destroy nor Release, so callers cannot free this object.
IElastiqueApi* Api();

}  // namespace elastique
