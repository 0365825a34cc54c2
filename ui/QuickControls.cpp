/*
 * Gives windowless and windowed controls a common way to paint, invalidate, scale, dim and take
 * touch input. An invalidated rectangle is clipped to the control's outside rectangle, moved to
 * parent coordinates where needed and passed to the paint root, while changes of bounds, order or
 * children mark the paint list as stale. Messages enter through the Dispatch methods, which treat
 * some themselves and leave the rest to the platform base. GetControlFlags reads the flags from
 * the canvas, not from the control, so flag changes must go through SetFlags or SetControlFlags to
 * keep both copies equal. Mouse capture and context menus depend on two process-wide pointers,
 * which the destructors clear.
 */
#include "ui/QuickControls.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "foundation/AnimTimerClient.h"
#include "ui/QuickPopup.h"
#include "ui/TouchTools.h"
#include "vcl/Forms.h"
#include "win/WinInput.h"
#include "win/WinPaint.h"
#include "win/WinRegions.h"
#include "win/WinWindows.h"

namespace {
// Reaches protected members of the platform's control base.
struct TControlAccess : TControl {
  using TControl::DoMouseWheel;
  using TControl::FLeft;
  using TControl::FTop;
};

TRect IntersectRects(const TRect& A, const TRect& B) {
  TRect r{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right), std::min(A.Bottom, B.Bottom)};
  // Rectangles that merely touch count as empty too: {0,0,10,10} and {10,0,20,10} give all zeros.
  // PaintStandalone relies on this, as it tests just the width of the result.
  if (r.Right <= r.Left || r.Bottom <= r.Top) return TRect{0, 0, 0, 0};
  return r;
}

TRect OutsideOf(TControl* C) {
  TRect r;
  C->GetRect_Outside(r);
  return r;
}

bool Loading(TControl* C) {
  return C->ComponentState().Contains(csLoading) || C->ComponentState().Contains(csReading);
}

// The last control that got a right-button press: only its context menu opens.
TControl* g_contextMenuControl = nullptr;
// The control registered by SetMouseCapture.
TControl* g_captureOwner = nullptr;

// Paint alpha of a dimming amount.
Integer DimAlpha(Single DimFactor) { return 256 - (Integer)std::nearbyint(std::fabs(DimFactor) * 156.0f); }

// One frame of a dimming fade; false when the fade has ended.
bool DimStep(Single& DimFactor) {
  const double dt = AnimTimerDeltaMs();
  // The share left after dt is 0.01^(dt / T), so one percent remains after T milliseconds whatever
  // the frame rate: dt 150 with T 300 gives 0.1.
  auto k = [dt](double T) { return std::exp(std::log(0.01) * dt / T); };
  if (DimFactor < 0) {
    DimFactor = (Single)(DimFactor * k(300));
    // A negative amount is fading out. The decay alone would not reach 0, so it ends within 1/156,
    // which is one step of DimAlpha's range.
    if (DimFactor >= -1.0f / 156) {
      DimFactor = 0;
      return false;
    }
  } else {
    // Fading in, it is the gap to 1 that shrinks: 0.5 with a share of 0.1 becomes (0.5 - 1) * 0.1
    // + 1 = 0.95.
    DimFactor = (Single)((DimFactor - 1) * k(600) + 1);
    if (DimFactor >= 1 - 1.0f / 156) {
      DimFactor = 1;
      return false;
    }
  }
  return true;
}

// Font height scaled by M / D, 1..1000.
void ScaleQuickFont(TQuickFont* Font, Integer M, Integer D) {
  if (!Font || D == 0) return;
  Single h = std::fabs((Single)M * Font->Height() / (Single)D);
  h = std::clamp(h, 1.0f, 1000.0f);
  // An unchanged height returns here, so no change is announced. A height of 12 at 144/96 becomes
  // 18.
  if (h == Font->Height()) return;
  Font->SetHeight(h);
  Font->Changed();
}

// Flick fallback keys take the gestures away from the control.
void DropGesturesForFlickKeys(TControl* C) {
  TTouchManager* t = C->Touch();
  if (!t->TabletOptions().Contains(toFlickFallbackKeys)) return;
  t->InteractiveGestures = TInteractiveGestures();
  t->InteractiveGestureOptions >> igoParentPassthrough;
}

// The own font of both base controls: made unnamed on first use, its
// changes clear ParentFont and tell the control.
template <class T>
TQuickFont* NeedQuickFont(T* Self, TQuickFont*& Font) {
  if (!Font) {
    Font = TQuickFont::CreateUnnamed();
    Font->OnChange = TNotifyEvent(Self, &T::QuickFontChanged);
  }
  return Font;
}

void QuickFontChangedOf(TControl* Self) {
  // While the control loads, ParentFont keeps its streamed value; the font message below is sent
  // in both cases.
  if (!Loading(Self)) Self->SetParentFont(false);
  Self->Perform(CM_FONTCHANGED);
}

void LoadedQuickFont(TControl* Self, TQuickFont* Font) {
  // A control that has not asked for a vector font has none, and loading does not create one.
  if (!Font) return;
  if (Self->ParentFont()) Self->Perform(CM_PARENTFONTCHANGED);
  else Font->InheritFont(Self->Font());
}

// ShowDisabled of both base controls: at once when the control cannot
// animate, else a fade on the animation timer from the current amount.
template <class T>
void SetShowDisabledOf(T* Self, bool Value, bool CannotAnimate) {
  const TAnimCallback cb = AnimMethod<&T::DimAnimate>(Self);
  if (CannotAnimate) {
    // The amount jumps to its end, alpha 100 when dimmed and 256 when not. The timer entry goes as
    // well, or a fade already running would go on changing it.
    Self->DimFactor = Value ? 1.0f : 0.0f;
    SetPaintAlpha(Self, DimAlpha(Self->DimFactor));
    AnimTimerRemove(cb);
    return;
  }
  // The size is the amount and the sign is the direction: switched off at 0.4 it becomes -0.4 and
  // runs to 0. Switched on again midway, it continues from the same size without a jump.
  Self->DimFactor = std::fabs(Self->DimFactor);
  if (!Value) Self->DimFactor = -Self->DimFactor;
  AnimTimerAdd(true, cb);
}

