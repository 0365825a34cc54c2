// Drawing DIBs and bitmaps into device contexts: SetDIBitsToDevice,
// StretchDIBits, StretchBlt (COLORONCOLOR, nearest pixel), AlphaBlend, the
// stretch mode, palette selection and the colour table of a DC's bitmap.
// True-colour pictures drawn onto an indexed bitmap take the nearest entry
// of its colour table.
#include "win/WinDIB.h"


#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "win/WinDC.h"
#include "win/WinDIBObjects.h"

namespace {

struct DCExtra {
  int StretchMode = BLACKONWHITE;
  HPALETTE Palette = nullptr;
};

std::mutex gExtraLock;
std::unordered_map<HDC, DCExtra>& Extras() {
  static std::unordered_map<HDC, DCExtra> m;
  return m;
}

// ---- sources ----------------------------------------------------------------

struct PixelSource {
  const uint8_t* Bits = nullptr;
  int Width = 0, Height = 0, BitCount = 32;
  intptr_t Stride = 0;  // bytes from one row (top first) to the next
  const RGBQUAD* Colors = nullptr;
  int ColorCount = 0;
  DWORD Masks[3] = {0xFF0000, 0xFF00, 0xFF};
  bool KeepAlpha = false;
};

inline int LowBit(DWORD m) {
  int n = 0;
  while (m && !(m & 1)) {
    m >>= 1;
    ++n;
  }
  return n;
}

inline uint32_t Channel(uint32_t v, DWORD mask) {
  if (!mask) return 0;
  const int lo = LowBit(mask);
  uint32_t c = (v & mask) >> lo;
  int bits = 0;
  for (DWORD m = mask >> lo; m & 1; m >>= 1) ++bits;
  if (bits >= 8) return (c >> (bits - 8)) & 0xFF;
  c <<= 8 - bits;
  return (c | (c >> bits)) & 0xFF;
}

// The pixel as 0xAARRGGBB (alpha 0 unless the source keeps it).
uint32_t ReadSource(const PixelSource& s, int x, int y) {
  const uint8_t* row = s.Bits + (intptr_t)y * s.Stride;
  switch (s.BitCount) {
    case 1:
    case 4:
    case 8: {
      unsigned i = s.BitCount == 8 ? row[x]
                   : s.BitCount == 4 ? ((x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4)
                                     : (row[x >> 3] >> (7 - (x & 7))) & 1;
      if ((int)i >= s.ColorCount) return 0;
      const RGBQUAD& q = s.Colors[i];
      return ((uint32_t)q.rgbRed << 16) | ((uint32_t)q.rgbGreen << 8) | q.rgbBlue;
    }
    case 16: {
      const uint32_t v = (uint32_t)row[2 * x] | ((uint32_t)row[2 * x + 1] << 8);
      return (Channel(v, s.Masks[0]) << 16) | (Channel(v, s.Masks[1]) << 8) | Channel(v, s.Masks[2]);
    }
    case 24: return ((uint32_t)row[3 * x + 2] << 16) | ((uint32_t)row[3 * x + 1] << 8) | row[3 * x];
    default: {
      uint32_t v;
      std::memcpy(&v, row + 4 * x, 4);
      return s.KeepAlpha ? v : (v & 0xFFFFFF);
    }
  }
}

bool SourceFromInfo(const BITMAPINFO* bmi, const void* bits, PixelSource& s) {
  if (!bmi || !bits) return false;
  const BITMAPINFOHEADER& h = bmi->bmiHeader;
  if (h.biSize < 40 || h.biWidth <= 0 || h.biHeight == 0) return false;
  if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) return false;
  s.BitCount = h.biBitCount;
  if (s.BitCount != 1 && s.BitCount != 4 && s.BitCount != 8 && s.BitCount != 16 && s.BitCount != 24 &&
      s.BitCount != 32)
    return false;
  s.Width = h.biWidth;
  s.Height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  const intptr_t stride = orbit::gdi::DIBStride(s.Width, s.BitCount);
  const uint8_t* after = reinterpret_cast<const uint8_t*>(bmi) + h.biSize;
  if (h.biCompression == BI_BITFIELDS) {
    std::memcpy(s.Masks, after, 12);
    after += 12;
  } else if (s.BitCount == 16) {
    s.Masks[0] = 0x7C00;
    s.Masks[1] = 0x03E0;
    s.Masks[2] = 0x001F;
  }
  if (s.BitCount <= 8) {
    s.Colors = reinterpret_cast<const RGBQUAD*>(after);
    s.ColorCount = (h.biClrUsed && (int)h.biClrUsed < (1 << s.BitCount)) ? (int)h.biClrUsed : 1 << s.BitCount;
  }
  s.KeepAlpha = s.BitCount == 32;
  if (h.biHeight < 0) {
    s.Bits = static_cast<const uint8_t*>(bits);
    s.Stride = stride;
  } else {
    s.Bits = static_cast<const uint8_t*>(bits) + (intptr_t)(s.Height - 1) * stride;
    s.Stride = -stride;
  }
  return true;
}

bool SourceFromDC(HDC hdc, PixelSource& s) {
  HGDIOBJ bm = GetCurrentObject(hdc, OBJ_BITMAP);
  if (!bm) return false;
  if (orbit::gdi::BitmapObject* b = orbit::gdi::AsBitmap(bm)) {
    s.Bits = static_cast<const uint8_t*>(b->Bits);
    s.Width = b->W;
    s.Height = b->H;
    s.BitCount = b->BitCount;
    s.Stride = b->StrideBytes();
    s.Colors = b->Colors;
    s.ColorCount = b->BitCount <= 8 ? 1 << b->BitCount : 0;
    std::memcpy(s.Masks, b->Masks, 12);
    s.KeepAlpha = b->BitCount == 32;
    if (!b->TopDown) s.Bits += (intptr_t)(s.Height - 1) * b->Stride;
    return s.Bits != nullptr;
  }
  auto* o = static_cast<orbit::BitmapObject*>(orbit::LookupGdiObject(bm, orbit::gkBitmap));
  if (!o || !o->Pixels() || o->BitsPerPixel() != 32) return false;
  s.Bits = reinterpret_cast<const uint8_t*>(o->Pixels());
  s.Width = o->Width();
  s.Height = o->Height();
  s.BitCount = 32;
  s.Stride = o->StrideBytes();
  s.KeepAlpha = true;
  return true;
}

// ---- targets ----------------------------------------------------------------

struct PixelTarget {
  // A 32-bit DC surface, or an indexed / 16- / 24-bit section.
  bool Surface = false;
  orbit::DCSurface S;
  orbit::gdi::BitmapObject* Section = nullptr;

