// The headless display: a virtual screen with a virtual cursor. Tests drive
// it with injected input, which takes the same path as real input (hit
// testing, capture, activation, the thread's message queue).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "display/Display.h"
#include "win/WinScreen.h"
#include "win/WinTouch.h"

namespace orbit::headless {
enum Button { Left = 0, Right = 1, Middle = 2, X1 = 3, X2 = 4 };

void SetScreen(const std::vector<MonitorConfig>& Monitors);
void MouseMove(int X, int Y);
void MouseDown(Button B = Left);
void MouseUp(Button B = Left);
// Move, press, release.
void Click(int X, int Y, Button B = Left);
// Press at (X0, Y0), move in Steps equal steps to (X1, Y1), release. Pending
// messages of the calling thread are dispatched after every step.
void Drag(int X0, int Y0, int X1, int Y1, int Steps = 4, Button B = Left);
// Wheel by Delta (120 per notch).
void Wheel(int Delta, bool Horizontal = false);
void KeyDown(int Vk);
void KeyUp(int Vk);
void KeyPress(int Vk);
// WM_CHAR for each character of a UTF-8 text.
void Text(const std::string& Utf8);
void DropFiles(int X, int Y, const std::vector<std::string>& Files);

// A drag from another program with Files, its allowed effects (DROPEFFECT_*)
// and key state (MK_*): moves to (X, Y), entering and leaving the drop
// targets on the way; answers the effect of the target there (windows that
// only accept files answer copy). Drop releases it there (the effect taken),
// Leave ends it without a drop.
DWORD ForeignDragMove(int X, int Y, DWORD KeyState, DWORD OkEffects, const std::vector<std::string>& Files);
DWORD ForeignDragDrop(int X, int Y, DWORD KeyState);
void ForeignDragLeave();
// Another program's drop target over Area, where no window of the process
// is: it answers Answer among the allowed effects and records the drag.
struct ForeignTarget {
  RECT area{};
  DWORD answer = 0;
  // What it received.
  int enters = 0, overs = 0, leaves = 0, drops = 0;
  std::vector<std::string> files;
  DWORD keyState = 0, okEffects = 0, dropEffect = 0;
  POINT point{};
};
// Nil removes it; the caller keeps ownership.
void SetForeignTarget(ForeignTarget* Target);
// A step for a drag loop of the calling thread to run once it has handled
// every pending message (steps run in order, one at a time); the test's
// input during DoDragDrop.
void WhileDragging(std::function<void()> Step);

// The pen and touch hardware the system metrics report (none until set).
void SetDigitizer(const DigitizerConfig& Config);
// One contact of a touch frame: screen position in pixels (with fraction),
// the touch event flags (TOUCHEVENTF_*), the contact size in pixels (0:
// none given).
struct TouchContact {
  DWORD id;
  DWORD flags;
  double x, y;
  double cx = 0, cy = 0;
};
// One frame of contacts. A contact belongs to the window it went down in;
// a window registered with RegisterTouchWindow gets one WM_TOUCH per frame,
// and the primary contact moves and presses the mouse with the touch mark
// (the pen mark for TOUCHEVENTF_PEN).
void Touch(const std::vector<TouchContact>& Frame);
// A gesture record (GID_*, GF_*, screen location, arguments). The window at
// the location gets WM_GESTURENOTIFY when the gesture starts there (GF_BEGIN,
// or a single record such as a tap), then WM_GESTURE unless its gesture
// configuration blocks the gesture. No gesture is ever made from contacts.
void Gesture(DWORD Id, DWORD Flags, int X, int Y, ULONGLONG Arguments = 0);
// Another client's window becomes active (WM_ACTIVATEAPP FALSE to the
// process); returns the handle GetForegroundWindow answers meanwhile.
HWND ActivateForeignWindow();
// Desktop composition of the headless display (off by default): while on,
// DwmIsCompositionEnabled answers TRUE and a sheet-of-glass window is
// composed from its premultiplied pixels (ComposeScreen, CaptureClient), as
// the X11 display does under a compositor.
void SetComposition(bool On);
// Dispatches the pending messages of the calling thread (with TranslateMessage);
// paint messages too. Returns the number of messages handled.
int ProcessMessages();
}  // namespace orbit::headless
