// The busy indicator: six dots on a ring that turn, pulse and cycle through
// the hues in a small overlay window beside the mouse pointer, on a thread of
// its own so that it moves while the user-interface thread is blocked.
#pragma once
#include "ui/ThreadedLayeredControl.h"

class TWaitAnimForm : public TThreadedLayeredControl {
 public:
  explicit TWaitAnimForm(TComponent* AOwner);
  ~TWaitAnimForm() override;

  // Once the window exists, on its thread: clock, size, shown.
  void Show() override;
  // Every frame, on the window's thread.
  void Animate() override;

  Integer NestCount = 0;  // ShowWaitAnimation calls not matched yet
  Integer FrameCount = 0;  // frames drawn since creation
  Single DotRadius = 0;
};

// The one instance (nil when none) and the number of the atom it added.
extern TWaitAnimForm* WaitAnimForm;
extern ATOM WaitAnimAtom;

// User-interface thread only. n shows need n hides; nothing happens while
// another module of the process shows the animation.
void ShowWaitAnimation();
void HideWaitAnimation();
bool IsOwnProcessForeground();

// Installs the busy-cursor hooks (also done when the unit loads); the
// shutdown frees the form whatever its count.
void InitGenericAnim();
void DoneGenericAnim();
