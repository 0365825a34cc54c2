/*
 * Creates DIB sections and palettes as GDI objects and reads or edits their colour data through
 * handles. CreateDIBSection and CreatePalette check the caller's description, fill an object and
 * register it. Functions taking a handle turn it back into that object with AsBitmap or AsPalette
 * and report a wrong kind through their return value. The pixel pointer handed to the caller is
 * the object's own buffer, so writes through it change the bitmap directly.
 */
#include "win/WinDIB.h"

#include <cstdlib>
#include <cstring>

#include "win/WinDIBObjects.h"
#include "win/WinRegions.h"

namespace orbit::gdi {

// The gkBitmap tag alone does not prove the class, so the dynamic_cast turns a bitmap object of
// another class into null.
BitmapObject* AsBitmap(HGDIOBJ h) { return dynamic_cast<BitmapObject*>(LookupGdiObject(h, orbit::gkBitmap)); }

PaletteObject* AsPalette(HGDIOBJ h) { return static_cast<PaletteObject*>(LookupGdiObject(h, orbit::gkPalette)); }

// Rounds a row up to whole 32-bit words: 3 pixels at 24 bits give (72 + 31) >> 5 = 3 words, or 12
// bytes. The 64-bit product avoids overflow for large widths.
uint32_t DIBStride(int width, int bitCount) {
  return (uint32_t)((((uint64_t)width * (uint64_t)bitCount + 31) >> 5) * 4);
}

}  // namespace orbit::gdi

using namespace orbit::gdi;

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE, DWORD) {
  // Cleared first, so each failure return leaves the caller with a null pixel pointer.
  if (ppvBits) *ppvBits = nullptr;
  if (!pbmi || usage != DIB_RGB_COLORS) return nullptr;
  const BITMAPINFOHEADER& h = pbmi->bmiHeader;
  if (h.biSize < 40 || h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1) return nullptr;
  if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) return nullptr;
  const int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return nullptr;
  const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  const uint64_t stride = DIBStride(h.biWidth, bpp);
  const uint64_t size = stride * (uint64_t)height;
  // With at least one row, this limit also guarantees that the stride fits the int it is stored
  // in.
  if (size == 0 || size > 0x7FFFFFFFu) return nullptr;
  void* bits = std::calloc(1, (size_t)size);
  if (!bits) return nullptr;
  auto* b = new BitmapObject;
  b->W = h.biWidth;
  b->H = height;
  b->BitCount = bpp;
  b->Stride = (int)stride;
  b->TopDown = h.biHeight < 0;
  b->Bits = bits;
  b->Header = h;
  b->Header.biSizeImage = (DWORD)size;
  // Colour data starts biSize bytes in, not at a fixed 40, so longer headers are skipped
  // correctly. For BI_BITFIELDS the three masks come first and any colour table follows them.
  const uint8_t* after = reinterpret_cast<const uint8_t*>(pbmi) + h.biSize;
  if (h.biCompression == BI_BITFIELDS) {
    std::memcpy(b->Masks, after, 12);
    after += 12;
  } else if (bpp == 16) {
    b->Masks[0] = 0x7C00;
    b->Masks[1] = 0x03E0;
    b->Masks[2] = 0x001F;
  } else if (bpp >= 24) {
    b->Masks[0] = 0xFF0000;
    b->Masks[1] = 0xFF00;
    b->Masks[2] = 0xFF;
  }
  if (bpp <= 8) {
    const int n = 1 << bpp;
    // A biClrUsed of 0 means a full table: at 4 bits, 0 copies 16 entries and 10 copies 10, so the
    // caller must supply that many.
    const int used = (h.biClrUsed && (int)h.biClrUsed < n) ? (int)h.biClrUsed : n;
    std::memcpy(b->Colors, after, (size_t)used * 4);
  }
  orbit::RegisterGdiObject(b);
  if (ppvBits) *ppvBits = bits;
  // Casting to GdiObject first makes the handle carry the base-class address.
  return (HBITMAP)(orbit::GdiObject*)b;
}

UINT SetBitmapColorTable(HBITMAP hbm, UINT iStart, UINT cEntries, const RGBQUAD* prgbq) {
  BitmapObject* b = AsBitmap(hbm);
  if (!b || b->BitCount > 8 || !prgbq) return 0;
  const UINT n = 1u << b->BitCount;
  if (iStart >= n) return 0;
  // The check above keeps n - iStart from wrapping. At 8 bits, a request for 10 entries from 250
  // is cut to 6.
  if (cEntries > n - iStart) cEntries = n - iStart;
  std::memcpy(b->Colors + iStart, prgbq, cEntries * 4);
  return cEntries;
}

