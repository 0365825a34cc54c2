/*
 * Paints a control into a scratch bitmap and copies the result into the caller's 24-bit pixel
 * buffer.
 */
#include "plugin/RenderWindowSupport.h"

#include <algorithm>
#include <memory>

#include "graphics/DIBmp.h"
#include "ui/QuickControls.h"

void RenderControlToBitmap(TControl* Control, TVantelBitmap* Bitmap) {
  if (!Control || !Bitmap) return;
  // A plain window control is replaced by its first toolkit child, if it has one; otherwise it is
  // painted itself.
  if (!dynamic_cast<TQuickWinControl*>(Control))
    if (auto* w = dynamic_cast<TWinControl*>(Control))
      for (Integer i = 0; i < w->ControlCount(); ++i)
        if (dynamic_cast<TQuickWinControl*>(w->Controls(i))) {
          Control = w->Controls(i);
          break;
        }
  const Integer w = std::max(0, std::min(Control->Width(), Bitmap->MaxWidth));
  const Integer h = std::max(0, std::min(Control->Height(), Bitmap->MaxHeight));
  // The size is reported before the pixel test, so a record without a buffer still learns it.
  Bitmap->OutWidth = w;
  Bitmap->OutHeight = h;
  if (w == 0 || h == 0 || !Bitmap->Pixels) return;
  TDIB* scratch = AcquireScratchDIB(w, h, false);
  if (!scratch) return;
  PaintWinControlToDIB(Control, scratch, 0, 0);
  // The host's rows run bottom-up: a view from the last row with a negative step.
  uint8_t* last = Bitmap->Pixels + (size_t)3 * w * (size_t)(h - 1);
  // Rows are packed at 3 * w bytes: for 100 x 50 the view starts at byte 14700 and steps by -300.
  std::unique_ptr<TDIB> view(TDIB::CreateOnBits(last, w, h, -3 * w, 24));
  if (view) scratch->CopyRectTo(view.get(), 0, 0, scratch->GetClipRect());
  ReleaseScratchDIB(scratch);
}
