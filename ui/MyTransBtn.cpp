/*
 * Turns mouse, touch and keyboard input into the pressed state, hover and clicks of a family of
 * buttons, check boxes and window caption buttons. SetDown and SetHover pass changes to
 * SetHighlight, which sets a target that StepFX then approaches on the shared animation timer.
 * PressState links MouseDown, MouseMove and MouseUp: 2 means no press is running, while 0 or 1 is
 * the state the button had before the press. The picture may be the button's own or borrowed from
 * a bitmap list or another button, and UpdateGlyphs derives sizes and image indexes from it.
 */
#include "ui/MyTransBtn.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwctype>

#include "foundation/AllTools.h"
#include "foundation/WinTools.h"
#include "ui/QuickDispMetrics.h"
#include "ui/TouchTools.h"
#include "vcl/Forms.h"

// Hooks for the form's own maximize and captionize behaviour. They start as null, and TSysBtn
// tests them before each call, so an unset hook makes the command do nothing.
void (*SysBtnToggleMaximized)(TCustomForm* Form) = nullptr;
void (*SysBtnToggleCaptionized)(TCustomForm* Form, bool Animate) = nullptr;

namespace {
// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
Integer RoundEven(double X) { return (Integer)std::nearbyint(X); }

// The letter after the caption's single "&", or 0.
char16_t AccelLetter(const String& Caption) {
  const std::u16string s = Utf8ToUtf16(Caption);
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] != u'&') continue;
    if (s[i + 1] != u'&') return s[i + 1];
    // Steps over the second half of an escaped "&&". In "Save && E&xit" the pair is passed and x
    // is returned. A lone "&" at the very end has no letter and is ignored by the loop's bound.
    ++i;
  }
  return 0;
}
}  // namespace

// --- TCustomQuickBtn ------------------------------------------------------------

TCustomQuickBtn::TCustomQuickBtn(TComponent* AOwner) : TCustomSelector(AOwner) {
  QuickFont();
  // A button is a selector with the two values 0 and 1, matching up and down.
  SetMax(1);
  DefaultValue = 0;
  SetNoFlicker(true);
  // The handlers below decide when a click happens, so the inherited click generation is switched
  // off. Without csDoubleClicks a fast second press arrives as an ordinary MouseDown.
  ControlStyle >> csClickEvents >> csDoubleClicks;
  SetBounds(0, 0, 32, 32);
  SetupColorShades(ShadeColors, ColorToRGB(Color()), 86);
}

TCustomQuickBtn::~TCustomQuickBtn() {
  // The timer holds a method of this object, so it has to be removed before the object goes away.
  AnimTimerRemoveObject(this);
  if (FBmpList) FBmpList->RemoveFreeNotification(this);
  if (SourceButton) SourceButton->RemoveFreeNotification(this);
  // OwnGlyph is the one bitmap this button owns. SharedGlyph belongs to a list or another button
  // and must not be deleted here.
  delete OwnGlyph;
}

void TCustomQuickBtn::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomSelector::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FBmpList) {
    FBmpList = nullptr;
    // The shared bitmap may go away with the component that lent it, so the pointer is dropped in
    // the same step.
    SharedGlyph = nullptr;
  }
  if (AComponent == SourceButton) {
    SourceButton = nullptr;
    SharedGlyph = nullptr;
  }
}

void TCustomQuickBtn::SetDown(bool Value) {
  if (Value == Down) return;
  Down = Value;
  // DownOrd repeats Down as 0 or 1 so that MouseDown can copy it into PressState.
  DownOrd = Value ? 1 : 0;
  if (Down && Options.Contains(tbDownArrow)) StartArrowSpin();
  if (FXType != FX_None && (FXWhen == FX_OnPress || (HighVisibilityEnabled && HighVisibility != HV_Off))) {
    // A quick release may come before the fade-in has finished. Starting from full makes the
    // fade-out run its whole length.
    if (!Down) FXLevel = FXFull;
    SetHighlight(Down, false);
  } else {
    Invalidate();
  }
}

void TCustomQuickBtn::SetDownAndClick(bool ADown, bool DoClick) {
  // Nothing happens when the state stays the same, so a repeated call does not click again.
  if (Down == ADown) return;
  SetDown(ADown);
  if (DoClick) Click();
}

void TCustomQuickBtn::SetValueEx(Integer AValue, bool Notify) { SetDownAndClick(AValue > 0, Notify); }

void TCustomQuickBtn::Click() { TCustomSelector::Click(); }

// --- FX highlight ------------------------------------------------------------------

bool TCustomQuickBtn::CanAnimate() {
  // During loading the highlight jumps straight to its end value, since SetHighlight asks here
  // before it starts the timer.
  if (ComponentState().Contains(csReading) || ComponentState().Contains(csLoading)) return false;
  TWinControl* p = Parent();
  if (!p || !p->HandleAllocated()) return false;
  // IsWindowVisible also takes the parent windows into account, so a button on a hidden page does
  // not animate unless tbHiddenAnim asks for it.
  return Options.Contains(tbHiddenAnim) || (Visible() && IsWindowVisible(p->Handle()));
}

