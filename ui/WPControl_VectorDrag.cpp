// The vector form moves and sizes itself: zones along its edges inside its
// own area, drags from the mouse and from touch gestures, and the style
// metrics that give it its borders.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/VistaUtil.h"
#include "foundation/WinTools.h"
#include "ui/NewCaption.h"
#include "ui/WPControl.h"

namespace {
Integer RoundI(Double X) { return (Integer)std::nearbyint(X); }

// Per style, in pixels at 96 PPI.
struct TStyleMetrics {
  Integer BorderX, BorderY, CaptionX, CaptionY;
  bool Sizable;
  Integer ContentX, ContentY;
};
// The style value is the row index, so the rows must keep the order of the styles.
constexpr TStyleMetrics kStyleMetrics[] = {
    {0, 0, 0, 0, false, 0, 0},  // fsSober
    {1, 1, 2, 2, false, 0, 0},  // fsFlat
};

// A zone is a horizontal part (1 left, 2 right) plus a vertical part (3 top, 6 bottom), so top
// right is 2 + 3 = 5.
TCursor ZoneCursor(Integer Zone) {
  switch (Zone) {
    case 1: case 2: return crSizeWE;
    case 3: case 6: return crSizeNS;
    case 4: case 8: return crSizeNWSE;
    case 5: case 7: return crSizeNESW;
  }
  return crDefault;
}

// Press-and-hold, pen tap and barrel feedback, touch UI forcing, the touch
// switch, flicks, smooth scrolling and the flick fallback keys disabled.
constexpr LRESULT kNoSystemGestures = 0x198319;

bool HasBorder(const TRect& B) { return B.Left || B.Top || B.Right || B.Bottom; }
}  // namespace

void TVectorForm::ApplyStyleMetrics(Integer AStyle) {
  // A style without a row changes nothing.
  if (AStyle < 0 || AStyle >= (Integer)(sizeof kStyleMetrics / sizeof kStyleMetrics[0])) return;
  const TStyleMetrics& m = kStyleMetrics[AStyle];
  const Double s = GetControlDispMetrics(this)->ScaleFactor;
  CaptionOffset[0] = TPoint{RoundI(m.CaptionX * s), RoundI(m.CaptionY * s)};
  const Integer cx = RoundI(m.ContentX * s), cy = RoundI(m.ContentY * s);
  ContentBorder = TRect{cx, cy, cx, cy};
  CaptionOffset[1] = TPoint{-ContentBorder.Left, -ContentBorder.Top};
  if (!Options.Contains(wpNoMaximizedBorder)) {
    CaptionOffset[1].X += RoundI(2 * s);
    CaptionOffset[1].Y += RoundI(1 * s);
  }
  const Integer bx = RoundI(m.BorderX * s), by = RoundI(m.BorderY * s);
  SetWindowBorder(TRect{bx, by, bx, by});
  if (m.Sizable) ResetMinMax();
  else FixMinMaxToClient();
}

// Measures the lower edge of the caption bar before and after the border change and shifts the
// content placement by the difference. AutoSize is off meanwhile and comes back at the end.
void TVectorForm::SetWindowBorder(const TRect& Rect) {
  const bool autoSize = AutoSize();
  if (autoSize) SetAutoSize(false);
  // Reads CaptionBar and NCBorder afresh at each call, so the first call must come before the new
  // border is set. With 30 before and 28 after, Top grows by 2 and Bottom shrinks by 2.
  auto captionDistance = [&] {
    return CaptionBar ? CaptionBar->Top() + CaptionBar->Height() - (Integer)NCBorder.Top : 0;
  };
  TRect r;
  GetContentPlacement(r);
  const Integer before = captionDistance();
  r.Top += before;
  r.Bottom -= before;
  WindowBorder = Rect;
  if (HandleAllocated()) SetBorderActive(BorderActive);
  else HandleNeeded();
  if (!ControlState.Contains(csPaintCopy)) {
    const Integer after = captionDistance();
    SetContentPlacement(r.Left, r.Top - after, r.Right, r.Bottom + after);
  }
  if (autoSize) SetAutoSize(true);
}

