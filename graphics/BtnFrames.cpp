// Frame shapes: corner geometry, content inset, hit test and the vector
// looks.
#include "graphics/BtnFrames.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "ext/vecmath_v2/vecmath_agg.h"
#include "graphics/BtnFrames_Internal.h"

namespace btn_frames {

// Null selects one shared default object that lives until the program ends; otherwise the
// reference is only good as long as the caller's M.
const TDispMetricsBase& MetricsOf(const TDispMetricsBase* M) {
  static const TDispMetricsBase metrics96;
  return M ? *M : metrics96;
}

// The negated comparison also catches NaN, which then fails both sign tests and becomes 0.
// Infinities become plus or minus 1e9, so the cast stays in range.
Integer RoundAmount(double X) {
  if (!(std::fabs(X) < 1e9)) return X > 0 ? 1000000000 : (X < 0 ? -1000000000 : 0);
  return (Integer)Round(X);
}

// Coordinates stop at half the int range so that the width between two of them still fits:
// 1073741823 - (-1073741824) is exactly INT_MAX.
Integer RoundCoord(double X) {
  if (!(std::fabs(X) < (double)(INT_MAX / 2))) return X > 0 ? INT_MAX / 2 : (X < 0 ? INT_MIN / 2 : 0);
  return (Integer)Round(X);
}

// Clamping comes before the narrowing cast: an amount of 40000 becomes 32767 instead of wrapping
// to -25536.
TColor Lighten(TColor C, double Amount) {
  return LightenColor(C, (SmallInt)std::clamp<Integer>(RoundAmount(Amount), -32768, 32767));
}

}  // namespace btn_frames

using namespace btn_frames;

namespace {

constexpr double kHalfDiagonal = 0.70710678118;

// NaN and infinities count as 0, so an unusable Down reads as not pressed.
Single Finite(Single X) { return std::isfinite(X) ? X : 0; }

bool HasDoubleFlag(const TQuickBorderStyleEx& F) {
  return F.Contains(bsxDouble) || F.Contains(bsxDoubleAlt) || F.Contains(bsxDoubleOutline);
}

Integer ByteAt(TColor C, int K) { return (Integer)((C >> (8 * K)) & 0xFF); }

TColor WithAlpha(TColor C, Integer Alpha) { return (C & 0xFFFFFFu) | ((TColor)std::clamp(Alpha, 0, 255) << 24); }

// R x 0.299 + G x 0.587 + B x 0.114, over 256.
Single Lum(TColor C) {
  // The weights add up to 1/256, so white gives 255/256, about 0.996, and black 0. The alpha byte
  // is ignored.
  return ByteAt(C, 0) * 0.00116796875f + ByteAt(C, 1) * 0.00229296875f + ByteAt(C, 2) * 0.0004453125f;
}

// The 64-bit result leaves room for the factors of up to 256 that FrameColourAgainst applies.
int64_t Lum14(TColor C) {
  return (int64_t)Lum14WeightR * ByteAt(C, 0) + (int64_t)Lum14WeightG * ByteAt(C, 1) +
         (int64_t)Lum14WeightB * ByteAt(C, 2);
}

// A negative D grows the rectangle, which RenderFrameShape uses to give back one line width.
// Nothing here stops the sides from crossing.
void Shrink(TFrameShape& S, Single D) {
  S.Left += D;
  S.Top += D;
  S.Right -= D;
  S.Bottom -= D;
}

bool AllCornersNoOutline(const TFrameShape& S) {
  return S.Corners[0] == CornerNoOutline && S.Corners[1] == CornerNoOutline && S.Corners[2] == CornerNoOutline &&
         S.Corners[3] == CornerNoOutline;
}

bool IsBean(Byte C) { return C == BC_Bean || C == BC_Bean_H || C == BC_Bean_V || C == BC_Bean_Alt_H; }

}  // namespace

// ---- corners ------------------------------------------------------------------

void SetAllCornerStyles(Byte (&Corners)[4], Byte Style) { std::fill(Corners, Corners + 4, Style); }

void SetCornerStyle(Byte (&Corners)[4], Integer Index, Byte Style) {
  if (Index >= 0 && Index < 4) Corners[Index] = Style;
}

void ClearCornerStyles(Byte (&Corners)[4]) { SetAllCornerStyles(Corners, BC_Square); }

