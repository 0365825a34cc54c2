/*
 * Implements device contexts and the drawing calls that write pixels into 32-bit buffers. A call
 * turns its handle into a DC, adds the viewport and window origins to get device coordinates, then
 * adds the DC's place in its buffer: a window draws into the surface of its root window, a memory
 * DC into its selected bitmap. What may be written is the visible region cut by the program's
 * clip, if one is set. Windows and their surfaces are reached under the window layer's lock;
 * functions ending in _L expect it to be held already.
 */
#include "win/WinDC.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "win/WinScreen.h"
#include "win/WinState.h"

namespace orbit {
namespace {
// Stands for "no clip" where a real region is needed, as when excluding a rectangle. Half the
// integer range leaves room to offset the edges without overflow.
const RECT kAll{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};

// One SaveDC level. SaveDC fills it by position, so the order of the fields must match its
// initializer list. The handles are not owned.
struct SavedState {
  bool hasClip;
  Region clip;
  POINT winOrg, vpOrg;
  HGDIOBJ brush, pen, font, bitmap;
  COLORREF text, bk, dcBrush;
  int bkMode;
  POINT pos;
};

// vis comes from the window or the selected bitmap, clip from the program; they are kept apart so
// that removing the clip brings back the full visible region. Selected handles are borrowed, and
// deleting the DC does not delete them.
struct DCObject : GdiObject {
  DCObject() : GdiObject(gkDC) {}
  HWND hwnd = nullptr;
  bool windowDC = false;  // whole window, not only the client area
  bool memory = false;
  bool paint = false;
  HGDIOBJ bitmap = nullptr;
  Region vis;  // device coordinates
  bool hasClip = false;
  Region clip;  // device coordinates
  POINT winOrg{}, vpOrg{};
  HGDIOBJ brush = nullptr, pen = nullptr, font = nullptr;
  COLORREF text = 0, bk = 0xFFFFFF, dcBrush = 0xFFFFFF;
  int bkMode = OPAQUE;
  POINT pos{};  // current position of MoveToEx and LineTo
  std::vector<SavedState> saved;
};

// Has a size but no pixels, so Target_L refuses it and drawing on a memory DC that still holds it
// changes nothing.
struct StockBitmap : BitmapObject {
  uint32_t* Pixels() override { return nullptr; }
  int Width() const override { return 1; }
  int Height() const override { return 1; }
  int StrideBytes() const override { return 4; }
};

BrushObject* MakeStockBrush(COLORREF c, bool null = false) {
  auto* b = new BrushObject();
  b->color = c;
  b->null = null;
  b->stock = true;
  RegisterGdiObject(b);
  return b;
}

PenObject* MakeStockPen(COLORREF c, bool null = false) {
  auto* p = new PenObject();
  p->color = c;
  p->null = null;
  p->stock = true;
  RegisterGdiObject(p);
  return p;
}

// The table is built once, on the first request from any thread. Slots without an object stay
// null, as does the result for an index outside the table.
HGDIOBJ Stock(int index) {
  static HGDIOBJ objs[19] = {};
  static std::once_flag once;
  std::call_once(once, [] {
    objs[WHITE_BRUSH] = MakeStockBrush(RGB(255, 255, 255));
    objs[LTGRAY_BRUSH] = MakeStockBrush(RGB(192, 192, 192));
    objs[GRAY_BRUSH] = MakeStockBrush(RGB(128, 128, 128));
    objs[DKGRAY_BRUSH] = MakeStockBrush(RGB(64, 64, 64));
    objs[BLACK_BRUSH] = MakeStockBrush(RGB(0, 0, 0));
    objs[NULL_BRUSH] = MakeStockBrush(0, true);
    objs[DC_BRUSH] = MakeStockBrush(RGB(255, 255, 255));
    objs[WHITE_PEN] = MakeStockPen(RGB(255, 255, 255));
    objs[BLACK_PEN] = MakeStockPen(RGB(0, 0, 0));
    objs[NULL_PEN] = MakeStockPen(0, true);
    auto* bm = new StockBitmap();
    bm->stock = true;
    RegisterGdiObject(bm);
    objs[1 + DC_BRUSH - 1] = objs[DC_BRUSH];
    objs[9] = bm;  // the default bitmap of memory DCs
  });
  if (index < 0 || index >= 19) return nullptr;
  return objs[index];
}
HGDIOBJ DefaultBitmap() { return Stock(9); }

// Null unless the handle is a registered object of the DC kind, which is what makes the downcast
// valid; callers test for null.
DCObject* DCOf(HDC h) { return static_cast<DCObject*>(LookupGdiObject(h, gkDC)); }

// A fixed palette. An index not listed gives 0, which is black.
COLORREF SysColor(int i) {
  switch (i) {
    case COLOR_WINDOW: case COLOR_BTNHIGHLIGHT: case COLOR_HIGHLIGHTTEXT: case COLOR_CAPTIONTEXT:
      return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT: case COLOR_BTNTEXT: case COLOR_MENUTEXT: case COLOR_INFOTEXT: case COLOR_WINDOWFRAME:
    case COLOR_3DDKSHADOW:
      return RGB(0, 0, 0);
    case COLOR_BTNFACE: case COLOR_MENU: case COLOR_ACTIVEBORDER: case COLOR_INACTIVEBORDER: case COLOR_MENUBAR:
      return RGB(240, 240, 240);
    case COLOR_BTNSHADOW: return RGB(160, 160, 160);
    case COLOR_GRAYTEXT: return RGB(109, 109, 109);
    case COLOR_3DLIGHT: return RGB(227, 227, 227);
    case COLOR_HIGHLIGHT: case COLOR_MENUHILIGHT: case COLOR_HOTLIGHT: return RGB(0, 120, 215);
    case COLOR_ACTIVECAPTION: case COLOR_GRADIENTACTIVECAPTION: return RGB(153, 180, 209);
    case COLOR_INACTIVECAPTION: case COLOR_GRADIENTINACTIVECAPTION: return RGB(191, 205, 219);
    case COLOR_INACTIVECAPTIONTEXT: return RGB(0, 0, 0);
    case COLOR_INFOBK: return RGB(255, 255, 225);
    case COLOR_APPWORKSPACE: return RGB(171, 171, 171);
    case COLOR_BACKGROUND: return RGB(0, 0, 0);
    case COLOR_SCROLLBAR: return RGB(200, 200, 200);
  }
  return 0;
}

// Brush colour; false for a null brush.
bool BrushColor(HBRUSH b, DCObject* dc, COLORREF* out) {
  uintptr_t v = (uintptr_t)b;
  // Small handle values are system colour indexes plus one, not pointers, so they must be caught
  // before the lookup. COLOR_WINDOW is 5, so the handle value 6 gives white.
  if (v > 0 && v <= 31) {  // (HBRUSH)(COLOR_x + 1)
    *out = SysColor((int)v - 1);
    return true;
  }
  auto* br = static_cast<BrushObject*>(LookupGdiObject(b, gkBrush));
  if (!br || br->null) return false;
  // The DC brush is one shared object, but its colour belongs to each DC, so it is read from
  // there.
  if (b == (HBRUSH)Stock(DC_BRUSH) && dc) { *out = dc->dcBrush; return true; }
  *out = br->sysIndex >= 0 ? SysColor(br->sysIndex) : br->color;
  return true;
}

// Resolves the DC's buffer and device origin; lock held.
bool Target_L(DCObject* dc, uint32_t** bits, int* w, int* h, int* stride, POINT* origin) {
  *origin = POINT{0, 0};
  // A memory DC has no offset within its buffer: device and buffer coordinates are the same.
  if (dc->memory) {
    auto* bm = static_cast<BitmapObject*>(LookupGdiObject(dc->bitmap, gkBitmap));
    if (!bm || !bm->Pixels()) return false;
    *bits = bm->Pixels();
    *w = bm->Width();
    *h = bm->Height();
    *stride = bm->StrideBytes();
    // The callers address pixels as 32-bit words, so bitmaps of another depth are refused even
    // though the outputs are already filled in.
    return bm->BitsPerPixel() == 32;
  }
  win::Window* wnd = win::W_L(dc->hwnd);
  if (!wnd) return false;
  // Child windows have no buffer of their own here; they share the root's, which is why an origin
  // is needed.
  win::Window* root = win::W_L(win::RootOf_L(dc->hwnd));
  if (!root || root->messageOnly) return false;
  // Must come before the surface is tested and its pointer taken. The pointer refers to the
  // vector's own storage, so it holds only while the surface is not resized.
  win::EnsureSurface_L(root);
  if (root->surface.empty()) return false;
  *bits = root->surface.data();
  *w = root->surfW;
  *h = root->surfH;
  *stride = root->surfW * 4;
  // The window's place within its root: a child at screen (150, 120) in a root at (100, 100) gets
  // the origin (50, 20).
  if (dc->windowDC) {
    RECT a = win::ScreenRect_L(wnd), b = win::ScreenRect_L(root);
    *origin = POINT{a.left - b.left, a.top - b.top};
  } else {
    *origin = win::ClientOriginInRoot_L(wnd);
  }
  return true;
}

// Returns a fresh region in device coordinates, so callers may offset and cut it without changing
// the DC.
Region Effective(DCObject* dc) {
  Region r = dc->vis;
  if (dc->hasClip) r.Intersect(dc->clip);
  return r;
}

// Added to a logical point, this gives the device point. With the window origin at (10, 0) and the
// viewport origin at (0, 0), logical x = 10 lands on device x = 0.
POINT LogicalOffset(DCObject* dc) { return POINT{dc->vpOrg.x - dc->winOrg.x, dc->vpOrg.y - dc->winOrg.y}; }

// Gives the default brush and pen and registers the DC. The font stays null until one is selected.
HDC NewDC(DCObject* dc) {
  dc->brush = Stock(WHITE_BRUSH);
  dc->pen = Stock(BLACK_PEN);
  RegisterGdiObject(dc);
  return (HDC)dc;
}

int ClipResult(DCObject* dc) { return Effective(dc).Complexity(); }

// The stride counts bytes, not pixels, and is widened before the multiplication so that the
// product is not limited to int.
inline uint32_t* Row(uint32_t* bits, int stride, int y) {
  return (uint32_t*)((uint8_t*)bits + (ptrdiff_t)stride * y);
}

// A rectangle moved by (Dx, Dy) and kept to a W x H buffer; 64-bit edges, so
// that huge sizes and far origins do not overflow.
RECT BufferBox(int64_t Left, int64_t Top, int64_t Right, int64_t Bottom, int64_t Dx, int64_t Dy, int W, int H) {
  // A rectangle wholly outside collapses to nothing: with W = 100, edges 120 and 150 both become
  // 100. One partly outside is cut: -5 to 10 becomes 0 to 10.
  return RECT{(LONG)std::clamp<int64_t>(Left + Dx, 0, W), (LONG)std::clamp<int64_t>(Top + Dy, 0, H),
              (LONG)std::clamp<int64_t>(Right + Dx, 0, W), (LONG)std::clamp<int64_t>(Bottom + Dy, 0, H)};
}

// Fills the part of a logical rectangle inside the DC's clip.
void FillLogical(DCObject* dc, int64_t Left, int64_t Top, int64_t Right, int64_t Bottom, uint32_t pixel) {
  std::lock_guard<std::mutex> g(win::S().m);
  uint32_t* bits;
  int w, h, stride;
  POINT org;
  // No buffer, such as a window that is gone or the default bitmap, means that nothing is drawn;
  // the caller is not told.
  if (!Target_L(dc, &bits, &w, &h, &stride, &org)) return;
  POINT lo = LogicalOffset(dc);
  Region clip = Effective(dc);
  // The clip is in device coordinates and must move by the buffer origin before it meets the box,
  // which is in buffer coordinates. After the cut each rectangle lies inside the buffer, so the
  // loop needs no bounds checks.
  clip.Offset(org.x, org.y);
  clip.Intersect(BufferBox(Left, Top, Right, Bottom, (int64_t)lo.x + org.x, (int64_t)lo.y + org.y, w, h));
  for (const RECT& q : clip.rects)
    for (int y = q.top; y < q.bottom; ++y) {
      uint32_t* row = Row(bits, stride, y);
      std::fill(row + q.left, row + q.right, pixel);
    }
}

void FillLogical(DCObject* dc, const RECT& r, uint32_t pixel) { FillLogical(dc, r.left, r.top, r.right, r.bottom, pixel); }
}  // namespace

// Gives code that renders by itself the same target and clip as the calls here. bits points at the
// live buffer, not a copy; the clip comes back in buffer coordinates and already kept to the
// buffer.
bool GetDCSurface(HDC hDC, DCSurface* Out) {
  DCObject* dc = DCOf(hDC);
  if (!dc || !Out) return false;
  std::lock_guard<std::mutex> g(win::S().m);
  if (!Target_L(dc, &Out->bits, &Out->width, &Out->height, &Out->strideBytes, &Out->origin)) return false;
  Out->logicalOffset = LogicalOffset(dc);
  Out->clip = Effective(dc);
  Out->clip.Offset(Out->origin.x, Out->origin.y);
  Out->clip.Intersect(RECT{0, 0, Out->width, Out->height});
  return true;
}

// Update is in client coordinates. Drawing through this DC is limited to the part of it that is
// visible, and children are cut out only if the window has WS_CLIPCHILDREN.
HDC CreatePaintDC(HWND hWnd, const Region& Update) {
  auto* dc = new DCObject();
  dc->hwnd = hWnd;
  dc->paint = true;
  {
    std::lock_guard<std::mutex> g(win::S().m);
    win::Window* w = win::W_L(hWnd);
    if (!w) { delete dc; return nullptr; }
    dc->vis = win::VisibleClient_L(w, (w->style & WS_CLIPCHILDREN) != 0);
    dc->vis.Intersect(Update);
  }
  return NewDC(dc);
}
}  // namespace orbit

