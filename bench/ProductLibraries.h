// The benchmarks find the system's libraries as the host program does, in
// the folder of the product's programs (the bin folder): it becomes the
// shared-library folder before any start-up object loads a library. A
// benchmark names the libraries it measures with ORBIT_BENCH_NEEDS; when
// one of them does not load, the program ends with an error before any run.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "audio/SmpLoader_Ogg.h"
#include "audio/dsp/DSP_IPP.h"
#include "audio/dsp/ElastiqueAPI.h"
#include "foundation/FontCacheLib.h"
#include "foundation/SharedLibs.h"
#include "graphics/DIBmp_AGG.h"

namespace orbit_bench {

struct TProductFolder {
  TProductFolder() { SharedDllFolder = ORBIT_BIN_DIR "/"; }
};
// After the folder strings themselves (101), before the start-up objects.
[[maybe_unused]] __attribute__((init_priority(102))) static TProductFolder ProductFolder;

struct TLibrary {
  const char* Name;
  bool (*Loaded)();
};
inline const TLibrary VectorMath{"vecmath_v2", [] { return BindIPP() && IPPAvailable(); }};
inline const TLibrary Rasteriser{"vecmath_v2 (vector rasteriser)", [] { return LoadVectorFactory(); }};
inline const TLibrary FontCache{"GlyphDepot", [] { return LoadFontCacheLib(); }};
inline const TLibrary Stretcher{"the time-stretching library", [] { return BindElastique() != nullptr; }};
inline const TLibrary OggCodec{"vorbix", [] { return BindVorbix(); }};

struct TNeeds {
  TNeeds(std::initializer_list<TLibrary> Libraries) {
    for (const TLibrary& l : Libraries)
      if (!l.Loaded()) {
        std::fprintf(stderr, "%s: not found or incomplete in %s\n", l.Name, SharedDllFolder.c_str());
        std::exit(1);
      }
  }
};

}  // namespace orbit_bench

#define ORBIT_BENCH_NEEDS(...) \
  [[maybe_unused]] static const orbit_bench::TNeeds OrbitBenchNeeds { __VA_ARGS__ }