// Turns each corner style into radii, a tension and a kind for AddRoundRectPath. Corners run 0 top
// left, 1 top right, 2 bottom right, 3 bottom left. P starts with S's rectangle, but inward
// corners can pull its sides in, so P and S may differ afterwards.
void ComputeCornerGeometry(const TFrameShape& S, TFrameShapePath& P) {
  const TDispMetricsBase& M = MetricsOf(S.DispMetrics);
  P.Left = S.Left;
  P.Top = S.Top;
  P.Right = S.Right;
  P.Bottom = S.Bottom;
  const Single hw = (S.Right - S.Left) * 0.5f, hh = (S.Bottom - S.Top) * 0.5f, m = std::min(hw, hh);
  // An empty, inverted or unreadable rectangle gets square corners.
  const bool flat = !(hw > 0 && hh > 0);
  auto s = [&](Single N) { return (Single)M.Scale(N); };
  for (int i = 0; i < 4; ++i) {
    // Read from P rather than S, because an inward corner earlier in the loop may already have
    // moved a side. hw, hh and m keep the original size.
    const Single W = P.Right - P.Left, H = P.Bottom - P.Top;
    Single rx = 0, ry = 0, t = 1;
    // Styles that set only radii, such as the rounded and drop ones, keep kind 1 and tension 1.
    Byte kind = 1;
    switch (flat ? (Byte)BC_Square : S.Corners[i]) {
      case BC_Rounded_Light: rx = ry = M.ScaleFactor / 3; break;
      case BC_Rounded_Medium: rx = ry = M.ScaleFactor * 3.5f; break;
      case BC_Rounded_Full:
      case BC_Rounded_Full_MoreRoom: rx = ry = m; break;
      case BC_Rounded_Full_H: rx = ry = hh; break;
      case BC_Rounded_Full_V: rx = ry = hw; break;
      case BC_Rounded_Rel_Light: rx = ry = m / 16; break;
      case BC_Balloon_Light: rx = ry = m / 3, t = 0; break;
      case BC_Balloon_Medium: rx = ry = m * 2 / 3, t = 0; break;
      case BC_Balloon_Full: rx = hw, ry = hh, t = 0.5f; break;
      case BC_CRT: rx = hw, ry = hh, t = 0; break;
      case BC_Pad_Soft: rx = ry = m - s(1), kind = 12, t = 0.92f; break;
      case BC_Pad_Light: rx = ry = m - s(1), kind = 13, t = 0.92f; break;
      case BC_Pad_Medium: rx = ry = m - s(1), kind = 13, t = 0.84f; break;
      case BC_Pad_Full: rx = ry = m - s(1), kind = 13, t = 0.76f; break;
      case BC_Pad_Cut: rx = ry = m * 0.4f, kind = 12, t = 1.0f / 3; break;
      case BC_Bulge_H: rx = s(4), ry = m, t = 2.0f / 3; break;
      case BC_Bulge_V: rx = m, ry = s(4), t = 2.0f / 3; break;
      // The horizontal reach is two thirds of the half height, capped at the half width: a 100 x
      // 30 shape gets rx = min(50, 10) = 10 and ry = 15.
      case BC_Drop_H: rx = std::min(hw, hh * 2 / 3), ry = hh; break;
      case BC_Drop_V: rx = hw, ry = std::min(hh, hw * 2 / 3); break;
      case BC_Bean: rx = hw, ry = hh, t = 0.15f; break;
      case BC_Bean_H: rx = std::min(hw, hh * 2 / 3), ry = hh, t = 0.15f; break;
      case BC_Bean_V: rx = hw, ry = std::min(hh, hw * 2 / 3), t = 0.15f; break;
      case BC_Bean_Alt_H: {
        const Single s11 = M.ScaleF(11);
        rx = m >= s11 ? s11 : m;
        ry = hh >= s11 ? s11 : hh;
        t = 0.15f;
        break;
      }
      case BC_Cushion_Light_H: rx = std::min(hw, hh * 0.4f), ry = hh, t = 0; break;
      case BC_Cushion_Medium_H: rx = std::min(hw, hh * 0.5f), ry = hh, t = 0.1f; break;
      // A negative rx marks a corner that cuts inward; the block after the switch uses it to move
      // the side.
      case BC_Drop_In_H: rx = -std::min(hw, hh * 2 / 3), ry = hh; break;
      // With hh = 15 the product is -5.56, which rounds to -6 and gives rx = -5.85.
      case BC_Arrow_In_H: rx = (Single)Round(hh * -0.3709171875f) + 0.15f, ry = hh, kind = 4, t = 0.45f; break;
      case BC_Arrow_In_V: rx = hw, ry = (Single)Round(hw * -0.3709171875f) + 0.15f, kind = 5, t = 0.45f; break;
      case BC_Arrow_Out_H: rx = (Single)Round(hh * 0.82426041666666667f), ry = hh, kind = 2, t = 0.225f; break;
      case BC_Arrow_Out_V: rx = hw, ry = (Single)Round(hw * 0.82426041666666667f), kind = 3, t = 0.225f; break;
      // Skews use the full height or width, not half, so one corner takes up the whole side: a
      // height of 20 gives rx = 13.18 and ry = 20.
      case BC_Skew_H: rx = H * 0.6590990257655f, ry = H, kind = 8, t = 0.3f; break;
      case BC_Skew_V: rx = W, ry = W * 0.6590990257655f, kind = 9, t = 0.3f; break;
      case BC_AltSkew_H: rx = H * 0.712132034354f, ry = H, kind = 10, t = 0.3f; break;
      case BC_AltSkew_V: rx = W, ry = W * 0.712132034354f, kind = 11, t = 0.3f; break;
      case BC_SharpSkew_H: rx = H * 0.5f, ry = H, kind = 0; break;
      case BC_SharpSkew_V: rx = W, ry = W * 0.5f, kind = 0; break;
      default: kind = 0; break;
    }
    // The inward corners move their side in by |RX| or |RY|.
    const Byte c = flat ? (Byte)BC_Square : S.Corners[i];
    // Shifts are measured from S and combined with min or max, so two inward corners on the same
    // side move it once, by the larger amount, instead of adding up.
    if (c == BC_Drop_In_H || c == BC_Arrow_In_H) {
      if (i == 1 || i == 2)
        P.Right = std::min(P.Right, S.Right + rx);
      else
        P.Left = std::max(P.Left, S.Left - rx);
    } else if (c == BC_Arrow_In_V) {
      // Corners 2 and 3 sit at the bottom, so ry, which is negative, lifts that side; for the top
      // corners subtracting it moves the top down.
      if (i == 2 || i == 3)
        P.Bottom = std::min(P.Bottom, S.Bottom + ry);
      else
        P.Top = std::max(P.Top, S.Top - ry);
    }
    P.RadiusX[i] = rx;
    P.RadiusY[i] = ry;
    P.Tension[i] = t;
    P.Kind[i] = kind;
  }
}

// Nothing is added to the path when all four corners are CornerNoOutline; a shape with only some
// of them still gets an outline.
void AddFrameShapePath(const TFrameShape& Shape, TDIB* DIB) {
  if (!DIB || AllCornersNoOutline(Shape)) return;
  TFrameShapePath p;
  ComputeCornerGeometry(Shape, p);
  DIB->AddRoundRectPath(p);
}