using namespace orbit;

extern "C" {
// Builds the visible region once, from the window's state at this moment; a DC that is kept does
// not follow later moves or changes of visibility.
HDC GetDCEx(HWND hWnd, HRGN Clip, DWORD Flags) {
  auto* dc = new DCObject();
  dc->hwnd = hWnd;
  dc->windowDC = (Flags & DCX_WINDOW) != 0;
  if (!hWnd) {
    // The screen: no pixels of its own, but its caps can be read.
    dc->memory = true;
    dc->bitmap = DefaultBitmap();
    return NewDC(dc);
  }
  {
    std::lock_guard<std::mutex> g(win::S().m);
    win::Window* w = win::W_L(hWnd);
    if (!w) { delete dc; return nullptr; }
    bool clipChildren = (Flags & DCX_CLIPCHILDREN) || (w->style & WS_CLIPCHILDREN);
    if (dc->windowDC) {
      // Window coordinates: client visibility widened to the window rect.
      Region v = win::VisibleClient_L(w, clipChildren);
      // Moves the region from client to window coordinates, where the frame is added below.
      v.Offset(w->client.left, w->client.top);
      if (win::VisibleTree_L(w)) {
        Region frame;
        frame.SetRect(RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top});
        // Only the frame is added back. Uniting with the whole window would also restore client
        // parts that were cut out, such as those under children.
        frame.Subtract(w->client);
        v.Unite(frame);
      }
      dc->vis = v;
    } else {
      dc->vis = win::VisibleClient_L(w, clipChildren);
    }
    if (Region* r = RegionOf(Clip)) {
      if (Flags & DCX_INTERSECTRGN) dc->vis.Intersect(*r);
      if (Flags & DCX_EXCLUDERGN) dc->vis.Subtract(*r);
    }
  }
  return NewDC(dc);
}

