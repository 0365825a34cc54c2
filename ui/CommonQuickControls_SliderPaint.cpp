// The vector slider's painting: rail and value fill, pause marks, ruler,
// handle with its shadow, caps or knob, pointer and reflection.
#include <algorithm>
#include <cmath>

#include "ext/vecmath_v2/vecmath_agg.h"
#include "foundation/AllTools.h"
#include "ui/CommonQuickControls.h"

namespace {

const double kPi = 3.14159265358979323846;
const TColor kShadowColor = (TColor)0x48000000;
const Integer kAACurve = 2;

// Halves go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
// The positions below that divide a rounded width by two depend on this.
Integer Rnd(double X) { return (Integer)std::nearbyint(X); }


TColor Opaque(TColor C) { return (TColor)((uint32_t)C | 0xFF000000u); }
// A has to fit in 8 bits, because the shift drops anything above. The old alpha of C is discarded,
// not multiplied in.
TColor WithAlpha(TColor C, uint32_t A) { return (TColor)(((uint32_t)C & 0xFFFFFFu) | (A << 24)); }
// Pixel order for the surface's raster routines and paint tables.
uint32_t Px(TColor C) { return (uint32_t)SwapRB(C); }

// Paints one slider in one pass: Prepare derives geometry and colours, then rail, pause marks,
// ruler and handle are laid over one another. The stages talk through the fields, so their order
// matters: Rail can change from_, to_, darkRail_, rulerFrom_ and rulerTo_, which later stages
// read, and a handle's body sets the face fields its pointer needs. Two coordinate systems are in
// use. Track coordinates run across in x and along the slider in y; client coordinates are the
// same for a vertical slider and turned for a horizontal one.
class TSliderPainter {
 public:
  // D is dereferenced here, so it must not be null. S, D and M are kept by reference or pointer
  // and have to outlive the painter. A disabled slider gets a glow of 0, which switches off the
  // glow-driven growth, colour blends and handle movement below.
  TSliderPainter(TVectorSlider& S, TDIB* D, const TDispMetrics& M)
      : S_(S), D_(D), v_(D->GetVectorContext()), M_(M), LW_(M.LineWidthF), TW_(M.ThinLineWidthF),
        G_(S.Options.Contains(wwShowDisabled) ? 0.0f : S.GlowLevel), vertical_(S.Orientation == trVertical),
        W_((Single)S.Width()) {}

  void Run() {
    Prepare();
    v_->NoLine();
    v_->BlendMode(28);
    Rail();
    PauseMarks();
    Ruler();
    // With an empty or reversed range there is no meaningful handle position, so just the rail,
    // marks and ruler are painted.
    if (S_.Max > S_.Min && S_.HandleStyle != VSH_None) Handle();
    // The context belongs to the surface and outlives this painter, so blend mode, caps, joins and
    // origin are put into a fixed state before leaving.
    v_->BlendMode(28);
    v_->LineCap(2);
    v_->LineJoin(2);
    D_->SyncVectorOrigin();
  }

 private:
  TVectorSlider& S_;
  TDIB* D_;
  IVectorContext* v_;
  const TDispMetrics& M_;
  const Single LW_, TW_, G_;
  const bool vertical_;
  const Single W_;  // client width: the mirror line of a horizontal slider

  // half_ is the pixel offset for thin lines, either 0 or 0.5. C_ is the client size across the
  // track: the width when vertical, the height when horizontal.
  Single half_ = 0, C_ = 0;
  // H_ and H0_ hold the handle in client coordinates, while R_ holds the rail in track
  // coordinates, including its growth under glow. They can be mixed directly only when the slider
  // is vertical.
  TSingleRect H_{}, H0_{}, R_{};
  Integer mode_ = 0;
  TColor fill_ = 0, rail_ = 0, darkRail_ = 0, handle_ = 0;
  // from_ and to_ are the ends of the value fill along the track. f_ is the brightness factor that
  // F() applies to handle shades; Handle sets it, so F() gives 0 before that.
  Single from_ = 0, to_ = 0, shadowPx_ = 0, rulerFrom_ = 0, rulerTo_ = 0, f_ = 0;
  // The face and body of the classic and box handles, for the pointer.
  Single fx1_ = 0, fx2_ = 0, pinch_ = 0, yTop_ = 0, yBot_ = 0, band_ = 0;
  TSingleRect body_{};
  // Set where a rail style really paints the value fill. Reflection reads it, so a slider without
  // a painted fill gets no mirror image.
  bool drewFill_ = false;

  // ---- shapes ----
  void Fill(TColor C) { v_->FillColor((uint32_t)C); }
  // The ends are quadratic curves whose control points lie K beyond T and B, so the outline bulges
  // by K / 2 at the middle. With K = 4 the shape reaches 2 pixels above T and 2 below B.
  void Capsule(Single L, Single T, Single R, Single B, Single K) {
    const Single cx = (L + R) * 0.5f;
    v_->ResetPath();
    v_->MoveTo(L, T);
    v_->QuadricCurveTo(cx, T - K, R, T);
    v_->LineTo(R, B);
    v_->QuadricCurveTo(cx, B + K, L, B);
    v_->ClosePolygon();
    v_->DrawPath(0);
  }
  // Builds the path and leaves paint and drawing to the caller. Hr and Vr are not limited here, so
  // the caller must keep them within half the box.
  void RoundedBoxPath(Single L, Single T, Single R, Single B, Single Hr, Single Vr) {
    v_->ResetPath();
    v_->MoveTo(L, T + Vr);
    v_->QuadricCurveTo(L, T, L + Hr, T);
    v_->LineTo(R - Hr, T);
    v_->QuadricCurveTo(R, T, R, T + Vr);
    v_->LineTo(R, B - Vr);
    v_->QuadricCurveTo(R, B, R - Hr, B);
    v_->LineTo(L + Hr, B);
    v_->QuadricCurveTo(L, B, L, B - Vr);
    v_->ClosePolygon();
  }
  void RectPath(Single L, Single T, Single R, Single B) {
    v_->ResetPath();
    v_->MoveTo(L, T);
    v_->LineTo(R, T);
    v_->LineTo(R, B);
    v_->LineTo(L, B);
    v_->ClosePolygon();
  }
  // Fills the rectangle with a shade of C running down from Y1 to Y2.
  void ShadeRect(Single L, Single T, Single R, Single B, TColor C, Single A, Single Bv, Single K, Single Y1,
                 Single Y2) {
    // Both gradient points share L, which makes the shade purely vertical. Y1 and Y2 are separate
    // from T and B so that the rectangle can overlap its neighbours by a pixel without stretching
    // the shade, as the classic face does.
    v_->LinearGradient(L, Y1, L, Y2, 1);
    D_->SetPaintShade(Px(C), 0, A, Bv, K, 1);
    RectPath(L, T, R, B);
    v_->DrawPath(0);
  }
  // Unlike ShadeRect this takes two finished colours, and their alpha bytes count: the carved
  // lines are black ramps that differ just in alpha.
  void RampRect(Single L, Single T, Single R, Single B, TColor C1, TColor C2, Single K, Single Y1, Single Y2) {
    v_->LinearGradient(L, Y1, L, Y2, 1);
    D_->SetPaintGradient(Px(C1), Px(C2), K, 0, 1);
    RectPath(L, T, R, B);
    v_->DrawPath(0);
  }
  void SolidRect(Single L, Single T, Single R, Single B, TColor C) {
    Fill(C);
    RectPath(L, T, R, B);
    v_->DrawPath(0);
  }
  // A track rectangle on the client.
  TSingleRect Client(Single L, Single T, Single R, Single B) const {
    // For a horizontal slider the track's y becomes a mirrored x. T and B swap roles so that Left
    // stays below Right: with W_ = 200, the track rectangle (5, 10, 8, 30) becomes (170, 5, 190,
    // 8).
    if (vertical_) return TSingleRect{L, T, R, B};
    return TSingleRect{W_ - B, L, W_ - T, R};
  }
  // Empty and inverted rectangles are dropped here, so callers can pass computed edges without
  // checking them.
  void FillAA(const TSingleRect& R, TColor C, Integer Alpha) {
    if (R.Right > R.Left && R.Bottom > R.Top) D_->FillRectAA(R, Px(C), Alpha, kAACurve);
  }