// Shrinks S to the room its corners leave for content. Each corner asks for an x and a y inset,
// and each side then moves by the larger request of its two corners. A 100 x 40 shape with four
// BC_Rounded_Full corners has m = 20 and loses 5 on each side.
void InsetForCorners(TFrameShape& S) {
  const Single hw = (S.Right - S.Left) * 0.5f, hh = (S.Bottom - S.Top) * 0.5f, m = std::min(hw, hh);
  const Single w = S.Right - S.Left, h = S.Bottom - S.Top;
  Single dx[4], dy[4];
  for (int i = 0; i < 4; ++i) {
    Single x = 0, y = 0;
    switch (S.Corners[i]) {
      case BC_Rounded_Full: x = y = m * 0.25f; break;
      case BC_Rounded_Full_MoreRoom: x = y = m * 0.1f; break;
      case BC_Rounded_Full_H:
      case BC_Arrow_Out_H: x = hh * 0.25f; break;
      case BC_Rounded_Full_V:
      case BC_Arrow_Out_V: y = hw / 3; break;
      case BC_Drop_H: x = m * 2 / 3 * 0.25f; break;
      case BC_Drop_V: y = m * 2 / 3 * 0.25f; break;
      case BC_Drop_In_H: x = m * 2 / 3; break;
      // Same factor as in ComputeCornerGeometry but without its 0.15, so with hh = 15 the content
      // moves in by 6 while the outline's side moves by 5.85.
      case BC_Arrow_In_H: x = (Single)Round(hh * 0.3709171875f); break;
      case BC_Arrow_In_V: y = (Single)Round(hw * 0.3709171875f); break;
      case BC_Skew_H:
      case BC_AltSkew_H:
      // Content gives way by less than the slant itself: a height of 20 asks for 6, while
      // BC_Skew_H slants over 13.18.
      case BC_SharpSkew_H: x = h * 0.3f; break;
      case BC_Skew_V:
      case BC_AltSkew_V:
      case BC_SharpSkew_V: y = w * 0.3f; break;
      default: break;
    }
    dx[i] = x;
    dy[i] = y;
  }
  // Added on each side even when no corner asks for room, so the result is a hair smaller than the
  // input.
  constexpr Single kNudge = 1.0f / 65536;
  S.Left += std::max(dx[0], dx[3]) + kNudge;
  S.Right -= std::max(dx[1], dx[2]) + kNudge;
  S.Top += std::max(dy[0], dy[1]) + kNudge;
  S.Bottom -= std::max(dy[2], dy[3]) + kNudge;
}

// Gives the stretch of a side between its corners: Axis 1 measures the right side from top to
// bottom, other values the bottom side from left to right. A 100 x 40 shape at the origin with
// BC_Rounded_Full corners yields 20 to 80 along the bottom.
void GetFrameShapeExtent(const TFrameShape& S, Integer Axis, Single& Start, Single& Stop) {
  TFrameShapePath p;
  ComputeCornerGeometry(S, p);
  auto radius = [&](int I, Single R) {
    // Bean corners take nothing off, so the whole side counts. For inward corners the negative
    // radius cancels the shift already made to P's side, which brings the extent back to S's edge.
    if (IsBean(S.Corners[I])) return 0.0f;
    return S.Corners[I] == BC_Arrow_Out_H ? R * 0.85f : R;
  };
  if (Axis == 1) {
    Start = p.Top + radius(1, p.RadiusY[1]);
    Stop = p.Bottom - radius(2, p.RadiusY[2]);
  } else {
    Start = p.Left + radius(3, p.RadiusX[3]);
    Stop = p.Right - radius(2, p.RadiusX[2]);
  }
}

// Works by adding the shape's path to DIB and asking its vector context, so it is not a pure
// query: the path of DIB is affected.
bool FrameShapeHitTest(const TFrameShape& Shape, TDIB* DIB, Integer X, Integer Y) {
  if (!DIB) return false;
  AddFrameShapePath(Shape, DIB);
  return DIB->GetVectorContext()->HitTest(X, Y, 0) != 0;
}

// ---- the look's parameters -------------------------------------------------------

namespace {

// The frame colour of U against X (the face): opaque, or black with the
// alpha that darkens U as far as the face rule asks.
TColor FrameColourAgainst(TColor U, TColor X, Integer K, Integer P, bool Opaque) {
  // y is U's luminance and z is X's, cut to (256 - K) / 256 of its value.
  const int64_t y = Lum14(U), z = Lum14(X) * (256 - K);
  // The target is the darker of two limits: K/256 darker than the face, or P/256 darker than U
  // itself. With U equal to X and K = P = 60, f is 196 y, e is 60 y and the resulting alpha is 60.
  const int64_t f = std::min(z, y * (256 - P));
  const int64_t e = y * 256 - f;
  // The negative amount darkens U by whole steps, since the integer division drops the fraction.
  // In the other branch a black U gives e = 0 and so alpha 0, and max(y, 1) keeps the division
  // valid.
  if (Opaque) return Lighten(U, -(double)(e / 4194304)) | 0xFF000000u;
  if (y * 256 < e) return 0xFF000000u;
  // A black face asks for 256, which the alpha byte cannot hold.
  return (TColor)std::min<int64_t>(e / std::max<int64_t>(y, 1), 255) << 24;
}

}  // namespace

