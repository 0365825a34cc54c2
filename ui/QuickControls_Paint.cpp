// The back-buffer painting model: paint lists, composition into one
// surface per paint, invalidation through the paint root, scrolling.
#include <algorithm>
#include <vector>

#include "ui/QuickControls.h"
#include "vcl/Forms.h"
#include "win/WinDC.h"
#include "win/WinPaint.h"
#include "win/WinRegions.h"
#include "win/WinWindows.h"

namespace {
// The caller owns the returned region and has to pass it to DeleteObject, unless a list item or a
// return value takes it over.
HRGN NewRgn(const TRect& R) { return CreateRectRgn(R.Left, R.Top, R.Right, R.Bottom); }
HRGN EmptyRgn() { return CreateRectRgn(0, 0, 0, 0); }

TRect Moved(TRect R, Integer DX, Integer DY) {
  return TRect{R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY};
}

// Rectangles that miss each other or merely touch give the zero rectangle, not an inverted one.
// {0,0,10,10} with {20,0,30,10} yields left 20 and right 10, so {0,0,0,0} comes back and IsEmpty
// holds.
TRect Intersection(const TRect& A, const TRect& B) {
  TRect r{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right), std::min(A.Bottom, B.Bottom)};
  if (r.Right <= r.Left || r.Bottom <= r.Top) return TRect{0, 0, 0, 0};
  return r;
}

bool IsEmpty(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }

TRect OutsideRect(TControl* C) {
  TRect r;
  C->GetRect_Outside(r);
  return r;
}

TRect BoxOf(HRGN Rgn) {
  RECT b{};
  GetRgnBox(Rgn, &b);
  return TRect{b.left, b.top, b.right, b.bottom};
}

bool Destroying(TControl* C) { return C->ComponentState().Contains(csDestroying); }

// The handle test comes first so that asking about visibility does not touch Handle() on a control
// without a window. IsWindowVisible also takes the parent windows into account.
bool WindowShown(TWinControl* C) { return C->HandleAllocated() && IsWindowVisible(C->Handle()); }

// Regions and Rect are in Owner's coordinates. Remaining is the area nothing opaque has covered
// yet, and the build shrinks it in place. A nil BaseClip makes a paint root fetch its own.
void BuildPaintList(TWinControl* Owner, HRGN BaseClip, HRGN Remaining, const TRect& Rect);

// Paints one item of a list into the canvas's current surface.
void PaintItemWithAlpha(TControl* Control, Integer Kind, HDC DC);
}  // namespace

// --- lists ------------------------------------------------------------------

TQuickPaintList::~TQuickPaintList() { Clear(); }

// Items are plain records in a buffer, so their regions have to be deleted before the count drops
// to 0. Valid and LockCount stay as they are; callers set Valid themselves.
void TQuickPaintList::Clear() {
  for (Integer i = 0; i < Count; ++i)
    if (Item(i).Region) DeleteObject(Item(i).Region);
  SetCount(0);
  if (BaseClip) DeleteObject(BaseClip);
  BaseClip = nullptr;
}

// R and Remaining are in the list owner's coordinates, Origin is the control's position in them. A
// control that is fully covered by what was added earlier gets no item at all, and
// GetPaintItemRegion then reports it as not visible.
void TQuickPaintList::AddItem(TControl* Control, TPoint Origin, Integer Kind, HRGN Scratch, HRGN Remaining,
                              const TRect& R) {
  if (IsEmpty(R)) return;
  RECT rr{R.Left, R.Top, R.Right, R.Bottom};
  // This cheap test avoids creating a region for a control that is wholly hidden.
  if (!RectInRegion(Remaining, &rr)) return;
  HRGN region = NewRgn(R);
  if (CombineRgn(region, region, Remaining, RGN_AND) == NULLREGION) {
    DeleteObject(region);
    return;
  }
  auto* item = static_cast<TPaintItem*>(Add());
  item->Control = Control;
  item->OriginX = Origin.X;
  item->OriginY = Origin.Y;
  item->Bounds = BoxOf(region);
  item->Kind = Kind;
  RECT box{};
  // A region of one rectangle says no more than Bounds does, so its handle is released and nil
  // stored. Painting and invalidation take nil as the sign to clip to Bounds.
  if (GetRgnBox(region, &box) == SIMPLEREGION) {
    DeleteObject(region);
    region = nullptr;
  }
  item->Region = region;
  // Bits 0 and 3 stop here. A windowed child removes its opaque parts from Remaining in its own
  // build, and an overlay must not hide what lies under it.
  if (Kind & 9) return;
  TRect o;
  Control->GetRect_Opacity(o);
  // The opaque box moves from control to owner coordinates and is cut to R, so a control cannot
  // hide more than it paints. With Origin (10,20), {0,0,50,30} becomes {10,20,60,50} before the
  // cut.
  o = Intersection(Moved(o, Origin.X, Origin.Y), R);
  if (IsEmpty(o)) return;
  SetRectRgn(Scratch, o.Left, o.Top, o.Right, o.Bottom);
  CombineRgn(Remaining, Remaining, Scratch, RGN_DIFF);
}

TQuickControlCanvasEx::~TQuickControlCanvasEx() { delete FPaintList; }

