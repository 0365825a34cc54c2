/*
 * Keeps track of what each window still has to repaint, turns that into paint messages, and
 * scrolls pixels already drawn. Invalidation adds to a window's update region and its erase and
 * ncpaint flags, validation takes away from them, and BeginPaint collects and clears them for one
 * paint. This state is guarded by S().m, which the functions ending in _L expect to be held
 * already. Messages are sent only after the lock is released, because a window procedure may call
 * straight back into these functions.
 */
#include "win/WinPaint.h"

#include <algorithm>

#include "win/WinState.h"

namespace orbit::win {

// Fits the window's pixel buffer to its rectangle, keeping the top-left part that old and new size
// share; new pixels start at 0.
void EnsureSurface_L(Window* w) {
  int nw = std::max(0, (int)(w->rect.right - w->rect.left)), nh = std::max(0, (int)(w->rect.bottom - w->rect.top));
  if (w->surfW == nw && w->surfH == nh && (int)w->surface.size() == nw * nh) return;
  // At most 2^26 pixels: 8192 x 8192 is just allowed, while 8193 x 8192 leaves the window with an
  // empty surface.
  if ((int64_t)nw * nh > (1 << 26)) { nw = 0; nh = 0; }
  std::vector<uint32_t> s((size_t)nw * (size_t)nh, 0);
  int cw = std::min(nw, w->surfW), ch = std::min(nh, w->surfH);
  // Copied row by row because the row length changes: growing from 100 to 120 wide, row 2 moves
  // from index 200 to 240.
  for (int y = 0; y < ch; ++y)
    std::copy(w->surface.begin() + (long)y * w->surfW, w->surface.begin() + (long)y * w->surfW + cw,
              s.begin() + (long)y * nw);
  w->surface.swap(s);
  w->surfW = nw;
  w->surfH = nh;
}

// Works in screen coordinates from the window up to its root, at each level cutting away what the
// ancestors clip and the siblings in front cover. The result is in client coordinates, and empty
// if the window or an ancestor is hidden.
Region VisibleClient_L(const Window* w, bool clipChildren) {
  Region out;
  if (!VisibleTree_L(w)) return out;
  RECT c = ScreenClient_L(w);
  out.SetRect(c);
  const Window* cur = w;
  while (cur) {
    RECT wr = ScreenRect_L(cur);
    out.Intersect(wr);
    if (cur->hasWindowRgn) {
      // A window region is stored relative to the window's top-left corner, so it is shifted to
      // the screen before use.
      Region wr2 = cur->windowRgn;
      wr2.Offset(wr.left, wr.top);
      out.Intersect(wr2);
    }
    Window* p = W_L(cur->parent);
    if (!p) break;
    out.Intersect(ScreenClient_L(p));
    // Siblings above cur hide it.
    for (HWND s : p->children) {
      // The children list runs from front to back, so only siblings listed before cur can cover
      // it.
      if (s == cur->h) break;
      Window* sw = W_L(s);
      if (sw && (sw->style & WS_VISIBLE)) out.Subtract(ScreenRect_L(sw));
    }
    cur = p;
  }
  if (clipChildren)
    for (HWND k : w->children) {
      Window* kw = W_L(k);
      if (kw && (kw->style & WS_VISIBLE)) out.Subtract(ScreenRect_L(kw));
    }
  out.Offset(-c.left, -c.top);
  return out;
}

// Takes r in client coordinates. A hidden window records nothing, and erase can only be switched
// on here, so an earlier request to erase survives a later call without it.
void InvalidateRegion_L(Window* w, const Region& r, bool erase, bool children) {
  if (!VisibleTree_L(w)) return;
  int cw = w->client.right - w->client.left, ch = w->client.bottom - w->client.top;
  Region add = r;
  add.Intersect(RECT{0, 0, cw, ch});
  if (!add.Empty()) {
    w->update.Unite(add);
    if (erase) w->erase = true;
    Notify_L(QueueOf_L(w->thread));
  }
  if (!children) return;
  for (HWND k : w->children) {
    Window* kw = W_L(k);
    if (!kw || !(kw->style & WS_VISIBLE)) continue;
    Region part = add;
    part.Intersect(kw->rect);
    if (part.Empty()) continue;
    // A child's rect is in the parent's client coordinates and its client is relative to that
    // rect. With rect at (50, 40) and client at (2, 2), parent point (60, 50) becomes (8, 8).
    part.Offset(-(kw->rect.left + kw->client.left), -(kw->rect.top + kw->client.top));
    InvalidateRegion_L(kw, part, erase, true);
    // A client area that differs from the window's own box means there is a frame, which needs
    // painting too.
    if (kw->client.left || kw->client.top || kw->client.right != kw->rect.right - kw->rect.left ||
        kw->client.bottom != kw->rect.bottom - kw->rect.top)
      kw->ncpaint = true;
  }
}

namespace {
// A null r validates everything, including the frame; a region leaves ncpaint alone, as it covers
// client area only.
void Validate_L(Window* w, const Region* r, bool children) {
  if (r) w->update.Subtract(*r);
  else w->update.rects.clear();
  if (w->update.Empty()) w->erase = false;
  if (!r) w->ncpaint = false;
  if (!children) return;
  for (HWND k : w->children) {
    Window* kw = W_L(k);
    if (!kw) continue;
    if (!r) { Validate_L(kw, nullptr, true); continue; }
    Region part = *r;
    part.Intersect(kw->rect);
    if (part.Empty()) continue;
    part.Offset(-(kw->rect.left + kw->client.left), -(kw->rect.top + kw->client.top));
    Validate_L(kw, &part, true);
  }
}

// Paints the parent before its children. The child handles are copied because a paint handler may
// create or destroy windows; one that has vanished is skipped by the lookup.
void UpdateNow(HWND h, bool children) {
  bool need;
  std::vector<HWND> kids;
  {
    std::lock_guard<std::mutex> g(S().m);
    Window* w = W_L(h);
    if (!w) return;
    need = (!w->update.Empty() || w->ncpaint) && VisibleTree_L(w) && w->redraw;
    if (children) kids = w->children;
  }
  if (need) SendMessage(h, WM_PAINT, 0, 0);
  for (HWND k : kids) UpdateNow(k, true);
}
}  // namespace
}  // namespace orbit::win

