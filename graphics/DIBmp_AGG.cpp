// Lookup of the vector rasteriser's factory.
#include "graphics/DIBmp_AGG.h"

#include "audio/dsp/DSP_IPP.h"
#include "win/WinLibrary.h"

TAggCreateInstance VectorFactory = nullptr;

bool LoadVectorFactory() {
  VectorFactory = nullptr;
  // The bridge's own start-up loads the library; asking it here makes the
  // order of the two start-ups irrelevant.
  BindIPP();
  HMODULE module = GetIPPModule();
  if (module) VectorFactory = reinterpret_cast<TAggCreateInstance>(GetProcAddress(module, "AggCreateInstance"));
  return VectorFactory != nullptr;
}

namespace {
class TInertVectorContext final : public IVectorContext {
 public:
  // Somewhere for callers to write a table that is never read.
  uint64_t* PaintTable(int32_t) override {
    static uint64_t scratch[256];
    return scratch;
  }
};

struct TVectorFactoryInit {
  TVectorFactoryInit() { LoadVectorFactory(); }
} VectorFactoryInit;
}  // namespace

IVectorContext* InertVectorContext() {
  static TInertVectorContext inert;
  return &inert;
}
