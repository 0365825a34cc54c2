/*
 * Animates a dragged picture as a layered window that trails the mouse. The Start methods prepare
 * Image and end in StartAt, which sets the smoothing factors and the first position. From then on
 * Animate moves position, scale, tilt and opacity towards their targets, computes the four corners
 * and sizes the window, and Paint warps Image into them, in parallel slices if the window is tall
 * enough. DropLift and Finish only change targets and visibility, so the running animation carries
 * out the exit. AnimationFinished releases the form once Finish has been called.
 */
#include "ui/DragThumb.h"

#include <algorithm>
#include <cmath>

#include "foundation/AllTools.h"
#include "foundation/AnimTimerClient.h"
#include "foundation/SysTools.h"
#include "ui/QuickDispMetrics.h"

namespace {
constexpr Integer kInterLinear = 2;
constexpr Integer kInterCubic = 4;
// Windows with fewer rows are warped in one call on the painting thread.
constexpr Integer kSliceFromRows = 64;

// Scale(X) of the main display metrics (X itself before they exist).
Integer MainScale(Single X) {
  TDispMetricsBase* m = GetMainDispMetricsBase();
  return m ? m->Scale(X) : (Integer)std::floor(X + 0.5f);
}
}  // namespace

TDragThumbForm::TDragThumbForm(TComponent* AOwner)
    : TThreadedLayeredControlEx(AOwner), Image(TDIB::CreateSized(8, 8, 32, true)) {
  OwnerFlags = 1;
  Effect = 4;
  SpeedFactor = 0.75f;
  Bank = AcquireThreadBankJob(1, Job, 0, 0, ThreadBankMethod<&TDragThumbForm::Stripe>(this));
}

TDragThumbForm::~TDragThumbForm() {
  // The cell is cleared only while it still names this form, since it may already hold another
  // one.
  if (OwnerCell && *OwnerCell == this) *OwnerCell = nullptr;
  // The thread has to end before Image is deleted, because Animate and Paint read it.
  EndThread();
  delete Image;
  ReleaseThreadBankJob(Bank, Job);
}

void TDragThumbForm::AddBorderAndStart(double X, double Y) {
  Image->ChangeBitDepth(32);
  // The border must be added before StartAt, which takes the picture's size for its quads and its
  // centre.
  Image->GrowCanvas(TRect{1, 1, 1, 1}, 0, 0);
  StartAt(X, Y);
}

void TDragThumbForm::StartWithGraphic(TGraphic* Graphic, double X, double Y) {
  Image->Assign(Graphic);
  AddBorderAndStart(X, Y);
}

void TDragThumbForm::StartWithImageList(TImageList* Images, Integer Index, double X, double Y) {
  // Returning here leaves the window unopened. The drag source recognises this by the missing
  // Handle.
  if (!Images || Images->Count() == 0) return;
  Index = std::clamp<Integer>(Index, 0, Images->Count() - 1);
  Image->SetDimensions(Images->Width, Images->Height, 24);
  Images->Draw(Image->GetCanvas(), 0, 0, Index);
  AddBorderAndStart(X, Y);
}

