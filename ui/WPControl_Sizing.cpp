// The frameless form's sizing: its own border hit test, the size limits and
// grid, edge snapping to sibling forms and to the area it lives in, the
// placement that the settings save, and collapsing to the caption.
#include <algorithm>

#include "foundation/AllTools.h"
#include "ui/QuickControls.h"
#include "ui/TouchTools.h"
#include "ui/WPControl.h"
#include "win/WinPaint.h"
#include "win/WinTouch.h"

namespace {
constexpr Integer kFar = 1073741823;  // a side pushed out of snapping reach
constexpr UINT kUnlockUpdate = WM_USER + 0x16C;

bool LeftEdge(Integer E) { return E == WMSZ_LEFT || E == WMSZ_TOPLEFT || E == WMSZ_BOTTOMLEFT; }
bool RightEdge(Integer E) { return E == WMSZ_RIGHT || E == WMSZ_TOPRIGHT || E == WMSZ_BOTTOMRIGHT; }
bool TopEdge(Integer E) { return E == WMSZ_TOP || E == WMSZ_TOPLEFT || E == WMSZ_TOPRIGHT; }
bool BottomEdge(Integer E) { return E == WMSZ_BOTTOM || E == WMSZ_BOTTOMLEFT || E == WMSZ_BOTTOMRIGHT; }

// A grid step below 1 is no grid.
Integer Step(Integer S) { return std::max(1, S); }

Integer Scaled(Integer V, Integer M, Integer D) { return (Integer)((int64_t)V * M / D); }
}  // namespace

// ---- size limits ----------------------------------------------------------------

void TCustomWPForm::SetMinMaxAndSnap(const TRect& AMinMax, TPoint ASizingSnap) {
  if (AMinMax == MinMax && ASizingSnap.X == SizingSnap.X && ASizingSnap.Y == SizingSnap.Y) return;
  SetMinMax(AMinMax);
  SizingSnap = ASizingSnap;
  ApplySizeConstraints();
}

void TCustomWPForm::ApplySizeConstraints() {
  TRect r;
  GetContentPlacement(r);
  SetContentPlacement(r.Left, r.Top, SnapWidth(r.Right), SnapHeight(r.Bottom));
}

void TCustomWPForm::ResetMinMax() {
  const Integer limit = GetControlDispMetrics(this)->Scale(8192);
  SetMinMax(TRect{0, 0, limit, limit});
}

void TCustomWPForm::FixMinMaxToClient() {
  const TRect c = GetContentRect();
  SetMinMax(TRect{c.Width(), c.Height(), c.Width(), c.Height()});
}

Integer TCustomWPForm::SnapWidth(Integer W) {
  W -= (W - MinMax.Left) % Step(SizingSnap.X);
  return std::min(MinMax.Right, std::max(W, MinMax.Left));
}

Integer TCustomWPForm::SnapHeight(Integer H) {
  H -= (H - MinMax.Top) % Step(SizingSnap.Y);
  return std::min(MinMax.Bottom, std::max(H, MinMax.Top));
}

// ---- snapping ---------------------------------------------------------------------

void TCustomWPForm::AdjustSizingRect(Integer Edge, TRect& R) {
  const bool sizing = Edge != 0;
  if (sizing) {
    Integer w = R.Width(), h = R.Height();
    CanResize(w, h);
    if (LeftEdge(Edge)) R.Left = R.Right - w;
    else R.Right = R.Left + w;
    if (TopEdge(Edge)) R.Top = R.Bottom - h;
    else R.Bottom = R.Top + h;
  }
  if (ScreenSnap && GetKeyState(VK_MENU) >= 0) {
    TRect s = R;
    if (sizing) {
      if (!LeftEdge(Edge)) s.Left = -kFar;
      if (!RightEdge(Edge)) s.Right = kFar;
      if (!TopEdge(Edge)) s.Top = -kFar;
      if (!BottomEdge(Edge)) s.Bottom = kFar;
    }
    const TRect current = s;
    Integer dx = SnapBuffer, dy = SnapBuffer;
    for (Integer i = 0; i < Screen->FormCount(); ++i) {
      auto* f = dynamic_cast<TCustomWPForm*>(Screen->Forms(i));
      if (!f || f == this || !f->Visible() || f->Parent() != Parent() || f->GetMaximized() || !f->ScreenSnap)
        continue;
      SnapRectToRect(s, current, f->BoundsRect(), dx, dy);
    }
    const TRect a = Parent() ? Parent()->GetClientRect() : WorkAreaNear(R);
    const TRect bands[4] = {{-kFar, a.Top, a.Left, a.Bottom},
                            {a.Left, -kFar, a.Right, a.Top},
                            {a.Right, a.Top, kFar, a.Bottom},
                            {a.Left, a.Bottom, a.Right, kFar}};
    for (const TRect& b : bands) SnapRectToRect(s, current, b, dx, dy);
    if (!sizing) {
      R = s;
      return;
    }
    if (SizingSnap.X <= 1) {
      if (LeftEdge(Edge)) R.Left = s.Left;
      if (RightEdge(Edge)) R.Right = s.Right;
    }
    if (SizingSnap.Y <= 1) {
      if (TopEdge(Edge)) R.Top = s.Top;
      if (BottomEdge(Edge)) R.Bottom = s.Bottom;
    }
  }
  if (!sizing) return;
  const Integer sy = Step(SizingSnap.Y), sx = Step(SizingSnap.X);
  const Integer d = NCBorder.Top + NCBorder.Bottom + MinMax.Top;
  Integer e = R.Height() - d + sy / 2;
  e = std::max(0, e - e % sy);
  if (Edge != WMSZ_LEFT && Edge != WMSZ_RIGHT) {
    if (TopEdge(Edge)) R.Top = R.Bottom - d - e;
    else R.Bottom = R.Top + d + e;
  }
  const Integer g = NCBorder.Left + NCBorder.Right + MinMax.Left;
  Integer m = R.Width() - g + sx / 2;
  m = std::max(0, m - m % sx);
  if (LeftEdge(Edge)) R.Left = R.Right - g - m;
  else R.Right = R.Left + g + m;
}