  // ---- values derived at the start of every paint ----
  void Prepare() {
    // Thin lines of odd width need no shift, those of even width need half a pixel: TW_ = 1 gives
    // 0, TW_ = 2 gives 0.5. The rail, fill, marks and ruler subtract the same value, which keeps
    // them aligned with each other.
    half_ = (Rnd(TW_) % 2 == 0) ? 0.5f : 0.0f;
    C_ = (Single)(vertical_ ? S_.Width() : S_.Height());
    // The handle is first computed in track coordinates and then converted in place, with H_ as
    // both source and target.
    S_.GetHandleTrackRect(H_, S_.VectorOptions.Contains(vwSnapHandle), S_.DisplayValue);
    S_.TrackToClient(H_, H_);
    H0_ = H_;
    mode_ = S_.GetPauseStepMode();
    R_ = S_.RailRect;
    R_.Top -= half_;
    R_.Bottom -= half_;
    TColor fill = S_.FillColor;
    if (S_.Options.Contains(wwShowDisabled)) fill = LightenColor(fill, -96);
    // Resting on a pause step suppresses the pressed colour unless pauses are ignored, so the fill
    // shows its normal colour there even while glowing. The blend weight runs from 0 to 256; a
    // glow of 0.5 gives 128.
    if (G_ > 0 && !(S_.IsAtPauseStep() && !S_.IgnorePauses))
      fill = BlendColors(S_.FillPressedColor, fill, Rnd(G_ * 256));
    fill_ = Opaque(fill);
    if (G_ > 0) {
      // Half of the extra size goes to either side, so the rail stays centred. Sizes 6 and 10 at a
      // glow of 0.5 widen it by 1 pixel per side. A pressed size below the normal one makes grow
      // negative and narrows the rail.
      const Single grow = (S_.RailPressedSize - S_.RailSize) * G_ * 0.5f;
      R_.Left -= grow;
      R_.Right += grow;
    }
    S_.GetFillRange(from_, to_, (Single)S_.DisplayValue);
    rail_ = Opaque(S_.RailColor);
    darkRail_ = DarkenByLuminance(rail_, 80);
    shadowPx_ = S_.ShadowPx;
    rulerFrom_ = S_.RulerFrom;
    rulerTo_ = S_.RulerTo;
    // The handler sees values before the half-pixel shift, and the shift below is applied to
    // whatever it returns. Moving this call after the shift would move the fill for handlers that
    // leave the range alone.
    if (S_.OnAdjustParams) {
      TParams_VectorSlider p{fill_, from_, to_, shadowPx_};
      S_.OnAdjustParams(&S_, p);
      fill_ = p.Color;
      from_ = p.FillFrom;
      to_ = p.FillTo;
      shadowPx_ = p.ShadowPx;
    }
    from_ -= half_;
    to_ -= half_;
  }

  // ---- 1. rail and value fill, in track coordinates ----
  void Rail() {
    // Leaving here keeps drewFill_ false and the ruler limits as Prepare set them.
    if (S_.RailStyle == VSR_None) return;
    // The rail is drawn in track coordinates for both orientations, so a horizontal slider turns
    // the whole vector origin by a quarter. SyncVectorOrigin at the end undoes this; the later
    // stages map their points themselves and would be turned twice without it. For that reason the
    // cases break and do not return.
    if (!vertical_) D_->RotateAboutPoint(0, W_, (Single)(kPi / 2), 0, -W_);
    const bool fillRail = S_.VectorOptions.Contains(vwFillRail);
    switch (S_.RailStyle) {
      case VSR_Line: {
        // The end curve is limited by the rail's half width: a rail 6 wide with LW_ = 1 gets
        // min(3, 4) = 3.
        const Single k = std::min((Single)Rnd((R_.Right - R_.Left) * 0.5f), 4 * LW_);
        Fill(darkRail_);
        Capsule(R_.Left, R_.Top, R_.Right, R_.Bottom, k);
        if (fillRail) {
          TColor c = fill_;
          if (S_.OnAdjustFilling) {
            TColor pressed = S_.FillPressedColor;
            // The handler works in whole pixels, so the casts cut 10.5 to 10. Its Top and Bottom
            // replace from_ and to_ for the rest of the paint, including Reflection, while changes
            // to Left and Right have no effect. The colour stays local: marks, ruler and pointer
            // go on using fill_.
            TRect r{(Integer)R_.Left, (Integer)from_, (Integer)R_.Right, (Integer)to_};
            S_.OnAdjustFilling(&S_, c, pressed, r);
            c = Opaque(c);
            from_ = (Single)r.Top;
            to_ = (Single)r.Bottom;
          }
          // A capsule of zero length would still show its two curved ends as a small lens, so an
          // empty fill has to be skipped.
          if (from_ != to_) {
            Fill(c);
            Capsule(R_.Left, from_, R_.Right, to_, k);
            drewFill_ = true;
          }
        }
        break;
      }
      case VSR_Carved: {
        // The plate takes the slider's own RailRect and not R_, so it keeps its size while the
        // groove grows with the glow. It spans the full cross size; C_ = 20 gives a margin g of 3.
        const Single g = (Single)Rnd(C_ * 0.15f);
        const TSingleRect& rr = S_.RailRect;
        Fill(darkRail_);
        v_->RoundedRect(0, rr.Top + S_.HandleOffsets.Top - g, C_, rr.Bottom + S_.HandleOffsets.Bottom - 1 + g, g);
        // The darker tone is stored in the field, not in a local, so pause marks and ruler lines
        // also use it and stay visible on the plate.
        darkRail_ = DarkenByLuminance(darkRail_, -120);
        Fill(darkRail_);
        Capsule(R_.Left, R_.Top, R_.Right, R_.Bottom, 2 * LW_);
        if (fillRail) {
          Fill(fill_);
          Capsule(R_.Left, from_, R_.Right, to_, 2 * LW_);
          drewFill_ = true;
        }
        // Pulls the ruler limits in from both sides, which moves the marks and lines drawn later
        // towards the rail.
        rulerFrom_ += 3 * LW_;
        rulerTo_ -= 3 * LW_;
        break;
      }
      default: Gauge(fillRail); break;
    }
    if (!vertical_) D_->SyncVectorOrigin();
  }

  // Paints a shape larger than the rail by w, then the rail itself over it, so a border of width w
  // remains visible. The value fill goes on top.
  void Gauge(bool FillRail) {
    const TVectorSliderRailStyle st = S_.RailStyle;
    const Single w = LW_ * S_.RailOutline, hw = (R_.Right - R_.Left) * 0.5f;
    TSingleRect r{R_.Left - w, R_.Top - w, R_.Right + w, R_.Bottom + w};
    Fill(st == VSR_GaugeDarkCenterAlt ? DarkenByLuminance(darkRail_, 160) : darkRail_);
    if (st == VSR_Gauge) {
      // VSR_Gauge lengthens the outline by e at both ends, at least by the rail's half width. If
      // the handle's height is 40 and hw is 3, e is max(6, 3) = 6. The last argument, hw + w, is
      // exactly half the outline's width.
      const Single e = std::max((Single)Rnd(0.15f * (H_.Bottom - H_.Top)), hw);
      v_->RoundedRect(r.Left, r.Top - e, r.Right, r.Bottom + e, hw + w);
    } else {
      Capsule(r.Left, r.Top, r.Right, r.Bottom, LW_);
    }
    // A negative growth can leave the rail no width. Then just the outline is painted and
    // drewFill_ stays false.
    if (!(R_.Right > R_.Left)) return;
    const Integer inner = st == VSR_GaugeDarkCenter ? 255 : st == VSR_GaugeDarkCenterAlt ? 170 : 32;
    Fill(DarkenByLuminance(rail_, inner));
    Capsule(R_.Left, R_.Top, R_.Right, R_.Bottom, LW_);
    if (FillRail) {
      Fill(fill_);
      Capsule(R_.Left, from_, R_.Right, to_, LW_);
      drewFill_ = true;
    }
  }

