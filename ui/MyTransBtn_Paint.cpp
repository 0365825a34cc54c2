// How the buttons draw themselves into their parent's back buffer: frame,
// glyph with its FX cross-fade, caption, drop-down arrow and the vector
// check box.
#include <algorithm>
#include <cmath>

#include "foundation/AllTools.h"
#include "ui/MyTransBtn.h"
#include "ext/vecmath_v2/vecmath_agg.h"

namespace {
constexpr double Pi = 3.14159265358979323846;

// Pixel-order colour with an alpha byte.
uint32_t Pixel(TColor C, Integer Alpha = 255) {
  // The alpha is clamped before the shift so that an out-of-range value cannot wrap: 300 becomes
  // 255 and -5 becomes 0. Masking to 24 bits first keeps stray high bits of C out of the alpha
  // byte.
  return (SwapRB(C) & 0xFFFFFFu) | ((uint32_t)std::clamp<Integer>(Alpha, 0, 255) << 24);
}

// CaptionColor darkens Color for these styles, while the outline group below uses Color as it is.
// GetFrameShape tests a list of its own that mixes both groups, so a new style has to be
// considered in each place.
bool IsPadStyle(Byte S) { return S == FS_Pad || S == FS_TitleBar || S == FS_Pad2Color; }
bool IsOutlineColorStyle(Byte S) {
  return S == FS_SoberOutlineColor || S == FS_SoberOutlineTransparent || S == FS_SoberOutlineFill;
}
}  // namespace

// The border counts whole lines. Classic frames take one pixel per line, vector styles multiply by
// the display's line width: two lines at LineWidth 2 give 2 and 4. Without tbBorder the result is
// 0.
Integer TCustomQuickBtn::GetBorderWidth() {
  if (!Options.Contains(tbBorder)) return 0;
  Integer b = BorderLineCount(BorderStyleEx);
  if (IsVectorStyle()) b *= GetControlDispMetrics(this)->LineWidth;
  return b;
}

// PaintTo adds this offset to the content rect before it places anything, so glyph, caption and
// arrow move together. The vertical part is half a line width rounded up (1 gives 1, 2 gives 1, 3
// gives 2); the horizontal part is one unscaled pixel and is dropped for styles 14 to 34.
TPoint TCustomQuickBtn::GetPressOffset() {
  if (!Down || !Options.Contains(tbShowPressed)) return TPoint{0, 0};
  const Integer dy = (GetControlDispMetrics(this)->LineWidth + 1) / 2;
  return TPoint{(Style < 14 || Style > 34) ? 1 : 0, dy};
}

// TextAlign names the side of the text, so the glyph goes to the opposite edge, Spacing away from
// it; an axis without a side is centred. With R 100 wide, GlyphWidth 16 and Spacing 2, ttaLeft
// puts the glyph at 82, ttaRight at 2 and ttaCenter at 42. Nothing is clipped here: a glyph larger
// than R yields a rect that reaches beyond it.
TRect TCustomQuickBtn::GetGlyphRect(const TRect& R) {
  Integer top, left;
  switch (TextAlign) {
    case ttaBottomRight:
    case ttaBottom:
    case ttaBottomLeft: top = R.Top + Spacing; break;
    case ttaTopLeft:
    case ttaTop:
    case ttaTopRight: top = R.Bottom - GlyphHeight - Spacing; break;
    default: top = R.Top + (R.Height() - GlyphHeight) / 2;
  }
  switch (TextAlign) {
    case ttaRight:
    case ttaBitmapRight: left = R.Left + Spacing; break;
    case ttaLeft:
    case ttaBitmapLeft: left = R.Right - GlyphWidth - Spacing; break;
    default: left = R.Left + (R.Width() - GlyphWidth) / 2;
  }
  return TRect{left, top, left + GlyphWidth, top + GlyphHeight};
}

