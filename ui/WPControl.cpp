/*
 * Implements forms that draw their own frame, and a control tiled with a nine-slice picture. Size
 * and position requests reach the base form through Dispatch, where WindowPosChanging limits them,
 * makes a maximized form fill its work area and switches between two borders; NCBorder holds the
 * one in force. The vector form treats its whole window as client area, so its border is only
 * padding, and it fades hover, focus and show effects in FXStep on a shared animation timer until
 * they settle. The tiled control splits its picture between client painting and border painting,
 * and moves the forms glued to its edges before its own size changes.
 */
#include "ui/WPControl.h"

#include <algorithm>
#include <cmath>

#include "foundation/AllTools.h"
#include "foundation/AnimTimerClient.h"
#include "foundation/SaveToReg.h"
#include "foundation/VistaUtil.h"
#include "foundation/WinTools.h"
#include "ui/CommonQuickControls2.h"
#include "ui/GlassForm.h"
#include "ui/MyTransBtn.h"
#include "ui/NewCaption.h"
#include "ui/QuickDispMetrics.h"
#include "ui/QuickPopup.h"
#include "win/WinTouch.h"

namespace {
// Rounds by the current floating-point mode, by default half to even: 2.5 gives 2 and 3.5 gives 4.
Integer RoundI(Double X) { return (Integer)std::nearbyint(X); }

// Cache behind DesktopWorkArea. It is filled at the first request and then keeps its value until
// UpdateDesktopWorkArea runs again.
TRect g_desktopWorkArea{0, 0, 0, 0};
bool g_desktopWorkAreaKnown = false;

// Forms other than glass forms need a second switch for their glass, which
// this system keeps off.
constexpr bool kPlainFormGlass = false;

// Background alpha by GlassState: base and amplitude.
constexpr Integer kGlassAlpha[4][2] = {{256, 0}, {250, 8}, {256, 0}, {234, 20}};

// Fade time constants in ms: rising, falling.
constexpr Integer kHoverRise = 200, kHoverFall = 300, kFocusRise = 300, kFocusFall = 600;
constexpr Single kShowTime = 900;

// One frame of a fade toward Target (0 or 1) with k(T) = exp(ln(0.01) * dt / T).
Single FadeToward(Single F, bool Target, Integer Rise, Integer Fall) {
  // The distance to the target shrinks by the smoothing factor each frame; with a factor of 0.5 a
  // rise goes 0, 0.5, 0.75. The approach alone would only creep towards its end, so within 1/4096
  // the value snaps to exactly 0 or 1. FXStep compares with == and relies on that to stop the
  // timer.
  if (Target) {
    if (F >= 1) return 1;
    F = (Single)((F - 1) * AnimTimerSmoothingFactor(Rise) + 1);
    return F >= 0.999755859375f ? 1.0f : F;
  }
  if (F <= 0) return 0;
  F = (Single)(F * AnimTimerSmoothingFactor(Fall));
  return F <= 0.000244140625f ? 0.0f : F;
}

// WM_NCCALCSIZE: the window rect of the message becomes the client rect
// inside Border.
void ShrinkToClient(TMessage& M, const TRect& Border) {
  // With a nonzero WParam the rectangle is the first one in NCCALCSIZE_PARAMS, otherwise LParam
  // points to a plain RECT.
  RECT* r = M.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(M.LParam)->rgrc[0] : reinterpret_cast<RECT*>(M.LParam);
  r->left += Border.Left;
  r->top += Border.Top;
  // Keeps the client rect from turning inside out: a window 10 wide with borders of 8 and 8 gets
  // left 8 and right 8, not 2.
  r->right = std::max(r->left, r->right - (LONG)Border.Right);
  r->bottom = std::max(r->top, r->bottom - (LONG)Border.Bottom);
}

// The system buttons' and the vector panel's calls into the forms.
void ToggleMaximized(TCustomForm* Form) {
  if (auto* f = dynamic_cast<TCustomWPForm*>(Form)) f->SetMaximized(!f->GetMaximized());
}

// Both ways collapse at once: the forms have no animated collapse.
void ToggleCaptionized(TCustomForm* Form, bool) {
  if (auto* f = dynamic_cast<TCustomWPForm*>(Form)) f->SetCaptionized(!f->GetCaptionized());
}

// A sizing drag of the form's bottom-right zone from a point of a child.
void SizeFormFromPanel(TWinControl* Form, TPoint ScreenPoint) {
  auto* f = dynamic_cast<TVectorForm*>(Form);
  if (!f) return;
  const TPoint c = f->ScreenToClient(ScreenPoint);
  TVectorForm::BeginFormDrag(f, f, TShiftState{}, 8, c.X, c.Y);
  // The capture is taken only when the drag really began; otherwise the form would hold the mouse
  // with nothing to end.
  if (f->IsDragging()) SetMouseCapture(f);
}

// The one static object of this type installs the callbacks during static initialization, so the
// units that own the hook variables can reach the forms without depending on their classes.
struct TFormHooks {
  TFormHooks() {
    SysBtnToggleMaximized = ToggleMaximized;
    SysBtnToggleCaptionized = ToggleCaptionized;
    PanelFormSizer = SizeFormFromPanel;
    TFramelessFormHooks f;
    f.IsFrameless = [](TControl* C) { return dynamic_cast<TCustomWPForm*>(C) != nullptr; };
    // This cast and those in the hooks below are unchecked: they are valid only for a form that
    // IsFrameless has accepted.
    f.GetCaptionized = [](TCustomForm* F) { return static_cast<TCustomWPForm*>(F)->GetCaptionized(); };
    f.SetCaptionized = [](TCustomForm* F, bool V) { static_cast<TCustomWPForm*>(F)->SetCaptionized(V); };
    f.SetMaximized = [](TCustomForm* F, bool V) { static_cast<TCustomWPForm*>(F)->SetMaximized(V); };
    f.GetPlacementRect = [](TCustomForm* F, TRect& R) { static_cast<TCustomWPForm*>(F)->GetPlacementRect(R); };
    f.SetPlacementRect = [](TCustomForm* F, Integer L, Integer T, Integer W, Integer H) {
      static_cast<TCustomWPForm*>(F)->SetPlacementRect(L, T, W, H);
    };
    SetFramelessFormHooks(f);
  }
} g_formHooks;

// Bounding rectangle of both, gaps included: {0,0,1920,1040} and {1920,0,3840,1080} give
// {0,0,3840,1080}.
TRect Union(const TRect& A, const TRect& B) {
  return TRect{std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
               std::max(A.Bottom, B.Bottom)};
}
}  // namespace

// ---- desktop work area ------------------------------------------------------