  // ---- 2. pause-step marks ----
  void PauseMarks() {
    if (mode_ != 2) return;
    // A pan of 0 marks both sides, a positive pan the low side alone and a negative one the high
    // side alone.
    const bool low = S_.RulerPan >= 0, high = S_.RulerPan <= 0;
    const double at = ((double)S_.Value - S_.Min) * S_.InvRange;
    for (Integer step : S_.PauseSteps) {
      // Turns the step into a fraction of the range and then into a track position. With Min 0,
      // InvRange 0.01, TrackLength 200 and TrackStart 10, step 25 lies at 0.25 * 200 + 10 = 60.
      const double t = ((double)step - S_.Min) * S_.InvRange;
      Single y = (Single)(t * S_.TrackLength + S_.TrackStart);
      if (S_.VectorOptions.Contains(vwSnapRuler)) y = (Single)Rnd(y);
      // The exact comparison works because the step and the value go through the same arithmetic,
      // so equal inputs give equal results.
      const TColor c = (t == at && !S_.Options.Contains(wwShowDisabled)) ? fill_ : darkRail_;
      if (low) PauseMark(c, y, true);
      if (high) PauseMark(c, y, false);
    }
  }

  // Y is a track position, and Low picks the side at rulerFrom_ over the one at rulerTo_. Discs
  // and arcs do their own mirroring for a horizontal slider; bars go through Client().
  void PauseMark(TColor Colour, Single Y, bool Low) {
    switch (S_.PauseStepStyle) {
      case VSPS_Dot: {
        // If Scale(n) returns n, r is 2 and e is 4, which puts the low dot's centre 3 before
        // rulerFrom_ and the high one 2 after rulerTo_.
        const Single r = M_.Scale(3) * 0.5f + 0.5f, e = (Single)(M_.Scale(1) + M_.Scale(3));
        const Single x = Low ? rulerFrom_ - (e - r) - 1 : rulerTo_ + (e - r);
        if (vertical_)
          D_->DrawDisc(Px(Colour), x, Y - half_, 0, r, 1);
        else
          D_->DrawDisc(Px(Colour), W_ + half_ - 1 - Y, x, 0, r, 1);
        break;
      }
      case VSPS_Bar:
      case VSPS_Ruler: {
        const bool bar = S_.PauseStepStyle == VSPS_Bar;
        const Single n = (Single)(bar ? M_.Scale(1) : M_.Scale(2)), t = bar ? M_.ScaleF(2.5f) : TW_ * 0.5f;
        const Single s1 = (Single)M_.Scale(1);
        // The bar lies outside the ruler limit with a gap of s1. With s1 and n both 1, the low bar
        // runs from rulerFrom_ - 2 to rulerFrom_ - 1. t is half the thickness, so ScaleF(2.5f)
        // makes a bar 5 units long along the track.
        const Single x1 = Low ? rulerFrom_ - s1 - n : rulerTo_ + s1, x2 = x1 + n;
        FillAA(Client(x1, Y - t - half_ + 0.5f, x2, Y + t - half_ + 0.5f), Colour, 256);
        break;
      }
      case VSPS_HorseShoe: {
        const Single e = M_.Scale(5) * 0.5f - M_.Scale(3), r = M_.Scale(5) * 0.5f - LW_ * 0.5f;
        const Single x = Low ? rulerFrom_ + e : rulerTo_ - e;
        double start = Low ? kPi / 2 : 3 * kPi / 2;
        v_->LineColor((uint32_t)Colour);
        v_->LineWidth(LW_);
        if (vertical_) {
          v_->Arc(x, Y - half_ + 0.5f, r, 1.5f * r, start, kPi);
        } else {
          // Turning the track by a quarter also turns the arc: the start angle advances by kPi / 2
          // and the two radii change places, so the longer one still follows the track.
          start += kPi / 2;
          v_->Arc(W_ + half_ - 0.5f - Y, x, 1.5f * r, r, start, kPi);
        }
        v_->NoLine();
        break;
      }
      // VSPS_InRuler ends up here without a mark, because Ruler shows it by lighting a ruler line.
      default: break;
    }
  }

  // ---- 3. ruler ----
  void Ruler() {
    const TVectorSliderRulerStyle st = S_.RulerStyle;
    if (st == VSRU_None || S_.RulerSteps.empty()) return;
    const bool inward = st == VSRU_RulerIn || st == VSRU_InterFillIn;
    const bool inter = st == VSRU_InterFillIn || st == VSRU_InterFill;
    const Single gap = LW_ * S_.RulerGap;
    Single a0 = R_.Left - gap, a1 = R_.Right + gap;
    // The lengths are the room between the rail, with its gap, and the ruler limits. A side with
    // negative room is left out, for example when glow has widened the rail too far.
    Single len0 = a0 - rulerFrom_, len1 = rulerTo_ - a1;
    const bool low = len0 >= 0, high = len1 > 0;
    // Inward rulers start at the outer limit and grow towards the rail, which is expressed by
    // negative lengths. With rulerFrom_ = 2 and the rail side at 10, len0 goes from 8 to -8 and
    // the anchor from 10 to 2; both forms cover 2 to 10. low and high must be decided before the
    // sign changes.
    if (inward) {
      a0 = rulerFrom_;
      a1 = rulerTo_;
      len0 = -len0;
      len1 = -len1;
    }
    // Share of the length that small steps get. VSRU_Transparent keeps them at full length and
    // tells them apart by a lower alpha instead.
    const Single small = st == VSRU_Transparent ? 1.0f : inward ? 0.5f : 2.0f / 3.0f;
    // Highlight span.
    bool lit = false;
    Single hFrom = 0, hTo = 0;
    const double at = ((double)S_.Value - S_.Min) * S_.InvRange;
    if (S_.VectorOptions.Contains(vwFillRuler)) {
      S_.GetFillRange(hFrom, hTo, (Single)at);
      // The test in the loop needs ordered ends, whichever way round the fill range comes back.
      if (hFrom > hTo) std::swap(hFrom, hTo);
      lit = true;
    } else if (S_.PauseStepStyle == VSPS_InRuler && !S_.IgnorePauses && S_.IsAtPauseStep()) {
      // The span shrinks to the value's own position, so no more than a line lying exactly there
      // can light up.
      hFrom = hTo = (Single)(at * S_.TrackLength + S_.TrackStart);
      lit = true;
    }
    if (inter) Fill(WithAlpha(darkRail_, 0x38));
    Single ePrev[2] = {0, 0}, yPrev = 0;
    bool first = true;
    for (const TRulerStep& step : S_.RulerSteps) {
      // The sign of Weight marks a big step and its magnitude scales the line, so the two have to
      // be separated before use.
      const bool big = step.Weight < 0;
      const Single aw = std::fabs(step.Weight);
      Single y = step.Position * S_.TrackLength + S_.TrackStart;
      // Tested before y is snapped, since the highlight span is not snapped either. After
      // rounding, a line at the very end of the span could fall outside it.
      const bool hl = lit && hFrom <= y && y <= hTo;
      if (S_.VectorOptions.Contains(vwSnapRuler)) y = (Single)Rnd(y);
      // Centres the line on y and puts its edges on whole pixels when y is whole: TW_ = 1 gives y
      // to y + 1, and TW_ = 2 gives y - 1 to y + 1.
      const Single y1 = y - (TW_ - 1) / 2 - half_, y2 = y1 + TW_;
      const Single factor = big ? 1.0f : small;
      const Integer alpha = (!big && st == VSRU_Transparent) ? 96 : 256;
      const TColor c = hl ? fill_ : darkRail_;
      for (int side = 0; side < 2; ++side) {
        if (!(side == 0 ? low : high)) continue;
        const Single a = side == 0 ? a0 : a1, n = side == 0 ? len0 : len1;
        const Single l = aw * factor * n;
        if (l != 0) {
          // l is negative for inward rulers, which reverses xa and xb; the min and max in the next
          // call put them back in order.
          const Single xa = side == 0 ? a - l : a, xb = side == 0 ? a : a + l;
          FillAA(Client(std::min(xa, xb), y1, std::max(xa, xb), y2), c, alpha);
        }
        if (!inter) continue;
        // The filling follows the small-step length even at a big step, so the long lines stand
        // out beyond it.
        const Single e = side == 0 ? a - aw * small * n : a + aw * small * n;
        if (!first) {
          const Single ys = y2 + LW_;
          // Moves both slanted corners along the edge between the two line ends, to allow for the
          // LW_ gap kept beside the lines. With LW_ = 1, a gap yPrev - ys of 7 and a difference of
          // 4, j is 4 / 10 * 1.5 = 0.6. The gap is positive when RulerSteps runs from larger to
          // smaller positions.
          const Single j = (ePrev[side] - e) / (3 * LW_ + (yPrev - ys)) * 1.5f * LW_;
          v_->ResetPath();
          MoveToTrack(e + j, ys);
          LineToTrack(a, ys);
          LineToTrack(a, yPrev);
          LineToTrack(ePrev[side] - j, yPrev);
          v_->ClosePolygon();
          v_->DrawPath(0);
        }
        // Kept per side because the two sides can have different room, while yPrev serves both.
        ePrev[side] = e;
      }
      yPrev = y1 - LW_;
      first = false;
    }
  }
  // The point version of the mapping in Client(); the two have to stay in step, or fillings and
  // lines of a horizontal ruler drift apart.
  void MoveToTrack(Single X, Single Y) { vertical_ ? v_->MoveTo(X, Y) : v_->MoveTo(W_ - Y, X); }
  void LineToTrack(Single X, Single Y) { vertical_ ? v_->LineTo(X, Y) : v_->LineTo(W_ - Y, X); }

