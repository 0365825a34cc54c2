// The picture that follows the mouse while files are dragged out of the
// program: a click-through overlay that glides after the cursor with
// smoothed position, scale, tilt and opacity, dims over a target that
// refuses the drop, rises when dropped and falls away when cancelled.
// Its warp is painted in horizontal slices on the shared thread bank.
#pragma once
#include "audio/dsp/DSP_Smoothing.h"
#include "foundation/QuickThreads.h"
#include "ui/LayeredForms.h"
#include "vcl/ImgList.h"

class TDragThumbForm : public TThreadedLayeredControlEx {
 public:
  explicit TDragThumbForm(TComponent* AOwner);
  ~TDragThumbForm() override;

  // X, Y: where the image's top-left corner starts on the screen.
  void StartWithGraphic(TGraphic* Graphic, double X, double Y);
  // Nothing for an empty list (no thumbnail).
  void StartWithImageList(TImageList* Images, Integer Index, double X, double Y);
  void StartAt(double X, double Y);
  // The drop has been accepted: rise while fading.
  void DropLift();
  // Once: hide, rising on success, falling on a cancel.
  void Finish(bool Success);

  void Animate() override;
  void Paint() override;
  bool AnimationFinished() override;

  // Renders the warp into the back buffer rows of Rect.
  void RenderQuad(const TRect& Rect);
  // One of Count horizontal slices of the window.
  void RenderSlice(Integer Index, Integer Count);

  Single ScaleCoef = 0;
  Single CurAlpha = 0;
  Single AlphaCoef = 0;
  Single Tilt = 0;
  Single TiltCoef = 0;
  double SourceQuad[4][2] = {};
  double ScreenQuad[4][2] = {};
  double WindowQuad[4][2] = {};
  double HalfWidth = 0, HalfHeight = 0;
  TSmootherState XState, YState;
  TSmoother XCoef, YCoef;
  TDIB* Image;
  bool Finished = false;
  IThreadBank* Bank = nullptr;
  TThreadBankJob* Job = nullptr;
  // The drop source's variable that refers to this form.
  TDragThumbForm** OwnerCell = nullptr;
  bool NoDrop = false;
  double TotalMs = 0;
  Single Scale = 0.5f;  // 0.5: the natural size
  Single ScaleTarget = 0.5f;
  Single AlphaTarget = 0;
  Single TiltTarget = 0;
  double TargetX = 0, TargetY = 0;

 private:
  Integer Stripe(TThreadBankSlot* Slot);
  void AddBorderAndStart(double X, double Y);
};