// Decides colours, widths and shade strengths without drawing. RenderFrameShape takes the
// rectangles' insets from Stroke and Inner, and TFrameRenderer reads the rest. The steps depend on
// their order: the frame colour uses the face colour and shades that the style has already
// changed.
TFrameLook ComputeFrameLook(const TFrameShape& S) {
  const TDispMetricsBase& M = MetricsOf(S.DispMetrics);
  const Single LW = M.LineWidthF;
  const Integer LI = M.LineWidth;
  const Single down = Finite(S.Down), hover = Finite(S.Hover);
  const bool pressed = down > 0;
  const TQuickBorderStyleEx& bx = S.BorderStyleEx;
  TFrameLook L;
  L.Under = S.BackColor;

  // 1. Face colour and brightness.
  TColor F = S.Color | 0xFF000000u;
  // An ExtraColor of 0 means there is no separate unlit colour and the face stays S.Color.
  // Otherwise Down blends from ExtraColor to Color, and Hover brightens the unlit part only.
  if (S.Style == FS_Pad && S.ExtraColor != 0) {
    const TColor unlit = hover > 0 ? Lighten(S.ExtraColor, 96 * hover) : S.ExtraColor;
    F = 0xFF000000u;
    for (int k = 0; k < 3; ++k) {
      // For bytes 200 in Color and 100 in ExtraColor, Down = 0.25 gives 50 + 75 = 125. Down is not
      // limited to 0..1, so the sum can leave the byte range and is clamped below.
      const Integer c = RoundAmount(ByteAt(S.Color, k) * (double)down + ByteAt(unlit, k) * (1.0 - down));
      F |= (TColor)std::clamp(c, 0, 255) << (8 * k);
    }
  } else if (S.Style == FS_Pad2Color) {
    // The face is a fixed colour here because Color and ExtraColor belong to the two halves that
    // Pad2Color paints.
    F = 0xFF47423Au;
  }
  // Black gives 0, so shade amounts multiplied by B vanish on a black face. Later changes to F do
  // not update B; only FS_SoberLight scales it again.
  Single B = Lum(F) * 3.85f;

  // 2. Style parameters.
  Single t = LW, o = (Single)LI, u = 0, v = 0, w = 0, g = 0;
  Integer k = 60, p = 60;
  const Single a = B * 18.4f, d = B * -22;
  // Cleared by the styles that set their own frame or have none, which then skip step 3.
  bool frameStep = true;
  switch (S.Style) {
    case FS_Pad: {
      const Single R = (Single)Round(LW * 0.8f);
      L.FrameWidth = R;
      if (HasDoubleFlag(bx)) {
        // The stroke grows with 4% of the longer side: at 100 pixels and a line width of 1 it is
        // Round(3.96) + 1 = 5.
        t = (Single)Round((std::max(S.Right - S.Left, S.Bottom - S.Top) - LW) * 0.04f) + LW;
        L.Frame = Lighten(F, -(down * 18 + 6) * B);
      } else {
        t = (Single)Round(LW - R) * down + LW + 0.15f;
        L.Frame = Lighten(F, -(down * 4 + 20) * B);
      }
      L.HasFrame = true;
      frameStep = false;
      break;
    }
    case FS_TitleBar:
      // A stroke of 0 is also a signal: Run then takes FlatFace instead of Face.
      t = 0;
      o = 0;
      frameStep = false;
      break;
    case FS_SoberCombo:
    case FS_DistinctArrow:
      v = down * 16;
      w = B * (v + 43.44f);
      g = B * (v + 19.7f);
      p = 50;
      k = 50;
      break;
    case FS_SoberDarkBottom:
      k = bx.Contains(bsxGradient) ? 85 : 35;
      if (pressed) {
        w = B * -18;
        g = B * -26;
        t += LW * 0.2f;
      } else {
        v = -5;
        w = a;
        g = d;
        // With a line width of 1 the released stroke is 1.1, against 1.2 when pressed.
        t = std::max(t, 1.1f);
      }
      break;
    case FS_SoberFlat:
      if (pressed) {
        F = Lighten(F, -5 * B);
        g = B * -14;
        k = 35;
      } else {
        g = B * 14.4f;
      }
      break;
    case FS_ColorBtn: g = B * 14.4f; break;
    case FS_SoberLight:
      if (pressed) {
        // F must be lightened before B is raised, since it uses the plain brightness; g below uses
        // the raised one, up to 1.5 times at Down = 1.
        F = Lighten(F, down * B * 10);
        B *= down * 0.5f + 1;
      }
      g = B * 14.4f;
      break;
    case FS_SoberLightFill:
      // The factor goes from 256 at rest to 384 at Down = 1.
      F = ScaleColorAlpha(F, RoundAmount(down * 128) + 256);
      t = 0;
      break;
    case FS_SoberGlass:
      // Face strokes from t to t + kHalfDiagonal, so this offset makes the band run from LW -
      // 0.607 to LW + 0.1.
      t = LW - 0.60710678118f;
      F = Lighten(F, down * 20);
      g = B * 14.4f;
      break;
    case FS_SoberPlain:
      F = Lighten(F, B * down * -5);
      t = 0;
      break;
    case FS_DigiWheel:
    case FS_SoberSunken: g = B * -20; break;
    case FS_SoberOutline:
    case FS_SoberOutlineColor:
    case FS_SoberOutlineTransparent:
    case FS_SoberOutlineSwitch:
    case FS_SoberOutlineFill:
      // Draws only suppresses painting; the remaining values are still needed because the content
      // rectangle is computed from them.
      if (bx.Empty()) L.Draws = false;
      if (S.Style == FS_SoberOutline) {
        // FS_SoberOutline fades while pressed, from alpha 255 down to 95. Apart from
        // FS_SoberOutlineColor, which stays opaque, the other outline styles do the reverse and
        // appear with Down.
        F = WithAlpha(F, 255 - RoundAmount(down * 160));
      } else if (S.Style != FS_SoberOutlineColor) {
        if (down == 0) L.Draws = false;
        F = WithAlpha(F, RoundAmount(down * 255));
      }
      // Adding the band's kHalfDiagonal again, the outer limit becomes ScaleF(1.6) for a double
      // border and LW + 0.3 otherwise.
      t = bx.Contains(bsxDouble) ? M.ScaleF(1.6f) - 0.70710678118f : LW - 0.40710678118f;
      o = 0;
      frameStep = false;
      break;
    case FS_SoberPlainFadeIn:
      if (pressed) {
        F = WithAlpha(F, RoundAmount(down * 255));
        t = 0;
      } else {
        L.Draws = false;
      }
      break;
    case FS_Channel:
      p = 70;
      if (pressed) {
        w = B * -20.4f;
        g = B * -23.6f;
        t += LW * 0.2f;
      } else {
        v = -5;
        w = B * 11.2f;
        g = B * -19.4f;
      }
      break;
    case FS_PanelTab:
      t = 0;
      k = pressed ? 60 : 43;
      break;
    case FS_Pad2Color:
      v = -5;
      w = a;
      g = d;
      t = std::max(t, 1.1f);
      k = bx.Contains(bsxGradient) ? 85 : 35;
      break;
    default:  // FS_VectorTransparent, FS_Sober
      if (pressed) {
        k = 35;
        w = B * -18;
        g = B * -22;
        t += LW * 0.1f;
      } else {
        v = -5;
        w = B * 18.4f;
        g = B * -6;
      }
      break;
  }

  // 3. Frame colour.
  if (frameStep) {
    // Without border flags the frame takes no room, so the face is inset by its own stroke alone.
    if (bx.Empty()) {
      L.FrameWidth = 0;
      o = 0;
    } else if (bx.Contains(bsxRoom) || bx.Contains(bsxBlackFill)) {
      // These flags reserve space for the border lines without choosing a frame colour; o keeps
      // its value, so the face still gives way.
      L.FrameWidth = LW * (Single)BorderLineCount(bx);
      L.BlackFill = bx.Contains(bsxBlackFill);
    } else {
      // bsxColor exchanges the roles: the face colour is darkened against the background instead
      // of the other way round, and the result is always opaque.
      const bool swap = bx.Contains(bsxColor), opaque = swap || bx.Contains(bsxOpaque);
      auto against = [&](TColor X, TColor& Under) {
        Under = S.BackColor;
        if (swap) std::swap(Under, X);
        return FrameColourAgainst(Under, X, k, p, opaque);
      };
      // This call also replaces L.Under, the colour that the bsxDoubleOutline line is later
      // derived from.
      L.Frame = against(Lighten(F, g), L.Under);
      L.HasFrame = true;
      if (opaque && bx.Contains(bsxGradient)) {
        TColor under2;
        // The second colour uses w, the shade of the stroke's top, and discards its own Under so
        // that L.Under stays matched to L.Frame.
        L.Frame2 = against(Lighten(F, w), under2);
        L.HasFrame2 = true;
      }
      L.FrameWidth = LW;
      if (HasDoubleFlag(bx)) {
        // Room for two lines is kept even when the pressed state below leaves out the second one,
        // so pressing does not move the face by this offset.
        o = (Single)(LI * 2);
        if (bx.Contains(bsxDoubleOutline)) {
          L.FrameWidth = LW * 2;
        } else if (!pressed || S.Style == FS_SoberCombo || S.Style == FS_DistinctArrow ||
                   S.Style == FS_Pad2Color) {
          if (bx.Contains(bsxDoubleAlt)) {
            // Both variants satisfy FrameWidth + DoubleOffset = 2 LW: 1.2 + 0.8 here and 1.75 +
            // 0.25 below, for a line width of 1.
            L.FrameWidth = LW * 1.2f;
            u = LW * 0.8f;
          } else {
            L.FrameWidth = LW * 1.75f;
            u = LW * 0.25f;
          }
        }
      }
    }
  }
  L.Face = F;
  L.Bright = B;
  L.Stroke = t;
  L.Inner = o;
  L.DoubleOffset = u;
  L.ShadeV = v;
  L.ShadeW = w;
  L.ShadeG = g;
  L.Darkness = k;
  L.Floor = p;
  return L;
}

