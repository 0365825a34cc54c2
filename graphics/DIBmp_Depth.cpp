// TDIB depth conversion, colour tables, the palette cache and exchange with
// the platform's graphics.
#include <algorithm>
#include <cstring>
#include <memory>

#include "graphics/DIBmp_Internal.h"
#include "vcl/Graphics.h"

// ---- default colour tables --------------------------------------------------

void MakeRGBColorTable(Integer R, Integer G, Integer B, RGBQUAD* Table) {
  // Each mask covers one channel's field, and a width of 0 gives mask 0, which the conditionals
  // below turn into a constant 0 instead of a division by zero.
  const Integer rm = (1 << R) - 1, gm = (1 << G) - 1, bm = (1 << B) - 1;
  for (Integer i = 0; i < 256; ++i) {
    RGBQUAD& q = Table[i];
    // Red sits in the top bits, then green, then blue, and each field is stretched to 0..255. With
    // widths 3, 3, 2, index 0xB6 (10110110) has fields 5, 5 and 2, giving 5*255/7 = 182, 182 and
    // 2*255/3 = 170.
    q.rgbRed = (BYTE)(rm ? ((i >> (G + B)) & rm) * 255 / rm : 0);
    q.rgbGreen = (BYTE)(gm ? ((i >> B) & gm) * 255 / gm : 0);
    q.rgbBlue = (BYTE)(bm ? (i & bm) * 255 / bm : 0);
    q.rgbReserved = 0;
  }
}

void MakeDefaultColorTable(Integer BitCount, RGBQUAD* Table) {
  if (BitCount <= 1) {
    // Entry 0 is black, entry 1 becomes white, and the entries a 1-bit index cannot reach stay
    // black.
    std::memset(Table, 0, 256 * sizeof(RGBQUAD));
    Table[1] = RGBQUAD{255, 255, 255, 0};
  } else if (BitCount <= 4) {
    // Four index bits give 16 colours. The masks drop the higher bits, so the same 16 repeat
    // through all 256 entries.
    MakeRGBColorTable(1, 2, 1, Table);
  } else {
    MakeRGBColorTable(3, 3, 2, Table);
  }
}

// ---- palette cache ----------------------------------------------------------

TPaletteItem::~TPaletteItem() {
  // The item owns its GDI palette, so deleting the item invalidates the handle for whoever still
  // holds it. The reference count in ReleasePalette guards against that.
  if (Palette) DeleteObject(Palette);
}

namespace {

class TPaletteCollection : public TCollection {
 protected:
  // GetPalette and ReleasePalette cast items with static_cast, which holds only while the
  // collection creates TPaletteItem objects.
  TCollectionItem* CreateItem() override { return new TPaletteItem(this); }
};

std::unique_ptr<TPaletteManager> gPaletteManager;
// Once set, this stops PaletteManager() from building a second manager during program exit.
bool gPaletteManagerGone = false;

// Declared after gPaletteManager and therefore destroyed before it, so the reset here still works
// on a live unique_ptr. Code that runs later in shutdown gets a null manager.
struct PaletteManagerFinal {
  ~PaletteManagerFinal() {
    gPaletteManager.reset();
    gPaletteManagerGone = true;
  }
} gPaletteManagerFinal;

}  // namespace

TPaletteManager::TPaletteManager() : Items(new TPaletteCollection()) {}

TPaletteManager::~TPaletteManager() { delete Items; }

