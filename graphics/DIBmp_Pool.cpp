// Glyph strips (TDIBmp) and the pool of scratch surfaces that painters
// borrow for one paint.
#include <climits>
#include <cmath>
#include <cstdlib>

#include "foundation/QuickLists.h"
#include "graphics/DIBmp_Internal.h"
#include "vcl/Graphics.h"

// ---- TDIBmp ---------------------------------------------------------------------

void TDIBmp::Assign(TPersistent* Source) {
  // Strip settings are taken only from another TDIBmp; with any other source this object keeps its
  // own ILCount and DrawMode.
  if (auto* b = dynamic_cast<TDIBmp*>(Source)) {
    SetILCount(b->ILCount);
    DrawMode = b->DrawMode;
  }
  TDIB::Assign(Source);
}

void TDIBmp::SetILCount(Integer Value) {
  ILCount = Value;
  Changed(this);
}

// ILCount has two meanings by sign: zero or more is the number of glyphs, negative is the glyph
// width in pixels. With -16 and a Width of 70 there are 4 glyphs, and the last 6 columns belong to
// none.
Integer TDIBmp::GetGlyphCount() const { return ILCount >= 0 ? ILCount : Width / -ILCount; }

// Rect is not returned as four edges: Left is the glyph's start, but Right holds its width and
// Bottom its height. GetGlyphRect turns this into a normal rectangle.
void TDIBmp::GetGlyphBounds(Integer Index, TRect& Rect) const {
  // A glyph count of 0 counts as one glyph, which no division can give.
  const double per = ILCount > 0 ? (double)Width / ILCount : 0.0;
  // Adding just under a half before Round rounds fractions up but leaves whole widths alone. 100
  // pixels in 3 glyphs give a width of 34 and starts at 0, 34 and 67.
  const Integer w = ILCount <= 0 ? -ILCount : (Integer)Round(per + 0.49999997);
  Integer left;
  // A negative Index is a pixel offset instead of a glyph number: -40 starts at column 40.
  if (Index <= 0)
    left = -Index;
  else if (ILCount > 0)
    left = (Integer)Round(per * Index + 0.49999997);
  else
    left = Index * w;
  Rect = TRect{left, 0, w, Height};
}

TRect TDIBmp::GetGlyphRect(Integer Index) const {
  TRect b;
  GetGlyphBounds(Index, b);
  return TRect{b.Left, 0, b.Left + b.Right, Height};
}

Integer TDIBmp::GetGlyphWidth() const {
  TRect b;
  GetGlyphBounds(0, b);
  return b.Right;
}

void TDIBmp::DrawRectTo(TDIB* Destination, Integer X, Integer Y, const TRect& Rect) {
  if (!Destination) return;
  // Blending needs both the draw mode and 32-bpp pixels; a strip of another depth is copied
  // opaquely even in dmAlphaBlend.
  if (DrawMode == dmAlphaBlend && BitCount == 32) {
    TRect r = Rect;
    if (!ClipDestRect(Destination, X, Y, r)) return;
    if (Destination->BitCount == 32)
      AlphaBlendRectTo(Destination, X, Y, r, 256);
    else
      AlphaBlendRectToDC(Destination->GetCanvas()->GetHandle(), X + Destination->OriginX, Y + Destination->OriginY,
                         r, 255);
    return;
  }
  CopyRectTo(Destination, X, Y, Rect);
}

void TDIBmp::DrawRectToDC(HDC DC, Integer X, Integer Y, Integer Left, Integer Top, Integer AWidth,
                          Integer AHeight) {
  const TRect r{Left, Top, Left + AWidth, Top + AHeight};
  if (DrawMode == dmAlphaBlend && BitCount == 32)
    AlphaBlendRectToDC(DC, X, Y, r, 255);
  else
    CopyRectToDC(DC, X, Y, r);
}

// ---- scratch pool ---------------------------------------------------------------

namespace {

TQuickList* gScratchPool = nullptr;

// The free mark lives in the surface's own clip, so a borrower must never set ClipRect.Left to
// INT_MAX itself.
inline bool IsFree(const TDIB* D) { return D->ClipRect.Left == INT_MAX; }

TDIB* Entry(Integer I) {
  auto* d = static_cast<TDIB*>(gScratchPool->GetItem(I));
  if (!d) throw Exception("Invalid DIB");
  return d;
}

}  // namespace