// The flag word is copied here, and the paint code reads the copy, so a later change to the
// control's Flags has to reach the canvas too. A control of neither base class leaves the copy
// unchanged.
void TQuickControlCanvasEx::AttachControl(TControl* AControl) {
  Control = AControl;
  if (auto* g = dynamic_cast<TQuickGraphicControl*>(AControl)) Flags = g->Flags;
  else if (auto* w = dynamic_cast<TQuickWinControl*>(AControl)) Flags = w->Flags;
}

// Creating the list has a side effect: PaintWinControl buffers a control as soon as HasPaintList
// is true. Code that only wants to look should test HasPaintList first.
TQuickPaintList* TQuickControlCanvasEx::PaintList() {
  if (!FPaintList) FPaintList = new TQuickPaintList;
  return FPaintList;
}

// Nil comes back for a nil control and for one whose canvas is of another class, so the result
// doubles as the test for a toolkit control.
TQuickControlCanvasEx* GetQuickCanvas(TControl* Control) {
  return Control ? dynamic_cast<TQuickControlCanvasEx*>(Control->FCanvas) : nullptr;
}

bool IsPaintRoot(TControl* Control) {
  TQuickControlCanvasEx* c = GetQuickCanvas(Control);
  return c && (c->Flags & qcfPaintRoot) && dynamic_cast<TWinControl*>(Control);
}

// This looks at the control's own canvas alone; it does not check that a paint root exists further
// up.
bool IsPaintedByRoot(TControl* Control) {
  TQuickControlCanvasEx* c = GetQuickCanvas(Control);
  return c && !(c->Flags & qcfPaintRoot);
}

// On return Offset has gained the position of the controls below the root, which turns Control's
// coordinates into the root's. A control at (10,5) in a panel at (20,30) in the root turns (0,0)
// into (30,35). Without a root the start value is restored and Control itself returned.
TWinControl* FindPaintRoot(TWinControl* Control, TPoint& Offset) {
  const TPoint start = Offset;
  for (TWinControl* c = Control; c; c = c->Parent()) {
    if (IsPaintRoot(c)) return c;
    Offset.X += c->Left();
    Offset.Y += c->Top();
  }
  Offset = start;
  return Control;
}

// A windowless control cannot be a root, so its own position is added first and the search starts
// at its parent. No parent means nil.
TWinControl* FindGraphicPaintRoot(TControl* Control, TPoint& Offset) {
  if (!Control->Parent()) return nullptr;
  Offset.X += Control->Left();
  Offset.Y += Control->Top();
  return FindPaintRoot(Control->Parent(), Offset);
}

void SetPaintRoot(TWinControl* Control, bool Root) {
  const Integer old = GetControlFlags(Control);
  // Becoming a root also turns on NoFlicker; giving the role up leaves NoFlicker set.
  const Integer flags = Root ? (old | qcfPaintRoot | qcfNoFlicker) : (old & ~qcfPaintRoot);
  if (flags == old) return;
  // The flag decides which root the search finds, so the list is marked stale on both sides of the
  // change: once for the root in charge before it and once for the one in charge after it.
  InvalidatePaintList(Control);
  SetAnyControlFlags(Control, flags);
  InvalidatePaintList(Control);
}

// Marks the root's list only; the rebuild waits for the next EnsurePaintList or PaintListReady. A
// root that has no list yet does not get one here.
void InvalidatePaintList(TWinControl* Control) {
  if (!Control) return;
  TPoint offset{0, 0};
  TQuickControlCanvasEx* c = GetQuickCanvas(FindPaintRoot(Control, offset));
  if (c && c->HasPaintList()) c->PaintList()->Valid = 0;
}

void InvalidateParentPaintList(TControl* Control) {
  if (Control) InvalidatePaintList(Control->Parent());
}

// Locks nest by counting and must be paired with EnableAlignAndPaint. Both look up the root anew,
// so the control should stay under the same root between the two calls.
void DisableAlignAndPaint(TWinControl* Control) {
  Control->DisableAlign();
  TPoint offset{0, 0};
  if (TQuickControlCanvasEx* c = GetQuickCanvas(FindPaintRoot(Control, offset))) ++c->PaintList()->LockCount;
}

void EnableAlignAndPaint(TWinControl* Control) {
  TPoint offset{0, 0};
  if (TQuickControlCanvasEx* c = GetQuickCanvas(FindPaintRoot(Control, offset)))
    if (c->PaintList()->LockCount > 0) --c->PaintList()->LockCount;
  // Alignment resumes after the lock is released, so invalidations caused by the realignment can
  // use the paint list again.
  Control->EnableAlign();
}

void EnsurePaintList(TWinControl* Control) {
  TQuickControlCanvasEx* c = GetQuickCanvas(Control);
  if (c && c->PaintList()->Valid != 1) RebuildPaintList(Control);
}

// Unlike EnsurePaintList this does not create a list, and it answers false while the list is
// locked, which sends callers to a plain rectangle instead.
bool PaintListReady(TWinControl* Control) {
  TQuickControlCanvasEx* c = GetQuickCanvas(Control);
  if (!c || !c->HasPaintList() || c->PaintList()->LockCount > 0) return false;
  if (c->PaintList()->Valid != 1) RebuildPaintList(Control);
  return true;
}