void UpdateDesktopWorkArea() {
  // Starting from the screen's own work area leaves a usable result even when the monitor list is
  // empty.
  TRect r = Screen->WorkAreaRect();
  for (Integer i = 0; i < Screen->MonitorCount(); ++i) r = Union(r, Screen->Monitors(i)->WorkareaRect());
  g_desktopWorkArea = r;
  g_desktopWorkAreaKnown = true;
}

TRect DesktopWorkArea() {
  if (!g_desktopWorkAreaKnown) UpdateDesktopWorkArea();
  return g_desktopWorkArea;
}

// The nearest monitor is taken when R lies outside them all, so an off-screen rectangle still gets
// a real work area. If the monitor cannot be queried, the union of the work areas stands in.
TRect WorkAreaNear(const TRect& R) {
  const RECT rr{R.Left, R.Top, R.Right, R.Bottom};
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  if (!GetMonitorInfo(MonitorFromRect(&rr, MONITOR_DEFAULTTONEAREST), &mi)) return DesktopWorkArea();
  return TRect{mi.rcWork.left, mi.rcWork.top, mi.rcWork.right, mi.rcWork.bottom};
}

// ---- TCustomWPForm ------------------------------------------------------------

TCustomWPForm::TCustomWPForm(TComponent* AOwner) : TForm(AOwner) {
  InstallQuickCanvas(this);
  SetAnyControlFlags(this, qcfSolid);
  SetPaintRoot(this, true);
  Touch()->InteractiveGestures = TInteractiveGestures{igPressAndTap};
  Touch()->InteractiveGestureOptions = TInteractiveGestureOptions{igoParentPassthrough};
  SnapBuffer = 8;
}

TCustomWPForm::~TCustomWPForm() = default;

// The flags alone do not change an existing window, so the matching window styles are refreshed at
// once. Before the handle exists that call does nothing, and CreateWindowHandle makes up for it.
void SetFormFlags(TCustomWPForm* Form, Integer Flags) {
  SetAnyControlFlags(Form, Flags);
  Form->UpdateWindowStyle();
}

// Derives two style bits from the control's flags and writes only those that differ. A solid form
// loses WS_EX_TRANSPARENT; a paint root loses WS_CLIPCHILDREN, so that its own drawing is not cut
// out where child windows lie.
void TCustomWPForm::UpdateWindowStyle() {
  if (!HandleAllocated()) return;
  const HWND h = Handle();
  const LONG ex = GetWindowLong(h, GWL_EXSTYLE);
  const LONG wantEx = IsSolid() ? (ex & ~WS_EX_TRANSPARENT) : (ex | WS_EX_TRANSPARENT);
  if (wantEx != ex) SetWindowLong(h, GWL_EXSTYLE, wantEx);
  const LONG style = GetWindowLong(h, GWL_STYLE);
  const LONG want = IsPaintRoot(this) ? (style & ~WS_CLIPCHILDREN) : (style | WS_CLIPCHILDREN);
  if (want != style) SetWindowLong(h, GWL_STYLE, want);
  // The function belongs to Windows 8, which is version 6.2, hence the test.
  if (CheckWin32Version(6, 2)) RegisterTouchHitTestingWindow(h, TOUCH_HIT_TESTING_CLIENT);
}

void TCustomWPForm::CreateWindowHandle(const TCreateParams& Params) {
  TForm::CreateWindowHandle(Params);
  UpdateWindowStyle();
}

// SWP_FRAMECHANGED makes the system send WM_NCCALCSIZE again although neither size nor position
// changes; a new border takes effect only through that message.
void TCustomWPForm::FrameChanged() {
  if (HandleAllocated())
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
}

// WindowPosChanging passes false for a minimized or maximized window, which then uses
// ContentBorder. The sizing code reads NCBorder and so follows the switch without testing the
// state.
void TCustomWPForm::SetBorderActive(bool Value) {
  BorderActive = Value;
  NCBorder = Value ? WindowBorder : ContentBorder;
}

// Changes the border but keeps the client size: the window grows by what the client area lost and
// moves back by half of that. Going from 4 to 8 on both sides makes dW 8, so Left drops by 4 and
// Width rises by 8. For a vector form, whose client rect is the whole window, both differences are
// 0 and the bounds stay.
void TCustomWPForm::SetWindowBorder(const TRect& Rect) {
  const TRect before = GetClientRect();
  WindowBorder = Rect;
  SetBorderActive(BorderActive);
  FrameChanged();
  // Measured after FrameChanged, because the client area has its new size only once the frame has
  // been recalculated.
  const TRect after = GetClientRect();
  if (GetMaximized()) {
    // The placement keeps the form shown as it is (a hidden command would hide it).
    WINDOWPLACEMENT p{};
    p.length = sizeof p;
    if (HandleAllocated() && GetWindowPlacement(Handle(), &p)) {
      p.ptMaxPosition = POINT{1 - GetSystemMetrics(SM_CXFRAME), 1 - GetSystemMetrics(SM_CYFRAME)};
      p.showCmd = Showing() ? SW_SHOWNA : SW_HIDE;
      SetWindowPlacement(Handle(), &p);
    }
    // A maximized window takes its size from the work area, so the correction below does not apply
    // to it.
    return;
  }
  const Integer dW = before.Width() - after.Width(), dH = before.Height() - after.Height();
  if (dW || dH) SetBounds(Left() - dW / 2, Top() - dH / 2, Width() + dW, Height() + dH);
}

TRect TCustomWPForm::GetContentRect() { return GetClientRect(); }

// Rect holds the minimum content width and height in Left and Top and the maximum in Right and
// Bottom; the maximum is capped at 8192 scaled units. CaptionSize starts equal to the minimum and
// is the lower limit actually enforced while sizing, so only a smaller CaptionSize.Y lets the form
// shrink to its caption.
void TCustomWPForm::SetMinMax(const TRect& Rect) {
  MinMax = Rect;
  const Integer limit = GetControlDispMetrics(this)->Scale(8192);
  MinMax.Right = std::min(MinMax.Right, limit);
  MinMax.Bottom = std::min(MinMax.Bottom, limit);
  CaptionSize = TPoint{Rect.Left, Rect.Top};
}

// The collapsed state is not stored but read from the sizes. With a minimum height of 200 and a
// CaptionSize.Y of 24, a content height of 24 counts as collapsed and 25 does not. Right after
// SetMinMax both limits are equal and the answer is false.
bool TCustomWPForm::GetCaptionized() {
  return CaptionSize.Y < MinMax.Top && CaptionSize.Y >= GetContentRect().Height();
}

// One free axis is enough: a form is fixed only when minimum and maximum agree in both width and
// height.
bool TCustomWPForm::IsSizable() {
  return !GetMaximized() && !(MinMax.Left == MinMax.Right && MinMax.Top == MinMax.Bottom);
}

