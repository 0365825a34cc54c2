/*
 * Keeps the window tree of a Win32-style layer: classes, creation and destruction, z-order,
 * placement, hit testing and default message handling. The state hangs off S() under one mutex,
 * and helpers ending in _L expect that mutex to be held on entry. It is released before a message
 * is sent, since handlers call back into these functions; afterwards a window is looked up again
 * by its handle, because the handler may have destroyed it. Once a window exists, moving, sizing,
 * showing and hiding all pass through SetWindowPos, which asks the window, commits the change and
 * then reports it.
 */
#include "win/WinWindows.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>

#include "win/WinCursor.h"
#include "win/WinDC.h"
#include "win/WinInput.h"
#include "win/WinPaint.h"
#include "win/WinSync.h"
#include "win/WinScreen.h"
#include "win/WinState.h"
#include "win/WinTimers.h"

namespace orbit::win {

// The Window belongs to the map, so the pointer is good only until the window is removed; do not
// carry it across an unlock. Null and unknown handles give nullptr.
Window* W_L(HWND h) {
  if (!h) return nullptr;
  auto it = S().windows.find(h);
  return it == S().windows.end() ? nullptr : it->second.get();
}

// An owned window still counts as top-level, because an owner is not a parent.
bool IsTop_L(const Window* w) { return !w->parent && !w->messageOnly; }

// Follows parent links only, not owners. The result is null when the handle or one of its
// ancestors is unknown.
HWND RootOf_L(HWND h) {
  Window* w = W_L(h);
  while (w && w->parent) w = W_L(w->parent);
  return w ? w->h : nullptr;
}

// A child's rect is relative to its parent's client area, a top-level rect to the screen. This
// function and ScreenClient_L call each other up to the root. Example: a root at (100,100) with
// its client area at offset (4,23) and a child rect starting at (10,5) put the child at (114,128)
// on the screen.
RECT ScreenRect_L(const Window* w) {
  RECT r = w->rect;
  if (w->parent) {
    Window* p = W_L(w->parent);
    if (p) {
      RECT pc = ScreenClient_L(p);
      OffsetRect(&r, pc.left, pc.top);
    }
  }
  return r;
}

// The client rectangle is stored relative to the window's own top left corner, so moving a window
// leaves it unchanged.
RECT ScreenClient_L(const Window* w) {
  RECT r = ScreenRect_L(w);
  return RECT{r.left + w->client.left, r.top + w->client.top, r.left + w->client.right, r.top + w->client.bottom};
}

// The root has no parent, so its rect is already in screen coordinates and can be subtracted
// directly.
POINT ClientOriginInRoot_L(const Window* w) {
  RECT c = ScreenClient_L(w);
  Window* root = W_L(RootOf_L(w->h));
  RECT rr = root ? root->rect : RECT{0, 0, 0, 0};
  return POINT{c.left - rr.left, c.top - rr.top};
}

// One hidden ancestor is enough to make the whole branch invisible. A message-only window is never
// visible, whatever its style says.
bool VisibleTree_L(const Window* w) {
  while (w) {
    if (!(w->style & WS_VISIBLE) || w->messageOnly) return false;
    if (!w->parent) return true;
    w = W_L(w->parent);
  }
  return false;
}

namespace {
// Builds the case-insensitive key under which classes are stored; null gives an empty key. The
// cast to unsigned char matters because tolower is undefined for negative values other than EOF.
std::string Lower(const char* s) {
  std::string r(s ? s : "");
  for (char& c : r) c = (char)std::tolower((unsigned char)c);
  return r;
}

// A name below 0x10000 is an atom passed in place of a pointer and must not be read as a string.
// Atoms are searched one by one, names through the lower-case key.
std::shared_ptr<ClassInfo> FindClass_L(LPCSTR name) {
  if ((uintptr_t)name < 0x10000) {
    ATOM a = (ATOM)(uintptr_t)name;
    for (auto& kv : S().classes)
      if (kv.second->atom == a) return kv.second;
    return nullptr;
  }
  auto it = S().classes.find(Lower(name));
  return it == S().classes.end() ? nullptr : it->second;
}

// Returns the live list, front window first, so callers edit the z-order in place. Message-only
// windows without a parent belong to no list and get the shared empty one.
std::vector<HWND>& SiblingList_L(Window* w) {
  static std::vector<HWND> none;
  if (w->parent) {
    Window* p = W_L(w->parent);
    return p ? p->children : none;
  }
  if (w->messageOnly) return none;
  return S().topLevels;
}

// The window is taken out before the position is worked out, so the index fits the list without
// it. Example: moving A behind C in A, B, C first leaves B, C, then gives position 2 and the order
// B, C, A. An unknown sibling means the front.
void InsertZ_L(Window* w, HWND after) {
  std::vector<HWND>& list = SiblingList_L(w);
  list.erase(std::remove(list.begin(), list.end(), w->h), list.end());
  size_t pos = 0;
  if (after == HWND_BOTTOM) {
    pos = list.size();
  } else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
    pos = 0;
  } else {
    auto it = std::find(list.begin(), list.end(), after);
    pos = it == list.end() ? 0 : (size_t)(it - list.begin()) + 1;
  }
  if (IsTop_L(w)) {
    // Topmost windows stay above the others.
    bool top = (w->exstyle & WS_EX_TOPMOST) != 0;
    // Counts the leading run of topmost windows, which is the border between the two groups. With
    // two topmost windows and one normal one, a normal window sent to the front moves from
    // position 0 to 2, and a topmost one sent to the back moves from 3 to 2.
    size_t firstNormal = 0;
    while (firstNormal < list.size()) {
      Window* o = W_L(list[firstNormal]);
      if (!o || !(o->exstyle & WS_EX_TOPMOST)) break;
      ++firstNormal;
    }
    if (top) pos = std::min(pos, firstNormal);
    else pos = std::max(pos, firstNormal);
  }
  list.insert(list.begin() + (long)std::min(pos, list.size()), w->h);
}

// Lists each parent before its children. DestroyWindow relies on this order, walking it forwards
// for WM_DESTROY and backwards for WM_NCDESTROY.
void Subtree_L(HWND h, std::vector<HWND>& out) {
  Window* w = W_L(h);
  if (!w) return;
  out.push_back(h);
  for (HWND c : w->children) Subtree_L(c, out);
}

// Named negative indexes select a field; other indexes are byte offsets into the window's extra
// bytes, with size giving the width of the value. An unknown window and a bad index both give 0.
LONG_PTR GetLongImpl(HWND h, int index, int size) {
  std::lock_guard<std::mutex> g(S().m);
  Window* w = W_L(h);
  if (!w) return 0;
  switch (index) {
    case GWL_STYLE: return (LONG)w->style;
    case GWL_EXSTYLE: return (LONG)w->exstyle;
    case GWLP_WNDPROC: return (LONG_PTR)w->proc;
    case GWLP_HINSTANCE: return (LONG_PTR)w->inst;
    // A child reports its parent, a top-level window its owner.
    case GWLP_HWNDPARENT: return (LONG_PTR)(w->parent ? w->parent : w->owner);
    case GWLP_ID: return w->id;
    case GWLP_USERDATA: return w->userData;
  }
  // The whole value must fit. With 8 extra bytes, a 4-byte read at offset 4 is accepted, while an
  // 8-byte read there would end at 12 and gives 0.
  if (index < 0 || (size_t)index + (size_t)size > w->extra.size()) return 0;
  if (size == 4) {
    LONG v;
    // Copied byte by byte because the offset need not be aligned for the type.
    std::memcpy(&v, &w->extra[(size_t)index], 4);
    return v;
  }
  LONG_PTR v;
  std::memcpy(&v, &w->extra[(size_t)index], sizeof(v));
  return v;
}

// Returns the previous value. A result of 0 can mean failure or that the old value was 0.
LONG_PTR SetLongImpl(HWND h, int index, LONG_PTR value, int size) {
  std::unique_lock<std::mutex> lk(S().m);
  Window* w = W_L(h);
  if (!w) return 0;
  LONG_PTR old = 0;
  switch (index) {
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      STYLESTRUCT ss{};
      old = (LONG)(index == GWL_STYLE ? w->style : w->exstyle);
      ss.styleOld = (DWORD)old;
      ss.styleNew = (DWORD)value;
      // The handler of WM_STYLECHANGING may edit ss.styleNew, call back into this layer or destroy
      // the window. The lock is therefore open during the call, and both the window and the new
      // style are read again afterwards.
      lk.unlock();
      SendMessage(h, WM_STYLECHANGING, (WPARAM)index, (LPARAM)&ss);
      lk.lock();
      w = W_L(h);
      if (!w) return 0;
      if (index == GWL_STYLE) {
        // Visibility is changed through ShowWindow / SetWindowPos only.
        w->style = (ss.styleNew & ~WS_VISIBLE) | (w->style & WS_VISIBLE);
      } else {
        w->exstyle = ss.styleNew;
      }
      lk.unlock();
      SendMessage(h, WM_STYLECHANGED, (WPARAM)index, (LPARAM)&ss);
      DisplayChanged();
      return old;
    }
    case GWLP_WNDPROC: old = (LONG_PTR)w->proc; w->proc = (WNDPROC)value; return old;
    case GWLP_HINSTANCE: old = (LONG_PTR)w->inst; w->inst = (HINSTANCE)value; return old;
    case GWLP_HWNDPARENT:
      old = (LONG_PTR)w->owner;
      // For a top-level window this changes the owner and does not make it a child; that is the
      // work of SetParent. For a child the new value is ignored.
      if (!w->parent) w->owner = (HWND)value;
      return old;
    case GWLP_ID: old = w->id; w->id = value; return old;
    case GWLP_USERDATA: old = w->userData; w->userData = value; return old;
  }
  if (index < 0 || (size_t)index + (size_t)size > w->extra.size()) return 0;
  if (size == 4) {
    LONG o, v = (LONG)value;
    std::memcpy(&o, &w->extra[(size_t)index], 4);
    std::memcpy(&w->extra[(size_t)index], &v, 4);
    return o;
  }
  std::memcpy(&old, &w->extra[(size_t)index], sizeof(old));
  std::memcpy(&w->extra[(size_t)index], &value, sizeof(value));
  return old;
}

