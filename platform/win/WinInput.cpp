#include "win/WinInput.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "display/Display.h"
#include "win/WinClock.h"
#include "win/WinCursor.h"
#include "win/WinScreen.h"
#include "win/WinState.h"

namespace orbit::win {
namespace {
struct InputState {
  BYTE async[256] = {};
  HWND tracked = nullptr;  // TrackMouseEvent(TME_LEAVE)
  bool trackedNC = false;
  HWND lastHit = nullptr;
  // Double-click detection.
  HWND clickWnd = nullptr;
  int clickButton = -1;
  DWORD clickTime = 0;
  POINT clickPt{};
};
InputState& I() {
  static InputState* s = new InputState();
  return *s;
}

struct DropObject {
  std::vector<std::string> files;
  POINT pt;
  bool client;
};
std::set<DropObject*>& Drops() {
  static std::set<DropObject*>* s = new std::set<DropObject*>();
  return *s;
}

bool Down(int vk) { return (I().async[vk & 0xFF] & 0x80) != 0; }

WPARAM MouseKeys_L() {
  WPARAM mk = 0;
  if (Down(VK_LBUTTON)) mk |= MK_LBUTTON;
  if (Down(VK_RBUTTON)) mk |= MK_RBUTTON;
  if (Down(VK_MBUTTON)) mk |= MK_MBUTTON;
  if (Down(VK_XBUTTON1)) mk |= MK_XBUTTON1;
  if (Down(VK_XBUTTON2)) mk |= MK_XBUTTON2;
  if (Down(VK_SHIFT)) mk |= MK_SHIFT;
  if (Down(VK_CONTROL)) mk |= MK_CONTROL;
  return mk;
}

void SetKey(BYTE* keys, int vk, bool down) {
  if (down) {
    if (!(keys[vk] & 0x80)) keys[vk] ^= 1;  // toggle on press
    keys[vk] |= 0x80;
  } else {
    keys[vk] &= ~0x80;
  }
}

int Generic(int vk) {
  switch (vk) {
    case VK_LSHIFT: case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL: case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU: case VK_RMENU: return VK_MENU;
  }
  return -1;
}

void UpdateKeys(BYTE* keys, int vk, bool down) {
  SetKey(keys, vk, down);
  int g = Generic(vk);
  if (g < 0) return;
  int l = g == VK_SHIFT ? VK_LSHIFT : g == VK_CONTROL ? VK_LCONTROL : VK_LMENU;
  bool any = (keys[l] & 0x80) || (keys[l + 1] & 0x80);
  SetKey(keys, g, any);
}

POINT ToClient_L(HWND h, POINT screen) {
  Window* w = W_L(h);
  if (!w) return screen;
  RECT c = ScreenClient_L(w);
  return POINT{screen.x - c.left, screen.y - c.top};
}

LPARAM Pack(POINT p) { return MAKELPARAM((WORD)(SHORT)p.x, (WORD)(SHORT)p.y); }

POINT g_cursor{0, 0};

void LeaveCheck(HWND now) {
  HWND t;
  bool nc;
  {
    std::lock_guard<std::mutex> g(S().m);
    t = I().tracked;
    if (!t || t == now) return;
    nc = I().trackedNC;
    I().tracked = nullptr;
  }
  PostMessage(t, nc ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
}

// The window that receives mouse input at the cursor, with its hit code.
HWND MouseTarget(POINT pt, LRESULT* ht) {
  HWND cap = nullptr;
  {
    std::lock_guard<std::mutex> g(S().m);
    cap = S().capture;
    if (cap && !W_L(cap)) cap = S().capture = nullptr;
  }
  if (cap) {
    *ht = HTCLIENT;
    return cap;
  }
  return HitTestScreen(pt, true, ht);
}
}  // namespace

POINT CursorPos() {
  std::lock_guard<std::mutex> g(S().m);
  return g_cursor;
}
void SetCursorPosRaw(POINT p) {
  std::lock_guard<std::mutex> g(S().m);
  g_cursor = p;
}

void InputTaken(Queue* q, const QueuedMessage& m) {
  if (m.keyVk >= 0) UpdateKeys(q->keys, m.keyVk, m.keyDown);
  if (m.hasText) {
    q->keyTextSet = true;
    q->keyTextFor = m.msg;
    q->keyText = m.text;
  }
}

void InputMouseLeave() { LeaveCheck(nullptr); }

void ActivateForeign() {
  std::vector<HWND> actives, focuses, tops;
  {
    std::lock_guard<std::mutex> g(S().m);
    if (S().foreground == kForeignWindow) return;
    S().foreground = kForeignWindow;
    for (auto& kv : S().queues) {
      Queue* q = kv.second;
      if (W_L(q->active)) actives.push_back(q->active);
      if (W_L(q->focus)) focuses.push_back(q->focus);
      q->active = q->focus = nullptr;
    }
    tops = S().topLevels;
  }
  for (HWND a : actives) {
    SendMessage(a, WM_NCACTIVATE, FALSE, 0);
    SendMessage(a, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
  }
  for (HWND t : tops) SendMessage(t, WM_ACTIVATEAPP, FALSE, 0);
  for (HWND f : focuses) SendMessage(f, WM_KILLFOCUS, 0, 0);
}

void ActivateFromDisplay(HWND top) {
  if (!IsWindow(top) || GetActiveWindow() == top) return;
  if (GetWindowLong(top, GWL_EXSTYLE) & WS_EX_NOACTIVATE) return;
  SetActiveWindow(top);
}

void InputResyncKeys(const std::vector<int>& downVks) {
  Queue* q = MyQueue();
  std::lock_guard<std::mutex> g(S().m);
  bool want[256] = {};
  for (int vk : downVks) want[vk & 0xFF] = true;
  for (int vk = 0; vk < 256; ++vk) {
    if (vk >= VK_LBUTTON && vk <= VK_XBUTTON2 && vk != VK_CANCEL) continue;  // the pointer keeps its own
    if (Generic(vk) < 0 && (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU)) continue;  // follow the sides
    if (((I().async[vk] & 0x80) != 0) != want[vk]) UpdateKeys(I().async, vk, want[vk]);
    if (((q->keys[vk] & 0x80) != 0) != want[vk]) UpdateKeys(q->keys, vk, want[vk]);
  }
}

void WindowDestroyed_L(HWND h) {
  if (S().capture == h) S().capture = nullptr;
  if (S().foreground == h) S().foreground = nullptr;
  if (S().lockUpdate == h) S().lockUpdate = nullptr;
  if (I().tracked == h) I().tracked = nullptr;
  if (I().clickWnd == h) I().clickWnd = nullptr;
  if (I().lastHit == h) I().lastHit = nullptr;
  for (auto& kv : S().queues) {
    if (kv.second->focus == h) kv.second->focus = nullptr;
    if (kv.second->active == h) kv.second->active = nullptr;
  }
}

void InputMouseMove(POINT screen, ULONG_PTR extraInfo) {
  SetCursorPosRaw(screen);
  LRESULT ht = HTNOWHERE;
  HWND h = MouseTarget(screen, &ht);
  LeaveCheck(h);
  if (!h) return;
  bool captured;
  {
    std::lock_guard<std::mutex> g(S().m);
    captured = S().capture == h;
  }
  // A disabled window (the owner of a modal loop) takes no mouse input.
  if (!captured && !IsWindowEnabled(h)) {
    SendMessage(h, WM_SETCURSOR, (WPARAM)h, MAKELPARAM((WORD)HTERROR, WM_MOUSEMOVE));
    return;
  }
  if (!captured) SendMessage(h, WM_SETCURSOR, (WPARAM)h, MAKELPARAM((WORD)ht, WM_MOUSEMOVE));
  std::lock_guard<std::mutex> g(S().m);
  if (ht == HTCLIENT)
    PostInput_L(h, WM_MOUSEMOVE, MouseKeys_L(), Pack(ToClient_L(h, screen)), screen, -1, false, nullptr, extraInfo);
  else
    PostInput_L(h, WM_NCMOUSEMOVE, (WPARAM)ht, Pack(screen), screen, -1, false, nullptr, extraInfo);
}

void InputMouseButton(int button, bool down, ULONG_PTR extraInfo) {
  static const int vks[5] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_XBUTTON1, VK_XBUTTON2};
  static const UINT downMsg[5] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN, WM_XBUTTONDOWN, WM_XBUTTONDOWN};
  if (button < 0 || button > 4) return;
  POINT pt = CursorPos();
  {
    std::lock_guard<std::mutex> g(S().m);
    UpdateKeys(I().async, vks[button], down);
  }
  LRESULT ht = HTNOWHERE;
  HWND h = MouseTarget(pt, &ht);
  if (!h) return;
  UINT msg = down ? downMsg[button] : downMsg[button] + 1;
  bool captured;
  {
    std::lock_guard<std::mutex> g(S().m);
    captured = S().capture == h;
  }
  if (!captured && !IsWindowEnabled(h)) {
    if (down) SendMessage(h, WM_SETCURSOR, (WPARAM)h, MAKELPARAM((WORD)HTERROR, (WORD)msg));
    return;
  }
  if (down && !captured) {
    HWND top = GetAncestor(h, GA_ROOT);
    LRESULT ma = SendMessage(h, WM_MOUSEACTIVATE, (WPARAM)top, MAKELPARAM((WORD)ht, (WORD)msg));
    if ((ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT) && top && GetActiveWindow() != top &&
        !(GetWindowLong(top, GWL_EXSTYLE) & WS_EX_NOACTIVATE))
      SetActiveWindow(top);
    SendMessage(h, WM_SETCURSOR, (WPARAM)h, MAKELPARAM((WORD)ht, (WORD)msg));
    if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) return;
    if (!IsWindow(h)) return;
  }
  std::lock_guard<std::mutex> g(S().m);
  Window* w = W_L(h);
  if (!w) return;
  if (down) {
    InputState& s = I();
    DWORD now = GetTickCount();
    bool dbl = (w->cls->style & CS_DBLCLKS) && s.clickWnd == h && s.clickButton == button &&
               now - s.clickTime <= GetDoubleClickTime() && std::abs(pt.x - s.clickPt.x) <= 2 &&
               std::abs(pt.y - s.clickPt.y) <= 2;
    if (dbl) {
      msg = downMsg[button] + 2;
      s.clickWnd = nullptr;
    } else {
      s.clickWnd = h;
      s.clickButton = button;
      s.clickTime = now;
      s.clickPt = pt;
    }
  }
  WPARAM wp = MouseKeys_L();
  if (button >= 3) wp = MAKEWPARAM((WORD)wp, button == 3 ? XBUTTON1 : XBUTTON2);
  if (ht == HTCLIENT || captured) {
    PostInput_L(h, msg, wp, Pack(ToClient_L(h, pt)), pt, vks[button], down, nullptr, extraInfo);
  } else {
    UINT nc = msg - WM_LBUTTONDOWN + WM_NCLBUTTONDOWN;
    if (button >= 3) nc = msg - WM_XBUTTONDOWN + WM_NCXBUTTONDOWN;
    PostInput_L(h, nc, button >= 3 ? MAKEWPARAM((WORD)ht, HIWORD(wp)) : (WPARAM)ht, Pack(pt), pt, vks[button], down,
                nullptr, extraInfo);
  }
}

