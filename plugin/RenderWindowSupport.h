// Renders the editor into a host bitmap (dispatcher request 35).
#pragma once
#include "plugin/VP_PlugClass.h"

class TControl;

// Paints Control (or its first windowed toolkit child) with its children
// into Bitmap and sets the record's output size. Until the raster surface's
// copies, the scratch surfaces and control painting are part of the build,
// nothing is drawn and the output size stays 0: the host sees no picture.
void RenderControlToBitmap(TControl* Control, TVantelBitmap* Bitmap);