void TCustomQuickBtn::GetFrameShape(TFrameShape& Shape, const TSingleRect& R) {
  Shape.DispMetrics = GetControlDispMetrics(this);
  // Under FX_Blend the press depth follows the animation, so FXLevel 6144 gives 0.5; with the
  // other effects it jumps between 0 and 1 with Down.
  Shape.Down = FXType == FX_Blend ? GetFXAmount() : (Down ? 1.0f : 0.0f);
  Shape.Highlight = 0;
  Shape.Hover = Pulse;
  Shape.Color = ColorToRGB(Color());
  Shape.ExtraColor = ExtraColor;
  // This is a range test on the enum, so it depends on the order in which the frame styles are
  // declared.
  Shape.BackColor = (Style >= FS_SoberOutline && Style <= FS_SoberOutlineFill) ? ExtraColor
                                                                               : ColorToRGB(GetParentBackColor(this));
  const TColor font = FontColor();
  if (Style == FS_SoberOutlineSwitch && !Down) Shape.Color = font;
  if (Style == FS_Pad || Style == FS_TitleBar || Style == FS_SoberOutlineColor || Style == FS_Pad2Color) {
    const TColor dark = LightenColor(font, -144);
    // The two blends run in opposite directions: Color takes Down * 256 and ExtraColor takes the
    // remainder, so the two tones of FS_Pad2Color change places during a press and both stand at
    // 128 halfway.
    Shape.Color = BlendColors(Shape.Color, dark, (Integer)Round(Shape.Down * 256));
    if (Style == FS_Pad2Color) Shape.ExtraColor = BlendColors(ExtraColor, dark, (Integer)Round((1 - Shape.Down) * 256));
  }
  Shape.Left = R.Left;
  Shape.Top = R.Top;
  Shape.Right = R.Right;
  Shape.Bottom = R.Bottom;
  for (int i = 0; i < 4; ++i) Shape.Corners[i] = Corners[i];
  Shape.Style = Style;
  Shape.BorderStyleEx = BorderStyleEx;
}

// Only the pad and outline styles follow the animation; the others return the font colour at once.
// The switch style is tested first because, while down, its caption takes the button's own Color.
TColor TCustomQuickBtn::CaptionColor() {
  if (Style == FS_SoberOutlineSwitch && Down) return ColorToRGB(Color());
  TColor c = FontColor();
  if (!IsPadStyle(Style) && !IsOutlineColorStyle(Style)) return c;
  Single f = GetFXAmount();
  TColor base;
  if (IsOutlineColorStyle(Style)) {
    base = ColorToRGB(Color());
    // With FXWhen set to FX_OnOver a stay-down button that is down uses the full amount, whatever
    // FXLevel currently holds.
    if (Down && Options2.Contains(tbStayDown) && FXWhen == FX_OnOver) f = 1;
  } else {
    base = LightenColor(ColorToRGB(Color()), -68);
  }
  // This option leaves the font colour out altogether and brightens the base by at most 32, for
  // example by 16 at half level.
  if (Options.Contains(tbLightenCaption)) return LightenColor(base, (SmallInt)(Integer)Round(f * 32));
  return BlendColors(base, c, (Integer)Round(f * 256));
}

// Narrows CR in place and returns the matching flags, so the two must be used together. In the low
// bits 1 is right, 2 is horizontally centred and 0x10 is bottom. The bits of v overlap neither 1
// nor 2, which is why adding them equals or-ing them: a centred caption gets 2 + 0x18 = 0x1A.
Integer TCustomQuickBtn::CaptionLayout(TQFRect& CR, const TRect& GR) {
  Integer flags = 0x100000 | (Options.Contains(tbTextMidEllipsis) ? 0x100 : 0x40);
  if (Options.Contains(tbTextFillWidth)) flags |= 0x2000;
  // One vertical mode is chosen; tbTextCenterGlyph wins when tbTextCenterUpper is set as well.
  const Integer v = Options.Contains(tbTextCenterGlyph) ? 0x28 : Options.Contains(tbTextCenterUpper) ? 0x20 : 0x18;
  CR.Left += Spacing;
  CR.Top += Spacing;
  CR.Right -= Spacing;
  CR.Bottom -= Spacing;
  switch (TextAlign) {
    // The top alignments end the text Spacing above the glyph, and the two bitmap side alignments
    // below stop it beside the glyph. The remaining cases keep the whole inset rect, glyph area
    // included.
    case ttaTopLeft: CR.Bottom = GR.Top - Spacing; break;
    case ttaTop:
      flags |= 2;
      CR.Bottom = GR.Top - Spacing;
      break;
    case ttaTopRight:
      flags |= 1;
      CR.Bottom = GR.Top - Spacing;
      break;
    case ttaRight: flags |= 1 + v; break;
    case ttaBottomRight: flags |= 1 + 0x10; break;
    case ttaBottom: flags |= 2 + 0x10; break;
    case ttaBottomLeft: flags |= 0x10; break;
    case ttaLeft: flags |= v; break;
    case ttaCenter: flags |= 2 + v; break;
    case ttaBitmapLeft:
      flags |= 1 + v;
      CR.Right = GR.Left - Spacing;
      break;
    case ttaBitmapRight:
      flags |= v;
      CR.Left = GR.Right + Spacing;
      break;
    case ttaBitmapTop:
    case ttaBitmapBottom: flags |= 2 + v; break;
  }
  return flags;
}