void TCustomWPForm::SaveContentSize() {
  // A collapsed height must not replace the remembered one, or the expanded size would be lost.
  if (GetCaptionized()) return;
  const TRect c = GetContentRect();
  SavedContentSize[0] = c.Width();
  SavedContentSize[1] = c.Height();
}

void TCustomWPForm::SetMaximized(bool Value) {
  if (Value == GetMaximized()) return;
  // Changing the window state sends WM_WINDOWPOSCHANGED, whose handler calls SaveContentSize and
  // overwrites these two values. They are put back at the end, so the size from before the switch
  // survives.
  const Integer saved[2] = {SavedContentSize[0], SavedContentSize[1]};
  TWinControl* parent = Parent();
  const bool lock = parent && Visible();
  if (lock) DisableRedraw(parent);
  SetWindowState(Value ? wsMaximized : wsNormal);
  if (lock) EnableRedraw(parent, RDW_FRAME | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
  SavedContentSize[0] = saved[0];
  SavedContentSize[1] = saved[1];
}

// Keeps a part of the form within reach: at least 32 pixels across, and a top edge no more than 16
// pixels above the area and no lower than 16 above its bottom. In a parent 800 wide, a form 300
// wide may have X from -268 to 768. The outer min wins if the limits conflict. A dock site is left
// to place its own children.
void TCustomWPForm::ConstrainPosition(Integer& X, Integer& Y, Integer W, Integer) {
  if (TWinControl* p = Parent()) {
    if (p->DockSite) return;
    const TRect c = p->GetClientRect();
    X = std::min(c.Right - 32, std::max(X, 32 - W));
    Y = std::min(c.Bottom - 16, std::max(Y, -16));
    return;
  }
  const TRect d = DesktopWorkArea();
  X = std::min(d.Right - 32, std::max(X, d.Left - W + 32));
  Y = std::min(d.Bottom - 16, std::max(Y, d.Top - 16));
}

bool TCustomWPForm::CanResize(Integer& NewWidth, Integer& NewHeight) {
  if (!TForm::CanResize(NewWidth, NewHeight)) return false;
  // A form with equal limits is not clamped here, so code can still give it another size.
  if (MinMax.Left == MinMax.Right && MinMax.Top == MinMax.Bottom) return true;
  // The limits are content sizes while the arguments are window sizes, so the border is added
  // first. With borders of 4 and 4, a CaptionSize.X of 100 and a maximum of 500, the width stays
  // within 108 and 508.
  const Integer bx = NCBorder.Left + NCBorder.Right, by = NCBorder.Top + NCBorder.Bottom;
  NewWidth = std::min(bx + MinMax.Right, std::max(NewWidth, bx + CaptionSize.X));
  NewHeight = std::min(by + MinMax.Bottom, std::max(NewHeight, by + CaptionSize.Y));
  return true;
}

void TCustomWPForm::AlignControls(TControl* AControl, TRect& Rect) {
  TForm::AlignControls(AControl, Rect);
  // Dropped after the base class has moved the children, so that the list is not kept from the old
  // layout.
  InvalidatePaintList(this);
}

void TCustomWPForm::SetZOrderPosition(Integer Position) {
  TForm::SetZOrderPosition(Position);
  InvalidatePaintList(this);
}

// A top-level window is ordered directly, because this allows SWP_NOACTIVATE: a form shown through
// ShowNoActivate can then be raised without taking the focus.
void TCustomWPForm::SetZOrder(bool TopMost) {
  if (Parent() || !HandleAllocated()) {
    TForm::SetZOrder(TopMost);
    return;
  }
  SetWindowPos(Handle(), TopMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | (FNoActivate ? SWP_NOACTIVATE : 0));
}

// Clips R to the form's outside rectangle and drops an empty result, so callers may pass strips
// that reach beyond the form or have no area.
void TCustomWPForm::InvalidateOwnRect(TRect R) {
  if (!HandleAllocated()) return;
  TRect o;
  GetRect_Outside(o);
  R = TRect{std::max(R.Left, o.Left), std::max(R.Top, o.Top), std::min(R.Right, o.Right),
            std::min(R.Bottom, o.Bottom)};
  if (R.Right <= R.Left || R.Bottom <= R.Top) return;
  InvalidateInPaintRoot(this, this, R);
}

void ShowNoActivate(TCustomWPForm* Form) {
  // The mark must come first: SetVisible leads to CM_SHOWINGCHANGED, which chooses the show path
  // by it.
  Form->MarkNoActivate(true);
  Form->SetVisible(true);
}

// Stands in for the base handling of a show, so it must do that work itself: place the form, fire
// the show event, show the window and record fsVisible. The normal and minimized states use the
// show commands that leave the active window alone.
void TCustomWPForm::ShowingChangedNoActivate() {
  PlaceOnShow();
  DoShow();
  const TWindowState s = FWindowState;
  ShowWindow(Handle(), s == wsMaximized ? SW_SHOWMAXIMIZED : s == wsMinimized ? SW_SHOWMINNOACTIVE : SW_SHOWNOACTIVATE);
  FormState << fsVisible;
}

void TCustomWPForm::WindowPosChanging(WINDOWPOS& P) {
  // With SWP_NOMOVE or SWP_NOSIZE the matching fields carry no meaning, so the current values are
  // filled in before they are limited and compared.
  if (P.flags & SWP_NOMOVE) {
    P.x = Left();
    P.y = Top();
  }
  if (P.flags & SWP_NOSIZE) {
    P.cx = Width();
    P.cy = Height();
  }
  // Taken before any change: it is the reference for the flag tests below, and its rectangle picks
  // the monitor of a maximized form.
  const WINDOWPOS requested = P;
  ConstrainPosition(P.x, P.y, P.cx, P.cy);
  bool active = true;
  if (IsIconic(Handle())) {
    active = false;
  } else if (IsZoomed(Handle())) {
    active = false;
    const TRect r = Parent() ? Parent()->GetClientRect()
                             : WorkAreaNear(TRect{requested.x, requested.y, requested.x + requested.cx,
                                                  requested.y + requested.cy});
    P.x = r.Left;
    P.y = r.Top;
    P.cx = r.Width();
    P.cy = r.Height();
  }
  if (active != BorderActive) {
    SetBorderActive(active);
    // The client area starts elsewhere under the other border, so the system must not copy the old
    // pixels into the new place.
    P.flags |= SWP_NOCOPYBITS;
  }
  // The system ignores a changed position or size while the flag against it is set, so the flag is
  // cleared when a value was altered here.
  if (P.x != requested.x || P.y != requested.y) P.flags &= ~SWP_NOMOVE;
  if (P.cx != requested.cx || P.cy != requested.cy) P.flags &= ~SWP_NOSIZE;
}

void TCustomWPForm::Dispatch(TMessage& M) {
  // The sizing code sees each message first and ends the handling when it returns true.
  if (DispatchSizing(M)) return;
  switch (M.Msg) {
    case WM_ERASEBKGND:
      // Reports the background as erased; WM_PAINT covers it, and a separate erase would flicker.
      M.Result = 1;
      return;
    case WM_PAINT:
      PaintWinControl(this, M);
      return;
    case WM_NCCALCSIZE:
      // A docked form, or one with its border switched off, keeps the proposed rectangle whole as
      // client area.
      if (BorderActive && !HostDockSite()) ShrinkToClient(M, NCBorder);
      M.Result = 0;
      return;
    case WM_WINDOWPOSCHANGING:
      if (M.LParam) WindowPosChanging(*reinterpret_cast<WINDOWPOS*>(M.LParam));
      TForm::Dispatch(M);
      M.Result = 0;
      return;
    case WM_WINDOWPOSCHANGED:
      SaveContentSize();
      TForm::Dispatch(M);
      return;
    case WM_GETMINMAXINFO: {
      // The base class fills the structure first, and the tracking limits are then replaced by the
      // form's own, borders included.
      TForm::Dispatch(M);
      if (auto* mm = reinterpret_cast<MINMAXINFO*>(M.LParam)) {
        const Integer bx = NCBorder.Left + NCBorder.Right, by = NCBorder.Top + NCBorder.Bottom;
        mm->ptMinTrackSize = POINT{bx + CaptionSize.X, by + CaptionSize.Y};
        mm->ptMaxTrackSize = POINT{bx + MinMax.Right, by + MinMax.Bottom};
      }
      return;
    }
    case CM_SHOWINGCHANGED: {
      // The main form's own show and hide run without the system's minimize animation.
      const bool quiet = Application && Application->MainForm == this && BorderStyle() != bsNone &&
                         GetMinimizeAnimation();
      if (quiet) SetMinimizeAnimation(false);
      // The mark lasts for one showing: hiding clears it, so the next ordinary show activates the
      // form again.
      if (!Showing()) FNoActivate = false;
      if (Showing() && FNoActivate) ShowingChangedNoActivate();
      else TForm::Dispatch(M);
      // quiet includes that the animation was on, so a setting the user had switched off is not
      // turned on here.
      if (quiet) SetMinimizeAnimation(true);
      return;
    }
    case WM_GESTURENOTIFY:
      if (BlockGesturesForPopupMenu(Handle(), dynamic_cast<TQuickPopupMenuWindow*>(this) != nullptr)) return;
      break;
    case CM_CONTROLCHANGE:
      if (auto* child = reinterpret_cast<TControl*>(M.WParam)) InvalidateOutsideRect(child);
      InvalidatePaintList(this);
      TForm::Dispatch(M);
      return;
  }
  TForm::Dispatch(M);
}

// ---- TVectorForm --------------------------------------------------------------

TVectorForm::TVectorForm(TComponent* AOwner) : TUnpaintedWPForm(AOwner) {
  SetAnyControlFlags(this, Flags() | qcfPerClipRect);
  FocusColorStep = 4;
  ShowProgress = 1.0f;
  PixelsPerInch = 96;
  DragMode = -2;
  Touch()->SetParentTabletOptions(false);
  Touch()->InteractiveGestures = TInteractiveGestures{};
  Touch()->InteractiveGestureOptions = TInteractiveGestureOptions{};
  ColorChanged();
}

TVectorForm::~TVectorForm() {
  // Runs first so that the csDestroying tests in the effect starters refuse new registrations; one
  // made after the removal below would let the timer call a freed object.
  Destroying();
  AnimTimerRemoveObject(this);
}

// Adds FXStep to the timer, although it reads like a query. FXStep removes itself once the effects
// have settled, so a change of an effect's target must come through here again.
bool TVectorForm::FXRegistered() { return AnimTimerAdd(false, AnimMethod<&TVectorForm::FXStep>(this)); }

TRect TVectorForm::GetClientRect() { return TRect{0, 0, Width(), Height()}; }

// The border lies inside the client area: a 400 by 300 form with borders 4, 24, 4, 4 has the
// content rect {4,24,396,296}.
TRect TVectorForm::GetContentRect() {
  return TRect{NCBorder.Left, NCBorder.Top, Width() - NCBorder.Right, Height() - NCBorder.Bottom};
}

void TVectorForm::SaveContentSize() {
  // While a drag runs the size from before it stays remembered; the intermediate sizes are not
  // recorded.
  if (!IsDragging()) TUnpaintedWPForm::SaveContentSize();
}

void TVectorForm::SetMaximized(bool Value) {
  // Ends a running show effect, since 1 is its finished state.
  ShowProgress = 1;
  TUnpaintedWPForm::SetMaximized(Value);
}

TColor TVectorForm::GetBackColor() {
  // With a FocusColorStep of 4 the colour is lightened by 4 without focus, by 2 halfway and by 0
  // at full focus.
  return LightenColor(Color(), (SmallInt)RoundI((1.0 - FocusFactor) * FocusColorStep));
}

// GlassState picks the row: bit 0 means the glass frame is extended, bit 1 blur-behind. The base
// is the alpha at full focus and the amplitude is what is lost without it: row 1 runs from 250
// down to 242, row 3 from 234 to 214.
void TVectorForm::GetFocusColors(TColor& C, Integer& Alpha) {
  C = GetBackColor();
  const Integer* row = kGlassAlpha[GlassState & 3];
  Alpha = row[0] + RoundI(row[1] * (FocusFactor - 1.0));
}

void TVectorForm::CreateParams(TCreateParams& Params) {
  TUnpaintedWPForm::CreateParams(Params);
  Params.WindowClass.style |= CS_VREDRAW | CS_HREDRAW;
  // Without a class cursor the system does not restore one on mouse moves, so the form must set
  // its cursor itself.
  Params.WindowClass.hCursor = nullptr;
}

void TVectorForm::CreateHandle() {
  TUnpaintedWPForm::CreateHandle();
  // A new window has no blur-behind yet, so the bit left from the old one is cleared.
  // SetBorderActive then runs again because the parts that need a handle, such as glass and
  // caption margins, were skipped without it.
  GlassState &= ~2;
  SetBorderActive(BorderActive);
}

void TVectorForm::SetBorderActive(bool Value) {
  // The old content origin, which must be read before the border and FOffsetState change. The
  // difference to the new origin is what the children are moved by.
  const TPoint before{NCBorder.Left, NCBorder.Top + (CaptionBar ? CaptionOffset[FOffsetState].Y : 0)};
  TUnpaintedWPForm::SetBorderActive(Value);
  TMargins* p = Padding();
  const bool realign = p->Left() != NCBorder.Left || p->Top() != NCBorder.Top || p->Right() != NCBorder.Right ||
                       p->Bottom() != NCBorder.Bottom;
  // Holds back alignment while children, margins and padding change one after another, so the
  // layout is computed once from the final values.
  if (realign) DisableAlign();
  if (HandleAllocated()) {
    // State 1 is for a maximized window only; a minimized one also has its border switched off but
    // keeps offset 0.
    const Integer state = !Value && IsZoomed(Handle()) ? 1 : 0;
    FOffsetState = state;
    const TPoint after{NCBorder.Left, NCBorder.Top + (CaptionBar ? CaptionOffset[state].Y : 0)};
    if ((after.X != before.X || after.Y != before.Y) && !ControlState.Contains(csPaintCopy)) {
      // The children keep their place relative to the border.
      for (Integer i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        // Aligned children follow from the padding. The others move by hand: if the origin goes
        // from 24 to 0, a child at Top 50 lands at 26.
        if (c->Align() == alNone) c->SetBounds(c->Left() + after.X - before.X, c->Top() + after.Y - before.Y,
                                               c->Width(), c->Height());
      }
    }
    if (CaptionBar) {
      const TPoint o = CaptionOffset[state];
      CaptionBar->Margins()->SetBounds(o.X, o.Y, o.X, 0);
    }
  }
  if (realign) {
    p->SetBounds(NCBorder.Left, NCBorder.Top, NCBorder.Right, NCBorder.Bottom);
    EnableAlign();
    Realign();
  }
  if (HandleAllocated()) UpdateGlass(false);
}

void TVectorForm::UpdateGlass(bool Force) {
  if (!HandleAllocated()) return;
  const bool glassForm = dynamic_cast<TBaseGlassForm*>(this) != nullptr;
  // Glass needs a top-level window that is not maximized, and with kPlainFormGlass off also a
  // glass form. Force overrides only the animation level, not the other conditions.
  const bool enable = !IsZoomed(Handle()) && !Parent() && !ParentWindow() && (FancyAnimations > 0 || Force) &&
                      !Options.Contains(wpNoGlass) && (glassForm || kPlainFormGlass);
  TGlassFrame* g = GlassFrame();
  g->SetEnabled(enable);
  if (enable && !g->SheetOfGlass()) {
    g->SetLeft(NCBorder.Left);
    g->SetTop(CaptionBar ? CaptionBar->Top() + CaptionBar->Height() : (Integer)NCBorder.Top);
    g->SetRight(NCBorder.Right);
    g->SetBottom(NCBorder.Bottom);
  }
  ApplyGlassFrame();
  // Bit 0 records what the frame reports after it was applied, not what was asked for, because
  // GetFocusColors chooses its alpha by it.
  GlassState = (Byte)((GlassState & ~1) | (g->FrameExtended() ? 1 : 0));
  if (GlassState & 2) {
    EnableBlurBehind(Handle(), false);
    GlassState &= ~2;
  }
}

void TVectorForm::Activate() {
  TUnpaintedWPForm::Activate();
  UpdateGlass(false);
}

void TVectorForm::Deactivate() {
  TUnpaintedWPForm::Deactivate();
  UpdateGlass(false);
}

// Keeps the hue of Color, fixes the lightness at 0.7 and 0.8 and lifts the saturation to at least
// 0.9 and 0.8, so that a pale form colour still gives vivid accents. It must run again whenever
// Color changes.
void TVectorForm::ColorChanged() {
  Single h, l, s;
  ColorToHSL(Color(), h, l, s);
  FrameHotColor = SwapRBOpaque(HSLToColor(h, 0.7f, std::max(s, 0.9f)));
  ShowColor = SwapRBOpaque(HSLToColor(h, 0.8f, std::max(s, 0.8f)));
}

void TVectorForm::StartFocusFX() {
  if (!ComponentState().Contains(csDestroying)) FXRegistered();
}

void TVectorForm::StartShowFX() {
  if (ComponentState().Contains(csDestroying)) return;
  // Starts only from the finished state, so a running effect is not thrown back to 0, and only
  // when there is a top border.
  if (ShowProgress == 1 && NCBorder.Top > 0) {
    ShowProgress = 0;
    FXRegistered();
  }
}

void TVectorForm::SetHover(bool Value) {
  // At animation level 1 or below the target is not even stored, so HoverFactor stays where it is.
  if (ComponentState().Contains(csDestroying) || Value == HoverTarget || FancyAnimations <= 1) return;
  HoverTarget = Value;
  FXRegistered();
}

void TVectorForm::FocusChanged() {
  if (CaptionBar) CaptionBar->SetActivity(FocusFactor);
  const TColor back = GetBackColor();
  // GetBackColor depends on the focus, so the children receive the colour directly; reading the
  // form's Color would give them the unshaded one.
  for (Integer i = 0; i < ControlCount(); ++i) Controls(i)->Perform(CM_PARENTCOLORCHANGED, 1, (LPARAM)back);
  if (OnFocusFX) OnFocusFX(this);
}

void TVectorForm::FXStep() {
  HoverFactor = FadeToward(HoverFactor, HoverTarget, kHoverRise, kHoverFall);
  const Single before = FocusFactor;
  if (Options.Contains(wpNoFocusAnim)) FocusFactor = Active() ? 1.0f : 0.0f;
  else FocusFactor = FadeToward(FocusFactor, Active(), kFocusRise, kFocusFall);
  // Unlike the fades this grows linearly: a frame of 16 ms adds about 0.018, and 900 ms complete
  // it.
  ShowProgress = std::min(1.0f, ShowProgress + (Single)AnimTimerDeltaMs() / kShowTime);
  // The focus shades the whole background, so its change needs a full repaint; hover and show
  // progress get by with the frame strips.
  if (FocusFactor != before) {
    InvalidateOwn();
    FocusChanged();
  } else {
    InvalidateFrame();
  }
  // Exact comparison works because FadeToward snaps to its ends and min stops ShowProgress at 1.
  const bool settled = HoverFactor == (HoverTarget ? 1.0f : 0.0f) && FocusFactor == (Active() ? 1.0f : 0.0f) &&
                       ShowProgress >= 1;
  if (settled) AnimTimerRemove(AnimMethod<&TVectorForm::FXStep>(this));
}

// Covers the border with four strips that do not overlap. The right and bottom ones widen to the
// larger of the two borders on a sizable form: a thin line of 1 with borders 4 and 6 gives strips
// 6 wide there, while left and top stay at 1.
void TVectorForm::InvalidateFrame() {
  const Integer t = GetControlDispMetrics(this)->ThinLineWidth;
  const bool zones = IsSizable() && (NCBorder.Right || NCBorder.Bottom);
  const Integer b = zones ? std::max({(Integer)NCBorder.Right, (Integer)NCBorder.Bottom, t}) : t;
  const Integer w = Width(), h = Height();
  InvalidateOwnRect(TRect{0, 0, w, t});
  InvalidateOwnRect(TRect{0, h - b, w, h});
  InvalidateOwnRect(TRect{0, t, t, h - b});
  InvalidateOwnRect(TRect{w - b, t, w, h - b});
}

void TVectorForm::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_NCCALCSIZE:
      // Leaving the rectangle as it is makes the whole window client area. With HTCLIENT as the
      // hit-test answer, mouse input over the border also arrives as client messages and the form
      // handles its own drags.
      M.Result = 0;
      return;
    case WM_NCHITTEST:
      M.Result = HTCLIENT;
      return;
    case WM_NCACTIVATE:
      TUnpaintedWPForm::Dispatch(M);
      StartFocusFX();
      // A modal form that becomes active replays the show effect, which draws attention to it.
      if (M.WParam && FormState.Contains(fsModal) && FancyAnimations > 1) StartShowFX();
      return;
    case CM_COLORCHANGED:
      ColorChanged();
      TUnpaintedWPForm::Dispatch(M);
      return;
    case WM_CAPTURECHANGED:
      // Losing the capture means no further mouse messages are certain, so the drag ends before
      // the base class sees the message.
      EndFormDrag();
      TUnpaintedWPForm::Dispatch(M);
      return;
    case WM_TABLET_QUERYSYSTEMGESTURESTATUS:
      M.Result = QuerySystemGestureStatus(M.LParam);
      if (M.Result) return;
      break;
    case CM_SHOWINGCHANGED:
      TUnpaintedWPForm::Dispatch(M);
      if (Showing()) {
        if (FancyAnimations > 2 && !Options.Contains(wpNoBorderAnimOnShow) && !GetMaximized()) StartShowFX();
        AnimTimerReset();
      } else {
        // A hidden form needs no frames. The effects are set to their resting values so that the
        // next show begins from a known state.
        AnimTimerRemove(AnimMethod<&TVectorForm::FXStep>(this));
        HoverFactor = 0;
        FocusFactor = 0;
        ShowProgress = 1;
      }
      FocusChanged();
      return;
  }
  TUnpaintedWPForm::Dispatch(M);
}

