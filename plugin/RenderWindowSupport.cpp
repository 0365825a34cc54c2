#include "plugin/RenderWindowSupport.h"

void RenderWindowToBitmap(HWND /*Wnd*/, TVantelBitmap* /*Bitmap*/) {
  // Waits for the raster surface (TDIB.CreateOnBits, CopyRectTo), the scratch
  // surfaces (AcquireScratchDIB) and PaintWinControlToDIB.
}