void RebuildPaintList(TWinControl* Control) {
  // Without a window nothing is built and Valid keeps its value, so a stale list is tried again at
  // the next request.
  if (!Control->HandleAllocated() || !GetQuickCanvas(Control)) return;
  const TRect r = OutsideRect(Control);
  // The build starts with the control's whole outside rectangle as uncovered area and consumes it;
  // the region is deleted here afterwards.
  HRGN remaining = NewRgn(r);
  BuildPaintList(Control, nullptr, remaining, r);
  DeleteObject(remaining);
}

// Leaves the direct children with lists that are empty but current, so items from an earlier build
// do not linger while the parent is hidden.
void ResetChildPaintLists(TWinControl* Control) {
  for (Integer i = 0; i < Control->ControlCount(); ++i) {
    auto* w = dynamic_cast<TWinControl*>(Control->Controls(i));
    if (!w || !IsPaintedByRoot(w)) continue;
    TQuickPaintList* list = GetQuickCanvas(w)->PaintList();
    list->Clear();
    list->Valid = 1;
  }
}

namespace {
// Walks the tree from front to back and gives every item just the part of Remaining that is left
// when its turn comes. Children painted by the root are built recursively with the same regions,
// so an opaque control hides what is behind it across levels.
void BuildPaintList(TWinControl* Owner, HRGN BaseClip, HRGN Remaining, const TRect& Rect) {
  if (Destroying(Owner)) return;
  TQuickControlCanvasEx* canvas = GetQuickCanvas(Owner);
  TQuickPaintList* list = canvas->PaintList();
  list->Clear();
  // Set before the walk, so an invalidation that happened during it would still leave the list
  // marked for a rebuild.
  list->Valid = 1;
  if (!Owner->Visible()) {
    ResetChildPaintLists(Owner);
    return;
  }
  HRGN scratch = EmptyRgn();
  bool ownClip = false;
  // Only the level that fetched the base clip keeps it in its list and may drop it at the end.
  // Deeper levels borrow the same handle.
  if (!BaseClip && IsPaintRoot(Owner)) {
    BaseClip = list->BaseClip = Owner->GetRgn_BaseClip();
    ownClip = true;
  }
  // Children are confined to the owner's own rectangle, while the owner's items below may extend
  // over its whole outside rectangle.
  const TRect c = Intersection(TRect{0, 0, Owner->Width(), Owner->Height()}, Rect);
  const Integer flags = canvas->Flags;
  if (flags & qcfOverlayPass)
    list->AddItem(Owner, TPoint{0, 0}, pkOverlay, scratch, Remaining, Intersection(OutsideRect(Owner), Rect));

  // Child windows lie above everything their parent paints, so they are handled before the
  // windowless children. Both groups are walked backwards because the last control in the list is
  // the topmost.
  std::vector<TWinControl*> windowed;
  std::vector<TControl*> windowless;
  for (Integer i = 0; i < Owner->ControlCount(); ++i) {
    TControl* child = Owner->Controls(i);
    if (auto* w = dynamic_cast<TWinControl*>(child)) windowed.push_back(w);
    else windowless.push_back(child);
  }
  for (auto it = windowed.rbegin(); it != windowed.rend(); ++it) {
    TWinControl* child = *it;
    const Integer dx = child->Left(), dy = child->Top();
    const TRect r = Intersection(Moved(OutsideRect(child), dx, dy), c);
    if (IsPaintedByRoot(child)) {
      if (!child->HandleAllocated() || !child->Visible()) continue;
      list->AddItem(child, TPoint{dx, dy}, pkWindowed, scratch, Remaining, r);
      HRGN handed = Remaining;
      // A child blended with alpha lets its background show through. It gets a copy of Remaining,
      // so its opaque parts do not remove what is behind it.
      if (child->FPaintAlpha < 256) {
        handed = EmptyRgn();
        CombineRgn(handed, Remaining, nullptr, RGN_COPY);
      }
      // The regions are shifted into the child's coordinates for the recursion and shifted back
      // after it. For a child at (40,10), {40,10,140,60} becomes {0,0,100,50}. An unbalanced shift
      // would misplace all later siblings.
      OffsetRgn(handed, -dx, -dy);
      if (BaseClip) OffsetRgn(BaseClip, -dx, -dy);
      BuildPaintList(child, BaseClip, handed, Moved(r, -dx, -dy));
      if (BaseClip) OffsetRgn(BaseClip, dx, dy);
      if (handed == Remaining) OffsetRgn(Remaining, dx, dy);
      else DeleteObject(handed);
    } else if (child->Visible() && BaseClip) {
      // This child draws in its own window. Its area leaves Remaining, so nothing is painted
      // beneath it, and BaseClip, so the final copy to the root's window does not write over it.
      const TRect b = Intersection(child->BoundsRect(), r);
      if (IsEmpty(b)) continue;
      SetRectRgn(scratch, b.Left, b.Top, b.Right, b.Bottom);
      CombineRgn(Remaining, Remaining, scratch, RGN_DIFF);
      CombineRgn(BaseClip, BaseClip, scratch, RGN_DIFF);
    }
  }
  for (auto it = windowless.rbegin(); it != windowless.rend(); ++it) {
    TControl* child = *it;
    if (!child->Visible() || (GetControlFlags(child) & qcfNoOwnPaint)) continue;
    const Integer dx = child->Left(), dy = child->Top();
    list->AddItem(child, TPoint{dx, dy}, pkWindowless, scratch, Remaining,
                  Intersection(Moved(OutsideRect(child), dx, dy), c));
  }
  // The owner's own item comes last and is thus the rearmost; it gets what its children left
  // uncovered.
  if (!(flags & qcfNoOwnPaint))
    list->AddItem(Owner, TPoint{0, 0}, pkOwner, scratch, Remaining, Intersection(OutsideRect(Owner), Rect));
  if (ownClip && list->BaseClip) {
    HRGN whole = NewRgn(Rect);
    // A base clip equal to the whole rectangle restricts nothing, so it is dropped and
    // PaintWinControl can skip selecting it.
    if (EqualRgn(whole, list->BaseClip)) {
      DeleteObject(list->BaseClip);
      list->BaseClip = nullptr;
    }
    DeleteObject(whole);
  }
  DeleteObject(scratch);
}
}  // namespace