  bool Contains(int bx, int by) const {
    if (Surface) return S.clip.Contains(bx, by);
    return bx >= 0 && by >= 0 && bx < Section->Width() && by < Section->Height();
  }
  // Logical to buffer coordinates.
  int BX(int x) const { return Surface ? x + S.logicalOffset.x + S.origin.x : x; }
  int BY(int y) const { return Surface ? y + S.logicalOffset.y + S.origin.y : y; }

  uint32_t Get(int bx, int by) const {
    if (Surface) {
      const uint8_t* row = reinterpret_cast<const uint8_t*>(S.bits) + (intptr_t)by * S.strideBytes;
      uint32_t v;
      std::memcpy(&v, row + 4 * bx, 4);
      return v;
    }
    PixelSource s;
    s.Bits = static_cast<const uint8_t*>(Section->Bits);
    s.BitCount = Section->BitCount;
    s.Stride = Section->StrideBytes();
    if (!Section->TopDown) s.Bits += (intptr_t)(Section->Height() - 1) * Section->Stride;
    s.Colors = Section->Colors;
    s.ColorCount = Section->BitCount <= 8 ? 1 << Section->BitCount : 0;
    std::memcpy(s.Masks, Section->Masks, 12);
    s.KeepAlpha = Section->BitCount == 32;
    return ReadSource(s, bx, by);
  }

