// Piano keyboard painting: the bitmap list's octave tiles and pressed keys,
// the extended keyboard's gutter, and the vector keyboard's gutter and keys.
#include <algorithm>
#include <cmath>
#include <vector>

#include "ext/vecmath_v2/vecmath_agg.h"
#include "foundation/AllTools.h"
#include "graphics/QuickFont.h"
#include "ui/MusicControls.h"

namespace {

// Opaque black in DIB pixel form, with alpha in the top byte, so it goes to the drawing calls
// without passing through Px.
const uint32_t kBlack = 0xFF000000u;
const TColor kLayerBlue = 0x3D98FF;

// TColor keeps red in its low byte, so a TColor has to pass through here before a DIB call takes
// it as a pixel.
uint32_t Px(TColor C) { return SwapRBOpaque(C); }

// The weighted sum is left undivided. The divisor 16777216 in Darken26 is 65536 x 256, which
// removes the weights' scale and the /256 in one step and so rounds once.
Integer LumaSum(TColor C) {
  const uint32_t c = (uint32_t)C;
  return (Integer)(c & 0xFF) * LumWeightR + (Integer)((c >> 8) & 0xFF) * LumWeightG +
         (Integer)((c >> 16) & 0xFF) * LumWeightB;
}
// Darkened by 26 x its luma / 256.
TColor Darken26(TColor C) { return LightenColor(C, (SmallInt)MulDivTrunc(LumaSum(C), -26, 16777216)); }
// Darkened by 32 x its luma / 256.
TColor Darken32(TColor C) {
  // Multiplying by 65536 brings the luminance to the scale of LumaSum so that the same divisor
  // fits. A luminance of 128 gives 128 x -32 / 256 = -16, and 255 gives -31 because the division
  // truncates.
  return LightenColor(C, (SmallInt)MulDivTrunc(ColorLuminance(C) * 65536, -32, 16777216));
}

// The octave n whose cell [n x Size, (n + 1) x Size) holds P; 256 octaves
// are added before the division so that it rounds down below 0.
Integer OctaveOf(Integer P, Integer Size) {
  // With P = -1 and Size = 100 this is 25599 / 100 - 256 = 255 - 256 = -1, where a plain division
  // would give 0. The 64-bit sum keeps a large P from overflowing. Size must not be 0.
  return (Integer)(((int64_t)P + 256 * (int64_t)Size) / Size - 256);
}

TQFRect QF(const TRect& R) { return TQFRect{(Double)R.Left, (Double)R.Top, (Double)R.Right, (Double)R.Bottom}; }

}  // namespace

// --- the bitmap list ----------------------------------------------------------------

void TKbDIBmpList::Draw(TQuickMIDIKb_Visual* Control, Integer Offset, const TKbHeldKeys& HeldKeys, Integer Gutter) {
  TQuickControlCanvasEx* canvas = Control ? Control->QuickCanvas() : nullptr;
  TDIB* d = canvas ? canvas->DIB : nullptr;
  if (!d || !HasGeometry() || Glyph->GetEmpty()) return;
  const TRect clip = d->GetClipRect();
  const TRect cell{0, 0, DefaultWidth, DefaultHeight};
  if (Orientation == trHorizontal) {
    // Right is exclusive, hence the -1. With a cell width of 100, Offset 250 and a clip of 0 to
    // 300, octaves 2 to 5 are copied, at x = -50, 50, 150 and 250.
    const Integer last = OctaveOf(clip.Right + Offset - 1, DefaultWidth);
    for (Integer n = OctaveOf(clip.Left + Offset, DefaultWidth); n <= last; ++n)
      Glyph->CopyRectTo(d, n * DefaultWidth - Offset, Gutter, cell);
  } else {
    // Vertically Offset is added to the position instead of subtracted, so converting a clip edge
    // back to an octave subtracts it.
    const Integer last = OctaveOf(clip.Bottom - Offset - 1, DefaultHeight);
    for (Integer n = OctaveOf(clip.Top - Offset, DefaultHeight); n <= last; ++n)
      Glyph->CopyRectTo(d, Gutter, Offset + n * DefaultHeight, cell);
  }
  // The held keys go on top of the finished tiles through GDI, so without a memory DC the keyboard
  // still appears, but with no key shown as pressed.
  const HDC dc = d->GetMemoryDC();
  if (!dc) return;
  // A pressed key must stay within what this paint may touch.
  const Integer saved = SaveDC(dc);
  IntersectClipRect(dc, clip.Left, clip.Top, clip.Right, clip.Bottom);
  // Column 1 selects the pressed pictures, which lie one cell width to the right of the plain
  // octave in the same bitmap.
  for (const TKbHeldKey& k : HeldKeys) DrawKey(dc, k.Note, 1, Gutter, Offset);
  RestoreDC(dc, saved);
}

