// How the scroller draws its track by style, its thumb and its arrows.
#include <algorithm>
#include <cmath>

#include "foundation/AllTools.h"
#include "ext/vecmath_v2/vecmath_agg.h"
#include "ui/QuickScroller.h"

namespace {
constexpr double Pi = 3.14159265358979323846;

// In the default rounding mode ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
Integer RoundEven(double X) { return (Integer)std::nearbyint(X); }

// A rectangle from a span along the axis and one across it.
TRect AxisRect(bool Vertical, Integer A0, Integer A1, Integer C0, Integer C1) {
  // Lets the painting code compute once for both orientations. A span 10..50 with 0..20 across
  // gives {10, 0, 50, 20} when horizontal and {0, 10, 20, 50} when vertical.
  return Vertical ? TRect{C0, A0, C1, A1} : TRect{A0, C0, A1, C1};
}

TRect Inset(const TRect& R, Integer D) { return TRect{R.Left + D, R.Top + D, R.Right - D, R.Bottom - D}; }

// Weighted sum of the channels, with red in the low byte. The result still carries the scale of
// the weights, so callers divide it down before using it as a lightening amount.
Integer Luminance17(TColor C) {
  const TColor c = ColorToRGB(C);
  return LumWeightR * (c & 255) + LumWeightG * ((c >> 8) & 255) + LumWeightB * ((c >> 16) & 255);
}

// A quick font colour of -1 means none of its own, and the control's ordinary font decides.
TColor FontColour(TControl* C, TQuickFont* F) {
  const TColor c = F->Color();
  return ColorToRGB(c == -1 ? C->Font()->Color() : c);
}

// A filled shape in a colour through the frame-shape path.
void FillShape(TDIB* DIB, TFrameShape& Shape, TColor Colour) {
  AddFrameShapePath(Shape, DIB);
  IVectorContext* v = DIB->GetVectorContext();
  v->FillColor(SwapRB((Colour & 0xFFFFFF) | 0xFF000000u));
  v->DrawPath(0);
}
}  // namespace

TColor TQuickScroller::GetGripColor(Single FXAmount) {
  // The amount is negative and grows with brightness, so a light control gets a stronger shift
  // than a dark one. A weighted luminance of 1310720 gives -10.
  const TColor base = LightenColor(ColorToRGB(Color()), (SmallInt)-(Luminance17(Color()) / 131072));
  if (FXAmount == 0) return base;
  // The effect amount becomes a weight out of 256, so 0.5 passes 128.
  return BlendColors(FontColour(this, QuickFont()), base, RoundEven(FXAmount * 256));
}

void TQuickScroller::Paint() {
  TDIB* dib = QuickCanvas() ? QuickCanvas()->DIB : nullptr;
  if (!dib) return;
  const Integer lw = LineWidth();
  const Integer t = Vertical() ? ClientWidth() : ClientHeight();
  const TRect track = AxisRect(Vertical(), TrackStart - lw, TrackStart + TrackLength + lw, 0, t);
  // This test comes after the bitmap check, so without a bitmap the handler is not called for the
  // track. The thumb does it the other way round.
  if (OnPaintKnob && Options.Contains(nbPaint_Background)) {
    OnPaintKnob(this, FCanvas, track, -1, Focused() ? 1 : 0);
    return;
  }
  PaintTrack(dib);
}

void TQuickScroller::PaintPageRings(TDIB* DIB) {
  // PageSize is the divisor in the count below, so zero must leave here.
  if (!Options.Contains(nbPages) || PageSize == 0 || PageButtonSize <= 0) return;
  // One more than the number of steps, because both ends get a ring: Max 100 with PageSize 10
  // gives 11.
  const Integer count = RoundEven(Max / PageSize) + 1;
  // With a cell of 30 and a line of 1 the ring runs from radius 9.3 to 10.5, so its stroke is 1.2
  // lines thick.
  const Single outer = PageButtonSize / 3.0f + 0.5f, inner = outer - 1.2f * LineWidth();
  const Single across = (Vertical() ? ClientWidth() : ClientHeight()) / 2.0f;
  for (Integer i = 0; i < count; ++i) {
    const Single along = TrackStart + i * PageButtonSize + PageButtonSize / 2.0f;
    const Single x = Vertical() ? across : along, y = Vertical() ? along : across;
    DIB->DrawDisc(0xFF000000u, x, y, inner, outer, 0.21875f);
  }
}