// Looks for an equal table first and creates a palette only if none matches. Every call counts as
// one reference, so the caller gives the handle back through ReleasePalette and does not delete
// it.
HPALETTE TPaletteManager::GetPalette(const RGBQUAD* Entries, Integer Count) {
  Count = std::clamp<Integer>(Count, 0, 256);
  Integer sum = Count;
  // A cheap filter that ignores order: swapping two entries gives the same sum, so the byte
  // comparison below decides. The largest value is 256 + 256 * 765 = 196096, far from overflow.
  for (Integer i = 0; i < Count; ++i) sum += Entries[i].rgbRed + Entries[i].rgbGreen + Entries[i].rgbBlue;
  for (Integer i = 0; i < Items->Count(); ++i) {
    auto* it = static_cast<TPaletteItem*>(Items->GetItem(i));
    // The comparison covers whole RGBQUADs, so tables that differ only in rgbReserved get separate
    // palettes.
    if (it->Checksum == sum && it->Count == Count && std::memcmp(it->Colors, Entries, 4 * (size_t)Count) == 0) {
      ++it->RefCount;
      return it->Palette;
    }
  }
  auto* it = static_cast<TPaletteItem*>(Items->Add());
  it->Checksum = sum;
  std::memcpy(it->Colors, Entries, 4 * (size_t)Count);
  it->Count = Count;
  // LOGPALETTE is a variable-length structure whose entries run past its declared end, so the
  // buffer has room for the full 256.
  std::vector<uint8_t> buf(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
  // 0x300 is the version number that CreatePalette expects in this header.
  lp->palVersion = 0x300;
  lp->palNumEntries = (WORD)Count;
  for (Integer i = 0; i < Count; ++i)
    lp->palPalEntry[i] = PALETTEENTRY{Entries[i].rgbRed, Entries[i].rgbGreen, Entries[i].rgbBlue, 0};
  it->Palette = CreatePalette(lp);
  it->RefCount = 1;
  return it->Palette;
}

// A handle found in the cache is set to null for the caller and loses one reference. A handle the
// cache does not know is left as it was.
void TPaletteManager::ReleasePalette(HPALETTE& Palette) {
  if (!Palette) return;
  for (Integer i = 0; i < Items->Count(); ++i) {
    auto* it = static_cast<TPaletteItem*>(Items->GetItem(i));
    if (it->Palette == Palette) {
      Palette = nullptr;
      // The last reference deletes the item, and its destructor frees the GDI palette. The return
      // follows at once, so neither the item nor the loop index is used afterwards.
      if (--it->RefCount <= 0) delete it;
      return;
    }
  }
}

TPaletteManager* PaletteManager() {
  // Created on first use. After shutdown the result is null, so callers test it.
  if (!gPaletteManager && !gPaletteManagerGone) gPaletteManager.reset(new TPaletteManager());
  return gPaletteManager.get();
}

namespace dib_internal {
// Clears the handle even if the manager is gone or does not know it, so no stale value stays
// behind.
void ReleaseCachedPalette(HPALETTE& Palette) {
  if (TPaletteManager* m = PaletteManager()) m->ReleasePalette(Palette);
  Palette = nullptr;
}
}  // namespace dib_internal

using namespace dib_internal;

// ---- colour table and palette -------------------------------------------------

void TDIB::SetColorTable(const RGBQUAD* Entries) {
  // Entries must hold 256 colours whatever the depth, since the copy below and SetDIBColorTable
  // read the full table.
  if (External) return;
  // Other TDIBs may use the same image, so it is separated before its table is changed. Image has
  // to be read again after this call.
  Unshare(true);
  std::memcpy(Image->ColorTable, Entries, sizeof(Image->ColorTable));
  // The GDI palette is not rebuilt here; GetPalette does that when it is next asked.
  Image->PaletteDirty = true;
  if (Image->ImageSize > 0 && Image->ColorCount > 0) {
    // The table lives in up to three places: the image, the bitmap selected in the memory DC, and
    // the bitmap header. They must agree, because DrawOnDC reads from either the DC or the header.
    if (Image->MemoryDC) SetDIBColorTable(Image->MemoryDC, 0, 256, Entries);
    // The header takes ColorCount entries rather than 256; with 16 colours that is 64 bytes.
    if (Image->BitmapInfo)
      std::memcpy(reinterpret_cast<uint8_t*>(Image->BitmapInfo) + Image->ColorTableOffset, Entries,
                  4 * (size_t)Image->ColorCount);
  }
  PaletteModified = true;
}

// The palette is made lazily from the current table, and the handle stays the property of the
// cache. An image without a colour table gives null.
HPALETTE TDIB::GetPalette() {
  if (Image->ColorCount <= 0) return nullptr;
  if (Image->PaletteDirty) {
    Image->PaletteDirty = false;
    // The old reference is returned before a new one is taken, which keeps the count balanced. If
    // the manager is already gone, Palette stays null.
    ReleaseCachedPalette(Image->Palette);
    if (TPaletteManager* m = PaletteManager()) Image->Palette = m->GetPalette(Image->ColorTable, Image->ColorCount);
  }
  return Image->Palette;
}

void TDIB::SetPalette(HPALETTE Value) {
  // Zeroed so that entries beyond the palette's own size come out black.
  PALETTEENTRY e[256] = {};
  GetPaletteEntries(Value, 0, 256, e);
  // This method takes ownership of Value and destroys it. A handle from GetPalette belongs to the
  // cache and must not be passed in.
  DeleteObject(Value);
  RGBQUAD t[256];
  // PALETTEENTRY starts with red and RGBQUAD with blue, so the fields are reordered rather than
  // copied as bytes.
  for (int i = 0; i < 256; ++i) t[i] = RGBQUAD{e[i].peBlue, e[i].peGreen, e[i].peRed, 0};
  SetColorTable(t);
}

// ---- depth conversion ---------------------------------------------------------

namespace {

// The leftmost pixel is in the highest bits. At 1 bpp, x = 10 reads byte 1 shifted right by 5; at
// 4 bpp, an even x takes the high nibble.
inline unsigned ReadIndex(const uint8_t* row, Integer x, Integer bits) {
  switch (bits) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    default: return row[x];
  }
}

// Mirrors ReadIndex. Below 8 bpp a byte holds several pixels, so the neighbours' bits are kept: at
// 1 bpp, x = 10 changes only mask 0x20 of byte 1.
inline void WriteIndex(uint8_t* row, Integer x, Integer bits, unsigned v) {
  switch (bits) {
    case 1: {
      const uint8_t m = (uint8_t)(0x80 >> (x & 7));
      row[x >> 3] = (uint8_t)((row[x >> 3] & ~m) | ((v & 1) ? m : 0));
      break;
    }
    case 4:
      if (x & 1)
        row[x >> 1] = (uint8_t)((row[x >> 1] & 0xF0) | (v & 0x0F));
      else
        row[x >> 1] = (uint8_t)((row[x >> 1] & 0x0F) | ((v & 0x0F) << 4));
      break;
    default: row[x] = (uint8_t)v; break;
  }
}

// R, G, B of pixel x of a row of the given depth.
inline void ReadRGB(const TDIBSharedImage& img, const uint8_t* row, Integer x, Byte& r, Byte& g, Byte& b) {
  switch (img.BitCount) {
    case 1:
    case 4:
    case 8: {
      const RGBQUAD& q = img.ColorTable[ReadIndex(row, x, img.BitCount)];
      r = q.rgbRed;
      g = q.rgbGreen;
      b = q.rgbBlue;
      break;
    }
    case 16: {
      const uint32_t v = (uint32_t)row[2 * x] | ((uint32_t)row[2 * x + 1] << 8);
      UnpackDIBPixel(img.PixelFormat, v, r, g, b);
      break;
    }
    case 24:
      b = row[3 * x];
      g = row[3 * x + 1];
      r = row[3 * x + 2];
      break;
    default: {
      uint32_t v;
      // Copied with memcpy, which needs no alignment and breaks no aliasing rule.
      std::memcpy(&v, row + 4 * x, 4);
      UnpackDIBPixel(img.PixelFormat, v, r, g, b);
      break;
    }
  }
}

}  // namespace

