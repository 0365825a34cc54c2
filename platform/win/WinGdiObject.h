// GDI objects: the common base behind HRGN, HDC, HBRUSH, HBITMAP, ... handles.
// A handle is the object's address; the registry tells live objects apart
// from stale or foreign handles. Other parts of the platform (bitmaps,
// fonts, pens) derive their objects from GdiObject.
#pragma once
#include <cstdint>
#include "win/WinTypes.h"

namespace orbit {
enum GdiKind { gkNone = 0, gkRegion = 1, gkDC, gkBrush, gkBitmap, gkPen, gkFont, gkPalette, gkCursor };

struct GdiObject {
  explicit GdiObject(GdiKind k) : kind(k) {}
  virtual ~GdiObject() = default;
  GdiKind kind;
  bool stock = false;  // stock objects ignore DeleteObject
};

// 32-bit pixel storage (B, G, R, A bytes; rows top-down unless stride < 0).
// Bitmaps that can be selected into a memory DC derive from this.
struct BitmapObject : GdiObject {
  BitmapObject() : GdiObject(gkBitmap) {}
  virtual uint32_t* Pixels() = 0;  // first (top) row
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual int StrideBytes() const = 0;  // may be negative
  virtual int BitsPerPixel() const { return 32; }
};

void RegisterGdiObject(GdiObject* Obj);
void UnregisterGdiObject(GdiObject* Obj);
// The live object of a handle, or nil; Kind gkNone accepts every kind.
GdiObject* LookupGdiObject(const void* Handle, GdiKind Kind = gkNone);
}  // namespace orbit
