/*
 * Binds the two pitch-analyser entries and creates marks and analysers through them. The first
 * complete binding is cached for good; until then each call tries again. Creation runs after the
 * lock is released, on a copied function pointer.
 */
#include "audio/dsp/ElastiqueSoloist.h"

#include <mutex>

#include "audio/dsp/ElastiqueAPI.h"

namespace {
std::mutex g_lock;
HMODULE g_module = nullptr;
TSolPitchAnCreateInstance g_createAnalyser = nullptr;
TSolPitchAnCreatePitchMarks g_createMarks = nullptr;

bool BindLocked() {
  if (g_module) return true;
  // BindElastique takes its own lock while g_lock is held, so code holding that lock must not call
  // into here.
  HMODULE m = BindElastique();
  if (!m) return false;
  g_createAnalyser = reinterpret_cast<TSolPitchAnCreateInstance>(GetProcAddress(m, "SolPitchAn_CreateInstance"));
  g_createMarks = reinterpret_cast<TSolPitchAnCreatePitchMarks>(GetProcAddress(m, "SolPitchAn_CreatePitchMarks"));
  if (!g_createAnalyser || !g_createMarks) {
    g_createAnalyser = nullptr;
    g_createMarks = nullptr;
    return false;
  }
  // Set last: a non-null module means that both entries are bound.
  g_module = m;
  return true;
}
}  // namespace

bool BindSoloist() {
  std::lock_guard<std::mutex> lock(g_lock);
  return BindLocked();
}

ISolPitchMarks* CreatePitchMarks() {
  TSolPitchAnCreatePitchMarks create;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    create = BindLocked() ? g_createMarks : nullptr;
  }
  ISolPitchMarks* m = create ? create() : nullptr;
  ResetFloatUnits();
  return m;
}

ISolPitchAnalyser* CreatePitchAnalyser(ISolPitchMarks* PitchMarks, Integer Channels, Single SampleRate) {
  TSolPitchAnCreateInstance create;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    create = BindLocked() ? g_createAnalyser : nullptr;
  }
  ISolPitchAnalyser* a = create ? create(PitchMarks, SampleRate, Channels) : nullptr;
  ResetFloatUnits();
  return a;
}