// ---- nine-slice tiling --------------------------------------------------------

namespace {
// Walks the pieces of one axis: the first piece from the bitmap's offset
// edge, repeated middles, then the far edge at Extent - Far. A middle of
// size 0 or less (the edges meet or overlap in the bitmap) ends the
// repetition; the span up to the far edge stays unpainted. Piece(Pos,
// Source, Size) draws; the walk stops at Limit and, with StopBelowZero,
// when Pos would go negative (a target smaller than the far edge).
template <class PieceFn>
void WalkTiles(Integer Extent, Integer Limit, Integer BitmapSize, Integer Near, Integer Far, Integer Offset,
               bool StopBelowZero, PieceFn Piece) {
  // Extent 100, a bitmap of 30 and edges of 5 give 25 pixels from source 0, then middles from
  // source 5 at 25, 45 and 65, a cut one of 10 at 85 and the far edge from source 25 at 95. An
  // Offset of -4 starts at source 4 with a first piece of 21.
  Integer pos = 0, src = -Offset, size = std::min(Extent, BitmapSize + Offset) - Far;
  const Integer farPos = Extent - Far;
  bool last = false;
  while (pos < Limit) {
    if (StopBelowZero && pos + size < 0) return;
    Piece(pos, src, size);
    if (last) return;
    pos += size;
    if (pos < farPos) {
      src = Near;
      size = std::min(farPos - pos, BitmapSize - Far - Near);
    }
    // The size test also guarantees an end: with an empty middle pos would never advance.
    if (pos >= farPos || size <= 0) {
      pos = farPos;
      src = BitmapSize - Far;
      size = Far;
      last = true;
    }
  }
}

// Rows, and columns within each row. Only the surface form ends its rows
// when they would go above the target; pieces outside it are clipped.
template <class DrawFn>
void TileBitmap(const TWallPaperTile& Tile, const TRect& Clip, Integer Width, Integer Height, bool Surface,
                DrawFn Draw) {
  // The walk stops at the clip's right and bottom. Pieces before its left and top are still
  // visited and left to clipping, because each position follows from the one before.
  const Integer xMax = std::min(Width, Clip.Right), yMax = std::min(Height, Clip.Bottom);
  const Integer bw = Tile.Bitmap->Width, bh = Tile.Bitmap->Height;
  WalkTiles(Height, yMax, bh, Tile.T, Tile.B, Tile.OY, Surface, [&](Integer y, Integer sy, Integer h) {
    WalkTiles(Width, xMax, bw, Tile.L, Tile.R, Tile.OX, false,
              [&](Integer x, Integer sx, Integer w) { Draw(x, y, sx, sy, w, h); });
  });
}

bool HasPicture(const TWallPaperTile& Tile) { return Tile.Bitmap && !Tile.Bitmap->GetEmpty(); }
}  // namespace