// Hands out the first free entry that suits and creates a surface only when none does. The pool
// keeps ownership, so the borrower returns it with ReleaseScratchDIB and does not delete it. A
// reused surface may be larger than asked and still hold old pixels; its clip marks the requested
// area.
TDIB* AcquireScratchDIB(Integer AWidth, Integer AHeight, bool MemoryOnly) {
  AWidth = std::max<Integer>(AWidth, 1);
  AHeight = std::max<Integer>(AHeight, 1);
  CreateScratchDIBPool();
  for (Integer i = 0; i < gScratchPool->Count; ++i) {
    TDIB* d = Entry(i);
    if (!IsFree(d)) continue;
    // Asking for MemoryOnly accepts either kind of surface; asking without it rules out
    // memory-only entries.
    if (!MemoryOnly && d->IsMemoryOnly()) continue;
    if (!d->Image->Bits || d->Width < AWidth || d->Height < AHeight) {
      // A fresh image: one a sharer still holds is left to it.
      auto* img = new TDIBSharedImage();
      // If Allocate throws, the entry has not been touched yet and stays free with its old image.
      try {
        img->Allocate(AWidth, AHeight, false, d->IsMemoryOnly(), nullptr, DIBFormat888, 32);
      } catch (...) {
        delete img;
        throw;
      }
      d->SetImage(img);
    }
    // Replaces the INT_MAX mark, which turns the entry into a borrowed one.
    d->SetClipRect(TRect{0, 0, AWidth, AHeight}, 3);
    return d;
  }
  TDIB* d = TDIB::CreateSized(AWidth, AHeight, 32, MemoryOnly);
  gScratchPool->Add(d);
  return d;
}

// Memory-only surfaces give up their pixels here, and the next acquire allocates them again; other
// surfaces keep theirs for quick reuse.
void ReleaseScratchDIB(TDIB* Surface) {
  if (!Surface) return;
  if (Surface->IsMemoryOnly() && Surface->Image->Bits) {
    if (dib_internal::IsShared(Surface->Image)) {
      // Another surface shares the pixels: the entry lets go of them.
      Surface->SetImage(DIBEmptyImage());
    } else {
      std::free(Surface->Image->Bits);
      Surface->Image->Bits = nullptr;
      // Pixels would otherwise still point into the block just freed.
      Surface->Pixels = nullptr;
    }
  }
  Surface->ClipRect.Left = INT_MAX;
}

void CreateScratchDIBPool() {
  if (!gScratchPool) gScratchPool = new TQuickList();
}

// Deletes borrowed entries too, so no painter may still hold one. The list object itself survives
// and can be filled again.
void FreeScratchDIBs() {
  if (!gScratchPool) return;
  for (Integer i = gScratchPool->Count - 1; i >= 0; --i) {
    auto* d = static_cast<TDIB*>(gScratchPool->GetItem(i));
    // The slot is emptied first, so the list holds no pointer to a surface being destroyed.
    gScratchPool->Items[i] = nullptr;
    delete d;
  }
  gScratchPool->SetCount(0);
  gScratchPool->SetCapacity(0);
}

// ---- the unit's start-up ----------------------------------------------------------

namespace {
TGraphic* NewDIBmp() { return new TDIBmp(); }
}  // namespace

namespace dib_internal {

void CreateScratchPoolAtStartup() {
  CreateScratchDIBPool();
  TPicture::RegisterClipboardFormat(CF_DIB, NewDIBmp);
  TPicture::RegisterFileFormat("dib", "Device Independent Bitmap", NewDIBmp);
}

// The surfaces go before the list that names them. Clearing the pointer makes a later
// FreeScratchDIBs a no-op and lets CreateScratchDIBPool start afresh.
void FreeScratchPoolAtExit() {
  TPicture::UnregisterGraphicClass(NewDIBmp);
  FreeScratchDIBs();
  delete gScratchPool;
  gScratchPool = nullptr;
}

}  // namespace dib_internal