using namespace orbit;
using namespace orbit::win;

extern "C" {
HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT Paint) {
  Region update;
  bool erase, nc;
  RECT client;
  {
    std::lock_guard<std::mutex> g(S().m);
    Window* w = W_L(hWnd);
    if (!w) return nullptr;
    // The pending state is taken and cleared before any message goes out, so whatever the handlers
    // invalidate meanwhile is kept for the next paint.
    update = w->update;
    erase = w->erase;
    nc = w->ncpaint;
    w->update.rects.clear();
    w->erase = false;
    w->ncpaint = false;
    client = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  }
  if (nc) SendMessage(hWnd, WM_NCPAINT, 1, 0);
  HDC dc = CreatePaintDC(hWnd, update);
  bool erased = false;
  if (erase && dc) erased = SendMessage(hWnd, WM_ERASEBKGND, (WPARAM)dc, 0) != 0;
  if (Paint) {
    *Paint = PAINTSTRUCT{};
    Paint->hdc = dc;
    // Set only if erasing was asked for and WM_ERASEBKGND returned 0, which leaves the background
    // to the painter.
    Paint->fErase = erase && !erased;
    // rcPaint is one bounding box: pieces (0, 0)-(10, 10) and (50, 50)-(60, 60) give (0, 0)-(60,
    // 60).
    RECT b = update.Box();
    IntersectRect(&Paint->rcPaint, &b, &client);
  }
  return dc;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* Paint) {
  if (Paint && Paint->hdc) ReleaseDC(hWnd, Paint->hdc);
  return TRUE;
}

