// The rotary knob's painter, shared by the files that draw its layers:
// CommonQuickControls_KnobPaint.cpp (the frame, marks, gauge and line rails,
// plain caps, pointers), _KnobRails.cpp (ruler rails, outline gears and
// their textures) and _KnobCaps.cpp (shaded and sheen caps).
#pragma once
#include <algorithm>
#include <cmath>

#include "foundation/AllTools.h"
#include "graphics/DIBmp_AGG.h"
#include "ui/CommonQuickControls.h"

namespace knob_paint {
const Single kPi = 3.14159265358979f;
const Single kHalfUp = 0.49999997f;  // just under one half: sums round up to whole pixels
const Single kSqrtHalf = 0.70710678f;

inline Integer Rnd(double X) { return (Integer)std::nearbyint(X); }

inline TColor Opaque(TColor C) { return C | (TColor)0xFF000000; }
// A solid colour of the vector context: 0xAABBGGRR.
inline uint32_t VecColor(TColor C, uint32_t Alpha = 0xFF) { return ((uint32_t)C & 0xFFFFFFu) | (Alpha << 24); }
// A raster or paint-table colour: pixel order, opaque.
inline uint32_t PixColor(TColor C) { return SwapRBOpaque(C); }
// A paint-table colour with its own alpha.
inline uint32_t PixAlpha(TColor C, uint32_t Alpha) { return (SwapRBOpaque(C) & 0xFFFFFFu) | (Alpha << 24); }
// The brightness factor of a colour's luminance: 1 at 27 % of full scale.
inline Single BrightK(TColor C) {
  const uint32_t c = (uint32_t)C;
  return (Single)((0.299 * (c & 255) + 0.587 * ((c >> 8) & 255) + 0.114 * ((c >> 16) & 255)) / (256 * 0.27));
}

// The outline of an outline gear.
struct TGearShape {
  Single R = 0;     // outline radius
  Single Rim = 0;   // rim width; 0 without a rim pass
  Single S = 0;     // shadow stretch
  Single F4 = 0;    // outer reach
  Single B = 0;     // smooth: lobe size
  Single H = 0;     // cog: tooth height
  Single Q = 0;     // dented: dent width share
  Single B2 = 0;    // dented: dent depth
  bool Plain = false;  // a plain circle: no dents show
  bool Hole = false;   // the cap cuts a hole
};

inline TRect Union(const TRect& A, const TRect& B) {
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

  Integer DentCount() const { return std::max<Integer>(1, k_.DentCount); }
  // A sheen: one angular pattern about the raster centre.
  void Sheen(TColor C, Integer N, Single Inner, Single Outer, Single V, Integer Flags, Single A0, Single Q,
             Single Depth, Single Bias) {
    d_->DrawArc(PixColor(C), N, cx_ - 0.5f, cy_ - 0.5f, Inner, Outer, V, Flags, A0, Q, Depth, Bias);
  }
  // The black ring under a cap on a gear.
  void GearRing(Single Ri, Single Ro) {
    if (k_.GearStyle != VWG_None && Ro > 0) RasterDisc(0, Ri, Ro, 0.6f);
  }
  // Paint 0 on the ring R - 0.7071 .. R + w2, paint 1 on the disc R.
  void RingedDisc(Single R) {
    if (R > 0) d_->DrawRingedDisc(cx_, cy_, R, w2_);
  }
  // Paint 0 of most caps: a linear shade of the cap colour from its top to its centre.
  void CapTopShade(Single Low, Single High) { LinearShade(c_, Low, High, 0, 0, cx_, cy_ - rc_, cx_, cy_); }
  // A hole pointer: a disc of radius S shaded as if lit from above.
  void HoleAt(TSinglePoint At, Single S) {
    v_->NoLine();
    RadialShade(c_, 16, -32, 0, 1, At.X, At.Y + S / 3, 4 * S / 3);
    v_->ResetPath();
    v_->AddEllipse(At.X, At.Y, S, S, 1);
    v_->DrawPath(0);
  }
  void FillDisc(uint32_t Colour, Single R) {
    if (!(R > 0)) return;
    v_->ResetPath();
    v_->AddEllipse(cx_, cy_, R, R, 1);
    v_->NoLine();
    if (Colour) v_->FillColor(Colour);
    v_->DrawPath(0);
  }

  void Prepare();
  void PauseMarks();
  void Rail();
  void GaugeRail();
  void LineRail();
  void RulerRail();
  void SolidRulerRail();
  void RulerWindow(Single Window[2]) const;
  bool InWindow(Single A, const Single Window[2]) const;
  void FillBand(uint32_t Colour, Single R1, Single R2, Single From, Single To, Single Gap);
  void Gear();
  void OutlineGear();
  void GearPath(const TGearShape& G, Integer Pass);
  void GearTexturePaint(Single R);
  void Cap();
  void SheenCap(Single Ri, Single Ro, Single Rs);
  // The pointer radii some caps set, with or without the cache.
  void CapPointerRadii(Single Ri, Single Rs);
  void Pointer();
  void PointerOffCap();
};

}  // namespace knob_paint