TPoint TCustomWPForm::SnapPosition(TPoint P) {
  TRect r{P.X, P.Y, P.X + Width(), P.Y + Height()};
  AdjustSizingRect(0, r);
  return TPoint{r.Left, r.Top};
}

// ---- the border ---------------------------------------------------------------------

Integer TCustomWPForm::BorderHitTest(TPoint P) {
  if (!BorderActive || Align() != alNone) return HTCLIENT;
  const bool fixedH = MinMax.Top == MinMax.Bottom, fixedW = MinMax.Left == MinMax.Right;
  const Integer w = Width(), h = Height();
  Integer r = HTCLIENT;
  if (!fixedH) {
    if (P.Y < NCBorder.Top) r = HTTOP;
    else if (P.Y >= h - NCBorder.Bottom) r = HTBOTTOM;
  }
  if (fixedW) return r;
  if (r == HTTOP || r == HTBOTTOM) {
    const Integer k = std::min(w / 3, 13);
    if (P.X < k) r += 1;
    else if (P.X >= w - NCBorder.Right - k + NCBorder.Left) r += 2;
    return r;
  }
  if (P.X < NCBorder.Left) r = HTLEFT;
  else if (P.X >= w - NCBorder.Right) r = HTRIGHT;
  if (r != HTCLIENT && !fixedH) {
    const Integer k = std::min(h / 3, 13);
    if (P.Y < k) r += 3;
    else if (P.Y >= h - NCBorder.Bottom - k + NCBorder.Top) r += 6;
  }
  return r;
}

void TCustomWPForm::BeginNoFlickerSizing() {
  TWinControl* p = Parent();
  if (!Options.Contains(wpNoFlickerSizing) || !p || !p->HandleAllocated()) return;
  if (LockWindowUpdate(p->Handle())) PostMessage(Handle(), kUnlockUpdate, 0, 0);
}

void TCustomWPForm::Sizing(TMessage& M) {
  auto* rr = reinterpret_cast<RECT*>(M.LParam);
  if (!rr) return;
  TRect r{rr->left, rr->top, rr->right, rr->bottom};
  AdjustSizingRect((Integer)M.WParam, r);
  *rr = RECT{r.Left, r.Top, r.Right, r.Bottom};
  M.Result = -1;
  if (r.Width() != Width() || r.Height() != Height()) BeginNoFlickerSizing();
  DefaultHandler(M);
  M.Result = -1;
}

void TCustomWPForm::SetCursorMessage(TMessage& M) {
  const bool error = (SmallInt)LOWORD(M.LParam) == HTERROR;
  const bool own = HandleAllocated() && (HWND)M.WParam == Handle();
  TForm::Dispatch(M);
  if (error && (own || (Application && Application->ModalLevel() > 0))) {
    ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
    M.Result = 1;
  }
}

