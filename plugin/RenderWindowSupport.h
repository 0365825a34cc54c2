// Renders the editor into a host bitmap (dispatcher request 35).
#pragma once
#include "plugin/VP_PlugClass.h"

// Renders the control of window Wnd into Bitmap and sets its output size.
// The output size is left 0 while the raster surface, the scratch pool and
// control painting are not part of the build: the host then sees no picture.
void RenderWindowToBitmap(HWND Wnd, TVantelBitmap* Bitmap);