HDC GetDC(HWND hWnd) { return GetDCEx(hWnd, nullptr, 0); }
HDC GetWindowDC(HWND hWnd) { return GetDCEx(hWnd, nullptr, DCX_WINDOW); }

// The window argument is ignored. The DC is freed and its handle is dead afterwards; unlike
// DeleteDC, this also reports a display change once the DC is gone.
int ReleaseDC(HWND, HDC hDC) {
  DCObject* dc = DCOf(hDC);
  if (!dc) return 0;
  UnregisterGdiObject(dc);
  delete dc;
  win::DisplayChanged();
  return 1;
}

HWND WindowFromDC(HDC hDC) {
  DCObject* dc = DCOf(hDC);
  return dc ? dc->hwnd : nullptr;
}

HDC CreateCompatibleDC(HDC) {
  auto* dc = new DCObject();
  dc->memory = true;
  dc->bitmap = DefaultBitmap();
  // One pixel of visible region, matching the default bitmap, until SelectObject sets it to the
  // size of a real one.
  dc->vis.SetRect(RECT{0, 0, 1, 1});
  return NewDC(dc);
}

BOOL DeleteDC(HDC hDC) {
  DCObject* dc = DCOf(hDC);
  if (!dc) return FALSE;
  UnregisterGdiObject(dc);
  delete dc;
  return TRUE;
}

