// The rotary knob's painting: five layers (pause-step marks, rail, gear,
// cap, pointer) of vector paths and raster discs, rings and lines. The same
// pass measures the painted extent into OutsideRect while Measuring.
#include <algorithm>
#include <cmath>

#include "foundation/AllTools.h"
#include "graphics/DIBmp_AGG.h"
#include "ui/CommonQuickControls.h"

namespace {
const Single kPi = 3.14159265358979f;
const Single kHalfUp = 0.49999997f;  // just under one half: sums round up to whole pixels
const Single kSqrtHalf = 0.70710678f;

Integer Rnd(double X) { return (Integer)std::nearbyint(X); }

TColor Opaque(TColor C) { return C | (TColor)0xFF000000; }
// A solid colour of the vector context: 0xAABBGGRR.
uint32_t VecColor(TColor C, uint32_t Alpha = 0xFF) { return ((uint32_t)C & 0xFFFFFFu) | (Alpha << 24); }
// A raster or paint-table colour: pixel order, opaque.
uint32_t PixColor(TColor C) { return SwapRBOpaque(C); }

TRect Union(const TRect& A, const TRect& B) {
  return TRect{std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
               std::max(A.Bottom, B.Bottom)};
}

class TKnobPainter {
 public:
  TKnobPainter(TVectorWheel& Knob, TDIB* Target) : k_(Knob), d_(Target), measuring_(Knob.Measuring) {}
  void Run();

 private:
  TVectorWheel& k_;
  TDIB* d_;
  IVectorContext* v_ = nullptr;
  bool measuring_;

  Single w_ = 0, h_ = 0, r0_ = 0, cx_ = 0, cy_ = 0, lw_ = 1, tlw_ = 1, thin_ = 0.75f;
  Single s_ = 0, p_ = 0, aV_ = 0, g_ = 0, a1_ = 0, a2_ = 0, pointerAlpha_ = 1;
  Integer mode_ = 0;
  bool disabled_ = false, full_ = false, useCache_ = false;
  TColor f_ = 0, cr_ = 0, dark_ = 0, hl_ = 0, c_ = 0, gear_ = 0;
  Single rr_ = 0, rg_ = 0, rc_ = 0, pi_ = 0, po_ = 0, w2_ = 1.4f;
  bool pointerOnCap_ = true;

  bool Drawing() const { return !measuring_; }
  TSinglePoint P(Single R, Single A) const { return TSinglePoint{cx_ + R * std::cos(A), cy_ - R * std::sin(A)}; }
  Single Fraction(Integer V) const;
  void Grow(const TRect& R) { k_.OutsideRect = Union(k_.OutsideRect, R); }
  void GrowSquare(Single Half) {
    Grow(TRect{Rnd(cx_ - Half), Rnd(cy_ - Half), Rnd(cx_ + Half), Rnd(cy_ + Half)});
  }

  // Raster shapes about the pixel centre (cx - 0.5, cy - 0.5).
  void RasterDisc(TColor C, Single Inner, Single Outer, Single Alpha) {
    d_->DrawDisc(PixColor(C), cx_ - 0.5f, cy_ - 0.5f, Inner, Outer, Alpha);
  }
  void RasterDiscAt(TColor C, TSinglePoint At, Single Radius, Single Alpha) {
    d_->DrawDisc(PixColor(C), At.X - 0.5f, At.Y - 0.5f, 0, Radius, Alpha);
  }
  void RasterLine(TColor C, uint32_t Shorten, Single R1, Single R2, Single A, Single HalfWidth, Single Alpha) {
    const TSinglePoint a = P(R1, A), b = P(R2, A);
    d_->DrawThickLine(PixColor(C), Shorten, a.X - 0.5f, a.Y - 0.5f, b.X - 0.5f, b.Y - 0.5f, HalfWidth, Alpha);
  }
  // Vector paths.
  void ArcPath(Single R, Single From, Single To);
  void PiePath(Single R, Single From, Single To);
  void FillPie(uint32_t Colour, Single R, Single From, Single To);
  void LinearShade(TColor C, Single Low, Single High, Single Curve, Integer Slot, Single X1, Single Y1, Single X2,
                   Single Y2) {
    d_->SetPaintShade(PixColor(C), 0, Low, High, Curve, Slot);
    v_->LinearGradient(X1, Y1, X2, Y2, Slot);
  }
  void RadialShade(TColor C, Single Low, Single High, Single Curve, Integer Slot, Single X, Single Y, Single R,
                   Single Aspect = 1) {
    d_->SetPaintShade(PixColor(C), 0, Low, High, Curve, Slot);
    if (Aspect == 1)
      v_->RadialGradient(X, Y, R, Slot);
    else
      v_->EllipticGradient(X, Y, R, 0, Aspect, Slot);
  }

