// State the control units share: the control under the mouse and the
// point a mouse message carries.
#pragma once
#include "vcl/Controls.h"

namespace vcl_controls {
extern TControl* g_mouseControl;

inline TPoint MsgPoint(const TMessage& M) { return TPoint{GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam)}; }
}  // namespace vcl_controls