// Sets where the highlight should go and starts the timer, or jumps there when animation is not
// possible. With Flash it goes to Lit and then comes back once.
void TCustomQuickBtn::SetHighlight(bool Lit, bool Flash) {
  if (FXType == FX_None) return;
  // While a flash is on its way, a request for the opposite state is dropped, so that the pointer
  // leaving or the button's release cannot cut it short.
  if (BlinkOnce && Lit != FXTarget) return;
  BlinkOnce = Flash;
  if (!HighVisibilityEnabled || Flash)
    FXTarget = Lit;
  else
    FXTarget = Lit || HighVisibility == HV_Always || (Down && HighVisibility == HV_OnDown);
  if (!CanAnimate() || FancyAnimations <= 0) {
    if (BlinkOnce) {
      // A flash that cannot be animated is over at once, so the level is set to the state it would
      // have returned to.
      FXTarget = !FXTarget;
      BlinkOnce = false;
    }
    FXLevel = FXTarget ? FXFull : 0;
    Invalidate();
    return;
  }
  AnimTimerAdd(true, AnimMethod<&TCustomQuickBtn::StepFX>(this));
}

// One timer step: moves FXLevel towards FXTarget, lets ArrowSpin and Pulse fade, and leaves the
// timer when nothing is moving any more.
void TCustomQuickBtn::StepFX() {
  const Int64 dt = std::max(0, AnimTimerDeltaMs());
  // With reverse set the highlight turns round at either end instead of stopping. Blinking lasts
  // as long as the button is down or hovered, a flash for one turn.
  const bool reverse = (FXBlink == FX_BlinkOnPress && Down) || (FXBlink == FX_BlinkOnOver && Hovered) || BlinkOnce;
  bool moving = false;
  if (FXType != FX_None) {
    if (FXTarget) {
      // The rates are per millisecond, so the speed does not depend on the timer's interval: a
      // rate of 85 adds 1360 in 16 ms. The 64-bit product keeps a long pause from overflowing.
      const Int64 l = FXLevel + dt * FXAttack;
      if (l >= FXFull) {
        FXLevel = FXFull;
        if (reverse) {
          FXTarget = false;
          // Clearing BlinkOnce at the turn means that the way back ends normally, unless one of
          // the blink modes keeps reverse set.
          BlinkOnce = false;
          moving = true;
        }
      } else {
        FXLevel = (Integer)l;
        moving = true;
      }
    } else {
      const Int64 l = FXLevel - dt * FXRelease;
      if (l <= 0) {
        FXLevel = 0;
        if (reverse) {
          FXTarget = true;
          BlinkOnce = false;
          moving = true;
        }
      } else {
        FXLevel = (Integer)l;
        moving = true;
      }
    }
  }
  auto decay = [&](Single& V, Integer T) {
    if (V <= 0) return;
    V = (Single)(V * AnimTimerSmoothingFactor(T));
    // Repeated multiplication approaches 0 very slowly, so tiny values are cut off. Otherwise
    // moving would stay true and the timer would keep running long after the effect has become
    // invisible.
    if (V <= 1.0f / 4096)
      V = 0;
    else
      moving = true;
  };
  decay(ArrowSpin, 650);
  decay(Pulse, 450);
  Invalidate();
  if (!moving) AnimTimerRemove(AnimMethod<&TCustomQuickBtn::StepFX>(this));
}

void TCustomQuickBtn::StartArrowSpin() {
  // The arrow needs animation level 2 or more, while the highlight already runs at level 1.
  if (FancyAnimations < 2) return;
  ArrowSpin = 1.0f;
  AnimTimerAdd(false, AnimMethod<&TCustomQuickBtn::StepFX>(this));
}

void TCustomQuickBtn::SetFXType(TFXType Value) {
  if (Value == FXType) return;
  FXType = Value;
  // The blending effects need a 24-bit bitmap, which UpdateGlyphs converts to on demand.
  UpdateGlyphs();
  Invalidate();
  if (Down) FXLevel = FXFull;
  if (HighVisibilityEnabled && HighVisibility == HV_Always) SetHighlight(true, false);
}

void TCustomQuickBtn::SetHighVisibility(THighVisibilityMode Mode) {
  TCustomSelector::SetHighVisibility(Mode);
  if (HighVisibilityEnabled && Mode == HV_Always) SetHighlight(true, false);
}

// Changes the state without starting a fade. If a fade is under way it takes the normal path, so
// that the level does not jump.
void TCustomQuickBtn::SetDownNoFX(bool ADown) {
  if (FXLevel > 0 && FXLevel < FXFull) {
    SetDown(ADown);
    return;
  }
  const TFXType saved = FXType;
  // With the type set to none, SetDown merely repaints. The field is written directly because
  // SetFXType would also refresh the glyphs, and it is restored once the level and target match
  // the new state.
  FXType = FX_None;
  SetDown(ADown);
  FXTarget = ADown;
  FXLevel = ADown ? FXFull : 0;
  FXType = saved;
}

// Ends a running fade at its target. The StepFX call then repaints and takes the button off the
// timer if nothing else is moving.
void TCustomQuickBtn::RestartFX() {
  FXLevel = FXTarget ? FXFull : 0;
  StepFX();
}

void TCustomQuickBtn::ApplyDownArrowDefaults() {
  if (FXType == FX_None) {
    FXType = FX_Color;
    FXWhen = FX_OnOver;
    FXAttack = 85;
    FXRelease = 64;
  }
  Options >> tbOnOver;
}

// --- press, move and release -------------------------------------------------------

bool TCustomQuickBtn::IsDuplicateTouch(TShiftState Shift) { return IsTouchMouseMessage(this, Shift); }