// Returns 1 to 8 for a sizing zone, with 0x100 added in the bottom right corner, 0 where a press
// may move the form and -2 where it starts nothing.
Integer TVectorForm::HitZone(Integer X, Integer Y) {
  const Integer none = Options.Contains(wpNoMoveFromClient) ? -2 : 0;
  if (!IsSizable() || !HasBorder(NCBorder)) return none;
  const Integer x = X - WindowBorder.Left, y = Y - WindowBorder.Top;
  const Integer e = Width() - WindowBorder.Left - WindowBorder.Right;
  const Integer f = Height() - WindowBorder.Top - WindowBorder.Bottom;
  if (x < 0 || y < 0 || x >= e || y >= f) return none;
  TDispMetrics* dm = GetControlDispMetrics(this);
  // A quarter of the inner size caps the zones, so opposite ones never meet: e = 40 gives at most
  // 10 on each side.
  const Integer m = std::min(dm->Scale(12), e / 4), l = std::min(dm->Scale(12), f / 4);
  Integer zone = 0;
  // Equal limits mean a fixed width, which drops the left and right zones; the height works the
  // same way.
  if (MinMax.Left != MinMax.Right) {
    if (x >= e - m) zone = 2;
    else if (x < m) zone = 1;
  }
  if (MinMax.Top != MinMax.Bottom) {
    if (y >= f - l) zone += 6;
    else if (y < l) zone += 3;
  }
  // Away from the zones the default holds: with wpNoMoveFromClient nothing starts.
  if (zone == 0) return none;
  if (x >= e - m && y >= f - l) zone |= 0x100;
  return zone;
}

// The direct ::SetCursor call is needed during a drag, because Windows sends no WM_SETCURSOR while
// the mouse is captured.
void TVectorForm::SetZoneCursor(Integer Zone) {
  const TCursor c = ZoneCursor(Zone);
  SetCursor(c);
  if (Screen) ::SetCursor(Screen->Cursors(c));
}

// DragMode is the state that the drag methods share: -2 idle, -1 moving, 0 waiting for the
// threshold, 1 to 8 sizing in that zone. X and Y are in the coordinates of Control, which need not
// be the form.
void TVectorForm::BeginFormDrag(TVectorForm* Form, TControl* Control, TShiftState Shift, Integer Zone, Integer X,
                                Integer Y) {
  if (Form->IsDragging()) {
    if (Control != Form) ReleaseMouseCapture(Control);
    return;
  }
  const TPoint p = Control->ClientToScreen(TPoint{X, Y});
  // The cast restores the sign: -2 & 0xFF is 254, which becomes -2 again, while 0x108 loses its
  // flag and becomes 8.
  Form->DragMode = (int8_t)(Zone & 0xFF);
  if ((Zone & 0x100) && Form->GetCaptionized()) {
    Form->SetCaptionizedEx(false, false);
    Form->DragMode = -2;
  } else if (Form->DragMode >= 1 && Form->DragMode <= 8) {
    if (Form->IsSizable() && HasBorder(Form->NCBorder)) {
      const Integer z = Form->DragMode;
      Form->GrabOffset = TPoint{p.X - Form->Left(), p.Y - Form->Top()};
      // Right and bottom offsets count from the dragged edge. Left 100, width 300 and a press at
      // 395 give 295 - 300 = -5, so DragStep starts at 395 + 5 = 400, the current right edge.
      if (ZoneRight(z)) Form->GrabOffset.X -= Form->Width();
      if (ZoneBottom(z)) Form->GrabOffset.Y -= Form->Height();
      Form->SetZoneCursor(z);
      Form->ActiveZone = z;
      Form->SetHover(true);
    } else {
      Form->DragMode = -2;
    }
  } else if (Form->DragMode == 0) {
    if (Form->Options.Contains(wpMovable) && Form->WindowState() == wsNormal) {
      Form->GrabOffset = TPoint{p.X - Form->Left(), p.Y - Form->Top()};
      Form->DragMode = Shift.Contains(ssTouch) ? -1 : 0;
    } else {
      Form->DragMode = -2;
    }
  }
  // The form takes the capture over from the pressed control, so that the following moves and the
  // release reach its own handlers.
  if (Form->DragMode == -2) ReleaseMouseCapture(Control);
  else if (Control != Form) ::SetMouseCapture(Form);
}