template <class T>
void DimAnimateOf(T* Self) {
  // The alpha is set after the last step too, when DimStep has already put the amount at exactly 0
  // or 1.
  if (!DimStep(Self->DimFactor)) AnimTimerRemove(AnimMethod<&T::DimAnimate>(Self));
  SetPaintAlpha(Self, DimAlpha(Self->DimFactor));
}

template <class TControlClass>
void CopyParentQuickFont(TControlClass* Self, TQuickFont* Font) {
  if (!Self->ParentFont() || Loading(Self) || !Font) return;
  auto* parent = dynamic_cast<TQuickWinControl*>(Self->Parent());
  if (!parent || !parent->HasQuickFont()) return;
  // The copy's change callback clears ParentFont; setting it again sends
  // CM_PARENTFONTCHANGED once more, which must not copy again.
  static TControl* copying = nullptr;
  if (copying == Self) return;
  // The earlier value is put back at the end instead of null, so a copy running inside another
  // control's copy leaves the outer guard in place.
  TControl* const outer = copying;
  copying = Self;
  Font->AssignFont(parent->QuickFont());
  Self->SetParentFont(true);
  copying = outer;
}
}  // namespace

// --- TQuickGraphicControl -----------------------------------------------------

TQuickGraphicControl::TQuickGraphicControl(TComponent* AOwner) : TGraphicControl(AOwner) {
  Flags = qcfSolid | qcfTouchTarget;
  ControlStyle << csOpaque;
  InstallQuickCanvas(this);
}

TQuickGraphicControl::~TQuickGraphicControl() {
  delete FQuickFont;
  FQuickFont = nullptr;
  TCanvas* canvas = FCanvas;
  // Cleared before the delete, so that code reading FCanvas during the canvas's destruction does
  // not find a dying object.
  FCanvas = nullptr;
  delete canvas;
  // Timer entries and the two globals hold plain pointers; left behind, they would be used after
  // the control is gone or match a new control at the same address.
  AnimTimerRemoveObject(this);
  if (g_contextMenuControl == this) g_contextMenuControl = nullptr;
  if (g_captureOwner == this) g_captureOwner = nullptr;
}

void TQuickGraphicControl::Invalidate() {
  ++InvalidateCount;
  InvalidateRect(WholePlane);
}

void TQuickGraphicControl::InvalidateRect(TRect R) {
  if (!Parent()) return;
  // R arrives in the control's own coordinates, so it is clipped before it is shifted. For a
  // control at 30, 40 the rectangle {0,0,10,10} becomes {30,40,40,50} in the parent.
  R = IntersectRects(R, OutsideOf(this));
  R = TRect{R.Left + Left(), R.Top + Top(), R.Right + Left(), R.Bottom + Top()};
  InvalidateInPaintRoot(Parent(), this, R);
}

void TQuickGraphicControl::InvalidateControl(bool, bool) { InvalidateOutsideRect(this); }

void TQuickGraphicControl::SetZOrderPosition(Integer Position) {
  TGraphicControl::SetZOrderPosition(Position);
  // The order of siblings decides the order of painting, so the parent's list is out of date.
  InvalidatePaintList(Parent());
}

void TQuickGraphicControl::RequestAlign() {
  TGraphicControl::RequestAlign();
  UpdateClientArea();
}

void TQuickGraphicControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  if (ALeft == Left() && ATop == Top() && AWidth == Width() && AHeight == Height()) return;
  // The old place has to be invalidated while the bounds fields still describe it; the new place
  // follows once they have changed.
  if (Visible()) InvalidateOutsideRect(this);
  UpdateBoundsFields(ALeft, ATop, AWidth, AHeight);
  UpdateAnchorRules();
  // No window exists to send this message, so it is performed by hand; Dispatch answers it by
  // updating ClientArea.
  Perform(WM_WINDOWPOSCHANGED);
  RequestAlign();
  if (Parent()) {
    InvalidatePaintList(Parent());
    if (Visible()) InvalidateOutsideRect(this);
  }
  if (!ComponentState().Contains(csLoading)) Resize();
}

void TQuickGraphicControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT:
      PaintStandalone(Message);
      return;
    case CM_HITTEST:
      // Without Solid, clicks go through to what lies beneath.
      Message.Result = GetSolid() ? 1 : 0;
      return;
    case CM_DESIGNHITTEST:
      // The point must lie below the top quarter: at height 40, y 11 hits and y 10 does not. The
      // signed cast keeps a y above the control negative.
      Message.Result = (Flags & qcfDesignHit) && (Integer)(int16_t)HIWORD(Message.LParam) > Height() / 4;
      return;
    case WM_WINDOWPOSCHANGED:
      TGraphicControl::Dispatch(Message);
      UpdateClientArea();
      return;
    case WM_RBUTTONDOWN:
      // A press that came from touch leaves the record as it was.
      if (!IsTouchMouseMessage(this, KeysToShiftState((WORD)Message.WParam) + MouseOriginToShiftState()))
        g_contextMenuControl = this;
      TGraphicControl::Dispatch(Message);
      return;
    case WM_CONTEXTMENU:
      // The message ends here with result 1 if the last recorded right press went to another
      // control.
      if (g_contextMenuControl != this) {
        Message.Result = 1;
        return;
      }
      TGraphicControl::Dispatch(Message);
      return;
    case CM_CURSORCHANGED: {
      // A windowless control has no window cursor of its own, so the new shape is set at once, but
      // only if this control holds the capture or, with no capture, lies under the pointer.
      TControl* capture = GetCaptureControl();
      bool under = false;
      if (!capture && Parent()) {
        POINT p{};
        GetCursorPos(&p);
        under = Parent()->ControlAtPos(Parent()->ScreenToClient(TPoint{p.x, p.y}), false) == this;
      }
      if (capture == this || under) ::SetCursor(Screen->Cursors(Cursor()));
      TGraphicControl::Dispatch(Message);
      return;
    }
    case CM_PARENTFONTCHANGED:
      CopyParentQuickFont(this, FQuickFont);
      TGraphicControl::Dispatch(Message);
      return;
    case CM_PARENTTABLETOPTIONSCHANGED:
      TGraphicControl::Dispatch(Message);
      DropGesturesForFlickKeys(this);
      return;
    default:
      TGraphicControl::Dispatch(Message);
  }
}