UINT GetBitmapColorTable(HBITMAP hbm, UINT iStart, UINT cEntries, RGBQUAD* prgbq) {
  BitmapObject* b = AsBitmap(hbm);
  if (!b || b->BitCount > 8 || !prgbq) return 0;
  const UINT n = 1u << b->BitCount;
  if (iStart >= n) return 0;
  if (cEntries > n - iStart) cEntries = n - iStart;
  std::memcpy(prgbq, b->Colors + iStart, cEntries * 4);
  return cEntries;
}

int GetObjectBitmap(HGDIOBJ h, int c, LPVOID pv) {
  if (BitmapObject* b = AsBitmap(h)) {
    BITMAP bm{};
    bm.bmType = 0;
    bm.bmWidth = b->W;
    bm.bmHeight = b->H;
    bm.bmWidthBytes = b->Stride;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = (WORD)b->BitCount;
    bm.bmBits = b->Bits;
    DIBSECTION ds{};
    ds.dsBm = bm;
    ds.dsBmih = b->Header;
    std::memcpy(ds.dsBitfields, b->Masks, 12);
    if (!pv) return GETOBJECT_DIBSECTION_SIZE;
    // A buffer too small for DIBSECTION but large enough for BITMAP receives just the BITMAP part;
    // anything smaller is left untouched.
    if (c >= (int)sizeof(DIBSECTION)) {
      std::memcpy(pv, &ds, sizeof(ds));
      return GETOBJECT_DIBSECTION_SIZE;
    }
    if (c >= (int)sizeof(BITMAP)) {
      std::memcpy(pv, &bm, sizeof(bm));
      return GETOBJECT_BITMAP_SIZE;
    }
    return 0;
  }
  if (PaletteObject* p = AsPalette(h)) {
    if (!pv) return 2;
    if (c < 2) return 0;
    const WORD n = (WORD)p->Count;
    std::memcpy(pv, &n, 2);
    return 2;
  }
  return 0;
}

bool IsBitmapHandle(HGDIOBJ h) { return AsBitmap(h) != nullptr; }
bool IsPaletteHandle(HGDIOBJ h) { return AsPalette(h) != nullptr; }

bool DeleteBitmapOrPalette(HGDIOBJ h) {
  // Checking the kind first keeps other GDI objects from being deleted here.
  if (!AsBitmap(h) && !AsPalette(h)) return false;
  return DeleteObject(h) != FALSE;
}

HPALETTE CreatePalette(const LOGPALETTE* plpal) {
  // The 256-entry cap also keeps the fixed array in GetNearestPaletteIndex large enough.
  if (!plpal || plpal->palVersion != 0x300 || plpal->palNumEntries == 0 || plpal->palNumEntries > 256)
    return nullptr;
  auto* p = new PaletteObject;
  p->Count = plpal->palNumEntries;
  std::memcpy(p->Entries, plpal->palPalEntry, (size_t)p->Count * sizeof(PALETTEENTRY));
  orbit::RegisterGdiObject(p);
  return (HPALETTE)(orbit::GdiObject*)p;
}

UINT GetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, PALETTEENTRY* pPalEntries) {
  PaletteObject* p = AsPalette(hpal);
  if (!p) return 0;
  if (!pPalEntries) return (UINT)p->Count;
  if (iStart >= (UINT)p->Count) return 0;
  if (cEntries > (UINT)p->Count - iStart) cEntries = (UINT)p->Count - iStart;
  std::memcpy(pPalEntries, p->Entries + iStart, cEntries * sizeof(PALETTEENTRY));
  return cEntries;
}

// Compares squared RGB distances; on a tie the lowest index wins, and an empty table yields 0.
// Grey 100 is 30000 from black and 72075 from white, so black is chosen.
int orbit::gdi::NearestColorIndex(const RGBQUAD* table, int count, BYTE r, BYTE g, BYTE b) {
  int best = 0;
  int bestDist = 1 << 30;
  for (int i = 0; i < count; ++i) {
    const int dr = table[i].rgbRed - r, dg = table[i].rgbGreen - g, db = table[i].rgbBlue - b;
    const int d = dr * dr + dg * dg + db * db;
    if (d < bestDist) {
      bestDist = d;
      best = i;
      if (d == 0) break;
    }
  }
  return best;
}

UINT GetNearestPaletteIndex(HPALETTE hpal, COLORREF color) {
  PaletteObject* p = AsPalette(hpal);
  if (!p) return 0xFFFFFFFFu;
  RGBQUAD t[256];
  for (int i = 0; i < p->Count; ++i)
    t[i] = RGBQUAD{p->Entries[i].peBlue, p->Entries[i].peGreen, p->Entries[i].peRed, 0};
  return (UINT)NearestColorIndex(t, p->Count, GetRValue(color), GetGValue(color), GetBValue(color));
}