// Y comes before X here, unlike in the mouse methods; both are Integer, so swapped arguments would
// still compile.
void TVectorForm::DragStep(TControl* Control, TShiftState Shift, Integer Y, Integer X) {
  if (!IsDragging()) return;
  const TPoint p = Control->ClientToScreen(TPoint{X, Y});
  const TPoint t{p.X - GrabOffset.X, p.Y - GrabOffset.Y};
  if (DragMode == 0) {
    // The form has not moved yet, so this is the whole distance since the press. Crossing the
    // threshold only changes the mode; the next step moves the form.
    if (std::abs(t.X - Left()) >= DragThreshold || std::abs(t.Y - Top()) >= DragThreshold) DragMode = -1;
    return;
  }
  if (DragMode == -1) {
    const TPoint s = SnapPosition(t);
    SetBounds(s.X, s.Y, Width(), Height());
    return;
  }
  const Integer z = DragMode;
  TRect r = BoundsRect();
  if (ZoneLeft(z)) r.Left = t.X;
  if (ZoneRight(z)) r.Right = t.X;
  if (ZoneTop(z)) r.Top = t.Y;
  if (ZoneBottom(z)) r.Bottom = t.Y;
  // The width sets the height, and the dragged edge gives way: the bottom for 7 and 8, the top for
  // 4 and 5.
  if (Shift.Contains(ssShift)) {
    if (z == 7 || z == 8) r.Bottom = r.Top + r.Width();
    if (z == 4 || z == 5) r.Top = r.Bottom - r.Width();
  }
  AdjustSizingRect(z, r);
  Integer x = r.Left, y = r.Top;
  ConstrainPosition(x, y, r.Width(), r.Height());
  SetBounds(x, y, r.Width(), r.Height());
  if (Options.Contains(wpNoFlickerSizing)) PumpMessages(256);
  SetZoneCursor(z);
}

void TVectorForm::EndFormDrag() {
  if (!IsDragging()) return;
  const bool sizing = DragMode >= 1;
  // Reset before the calls below, so that a nested EndFormDrag returns at once; sizing remembers
  // the old mode.
  DragMode = -2;
  if (sizing) {
    SetZoneCursor(0);
    SetHover(false);
    SaveContentSize();
  }
  ReleaseMouseCapture(this);
}

void TVectorForm::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft && !IsDragging() && !(Shift.Contains(ssDouble) && Shift.Contains(ssTouch)))
    BeginFormDrag(this, this, Shift, HitZone(X, Y), X, Y);
  TUnpaintedWPForm::MouseDown(Button, Shift, X, Y);
}

void TVectorForm::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (!IsDragging()) SetZoneCursor(HitZone(X, Y));
  else DragStep(this, Shift, Y, X);
  TUnpaintedWPForm::MouseMove(Shift, X, Y);
}

void TVectorForm::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  EndFormDrag();
  TUnpaintedWPForm::MouseUp(Button, Shift, X, Y);
}

void TVectorForm::DoGesture(const TGestureEventInfo& EventInfo, bool& Handled) {
  TDispMetrics* dm = GetControlDispMetrics(this);
  const TPoint at = EventInfo.Location;
  if (EventInfo.GestureID == igiPan) {
    const TShiftState touch{ssTouch};
    if (EventInfo.Flags.Contains(gfBegin)) {
      // A width of 240 caps b at 80: a pan from x below 80 sizes at the top left corner, from 160
      // on at the top right, and in between it moves the form.
      const Integer b = std::min(dm->ScaleTrue(96), Width() / 3);
      const Integer zone = at.X < b ? 4 : at.X >= Width() - b ? 5 : 0;
      BeginFormDrag(this, this, touch, zone, at.X, at.Y);
    } else {
      DragStep(this, touch, at.Y, at.X);
      if (EventInfo.Flags.Contains(gfEnd)) EndFormDrag();
    }
  } else if (EventInfo.GestureID == igiTwoFingerTap) {
    // A wide tap closes the form, and so does a narrow one when either upper limit is below 8192.
    if (EventInfo.Distance < dm->ScaleTrue(125) && MinMax.Right >= 8192 && MinMax.Bottom >= 8192)
      SetMaximized(!GetMaximized());
    else
      Close();
  }
  Handled = true;
}

LRESULT TVectorForm::QuerySystemGestureStatus(LPARAM ScreenPoint) {
  // Screen coordinates are signed: left of the primary monitor 0xFFF6 must become -10, not 65526.
  POINT sp{(SmallInt)LOWORD(ScreenPoint), (SmallInt)HIWORD(ScreenPoint)};
  if (Vista::PhysicalToLogicalPoint) Vista::PhysicalToLogicalPoint(Handle(), &sp);
  const TPoint c = ScreenToClient(TPoint{sp.x, sp.y});
  const Integer zone = HitZone(c.X, c.Y) & 0xFF;
  if (zone >= 1 && zone <= 8 && !ControlAtPos(c, true, true)) return kNoSystemGestures;
  return 0;
}

void TVectorForm::ChangeScale(Integer M, Integer D) {
  if (D != 0) {
    PixelsPerInch = M * PixelsPerInch / D;
    // The product is 64 bits wide and the division truncates toward zero, so an offset of 3 scaled
    // by 3 / 2 becomes 4.
    for (TPoint& o : CaptionOffset) o = TPoint{(Integer)((int64_t)o.X * M / D), (Integer)((int64_t)o.Y * M / D)};
  }
  TUnpaintedWPForm::ChangeScale(M, D);
}