// R is the piece to fill, Inset the whole groove. The pattern origin comes from Inset, so the
// pieces before and after the thumb continue one pattern instead of each starting afresh.
void TQuickScroller::PaintSoberGroove(TDIB* DIB, TRect R, const TRect& Inset, TColor Frame) {
  // A thumb at either end of the track leaves an empty or negative piece, which is skipped.
  if (R.Right <= R.Left || R.Bottom <= R.Top) return;
  const Integer lw = LineWidth();
  const TColor b = Focused() ? ColorShadeAt(ShadeColors, 0.5f) : ShadeColors.Color;
  if (Vertical())
    DIB->SetPatternOrigin((Byte)Inset.Top, (Byte)Inset.Left);
  else
    DIB->SetPatternOrigin((Byte)Inset.Left, (Byte)Inset.Top);
  DIB->FillPattern(R, SwapRBOpaque(ScaleColor(b, 271)), SwapRBOpaque(ScaleColor(b, 242)),
                   SwapRBOpaque(ScaleColor(b, 253)), GetControlDispMetrics(this)->IntScale > 1 ? 1 : 0);
  // The origin is state kept in the bitmap; left set, it would shift later pattern fills.
  DIB->ResetPatternOrigin();
  const uint32_t f = SwapRBOpaque(Frame);
  if (Vertical()) {
    // Opacity counts to 256. The long sides get a faint single pixel, the ends a stronger stroke
    // of full line width, blended over the pattern.
    DIB->FillRect(TRect{R.Left, R.Top, R.Left + 1, R.Bottom}, f, 80);
    DIB->FillRect(TRect{R.Right - 1, R.Top, R.Right, R.Bottom}, f, 80);
    DIB->FillRect(TRect{R.Left, R.Top, R.Right, R.Top + lw}, f, 132);
    DIB->FillRect(TRect{R.Left, R.Bottom - lw, R.Right, R.Bottom}, f, 132);
  } else {
    DIB->FillRect(TRect{R.Left, R.Top, R.Right, R.Top + 1}, f, 80);
    DIB->FillRect(TRect{R.Left, R.Bottom - 1, R.Right, R.Bottom}, f, 80);
    DIB->FillRect(TRect{R.Left, R.Top, R.Left + lw, R.Bottom}, f, 132);
    DIB->FillRect(TRect{R.Right - lw, R.Top, R.Right, R.Bottom}, f, 132);
  }
}