void InputMouseWheel(int delta, bool horizontal) {
  POINT pt = CursorPos();
  LRESULT ht;
  HWND h = MouseTarget(pt, &ht);
  if (!h) {
    h = GetFocus();
    if (!h) return;
  }
  std::lock_guard<std::mutex> g(S().m);
  PostInput_L(h, horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL, MAKEWPARAM((WORD)MouseKeys_L(), (WORD)(SHORT)delta),
              Pack(pt), pt);
}

void InputKey(int vk, bool down, const std::u16string* text) {
  vk &= 0xFF;
  bool wasDown, alt, ctrl;
  {
    std::lock_guard<std::mutex> g(S().m);
    wasDown = Down(vk);
    UpdateKeys(I().async, vk, down);
    alt = Down(VK_MENU);
    ctrl = Down(VK_CONTROL);
  }
  HWND target = nullptr;
  {
    std::lock_guard<std::mutex> g(S().m);
    Window* fg = W_L(S().foreground);
    Queue* q = fg ? QueueOf_L(fg->thread) : nullptr;
    target = q && q->focus ? q->focus : q ? q->active : nullptr;
    if (!W_L(target)) target = nullptr;
  }
  if (!target) return;
  int g = Generic(vk);
  int wvk = g >= 0 ? g : vk;
  bool sys = (alt && !ctrl) || vk == VK_F10 || wvk == VK_MENU;
  UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  UINT scan = MapVirtualKey((UINT)wvk, 0);
  bool extended = vk == VK_RCONTROL || vk == VK_RMENU || (vk >= VK_PRIOR && vk <= VK_DOWN) || vk == VK_INSERT ||
                  vk == VK_DELETE || vk == VK_DIVIDE;
  DWORD lp = 1 | (scan << 16) | (extended ? (1u << 24) : 0) | (alt ? (1u << 29) : 0) |
             ((down ? wasDown : true) ? (1u << 30) : 0) | (down ? 0 : (1u << 31));
  std::lock_guard<std::mutex> lk(S().m);
  PostInput_L(target, msg, (WPARAM)wvk, (LPARAM)(int32_t)lp, g_cursor, vk, down, down ? text : nullptr);
}