void TQuickGraphicControl::ChangeScale(Integer M, Integer D) {
  // ClientArea can reach beyond the bounds, so its overhang is measured before the base call
  // changes size and area. A right edge 4 pixels past the width is 6 past the new width at 144/96.
  const Integer left = ClientArea.Left, top = ClientArea.Top;
  const Integer overRight = ClientArea.Right - Width(), overBottom = ClientArea.Bottom - Height();
  // With ParentFont the font is a copy of the parent's and is not scaled here.
  if (!ParentFont()) ScaleQuickFont(FQuickFont, M, D);
  TGraphicControl::ChangeScale(M, D);
  if (D == 0) return;
  auto scale = [M, D](Integer v) { return (Integer)((Int64)v * M / D); };
  ClientArea = Rect(scale(left), scale(top), Width() + scale(overRight), Height() + scale(overBottom));
}

void TQuickGraphicControl::Loaded() {
  // The base goes first, as CopyParentQuickFont refuses to copy while the control counts as
  // loading.
  TGraphicControl::Loaded();
  LoadedQuickFont(this, FQuickFont);
}

void TQuickGraphicControl::UpdateClientArea() {
  if (GetHotMargins()) {
    TMargins* m = Margins();
    // The margins become part of the area: 3 on all sides of a control 100 wide give a range from
    // -3 to 103.
    ClientArea = Rect(-m->Left(), -m->Top(), Width() + m->Right(), Height() + m->Bottom());
  } else {
    ClientArea = Rect(0, 0, Width(), Height());
  }
}

TQuickFont* TQuickGraphicControl::QuickFont() { return NeedQuickFont(this, FQuickFont); }

void TQuickGraphicControl::SetQuickFont(TQuickFont* Value) {
  QuickFont()->AssignFont(Value);
  Invalidate();
}

void TQuickGraphicControl::QuickFontChanged(TObject*) { QuickFontChangedOf(this); }

void TQuickGraphicControl::SetSolid(bool Value) {
  SetFlag(qcfSolid, Value);
  if (Value) ControlStyle >> csNoStdEvents;
  else ControlStyle << csNoStdEvents;
}

void TQuickGraphicControl::SetHotMargins(bool Value) {
  SetFlag(qcfHotMargins, Value);
  UpdateClientArea();
}

void TQuickGraphicControl::SetFlag(Integer Bit, bool Value) {
  // Goes through SetControlFlags so that the canvas's copy and the opaque style follow the bit.
  SetControlFlags(this, Value ? (Flags | Bit) : (Flags & ~Bit));
}

void TQuickGraphicControl::SetShowDisabled(bool Value) {
  if (Value != GetShowDisabled()) SetShowDisabledOf(this, Value, CannotAnimateControl(this));
}

void TQuickGraphicControl::DimAnimate() { DimAnimateOf(this); }

// Paints into the DC in WParam, by one of three ways. Without qcfNoFlicker it draws directly on
// that DC; with a surface in LParam it draws on that one and leaves showing it to the caller;
// otherwise it draws on a scratch surface and copies the result to the DC. Without a DC, or during
// destruction, nothing is painted.
void TQuickGraphicControl::PaintStandalone(TMessage& Message) {
  HDC dc = (HDC)Message.WParam;
  if (!dc || ComponentState().Contains(csDestroying)) return;
  TQuickControlCanvasEx* canvas = QuickCanvas();
  if (!(Flags & qcfNoFlicker)) {
    canvas->SetHandle(dc);
    Paint();
    canvas->SetHandle(nullptr);
    return;
  }
  TDIB* given = reinterpret_cast<TDIB*>(Message.LParam);
  TDIB* surface = given;
  TRect a{0, 0, Width(), Height()};
  if (!given) {
    // The scratch surface covers just the part of the control that the DC's clip box shows, and an
    // empty part ends the painting.
    RECT cb{};
    GetClipBox(dc, &cb);
    a = IntersectRects(TRect{cb.left, cb.top, cb.right, cb.bottom}, a);
    if (a.Right <= a.Left) return;
    surface = AcquireScratchDIB(a.Width(), a.Height(), false);
    if (!surface) return;
  }
  HDC sdc = surface->GetMemoryDC();
  // The scratch surface holds nothing of what lies behind, so the parent paints its background
  // there first. The origin is set in parent coordinates: for a control at 30 with a.Left 5, the
  // parent's x 35 falls on the surface's x 0.
  if (!given && GetTransparent() && Parent() && sdc) {
    SetWindowOrgEx(sdc, a.Left + Left(), a.Top + Top(), nullptr);
    if (auto* q = dynamic_cast<TQuickWinControl*>(Parent())) q->PaintBackground(sdc);
  }
  if (!given) {
    // The DC and the surface are both shifted so that Paint can use the control's own coordinates
    // although the surface begins at a.Left, a.Top.
    if (sdc) SetWindowOrgEx(sdc, a.Left, a.Top, nullptr);
    surface->MoveOrigin(-a.Left, -a.Top, 1);
  }
  {
    TPaintClip clip(surface, a);
    if (!clip.IsEmpty()) {
      canvas->DIB = surface;
      // A qcfSurfaceOnly control draws through canvas->DIB alone and gets no DC.
      if (!(Flags & qcfSurfaceOnly)) canvas->SetHandle(sdc ? sdc : dc);
      if (Flags & qcfPerClipRect) {
        // The DC's window origin takes the region's device coordinates to this control's.
        POINT org{};
        GetWindowOrgEx(dc, &org);
        clip.PaintEach(GetDCRegionRects(dc, TPoint{org.x, org.y}, !given), [this] { Paint(); });
      } else {
        Paint();
      }
      if (!(Flags & qcfSurfaceOnly)) canvas->SetHandle(nullptr);
      // The surface belongs to the caller or goes back to the scratch store, so the canvas must
      // not keep it after painting.
      canvas->DIB = nullptr;
    }
  }
  if (!given) {
    // Both shifts are undone before the copy, whose source rectangle counts from 0, 0, and before
    // the surface is released.
    surface->MoveOrigin(a.Left, a.Top, 1);
    if (sdc) SetWindowOrgEx(sdc, 0, 0, nullptr);
    surface->CopyRectToDC(dc, a.Left, a.Top, TRect{0, 0, a.Width(), a.Height()});
    ReleaseScratchDIB(surface);
  }
}