// Hit test of a list of sibling windows (front first) at a screen point.
HWND HitList_L(const std::vector<HWND>& list, POINT pt, bool sendHit, std::unique_lock<std::mutex>& lk,
               DWORD me, LRESULT* code);

// Searches depth first, so the innermost window under the point wins. A null result tells the
// caller to try the next sibling and, after the last one, the parent itself.
HWND HitWindow_L(HWND h, POINT pt, bool sendHit, std::unique_lock<std::mutex>& lk, DWORD me, LRESULT* code) {
  Window* w = W_L(h);
  if (!w || !(w->style & WS_VISIBLE)) return nullptr;
  RECT r = ScreenRect_L(w);
  if (!PtInRect(&r, pt)) return nullptr;
  if (w->hasWindowRgn && !w->windowRgn.Contains(pt.x - r.left, pt.y - r.top)) return nullptr;
  // The layered rules apply to windows without a parent; for a child the style has no effect here.
  if (!w->parent && (w->exstyle & WS_EX_LAYERED)) {
    if (w->exstyle & WS_EX_TRANSPARENT) return nullptr;
    // Fully transparent pixels of a per-pixel-alpha layered window let the mouse through.
    if (w->layeredBits && (w->layeredFlags & ULW_ALPHA)) {
      int x = pt.x - r.left, y = pt.y - r.top;
      // The top byte of a pixel is its alpha. Points beyond the layered bitmap count as
      // transparent too, and testing the bounds first keeps the index inside the pixel data.
      if (x >= w->layeredW || y >= w->layeredH || (w->layeredPixels[(size_t)y * w->layeredW + x] >> 24) == 0)
        return nullptr;
    }
  }
  RECT c = ScreenClient_L(w);
  if (w->style & WS_DISABLED) {  // disabled children give way to the parent
    // A disabled top-level window is itself the result: its children are not searched and it is
    // not sent WM_NCHITTEST.
    if (w->parent) return nullptr;
    *code = PtInRect(&c, pt) ? HTCLIENT : HTBORDER;
    return h;
  }
  if (PtInRect(&c, pt)) {
    // Copied because the search may release the lock to send messages, and a handler may then
    // change or free the original list. After this call w must not be used without a new lookup.
    std::vector<HWND> kids = w->children;
    HWND k = HitList_L(kids, pt, sendHit, lk, me, code);
    if (k) return k;
  }
  *code = PtInRect(&c, pt) ? HTCLIENT : HTBORDER;
  if (sendHit) {
    lk.unlock();
    // Each coordinate travels as 16 bits and is read back as signed, so points left of or above
    // the origin survive: -5 is sent as 0xFFFB and read as -5.
    LRESULT ht = SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM((WORD)pt.x, (WORD)pt.y));
    lk.lock();
    // The window declines the point, so the search goes on with what lies behind it.
    if (ht == HTTRANSPARENT) return nullptr;
    *code = ht;
  }
  // The handler may have destroyed the window, so the handle is checked before it is returned.
  return W_L(h) ? h : nullptr;
}

HWND HitList_L(const std::vector<HWND>& list, POINT pt, bool sendHit, std::unique_lock<std::mutex>& lk,
               DWORD me, LRESULT* code) {
  for (HWND c : list) {
    HWND r = HitWindow_L(c, pt, sendHit, lk, me, code);
    if (r) return r;
  }
  return nullptr;
}

// Drops a window and its descendants from the state without sending a message; callers send the
// closing messages beforehand. Pointers to these windows are invalid afterwards.
void RemoveWindow_L(HWND h) {
  Window* w = W_L(h);
  if (!w) return;
  std::vector<HWND>& sib = SiblingList_L(w);
  sib.erase(std::remove(sib.begin(), sib.end(), h), sib.end());
  std::vector<HWND> all;
  Subtree_L(h, all);
  for (HWND x : all) {
    KillWindowTimers_L(x);
    WindowDestroyed_L(x);
    // Windows that outlive their owner must not keep its dead handle.
    for (auto& kv : S().windows)
      if (kv.second->owner == x) kv.second->owner = nullptr;
  }
  // Erasing comes last, since it frees the Window objects that the steps above still look up.
  for (HWND x : all) S().windows.erase(x);
}

// The recorded arguments of later SetWindowPos calls. The handle given to the caller is a pointer
// to this object, which lives until EndDeferWindowPos deletes it.
struct DeferInfo {
  struct Item { HWND h, after; int x, y, cx, cy; UINT flags; };
  std::vector<Item> items;
};
}  // namespace

// With sendHit false the rectangles, regions and styles alone decide and the lock stays held
// throughout. With it true the windows are asked too, so the caller must not hold the lock.
HWND HitTestScreen(POINT pt, bool sendHit, LRESULT* code) {
  DWORD me = ThreadId();
  LRESULT dummy = HTNOWHERE;
  if (!code) code = &dummy;
  *code = HTNOWHERE;
  std::unique_lock<std::mutex> lk(S().m);
  // A copy, because the top-level list may change while the lock is open for a message.
  std::vector<HWND> tops = S().topLevels;
  return HitList_L(tops, pt, sendHit, lk, me, code);
}
}  // namespace orbit::win

using namespace orbit::win;