// CR is a copy, so the narrowing done by CaptionLayout does not reach PaintTo, which goes on using
// its own rect for the arrow. An OnPaintCaption handler replaces all of this, the disabled look
// included.
void TCustomQuickBtn::PaintCaption(TQFRect CR, const TRect& GR, TColor C) {
  if (OnPaintCaption) {
    OnPaintCaption(this);
    return;
  }
  TDIB* dib = QuickCanvas()->DIB;
  if (!dib) return;
  const Integer flags = CaptionLayout(CR, GR);
  Integer alpha = 272;
  TDispMetrics* dm = GetControlDispMetrics(this);
  // tbShowDisabled gives an enabled button the same look. Vector and glass styles only fade the
  // text; the others draw it twice for an engraved effect.
  if (!Enabled() || Options.Contains(tbShowDisabled)) {
    if (IsVectorStyle() || Style == FS_Glass) {
      alpha = 100;
    } else {
      TColor dark = 0, light = 0;
      GetColorShadesBy(ShadeColors.Color, dark, light, 96, 60);
      const Double dx = dm->ScaleF(1.0f / 3), dy = (dm->LineWidth + 1) / 2;
      TQFRect r{CR.Left + dx, CR.Top + dy, CR.Right + dx, CR.Bottom + dy};
      // The light copy, shifted right and down, has to be drawn first so that the dark text drawn
      // at the end of the method covers it and leaves only an edge showing.
      dib->DrawTextF(QuickFont(), Caption(), r, flags, SwapRBOpaque(light), 256);
      C = dark;
    }
  } else if ((Options.Contains(tbHighlight) && (Down || (Hovered && Options.Contains(tbOnOver)))) ||
             (Options.Contains(tbDownArrow) && Down && Style != FS_Pad && Style != FS_Pad2Color)) {
    // NoExtraColor is no colour: the check boxes' default.
    if (ExtraColor != 0 && ExtraColor != NoExtraColor && (Style == FS_Transparent || Style == FS_VectorTransparent))
      C = ExtraColor;
    else
      C = BlendColors(C, ColorToRGB(Color()), 352);
  }
  dib->DrawTextF(QuickFont(), Caption(), CR, flags, SwapRBOpaque(C), alpha);
}