void TQuickScroller::PaintTrack(TDIB* DIB) {
  const Integer lw = LineWidth();
  const bool v = Vertical();
  const Integer t = v ? ClientWidth() : ClientHeight();
  const TRect client{0, 0, ClientWidth(), ClientHeight()};
  const Integer a0 = TrackStart - lw, a1 = TrackStart + TrackLength + lw;
  const TRect track = AxisRect(v, a0, a1, 0, t);
  const bool thumb = Thumb->Visible();
  const Integer thumbAt = TrackStart + ThumbStart;
  switch (Style) {
    case ssDefault: {
      DIB->FrameRect(track, 0xFF000000u, 256, lw);
      const TColor base = Focused() ? ColorShadeAt(ShadeColors, -0.5f) : ShadeColors.Darker;
      const uint32_t fill = SwapRBOpaque(base), frame = SwapRBOpaque(ScaleColor(base, 220));
      // Fills and frames one piece between the outer border lines; a piece with no length is left
      // out.
      auto part = [&](Integer A0, Integer A1) {
        if (A1 <= A0) return;
        const TRect r = AxisRect(v, A0, A1, lw, t - lw);
        DIB->FillRect(r, fill, 256);
        DIB->FrameRect(r, frame, 256, lw);
      };
      if (thumb) {
        // The two pieces leave a gap of exactly ThumbLength. With the thumb at 40, length 20 and a
        // line of 1, the first stops at 39 and the second starts at 59.
        part(a0 + lw, thumbAt - lw);
        part(thumbAt - lw + ThumbLength, a1 - lw);
      } else {
        part(a0 + lw, a1 - lw);
      }
      break;
    }
    case ssSimple:
    case ssSimpleOpaque:
      // ssSimple blends at 224 of 256, so an eighth of what lies beneath shows through.
      DIB->FillRect(client, SwapRBOpaque(ShadeColors.Color), Style == ssSimple ? 224 : 256);
      if (BorderStyle == TQuickBorderStyle::bsBlack) DIB->FrameRect(client, 0xFF000000u, 256, lw);
      PaintPageRings(DIB);
      break;
    case ssSimpleTransparent: PaintPageRings(DIB); break;
    case ssSoberOpaque: {
      const TColor frame = BorderStyle == TQuickBorderStyle::bsBlack ? (TColor)0 : ColorShadeAt(ShadeColors, -1.2f);
      DIB->FrameRect(client, SwapRBOpaque(frame), 256, lw);
      // The groove span reaches one line past each track end and could cover the frame just drawn,
      // so clipping keeps it inside. The saved clip must be put back before leaving the case.
      const TRect saved = DIB->GetClipRect();
      DIB->IntersectClipRect(Inset(client, lw));
      const TRect inset = AxisRect(v, a0, a1, lw, t - lw);
      const Integer i0 = a0, i1 = a1;
      if (thumb) {
        PaintSoberGroove(DIB, AxisRect(v, i0, thumbAt, lw, t - lw), inset, frame);
        PaintSoberGroove(DIB, AxisRect(v, thumbAt + ThumbLength - 2 * lw, i1, lw, t - lw), inset, frame);
      } else {
        PaintSoberGroove(DIB, inset, inset, frame);
      }
      DIB->SetClipRect(saved);
      break;
    }
    default: {  // ssSober, ssArrowEnds, ssRoundedEnds
      // A track with no room between its border lines is not drawn.
      if (a1 - a0 <= 2 * lw || t <= 2 * lw) break;
      TFrameShape shape;
      shape.Color = Focused() ? ColorShadeAt(ShadeColors, 0.5f) : ShadeColors.Color;
      shape.BackColor = ColorToRGB(Color());
      // Draws the track in the pressed state, and it borrows the thumb's frame style below so that
      // the two match.
      shape.Down = 1.0f;
      shape.Left = (Single)track.Left;
      shape.Top = (Single)track.Top;
      shape.Right = (Single)track.Right;
      shape.Bottom = (Single)track.Bottom;
      SetAllCornerStyles(shape.Corners, Options.Contains(nbHideArrows) ? BC_Square : BC_Rounded_Light);
      shape.Style = Thumb->Style;
      shape.BorderStyleEx = TQuickBorderStyleEx{bsxSingle, bsxOpaque};
      shape.DispMetrics = GetControlDispMetrics(this);
      RenderFrameShape(shape, DIB);
      break;
    }
  }
}

// --- the thumb --------------------------------------------------------------------