  void Prepare();
  void PauseMarks();
  void Rail();
  void GaugeRail();
  void LineRail();
  void Gear();
  void Cap();
  void Pointer();
};

Single TKnobPainter::Fraction(Integer V) const {
  const double span = (double)k_.Max + (k_.Options.Contains(wwEndless) ? 1 : 0) - k_.Min;
  return span > 0 ? (Single)(((double)V - k_.Min) / span) : 0.0f;
}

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

void TKnobPainter::Prepare() {
  w_ = (Single)k_.Width();
  h_ = (Single)k_.Height();
  r0_ = std::min(w_, h_) / 2;
  cx_ = w_ / 2;
  cy_ = r0_;
  const TDispMetrics* dm = GetControlDispMetrics(&k_);
  lw_ = dm->LineWidthF;
  tlw_ = dm->ThinLineWidthF;
  thin_ = 0.75f * dm->HalfLineScale;
  s_ = k_.Sweep();
  full_ = k_.StartAngle == k_.EndAngle;
  p_ = (Single)k_.DisplayValue;
  aV_ = k_.StartAngle - s_ * p_;
  g_ = k_.GlowLevel;
  mode_ = k_.GetPauseStepMode();
  k_.ArcForFraction(a1_, a2_, 0.075f * kPi, p_);
  disabled_ = k_.Options.Contains(wwShowDisabled);

  f_ = k_.FillColor;
  if (g_ > 0 && !(k_.IsAtPauseStep() && !k_.IgnorePauses))
    f_ = BlendColors(k_.FillPressedColor, k_.FillColor, Rnd(256 * g_));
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

void TKnobPainter::GaugeRail() {
  rr_ = r0_ - tlw_;
  rg_ = (Single)Rnd(rr_ * k_.GearSize);
  const bool flat = k_.RailStyle == VWR_FlatGauge;
  if (Drawing()) {
    if (flat && full_) {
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
      if (k_.EndAngle - k_.StartAngle > kPi / 5) {
        face();
        v_->StrokeBand(tlw_, tlw_ + kSqrtHalf);
        v_->LineColor(VecColor(dark_));
        v_->DrawPath(1);
        v_->LineWidth(1);
      } else {
        RasterDisc(dark_, full_ ? rr_ + 0.5f - kSqrtHalf : 0, rr_ + tlw_ + 0.5f, 1);
      }
      face();
      v_->NoLine();
      if (flat)
        v_->FillColor(VecColor(cr_));
      else
        RadialShade(cr_, 0, -12, 0, 1, cx_, cy_ + rr_, 2 * rr_, 1.5f);
      v_->DrawPath(0);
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
  const Single t = 0.05f * r0_ < 1 ? 1.0f : std::min(0.05f * r0_, 2 * lw_);
  const Single tr = (Single)Rnd(t);
  rr_ = r0_ - tr;
  rg_ = (Single)Rnd(rr_ * k_.GearSize);
  if (Drawing()) {
    if (full_) {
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
    default:
      // Ruler rails: their geometry sizes the knob; the ticks are not drawn.
      rr_ = std::max(r0_ - 2 * lw_, std::min((Single)Rnd(r0_ * 14 / 15), r0_ - 1));
      rg_ = (Single)Rnd(rr_ * k_.GearSize);
      if (k_.RailStyle == VWR_RulerInDorsk) {
        rr_ = r0_ - tlw_;
        rg_ = std::min(rg_, rr_ - 2 * lw_);
      }
      break;
  }
}

void TKnobPainter::Gear() {
  const Single capEdge = 1.0f / 24 + lw_ + w2_ / 2;
  if (k_.GearStyle == VWG_None) {
    const Single rc0 = rg_ * k_.CapSize;
    const Single d = (Single)-Rnd(rc0 * k_.DentSize);
    const Single sink = measuring_ ? std::max(d * g_, d) : d * g_;
    rc_ = (Single)Rnd(rc0) + sink;
    if (Drawing() && k_.CapStyle != VWC_Nothing && !useCache_)
      RasterDisc(Opaque(k_.GearOutColor), rc_ - capEdge, rc_ + 0.125f + 1.0f / 3, 1);
    pi_ = 0;
    po_ = rc_ - capEdge;
    return;
  }
  // Outline gears: only the radii they give the cap and the pointer.
  const bool plain = k_.GearTexture == VWGT_Plain;
  const Single rim = plain ? 0 : lw_;
  auto whole = [plain](Single X) { return plain ? X : (Single)Rnd(X); };
  switch (k_.GearStyle) {
    case VWG_Smooth: {
      const Single b = k_.DentSize * rg_;
      const Single r = (Single)Rnd(rg_ - 2.0f / 3 * b) - rim;
      rc_ = whole(0.8f * r * k_.CapSize);
      po_ = r + (1 + k_.PointerDentSize) * b * std::exp2(g_) / 2 - 1;
      break;
    }
    case VWG_Cog: {
      const Single b0 = (Single)Rnd(std::min(std::max(k_.DentSize, 0.0f), 0.75f) * rg_ / 2);
      Single r = (Single)Rnd(rg_ - b0) - rim;
      rc_ = whole(r * k_.CapSize - b0);
      Single h = b0 * g_ * g_;
      r -= h;
      h *= 2;
      rc_ -= 0.3f * h;
      po_ = r + (1 + k_.PointerDentSize) * h;
      break;
    }
    default: {
      const Single b = k_.DentSize * rg_;
      Single r = rg_ - rim;
      rc_ = whole((r - b) * k_.CapSize);
      r += g_ * lw_;
      const Single q = (k_.DentGap + 1) * g_;
      rc_ -= q * b / 2;
      po_ = r + 2 * b * g_ * k_.PointerDentSize / 2;
      break;
    }
  }
  pi_ = rc_ - lw_ / 2;
  if (k_.VectorOptions.Contains(vwPointerOnCap)) {
    pi_ = 0;
    po_ = rc_ - capEdge;
  }
}

void TKnobPainter::Cap() {
  const TVectorWheelCapStyle style = k_.CapStyle;
  const bool withGear = k_.GearStyle != VWG_None;
  const Single ri = rc_ - 1.0f / 24 - lw_ - w2_ / 2;
  const Single ro = rc_ + (withGear ? 0.7917f : 0.4583f);
  if (style == VWC_Nothing || style == VWC_GearOutline) po_ = rc_ + 0.8333f * lw_;
  if (useCache_) {
    TDIB* cache = k_.CacheDIB;
    cache->AlphaBlendRectTo(d_, cache->TrimLeft, cache->TrimTop, TRect{0, 0, cache->Width, cache->Height}, 256);
    return;
  }
  const bool noShadow = style == VWC_GearBumpIn || style == VWC_GearBumpOut || style == VWC_GearHole ||
                        style == VWC_GearGlow || style == VWC_GearGlass;
  if (k_.CapShadowSize > 0 && !noShadow) {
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
  auto gearRing = [&] {
    if (withGear) RasterDisc(0, ri, ro, 0.6f);
  };
  auto ringedDisc = [&] {
    const Single r = ri - w2_ / 2;
    if (r > 0) d_->DrawRingedDisc(cx_, cy_, r, w2_);
  };
  // Paint 0 of most styles: a linear shade from the cap's top to its centre.
  auto rimShade = [&](Single Low, Single High) { LinearShade(c_, Low, High, 0, 0, cx_, cy_ - rc_, cx_, cy_); };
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
    default:
      // VWC_Nothing and VWC_GearOutline draw nothing; the remaining looks
      // are not built yet.
      break;
  }
}

void TKnobPainter::Pointer() {
  if (measuring_ || !pointerOnCap_) return;
  const Single len = std::max(0.0f, po_ - pi_);
  const Single outer = std::max(po_, pi_);
  const TColor lineColour = k_.VectorOptions.Contains(vwPointerWithGearColor) ? gear_ : f_;
  const Single lineHalf = std::min(std::max(0.1f * len, 0.8333f * lw_), 1.1667f * lw_);
  switch (k_.PointerStyle) {
    case VWP_Dot:
    case VWP_GlowDot: {
      const Single d = std::min(std::max(len / 16, lw_), 3 * lw_);
      const TSinglePoint at = P(0.975f * len - 1.5f * lw_ - d, aV_);
      if (k_.PointerStyle == VWP_GlowDot && !disabled_) {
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
      const Single s = 0.14f * len * std::exp2(g_ / 2);
      const TSinglePoint at = P(pi_ + 0.925f * std::max(0.0f, len - s), aV_);
      if (s <= 0) break;
      v_->NoLine();
      RadialShade(c_, 16, -32, 0, 1, at.X, at.Y + s / 3, 4 * s / 3);
      v_->ResetPath();
      v_->AddEllipse(at.X, at.Y, s, s, 1);
      v_->DrawPath(0);
      break;
    }
    case VWP_LongLineDorsk: {
      const TColor fill = Opaque(k_.FillColor);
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

void TKnobPainter::Run() {
  Prepare();
  PauseMarks();
  Rail();
  Gear();
  Cap();
  Pointer();
}
}  // namespace

void TVectorWheel::Paint() {
  TQuickControlCanvasEx* canvas = QuickCanvas();
  if (!canvas || !canvas->DIB) return;
  TKnobPainter(*this, canvas->DIB).Run();
}
