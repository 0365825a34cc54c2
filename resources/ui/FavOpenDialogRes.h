// The favourite dialogs' resources: the child template "MYDLGO" of the
// classic dialog and the button glyphs "FAVFOLD" (a folder with a plus) and
// "FAVREMOV" (a folder with a cross), each two 21 x 14 glyphs side by side:
// normal, then disabled (embossed grey). The bottom-left pixel's colour is
// the glyphs' transparent colour.
#pragma once
#include "vcl/GraphicsImage.h"
#include "win/WinCommDlg.h"

// Child, control parent, 3-D look, "MS Sans Serif" 8 pt, 222 x 73 units; a
// hidden placeholder of the standard controls (1119), 222 x 48 at the top.
TDialogTemplate MyDlgoTemplate();
// Fills Bitmap with the named glyphs; false (Bitmap untouched) for another name.
bool LoadFavGlyphs(TBitmap* Bitmap, const String& Name);