BOOL RedrawWindow(HWND hWnd, const RECT* Update, HRGN UpdateRgn, UINT Flags) {
  if (!hWnd) {
    std::vector<HWND> tops;
    {
      std::lock_guard<std::mutex> g(S().m);
      // Copied so that the lock is free again when the nested calls take it.
      tops = S().topLevels;
    }
    for (HWND t : tops) RedrawWindow(t, Update, UpdateRgn, Flags | RDW_ALLCHILDREN);
    return TRUE;
  }
  bool updateNow = false, withChildren = false;
  {
    std::lock_guard<std::mutex> g(S().m);
    Window* w = W_L(hWnd);
    if (!w) return FALSE;
    Region r;
    if (Region* ur = RegionOf(UpdateRgn)) r = *ur;
    else if (Update) r.SetRect(*Update);
    else r.SetRect(RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top});
    // RDW_ALLCHILDREN wins over RDW_NOCHILDREN; with neither, children are included unless the
    // window has WS_CLIPCHILDREN.
    bool children = (Flags & RDW_ALLCHILDREN) || (!(Flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
    if (Flags & RDW_INVALIDATE) {
      InvalidateRegion_L(w, r, (Flags & RDW_ERASE) != 0, children);
      if ((Flags & RDW_FRAME) && VisibleTree_L(w)) {
        w->ncpaint = true;
        Notify_L(QueueOf_L(w->thread));
      }
    } else if (Flags & RDW_VALIDATE) {
      // With neither region nor rectangle, null is passed instead of the client area, so that the
      // frame is validated as well.
      Validate_L(w, (UpdateRgn || Update) ? &r : nullptr, children);
      if (Flags & RDW_NOFRAME) w->ncpaint = false;
    }
    if (Flags & RDW_NOERASE) w->erase = false;
    updateNow = (Flags & (RDW_UPDATENOW | RDW_ERASENOW)) != 0;
    withChildren = children;
  }
  if (updateNow) UpdateNow(hWnd, withChildren);
  return TRUE;
}

BOOL InvalidateRect(HWND hWnd, const RECT* Rect, BOOL Erase) {
  return RedrawWindow(hWnd, Rect, nullptr, RDW_INVALIDATE | (Erase ? RDW_ERASE : 0));
}

BOOL InvalidateRgn(HWND hWnd, HRGN Rgn, BOOL Erase) {
  if (!Rgn) return InvalidateRect(hWnd, nullptr, Erase);
  return RedrawWindow(hWnd, nullptr, Rgn, RDW_INVALIDATE | (Erase ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND hWnd, const RECT* Rect) {
  return RedrawWindow(hWnd, Rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL ValidateRgn(HWND hWnd, HRGN Rgn) {
  return RedrawWindow(hWnd, nullptr, Rgn, RDW_VALIDATE | RDW_NOCHILDREN);
}

int GetUpdateRgn(HWND hWnd, HRGN Rgn, BOOL Erase) {
  Region* out = RegionOf(Rgn);
  if (!out) return RGN_ERROR;
  bool sendErase = false;
  {
    std::lock_guard<std::mutex> g(S().m);
    Window* w = W_L(hWnd);
    if (!w) return RGN_ERROR;
    out->rects = w->update.rects;
    sendErase = Erase && w->erase;
  }
  if (sendErase) {
    HDC dc = GetDCEx(hWnd, Rgn, DCX_INTERSECTRGN);
    if (SendMessage(hWnd, WM_ERASEBKGND, (WPARAM)dc, 0)) {
      std::lock_guard<std::mutex> g(S().m);
      // Looked up again, since the window may have been destroyed while it handled the message.
      if (Window* w = W_L(hWnd)) w->erase = false;
    }
    ReleaseDC(hWnd, dc);
  }
  return out->Complexity();
}

BOOL GetUpdateRect(HWND hWnd, LPRECT Rect, BOOL Erase) {
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  int k = GetUpdateRgn(hWnd, r, Erase);
  if (Rect) GetRgnBox(r, Rect);
  DeleteObject(r);
  return k != RGN_ERROR && k != NULLREGION;
}

BOOL UpdateWindow(HWND hWnd) {
  UpdateNow(hWnd, false);
  // Asked after painting, so the result is FALSE if the paint handler destroyed the window.
  return IsWindow(hWnd);
}

// Only one window can be locked at a time: a second lock fails until a null hWnd releases the
// first.
BOOL LockWindowUpdate(HWND hWnd) {
  HWND old;
  {
    std::lock_guard<std::mutex> g(S().m);
    old = S().lockUpdate;
    if (hWnd) {
      if (old || !W_L(hWnd)) return FALSE;
      S().lockUpdate = hWnd;
      return TRUE;
    }
    if (!old) return FALSE;
    S().lockUpdate = nullptr;
  }
  // What was drawn meanwhile was not shown: repaint the window.
  RedrawWindow(old, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
  return TRUE;
}

int ScrollWindowEx(HWND hWnd, int Dx, int Dy, const RECT* Scroll, const RECT* Clip, HRGN Update,
                   LPRECT UpdateRect, UINT Flags) {
  Region uncovered;
  std::vector<HWND> movedChildren;
  {
    std::lock_guard<std::mutex> g(S().m);
    Window* w = W_L(hWnd);
    if (!w) return RGN_ERROR;
    RECT client{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    RECT s = Scroll ? *Scroll : client, c = Clip ? *Clip : client;
    IntersectRect(&s, &s, &client);
    IntersectRect(&c, &c, &client);
    Region area;
    area.SetRect(s);
    area.Intersect(c);
    Region vis = VisibleClient_L(w, (w->style & WS_CLIPCHILDREN) != 0);
    // Pixels: what is visible inside the scroll area moves by (Dx, Dy), kept inside the clip.
    Region src = area;
    src.Intersect(vis);
    Region dst = src;
    dst.Offset(Dx, Dy);
    dst.Intersect(c);
    dst.Intersect(vis);
    Window* root = W_L(RootOf_L(hWnd));
    if (root && !root->messageOnly && !dst.Empty()) {
      EnsureSurface_L(root);
      POINT o = ClientOriginInRoot_L(w);
      // Source and target may overlap. Moving down 10 rows in place, row 20 would read row 10
      // after row 0 had already overwritten it.
      std::vector<uint32_t> copy = root->surface;
      int sw = root->surfW, sh = root->surfH;
      for (const RECT& q : dst.rects)
        for (int y = q.top; y < q.bottom; ++y)
          for (int x = q.left; x < q.right; ++x) {
            int bx = x + o.x, by = y + o.y, sx = bx - Dx, sy = by - Dy;
            if (bx < 0 || by < 0 || bx >= sw || by >= sh || sx < 0 || sy < 0 || sx >= sw || sy >= sh) continue;
            root->surface[(size_t)by * sw + bx] = copy[(size_t)sy * sw + sx];
          }
    }
    // Whatever received no moved pixels needs painting: a fully visible client 100 high scrolled
    // by Dy -10 fills rows 0 to 89 and uncovers 90 to 99.
    uncovered = area;
    uncovered.Subtract(dst);
    // A pending update region inside the scroll area moves along.
    Region pend = w->update;
    pend.Intersect(area);
    if (!pend.Empty()) {
      w->update.Subtract(pend);
      pend.Offset(Dx, Dy);
      pend.Intersect(c);
      w->update.Unite(pend);
    }
    // Comes after the pending region has moved, or the newly uncovered strip would be shifted
    // along with it.
    if (Flags & SW_INVALIDATE) InvalidateRegion_L(w, uncovered, (Flags & SW_ERASE) != 0, true);
    if (Flags & SW_SCROLLCHILDREN)
      for (HWND k : w->children) {
        Window* kw = W_L(k);
        if (kw && (!Scroll || (kw->rect.left < s.right && s.left < kw->rect.right && kw->rect.top < s.bottom &&
                               s.top < kw->rect.bottom)))
          movedChildren.push_back(k);
      }
  }
  // Done without the lock, because SetWindowPos sends messages to the child.
  for (HWND k : movedChildren) {
    RECT r;
    GetWindowRect(k, &r);
    POINT p{r.left, r.top};
    ScreenToClient(GetParent(k), &p);
    SetWindowPos(k, nullptr, p.x + Dx, p.y + Dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (Region* u = RegionOf(Update)) u->rects = uncovered.rects;
  if (UpdateRect) *UpdateRect = uncovered.Box();
  DisplayChanged();
  return uncovered.Complexity();
}

BOOL ScrollWindow(HWND hWnd, int Dx, int Dy, const RECT* Scroll, const RECT* Clip) {
  // Children move along only when the whole client area scrolls, not for a given rectangle.
  return ScrollWindowEx(hWnd, Dx, Dy, Scroll, Clip, nullptr, nullptr,
                        SW_INVALIDATE | SW_ERASE | (Scroll ? 0 : SW_SCROLLCHILDREN)) != RGN_ERROR;
}

int SetWindowRgn(HWND hWnd, HRGN Rgn, BOOL Redraw) {
  {
    std::lock_guard<std::mutex> g(S().m);
    Window* w = W_L(hWnd);
    if (!w) return 0;
    Region* r = RegionOf(Rgn);
    w->hasWindowRgn = r != nullptr;
    // The rectangles are copied, so the handle can be deleted below. If the window is unknown, the
    // early return leaves Rgn with the caller.
    w->windowRgn.rects = r ? r->rects : std::vector<RECT>{};
  }
  if (Rgn) DeleteObject(Rgn);  // the system owns the region now
  if (Redraw) RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  DisplayChanged();
  return 1;
}

int GetWindowRgn(HWND hWnd, HRGN Rgn) {
  std::lock_guard<std::mutex> g(S().m);
  Window* w = W_L(hWnd);
  Region* r = RegionOf(Rgn);
  if (!w || !r || !w->hasWindowRgn) return RGN_ERROR;
  r->rects = w->windowRgn.rects;
  return r->Complexity();
}
}