void TCustomQuickBtn::SetHover(bool Over) {
  HWND capture = GetCapture();
  const bool parentCapture = Parent() && Parent()->HandleAllocated() && capture == Parent()->Handle();
  // Another window's capture means a drag or press is going on elsewhere, so hover is refused. The
  // parent's capture is accepted, because a control without its own window captures the mouse
  // through its parent.
  const bool v = Over && Enabled() && (!capture || parentCapture);
  if (v == Hovered) return;
  Hovered = v;
  if (FXWhen == FX_OnOver) SetHighlight(Hovered, false);
  if (Options.Contains(tbOnOver)) Invalidate();
}

void TCustomQuickBtn::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // DoTouch already passes touches on as mouse calls, so the mouse message made from the same
  // touch must be dropped or the button would react twice.
  if (Button == mbLeft && IsDuplicateTouch(Shift)) return;
  TCustomSelector::MouseDown(Button, Shift, X, Y);
  const bool popupButton =
      Button == PopupButton || ((Button == mbExtra1 || Button == mbExtra2) && PopupButton == mbLeft);
  // A button that opens a popup does not go through the press logic, so it neither toggles nor
  // clicks here. With Popup_Normal no menu is shown at this point either.
  if (popupButton && (PopupMenu() || BeforePopup)) {
    if (PopupAlign != Popup_Normal) ShowPopup(PopupMenu(), PopupAlign, 0);
    return;
  }
  if (Button != mbLeft) return;
  if (Options.Contains(tbFocusParent) && Parent() && Parent()->CanFocus()) Parent()->SetFocus();
  // Remembers the state before the press. The test for 2 keeps that value if another press arrives
  // before the release.
  if (PressState == 2) PressState = DownOrd;
  if (Options.Contains(tbNoRelease) && PressState == 1) {
    // A button that is already down and cannot be released by hand ends the press at once, so that
    // the move and the release which follow leave it alone.
    PressState = 2;
    ReleaseMouseCapture(this);
    return;
  }
  // Pressing shows the opposite of the earlier state: an up button goes down, and a stay-down
  // button that was down comes up.
  SetDown(PressState == 0);
  SetHover(true);
  const bool touch = IsTouchInput(Shift);
  if (Options.Contains(tbDirectClick)) {
    if (Options2.Contains(tbStayDown))
      PressState = 2;
    else if (touch && FXWhen == FX_OnOver)
      SetHighlight(true, true);
    Click();
  }
  if (touch) SetHover(true);
}

void TCustomQuickBtn::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TCustomSelector::MouseMove(Shift, X, Y);
  if (Options.Contains(tbNoLostFocus) || PressState == 2) return;
  const TRect r = GetClientRect();
  const bool inside = X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom;
  // Inside the button the pressed look applies, outside it the earlier one returns. With
  // PressState 0 that is down inside and up outside, with PressState 1 the reverse.
  SetDown(inside != (PressState == 1));
  SetHover(inside);
}

void TCustomQuickBtn::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft && IsDuplicateTouch(Shift)) return;
  // Only the release of a press that is still in progress clicks: a press
  // that tbNoRelease ended at once clicks neither on the press nor here.
  if (Button == mbLeft && !Options.Contains(tbDirectClick) && Hovered && PressState != 2) {
    if (IsTouchInput(Shift) && FXWhen == FX_OnOver && !Options2.Contains(tbStayDown)) SetHighlight(true, true);
    // Click runs before the state is reset further down, so its handler still finds the button as
    // pressed.
    Click();
  }
  TCustomSelector::MouseUp(Button, Shift, X, Y);
  // The click handler may have disabled the button, so Enabled is read again here. The release of
  // another button is ignored when no press is running.
  if (!Enabled() || (Button != mbLeft && PressState == 2)) return;
  PressState = 2;
  // A stay-down button keeps the state it got from the press, while an ordinary one comes back up.
  if (!Options2.Contains(tbStayDown) && !Options.Contains(tbOnOver)) SetDown(false);
  // A lifted finger leaves no pointer over the button, so hover is ended here instead of waiting
  // for a leave message.
  if (IsTouchInput(Shift)) SetHover(false);
  ReleaseMouseCapture(this);
}

void TCustomQuickBtn::DoTouch() {
  TCustomSelector::DoTouch();
  if (!TouchEngine || TouchEngine->Count <= 0) return;
  // The button follows the first touch point alone, and only if that is the first one on this
  // control. Further fingers do not press it again.
  if (TouchEngine->IndexOfControl(this) < 0 || !TouchEngine->IsFirstOfControl(0)) return;
  TTouchPoint* p = TouchEngine->GetPoint(0);
  const Integer x = RoundEven(p->X), y = RoundEven(p->Y);
  const TShiftState shift = GetTouchShiftState();
  if (TouchEngine->IsDown(0))
    MouseDown(mbLeft, shift, x, y);
  else if (TouchEngine->IsUp(0))
    MouseUp(mbLeft, shift, x, y);
  else
    MouseMove(shift, x, y);
}

// --- popups --------------------------------------------------------------------

TPopupMenu* TCustomQuickBtn::GetPopupMenu() { return PopupAlign == Popup_Normal ? PopupMenu() : nullptr; }

void TCustomQuickBtn::DoContextPopup(TPoint MousePos, bool& Handled) {
  if (PopupMenu()) SetHover(false);
  TCustomSelector::DoContextPopup(MousePos, Handled);
}