void TQuickScrollerHandle::Paint() {
  TQuickScroller* s = Scroller;
  TDIB* dib = QuickCanvas() ? QuickCanvas()->DIB : nullptr;
  const TRect r{0, 0, Width(), Height()};  // the client rect may hold the selection's hit margins
  // Checked before the bitmap, so a custom handler runs even when there is none.
  if (s->OnPaintKnob && s->Options.Contains(nbPaint_Handle)) {
    s->OnPaintKnob(s, FCanvas, r, -2, Down ? 1 : 0);
    return;
  }
  if (!dib) return;
  TDispMetrics* dm = GetControlDispMetrics(this);
  const bool v = s->Vertical();
  const bool captioned = !Caption().empty();
  // An uncaptioned thumb in this style is a bare filled shape. With a caption it takes the normal
  // button path, which can draw the text.
  if (Style == FS_VectorTransparent && !captioned) {
    TFrameShape shape;
    shape.DispMetrics = dm;
    const Single thick = (Single)(v ? r.Width() : r.Height());
    Single l = (Single)r.Left, t = (Single)r.Top, rr = (Single)r.Right, b = (Single)r.Bottom;
    if (s->Options.Contains(nbPages)) {
      // Makes a disc that sits inside the page ring. With a square thumb of 30, a cell of 30 and
      // Scale(3) equal to 3, d is 8 and the radius 7, against an inner ring radius of 9.3.
      const Single d = dm->Scale(3) + thick / 2 - s->PageButtonSize / 3.0f;
      l += d, t += d, rr -= d, b -= d;
      SetAllCornerStyles(shape.Corners, BC_Rounded_Full);
    } else {
      // The inset is 41 percent of the thickness, at least 2 scaled units and otherwise capped to
      // leave a bar of 2.5. Unscaled, a thickness of 20 insets 8.2 and leaves 3.6; a thickness of
      // 10 is capped at 3.75.
      Single i = 0.41f * thick;
      if (i < dm->ScaleF(2))
        i = dm->ScaleF(2);
      else
        i = std::min(i, (thick - dm->ScaleF(2.5f)) / 2);
      if (v)
        l += i, rr -= i;
      else
        t += i, b -= i;
      SetAllCornerStyles(shape.Corners, v ? BC_Drop_V : BC_Drop_H);
    }
    shape.Left = l, shape.Top = t, shape.Right = rr, shape.Bottom = b;
    shape.Style = FS_SoberPlain;
    // On a very small thumb the insets can meet or cross, and then nothing is drawn.
    if (rr > l && b > t) FillShape(dib, shape, s->GetGripColor(GetFXAmount()));
  } else {
    PaintTo(r);
    if (OnPaint) OnPaint(this);
  }
  if (s->Options.Contains(nbNoGrip) || captioned) return;
  const Integer d = Down ? 1 : 0;
  const Integer w = Width(), h = Height();
  if (Style == FS_VekFlat2) {
    const uint32_t dark = SwapRBOpaque(s->ShadeColors.Darker), light = SwapRBOpaque(s->ShadeColors.Lighter);
    if (v) {
      // Dark strokes stand every 3 pixels from 4, with light ones a pixel further on, which looks
      // like ridges. Pressing moves the dark strokes by one and drops the light ones.
      for (Integer y = d + 4; y < h - 4; y += 3) dib->FillRect(TRect{d + 3, y, w + d - 4, y + 1}, dark, 256);
      if (!Down)
        for (Integer y = 5; y < h - 3; y += 3) dib->FillRect(TRect{3, y, w - 3, y + 1}, light, 256);
    } else {
      for (Integer x = d + 4; x < w - 4; x += 3) dib->FillRect(TRect{x, d + 2, x + 1, h + d - 3}, dark, 256);
      if (!Down)
        for (Integer x = 5; x < w - 3; x += 3) dib->FillRect(TRect{x, 3, x + 1, h - 2}, light, 256);
    }
    return;
  }
  if (Style == FS_VectorTransparent) return;
  TRect g = Inset(r, dm->ThinLineWidth);
  const Integer thick = v ? g.Width() : g.Height();
  // Cutting a third off each side leaves grip bars about a third of the thumb's thickness long.
  const Integer across = std::max(RoundEven(thick / 3.0), dm->Scale(3));
  if (v)
    g.Left += across, g.Right -= across;
  else
    g.Top += across, g.Bottom -= across;
  const Integer length = v ? g.Height() : g.Width();
  const Single a = GetFXAmount();
  // The grip fades with the effect amount and on short thumbs. Unscaled and at full effect, a
  // length of 18 gives 256, 16 gives 128, and 14 or less gives none.
  const Integer alpha =
      RoundEven(a * std::min((Single)(length - dm->Scale(14)) / std::max(1, dm->Scale(4)), 1.0f) * 256);
  if (alpha <= 0) return;
  const TColor c = ColorToRGB(Color());
  // Pressing raises the FS_SoberLight factor from 60 to 125 but turns the others from 55 to -80,
  // so their bars change from lighter to darker. Int64 keeps the product below from overflowing.
  const Integer k = Style == FS_SoberLight ? 60 + 65 * d : 55 - 135 * d;
  const TColor colour = LightenColor(c, (SmallInt)((Int64)Luminance17(c) * k / 16777216));
  const Integer bar = dm->Scale(2), lw = dm->LineWidth;
  const Integer g0 = v ? g.Top : g.Left, g1 = v ? g.Bottom : g.Right;
  const Integer c0 = v ? g.Left : g.Top, c1 = v ? g.Right : g.Bottom;
  Integer b1, b2;
  if (s->Options.Contains(nbCanSelect)) {
    b1 = g0 + dm->Scale(3);
    b2 = g1 - dm->Scale(3) - bar;
  } else {
    const Integer mid = (g0 + g1) / 2;
    b1 = mid - lw - bar;
    b2 = mid + lw;
  }
  const uint32_t px = SwapRBOpaque(colour);
  dib->FillRect(AxisRect(v, b1, b1 + bar, c0, c1), px, alpha);
  dib->FillRect(AxisRect(v, b2, b2 + bar, c0, c1), px, alpha);
}

