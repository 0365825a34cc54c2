// The vector form's picture: background in the focus colour, the sober
// style's top light, the frame whose colour follows the hover, the size
// grip, and the highlight that sweeps over the form when it is shown.
#include <algorithm>
#include <cmath>

#include "foundation/AllTools.h"
#include "graphics/DIBmp_AGG.h"
#include "ui/WPControl.h"

namespace {
Integer RoundI(Double X) { return (Integer)std::nearbyint(X); }

// The vector context's colours are 0xAABBGGRR; pixels 0xAARRGGBB.
uint32_t VectorColour(uint32_t Pixel) { return (uint32_t)SwapRB((TColor)Pixel); }

// Outer rectangle clockwise, inner one the other way: the ring between them.
void AddRing(IVectorContext* V, const TRect& Outer, const TRect& Inner) {
  V->MoveTo(Outer.Left, Outer.Top);
  V->LineTo(Outer.Right, Outer.Top);
  V->LineTo(Outer.Right, Outer.Bottom);
  V->LineTo(Outer.Left, Outer.Bottom);
  V->ClosePolygon();
  V->MoveTo(Inner.Left, Inner.Top);
  V->LineTo(Inner.Left, Inner.Bottom);
  V->LineTo(Inner.Right, Inner.Bottom);
  V->LineTo(Inner.Right, Inner.Top);
  V->ClosePolygon();
}

void FrameRectOf(TDIB* DIB, const TRect& R, Integer W, uint32_t Pixel) {
  DIB->FillRect(TRect{R.Left, R.Top, R.Right, R.Top + W}, Pixel, 256);
  DIB->FillRect(TRect{R.Left, R.Bottom - W, R.Right, R.Bottom}, Pixel, 256);
  // The sides leave out the corners already filled above, so no pixel is blended twice.
  DIB->FillRect(TRect{R.Left, R.Top + W, R.Left + W, R.Bottom - W}, Pixel, 256);
  DIB->FillRect(TRect{R.Right - W, R.Top + W, R.Right, R.Bottom - W}, Pixel, 256);
}
}  // namespace

