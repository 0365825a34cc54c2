// Stand-in of the font-cache library: the entries the system binds by name.
// The shared thread bank runs on threads of its own; the animation timer
// delivers its frames on the thread that first acquired it; fonts are drawn
// with FreeType (GlyphDepotFonts.h).
#include <atomic>

#include "GlyphDepot.h"
#include "GlyphDepotFonts.h"

#define GLYPHDEPOT_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
std::atomic<Integer> g_liveFonts{0};
std::atomic<Integer> g_fontsMade{0};
}  // namespace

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

namespace glyphdepot {
void FontMade() {
  ++g_liveFonts;
  ++g_fontsMade;
}
void FontReleased() { --g_liveFonts; }
}  // namespace glyphdepot

// A font object for a file and a parameter block; never nil for a readable
// block (an unusable one draws nothing).
GLYPHDEPOT_EXPORT IFontCacheFont* FontCache_AcquireFont(const char* FileName, const TFontCacheParams* Params) {
  if (!Params) return nullptr;
  return new glyphdepot::FontObject(FileName ? FileName : "", *Params);
}

// Faces and glyphs stay cached for the process; there is nothing to clean.
GLYPHDEPOT_EXPORT void FontCache_CleanUp() {}

// Live font objects and the number made so far.
GLYPHDEPOT_EXPORT void FontCache_GetStats(Integer* LiveFonts, Integer* FontsMade) {
  if (LiveFonts) *LiveFonts = g_liveFonts.load();
  if (FontsMade) *FontsMade = g_fontsMade.load();
}