// --- the arrows -------------------------------------------------------------------

void TQuickScrollerBtn::Paint() {
  TQuickScroller* s = Scroller;
  const TRect r = GetClientRect();
  if (s->OnPaintKnob && s->Options.Contains(nbPaint_Arrows)) {
    s->OnPaintKnob(s, FCanvas, r, (Integer)Tag, Down ? 1 : 0);
    return;
  }
  // The button face goes first, since the arrow head is drawn over it.
  TQuickBtn::Paint();
  TDIB* dib = QuickCanvas() ? QuickCanvas()->DIB : nullptr;
  if (!dib) return;
  TDispMetrics* dm = GetControlDispMetrics(this);
  // Angles in radians indexed by Tag; the clamp below keeps an odd Tag value from reading outside
  // the table.
  static const Single angles[4] = {(Single)Pi, 0, (Single)(Pi / 2), (Single)(3 * Pi / 2)};
  const Integer tag = std::clamp<Integer>((Integer)Tag, 0, 3);
  const Single size = std::max(std::min(Width(), Height()) / 3.0f, (Single)dm->Scale(6));
  const Single fx = GetFXAmount();
  const bool v = tag >= 2;
  const Integer length = v ? Height() : Width();
  // Places the head slightly outward of the middle and moves it up to one line further as the
  // effect grows. For length 23, tag 0 goes from 11 to 10 and tag 1, measured from the far end,
  // from 12 to 13.
  const Single fromEnd = RoundEven(0.95 * (length / 2.0)) - dm->LineWidthF * fx;
  const Single along = (tag & 1) ? length - fromEnd : fromEnd;
  const Single across = (v ? Width() : Height()) / 2.0f;
  const TPoint off = GetPressOffset();
  const Single x = (v ? across : along) + off.X, y = (v ? along : across) + off.Y;
  Single curve = std::max(0.15f * size, 1.1f);
  if (Down && !Options.Contains(tbShowPressed)) curve *= 1.25f;
  curve *= 1 + fx / 4;
  Integer flags = 1;
  if (s->BtnStyle == FS_VekFlat2) {
    curve = 0;
    flags = 0;
  }
  const TColor c = s->GetGripColor(fx);
  // On thick-line displays a translucent white copy one pixel lower goes under the head. Its
  // opacity falls from 64 to 0 as the effect grows.
  if (Style == FS_Sober && dm->LineWidth > 1)
    DrawArrowHead(dib, 0xFFFFFFu | ((uint32_t)RoundEven(64 - 64 * fx) << 24), flags, x, y + 1, size, 1, curve,
                  angles[tag]);
  DrawArrowHead(dib, (c & 0xFFFFFFu) | 0xFF000000u, flags, x, y, size, 1, curve, angles[tag]);
}