extern "C" {
// Returns 0 for a missing name, for an atom given as the name and for a name already registered in
// another letter case.
ATOM RegisterClassEx(const WNDCLASSEX* c) {
  if (!c || !c->lpszClassName || (uintptr_t)c->lpszClassName < 0x10000) return 0;
  std::lock_guard<std::mutex> g(S().m);
  std::string key = Lower(c->lpszClassName);
  if (S().classes.count(key)) return 0;
  auto ci = std::make_shared<ClassInfo>();
  ci->name = c->lpszClassName;
  ci->key = key;
  ci->atom = S().nextAtom++;
  ci->style = c->style;
  ci->proc = c->lpfnWndProc;
  ci->clsExtra = c->cbClsExtra;
  // A negative count would turn into a huge size when CreateWindowEx allocates the extra bytes.
  ci->wndExtra = std::max(0, c->cbWndExtra);
  ci->inst = c->hInstance;
  ci->icon = c->hIcon;
  ci->cursor = c->hCursor;
  ci->brush = c->hbrBackground;
  S().classes[key] = ci;
  return ci->atom;
}

ATOM RegisterClass(const WNDCLASS* c) {
  if (!c) return 0;
  WNDCLASSEX x{sizeof(WNDCLASSEX), c->style, c->lpfnWndProc, c->cbClsExtra, c->cbWndExtra, c->hInstance,
               c->hIcon, c->hCursor, c->hbrBackground, c->lpszMenuName, c->lpszClassName, nullptr};
  return RegisterClassEx(&x);
}

// The instance is ignored. The class is compared by identity, so one living window is enough to
// refuse the removal.
BOOL UnregisterClass(LPCSTR ClassName, HINSTANCE) {
  std::lock_guard<std::mutex> g(S().m);
  auto ci = FindClass_L(ClassName);
  if (!ci) return FALSE;
  for (auto& kv : S().windows)
    if (kv.second->cls == ci) return FALSE;  // still in use
  S().classes.erase(ci->key);
  return TRUE;
}

// The name handed back is the caller's own pointer, not a copy of the stored name, and the menu
// name is null.
BOOL GetClassInfo(HINSTANCE, LPCSTR ClassName, WNDCLASS* c) {
  std::lock_guard<std::mutex> g(S().m);
  auto ci = FindClass_L(ClassName);
  if (!ci) return FALSE;
  if (c) {
    *c = WNDCLASS{ci->style, ci->proc, ci->clsExtra, ci->wndExtra, ci->inst, ci->icon, ci->cursor, ci->brush,
                  nullptr, ClassName};
  }
  return TRUE;
}

int GetClassName(HWND hWnd, LPSTR ClassName, int MaxCount) {
  std::lock_guard<std::mutex> g(S().m);
  Window* w = W_L(hWnd);
  if (!w || !ClassName || MaxCount <= 0) return 0;
  // One place is kept for the closing NUL. With MaxCount 5 the name Button is cut to Butt and the
  // result is 4.
  int n = std::min((int)w->cls->name.size(), MaxCount - 1);
  std::memcpy(ClassName, w->cls->name.data(), (size_t)n);
  ClassName[n] = 0;
  return n;
}

// An index that is not handled gives 0.
ULONG_PTR GetClassLongPtr(HWND hWnd, int Index) {
  std::lock_guard<std::mutex> g(S().m);
  Window* w = W_L(hWnd);
  if (!w) return 0;
  switch (Index) {
    case GCLP_HCURSOR: return (ULONG_PTR)w->cls->cursor;
    case GCLP_HBRBACKGROUND: return (ULONG_PTR)w->cls->brush;
    case GCL_STYLE: return w->cls->style;
    case GCLP_WNDPROC: return (ULONG_PTR)w->cls->proc;
  }
  return 0;
}

// The class record is shared, so a new cursor, brush or style reaches existing windows at once.
// The procedure is different: each window copied it at creation, so a new one applies only to
// windows created later.
ULONG_PTR SetClassLongPtr(HWND hWnd, int Index, LONG_PTR Value) {
  std::lock_guard<std::mutex> g(S().m);
  Window* w = W_L(hWnd);
  if (!w) return 0;
  ULONG_PTR old = 0;
  switch (Index) {
    case GCLP_HCURSOR: old = (ULONG_PTR)w->cls->cursor; w->cls->cursor = (HCURSOR)Value; break;
    case GCLP_HBRBACKGROUND: old = (ULONG_PTR)w->cls->brush; w->cls->brush = (HBRUSH)Value; break;
    case GCL_STYLE: old = w->cls->style; w->cls->style = (UINT)Value; break;
    case GCLP_WNDPROC: old = (ULONG_PTR)w->cls->proc; w->cls->proc = (WNDPROC)Value; break;
  }
  return old;
}

// The window is entered in the state first, then walked through WM_NCCREATE, WM_NCCALCSIZE,
// WM_CREATE, WM_SIZE and WM_MOVE, and shown last. A handler can refuse or destroy it on the way,
// so each later step looks it up again and the result is null if it is gone.
HWND CreateWindowEx(DWORD ExStyle, LPCSTR ClassName, LPCSTR WindowName, DWORD Style, int X, int Y, int Width,
                    int Height, HWND Parent, HMENU Menu, HINSTANCE Instance, LPVOID Param) {
  MyQueue();
  HWND h;
  {
    std::lock_guard<std::mutex> g(S().m);
    auto ci = FindClass_L(ClassName);
    if (!ci) return nullptr;
    auto w = std::make_unique<Window>();
    if (Parent == HWND_MESSAGE) {
      w->messageOnly = true;
    } else if (Style & WS_CHILD) {
      if (!W_L(Parent)) return nullptr;
      w->parent = Parent;
    } else if (Parent) {
      if (!W_L(Parent)) return nullptr;
      // An owner is a top-level window: when a child is passed, its root becomes the owner.
      w->owner = RootOf_L(Parent);
    }
    // Handles count upwards in steps of 4, so the handle of a destroyed window is not handed out
    // again for the next one.
    h = (HWND)(S().nextHandle += 4);
    w->h = h;
    w->cls = ci;
    w->proc = ci->proc;
    // The visible bit is held back until the ShowWindow call near the end. The creation messages
    // therefore run on a hidden window, and ShowWindow sees a real change from hidden to shown.
    w->style = Style & ~WS_VISIBLE;
    w->exstyle = ExStyle;
    w->inst = Instance;
    // For a child the menu argument carries its control id; a top-level window gets id 0.
    w->id = (w->parent) ? (LONG_PTR)Menu : 0;
    w->extra.assign((size_t)ci->wndExtra, 0);
    w->thread = ThreadId();
    // A default X decides for Y as well, and a default width for the height, whatever the second
    // value is. Children fall back to 0, top-level windows to (100,100) and 640 by 480.
    if (X == CW_USEDEFAULT) { X = w->parent ? 0 : 100; Y = w->parent ? 0 : 100; }
    if (Width == CW_USEDEFAULT) { Width = w->parent ? 0 : 640; Height = w->parent ? 0 : 480; }
    w->rect = RECT{X, Y, X + std::max(0, Width), Y + std::max(0, Height)};
    // Until WM_NCCALCSIZE is answered, the client area covers the whole window.
    w->client = RECT{0, 0, std::max(0, Width), std::max(0, Height)};
    w->normalRect = w->rect;
    // Taken before the move into the map, which leaves w empty.
    Window* raw = w.get();
    S().windows[h] = std::move(w);
    if (!raw->messageOnly) InsertZ_L(raw, HWND_TOP);
  }
  CREATESTRUCT cs{Param, Instance, Menu, Parent, Height, Width, Y, X, (LONG)Style, WindowName, ClassName, ExStyle};
  if (!SendMessage(h, WM_NCCREATE, 0, (LPARAM)&cs)) {
    // After this refusal WM_DESTROY is not sent, only WM_NCDESTROY, and the record is dropped
    // directly.
    SendMessage(h, WM_NCDESTROY, 0, 0);
    std::lock_guard<std::mutex> g(S().m);
    RemoveWindow_L(h);
    return nullptr;
  }
  {
    RECT r;
    {
      std::lock_guard<std::mutex> g(S().m);
      Window* w = W_L(h);
      if (!w) return nullptr;
      r = w->rect;
    }
    // Goes in as the window rectangle and comes back as the client rectangle in the same
    // coordinates. A window 100,100,740,580 answered with 104,123,736,576 is stored as client
    // 4,23,636,476, relative to the window.
    RECT calc = r;
    SendMessage(h, WM_NCCALCSIZE, FALSE, (LPARAM)&calc);
    std::lock_guard<std::mutex> g(S().m);
    Window* w = W_L(h);
    if (!w) return nullptr;
    w->client = RECT{calc.left - r.left, calc.top - r.top, calc.right - r.left, calc.bottom - r.top};
    // An answer turned inside out becomes an empty client area, so its width and height are not
    // negative.
    if (w->client.right < w->client.left) w->client.right = w->client.left;
    if (w->client.bottom < w->client.top) w->client.bottom = w->client.top;
  }
  // By now the window has been fully set up, so it goes through the whole of DestroyWindow, unlike
  // after a refused WM_NCCREATE.
  if (SendMessage(h, WM_CREATE, 0, (LPARAM)&cs) == -1) {
    DestroyWindow(h);
    return nullptr;
  }
  RECT cr{};
  POINT org{};
  HWND parent = nullptr;
  bool notifyParent = false;
  LONG_PTR id = 0;
  {
    // Everything the next messages need is copied under the lock, because the window may change or
    // vanish while they are handled.
    std::lock_guard<std::mutex> g(S().m);
    Window* w = W_L(h);
    if (!w) return nullptr;
    cr = w->client;
    org = POINT{w->rect.left + w->client.left, w->rect.top + w->client.top};
    parent = w->parent;
    notifyParent = parent && !(ExStyle & WS_EX_NOPARENTNOTIFY);
    id = w->id;
  }
  SendMessage(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM((WORD)(cr.right - cr.left), (WORD)(cr.bottom - cr.top)));
  SendMessage(h, WM_MOVE, 0, MAKELPARAM((WORD)org.x, (WORD)org.y));
  if (notifyParent) SendMessage(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, (WORD)id), (LPARAM)h);
  if (!IsWindow(h)) return nullptr;
  if (Style & WS_VISIBLE) {
    // A child and a window with WS_EX_NOACTIVATE appear without being activated; other top-level
    // windows are activated as they are shown.
    if (Style & WS_MAXIMIZE) ShowWindow(h, SW_SHOWMAXIMIZED);
    else ShowWindow(h, parent ? SW_SHOWNA : ((ExStyle & WS_EX_NOACTIVATE) ? SW_SHOWNA : SW_SHOW));
  }
  std::lock_guard<std::mutex> g(S().m);
  Window* w = W_L(h);
  if (w) w->createDone = true;
  return w ? h : nullptr;
}