HBITMAP CreateCompatibleBitmap(HDC, int Width, int Height) {
  // The product is taken in 64 bits, since 65536 x 65536 would wrap in 32. The limit is 2^28
  // pixels, so 16384 x 16384 still passes.
  if (Width <= 0 || Height <= 0 || (int64_t)Width * Height > (1 << 28)) return nullptr;
  auto* b = new MemoryBitmap();
  b->w = Width;
  b->h = Height;
  b->bits.assign((size_t)Width * (size_t)Height, 0);
  RegisterGdiObject(b);
  return (HBITMAP)(GdiObject*)b;
}

// Returns the handle that was selected before, so the caller can put it back. A first font gives
// null, because a new DC has none.
HGDIOBJ SelectObject(HDC hDC, HGDIOBJ Obj) {
  DCObject* dc = DCOf(hDC);
  GdiObject* o = LookupGdiObject(Obj);
  if (!dc || !o) return nullptr;
  HGDIOBJ old = nullptr;
  switch (o->kind) {
    case gkBitmap: {
      if (!dc->memory) return nullptr;
      old = dc->bitmap;
      dc->bitmap = Obj;
      auto* bm = static_cast<BitmapObject*>(o);
      // The visible region has to follow the bitmap's size, or drawing would stay limited to the
      // former bitmap's area.
      dc->vis.SetRect(RECT{0, 0, bm->Width(), bm->Height()});
      return old;
    }
    case gkBrush: old = dc->brush; dc->brush = Obj; return old;
    case gkPen: old = dc->pen; dc->pen = Obj; return old;
    case gkFont: old = dc->font; dc->font = Obj; return old;
    // A region is copied into the clip rather than selected, so the result is a region code, not a
    // handle.
    case gkRegion: return (HGDIOBJ)(intptr_t)SelectClipRgn(hDC, (HRGN)Obj);
    default: return nullptr;
  }
}

HGDIOBJ GetCurrentObject(HDC hDC, UINT Type) {
  DCObject* dc = DCOf(hDC);
  if (!dc) return nullptr;
  switch (Type) {
    // A window DC has no bitmap handle to give, as its pixels are in the root's surface.
    case OBJ_BITMAP: return dc->memory ? dc->bitmap : nullptr;
    case OBJ_BRUSH: return dc->brush;
    case OBJ_PEN: return dc->pen;
    case OBJ_FONT: return dc->font;
  }
  return nullptr;
}

// Slot 9 holds the internal default bitmap and is hidden from programs.
HGDIOBJ GetStockObject(int Index) { return Index == 9 ? nullptr : Stock(Index); }

DWORD GetObjectType(HGDIOBJ Obj) {
  GdiObject* o = LookupGdiObject(Obj);
  if (!o) return 0;
  switch (o->kind) {
    case gkRegion: return OBJ_REGION;
    case gkBrush: return OBJ_BRUSH;
    case gkPen: return OBJ_PEN;
    case gkFont: return OBJ_FONT;
    case gkBitmap: return OBJ_BITMAP;
    case gkDC: return static_cast<DCObject*>(o)->memory ? OBJ_MEMDC : OBJ_DC;
    default: return 0;
  }
}

HBRUSH CreateSolidBrush(COLORREF Color) {
  auto* b = new BrushObject();
  b->color = Color & 0xFFFFFF;
  RegisterGdiObject(b);
  return (HBRUSH)(GdiObject*)b;
}

// One shared brush per index, made on first request. It stores the index and not a colour, so
// BrushColor looks the colour up at each use.
HBRUSH GetSysColorBrush(int Index) {
  static HBRUSH brushes[31] = {};
  static std::mutex m;
  if (Index < 0 || Index > 30) return nullptr;
  std::lock_guard<std::mutex> g(m);
  if (!brushes[Index]) {
    auto* b = new BrushObject();
    b->sysIndex = Index;
    b->stock = true;
    RegisterGdiObject(b);
    brushes[Index] = (HBRUSH)(GdiObject*)b;
  }
  return brushes[Index];
}

DWORD GetSysColor(int Index) { return SysColor(Index); }

// Takes effect when a fill uses the DC_BRUSH stock object; other brushes keep their own colour.
COLORREF SetDCBrushColor(HDC hDC, COLORREF Color) {
  DCObject* dc = DCOf(hDC);
  if (!dc) return CLR_INVALID;
  COLORREF old = dc->dcBrush;
  dc->dcBrush = Color;
  return old;
}

namespace {
// The window and viewport origins: set (Offset false) or move one, with the
// old value handed back.
BOOL ChangeOrigin(HDC hDC, POINT DCObject::*Origin, bool Offset, int X, int Y, LPPOINT Old) {
  DCObject* dc = DCOf(hDC);
  if (!dc) return FALSE;
  POINT& o = dc->*Origin;
  // The old value is written out before the origin changes.
  if (Old) *Old = o;
  // Offset adds to the present origin: (5, 5) moved by (10, 0) becomes (15, 5), where setting
  // would give (10, 0).
  o = Offset ? POINT{o.x + X, o.y + Y} : POINT{X, Y};
  return TRUE;
}
BOOL ReadOrigin(HDC hDC, POINT DCObject::*Origin, LPPOINT P) {
  DCObject* dc = DCOf(hDC);
  if (!dc || !P) return FALSE;
  *P = dc->*Origin;
  return TRUE;
}
}  // namespace

