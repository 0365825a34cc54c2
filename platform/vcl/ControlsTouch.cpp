// Gestures and tablet options of the controls.
#include "vcl/Controls.h"

namespace {
TPoint ToPoint(POINTS P) { return TPoint{P.x, P.y}; }

// Both halves are read with their sign, so a word of 0xFFF6 gives -10 and offsets to the left or
// upward survive.
TPoint PointsOf(DWORD Packed) { return TPoint{(SHORT)LOWORD(Packed), (SHORT)HIWORD(Packed)}; }

// Goes by way of screen coordinates and changes P in place.
void ToControl(TControl* From, TControl* To, TPoint& P) { P = To->ScreenToClient(From->ClientToScreen(P)); }
}  // namespace

void TTouchManager::SetTabletOptions(TTabletOptions Value) {
  // Cleared before the comparison: setting a value equal to the current one still stops the
  // control from following its parent.
  FParentTabletOptions = false;
  if (Value == FTabletOptions) return;
  FTabletOptions = Value;
  NotifyChildren();
}

void TTouchManager::SetParentTabletOptions(bool Value) {
  if (Value == FParentTabletOptions) return;
  FParentTabletOptions = Value;
  // Switching on asks the control to take up the parent's value; switching off keeps the current
  // one.
  if (Value) FControl->Perform(CM_PARENTTABLETOPTIONSCHANGED);
}

void TTouchManager::NotifyChildren() {
  auto* w = dynamic_cast<TWinControl*>(FControl);
  if (!w) return;
  for (Integer i = 0; i < w->ControlCount(); ++i) w->Controls(i)->Perform(CM_PARENTTABLETOPTIONSCHANGED);
}

// Gesture is left untouched when the result is false.
bool TTouchManager::GestureOf(Integer GestureID, TInteractiveGesture& Gesture) {
  switch (GestureID) {
    case igiZoom: Gesture = igZoom; return true;
    case igiPan: Gesture = igPan; return true;
    case igiRotate: Gesture = igRotate; return true;
    case igiTwoFingerTap: Gesture = igTwoFingerTap; return true;
    case igiPressAndTap: Gesture = igPressAndTap; return true;
  }
  return false;
}

void TControl::DoGesture(const TGestureEventInfo& EventInfo, bool& Handled) {
  // Without a handler Handled stays as it was, so WMGesture can go on to the parent.
  if (OnGesture) OnGesture(this, EventInfo, Handled);
}

// A child without interactive gestures does not count, and the window answers for it. Both gesture
// messages choose their target here, so configuration and delivery follow the same rule.
TControl* TWinControl::GestureTarget(const TPoint& ClientPos) {
  TControl* c = ControlAtPos(ClientPos, false);
  return c && !c->Touch()->InteractiveGestures.Empty() ? c : this;
}

// The gesture configuration of the window follows the gestures of the
// control where the gesture starts: wanted ones on, the others blocked.
void TWinControl::WMGestureNotify(TMessage& M) {
  auto* n = reinterpret_cast<const GESTURENOTIFYSTRUCT*>(M.LParam);
  if (n && FHandle) {
    TTouchManager* t = GestureTarget(ScreenToClient(ToPoint(n->ptsLocation)))->Touch();
    const TInteractiveGestures g = t->InteractiveGestures;
    const TInteractiveGestureOptions o = t->InteractiveGestureOptions;
    GESTURECONFIG cfg[5];
    auto simple = [&](GESTURECONFIG& c, DWORD id, TInteractiveGesture kind) {
      bool on = g.Contains(kind);
      // The fields are id, wanted and blocked. For these four gestures, bit 1 is the switch for
      // the whole gesture.
      c = GESTURECONFIG{id, on ? 1u : 0u, on ? 0u : 1u};
    };
    simple(cfg[0], GID_ZOOM, igZoom);
    simple(cfg[1], GID_ROTATE, igRotate);
    simple(cfg[2], GID_TWOFINGERTAP, igTwoFingerTap);
    simple(cfg[3], GID_PRESSANDTAP, igPressAndTap);
    const DWORD panAll = GC_PAN | GC_PAN_WITH_SINGLE_FINGER_VERTICALLY | GC_PAN_WITH_SINGLE_FINGER_HORIZONTALLY |
                         GC_PAN_WITH_GUTTER | GC_PAN_WITH_INERTIA;
    // The pan options count only together with igPan; without it pan stays 0 and all of panAll is
    // blocked.
    DWORD pan = 0;
    if (g.Contains(igPan)) {
      pan = GC_PAN;
      if (o.Contains(igoPanSingleFingerVertical)) pan |= GC_PAN_WITH_SINGLE_FINGER_VERTICALLY;
      if (o.Contains(igoPanSingleFingerHorizontal)) pan |= GC_PAN_WITH_SINGLE_FINGER_HORIZONTALLY;
      if (o.Contains(igoPanGutter)) pan |= GC_PAN_WITH_GUTTER;
      if (o.Contains(igoPanInertia)) pan |= GC_PAN_WITH_INERTIA;
    }
    // Each bit of panAll is either wanted or blocked. With igPan and inertia alone, the
    // single-finger and gutter bits are blocked.
    cfg[4] = GESTURECONFIG{GID_PAN, pan, panAll & ~pan};
    SetGestureConfig(FHandle, 0, 5, cfg, sizeof(GESTURECONFIG));
  }
  DefaultHandler(M);
}