// --- TQuickWinControl -----------------------------------------------------------

TQuickWinControl::TQuickWinControl(TComponent* AOwner) : TWinControl(AOwner) {
  Flags = qcfSolid;
  ControlStyle << csOpaque;
}

TQuickWinControl::~TQuickWinControl() {
  delete FQuickFont;
  FQuickFont = nullptr;
  if (g_captureOwner == this) g_captureOwner = nullptr;
  if (g_contextMenuControl == this) g_contextMenuControl = nullptr;
}

void TQuickWinControl::Invalidate() { InvalidateRect(WholePlane); }

void TQuickWinControl::InvalidateRect(TRect R) {
  if (!HandleAllocated()) return;
  R = IntersectRects(R, OutsideOf(this));
  // A control that paints itself leaves the rectangle to its own window; one painted by a root has
  // to report it in parent coordinates instead.
  if (!IsPaintedByRoot(this) || !Parent()) {
    const RECT rr{R.Left, R.Top, R.Right, R.Bottom};
    RedrawWindow(Handle(), &rr, nullptr, RDW_INVALIDATE);
    return;
  }
  R = TRect{R.Left + Left(), R.Top + Top(), R.Right + Left(), R.Bottom + Top()};
  InvalidateInPaintRoot(Parent(), this, R);
}

void TQuickWinControl::InvalidateOwnRect(TRect R) {
  if (!HandleAllocated()) return;
  // Starts at this control as the container, so R needs no shift to the parent.
  InvalidateInPaintRoot(this, this, IntersectRects(R, OutsideOf(this)));
}

void TQuickWinControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  if (ALeft == Left() && ATop == Top() && AWidth == Width() && AHeight == Height()) return;
  // Without a window, or with a minimized one, the platform's own way is used, and just the paint
  // list is renewed.
  if (!HandleAllocated() || IsIconic(Handle())) {
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    InvalidatePaintList(this);
    return;
  }
  if (Visible()) InvalidateOutsideRect(this);
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  // Copied pixels would carry the old background along with a transparent control.
  if (GetTransparent()) flags |= SWP_NOCOPYBITS;
  if (AWidth == Width() && AHeight == Height()) flags |= SWP_NOSIZE;
  SetWindowPos(Handle(), nullptr, ALeft, ATop, AWidth, AHeight, flags);
  UpdateBoundsFields(ALeft, ATop, AWidth, AHeight);
  UpdateAnchorRules();
  RequestAlign();
  InvalidatePaintList(this);
  if (Visible()) {
    const TRect outside = OutsideOf(this);
    // An opaque control that shows nothing outside its client area leaves the new place to
    // SetWindowPos.
    if (GetTransparent() || !(outside == GetClientRect())) InvalidateOutsideRect(this);
  }
}

void TQuickWinControl::SetZOrderPosition(Integer Position) {
  TWinControl::SetZOrderPosition(Position);
  InvalidatePaintList(this);
}

void TQuickWinControl::Update() {
  TPoint offset{0, 0};
  // A control drawn by a root has its pending painting done there; the comparison with this also
  // ends the chain at the root.
  TWinControl* root = FindPaintRoot(this, offset);
  if (root == this) TWinControl::Update();
  else root->Update();
}

void TQuickWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  TPoint offset{0, 0};
  TQuickControlCanvasEx* c = GetQuickCanvas(FindPaintRoot(this, offset));
  // A counter and not a switch, as aligning a child can align that child's own children under the
  // same root. The list is marked stale once after the count goes down, which covers the moves
  // made meanwhile.
  if (c) ++c->PaintList()->LockCount;
  TWinControl::AlignControls(AControl, Rect);
  if (c) --c->PaintList()->LockCount;
  InvalidatePaintList(this);
}

void TQuickWinControl::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  // With a class cursor Windows would set that shape again on mouse moves.
  Params.WindowClass.hCursor = nullptr;
}

void TQuickWinControl::CreateWindowHandle(const TCreateParams& Params) {
  TWinControl::CreateWindowHandle(Params);
  // Flags set before the window existed had no style to act on, so they are applied now.
  UpdateWindowStyle();
}

