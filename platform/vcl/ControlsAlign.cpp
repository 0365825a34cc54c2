// TWinControl: alignment of the children and automatic size.
#include <algorithm>

#include "vcl/Controls.h"

// Lays out the children of a windowed control and works out its automatic size. Requests go
// through AlignControl, which either runs AlignControls on the client rectangle or, during loading
// or while the level is above zero, marks csAlignmentNeeded for EnableAlign or Loaded to act on.
// AlignControls sorts the children of each alignment kind and hands them to DoPosition, which cuts
// each edge-aligned child's strip from one shared rectangle, so the order of calls decides who
// gets which space.
void TWinControl::DisableAlign() { ++FAlignLevel; }

void TWinControl::EnableAlign() {
  if (FAlignLevel > 0) --FAlignLevel;
  // With nested calls, just the one that brings the level to zero realigns, and many deferred
  // requests become a single pass.
  if (FAlignLevel == 0 && ControlState.Contains(csAlignmentNeeded)) Realign();
}

void TWinControl::Realign() { AlignControl(nullptr); }

void TWinControl::Loaded() {
  TControl::Loaded();
  if (ControlState.Contains(csAlignmentNeeded)) Realign();
}

void TWinControl::AlignControl(TControl* AControl) {
  if (ComponentState().Contains(csDestroying)) return;
  if (FAlignLevel != 0 || ComponentState().Contains(csLoading)) {
    ControlState << csAlignmentNeeded;
    return;
  }
  // Raising the level keeps the pass from re-entering itself: requests made while children move
  // only set the flag, which is cleared afterwards.
  DisableAlign();
  TRect r = GetClientRect();
  AlignControls(AControl, r);
  ControlState >> csAlignmentNeeded;
  --FAlignLevel;
  // Runs after the level is restored, so a realign caused by the new size is not deferred by this
  // pass.
  if (FAutoSize) AdjustSize();
}

void TWinControl::AdjustClientRect(TRect& Rect) {
  Rect.Left += FPadding.Left();
  Rect.Top += FPadding.Top();
  Rect.Right -= FPadding.Right();
  Rect.Bottom -= FPadding.Bottom();
}

void TWinControl::CustomAlignPosition(TControl* Control, Integer& NewLeft, Integer& NewTop, Integer& NewWidth,
                                      Integer& NewHeight, TRect& AlignRect) {
  if (OnAlignPosition) OnAlignPosition(this, Control, NewLeft, NewTop, NewWidth, NewHeight, AlignRect);
}

// Works on the box including margins, then takes them off for SetBounds. With Rect 0,0,200,100, an
// alTop child 20 high and margins of 3, the box is 26 high, Rect.Top becomes 26 and the child gets
// 3,3,194,20.
void TWinControl::DoPosition(TControl* Control, TAlign A, TRect& Rect) {
  bool m = Control->FAlignWithMargins && A != alNone;
  Integer ml = m ? Control->FMargins.Left() : 0, mt = m ? Control->FMargins.Top() : 0,
          mr = m ? Control->FMargins.Right() : 0, mb = m ? Control->FMargins.Bottom() : 0;
  Integer nl = Control->FLeft - ml, nt = Control->FTop - mt, nw = Control->FWidth + ml + mr,
          nh = Control->FHeight + mt + mb;
  Integer rw = std::max(0, Rect.Width()), rh = std::max(0, Rect.Height());
  switch (A) {
    case alTop: nl = Rect.Left; nt = Rect.Top; nw = rw; Rect.Top += nh; break;
    case alBottom: nl = Rect.Left; nw = rw; Rect.Bottom -= nh; nt = Rect.Bottom; break;
    case alLeft: nl = Rect.Left; nt = Rect.Top; nh = rh; Rect.Left += nw; break;
    case alRight: nt = Rect.Top; nh = rh; Rect.Right -= nw; nl = Rect.Right; break;
    case alClient: nl = Rect.Left; nt = Rect.Top; nw = rw; nh = rh; break;
    case alCustom: {
      Integer l = Control->FLeft, t = Control->FTop, w = Control->FWidth, h = Control->FHeight;
      CustomAlignPosition(Control, l, t, w, h, Rect);
      nl = l; nt = t; nw = w; nh = h;
      // The event's bounds are used as given, so no margins may be added below.
      ml = mt = mr = mb = 0;
      break;
    }
    case alNone: {
      // Without a recorded parent size there is nothing to measure anchors against, so the child
      // stays put.
      if (Control->FOriginalParentSize.X == 0 && Control->FOriginalParentSize.Y == 0) return;
      TAnchors an = Control->FAnchors;
      TRect pr = GetClientRect();
      AdjustClientRect(pr);
      Integer pw = pr.Right, ph = pr.Bottom;
      nl = Control->FLeft; nt = Control->FTop; nw = Control->FWidth; nh = Control->FHeight;
      const TPoint& o = Control->FOriginalParentSize;
      const TPoint& ar = Control->FAnchorRules;
      if (an.Contains(akRight)) {
        // Parent growth is added to the recorded value: recorded 80 in a parent of 200, now 250,
        // gives 250 - (200 - 80) = 130.
        if (an.Contains(akLeft)) nw = pw - (o.X - ar.X);
        else nl = pw - (o.X - ar.X);
      } else if (!an.Contains(akLeft)) {
        // Anchored to neither side, the centre keeps its proportion: 100 of 200 becomes 150 of
        // 300, and a width of 40 puts Left at 130.
        nl = MulDiv(ar.X, pw, o.X) - nw / 2;
      }
      if (an.Contains(akBottom)) {
        if (an.Contains(akTop)) nh = ph - (o.Y - ar.Y);
        else nt = ph - (o.Y - ar.Y);
      } else if (!an.Contains(akTop)) {
        nt = MulDiv(ar.Y, ph, o.Y) - nh / 2;
      }
      Control->FAnchorMove = true;
      Control->ControlState << csAligning;
      Control->SetBounds(nl, nt, std::max(0, nw), std::max(0, nh));
      Control->ControlState >> csAligning;
      Control->FAnchorMove = false;
      return;
    }
  }
  Control->FAnchorMove = true;
  Control->ControlState << csAligning;
  Control->SetBounds(nl + ml, nt + mt, std::max(0, nw - ml - mr), std::max(0, nh - mt - mb));
  Control->ControlState >> csAligning;
  Control->FAnchorMove = false;
  // Constraints may have refused the size: the rest of the area follows what the control took.
  Integer tw = Control->FWidth + ml + mr, th = Control->FHeight + mt + mb;
  // If the child above came out 30 high instead of 20, Rect.Top moves on by 10 to 36.
  if (A == alTop && th != nh) Rect.Top += th - nh;
  if (A == alBottom && th != nh) Rect.Bottom -= th - nh;
  if (A == alLeft && tw != nw) Rect.Left += tw - nw;
  if (A == alRight && tw != nw) Rect.Right -= tw - nw;
}

void TWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  AdjustClientRect(Rect);
  auto before = [this](TControl* c1, TControl* c2, TAlign a) {
    switch (a) {
      case alCustom: return OnAlignInsertBefore ? OnAlignInsertBefore(this, c1, c2) : false;
      case alTop: return c1->FTop < c2->FTop;
      // On equal edges >= puts the later child ahead, whereas < for alTop and alLeft leaves it
      // behind.
      case alBottom: return c1->FTop + c1->FHeight >= c2->FTop + c2->FHeight;
      case alLeft: return c1->FLeft < c2->FLeft;
      case alRight: return c1->FLeft + c1->FWidth >= c2->FLeft + c2->FWidth;
      default: return false;
    }
  };
  auto counts = [&](TControl* c) { return c->FVisible || c->ComponentState().Contains(csDesigning); };
  // Top and bottom strips span the full width, left and right share the height between them, and
  // alClient fills the remainder without reducing Rect.
  for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient, alCustom, alNone}) {
    std::vector<TControl*> list;
    // An ordering event places the control that changed like the others.
    const bool ordered = a == alCustom && OnAlignInsertBefore;
    TControl* first = ordered ? nullptr : AControl;
    // The changed control is seeded first, so siblings are sorted around it.
    if (first && first->FParent == this && first->FAlign == a && counts(first)) list.push_back(first);
    for (Integer i = 0; i < ControlCount(); ++i) {
      TControl* c = Controls(i);
      if (c == first || c->FAlign != a || !counts(c)) continue;
      size_t j = 0;
      while (j < list.size() && !before(c, list[j], a)) ++j;
      list.insert(list.begin() + (long)j, c);
    }
    for (TControl* c : list) DoPosition(c, a, Rect);
  }
}

bool TWinControl::CanAutoSize(Integer& NewWidth, Integer& NewHeight) {
  if (ControlCount() == 0) return false;
  Integer r = 0, b = 0;
  bool any = false;
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    // An alClient child takes its size from this control, so counting it would stop the control
    // from shrinking.
    if (!c->FVisible || c->FAlign == alClient) continue;
    Integer mr = c->FAlignWithMargins ? c->FMargins.Right() : 0, mb = c->FAlignWithMargins ? c->FMargins.Bottom() : 0;
    r = std::max(r, c->FLeft + c->FWidth + mr);
    b = std::max(b, c->FTop + c->FHeight + mb);
    any = true;
  }
  if (!any) return false;
  TRect cr = GetClientRect();
  // Adds the non-client frame: children reaching 120, right padding 5 and a frame of 4 give 129.
  NewWidth = r + FPadding.Right() + (FWidth - cr.Width());
  NewHeight = b + FPadding.Bottom() + (FHeight - cr.Height());
  return true;
}