// Opens the popup from code. If a popup is already open it is closed instead, so calling this
// twice opens and closes the menu.
void TCustomQuickBtn::OpenPopup(bool AtCursor) {
  if (!PopupMenu() && !BeforePopup) return;
  if (CloseCurrentPopupMenu()) return;
  if (!AtCursor) {
    // Simulates a press of the left button, which reaches ShowPopup through MouseDown when the
    // popup belongs to that button.
    MouseDown(mbLeft, TShiftState(), 0, 0);
    return;
  }
  TPoint p{0, 0};
  POINT c{};
  if (GetCursorPos(&c)) p = ScreenToClient(TPoint{c.x, c.y});
  if (BeforePopup) BeforePopup(this, p);
  PopupMenuAt(PopupMenu(), ClientToScreen(p), PopupButton);
}

namespace {
// Start and extent of the popup along the button's edge.
void GetPopupSpan(TCustomQuickBtn* B, TPopupAlign Align, Integer Border, Integer& Start, Integer& Extent) {
  if (!B->IsVectorStyle() || B->Style == FS_VectorTransparent) {
    // For a frame without a vector shape, the popup keeps the same inset on both sides: a border
    // of 2 and a width of 100 give a start of 1 and an extent of 98.
    Start = std::max(Border - 1, 0);
    Extent = B->Width() - 2 * Start;
    return;
  }
  const Integer lw = GetControlDispMetrics(B)->LineWidth;
  if (Border == 0) Border = lw;
  TFrameShape shape;
  B->GetFrameShape(shape, TSingleRect{0, 0, (Single)B->Width(), (Single)B->Height()});
  Single s = 0, e = 0;
  GetFrameShapeExtent(shape, Align == Popup_Bottom ? 0 : 1, s, e);
  // Subtracting just under a half before rounding rounds down, and adding it rounds up, so the
  // span covers partly filled pixels. With Border 2, lw 1, s 2.3 and e 97.2, the start is 2 + 2 -
  // 1 = 3 and the extent 98 + 1 - 2 - 3 = 94.
  Start = Border + RoundEven(s - 0.49999997) - lw;
  Extent = RoundEven(e + 0.49999997) + lw - Border - Start;
}
}  // namespace

// Shows the menu along one edge. Corners, pressed state, highlight mode and the menu style's
// minimum width are changed for the time the menu is shown and put back after PopupMenuAt returns.
void TCustomQuickBtn::ShowPopup(TPopupMenu* Menu, TPopupAlign Align, Integer PopupFlags) {
  Byte savedCorners[4];
  std::memcpy(savedCorners, Corners, sizeof Corners);
  bool flattened = false;
  if (Options.Contains(tbFlatCornersOnPopup) && (Align == Popup_Right || Align == Popup_Bottom)) {
    // Squares the two corners on the side where the menu attaches: 1 and 2 on the right, 2 and 3
    // at the bottom. Bulge and arrow shapes are left as they are.
    auto square = [&](Integer I) {
      const Byte c = Corners[I];
      if (c == BC_Square || c == BC_Bulge_H || c == BC_Arrow_Out_H) return;
      Corners[I] = BC_Square;
      flattened = true;
    };
    square(2);
    square(Align == Popup_Right ? 1 : 3);
    if (flattened) Invalidate();
  }
  // Taken before SetDown(true), because a stay-down button may have been down already and must
  // return to that state.
  const Byte previousDown = DownOrd;
  if (!Options2.Contains(tbKeepStateOnPopup)) SetDown(true);
  const Integer b = GetBorderWidth();
  Integer start = 0, extent = 0;
  GetPopupSpan(this, Align, b, start, extent);
  TPoint p;
  if (Align == Popup_Right) {
    p = TPoint{Width() - b, start};
  } else {
    p.X = start;
    // The anchor has to match the menu's own alignment: a right-aligned menu hangs from the
    // button's right edge, a centred one from its middle.
    if (Menu && Menu->Alignment == paRight)
      p.X = Width() - 1;
    else if (Menu && Menu->Alignment == paCenter)
      p.X = Width() / 2;
    p.Y = Align == Popup_Top ? b : Height() - b;
  }
  InitQuickPopup();
  const Integer savedMinWidth = DefaultMenuStyle->MinWidth;
  // Bit 0 makes the menu at least as wide as the button's edge. The style object is shared by
  // other menus, so its old value is restored after the call.
  if (PopupFlags & 1) DefaultMenuStyle->MinWidth = extent;
  const TFXWhen savedWhen = FXWhen;
  const TFXBlink savedBlink = FXBlink;
  const bool overFX = FXWhen == FX_OnOver;
  if (overFX) {
    // The pointer moves from the button into the menu, which would end a hover highlight.
    // Switching to the press mode makes SetHover leave the highlight alone, and turning blinking
    // off keeps it steady.
    FXWhen = FX_OnPress;
    FXBlink = FX_NoBlink;
    SetHighlight(true, false);
  }
  if (BeforePopup) BeforePopup(this, p);
  PopupMenuAt(Menu, ClientToScreen(p), PopupButton);
  DefaultMenuStyle->MinWidth = savedMinWidth;
  if (overFX) {
    FXWhen = savedWhen;
    FXBlink = savedBlink;
    SetHighlight(false, false);
    // No mouse message may have reached the button while the menu was open. A simulated move at
    // the cursor lets hover be worked out afresh.
    if (Parent()) SendMouseMoveAtCursor(Parent());
  }
  if (flattened) {
    std::memcpy(Corners, savedCorners, sizeof Corners);
    Invalidate();
  }
  SetDown(previousDown == 1);
}