// Copies one key's picture from the given column of the bitmap to its place on screen. A black key
// is a plain rectangle, while a white key's rectangle also covers parts of its black neighbours,
// which have to be clipped away first.
void TKbDIBmpList::DrawKey(HDC DC, Integer Note, Integer Column, Integer Gutter, Integer Offset) {
  if (!DC || !HasGeometry()) return;
  // The double modulo keeps k within 0 to 11 for negative notes too: note -1 gives 11, not -1.
  const Integer k = ((Note % 12) + 12) % 12;
  const TRect& r = KeyRects[k];
  TRect dest;
  GetKeyRect(Note, Offset, dest, Gutter);
  const Integer dx = Column * DefaultWidth;
  const TRect source{r.Left + dx, r.Top, r.Right + dx, r.Bottom};
  if (IsBlackNote(k)) {
    Glyph->CopyRectToDC(DC, dest.Left, dest.Top, source);
    return;
  }
  const Integer saved = SaveDC(DC);
  const Integer octave = Note - k;
  // Neighbours are looked up inside the same octave: k = 0 has none on its left and k = 11 none on
  // its right. For note 60, k is 0, n = -1 is skipped and note 61 is cut out.
  for (Integer n : {k - 1, k + 1}) {
    if (n < 0 || (n > k && k >= 10)) continue;
    TRect e;
    GetKeyRect(octave + n, Offset, e, Gutter);
    ExcludeClipRect(DC, e.Left, e.Top, e.Right, e.Bottom);
  }
  Glyph->CopyRectToDC(DC, dest.Left, dest.Top, source);
  // The exclusions add up in the DC, so they must be undone here or the next held key would be
  // drawn with holes.
  RestoreDC(DC, saved);
}

// --- the extended keyboard's gutter ---------------------------------------------------