void TQuickWinControl::SetFlags(Integer NewFlags) {
  Flags = NewFlags;
  if (Flags & qcfTransparent) {
    // csOpaque and csQuickTransparent exclude each other; the two branches keep exactly one of
    // them set.
    ControlStyle << csQuickTransparent;
    ControlStyle >> csOpaque;
  } else {
    ControlStyle << csOpaque;
    ControlStyle >> csQuickTransparent;
  }
  UpdateWindowStyle();
}

void TQuickWinControl::UpdateWindowStyle() {
  if (!HandleAllocated()) return;
  const LONG style = GetWindowLong(Handle(), GWL_STYLE);
  // A paint root draws over the area of its children, so they must not be cut out of its DC; the
  // other controls leave that area out.
  const LONG want = (Flags & qcfPaintRoot) ? (style & ~WS_CLIPCHILDREN) : (style | WS_CLIPCHILDREN);
  if (want != style) SetWindowLong(Handle(), GWL_STYLE, want);
  // Touch hit testing needs Windows 8, which is version 6.2.
  if ((ControlStyle.Contains(csAcceptsControls) || (Flags & qcfTouchTarget)) && CheckWin32Version(6, 2))
    RegisterTouchHitTestingWindow(Handle(), TOUCH_HIT_TESTING_CLIENT);
}

TRect TQuickWinControl::GetChildrenBounds(Integer Mode) {
  // The start values are inverted so that the first child replaces them. In mode 1 the right and
  // bottom start at 0: a child from -50 to -10 then gives a right edge of 0 instead of -10. If no
  // child counts, the result stays inverted with Left above Right, and callers must expect that.
  TRect r = Mode == 1 ? TRect{2147483647, 2147483647, 0, 0}
                      : TRect{2147483647, 2147483647, -2147483647, -2147483647};
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->Visible() || (GetControlFlags(c) & qcfNoScroll)) continue;
    Integer l = c->Left(), t = c->Top(), w = c->Width(), h = c->Height();
    if (c->AlignWithMargins()) {
      // Margins belong to the child's extent: left 10, width 20 and margins of 3 span 7 to 33.
      l -= c->Margins()->Left();
      t -= c->Margins()->Top();
      w += c->Margins()->Left() + c->Margins()->Right();
      h += c->Margins()->Top() + c->Margins()->Bottom();
    }
    r.Left = std::min(r.Left, l);
    r.Top = std::min(r.Top, t);
    r.Right = std::max(r.Right, l + w);
    r.Bottom = std::max(r.Bottom, t + h);
  }
  return r;
}

void TQuickWinControl::ScrollChildren(Integer DX, Integer DY, UINT SWPFlags) {
  if (DX == 0 && DY == 0) return;
  bool moved = false;
  HANDLE batch = nullptr;
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!CanScrollControl(c)) continue;
    auto* w = dynamic_cast<TWinControl*>(c);
    moved = true;
    if (!w || !w->HandleAllocated()) {
      // Without a window the fields are moved directly, which avoids an align and an invalidation
      // per child; Realign and the stale paint list follow once for all.
      c->*(&TControlAccess::FLeft) += DX;
      c->*(&TControlAccess::FTop) += DY;
      continue;
    }
    if (!batch) batch = BeginDeferWindowPos(ControlCount());
    UINT flags = SWPFlags | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    // The root repaints such a child, so its window need not redraw.
    if (IsPaintedByRoot(w)) flags |= SWP_NOREDRAW;
    if (batch) batch = DeferWindowPos(batch, w->Handle(), nullptr, w->Left() + DX, w->Top() + DY, 0, 0, flags);
  }
  if (batch) EndDeferWindowPos(batch);
  if (!moved) return;
  Realign();
  InvalidatePaintList(this);
}

void TQuickWinControl::RemoveFocus() {
  if (!Focused()) return;
  // The form keeps the keyboard with no control active.
  TCustomForm* form = GetParentForm(this);
  if (form) form->SetActiveControl(nullptr);
  ::SetFocus(form && form->HandleAllocated() ? form->Handle() : nullptr);
  if (form) form->SetFocusedControl(form);
}

TQuickFont* TQuickWinControl::QuickFont() { return NeedQuickFont(this, FQuickFont); }

void TQuickWinControl::SetQuickFont(TQuickFont* Value) {
  QuickFont()->AssignFont(Value);
  Invalidate();
}

void TQuickWinControl::QuickFontChanged(TObject*) { QuickFontChangedOf(this); }

void TQuickWinControl::Loaded() {
  TWinControl::Loaded();
  LoadedQuickFont(this, FQuickFont);
}

void TQuickWinControl::ChangeScale(Integer M, Integer D) {
  if (!ParentFont()) ScaleQuickFont(FQuickFont, M, D);
  TWinControl::ChangeScale(M, D);
}

void TQuickWinControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_PARENTFONTCHANGED:
      CopyParentQuickFont(this, FQuickFont);
      TWinControl::Dispatch(Message);
      return;
    case CM_PARENTTABLETOPTIONSCHANGED:
      TWinControl::Dispatch(Message);
      DropGesturesForFlickKeys(this);
      return;
    case CM_VISIBLECHANGED:
      // The base updates the state first, so that the list and the area are renewed for the new
      // visibility.
      TWinControl::Dispatch(Message);
      InvalidatePaintList(this);
      InvalidateOutsideRect(this);
      return;
    case CM_CONTROLCHANGE: {
      auto* child = reinterpret_cast<TControl*>(Message.WParam);
      // LParam is nonzero when a child is inserted. The newcomer and its children take over this
      // control's metrics, while a form keeps its own.
      if (Message.LParam && child && !dynamic_cast<TCustomForm*>(child)) {
        SetDispMetricsTree(child, GetControlDispMetrics(this));
        InvalidateOutsideRect(child);
      }
      InvalidatePaintList(this);
      TWinControl::Dispatch(Message);
      return;
    }
    case WM_CAPTURECHANGED:
      // When the capture is lost, a left release at -1, -1, outside the client area, ends a press
      // still in progress. The control registered through SetMouseCapture is excepted.
      if (g_captureOwner != this) MouseUp(mbLeft, TShiftState(), -1, -1);
      TWinControl::Dispatch(Message);
      return;
    case WM_ERASEBKGND:
      if (Flags & qcfEraseBackground) TWinControl::Dispatch(Message);
      else Message.Result = 1;
      return;
    case WM_GESTURENOTIFY:
      if (BlockGesturesForPopupMenu(Handle(), dynamic_cast<TQuickPopupMenuWindow*>(GetParentForm(this)) != nullptr))
        return;
      TWinControl::Dispatch(Message);
      return;
    case WM_TOUCH:
      if (!TouchEngine) {
        TWinControl::Dispatch(Message);
        return;
      }
      // A DoTouch may free this control: the engine then no longer names it.
      TouchEngine->HandleTouch(this, Message);
      if (TouchEngine->WindowControl == this) TWinControl::Dispatch(Message);
      return;
    default:
      TWinControl::Dispatch(Message);
  }
}

// --- TQuickCustomControl --------------------------------------------------------

TQuickCustomControl::TQuickCustomControl(TComponent* AOwner) : TQuickWinControl(AOwner) {
  InstallQuickCanvas(this);
}

TQuickCustomControl::~TQuickCustomControl() {
  AnimTimerRemoveObject(this);
  TCanvas* canvas = FCanvas;
  FCanvas = nullptr;
  delete canvas;
}

void TQuickCustomControl::SetFlags(Integer NewFlags) {
  TQuickWinControl::SetFlags(NewFlags);
  // GetControlFlags reads the canvas's copy, so it must follow.
  if (TQuickControlCanvasEx* c = QuickCanvas()) c->Flags = Flags;
}

LRESULT TQuickCustomControl::TouchHitTest(const TOUCH_HIT_TESTING_INPUT* Input) {
  // Starts at the farthest score, and a lower score is nearer. The control itself is measured
  // first if it is solid and a touch target, then its windowless children; windowed children are
  // skipped, as they are asked through their own window.
  TOUCH_HIT_TESTING_PROXIMITY_EVALUATION best{TOUCH_HIT_TESTING_PROXIMITY_FARTHEST, POINT{0, 0}};
  if (!Input) return 0;
  auto screenRect = [](TControl* C) {
    const TRect r = C->GetClientRect();
    const TPoint o = C->ClientOrigin();
    return RECT{r.Left + o.X, r.Top + o.Y, r.Right + o.X, r.Bottom + o.Y};
  };
  if ((Flags & (qcfSolid | qcfTouchTarget)) == (qcfSolid | qcfTouchTarget)) {
    const RECT r = screenRect(this);
    EvaluateProximityToRect(&r, Input, &best);
  }
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (dynamic_cast<TWinControl*>(c) || !IsTouchHitTarget(c)) continue;
    const RECT r = screenRect(c);
    TOUCH_HIT_TESTING_PROXIMITY_EVALUATION e{};
    if (!EvaluateProximityToRect(&r, Input, &e)) continue;
    if (best.score >= e.score) best = e;  // a tie goes to the later child
  }
  return PackTouchHitTestingProximityEvaluation(Input, &best);
}

void TQuickCustomControl::PaintWindow(HDC DC) {
  if (Flags & qcfNoOwnPaint) return;
  TQuickControlCanvasEx* c = QuickCanvas();
  // The canvas holds the DC just for the length of Paint.
  c->SetHandle(DC);
  Paint();
  c->SetHandle(nullptr);
}

void TQuickCustomControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT:
      PaintWinControl(this, Message);
      return;
    case WM_NCHITTEST:
      // HTTRANSPARENT lets the mouse through to the window of the same thread that lies beneath.
      Message.Result = (Flags & qcfSolid) ? HTCLIENT : HTTRANSPARENT;
      return;
    case WM_TOUCHHITTESTING:
      Message.Result = TouchHitTest(reinterpret_cast<const TOUCH_HIT_TESTING_INPUT*>(Message.LParam));
      return;
    default:
      TQuickWinControl::Dispatch(Message);
  }
}

bool TQuickCustomControl::SetShowDisabled(bool Value) {
  // The former state is returned, so a caller can put it back later.
  const bool old = GetShowDisabled();
  if (Value != old) SetShowDisabledOf(this, Value, CannotAnimatePanel(this));
  return old;
}

void TQuickCustomControl::DimAnimate() { DimAnimateOf(this); }

// --- TExtraQuickCustomControl ---------------------------------------------------

TExtraQuickCustomControl::TExtraQuickCustomControl(TComponent* AOwner) : TQuickCustomControl(AOwner) {
  FillAlpha = 256;
}

void TExtraQuickCustomControl::CreateWindowHandle(const TCreateParams& Params) {
  TQuickCustomControl::CreateWindowHandle(Params);
  // Accepting files is bound to the window, so it is asked for again whenever one is created;
  // SetOnDropFiles does it for a window that already exists.
  if (FOnDropFiles) DragAcceptFiles(Handle(), TRUE);
}

void TExtraQuickCustomControl::SetOnDropFiles(const TDropFilesEvent& Value) {
  FOnDropFiles = Value;
  if (HandleAllocated()) DragAcceptFiles(Handle(), FOnDropFiles ? TRUE : FALSE);
}

void TExtraQuickCustomControl::SetTransparentSolid(bool Solid) {
  // Transparent in both cases; Solid decides just whether the mouse hits the control or passes
  // through.
  Integer f = Flags | qcfTransparent;
  f = Solid ? (f | qcfSolid) : (f & ~qcfSolid);
  SetFlags(f);
  Invalidate();
}

