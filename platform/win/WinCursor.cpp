/*
 * Keeps the process's cursor state (current shape, show count, clip rectangle) in one
 * mutex-guarded record and passes changes on to the display. Positions asked for by a program are
 * clamped first, then handed to the input layer as mouse moves. Cursors and icons are the same
 * kind of GDI object: standard ones are made once per id and stay, those built from bitmaps own a
 * copy of the pixels and live until destroyed. Calls to the display are made after the record's
 * lock is released.
 */
#include "win/WinCursor.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "win/WinDC.h"
#include "win/WinScreen.h"
#include "display/Display.h"
#include "win/WinState.h"

namespace orbit {
namespace {
struct CursorObject : GdiObject {
  CursorObject() : GdiObject(gkCursor) {}
  int standardId = 0;
  int w = 32, h = 32;
  POINT hot{0, 0};
  std::vector<uint32_t> pixels;
  bool icon = false;
};

// The cursor is shown while showCount is 0 or more. clip has a meaning only while clipped is true.
struct CursorState {
  std::mutex m;
  std::map<int, CursorObject*> standard;
  HCURSOR current = nullptr;
  int showCount = 0;
  bool clipped = false;
  RECT clip{};
};
// Created on first use and never deleted, so it stays usable while other static objects are being
// destroyed.
CursorState& C() {
  static CursorState* s = new CursorState();
  return *s;
}

// The bounding box of the monitors, so it can include areas that no monitor covers. It stays empty
// when there are no monitors.
RECT VirtualScreen() {
  RECT r{0, 0, 0, 0};
  bool first = true;
  for (const MonitorConfig& m : GetMonitors()) {
    if (first) { r = m.bounds; first = false; continue; }
    UnionRect(&r, &r, &m.bounds);
  }
  return r;
}

// Right and bottom edges are exclusive: with a clip of 0 to 100, x = 100 becomes 99. An axis with
// no extent leaves that coordinate as it was.
POINT Clamp(POINT p) {
  RECT r;
  {
    std::lock_guard<std::mutex> g(C().m);
    r = C().clipped ? C().clip : VirtualScreen();
  }
  if (r.right > r.left) p.x = std::max(r.left, std::min(p.x, r.right - 1));
  if (r.bottom > r.top) p.y = std::max(r.top, std::min(p.y, r.bottom - 1));
  return p;
}
}  // namespace

bool CursorDetails(HCURSOR Cursor, int* StandardId, int* Width, int* Height, POINT* Hotspot) {
  auto* c = static_cast<CursorObject*>(LookupGdiObject(Cursor, gkCursor));
  if (!c) return false;
  if (StandardId) *StandardId = c->standardId;
  if (Width) *Width = c->w;
  if (Height) *Height = c->h;
  if (Hotspot) *Hotspot = c->hot;
  return true;
}
bool CursorPixels(HCURSOR Cursor, std::vector<uint32_t>* Pixels) {
  auto* c = static_cast<CursorObject*>(LookupGdiObject(Cursor, gkCursor));
  if (!c || !Pixels) return false;
  *Pixels = c->pixels;
  return true;
}
}  // namespace orbit

using namespace orbit;