void TileWallPaperDIB(const TWallPaperTile& Tile, TDIB* DIB, Integer Width, Integer Height, Integer FillAlpha) {
  if (!HasPicture(Tile)) {
    // Without a picture the owner's colour is laid on with FillAlpha; at 0 the target stays
    // untouched.
    if (FillAlpha > 0 && Tile.Owner)
      DIB->FillRect(DIB->GetClipRect(), SwapRBOpaque(ColorToRGB(Tile.Owner->Color())), FillAlpha);
    return;
  }
  TileBitmap(Tile, DIB->GetClipRect(), Width, Height, true,
             [&](Integer x, Integer y, Integer sx, Integer sy, Integer w, Integer h) {
               Tile.Bitmap->CopyBoundsTo(DIB, x, y, sx, sy, w, h);
             });
}

void TileWallPaper(const TWallPaperTile& Tile, HDC DC, Integer Width, Integer Height) {
  RECT box{};
  GetClipBox(DC, &box);
  if (!HasPicture(Tile)) {
    if (!Tile.Owner) return;
    HBRUSH brush = CreateSolidBrush(ColorToRGB(Tile.Owner->Color()));
    FillRect(DC, &box, brush);
    DeleteObject(brush);
    return;
  }
  TileBitmap(Tile, TRect{box.left, box.top, box.right, box.bottom}, Width, Height, false,
             [&](Integer x, Integer y, Integer sx, Integer sy, Integer w, Integer h) {
               Tile.Bitmap->DrawRectToDC(DC, x, y, sx, sy, w, h);
             });
}