// Works only on the thread that created the window, and the destroying flag turns a nested call
// for the same window into FALSE. Owned windows go first, then the parent is told, the window is
// hidden, the closing messages are sent, and the records are removed at the end. Handlers can thus
// still use the handles while they run.
BOOL DestroyWindow(HWND hWnd) {
  std::vector<HWND> owned, tree;
  HWND parent = nullptr;
  bool notify = false, visible = false;
  LONG_PTR id = 0;
  {
    std::lock_guard<std::mutex> g(S().m);
    Window* w = W_L(hWnd);
    if (!w || w->destroying || w->thread != ThreadId()) return FALSE;
    w->destroying = true;
    for (auto& kv : S().windows)
      if (kv.second->owner == hWnd && !kv.second->destroying) owned.push_back(kv.first);
    parent = w->parent;
    notify = parent && !(w->exstyle & WS_EX_NOPARENTNOTIFY);
    visible = (w->style & WS_VISIBLE) != 0;
    id = w->id;
  }
  // An owned window of another thread is refused here and lives on; RemoveWindow_L later clears
  // its owner.
  for (HWND o : owned) DestroyWindow(o);
  if (notify) SendMessage(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, (WORD)id), (LPARAM)hWnd);
  if (visible)
    SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  {
    std::lock_guard<std::mutex> g(S().m);
    // Collected only now, since the handlers run above may have added or removed children. Marking
    // the whole tree makes a handler's own DestroyWindow on one of these windows return FALSE, so
    // none is destroyed twice.
    Subtree_L(hWnd, tree);
    for (HWND x : tree)
      if (Window* w = W_L(x)) w->destroying = true;
  }
  {
    // Capture and focus leave the dying windows first.
    HWND cap = GetCapture();
    if (cap && std::find(tree.begin(), tree.end(), cap) != tree.end()) ReleaseCapture();
    HWND f = GetFocus();
    if (f && std::find(tree.begin(), tree.end(), f) != tree.end()) SetFocus(nullptr);
  }
  // WM_DESTROY runs from parent to child, while the children still exist; WM_NCDESTROY runs from
  // child to parent, so the window itself gets the last one.
  for (HWND x : tree) SendMessage(x, WM_DESTROY, 0, 0);
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) SendMessage(*it, WM_NCDESTROY, 0, 0);
  HWND nextActive = nullptr;
  bool wasActive = false;
  {
    std::lock_guard<std::mutex> g(S().m);
    Window* w = W_L(hWnd);
    Queue* q = QueueOf_L(ThreadId());
    if (w && q && q->active == hWnd) {
      wasActive = true;
      q->active = nullptr;
      Window* o = W_L(w->owner);
      // The owner takes over activation only if it is visible and not being destroyed. It is
      // chosen under the lock but activated after the removal, once the lock is free.
      if (o && (o->style & WS_VISIBLE) && !o->destroying) nextActive = o->h;
    }
    RemoveWindow_L(hWnd);
  }
  if (wasActive && nextActive) SetActiveWindow(nextActive);
  DisplayChanged();
  return TRUE;
}

BOOL IsWindow(HWND hWnd) {
  std::lock_guard<std::mutex> g(S().m);
  return W_L(hWnd) != nullptr;
}

// Stricter than VisibleTree_L: a window whose drawing is switched off by WM_SETREDRAW, or one with
// such an ancestor, is reported as not visible.
BOOL IsWindowVisible(HWND hWnd) {
  std::lock_guard<std::mutex> g(S().m);
  Window* w = W_L(hWnd);
  if (!w) return FALSE;
  while (w) {
    if (!(w->style & WS_VISIBLE) || !w->redraw) return FALSE;
    if (!w->parent) return TRUE;
    w = W_L(w->parent);
  }
  return FALSE;
}

BOOL IsWindowEnabled(HWND hWnd) {
  std::lock_guard<std::mutex> g(S().m);
  Window* w = W_L(hWnd);
  return w && !(w->style & WS_DISABLED);
}