void TCustomQuickBtn::PopupMenuAt(TPopupMenu* Menu, TPoint P, TMouseButton Button) {
  if (!Menu) return;
  const TTrackButton savedTrack = Menu->TrackButton;
  Menu->PopupComponent = this;
  Menu->TrackButton = Button == mbLeft ? tbLeftButton : tbRightButton;
  if (auto* q = dynamic_cast<TQuickPopupMenu*>(Menu)) {
    q->PopupAlign = PopupAlign;
    const bool own = Options.Contains(tbOwnPopupProp);
    // The menu's own handler is kept and called from StylePopupWindow, so styling the window does
    // not replace what the menu's user has set. It is put back after the popup.
    const TOnOpenWindow previous = q->OnOpenWindow;
    if (own) {
      FSavedOpenWindow = previous;
      q->OnOpenWindow = TOnOpenWindow(this, &TCustomQuickBtn::StylePopupWindow);
    }
    q->PopupEx(P.X, P.Y, this, nullptr);
    if (own) {
      q->OnOpenWindow = previous;
      FSavedOpenWindow = TOnOpenWindow();
    }
  } else {
    Menu->Popup(P.X, P.Y);
  }
  Menu->TrackButton = savedTrack;
}

namespace {
TColor FontColorOf(TCustomQuickBtn* B) {
  const TColor c = B->QuickFont()->Color();
  // A colour of -1 in the quick font means it has none of its own, so the control's ordinary font
  // decides.
  return ColorToRGB(c == -1 ? B->Font()->Color() : c);
}
}  // namespace

void TCustomQuickBtn::StylePopupWindow(TObject* Sender, TQuickPopupMenuWindow* Window) {
  if (Window && Window->Style) {
    TColor h = LightenColor(FontColorOf(this), -48);
    Single hue = 0, lum = 0, sat = 0;
    ColorToHSL(h, hue, lum, sat);
    // Doubles the saturation of the darkened font colour, with 1 as the limit: 0.3 becomes 0.6 and
    // 0.7 becomes 1.
    h = HSLToColor(hue, lum, std::min(1.0f, sat * 2));
    Window->Style->SetBaseColor(LightenColor(ShadeColors.Color, 128), h);
    if (GetShowDisabled()) Window->Style->FadeTextColors(160);
  }
  if (FSavedOpenWindow) FSavedOpenWindow(Sender, Window);
}

// --- glyphs ----------------------------------------------------------------------

TDIBmp* TCustomQuickBtn::Glyph() {
  // Creates the button's own bitmap on first use, so callers do not get null. Later edits to that
  // bitmap come back through OnChange and refresh the sizes.
  if (!OwnGlyph) {
    OwnGlyph = new TDIBmp();
    OwnGlyph->OnChange = TNotifyEvent(this, &TCustomQuickBtn::GlyphChanged);
  }
  return OwnGlyph;
}

void TCustomQuickBtn::SetGlyph(TDIBmp* Value) {
  SharedGlyph = nullptr;
  Glyph()->Assign(Value);
  UpdateGlyphs();
}

void TCustomQuickBtn::GlyphChanged(TObject*) { UpdateGlyphs(); }

TNumGlyphs TCustomQuickBtn::NumGlyphs() const {
  TDIBmp* g = CurrentGlyph();
  return g && !g->GetEmpty() ? g->GetGlyphCount() : 1;
}

void TCustomQuickBtn::SetNumGlyphs(TNumGlyphs Value) {
  // The image count can be changed on the button's own bitmap alone, because a borrowed one is
  // also used by others.
  if (CurrentGlyph() != OwnGlyph || !OwnGlyph) return;
  OwnGlyph->SetILCount(Value);
  UpdateGlyphs();
}

void TCustomQuickBtn::DropGlyph() {
  if (OwnGlyph) {
    delete OwnGlyph;
    OwnGlyph = nullptr;
  }
  SharedGlyph = nullptr;
}

void TCustomQuickBtn::SetBmpList(TDIBmpList* Value) {
  // The old registration is removed first, so assigning the same list again leaves a single one.
  // ChangeScale relies on this to recompute the sizes.
  if (FBmpList) FBmpList->RemoveFreeNotification(this);
  FBmpList = Value;
  if (FBmpList) {
    FBmpList->FreeNotification(this);
    const Integer ppi = GetControlDispMetrics(this)->PPI;
    const Integer dpi = FBmpList->Glyph && FBmpList->Glyph->DPI > 0 ? FBmpList->Glyph->DPI : 96;
    // Converts from the bitmap's resolution to the display's: 24 pixels at 96 DPI become 36 at 144
    // PPI. A missing DPI counts as 96.
    GlyphWidth = MulDiv(FBmpList->DefaultWidth, ppi, dpi);
    GlyphHeight = MulDiv(FBmpList->DefaultHeight, ppi, dpi);
    if (!ComponentState().Contains(csDesigning)) SharedGlyph = FBmpList->Glyph;
  }
  UpdateGlyphs();
}