// ---- TWPControl -----------------------------------------------------------------

TWPControl::TWPControl(TComponent* AOwner) : TExtraQuickCustomControl(AOwner) {
  ControlStyle << csAcceptsControls << csOpaque;
  FTile.Bitmap = new TDIBmp();
  FTile.Bitmap->OnChange = TNotifyEvent(this, &TWPControl::WallPaperChanged);
  FTile.Owner = this;
  // WallPaper is a second pointer to the same bitmap. FTile.Bitmap is the owning one, and the
  // destructor deletes only through it.
  WallPaper = FTile.Bitmap;
  SetParentShowHint(false);
  SetShowHint(true);
}

TWPControl::~TWPControl() {
  WallPaper = nullptr;
  delete FTile.Bitmap;
  FTile.Bitmap = nullptr;
}

// These are the edges of the picture that are not repeated, in bitmap pixels; the window's border
// is set separately by SetWindowBorder.
void TWPControl::SetBorder(const TRect& Value) {
  FTile.L = Value.Left;
  FTile.T = Value.Top;
  FTile.R = Value.Right;
  FTile.B = Value.Bottom;
  Invalidate();
}

// The negative offsets make client painting begin inside the picture: a left border of 4 starts at
// source column 4. PaintBorder draws the part before it, so the picture runs on across the border
// without a seam.
void TWPControl::SetWindowBorder(const TRect& Rect) {
  FWindowBorder = Rect;
  FTile.OX = -Rect.Left;
  FTile.OY = -Rect.Top;
}