// Paints from back to front: border, frame, glyph, caption, arrow. Each stage narrows or shifts
// the rect the next one uses, so the order cannot be changed freely. Without a canvas or bitmap
// nothing is drawn.
void TCustomQuickBtn::PaintTo(TRect R) {
  TDIB* dib = QuickCanvas() ? QuickCanvas()->DIB : nullptr;
  if (!dib) return;
  TDispMetrics* dm = GetControlDispMetrics(this);
  const Integer lw = dm->LineWidth;
  const bool vector = IsVectorStyle();
  TQFRect cr;
  if (!vector) {
    const Integer b = GetBorderWidth();
    if (b > 0) {
      TColorShades shades;
      SetupColorShades(shades, ColorToRGB(GetParentBackColor(this)), 86);
      DrawQuickBorderDIB(GetBorderStyle(), dib, R, shades);
      R = TRect{R.Left + b, R.Top + b, R.Right - b, R.Bottom - b};
    }
    DrawClassicBtnFrame(Style, dib, R, ShadeColors, Down ? 1 : 0);
    // FS_Bitmap hands the glyph the whole rect inside the border and stops, so this style gets no
    // caption, arrow or press offset.
    if (Style == FS_Bitmap) {
      PaintGlyph(R);
      return;
    }
    cr = TQFRect{(Double)R.Left, (Double)R.Top, (Double)R.Right, (Double)R.Bottom};
  } else {
    cr = TQFRect{(Double)R.Left, (Double)R.Top, (Double)R.Right, (Double)R.Bottom};
    if (Style != FS_VectorTransparent) {
      TFrameShape shape;
      GetFrameShape(shape, TSingleRect{(Single)R.Left, (Single)R.Top, (Single)R.Right, (Single)R.Bottom});
      RenderFrameShape(shape, dib);
      // The rect is read back from shape after rendering, so any margins RenderFrameShape leaves
      // in it become the content rect. Reading it earlier would give just the outer bounds again.
      if (!Options.Contains(tbNoAutoMargins)) cr = TQFRect{shape.Left, shape.Top, shape.Right, shape.Bottom};
    }
  }
  const TPoint off = GetPressOffset();
  cr.Left += off.X;
  cr.Right += off.X;
  cr.Top += off.Y;
  cr.Bottom += off.Y;
  const TRect gr = GetGlyphRect(TRect{(Integer)Round(cr.Left), (Integer)Round(cr.Top), (Integer)Round(cr.Right), (Integer)Round(cr.Bottom)});
  PaintGlyph(gr);

  const TColor c = CaptionColor();
  // A disabled button takes the plain caption path and shows no arrow. A button that only has
  // tbShowDisabled keeps its arrow, at the weakest opacity.
  const bool arrow = Options.Contains(tbDownArrow) && Enabled();
  if (!arrow) {
    if (!Caption().empty()) PaintCaption(cr, gr, c);
    return;
  }
  const Single f = GetFXAmount();
  Single s, m, angle, curve;
  if (!vector) {
    // Classic styles use a fixed angle and one of two sizes, the larger one only when the content
    // is more than 16 scaled units high.
    s = cr.Top + dm->ScaleF(16) < cr.Bottom ? dm->ScaleF(8) : dm->ScaleF(6);
    m = (Single)dm->Scale(4);
    angle = 4.712389f;
    curve = 0;
  } else {
    s = (Single)(Integer)Round(std::min(QuickFont()->GetLineHeight() + 1, dm->ScaleF(9)));
    m = (Single)Spacing;
    // The arrow turns from 0 to -Pi/2 as the level rises; without fancy animations, or with the
    // glyph on top, it stays at -Pi/2. The popup side then mirrors the angle: at level 6144 it is
    // -Pi/4, which Popup_Right turns into 7 * Pi/4.
    angle = (FancyAnimations < 1 || TextAlign == ttaBitmapTop) ? (Single)(-Pi / 2)
                                                                 : (Single)(-FXLevel * (Pi / 2) / FXFull);
    if (PopupAlign == Popup_Right)
      angle = (Single)(3 * Pi / 2) - angle;
    else if (PopupAlign == Popup_Top)
      angle = (Single)(2 * Pi) - angle;
    curve = 0.09f;
  }
  // The arrow is centred on this untouched rect, since cr now gives up space for it.
  const TQFRect before = cr;
  // Space reserved for the arrow: with s 9, m 2 and a line width of 1 it is 10. Left-aligned text
  // gives it up gradually, by 1 - (1 - f)^3, so at rest the caption has the full width and at half
  // level 8.75 of the 10 are already taken.
  const Single t = (Single)((Integer)Round(s) + m - lw);
  if (TextAlign == ttaBitmapTop)
    cr.Bottom -= 2 * Spacing + s * 0.5;
  else if (TextAlign != ttaLeft)
    cr.Right -= t;
  else if (FXLevel > 0)
    cr.Right -= t * (1 - std::pow(1 - f, 3));
  double room = before.Right - cr.Right;
  Double x, y;
  Integer level = FXLevel;
  if (!Caption().empty()) {
    if (TextAlign == ttaBitmapTop) {
      x = (cr.Left + cr.Right) * 0.5;
      y = cr.Bottom - s * 0.5 - Spacing;
      cr.Right = 2147483647.0;
    } else {
      const Integer v = (Integer)Round(cr.Right) - (Integer)m;
      x = v - (Integer)Round((s + 1) * 0.5);
      y = (before.Top + before.Bottom - 1) * 0.5;
      // Right-aligned text would run into the arrow, so its edge moves to the arrow's left. With
      // cr.Right 90, m 2, s 9 and IntScale 1, v is 88, the arrow stands at x 83 and the text rect
      // ends at 77.
      if (TextAlign == ttaRight) cr.Right = v - (Integer)Round(s + 1) - dm->IntScale;
    }
    PaintCaption(cr, gr, c);
    // The size is made even only after the caption's rect has been worked out from the old value;
    // 9 becomes 10.
    s = (Single)((Integer)Round((s + 1) * 0.5) * 2);
    // The tiny subtraction makes a half round down whatever the tie rule: 10.5 becomes 10.
    if (vector) y = (Integer)Round(y - 1.0 / 65536);
  } else {
    // Without a caption the arrow is centred in the whole content rect, and a vector style shows
    // it at full level even at rest.
    x = (before.Left + before.Right - 1) * 0.5;
    y = (before.Top + before.Bottom - 1) * 0.5;
    room = before.Right - before.Left;
    if (vector) level = FXFull;
  }
  // Here the space was taken from the bottom, so the horizontal room says nothing; the huge value
  // keeps the next test from dropping the arrow.
  if (TextAlign == ttaBitmapTop) room = 1e30;
  // At rest the arrow is left out when the reserved room is no wider than the arrow. This is what
  // hides it beside left-aligned text until the animation starts.
  if (room <= s && FXLevel == 0) return;
  const Single w = s * curve;
  // The position is rounded first and shifted by a constant afterwards, so the arrow keeps the
  // same place within a pixel wherever the button stands. For classic styles w is 0 and the shift
  // is 0.5 - s / 4, which is -1.5 for size 8.
  const double shift = w - s * 0.25 + 0.5;
  x = (Integer)Round(x - 1.0 / 65536) + shift;
  y = (Integer)Round(y - 1.0 / 65536) + shift;
  x += std::sin(angle + Pi / 2) * w;
  y += std::cos(angle + Pi / 2) * w;
  // ArrowSpin running from 0 to 1 gives one bounce: 0 at both ends and 1.65 scaled units at 0.5,
  // sideways for Popup_Right and downwards otherwise.
  const Single bounce = dm->ScaleF(3.3f) * (0.5f - std::fabs(ArrowSpin - 0.5f));
  if (PopupAlign == Popup_Right)
    x += bounce;
  else
    y += bounce;
  if (!Enabled() || Options.Contains(tbShowDisabled)) level = 0;
  const Single scale = vector ? 1 - f * 0.1f : 1;
  // The opacity runs from 112 at rest to 244 at full level; 6144 gives 66 + 112 = 178.
  const uint32_t colour = Pixel(c, level * 132 / FXFull + 112);
  DrawArrowHead(dib, colour, 2, (Single)x, (Single)y, s, scale, 0, angle);
}