  void Put(int bx, int by, uint32_t argb) {
    if (Surface) {
      uint8_t* row = reinterpret_cast<uint8_t*>(S.bits) + (intptr_t)by * S.strideBytes;
      std::memcpy(row + 4 * bx, &argb, 4);
      return;
    }
    orbit::gdi::BitmapObject* b = Section;
    uint8_t* base = static_cast<uint8_t*>(b->Bits);
    uint8_t* row = b->TopDown ? base + (intptr_t)by * b->Stride : base + (intptr_t)(b->Height() - 1 - by) * b->Stride;
    const BYTE r = (BYTE)(argb >> 16), g = (BYTE)(argb >> 8), bl = (BYTE)argb;
    switch (b->BitCount) {
      case 1:
      case 4:
      case 8: {
        const int i = orbit::gdi::NearestColorIndex(b->Colors, 1 << b->BitCount, r, g, bl);
        if (b->BitCount == 8) {
          row[bx] = (uint8_t)i;
        } else if (b->BitCount == 4) {
          uint8_t& c = row[bx >> 1];
          c = (bx & 1) ? (uint8_t)((c & 0xF0) | i) : (uint8_t)((c & 0x0F) | (i << 4));
        } else {
          const uint8_t m = (uint8_t)(0x80 >> (bx & 7));
          row[bx >> 3] = (uint8_t)(i ? (row[bx >> 3] | m) : (row[bx >> 3] & ~m));
        }
        break;
      }
      case 16: {
        uint32_t v = 0;
        const BYTE ch[3] = {r, g, bl};
        for (int k = 0; k < 3; ++k) {
          const DWORD mask = b->Masks[k];
          if (!mask) continue;
          const int lo = LowBit(mask);
          int bits = 0;
          for (DWORD m = mask >> lo; m & 1; m >>= 1) ++bits;
          v |= (((uint32_t)ch[k] >> (8 - std::min(bits, 8))) << lo) & mask;
        }
        row[2 * bx] = (uint8_t)v;
        row[2 * bx + 1] = (uint8_t)(v >> 8);
        break;
      }
      case 24:
        row[3 * bx] = bl;
        row[3 * bx + 1] = g;
        row[3 * bx + 2] = r;
        break;
      default: std::memcpy(row + 4 * bx, &argb, 4); break;
    }
  }
};

bool TargetOf(HDC hdc, PixelTarget& t) {
  HGDIOBJ bm = GetCurrentObject(hdc, OBJ_BITMAP);
  if (bm) {
    orbit::gdi::BitmapObject* b = orbit::gdi::AsBitmap(bm);
    if (b && b->BitCount != 32) {
      // Not a 32-bit buffer: drawn directly into the section, bounded by it.
      t.Section = b;
      return b->Bits != nullptr;
    }
  }
  t.Surface = orbit::GetDCSurface(hdc, &t.S);
  return t.Surface && t.S.bits;
}

// Nearest-pixel stretch of a source rectangle onto a destination one.
int Stretch(PixelTarget& t, int xd, int yd, int wd, int hd, const PixelSource& s, int xs, int ys, int ws, int hs,
            const BLENDFUNCTION* blend) {
  if (wd <= 0 || hd <= 0 || ws <= 0 || hs <= 0) return 0;
  for (int dy = 0; dy < hd; ++dy) {
    const int sy = ys + (int)((int64_t)dy * hs / hd);
    if (sy < 0 || sy >= s.Height) continue;
    const int by = t.BY(yd + dy);
    for (int dx = 0; dx < wd; ++dx) {
      const int sx = xs + (int)((int64_t)dx * ws / wd);
      if (sx < 0 || sx >= s.Width) continue;
      const int bx = t.BX(xd + dx);
      if (!t.Contains(bx, by)) continue;
      uint32_t v = ReadSource(s, sx, sy);
      if (blend) {
        const uint32_t d = t.Get(bx, by);
        const int sca = blend->SourceConstantAlpha;
        uint32_t out = 0;
        if (blend->AlphaFormat & AC_SRC_ALPHA) {
          const int sa = (int)((v >> 24) * sca + 127) / 255;
          for (int c = 0; c < 32; c += 8) {
            const int sc = (int)(((v >> c) & 0xFF) * sca + 127) / 255;
            const int dc = (int)((d >> c) & 0xFF);
            out |= (uint32_t)std::min(255, sc + (dc * (255 - sa) + 127) / 255) << c;
          }
        } else {
          for (int c = 0; c < 32; c += 8) {
            const int sc = (int)((v >> c) & 0xFF), dc = (int)((d >> c) & 0xFF);
            out |= (uint32_t)((sc * sca + dc * (255 - sca) + 127) / 255) << c;
          }
        }
        v = out;
      }
      t.Put(bx, by, v);
    }
  }
  return hd;
}

}  // namespace

// A DC whose state is back at the defaults loses its entry, so the table
// only holds DCs with a changed mode or a selected palette.
static void DropIfDefault(HDC hdc) {
  auto it = Extras().find(hdc);
  if (it != Extras().end() && it->second.StretchMode == BLACKONWHITE && !it->second.Palette) Extras().erase(it);
}

int SetStretchBltMode(HDC hdc, int mode) {
  std::lock_guard<std::mutex> g(gExtraLock);
  int& m = Extras()[hdc].StretchMode;
  const int old = m;
  m = mode;
  DropIfDefault(hdc);
  return old;
}

int GetStretchBltMode(HDC hdc) {
  std::lock_guard<std::mutex> g(gExtraLock);
  auto it = Extras().find(hdc);
  return it == Extras().end() ? BLACKONWHITE : it->second.StretchMode;
}