// ---- rendering ----------------------------------------------------------------

namespace {

// Draws one vector look; the shape's rectangles and look are fixed first.
class TFrameRenderer {
 public:
  // Shapes and look are held by reference and must outlive the renderer; RenderFrameShape uses it
  // as a temporary over its own locals. D must not be null, because its vector context is fetched
  // at once.
  TFrameRenderer(const TFrameShape& Outer, const TFrameShape& Face, const TFrameShape& Content,
                 const TFrameLook& L, TDIB* D)
      : S_(Outer), face_(Face), content_(Content), L_(L), D_(D), v_(D->GetVectorContext()),
        M_(MetricsOf(Outer.DispMetrics)), LW_(M_.LineWidthF), down_(Finite(Outer.Down)), F_(L.Face),
        B_(L.Bright), t_(L.Stroke) {}

  void Run() {
    if (L_.BlackFill)
      D_->FillRect(TRect{RoundCoord(S_.Left), RoundCoord(S_.Top), RoundCoord(S_.Right), RoundCoord(S_.Bottom)},
                   0xFF000000u, 256);
    // One path serves both the frame and the face, so it is laid once, after the black fill and
    // before either is drawn.
    AddFrameShapePath(face_, D_);
    if (L_.HasFrame) Frame();
    if (t_ != 0)
      Face();
    else
      FlatFace();
    // Several branches leave the join at 0; it is put back to 2 for whatever is drawn next.
    v_->LineJoin(2);
  }

 private:
  // Members are initialised in this order, and LW_ reads M_, so M_ has to stay declared before it.
  const TFrameShape &S_, &face_, &content_;
  const TFrameLook& L_;
  TDIB* D_;
  IVectorContext* v_;
  const TDispMetricsBase& M_;
  const Single LW_, down_;
  const TColor F_;
  const Single B_, t_;

  bool Pressed() const { return down_ > 0; }
  bool Has(TQuickBorderStyleExItem I) const { return S_.BorderStyleEx.Contains(I); }