// Disabled beats down, and down beats hover. A DisabledIndex of 0 means there is no such image and
// the next tests decide; a DownIndex of 0 shows the base image, even while hovered.
Integer TCustomQuickBtn::CurrentGlyphIndex() {
  if (!Enabled() && DisabledIndex) return ILIndex + DisabledIndex;
  if (Down) return ILIndex + DownIndex;
  if (Hovered) return ILIndex + OverIndex;
  return ILIndex;
}

// The two fading effects blend the base image with the down or disabled image and ignore the hover
// image; the other effects pick a single image through CurrentGlyphIndex.
void TCustomQuickBtn::PaintGlyph(const TRect& R) {
  TDIB* dib = QuickCanvas() ? QuickCanvas()->DIB : nullptr;
  TDIBmp* g = CurrentGlyph();
  if (!dib || !g || g->GetEmpty()) return;
  auto source = [&](Integer Index) {
    // The source is cut on the right and bottom to the size of R, so a large glyph does not paint
    // outside it; it is never stretched.
    TRect s = g->GetGlyphRect(Index);
    s.Right = s.Left + std::min(s.Width(), R.Width());
    s.Bottom = s.Top + std::min(s.Height(), R.Height());
    return s;
  };
  const Integer i0 = ILIndex;
  const bool disabledImage = !Enabled() && DisabledIndex;
  const Integer il = i0 + (disabledImage ? DisabledIndex : DownIndex);
  if (FXType == FX_Blend) {
    // 12288 / 48 = 256, the full blend amount. A disabled image is shown at full strength at once,
    // without a fade.
    const Integer amount = disabledImage ? 256 : FXLevel / 48;
    const TRect s0 = source(i0), sl = source(il);
    if (s0.Right <= s0.Left || s0.Bottom <= s0.Top) return;
    // For images with alpha the two ends of the fade draw one image directly. In between, both are
    // combined in a scratch bitmap first, so that the background is blended once and not once per
    // image. If no scratch bitmap can be had, the glyph is missing from this paint.
    if (g->DrawMode == dmAlphaBlend && g->BitCount == 32) {
      if (amount <= 0) {
        g->AlphaBlendRectTo(dib, R.Left, R.Top, s0, 256);
      } else if (amount >= 256) {
        g->AlphaBlendRectTo(dib, R.Left, R.Top, sl, 256);
      } else if (TDIB* t = AcquireScratchDIB(s0.Width(), s0.Height(), true)) {
        // The lit image at the level's opacity over the base image.
        g->AlphaComposeTo(g, s0.Left, s0.Top, t, 0, 0, sl, 0 /* over */, (Byte)std::min(amount, 255), 255);
        t->AlphaBlendRectTo(dib, R.Left, R.Top, TRect{0, 0, s0.Width(), s0.Height()}, 256);
        ReleaseScratchDIB(t);
      }
    } else {
      // Without alpha the base is drawn first and the second image blended over it; at 256 the
      // base is skipped because the second image replaces it.
      if (amount < 256) g->CopyRectTo(dib, R.Left, R.Top, s0);
      if (amount >= 256)
        g->CopyRectTo(dib, R.Left, R.Top, sl);
      else if (amount > 0)
        g->BlendRectTo(dib, R.Left, R.Top, sl, amount);
    }
    return;
  }
  if (FXType == FX_HRasterBlend) {
    const Single f = disabledImage ? 1.0f : GetFXAmount();
    const TRect s0 = source(i0), sl = source(il);
    g->CopyRectTo(dib, R.Left, R.Top, s0);
    if (f <= 0) return;
    const Integer h = sl.Height();
    for (Integer r = 0; r < h; ++r) {
      // A soft band of the second image moves upwards as f grows. With 20 rows and f = 1, row 4
      // gives t = Pi/2 and a = 255, while rows from 12 on reach Pi, get 0 and keep the base image.
      // At f = 0.5 the band's centre is at row 16 with about half the strength.
      const double t = std::clamp((r * 5.0 / (4.0 * h) + 0.25 - (1 - f) * 1.5) * Pi, 0.0, Pi);
      const Integer a = (Integer)Round((std::pow(3.0, std::sin(t)) - 1) * f * 0.5 * 255);
      const TRect row{sl.Left, sl.Top + r, sl.Right, sl.Top + r + 1};
      if (a >= 255)
        g->CopyRectTo(dib, R.Left, R.Top + r, row);
      else if (a > 0)
        g->BlendRectTo(dib, R.Left, R.Top + r, row, a);
    }
    return;
  }
  g->DrawRectTo(dib, R.Left, R.Top, source(CurrentGlyphIndex()));
}