void TQuickMIDIKbEx::Paint() {
  TQuickControlCanvasEx* canvas = QuickCanvas();
  TDIB* d = canvas ? canvas->DIB : nullptr;
  // This return also skips the inherited paint at the end, so without a usable bitmap list nothing
  // is drawn.
  if (!FKbBmpList || !d || !FKbBmpList->HasGeometry()) return;
  const bool horizontal = FKbBmpList->Orientation == trHorizontal;
  const Integer g = FGutter;
  d->FillRect(horizontal ? TRect{0, 0, Width(), g - 1} : TRect{0, 0, g - 1, Height()}, Px(Color()), 256);
  // The layer box goes first and the middle note box second, so a middle note inside the layer
  // stays visible on top of it.
  if (LayerRestricts()) {
    TRect lo, hi;
    KeyRect(LayerMinKey, lo);
    KeyRect(LayerMaxKey, hi);
    // The box starts at -1 so that its outer frame line falls outside the control. In the vertical
    // layout higher notes lie further up, so the box runs from the top of the highest key to the
    // bottom of the lowest.
    const TRect box = horizontal ? TRect{lo.Left - 1, -1, hi.Right, g} : TRect{-1, hi.Top - 1, g + 1, lo.Bottom};
    d->FrameAndFillRect(box, kBlack, Px(BlendColors(Color(), kLayerBlue, 128)), 256, 1);
  }
  if (Options.Contains(kbUseMiddleNote)) {
    TRect m;
    KeyRect(MiddleNote, m);
    const TRect box = horizontal ? TRect{m.Left - 1, -1, m.Right, g} : TRect{-1, m.Top - 1, g, m.Bottom};
    d->FrameAndFillRect(box, kBlack, Px(kLayerBlue), 256, 1);
  }
  const Integer w = FKbBmpList->DefaultWidth;
  if (horizontal && w > 0) {
    // Octaves wholly left of the control are skipped.
    Integer n = std::max<Integer>(0, OctaveOf(FScrollOffset - w, w));
    // x and n advance together, so each divider and its label belong to the same octave. With w =
    // 100 and a scroll offset of 50, octave 0 starts at -50 and octave 1 at 50.
    for (Integer x = n * w - FScrollOffset; x < Width(); x += w, ++n) {
      d->FillRect(TRect{x - 1, 0, x, g - 1}, kBlack, 256);
      // The far right bound leaves the label's width open, so a narrow octave does not limit it.
      TRect t{x, 0, 65536, g - 1};
      d->DrawText(QuickFont(), "C" + IntToStr(n), t, 0x8020, kBlack, 256);
    }
    // Drawn after the boxes, so the line along the keys' edge runs unbroken over their lowest row.
    d->FillRect(TRect{0, g - 1, Width(), g}, kBlack, 256);
  }
  TQuickMIDIKb_Visual::Paint();
}

// --- the vector keyboard -----------------------------------------------------------

void TQuickVectorMIDIKb::Paint() {
  TQuickControlCanvasEx* canvas = QuickCanvas();
  TDIB* d = canvas ? canvas->DIB : nullptr;
  if (!d || !FKbBmpList || !FKbBmpList->HasGeometry()) return;
  // A repaint whose clip begins below the gutter, such as one for the keys alone, skips the text
  // measuring and drawing in PaintGutter.
  if (FGutter > 0 && FVectorList && FVectorList->Orientation == trHorizontal && d->GetClipRect().Top < FGutter)
    PaintGutter(d);
  FKbBmpList->Draw(this, FScrollOffset, FHeldKeys, FGutter);
}