void TCustomQuickBtn::UpdateGlyphs() {
  Integer next = 0;
  // Index 0 is the normal image, and the others are numbered in the order down, disabled, over,
  // without gaps. With down and over images they get 1 and 2. With an over image alone both use 1.
  DownIndex = Options.Contains(tbHasDownGlyph) ? ++next : 0;
  DisabledIndex = Options.Contains(tbHasDisabledGlyph) ? ++next : 0;
  OverIndex = 0;
  if (Options.Contains(tbHasOnOverGlyph)) {
    OverIndex = ++next;
    if (!DownIndex) DownIndex = OverIndex;
  }
  TDIBmp* g = CurrentGlyph();
  if (g && !g->GetEmpty()) {
    const Integer dpi = g->DPI > 0 ? g->DPI : 96;
    const Integer ppi = GetControlDispMetrics(this)->PPI;
    GlyphWidth = MulDiv(g->GetGlyphWidth(), ppi, dpi);
    GlyphHeight = MulDiv(g->Height, ppi, dpi);
    if ((FXType == FX_Blend || FXType == FX_HRasterBlend) && g->BitCount < 24) g->SetBitCount(24);
    if (Style == FS_Bitmap && Options.Contains(tbAutoSize)) {
      const bool alignDisabled = Parent() && Parent()->ControlState.Contains(csAligning);
      const TAnchors anchors = Anchors();
      // Resizing while the parent is aligning its children would let the anchors interfere, so
      // they are reduced to left and top for the call and restored after it.
      if (alignDisabled) SetAnchors(TAnchors{akLeft, akTop});
      SetBounds(Left(), Top(), GlyphWidth, GlyphHeight);
      if (alignDisabled) SetAnchors(anchors);
    }
  }
  ShrinkToGlyph();
  Invalidate();
}

// A transparent button that shows nothing but its picture is cut down to the picture's rectangle
// and becomes an opaque bitmap button.
void TCustomQuickBtn::ShrinkToGlyph() {
  if (!Options.Contains(tbTransparent) || Options.Contains(tbBorder) || Options.Contains(tbShowPressed)) return;
  if (Style != FS_Bitmap && Style != FS_Transparent && Style != FS_VectorTransparent) return;
  if (!Caption().empty()) return;
  TDIBmp* g = CurrentGlyph();
  if (!g || g->GetEmpty()) return;
  TRect gr = GetGlyphRect(TRect{0, 0, Width(), Height()});
  gr = TRect{std::max(gr.Left, 0), std::max(gr.Top, 0), std::min(gr.Right, Width()), std::min(gr.Bottom, Height())};
  if (gr.Right <= gr.Left || gr.Bottom <= gr.Top) return;
  // Removing the option also makes this a one-time step, since the first test above then returns
  // on later calls.
  Options >> tbTransparent;
  Style = FS_Bitmap;
  SetTransparent(false);
  SetControlFlags(this, Flags & ~qcfSurfaceOnly);
  // The fixed rectangle is set before SetBounds, so that a client area update during the resize
  // already finds it.
  FixedOutsideRect = TRect{0, 0, gr.Width(), gr.Height()};
  OutsideRectFixed = true;
  // The offset keeps the picture where it was: a button at 100, 100 with its glyph at 12 to 28
  // moves to 112, 112 and becomes 16 x 16.
  SetBounds(Left() + gr.Left, Top() + gr.Top, gr.Width(), gr.Height());
  ClientArea = FixedOutsideRect;
}

void TCustomQuickBtn::UpdateClientArea() {
  if (OutsideRectFixed)
    ClientArea = FixedOutsideRect;
  else
    TCustomSelector::UpdateClientArea();
}

void TCustomQuickBtn::GetRect_Outside(TRect& R) {
  if (OutsideRectFixed)
    R = FixedOutsideRect;
  else
    TCustomSelector::GetRect_Outside(R);
}

void TCustomQuickBtn::FollowSourceButton() {
  TCustomQuickBtn* last = SourceButton;
  // Walks to the end of a chain of buttons that borrow from one another. The limit of 64 stops a
  // loop that does not pass through this button.
  for (Integer guard = 0; last && last->SourceButton && last->SourceButton != this && guard < 64; ++guard)
    last = last->SourceButton;
  if (!last || last == this) return;
  SharedGlyph = last->CurrentGlyph();
  GlyphWidth = last->GlyphWidth;
  GlyphHeight = last->GlyphHeight;
  // The image indexes apply only if both buttons use the same ILIndex. The bitmap and its size are
  // taken over in either case.
  if (last->ILIndex == ILIndex) {
    DownIndex = last->DownIndex;
    DisabledIndex = last->DisabledIndex;
    OverIndex = last->OverIndex;
  }
}

void TCustomQuickBtn::ChangeScale(Integer M, Integer D) {
  TCustomSelector::ChangeScale(M, D);
  if (M == D || D == 0) return;
  // The 64-bit product avoids an overflow before the division. Going from 96 to 144, a spacing of
  // 4 becomes 6.
  Spacing = (Integer)((Int64)Spacing * M / D);
  const Integer ppi = GetControlDispMetrics(this)->PPI;
  if (FBmpList) {
    FBmpList->SetDPI(ppi, 0);
    // Assigning the same list again recomputes the glyph size from the list's new resolution.
    SetBmpList(FBmpList);
  } else if (TDIBmp* g = CurrentGlyph(); g && !g->GetEmpty()) {
    g->SetDPI(ppi, 1);
    UpdateGlyphs();
  }
}

void TCustomQuickBtn::Loaded() {
  TCustomSelector::Loaded();
  if (!ComponentState().Contains(csDesigning)) {
    // Borrowing has to wait until loading is done, when the source button's properties have been
    // read. It comes before DropGlyph, so a vector button discards a borrowed picture as well.
    FollowSourceButton();
    if (Options.Contains(tbDownArrow)) ApplyDownArrowDefaults();
    if (IsVectorStyle()) DropGlyph();
  }
  if (OnGetText) SetValue(Value);
}

// --- properties ----------------------------------------------------------------

void TCustomQuickBtn::SetBorderStyle(TQuickBorderStyle Value) {
  if (Value == TQuickBorderStyle::bsUnknown) return;
  BorderStyleEx = BorderStyleToEx(Value);
  Invalidate();
}

