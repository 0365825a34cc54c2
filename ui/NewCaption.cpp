/*
 * Paints a form's caption bar and moves the form when the bar is dragged. The colour, text and
 * style setters store their value and refresh the bar, the colours by way of UpdateColors and
 * SetActivity, which leave the result in the control's colour, its vector font or its paint alpha
 * for Paint to use. Bar and form point at each other without owning, so whichever goes first has
 * to clear the other's pointer. On a vector form, mouse presses and gestures go to the form;
 * otherwise BeginCaptionDrag records the grab point and later mouse moves feed CaptionDragMove.
 */
#include "ui/NewCaption.h"

#include <cmath>
#include <cstdlib>

#include "foundation/AllTools.h"
#include "graphics/QuickFont.h"
#include "ui/WPControl.h"

namespace {
Integer RoundI(Double X) { return (Integer)std::nearbyint(X); }

// The caption drag of forms that are not vector forms (one at a time).
TPoint g_grab{0, 0};
// Set once the pointer has left the drag threshold; it then stays set until the next
// BeginCaptionDrag.
bool g_moving = false;

constexpr Integer kTextFlags = 0x8058;
constexpr Integer kTextOpacity = 272;
}  // namespace

TNewCaption::TNewCaption(TComponent* AOwner) : TQuickCustomControl(AOwner) {
  QuickFont();
  ControlStyle << csAcceptsControls;
  SetFlags(Flags | qcfNoFlicker | qcfSurfaceOnly);
  SetHeight(20);
  SetAlign(alTop);
  EasyMove = true;
  SetStyle(CS_Normal);
  UpdateColors();
  if (auto* c = dynamic_cast<TControl*>(AOwner)) SetCaption(c->Caption());
  // The back link replaces that of a bar attached earlier, which is why the destructor compares
  // before it clears.
  if (auto* f = dynamic_cast<TUnpaintedWPForm*>(AOwner)) {
    f->CaptionBar = this;
    FForm = f;
  }
}

TNewCaption::~TNewCaption() {
  // The form may already name another bar, whose link must survive this one's end.
  if (FForm && FForm->CaptionBar == this) FForm->CaptionBar = nullptr;
  FForm = nullptr;
}

void TNewCaption::Detach(TUnpaintedWPForm* Form) {
  if (FForm == Form) FForm = nullptr;
}

void TNewCaption::Loaded() {
  TQuickCustomControl::Loaded();
  // Only a font without a name takes the preset, so a font chosen at design time is kept.
  if (QuickFont()->Name().empty()) {
    const Integer preset = FindPreset("P_TitleBar");
    if (preset >= 0)
      if (TQuickFont* p = GetPreset(preset)) QuickFont()->AssignFont(p);
  }
  // Comes after the preset is copied, so the text colour set here is the one that stays.
  UpdateColors();
  Touch()->InteractiveGestures = TInteractiveGestures{igPan, igTwoFingerTap};
  Touch()->InteractiveGestureOptions = TInteractiveGestureOptions{};
  Touch()->SetTabletOptions(TTabletOptions{toPressAndHold});
}

void TNewCaption::SetActiveColor(TColor Value) {
  // The field itself is not painted: SetActivity blends it into Color, and that in CS_Normal only.
  FActiveColor = Value;
  UpdateColors();
}

void TNewCaption::SetInactiveColor(TColor Value) {
  FInactiveColor = Value;
  UpdateColors();
}

void TNewCaption::SetTextActiveColor(TColor Value) {
  FTextActiveColor = Value;
  UpdateColors();
}

void TNewCaption::SetTextInactiveColor(TColor Value) {
  FTextInactiveColor = Value;
  UpdateColors();
}

void TNewCaption::SetTextLeft(Integer Value) {
  if (Value == FTextLeft) return;
  FTextLeft = Value;
  Invalidate();
}

void TNewCaption::SetTextTop(Integer Value) {
  if (Value == FTextTop) return;
  FTextTop = Value;
  Invalidate();
}

void TNewCaption::SetStyle(TNewCaptionStyle Value) {
  FStyle = Value;
  // Both sober styles paint no background: the form shows through.
  SetTransparent(Value == CS_Sober || Value == CS_SoberAlt);
  // With an owner of another kind the two bar colours stay as they were.
  if (Value == CS_Sober)
    if (auto* f = dynamic_cast<TUnpaintedWPForm*>(GetOwner())) {
      FActiveColor = f->Color();
      FInactiveColor = f->Color();
    }
}

void TNewCaption::UpdateColors() {
  if (FStyle == CS_Sober) {
    // CS_Sober shows focus through the paint alpha, so the font gets the plain active colour and
    // Activity is left alone.
    QuickFont()->SetColor(FTextActiveColor);
    return;
  }
  auto* f = dynamic_cast<TCustomForm*>(GetOwner());
  SetActivity(f && f->Active() ? 1.0f : 0.0f);
}

void TNewCaption::SetActivity(Single X) {
  Activity = X;
  if (FStyle == CS_Sober) {
    // Focus level 0 gives alpha 128, 0.5 gives 192 and 1 gives the full 256.
    SetPaintAlpha(this, 128 + RoundI(std::fabs(X) * 128));
  } else {
    // The blend weight runs from 0 to 256 as X runs from 0 to 1.
    const Integer w = RoundI(X * 256);
    if (FStyle == CS_Normal) SetColor(BlendColors(ColorToRGB(FActiveColor), ColorToRGB(FInactiveColor), w));
    QuickFont()->SetColor(BlendColors(ColorToRGB(FTextActiveColor), ColorToRGB(FTextInactiveColor), w));
  }
  // In the excepted case the text does not move, and SetPaintAlpha has already invalidated the bar
  // if its alpha changed.
  if (!(FStyle == CS_Sober && Options.Contains(NC_NoTextAnim))) InvalidateOwn();
}