  // Paint tables take pixel-order colours.
  void Shade(Integer Slot, Single Curve, Single Top, Single Bottom, Integer Flags = 0) {
    ShadeOf(F_, Slot, Curve, Top, Bottom, Flags);
  }
  // Slot 0 paints the line and slot 1 the fill. In the drawing calls, DrawPath(1) is used for a
  // line alone, 0 for a fill alone and 5 for both.
  void ShadeOf(TColor C, Integer Slot, Single Curve, Single Top, Single Bottom, Integer Flags) {
    D_->SetPaintShade(SwapRB(C), Flags, Top, Bottom, Curve, Slot);
  }
  void Gradient(TColor Top, TColor Bottom, Single Curve, Integer Flags) {
    v_->LinearGradient(face_.Left, face_.Top, face_.Left, face_.Bottom, 0);
    D_->SetPaintGradient(SwapRB(Top), SwapRB(Bottom), Curve, Flags, 0);
  }
  // Both gradients reach half a stroke beyond the face, so the half of the line lying outside its
  // edge is still shaded.
  void VerticalSlots() {
    for (int slot = 0; slot < 2; ++slot)
      v_->LinearGradient(face_.Left, face_.Top - t_ / 2, face_.Left, face_.Bottom + t_ / 2, slot);
  }
  // An elliptic gradient through the corners of the area with half sizes
  // RX and RY around (CX, CY).
  void Elliptic(double CX, double CY, double RX, double RY, double AspectScale, Integer Slot) {
    // The lower limit keeps the division valid when the stroke is thicker than the area. For RX =
    // 30 and RY = 10 the radius is 14.14 and the aspect 3, so the ellipse reaches 42.43 sideways.
    const double ry = RY > 1e-3 ? RY : 1e-3;
    v_->EllipticGradient(CX, CY, ry * std::sqrt(2.0), 0, AspectScale * RX / ry, Slot);
  }
  void CentredElliptic(const TFrameShape& R, Integer Slot) {
    Elliptic((R.Left + R.Right) * 0.5, (R.Top + R.Bottom) * 0.5, (R.Right - R.Left) * 0.5 - t_ / 2,
             (R.Bottom - R.Top) * 0.5 - t_ / 2, 1, Slot);
  }
  void Band(double A, double B) { v_->StrokeBand(A, B); }

  // 5. The frame strokes.
  void Frame() {
    // fw and u only place the extra outer line; the main frame line further down always uses LW_.
    const Single fw = L_.FrameWidth, u = L_.DoubleOffset;
    const bool dbl = HasDoubleFlag(S_.BorderStyleEx);
    TColor Q = L_.Frame;
    if (Has(bsxDoubleOutline)) {
      const TColor U = L_.Under;
      // The lighter the colour underneath, the more it is lightened for the outline; black is not
      // lightened at all.
      const double lum16 = (double)LumWeightR * ByteAt(U, 0) + (double)LumWeightG * ByteAt(U, 1) +
                           (double)LumWeightB * ByteAt(U, 2);
      v_->LineColor(Lighten(U, lum16 * 120 / 16777216) | 0xFF000000u);
      Band(fw + t_, fw + kHalfDiagonal + u + 4);
      v_->DrawPath(1);
    } else {
      if (Has(bsxMiter) && !dbl) v_->LineJoin(0);
      if (u > 0) {
        const Integer alpha = (Integer)((uint32_t)Q >> 24);
        // Taken from Q before it is weakened: a translucent alpha of 120 becomes 45 for the outer
        // line and 90 for the main one, while an opaque Q stays at 255 beside an outer 95.
        const TColor outer = WithAlpha(Q, alpha * 3 / 8);
        if (alpha < 255) Q = WithAlpha(Q, alpha * 3 / 4);
        if (L_.HasFrame2)
          Gradient(WithAlpha(L_.Frame2, (Integer)((uint32_t)L_.Frame2 >> 24) * 3 / 8), outer, 0, 0);
        else
          v_->LineColor(outer);
        Band(fw + t_, fw + kHalfDiagonal + u);
        // Only the outer line is meant to sit lower by u; SyncVectorOrigin follows before the main
        // frame is drawn.
        v_->Translate(0, u);
        v_->DrawPath(1);
        D_->SyncVectorOrigin();
      }
    }
    // Checked ahead of HasFrame2, so a pressed combo or arrow runs from the frame colour to a
    // darkened face even with a gradient border.
    if ((S_.Style == FS_SoberCombo || S_.Style == FS_DistinctArrow) && Pressed())
      Gradient(Q, Lighten(F_, B_ * -48), 1.0f, 2);
    else if (L_.HasFrame2)
      Gradient(L_.Frame2, Q, 0, 0);
    else
      v_->LineColor(Q);
    Band(LW_ + t_, LW_ + kHalfDiagonal);
    v_->DrawPath(1);
    // For double borders the join changes only now, so the frame lines keep the earlier join and
    // just the face gets the new one.
    if (Has(bsxMiter) && dbl && !Has(bsxDoubleOutline)) v_->LineJoin(0);
  }

  // FS_Pad's two radial shades on colour C with brightness Bc: the fill
  // with DownFill, the line with DownLine.
  void PadShades(const TFrameShape& R, TColor C, Single Bc, Single DownFill, Single DownLine) {
    CentredElliptic(R, 0);
    CentredElliptic(R, 1);
    ShadeOf(C, 1, 1.0f / 3, Bc * (DownFill * 24 + 24), Bc * -6, 0);
    if (Has(bsxDouble)) {
      ShadeOf(C, 0, 0, Bc * (DownLine * 132 + 56), Bc * (1 - DownLine) * 26, 1);
    } else {
      // bsxSingle makes the line react more strongly to pressing: its upper shade goes from 32 Bc
      // to 204 Bc, against 64 Bc without the flag.
      const Single n = Has(bsxSingle) ? 172 : 32;
      ShadeOf(C, 0, 0, (n * DownLine + 32) * Bc, Bc * (DownLine * 11 - 14), 1);
    }
  }