// --- painting ---------------------------------------------------------------

namespace {
// The canvas of Control takes the surface (and the DC unless SurfaceOnly).
struct TCanvasTarget {
  TQuickControlCanvasEx* Canvas;
  TCanvasTarget(TControl* Control, TDIB* Surface, HDC DC) : Canvas(GetQuickCanvas(Control)) {
    if (!Canvas) return;
    Canvas->DIB = Surface;
    if (!(Canvas->Flags & qcfSurfaceOnly)) Canvas->SetHandle(DC);
  }
  // Resets to nil rather than to earlier values, so the canvas holds no surface or device context
  // once its item is painted.
  ~TCanvasTarget() {
    if (!Canvas) return;
    if (!(Canvas->Flags & qcfSurfaceOnly)) Canvas->SetHandle(nullptr);
    Canvas->DIB = nullptr;
  }
};

void PaintWithSurface(TControl* Control, Integer Kind, HDC DC, TDIB* Surface) {
  if (Kind & 1) {
    // Passing both a device context and a surface makes PaintWinControl draw into that surface
    // without calling BeginPaint.
    TMessage m{WM_PAINT, (WPARAM)DC, (LPARAM)Surface, 0};
    PaintWinControl(static_cast<TWinControl*>(Control), m);
    return;
  }
  TQuickControlCanvasEx* canvas = GetQuickCanvas(Control);
  if (!canvas) {
    Control->Perform(WM_PAINT, (WPARAM)DC, (LPARAM)Surface);
    return;
  }
  // Owner and overlay items end in the same Paint method; this bit is how the control can tell the
  // second pass from the first.
  if (Kind & 4) canvas->PaintingOverlay |= 1;
  Control->Paint();
  if (Kind & 4) canvas->PaintingOverlay &= ~1;
}

void PaintItemWithAlpha(TControl* Control, Integer Kind, HDC DC) {
  TQuickControlCanvasEx* canvas = GetQuickCanvas(Control);
  const Integer alpha = Control->FPaintAlpha;
  TDIB* surface = canvas ? canvas->DIB : nullptr;
  // Owner and overlay items carry bit 1 and skip the blending. For a child window the alpha was
  // already applied when its parent's list painted it as a whole.
  if (alpha >= 256 || (Kind & 2) || !surface) {
    PaintWithSurface(Control, Kind, DC, surface);
    return;
  }
  if (alpha <= 0) return;
  const TRect c = surface->GetClipRect();
  TDIB* s = AcquireScratchDIB(c.Width(), c.Height(), false);
  if (!s) return;
  // The scratch starts with the pixels already there, so a control that leaves parts unpainted
  // blends those parts with themselves.
  surface->CopyRectTo(s, 0, 0, c);
  HDC sdc = s->GetMemoryDC();
  const HDC oldHandle = canvas->HandleAllocated() ? canvas->GetHandle() : nullptr;
  canvas->DIB = s;
  if (!(canvas->Flags & qcfSurfaceOnly)) canvas->SetHandle(sdc);
  // The scratch is only as large as the clip box, so both origins move to keep the control's
  // coordinates valid. With c.Left at 30, x = 30 falls on column 0 of the scratch.
  s->MoveOrigin(-c.Left, -c.Top, 1);
  POINT oldOrg{};
  if (sdc) SetWindowOrgEx(sdc, c.Left, c.Top, &oldOrg);
  PaintWithSurface(Control, Kind, sdc, s);
  if (sdc) SetWindowOrgEx(sdc, oldOrg.x, oldOrg.y, nullptr);
  s->MoveOrigin(c.Left, c.Top, 1);
  canvas->DIB = surface;
  if (!(canvas->Flags & qcfSurfaceOnly)) canvas->SetHandle(oldHandle);
  s->AlphaBlendRectTo(surface, c.Left, c.Top, TRect{0, 0, c.Width(), c.Height()}, -alpha);
  ReleaseScratchDIB(s);
}

TQuickWinControl* AsQuickWin(TWinControl* C) { return dynamic_cast<TQuickWinControl*>(C); }
}  // namespace