void TDIB::ChangeBitDepth(Integer N) {
  if (GetEmpty() || External) return;
  // The loops below index rows as plain pixels, so this has to come before any pointer is taken.
  Decompress();
  // 1. a temporary shares the current image.
  TDIB tmp;
  // Assign shares the image instead of copying it. The temporary keeps the old pixels alive while
  // SetDimensions replaces Image; without it src would dangle.
  tmp.Assign(this);
  TDIBSharedImage* before = Image;
  const Integer B = tmp.BitCount;
  // 2. a blank image of the new depth.
  SetDimensions(Width, Height, N);
  // An unchanged pointer means no new image was made, so source and target would be the same
  // memory.
  if (Image == before) return;
  const TDIBSharedImage& src = *tmp.Image;
  TDIBSharedImage& dst = *Image;
  const uint8_t* sbits = static_cast<const uint8_t*>(src.Bits);
  uint8_t* dbits = static_cast<uint8_t*>(dst.Bits);
  if (!sbits || !dbits) return;
  const Integer w = std::min(src.Width, dst.Width), h = std::min(src.Height, dst.Height);
  // 3. conversion.
  if (N > 8) {
    for (Integer y = 0; y < h; ++y) {
      const uint8_t* s = sbits + (intptr_t)y * src.Stride;
      uint8_t* d = dbits + (intptr_t)y * dst.Stride;
      for (Integer x = 0; x < w; ++x) {
        Byte r, g, b;
        ReadRGB(src, s, x, r, g, b);
        if (N == 16) {
          const uint32_t v = PackDIBPixel(dst.PixelFormat, r, g, b);
          d[2 * x] = (uint8_t)v;
          d[2 * x + 1] = (uint8_t)(v >> 8);
        } else if (N == 24) {
          d[3 * x] = b;
          d[3 * x + 1] = g;
          d[3 * x + 2] = r;
        } else {
          // The top byte is set to opaque; alpha in the source is not carried over.
          const uint32_t v = PackDIBPixel(DIBFormat888, r, g, b) | 0xFF000000u;
          std::memcpy(d + 4 * x, &v, 4);
        }
      }
    }
  } else if (B <= 8 && N > B) {
    // Indices copied unchanged; the new image took over the old table.
    for (Integer y = 0; y < h; ++y) {
      const uint8_t* s = sbits + (intptr_t)y * src.Stride;
      uint8_t* d = dbits + (intptr_t)y * dst.Stride;
      for (Integer x = 0; x < w; ++x) WriteIndex(d, x, N, ReadIndex(s, x, B));
    }
  } else {
    // Down to a default table, each colour mapped to its nearest entry.
    RGBQUAD table[256];
    MakeDefaultColorTable(N, table);
    // This can replace Image through Unshare, which is why the output reference and dbits are
    // fetched again below. The source is unaffected, being held by tmp.
    SetColorTable(table);
    // Built from the table just set, so the index found for a colour is also its index in the
    // image's table.
    HPALETTE pal = GetPalette();
    TDIBSharedImage& out = *Image;
    dbits = static_cast<uint8_t*>(out.Bits);
    for (Integer y = 0; y < h; ++y) {
      const uint8_t* s = sbits + (intptr_t)y * src.Stride;
      uint8_t* d = dbits + (intptr_t)y * out.Stride;
      for (Integer x = 0; x < w; ++x) {
        Byte r, g, b;
        ReadRGB(src, s, x, r, g, b);
        const UINT i = GetNearestPaletteIndex(pal, RGB(r, g, b));
        // 0xFFFFFFFF reports a failed lookup; index 0 is used then, which is black in each default
        // table.
        WriteIndex(d, x, N, i == 0xFFFFFFFFu ? 0 : i);
      }
    }
  }
  Changed(this);
}