void TCustomQuickBtn::SetStyle(TBtnFrameStyle Value) {
  if (Value == Style) return;
  Style = Value;
  SetTransparent(Options.Contains(tbTransparent) || Style == FS_Transparent || Style == FS_VectorTransparent);
  SetControlFlags(this, IsVectorStyle() ? (Flags | qcfSurfaceOnly) : (Flags & ~qcfSurfaceOnly));
  Invalidate();
}

void TCustomQuickBtn::SetSpacing(Integer Value) {
  Spacing = Value;
  Invalidate();
}

void TCustomQuickBtn::SetTextAlign(TTextAlign Value) {
  TextAlign = Value;
  Invalidate();
}

void TCustomQuickBtn::SetCornerStyle(Integer Index, TBtnCornerStyle Value) {
  if (Index < 0 || Index > 3 || Corners[Index] == Value) return;
  Corners[Index] = Value;
  Invalidate();
}

void TCustomQuickBtn::SetAllCorners(TBtnCornerStyle Value) {
  for (Byte& c : Corners) c = Value;
  Invalidate();
}

void TCustomQuickBtn::SetOptions(TTransBtnOptions Value) {
  if (Value == Options) return;
  Options = Value;
  // The options decide which extra images exist, so the indexes are rebuilt. UpdateGlyphs also
  // repaints.
  UpdateGlyphs();
}

Integer TCustomQuickBtn::GetTextWidth() {
  Integer w = 0, h = 0;
  QuickFont()->MeasureText(Caption(), w, h, 0);
  return w;
}

// --- messages ----------------------------------------------------------------------

bool TCustomQuickBtn::PreciseHit(Integer X, Integer Y) {
  TDIB* s = AcquireScratchDIB(std::max(1, Width()), std::max(1, Height()), true);
  // Without a scratch bitmap the point counts as a hit, so the button stays usable.
  if (!s) return true;
  TFrameShape shape;
  const TRect r = GetClientRect();
  GetFrameShape(shape, TSingleRect{(Single)r.Left, (Single)r.Top, (Single)r.Right, (Single)r.Bottom});
  const bool hit = FrameShapeHitTest(shape, s, X, Y);
  ReleaseScratchDIB(s);
  return hit;
}

void TCustomQuickBtn::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_TEXTCHANGED:
      TCustomSelector::Dispatch(Message);
      Invalidate();
      return;
    case CM_HITTEST:
      if (GetPreciseHitTest() && Style > FS_VectorTransparent) {
        // The casts keep the sign of coordinates left of or above the control: 0xFFFF becomes -1,
        // not 65535.
        const Integer x = (int16_t)LOWORD(Message.LParam), y = (int16_t)HIWORD(Message.LParam);
        Message.Result = PreciseHit(x, y) ? HTCLIENT : HTNOWHERE;
        return;
      }
      TCustomSelector::Dispatch(Message);
      return;
    case CM_ENABLEDCHANGED:
      // A disabled button must not stay pressed. It is released without a fade.
      if (!Enabled()) SetDownNoFX(false);
      Invalidate();
      TCustomSelector::Dispatch(Message);
      return;
    case CM_COLORCHANGED:
      SetupColorShades(ShadeColors, ColorToRGB(Color()), 86);
      TCustomSelector::Dispatch(Message);
      return;
    case CM_DIALOGCHAR:
      // An AccelKey of 255 switches off all shortcuts, the caption's letter included. Bit 30 is
      // set for auto-repeat, so holding the key down clicks once.
      if (AccelKey != 255 && !(Message.LParam & (1 << 30)) && !GetCapture()) {
        const char16_t key = (char16_t)Message.WParam;
        const char16_t letter = AccelLetter(Caption());
        const bool match =
            key == AccelKey || (letter && std::towupper((wint_t)letter) == std::towupper((wint_t)key));
        if (match && Enabled()) {
          // A stay-down button toggles and clicks, as a mouse press would do. Another button just
          // clicks and does not show as pressed.
          if (Options2.Contains(tbStayDown))
            SetDownAndClick(!Down, true);
          else
            Click();
          Message.Result = 1;
          return;
        }
      }
      TCustomSelector::Dispatch(Message);
      return;
    case CM_MOUSEENTER:
      // The parameter is 0 when the pointer enters this control itself, and names the child when a
      // message is passed up from one.
      if (Message.LParam == 0) SetHover(true);
      TCustomSelector::Dispatch(Message);
      return;
    case CM_MOUSELEAVE:
      if (Message.LParam == 0) SetHover(false);
      TCustomSelector::Dispatch(Message);
      return;
    case WM_CONTEXTMENU:
      TCustomSelector::Dispatch(Message);
      // Marks the message as handled whatever the inherited code did, so that it does not travel
      // on to the parent.
      Message.Result = 1;
      return;
    case CM_QUERYTOUCHPOPUP:
      Message.Result = PopupMenu() && PopupButton != mbRight ? 1 : 0;
      return;
    default:
      TCustomSelector::Dispatch(Message);
  }
}

void TCustomQuickBtn::Paint() {
  PaintTo(GetClientRect());
  // The event runs after the button's own painting, so a handler draws on top of it.
  if (OnPaint) OnPaint(this);
}

// --- TQuickBtn, check boxes ----------------------------------------------------------

