// Stand-in of the font-cache library: the entries the system binds by name.
// The shared thread bank runs on threads of its own; the animation timer
// delivers its frames on the thread that first acquired it. The font entries
// are not offered (the binding leaves them nil).
#include "GlyphDepot.h"

#define GLYPHDEPOT_EXPORT extern "C" __attribute__((visibility("default")))

GLYPHDEPOT_EXPORT IThreadBank* AcquireSharedThreadBank(Integer Kind) {
  if (Kind != 1) return nullptr;
  return glyphdepot::AcquireThreadBank();
}

GLYPHDEPOT_EXPORT IAnimTimer* AcquireSharedAnimTimer() { return glyphdepot::AcquireAnimTimer(); }

// The time-stretching library is not available from this stand-in.
GLYPHDEPOT_EXPORT BOOL LoadSharedElastiqueDll(HMODULE* Module, void** Api) {
  if (Module) *Module = nullptr;
  if (Api) *Api = nullptr;
  return FALSE;
}