BOOL SetWindowOrgEx(HDC hDC, int X, int Y, LPPOINT Old) { return ChangeOrigin(hDC, &DCObject::winOrg, false, X, Y, Old); }
BOOL GetWindowOrgEx(HDC hDC, LPPOINT P) { return ReadOrigin(hDC, &DCObject::winOrg, P); }
BOOL OffsetWindowOrgEx(HDC hDC, int X, int Y, LPPOINT Old) { return ChangeOrigin(hDC, &DCObject::winOrg, true, X, Y, Old); }
BOOL SetViewportOrgEx(HDC hDC, int X, int Y, LPPOINT Old) { return ChangeOrigin(hDC, &DCObject::vpOrg, false, X, Y, Old); }
BOOL GetViewportOrgEx(HDC hDC, LPPOINT P) { return ReadOrigin(hDC, &DCObject::vpOrg, P); }
BOOL OffsetViewportOrgEx(HDC hDC, int X, int Y, LPPOINT Old) { return ChangeOrigin(hDC, &DCObject::vpOrg, true, X, Y, Old); }
BOOL GetDCOrgEx(HDC hDC, LPPOINT P) {
  DCObject* dc = DCOf(hDC);
  if (!dc || !P) return FALSE;
  std::lock_guard<std::mutex> g(win::S().m);
  *P = POINT{0, 0};
  if (win::Window* w = win::W_L(dc->hwnd)) {
    RECT r = dc->windowDC ? win::ScreenRect_L(w) : win::ScreenClient_L(w);
    *P = POINT{r.left, r.top};
  }
  return TRUE;
}

int SelectClipRgn(HDC hDC, HRGN Rgn) { return ExtSelectClipRgn(hDC, Rgn, RGN_COPY); }

int ExtSelectClipRgn(HDC hDC, HRGN Rgn, int Mode) {
  DCObject* dc = DCOf(hDC);
  if (!dc || Mode < RGN_AND || Mode > RGN_COPY) return RGN_ERROR;
  Region* r = RegionOf(Rgn);
  // No region with RGN_COPY removes the clip, which leaves the visible region alone in force; with
  // the other modes it is an error.
  if (!r) {
    if (Mode != RGN_COPY) return RGN_ERROR;
    dc->hasClip = false;
    return ClipResult(dc);
  }
  if (Mode == RGN_COPY) {
    // The rectangles are copied, so the caller's region can be changed or deleted afterwards. They
    // are taken as device coordinates: the DC's origins are not applied.
    dc->clip.rects = r->rects;
  } else {
    Region base;
    // Without a clip the base is the practically unlimited region, so RGN_DIFF cuts a hole in
    // everything and RGN_AND gives the new region itself.
    if (dc->hasClip) base = dc->clip;
    else base.SetRect(kAll);
    base.rects = Region::Combine(base.rects, r->rects, Mode);
    dc->clip = base;
  }
  dc->hasClip = true;
  return ClipResult(dc);
}

int IntersectClipRect(HDC hDC, int Left, int Top, int Right, int Bottom) {
  DCObject* dc = DCOf(hDC);
  if (!dc) return RGN_ERROR;
  POINT lo = LogicalOffset(dc);
  // The arguments are logical, the clip is kept in device coordinates. Changing the origins later
  // therefore does not move a clip already set.
  RECT r{Left + lo.x, Top + lo.y, Right + lo.x, Bottom + lo.y};
  if (!dc->hasClip) { dc->clip.SetRect(kAll); dc->hasClip = true; }
  dc->clip.Intersect(r);
  return ClipResult(dc);
}

int ExcludeClipRect(HDC hDC, int Left, int Top, int Right, int Bottom) {
  DCObject* dc = DCOf(hDC);
  if (!dc) return RGN_ERROR;
  POINT lo = LogicalOffset(dc);
  RECT r{Left + lo.x, Top + lo.y, Right + lo.x, Bottom + lo.y};
  // Subtracting needs something to subtract from, so a DC without a clip first gets the unlimited
  // one.
  if (!dc->hasClip) { dc->clip.SetRect(kAll); dc->hasClip = true; }
  dc->clip.Subtract(r);
  return ClipResult(dc);
}

int OffsetClipRgn(HDC hDC, int X, int Y) {
  DCObject* dc = DCOf(hDC);
  if (!dc) return RGN_ERROR;
  // Only the program's clip moves, by device units; the visible region stays, so the result can
  // shrink or become empty.
  if (dc->hasClip) dc->clip.Offset(X, Y);
  return ClipResult(dc);
}

int GetClipBox(HDC hDC, LPRECT Rect) {
  DCObject* dc = DCOf(hDC);
  if (!dc || !Rect) return RGN_ERROR;
  Region e = Effective(dc);
  POINT lo = LogicalOffset(dc);
  *Rect = e.Box();
  // Back from device to logical coordinates, so the box can be used directly in drawing calls. The
  // box of an empty region is left unshifted.
  if (!e.Empty()) OffsetRect(Rect, -lo.x, -lo.y);
  return e.Complexity();
}

// Answers -1 for a bad handle, 0 when no clip is set (Rgn is then left unchanged) and 1 when the
// clip was copied. The visible region is not part of it.
int GetClipRgn(HDC hDC, HRGN Rgn) {
  DCObject* dc = DCOf(hDC);
  Region* r = RegionOf(Rgn);
  if (!dc || !r) return -1;
  if (!dc->hasClip) return 0;
  r->rects = dc->clip.rects;
  return 1;
}