// Assigning into the existing bitmap keeps the WallPaper pointer and the change handler valid.
void TWPControl::SetWallPaper(TDIB* Value) { FTile.Bitmap->Assign(Value); }

void TWPControl::CreateParams(TCreateParams& Params) {
  TExtraQuickCustomControl::CreateParams(Params);
  Params.WindowClass.style &= ~(CS_VREDRAW | CS_HREDRAW);
  Params.WinClassName = "TWPControl";
}

void TWPControl::Paint() {
  if (OnPaint) {
    OnPaint(this);
    return;
  }
  TQuickControlCanvasEx* c = QuickCanvas();
  if (c->DIB) TileWallPaperDIB(FTile, c->DIB, Width(), Height(), FillAlpha);
  else TileWallPaper(FTile, c->GetHandle(), Width(), Height());
}

void TWPControl::ChangeScale(Integer M, Integer D) {
  if (M != D && FTile.Bitmap) {
    FTile.Bitmap->SetDPI(GetControlDispMetrics(this)->PPI, 0);
    // The product is formed in 64 bits so that it cannot overflow, and the division cuts towards
    // zero: 5 at 144/96 becomes 7 and -5 becomes -7.
    for (Integer* v : {&FTile.L, &FTile.T, &FTile.R, &FTile.B, &FTile.OX, &FTile.OY})
      *v = (Integer)((int64_t)*v * M / D);
  }
  TExtraQuickCustomControl::ChangeScale(M, D);
}

void TWPControl::PaintBorder(HRGN Update) {
  const HWND h = Handle();
  HDC dc = GetDCEx(h, nullptr, DCX_WINDOW | DCX_USESTYLE);
  if (!dc) return;
  RECT wr{}, cr{};
  GetWindowRect(h, &wr);
  ::GetClientRect(h, &cr);
  POINT origin{0, 0};
  ::ClientToScreen(h, &origin);
  TRect w{0, 0, wr.right - wr.left, wr.bottom - wr.top};
  // The client area relative to the window's corner, the coordinate system of the window DC used
  // below.
  const TRect k{origin.x - wr.left, origin.y - wr.top, origin.x - wr.left + cr.right, origin.y - wr.top + cr.bottom};
  bool paint = true;
  // WM_NCPAINT passes 1 instead of a region when the whole frame needs painting.
  if (Update && Update != reinterpret_cast<HRGN>(1)) {
    HRGN rest = CreateRectRgn(0, 0, 0, 0);
    HRGN client = CreateRectRgn(wr.left + k.Left, wr.top + k.Top, wr.left + k.Right, wr.top + k.Bottom);
    // The update region is in screen coordinates, so the client area is subtracted in those and
    // the rest then shifted to the window. When nothing remains, the update touched only the
    // client area.
    if (CombineRgn(rest, Update, client, RGN_DIFF) == NULLREGION) {
      paint = false;
    } else {
      OffsetRgn(rest, -wr.left, -wr.top);
      ExtSelectClipRgn(dc, rest, RGN_AND);
    }
    DeleteObject(client);
    DeleteObject(rest);
  } else {
    ExcludeClipRect(dc, k.Left, k.Top, k.Right, k.Bottom);
  }
  if (paint && HasPicture(FTile)) {
    TWallPaperTile t = FTile;
    // The border starts at the window's corner, so the picture is tiled from its first pixel here,
    // without the client offsets.
    t.OX = t.OY = 0;
    TileWallPaper(t, dc, w.Width(), w.Height());
  } else if (paint) {
    RECT r{w.Left, w.Top, w.Right, w.Bottom};
    FrameRect(dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
    InflateRect(&r, -1, -1);
    if (r.left < k.Left) {
      TColorShades shades;
      SetupColorShades(shades, ColorToRGB(Color()), 86);
      auto fill = [&](const RECT& a, TColor c) {
        HBRUSH b = CreateSolidBrush(ColorToRGB(c));
        FillRect(dc, &a, b);
        DeleteObject(b);
      };
      fill(RECT{r.left, r.top, r.right, r.top + 1}, shades.Lighter);
      fill(RECT{r.left, r.top, r.left + 1, r.bottom}, shades.Lighter);
      fill(RECT{r.left, r.bottom - 1, r.right, r.bottom}, shades.Darker);
      fill(RECT{r.right - 1, r.top, r.right, r.bottom}, shades.Darker);
      InflateRect(&r, -1, -1);
      // Fills the entire interior; the clipping set above keeps the client area out of it.
      fill(r, Color());
    }
  }
  ReleaseDC(h, dc);
}

void TWPControl::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_ERASEBKGND:
      M.Result = 1;
      return;
    case WM_NCCALCSIZE:
      ShrinkToClient(M, FWindowBorder);
      M.Result = 0;
      return;
    case WM_NCPAINT:
      if (FWindowBorder.Left || FWindowBorder.Top || FWindowBorder.Right || FWindowBorder.Bottom)
        PaintBorder(reinterpret_cast<HRGN>(M.WParam));
      M.Result = 0;
      return;
    case WM_MOVE:
      TExtraQuickCustomControl::Dispatch(M);
      if (OnMove) OnMove(this);
      return;
    case WM_WINDOWPOSCHANGING: {
      TExtraQuickCustomControl::Dispatch(M);
      const auto* p = reinterpret_cast<const WINDOWPOS*>(M.LParam);
      // Runs while Width and Height still give the old size and the message the new one;
      // SnapChildren needs both.
      if (p && Options.Contains(wpSnapChildren) && !(p->flags & SWP_NOSIZE) &&
          (p->cx != Width() || p->cy != Height()))
        SnapChildren(p->cx, p->cy);
      return;
    }
  }
  TExtraQuickCustomControl::Dispatch(M);
}

