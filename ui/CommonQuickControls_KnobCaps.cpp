// The rotary knob's shaded caps: bumps and holes on gears, bevels, glass,
// glow, chrome and rings, with their sheens (angular patterns of
// TDIB::DrawArc, most in additive groups); and the pointers off the cap.
#include "ui/CommonQuickControls_KnobPaint.h"

namespace knob_paint {
namespace {
// Draws the shaded cap styles and the pointer around one centre, with sizes that scale with the
// cap radius and line width. CapPointerRadii fits pi_ and po_ to the cap style, so it has to run
// before the pointer is drawn. SheenCap works from the back to the front: gear ring, base disc,
// then light or a coloured ring on top. PointerOffCap uses the radii along the angle aV_. The
// branches share the drawing contexts, so a changed blend mode or line width is set back before a
// branch ends.
TColor Lighter(TColor C, Integer N) { return Opaque(LightenColor(C, (SmallInt)N)); }
}  // namespace

void TKnobPainter::CapPointerRadii(Single Ri, Single Rs) {
  if (!pointerOnCap_) return;
  // SheenCap computes the inner edge of the rim with the same expression. The two must stay equal,
  // or a pointer on the cap would run into the rim.
  const Single r2 = Rs - Rnd(std::max(2 * lw_, 0.06f * rc_));
  switch (k_.CapStyle) {
    case VWC_Nothing:
    case VWC_GearOutline:
      po_ = rc_ + 0.8333f * lw_;
      break;
    case VWC_Bevelled:
      // The bevel's chord lies at cos(1.25), about 0.315, of this same radius, so the pointer
      // starts about where the lit segment does.
      pi_ = 0.31f * (rc_ - lw_);
      break;
    case VWC_BevelledDorsk:
      pi_ = 0.71f * (rc_ - lw_);
      break;
    case VWC_Chrome2:
    case VWC_Chrome5:
      po_ = r2 - 0.5f;
      break;
    case VWC_ColorRing:
      // Ends half a pixel and one line width inside the colour ring: with lw_ 3 and g_ 0 that is
      // Rs - 4 - 0.5 - 3 = Rs - 7.5.
      po_ = Rs - (4.0f / 3 + g_) * lw_ - 0.5f - lw_;
      break;
    default:
      break;
  }
  (void)Ri;
}

// Styles without a case here draw nothing. Most cases check their radius first, since a small knob
// can leave zero or less for an inner disc.
void TKnobPainter::SheenCap(Single Ri, Single Ro, Single Rs) {
  const TColor c = c_;
  const Single k = BrightK(c);
  const Single rc = rc_;
  // Full strength up to a line width of 1.6, then falling: 3.2 gives 0.5.
  const Single ripple = std::min(1.6f / lw_, 1.0f);
  const Single r2 = Rs - Rnd(std::max(2 * lw_, 0.06f * rc));
  const TColor white = Opaque(0xFFFFFF);
  // The bevel highlight: u runs -1 .. 1 over the travel's angle.
  const Single u = 2 / kPi * aV_ - 1;
  // Straight up gives u = 0 and w = -1, the brightest highlight. At the sides w is 0, and below
  // them it rises along a curve that flattens out: u = 1.5 gives 0.5, then 1 - 0.25 = 0.75, which
  // darkens the highlight.
  Single w = std::fabs(u) - 1;
  if (w > 0) w = 1 - (1 - w) * (1 - w);
  // The blend mode goes back to 0 after each group, because the plain drawing that follows would
  // otherwise add its colours too.
  auto additive = [&](auto Draw) {
    d_->SetBlendMode(1);
    Draw();
    d_->SetBlendMode(0);
  };
  // Shades the outline (0) and the fill (1) from the top of the cap to its bottom with different
  // strengths, which sets the rim off from the face. Both have to be set before the disc is drawn.
  auto bothLinear = [&](Single L0, Single H0, Single L1, Single H1, Single Curve) {
    LinearShade(c, L0, H0, Curve, 0, cx_, cy_ - rc, cx_, cy_ + rc);
    LinearShade(c, L1, H1, Curve, 1, cx_, cy_ - rc, cx_, cy_ + rc);
  };
  switch (k_.CapStyle) {
    case VWC_GearBumpIn:
    case VWC_GearBumpOut: {
      // The gradient is centred on the top of the cap and twice its radius wide, so it just
      // reaches the bottom and the light seems to come from above.
      RadialShade(c, 24, -28, 0, 1, cx_, cy_ - rc, 2 * rc, 1.3f);
      if (k_.CapStyle == VWC_GearBumpIn)
        LinearShade(c, -12, -16, 1.0f, 0, cx_, cy_ - rc, cx_, cy_);
      else
        LinearShade(c, 64, -18, -0.5f, 0, cx_, cy_ - rc, cx_, cy_);
      RingedDisc(Ri + lw_ - w2_ / 2);
      break;
    }
    case VWC_GearHole: {
      const Single r = Ri - w2_ / 2;
      if (!(r > 0)) break;
      RadialShade(c, -32, -8, 0, 1, cx_, cy_ - r, 2 * r, 2);
      LinearShade(c, -44, 8, 0, 0, cx_, cy_ - rc, cx_, cy_ + rc);
      RingedDisc(r);
      break;
    }
    case VWC_GearChrome:
      GearRing(Ri, Ro);
      if (rc > 0) {
        RadialShade(c, 20, -32, 0, 1, cx_, cy_ - rc, 2 * rc);
        FillDisc(0, Rs - 0.5f);
      }
      additive([&] {
        Sheen(white, 2, 0, Rs, 0.5f + 0.15f * g_, 0x1A, kPi / 7, ripple, 0.15f + 0.15f * g_, 0);
        if (Rs + 0.1f > 0) RasterDisc(white, Rs - 1.5f * lw_, Rs + 0.1f, 0.08f + 0.03f * g_);
      });
      break;
    case VWC_Bevelled: {
      GearRing(Ri, Ro);
      bothLinear(44 * k, -32 * k, 8 * k, -16 * k, -0.5f);
      RingedDisc(Ri - w2_ / 2);
      const Single ra = rc - lw_;
      if (!(ra > 0) || !(rc > 0)) break;
      const TColor h = (TColor)(((uint32_t)Lighter(c, 32 - Rnd(44 * k * w)) & 0xFFFFFFu) | 0x60000000u);
      // This equals 1.5 pi - 2 * aV_, so the gradient's axis turns against the pointer at twice
      // its speed; with the pointer straight up it runs from bottom to top.
      const Single ah = kPi / 2 - kPi * u;
      const TSinglePoint a = P(-rc, ah), b = P(rc, ah), from = P(ra, aV_ - 1.25f);
      d_->SetPaintGradient(PixAlpha(h, 0x60), PixAlpha(LightenColor(h, (SmallInt)-Rnd(96 * k)), 0x60), 0, 1, 1);
      v_->LinearGradient(a.X, a.Y, b.X, b.Y, 1);
      // Closing an arc of 2.5 radians with a straight line gives the flat-edged segment that faces
      // the pointer.
      v_->ResetPath();
      v_->MoveTo(from.X, from.Y);
      ArcPath(ra, aV_ - 1.25f, aV_ + 1.25f);
      v_->ClosePolygon();
      v_->NoLine();
      v_->DrawPath(0);
      break;
    }
    case VWC_GearGlow: {
      // The glow and the dark ring meet near this edge: rc 40 and lw_ 2 put it at 37.5, and the
      // ring goes on to 40.5.
      const Single edge = rc + 0.5f - 1.5f * lw_;
      if (edge + 0.5f > 0)
        additive([&] {
          d_->DrawFeatheredDisc(PixColor(white), false, cx_ - 0.5f, cy_ - 0.5f, 0, edge + 0.5f, 0.2f + 0.05f * g_);
        });
      if (rc + 0.5f > 0) RasterDisc(0, edge, rc + 0.5f, 0.5f);
      break;
    }
    case VWC_GearGlass: {
      // The margin is one pixel on small caps, and otherwise a twentieth of the radius but no more
      // than a line width. With rc 60 and lw_ 2 it is 2, so rl is 57.
      const Single t = 0.05f * rc < 1 ? 1.0f : std::min(0.05f * rc, lw_);
      const Single rl = rc - 1 - Rnd(t);
      if (!(rl > 0)) break;
      const TColor lit = Lighter(c, 32);
      d_->SetPaintGradient(PixAlpha(BlendColors(f_, lit, 128), 0xA0), PixAlpha(lit, 0xC0), 0, 0, 1);
      v_->RadialGradient(cx_, cy_, 0.9f * rl, 1);
      FillDisc(0, rl);
      const Single R = rl + 0.5f;
      additive([&] { Sheen(f_, 5, R - 1.3f * lw_, R, 0.6f + 0.1f * g_, 0x04, kPi / 2 - aV_, 1, 0.2f, 0.3f); });
      const Single h = R / 2;
      v_->BlendMode(16);
      d_->SetPaintGradient(PixAlpha(white, 0x30), PixAlpha(white, 0), 0.2f, 0, 1);
      v_->LinearGradient(cx_, cy_ - 1.5f * h, cx_, cy_ - 0.3f * h, 1);
      v_->ResetPath();
      // The reflection stays in the upper part of the disc: for R = 50 it is 60 wide and reaches
      // from 45 above the centre to 5 below it.
      v_->AddEllipse(cx_, cy_ - 0.8f * h, 1.2f * h, h, 1);
      v_->NoLine();
      v_->DrawPath(0);
      // The mode of 16 was for the reflection only and would otherwise carry over to later
      // drawing.
      v_->BlendMode(28);
      break;
    }
    case VWC_Chrome:
    case VWC_Chrome6: {
      GearRing(Ri, Ro);
      // The two styles differ only in the colour from which the dark ends of the gradients are
      // made.
      const TColor base = k_.CapStyle == VWC_Chrome ? Opaque(k_.GearHighlightColor) : c;
      d_->SetPaintGradient(PixColor(Lighter(c, 56)), PixColor(Lighter(base, -12)), 0, 0, 0);
      v_->LinearGradient(cx_, cy_ - rc, cx_, cy_, 0);
      d_->SetPaintGradient(PixColor(Lighter(c, 20)), PixColor(Lighter(base, -32)), 0, 0, 1);
      v_->RadialGradient(cx_, cy_ - rc, 2 * rc, 1);
      RingedDisc(Ri - w2_ / 2);
      additive([&] { Sheen(white, 2, 0, Rs, 0.25f + 0.05f * g_, 0x0A, 0, 1, 0.2f, -0.2f * g_); });
      break;
    }
    case VWC_Chrome2:
      GearRing(Ri, Ro);
      FillDisc(VecColor(c), Rs);
      additive([&] {
        // The face sheen runs one line width past r2, under the rim's sheen, so no unlit seam
        // shows between them.
        Sheen(white, 3, 0, r2 + lw_, 0.2f + 0.04f * g_, 0x05, 0, ripple, 0.1f, 0.2f - 0.2f * g_);
        Sheen(white, 5, r2, Rs, 0.25f + 0.05f * g_, 0x04, 0, 1, 0.2f, 0.1f);
      });
      break;
    case VWC_Chrome3: {
      GearRing(Ri, Ro);
      FillDisc(VecColor(Lighter(c, -16)), Ri + 0.5f);
      const TColor shine = Lighter(Opaque(k_.GearHighlightColor), 34 + Rnd(16 * g_));
      Sheen(shine, 2, 0, Rs - 4.0f / 3 * lw_, 1, 0x0C, kPi / 3 - 0.09f * g_, 1, 0.2f, -0.1f * g_);
      // Strokes the edge of the face without filling it, as a fill would cover the sheen just
      // drawn. The line width then returns to 1.
      if (Ri > 0) {
        LinearShade(c, 16, -28, 0, 0, cx_, cy_ - rc, cx_, cy_);
        v_->ResetPath();
        v_->AddEllipse(cx_, cy_, Ri, Ri, 1);
        v_->NoFill();
        v_->LineWidth(w2_);
        v_->DrawPath(1);
        v_->LineWidth(1);
      }
      break;
    }
    case VWC_Chrome4:
      GearRing(Ri, Ro);
      CapTopShade(56, -12);
      RadialShade(c, 20, -32, 0, 1, cx_, cy_ - rc, 2 * rc);
      RingedDisc(Ri - w2_ / 2);
      additive([&] {
        Sheen(white, 2, 0, Rs, 0.4f + 0.05f * g_, 0x1E, kPi / 4 - 0.09f * g_, ripple, 0.2f, -0.1f * g_);
      });
      break;
    case VWC_Chrome5:
      GearRing(Ri, Ro);
      FillDisc(VecColor(c), Rs);
      Sheen(Lighter(c, 48), 2, 0, r2 + lw_, 1, 0x24, 0, 1, 0.2f, 0.4f * g_);
      Sheen(Lighter(c, 96 + Rnd(32 * g_)), 6, r2, Rs, 0.7f, 0x05, 0, 1, 0.2f, 0.3f);
      break;
    case VWC_ColorRing: {
      GearRing(Ri, Ro);
      FillDisc(VecColor(Lighter(c, -48)), Rs - 0.5f);
      Sheen(Opaque(BlendColors(f_, c, Rnd(64 * g_))), 2, 0, Rs, 1, 0x0C, kPi / 3, 1, 0.2f, 0);
      // CapPointerRadii repeats this inner edge to keep the pointer clear of the ring, so change
      // both together.
      const Single rq = Rs - (4.0f / 3 + g_) * lw_;
      if (Rs > 0) RasterDisc(Opaque(BlendColors(f_, c, 64 + Rnd(96 * g_))), rq, Rs, 1);
      break;
    }
    case VWC_LEDRing: {
      GearRing(Ri, Ro);
      FillDisc(VecColor(c), Rs);
      // The ring is lit at two thirds when g_ is 0 and fully when it is 1.
      const Single kk = 2.0f / 3 + g_ / 3, r3 = Rs - 2 * lw_;
      additive([&] {
        Sheen(f_, 3, 0, r3 + lw_, 0.9f * kk, 0x0A, 0, 1, 0.2f, 0);
        Sheen(f_, 5, r3, Rs, kk, 0x00, 1.05f * 2 * kPi - aV_, 1, 0.2f, 0);
      });
      break;
    }
    case VWC_BevelledDorsk: {
      if (Ro > 0) RasterDisc(0, Ri, Ro, 0.6f);
      bothLinear(20 * k, -43 * k, 12 * k, -56 * k, -0.5f);
      RingedDisc(Ri - w2_ / 2);
      const Single r = rc - lw_;
      if (!(r > 0)) break;
      // The two points span 2 radians around the pointer at 0.8 of the radius; both parts of the
      // cap below share them, so they meet along this chord.
      const TSinglePoint a = P(0.8f * r, aV_ - 1), b = P(0.8f * r, aV_ + 1);
      // Towards the pointer: between the chord and a short arc.
      const TColor h1 = Lighter(c, 32 - Rnd(44 * k * w));
      d_->SetPaintGradient(PixColor(h1), PixColor(Lighter(h1, -Rnd(16 * k))), 0, 1, 1);
      const TSinglePoint at = P(rc, aV_);
      v_->EllipticGradient(at.X, at.Y, rc, 0, 1.5f, 1);
      v_->ResetPath();
      v_->MoveTo(a.X, a.Y);
      v_->ArcTo(0.69f * r, 0.69f * r, 0, 0, 0, b.X, b.Y);
      v_->ClosePolygon();
      v_->NoLine();
      v_->DrawPath(0);
      // Away from it: the rest of the circle beyond the chord.
      const TColor h2 = Lighter(c, -Rnd(8 * k));
      d_->SetPaintGradient(PixColor(h2), PixColor(Lighter(h2, Rnd(6 * k))), 0, 1, 1);
      v_->EllipticGradient(cx_, cy_, 0.8f * r, 0, 1.5f, 1);
      v_->ResetPath();
      v_->MoveTo(b.X, b.Y);
      ArcPath(0.8f * r, aV_ + 1, aV_ + 2 * kPi - 1);
      v_->ClosePolygon();
      // The line is still switched off from the first part, so neither part gets an outline.
      v_->DrawPath(0);
      break;
    }
    default:
      break;
  }
}

// In the measuring pass this only enlarges the outside rect and draws nothing. Sizes used there
// have to match those of the drawing code, or the pointer would be cut off at some angles.
void TKnobPainter::PointerOffCap() {
  // Pointer sizes must not go negative when the inner radius exceeds the outer one.
  const Single len = std::max(0.0f, po_ - pi_);
  const Single outer = std::max(po_, pi_);
  const TColor lineColour = k_.VectorOptions.Contains(vwPointerWithGearColor) ? gear_ : f_;
  switch (k_.PointerStyle) {
    case VWP_Dot:
    case VWP_GlowDot: {
      // Keeps the dot between 1 and 1.5 line widths: with lw_ 2, a length of 12 gives 2.4 and a
      // length of 30 is held at 3.
      const Single d = std::min(std::max(0.2f * len, lw_), 1.5f * lw_);
      const bool glow = k_.PointerStyle == VWP_GlowDot && !disabled_;
      if (measuring_) {
        // The pointer turns: room for it at every angle.
        const Single at = pi_ + (k_.GearStyle == VWG_Smooth ? 0.6f : 0.5f) * len;
        // The factor of 4 is the glow's reach in the drawing below; a disabled knob has no glow
        // and needs room for the dot alone.
        GrowSquare(std::fabs(at) + (glow ? 4 : 1) * (d + 0.5f) + 1 + kHalfUp);
        return;
      }
      const TSinglePoint at = P(pi_ + (k_.GearStyle == VWG_Smooth ? 0.6f : 0.5f) * len, aV_);
      if (glow) {
        d_->SetBlendMode(1);
        d_->DrawSoftDisc(PixColor(f_), at.X - 0.5f, at.Y - 0.5f, 0, 4 * (d + 0.5f), 0.5f, 16);
        d_->SetBlendMode(0);
      }
      RasterDiscAt(f_, at, d + 0.5f, pointerAlpha_);
      break;
    }
    case VWP_ShortLine:
    case VWP_LongLine:
    case VWP_LongestLine:
    case VWP_LongLineDorsk: {
      const Single half = (k_.PointerStyle == VWP_LongLineDorsk ? 3 : 1) * lw_ + 0.5f;
      if (measuring_) {
        GrowSquare(outer + half + 1 + kHalfUp);
        return;
      }
      Single from = pi_, to = outer;
      if (k_.PointerStyle == VWP_ShortLine) {
        // The short line leaves out the inner 35 and the outer 25 percent: radii 10 to 30 give a
        // line from 17 to 25.
        from = pi_ + 0.35f * (po_ - pi_);
        to = outer - (po_ - pi_) / 4;
      }
      RasterLine(lineColour, 0xFF00FF00u, from, to, aV_, half, pointerAlpha_);
      break;
    }
    case VWP_Hole: {
      // The hole lies between the two pointer radii and asks for no extra room.
      if (measuring_) return;
      // The size grows with g_ by a power of two: a length of 20 gives 2.8 at g_ 0 and about 3.96
      // at g_ 1.
      const Single s = 0.14f * len * std::exp2(g_ / 2);
      if (!(s > 0)) break;
      HoleAt(P(pi_ + 0.5f * len, aV_), s);
      break;
    }
    default:
      break;
  }
}

}  // namespace knob_paint
