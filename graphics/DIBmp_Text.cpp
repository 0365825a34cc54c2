// Text on the raster surface: the render request of the font's cached font
// object, pointed at the surface's pixels inside its clip.
#include <cmath>

#include "graphics/DIBmp.h"
#include "graphics/QuickFont.h"
#include "vcl/SysUtils.h"

void TDIB::DrawTextF(TQuickFont* Font, const std::u16string& Text, TQFRect& Rect, Integer Flags, uint32_t Colour,
                     Integer Alpha) {
  if (!Font) return;
  bool measuring = (Flags & QFR_Measure) != 0;
  // A rectangle no surface can hold measures empty and draws nothing.
  for (Double v : {Rect.Left, Rect.Top, Rect.Right, Rect.Bottom})
    if (!(std::fabs(v) <= 1e9)) {
      if (measuring) Rect = TQFRect{};
      return;
    }
  if (!measuring && Alpha < 1) return;
  // Pixels only on a non-empty 32-bpp surface: the library addresses 32-bit pixels.
  bool drawable = BitCount == 32 && Pixels && Width > 0 && Height > 0;
  if (!drawable && !measuring) return;
  TRect saved = ClipRect;
  bool clip = (Flags & QFR_ClipToRect) != 0;
  // The vector context's clip box follows the narrowing and both restores.
  if (clip) {
    TRect r{(Integer)std::nearbyint(Rect.Left), (Integer)std::nearbyint(Rect.Top),
            (Integer)std::nearbyint(Rect.Right), (Integer)std::nearbyint(Rect.Bottom)};
    if (!IntersectClipRect(r, 1)) {
      RestoreClipRect(saved, 1);
      if (measuring) Rect = TQFRect{};
      return;
    }
  }
  // Never past the bitmap, whatever the clip holds.
  TRect c = GetSafeClip();
  bool empty = c.Right <= c.Left || c.Bottom <= c.Top;
  if (empty) c = TRect{ClipRect.Left, ClipRect.Top, ClipRect.Left, ClipRect.Top};
  if (!drawable || empty) Flags |= QFR_MeasureOnly;
  if (!(Flags & QFR_MeasureOnly)) BeginWrite();
  Double b = c.Top - Font->YOffset;
  TFontCacheRequest q{};
  q.Pixels = (Flags & QFR_MeasureOnly) ? nullptr : GetPixelAddress(c.Left, c.Top);
  q.Stride = Stride;
  q.ClipWidth = c.Right - c.Left;
  q.ClipHeight = c.Bottom - c.Top;
  q.Left = Rect.Left - c.Left;
  q.Top = Rect.Top - b;
  q.Right = Rect.Right - c.Left;
  q.Bottom = Rect.Bottom - b;
  q.Text = Text.c_str();
  q.Colour = Colour;
  q.Alpha = Alpha;
  q.Flags = Flags;
  q.XSpacing = Font->XSpacing;
  q.YSpacing = Font->YSpacing;
  q.MaxXSpacing = Font->MaxXSpacing;
  bool rendered = Font->Render(q);
  if (measuring) {
    if (((Flags >> 20) & 3) == 2) b = c.Top;  // the ink box leaves the offset out
    Rect = rendered ? TQFRect{c.Left + q.Left, q.Top + b, c.Left + q.Right, q.Bottom + b} : TQFRect{};
  }
  if (clip) RestoreClipRect(saved, 1);
}

void TDIB::DrawTextF(TQuickFont* Font, const String& Text, TQFRect& Rect, Integer Flags, uint32_t Colour,
                     Integer Alpha) {
  DrawTextF(Font, Utf8ToUtf16(Text), Rect, Flags, Colour, Alpha);
}

void TDIB::DrawText(TQuickFont* Font, const String& Text, TRect& Rect, Integer Flags, uint32_t Colour,
                    Integer Alpha) {
  TQFRect r{(Double)Rect.Left, (Double)Rect.Top, (Double)Rect.Right, (Double)Rect.Bottom};
  DrawTextF(Font, Text, r, Flags, Colour, Alpha);
  if (Flags & QFR_Measure)
    Rect = TRect{(Integer)std::nearbyint(r.Left), (Integer)std::nearbyint(r.Top), (Integer)std::nearbyint(r.Right),
                 (Integer)std::nearbyint(r.Bottom)};
}
