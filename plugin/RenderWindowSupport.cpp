#include "plugin/RenderWindowSupport.h"

void RenderControlToBitmap(TControl* Control, TVantelBitmap* /*Bitmap*/) {
  if (!Control) return;
  // Waits for TQuickWinControl, AcquireScratchDIB/ReleaseScratchDIB,
  // PaintWinControlToDIB and TDIB.CopyRectTo.
}
