// The bordered control: a classic border kept in the non-client area.
#include "ui/CommonQuickControls.h"
#include "win/WinDC.h"
#include "win/WinRegions.h"
#include "win/WinWindows.h"

// Keeps a border of zero, one or two lines outside the client area of a windowed control: styles
// below 3 have none, 3 to 12 have one, 13 and up have two. WM_NCCALCSIZE takes that many pixels
// off each side of the client rect, and WM_NCPAINT draws into the strip left over. The shades are
// mixed from the parent's background, so a colour change there derives them again. A control
// painted by its root skips both steps.
Integer QuickBorderLines(TQuickBorderStyle Style) {
  const Integer s = (Integer)Style;
  if (s >= 13) return 2;
  if (s >= 3) return 1;
  return 0;
}

TQuickBorderedControl::TQuickBorderedControl(TComponent* AOwner) : TExtraQuickCustomControl(AOwner) {
  BorderStyle = TQuickBorderStyle::bsNone;
  SetBevelDepth(86);
}

void TQuickBorderedControl::SetBorderStyle(TQuickBorderStyle Value) {
  if (Value == BorderStyle) return;
  BorderStyle = Value;
  if (!IsPaintedByRoot(this)) Perform(CM_BORDERCHANGED);
}

void TQuickBorderedControl::SetBevelDepth(Integer Value) {
  BevelDepth = Value;
  // There is no early return for an equal depth, because Dispatch passes the current depth back in
  // just to renew the shades after the parent's colour changed.
  SetupColorShades(BorderShades, ColorToRGB(GetParentBackColor(this)), Value);
  Invalidate();
}

void TQuickBorderedControl::GetInnerRect(TRect& R) { R = GetClientRect(); }

void TQuickBorderedControl::PaintBorder(TMessage& Message) {
  if (BorderStyle == TQuickBorderStyle::bsNone || IsPaintedByRoot(this) || !HandleAllocated()) return;
  HWND wnd = Handle();
  HDC dc = GetDCEx(wnd, nullptr, DCX_WINDOW | DCX_USESTYLE);
  if (!dc) return;
  RECT wr{}, cr{};
  GetWindowRect(wnd, &wr);
  ::GetClientRect(wnd, &cr);
  POINT org{0, 0};
  ::ClientToScreen(wnd, &org);
  const RECT screenClient{org.x, org.y, org.x + cr.right, org.y + cr.bottom};
  const HRGN update = reinterpret_cast<HRGN>(Message.WParam);
  if (Message.WParam != 0 && Message.WParam != 1) {
    HRGN rest = CreateRectRgn(0, 0, 0, 0);
    HRGN client = CreateRectRgn(screenClient.left, screenClient.top, screenClient.right, screenClient.bottom);
    const int kind = CombineRgn(rest, update, client, RGN_DIFF);
    DeleteObject(client);
    // An update that lies wholly inside the client area leaves no border to paint.
    if (kind == NULLREGION || kind == ERROR) {
      DeleteObject(rest);
      ReleaseDC(wnd, dc);
      return;
    }
    // The update region is in screen coordinates, while the window DC starts at the window's top
    // left corner.
    OffsetRgn(rest, -wr.left, -wr.top);
    ExtSelectClipRgn(dc, rest, RGN_AND);
    DeleteObject(rest);
  } else {
    ExcludeClipRect(dc, screenClient.left - wr.left, screenClient.top - wr.top, screenClient.right - wr.left,
                    screenClient.bottom - wr.top);
  }
  TCanvas* canvas = FCanvas;
  canvas->Lock();
  canvas->SetHandle(dc);
  DrawQuickBorder(BorderStyle, canvas, TRect{0, 0, Width(), Height()}, BorderShades);
  // The canvas must let go of the DC before it is released.
  canvas->SetHandle(nullptr);
  canvas->Unlock();
  ReleaseDC(wnd, dc);
}

void TQuickBorderedControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_PARENTCOLORCHANGED:
      TExtraQuickCustomControl::Dispatch(Message);
      SetBevelDepth(BevelDepth);
      return;
    case WM_NCCALCSIZE: {
      if (IsPaintedByRoot(this)) break;
      const Integer n = QuickBorderLines(BorderStyle);
      RECT* r = Message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0]
                               : reinterpret_cast<RECT*>(Message.LParam);
      // With two lines, a 100 by 40 window keeps a client area of 96 by 36.
      if (r) *r = RECT{r->left + n, r->top + n, r->right - n, r->bottom - n};
      Message.Result = 0;
      return;
    }
    case WM_NCHITTEST:
      Message.Result = HTCLIENT;
      return;
    case WM_NCPAINT:
      PaintBorder(Message);
      return;
    default:
      break;
  }
  TExtraQuickCustomControl::Dispatch(Message);
}