  // ---- 4. handle ----
  Single F(Single N) const { return N * f_; }
  TColor Lit(Single N) const { return LightenColor(handle_, (SmallInt)Rnd(F(N))); }

  // Settles the handle colour and brightness, then draws the body before its pointer. That order
  // is required: Classic and Box store the face, body and band that the pointer methods and
  // Reflection read. Knob calls its pointer itself, as it passes the radius along.
  void Handle() {
    TColor hc = S_.HandleColor;
    // A HandlePressedColor equal to this constant turns the blend off, and the handle keeps
    // HandleColor at full glow.
    if (S_.HandlePressedColor != (TColor)0x1FFFFFFF) hc = BlendColors(S_.HandlePressedColor, hc, Rnd(G_ * 256));
    handle_ = Opaque(hc);
    // Weighs the three channels into one brightness and scales it. White gives about 1.79, a mid
    // grey of 128 gives 0.9 and black gives 0, so shades passed through F() flatten out on dark
    // handles and strengthen on light ones.
    f_ = 1.8f * (0.299f * (handle_ & 0xFF) + 0.587f * ((handle_ >> 8) & 0xFF) + 0.114f * ((handle_ >> 16) & 0xFF)) /
         256.0f;
    switch (S_.HandleStyle) {
      case VSH_Classic:
      case VSH_ClassicAlt:
      case VSH_ClassicChromed:
        Classic();
        ClassicPointer();
        break;
      case VSH_Mixer:
      case VSH_Flat:
      case VSH_PointUp:
        Box();
        BoxPointer();
        Reflection();
        break;
      default:
        Knob();
        break;
    }
  }

  bool Opening() const { return S_.PointerStyle == VSP_Opening || S_.PointerStyle == VSP_Opening2; }

  // 4a. The classic family: body, face band, two caps of two bevel passes.
  void Classic() {
    const TVectorSliderHandleStyle st = S_.HandleStyle;
    TSingleRect H = H_;
    const Single w = H.Right - H.Left, h = H.Bottom - H.Top, m = std::min(w, h);
    const Single p = std::max((Single)Rnd(w * S_.HandlePinch) - 0.5f, 0.0f);
    Single b = (Single)Rnd(w * S_.HandleBorder) - 0.1f;
    const Single cv = m * S_.HandleCornerSize;
    Single ch = cv * S_.HandleCornerAspect;
    // mid is the depth of one end part, so a larger HandleMiddle makes the face smaller. With h =
    // 40 and HandleMiddle = 0.6, mid is 12 and the band 16. band_ is taken before glow alters mid,
    // which keeps the band pointer's height steady during the animation.
    Single mid = (Single)Rnd(h * S_.HandleMiddle * 0.5f);
    band_ = h - 2 * mid;
    if (st != VSH_ClassicChromed) {
      b += Rnd(0.05f * w) * G_;
      mid += G_;
    }
    if (Opening()) mid -= 2 * G_ * LW_;
    const Single s = std::max(TW_, 1.2f);
    // Fixed before the ends are moved below, so the handle shortens around a face that stays in
    // place.
    Single yTop = H.Top + mid, yBot = H.Bottom - mid;
    // The rounded amount is negative, so subtracting it from Top and adding it to Bottom draws
    // both ends inward. A height of 40 gives -2, or 2 pixels per end at full glow.
    const Single shrink = (Single)Rnd(-0.05f * h) * G_;
    H.Top -= shrink;
    H.Bottom += shrink;
    if (Opening()) {
      H.Top -= G_ * LW_;
      H.Bottom += G_ * LW_;
    }
    // The centre line of the caps' rim, s wide: the caps add s / 2 around it again for their outer
    // pass.
    const TSingleRect O{H.Left + s / 2 + b + LW_, H.Top + s / 2 + LW_, H.Right - s / 2 - b - LW_,
                        H.Bottom - s / 2 - LW_};
    // Without this limit the left and right corner curves of a narrow handle would cross.
    ch = std::min(ch, (O.Right - O.Left) / 2);
    // Shadow.
    Fill(kShadowColor);
    RoundedBoxPath(H.Left + M_.ScaleF(1.0f / 3), H.Top, H.Right - M_.ScaleF(1.0f / 3), H.Bottom + shadowPx_ - 0.3f,
                   1.25f * ch + M_.ScaleF(2) + b, 1.25f * cv + M_.ScaleF(2) + b);
    v_->DrawPath(0);
    // Body.
    H = TSingleRect{H.Left + LW_, H.Top + LW_, H.Right - LW_, H.Bottom - LW_};
    const Single q = M_.ScaleF(0.5f), i = std::min(b, 0.5f);
    // Slightly taller than the inset handle so that no seam shows against the shadow. Pointers
    // that run the full width take their ends from body_.
    body_ = TSingleRect{H.Left + i, H.Top - q, H.Right - i, H.Bottom + q};
    v_->LinearGradient(body_.Left, body_.Top, body_.Left, body_.Bottom, 1);
    D_->SetPaintShade(Px(handle_), 0, 0, F(-48), -0.5f, 1);
    RoundedBoxPath(body_.Left, body_.Top, body_.Right, body_.Bottom, 1.2f * ch + b + q, 1.2f * cv + b + q);
    v_->DrawPath(0);
    // Face.
    fx1_ = O.Left + p - s / 2;
    fx2_ = O.Right - p + s / 2;
    pinch_ = p;
    if (st == VSH_ClassicChromed)
      ShadeRect(fx1_, yTop - 1, fx2_, yBot + 1, handle_, F(60), F(24), 0, yTop, yBot);
    else
      ShadeRect(fx1_, yTop - 1, fx2_, yBot + 1, handle_, F(56), F(-8), 0, yTop, yBot);
    // The pointers need the true face edges, so these are stored before the half-rim shift that
    // the caps expect.
    yTop_ = yTop;
    yBot_ = yBot;
    yTop -= s / 2;
    yBot += s / 2;
    UpperCap(O, s, p, cv, ch, yTop);
    LowerCap(O, s, p, cv, ch, yBot);
  }