void InputChar(unsigned ch) {
  std::lock_guard<std::mutex> g(S().m);
  Window* fg = W_L(S().foreground);
  Queue* q = fg ? QueueOf_L(fg->thread) : nullptr;
  HWND target = q && q->focus ? q->focus : q ? q->active : nullptr;
  if (!W_L(target)) return;
  PostInput_L(target, WM_CHAR, (WPARAM)ch, 1, g_cursor);
}

HDROP MakeDropHandle(const std::vector<std::string>& files, POINT pt, bool client) {
  std::lock_guard<std::mutex> g(S().m);
  auto* d = new DropObject{files, pt, client};
  Drops().insert(d);
  return (HDROP)d;
}

bool IsDropHandle(HDROP h) {
  std::lock_guard<std::mutex> g(S().m);
  return Drops().count((DropObject*)h) != 0;
}

void InputDropFiles(POINT screen, const std::vector<std::string>& files) {
  HWND h = HitTestScreen(screen, true, nullptr);
  std::lock_guard<std::mutex> g(S().m);
  Window* w = W_L(h);
  while (w && !w->acceptFiles && !(w->exstyle & WS_EX_ACCEPTFILES)) w = W_L(w->parent);
  if (!w) return;
  auto* d = new DropObject{files, ToClient_L(w->h, screen), true};
  RECT c = ScreenClient_L(w);
  d->client = PtInRect(&c, screen) != 0;
  Drops().insert(d);
  Queue* q = QueueOf_L(w->thread);
  if (!q) {
    Drops().erase(d);
    delete d;
    return;
  }
  QueuedMessage qm;
  qm.msg = MSG{w->h, WM_DROPFILES, (WPARAM)d, 0, GetTickCount(), screen};
  q->posted.push_back(qm);
  Notify_L(q);
}
}  // namespace orbit::win

