/*
 * Animates the showing and hiding of a layered window through one value, HideProgress, from 0
 * (shown) to 1 (hidden). SetVisible_Anim records the wish, Animate notices that it differs from
 * ShownState and moves the progress by elapsed time, and Redraw fades or distorts the painted
 * buffer accordingly.
 */
#include "ui/LayeredForms.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr Integer kInterLinear = 2;
constexpr Integer kBorderConst = 6;

// Sizes Surface (made on first use) to W x H at 32 bpp, cleared.
void PrepareSurface(TDIB*& Surface, Integer W, Integer H) {
  if (!Surface) Surface = TDIB::CreateSized(W, H, 32, true);
  else if (Surface->Width != W || Surface->Height != H) Surface->SetDimensions(W, H, 32);
  Surface->FillRect(Surface->GetBoundsRect(), 0, 256);
}
}  // namespace

TThreadedLayeredControlEx::TThreadedLayeredControlEx(TComponent* AOwner) : TThreadedLayeredControl(AOwner) {}

TThreadedLayeredControlEx::~TThreadedLayeredControlEx() {
  delete framed_;
  delete blurred_;
}

void TThreadedLayeredControlEx::SetVisible_Anim(bool Value) {
  Visible_Anim = Value;
  if (!Visible) {
    // The opposite state makes the next Animate see a change, and the progress starts at the end
    // the animation has to leave.
    ShownState = !Value;
    HideProgress = Value ? 1.0f : 0.0f;
  }
}

void TThreadedLayeredControlEx::Animate() {
  if (Visible_Anim != ShownState) {
    ShownState = Visible_Anim;
    // At SpeedFactor 1, showing takes 200 ms and hiding 400 ms. The progress is not reset, so a
    // reversal midway continues from where it stands.
    SpeedPerMs = (Visible_Anim ? -0.005f : 0.0025f) * SpeedFactor;
    Animating = true;
  }
  AdvanceVisibility(DeltaMs);
}

void TThreadedLayeredControlEx::AdvanceVisibility(Integer Ms) {
  if (!Animating) return;
  HideProgress += SpeedPerMs * (Single)std::max(Ms, 1);
  if (HideProgress <= 0) {
    HideProgress = 0;
    Animating = false;
  } else if (HideProgress >= 1) {
    HideProgress = 1;
    // A false result keeps Animating set, so the next step calls AnimationFinished again.
    if (AnimationFinished()) Animating = false;
  }
}

bool TThreadedLayeredControlEx::AnimationFinished() {
  Release();
  return true;
}

void TThreadedLayeredControlEx::Redraw() {
  if (!BackBuffer) return;
  Paint();
  AlphaScale = 256;
  const Single p = HideProgress;
  if (p > 0) {
    if (Effect == 0) BackBuffer->MultiplyRect(BackBuffer->GetBoundsRect(), 1 - p);
    else if (Effect <= 4) ApplyBlurEffect(p);
  }
  UpdateLayered();
}

void TThreadedLayeredControlEx::ApplyBlurEffect(Single P) {
  TDIB* buf = BackBuffer;
  const Integer w = buf->Width, h = buf->Height;
  const Integer b = (Integer)std::nearbyint(P * 50.0 / 3.0);  // to even, as the processor rounds
  // The border leaves room for the blur to spread: P = 0.5 gives b = 8, a box of 9 reaching 4
  // pixels, and d = 5.
  const Integer d = (b + 1) / 2 + 1;
  const Integer fw = w + 2 * d, fh = h + 2 * d;
  PrepareSurface(framed_, fw, fh);
  PrepareSurface(blurred_, fw, fh);
  buf->CopyRectWithBorder(framed_, 0, 0, buf->GetBoundsRect(), TRect{d, d, d, d}, false);
  framed_->BoxBlurTo(blurred_, 0, 0, TPoint{b + 1, b + 1}, framed_->GetBoundsRect(), kBorderConst);
  const double k = std::pow(3.0, P / 4.0) - 1;
  buf->FillRect(buf->GetBoundsRect(), 0, 256);
  TRect inside;
  if (Effect <= 2) {
    // Scaled by S about the buffer's centre.
    const double s = 1 - k / 2;
    const double cx = w * 0.5, cy = h * 0.5;
    // Places the frame so that its centre, d + cx, lands on cx at any scale.
    const double xs = cx - s * (d + cx), ys = cy - s * (d + cy);
    blurred_->ResizeRectTo(buf, blurred_->GetBoundsRect(), kInterLinear, s, s, xs, ys, buf->GetBoundsRect());
    inside = TRect{(Integer)std::floor(xs), (Integer)std::floor(ys), (Integer)std::ceil(xs + s * fw),
                   (Integer)std::ceil(ys + s * fh)};
  } else {
    const double dx = k / 4 * w, dy = k / 4 * h;
    // The edge with 2.25 is drawn in further than the other, so the picture tilts: Effect 3
    // narrows the top, Effect 4 the bottom.
    const double top = Effect == 3 ? 2.25 : 1.0, bottom = Effect == 4 ? 2.25 : 1.0;
    const double src[4][2] = {{0, 0}, {(double)fw, 0}, {(double)fw, (double)fh}, {0, (double)fh}};
    const double l = -d, t = -d, r = w + d, btm = h + d;
    const double dst[4][2] = {{l + dx * top, t + dy * top},
                              {r - dx * top, t + dy * top},
                              {r - dx * bottom, btm - dy * bottom},
                              {l + dx * bottom, btm - dy * bottom}};
    blurred_->WarpPerspectiveQuadTo(buf, blurred_->GetBoundsRect(), buf->GetBoundsRect(), src, dst, kInterLinear);
    const double minX = std::min(dst[0][0], dst[3][0]), maxX = std::max(dst[1][0], dst[2][0]);
    inside = TRect{(Integer)std::floor(minX), (Integer)std::floor(dst[0][1]), (Integer)std::ceil(maxX),
                   (Integer)std::ceil(dst[2][1])};
  }
  buf->FillOutsideRect(inside, 0, 256);
  // Effect 2 drops quickly, from 1 to about 0.04 at P = 0.5. The others stay above 1, thus
  // unfaded, until P is about 0.16, then pass 0.5 at P = 0.4 and end near 0.
  const double f = Effect == 2 ? (std::pow(501.0, 1 - P) - 1) * 0.002
                               : (std::pow(2.5, 1 - 2.5 * P) - 1) * 2.0 / 3.0 + 0.5;
  if (f < 1) buf->MultiplyRect(buf->GetBoundsRect(), (Single)std::max(f, 0.0));
}