// ---- snapping child forms -------------------------------------------------------

void TWPControl::SnapChildren(Integer NW, Integer NH) {
  const Integer w = Width(), h = Height();
  bool locked = false;
  // A copy, because SetBounds can run handlers that change the child list, which would invalidate
  // the iterators.
  const std::vector<TWinControl*> kids = FWinControls;
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    auto* f = dynamic_cast<TCustomWPForm*>(*it);
    if (!f || !f->ScreenSnap || f->Align() != alNone || f->GetMaximized()) continue;
    try {
      const bool sizable = f->IsSizable() && !f->GetCaptionized();
      const TRect r = f->BoundsRect();
      TRect r2 = r;
      // A form glued to the left edge stretches with the parent: from 800 to 1000, one spanning 0
      // to 300 then spans 0 to 500.
      if (r.Left == 0 && sizable && f->Options.Contains(wpSnapHResize)) {
        r2.Right = r.Right + NW - w;
      } else if (r.Right == w) {
        if (sizable && f->Options.Contains(wpSnapHResize)) {
          r2.Right = NW;
          f->AdjustSizingRect(WMSZ_LEFT, r2);
        }
        // Whatever width results, the form is placed against the new right edge: one spanning 500
        // to 800 moves to 700 to 1000 when the parent grows from 800 to 1000.
        r2 = TRect{NW - r2.Width(), r2.Top, NW, r2.Bottom};
      }
      // Only a form that touches the bottom but not the top moves with it; one touching both is
      // stretched by the branch below.
      if (r.Top != 0 && r.Bottom == h) {
        if (sizable && f->Options.Contains(wpSnapVResize)) {
          r2.Bottom = NH;
          f->AdjustSizingRect(WMSZ_TOP, r2);
        }
        r2 = TRect{r2.Left, NH - r2.Height(), r2.Right, NH};
      } else if (r.Top == 0 && sizable && f->Options.Contains(wpSnapVResize)) {
        r2.Bottom = r.Bottom + NH - h;
      }
      if (r2 == r) continue;
      if (!locked && f->Options.Contains(wpNoFlickerSizing) && HandleAllocated()) {
        LockWindowUpdate(Handle());
        locked = true;
      }
      const TRect& nc = f->NCBorder;
      const Integer bx = nc.Left + nc.Right, by = nc.Top + nc.Bottom;
      // Snapping works on content sizes, so the border is taken off before and added again in
      // SetBounds.
      const Integer cw = f->SnapWidth(r2.Width() - bx), ch = f->SnapHeight(r2.Height() - by);
      f->SetBounds(r2.Left, r2.Top, cw + bx, ch + by);
    } catch (...) {
      // Leaves the loop but not the method, so the window lock below is still released.
      break;
    }
  }
  if (locked) LockWindowUpdate(nullptr);
}

// ---- TWPControlForm -------------------------------------------------------------

TWPControlForm::TWPControlForm(TComponent* AOwner) : TWPControl(AOwner) { SetPaintRoot(this, true); }

void TWPControlForm::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: {
      // Copied because the handlers may alter M. A key they consumed has its code set to 0 and is
      // not passed on; others go unchanged to the host window.
      const TMessage sent = M;
      TWPControl::Dispatch(M);
      if ((Word)M.WParam != 0 && HandleAllocated())
        if (HWND host = GetParent(Handle())) SendMessage(host, sent.Msg, sent.WParam, sent.LParam);
      return;
    }
    case CN_KEYDOWN:
    case CN_KEYUP: {
      TWPControl::Dispatch(M);
      if (M.Result != 0) return;
      // The key methods expect the plain window message, so the notification is translated back,
      // and their answer becomes the result that marks the key as handled.
      TMessage key{M.Msg == CN_KEYDOWN ? (UINT)WM_KEYDOWN : (UINT)WM_KEYUP, M.WParam, M.LParam, 0};
      M.Result = (M.Msg == CN_KEYDOWN ? DoKeyDown(key) : DoKeyUp(key)) ? 1 : 0;
      return;
    }
    case CM_MOUSEWHEEL: {
      // csPanning doubles as a re-entry guard: forwarding can bring the same wheel message back to
      // this control, which must then not forward it again.
      if (M.Result != 0 || ControlState.Contains(csPanning)) return;
      // While some control has the mouse captured, the wheel is swallowed so that nothing scrolls
      // under a drag.
      if (GetCapture()) {
        M.Result = 1;
        return;
      }
      ControlState << csPanning;
      // Clears the state on each way out, an exception from a wheel handler included; otherwise
      // the wheel would stay dead.
      struct TPanningGuard {
        TControl* C;
        ~TPanningGuard() { C->ControlState >> csPanning; }
      } guard{this};
      ForwardWheelToControlAtPoint(this, M, true);
      if (M.Result == 0) {
        // The position is in signed screen coordinates: on a monitor left of the primary one the
        // low word 0xFFF6 means -10.
        const TPoint p{(int16_t)LOWORD(M.LParam), (int16_t)HIWORD(M.LParam)};
        DoMouseWheel(KeysToShiftState(LOWORD(M.WParam)), (int16_t)HIWORD(M.WParam), p);
      }
      M.Result = 1;
      return;
    }
  }
  TWPControl::Dispatch(M);
}

// Tries the control under the pointer first and falls back to the inherited handling. The result
// ends as 1 either way, so the wheel does not travel on to the host.
void TWPControlForm::MouseWheelHandler(TMessage& M) {
  if (M.Result != 0) return;
  if (GetCapture()) {
    M.Result = 1;
    return;
  }
  ForwardWheelToControlAtPoint(this, M, false);
  if (M.Result == 0) TWPControl::MouseWheelHandler(M);
  M.Result = 1;
}

// ---- embedding in another module's window ---------------------------------------

void SetForeignParentWindow(TWinControl* Control, HWND ParentHandle) {
  // Hidden during the move so that it does not appear at the wrong place. The parent control is
  // cleared before a parent window is set, since a control has one or the other. With a null
  // handle it stays hidden.
  Control->SetVisible(false);
  Control->SetParent(nullptr);
  Control->SetParentWindow(ParentHandle);
  if (ParentHandle) Control->SetVisible(true);
}

// HostControl takes precedence over ParentHandle. Unlike SetForeignParentWindow this leaves
// Visible as it was.
void AttachToParentWindow(TWinControl* Control, HWND ParentHandle, TWinControl* HostControl) {
  Control->SetParent(nullptr);
  Control->SetParentWindow(HostControl ? HostControl->Handle() : ParentHandle);
}