  // Draws the same outline twice: first full size as the rim, then moved in by s as the surface,
  // leaving a border s wide. The lower corners curve in by pp, so the cap narrows towards the
  // face. yTop arrives s / 2 above the face, which makes the first pass end exactly on the face
  // edge.
  void UpperCap(const TSingleRect& O, Single s, Single p, Single cv, Single ch, Single yTop) {
    const TVectorSliderHandleStyle st = S_.HandleStyle;
    TSingleRect U{O.Left - s / 2, O.Top - s / 2, O.Right + s / 2, O.Bottom + s / 2};
    Single e = yTop + s / 2, pp = p + s / 2, cvp = cv + s / 2, chp = ch + s / 2, j = s / 2;
    for (int k = 0; k < 2; ++k) {
      v_->ResetPath();
      v_->MoveTo(U.Left, U.Top + cvp);
      v_->QuadricCurveTo(U.Left, U.Top, U.Left + chp, U.Top);
      v_->LineTo(U.Right - chp, U.Top);
      v_->QuadricCurveTo(U.Right, U.Top, U.Right, U.Top + cvp);
      v_->QuadricCurveTo(U.Right - j, e, U.Right - pp, e);
      v_->LineTo(U.Left + pp, e);
      v_->QuadricCurveTo(U.Left + j, e, U.Left, U.Top + cvp);
      v_->ClosePolygon();
      const Single end = st == VSH_Classic ? yTop - pp / 3 : st == VSH_ClassicChromed ? yTop : yTop - 0.8f * pp;
      v_->LinearGradient(U.Left, U.Top, U.Left, end, 1);
      if (k == 0) {
        if (st == VSH_Classic) D_->SetPaintShade(Px(handle_), 0, F(48), F(92), 0, 1);
        else if (st == VSH_ClassicAlt) D_->SetPaintShade(Px(handle_), 0, F(60), F(84), 1, 1);
        else D_->SetPaintShade(Px(handle_), 0, F(60), F(80), 0, 1);
      } else if (st == VSH_Classic) {
        D_->SetPaintShade(Px(handle_), 0, F(5), F(80), 0, 1);
      } else if (st == VSH_ClassicAlt) {
        // The lower limit keeps the division in the next line finite when the cap is too shallow
        // for its pinch. This elliptic gradient takes the place of the linear one set above.
        const Single d = std::max(e - 0.8f * pp - U.Top, 0.0625f);
        v_->EllipticGradient((U.Left + U.Right) / 2, U.Top, d, 0, (U.Right - U.Left) / d, 1);
        D_->SetPaintShade(Px(handle_), 0, F(16), F(80), 0.5f, 1);
      } else {
        D_->SetPaintGradient3(Px(Lit(-16)), Px(Lit(88)), Px(Lit(8)), 128, -0.1f, 0.1f, 0, 1);
      }
      v_->DrawPath(0);
      U = TSingleRect{U.Left + s, U.Top + s, U.Right - s, U.Bottom - s};
      e -= s;
      pp = std::max(pp - s, 0.0f);
      // Moving in by s can exceed a small radius: with cv = 0 and s = 1.2, cvp is 0.6 and would
      // become -0.6, turning the corner inside out.
      cvp = std::max(cvp - s, 0.0f);
      chp = std::max(chp - s, 0.0f);
      j = 0;
    }
  }

  // The counterpart of UpperCap, built upwards from the bottom edge. It is not an exact mirror:
  // both passes share the same corner radii, and the first bends its sides by s where the upper
  // cap uses s / 2.
  void LowerCap(const TSingleRect& O, Single s, Single p, Single cv, Single ch, Single yBot) {
    const TVectorSliderHandleStyle st = S_.HandleStyle;
    TSingleRect V{O.Left - s / 2, O.Top - s / 2, O.Right + s / 2, O.Bottom + s / 2};
    Single e = yBot - s / 2, pp = p + s / 2, j = s;
    const Single cvp = cv + s / 2, chp = ch + s / 2;
    for (int k = 0; k < 2; ++k) {
      v_->ResetPath();
      v_->MoveTo(V.Left, V.Bottom - cvp);
      v_->QuadricCurveTo(V.Left, V.Bottom, V.Left + chp, V.Bottom);
      v_->LineTo(V.Right - chp, V.Bottom);
      v_->QuadricCurveTo(V.Right, V.Bottom, V.Right, V.Bottom - cvp);
      v_->QuadricCurveTo(V.Right - j, e, V.Right - pp, e);
      v_->LineTo(V.Left + pp, e);
      v_->QuadricCurveTo(V.Left + j, e, V.Left, V.Bottom - cvp);
      v_->ClosePolygon();
      const Single end = st == VSH_Classic ? e + pp / 3 + 0.5f : st == VSH_ClassicChromed ? e + 0.5f
                                                                                           : e + 0.8f * pp + 0.5f;
      v_->LinearGradient(V.Left, V.Bottom - 0.5f, V.Left, end, 1);
      if (k == 0) {
        if (st == VSH_Classic) D_->SetPaintShade(Px(handle_), 0, F(22), F(-64), 0, 1);
        else if (st == VSH_ClassicAlt) D_->SetPaintShade(Px(handle_), 0, F(24), F(-64), 0, 1);
        else D_->SetPaintShade(Px(handle_), 0, F(96), F(-20), -1, 1);
      } else if (st == VSH_Classic) {
        D_->SetPaintShade(Px(handle_), 0, F(-5), F(-89), 0, 1);
      } else if (st == VSH_ClassicAlt) {
        const Single d = std::max(V.Bottom - (e + 0.8f * pp), 0.0625f);
        v_->EllipticGradient((V.Left + V.Right) / 2, V.Bottom, d, 0, (V.Right - V.Left) / d, 1);
        D_->SetPaintShade(Px(handle_), 0, F(24), F(-96), 0.5f, 1);
      } else {
        D_->SetPaintGradient3(Px(Lit(64)), Px(Lit(-16)), Px(Lit(-96)), 128, 0.2f, -0.4f, 0, 1);
      }
      v_->DrawPath(0);
      V = TSingleRect{V.Left + s, V.Top + s, V.Right - s, V.Bottom - s};
      e += s;
      pp = std::max(pp - s, 0.0f);
      j = 0;
    }
  }

  // The top of a TW_-thick line centred in the handle. Rnd returns an integer, so the division by
  // two drops the remainder and the offset is a whole number of pixels: a height of 21 with TW_ =
  // 2 gives 19 / 2 = 9.
  Single PointerY() const { return H0_.Top + (Single)(Rnd(H0_.Bottom - H0_.Top - TW_) / 2); }
  Single PointerX() const { return H0_.Left + (Single)(Rnd(H0_.Right - H0_.Left - TW_) / 2); }