void TExtraQuickCustomControl::Dispatch(TMessage& Message) {
  if (Message.Msg != WM_DROPFILES) {
    TQuickCustomControl::Dispatch(Message);
    return;
  }
  auto drop = reinterpret_cast<HDROP>(Message.WParam);
  // The index 0xFFFFFFFF asks for the number of files.
  const UINT count = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
  if (count > 0 && FOnDropFiles) {
    std::unique_ptr<TStringList> names(new TStringList);
    for (UINT i = 0; i < count; ++i) {
      // Each name whole: its length first, then the name.
      const UINT length = DragQueryFile(drop, i, nullptr, 0);
      // The length leaves out the closing null, for which one more byte is reserved: a name of 5
      // uses a buffer of 6 and is cut back to 5.
      std::string name(length + 1, '\0');
      const UINT got = DragQueryFile(drop, i, name.data(), length + 1);
      name.resize(std::min(got, length));
      names->Add(name);
    }
    POINT p{};
    DragQueryPoint(drop, &p);
    // The list is freed right after the handler, which must copy the names it wants to keep.
    FOnDropFiles(names.get(), TPoint{p.x, p.y});
  }
  // Frees the drop's memory whether or not a handler took the names.
  DragFinish(drop);
  Message.Result = 0;
  TQuickCustomControl::Dispatch(Message);
}

// --- free routines ----------------------------------------------------------------

Integer GetControlFlags(TControl* Control) {
  TQuickControlCanvasEx* c = GetQuickCanvas(Control);
  // A control without a quick canvas counts as having no flags, so it is no touch target but can
  // be scrolled.
  return c ? c->Flags : 0;
}

void SetAnyControlFlags(TControl* Control, Integer Flags) {
  if (auto* w = dynamic_cast<TQuickWinControl*>(Control)) w->SetFlags(Flags);
  else if (dynamic_cast<TQuickGraphicControl*>(Control)) SetControlFlags(Control, Flags);
  else if (TQuickControlCanvasEx* c = GetQuickCanvas(Control)) c->Flags = Flags;  // a form: its canvas holds the word
}

void SetControlFlags(TControl* Control, Integer Flags) {
  auto* g = dynamic_cast<TQuickGraphicControl*>(Control);
  if (!g) return;
  g->Flags = Flags;
  if (Flags & qcfTransparent) {
    g->ControlStyle << csQuickTransparent;
    g->ControlStyle >> csOpaque;
  } else {
    g->ControlStyle >> csQuickTransparent;
    g->ControlStyle << csOpaque;
  }
  if (TQuickControlCanvasEx* c = g->QuickCanvas()) c->Flags = Flags;
}

void InstallQuickCanvas(TControl* Control) {
  // The control owns its canvas, so a former one is deleted here. The new one starts with the 96
  // PPI metrics until SetDispMetricsTree gives it others.
  delete Control->FCanvas;
  auto* c = new TQuickControlCanvasEx;
  c->DispMetrics = GetDispMetrics96();
  c->AttachControl(Control);
  Control->FCanvas = c;
}

TDispMetrics* GetControlDispMetrics(const TControl* Control) {
  TQuickControlCanvasEx* c = GetQuickCanvas(const_cast<TControl*>(Control));
  return c && c->DispMetrics ? c->DispMetrics : GetDispMetrics96();
}

void SetDispMetricsTree(TControl* Control, TDispMetrics* Metrics) {
  // The pointer is shared and not copied, so the metrics must outlive the tree. A control without
  // a quick canvas is passed over, but its children are still visited.
  if (TQuickControlCanvasEx* c = GetQuickCanvas(Control)) c->DispMetrics = Metrics;
  if (auto* w = dynamic_cast<TWinControl*>(Control))
    for (Integer i = 0; i < w->ControlCount(); ++i) SetDispMetricsTree(w->Controls(i), Metrics);
}

namespace {
void ApplyDispMetricsTo(TWinControl* Control, TDispMetrics* Metrics) {
  // Metrics already in place end the call; without this a second call at 144 PPI would enlarge the
  // control by 1.5 again.
  if (!Metrics || GetControlDispMetrics(Control) == Metrics) return;
  SetDispMetricsTree(Control, Metrics);
  if (Metrics->PPI == 96) return;
  DisableAlignAndPaint(Control);
  // Scales from 96, so the control must still have its 96 PPI sizes: a width of 100 becomes 150 at
  // 144.
  Control->ScaleBy(Metrics->PPI, 96);
  EnableAlignAndPaint(Control);
}
}  // namespace

void ApplyPopupDispMetrics(TWinControl* Control) { ApplyDispMetricsTo(Control, PopupDispMetrics); }

void ApplyRoundedDispMetrics(TWinControl* Control) { ApplyDispMetricsTo(Control, RoundedDispMetrics); }

void SetPaintAlpha(TControl* Control, Integer Alpha) {
  const Integer old = Control->FPaintAlpha;
  if (old == Alpha) return;
  Control->FPaintAlpha = Alpha;
  // The parent's paint list is affected only when the control starts or stops being fully opaque
  // or fully invisible: 256 to 200 counts, 200 to 100 does not.
  const bool crossed = (old >= 256) != (Alpha >= 256) || (old > 0) != (Alpha > 0);
  if (crossed && (Control->ControlStyle.Contains(csOpaque) || Control->ControlStyle.Contains(csAcceptsControls)))
    InvalidateParentPaintList(Control);
  InvalidateOutsideRect(Control);
}

void SetMouseCapture(TControl* Control) {
  // Registered before the capture moves, as the WM_CAPTURECHANGED this causes compares the owner:
  // the control that loses the capture then gets its closing MouseUp.
  g_captureOwner = Control;
  if (GetCaptureControl() != Control) SetCaptureControl(Control);
}