std::vector<TRect> GetRegionRects(HRGN Region) {
  std::vector<TRect> out;
  if (!Region) return out;
  // The first call only asks for the size in bytes; the second fills the buffer with a header
  // followed by the rectangles.
  const DWORD size = GetRegionData(Region, 0, nullptr);
  if (size < sizeof(RGNDATAHEADER)) return out;
  std::vector<unsigned char> buf(size);
  auto* data = reinterpret_cast<RGNDATA*>(buf.data());
  if (GetRegionData(Region, size, data) == 0) return out;
  const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
  for (DWORD i = 0; i < data->rdh.nCount; ++i)
    out.push_back(TRect{rects[i].left, rects[i].top, rects[i].right, rects[i].bottom});
  return out;
}

std::vector<TRect> GetDCRegionRects(HDC DC, TPoint Origin, bool System) {
  HRGN rgn = GetDCRegion(DC, Origin, System);
  std::vector<TRect> rects = GetRegionRects(rgn);
  if (rgn) DeleteObject(rgn);
  return rects;
}

// Saved is taken before the clip is narrowed, and Clip holds the narrowed result, which may be
// empty. Callers test IsEmpty before painting.
TPaintClip::TPaintClip(TDIB* ASurface, const TRect& Within) : Surface(ASurface), Saved(ASurface->GetClipRect()) {
  Surface->IntersectClipRect(Within, 1);
  Clip = Surface->GetClipRect();
}

TPaintClip::~TPaintClip() { Surface->SetClipRect(Saved, 1); }

void TPaintClip::PaintEach(const std::vector<TRect>& Rects, const std::function<void()>& Paint) {
  if (Rects.empty()) {
    Paint();
    return;
  }
  for (const TRect& r : Rects) {
    // Cuts each rectangle against the remembered Clip, not the current one, because the current
    // clip is still that of the previous rectangle. The destructor undoes the last one.
    Surface->SetClipRect(Intersection(r, Clip), 1);
    if (!Surface->IsClipEmpty()) Paint();
  }
}

HRGN GetDCRegion(HDC DC, TPoint Origin, bool System) {
  HRGN rgn = EmptyRgn();
  if (System) {
    // A result of 1 is the only one that means a region was delivered.
    if (GetRandomRgn(DC, rgn, SYSRGN) != 1) {
      DeleteObject(rgn);
      return nullptr;
    }
    POINT org{};
    GetDCOrgEx(DC, &org);
    // The system region is in screen coordinates, so the origin of the device context is
    // subtracted. With that origin at (300,200) and a zero Origin, screen x 310 becomes 10. The
    // clip region below needs only Origin.
    OffsetRgn(rgn, Origin.X - org.x, Origin.Y - org.y);
    return rgn;
  }
  if (GetClipRgn(DC, rgn) != 1) {
    DeleteObject(rgn);
    return nullptr;
  }
  OffsetRgn(rgn, Origin.X, Origin.Y);
  return rgn;
}

