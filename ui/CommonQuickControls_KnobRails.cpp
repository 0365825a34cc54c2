// The rotary knob's ruler rails and outline gears: ticks, inter-fill bands
// and solid segments along the travel; smooth, cog and dented outlines in a
// rim, a shadow and a textured body pass.
#include "ui/CommonQuickControls_KnobPaint.h"

namespace knob_paint {

// --- ruler rails ---------------------------------------------------------------

bool TKnobPainter::InWindow(Single A, const Single Window[2]) const {
  // The small tolerance lets a tick match a window edge whose angle was computed another way. A
  // window whose first end exceeds its second matches nothing.
  return Window[0] <= Window[1] && A >= Window[0] - 1e-4f && A <= Window[1] + 1e-4f;
}

void TKnobPainter::RulerWindow(Single Window[2]) const {
  Window[0] = 1;
  Window[1] = 0;  // empty
  // Lights the arc up to the value. Its ends are sorted because angles fall along the travel,
  // while InWindow expects the lower one first.
  if (k_.VectorOptions.Contains(vwFillRuler)) {
    Single a, b;
    k_.ArcForFraction(a, b, 0, (Single)k_.Fraction());
    Window[0] = std::min(a, b);
    Window[1] = std::max(a, b);
  } else if (k_.PauseStepStyle == VWPS_InRuler && k_.IsAtPauseStep() && !k_.IgnorePauses) {
    // A window of a single angle lights just the tick at the value.
    Window[0] = Window[1] = aV_;
  }
}

// The band between radii R1 and R2 from angle From clockwise to To, less
// an arc length of Gap at both ends.
void TKnobPainter::FillBand(uint32_t Colour, Single R1, Single R2, Single From, Single To, Single Gap) {
  const Single ri = std::min(R1, R2), ro = std::max(R1, R2);
  if (!(ro > 0)) return;
  // Turns the gap from a length into an angle at the middle radius: radii 40 and 50 with a gap of
  // 3 give 3 / 45 = 0.067 at each end. The floor of 0.5 keeps the division sound near the centre.
  const Single mid = std::max((ri + ro) / 2, 0.5f);
  const Single a = From - Gap / mid, b = To + Gap / mid;
  // Gaps that use up the whole band leave nothing to paint.
  if (!(a > b)) return;
  v_->ResetPath();
  const TSinglePoint p = P(ro, a);
  v_->MoveTo(p.X, p.Y);
  ArcPath(ro, a, b);
  // The inner arc is walked back from b to a to close the band; without an inner radius the band
  // becomes a pie to the centre.
  if (ri > 0) {
    const TSinglePoint q = P(ri, b);
    v_->LineTo(q.X, q.Y);
    ArcPath(ri, b, a);
  } else {
    v_->LineTo(cx_, cy_);
  }
  v_->ClosePolygon();
  v_->NoLine();
  v_->FillColor(Colour);
  v_->DrawPath(0);
}

void TKnobPainter::RulerRail() {
  const TVectorWheelRailStyle style = k_.RailStyle;
  // With r0_ 60 and lw_ 1 this gives max(58, min(56, 59)) = 58; with lw_ 3 the 14/15 share wins
  // and gives 56.
  rr_ = std::max(r0_ - 2 * lw_, std::min((Single)Rnd(r0_ * 14 / 15), r0_ - 1));
  rg_ = (Single)Rnd(rr_ * k_.GearSize);
  const bool toothed = k_.GearStyle == VWG_Smooth || k_.GearStyle == VWG_Cog;
  const Single t = thin_ + 0.5f;
  const Single ro = r0_ - t + 0.5f;
  Single ri = std::min(rg_ + t - 0.5f + 1.5f * lw_, ro);
  // Smooth and cog outlines rest inside rg_, so the ticks reach further in to meet them: rg_ 40
  // and DentSize 0.2 move ri by 1 - 4 = -3.
  if (toothed) ri += 1 - rg_ * k_.DentSize / 2;
  const Single d0 = ro - ri;
  const bool outward = style == VWR_RulerOut || style == VWR_InterFill;
  // A big tick of weight -1 in the RulerIn style ends at two thirds of rg_, or at one third under
  // a glass gear, so it runs on beneath what is painted over it later.
  const Single bigIn = style == VWR_RulerIn
                           ? ro - (k_.CapStyle == VWC_GearGlass ? 1.0f : 2.0f) * rg_ / 3
                           : (style == VWR_InterFillIn ? d0 : d0 - 2);
  // The tick of a step: its base and end radii.
  auto tick = [&](const TRulerStep& S, bool AsSmall, Single& Base, Single& End) {
    // The sign of the weight picks the kind of tick, negative for a big one, and its size scales
    // the length. AsSmall lets the bands follow the small ticks even at a big step. Outward with
    // d0 10 and t 1.25, weight -1 gives length 10 and weight 1 gives 6 - 1.5 = 4.5.
    const Single w = std::fabs(S.Weight);
    const bool big = S.Weight < 0 && !AsSmall;
    if (outward) {
      Base = ri;
      End = ri + w * (big ? d0 : std::max(0.6f * d0 - 1.2f * t, 0.0f));
    } else {
      Base = ro;
      End = ro - w * (big ? bigIn : std::min(d0 / 2 + t, d0));
    }
  };
  if (Drawing()) {
    const std::vector<TRulerStep>& steps = k_.RulerSteps;
    // On a full circle the last step closes the ring onto the first, so its tick is left out. The
    // bands still run over all the steps, because the last one ends the last band.
    const size_t n = full_ && !steps.empty() ? steps.size() - 1 : steps.size();
    auto angle = [&](const TRulerStep& S) { return k_.StartAngle - s_ * S.Position; };
    if (style == VWR_InterFillIn || style == VWR_InterFill) {
      const uint32_t band = VecColor(dark_, 0x38);
      for (size_t i = 0; i + 1 < steps.size(); ++i) {
        Single base, end;
        tick(steps[i], true, base, end);
        // Bands reach a third of t past both tick ends; the sign keeps that outward for ticks that
        // run towards the centre as well.
        const Single sign = end >= base ? 1.0f : -1.0f;
        FillBand(band, base - sign * t / 3, end + sign * t / 3, angle(steps[i]), angle(steps[i + 1]),
                 0.667f * lw_ + t);
      }
    }
    Single window[2];
    RulerWindow(window);
    for (size_t i = 0; i < n; ++i) {
      Single base, end;
      tick(steps[i], false, base, end);
      const Single a = angle(steps[i]);
      RasterLine(InWindow(a, window) ? hl_ : dark_, 0, base, end, a, t, 1);
    }
  }
  // Painted after the ticks, so the disc covers whatever part of them lies within 0.9 of the new
  // rr_. The gear radius still comes from the former rr_ and is then just limited by the new one.
  if (style == VWR_RulerInDorsk) {
    rr_ = r0_ - tlw_;
    if (Drawing() && rr_ > 0) {
      RadialShade(Opaque(k_.RailRingColor), 60, 0, 0, 1, cx_, cy_ + rr_, 2 * rr_, 1.5f);
      v_->ResetPath();
      v_->AddEllipse(cx_, cy_, 0.9f * rr_, 0.9f * rr_, 1);
      v_->NoLine();
      v_->DrawPath(0);
    }
    rg_ = std::min(rg_, rr_ - 2 * lw_);
  }
}

void TKnobPainter::SolidRulerRail() {
  rr_ = std::max(r0_ - 2 * lw_, std::min((Single)Rnd(r0_ * 14 / 15), r0_ - 1));
  rg_ = (Single)Rnd(rr_ * k_.GearSize);
  Single ri = std::min(rg_ + 2.5f * lw_, r0_);
  if (k_.GearStyle == VWG_Smooth || k_.GearStyle == VWG_Cog) ri -= rg_ * k_.DentSize / 2 - 1;
  const Single d0 = r0_ - ri;
  // Leaves only after rr_ and rg_ are set, as Gear needs rg_ for measuring too.
  if (!Drawing()) return;
  const bool out = k_.RailStyle == VWR_SolidRulerOut;
  auto end = [&](const TRulerStep& S) {
    // Outward, a negative weight takes the full depth and a positive one two thirds; inward, a
    // negative one takes none and a positive one all.
    const Single l = S.Weight < 0 ? (out ? d0 : 0) : (out ? d0 * 2 / 3 : d0);
    return ri + std::fabs(S.Weight) * l;
  };
  Single window[2];
  RulerWindow(window);
  const std::vector<TRulerStep>& steps = k_.RulerSteps;
  for (size_t i = 0; i + 1 < steps.size(); ++i) {
    const Single a = k_.StartAngle - s_ * steps[i].Position, b = k_.StartAngle - s_ * steps[i + 1].Position;
    // A segment has one height, the mean of its two steps: outward with ri 40 and d0 9, weights 1
    // and -1 end at 46 and 49, so it reaches 47.5.
    const Single outer = (end(steps[i]) + end(steps[i + 1])) / 2;
    // Both ends must lie in the window, so the segment in which the value currently stands stays
    // dark until the value reaches its far end.
    const bool lit = InWindow(a, window) && InWindow(b, window);
    FillBand(VecColor(lit ? hl_ : dark_), ri, outer, a, b, 0.667f * lw_);
  }
}

// --- outline gears ------------------------------------------------------------------

// The outline of one pass as a path, counter-clockwise from the value angle
// side; a plain circle when no dents show.
void TKnobPainter::GearPath(const TGearShape& G, Integer Pass) {
  // Pass 0 is the rim, 1 the shadow and any other the body. The rim pass enlarges the radius and
  // adjusts the angular widths, so that a border shows around the body painted over it.
  const bool rimPass = Pass == 0, shadowPass = Pass == 1;
  const Single rim = rimPass ? G.Rim : 0;
  const Single r = G.R + rim;
  v_->ResetPath();
  if (G.Plain) {
    v_->AddEllipse(cx_, cy_, r, r, 0);
  } else if (k_.GearStyle == VWG_Smooth) {
    const Integer n = 2 * DentCount();
    const Single step = 2 * kPi / n;
    // Even pieces are lobes and odd ones hollows; a positive e narrows the lobes and widens the
    // hollows. In the body pass DentGap 0.4 gives e = 0.1, so a lobe spans 0.8 of a step and a
    // hollow 1.2.
    Single e = k_.DentGap / 4;
    if (rimPass) e += G.Rim / (4 * step * r);
    if (shadowPass) e += 0.375f * G.F4 * G.S / (step * G.R);
    const Single kk = std::exp2(-k_.DentGap) / 2;
    auto at = [&](Integer J) { return ((Single)J - 0.5f + (J % 2 == 0 ? e : -e)) * step + aV_; };
    const TSinglePoint first = P(r, at(0));
    v_->MoveTo(first.X, first.Y);
    for (Integer j = 0; j < n; ++j) {
      Single c = j % 2 == 0 ? r + G.B : r - kk * G.B;
      // Piece 0 is centred on the value angle, so the lobe enlarged here points at the value.
      if (j == 0) c += G.B * k_.PointerDentSize;
      const TSinglePoint cp = P(c, (Single)j * step + aV_), q = P(r, at(j + 1));
      v_->QuadricCurveTo(cp.X, cp.Y, q.X, q.Y);
    }
    v_->ClosePolygon();
  } else if (k_.GearStyle == VWG_Cog) {
    const Integer n = 4 * DentCount();
    const Single step = 2 * kPi / n;
    const Single d = k_.DentGap;
    Single c = 0;
    if (rimPass) c = G.Rim / (step * r);
    if (shadowPass && DentCount() > 1) c = 1.5f * G.F4 * G.S / (step * G.R);
    // Centres the first tooth on the value angle, whatever its width. With d 0.2 and c 0, m is 0.1
    // and the tooth's outer corners lie at -0.6 and 0.6 of a step; a c of 0.1 moves them to -0.65
    // and 0.65.
    const Single m = (d - c) / 2;
    const Single h = G.H, dent = G.H * k_.PointerDentSize;
    auto radius = [&](Integer I) {
      // Each tooth has four corners: root, tip, tip, root. The remainder makes corner n equal
      // corner 0, which closes the outline.
      const Integer q = I % n;
      Single rad = (q % 4 == 1 || q % 4 == 2) ? r + h : r;
      if (q == 1 || q == 2) rad += dent;
      return rad;
    };
    auto angle = [&](Integer I) {
      Single u = 0, v = 0;
      if ((I / 2) % 2 == 0) u = d >= 0 ? -c : d - c;
      if (I % 2 == 0) v = d >= 0 ? d : 0;
      return ((Single)I - 1.5f - m + u + v) * step + aV_;
    };
    const TSinglePoint first = P(radius(0), angle(0));
    v_->MoveTo(first.X, first.Y);
    for (Integer i = 1; i <= n; ++i) {
      const TSinglePoint q = P(radius(i), angle(i));
      // Arcs to even corners follow the circle of a tip or root. Arcs to odd corners are the
      // flanks, and the extra 8 * h flattens them almost to straight lines.
      Single arc = i % 2 == 0 ? radius(i) : radius(i) + 8 * h;
      if (i == 3) arc += dent;
      v_->ArcTo(arc, arc, 0, 0, 0, q.X, q.Y);
    }
    v_->ClosePolygon();
  } else {
    const Integer n = 2 * DentCount();
    const Single step = 2 * kPi / n;
    Single q = G.Q;
    if (rimPass) q -= G.Rim / (step * r);
    if (shadowPass) q -= G.F4 * G.S / (step * G.R);
    // Half the extra width of the arc between dents: with q 0.4, hw is 0.3, so an arc spans 1.6
    // steps and a dent 0.4. The first arc is centred on the value angle, and its two ends take the
    // radius near.
    const Single hw = 0.5f - q / 2;
    const Single near = r + G.B2 * k_.PointerDentSize / 2;
    auto radius = [&](Integer I) { return (I % n == 0 || I % n == 1) ? near : r; };
    auto angle = [&](Integer I) { return ((Single)I - 0.5f + (I % 2 ? hw : -hw)) * step + aV_; };
    const TSinglePoint first = P(radius(0), angle(0));
    v_->MoveTo(first.X, first.Y);
    for (Integer i = 1; i <= n; ++i) {
      const TSinglePoint p = P(radius(i), angle(i));
      if (i % 2) {
        v_->ArcTo(r, r, 0, 0, 0, p.X, p.Y);
      } else {
        // A quadratic curve goes half way to its control point here, so the dent is about B2 / 2
        // deep.
        const TSinglePoint cp = P(r - G.B2, (angle(i - 1) + angle(i)) / 2);
        v_->QuadricCurveTo(cp.X, cp.Y, p.X, p.Y);
      }
    }
    v_->ClosePolygon();
  }
  if (G.Hole) {
    // The hole turns against the outline, so the two windings cancel inside it. In the rim pass it
    // is smaller by the rim: rc_ 20 and rim 1 give holes of 19 and 20, which leaves a rim one
    // pixel wide along the inner edge.
    const Single hole = rc_ - rim;
    if (hole > 0) v_->AddEllipse(cx_, cy_, hole, hole, 1);
  }
}

// Sets just the fill paint, in slot 1 or as a plain colour, and leaves the path alone, so it can
// run between GearPath and DrawPath.
void TKnobPainter::GearTexturePaint(Single R) {
  const TColor g = gear_, ghc = Opaque(k_.GearHighlightColor);
  auto lighter = [](TColor C, Integer N) { return Opaque(LightenColor(C, (SmallInt)N)); };
  switch (k_.GearTexture) {
    case VWGT_Glossy:
      RadialShade(g, 48, -40, 0, 1, cx_, cy_ - R, 1.5f * R);
      break;
    case VWGT_AltGlossy:
      RadialShade(g, 48, -40, -0.5f, 1, cx_, cy_ - R, 2 * R);
      break;
    case VWGT_BrightGlossy: {
      const Single k = BrightK(g);
      RadialShade(g, 48 * k, -40 * k, 0, 1, cx_, cy_ - R, 2 * R);
      break;
    }
    case VWGT_HardGlossy:
      RadialShade(g, 72, -48, 0, 1, cx_, cy_ - 1.1f * R, R);
      break;
    case VWGT_SmoothGlossy:
      d_->SetPaintGradient3(PixColor(lighter(g, 80)), PixColor(lighter(g, -48)), PixColor(lighter(ghc, 16)), 128, 0,
                            0.4f, 0, 1);
      v_->EllipticGradient(cx_, cy_ - R, 2.4f * R, 0, 4.0f / 3, 1);
      break;
    case VWGT_MidGlossy: {
      const Single c = (1 - g_) * (1 - g_);
      d_->SetPaintGradient3(PixColor(lighter(g, -40)), PixColor(lighter(g, 40)), PixColor(lighter(g, -40)), 128, c,
                            -c, 0, 1);
      v_->LinearGradient(cx_, cy_ - R, cx_, cy_ + R, 1);
      break;
    }
    case VWGT_LinearGlossy:
      LinearShade(g, -40, 48, 0.5f - 0.25f * g_, 1, cx_, cy_, cx_, cy_ - R);
      break;
    case VWGT_UnderColor:
    case VWGT_Glass: {
      const uint32_t mid = PixAlpha(lighter(g, -56), k_.GearTexture == VWGT_Glass ? 0xD0 : 0xFF);
      d_->SetPaintGradient3(PixColor(lighter(g, 64)), mid, PixColor(ghc), 128, 0, 0, 0, 1);
      v_->RadialGradient(cx_, cy_ - R, 2.6f * R, 1);
      break;
    }
    case VWGT_Glow: {
      // Shifts the blend weight with the direction of the pointer: u is -1 when it points up, 0 at
      // either side and 1 when it points down, giving 210, 230 and 250 of 256. The gradient is
      // centred on the outline at the value angle, so the lit patch travels with the pointer.
      const Single u = std::fabs(2 / kPi * aV_ - 1) - 1;
      const TColor from = Opaque(BlendColors(g, f_, 230 + Rnd(20 * u)));
      d_->SetPaintGradient(PixColor(from), PixColor(lighter(g, -40)), 0, 1, 1);
      const TSinglePoint at = P(R, aV_);
      v_->RadialGradient(at.X, at.Y, R, 1);
      break;
    }
    case VWGT_BevelledGlossy:
      d_->SetPaintGradient3(PixColor(lighter(g, 72)), PixColor(lighter(g, -64)), PixColor(ghc), 128, 0.2f, -0.2f, 0,
                            1);
      v_->RadialGradient(cx_, cy_ - R, 2.6f * R, 1);
      break;
    default:
      v_->FillColor(VecColor(g));
      break;
  }
}

void TKnobPainter::OutlineGear() {
  TGearShape G;
  G.Rim = k_.GearTexture == VWGT_Plain ? 0 : lw_;
  G.S = k_.GearShadowSize / 2 * (k_.Pressed ? 0.8f : 1.0f);
  G.Hole = k_.CapStyle == VWC_GearGlass || k_.CapStyle == VWC_GearOutline;
  const bool plainTexture = k_.GearTexture == VWGT_Plain;
  auto whole = [plainTexture](Single X) { return plainTexture ? X : (Single)Rnd(X); };
  const Single rim = G.Rim;
  switch (k_.GearStyle) {
    case VWG_Smooth: {
      const Single b = k_.DentSize * rg_;
      G.R = (Single)Rnd(rg_ - 2.0f / 3 * b) - rim;
      rc_ = whole(0.8f * G.R * k_.CapSize);
      G.B = b * std::exp2(g_);
      // Reserves the lobe's peak at full glow. With rg_ 40, DentSize 0.15 and a rim of 1, b is 6
      // and R 35; the control offset B goes from 6 to 12, so the curve peaks at 38 at rest and 41
      // at full glow, and the rim brings the reach to 42.
      G.F4 = G.R + b + std::max(b * k_.PointerDentSize, 0.0f) + rim;
      po_ = G.R + (1 + k_.PointerDentSize) * G.B / 2 - 1;
      break;
    }
    case VWG_Cog: {
      const Single b0 = (Single)Rnd(std::min(std::max(k_.DentSize, 0.0f), 0.75f) * rg_ / 2);
      G.R = (Single)Rnd(rg_ - b0) - rim;
      rc_ = whole(G.R * k_.CapSize - b0);
      // The teeth grow with the square of the glow, half of their height outward and half by
      // sinking the roots: b0 4 at glow 0.5 gives h = 1, so a radius of 35 becomes roots at 34 and
      // tips at 36. Without glow the gear is a plain circle.
      Single h = b0 * g_ * g_;
      G.R -= h;
      h *= 2;
      rc_ -= 0.3f * h;
      G.H = h;
      G.Plain = h == 0;
      G.F4 = G.R + h + std::max(h * k_.PointerDentSize, 0.0f) + rim;
      po_ = G.R + (1 + k_.PointerDentSize) * h;
      break;
    }
    default: {
      const Single b = k_.DentSize * rg_;
      G.R = rg_ - rim;
      rc_ = whole((G.R - b) * k_.CapSize);
      G.R += g_ * lw_;
      G.Q = (k_.DentGap + 1) * g_;
      rc_ -= G.Q * b / 2;
      G.B2 = 2 * b * g_;
      G.Plain = 0.5f - G.Q / 2 >= 0.5f;
      G.F4 = rg_ + std::max(b * k_.PointerDentSize, 0.0f) + lw_;
      po_ = G.R + G.B2 * k_.PointerDentSize / 2;
      break;
    }
  }
  // By default the pointer spans from the cap to the outline; on the cap it runs from the centre
  // to the inside of the cap's edge, as it does without a gear. These radii are set before the
  // early returns below because Cap and Pointer use them in either case.
  pi_ = rc_ - lw_ / 2;
  if (k_.VectorOptions.Contains(vwPointerOnCap)) {
    pi_ = 0;
    po_ = rc_ - (1.0f / 24 + lw_ + w2_ / 2);
  }
  // A gear of a few pixels may have no outline left.
  if (!(G.R > 0) || !std::isfinite(G.F4)) return;
  if (measuring_) {
    GrowSquare(G.F4 + 0.5f);
    // Matches the stretch about the gear's top used for drawing: F4 40 and shadow size 0.2 give S
    // = 0.1, and -40 + 80 * 1.1 = 48 below the centre, the same as 1.2 * 40. Pressing shortens the
    // drawn shadow but not the room kept for it.
    k_.OutsideRect.Bottom = std::max(k_.OutsideRect.Bottom, Rnd(cy_ + (1 + k_.GearShadowSize) * G.F4 + 0.5f));
    return;
  }
  // Goes first, so that the black disc lies behind the hole the later passes leave open.
  if (k_.CapStyle == VWC_GearGlass && rc_ > 0)
    d_->DrawFeatheredDisc(PixColor(0), false, cx_ - 0.5f, cy_ - 0.5f, 0, rc_ + kSqrtHalf, 1);
  if (rim > 0) {
    if (G.Plain && !G.Hole) {
      RasterDisc(Opaque(k_.GearOutColor), G.R + 0.5f - kSqrtHalf, G.R + rim + 0.5f, 1);
    } else {
      GearPath(G, 0);
      v_->NoLine();
      v_->FillColor(VecColor(k_.GearOutColor));
      v_->DrawPath(0);
    }
  }
  if (G.S > 0) {
    GearPath(G, 1);
    d_->ScaleAboutPoint(cx_, cy_ - G.F4, 0.95f, 1 + G.S, 0, 0);
    v_->NoLine();
    v_->FillColor(0x48000000u);
    v_->DrawPath(0);
    d_->SyncVectorOrigin();
  }
  GearPath(G, 2);
  v_->NoLine();
  GearTexturePaint(G.R);
  v_->DrawPath(0);
  // Strokes the upper half of the outline with a line that fades out towards the centre height, so
  // the clip edge does not show. The clip is put back afterwards, or the cap and pointer would
  // lose their lower halves.
  if (k_.GearTexture == VWGT_BevelledGlossy) {
    const TRect saved = d_->GetClipRect();
    d_->IntersectClipRect(TRect{-0x3FFFFFFF, -0x3FFFFFFF, 0x3FFFFFFF, Rnd(cy_)}, 1);
    GearPath(G, 2);
    d_->SetPaintGradient(PixColor(gear_), PixAlpha(Opaque(LightenColor(gear_, 88)), 0), -0.7f, 0, 0);
    v_->LinearGradient(cx_, cy_ - G.R, cx_, cy_, 0);
    v_->NoFill();
    v_->LineWidth(std::max(lw_ / 2, 1.0f));
    v_->DrawPath(1);
    v_->LineWidth(1);
    d_->RestoreClipRect(saved, 1);
  }
}

}  // namespace knob_paint