  // 6. The face, with a stroke.
  void Face() {
    const Single v = L_.ShadeV, w = L_.ShadeW, g = L_.ShadeG;
    // Default band for the styles below; the outline styles replace it with their own.
    Band(t_, t_ + kHalfDiagonal);
    switch (S_.Style) {
      case FS_SoberCombo:
      case FS_DistinctArrow:
        VerticalSlots();
        Shade(0, 0, w, g);
        Shade(1, 0, B_ * (v + 9), B_ * (v - 9));
        v_->LineJoin(0);
        v_->DrawPath(5);
        if (S_.Style == FS_DistinctArrow) ArrowStrip();
        break;
      case FS_SoberFlat:
      case FS_SoberLight:
      case FS_ColorBtn:
        v_->FillColor(F_);
        v_->LineColor(Lighten(F_, g));
        v_->LineJoin(0);
        v_->DrawPath(5);
        break;
      case FS_SoberGlass:
        v_->FillColor(WithAlpha(F_, 0xC0));
        // The line's strength rises from a third of g at rest to five sixths at Down = 1.
        v_->LineColor(Lighten(F_, (down_ * 0.5f + 1.0f / 3) * g));
        v_->LineJoin(0);
        v_->DrawPath(5);
        break;
      case FS_Pad:
        PadShades(content_, F_, B_, down_, down_);
        v_->DrawPath(5);
        break;
      case FS_DigiWheel: DigiWheel(); break;
      case FS_SoberSunken: {
        CentredElliptic(content_, 1);
        // Pressing lowers the whole fill by 4 B: its ends go from 6 B and 0 at rest to 2 B and -4
        // B at Down = 1.
        const Single e = down_ * -4 * B_;
        Shade(1, 0, B_ * 6 + e, e, 1);
        v_->LineColor(Lighten(F_, e + g));
        v_->LineJoin(0);
        v_->DrawPath(5);
        break;
      }
      case FS_SoberOutline:
      case FS_SoberOutlineColor:
      case FS_SoberOutlineTransparent:
      case FS_SoberOutlineSwitch:
        v_->LineJoin(0);
        // The band's start moves back by up to one line width as Down grows, which thickens the
        // outline.
        Band(t_ - down_ * LW_, t_ + kHalfDiagonal);
        v_->LineColor(F_);
        v_->DrawPath(1);
        break;
      case FS_SoberOutlineFill: {
        v_->LineJoin(0);
        const double d = -(down_ * LW_);
        Band(d, -1);
        // First pass: background colour with the face's alpha, so it fades in together with the
        // outline that the second pass draws over it.
        v_->LineColor((S_.BackColor & 0xFFFFFFu) | (F_ & 0xFF000000u));
        v_->DrawPath(1);
        Band(t_ + d, t_ + kHalfDiagonal);
        v_->LineColor(F_);
        v_->DrawPath(1);
        break;
      }
      case FS_Channel:
        VerticalSlots();
        if (Pressed()) {
          Shade(0, -0.1f, w, g);
          Shade(1, 0.2f, B_ * -6.4f, B_ * -13.6f);
        } else {
          Shade(0, 0, w, g);
          Shade(1, 0, B_ * (v + 5.4f), B_ * (v - 5.4f));
          v_->LineJoin(0);
        }
        v_->DrawPath(5);
        break;
      case FS_Pad2Color: Pad2Color(); break;
      default:  // FS_VectorTransparent, FS_Sober, FS_SoberDarkBottom
        VerticalSlots();
        if (Pressed()) {
          Shade(0, -0.1f, w, g);
          Shade(1, 0.2f, B_ * -4, B_ * -16);
        } else {
          Shade(0, -0.2f, w, g);
          Shade(1, 0.1f, B_ * (v + 9), B_ * (v - 9));
          v_->LineJoin(0);
        }
        v_->DrawPath(5);
        break;
    }
  }

  // FS_DistinctArrow's darker strip beside the arrow.
  void ArrowStrip() {
    const Single is = (Single)M_.IntScale;
    const TRect r{RoundCoord(face_.Left + is), RoundCoord(face_.Top + is),
                  RoundCoord(face_.Right - is - (Single)M_.Scale(13)), RoundCoord(face_.Bottom - is)};
    // Both gradient ends get the same c, so the strip is one even tone.
    const uint32_t c = SwapRB(Lighten(F_, -16));
    D_->FillRoundRectGradient(r, M_.Scale(2), c, c, 256, true, true, true, true);
  }

  void DigiWheel() {
    const TFrameShape& c = content_;
    const double rx = (c.Right - c.Left) * 0.5 - t_ / 2, ry = (c.Bottom - c.Top) * 0.5 - t_ / 2;
    // Centred on the middle of the left edge with twice the aspect, so the fill shades across the
    // wheel from left to right rather than outward from its centre.
    Elliptic(c.Left, (c.Top + c.Bottom) * 0.5, rx, ry, 2, 1);
    const Single hl = Finite(S_.Highlight), g = L_.ShadeG;
    Shade(1, 0, hl * 12 + 18, 0);
    if (hl != 0) {
      CentredElliptic(c, 0);
      // Highlight enters twice, so the line brightens slowly at first: with Down = 0, half a
      // highlight covers only a quarter of the way from g to 16.
      D_->SetPaintShadeFrom(SwapRB(F_), 179, g + hl * ((down_ * 16 + 16 - g) * hl), g, hl * -1.5f, 0);
    } else {
      v_->LineColor(Lighten(F_, g));
    }
    v_->LineJoin(0);
    // Line and fill are drawn separately so that the fill comes after the line.
    v_->DrawPath(1);
    v_->DrawPath(0);
  }

