#include "win/WinGdiObject.h"

#include <mutex>
#include <unordered_set>

#include "win/WinDIB.h"
#include "win/WinRegions.h"

namespace {
// Never destroyed: surfaces freed by other units' exit code (the scratch
// pool's) still delete their DCs and bitmaps through the registry.
std::mutex& RegLock() {
  static auto* m = new std::mutex;
  return *m;
}
std::unordered_set<const void*>& Live() {
  static auto* s = new std::unordered_set<const void*>;
  return *s;
}
}  // namespace

namespace orbit {
void RegisterGdiObject(GdiObject* Obj) {
  std::lock_guard<std::mutex> g(RegLock());
  Live().insert(Obj);
}
void UnregisterGdiObject(GdiObject* Obj) {
  std::lock_guard<std::mutex> g(RegLock());
  Live().erase(Obj);
}
GdiObject* LookupGdiObject(const void* Handle, GdiKind Kind) {
  if (!Handle) return nullptr;
  std::lock_guard<std::mutex> g(RegLock());
  if (!Live().count(Handle)) return nullptr;
  GdiObject* o = static_cast<GdiObject*>(const_cast<void*>(Handle));
  if (Kind != gkNone && o->kind != Kind) return nullptr;
  return o;
}
}  // namespace orbit

extern "C" BOOL DeleteObject(HGDIOBJ Obj) {
  orbit::GdiObject* o = orbit::LookupGdiObject(Obj);
  if (!o) return (IsBitmapHandle(Obj) || IsPaletteHandle(Obj)) ? DeleteBitmapOrPalette(Obj) : FALSE;
  if (o->stock) return TRUE;
  if (o->kind == orbit::gkDC) return FALSE;  // DCs go through DeleteDC
  orbit::UnregisterGdiObject(o);
  delete o;
  return TRUE;
}