void TDragThumbForm::StartAt(double X, double Y) {
  // Scales the step counts to the frame interval so that the motion takes the same time at other
  // rates: 16 ms gives 1, 8 ms gives 2.
  const double d = 16.0 / std::max<Integer>(std::abs(FrameInterval()), 1);
  SetupSmoother(XCoef, 2, 22 * d, 0.999);
  SetupSmoother(YCoef, 2, 22 * d, 0.999);
  // Each factor leaves 1 percent of the distance after the stated number of steps. For the opacity
  // that is 45 steps at 16 ms or 90 steps at 8 ms, 720 ms either way.
  AlphaCoef = (Single)std::exp(std::log(0.01) / (45 * d));
  ScaleCoef = (Single)std::exp(std::log(0.01) / (100 * d));
  TiltCoef = (Single)std::exp(std::log(0.01) / (18 * d));
  const double w = Image->Width, h = Image->Height;
  ScaleTarget = 0.5f;
  // Larger pictures are reduced to fit, keeping their proportions. With limits of 280 by 140, a
  // picture of 560 by 200 gets 0.5 * min(0.5, 0.7) = 0.25, which shows it 280 wide.
  if (w > MainScale(280) || h > MainScale(140))
    ScaleTarget = 0.5f * (Single)std::min(MainScale(280) / w, MainScale(140) / h);
  const double quad[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  std::copy(&quad[0][0], &quad[0][0] + 8, &SourceQuad[0][0]);
  std::copy(&quad[0][0], &quad[0][0] + 8, &ScreenQuad[0][0]);
  TargetX = X + w / 2;
  TargetY = Y + h / 2;
  // Starting the smoothers at the target prevents a glide in from an old position.
  ResetSmoother(XState, TargetX);
  ResetSmoother(YState, TargetY);
  Scale = 0.5f;
  Tilt = TiltTarget = 0;
  AlphaTarget = CurAlpha = 204;
  AnimTimerReset();
  ResetClock();
  SetVisible_Anim(true);
  Open();
}

void TDragThumbForm::Animate() {
  TThreadedLayeredControlEx::Animate();
  const Integer n = std::max<Integer>(FrameCount(), 1);
  TotalMs += DeltaMs;
  AlphaTarget = NoDrop ? 72 : 232;
  const double w = Image->Width, h = Image->Height;
  POINT cur;
  // The cursor is followed only while the form is meant to be visible. After DropLift or Finish
  // the target must stay put, or their vertical offsets would be overwritten here.
  if (Visible_Anim && GetCursorPos(&cur)) {
    TargetX = cur.x + HalfWidth / 2 - FracSingle((Single)(0.75 * w));
    TargetY = cur.y + 40 + HalfHeight - FracSingle((Single)h);
  }
  CurAlpha = AlphaTarget + (CurAlpha - AlphaTarget) * AlphaCoef;
  Alpha = (Integer)std::nearbyint(CurAlpha);
  for (Integer i = 0; i < n; ++i) {
    Scale = ScaleTarget + (Scale - ScaleTarget) * ScaleCoef;
    Tilt = TiltTarget + (Tilt - TiltTarget) * TiltCoef;
  }
  HalfWidth = Scale * w;
  HalfHeight = Scale * h;
  double cx = XState.Value, cy = YState.Value;
  for (Integer i = 0; i < n; ++i) {
    cx = SmootherStep(XCoef, XState, TargetX);
    cy = SmootherStep(YCoef, YState, TargetY);
  }
  const double lean = 2 * M_PI / 5;
  // The picture leans in proportion to how far it lags behind: 64 pixels give pi / 16, and the
  // limit of 72 degrees is reached at about 410 pixels. The new target takes effect in the next
  // call, as Tilt was already advanced above.
  TiltTarget = FancyAnimations > 1 ? (Single)std::clamp((cx - TargetX) * M_PI / 1024, -lean, lean) : 0.0f;
  const double corners[4][2] = {{-HalfWidth, -HalfHeight}, {HalfWidth, -HalfHeight}, {HalfWidth, HalfHeight},
                                {-HalfWidth, HalfHeight}};
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  for (int i = 0; i < 4; ++i) {
    const double dx = corners[i][0], dy = corners[i][1];
    // The angle is the mathematical one (y up).
    const double a = AngleOfVector((Single)dx, (Single)dy) + Tilt, r = std::hypot(dx, dy);
    ScreenQuad[i][0] = cx + r * std::cos(a);
    // The sine is subtracted because screen y grows downwards.
    ScreenQuad[i][1] = cy - r * std::sin(a);
    minX = std::min(minX, ScreenQuad[i][0]);
    maxX = std::max(maxX, ScreenQuad[i][0]);
    minY = std::min(minY, ScreenQuad[i][1]);
    maxY = std::max(maxY, ScreenQuad[i][1]);
  }
  const TRect b{(Integer)std::nearbyint(minX), (Integer)std::nearbyint(minY), (Integer)std::nearbyint(maxX),
                (Integer)std::nearbyint(maxY)};
  SetBoundsRect(b, false);
  for (int i = 0; i < 4; ++i) {
    // Must follow SetBoundsRect, as the window's corners are relative to the bounds just set.
    WindowQuad[i][0] = ScreenQuad[i][0] - BoundsRect.Left;
    WindowQuad[i][1] = ScreenQuad[i][1] - BoundsRect.Top;
  }
  Redraw();
}

void TDragThumbForm::Paint() {
  if (!Image || !BackBuffer || Image->GetEmpty()) return;
  const Integer w = BackBuffer->Width, h = BackBuffer->Height;
  if (w <= 0 || h <= 0) return;
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  for (const auto& p : WindowQuad) {
    minX = std::min(minX, p[0]);
    maxX = std::max(maxX, p[0]);
    minY = std::min(minY, p[1]);
    maxY = std::max(maxY, p[1]);
  }
  // The rectangle lies just inside the quad's bounding box, so its edge pixels are cleared too
  // before the warp draws over them. From 0.2 to 99.6 it spans 1 to 99.
  const TRect inner{(Integer)std::floor(minX) + 1, (Integer)std::floor(minY) + 1, (Integer)std::ceil(maxX) - 1,
                    (Integer)std::ceil(maxY) - 1};
  BackBuffer->FillOutsideRect(inner, 0, 256);
  if (h >= kSliceFromRows && Bank && Job) RunThreadBankJob(Bank, Job);
  else RenderQuad(TRect{0, 0, w, h});
}

void TDragThumbForm::RenderSlice(Integer Index, Integer Count) {
  if (!BackBuffer || Count < 1) return;
  const Integer h = BackBuffer->Height, rows = h / Count;
  // The last slice takes the rows left over by the division. For 70 rows in 4 slices each has 17,
  // and the last runs from 51 to 70.
  const Integer top = Index * rows, bottom = Index == Count - 1 ? h : top + rows;
  if (bottom > top) RenderQuad(TRect{0, top, BackBuffer->Width, bottom});
}

void TDragThumbForm::RenderQuad(const TRect& Rect) {
  Image->WarpAffineQuadTo(BackBuffer, Image->GetBoundsRect(), Rect, SourceQuad, WindowQuad,
                          Scale < 0.45f ? kInterCubic : kInterLinear);
}

Integer TDragThumbForm::Stripe(TThreadBankSlot* Slot) {
  RenderSlice(Slot->Index, Slot->Job->StripeCount);
  return 0;
}

bool TDragThumbForm::AnimationFinished() {
  // A form hidden by DropLift alone is kept, because Finish still has to decide how it leaves.
  if (Finished) Release();
  return Finished;
}

void TDragThumbForm::DropLift() {
  SpeedFactor = 1.0f;
  SetVisible_Anim(false);
  // The offset is negative, so the picture rises.
  TargetY += MainScale(-36);
}

void TDragThumbForm::Finish(bool Success) {
  // Cleared even on a repeated call, so the owner cannot reach a form that is about to release
  // itself.
  if (OwnerCell && *OwnerCell == this) *OwnerCell = nullptr;
  if (Finished) return;
  Finished = true;
  SpeedFactor = 1.0f;
  AnimTimerReset();
  ResetClock();
  // An already hidden form has been lifted by DropLift, so that lift is taken back first. At scale
  // 1 a success then ends 36 above the drop position and a cancel 48 below it.
  if (!Visible_Anim) TargetY -= MainScale(-36);
  SetVisible_Anim(false);
  TargetY += Success ? MainScale(-36) : MainScale(48);
  if (!Success) Effect = 3;
}