  void Pad2Color() {
    const Single v = L_.ShadeV;
    VerticalSlots();
    // The dark base is drawn first, then the dividing line, then the lit halves on top of both.
    Shade(0, -0.2f, L_.ShadeW, L_.ShadeG);
    Shade(1, 0.1f, B_ * (v + 9), B_ * (v - 9));
    v_->LineJoin(0);
    v_->DrawPath(5);
    // The dividing line.
    const Single b = content_.Bottom * 0.5f, is = (Single)M_.IntScale;
    const Integer l = RoundCoord(content_.Left + is), r = RoundCoord(content_.Right - 2 * is);
    // A one-pixel darker row, followed by a row in the plain face colour directly below it.
    D_->FillRect(TRect{l, RoundCoord(b), r, RoundCoord(b + 1)}, SwapRB(Lighten(F_, -8)), 256);
    D_->FillRect(TRect{l, RoundCoord(b) + 1, r, RoundCoord(b + 2)}, SwapRB(F_), 256);
    // The lit halves.
    const Single LI = (Single)M_.LineWidth;
    const TColor top = S_.Color | 0xFF000000u, bottom = S_.ExtraColor | 0xFF000000u;
    // Down fades between the halves: 0 lights only the lower one, 1 only the upper one, and values
    // between draw both.
    if (down_ > 0) {
      TFrameShape h = face_;
      // Halving Bottom gives the middle of a shape whose top is at 0. For a face from 0 to 100
      // with LW_ and LI of 1, the upper half ends at 50 - 3 + 1.5 = 48.5 before its corner inset.
      h.Bottom *= 0.5f;
      Shrink(h, LW_ + LI + LW_);
      h.Left -= LW_ * 0.5f;
      h.Bottom += LW_ * 1.5f;
      Half(h, 0, 3);
      // Half has already inset h, so the shades are fitted to the outline that was just laid.
      PadShades(h, top, Lum(top) * 3.85f, down_, 1 - down_);
      v_->DrawPath(5);
      v_->LineJoin(2);
    }
    if (down_ < 1) {
      TFrameShape h = face_;
      // In the same 0 to 100 face this half starts at 50 - 2 + 4 = 52 and ends at 100 - 4 + 0.5 =
      // 96.5, leaving the divider free.
      h.Top = h.Bottom * 0.5f - 1 - LW_;
      Shrink(h, LW_ + 2 + LW_);
      h.Left -= LW_ * 0.5f;
      h.Bottom += LW_ * 0.5f;
      // Mirrors the upper half: the bottom left corner is enlarged and the top left one, next to
      // the divider, is square.
      Half(h, 3, 0);
      PadShades(h, bottom, Lum(bottom) * 3.85f, down_, down_);
      v_->DrawPath(5);
    }
  }

  // Lays a half's outline: corner Doubled with twice its radii, corner
  // Square without a corner.
  void Half(TFrameShape& H, int Doubled, int Square) {
    // H is changed for the caller too. The geometry is computed here instead of through
    // AddFrameShapePath because two corners are edited before the path is added.
    InsetForCorners(H);
    TFrameShapePath p;
    ComputeCornerGeometry(H, p);
    p.RadiusX[Doubled] *= 2;
    p.RadiusY[Doubled] *= 2;
    p.Kind[Square] = 0;
    p.RadiusX[Square] = p.RadiusY[Square] = 0;
    D_->AddRoundRectPath(p);
  }

  // 7. A face without a stroke.
  void FlatFace() {
    if (S_.Style == FS_TitleBar) {
      CentredElliptic(content_, 1);
      // At rest both ends are -24 B, an even tone; at Down = 1 they are 40 B and 0.
      Shade(1, 0.4f, B_ * (down_ * 64 - 24), B_ * (down_ - 1) * 24);
    } else {
      v_->FillColor(F_);
    }
    v_->DrawPath(0);
  }
};

// Needed besides the size test, because a rectangle with an infinite right side would still pass
// Right > Left.
bool FiniteRect(const TFrameShape& S) {
  return std::isfinite(S.Left) && std::isfinite(S.Top) && std::isfinite(S.Right) && std::isfinite(S.Bottom);
}

// Rounding outward keeps partly covered pixels inside the clip: 10.2 to 20.3 becomes 10 to 21.
Integer FloorCoord(double X) { return RoundCoord(std::floor(X)); }
Integer CeilCoord(double X) { return RoundCoord(std::ceil(X)); }

}  // namespace

// Draws Shape and returns the content rectangle in its sides. A null DIB, a style outside the
// vector range or an empty or non-finite rectangle leaves Shape untouched and draws nothing.
void RenderFrameShape(TFrameShape& Shape, TDIB* DIB) {
  if (!DIB || Shape.Style < FirstVectorFrameStyle || Shape.Style >= FrameStyleCount) return;
  if (!FiniteRect(Shape) || !(Shape.Right > Shape.Left) || !(Shape.Bottom > Shape.Top)) return;
  const TDispMetricsBase& M = MetricsOf(Shape.DispMetrics);
  // Must run before Shape's sides are overwritten, since some strokes depend on the full size.
  const TFrameLook look = ComputeFrameLook(Shape);
  const Single LW = M.LineWidthF, t = look.Stroke, o = look.Inner;
  // 4. The face and content rectangles.
  const TFrameShape outer = Shape;
  TFrameShape face = Shape, content = Shape;
  // The face path runs inside both the inner offset and the stroke's width.
  Shrink(face, t + o);
  Shrink(content, LW + o);
  // Corner insets are measured on the rectangle inside the line, and one line width is given back
  // afterwards. With square corners the net inset is therefore o, plus the tiny nudge.
  InsetForCorners(content);
  Shrink(content, -LW);
  Shape.Left = content.Left;
  Shape.Top = content.Top;
  Shape.Right = content.Right;
  Shape.Bottom = content.Bottom;
  // Comes after the write-back, so the caller gets the content rectangle even for a look that
  // paints nothing.
  if (!look.Draws) return;
  // Nothing leaves the outer rectangle, whatever the corners and offsets.
  const TRect clip = DIB->GetClipRect();
  // An empty intersection skips the drawing, but the saved clip is restored in either case.
  if (DIB->IntersectClipRect(
          TRect{FloorCoord(outer.Left), FloorCoord(outer.Top), CeilCoord(outer.Right), CeilCoord(outer.Bottom)}, 1))
    TFrameRenderer(outer, face, content, look, DIB).Run();
  DIB->RestoreClipRect(clip, 1);
}