// Paints in layers: background, middle note, the names of the layer's end keys, the octave labels
// that do not collide with those names, and last a veil over what lies outside the layer.
void TQuickVectorMIDIKb::PaintGutter(TDIB* D) {
  const TRect clip = D->GetClipRect();
  const TRect g{clip.Left, 0, clip.Right, FGutter};
  D->FillRect(g, Px(Darken26(WhiteColors[0])), 256);
  if (Options.Contains(kbUseMiddleNote)) {
    TRect m;
    KeyRect(MiddleNote, m);
    D->FillRect(TRect{m.Left, g.Top, m.Right, g.Bottom}, Px(Darken26(WhiteColors[2])), 256);
  }
  const TDispMetrics* metrics = GetControlDispMetrics(this);
  const Integer lw = metrics ? metrics->LineWidth : 1;
  TQuickFont* font = QuickFont();
  const uint32_t ink = font->GetColorPixel();
  const bool layer = LayerRestricts();
  TRect b{};
  TQFRect first{}, second{};
  if (layer) {
    TRect lo, hi;
    KeyRect(LayerMinKey, lo);
    KeyRect(LayerMaxKey, hi);
    b = TRect{lo.Left, g.Top, hi.Right, g.Bottom};
    const TRect in{b.Left + lw, b.Top, b.Right - lw, b.Bottom};
    const String minName = MIDINoteName(LayerMinKey), maxName = MIDINoteName(LayerMaxKey);
    // This first DrawTextF call replaces the open right bound 65536 with the text's real extent.
    // The name is drawn by a second call, and only if that extent fits between the layer's edges.
    first = TQFRect{(Double)in.Left, (Double)in.Top, 65536, (Double)in.Bottom};
    D->DrawTextF(font, minName, first, 0x188020, ink, 256);
    if (first.Left >= in.Left && first.Right <= in.Right) {
      TQFRect r = QF(in);
      D->DrawTextF(font, minName, r, 0x8020, ink, 256);
    }
    second = TQFRect{-65536, (Double)in.Top, (Double)in.Right, (Double)in.Bottom};
    D->DrawTextF(font, maxName, second, 0x188021, ink, 256);
    // The upper name must also clear the lower one. With the lower name at 10 to 40 and the inner
    // right edge at 50, an upper name 20 wide would start at 30 and is left out.
    if (second.Left >= first.Right && second.Right <= in.Right) {
      TQFRect r = QF(in);
      D->DrawTextF(font, maxName, r, 0x8021, ink, 256);
    }
  }
  const Integer w = FVectorList->DefaultWidth;
  if (w > 0) {
    Integer n = std::max<Integer>(0, OctaveOf(clip.Left + FScrollOffset - w, w));
    for (Integer x = n * w - FScrollOffset; x < clip.Right; x += w, ++n) {
      const String text = "C" + IntToStr(n);
      TQFRect r{(Double)(x + lw), 0, 65536, (Double)FGutter};
      if (layer) {
        // Measuring overwrites the rectangle, so it works on a copy and r keeps its open bounds
        // for the real drawing.
        TQFRect m = r;
        D->DrawTextF(font, text, m, 0x188020, ink, 256);
        auto overlaps = [&m](const TQFRect& o) { return m.Left < o.Right && m.Right > o.Left; };
        // The continue still runs the loop's step, so x and n stay paired after a label is
        // skipped. Rectangles that merely touch do not count as overlapping.
        if (overlaps(first) || overlaps(second)) continue;
      }
      D->DrawTextF(font, text, r, 0x8020, ink, 256);
    }
  }
  // The veil comes after all text so that labels outside the layer fade together with their
  // background.
  if (layer) {
    D->FillRect(TRect{clip.Left, b.Top, b.Left, b.Bottom}, Px(Color()), 176);
    D->FillRect(TRect{b.Right, b.Top, clip.Right, b.Bottom}, Px(Color()), 176);
  }
}