// --- the vector check box ------------------------------------------------------------

void TVectorCheckBox::PaintLens(TDIB* DIB, Single X0, Single Y0, Single O, uint32_t Mix, uint32_t Gloss) {
  IVectorContext* v = DIB->GetVectorContext();
  const double q = O - 1;
  if (q <= 0) return;
  v->NoLine();
  DIB->SetPaintGradient(Mix, Gloss, 1.4f, 2, 1);
  v->RadialGradient(X0, Y0 + q + 0.5, 2 * q, 1);
  v->ResetPath();
  v->AddEllipse(X0, Y0, 0.95 * q, q, 1);
  v->DrawPath(0);
  const double q2 = q - 0.22, a = std::max(0.065 * q2, 0.5);
  if (q2 - a <= 0) return;
  DIB->SetPaintGradient(Mix, Gloss, 0.1f, 0, 1);
  v->EllipticGradient(X0, Y0 - q2 + 0.5, 2 * q2, 0, 1.4, 1);
  v->ResetPath();
  v->AddEllipse(X0, Y0 + a, 0.95 * q2, q2 - a, 1);
  v->DrawPath(0);
}

// Draws a ring that, in the non-circle variant, morphs with the FX amount: it turns by up to 45
// degrees while its corner tension goes from 0.5 to 1. The check mark is a disc that grows and
// fades in.
void TVectorCheckBox::PaintFlat(TDIB* DIB, const TRect& R, Single X0, Single Y0, bool Circle) {
  IVectorContext* v = DIB->GetVectorContext();
  TDispMetrics* dm = GetControlDispMetrics(this);
  const Single f = GetFXAmount();
  const Single side = (Single)std::min(R.Width(), R.Height());
  const Single w = (Single)(Integer)Round(0.8 * dm->LineWidthF);
  const Single inset = f * w;
  const Single l = R.Left + inset, t = R.Top + inset, r = R.Right - inset, b = R.Bottom - inset;
  v->NoFill();
  v->LineWidth(std::max(0.1f * side, 1.2f));
  // The context takes 0xAABBGGRR colours.
  v->LineColor((uint32_t)BlendColors(CheckOffColor, CheckOnColor, (Integer)Round(f * 192 + 64)) | 0xFF000000u);
  if (Circle) {
    v->ResetPath();
    v->AddEllipse(X0, Y0, (R.Width() * 0.5) - inset, (R.Height() * 0.5) - inset, 1);
    v->DrawPath(1);
  } else {
    if (f > 0) DIB->RotateAboutPoint(X0, Y0, (Single)(f * Pi / 4), 0, 0);
    TFrameShapePath p;
    p.Left = l;
    p.Top = t;
    p.Right = r;
    p.Bottom = b;
    for (int i = 0; i < 4; ++i) {
      p.RadiusX[i] = (r - l) * 0.5f;
      p.RadiusY[i] = (b - t) * 0.5f;
      p.Tension[i] = 0.5f + 0.5f * f;
      p.Kind[i] = 1;
    }
    DIB->AddRoundRectPath(p);
    v->DrawPath(1);
    DIB->SyncVectorOrigin();
  }
  v->LineJoin(1);
  if (f > 0) {
    // With side 20, a line width of 1 and w 1 the radius is 6.35 at half level and 7 at full
    // level. For a very small box it can become negative, hence the test before drawing.
    const Single radius = ((side - 5 * dm->LineWidthF - 2 * w) / 2) * (0.8f + 0.2f * f) + 0.5f;
    if (radius > 0) DIB->DrawDisc(Pixel(CheckOnColor), X0 - 0.5f, Y0 - 0.5f, 0, radius, f);
  }
}