int GetRandomRgn(HDC hDC, HRGN Rgn, INT Which) {
  DCObject* dc = DCOf(hDC);
  Region* r = RegionOf(Rgn);
  if (!dc || !r) return -1;
  // The visible region is in DC coordinates and is moved to the screen by the window's corner or
  // its client corner, depending on the kind of DC. Another value of Which gives the program's
  // clip, unshifted.
  if (Which == SYSRGN) {
    r->rects = dc->vis.rects;
    std::lock_guard<std::mutex> g(win::S().m);
    if (win::Window* w = win::W_L(dc->hwnd)) {
      RECT o = dc->windowDC ? win::ScreenRect_L(w) : win::ScreenClient_L(w);
      r->Offset(o.left, o.top);
    }
    return 1;
  }
  if (!dc->hasClip) return 0;
  r->rects = dc->clip.rects;
  return 1;
}

BOOL PtVisible(HDC hDC, int X, int Y) {
  DCObject* dc = DCOf(hDC);
  if (!dc) return FALSE;
  POINT lo = LogicalOffset(dc);
  return Effective(dc).Contains(X + lo.x, Y + lo.y);
}

BOOL RectVisible(HDC hDC, const RECT* Rect) {
  DCObject* dc = DCOf(hDC);
  if (!dc || !Rect) return FALSE;
  POINT lo = LogicalOffset(dc);
  RECT r = *Rect;
  OffsetRect(&r, lo.x, lo.y);
  // True when some part of the rectangle is visible, not only when the whole of it is.
  return Effective(dc).Intersects(r);
}

int SaveDC(HDC hDC) {
  DCObject* dc = DCOf(hDC);
  if (!dc) return 0;
  dc->saved.push_back(SavedState{dc->hasClip, dc->clip, dc->winOrg, dc->vpOrg, dc->brush, dc->pen, dc->font,
                                 dc->bitmap, dc->text, dc->bk, dc->dcBrush, dc->bkMode, dc->pos});
  // The new depth is also the level's number, counted from 1, which RestoreDC accepts.
  return (int)dc->saved.size();
}

BOOL RestoreDC(HDC hDC, int Saved) {
  DCObject* dc = DCOf(hDC);
  if (!dc) return FALSE;
  int n = (int)dc->saved.size();
  // A negative number counts back from the newest level: with three saved, -1 gives level 3 and -3
  // gives level 1. Zero fails the test below.
  int level = Saved < 0 ? n + Saved + 1 : Saved;
  if (level < 1 || level > n) return FALSE;
  // Copied out first, because the resize destroys this level along with the later ones.
  SavedState s = dc->saved[(size_t)level - 1];
  dc->saved.resize((size_t)level - 1);
  dc->hasClip = s.hasClip;
  dc->clip = s.clip;
  dc->winOrg = s.winOrg;
  dc->vpOrg = s.vpOrg;
  dc->brush = s.brush;
  dc->pen = s.pen;
  dc->font = s.font;
  if (dc->memory) dc->bitmap = s.bitmap;
  dc->text = s.text;
  dc->bk = s.bk;
  dc->dcBrush = s.dcBrush;
  dc->bkMode = s.bkMode;
  dc->pos = s.pos;
  return TRUE;
}

// Codes that need no source go to FillLogical; the rest read the source into a temporary block and
// combine it with the destination. An empty size draws nothing and succeeds if the destination is
// valid.
BOOL BitBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Src, int SrcX, int SrcY, DWORD Rop) {
  DCObject* d = DCOf(Dest);
  if (!d || Width <= 0 || Height <= 0) return d != nullptr;
  // CAPTUREBLT is a flag added to an operation; left in place it would defeat the comparisons
  // below.
  Rop &= ~CAPTUREBLT;
  if (Rop == BLACKNESS || Rop == WHITENESS || Rop == PATCOPY) {
    COLORREF c = Rop == BLACKNESS ? 0 : 0xFFFFFF;
    // A null brush paints nothing, which counts as success.
    if (Rop == PATCOPY && !BrushColor((HBRUSH)d->brush, d, &c)) return TRUE;
    FillLogical(d, X, Y, (int64_t)X + Width, (int64_t)Y + Height, ColorToPixel(c));
    return TRUE;
  }
  DCObject* s = DCOf(Src);
  if (!s) return FALSE;
  // Taken only here because the fill above locks for itself. It covers both buffers for the whole
  // copy.
  std::lock_guard<std::mutex> g(win::S().m);
  uint32_t *db, *sb;
  int dw, dh, ds, sw, sh, ss;
  POINT dorg, sorg;
  if (!Target_L(d, &db, &dw, &dh, &ds, &dorg) || !Target_L(s, &sb, &sw, &sh, &ss, &sorg)) return TRUE;
  POINT dlo = LogicalOffset(d), slo = LogicalOffset(s);
  // The destination in its buffer (64-bit: a huge size must not overflow),
  // kept to the buffer, so that only pixels that can change are read.
  int64_t bx = (int64_t)X + dlo.x + dorg.x, by = (int64_t)Y + dlo.y + dorg.y;
  // Only the destination's clip limits the copy; the source's clip is not consulted.
  Region clip = Effective(d);
  clip.Offset(dorg.x, dorg.y);
  clip.Intersect(BufferBox(bx, by, bx + Width, by + Height, 0, 0, dw, dh));
  if (clip.Empty()) return TRUE;
  // The temporary block covers just the clip's box, so a huge requested size costs no more than
  // what can be drawn.
  RECT box = clip.Box();
  int bw = box.right - box.left, bh = box.bottom - box.top;
  // Source pixels of the box, copied first so overlapping blits are right.
  int64_t sx0 = (int64_t)SrcX + slo.x + sorg.x + (box.left - bx), sy0 = (int64_t)SrcY + slo.y + sorg.y + (box.top - by);
  std::vector<uint32_t> tmp((size_t)bw * (size_t)bh);
  // Marks the pixels that exist in the source. Where the source runs out, the destination keeps
  // its old value instead of turning black.
  std::vector<uint8_t> have((size_t)bw * (size_t)bh, 0);
  for (int y = 0; y < bh; ++y) {
    // The source start already includes the part cut off the destination: with X = 10, a box
    // starting at 12 and no offsets, SrcX = 0 reads from column 2.
    int64_t sy = sy0 + y;
    if (sy < 0 || sy >= sh) continue;
    uint32_t* row = Row(sb, ss, (int)sy);
    for (int x = 0; x < bw; ++x) {
      int64_t sx = sx0 + x;
      if (sx < 0 || sx >= sw) continue;
      tmp[(size_t)y * bw + x] = row[sx];
      have[(size_t)y * bw + x] = 1;
    }
  }
  for (const RECT& q : clip.rects)
    for (int y = q.top; y < q.bottom; ++y) {
      uint32_t* row = Row(db, ds, y);
      for (int x = q.left; x < q.right; ++x) {
        // The box can hold gaps between the clip's rectangles, so the index is counted from the
        // box's corner, not from the rectangle's.
        size_t i = (size_t)(y - box.top) * bw + (x - box.left);
        if (!have[i]) continue;
        uint32_t v = tmp[i];
        switch (Rop) {
          case SRCPAINT: row[x] |= v; break;
          case SRCAND: row[x] &= v; break;
          case SRCINVERT: row[x] ^= v; break;
          // Any code without a case of its own is carried out as a plain copy.
          default: row[x] = v;
        }
      }
    }
  return TRUE;
}

