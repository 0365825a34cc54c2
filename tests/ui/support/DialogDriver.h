// Drives a dialog form of type F while a modal loop waits: Step runs once
// the form is visible; the thread's wait hook is the driver's.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "display/Headless.h"
#include "graphics/DIBmp.h"
#include "ui/QuickControls.h"
#include "ui/WPControl.h"
#include "vcl/Forms.h"
#include "win/WinMessages.h"

// Clicks at the centre of a control of an open form.
inline void ClickOn(TControl* C) {
  const TPoint p = C->ClientToScreen(TPoint{C->Width() / 2, C->Height() / 2});
  orbit::headless::Click(p.X, p.Y);
}

// Shows a dialog form at (40, 40) without activating it and paints it into a
// new surface of its size.
inline std::unique_ptr<TDIB> PictureOfShownForm(TCustomWPForm* F) {
  F->SetLeft(40);
  F->SetTop(40);
  ShowNoActivate(F);
  orbit::headless::ProcessMessages();
  auto pic = std::make_unique<TDIB>(F->Width(), F->Height(), 32, false);
  PaintWinControlToDIB(F, pic.get(), 0, 0);
  return pic;
}

template <class F>
F* OpenDialogForm() {
  for (Integer i = 0; i < Screen->FormCount(); ++i)
    if (auto* f = dynamic_cast<F*>(Screen->Forms(i)))
      if (f->Visible()) return f;
  return nullptr;
}

template <class F>
struct DialogDriver {
  std::function<void(F*)> Step;
  int Calls = 0;
  bool Done = false;
  static void Hook(void* Data) {
    auto* d = static_cast<DialogDriver*>(Data);
    if (++d->Calls > 50) {
      std::fprintf(stderr, "the dialog did not close\n");
      std::abort();
    }
    F* f = OpenDialogForm<F>();
    if (f && !d->Done) {
      d->Done = true;
      d->Step(f);
    }
    PostThreadMessage(GetCurrentThreadId(), WM_NULL, 0, 0);
  }
};