HPALETTE SelectPalette(HDC hdc, HPALETTE hpal, BOOL) {
  std::lock_guard<std::mutex> g(gExtraLock);
  HPALETTE& p = Extras()[hdc].Palette;
  HPALETTE old = p;
  p = hpal;
  DropIfDefault(hdc);
  return old;
}

UINT RealizePalette(HDC hdc) {
  HPALETTE p;
  {
    std::lock_guard<std::mutex> g(gExtraLock);
    auto it = Extras().find(hdc);
    p = it == Extras().end() ? nullptr : it->second.Palette;
  }
  return p ? GetPaletteEntries(p, 0, 0, nullptr) : 0;
}

void ForgetDCDrawState(HDC hdc) {
  std::lock_guard<std::mutex> g(gExtraLock);
  Extras().erase(hdc);
}

UINT SetDIBColorTable(HDC hdc, UINT iStart, UINT cEntries, const RGBQUAD* prgbq) {
  return SetBitmapColorTable((HBITMAP)GetCurrentObject(hdc, OBJ_BITMAP), iStart, cEntries, prgbq);
}

UINT GetDIBColorTable(HDC hdc, UINT iStart, UINT cEntries, RGBQUAD* prgbq) {
  return GetBitmapColorTable((HBITMAP)GetCurrentObject(hdc, OBJ_BITMAP), iStart, cEntries, prgbq);
}

int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT StartScan,
                      UINT cLines, const void* lpvBits, const BITMAPINFO* lpbmi, UINT ColorUse) {
  if (ColorUse != DIB_RGB_COLORS || StartScan != 0) return 0;
  PixelSource s;
  PixelTarget t;
  if (!SourceFromInfo(lpbmi, lpvBits, s) || !TargetOf(hdc, t)) return 0;
  if ((int)cLines < s.Height) s.Height = (int)cLines;
  const int top = lpbmi->bmiHeader.biHeight < 0 ? ySrc : s.Height - ySrc - (int)h;
  Stretch(t, xDest, yDest, (int)w, (int)h, s, xSrc, top, (int)w, (int)h, nullptr);
  return (int)cLines;
}

int StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc, int SrcWidth,
                  int SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi, UINT iUsage, DWORD rop) {
  if (iUsage != DIB_RGB_COLORS || rop != SRCCOPY) return 0;
  PixelSource s;
  PixelTarget t;
  if (!SourceFromInfo(lpbmi, lpBits, s) || !TargetOf(hdc, t)) return 0;
  const int top = lpbmi->bmiHeader.biHeight < 0 ? ySrc : s.Height - ySrc - SrcHeight;
  return Stretch(t, xDest, yDest, DestWidth, DestHeight, s, xSrc, top, SrcWidth, SrcHeight, nullptr) ? DestHeight : 0;
}

BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc, int wSrc,
                int hSrc, DWORD rop) {
  if (rop != SRCCOPY) return FALSE;
  PixelSource s;
  PixelTarget t;
  if (!SourceFromDC(hdcSrc, s) || !TargetOf(hdcDest, t)) return FALSE;
  return Stretch(t, xDest, yDest, wDest, hDest, s, xSrc, ySrc, wSrc, hSrc, nullptr) ? TRUE : FALSE;
}

BOOL AlphaBlend(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc, int wSrc,
                int hSrc, BLENDFUNCTION ftn) {
  if (ftn.BlendOp != AC_SRC_OVER) return FALSE;
  PixelSource s;
  PixelTarget t;
  if (!SourceFromDC(hdcSrc, s) || !TargetOf(hdcDest, t)) return FALSE;
  s.KeepAlpha = true;
  return Stretch(t, xDest, yDest, wDest, hDest, s, xSrc, ySrc, wSrc, hSrc, &ftn) ? TRUE : FALSE;
}

int GetObject(HGDIOBJ h, int c, LPVOID pv) {
  if (int n = GetObjectBitmap(h, c, pv)) return n;
  auto* o = static_cast<orbit::BitmapObject*>(orbit::LookupGdiObject(h, orbit::gkBitmap));
  if (!o) return 0;
  if (!pv) return GETOBJECT_BITMAP_SIZE;
  if (c < (int)sizeof(BITMAP)) return 0;
  BITMAP bm{};
  bm.bmWidth = o->Width();
  bm.bmHeight = o->Height();
  bm.bmWidthBytes = o->Width() * 4;
  bm.bmPlanes = 1;
  bm.bmBitsPixel = (WORD)o->BitsPerPixel();
  std::memcpy(pv, &bm, sizeof(bm));
  return GETOBJECT_BITMAP_SIZE;
}

