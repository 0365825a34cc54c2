// A threaded overlay window with an animated show and hide: a fade, a blur
// that shrinks toward the centre, or a blur into a trapezoid.
#pragma once
#include "ui/ThreadedLayeredControl.h"

class TThreadedLayeredControlEx : public TThreadedLayeredControl {
 public:
  explicit TThreadedLayeredControlEx(TComponent* AOwner);
  ~TThreadedLayeredControlEx() override;

  // Paint, then the effect at HideProgress, then UpdateLayered.
  void Redraw() override;
  // Starts the animation toward Visible_Anim and advances it by DeltaMs.
  void Animate() override;
  // A hide animation has ended: Release, True.
  virtual bool AnimationFinished();

  // A window not visible yet starts at the far end of the animation.
  void SetVisible_Anim(bool Value);
  void AdvanceVisibility(Integer Ms);

  bool Visible_Anim = true;
  bool ShownState = true;
  Single HideProgress = 0;  // 0 shown, 1 hidden
  Single SpeedPerMs = 0;
  Single SpeedFactor = 1.0f;
  // 0 fade; 1 blur and shrink, late fade; 2 the same, early steep fade;
  // 3 blur into a trapezoid pinched at the top, 4 at the bottom.
  Byte Effect = 1;
  bool Animating = false;

 private:
  void ApplyBlurEffect(Single P);
  // The effect's own surfaces (the scratch pool belongs to the
  // user-interface thread).
  TDIB* framed_ = nullptr;
  TDIB* blurred_ = nullptr;
};