// The gesture goes to the control under it in that control's coordinates,
// and on to the parents that let it pass while no one handles it.
void TWinControl::WMGesture(TMessage& M) {
  auto h = reinterpret_cast<HGESTUREINFO>(M.LParam);
  GESTUREINFO gi{};
  gi.cbSize = sizeof gi;
  if (!GetGestureInfo(h, &gi)) {
    DefaultHandler(M);
    return;
  }
  TGestureEventInfo e;
  e.GestureID = igiFirst + (Integer)gi.dwID;
  if (gi.dwFlags & GF_BEGIN) e.Flags << gfBegin;
  if (gi.dwFlags & GF_INERTIA) e.Flags << gfInertia;
  if (gi.dwFlags & GF_END) e.Flags << gfEnd;
  const TPoint screen = ToPoint(gi.ptsLocation);
  switch (gi.dwID) {
    case GID_ZOOM:
    case GID_TWOFINGERTAP:
      // The distance between the fingers is in the low 32 bits.
      e.Distance = (Integer)(DWORD)gi.ullArguments;
      break;
    case GID_PAN:
      e.Distance = (Integer)(DWORD)gi.ullArguments;
      // During inertia the high 32 bits hold the vector as two signed words.
      if (gi.dwFlags & GF_INERTIA) e.InertiaVector = PointsOf((DWORD)(gi.ullArguments >> 32));
      break;
    case GID_ROTATE:
      // The macro maps the raw argument, 0 to 65535, onto -2π to 2π radians.
      e.Angle = GID_ROTATE_ANGLE_FROM_ARGUMENT(gi.ullArguments);
      break;
  }
  TControl* target = GestureTarget(ScreenToClient(screen));
  e.Location = target->ScreenToClient(screen);
  if (gi.dwID == GID_PRESSANDTAP) {
    TPoint d = PointsOf((DWORD)gi.ullArguments);
    // The argument is the second finger's offset from the first, so Location must be set before. A
    // Location of (50, 20) and an offset of (-10, 5) give (40, 25).
    e.TapLocation = TPoint{e.Location.X + d.X, e.Location.Y + d.Y};
  }
  bool handled = false;
  for (TControl* c = target; c;) {
    c->DoGesture(e, handled);
    // The walk ends when the gesture is handled, when this control does not pass it on, or at the
    // topmost parent.
    if (handled || !c->Touch()->InteractiveGestureOptions.Contains(igoParentPassthrough) || !c->Parent()) break;
    TControl* p = c->Parent();
    // Both points move along with each step, so every handler reads them in its own coordinates.
    ToControl(c, p, e.Location);
    ToControl(c, p, e.TapLocation);
    c = p;
  }
  if (handled) {
    // Whoever handles WM_GESTURE must close its handle. An unhandled message goes to the default
    // procedure, which closes it instead.
    CloseGestureInfoHandle(h);
    M.Result = 0;
  } else {
    DefaultHandler(M);
  }
}
