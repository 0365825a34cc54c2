// DefWindowProc's modal move/size loop.
#include <algorithm>

#include "win/WinCursor.h"
#include "win/WinInput.h"
#include "win/WinScreen.h"
#include "win/WinState.h"

namespace orbit::win {
namespace {
// The window's tracking limits, as SetWindowPos applies them.
void TrackLimits(HWND h, POINT* Min, POINT* Max) {
  MINMAXINFO mm{};
  mm.ptMaxSize = POINT{GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED)};
  mm.ptMaxPosition = POINT{-4, -4};
  mm.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mm.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  // The system metrics filled in above are only defaults: the window may change them in place
  // while it handles this message.
  SendMessage(h, WM_GETMINMAXINFO, 0, (LPARAM)&mm);
  *Min = mm.ptMinTrackSize;
  *Max = mm.ptMaxTrackSize;
}

// The rectangle for a pointer offset of (Dx, Dy) from the start, moving the
// edges Edge names and keeping the size within the limits.
RECT Track(const RECT& From, int Edge, int Dx, int Dy, POINT Min, POINT Max) {
  RECT r = From;
  // Edge 0 is a plain move, so the size stays and the limits go unused.
  if (Edge == 0) {
    OffsetRect(&r, Dx, Dy);
    return r;
  }
  bool left = Edge == WMSZ_LEFT || Edge == WMSZ_TOPLEFT || Edge == WMSZ_BOTTOMLEFT;
  bool right = Edge == WMSZ_RIGHT || Edge == WMSZ_TOPRIGHT || Edge == WMSZ_BOTTOMRIGHT;
  bool top = Edge == WMSZ_TOP || Edge == WMSZ_TOPLEFT || Edge == WMSZ_TOPRIGHT;
  bool bottom = Edge == WMSZ_BOTTOM || Edge == WMSZ_BOTTOMLEFT || Edge == WMSZ_BOTTOMRIGHT;
  // The lower limit wins when the two conflict: clamp(50, 100, 80) gives 100.
  auto clamp = [](LONG v, LONG lo, LONG hi) { return std::max(lo, std::min(v, std::max(lo, hi))); };
  // The size is clamped, not the edge, so the opposite edge stays put. With left 100, right 300,
  // Dx 150 and Min.x 120, the width 50 becomes 120 and left stops at 180.
  if (left) r.left = From.right - clamp(From.right - (From.left + Dx), Min.x, Max.x);
  if (right) r.right = From.left + clamp(From.right + Dx - From.left, Min.x, Max.x);
  if (top) r.top = From.bottom - clamp(From.bottom - (From.top + Dy), Min.y, Max.y);
  if (bottom) r.bottom = From.top + clamp(From.bottom + Dy - From.top, Min.y, Max.y);
  return r;
}
}  // namespace

void RunSizeMoveLoop(HWND h, int Edge) {
  if (!IsWindow(h) || Edge < 0 || Edge > WMSZ_BOTTOMRIGHT) return;
  RECT from;
  GetWindowRect(h, &from);
  if (HWND parent = (GetWindowLong(h, GWL_STYLE) & WS_CHILD) ? GetParent(h) : nullptr) {
    // A child moves in its parent's client coordinates.
    MapWindowPoints(nullptr, parent, (POINT*)&from, 2);
  }
  POINT start;
  GetCursorPos(&start);
  POINT mn{0, 0}, mx{0, 0};
  if (Edge) TrackLimits(h, &mn, &mx);
  // Capture keeps mouse messages coming when the pointer leaves the window; losing it also ends
  // the loop.
  SetCapture(h);
  SendMessage(h, WM_ENTERSIZEMOVE, 0, 0);
  bool cancel = false;
  MSG msg{};
  while (IsWindow(h) && GetCapture() == h && GetMessage(&msg, nullptr, 0, 0)) {
    if (msg.message == WM_MOUSEMOVE && msg.hwnd == h) {
      // Offsets count from the start, not from the last message, so an edge held at a limit
      // follows again only once the pointer is back in range.
      RECT r = Track(from, Edge, msg.pt.x - start.x, msg.pt.y - start.y, mn, mx);
      // The window may adjust r here, before it is applied.
      SendMessage(h, Edge ? WM_SIZING : WM_MOVING, (WPARAM)Edge, (LPARAM)&r);
      SetWindowPos(h, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOZORDER | SWP_NOACTIVATE | (Edge ? 0 : SWP_NOSIZE));
      continue;
    }
    if (msg.message == WM_LBUTTONUP) break;
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
      if (msg.wParam == VK_ESCAPE) {
        cancel = true;
        break;
      }
      continue;  // the loop owns the keyboard
    }
    if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP || msg.message == WM_CHAR) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  // GetMessage has taken WM_QUIT off the queue; posting it again lets the outer loop end too, with
  // the same exit code.
  if (msg.message == WM_QUIT) PostQuitMessage((int)msg.wParam);
  if (GetCapture() == h) ReleaseCapture();
  // Handlers run so far may have destroyed the window, so it is tested again.
  if (cancel && IsWindow(h))
    SetWindowPos(h, nullptr, from.left, from.top, from.right - from.left, from.bottom - from.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  if (IsWindow(h)) SendMessage(h, WM_EXITSIZEMOVE, 0, 0);
}
}  // namespace orbit::win