void ReleaseMouseCapture(TControl* Control) {
  // A control that is not the registered owner cannot release the capture of another. Clearing the
  // owner first makes TQuickWinControl treat the release as an end of the press.
  if (g_captureOwner != Control) return;
  g_captureOwner = nullptr;
  SetCaptureControl(nullptr);
}

TColor GetParentBackColor(TControl* Control) {
  return Control && Control->Parent() ? Control->Parent()->GetBackColor() : (TColor)0xFF000000;
}

void GetLocalRect(TControl* Control, TRect& R) { R = TRect{0, 0, Control->Width(), Control->Height()}; }

bool CanScrollControl(TControl* Control) {
  // The place of an aligned child comes from the alignment, and the Realign after scrolling would
  // move it back.
  return !(GetControlFlags(Control) & qcfNoScroll) && Control->Align() == alNone;
}

bool IsTouchHitTarget(TControl* Control) {
  return (GetControlFlags(Control) & (qcfSolid | qcfTouchTarget)) == (qcfSolid | qcfTouchTarget) &&
         Control->Visible() && Control->Enabled();
}

bool IsTouchMouseMessage(TControl* Control, TShiftState Shift) {
  return Control->ControlStyle.Contains(csTouch) && Shift.Contains(ssTouch) && !Shift.Contains(ssCommand);
}

// Because ssCommand is included, IsTouchMouseMessage answers false for this state although ssTouch
// is set.
TShiftState GetTouchShiftState() { return KeyboardStateToShiftState() << ssLeft << ssTouch << ssCommand; }

bool CannotAnimateControl(TControl* Control) {
  if (Loading(Control) || !Control->Parent() || !Control->Visible()) return true;
  TWinControl* p = Control->Parent();
  // A windowless control is seen through its parent's window, so that one is tested.
  return !p->HandleAllocated() || !IsWindowVisible(p->Handle());
}

bool CannotAnimatePanel(TWinControl* Control) {
  return Loading(Control) || !Control->Visible() || !Control->HandleAllocated() ||
         !IsWindowVisible(Control->Handle());
}

void ForwardMouseWheel(TControl* Control, TMessage& WheelMessage) {
  const TShiftState shift = KeysToShiftState(LOWORD(WheelMessage.WParam));
  // The signed casts matter: 0xFF88 is a delta of -120, and screen coordinates are negative on a
  // monitor left of or above the main one.
  const Integer delta = (int16_t)HIWORD(WheelMessage.WParam);
  const TPoint p{(int16_t)LOWORD(WheelMessage.LParam), (int16_t)HIWORD(WheelMessage.LParam)};
  auto wheel = &TControlAccess::DoMouseWheel;
  if ((Control->*wheel)(shift, delta, p)) WheelMessage.Result = 1;
}

void ForwardWheelToControlAtPoint(TWinControl* Control, TMessage& WheelMessage, bool AsCMMouseWheel) {
  const TPoint p{(int16_t)LOWORD(WheelMessage.LParam), (int16_t)HIWORD(WheelMessage.LParam)};
  TControl* target = FindDragTarget(p, false);
  // Not forwarded to the sender itself, which would get the same message again.
  if (!target || target == Control) return;
  if (AsCMMouseWheel)
    WheelMessage.Result = target->Perform(CM_MOUSEWHEEL, WheelMessage.WParam, WheelMessage.LParam);
  else
    ForwardMouseWheel(target, WheelMessage);
}

void ConvertControlPoint(TControl* Target, TControl* Source, TPoint Point, TPoint& Out) {
  // Going through screen coordinates works for controls with different parents or windows.
  Out = Target->ScreenToClient(Source->ClientToScreen(Point));
}

void ConvertGestureInfo(TControl* Target, TControl* Source, const TGestureEventInfo& Info, bool& Handled) {
  TGestureEventInfo copy = Info;
  ConvertControlPoint(Target, Source, Info.Location, copy.Location);
  // The tap point has a meaning for press-and-tap only; for other gestures it is passed on
  // unconverted.
  if (Info.GestureID == igiPressAndTap) ConvertControlPoint(Target, Source, Info.TapLocation, copy.TapLocation);
  Target->DoGesture(copy, Handled);
}

void CallInheritedContextMenu(TControl* Control, TMessage& Message) {
  // The qualified calls bypass the overriding Dispatch methods, so their own context menu checks
  // do not run again.
  if (auto* w = dynamic_cast<TWinControl*>(Control)) w->TWinControl::Dispatch(Message);
  else Control->TControl::Dispatch(Message);
}

void SetBoundsWhileAligning(TControl* Control, Integer L, Integer T, Integer W, Integer H) {
  TWinControl* p = Control->Parent();
  if (!p || !p->AlignDisabled()) {
    Control->SetBounds(L, T, W, H);
    return;
  }
  // While the parent's alignment is disabled, the move is marked as one made by aligning. Both
  // marks are put back afterwards, and csAligning is removed only if it was not set before, so a
  // call from within an alignment does not end it.
  const bool anchorMove = Control->AnchorMove();
  const bool aligning = Control->ControlState.Contains(csAligning);
  Control->SetAnchorMove(true);
  Control->ControlState << csAligning;
  Control->SetBounds(L, T, W, H);
  Control->SetAnchorMove(anchorMove);
  if (!aligning) Control->ControlState >> csAligning;
}

String GetLongHint(const String& Hint) {
  size_t bar = Hint.find('|');
  // Splits at the first bar: "a|b|c" gives "b|c", "a|" gives an empty text, and a hint without a
  // bar is returned whole.
  return bar == String::npos ? Hint : Hint.substr(bar + 1);
}