// Serves three cases: a surface handed down by a parent's paint, a device context alone, and a
// WM_PAINT from the system with neither. The last two may compose into a scratch surface; the
// first draws straight into the given one.
void PaintWinControl(TWinControl* Control, TMessage& Message) {
  TQuickWinControl* quick = AsQuickWin(Control);
  TQuickControlCanvasEx* canvas = GetQuickCanvas(Control);
  if (!canvas) return;
  const bool useBuffer = (canvas->Flags & qcfNoFlicker) || canvas->HasPaintList();
  HDC dc = (HDC)Message.WParam;
  TDIB* surface = reinterpret_cast<TDIB*>(Message.LParam);
  HWND wnd = Control->HandleAllocated() ? Control->Handle() : nullptr;
  HRGN update = nullptr;
  PAINTSTRUCT ps{};
  bool systemPaint = false;
  TRect a;
  if (dc && surface) {
    a = surface->GetClipRect();
  } else if (dc) {
    if (useBuffer && wnd) {
      update = EmptyRgn();
      if (GetUpdateRgn(wnd, update, FALSE) == NULLREGION) {
        DeleteObject(update);
        update = nullptr;
      }
    }
    RECT cb{};
    GetClipBox(dc, &cb);
    a = TRect{cb.left, cb.top, cb.right, cb.bottom};
  } else {
    if (!wnd) return;
    TPoint offset{0, 0};
    // A window under another root gets its pixels from that root. Its update region is validated
    // here, or Windows would keep sending WM_PAINT.
    if (FindPaintRoot(Control, offset) != Control) {
      ValidateRect(wnd, nullptr);
      return;
    }
    if (useBuffer) {
      // The exact update region has to be read before BeginPaint, which clears it.
      update = EmptyRgn();
      if (GetUpdateRgn(wnd, update, FALSE) == NULLREGION) {
        DeleteObject(update);
        update = nullptr;
      }
    }
    dc = BeginPaint(wnd, &ps);
    systemPaint = true;
    a = TRect{ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom};
  }
  // Every exit after this point has to run this, since BeginPaint must be matched by EndPaint.
  auto finish = [&] {
    if (update) DeleteObject(update);
    if (systemPaint) EndPaint(wnd, &ps);
  };
  if (IsEmpty(a) || Destroying(Control) || !dc) {
    finish();
    return;
  }

  TDIB* scratch = nullptr;
  HDC windowDC = dc;
  if (surface) {
    dc = surface->GetMemoryDC() ? surface->GetMemoryDC() : dc;
    canvas->DIB = surface;
  } else if (useBuffer) {
    // Only a root builds here; the lists of its toolkit descendants are filled in the same build.
    if (IsPaintRoot(Control)) EnsurePaintList(Control);
    if (canvas->HasPaintList() && canvas->PaintList()->BaseClip)
      ExtSelectClipRgn(windowDC, canvas->PaintList()->BaseClip, RGN_AND);
    scratch = AcquireScratchDIB(a.Width(), a.Height(), false);
    if (scratch) {
      surface = scratch;
      dc = scratch->GetMemoryDC();
      if (update) {
        // Clip regions are in device units and ignore the window origin, so the region is shifted
        // by hand. With a = {100,50,300,150} the scratch is 200 by 100, and (100,50) lands on its
        // pixel (0,0).
        OffsetRgn(update, -a.Left, -a.Top);
        SelectClipRgn(dc, update);
      }
      SetWindowOrgEx(dc, a.Left, a.Top, nullptr);
      scratch->MoveOrigin(-a.Left, -a.Top, 1);
      canvas->DIB = scratch;
    }
  }

  // Nil here stands for "no clip was set", and selecting nil later removes the clip again, so both
  // cases restore correctly.
  HRGN savedClip = EmptyRgn();
  if (GetClipRgn(dc, savedClip) != 1) {
    DeleteObject(savedClip);
    savedClip = nullptr;
  }
  POINT o{};
  GetWindowOrgEx(dc, &o);

  const bool copying = Control->ControlState.Contains(csPaintCopy);
  if (canvas->HasPaintList() && !copying) {
    TQuickPaintList* list = canvas->PaintList();
    // The list runs front to back, so it is painted from its end for nearer controls to draw over
    // farther ones.
    for (Integer i = list->Count - 1; i >= 0; --i) {
      if (i >= list->Count) continue;  // a paint changed the list
      // Copied rather than referenced, because a Paint that changes the list could move or free
      // the buffer.
      const TPaintItem item = list->Item(i);
      if (IsEmpty(Intersection(item.Bounds, a))) continue;
      // Puts the control's (0,0) at its place in the target. With o = (100,50) and an item origin
      // of (120,60) the window origin is (-20,-10), so the control starts at pixel (20,10).
      SetWindowOrgEx(dc, o.x - item.OriginX, o.y - item.OriginY, nullptr);
      if (item.Region) {
        HRGN r = EmptyRgn();
        // Works on a copy, since the stored region must keep its owner coordinates for later
        // paints. Subtracting o turns them into device units.
        CombineRgn(r, item.Region, nullptr, RGN_COPY);
        OffsetRgn(r, -o.x, -o.y);
        ExtSelectClipRgn(dc, r, RGN_AND);
        DeleteObject(r);
      } else {
        // Unlike a region, this call takes logical coordinates, so the item's origin is subtracted
        // from the bounds.
        IntersectClipRect(dc, item.Bounds.Left - item.OriginX, item.Bounds.Top - item.OriginY,
                          item.Bounds.Right - item.OriginX, item.Bounds.Bottom - item.OriginY);
      }
      RECT cb{};
      if (GetClipBox(dc, &cb) != NULLREGION && surface) {
        surface->MoveOrigin(item.OriginX, item.OriginY, 1);
        {
          TPaintClip clip(surface, TRect{cb.left, cb.top, cb.right, cb.bottom});
          TCanvasTarget target(item.Control, surface, dc);
          if (!clip.IsEmpty()) {
            if ((GetControlFlags(item.Control) & qcfPerClipRect) && !(item.Kind & 1)) {
              // The clip rectangles come back in device units; adding this offset turns them into
              // the control's own coordinates.
              const TPoint local{o.x - item.OriginX, o.y - item.OriginY};
              clip.PaintEach(GetDCRegionRects(dc, local, false), [&] { PaintItemWithAlpha(item.Control, 0, dc); });
            } else {
              PaintItemWithAlpha(item.Control, item.Kind, dc);
            }
          }
        }
        surface->MoveOrigin(-item.OriginX, -item.OriginY, 1);
      }
      SelectClipRgn(dc, savedClip);
    }
  } else {
    std::vector<TControl*> children;
    for (Integer i = 0; i < Control->ControlCount(); ++i) {
      TControl* child = Control->Controls(i);
      // Windowed children are left out here and draw through their own WM_PAINT.
      if (dynamic_cast<TWinControl*>(child) || !child->Visible()) continue;
      if (IsEmpty(Intersection(child->BoundsRect(), a))) continue;
      children.push_back(child);
    }
    // Taking these children out of the clip keeps the background from being drawn where they will
    // paint.
    for (TControl* child : children)
      if (child->ControlStyle.Contains(csOpaque) || (!surface && child->ControlStyle.Contains(csQuickTransparent)))
        ExcludeClipRect(dc, child->Left(), child->Top(), child->Left() + child->Width(),
                        child->Top() + child->Height());
    RECT cb{};
    if (GetClipBox(dc, &cb) != NULLREGION) {
      if (quick) {
        quick->PaintBackground(dc);
      } else {  // a form with the toolkit's canvas
        TCanvasTarget target(Control, surface, dc);
        Control->Paint();
      }
    }
    // The exclusions must go before the children paint, or the excluded ones would be clipped away
    // entirely.
    SelectClipRgn(dc, savedClip);
    for (TControl* child : children) {
      SetWindowOrgEx(dc, o.x - child->Left(), o.y - child->Top(), nullptr);
      IntersectClipRect(dc, 0, 0, child->Width(), child->Height());
      if (GetClipBox(dc, &cb) != NULLREGION) {
        if (surface) surface->MoveOrigin(child->Left(), child->Top(), 1);
        child->Perform(WM_PAINT, (WPARAM)dc, (LPARAM)surface);
        if (surface) surface->MoveOrigin(-child->Left(), -child->Top(), 1);
      }
      SelectClipRgn(dc, savedClip);
    }
  }
  SetWindowOrgEx(dc, o.x, o.y, nullptr);
  if (savedClip) DeleteObject(savedClip);

  if (surface) canvas->DIB = nullptr;
  if (scratch) {
    // Clip and origins are reset before the copy, which counts from the scratch's (0,0), and
    // before the surface is released for its next user.
    SelectClipRgn(dc, nullptr);
    scratch->MoveOrigin(a.Left, a.Top, 1);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    scratch->CopyRectToDC(windowDC, a.Left, a.Top, TRect{0, 0, a.Width(), a.Height()});
    ReleaseScratchDIB(scratch);
  }
  finish();
}

