/*
 * Turns test calls into injected input by passing them to the win layer's Input and ForeignDrag
 * functions, packed into the structures those take. Click and Drag run ProcessMessages after each
 * injected event, so a window has handled one before the next arrives. The single-event functions,
 * and KeyPress and Text, inject without dispatching, so a caller who wants the effect runs
 * ProcessMessages afterwards.
 */
#include "display/Headless.h"

#include <cmath>

#include "win/WinInput.h"
#include "win/WinState.h"

namespace orbit::headless {
void SetScreen(const std::vector<MonitorConfig>& Monitors) { SetMonitors(Monitors); }

void MouseMove(int X, int Y) { win::InputMouseMove(POINT{X, Y}); }
void MouseDown(Button B) { win::InputMouseButton((int)B, true); }
void MouseUp(Button B) { win::InputMouseButton((int)B, false); }

void Click(int X, int Y, Button B) {
  MouseMove(X, Y);
  ProcessMessages();
  MouseDown(B);
  ProcessMessages();
  MouseUp(B);
  ProcessMessages();
}

void Drag(int X0, int Y0, int X1, int Y1, int Steps, Button B) {
  if (Steps < 1) Steps = 1;
  MouseMove(X0, Y0);
  ProcessMessages();
  MouseDown(B);
  ProcessMessages();
  for (int i = 1; i <= Steps; ++i) {
    // Each point is worked out from the start, not from the previous point, so rounding does not
    // add up and the last step lands exactly on the end. From 0 to 10 in 4 steps this gives 2, 5,
    // 7, 10.
    MouseMove(X0 + (X1 - X0) * i / Steps, Y0 + (Y1 - Y0) * i / Steps);
    ProcessMessages();
  }
  MouseUp(B);
  ProcessMessages();
}

void Wheel(int Delta, bool Horizontal) { win::InputMouseWheel(Delta, Horizontal); }
void KeyDown(int Vk) { win::InputKey(Vk, true); }
void KeyUp(int Vk) { win::InputKey(Vk, false); }
void KeyPress(int Vk) {
  KeyDown(Vk);
  KeyUp(Vk);
}

void Text(const std::string& Utf8) {
  for (size_t i = 0; i < Utf8.size();) {
    unsigned c = (unsigned char)Utf8[i];
    // The lead byte gives the sequence length: 0xE2 >> 4 is 14, so three bytes. A byte that leads
    // no sequence is taken alone.
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    unsigned cp = n == 1 ? c : c & (0x7F >> n);
    for (int k = 1; k < n && i + k < Utf8.size(); ++k) cp = (cp << 6) | ((unsigned char)Utf8[i + k] & 0x3F);
    i += (size_t)n;
    if (cp > 0xFFFF) {  // UTF-16 surrogate pair, as WM_CHAR carries it
      // U+1F600 leaves 0xF600, which is sent as 0xD83D and then 0xDE00.
      cp -= 0x10000;
      win::InputChar(0xD800 + (cp >> 10));
      win::InputChar(0xDC00 + (cp & 0x3FF));
    } else {
      win::InputChar(cp);
    }
  }
}

void DropFiles(int X, int Y, const std::vector<std::string>& Files) { win::InputDropFiles(POINT{X, Y}, Files); }

DWORD ForeignDragMove(int X, int Y, DWORD KeyState, DWORD OkEffects, const std::vector<std::string>& Files) {
  return win::ForeignDragMove(POINT{X, Y}, KeyState, OkEffects, Files);
}
DWORD ForeignDragDrop(int X, int Y, DWORD KeyState) { return win::ForeignDragDrop(POINT{X, Y}, KeyState); }
void ForeignDragLeave() { win::ForeignDragLeave(); }
void WhileDragging(std::function<void()> Step) { win::PushDragIdleStep(std::move(Step)); }

void SetDigitizer(const DigitizerConfig& Config) { orbit::SetDigitizer(Config); }

void Touch(const std::vector<TouchContact>& Frame) {
  std::vector<TOUCHINPUT> inputs;
  for (const TouchContact& c : Frame) {
    TOUCHINPUT in{};
    // TOUCHINPUT counts in hundredths of a pixel: 10.25 becomes 1025.
    in.x = (LONG)std::lround(c.x * 100);
    in.y = (LONG)std::lround(c.y * 100);
    in.dwID = c.id;
    in.dwFlags = c.flags;
    if (c.cx > 0 || c.cy > 0) {
      in.dwMask = TOUCHINPUTMASKF_CONTACTAREA;
      in.cxContact = (DWORD)std::lround(c.cx * 100);
      in.cyContact = (DWORD)std::lround(c.cy * 100);
    }
    inputs.push_back(in);
  }
  win::InputTouch(inputs);
}

void Gesture(DWORD Id, DWORD Flags, int X, int Y, ULONGLONG Arguments) {
  GESTUREINFO g{};
  g.cbSize = sizeof g;
  g.dwID = Id;
  g.dwFlags = Flags;
  g.ptsLocation = POINTS{(SHORT)X, (SHORT)Y};
  g.ullArguments = Arguments;
  win::InputGesture(g);
}

HWND ActivateForeignWindow() {
  win::ActivateForeign();
  return win::kForeignWindow;
}

int ProcessMessages() {
  int n = 0;
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      // PeekMessage has removed the quit message, so it is posted again for the caller's own
      // message loop to end on.
      PostQuitMessage((int)m.wParam);
      break;
    }
    TranslateMessage(&m);
    DispatchMessage(&m);
    if (++n > 100000) break;  // a window that never validates its update region
  }
  return n;
}
}  // namespace orbit::headless