// ---- exchange -----------------------------------------------------------------

void TDIB::Assign(TPersistent* Source) {
  if (!Source) {
    Clear();
    return;
  }
  // TDIB is tested first because it is itself a TGraphic and would otherwise be drawn through
  // AssignGraphic instead of sharing its image.
  if (auto* d = dynamic_cast<TDIB*>(Source)) {
    if (d != this) {
      if (d->External) {
        // Foreign pixels cannot be shared: take a private copy of the view's bitmap.
        SetDimensions(d->Width, d->Height, d->BitCount);
        // Source rows are stepped by the signed stride, so a bottom-up view is walked backwards in
        // memory. The loop does nothing if no pixel memory was obtained.
        for (Integer y = 0; y < d->Height && Image->Bits; ++y)
          std::memcpy(static_cast<uint8_t*>(Image->Bits) + (intptr_t)y * Image->Stride,
                      static_cast<const uint8_t*>(d->ExternalBits) + (intptr_t)y * d->Stride,
                      (size_t)std::min(Image->Stride, std::abs(d->Stride)));
      } else {
        SetImage(d->Image);
      }
      DPI = d->DPI;
    }
    Changed(this);
    return;
  }
  if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    AssignBitmap(b);
  } else if (auto* p = dynamic_cast<TPicture*>(Source)) {
    TGraphic* g = p->GetGraphic();
    if (!g) {
      Clear();
      return;
    }
    if (auto* pb = dynamic_cast<TBitmap*>(g))
      AssignBitmap(pb);
    else
      AssignGraphic(g);
  } else if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    AssignGraphic(g);
  } else {
    TGraphic::Assign(Source);
    return;
  }
  Changed(this);
}