using namespace orbit::win;

namespace orbit {
int VirtualKeyToChar(int vk) {
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl) return vk - 'A' + 1;
    return (shift != caps) ? vk : vk + 32;
  }
  if (vk >= '0' && vk <= '9') {
    static const char sh[] = ")!@#$%^&*(";
    return shift ? sh[vk - '0'] : vk;
  }
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return '0' + (vk - VK_NUMPAD0);
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    case VK_ESCAPE: return 27;
    case VK_OEM_MINUS: return shift ? '_' : '-';
    case VK_OEM_PLUS: return shift ? '+' : '=';
    case VK_OEM_COMMA: return shift ? '<' : ',';
    case VK_OEM_PERIOD: return shift ? '>' : '.';
    case VK_OEM_1: return shift ? ':' : ';';
    case VK_OEM_2: return shift ? '?' : '/';
    case VK_OEM_3: return shift ? '~' : '`';
    case VK_OEM_4: return shift ? '{' : '[';
    case VK_OEM_5: return shift ? '|' : '\\';
    case VK_OEM_6: return shift ? '}' : ']';
    case VK_OEM_7: return shift ? '"' : '\'';
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
  }
  return 0;
}
}  // namespace orbit

extern "C" {
SHORT GetKeyState(int VirtKey) {
  Queue* q = MyQueue();
  std::lock_guard<std::mutex> g(S().m);
  BYTE k = q->keys[VirtKey & 0xFF];
  return (SHORT)(((k & 0x80) ? 0x8000 : 0) | (k & 1));
}

SHORT GetAsyncKeyState(int VirtKey) {
  std::lock_guard<std::mutex> g(S().m);
  return (SHORT)((I().async[VirtKey & 0xFF] & 0x80) ? 0x8000 : 0);
}

BOOL GetKeyboardState(BYTE* KeyState) {
  if (!KeyState) return FALSE;
  Queue* q = MyQueue();
  std::lock_guard<std::mutex> g(S().m);
  std::memcpy(KeyState, q->keys, 256);
  return TRUE;
}

HWND SetCapture(HWND hWnd) {
  HWND old;
  {
    std::lock_guard<std::mutex> g(S().m);
    if (!W_L(hWnd)) return nullptr;
    old = S().capture;
    S().capture = hWnd;
  }
  if (old != hWnd) orbit::display::Current()->CaptureChanged(hWnd);
  if (old && old != hWnd) SendMessage(old, WM_CAPTURECHANGED, 0, (LPARAM)hWnd);
  return old;
}

BOOL ReleaseCapture() {
  HWND old;
  {
    std::lock_guard<std::mutex> g(S().m);
    old = S().capture;
    S().capture = nullptr;
  }
  if (old) orbit::display::Current()->CaptureChanged(nullptr);
  if (old) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  std::lock_guard<std::mutex> g(S().m);
  Window* w = W_L(S().capture);
  return w && w->thread == ThreadId() ? w->h : nullptr;
}

HWND SetFocus(HWND hWnd) {
  Queue* q = MyQueue();
  HWND old, root = nullptr;
  {
    std::lock_guard<std::mutex> g(S().m);
    if (hWnd) {
      Window* w = W_L(hWnd);
      if (!w || w->thread != q->tid) return nullptr;
      root = RootOf_L(hWnd);
    }
    old = q->focus;
    if (old == hWnd) return old;
  }
  if (root && GetActiveWindow() != root) {
    SetActiveWindow(root);
    if (GetFocus() == hWnd) return old;
  }
  {
    std::lock_guard<std::mutex> g(S().m);
    old = q->focus;
    q->focus = hWnd;
  }
  if (old && IsWindow(old)) SendMessage(old, WM_KILLFOCUS, (WPARAM)hWnd, 0);
  if (hWnd && GetFocus() == hWnd) SendMessage(hWnd, WM_SETFOCUS, (WPARAM)old, 0);
  return old;
}

HWND GetFocus() {
  Queue* q = MyQueue();
  std::lock_guard<std::mutex> g(S().m);
  return W_L(q->focus) ? q->focus : nullptr;
}

HWND SetActiveWindow(HWND hWnd) {
  Queue* q = MyQueue();
  HWND old;
  bool fromForeign = false;
  std::vector<HWND> tops;
  {
    std::lock_guard<std::mutex> g(S().m);
    if (hWnd) {
      Window* w = W_L(hWnd);
      if (!w || w->thread != q->tid) return nullptr;
      hWnd = RootOf_L(hWnd);
    }
    old = q->active;
    if (old == hWnd) return old;
    q->active = hWnd;
    fromForeign = hWnd && S().foreground == kForeignWindow;
    if (hWnd) S().foreground = hWnd;
    else if (S().foreground == old) S().foreground = nullptr;
    if (fromForeign) tops = S().topLevels;
  }
  // Activation comes back from another client: the whole process hears first.
  for (HWND t : tops) SendMessage(t, WM_ACTIVATEAPP, TRUE, 0);
  if (old && IsWindow(old)) {
    SendMessage(old, WM_NCACTIVATE, FALSE, (LPARAM)hWnd);
    SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0), (LPARAM)hWnd);
  }
  if (!hWnd) {
    HWND f = GetFocus();
    if (f && (f == old || IsChild(old, f))) SetFocus(nullptr);
    return old;
  }
  orbit::display::Current()->WindowActivated(hWnd);
  SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SendMessage(hWnd, WM_NCACTIVATE, TRUE, (LPARAM)old);
  SendMessage(hWnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, IsIconic(hWnd) ? 1 : 0), (LPARAM)old);
  return old;
}

