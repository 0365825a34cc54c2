// Renders the editor into a host bitmap (dispatcher request 35).
#pragma once
#include "plugin/VP_PlugClass.h"

class TControl;

// Paints Control (or its first windowed toolkit child) with its children
// into Bitmap, cut to the record's maximum size, and sets the record's
// output size. Nothing without a control.
void RenderControlToBitmap(TControl* Control, TVantelBitmap* Bitmap);