namespace {
// Brings the selector's Value in line with Down after a change and lets OnGetText supply a
// matching caption. When both already agree it does nothing, so the event is not fired twice for
// one change.
void SyncValue(TCustomQuickBtn* B) {
  if ((B->Down ? 1 : 0) == B->Value) return;
  B->Value = B->Down ? 1 : 0;
  if (B->OnGetText) {
    String text = B->Caption();
    B->OnGetText(B, B->Value, text);
    B->SetCaption(text);
  }
}
}  // namespace

void TQuickBtn::SetDown(bool Value) {
  TCustomQuickBtn::SetDown(Value);
  SyncValue(this);
}

TQuickCheckBox::TQuickCheckBox(TComponent* AOwner) : TCustomQuickBtn(AOwner) {
  Style = FS_Plain;
  TextAlign = ttaBitmapRight;
  Spacing = 4;
  PopupAlign = Popup_Normal;
}

void TQuickCheckBox::SetDown(bool Value) {
  TCustomQuickBtn::SetDown(Value);
  SyncValue(this);
}

TVectorCheckBox::TVectorCheckBox(TComponent* AOwner) : TQuickCheckBox(AOwner) {
  SetStyle(FS_VectorTransparent);
  ExtraColor = NoExtraColor;
  Options << tbTransparent;
  SetTransparent(true);
  // The resize in the base constructor does not reach this class's SetBounds, because virtual
  // calls there stop at the class being built. The size is therefore computed here.
  UpdateCheckSize();
}

void TVectorCheckBox::UpdateCheckSize() {
  if (CheckSize != 0) {
    GlyphHeight = CheckSize;
  } else {
    // An automatic box is as high as a text line, but at least a quarter of the control and at
    // most all of it. With a line height of 13, a height of 20 gives 13, 80 gives 20 and 10 gives
    // 10.
    GlyphHeight = std::max(Height() / 4, RoundEven(QuickFont()->GetLineHeight()));
    GlyphHeight = std::min(GlyphHeight, Height());
  }
  GlyphWidth = GlyphHeight;
}

void TVectorCheckBox::Loaded() {
  DropGlyph();
  TQuickCheckBox::Loaded();
  // Repeated after the inherited call, because following a source button overwrites the glyph
  // size.
  UpdateCheckSize();
}

void TVectorCheckBox::ChangeScale(Integer M, Integer D) {
  TQuickCheckBox::ChangeScale(M, D);
  // A CheckSize of 0 stays 0 when scaled, so an automatic box remains automatic.
  if (D != 0) CheckSize = (Integer)((Int64)CheckSize * M / D);
  UpdateCheckSize();
}

void TVectorCheckBox::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  TQuickCheckBox::SetBounds(ALeft, ATop, AWidth, AHeight);
  UpdateCheckSize();
}

// --- TSysBtn ---------------------------------------------------------------------------

TSysBtn::TSysBtn(TComponent* AOwner) : TQuickBtn(AOwner) {
  Options2 >> tbStayDown;
  SetSysCommand(scSystemMenu);
}

void TSysBtn::SetSysCommand(TSysCommand Value) {
  SysCommand = Value;
  // Double clicks matter to the system menu button, which closes the form on one. For the others a
  // quick second press should count as another press.
  if (Value == scSystemMenu)
    ControlStyle << csDoubleClicks;
  else
    ControlStyle >> csDoubleClicks;
}

TCustomForm* TSysBtn::OwnerForm() const { return dynamic_cast<TCustomForm*>(GetOwner()); }

void TSysBtn::Click() {
  TCustomForm* form = OwnerForm();
  switch (SysCommand) {
    case scMinimize:
      // Minimizes the whole application, and does so only for a form that the application object
      // itself owns.
      if (GetOwner() && GetOwner()->GetOwner() == Application) Application->Minimize();
      break;
    case scMaximize:
      if (form && SysBtnToggleMaximized) SysBtnToggleMaximized(form);
      break;
    case scCaptionize:
      if (form && SysBtnToggleCaptionized) SysBtnToggleCaptionized(form, true);
      break;
    case scHelp:
      // Posted, not sent, so help mode begins after the current mouse message has been dealt with.
      if (form && form->HandleAllocated()) PostMessage(form->Handle(), WM_SYSCOMMAND, SC_CONTEXTHELP, 0);
      break;
    case scClose:
      if (form) form->Close();
      break;
    case scModalOk:
      if (form) form->SetModalResult(mrOk);
      break;
    default:
      break;
  }
  // The inherited click, and with it the user's handler, comes after the command has been carried
  // out.
  TQuickBtn::Click();
}

void TSysBtn::DblClick() {
  if (SysCommand == scSystemMenu)
    if (TCustomForm* form = OwnerForm()) form->Close();
  TQuickBtn::DblClick();
}

void TSysBtn::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  const bool formChanges = SysCommand == scMaximize || SysCommand == scCaptionize;
  // The right button toggles the caption without animation, whereas a left click does so with it.
  if (Button == mbRight && SysCommand == scCaptionize)
    if (TCustomForm* form = OwnerForm(); form && SysBtnToggleCaptionized) SysBtnToggleCaptionized(form, false);
  TQuickBtn::MouseUp(Button, Shift, X, Y);
  // Maximizing or captionizing can move the button away from under the pointer without a leave
  // message. The code below therefore works hover out from the real cursor position.
  if (!formChanges) return;
  POINT c{};
  bool over = false;
  if (Parent() && GetCursorPos(&c)) {
    const TPoint p = ScreenToClient(TPoint{c.x, c.y});
    const TRect r = GetClientRect();
    over = p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
  }
  SetHover(over);
  // Brings the highlight to its end value at once, so no old fade plays on in the changed window.
  RestartFX();
}