HWND GetActiveWindow() {
  Queue* q = MyQueue();
  std::lock_guard<std::mutex> g(S().m);
  return W_L(q->active) ? q->active : nullptr;
}

HWND GetForegroundWindow() {
  std::lock_guard<std::mutex> g(S().m);
  if (S().foreground == kForeignWindow) return kForeignWindow;
  return W_L(S().foreground) ? S().foreground : nullptr;
}

BOOL SetForegroundWindow(HWND hWnd) {
  if (GetWindowThreadProcessId(hWnd, nullptr) != ThreadId()) return FALSE;
  SetActiveWindow(hWnd);
  return TRUE;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* T) {
  if (!T || T->cbSize < 16) return FALSE;  // 16: the record's size in 32-bit programs
  if (T->dwFlags & TME_QUERY) {
    std::lock_guard<std::mutex> g(S().m);
    T->hwndTrack = I().tracked;
    T->dwFlags = I().tracked ? (TME_LEAVE | (I().trackedNC ? TME_NONCLIENT : 0)) : 0;
    return TRUE;
  }
  if (!(T->dwFlags & TME_LEAVE)) return TRUE;
  if (T->dwFlags & TME_CANCEL) {
    std::lock_guard<std::mutex> g(S().m);
    if (I().tracked == T->hwndTrack) I().tracked = nullptr;
    return TRUE;
  }
  if (!IsWindow(T->hwndTrack)) return FALSE;
  POINT pt = CursorPos();
  HWND under = HitTestScreen(pt, false, nullptr);
  bool inside = under == T->hwndTrack;
  if (!inside) {
    PostMessage(T->hwndTrack, (T->dwFlags & TME_NONCLIENT) ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
    return TRUE;
  }
  std::lock_guard<std::mutex> g(S().m);
  I().tracked = T->hwndTrack;
  I().trackedNC = (T->dwFlags & TME_NONCLIENT) != 0;
  return TRUE;
}

UINT GetDoubleClickTime() { return 500; }

UINT MapVirtualKey(UINT Code, UINT MapType) {
  if (MapType != 0) return 0;
  if (Code >= 'A' && Code <= 'Z') {
    static const BYTE scan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                  49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    return scan[Code - 'A'];
  }
  if (Code >= '1' && Code <= '9') return 2 + (Code - '1');
  switch (Code) {
    case '0': return 11;
    case VK_ESCAPE: return 1;
    case VK_BACK: return 14;
    case VK_TAB: return 15;
    case VK_RETURN: return 28;
    case VK_CONTROL: return 29;
    case VK_SHIFT: return 42;
    case VK_MENU: return 56;
    case VK_SPACE: return 57;
  }
  if (Code >= VK_F1 && Code <= VK_F10) return 59 + (Code - VK_F1);
  return 0;
}

BOOL DragDetect(HWND, POINT) { return FALSE; }

void DragAcceptFiles(HWND hWnd, BOOL Accept) {
  std::lock_guard<std::mutex> g(S().m);
  if (Window* w = W_L(hWnd)) w->acceptFiles = Accept != 0;
}

UINT DragQueryFile(HDROP Drop, UINT Index, LPSTR File, UINT Count) {
  std::lock_guard<std::mutex> g(S().m);
  auto* d = (DropObject*)Drop;
  if (!Drops().count(d)) return 0;
  if (Index == 0xFFFFFFFF) return (UINT)d->files.size();
  if (Index >= d->files.size()) return 0;
  const std::string& f = d->files[Index];
  if (!File) return (UINT)f.size();
  if (Count == 0) return 0;
  UINT n = std::min<UINT>((UINT)f.size(), Count - 1);
  std::memcpy(File, f.data(), n);
  File[n] = 0;
  return n;
}

BOOL DragQueryPoint(HDROP Drop, LPPOINT Point) {
  std::lock_guard<std::mutex> g(S().m);
  auto* d = (DropObject*)Drop;
  if (!Drops().count(d) || !Point) return FALSE;
  *Point = d->pt;
  return d->client;
}

void DragFinish(HDROP Drop) {
  std::lock_guard<std::mutex> g(S().m);
  auto* d = (DropObject*)Drop;
  if (Drops().erase(d)) delete d;
}

namespace {
struct SystemCaret {
  HWND owner = nullptr;
  int hidden = 0;
  POINT pos{0, 0};
};
thread_local SystemCaret g_caret;

// The owner's top-level window and the caret's point in its client area go
// to the display (input methods place their windows there).
void TellDisplay() {
  HWND w = g_caret.owner;
  if (!w || g_caret.hidden > 0) return;
  POINT p = g_caret.pos;
  ClientToScreen(w, &p);
  HWND top = GetAncestor(w, GA_ROOT);
  if (!top) return;
  ScreenToClient(top, &p);
  orbit::display::Current()->CaretMoved(top, p);
}
}  // namespace

BOOL CreateCaret(HWND hWnd, HBITMAP, int, int) {
  if (!IsWindow(hWnd)) return FALSE;
  g_caret = SystemCaret{hWnd, 1, POINT{0, 0}};
  return TRUE;
}

BOOL DestroyCaret() {
  if (!g_caret.owner) return FALSE;
  g_caret = SystemCaret{};
  return TRUE;
}

BOOL SetCaretPos(int X, int Y) {
  if (!g_caret.owner) return FALSE;
  g_caret.pos = POINT{X, Y};
  TellDisplay();
  return TRUE;
}

BOOL GetCaretPos(LPPOINT lpPoint) {
  if (!g_caret.owner || !lpPoint) return FALSE;
  *lpPoint = g_caret.pos;
  return TRUE;
}

BOOL HideCaret(HWND hWnd) {
  if (g_caret.owner && hWnd && hWnd != g_caret.owner) return FALSE;
  ++g_caret.hidden;
  return TRUE;
}

BOOL ShowCaret(HWND hWnd) {
  if (g_caret.owner && hWnd && hWnd != g_caret.owner) return FALSE;
  if (g_caret.hidden == 0) return FALSE;
  if (--g_caret.hidden == 0) TellDisplay();
  return TRUE;
}
}

namespace orbit {
bool CaretShown() { return g_caret.owner && g_caret.hidden == 0; }
}