void TDIB::AssignBitmap(TBitmap* Source) {
  PALETTEENTRY e[256] = {};
  if (Source->GetPalette()) GetPaletteEntries(Source->GetPalette(), 0, 256, e);
  RGBQUAD table[256];
  for (int i = 0; i < 256; ++i) table[i] = RGBQUAD{e[i].peBlue, e[i].peGreen, e[i].peRed, 0};
  // The table is set before SetDimensions because a new image takes over the table of the one it
  // replaces.
  SetColorTable(table);
  DIBSECTION ds{};
  // GetObject returns the number of bytes it filled in, and that tells a DIB section, which has
  // channel masks, from a plain bitmap, which has none.
  const int n = GetObject(Source->GetHandle(), sizeof(ds), &ds);
  const int bpp = ds.dsBm.bmBitsPixel;
  if (n == GETOBJECT_DIBSECTION_SIZE) {
    if (bpp >= 24 || bpp <= 8)
      PixelFormat = DIBFormat888;
    else
      PixelFormat = DIBPixelFormatFromMasks(ds.dsBitfields[0], ds.dsBitfields[1], ds.dsBitfields[2]);
  } else if (n == GETOBJECT_BITMAP_SIZE) {
    // A plain bitmap carries no masks, so 16 bpp is taken as 5-5-5.
    PixelFormat = bpp == 16 ? DIBFormat555 : DIBFormat888;
  } else {
    return;
  }
  SetDimensions(ds.dsBm.bmWidth, ds.dsBm.bmHeight, bpp);
  if (GetEmpty()) return;
  // Has to precede the use of Image->Bits, so that the clearing and drawing go to memory meant for
  // writing.
  BeginWrite();
  // A source with transparent parts does not cover every pixel; those it skips end up zero.
  std::memset(Image->Bits, 0, (size_t)Image->ImageSize);
  Source->Draw(GetCanvas(), TRect{0, 0, Width, Height});
}

void TDIB::AssignGraphic(TGraphic* Source) {
  // The platform's DCs draw into 32-bit pixels only: the graphic is drawn
  // into a 32-bpp image that then goes down to the 24 bpp it is kept at.
  SetDimensions(Source->GetWidth(), Source->GetHeight(), 32);
  if (GetEmpty()) return;
  BeginWrite();
  std::memset(Image->Bits, 0, (size_t)Image->ImageSize);
  Source->Draw(GetCanvas(), TRect{0, 0, Width, Height});
  ChangeBitDepth(24);
}

void TDIB::AssignTo(TPersistent* Dest) { TGraphic::AssignTo(Dest); }

void TDIB::DrawOnDC(HDC DC, const TRect& Rect, DWORD CopyMode) {
  if (!DC || External || Image->ImageSize == 0) return;
  Decompress();
  const bool indexed = Image->ColorCount > 0;
  HPALETTE oldPalette = nullptr;
  if (indexed) {
    oldPalette = SelectPalette(DC, GetPalette(), FALSE);
    RealizePalette(DC);
  }
  // COLORONCOLOR drops surplus pixels instead of merging them. The DC belongs to the caller, so
  // its old mode and palette are put back at the end.
  const int oldMode = SetStretchBltMode(DC, COLORONCOLOR);
  // GDI batches its calls; flushing completes pending drawing into the bitmap before its bits are
  // read directly.
  GdiFlush();
  // The part of the bitmap that fits the rectangle, at 1:1 from its corner.
  const int w = Rect.Right - Rect.Left, h = Rect.Bottom - Rect.Top;
  // A memory-only image is sent from its bits and header, any other is copied from its DC.
  if (Image->MemoryOnly)
    StretchDIBits(DC, Rect.Left, Rect.Top, w, h, 0, 0, w, h, Image->Bits, Image->BitmapInfo, DIB_RGB_COLORS,
                  CopyMode);
  else
    StretchBlt(DC, Rect.Left, Rect.Top, w, h, Image->MemoryDC, 0, 0, w, h, CopyMode);
  SetStretchBltMode(DC, oldMode);
  if (indexed) SelectPalette(DC, oldPalette, FALSE);
}

void TDIB::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (ACanvas) DrawOnDC(ACanvas->GetHandle(), Rect, SRCCOPY);
}
