// The rotary knob's painting: five layers (pause-step marks, rail, gear,
// cap, pointer) of vector paths and raster discs, rings and lines. The same
// pass measures the painted extent into OutsideRect while Measuring. Here
// the frame, the marks, the gauge and line rails, the plain caps and the
// pointers on the cap; ruler rails and outline gears in _KnobRails.cpp,
// shaded caps and pointers off the cap in _KnobCaps.cpp.
#include "ui/CommonQuickControls_KnobPaint.h"

namespace knob_paint {
// Counts an endless knob's span one longer, so that Max and Min do not land on the same angle:
// with 0 to 9, step 9 gives 0.9 when endless and 1 when not. Going through double keeps Max - Min
// from overflowing, and an empty range gives 0 instead of a division by zero.
Single TKnobPainter::Fraction(Integer V) const {
  const double span = (double)k_.Max + (k_.Options.Contains(wwEndless) ? 1 : 0) - k_.Min;
  return span > 0 ? (Single)(((double)V - k_.Min) / span) : 0.0f;
}

// Appends to the open path, whose current point must already be P(R, From). Angles grow
// counter-clockwise on screen because P subtracts the sine from cy_, so a negative sweep is a
// clockwise one. The sweep is cut into pieces of at most about a quarter turn, since an arc given
// by its end points cannot express a whole circle: a sweep of -3 becomes two arcs of -1.5.
void TKnobPainter::ArcPath(Single R, Single From, Single To) {
  const Single sweep = To - From;
  const Integer n = std::max<Integer>(1, (Integer)std::ceil(std::fabs(sweep) / (kPi / 2)));
  const int32_t clockwise = sweep < 0 ? 1 : 0;
  for (Integer i = 1; i <= n; ++i) {
    const TSinglePoint q = P(R, From + sweep * (Single)i / (Single)n);
    v_->ArcTo(R, R, 0, 0, clockwise, q.X, q.Y);
  }
}

// The pie from angle From to To (signed sweep); a full disc when it turns
// clockwise a whole circle or more.
void TKnobPainter::PiePath(Single R, Single From, Single To) {
  v_->ResetPath();
  if (To + 2 * kPi <= From) {
    v_->AddEllipse(cx_, cy_, R, R, 1);
    return;
  }
  // Starts at the centre, so a stroke of this path follows the two straight edges as well as the
  // arc.
  v_->MoveTo(cx_, cy_);
  const TSinglePoint a = P(R, From);
  v_->LineTo(a.X, a.Y);
  ArcPath(R, From, To);
  v_->ClosePolygon();
}

void TKnobPainter::FillPie(uint32_t Colour, Single R, Single From, Single To) {
  if (From == To) return;
  PiePath(R, From, To);
  v_->NoLine();
  v_->FillColor(Colour);
  v_->DrawPath(0);
}

// Copies the knob's state into members once, before any layer reads them. It runs in both passes,
// but v_ stays null while measuring, so each use of the vector context has to sit behind a
// measuring check.
void TKnobPainter::Prepare() {
  w_ = (Single)k_.Width();
  h_ = (Single)k_.Height();
  r0_ = std::min(w_, h_) / 2;
  cx_ = w_ / 2;
  // The circle hangs from the top edge: a control of 100 by 140 has radius 50 and centre (50, 50),
  // with the other 40 pixels left below.
  cy_ = r0_;
  const TDispMetrics* dm = GetControlDispMetrics(&k_);
  lw_ = dm->LineWidthF;
  tlw_ = dm->ThinLineWidthF;
  thin_ = 0.75f * dm->HalfLineScale;
  s_ = k_.Sweep();
  full_ = k_.StartAngle == k_.EndAngle;
  p_ = (Single)k_.DisplayValue;
  // Travel runs clockwise, hence the subtraction; p_ serves as a fraction of the sweep.
  aV_ = k_.StartAngle - s_ * p_;
  g_ = k_.GlowLevel;
  mode_ = k_.GetPauseStepMode();
  k_.ArcForFraction(a1_, a2_, 0.075f * kPi, p_);
  disabled_ = k_.Options.Contains(wwShowDisabled);

  f_ = k_.FillColor;
  // At a pause step the resting colour is kept whatever the glow, unless pauses are ignored. Blend
  // weights are out of 256, so a glow of 0.5 gives 128.
  if (g_ > 0 && !(k_.IsAtPauseStep() && !k_.IgnorePauses))
    f_ = BlendColors(k_.FillPressedColor, k_.FillColor, Rnd(256 * g_));
  // The handler sees the blended colour and may replace it. It has to come before hl_ is derived
  // below, so that lit marks and ticks take the replaced colour too.
  if (k_.OnAdjustParams) {
    TParams_VectorWheel params{f_};
    k_.OnAdjustParams(&k_, params);
    f_ = params.FillColor;
  }
  f_ = Opaque(f_);
  cr_ = Opaque(k_.RailColor);
  dark_ = Opaque(DarkenByLuminance(k_.RailColor, 80));
  hl_ = disabled_ ? dark_ : f_;
  c_ = k_.CapColor;
  if (k_.CapPressedColor != VectorWheelNoColor) c_ = BlendColors(k_.CapPressedColor, k_.CapColor, Rnd(256 * g_));
  c_ = Opaque(c_);
  gear_ = Opaque(k_.GearColor);
  pointerAlpha_ = disabled_ ? 1.0f / 3 : 1.0f;
  w2_ = std::max(0.9f * lw_, 1.4f);
  pointerOnCap_ = k_.GearStyle == VWG_None || k_.VectorOptions.Contains(vwPointerOnCap);
  // The cached cap fits just the two ends of the glow: bit 1 of CacheMode allows it at rest, bit 2
  // at full glow. At a glow of 0.4 the cap is drawn afresh even if both bits are set.
  useCache_ = k_.CacheDIB && !measuring_ &&
              (((k_.CacheMode & 1) && g_ <= 0) || ((k_.CacheMode & 2) && g_ >= 1));
  if (Drawing()) v_ = d_->GetVectorContext();
}

void TKnobPainter::PauseMarks() {
  if (mode_ <= 0) return;
  Single size;
  switch (k_.PauseStepStyle) {
    case VWPS_Arc: size = 2 * thin_; break;
    case VWPS_Arrow: size = 0.1f * r0_; break;
    case VWPS_Ruler: size = 2 * lw_ + thin_ + 0.5f; break;
    default: size = std::max(2 * thin_, std::min(0.1f * r0_, 5 * lw_)); break;
  }
  // A positive mode other than 2 reserves this room too, though it draws nothing, so the extent is
  // the same in both. The margin widens the rectangle as it came in, which is why the marks go
  // before the layers that merge their own extents into it.
  if (measuring_) {
    const Integer m = Rnd(2 * lw_ + size + kHalfUp);
    TRect& o = k_.OutsideRect;
    o = TRect{o.Left - m, o.Top - m, o.Right + m, o.Bottom + m};
    return;
  }
  if (mode_ != 2) return;
  const Single rb = r0_ + 2 * lw_;
  for (Integer step : k_.PauseSteps) {
    const Single a = k_.StartAngle - s_ * Fraction(step);
    const TColor colour = step == k_.Value ? hl_ : dark_;
    switch (k_.PauseStepStyle) {
      case VWPS_Arc: {
        // The stroke is 2 * thin_ wide, so its inner edge lies on rb and its outer edge at rb +
        // size.
        const Single r = rb + thin_;
        const TSinglePoint from = P(r, a - 0.05f);
        v_->ResetPath();
        v_->MoveTo(from.X, from.Y);
        ArcPath(r, a - 0.05f, a + 0.05f);
        v_->LineWidth(2 * thin_);
        v_->LineColor(VecColor(colour));
        v_->DrawPath(1);
        break;
      }
      case VWPS_Arrow: {
        const TSinglePoint tip = P(rb + size, a), left = P(rb, a - 0.1f);
        v_->ResetPath();
        v_->MoveTo(tip.X, tip.Y);
        v_->LineTo(left.X, left.Y);
        ArcPath(rb, a - 0.1f, a + 0.1f);
        v_->ClosePolygon();
        v_->NoLine();
        v_->FillColor(VecColor(colour));
        v_->DrawPath(0);
        break;
      }
      case VWPS_Ruler: {
        const Single t = thin_ + 0.5f;
        RasterLine(colour, 0, rb + t - 0.5f, rb + 2 * lw_ + 0.5f, a, t, 1);
        break;
      }
      default:
        RasterDiscAt(colour, P(rb + size / 2, a), size / 2 + 0.5f, 1);
        break;
    }
  }
}

// Sets rr_ and rg_ in both passes, because the gear needs them for measuring too; just the
// painting is conditional.
void TKnobPainter::GaugeRail() {
  rr_ = r0_ - tlw_;
  rg_ = (Single)Rnd(rr_ * k_.GearSize);
  const bool flat = k_.RailStyle == VWR_FlatGauge;
  if (Drawing()) {
    if (flat && full_) {
      // The dark ring begins 0.7071 inside the face's edge, so the face painted next overlaps it
      // and leaves no gap between them.
      RasterDisc(dark_, rr_ + 0.5f - kSqrtHalf, rr_ + tlw_ + 0.5f, 1);
      RasterDisc(cr_, 0, rr_ + 0.5f, 1);
    } else {
      auto face = [&] {
        if (full_) {
          v_->ResetPath();
          v_->AddEllipse(cx_, cy_, rr_, rr_, 1);
        } else {
          PiePath(rr_, k_.StartAngle, k_.StartAngle - s_);
        }
      };
      // A full circle has equal angles and so takes the raster branch.
      if (k_.EndAngle - k_.StartAngle > kPi / 5) {
        face();
        v_->StrokeBand(tlw_, tlw_ + kSqrtHalf);
        v_->LineColor(VecColor(dark_));
        v_->DrawPath(1);
        v_->LineWidth(1);
      } else {
        // With a partial travel this is a whole dark disc; the pie laid on it leaves the part
        // outside the travel dark.
        RasterDisc(dark_, full_ ? rr_ + 0.5f - kSqrtHalf : 0, rr_ + tlw_ + 0.5f, 1);
      }
      face();
      v_->NoLine();
      if (flat)
        v_->FillColor(VecColor(cr_));
      else
        RadialShade(cr_, 0, -12, 0, 1, cx_, cy_ + rr_, 2 * rr_, 1.5f);
      v_->DrawPath(0);
      // The handler starts with all three angles at the value angle. Whatever it leaves in the
      // start angle becomes aV_, so the pointer painted later turns with it, while the value arc
      // keeps the ends fixed in Prepare. Untouched angles give an empty pie, and FillPie then
      // paints nothing.
      if (k_.OnGhostVectorCircle) {
        TColor colour = 0;
        Single sa = aV_, ea = aV_, a = aV_;
        k_.OnGhostVectorCircle(&k_, colour, sa, ea, a);
        aV_ = sa;
        FillPie((uint32_t)colour | 0x20000000u, rr_, a, ea);
      }
    }
    FillPie(VecColor(f_, disabled_ ? 0x60 : 0xFF), rr_, a1_, a2_);
  }
  rg_ = std::min(rg_, rr_ - 2 * lw_);
}

void TKnobPainter::LineRail() {
  // The line is 5 % of the radius, at least one pixel and otherwise at most two line widths. With
  // r0_ 50 and lw_ 1 that is 2.5 cut to 2, so rr_ becomes 48.
  const Single t = 0.05f * r0_ < 1 ? 1.0f : std::min(0.05f * r0_, 2 * lw_);
  const Single tr = (Single)Rnd(t);
  rr_ = r0_ - tr;
  rg_ = (Single)Rnd(rr_ * k_.GearSize);
  if (Drawing()) {
    if (full_) {
      // Raster radii count half a pixel more than vector ones: for r0_ 50 and tr 2 this ring runs
      // from 48.5 to 50.5, while the arc below is stroked from 48 to 50.
      RasterDisc(dark_, r0_ + 0.5f - tr, r0_ + 0.5f, 1);
    } else {
      const Single r = rr_ + tr / 2;
      const TSinglePoint from = P(r, k_.StartAngle);
      v_->ResetPath();
      v_->MoveTo(from.X, from.Y);
      ArcPath(r, k_.StartAngle, k_.StartAngle - s_);
      v_->LineWidth(tr);
      v_->LineColor(VecColor(dark_));
      v_->DrawPath(1);
    }
  }
  rg_ = std::min(rg_, rr_ - 2 * lw_);
}

// Each branch must leave the gear radius in rg_, since Gear sizes everything inside the rail from
// it.
void TKnobPainter::Rail() {
  switch (k_.RailStyle) {
    case VWR_None:
      rg_ = (Single)Rnd(r0_ * k_.GearSize);
      break;
    case VWR_Gauge:
    case VWR_FlatGauge:
      GaugeRail();
      break;
    case VWR_Line:
      LineRail();
      break;
    case VWR_SolidRulerIn:
    case VWR_SolidRulerOut:
      SolidRulerRail();
      break;
    default:
      RulerRail();
      break;
  }
}

void TKnobPainter::Gear() {
  const Single capEdge = 1.0f / 24 + lw_ + w2_ / 2;
  if (k_.GearStyle == VWG_None) {
    const Single rc0 = rg_ * k_.CapSize;
    const Single d = (Single)-Rnd(rc0 * k_.DentSize);
    // A positive DentSize makes the cap shrink with the glow: rc0 40 and DentSize 0.1 give d = -4,
    // hence radius 38 at half glow. A negative one makes it grow, and then measuring takes the
    // full growth at once.
    const Single sink = measuring_ ? std::max(d * g_, d) : d * g_;
    rc_ = (Single)Rnd(rc0) + sink;
    // With the cache in use the rim is skipped here, because the cached picture blended in Cap
    // takes the place of both.
    if (Drawing() && k_.CapStyle != VWC_Nothing && !useCache_ && rc_ + 0.125f + 1.0f / 3 > 0)
      RasterDisc(Opaque(k_.GearOutColor), rc_ - capEdge, rc_ + 0.125f + 1.0f / 3, 1);
    pi_ = 0;
    po_ = rc_ - capEdge;
    return;
  }
  OutlineGear();
}

void TKnobPainter::Cap() {
  const TVectorWheelCapStyle style = k_.CapStyle;
  const bool withGear = k_.GearStyle != VWG_None;
  const Single ri = rc_ - 1.0f / 24 - lw_ - w2_ / 2;
  const Single ro = rc_ + (withGear ? 0.7917f : 0.4583f);
  const Single rs = ri + w2_ / 2 + 0.5f;
  // Must come before the cache's early return, as Pointer is still painted over a cached cap and
  // needs these radii.
  CapPointerRadii(ri, rs);
  if (useCache_) {
    TDIB* cache = k_.CacheDIB;
    cache->AlphaBlendRectTo(d_, cache->TrimLeft, cache->TrimTop, TRect{0, 0, cache->Width, cache->Height}, 256);
    return;
  }
  const bool noShadow = style == VWC_GearBumpIn || style == VWC_GearBumpOut || style == VWC_GearHole ||
                        style == VWC_GearGlow || style == VWC_GearGlass;
  if (k_.CapShadowSize > 0 && !noShadow) {
    // The shadow is the lower half of an ellipse as wide as r1 and as deep as r2. With rc_ 41, lw_
    // 1 and a shadow size of 0.2, r1 is 40 and r2 is 48. The cap painted next hides its upper
    // part, so just the bottom of the extent grows.
    const Single r1 = rc_ - lw_, r2 = (1 + k_.CapShadowSize) * r1;
    if (measuring_) {
      k_.OutsideRect.Bottom = std::max(k_.OutsideRect.Bottom, Rnd(cy_ + r2 + kHalfUp));
    } else if (r1 > 0) {
      v_->ResetPath();
      v_->MoveTo(cx_ - r1, cy_);
      v_->ArcTo(r1, r2, 0, 0, 0, cx_ + r1, cy_);
      v_->ClosePolygon();
      v_->NoLine();
      v_->FillColor(0x48000000u);
      v_->DrawPath(0);
    }
  }
  if (measuring_) {
    GrowSquare(ro + kHalfUp);
    return;
  }
  const Integer gear = withGear ? 1 : 0;
  auto gearRing = [&] { GearRing(ri, ro); };
  // Draws with paints 0 and 1, so a style has to set both first: rimShade fills slot 0 and
  // RadialShade slot 1, in either order.
  auto ringedDisc = [&] { RingedDisc(ri - w2_ / 2); };
  auto rimShade = [&](Single Low, Single High) { CapTopShade(Low, High); };
  switch (style) {
    case VWC_None:
      RasterDisc(0, rc_ + 0.5f - 1.5f * lw_, rc_ + 0.5f, 0.5f);
      break;
    case VWC_SoftBump:
      gearRing();
      rimShade(gear ? 52.0f : 60.0f, gear ? -12.0f : -8.0f);
      RadialShade(c_, 24, -28, 0.05f, 1, cx_, cy_ - rc_, 2 * rc_);
      ringedDisc();
      break;
    case VWC_SoftBump2:
      gearRing();
      rimShade(gear ? 52.0f : 60.0f, gear ? -12.0f : -8.0f);
      // Shaded from the bottom edge with the two levels swapped, so the light still falls on the
      // top, as in the style above.
      RadialShade(c_, -28, 24, 0.25f, 1, cx_, cy_ + rc_, 2 * rc_, 4.0f / 3);
      ringedDisc();
      break;
    case VWC_SofterBump:
      gearRing();
      RadialShade(c_, 12, -20, 0, 1, cx_, cy_ - rc_, 2 * rc_, 2);
      rimShade(48, -32);
      ringedDisc();
      break;
    case VWC_Flat: {
      gearRing();
      const Single r = ri + w2_ / 2;
      if (r > 0) {
        v_->ResetPath();
        v_->AddEllipse(cx_, cy_, r, r, 1);
        v_->NoLine();
        v_->FillColor(VecColor(c_));
        v_->DrawPath(0);
      }
      break;
    }
    case VWC_Nothing:
    case VWC_GearOutline:
      break;
    default:
      SheenCap(ri, ro, rs);
      break;
  }
}

void TKnobPainter::Pointer() {
  if (!pointerOnCap_) {
    PointerOffCap();
    return;
  }
  // On a very small knob po_ can fall below pi_; len is then 0 and outer the larger of the two, so
  // no pointer length turns negative.
  const Single len = std::max(0.0f, po_ - pi_);
  const Single outer = std::max(po_, pi_);
  const TColor lineColour = k_.VectorOptions.Contains(vwPointerWithGearColor) ? gear_ : f_;
  const Single lineHalf = std::min(std::max(0.1f * len, 0.8333f * lw_), 1.1667f * lw_);
  if (measuring_) {
    // The pointer turns: room for it at every angle.
    Single reach = 0;
    if (k_.PointerStyle == VWP_GlowDot && !disabled_) {
      const Single d = std::min(std::max(len / 16, lw_), 3 * lw_);
      // Repeats the distance and the glow radius used for drawing below; the two must change
      // together or the glow is cut off. The absolute value covers a negative distance, which P
      // puts on the opposite side of the centre.
      reach = std::fabs(0.975f * len - 1.5f * lw_ - d) + 4 * d + 0.5f;
    } else if (k_.PointerStyle >= VWP_ShortLine && k_.PointerStyle <= VWP_LongestLine) {
      reach = outer + lineHalf + 1;
    }
    if (reach > 0) GrowSquare(reach + kHalfUp);
    return;
  }
  switch (k_.PointerStyle) {
    case VWP_Dot:
    case VWP_GlowDot: {
      // With lw_ 1 and len 40 the dot has radius 2.5 and its centre at 39 - 1.5 - 2.5 = 35 from
      // the knob's centre.
      const Single d = std::min(std::max(len / 16, lw_), 3 * lw_);
      const TSinglePoint at = P(0.975f * len - 1.5f * lw_ - d, aV_);
      if (k_.PointerStyle == VWP_GlowDot && !disabled_) {
        // The blend mode belongs to the target bitmap, so it is put back to 0 before the dot
        // itself and later painting.
        d_->SetBlendMode(1);
        d_->DrawSoftDisc(PixColor(f_), at.X - 0.5f, at.Y - 0.5f, 0, 4 * d + 0.5f, 0.5f, 16);
        d_->SetBlendMode(0);
      }
      RasterDiscAt(f_, at, d + 0.5f, pointerAlpha_);
      break;
    }
    case VWP_ShortLine:
      RasterLine(lineColour, 0xFF00FF00u, pi_ + len / 3, outer - len / 24, aV_, lineHalf + 0.5f, pointerAlpha_);
      break;
    case VWP_LongLine:
      RasterLine(lineColour, 0xFF00FF00u, pi_, outer, aV_, lineHalf + 0.5f, pointerAlpha_);
      break;
    case VWP_LongestLine:
      RasterLine(lineColour, 0xFF000000u, pi_, outer, aV_, lineHalf + 0.5f, pointerAlpha_);
      break;
    case VWP_BevelledLine: {
      const TSinglePoint a = P(pi_, aV_), b = P(outer - 2.5f * lw_, aV_);
      v_->LineCap(1);
      // Slot 0 is the paint of strokes, slot 1 that of fills. Line cap and width are put back
      // after the stroke, as the context outlives this pointer.
      LinearShade(c_, -64, 4, 1, 0, a.X, a.Y, b.X, b.Y);
      v_->ResetPath();
      v_->MoveTo(a.X, a.Y);
      v_->LineTo(b.X, b.Y);
      v_->LineWidth(2 * lineHalf);
      v_->DrawPath(1);
      v_->LineCap(2);
      v_->LineWidth(1);
      break;
    }
    case VWP_Hole: {
      // The hole grows by a factor of 1.41 at full glow. Its centre is held back by its own
      // radius: for pi_ 0 and len 100 at rest, radius 14 at distance 79.55 ends at 93.55.
      const Single s = 0.14f * len * std::exp2(g_ / 2);
      const TSinglePoint at = P(pi_ + 0.925f * std::max(0.0f, len - s), aV_);
      if (s <= 0) break;
      HoleAt(at, s);
      break;
    }
    case VWP_LongLineDorsk: {
      const TColor fill = Opaque(k_.FillColor);
      // Four radii bound three segments that share their ends: pi_ 20 and outer 60 give 10, 12, 51
      // and 57. The colour comes straight from the knob, so neither glow nor handler changes it.
      const Single radii[4] = {0.5f * pi_, 0.6f * pi_, 0.85f * outer, 0.95f * outer};
      v_->LineCap(1);
      v_->LineWidth(w_ / 19);
      for (int i = 0; i < 3; ++i) {
        const TSinglePoint a = P(radii[i], aV_), b = P(radii[i + 1], aV_);
        if (i == 0)
          LinearShade(fill, 64, 128, 1, 0, a.X, a.Y, b.X, b.Y);
        else if (i == 1)
          v_->LineColor(VecColor(LightenColor(fill, 16)));
        else
          LinearShade(fill, 4, -22, 1, 0, a.X, a.Y, b.X, b.Y);
        v_->ResetPath();
        v_->MoveTo(a.X, a.Y);
        v_->LineTo(b.X, b.Y);
        v_->DrawPath(1);
      }
      v_->LineCap(2);
      v_->LineWidth(1);
      break;
    }
    default:
      break;
  }
}

// The order is both back to front and a chain of data: Rail leaves rg_, Gear turns it into rc_,
// pi_ and po_, Cap may adjust the pointer radii, and Pointer uses them. Measuring needs the same
// order.
void TKnobPainter::Run() {
  Prepare();
  PauseMarks();
  Rail();
  Gear();
  Cap();
  Pointer();
}
}  // namespace knob_paint

void TVectorWheel::Paint() {
  TQuickControlCanvasEx* canvas = QuickCanvas();
  // Without a canvas or bitmap nothing happens, and that includes the measuring pass.
  if (!canvas || !canvas->DIB) return;
  knob_paint::TKnobPainter(*this, canvas->DIB).Run();
}