// The bar covers half the box across its short axis: in a box from 0 to 20, a vertical bar runs
// from 4.75 to 14.75. It is built from nested rects, each inset further by half a line, so the
// outer ones remain visible as edges. When the innermost is empty, only those edges are drawn.
void TVectorCheckBox::PaintBar(TDIB* DIB, const TRect& R, Single cx, Single cy, bool Vertical, uint32_t Mix,
                               uint32_t Outline) {
  TDispMetrics* dm = GetControlDispMetrics(this);
  const Single f = GetFXAmount();
  TSingleRect b = Vertical ? TSingleRect{(R.Left + cx) / 2, (Single)R.Top, (R.Right + cx) / 2, (Single)R.Bottom}
                           : TSingleRect{(Single)R.Left, (R.Top + cy) / 2, (Single)R.Right, (cy + R.Bottom) / 2};
  DIB->FillRectAA(b, Outline, 256, 2);
  const Single h = dm->LineWidthF / 2, lwf = dm->LineWidthF;
  const TSingleRect b1{b.Left + h, b.Top + h, b.Right - h, b.Bottom - h};
  DIB->FillRectAA(b1, Pixel(LightenColor(SwapRB(Mix) & 0xFFFFFF, -8)), 256, 2);
  const TSingleRect b2{b.Left + lwf, b.Top + lwf, b.Right - lwf, b.Bottom - lwf};
  if (b2.Right <= b2.Left || b2.Bottom <= b2.Top) return;
  // Mix arrives in pixel order, but LightenColor is used with TColor values, so red and blue are
  // swapped back first and Pixel swaps them again.
  const TColor mixC = SwapRB(Mix) & 0xFFFFFF;
  const uint32_t lit = Pixel(LightenColor(mixC, (SmallInt)((Integer)Round(160 * f) + 32)));
  IVectorContext* v = DIB->GetVectorContext();
  v->NoLine();
  DIB->SetPaintGradient(Mix, lit, 1, 0, 1);
  v->LinearGradient(b1.Left, b1.Top, b1.Right, b1.Bottom, 1);
  v->ResetPath();
  v->Rectangle(b2.Left, b2.Top, b2.Right, b2.Bottom);
  v->DrawPath(0);
  // The gradient's end colour is the same colour with alpha 0, so the glow fades out without
  // changing its hue.
  DIB->SetPaintGradient(lit, lit & 0xFFFFFFu, 1, 0, 1);
  v->LinearGradient(b2.Left, b2.Top, b2.Right, b2.Bottom, 1);
  v->ResetPath();
  v->Rectangle(b2.Left, b2.Top, b2.Right, b2.Bottom);
  v->DrawPath(0);
}