// Handles windowless toolkit controls only, with (X,Y) as the place of the control's top left
// corner in the surface. It calls Paint directly, with no paint list and no alpha.
void PaintControlToDIB(TControl* Control, TDIB* DIB, Integer X, Integer Y) {
  TQuickControlCanvasEx* canvas = GetQuickCanvas(Control);
  if (!canvas || !DIB || dynamic_cast<TWinControl*>(Control)) return;
  HDC dc = DIB->GetMemoryDC();
  canvas->DIB = DIB;
  canvas->SetHandle(dc);
  DIB->MoveOrigin(X, Y, 1);
  POINT oldOrg{};
  if (dc) SetWindowOrgEx(dc, -X, -Y, &oldOrg);
  {
    TPaintClip clip(DIB, OutsideRect(Control));
    const bool copying = Control->ControlState.Contains(csPaintCopy);
    Control->ControlState << csPaintCopy;
    Control->Paint();
    // The state is removed only if it was not set on entry, so nested copies keep it.
    if (!copying) Control->ControlState >> csPaintCopy;
  }
  if (dc) SetWindowOrgEx(dc, oldOrg.x, oldOrg.y, nullptr);
  DIB->MoveOrigin(-X, -Y, 1);
  canvas->SetHandle(nullptr);
  canvas->DIB = nullptr;
}

// Paints from the root, so whatever lies behind or in front of the control appears as well. For a
// control at (50,40) in the root and X = Y = 0, the root's origin moves to (-50,-40) and the
// control lands at (0,0).
void PaintWinControlToDIB(TControl* Control, TDIB* DIB, Integer X, Integer Y) {
  if (!Control || !DIB) return;
  TPoint offset{-X, -Y};
  TWinControl* root;
  if (auto* w = dynamic_cast<TWinControl*>(Control)) root = FindPaintRoot(w, offset);
  else root = FindGraphicPaintRoot(Control, offset);
  if (!root) return;
  EnsurePaintList(root);
  HDC dc = DIB->GetMemoryDC();
  DIB->MoveOrigin(-offset.X, -offset.Y, 1);
  POINT oldOrg{};
  if (dc) SetWindowOrgEx(dc, offset.X, offset.Y, &oldOrg);
  TMessage m{WM_PAINT, (WPARAM)(dc ? dc : reinterpret_cast<HDC>(DIB)), (LPARAM)DIB, 0};
  PaintWinControl(root, m);
  if (dc) SetWindowOrgEx(dc, oldOrg.x, oldOrg.y, nullptr);
  DIB->MoveOrigin(offset.X, offset.Y, 1);
}

// --- invalidation -----------------------------------------------------------

