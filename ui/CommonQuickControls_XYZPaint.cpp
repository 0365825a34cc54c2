// The X/Y/Z pad's painting: background and grid, the depth checkerboard and
// the cursor, idle or animated while and after a drag.
#include <algorithm>
#include <cmath>

#include "foundation/AllTools.h"
#include "graphics/DIBmp_AGG.h"
#include "ui/CommonQuickControls.h"

namespace {
const double kPi = 3.14159265358979323846;
const double kTwoPi = 2 * kPi;

// X reduced into 0..2 pi (floor).
double Wrap(double X) { return X - kTwoPi * std::floor(X / kTwoPi); }

// One row describes a cursor style while it is animated. Radii are in units of F, the scale
// PaintCursor shrinks as the press grows, and angles are in radians. Sector i starts at the phase
// plus i * Step and covers SpanBase + SpanPress * press, so a negative SpanPress shortens the
// sectors while pressed.
struct TCursorLook {
  double M;           // phase multiplier of the base angle
  bool Feathered;     // the feathered ring around the dot
  bool XYZDot;        // one disc instead of the disc-and-ring dot
  double HoleFixed;   // hole radius / F; 0: (13 - 3 press)
  double OuterEven, OuterOdd;
  Integer Count;
  double Step, SpanBase, SpanPress, Shift, Alpha, OddAlpha;
  bool OddPhase;      // odd sectors turn at 2/3 of the phase
};

// Indexed by CursorStyle, and PaintCursor maps larger values to the last row, so a new style needs
// both a row here and a higher limit there.
const TCursorLook kLooks[5] = {
    // m, feathered, xyz dot, hole, outer even, odd, n, step, span, span/press, shift, alpha, odd alpha, odd phase
    {1.3, true, false, 10, 21.5, 21.5, 3, kTwoPi / 3, 1.5 * kPi + 1.2, 0, 0.9, 0.98, 1, false},
    {1, false, false, 0, 20, 13, 6, kPi / 3, 1.5 * kPi + 0.8, 0, 0.925, 0.98, 0.6, false},
    {1, false, false, 0, 14, 14, 4, kPi / 2, 1.5 * kPi + 0.7, -0.4, 0.95, 0.8, 0.6, false},
    {1, false, false, 0, 20, 13, 6, kPi / 3, 1.5 * kPi + 0.5, 0, 0.925, 0.98, 1, true},
    {1.3, false, true, 9, 21.5, 21.5, 3, kTwoPi / 3, 1.5 * kPi + 1.2, 0, 0.8, 0.98, 1, false},
};
}  // namespace

void TQuickXYZ::PaintBackground(TDIB* D) {
  const Integer w = Width(), h = Height();
  const TColor c = ColorToRGB(Color());
  D->FrameAndFillRect(TRect{0, 0, w, h}, SwapRBOpaque(LightenColor(c, 4)), SwapRBOpaque(c), 256,
                      GetControlDispMetrics(this)->ThinLineWidth);
  IVectorContext* v = D->GetVectorContext();
  const uint32_t grid = SwapRBOpaque(LightenColor(c, -16));
  // The lower limit of 1 keeps the division by r below valid for a control without height.
  const double r = std::max(1.0, h / 2.0);
  // The gradient ends in the same colour with its top byte cleared, so the grid lines fade out
  // towards the rim instead of changing hue.
  D->SetPaintGradient(grid, grid & 0x00FFFFFFu, 0.5f, 0, 0);
  v->EllipticGradient(w / 2.0, r, r, 0, (w / 2.0) / r, 0);
  v->LineWidth(std::max(1.0f, GetControlDispMetrics(this)->ScaleF(0.6666667f)));
  for (int i = 1; i <= 3; ++i) {
    // Lines fall on the quarters of the pixel span. With w = 101 they stand at 25.5, 50.5 and
    // 75.5, on pixel centres.
    const double x = 0.5 + i * (w - 1) / 4.0, y = 0.5 + i * (h - 1) / 4.0;
    v->Line(x, 0, x, h);
    v->Line(0, y, w, y);
  }
}