void TKbDIBmpList_Vector::Draw(TQuickMIDIKb_Visual* Control, Integer Offset, const TKbHeldKeys& HeldKeys,
                               Integer Gutter) {
  // The colours, layer and middle note come from the vector keyboard class, so for another kind of
  // control the cast gives null and nothing is drawn.
  auto* kb = dynamic_cast<TQuickVectorMIDIKb*>(Control);
  TQuickControlCanvasEx* canvas = kb ? kb->QuickCanvas() : nullptr;
  TDIB* d = canvas ? canvas->DIB : nullptr;
  if (!d || Orientation != trHorizontal || !HasGeometry()) return;
  const TRect clip = d->GetClipRect();
  Integer v;
  // A black key may lie under the clip's edge at the top and a white one at the bottom. Taking the
  // lower of both notes here, and the higher of both at the right edge, includes keys that are
  // partly visible.
  const Integer first = std::min(NoteAtPoint(clip.Left + Offset, 0, v), NoteAtPoint(clip.Left + Offset, DefaultHeight, v));
  const Integer last =
      std::max(NoteAtPoint(clip.Right + Offset + 1, 0, v), NoteAtPoint(clip.Right + Offset + 1, DefaultHeight, v));
  IVectorContext* vc = d->GetVectorContext();
  vc->NoLine();
  const TDispMetrics* metrics = GetControlDispMetrics(kb);
  const Integer is = metrics ? metrics->IntScale : 1;
  const Integer thin = metrics ? metrics->ThinLineWidth : 1;
  const bool classic = Style == Mkb_Classic;
  const TColor back = kb->Color();
  TQuickFont* font = kb->Options.Contains(kbWhiteNoteLabel) ? kb->QuickFont() : nullptr;
  // Index 1 is a held key, 2 the middle note and 0 a plain key. Held is tested first, so a pressed
  // middle note shows the pressed colour.
  auto colourIndex = [&](Integer Note, bool Held) { return Held ? 1 : kb->IsMiddleNote(Note) ? 2 : 0; };

  // White keys are finished before the first black key is drawn, since the black keys lie on top
  // of them.
  for (Integer i = first; i <= last; ++i) {
    if (IsBlackNote(i)) continue;
    TRect r;
    GetKeyRect(i, Offset, r, Gutter);
    const bool held = IsNoteHeld(HeldKeys, i);
    const bool inLayer = kb->InLayer(i);
    const Integer k = ((i % 12) + 12) % 12;
    TColor w = kb->WhiteColors[colourIndex(i, held)], a;
    if (classic) {
      // w and a are the two ends of the key's gradient. In the classic style a C gets the same
      // colour for both, which marks it as a flat, darker key and leads to the plain fill below.
      a = Darken26(w);
      if (k == 0) w = a;
    } else {
      a = LightenColor(w, 42);
      if (k == 0) {
        w = LightenColor(w, -32);
        // a is taken from the already darkened w, so for a C the ends sit about 32 below and 12
        // above the key's colour, unless a channel is clamped.
        a = LightenColor(w, 44);
      }
    }
    if (!inLayer) {
      w = BlendColors(back, w, 176);
      a = BlendColors(back, a, 176);
    }
    if (Gutter > 0) {
      d->FillRect(TRect{r.Left, r.Top, r.Right, r.Top + thin}, Px(Darken32(a)), 256);
      // Moving the top down keeps the later fill and separator columns from painting over the
      // shade line just drawn.
      r.Top += thin;
    }
    if (w == a) {
      d->FillRect(r, Px(w), 256);
    } else if (classic) {
      d->FillGradientV(r, Px(a), Px(w), 256, 1);
    } else {
      d->FillRect(r, Px(LightenColor(w, 5)), 256);
      // The gradient starts lower than the fill beneath it, which leaves a slightly lighter band
      // at the key's top.
      d->FillGradientV(TRect{r.Left, r.Top + is, r.Right, r.Bottom}, Px(w), Px(a), 256, 1);
    }
    // Brightens or darkens the pixels already there by a signed amount, so it must run after the
    // key has been filled.
    auto column = [&](Integer X, Integer Amount) { d->AddToRect(TRect{X, r.Top, X + 1, r.Bottom}, Amount); };
    if (kb->Options.Contains(kbSeparators) && inLayer) {
      column(r.Left, -12);
      column(r.Left + 1, 5);
      column(r.Right - 2, 5);
      column(r.Right - 1, -12);
    } else if (!classic && (k == 0 || k == 5)) {
      // No black key sits between B and C or between E and F, so without separators these two
      // borders get a dark line of their own.
      column(r.Left, -12);
    }
    if (font) {
      const Integer y = r.Bottom - (metrics ? metrics->Scale(4) : 4) - 1;
      TQFRect t{(Double)r.Left, (Double)y, (Double)r.Right, (Double)y};
      // The label is a much darker shade of the key's own colour, so it follows the held, middle
      // note and layer colours.
      d->DrawTextF(font, MIDINoteName(i), t, 0x800A, Px(LightenColor(w, -112)), inLayer ? 256 : 176);
    }
  }

  // Black keys never overlap, so their steps run in two passes over them,
  // each key's steps in order; the fill paint's table is rebuilt only when
  // its colours change.
  uint32_t ramp[2] = {0, 0};
  Single rampCurve = 0;
  bool rampSet = false;
  auto gradient = [&](uint32_t From, uint32_t To, Single Curve) {
    // rampSet tells "nothing set yet" apart from a real request for two zero colours with curve 0,
    // which the initial values would otherwise match.
    if (rampSet && ramp[0] == From && ramp[1] == To && rampCurve == Curve) return;
    d->SetPaintGradient(From, To, Curve, 0, 1);
    ramp[0] = From;
    ramp[1] = To;
    rampCurve = Curve;
    rampSet = true;
  };
  // What the second pass needs for one classic black key: r is the area inside the bevel that
  // receives the gloss, full the whole key including its shadow, for the cover.
  struct Gloss {
    TRect r;
    TRect full;
    Integer note;
    bool held;
  };
  std::vector<Gloss> glosses;
  for (Integer j = first; j <= last; ++j) {
    if (!IsBlackNote(j)) continue;
    TRect full;
    GetKeyRect(j, Offset, full, Gutter);
    TRect r = full;
    const bool held = IsNoteHeld(HeldKeys, j);
    const TColor c = kb->BlackColors[colourIndex(j, held)] & 0xFFFFFF;
    if (!classic) {
      d->FillGradientV(r, Px(c), Px(LightenColor(c, 32)), 256, 0);
    } else {
      // A soft shadow at the tip, missing on a pressed key.
      for (Integer s = 1; s <= is; ++s) {
        r.Bottom -= 1;
        // The rows go from the tip inwards and get darker towards the key: with is = 2 their
        // strengths are 24 and 48. A pressed key is shortened equally but gets no shadow.
        if (!held) d->FillRect(TRect{r.Left, r.Bottom, r.Right, r.Bottom + 1}, kBlack, s * 48 / is);
      }
      d->FillRect(r, Px(c), 256);
    }
    if (held) d->FrameRect(r, kBlack, 38, 1);
    if (classic) {
      r.Left += is;
      r.Top += is;
      r.Bottom -= metrics ? metrics->Scale(3) : 3;
      r.Right -= 2 * is;
      vc->LinearGradient(r.Left, r.Bottom, r.Left, r.Top, 1);
      gradient(Px(LightenColor(c, 100)), Px(LightenColor(c, 16)), 0);
      vc->Rectangle(r.Left, r.Top, r.Left + thin, r.Bottom);
      // Starts after the left edge strip, so the two highlights do not paint over each other in
      // the corner.
      d->FillRect(TRect{r.Left + thin, r.Bottom - thin, r.Right, r.Bottom}, Px(LightenColor(c, 40)), 256);
      r.Left += 1;
      // The cover for a key outside the layer waits for the second pass, because it has to lie
      // over the gloss. The other style has no gloss and is covered at once.
      glosses.push_back(Gloss{r, full, j, held});
    } else if (!kb->InLayer(j)) {
      d->FillRect(full, Px(back), 176);
    }
  }
  // The classic gloss, then the cover outside the layer.
  for (const Gloss& g : glosses) {
    const TRect& r = g.r;
    const Integer h = r.Bottom - r.Top;
    const Integer s = (Integer)std::lrint((Single)(0.85f * (Single)h));
    // The gloss ends in a slanted edge that rises two pixels per pixel of width. For a height of
    // 60 and a width of 10, s is 51 and lift is 31. A short, wide key gets lift 0.
    const Integer lift = std::max(0, s - 2 * (r.Right - r.Left));
    vc->LinearGradient(r.Right, r.Top + s, r.Left - lift, r.Top, 1);
    // Both ends are white and differ in alpha alone, so the gloss fades out without changing hue.
    // A held key starts at twice the alpha.
    gradient(g.held ? 0x80FFFFFFu : 0x40FFFFFFu, 0x00FFFFFFu, -0.5f);
    vc->ResetPath();
    vc->MoveTo(r.Left, r.Top);
    vc->LineTo(r.Left, r.Top + s);
    vc->LineTo(r.Right, r.Top + lift);
    vc->LineTo(r.Right, r.Top);
    vc->ClosePolygon();
    vc->DrawPath(0);
    if (!kb->InLayer(g.note)) d->FillRect(g.full, Px(back), 176);
  }
}