LRESULT TCustomWPForm::TouchHitTesting(const TOUCH_HIT_TESTING_INPUT* Input) {
  TOUCH_HIT_TESTING_PROXIMITY_EVALUATION best{TOUCH_HIT_TESTING_PROXIMITY_FARTHEST, POINT{0, 0}};
  if (!Input) return 0;
  auto evaluate = [&](const TRect& R) {
    const RECT r{R.Left, R.Top, R.Right, R.Bottom};
    TOUCH_HIT_TESTING_PROXIMITY_EVALUATION e{};
    if (EvaluateProximityToRect(&r, Input, &e) && best.score >= e.score) best = e;
  };
  const bool whole = (Flags() & 0x600) == 0x600;
  const bool border = IsSizable() && !(NCBorder == TRect{0, 0, 0, 0});
  if (border || whole) {
    const TPoint o = ClientOrigin();
    const TRect r{o.X, o.Y, o.X + Width(), o.Y + Height()};
    if (whole) {
      evaluate(r);
    } else {
      if (MinMax.Top != MinMax.Bottom) {
        evaluate(TRect{r.Left, r.Top, r.Right, r.Top + NCBorder.Top});
        evaluate(TRect{r.Left, r.Bottom - NCBorder.Bottom, r.Right, r.Bottom});
      }
      if (MinMax.Left != MinMax.Right) {
        evaluate(TRect{r.Left, r.Top, r.Left + NCBorder.Left, r.Bottom});
        evaluate(TRect{r.Right - NCBorder.Right, r.Top, r.Right, r.Bottom});
      }
    }
  }
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (dynamic_cast<TWinControl*>(c) || !IsTouchHitTarget(c)) continue;
    const TRect cr = c->GetClientRect();
    const TPoint o = c->ClientOrigin();
    evaluate(TRect{cr.Left + o.X, cr.Top + o.Y, cr.Right + o.X, cr.Bottom + o.Y});
  }
  return PackTouchHitTestingProximityEvaluation(Input, &best);
}

// Returns true when the message was one of the sizing family's.
bool TCustomWPForm::DispatchSizing(TMessage& M) {
  switch (M.Msg) {
    case WM_NCHITTEST: {
      const TPoint c = ScreenToClient(TPoint{(SmallInt)LOWORD(M.LParam), (SmallInt)HIWORD(M.LParam)});
      M.Result = BorderHitTest(TPoint{c.X + NCBorder.Left, c.Y + NCBorder.Top});
      return true;
    }
    case WM_SETCURSOR:
      SetCursorMessage(M);
      return true;
    case WM_SIZING:
      Sizing(M);
      return true;
    case kUnlockUpdate:
      LockWindowUpdate(nullptr);
      if (TWinControl* p = Parent()) p->Update();
      return true;
    case WM_TOUCHHITTESTING:
      M.Result = TouchHitTesting(reinterpret_cast<const TOUCH_HIT_TESTING_INPUT*>(M.LParam));
      return true;
    case WM_TOUCH:
      if (TouchEngine) TouchEngine->HandleTouch(this, M);
      DefaultHandler(M);
      return true;
  }
  return false;
}

// ---- placement ---------------------------------------------------------------------

Integer TCustomWPForm::GetContentPlacement(TRect& R) {
  WINDOWPLACEMENT p{};
  p.length = sizeof p;
  if (HandleAllocated() && GetWindowPlacement(Handle(), &p) && p.showCmd == SW_SHOWMAXIMIZED) {
    const RECT& n = p.rcNormalPosition;
    R = TRect{n.left + WindowBorder.Left, n.top + WindowBorder.Top,
              n.right - n.left - WindowBorder.Left - WindowBorder.Right,
              n.bottom - n.top - WindowBorder.Top - WindowBorder.Bottom};
    return 2;
  }
  const TRect c = GetContentRect();
  const bool collapsed = GetCaptionized();
  R = TRect{Left() + NCBorder.Left, Top() + NCBorder.Top, collapsed ? SavedContentSize[0] : c.Width(),
            collapsed ? SavedContentSize[1] : c.Height()};
  return 0;
}

void TCustomWPForm::GetPlacementRect(TRect& R) {
  GetContentPlacement(R);
  R.Left -= NCBorder.Left;
  R.Top -= NCBorder.Top;
  R.Right += NCBorder.Left + NCBorder.Right;
  R.Bottom += NCBorder.Top + NCBorder.Bottom;
}

void TCustomWPForm::SetPlacementRect(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  SetContentPlacement(ALeft + NCBorder.Left, ATop + NCBorder.Top, AWidth - NCBorder.Left - NCBorder.Right,
                      AHeight - NCBorder.Top - NCBorder.Bottom);
}

void TCustomWPForm::SetContentPlacement(Integer X, Integer Y, Integer W, Integer H) {
  if (GetMaximized() && HandleAllocated()) {
    WINDOWPLACEMENT p{};
    p.length = sizeof p;
    GetWindowPlacement(Handle(), &p);
    RECT& n = p.rcNormalPosition;
    if (X != kUnchanged) n.left = X - WindowBorder.Left;
    if (Y != kUnchanged) n.top = Y - WindowBorder.Top;
    n.right = n.left + WindowBorder.Left + W + WindowBorder.Right;
    n.bottom = n.top + WindowBorder.Top + H + WindowBorder.Bottom;
    p.showCmd = Showing() ? SW_SHOWNA : SW_HIDE;
    SetWindowPlacement(Handle(), &p);
    return;
  }
  const TWindowState state = WindowState();
  if (GetCaptionized()) {
    SavedContentSize[0] = W;
    SavedContentSize[1] = H;
    const TRect c = GetContentRect();
    W = c.Width();
    H = c.Height();
  }
  SetContentBounds(X, Y, W, H);
  if (WindowState() != state) SetWindowState(state);
}