// Returns whether the window was disabled before, not whether the call succeeded; an unknown
// window gives FALSE.
BOOL EnableWindow(HWND hWnd, BOOL Enable) {
  bool wasDisabled;
  {
    std::lock_guard<std::mutex> g(S().m);
    Window* w = W_L(hWnd);
    if (!w) return FALSE;
    wasDisabled = (w->style & WS_DISABLED) != 0;
    if (Enable) w->style &= ~WS_DISABLED;
    else w->style |= WS_DISABLED;
  }
  // Nothing changes when the old state equals the wanted one, so no message is sent. Disabling an
  // already disabled window compares true with true and returns here.
  if (wasDisabled == !Enable) return wasDisabled;
  if (!Enable) {
    HWND f = GetFocus();
    // A disabled window must not keep the keyboard, whether the focus is on itself or on a
    // descendant.
    if (f && (f == hWnd || IsChild(hWnd, f))) SetFocus(nullptr);
    if (GetCapture() == hWnd) ReleaseCapture();
  }
  SendMessage(hWnd, WM_ENABLE, Enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

// Finds descendants at any depth. A window is not its own child, and owned windows do not count.
BOOL IsChild(HWND Parent, HWND hWnd) {
  std::lock_guard<std::mutex> g(S().m);
  Window* w = W_L(hWnd);
  while (w && w->parent) {
    if (w->parent == Parent) return TRUE;
    w = W_L(w->parent);
  }
  return FALSE;
}

// An unknown window has style 0 here, so the answer is FALSE.
BOOL IsIconic(HWND hWnd) { return (GetWindowLong(hWnd, GWL_STYLE) & WS_MINIMIZE) != 0; }
BOOL IsZoomed(HWND hWnd) { return (GetWindowLong(hWnd, GWL_STYLE) & WS_MAXIMIZE) != 0; }

// Gives the owner for a top-level window. Code that wants a true parent tests WS_CHILD first, as
// DefWindowProc does.
HWND GetParent(HWND hWnd) {
  std::lock_guard<std::mutex> g(S().m);
  Window* w = W_L(hWnd);
  if (!w) return nullptr;
  if (w->parent) return w->parent;
  return w->owner;
}

HWND SetParent(HWND Child, HWND NewParent) {
  HWND old;
  bool visible;
  {
    std::lock_guard<std::mutex> g(S().m);
    Window* w = W_L(Child);
    if (!w) return nullptr;
    if (NewParent && NewParent != HWND_MESSAGE) {
      if (!W_L(NewParent) || NewParent == Child) return nullptr;
      // Walks from the new parent up to its root. Meeting the child there would close a loop, and
      // the upward walks in this code would not end.
      for (Window* p = W_L(NewParent); p; p = W_L(p->parent))
        if (p->h == Child) return nullptr;  // no cycles
    }
    old = w->parent;
    visible = VisibleTree_L(w);
    if (visible) {
      if (Window* op = W_L(old)) {
        Region r;
        // The rect is still relative to the old parent's client area, so it marks exactly the spot
        // the child leaves.
        r.SetRect(w->rect);
        InvalidateRegion_L(op, r, true, true);
      }
    }
    // Must come before the parent is changed, because SiblingList_L picks the list from the
    // current parent.
    std::vector<HWND>& sib = SiblingList_L(w);
    sib.erase(std::remove(sib.begin(), sib.end(), Child), sib.end());
    w->messageOnly = NewParent == HWND_MESSAGE;
    // The rect keeps its numbers and is from now on read relative to the new parent, or to the
    // screen when there is none.
    w->parent = (NewParent && NewParent != HWND_MESSAGE) ? NewParent : nullptr;
    if (!w->messageOnly) InsertZ_L(w, HWND_TOP);
    if (VisibleTree_L(w)) {
      Region all;
      all.SetRect(RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top});
      InvalidateRegion_L(w, all, true, true);
      w->ncpaint = true;
    }
  }
  DisplayChanged();
  // GetDesktopWindow is null here, so a window that had no parent gives null on success too.
  return old ? old : GetDesktopWindow();
}

HWND GetAncestor(HWND hWnd, UINT Flags) {
  std::lock_guard<std::mutex> g(S().m);
  Window* w = W_L(hWnd);
  if (!w) return nullptr;
  switch (Flags) {
    case GA_PARENT: return w->parent ? w->parent : GetDesktopWindow();
    case GA_ROOT: return RootOf_L(hWnd);
    case GA_ROOTOWNER: {
      // From the root, goes from owner to owner as long as the next owner still exists.
      Window* r = W_L(RootOf_L(hWnd));
      while (r && r->owner && W_L(r->owner)) r = W_L(r->owner);
      return r ? r->h : nullptr;
    }
  }
  return nullptr;
}

HWND GetWindow(HWND hWnd, UINT Cmd) {
  std::lock_guard<std::mutex> g(S().m);
  Window* w = W_L(hWnd);
  if (!w) return nullptr;
  // These three commands do not need the sibling list, so they also work for a message-only
  // window, which is in none.
  if (Cmd == GW_OWNER) return w->parent ? nullptr : w->owner;
  if (Cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (Cmd == GW_ENABLEDPOPUP) return nullptr;
  std::vector<HWND>& sib = SiblingList_L(w);
  auto it = std::find(sib.begin(), sib.end(), hWnd);
  if (it == sib.end()) return nullptr;
  switch (Cmd) {
    case GW_HWNDFIRST: return sib.front();
    case GW_HWNDLAST: return sib.back();
    // The list runs from front to back, so next means one step behind and previous one step in
    // front.
    case GW_HWNDNEXT: return (it + 1) == sib.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV: return it == sib.begin() ? nullptr : *(it - 1);
  }
  return nullptr;
}

HWND GetTopWindow(HWND hWnd) {
  if (!hWnd) {
    std::lock_guard<std::mutex> g(S().m);
    return S().topLevels.empty() ? nullptr : S().topLevels.front();
  }
  return GetWindow(hWnd, GW_CHILD);
}

// The desktop is not a window of this layer; top-level windows have no parent.
HWND GetDesktopWindow() { return nullptr; }

// The result is cut to 32 bits, so pointers and handles need the Ptr version of the call.
LONG GetWindowLong(HWND hWnd, int Index) { return (LONG)GetLongImpl(hWnd, Index, 4); }
LONG SetWindowLong(HWND hWnd, int Index, LONG Value) { return (LONG)SetLongImpl(hWnd, Index, Value, 4); }
LONG_PTR GetWindowLongPtr(HWND hWnd, int Index) { return GetLongImpl(hWnd, Index, sizeof(LONG_PTR)); }
LONG_PTR SetWindowLongPtr(HWND hWnd, int Index, LONG_PTR Value) {
  return SetLongImpl(hWnd, Index, Value, sizeof(LONG_PTR));
}

// An unknown window sets the process id to 0 and returns thread 0.
DWORD GetWindowThreadProcessId(HWND hWnd, DWORD* ProcessId) {
  std::lock_guard<std::mutex> g(S().m);
  Window* w = W_L(hWnd);
  if (ProcessId) *ProcessId = w ? GetCurrentProcessId() : 0;
  return w ? w->thread : 0;
}

// With a parent this lists its descendants at all depths; with null, just the top-level windows.
// Proc runs on a copy with the lock free, so it may create or destroy windows. The result is TRUE
// even when Proc ends the walk early.
BOOL EnumChildWindows(HWND Parent, WNDENUMPROC Proc, LPARAM lParam) {
  std::vector<HWND> all;
  {
    std::lock_guard<std::mutex> g(S().m);
    if (Parent) {
      Window* w = W_L(Parent);
      if (!w) return FALSE;
      for (HWND c : w->children) Subtree_L(c, all);
    } else {
      for (HWND t : S().topLevels) all.push_back(t);
    }
  }
  for (HWND h : all)
    if (IsWindow(h) && !Proc(h, lParam)) break;
  return TRUE;
}

BOOL EnumWindows(WNDENUMPROC Proc, LPARAM lParam) { return EnumChildWindows(nullptr, Proc, lParam); }

BOOL EnumThreadWindows(DWORD ThreadId, WNDENUMPROC Proc, LPARAM lParam) {
  std::vector<HWND> all;
  {
    std::lock_guard<std::mutex> g(S().m);
    for (HWND t : S().topLevels)
      if (W_L(t)->thread == ThreadId) all.push_back(t);
  }
  for (HWND h : all)
    if (IsWindow(h) && !Proc(h, lParam)) break;
  return TRUE;
}

// A null argument matches everything. The class is compared without regard to case, the title
// exactly, and the frontmost match wins.
HWND FindWindow(LPCSTR ClassName, LPCSTR WindowName) {
  std::lock_guard<std::mutex> g(S().m);
  std::string cls = ClassName ? Lower(ClassName) : "";
  for (HWND t : S().topLevels) {
    Window* w = W_L(t);
    if (ClassName && w->cls->key != cls) continue;
    if (WindowName && w->text != WindowName) continue;
    return t;
  }
  return nullptr;
}

HWND WindowFromPoint(POINT Point) { return HitTestScreen(Point, true, nullptr); }

// Point is in the parent's client coordinates, the same as the children's rects, so no conversion
// is needed. Only direct children are tested. A point on none of them gives the parent, one
// outside the client area gives null.
HWND ChildWindowFromPointEx(HWND Parent, POINT Point, UINT Flags) {
  std::lock_guard<std::mutex> g(S().m);
  Window* p = W_L(Parent);
  if (!p) return nullptr;
  RECT cr{0, 0, p->client.right - p->client.left, p->client.bottom - p->client.top};
  if (!PtInRect(&cr, Point)) return nullptr;
  for (HWND c : p->children) {
    Window* w = W_L(c);
    if ((Flags & CWP_SKIPINVISIBLE) && !(w->style & WS_VISIBLE)) continue;
    if ((Flags & CWP_SKIPDISABLED) && (w->style & WS_DISABLED)) continue;
    if ((Flags & CWP_SKIPTRANSPARENT) && (w->exstyle & WS_EX_TRANSPARENT)) continue;
    if (PtInRect(&w->rect, Point)) return c;
  }
  return Parent;
}

HWND ChildWindowFromPoint(HWND Parent, POINT Point) { return ChildWindowFromPointEx(Parent, Point, CWP_ALL); }

// Goes through a message, so a window procedure can supply its own text in place of the stored
// one.
int GetWindowText(HWND hWnd, LPSTR Text, int MaxCount) {
  return (int)SendMessage(hWnd, WM_GETTEXT, (WPARAM)MaxCount, (LPARAM)Text);
}
int GetWindowTextLength(HWND hWnd) { return (int)SendMessage(hWnd, WM_GETTEXTLENGTH, 0, 0); }
BOOL SetWindowText(HWND hWnd, LPCSTR Text) { return (BOOL)SendMessage(hWnd, WM_SETTEXT, 0, (LPARAM)Text); }
int GetDlgCtrlID(HWND hWnd) { return (int)GetWindowLongPtr(hWnd, GWLP_ID); }

BOOL SetProp(HWND hWnd, LPCSTR Name, HANDLE Data) {
  std::lock_guard<std::mutex> g(S().m);
  Window* w = W_L(hWnd);
  if (!w || !Name) return FALSE;
  w->props[Name] = Data;
  return TRUE;
}
HANDLE GetProp(HWND hWnd, LPCSTR Name) {
  std::lock_guard<std::mutex> g(S().m);
  Window* w = W_L(hWnd);
  if (!w || !Name) return nullptr;
  auto it = w->props.find(Name);
  return it == w->props.end() ? nullptr : it->second;
}
HANDLE RemoveProp(HWND hWnd, LPCSTR Name) {
  std::lock_guard<std::mutex> g(S().m);
  Window* w = W_L(hWnd);
  if (!w || !Name) return nullptr;
  auto it = w->props.find(Name);
  if (it == w->props.end()) return nullptr;
  HANDLE d = it->second;
  w->props.erase(it);
  return d;
}

// Called with the lock free: cases that need the state take the lock briefly, and those that send
// messages do so after releasing it. Messages without a case give 0.
LRESULT DefWindowProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  switch (Msg) {
    case WM_NCCREATE: {
      auto* cs = (CREATESTRUCT*)lParam;
      if (cs && cs->lpszName) {
        std::lock_guard<std::mutex> g(S().m);
        if (Window* w = W_L(hWnd)) w->text = cs->lpszName;
      }
      return TRUE;
    }
    // Leaves the rectangle as it came, so by default the client area fills the whole window and
    // there is no frame.
    case WM_NCCALCSIZE: return 0;
    // The procedure that finally handles the message closes its handle, and here that is the
    // default one; WM_GESTURE below follows the same rule.
    case WM_TOUCH: CloseTouchInputHandle((HTOUCHINPUT)lParam); return 0;
    case WM_TOUCHHITTESTING: {  // no element of its own: the contact stays where it is
      auto* in = (const TOUCH_HIT_TESTING_INPUT*)lParam;
      TOUCH_HIT_TESTING_PROXIMITY_EVALUATION e{TOUCH_HIT_TESTING_PROXIMITY_FARTHEST, in ? in->point : POINT{}};
      return PackTouchHitTestingProximityEvaluation(in, &e);
    }
    case WM_GESTURE: CloseGestureInfoHandle((HGESTUREINFO)lParam); return 0;
    case WM_CLOSE: DestroyWindow(hWnd); return 0;
    case WM_SETTEXT: {
      std::lock_guard<std::mutex> g(S().m);
      Window* w = W_L(hWnd);
      if (!w) return FALSE;
      w->text = lParam ? (const char*)lParam : "";
      return TRUE;
    }
    case WM_GETTEXT: {
      std::lock_guard<std::mutex> g(S().m);
      Window* w = W_L(hWnd);
      char* buf = (char*)lParam;
      int max = (int)wParam;
      if (!w || !buf || max <= 0) return 0;
      // Leaves room for the closing NUL, so at most max - 1 characters are copied; the count
      // returned excludes it.
      int n = std::min((int)w->text.size(), max - 1);
      std::memcpy(buf, w->text.data(), (size_t)n);
      buf[n] = 0;
      return n;
    }
    case WM_GETTEXTLENGTH: {
      std::lock_guard<std::mutex> g(S().m);
      Window* w = W_L(hWnd);
      return w ? (LRESULT)w->text.size() : 0;
    }
    case WM_SETREDRAW: {
      std::lock_guard<std::mutex> g(S().m);
      Window* w = W_L(hWnd);
      // Only the flag is stored. Switching drawing back on does not repaint the window by itself.
      if (w) w->redraw = wParam != 0;
      return 0;
    }
    case WM_PAINT: {
      if (wParam) return 0;  // painting into a given DC: nothing of our own
      PAINTSTRUCT ps;
      // The empty pair marks the update region as painted; otherwise the window would be asked to
      // paint again and again.
      BeginPaint(hWnd, &ps);
      EndPaint(hWnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      HBRUSH br = (HBRUSH)GetClassLongPtr(hWnd, GCLP_HBRBACKGROUND);
      // Without a class brush nothing is erased, and 0 tells the sender so.
      if (!br) return 0;
      RECT r;
      GetClientRect(hWnd, &r);
      FillRect((HDC)wParam, &r, br);
      return 1;
    }
    case WM_NCHITTEST: {
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      std::lock_guard<std::mutex> g(S().m);
      Window* w = W_L(hWnd);
      if (!w) return HTNOWHERE;
      RECT r = ScreenRect_L(w), c = ScreenClient_L(w);
      if (!PtInRect(&r, pt)) return HTNOWHERE;
      // Inside the window but outside its client area counts as border; the default never reports
      // a caption or a sizing edge.
      return PtInRect(&c, pt) ? HTCLIENT : HTBORDER;
    }
    case WM_SETCURSOR: {
      HWND parent = GetParent(hWnd);
      // A child asks its parent first, and the parent its own, so the outermost window decides
      // before the inner ones.
      if (parent && (GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD) && SendMessage(parent, WM_SETCURSOR, wParam, lParam))
        return TRUE;
      // Kept as a signed short because HTERROR is negative.
      short ht = (short)LOWORD((DWORD)lParam);
      if (ht == HTCLIENT) {
        HCURSOR c = (HCURSOR)GetClassLongPtr(hWnd, GCLP_HCURSOR);
        if (c) SetCursor(c);
        return c ? TRUE : FALSE;
      }
      LPCSTR id = IDC_ARROW;
      switch (ht) {
        case HTLEFT: case HTRIGHT: id = IDC_SIZEWE; break;
        case HTTOP: case HTBOTTOM: id = IDC_SIZENS; break;
        case HTTOPLEFT: case HTBOTTOMRIGHT: id = IDC_SIZENWSE; break;
        case HTTOPRIGHT: case HTBOTTOMLEFT: id = IDC_SIZENESW; break;
      }
      if (ht != HTERROR) SetCursor(LoadCursor(nullptr, id));
      return FALSE;
    }
    case WM_MOUSEACTIVATE: {
      HWND parent = (GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD) ? GetParent(hWnd) : nullptr;
      if (parent) {
        LRESULT r = SendMessage(parent, WM_MOUSEACTIVATE, wParam, lParam);
        // A parent's answer other than 0 overrides the child's default of MA_ACTIVATE.
        if (r) return r;
      }
      return MA_ACTIVATE;
    }
    case WM_ACTIVATE:
      // A minimized window may be activated without taking the keyboard focus.
      if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(hWnd)) SetFocus(hWnd);
      return 0;
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL: {
      // GetParent would return the owner of a top-level window, so the WS_CHILD test stops these
      // messages from travelling on to owners.
      HWND parent = (GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD) ? GetParent(hWnd) : nullptr;
      if (parent) return SendMessage(parent, Msg, wParam, lParam);
      return 0;
    }
    case WM_WINDOWPOSCHANGED: {
      auto* wp = (WINDOWPOS*)lParam;
      RECT c;
      POINT org{0, 0};
      LONG style;
      {
        std::lock_guard<std::mutex> g(S().m);
        Window* w = W_L(hWnd);
        if (!w || !wp) return 0;
        c = w->client;
        org = POINT{w->rect.left + c.left, w->rect.top + c.top};
        style = (LONG)w->style;
      }
      // WM_MOVE and WM_SIZE come from here, so a procedure that handles WM_WINDOWPOSCHANGED itself
      // and does not pass it on receives neither from a change of position. The move reports the
      // client origin, not the window corner.
      if (!(wp->flags & SWP_NOMOVE)) SendMessage(hWnd, WM_MOVE, 0, MAKELPARAM((WORD)org.x, (WORD)org.y));
      // A frame change can alter the client area while the outer size stays, so it sends WM_SIZE
      // as well.
      if (!(wp->flags & SWP_NOSIZE) || (wp->flags & SWP_FRAMECHANGED)) {
        WPARAM type = (style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : (style & WS_MINIMIZE) ? SIZE_MINIMIZED : SIZE_RESTORED;
        SendMessage(hWnd, WM_SIZE, type, MAKELPARAM((WORD)(c.right - c.left), (WORD)(c.bottom - c.top)));
      }
      return 0;
    }
    case WM_NCLBUTTONDOWN: {
      // A press on the caption or a sizing border starts the move/size loop.
      LPARAM pt = lParam;
      // The low four bits of the command carry the edge. HTLEFT to HTBOTTOMRIGHT and the WMSZ
      // values run in the same order, so HTTOP gives 12 - 10 + 1 = 3, which is WMSZ_TOP.
      if (wParam == HTCAPTION) SendMessage(hWnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, pt);
      else if (wParam >= HTLEFT && wParam <= HTBOTTOMRIGHT) SendMessage(hWnd, WM_SYSCOMMAND, SC_SIZE | (wParam - HTLEFT + WMSZ_LEFT), pt);
      return 0;
    }
    case WM_SYSCOMMAND:
      // The low four bits are masked off to find the command; SC_SIZE reads them again for the
      // direction.
      switch (wParam & 0xFFF0) {
        case SC_MOVE: RunSizeMoveLoop(hWnd, 0); break;
        case SC_SIZE: RunSizeMoveLoop(hWnd, (int)(wParam & 0x000F)); break;
        case SC_CLOSE: SendMessage(hWnd, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(hWnd, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(hWnd, SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(hWnd, SW_RESTORE); break;
      }
      return 0;
    case WM_CANCELMODE:
      if (GetCapture() == hWnd) ReleaseCapture();
      return 0;
    case WM_RBUTTONUP: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // The button message carries client coordinates, while WM_CONTEXTMENU expects screen
      // coordinates.
      ClientToScreen(hWnd, &p);
      SendMessage(hWnd, WM_CONTEXTMENU, (WPARAM)hWnd, MAKELPARAM((WORD)p.x, (WORD)p.y));
      return 0;
    }
  }
  return 0;
}

BOOL MoveWindow(HWND hWnd, int X, int Y, int Width, int Height, BOOL Repaint) {
  return SetWindowPos(hWnd, nullptr, X, Y, Width, Height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (Repaint ? 0 : SWP_NOREDRAW));
}

BOOL GetWindowRect(HWND hWnd, LPRECT Rect) {
  std::lock_guard<std::mutex> g(S().m);
  Window* w = W_L(hWnd);
  if (!w || !Rect) return FALSE;
  *Rect = ScreenRect_L(w);
  return TRUE;
}

// The result starts at (0,0), since client coordinates count from the client area's own corner.
BOOL GetClientRect(HWND hWnd, LPRECT Rect) {
  std::lock_guard<std::mutex> g(S().m);
  Window* w = W_L(hWnd);
  if (!w || !Rect) return FALSE;
  *Rect = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  return TRUE;
}

BOOL ClientToScreen(HWND hWnd, LPPOINT Point) {
  std::lock_guard<std::mutex> g(S().m);
  Window* w = W_L(hWnd);
  if (!w || !Point) return FALSE;
  RECT c = ScreenClient_L(w);
  Point->x += c.left;
  Point->y += c.top;
  return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT Point) {
  std::lock_guard<std::mutex> g(S().m);
  Window* w = W_L(hWnd);
  if (!w || !Point) return FALSE;
  RECT c = ScreenClient_L(w);
  Point->x -= c.left;
  Point->y -= c.top;
  return TRUE;
}

// A null window stands for the screen, whose origin is (0,0). Mapping from a client origin at
// (114,128) to one at (104,123) adds 10 to x and 5 to y. The shift is returned packed, so 0 can
// mean no shift or an unknown window.
int MapWindowPoints(HWND From, HWND To, LPPOINT Points, UINT Count) {
  std::lock_guard<std::mutex> g(S().m);
  POINT a{0, 0}, b{0, 0};
  if (From) {
    Window* w = W_L(From);
    if (!w) return 0;
    RECT c = ScreenClient_L(w);
    a = POINT{c.left, c.top};
  }
  if (To) {
    Window* w = W_L(To);
    if (!w) return 0;
    RECT c = ScreenClient_L(w);
    b = POINT{c.left, c.top};
  }
  LONG dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; Points && i < Count; ++i) {
    Points[i].x += dx;
    Points[i].y += dy;
  }
  return (int)MAKELONG((WORD)dx, (WORD)dy);
}

// Runs in stages: complete the request, let the window edit it, apply size limits, compute the
// client area, commit under the lock, then settle focus and report. After the first stage wp
// counts, not the arguments. The window may be destroyed in a handler, so the stages that touch it
// look it up again.
BOOL SetWindowPos(HWND hWnd, HWND InsertAfter, int X, int Y, int Cx, int Cy, UINT Flags) {
  WINDOWPOS wp{hWnd, InsertAfter, X, Y, Cx, Cy, Flags};
  bool isTop;
  {
    std::lock_guard<std::mutex> g(S().m);
    Window* w = W_L(hWnd);
    if (!w) return FALSE;
    // Unused arguments are replaced by the present values, so handlers see a complete rectangle
    // and the new one can be built from wp alone.
    if (Flags & SWP_NOMOVE) { wp.x = w->rect.left; wp.y = w->rect.top; }
    if (Flags & SWP_NOSIZE) { wp.cx = w->rect.right - w->rect.left; wp.cy = w->rect.bottom - w->rect.top; }
    bool vis = (w->style & WS_VISIBLE) != 0;
    // Showing a shown window or hiding a hidden one is dropped, so the remaining flag stands for a
    // real change.
    if (vis && (Flags & SWP_SHOWWINDOW)) wp.flags &= ~SWP_SHOWWINDOW;
    if (!vis && (Flags & SWP_HIDEWINDOW)) wp.flags &= ~SWP_HIDEWINDOW;
    isTop = IsTop_L(w);
  }
  if (!(wp.flags & SWP_NOSENDCHANGING)) SendMessage(hWnd, WM_WINDOWPOSCHANGING, 0, (LPARAM)&wp);
  // Clamped after the message, since the handler may have written other sizes.
  wp.cx = std::max(0, wp.cx);
  wp.cy = std::max(0, wp.cy);
  if (isTop && !(wp.flags & SWP_NOSIZE)) {
    // Sizable top-level windows keep within their tracking limits.
    LONG style = GetWindowLong(hWnd, GWL_STYLE);
    // A popup without a sizing frame is free of these limits and may have whatever size it asks
    // for.
    if ((style & WS_THICKFRAME) || !(style & WS_POPUP)) {
      MINMAXINFO mm{};
      mm.ptMaxSize = POINT{GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED)};
      mm.ptMaxPosition = POINT{-4, -4};
      mm.ptMinTrackSize = POINT{(style & WS_THICKFRAME) ? GetSystemMetrics(SM_CXMINTRACK) : 0,
                                (style & WS_THICKFRAME) ? GetSystemMetrics(SM_CYMINTRACK) : 0};
      mm.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
      SendMessage(hWnd, WM_GETMINMAXINFO, 0, (LPARAM)&mm);
      // The minimum is applied last and wins over a smaller maximum: for 150 with minimum 200 and
      // maximum 100, the result is 200.
      wp.cx = std::max<int>(mm.ptMinTrackSize.x, std::min<int>(wp.cx, mm.ptMaxTrackSize.x));
      wp.cy = std::max<int>(mm.ptMinTrackSize.y, std::min<int>(wp.cy, mm.ptMaxTrackSize.y));
    }
  }
  RECT oldRect, newRect, oldClient;
  {
    std::lock_guard<std::mutex> g(S().m);
    Window* w = W_L(hWnd);
    if (!w) return FALSE;
    // Read only now, because the handlers above may have moved or sized the window themselves.
    oldRect = w->rect;
    oldClient = w->client;
  }
  newRect = RECT{wp.x, wp.y, wp.x + wp.cx, wp.y + wp.cy};
  bool moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
  bool sized = (newRect.right - newRect.left) != (oldRect.right - oldRect.left) ||
               (newRect.bottom - newRect.top) != (oldRect.bottom - oldRect.top);
  // The flags now state what really changes, so DefWindowProc does not send WM_MOVE or WM_SIZE for
  // a request that repeats the current place or size.
  if (!moved) wp.flags |= SWP_NOMOVE;
  if (!sized) wp.flags |= SWP_NOSIZE;
  RECT newClient = oldClient;
  if (sized || (wp.flags & SWP_FRAMECHANGED)) {
    NCCALCSIZE_PARAMS p{};
    // Entry 0 goes in as the new window rectangle and comes back as the new client area; entries 1
    // and 2 give the old window and old client area in the same coordinates.
    p.rgrc[0] = newRect;
    p.rgrc[1] = oldRect;
    p.rgrc[2] = RECT{oldRect.left + oldClient.left, oldRect.top + oldClient.top, oldRect.left + oldClient.right,
                     oldRect.top + oldClient.bottom};
    p.lppos = &wp;
    SendMessage(hWnd, WM_NCCALCSIZE, TRUE, (LPARAM)&p);
    RECT c = p.rgrc[0];
    newClient = RECT{c.left - newRect.left, c.top - newRect.top, c.right - newRect.left, c.bottom - newRect.top};
    if (newClient.right < newClient.left) newClient.right = newClient.left;
    if (newClient.bottom < newClient.top) newClient.bottom = newClient.top;
  }
  bool becameHidden = false, becameShown = false;
  {
    std::lock_guard<std::mutex> g(S().m);
    Window* w = W_L(hWnd);
    if (!w) return FALSE;
    bool wasVisible = VisibleTree_L(w);
    RECT oldScreen = ScreenRect_L(w);
    Window* parent = W_L(w->parent);
    w->rect = newRect;
    w->client = newClient;
    if (!(wp.flags & SWP_NOZORDER) && !w->messageOnly) {
      // The topmost bit must be set before InsertZ_L runs, because that function reads it to
      // choose the group.
      if (wp.hwndInsertAfter == HWND_TOPMOST) w->exstyle |= WS_EX_TOPMOST;
      if (wp.hwndInsertAfter == HWND_NOTOPMOST) w->exstyle &= ~WS_EX_TOPMOST;
      // A window placed behind itself keeps its position.
      if (wp.hwndInsertAfter != hWnd) InsertZ_L(w, wp.hwndInsertAfter);
    }
    if (wp.flags & SWP_SHOWWINDOW) { w->style |= WS_VISIBLE; becameShown = true; }
    if (wp.flags & SWP_HIDEWINDOW) { w->style &= ~WS_VISIBLE; becameHidden = true; }
    bool nowVisible = VisibleTree_L(w);
    bool redraw = !(wp.flags & SWP_NOREDRAW);
    bool zChanged = !(wp.flags & SWP_NOZORDER);
    // The parent repaints the area the window covered before; top-level windows have no parent to
    // do so.
    if (redraw && parent && wasVisible && (moved || sized || becameHidden || zChanged)) {
      Region r;
      r.SetRect(oldRect);
      InvalidateRegion_L(parent, r, true, true);
    }
    if (redraw && nowVisible) {
      int cw = newClient.right - newClient.left, ch = newClient.bottom - newClient.top;
      Region all;
      all.SetRect(RECT{0, 0, cw, ch});
      // A top-level window that only moves keeps its content, while a moved child is repainted
      // whole.
      bool whole = becameShown || (wp.flags & (SWP_FRAMECHANGED | SWP_NOCOPYBITS)) || (moved && !isTop) || zChanged;
      UINT cs = w->cls->style;
      // The class styles ask for a full repaint only when their own dimension changes: CS_HREDRAW
      // for the width, CS_VREDRAW for the height.
      if (sized && (((cs & CS_HREDRAW) && cw != oldClient.right - oldClient.left) ||
                    ((cs & CS_VREDRAW) && ch != oldClient.bottom - oldClient.top)))
        whole = true;
      if (whole) {
        InvalidateRegion_L(w, all, true, true);
        w->ncpaint = true;
      } else if (sized) {
        Region fresh = all;
        // Only the newly gained part is invalid. Growing from 300 by 200 to 340 by 200 repaints
        // the strip from x 300 to 340; pure shrinking leaves nothing to repaint.
        fresh.Subtract(RECT{0, 0, oldClient.right - oldClient.left, oldClient.bottom - oldClient.top});
        if (!fresh.Empty()) InvalidateRegion_L(w, fresh, true, true);
        w->ncpaint = true;
      }
    }
    (void)oldScreen;
  }
  // A hidden window must not keep focus, capture or activation. The focus of a child passes to its
  // parent, activation to an owner that is visible and enabled. This waits until the lock is free,
  // as the functions called here take it themselves.
  if (becameHidden) {
    HWND f = GetFocus();
    if (f && (f == hWnd || IsChild(hWnd, f))) SetFocus(isTop ? nullptr : GetParent(hWnd));
    HWND cap = GetCapture();
    if (cap && (cap == hWnd || IsChild(hWnd, cap))) ReleaseCapture();
    if (isTop && GetActiveWindow() == hWnd) {
      HWND owner = GetWindow(hWnd, GW_OWNER);
      if (owner && IsWindowVisible(owner) && IsWindowEnabled(owner)) SetActiveWindow(owner);
      else SetActiveWindow(nullptr);
    }
  }
  // Sent once the new state is in place, so the handler reads the new rectangles.
  SendMessage(hWnd, WM_WINDOWPOSCHANGED, 0, (LPARAM)&wp);
  if (isTop && !(wp.flags & SWP_NOACTIVATE) && IsWindowVisible(hWnd) &&
      !(GetWindowLong(hWnd, GWL_EXSTYLE) & WS_EX_NOACTIVATE))
    SetActiveWindow(hWnd);
  DisplayChanged();
  return TRUE;
}

// Returns whether the window was visible before. style is a snapshot from the start, so the tests
// below judge the state before this call changed it.
BOOL ShowWindow(HWND hWnd, int CmdShow) {
  LONG style = GetWindowLong(hWnd, GWL_STYLE);
  if (!IsWindow(hWnd)) return FALSE;
  bool wasVisible = (style & WS_VISIBLE) != 0;
  bool isChild = (style & WS_CHILD) != 0;
  // Children are shown without activation, whatever the command.
  UINT noAct = isChild ? SWP_NOACTIVATE : 0;
  auto restoreRect = [&](RECT* out) {
    std::lock_guard<std::mutex> g(S().m);
    Window* w = W_L(hWnd);
    if (w) *out = w->normalRect;
  };
  // Remembers the rectangle only while the window is in its normal state. Going from maximized to
  // minimized thus keeps the last normal rectangle for a later restore.
  auto saveNormal = [&] {
    std::lock_guard<std::mutex> g(S().m);
    Window* w = W_L(hWnd);
    if (w && !(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->normalRect = w->rect;
  };
  // Runs before SetWindowPos, because the WM_SIZE that follows derives its type from these style
  // bits.
  auto setState = [&](DWORD add, DWORD remove) {
    std::lock_guard<std::mutex> g(S().m);
    Window* w = W_L(hWnd);
    if (w) w->style = (w->style & ~remove) | add;
  };
  switch (CmdShow) {
    case SW_HIDE:
      if (!wasVisible) return FALSE;
      SendMessage(hWnd, WM_SHOWWINDOW, FALSE, 0);
      SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return TRUE;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE: {
      if (!wasVisible) SendMessage(hWnd, WM_SHOWWINDOW, TRUE, 0);
      saveNormal();
      setState(WS_MINIMIZE, WS_MAXIMIZE);
      bool act = CmdShow == SW_SHOWMINIMIZED;
      // A minimized window keeps its visible style and is parked far outside the screen.
      SetWindowPos(hWnd, nullptr, -32000, -32000, 160, 28,
                   SWP_SHOWWINDOW | SWP_NOZORDER | SWP_FRAMECHANGED | (act ? noAct : SWP_NOACTIVATE));
      if (CmdShow == SW_MINIMIZE && GetActiveWindow() == hWnd) SetActiveWindow(nullptr);
      return wasVisible;
    }
    case SW_SHOWMAXIMIZED: {
      if (!wasVisible) SendMessage(hWnd, WM_SHOWWINDOW, TRUE, 0);
      saveNormal();
      RECT r{};
      HWND parent = isChild ? GetParent(hWnd) : nullptr;
      if (parent) {
        GetClientRect(parent, &r);
      } else {
        RECT wr;
        GetWindowRect(hWnd, &wr);
        // The rectangle of a minimized window is the parked one, so the monitor is chosen from the
        // saved normal rectangle.
        if (style & WS_MINIMIZE) restoreRect(&wr);
        MONITORINFO mi{};
        mi.cbSize = sizeof(MONITORINFO);
        GetMonitorInfo(MonitorFromRect(&wr, MONITOR_DEFAULTTONEAREST), &mi);
        r = mi.rcWork;
      }
      setState(WS_MAXIMIZE, WS_MINIMIZE);
      SetWindowPos(hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_SHOWWINDOW | SWP_NOZORDER | SWP_FRAMECHANGED | noAct);
      return wasVisible;
    }
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
    case SW_SHOWNOACTIVATE: {
      if (!wasVisible) SendMessage(hWnd, WM_SHOWWINDOW, TRUE, 0);
      UINT act = CmdShow == SW_SHOWNOACTIVATE ? SWP_NOACTIVATE : noAct;
      // Only a minimized or maximized window returns to its saved rectangle; a normal one is shown
      // where it is.
      if (style & (WS_MINIMIZE | WS_MAXIMIZE)) {
        RECT r{};
        restoreRect(&r);
        setState(0, WS_MINIMIZE | WS_MAXIMIZE);
        SetWindowPos(hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_SHOWWINDOW | SWP_NOZORDER | SWP_FRAMECHANGED | act);
      } else {
        SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | act);
      }
      return wasVisible;
    }
    case SW_SHOW:
    case SW_SHOWNA:
    default: {
      if (!wasVisible) SendMessage(hWnd, WM_SHOWWINDOW, TRUE, 0);
      // These commands leave the minimized or maximized state and the rectangle alone; SW_SHOW
      // differs in that it may activate.
      UINT act = CmdShow == SW_SHOW ? noAct : SWP_NOACTIVATE;
      SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | act);
      return wasVisible;
    }
  }
}

BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* P) {
  std::lock_guard<std::mutex> g(S().m);
  Window* w = W_L(hWnd);
  if (!w || !P) return FALSE;
  P->length = sizeof(WINDOWPLACEMENT);
  P->flags = 0;
  bool minmax = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) != 0;
  P->showCmd = (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : (w->style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : SW_SHOWNORMAL;
  // In the normal state the current rectangle is the normal one; normalRect is only brought up to
  // date when ShowWindow leaves that state.
  P->rcNormalPosition = minmax ? w->normalRect : w->rect;
  P->ptMinPosition = w->minPos;
  P->ptMaxPosition = w->maxPos;
  return TRUE;
}

// Stores the normal rectangle first, so that a restore through ShowWindow picks up the new one.
BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* P) {
  if (!P) return FALSE;
  bool minmax;
  {
    std::lock_guard<std::mutex> g(S().m);
    Window* w = W_L(hWnd);
    if (!w) return FALSE;
    w->normalRect = P->rcNormalPosition;
    w->minPos = P->ptMinPosition;
    w->maxPos = P->ptMaxPosition;
    minmax = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) != 0;
  }
  const RECT& r = P->rcNormalPosition;
  switch (P->showCmd) {
    case SW_SHOWMAXIMIZED:
      ShowWindow(hWnd, SW_SHOWMAXIMIZED);
      break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      ShowWindow(hWnd, (int)P->showCmd);
      break;
    case SW_HIDE:
      // A minimized or maximized window is not moved here; its stored rectangle takes effect at
      // the next restore.
      if (!minmax)
        SetWindowPos(hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
      ShowWindow(hWnd, SW_HIDE);
      break;
    default:
      if (minmax) {
        // SW_SHOWNA keeps the state: only the normal rectangle changes.
        if (P->showCmd != SW_SHOWNA) ShowWindow(hWnd, SW_RESTORE);
      } else {
        SetWindowPos(hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
        // SW_SHOWNA on a window that is already visible needs nothing beyond the move above.
        if (P->showCmd != SW_SHOWNA || !IsWindowVisible(hWnd)) ShowWindow(hWnd, (int)P->showCmd);
      }
  }
  return TRUE;
}

// Also activates a top-level window, since SWP_NOACTIVATE is not given.
BOOL BringWindowToTop(HWND hWnd) { return SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }
BOOL CloseWindow(HWND hWnd) { ShowWindow(hWnd, SW_MINIMIZE); return IsWindow(hWnd); }
BOOL OpenIcon(HWND hWnd) { ShowWindow(hWnd, SW_RESTORE); return IsWindow(hWnd); }

// The expected count is ignored; the list grows as needed.
HANDLE BeginDeferWindowPos(int) { return new DeferInfo(); }
HANDLE DeferWindowPos(HANDLE Info, HWND hWnd, HWND InsertAfter, int X, int Y, int Cx, int Cy, UINT Flags) {
  if (!Info) return nullptr;
  static_cast<DeferInfo*>(Info)->items.push_back({hWnd, InsertAfter, X, Y, Cx, Cy, Flags});
  return Info;
}
// Applies the entries one after another in the order they were added, each with its own messages,
// and ignores single failures. The handle is deleted here and must not be used again.
BOOL EndDeferWindowPos(HANDLE Info) {
  if (!Info) return FALSE;
  auto* d = static_cast<DeferInfo*>(Info);
  for (auto& i : d->items) SetWindowPos(i.h, i.after, i.x, i.y, i.cx, i.cy, i.flags);
  delete d;
  return TRUE;
}
}