  // The carved-line ramp between X1 and X2 about the value line Y.
  void CarvedLine(Single X1, Single X2, Single Y) {
    // Covers TW_ above and below Y. The ramp starts and ends half a pixel inside, at the centres
    // of the outer pixel rows, so these get the full end colours.
    RampRect(X1, Y - TW_, X2, Y + TW_, (TColor)0xB0000000, (TColor)0x40000000, 0, Y - TW_ + 0.5f, Y + TW_ - 0.5f);
  }
  // The handle is painted in blend mode 28, so the other mode must be put back before returning;
  // ColorLine and OpeningPointer follow the same rule.
  void CarvedLine2(Single X1, Single X2, Single Y, Single Low) {
    v_->BlendMode(16);
    ShadeRect(X1, Y - TW_, X2, Y + TW_, handle_, F(Low), F(48), 0, Y - TW_ + 0.5f, Y + TW_ - 0.5f);
    v_->BlendMode(28);
  }
  void BandPointer(Single X1, Single X2, Single T, Single B) {
    RampRect(X1, T, X2, B, (TColor)0xE0000000, (TColor)0x78000000, -0.5f, T + 0.5f, B - 0.5f);
  }
  // Lays a grey underlay first, P / 2 wider per side and reaching above and below the line, then
  // the solid coloured line over it. P lets the underlay follow the pinch of a classic handle;
  // knobs pass 0.
  void ColorLine(Single X1, Single X2, Single Y0, Single P) {
    v_->BlendMode(21);
    RampRect(X1 - P / 2, Y0 - TW_, X2 + P / 2, Y0 + 1.5f * TW_, (TColor)0xFF303030, (TColor)0xFF606060, 0,
             Y0 - TW_ + 0.5f, Y0 + 1.5f * TW_ - 0.5f);
    v_->BlendMode(28);
    SolidRect(X1, Y0, X2, Y0 + TW_, fill_);
  }

  // 4d. Pointers of the classic family.
  void ClassicPointer() {
    const Single y0 = PointerY(), p = pinch_, fw = fx2_ - fx1_;
    // Integer division gives the whole-pixel middle of the line: TW_ = 1 or 2 adds 1, and TW_ = 3
    // adds 2.
    const Single yc = y0 + (Single)(Rnd(TW_ + 0.5f) / 2);
    switch (S_.PointerStyle) {
      case VSP_CarvedLine: CarvedLine(fx1_ - p / 2, fx2_ + p / 2, yc); break;
      case VSP_FullCarvedLine: CarvedLine(body_.Left, body_.Right, yc); break;
      case VSP_CarvedLine2: CarvedLine2(fx1_ - p / 2, fx2_ + p / 2, yc, -96); break;
      case VSP_Band:
      case VSP_FullBand: {
        // Extra height on both sides of the line, a tenth of the band but at most IntScale. A band
        // of 16 with IntScale 1 gives d = 1, so with TW_ = 1 the pointer is 3 high.
        const Single d = (Single)std::min(Rnd(0.1f * band_), M_.IntScale);
        const bool full = S_.PointerStyle == VSP_FullBand;
        const Single inset = 0.12f * fw;
        BandPointer(full ? body_.Left : fx1_ + inset, full ? body_.Right : fx2_ - inset, y0 - d, y0 + d + TW_);
        break;
      }
      case VSP_Opening:
      case VSP_Opening2: OpeningPointer(y0); break;
      case VSP_SideDots:
        CarvedLine(fx1_ - p / 4, fx1_ + 0.1f * fw, yc);
        CarvedLine(fx2_ - 0.1f * fw, fx2_ + p / 4, yc);
        break;
      case VSP_Grid: GridPointer(fw); break;
      case VSP_Holes: HolesPointer(fw); break;
      case VSP_ColorLine: ColorLine(fx1_, fx2_, y0, p); break;
      default: break;
    }
  }

  // A dark slot across the body that opens and lights up with the glow.
  void OpeningPointer(Single Y0) {
    const Single yc = Y0 + TW_ / 2;
    // Half the slot's height. It rests at 0.75 * TW_ and opens with the glow: a face of 30 with
    // TW_ = 1 reaches max(3 - 1, 1) + 0.75 = 2.75.
    const Single hh = G_ * std::max(0.1f * (yBot_ - yTop_) - TW_, TW_) + 0.75f * TW_;
    const Single L = body_.Left, R = body_.Right, cx = (L + R) / 2, hw = std::max((R - L) / 2, 0.5f);
    RampRect(L, yc - hh, R, yc + hh, (TColor)0xA0000000, (TColor)0x80000000, 0, yc - hh, yc + hh);
    if (!(G_ > 0)) return;
    const uint32_t a = (uint32_t)Rnd(255 * G_);
    if (S_.PointerStyle == VSP_Opening2) {
      // VSP_Opening2 adds a halo six times the slot's half height. Its rectangle is cut to the
      // body, so the light does not spill past the handle.
      const Single r = 6 * hh;
      v_->BlendMode(21);
      v_->EllipticGradient(cx, yc, r, 0, hw / r, 1);
      D_->SetPaintGradient(Px(WithAlpha(fill_, a)), Px(WithAlpha(fill_, 0)), 0, 0, 1);
      RectPath(L, std::max(yc - r, body_.Top), R, std::min(yc + r, body_.Bottom));
      v_->DrawPath(0);
    }
    v_->BlendMode(15);
    // The last ratio stretches the circle of radius hh to the half width hw, so the light fades
    // out at the slot's ends as well as at its edges.
    v_->EllipticGradient(cx, yc, hh, 0, hw / hh, 1);
    D_->SetPaintGradient(Px(WithAlpha(fill_, a)), Px(WithAlpha(fill_, 0)), 0, 0, 1);
    RectPath(L, yc - hh, R, yc + hh);
    v_->DrawPath(0);
    v_->BlendMode(28);
  }

  // Pairs of thin lines down the face: a darker one taken away, a lighter
  // one added below it.
  void GridPointer(Single Fw) {
    const Single x1 = fx1_ + 0.1f * Fw, x2 = fx2_ - 0.1f * Fw;
    // Clamped because the multiplication by 0x010101 copies the value into three channels: 0x56
    // becomes 0x565656, but a value over 255 would carry into the next one. The result is grey, so
    // it needs no channel swap through Px().
    const Integer dark = std::clamp(Rnd(F(48)), 0, 255), light = std::clamp(Rnd(F(16)), 0, 255);
    const uint32_t sub = 0xFF000000u | (uint32_t)dark * 0x010101u, add = 0xFF000000u | (uint32_t)light * 0x010101u;
    // The condition looks a whole step ahead, so no pair is started that would run past the face.
    // TW_ must be above 0 for the loop to advance.
    for (Single y = yTop_; y + 2 * TW_ <= yBot_; y += 2 * TW_) {
      D_->SetBlendMode(2);
      D_->FillRectAA(TSingleRect{x1, y, x2, y + TW_ * 0.5f}, sub, 256, kAACurve);
      D_->SetBlendMode(1);
      D_->FillRectAA(TSingleRect{x1, y + TW_ * 0.5f, x2, y + TW_}, add, 256, kAACurve);
    }
    // This is the surface's own blend mode, separate from the vector context's, and needs its own
    // reset.
    D_->SetBlendMode(0);
  }

  // Three holes in a row around the face centre. A face 20 wide gives a spacing of 5.6 and a
  // radius of 1.96, so they do not touch. Without a positive width nothing is drawn.
  void HolesPointer(Single Fw) {
    const Single cx = (fx1_ + fx2_) / 2, cy = (yTop_ + yBot_) / 2, r = 0.35f * 0.28f * Fw;
    if (!(r > 0)) return;
    for (int i = -1; i <= 1; ++i) {
      const Single x = cx + i * 0.28f * Fw;
      v_->RadialGradient(x, cy - r / 2, r * 1.5f, 1);
      D_->SetPaintShade(Px(handle_), 0, F(-48), F(80), 0.4f, 1);
      v_->ResetPath();
      v_->AddEllipse(x, cy, r, r, 1);
      v_->DrawPath(0);
    }
  }