BOOL PatBlt(HDC hDC, int X, int Y, int Width, int Height, DWORD Rop) {
  // There is no source DC, so only BLACKNESS, WHITENESS and PATCOPY can draw.
  return BitBlt(hDC, X, Y, Width, Height, nullptr, 0, 0, Rop);
}

int FillRect(HDC hDC, const RECT* Rect, HBRUSH Brush) {
  DCObject* dc = DCOf(hDC);
  if (!dc || !Rect) return 0;
  COLORREF c;
  // A null brush leaves the pixels alone and still reports success.
  if (!BrushColor(Brush, dc, &c)) return 1;
  FillLogical(dc, *Rect, ColorToPixel(c));
  return 1;
}

BOOL FillRgn(HDC hDC, HRGN Rgn, HBRUSH Brush) {
  Region* r = RegionOf(Rgn);
  if (!r) return FALSE;
  // The region's rectangles go through FillRect as logical coordinates, so the DC's origins shift
  // them.
  for (const RECT& q : r->rects) FillRect(hDC, &q, Brush);
  return TRUE;
}

COLORREF SetPixel(HDC hDC, int X, int Y, COLORREF Color) {
  DCObject* dc = DCOf(hDC);
  if (!dc) return CLR_INVALID;
  FillLogical(dc, X, Y, (int64_t)X + 1, (int64_t)Y + 1, ColorToPixel(Color));
  // The colour is returned even when the clip kept the pixel from being drawn; the top byte is
  // dropped.
  return Color & 0xFFFFFF;
}

int FrameRect(HDC hDC, const RECT* Rect, HBRUSH Brush) {
  DCObject* dc = DCOf(hDC);
  if (!dc || !Rect) return 0;
  COLORREF c;
  if (!BrushColor(Brush, dc, &c)) return 1;
  const int64_t l = Rect->left, t = Rect->top, r = Rect->right, b = Rect->bottom;
  if (r <= l || b <= t) return 1;
  const uint32_t px = ColorToPixel(c);
  // Four strips of one pixel, the side ones leaving out the corner rows. For (0, 0, 10, 5) the top
  // is row 0, the bottom row 4 and the sides rows 1 to 3.
  FillLogical(dc, l, t, r, t + 1, px);
  FillLogical(dc, l, b - 1, r, b, px);
  FillLogical(dc, l, t + 1, l + 1, b - 1, px);
  FillLogical(dc, r - 1, t + 1, r, b - 1, px);
  return 1;
}

BOOL ExtTextOutW(HDC hDC, int, int, UINT Options, const RECT* Rect, LPCWSTR, UINT, const INT*) {
  DCObject* dc = DCOf(hDC);
  if (!dc) return FALSE;
  // The rectangle is filled with the background colour on ETO_OPAQUE, whatever SetBkMode has set.
  if ((Options & ETO_OPAQUE) && Rect) FillLogical(dc, *Rect, ColorToPixel(dc->bk));
  return TRUE;
}

HPEN CreatePen(int Style, int, COLORREF Color) {
  auto* p = new PenObject();
  p->color = Color & 0xFFFFFF;
  // A PS_NULL pen makes LineTo move the position without drawing. The width is not stored, and
  // lines come out one pixel wide.
  p->null = Style == PS_NULL;
  RegisterGdiObject(p);
  return (HPEN)(GdiObject*)p;
}

// The position is kept in logical coordinates, so a later change of origin moves where the next
// line starts on the device.
BOOL MoveToEx(HDC hDC, int X, int Y, LPPOINT Old) {
  DCObject* dc = DCOf(hDC);
  if (!dc) return FALSE;
  if (Old) *Old = dc->pos;
  dc->pos = POINT{X, Y};
  return TRUE;
}