void PaintVectorForm(TVectorForm* F, TDIB* DIB) {
  TDispMetrics* dm = GetControlDispMetrics(F);
  const TRect& nc = F->NCBorder;
  const Integer w = F->Width(), h = F->Height();
  // A zero g means no frame: inner then covers the whole form, and both the top light and the
  // frame block are skipped.
  const Integer g = (nc.Top == 0 && F->Options.Contains(wpNoMaximizedBorder)) ? 0 : dm->ThinLineWidth;
  const TRect bounds{0, 0, w, h};
  const TRect inner{g, g, w - g, h - g};

  TColor focus;
  Integer alpha;
  F->GetFocusColors(focus, alpha);
  focus = ColorToRGB(focus);
  DIB->FillRect(inner, SwapRBOpaque(focus), alpha);

  if (F->Style == fsSober && g > 0 && (nc.Top > 0 || F->Parent())) {
    const TRect band{inner.Left, inner.Top, inner.Right, inner.Top + g};
    // The old clip comes back even when the band was not visible; otherwise the frame test below
    // would see only the band.
    const TRect saved = DIB->GetClipRect();
    if (DIB->IntersectClipRect(band, 1)) {
      const Single bw = (Single)band.Width();
      DIB->DrawRadialGlow(0x0C0C0C, (Single)(band.Left + band.Right) / 2, (Single)band.Top, bw,
                          bw > 0 ? (Single)dm->LineWidth / bw : 1.0f, 1.0f, 1.0f);
    }
    DIB->RestoreClipRect(saved, 1);
  }

  const TRect clip = DIB->GetClipRect();
  const bool reachesFrame = clip.Left < inner.Left || clip.Top < inner.Top || clip.Right > inner.Right ||
                            clip.Bottom > inner.Bottom;
  if (g > 0 && reachesFrame) {
    // A brighter focus colour is darkened more: luminance 128 gives 76 * 128 / 256 = 38, black
    // gives 0.
    const Integer darken = 76 * ColorLuminance(focus) / 256;
    const uint32_t base = SwapRBOpaque(LightenColor(focus, (SmallInt)-darken));
    const uint32_t frame = (uint32_t)BlendColors((TColor)F->FrameHotColor, (TColor)base, RoundI(F->HoverFactor * 256));
    IVectorContext* v = DIB->GetVectorContext();
    // During a hover or the show sweep the ring joins the path, so that the gradients can fill it.
    // At rest the path holds at most the grip, and FrameRectOf draws the frame at the end.
    const bool effect = F->HoverFactor != 0 || F->ShowProgress < 1;
    v->NoLine();
    v->ResetPath();
    if (effect) {
      AddRing(v, bounds, inner);
      if (F->HoverFactor != 0) {
        const Integer z = F->ActiveZone;
        // The gradient centres on the active edge or corner: zone 8 gives (w, h), zone 2 gives (w,
        // h / 2), zone 0 the middle.
        const Double cx = ZoneLeft(z) ? 0 : ZoneRight(z) ? w : w / 2.0;
        const Double cy = ZoneTop(z) ? 0 : ZoneBottom(z) ? h : h / 2.0;
        const bool corner = (ZoneLeft(z) || ZoneRight(z)) && (ZoneTop(z) || ZoneBottom(z));
        DIB->SetPaintGradient(frame, base, 1, 0, 1);
        // A height of 300 gives 350 for a corner and 200 otherwise; the ratio falls back to 1 when
        // the height is 0.
        v->EllipticGradient(cx, cy, h * (corner ? 7.0 / 6.0 : 2.0 / 3.0), 0, h > 0 ? (Double)w / h : 1, 1);
      } else {
        v->FillColor(VectorColour(frame));
      }
    } else {
      v->FillColor(VectorColour(frame));
    }
    if (F->IsSizable() && !(nc == TRect{0, 0, 0, 0})) {
      // With borders of 8 and g = 1 the leg is 7, growing to 10.5 at full hover in zone 8. A
      // border no wider than g leaves no grip.
      Double leg = std::min(nc.Right, nc.Bottom) - g;
      if (F->ActiveZone == 8) leg *= 1 + F->HoverFactor / 2;
      if (leg > 0) {
        v->MoveTo(inner.Right, inner.Bottom - leg);
        v->LineTo(inner.Right, inner.Bottom);
        v->LineTo(inner.Right - leg, inner.Bottom);
        v->ClosePolygon();
      }
    }
    // The path is not reset yet, because the sweep below fills the same shape a second time.
    v->DrawPath(0);
    if (F->ShowProgress < 1) {
      // c runs from -1 towards 1: at progress 0 the gradient spans (-w, -h) to (0, 0), at 0.5 the
      // whole form, and near 1 it has passed the bottom right corner.
      const Double c = 2.0 * F->ShowProgress - 1;
      const uint32_t clear = F->ShowColor & 0x00FFFFFF;
      const uint32_t mid = ((uint32_t)ScaleColor((TColor)F->ShowColor, RoundI((1 - F->ShowProgress / 2) * 256)) &
                            0x00FFFFFF) | 0xFF000000;
      DIB->SetPaintGradient3(clear, mid, clear, 128, 1, 1, 0, 1);
      v->LinearGradient(c * w, c * h, (1 + c) * w, (1 + c) * h, 1);
      v->DrawPath(0);
    }
    v->ResetPath();
    if (!effect) FrameRectOf(DIB, bounds, g, frame);
  }
}

void TVectorForm::Paint() {
  TQuickControlCanvasEx* c = GetQuickCanvas(this);
  // Without a canvas or bitmap OnPaint is not called either; otherwise it runs last and can draw
  // over the picture.
  if (!c || !c->DIB) return;
  PaintVectorForm(this, c->DIB);
  if (OnPaint) OnPaint(this);
}