  // 4b. Box handles: shadow with curved lower corners, three bands and
  // bevelled sides; or an arrow pointing up.
  void Box() {
    const TVectorSliderHandleStyle st = S_.HandleStyle;
    const TSingleRect& H = H_;
    const Single w = H.Right - H.Left, h = H.Bottom - H.Top, sp = shadowPx_;
    // Drop shadow under the box, or under the arrow's body.
    TSingleRect b = H;
    if (st == VSH_PointUp) {
      const Single is2 = 2.0f * M_.IntScale;
      // The shoulder is limited to the lower edge, so a handle too short for the full arrowhead
      // gets an empty body and not an inverted one.
      b = TSingleRect{H.Left + is2, std::min(ArrowShoulder(), H.Bottom - is2), H.Right - is2, H.Bottom - is2};
    }
    Fill(kShadowColor);
    v_->ResetPath();
    v_->MoveTo(b.Left, b.Top + sp);
    v_->LineTo(b.Right, b.Top + sp);
    v_->LineTo(b.Right, b.Bottom);
    v_->CubicCurveTo(b.Right, b.Bottom + sp * 0.55f, b.Right - sp * 0.45f, b.Bottom + sp, b.Right - sp, b.Bottom + sp);
    v_->LineTo(b.Left + sp, b.Bottom + sp);
    v_->CubicCurveTo(b.Left + sp * 0.45f, b.Bottom + sp, b.Left, b.Bottom + sp * 0.55f, b.Left, b.Bottom);
    v_->ClosePolygon();
    v_->DrawPath(0);
    // Stored before the arrow branch returns, because BoxPointer and Reflection run for the arrow
    // as well. A box has no pinch, and its face spans the width less a line on either side.
    body_ = H;
    fx1_ = H.Left + LW_;
    fx2_ = H.Right - LW_;
    pinch_ = 0;
    const Single mid = (Single)Rnd(h * S_.HandleMiddle * 0.5f);
    yTop_ = H.Top + mid;
    yBot_ = H.Bottom - mid;
    band_ = yBot_ - yTop_;
    if (st == VSH_PointUp) {
      Arrow();
      return;
    }
    const bool flat = st == VSH_Flat;
    if (flat) ShadeRect(H.Left, H.Top, H.Right, yTop_, handle_, F(8), F(104), 0, H.Top, yTop_);
    else ShadeRect(H.Left, H.Top, H.Right, yTop_, handle_, F(8), F(96), -0.4f, H.Top, yTop_);
    ShadeRect(H.Left, yBot_, H.Right, H.Bottom, handle_, F(-24), F(-80), 0.25f, yBot_, H.Bottom);
    if (flat) SolidRect(H.Left, yTop_, H.Right, yBot_, Lit(48));
    else ShadeRect(H.Left, yTop_, H.Right, yBot_, handle_, F(-16), F(48), 0.8f, yTop_, yBot_);
    // Bevelled sides.
    const Single bw = std::max(LW_, (Single)Rnd(0.08f * w));
    // The gradient runs diagonally over the whole handle, so the two side strips, filled in one
    // go, take different shades from it.
    v_->LinearGradient(H.Left, H.Top, H.Right, H.Bottom, 1);
    D_->SetPaintShade(Px(handle_), 0, F(flat ? -32 : -24), F(flat ? 8 : 24), 0, 1);
    v_->ResetPath();
    v_->MoveTo(H.Left, H.Top);
    v_->LineTo(H.Left + bw, H.Top + bw);
    v_->LineTo(H.Left + bw, H.Bottom - bw);
    v_->LineTo(H.Left, H.Bottom);
    v_->ClosePolygon();
    v_->MoveTo(H.Right, H.Top);
    v_->LineTo(H.Right, H.Bottom);
    v_->LineTo(H.Right - bw, H.Bottom - bw);
    v_->LineTo(H.Right - bw, H.Top + bw);
    v_->ClosePolygon();
    v_->DrawPath(0);
    SolidRect(H.Left, H.Top, H.Right, H.Top + TW_, (TColor)0x1AFFFFFF);
    if (!flat) SolidRect(H.Left + bw, yBot_ - TW_, H.Right - bw, yBot_, (TColor)0x10FFFFFF);
  }

  // Where the arrow's slanted edges meet its upright sides.
  Single ArrowShoulder() const { return H_.Top + 1 + (H_.Right - H_.Left - 4.0f * M_.IntScale) * 0.5f; }

  // An arrow pointing up, filled and outlined in one pass.
  void Arrow() {
    const TSingleRect& H = H_;
    const Single is2 = 2.0f * M_.IntScale, cx = (H.Left + H.Right) / 2;
    // The slants fall at 45 degrees from the tip at Top + 1. With a width of 24 and IntScale 1,
    // the half width is 10 and the shoulder lies at Top + 11.
    const Single shoulder = ArrowShoulder();
    v_->LinearGradient(H.Left, H.Top, H.Left, H.Bottom, 1);
    D_->SetPaintShade(Px(handle_), 0, -4, -52, 0, 1);
    v_->LineColor((uint32_t)DarkenByLuminance(handle_, 120) | 0xFF000000u);
    v_->LineWidth(LW_);
    v_->ResetPath();
    v_->MoveTo(cx, H.Top + 1);
    v_->LineTo(H.Right - is2, std::min(shoulder, H.Bottom - is2));
    v_->LineTo(H.Right - is2, H.Bottom - is2);
    v_->LineTo(H.Left + is2, H.Bottom - is2);
    v_->LineTo(H.Left + is2, std::min(shoulder, H.Bottom - is2));
    v_->ClosePolygon();
    v_->DrawPath(5);
    // Back to the unstroked state that Run sets up, or the pointer's filled shapes would get this
    // outline.
    v_->NoLine();
  }

  void BoxPointer() {
    const TVectorSliderHandleStyle st = S_.HandleStyle;
    const Single y0 = PointerY(), yc = y0 + (Single)(Rnd(TW_ + 0.5f) / 2);
    const Single fw = fx2_ - fx1_;
    // A vertical slider has its value line running across the handle, a horizontal one upright at
    // PointerX(). The horizontal form knows just two pointer styles; others draw nothing.
    if (vertical_) {
      switch (S_.PointerStyle) {
        case VSP_CarvedLine: CarvedLine(fx1_, fx2_, yc); break;
        case VSP_CarvedLine2: CarvedLine2(fx1_, fx2_, yc, -128); break;
        case VSP_SideDots:
          CarvedLine(fx1_, fx1_ + 0.1f * fw, yc);
          CarvedLine(fx2_ - 0.1f * fw, fx2_, yc);
          break;
        case VSP_ColorLine: SolidRect(fx1_, y0, fx2_, y0 + TW_, fill_); break;
        case VSP_FullCarvedLine:
          SolidRect(body_.Left, y0 - TW_, body_.Right, y0, (TColor)0x80000000);
          SolidRect(body_.Left, y0 + TW_, body_.Right, y0 + 3 * TW_, WithAlpha(fill_, 0x80));
          SolidRect(body_.Left, y0, body_.Right, y0 + TW_, fill_);
          break;
        default: break;
      }
      return;
    }
    const Single x0 = PointerX();
    switch (S_.PointerStyle) {
      case VSP_FullCarvedLine:
        SolidRect(x0, H0_.Top + 0.3f * (H0_.Bottom - H0_.Top), x0 + TW_, H0_.Bottom - 0.3f * (H0_.Bottom - H0_.Top),
                  DarkenByLuminance(handle_, 96));
        break;
      case VSP_ColorLine:
        if (st == VSH_Mixer) SolidRect(x0, H0_.Top + LW_, x0 + TW_, H0_.Bottom - LW_, fill_);
        else if (st == VSH_PointUp) SolidRect(x0, H0_.Top + LW_, x0 + TW_, H0_.Bottom - LW_, (TColor)0xFF000000);
        break;
      default: break;
    }
  }