BOOL LineTo(HDC hDC, int X, int Y) {
  DCObject* dc = DCOf(hDC);
  if (!dc) return FALSE;
  const POINT from = dc->pos;
  // The position moves before the pen is checked, so a null pen still advances it.
  dc->pos = POINT{X, Y};
  auto* pen = static_cast<PenObject*>(LookupGdiObject(dc->pen, gkPen));
  if (!pen || pen->null) return TRUE;
  const uint32_t px = ColorToPixel(pen->color);
  const int64_t x0 = from.x, y0 = from.y, x1 = X, y1 = Y;
  if (y0 == y1 || x0 == x1) {
    // One span: the end point is left out.
    const int64_t l = x0 == x1 ? x0 : (x1 > x0 ? x0 : x1 + 1), r = x0 == x1 ? x0 + 1 : (x1 > x0 ? x1 : x0 + 1);
    // Going backwards, the span shifts by one so that the start is drawn and the end is not: from
    // y = 5 to y = 2 it covers rows 3, 4 and 5.
    const int64_t t = y0 == y1 ? y0 : (y1 > y0 ? y0 : y1 + 1), b = y0 == y1 ? y0 + 1 : (y1 > y0 ? y1 : y0 + 1);
    // Equal start and end points draw nothing.
    if (x0 != x1 || y0 != y1) FillLogical(dc, l, t, r, b, px);
    return TRUE;
  }
  // Bresenham along the major axis, stopping before the end point.
  const int64_t dx = x1 > x0 ? x1 - x0 : x0 - x1, dy = y1 > y0 ? y1 - y0 : y0 - y1;
  const int64_t sx = x1 > x0 ? 1 : -1, sy = y1 > y0 ? 1 : -1;
  const int64_t steps = std::max(dx, dy);
  int64_t x = x0, y = y0, err = dx - dy;
  // From (0, 0) to (4, 2) this draws (0, 0), (1, 0), (2, 1) and (3, 1). The next line of a
  // polyline then starts on (4, 2), so no joint is drawn twice.
  for (int64_t i = 0; i < steps; ++i) {
    FillLogical(dc, x, y, x + 1, y + 1, px);
    // Kept in a variable because both tests must see the error as it was before either step
    // changes it.
    const int64_t e2 = 2 * err;
    if (e2 > -dy) { err -= dy; x += sx; }
    if (e2 < dx) { err += dx; y += sy; }
  }
  return TRUE;
}

COLORREF GetPixel(HDC hDC, int X, int Y) {
  DCObject* dc = DCOf(hDC);
  if (!dc) return CLR_INVALID;
  std::lock_guard<std::mutex> g(win::S().m);
  uint32_t* bits;
  int w, h, stride;
  POINT org;
  if (!Target_L(dc, &bits, &w, &h, &stride, &org)) return CLR_INVALID;
  POINT lo = LogicalOffset(dc);
  int dx = X + lo.x, dy = Y + lo.y;
  // The clip is tested in device coordinates, before the buffer origin is added. A clipped pixel
  // gives CLR_INVALID, as does one outside the buffer.
  if (!Effective(dc).Contains(dx, dy)) return CLR_INVALID;
  int bx = dx + org.x, by = dy + org.y;
  if (bx < 0 || by < 0 || bx >= w || by >= h) return CLR_INVALID;
  return PixelToColor(Row(bits, stride, by)[bx]);
}

// The DC is ignored, so memory and window DCs get the same answers, those of the primary screen.
// An index not listed gives 0.
int GetDeviceCaps(HDC, int Index) {
  switch (Index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return (int)orbit::PrimaryDpi();
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case HORZRES:
    case DESKTOPHORZRES: return GetSystemMetrics(SM_CXSCREEN);
    case VERTRES:
    case DESKTOPVERTRES: return GetSystemMetrics(SM_CYSCREEN);
    // Needs at least one monitor in the list, since front() of an empty one is undefined.
    case VREFRESH: return orbit::GetMonitors().front().refresh;
    case RASTERCAPS: return 0x7E99;
  }
  return 0;
}

COLORREF SetTextColor(HDC hDC, COLORREF Color) {
  DCObject* dc = DCOf(hDC);
  if (!dc) return CLR_INVALID;
  COLORREF o = dc->text;
  dc->text = Color;
  return o;
}
COLORREF GetTextColor(HDC hDC) {
  DCObject* dc = DCOf(hDC);
  return dc ? dc->text : CLR_INVALID;
}
// Returns the colour it replaces, or CLR_INVALID for a bad handle. ExtTextOutW uses this colour
// for its opaque rectangle.
COLORREF SetBkColor(HDC hDC, COLORREF Color) {
  DCObject* dc = DCOf(hDC);
  if (!dc) return CLR_INVALID;
  COLORREF o = dc->bk;
  dc->bk = Color;
  return o;
}
COLORREF GetBkColor(HDC hDC) {
  DCObject* dc = DCOf(hDC);
  return dc ? dc->bk : CLR_INVALID;
}
// The former mode is returned, and 0 means a bad handle. The value is stored unchecked.
int SetBkMode(HDC hDC, int Mode) {
  DCObject* dc = DCOf(hDC);
  if (!dc) return 0;
  int o = dc->bkMode;
  dc->bkMode = Mode;
  return o;
}
int GetBkMode(HDC hDC) {
  DCObject* dc = DCOf(hDC);
  return dc ? dc->bkMode : 0;
}
// Nothing to flush: the drawing calls write to the buffer before they return.
BOOL GdiFlush() { return TRUE; }
}