// Stands in for the glyph strip, as PaintGlyph forwards here. The round LED styles take their size
// from GlyphHeight and only their centre from R; the flat and bar styles fill R itself.
void TVectorCheckBox::PaintFrame(const TRect& R) {
  TDIB* dib = QuickCanvas() ? QuickCanvas()->DIB : nullptr;
  if (!dib || CheckStyle > VCS_RoundLed3 || R.Width() <= 0 || R.Height() <= 0) return;
  TDispMetrics* dm = GetControlDispMetrics(this);
  const Single x0 = (R.Left + R.Right) * 0.5f, y0 = (R.Top + R.Bottom) * 0.5f;
  // The vector calls get x0 and y0, measured on pixel edges; the disc and bar helpers get centres
  // half a pixel less. For a box from 0 to 16 these are 8 and 7.5.
  const Single cx = x0 - 0.5f, cy = y0 - 0.5f;
  const Single rad = GlyphHeight / 2.0f, n = rad + 0.5f;
  // Rim width: two sevenths of the radius, at least 2 but no more than three line widths.
  // GlyphHeight 16 at line width 1 gives rad 8, a 2, o 6, w 1.5, n 8.5 and p 7.
  const Single a = std::min<Single>((Single)std::max(2, (Integer)Round(rad * 2 / 7)), 3 * dm->LineWidthF);
  Single o = rad - a;
  const Single w = std::max(a / 2 + 0.25f, 1.5f), p = n - w;
  const Single f = GetFXAmount();
  const Integer level = FXLevel / 48;
  const TColor mix = BlendColors(CheckOnColor, CheckOffColor, level);
  const TColor outline = LightenColor(mix, -176);
  // Brightness of CheckOffColor from 0 to just below 1. It sets how far the unlit gloss is
  // lightened, so a dark lens gets a faint gloss: the default 0x4B4841 gives about 0.27, a
  // lightening of 70.
  const Single lum = (0.299f * (CheckOffColor & 0xFF) + 0.587f * ((CheckOffColor >> 8) & 0xFF) +
                      0.114f * ((CheckOffColor >> 16) & 0xFF)) /
                     256;
  const TColor gloss = BlendColors(CheckGlossColor, LightenColor(CheckOffColor, (SmallInt)(Integer)Round(lum * 256)), level);
  const uint32_t mixP = Pixel(mix), glossP = Pixel(gloss);
  IVectorContext* v = dib->GetVectorContext();
  v->NoLine();
  switch (CheckStyle) {
    case VCS_RoundLed:
    case VCS_RoundLed3:
    case VCS_Pelmar: {
      const bool led3 = CheckStyle == VCS_RoundLed3, pelmar = CheckStyle == VCS_Pelmar;
      // This style's lens grows over its rim while it is switched on, from 6 to 8 with the sizes
      // above.
      if (pelmar) o = rad - a + a * level / 256.0f;
      // An outline colour of its own replaces the shaded ring, the backing disc and the outer rim
      // with one plain ring.
      if (!pelmar && ExtraColor != NoExtraColor) {
        dib->DrawDisc(Pixel(ColorToRGB(ExtraColor)), cx, cy, o + 0.1f - 0.70710678f, p + 0.5f, 0.8f);
      } else {
        dib->DrawDisc(Pixel(outline), cx, cy, o + 0.1f - 0.70710678f, led3 ? o + 0.3f : p + 0.5f, 0.8f);
        dib->DrawDisc(Pixel(LightenColor(mix, -8)), cx, cy, 0, o + 0.1f, 1);
        if (led3)
          dib->DrawDisc(Pixel(0), cx, cy, p + 0.2f, n + 0.5f, 0.3f);
        else
          dib->DrawDisc(Pixel(0xFFFFFF), cx, cy, p, n, 0.3f);
      }
      if (pelmar) dib->DrawDisc(Pixel(0xFFFFFF), cx, cy, rad + 1.3f + a - w, rad + 1.3f + a, 0.2f);
      PaintLens(dib, x0, y0, o, mixP, glossP);
      // The mark, a fifth of the glyph wide and three fifths high, is drawn after the lens so that
      // it lies on top, and fades in with the level.
      if (pelmar && level > 0)
        dib->FillRectAA(TSingleRect{cx - 0.1f * GlyphWidth + 0.5f, cy - 0.3f * GlyphHeight + 0.5f,
                                    cx + 0.1f * GlyphWidth, cy + 0.3f * GlyphHeight},
                        Pixel(CheckOffColor), level, 2);
      break;
    }
    case VCS_RoundLed2: {
      dib->DrawDisc(Pixel(outline), cx, cy, o - 0.1f - 0.70710678f, p + 0.5f, 0.8f);
      dib->DrawDisc(Pixel(LightenColor(mix, -8)), cx, cy, 0, o - 0.1f, 1);
      dib->DrawDisc(Pixel(0xFFFFFF), cx, cy, p, n, 0.3f);
      const double q = o - 1, q2 = q - 0.22;
      if (q2 <= 0) break;
      const uint32_t l = Pixel(LightenColor(mix, (SmallInt)((Integer)Round(160 * f) + 64)));
      dib->SetPaintGradient(mixP, l, 1, 0, 1);
      v->LinearGradient(x0, y0 - q, x0, y0 + q2, 1);
      v->ResetPath();
      v->AddEllipse(x0, y0, 0.95 * q2, q2, 1);
      v->DrawPath(0);
      // The highlight is a half ring: one arc at radius q, then back along a second arc at q - t.
      // Its gradient fades to transparent above the centre. If the inner radius would not be
      // positive, the highlight is left out and the lens stays as drawn.
      const double t = std::max(rad / 7.0, 1.0), h = q - t / 2;
      if (q - t <= 0) break;
      dib->SetPaintGradient(l, l & 0xFFFFFFu, 1, 0, 1);
      v->LinearGradient(x0, y0 - h, x0, y0 - h / 2, 1);
      v->ResetPath();
      v->MoveTo(x0 - q, y0);
      v->ArcTo(q, q, 0, 0, 1, x0 + q, y0);
      v->LineTo(x0 + q - t, y0);
      v->ArcTo(q - t, q - t, 0, 0, 0, x0 - q + t, y0);
      v->ClosePolygon();
      v->DrawPath(0);
      break;
    }
    case VCS_Flat:
    case VCS_FlatRound: PaintFlat(dib, R, x0, y0, CheckStyle == VCS_FlatRound); break;
    case VCS_RectangleLed:
    case VCS_RectangleLedVert:
      PaintBar(dib, R, cx, cy, CheckStyle == VCS_RectangleLedVert, mixP, Pixel(outline));
      break;
  }
}
