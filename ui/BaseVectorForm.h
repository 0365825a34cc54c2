// The base of the small dialogs: a fixed-size vector form with a caption
// bar and five system buttons (menu at the left; captionize, minimize,
// maximize and close at the right), built by its stored form. Custom-aligned
// controls are laid out by their Tag.
#pragma once
#include <cstdio>
#include <exception>

#include "ui/CommonQuickControls.h"
#include "ui/MyTransBtn.h"
#include "ui/NewCaption.h"
#include "ui/WPControl.h"
#include "win/WinShellDialogs.h"

class TTWBaseVectorForm : public TVectorForm {
 public:
  explicit TTWBaseVectorForm(TComponent* AOwner);

  TNewCaption* NewCaption = nullptr;
  TSysBtn* MaxBtn = nullptr;
  TSysBtn* MinBtn = nullptr;
  TSysBtn* MenuBtn = nullptr;
  TSysBtn* CaptionizeBtn = nullptr;
  TSysBtn* CloseBtn = nullptr;

  // Custom-aligned controls go in ascending Tag.
  bool FormAlignInsertBefore(TWinControl* Sender, TControl* C1, TControl* C2);
  // Tag 100 goes to the left edge of the remaining area, 101..130 to its
  // right edge, each one line width up; other tags keep their place.
  void FormAlignPosition(TWinControl* Sender, TControl* Control, Integer& NewLeft, Integer& NewTop,
                         Integer& NewWidth, Integer& NewHeight, TRect& AlignRect);
};

// A dialog's text label (vertically centred, transparent) and its sober
// push button, placed at R on Parent.
TQuickLabel* MakeDialogLabel(TWinControl* Parent, const char* Caption, TRect R);
TQuickBtn* MakeDialogButton(TWinControl* Parent, const char* Caption, TRect R);
// The look of a caption bar's system button: sober transparent outline,
// bean corners, a blend glow while the pointer is over it, the hand cursor.
void StyleCaptionButton(TSysBtn* B);
// Makes a dialog's window owned by Owner's top-level window (the active
// window when Owner is nil) and centres it on that monitor's work area.
void PlaceDialogOver(TCustomForm* F, HWND Owner);

// The presenter of a dialog form F: shows a new one for Run over its owner;
// the form goes when the run ends. A form that cannot be made cancels the
// run with one line (What) on the error output.
template <class F>
void PresentDialogForm(TDialogRun& Run, const char* What) {
  try {
    auto* f = new F(nullptr, Run);
    Run.OnFinish = [f](TDialogRun&) { delete f; };
    PlaceDialogOver(f, Run.Owner);
    f->Show();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", What, e.what());
    Run.Cancel();
  }
}