// Draws the idle dot while Phase is not above 0. Otherwise it draws the pressed dot and then the
// turning sectors, whose opacity follows PressAmount.
void TQuickXYZ::PaintCursor(TDIB* D, Single PX, Single PY, Single Depth) {
  const Single s = GetControlDispMetrics(this)->ScaleF(CursorScale) * Depth;
  const TCursorLook& look = kLooks[std::min<Integer>(CursorStyle, 4)];
  if (!(Phase > 0)) {
    const uint32_t c = SwapRBOpaque(CursorColor);
    if (look.XYZDot) {
      D->DrawDisc(c, PX, PY, 0, 5.6f * s + 0.5f, 0.98f);
    } else {
      D->DrawDisc(c, PX, PY, 0, 4.4f * s + 0.5f, 0.16f);
      D->DrawDisc(c, PX, PY, 4.2f * s + 0.5f, 5.6f * s + 0.5f, 0.98f);
    }
    return;
  }
  const Single press = std::clamp(PressAmount, 0.0f, 1.0f);
  const uint32_t k =
      SwapRBOpaque(BlendColors(CursorPressedColor, CursorColor, (Integer)std::nearbyint(press * 256)));
  // A full press shrinks the dot to 70 percent of its idle size.
  const Single F = (1 - 0.3f * press) * s;
  if (look.XYZDot) {
    D->DrawDisc(k, PX, PY, 0, 5.6f * F + 0.5f, 0.98f);
  } else {
    // As press goes to 1, the faint centre disc and the hole of the ring close together, so the
    // ring turns into a solid disc. At exactly 1 the centre disc has nothing left to show and is
    // skipped.
    if (press < 1) D->DrawDisc(k, PX, PY, 0, 4.4f * F * (1 - press) + 0.5f, 0.16f);
    D->DrawDisc(k, PX, PY, 4.2f * F * (1 - press) + 0.5f, 5.6f * F + 0.5f, 0.98f);
    if (look.Feathered) D->DrawFeatheredDisc(k, false, PX, PY, 5.6f * F + 0.5f, 10 * F + 0.5f, 0.98f * press);
  }
  const double hw = (Width() - 1) * 0.5, hh = (Height() - 1) * 0.5;
  const double c = look.Shift * s * 10.5;
  // The outer circle's centre moves towards the middle of the pad in proportion to the cursor's
  // distance from it. With hw = 100, PX = 0 gives +c, PX = 100 gives 0 and PX = 200 gives -c. The
  // test avoids dividing by zero in a control one pixel wide.
  const Single ox = (Single)(hw != 0 ? PX + (hw - PX) / hw * c : PX);
  const Single oy = (Single)(hh != 0 ? PY + (hh - PY) / hh * c : PY);
  const double a0 = Wrap(Phase * look.M), a1 = Wrap(Phase * 2 / 3);
  const double hole = (look.HoleFixed > 0 ? look.HoleFixed : 13 - 3 * press) * F;
  const double span = look.SpanBase + look.SpanPress * press;
  for (Integer i = 0; i < look.Count; ++i) {
    const bool odd = (i & 1) != 0;
    double from = (odd && look.OddPhase ? a1 : a0) + i * look.Step, to = from + span;
    // Both ends move by the same full turn, so the sector keeps its place. From 5.0 to 10.5
    // becomes about -1.28 to 4.22.
    if (to > kTwoPi) from -= kTwoPi, to -= kTwoPi;
    const double outer = (odd ? look.OuterOdd : look.OuterEven) * F;
    const double alpha = look.Alpha * press * (odd ? look.OddAlpha : 1);
    D->DrawRingSector(k, PX, PY, (Single)(hole + 0.5), 1, ox, oy, (Single)(outer + 0.5), 1, (Single)from, (Single)to, PX,
                      PY, (Single)alpha);
  }
}

// An assigned OnPaint replaces the whole painting. Otherwise the order is background,
// checkerboard, cursor, each drawn over the one before.
void TQuickXYZ::Paint() {
  if (OnPaint) {
    OnPaint(this);
    return;
  }
  TQuickControlCanvasEx* canvas = QuickCanvas();
  TDIB* d = canvas ? canvas->DIB : nullptr;
  if (!d) return;
  if (BackStyle == QXYZBS_Default) PaintBackground(d);
  // Without a third selector the depth stays 1 and the cursor keeps its full size.
  Single depth = 1;
  if (TCustomWheel* z = Selectors[2]) {
    const double hw = (Width() - 1) * 0.5, hh = (Height() - 1) * 0.5;
    const double p = PlaneScale((Single)z->Fraction(), depth);
    const double cw = p * hw * 0.25, ch = p * hh * 0.25;
    d->SetBlendMode(2);
    // The multiplication copies one level into three colour bytes: a depth of 1 gives 14, hence
    // 0x0E0E0E.
    const uint32_t grey = (uint32_t)std::nearbyint(depth * 14) * 0x010101u;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        if ((i + j) & 1) continue;
        // Four cells each way, centred on the pad. With hw = 100 and p = 1 a cell is 25 wide and
        // the columns start at 50.5, 75.5, 100.5 and 125.5.
        const double l = hw + 0.5 + (i - 2) * cw, t = hh + 0.5 + (j - 2) * ch;
        d->FillRectAA(TSingleRect{(Single)l, (Single)t, (Single)(l + cw), (Single)(t + ch)}, grey, 256, 2);
      }
    // The mode has to be reset before PaintCursor, which draws into the same bitmap.
    d->SetBlendMode(0);
  }
  Single px, py;
  ProjectPoint(px, py, Norm(Selectors[0], 0.5f), Norm(Selectors[1], 0.5f), NormZ(), depth);
  PaintCursor(d, px, py, depth);
  // During an endless drag the stored start point follows the painted cursor. NoEndlessDrag in X
  // marks that no such drag is running and must not be overwritten.
  if (DragState >= 1 && EndlessDragStart.X != NoEndlessDrag) EndlessDragStart = DragPoint(px, py);
}

TPoint TQuickXYZ::DragPoint(Single PX, Single PY) {
  TPoint p = ClientToScreen(TPoint{(Integer)std::nearbyint(PX), (Integer)std::nearbyint(PY)});
  ToPhysicalDragPoint(this, p);
  return p;
}