  // 4e. The end of the fill mirrored into a box handle's end band.
  void Reflection() {
    // R_, from_ and to_ are track coordinates and H_ is in client coordinates, so comparing them
    // is valid for a vertical slider alone.
    if (!S_.VectorOptions.Contains(vwReflection) || !vertical_ || !drewFill_) return;
    const Single k = LW_, cx = (R_.Left + R_.Right) / 2;
    const Single bandH = std::max(yTop_ - H_.Top, 0.0f);
    auto mirror = [&](Single Edge, Single Over, Single Dir) {
      // The mirror is as long as the fill reaches past the handle's edge, up to the band's depth.
      // With Top at 100, from_ at 95 and a band of 12, it ends at 105. The gradient still spans
      // the whole band, so a short mirror stops before it has faded out.
      const Single ext = std::min(Over, bandH);
      if (!(ext > 0)) return;
      const Single inner = Edge + Dir * ext;
      v_->LinearGradient(R_.Left, Edge, R_.Left, Edge + Dir * bandH, 1);
      D_->SetPaintGradient(Px(WithAlpha(fill_, 0x40)), Px(WithAlpha(fill_, 0)), -0.5f, 0, 1);
      v_->ResetPath();
      v_->MoveTo(R_.Left, Edge);
      v_->LineTo(R_.Right, Edge);
      v_->LineTo(R_.Right, inner);
      v_->QuadricCurveTo(cx, inner + Dir * k, R_.Left, inner);
      v_->ClosePolygon();
      v_->DrawPath(0);
    };
    // The fill can stick out at either end or at both, so the ends are tested separately. Dir
    // leads from the edge into the handle.
    if (from_ < H_.Top) mirror(H_.Top, H_.Top - from_, 1);
    if (to_ > H_.Bottom) mirror(H_.Bottom, to_ - H_.Bottom, -1);
  }

  // 4c. Round knobs.
  void Knob() {
    const TVectorSliderHandleStyle st = S_.HandleStyle;
    const TSingleRect& H = H_;
    const Single w = H.Right - H.Left;
    const Single cx = H.Left + w / 2, cy = H.Top + w / 2;
    // The radius comes from the width alone, so the circle sits in the top square of the handle
    // rectangle. Glow shrinks it: a width of 40 loses 2 pixels of radius at full glow.
    Single Rk = w / 2 + Rnd(-0.05f * w) * G_;
    if (!vertical_) Rk += half_ - 0.5f;
    const Single rw = std::max(0.8f * LW_, 1.4f), ri = Rk - rw / 2 - LW_;
    if (st == VSH_SimpleEqKnob) {
      // This style is a framed rounded rectangle in the plain HandleColor, so the pressed colour
      // does not show. It returns before the shadow and disc code.
      const TRect r{Rnd(H.Left), Rnd(H.Top), Rnd(H.Right), Rnd(H.Bottom)};
      D_->FrameRoundRect(r, M_.Scale(2), M_.Scale(2), Px(Opaque(S_.HandleColor)), 256, true, true, true, true);
      KnobPointer(cx, cy, Rk, rw);
      return;
    }
    const Single t = Rk - LW_;
    Fill(kShadowColor);
    // Goes along an outer arc and back along an inner one of height ri, so the shadow is a
    // crescent and does not darken the area under the disc.
    v_->ResetPath();
    v_->MoveTo(cx - t, cy);
    v_->ArcTo(t, Rk + shadowPx_, 0, 0, 0, cx + t, cy);
    v_->ArcTo(t, ri, 0, 0, 1, cx - t, cy);
    v_->ClosePolygon();
    v_->DrawPath(0);
    D_->DrawDisc(Px(DarkenColorAgainst(handle_, darkRail_, 80, 60)), cx - 0.5f, cy - 0.5f, ri, Rk + 0.5f, 1);
    // Two paints are prepared side by side: the radial gradient belongs to the shade with a last
    // argument of 1, the linear one to the shade with 0. The shade values are plain numbers here,
    // so unlike the other handles they do not depend on the handle's brightness.
    v_->RadialGradient(cx, cy - Rk, 2 * Rk, 1);
    v_->LinearGradient(cx, cy - Rk, cx, cy, 0);
    if (st == VSH_SoftBumpKnob) {
      D_->SetPaintShade(Px(handle_), 0, 24, -28, 0.05f, 1);
      D_->SetPaintShade(Px(handle_), 0, 60, -8, 0, 0);
    } else {
      D_->SetPaintShade(Px(handle_), 0, 20, -32, 0, 1);
      D_->SetPaintShade(Px(handle_), 0, 56, -12, 0, 0);
    }
    D_->DrawRingedDisc(cx, cy, Rk - rw - LW_, rw);
    if (st == VSH_ChromeKnob || st == VSH_ChromeKnob2) {
      const bool second = st == VSH_ChromeKnob2;
      D_->SetBlendMode(1);
      // Both chrome styles respond to glow, but in different arguments: VSH_ChromeKnob2 passes an
      // angle that grows to a quarter turn, VSH_ChromeKnob lowers the last value.
      D_->DrawArc(0xFFFFFFFFu, 2, cx - 0.5f, cy - 0.5f, 0, Rk - LW_ + 0.5f, 0.25f + 0.05f * G_, second ? 0x0C : 0x0A,
                  second ? G_ * (Single)(kPi / 2) : 0, 1, 0.2f, second ? 0 : -0.2f * G_);
      D_->SetBlendMode(0);
    }
    KnobPointer(cx, cy, Rk, rw);
  }

  // pr is the radius inside the ring, and pointer lengths are shares of it or of the span 2 * pr.
  // With pr = 10 a carved line stays 2 pixels clear of both ends. A horizontal slider supports the
  // colour line alone.
  void KnobPointer(Single Cx, Single Cy, Single Rk, Single Rw) {
    const Single pr = Rk - Rw;
    if (!vertical_) {
      if (S_.PointerStyle != VSP_ColorLine) return;
      const Single x0 = PointerX();
      SolidRect(x0, Cy - 0.6f * pr, x0 + TW_, Cy + 0.6f * pr, fill_);
      return;
    }
    const Single y0 = PointerY(), yc = y0 + (Single)(Rnd(TW_ + 0.5f) / 2);
    const Single x1 = Cx - pr, x2 = Cx + pr, span = x2 - x1;
    switch (S_.PointerStyle) {
      case VSP_CarvedLine: CarvedLine(x1 + 0.2f * pr, x2 - 0.2f * pr, yc); break;
      case VSP_FullCarvedLine: CarvedLine(x1, x2, yc); break;
      case VSP_CarvedLine2: CarvedLine2(x1 + 0.2f * pr, x2 - 0.2f * pr, yc, -96); break;
      case VSP_Band:
      case VSP_FullBand: BandPointer(x1 + 0.12f * span, x2 - 0.12f * span, y0 - TW_, y0 + 2 * TW_); break;
      case VSP_SideDots:
        CarvedLine(x1, x1 + 0.15f * span, yc);
        CarvedLine(x2 - 0.15f * span, x2, yc);
        break;
      case VSP_ColorLine: ColorLine(x1 + 0.1f * span, x2 - 0.1f * span, y0, 0); break;
      case VSP_ColorDots: {
        const Single r = 1.5f * TW_ + 0.5f, yv = y0 + TW_ / 2 - 0.5f;
        D_->DrawDisc(Px(fill_), x1 + 0.15f * span - 0.5f, yv, 0, r, 1);
        D_->DrawDisc(Px(fill_), x2 - 0.15f * span - 0.5f, yv, 0, r, 1);
        break;
      }
      default: break;
    }
  }
};

}  // namespace

// Without a canvas or surface nothing is painted, which also guarantees the painter the surface
// its constructor dereferences. The canvas's own metrics come first, with the control's as
// fallback. The painter lives for this one call, so no state carries over to the next paint.
void TVectorSlider::Paint() {
  TQuickControlCanvasEx* canvas = QuickCanvas();
  if (!canvas || !canvas->DIB) return;
  const TDispMetrics* m = canvas->DispMetrics ? canvas->DispMetrics : GetControlDispMetrics(this);
  TSliderPainter(*this, canvas->DIB, *m).Run();
}