extern "C" {
// The display's own answer comes first; the position tracked by the input layer serves when the
// display has none.
BOOL GetCursorPos(LPPOINT Point) {
  if (!Point) return FALSE;
  POINT p;
  if (display::Current()->QueryCursorPos(&p)) {
    *Point = p;
    return TRUE;
  }
  *Point = win::CursorPos();
  return TRUE;
}

BOOL SetCursorPos(int X, int Y) {
  POINT p = Clamp(POINT{X, Y});
  display::Current()->CursorMoved(p);
  win::InputMouseMove(p);
  return TRUE;
}

BOOL GetPhysicalCursorPos(LPPOINT Point) { return GetCursorPos(Point); }
BOOL SetPhysicalCursorPos(int X, int Y) { return SetCursorPos(X, Y); }

int ShowCursor(BOOL Show) {
  int count;
  {
    std::lock_guard<std::mutex> g(C().m);
    C().showCount += Show ? 1 : -1;
    count = C().showCount;
  }
  // Visibility can change only between 0 and -1, so other counts are not reported. Going from -1
  // to -2 is silent, while -2 to -1 reports hidden once more.
  if (count == -1 || count == 0) display::Current()->CursorVisibility(count >= 0);
  return count;
}

BOOL ClipCursor(const RECT* Rect) {
  {
    std::lock_guard<std::mutex> g(C().m);
    C().clipped = Rect != nullptr;
    if (Rect) C().clip = *Rect;
  }
  display::Current()->CursorClipChanged(Rect);
  if (Rect) {
    // A cursor already inside the new rectangle causes no mouse move.
    POINT p = win::CursorPos(), q = Clamp(p);
    if (p.x != q.x || p.y != q.y) win::InputMouseMove(q);
  }
  return TRUE;
}

BOOL GetClipCursor(LPRECT Rect) {
  if (!Rect) return FALSE;
  std::lock_guard<std::mutex> g(C().m);
  *Rect = C().clipped ? C().clip : RECT{};
  if (!C().clipped) {
    // The mutex is free while the monitors are read, and must be locked again because the guard
    // unlocks it on leaving.
    C().m.unlock();
    *Rect = VirtualScreen();
    C().m.lock();
  }
  return TRUE;
}

HCURSOR SetCursor(HCURSOR Cursor) {
  HCURSOR old;
  {
    std::lock_guard<std::mutex> g(C().m);
    old = C().current;
    C().current = Cursor;
  }
  if (old != Cursor) display::Current()->CursorShapeChanged(Cursor);
  return old;
}

HCURSOR GetCursor() {
  std::lock_guard<std::mutex> g(C().m);
  return C().current;
}

BOOL GetCursorInfo(CURSORINFO* Info) {
  if (!Info || Info->cbSize < 20) return FALSE;  // 20: the record's size in 32-bit programs
  POINT p = win::CursorPos();
  std::lock_guard<std::mutex> g(C().m);
  Info->flags = C().showCount >= 0 ? CURSOR_SHOWING : 0;
  Info->hCursor = C().current;
  Info->ptScreenPos = p;
  return TRUE;
}

HCURSOR LoadCursor(HINSTANCE Instance, LPCSTR Name) {
  uintptr_t id = (uintptr_t)Name;
  // Name carries an integer id, not a string, so it is range-checked and never dereferenced.
  if (Instance || id < 32512 || id > 32651) return nullptr;
  std::lock_guard<std::mutex> g(C().m);
  auto it = C().standard.find((int)id);
  if (it != C().standard.end()) return (HCURSOR)(GdiObject*)it->second;
  auto* c = new CursorObject();
  c->standardId = (int)id;
  // The stock mark makes DestroyCursor leave this shared object alone, so the pointer in the map
  // stays valid.
  c->stock = true;
  RegisterGdiObject(c);
  C().standard[(int)id] = c;
  return (HCURSOR)(GdiObject*)c;
}

HICON CreateIconIndirect(PICONINFO Info) {
  if (!Info) return nullptr;
  auto* color = static_cast<BitmapObject*>(LookupGdiObject(Info->hbmColor, gkBitmap));
  auto* mask = static_cast<BitmapObject*>(LookupGdiObject(Info->hbmMask, gkBitmap));
  BitmapObject* src = color ? color : mask;
  if (!src) return nullptr;
  auto* c = new CursorObject();
  c->icon = Info->fIcon != 0;
  c->w = src->Width();
  // Without a colour bitmap the mask holds two images, one above the other: a 32 x 64 mask gives a
  // 32 x 32 cursor.
  c->h = color ? src->Height() : src->Height() / 2;
  c->hot = POINT{(LONG)Info->xHotspot, (LONG)Info->yHotspot};
  if (src->Pixels() && src->BitsPerPixel() == 32) {
    c->pixels.resize((size_t)c->w * (size_t)c->h);
    // Copied row by row because the source's stride may differ from the width; the result is
    // tightly packed.
    for (int y = 0; y < c->h; ++y) {
      const uint32_t* row = (const uint32_t*)((const uint8_t*)src->Pixels() + (ptrdiff_t)src->StrideBytes() * y);
      std::copy(row, row + c->w, c->pixels.begin() + (long)y * c->w);
    }
  }
  RegisterGdiObject(c);
  return (HICON)(GdiObject*)c;
}

BOOL GetIconInfo(HICON Icon, PICONINFO Info) {
  auto* c = static_cast<CursorObject*>(LookupGdiObject(Icon, gkCursor));
  if (!c || !Info) return FALSE;
  *Info = ICONINFO{c->icon, (DWORD)c->hot.x, (DWORD)c->hot.y, nullptr, nullptr};
  // Copies the caller owns: the colour pixels top-down at 32 bpp.
  if (!c->pixels.empty()) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = c->w;
    // A negative height asks for a top-down bitmap, matching the stored row order, and 32-bit rows
    // have no padding, so one copy fills it.
    bi.bmiHeader.biHeight = -c->h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    Info->hbmColor = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (Info->hbmColor && bits) std::copy(c->pixels.begin(), c->pixels.end(), (uint32_t*)bits);
  }
  return TRUE;
}

BOOL DestroyCursor(HCURSOR Cursor) {
  auto* c = static_cast<CursorObject*>(LookupGdiObject(Cursor, gkCursor));
  if (!c) return FALSE;
  if (c->stock) return TRUE;
  {
    std::lock_guard<std::mutex> g(C().m);
    // The current handle is dropped before the delete, so GetCursor cannot return a freed object.
    if (C().current == Cursor) C().current = nullptr;
  }
  UnregisterGdiObject(c);
  delete c;
  return TRUE;
}

BOOL DestroyIcon(HICON Icon) { return DestroyCursor((HCURSOR)Icon); }
}