void TNewCaption::Paint() {
  TDIB* dib = QuickCanvas()->DIB;
  if (dib) {
    TQFRect r;
    if (FStyle == CS_Normal) {
      dib->FillRect(dib->GetClipRect(), SwapRBOpaque(ColorToRGB(Color())), 256);
      // The | 1 makes the bottom edge odd: with top 0 and height 20 it is 21, while a sum of 21
      // stays 21.
      r = TQFRect{(Double)FTextLeft, (Double)FTextTop, (Double)(Width() - TextRightGap),
                  (Double)((FTextTop + Height()) | 1)};
    } else if (FStyle == CS_Sober || FStyle == CS_SoberAlt) {
      r = TQFRect{(Double)FTextLeft, (Double)FTextTop, (Double)(Width() - TextRightGap),
                  (Double)(FTextTop + Height())};
      if (!Options.Contains(NC_NoTextAnim)) {
        // Text slides in from the left as focus rises: at font height 22 it stands 3 pixels left
        // at Activity 0 and in place at 1.
        const Double shift = (Activity - 1.0) * QuickFont()->Height() * 3.0 / 22.0;
        r.Left += shift;
        r.Right += shift;
      }
    }
    if (FStyle != CS_OwnerDraw)
      dib->DrawTextF(QuickFont(), Caption(), r, kTextFlags, QuickFont()->GetColorPixel(), kTextOpacity);
  }
  if (OnPaint) OnPaint(this);
}

void TNewCaption::ChangeScale(Integer M, Integer D) {
  if (D != 0) {
    // The 64-bit product cannot overflow, and the division drops the fraction: 20 at 144/96
    // becomes 30, 21 at 125/100 becomes 26.
    FTextLeft = (Integer)((int64_t)FTextLeft * M / D);
    FTextTop = (Integer)((int64_t)FTextTop * M / D);
    TextRightGap = (Integer)((int64_t)TextRightGap * M / D);
  }
  TQuickCustomControl::ChangeScale(M, D);
}

void TNewCaption::Dispatch(TMessage& M) {
  if (M.Msg == CM_TEXTCHANGED) {
    // The base handles the change first; then just the text area, one pixel wider on both sides,
    // is repainted.
    TQuickCustomControl::Dispatch(M);
    if (Parent() && Parent()->Visible())
      InvalidateRect(TRect{FTextLeft - 1, 0, Width() - TextRightGap + 1, Height()});
    return;
  }
  TQuickCustomControl::Dispatch(M);
}

void TNewCaption::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // The second press of a double click starts no drag, as DblClick may maximize the form.
  if (EasyMove && !Shift.Contains(ssDouble)) {
    if (auto* v = dynamic_cast<TVectorForm*>(GetOwner())) {
      TVectorForm::BeginFormDrag(v, this, Shift, 0, X, Y);
    } else {
      BeginCaptionDrag(X, Y);
    }
  }
  TQuickCustomControl::MouseDown(Button, Shift, X, Y);
}

void TNewCaption::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (EasyMove && !dynamic_cast<TVectorForm*>(GetOwner()))
    if (auto* f = dynamic_cast<TCustomForm*>(GetOwner())) CaptionDragMove(f, this, Shift, Y, X);
  TQuickCustomControl::MouseMove(Shift, X, Y);
}

void TNewCaption::DblClick() {
  // Toggles only if both MinMax limits reach 8192; one smaller limit is enough to leave the form's
  // size alone.
  if (auto* f = dynamic_cast<TUnpaintedWPForm*>(GetOwner()))
    if (f->MinMax.Right >= 8192 && f->MinMax.Bottom >= 8192) f->SetMaximized(!f->GetMaximized());
  TQuickCustomControl::DblClick();
}

void TNewCaption::DoGesture(const TGestureEventInfo& EventInfo, bool& Handled) {
  if (auto* v = dynamic_cast<TVectorForm*>(GetOwner())) {
    ConvertGestureInfo(v, this, EventInfo, Handled);
    return;
  }
  TQuickCustomControl::DoGesture(EventInfo, Handled);
}

void BeginCaptionDrag(Integer X, Integer Y) {
  g_grab = TPoint{X, Y};
  g_moving = false;
}

void CaptionDragMove(TCustomForm* Form, TNewCaption* Caption, TShiftState Shift, Integer Y, Integer X) {
  // The bar must hold the mouse capture with the left button down, and a maximized or minimized
  // form is not moved.
  if (!Shift.Contains(ssLeft) || !Caption->HandleAllocated() || GetCapture() != Caption->Handle() ||
      Form->WindowState() != wsNormal)
    return;
  if (!g_moving) {
    // Leaving the threshold on one axis is enough, so small jitters during a click do not shift
    // the form.
    g_moving = std::abs(X - g_grab.X) >= DragThreshold || std::abs(Y - g_grab.Y) >= DragThreshold;
    if (!g_moving) return;
  }
  // The bar travels with the form, so X - g_grab.X is just the distance still to go: grabbed at 50
  // and now at 58, a form at 100 moves to 108, and the pointer is over 50 again. For this reason
  // g_grab is not updated during the drag.
  TPoint p{Form->Left() + X - g_grab.X, Form->Top() + Y - g_grab.Y};
  if (auto* wp = dynamic_cast<TCustomWPForm*>(Form)) p = wp->SnapPosition(p);
  Form->SetBounds(p.X, p.Y, Form->Width(), Form->Height());
}