void TCustomWPForm::SetContentBounds(Integer X, Integer Y, Integer W, Integer H) {
  const Integer x = X == kUnchanged ? Left() : X - NCBorder.Left;
  const Integer y = Y == kUnchanged ? Top() : Y - NCBorder.Top;
  SetBounds(x, y, W + NCBorder.Left + NCBorder.Right, H + NCBorder.Top + NCBorder.Bottom);
}

void TCustomWPForm::GetContentBounds(TRect& R) {
  const TRect c = GetContentRect();
  R = TRect{Left() + NCBorder.Left, Top() + NCBorder.Top, c.Width(), c.Height()};
}

// ---- captionized ----------------------------------------------------------------------

void TCustomWPForm::SetCaptionizedEx(bool Value, bool KeepRight) {
  if (Value == GetCaptionized()) return;
  SetMaximized(false);
  TPoint target;
  if (Value) {
    SaveContentSize();
    target = CaptionSize;
  } else {
    target = TPoint{SavedContentSize[0], SavedContentSize[1]};
  }
  Integer x = kUnchanged;
  if (KeepRight) x = Left() + NCBorder.Left + GetContentRect().Width() - target.X;
  SetContentBounds(x, kUnchanged, target.X, target.Y);
}

// ---- focus of child forms -----------------------------------------------------------

void TCustomWPForm::FocusIfChild() {
  if (Flags() & wffNoFocusAsChild) return;
  if (Parent() && Visible() && CanFocus()) SetFocus();
}

void TCustomWPForm::FocusNextSibling() {
  if (!Parent() || !HandleAllocated()) return;
  for (HWND h = GetWindow(Handle(), GW_HWNDFIRST); h; h = GetWindow(h, GW_HWNDNEXT))
    if (h != Handle() && IsWindowVisible(h)) {
      ::SetFocus(h);
      return;
    }
}

void DeactivateChildForm(TCustomForm* Form) {
  if (!Form->HandleAllocated()) return;
  SendMessage(Form->Handle(), WM_NCACTIVATE, 0, 0);
  SendMessage(Form->Handle(), WM_ACTIVATE, WA_INACTIVE, 0);
  if (auto* f = dynamic_cast<TCustomWPForm*>(Form)) f->DeactivateAsChild();
}

void TCustomWPForm::DeactivateAsChild() {
  FActive = false;
  Deactivate();
}

void DeactivateOtherChildForms(TWinControl* Parent, TCustomForm* Except) {
  if (!Parent) return;
  for (Integer i = 0; i < Parent->ControlCount(); ++i)
    if (auto* f = dynamic_cast<TCustomForm*>(Parent->Controls(i)))
      if (f != Except && f->Active()) DeactivateChildForm(f);
}

// ---- wheel and scaling -----------------------------------------------------------------

void TCustomWPForm::MouseWheelHandler(TMessage& M) {
  if (M.Result != 0) return;
  if (Options.Contains(wpWheelOnCapture) || !GetCapture()) ForwardWheelToControlAtPoint(this, M, true);
  else M.Result = 1;
  if (M.Result == 0) TForm::MouseWheelHandler(M);
}

void TCustomWPForm::ChangeScale(Integer M, Integer D) {
  if (M == D || D == 0) return;
  const Integer l = Left(), t = Top();
  const TPoint caption = CaptionSize;
  DisableAlign();
  ControlState << csPaintCopy;
  TForm::ChangeScale(M, D);
  SetBounds(l, t, Width(), Height());
  SetMinMax(TRect{Scaled(MinMax.Left, M, D), Scaled(MinMax.Top, M, D), Scaled(MinMax.Right, M, D),
                  Scaled(MinMax.Bottom, M, D)});
  SetWindowBorder(TRect{Scaled(WindowBorder.Left, M, D), Scaled(WindowBorder.Top, M, D),
                        Scaled(WindowBorder.Right, M, D), Scaled(WindowBorder.Bottom, M, D)});
  CaptionSize = TPoint{Scaled(caption.X, M, D), Scaled(caption.Y, M, D)};
  SnapBuffer = Scaled(SnapBuffer, M, D);
  SetBorderActive(BorderActive);
  ControlState >> csPaintCopy;
  EnableAlign();
}
