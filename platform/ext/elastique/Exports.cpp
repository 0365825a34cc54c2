// Stand-in of the time-stretching library: the entries the system binds by
// name. Stretching runs on Rubber Band, resampling on libsoxr, tempo and
// pitch analysis on aubio.
#include <new>

#include "Elastique.h"

// Gives callers plain C entry points that check their arguments and hand over to the factories in
// namespace elastique. A refused argument yields a null pointer instead of an object, so a caller
// has to test what it gets. The direct variants run through the plain entries and so share their
// checks.
#define ELASTIQUE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The two-channel limit matters further on: the resample source has fixed arrays for two channels.
// A NaN rate fails the comparisons and is refused too.
bool ValidFormat(Integer Channels, Single Rate) { return Channels >= 1 && Channels <= 2 && Rate >= 1000 && Rate <= 768000; }

// The library's API object: options are remembered, nothing else.
class TApi final : public IElastiqueApi {
 public:
  Integer Reserved0() override { return 0; }
  Integer Reserved1() override { return 0; }
  Integer Reserved2() override { return 0; }
  Integer SetOption(Integer, Integer) override { return 0; }
  Integer Reserved4() override { return 0; }
  Integer Prepare() override { return 0; }
};

}  // namespace

// One object serves all callers. It is built on the first call and is not the caller's to delete.
IElastiqueApi* elastique::Api() {
  static TApi api;
  return &api;
}

ELASTIQUE_EXPORT IElastiqueApi* Elastique_GetApi() { return elastique::Api(); }

ELASTIQUE_EXPORT IElastiquePro* ElPro_CreateInstance(Integer BlockFrames, Integer Channels, Single Rate, Integer Mode) {
  // Blocks of 1 to 1048576 frames pass.
  if (BlockFrames < 1 || BlockFrames > (1 << 20) || !ValidFormat(Channels, Rate)) return nullptr;
  return elastique::NewProEngine(BlockFrames, Channels, Rate, Mode);
}

// The last parameter is unnamed, so its value has no effect on the engine.
ELASTIQUE_EXPORT IElastiqueV3* ElProV3_CreateInstance(Integer BlockFrames, Integer Channels, Single Rate, Integer Mode,
                                                      Single) {
  if (BlockFrames < 1 || BlockFrames > (1 << 20) || !ValidFormat(Channels, Rate)) return nullptr;
  return elastique::NewV3Engine(BlockFrames, Channels, Rate, Mode);
}

// The direct variants are the same engines.
ELASTIQUE_EXPORT IElastiquePro* ElProDirect_CreateInstance(Integer BlockFrames, Integer Channels, Single Rate,
                                                           Integer Mode) {
  return ElPro_CreateInstance(BlockFrames, Channels, Rate, Mode);
}

ELASTIQUE_EXPORT IElastiqueV3* ElProV3Direct_CreateInstance(Integer BlockFrames, Integer Channels, Single Rate,
                                                            Integer Mode, Single Reserved) {
  return ElProV3_CreateInstance(BlockFrames, Channels, Rate, Mode, Reserved);
}

#ifndef ELASTIQUE_OMIT_RESAMPLE_SOURCE
ELASTIQUE_EXPORT IElastiqueResampleSource* ElResampleSource_CreateInstance(
    TElastiqueResampleSourceInputProvider* Provider, Integer Channels, Single InRate, Single OutRate, Integer, Single,
    Integer, Integer) {
  // Both rates are checked because the source divides one by the other; the lower bound of 1000
  // rules out a zero divisor.
  if (!Provider || !ValidFormat(Channels, InRate) || !ValidFormat(Channels, OutRate)) return nullptr;
  return elastique::NewResampleSource(Provider, Channels, InRate, OutRate);
}
#endif

ELASTIQUE_EXPORT IAuftakt* Auftakt_CreateInstance(Integer Rate, Integer Channels) {
  // Whole rates up to 768000 convert to Single exactly, so the limits hold without rounding.
  if (!ValidFormat(Channels, (Single)Rate)) return nullptr;
  return elastique::NewTempoAnalyser(Rate, Channels);
}

ELASTIQUE_EXPORT ISolPitchMarks* SolPitchAn_CreatePitchMarks() { return elastique::NewPitchMarks(); }

ELASTIQUE_EXPORT ISolPitchAnalyser* SolPitchAn_CreateInstance(ISolPitchMarks* Marks, Single Rate, Integer Channels) {
  // Marks must be given although NewPitchAnalyser does not use them.
  if (!Marks || !ValidFormat(Channels, Rate)) return nullptr;
  return elastique::NewPitchAnalyser(Marks, Rate, Channels);
}