void InvalidateOutsideRect(TControl* Control) {
  // Invalidates the whole outside rectangle without consulting the paint list, so covered parts
  // are included.
  if (!Control) return;
  TPoint offset{0, 0};
  TWinControl* root;
  if (auto* w = dynamic_cast<TWinControl*>(Control)) root = FindPaintRoot(w, offset);
  else root = FindGraphicPaintRoot(Control, offset);
  if (!root || !root->HandleAllocated() || !root->Visible()) return;
  const TRect r = Moved(OutsideRect(Control), offset.X, offset.Y);
  const RECT rr{r.Left, r.Top, r.Right, r.Bottom};
  RedrawWindow(root->Handle(), &rr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
}

// The first match wins. An overlay item precedes the owner's other items, so a control with an
// overlay pass is answered by that one. R shrinks to the box of the visible part in every case.
HRGN GetPaintItemRegion(TQuickPaintList* List, TControl* Control, TRect& R) {
  for (Integer i = 0; i < List->Count; ++i) {
    const TPaintItem& item = List->Item(i);
    if (item.Control != Control) continue;
    if (item.Region) {
      HRGN g = NewRgn(R);
      if (CombineRgn(g, g, item.Region, RGN_AND) == NULLREGION) {
        DeleteObject(g);
        R = TRect{0, 0, 0, 0};
        return NothingVisible;
      }
      R = BoxOf(g);
      return g;
    }
    R = Intersection(R, item.Bounds);
    return IsEmpty(R) ? NothingVisible : nullptr;
  }
  R = TRect{0, 0, 0, 0};
  return NothingVisible;
}

void InvalidateInPaintRoot(TWinControl* Control, TControl* Item, TRect R) {
  TPoint offset{0, 0};
  TWinControl* root = FindPaintRoot(Control, offset);
  if (!root->HandleAllocated() || !root->Visible()) return;
  TQuickControlCanvasEx* canvas = GetQuickCanvas(Control);
  // Control's list holds Item, but whether it is current is decided at the root, which rebuilds
  // all lists together. If the lists cannot be used, the plain rectangle below is invalidated.
  if (!root->ControlState.Contains(csPaintCopy) && canvas && canvas->HasPaintList() && PaintListReady(root)) {
    HRGN g = GetPaintItemRegion(canvas->PaintList(), Item, R);
    if (g == NothingVisible) return;
    if (g) {
      OffsetRgn(g, offset.X, offset.Y);
      RedrawWindow(root->Handle(), nullptr, g, RDW_INVALIDATE | RDW_NOCHILDREN);
      DeleteObject(g);
      return;
    }
  }
  R = Moved(R, offset.X, offset.Y);
  const RECT rr{R.Left, R.Top, R.Right, R.Bottom};
  RedrawWindow(root->Handle(), &rr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
}

// R is moved into the parent's coordinates, where the item for Control is kept, and back. Only the
// box of the visible part is returned, so it can still include covered areas.
void ClipToPaintRegion(TWinControl* Control, TRect& R) {
  TWinControl* parent = Control->Parent();
  TQuickControlCanvasEx* pc = GetQuickCanvas(parent);
  if (!pc || !pc->HasPaintList()) return;
  TPoint offset{0, 0};
  TWinControl* root = FindPaintRoot(Control, offset);
  if (root == Control || !PaintListReady(root)) return;
  TRect p = Moved(R, Control->Left(), Control->Top());
  HRGN g = GetPaintItemRegion(pc->PaintList(), Control, p);
  // NothingVisible is a marker, not a real handle, and must not reach DeleteObject.
  if (g && g != NothingVisible) DeleteObject(g);
  R = Moved(p, -Control->Left(), -Control->Top());
}

// --- scrolling --------------------------------------------------------------

void ScrollControlRect(TWinControl* Control, TRect R, Integer DX, Integer DY, Integer Flags) {
  if (!Control->HandleAllocated() || (DX == 0 && DY == 0) || !Control->Visible() || !WindowShown(Control)) return;
  TPoint offset{0, 0};
  TWinControl* root = FindPaintRoot(Control, offset);
  if (!root || !root->HandleAllocated()) return;
  HWND wnd = root->Handle();
  if (!(Flags & 4)) ClipToPaintRegion(Control, R);
  TRect r2 = Moved(R, offset.X, offset.Y);
  RECT rr{r2.Left, r2.Top, r2.Right, r2.Bottom};
  HRGN update = nullptr, uncovered = nullptr;
  bool scroll = true;
  if ((Flags & 1) && !(Flags & 2)) {
    update = EmptyRgn();
    GetUpdateRgn(wnd, update, FALSE);
    uncovered = NewRgn(r2);
    // When the whole rectangle is already waiting for a repaint, there are no current pixels to
    // move and the scroll is skipped.
    if (CombineRgn(uncovered, uncovered, update, RGN_DIFF) == NULLREGION) {
      scroll = false;
    } else {
      // Pending areas travel with the pixels they belong to. With DY = -10, a strip waiting at 50
      // to 60 is waiting at 40 to 50 afterwards; parts leaving the rectangle are dropped.
      OffsetRgn(update, DX, DY);
      HRGN box = NewRgn(r2);
      CombineRgn(update, update, box, RGN_AND);
      DeleteObject(box);
      ValidateRect(wnd, &rr);
    }
  }
  if (scroll) {
    if (Flags & 2) {
      // The control's method takes its own coordinates, the window call those of the root, hence R
      // here and rr there.
      if (auto* q = AsQuickWin(Control)) q->InvalidateRect(R);
      else InvalidateRect(wnd, &rr, FALSE);
    } else if (update) {
      SetRectRgn(uncovered, rr.left, rr.top, rr.right, rr.bottom);
      ScrollWindowEx(wnd, DX, DY, &rr, &rr, uncovered, nullptr, 0);
      // The rectangle was validated before the scroll, so the newly exposed strip and the shifted
      // pending area are invalidated together here; otherwise the old pending area would be lost.
      CombineRgn(uncovered, uncovered, update, RGN_OR);
      InvalidateRgn(wnd, uncovered, FALSE);
    } else {
      ScrollWindowEx(wnd, DX, DY, &rr, &rr, nullptr, nullptr, SW_INVALIDATE);
    }
  }
  if (update) DeleteObject(update);
  if (uncovered) DeleteObject(uncovered);
}
