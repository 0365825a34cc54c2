/*
 * Implements a scrollable, collapsible panel with a caption bar, and a drop-down button that picks
 * one value from a list of lines. Panel setters store their value and then refresh cached results
 * (paint colours, caption rectangle, outside margin, scroller layout) that painting and hit
 * testing read later. Collapsing and the focus ring run on the shared animation timer: each step
 * moves a progress between 0 and 1, applies it and unregisters at the target. Scrolling goes
 * through the child scrollers, whose change event updates the stored positions and moves the
 * children. The drop-down button numbers its values without separator lines, so its code converts
 * between value, line index and sorted position.
 */
#include "ui/CommonQuickControls2.h"

#include <algorithm>
#include <cmath>

#include "foundation/AllTools.h"
#include "foundation/AnimTimerClient.h"
#include "foundation/SaveToReg.h"
#include "foundation/WinTools.h"
#include "graphics/BtnFrames.h"
#include "ext/vecmath_v2/vecmath_agg.h"
#include "ui/WPControl.h"
#include "vcl/Forms.h"

TQuickScrollBoxScroller::TQuickScrollBoxScroller(TComponent* AOwner) : TNumBar(AOwner) {
  SetFlags(Flags & ~qcfTouchTarget);
}

// Optional hook that starts sizing the form from a panel's corner. While it is null, a press in
// that corner is still consumed by MouseDown but does nothing.
TPanelFormSizerHook PanelFormSizer = nullptr;

namespace {

// A panel's stored state is its collapsed flag, 1 or 0.
struct TPanelStateUnit {
  TPanelStateUnit() {
    TControlStateHooks h;
    // Read and Write cast without a check, so they rely on IsKind having accepted the control
    // first.
    h.IsKind = [](TControl* C) { return dynamic_cast<TVectorPanel*>(C) != nullptr; };
    h.Read = [](TControl* C) { return static_cast<TVectorPanel*>(C)->Collapsed ? 1 : 0; };
    h.Write = [](TControl* C, Integer V) { static_cast<TVectorPanel*>(C)->SetCollapsed(V != 0); };
    SetControlStateHooks(cskPanel, h);
  }
} g_panelState;

constexpr double Pi = 3.14159265358979323846;

// True while properties are being streamed in. Sizes and children are not final then, so
// collapsing only stores its flag and scrolling is not animated.
bool Loading(const TComponent* C) {
  return C->ComponentState().Contains(csLoading) || C->ComponentState().Contains(csReading);
}

Integer BorderLines(TQuickBorderStyle S) { return BorderLineCount(BorderStyleToEx(S)); }

// One frame of a progress towards 1 (Up) or 0 with the smoothing of T ms;
// within Near of the target it lands there and the run is done.
bool StepProgress(Single& P, bool Up, Integer T, Single Near) {
  // The remaining distance shrinks by the factor f on each call. With f = 0.9 and P = 0.5, a step
  // up gives 0.9 * -0.5 + 1 = 0.55 and a step down gives 0.45.
  const double f = AnimTimerSmoothingFactor(T);
  P = Single(Up ? f * (P - 1) + 1 : f * P);
  const bool done = Up ? P >= 1 - Near : P <= Near;
  // The smoothing approaches the target but does not land on it by itself. Snapping gives callers
  // an exact 0 or 1, and SetCollapsed relies on that when it compares the progress with 0.
  if (done) P = Up ? 1.0f : 0.0f;
  return done;
}

}  // namespace

// Runs from 80 for an expanded panel to 255 for a collapsed one, so the arrow grows more solid as
// the panel closes.
Integer PanelArrowAlpha(Single P) { return 80 + (Integer)std::lround(175.0 * P); }
// Turns the arrow half a circle over the whole run, from Pi/2 at progress 0 to 3*Pi/2 at progress
// 1.
double PanelArrowAngle(Single P) { return (0.5 + P) * Pi; }
// Scale of the slanted right end of the caption bar: 1 is the full slant, 0 a square end. At
// progress 0.5 it is 1 - 0.7 = 0.3, and it reaches 0 at about 0.71, when the bar has also grown to
// full width.
double PanelCaptionCut(Single P) { return P > 0 ? 1 - std::min(1.4 * P, 1.0) : 1.0; }

String PanelCaptionText(const String& Caption, Single P) {
  String text = Caption;
  // Adds up to three dots as the panel closes: progress 0.1 rounds to none, 0.5 gives lround(1.5)
  // = 2 and 1 gives 3. An empty caption stays empty.
  if (P > 0 && !text.empty()) text.append((size_t)std::lround(3.0 * P), '.');
  return text;
}

// ---- creation

TCustomVectorPanel::TCustomVectorPanel(TComponent* AOwner) : TExtraQuickCustomControl(AOwner) {
  ControlStyle << csAcceptsControls;
  SetFlags(Flags | qcfSurfaceOnly | qcfNoFlicker);
  ScrollerColor = Color();
  UpdateOutsideMargin();
  DeriveColors();
}

// Takes the object off the animation timer, so that CollapseStep or FocusStep is not called on a
// destroyed panel.
TCustomVectorPanel::~TCustomVectorPanel() { AnimTimerRemoveObject(this); }

void TCustomVectorPanel::Loaded() {
  TExtraQuickCustomControl::Loaded();
  // Must come before the collapse below, because ApplyCollapse takes the final height from the
  // bottom of the caption rectangle.
  UpdateCaptionRect();
  if (Collapsed) {
    // While loading, SetCollapsed stores the flag and leaves the height alone. Clearing the flag
    // first gets the second call past the equality check, so the collapse is now really carried
    // out.
    Collapsed = false;
    SetCollapsed(true);
  }
}

// ---- collapsing

void TCustomVectorPanel::SetCollapsed(bool Value) {
  if (Value == Collapsed) return;
  Collapsed = Value;
  if (TCustomForm* f = GetParentForm(this)) {
    if (Value) {
      TWinControl* a = f->ActiveControl();
      // A collapsing panel gives up the focus if it or a control inside it holds it, so keyboard
      // input does not stay with a child that is being folded away.
      if (a && (a == this || ContainsControl(a))) f->DefocusControl(this, false);
    }
  }
  if (Loading(this)) return;
  // The height is remembered only when the panel is fully expanded. If the user reverses a running
  // animation, the current height is a partly folded one, and storing it would make the panel
  // reopen too small.
  if (CollapseProgress == 0) ExpandedHeight = Height();
  const bool showing = Visible() && HandleAllocated() && IsWindowVisible(Handle());
  // Without animation, or when nobody can see the panel, the end state is set directly. The old
  // progress is still passed on so that the children are shifted by the whole remaining distance.
  if (FancyAnimations <= 1 || !showing) {
    const Single old = CollapseProgress;
    AnimTimerRemove(AnimMethod<&TCustomVectorPanel::CollapseStep>(this));
    FCollapseRuns = false;
    CollapseProgress = Value ? 1.0f : 0.0f;
    ApplyCollapse(old);
  } else if (!FCollapseRuns) {
    FCollapseRuns = AnimTimerAdd(true, AnimMethod<&TCustomVectorPanel::CollapseStep>(this));
  }
  if (!Value) {
    if (TCustomForm* f = GetParentForm(this))
      if (!f->ActiveControl() && CanFocus()) SetFocus();
  }
}

void TCustomVectorPanel::CollapseStep() {
  const Single old = CollapseProgress;
  // Closing uses a smoothing time of 300 ms, opening a quicker 200 ms. The run ends within 1/4096
  // of the target.
  const bool done = StepProgress(CollapseProgress, Collapsed, Collapsed ? 300 : 200, 0.000244140625f);
  ApplyCollapse(old);
  if (done) {
    AnimTimerRemove(AnimMethod<&TCustomVectorPanel::CollapseStep>(this));
    FCollapseRuns = false;
  }
}

// Height of the panel when fully open. With AutoSize it is measured from the children each time,
// but never less than the caption's bottom; otherwise the height saved by SetCollapsed is used.
Integer TCustomVectorPanel::CollapseBase() {
  if (!AutoSize()) return ExpandedHeight;
  const TRect c = GetChildrenBounds(1);
  return std::max(c.Bottom + Padding()->Bottom(), CaptionRect.Bottom);
}

// Turns CollapseProgress into a height and a shift of the children. OldProgress must be the
// progress that was last applied, since the children are moved only by the difference.
void TCustomVectorPanel::ApplyCollapse(Single OldProgress) {
  const Integer m = GetControlDispMetrics(this)->ThinLineWidth;
  const Integer h = CollapseBase();
  const Integer b = CaptionRect.Bottom;
  const Single p = CollapseProgress;
  // Goes from h at progress 0 to b - m at progress 1. With h = 200, b = 24 and m = 1 the range is
  // 177, so progress 0.5 gives 200 - 89 = 111 and progress 1 gives 23.
  const Integer nh = h - (Integer)std::lround((m + h - b) * (double)p);
  if (!ScrollOptions.Contains(sbCollapseNoMoveChildren)) {
    // Subtracts two rounded absolute offsets instead of rounding the difference. The steps then
    // add up to exactly b - m over a full run, and opening brings the children back to where they
    // started without drift.
    const Integer dy = (Integer)std::lround((b - m) * (double)p) - (Integer)std::lround((b - m) * (double)OldProgress);
    if (dy != 0) ScrollChildren(0, -dy, 0);
  }
  if (ScrollOptions.Contains(sbAutoPadding)) Padding()->SetBottom(h - nh);
  SetBounds(Left(), Top(), Width(), nh);
  // Needed even after SetBounds, which refreshes the caption only on a size change: a small step
  // can round to the same height while the dots, bar width and arrow still move on.
  UpdateCaptionRect();
}

// ---- settings

void TCustomVectorPanel::UpdateOutsideMargin() {
  const TDispMetrics* dm = GetControlDispMetrics(this);
  Integer m = dm->ThinLineWidth * BorderLines(BorderStyle);
  // The focus ring is drawn outside the panel, so this style reserves room for it even when the
  // border alone would need less.
  if (Style == psSoberFocus) m = std::max(m, dm->Scale(2) + dm->ThinLineWidth);
  if (m == OutsideMargin) return;
  // Invalidated once with the old margin and once with the new one, so that a shrinking margin
  // leaves no remains of the border and a growing one is painted in full.
  InvalidateOutsideRect(this);
  OutsideMargin = m;
  InvalidateParentPaintList(this);
  InvalidateOutsideRect(this);
}

void TCustomVectorPanel::SetBorderStyle(TQuickBorderStyle Value) {
  BorderStyle = Value;
  UpdateOutsideMargin();
  DeriveColors();
  Invalidate();
}

void TCustomVectorPanel::SetStyle(TVectorPanelStyle Value) {
  Style = Value;
  SetFlags(Value == psNoPaint ? (Flags | qcfNoOwnPaint) : (Flags & ~qcfNoOwnPaint));
  UpdateOutsideMargin();
  DeriveColors();
  Invalidate();
}

void TCustomVectorPanel::SetTextLeft(Integer Value) {
  TextLeft = Value;
  UpdateCaptionRect();
  Invalidate();
}

void TCustomVectorPanel::SetAlpha(Integer Value) {
  if (Value == Alpha) return;
  const bool wasOpaque = Alpha >= 256, opaque = Value >= 256;
  Alpha = Value;
  // 256 and above count as opaque. Only crossing that limit changes the transparent state and the
  // parent's paint list: 256 to 255 does, 200 to 100 does not.
  if (wasOpaque != opaque) {
    SetTransparent(!opaque && !ScrollOptions.Contains(sbParentAlphaAlt));
    InvalidateParentPaintList(this);
  }
  DeriveColors();
  Invalidate();
}

void TCustomVectorPanel::SetGradColor(TColor Value) {
  GradColor = Value;
  DeriveColors();
  Invalidate();
}

void TCustomVectorPanel::SetScrollerColor(TColor Value) {
  ScrollerColor = Value;
  for (auto* s : Scrollers)
    if (s) s->SetColor(Value);
}

void TCustomVectorPanel::SetScrollerBtnStyle(TBtnFrameStyle Value) {
  ScrollerBtnStyle = Value;
  for (auto* s : Scrollers)
    if (s) s->SetBtnStyle(Value);
}

void TCustomVectorPanel::SetScrollerStyle(TQuickScrollerStyle Value) {
  ScrollerStyle = Value;
  for (auto* s : Scrollers)
    if (s) s->SetStyle(Value);
}

void TCustomVectorPanel::SetScrollOptions(TQuickScrollBoxOptions Value) {
  ScrollOptions = Value;
  // The caption rectangle has to be settled before the scrollers, because they are laid out below
  // its bottom edge.
  DeriveColors();
  UpdateCaptionRect();
  UpdateScrollers();
  Invalidate();
}

void TCustomVectorPanel::SetCaptionHeight(Integer Value) {
  CaptionHeight = Value;
  UpdateCaptionRect();
  UpdateScrollers();
}

void TCustomVectorPanel::SetCaptionDarken(Integer Value) {
  CaptionDarken = Value;
  DeriveColors();
  Invalidate();
}

void TCustomVectorPanel::SetBorderDarken(Integer Value) {
  BorderDarken = Value;
  Invalidate();
}

void TCustomVectorPanel::SetCaption(const String& Value) {
  FCaption = Value;
  UpdateCaptionRect();
  Invalidate();
}

// Mask selects the axes: 1 sets the height of the horizontal scroller, 2 the width of the vertical
// one, 3 both.
void TCustomVectorPanel::SetScrollerSize(Integer Mask, Integer Value) {
  if (Mask & 1) ScrollerSizes[0] = Value;
  if (Mask & 2) ScrollerSizes[1] = Value;
  UpdateScrollers();
}

void TCustomVectorPanel::SetColor(TColor Value) {
  TExtraQuickCustomControl::SetColor(Value);
  DeriveColors();
}

void TCustomVectorPanel::SetParent(TWinControl* AParent) {
  TExtraQuickCustomControl::SetParent(AParent);
  DeriveColors();
}

void TCustomVectorPanel::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  const bool resized = AWidth != Width() || AHeight != Height();
  TExtraQuickCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // A pure move skips this work. A resize needs it because a full or collapsing caption depends on
  // the width and the scrollers sit along the edges.
  if (resized) {
    UpdateCaptionRect();
    UpdateScrollers();
  }
}

// ---- colours

void TCustomVectorPanel::DeriveColors() {
  TColor p = (TColor)0xFF000000;
  Integer a = 256;
  TPoint offset;
  TWinControl* root = Parent() ? FindPaintRoot(Parent(), offset) : nullptr;
  if (auto* vf = dynamic_cast<TVectorForm*>(root)) {
    vf->GetFocusColors(p, a);
  } else if (Parent()) {
    p = Parent()->GetBackColor();
  }
  TColor back = ColorToRGB(Color()), grad = GradColor;
  const Single fade = std::fabs(DimFactor);
  if (fade != 0) {
    // The sign of DimFactor is ignored and its size is squared, so dimming sets in gently: 0.5
    // gives a blend weight of 64 out of 256, 1 gives 256.
    const Integer w = (Integer)std::lround(fade * fade * 256.0);
    back = BlendColors(p, back, w);
    if (grad != NoPanelColor) grad = BlendColors(p, grad, w);
  }
  // Kept from before the top byte is forced to opaque, because this is the form of the colour the
  // children are notified with.
  const TColor beforeTop = back;
  back = (back & 0xFFFFFF) | 0xFF000000;
  if (grad != NoPanelColor) grad = (grad & 0xFFFFFF) | 0xFF000000;
  TColor cap;
  if (ScrollOptions.Contains(sbCaptionParentCol)) {
    cap = (p & 0xFFFFFF) | 0xFF000000;
  } else {
    // Brightness of the background, with weights for red, green and blue that add up to 65536.
    // Int64 is needed: white gives 16711680, which would overflow 32 bits once multiplied by a
    // CaptionDarken of 129 or more.
    const Int64 l = (Int64)(back & 0xFF) * 19595 + (Int64)((back >> 8) & 0xFF) * 38470 +
                    (Int64)((back >> 16) & 0xFF) * 7471;
    // The shift is in proportion to brightness. With CaptionDarken 20, white gives 16711680 * 20 /
    // 16777216 = 19 after truncation, while black gives 0.
    cap = LightenColor(back, (SmallInt)(l * CaptionDarken / 16777216));
  }
  if ((ScrollOptions.Contains(sbParentAlpha) || ScrollOptions.Contains(sbParentAlphaAlt)) && a < 256) {
    // Either the form's alpha is taken as it is, or the panel's own Alpha fills part of the gap up
    // to 256. With a = 128, Alpha = 128 and no dimming the result is 128 + 128 * 0.5 = 192; full
    // dimming leads back to 128.
    const Integer k = ScrollOptions.Contains(sbParentAlphaAlt)
                          ? a
                          : a + (Integer)std::lround((256 - a) * (Alpha / 256.0) * (1.0 - fade));
    back = ScaleColorAlpha(back, k);
    if (grad != NoPanelColor) grad = ScaleColorAlpha(grad, k);
    if (ScrollOptions.Contains(sbCaptionParentCol)) cap = ScaleColorAlpha(cap, a);
  }
  const bool changed = back != BackPaintColor;
  BackPaintColor = back;
  GradPaintColor = grad;
  CaptionPaintColor = cap;
  // Nested panels answer this message by deriving their own colours, so a change travels down the
  // tree and stops where the background stays the same. A change of gradient or caption colour
  // alone does not repaint here; the setters for those call Invalidate themselves.
  if (changed) {
    for (Integer i = 0; i < ControlCount(); ++i) Controls(i)->Perform(CM_PARENTCOLORCHANGED, 1, (LPARAM)beforeTop);
    Invalidate();
  }
}

// ---- caption

void TCustomVectorPanel::UpdateCaptionRect() {
  TRect r{0, 0, 0, 0};
  const TDispMetrics* dm = GetControlDispMetrics(this);
  const Integer lw = dm->ThinLineWidth;
  const Single p = CollapseProgress;
  if (CaptionHeight >= 1 || !FCaption.empty() || ScrollOptions.Contains(sbCollapsible)) {
    double h;
    Integer w;
    if (HasQuickFont()) {
      Integer tw = 0, th = 0;
      QuickFont()->MeasureText(FCaption, tw, th, 0x8018);
      // A CaptionHeight below 1 means that the height follows the font. With a height of 20 and a
      // thin line of 1, h is 22 and the rectangle runs from -1 to 21.
      h = (CaptionHeight >= 1 ? CaptionHeight : QuickFont()->GetMarkSize(1.3f)) + 2 * lw;
      if (ScrollOptions.Contains(sbFullCaption)) {
        w = 2 * lw + Width();
      } else {
        // The bar is as wide as the text plus its indent and room for the slanted end. Text 100
        // wide, h = 22 and TextLeft = 8 give 100 + 14 + 8 = 122.
        w = tw + (Integer)std::lround(h * 0.65) + TextLeft;
        // During a collapse the bar grows towards the full width, which it reaches at a progress
        // of about 0.71, together with the squared-off end from PanelCaptionCut.
        if (p > 0) w += (Integer)std::lround((2 * lw + Width() - w) * std::min(1.4 * p, 1.0));
      }
    } else {
      h = CaptionHeight;
      w = Width();
    }
    r = TRect{-lw, -lw, w - lw, (Integer)std::lround(h) - lw};
  }
  // An unchanged rectangle normally needs no repaint, but while the panel is partly or fully
  // collapsed the dots and the arrow depend on the progress too, so the rest still runs.
  if (r == CaptionRect && !(p > 0)) return;
  const TRect old = CaptionRect;
  CaptionRect = r;
  if (r.Top != old.Top) InvalidateParentPaintList(this);
  if (r.Bottom != old.Bottom && ScrollOptions.Contains(sbAutoPadding)) Padding()->SetTop(std::max(0, r.Bottom));
  Invalidate();
}

// ---- scrollers

TRect TCustomVectorPanel::GetClientArea() {
  TRect r{0, std::max(0, CaptionRect.Bottom), Width(), Height()};
  const bool rev = ScrollOptions.Contains(sbReversedPosition);
  if (Scrollers[0] && Scrollers[0]->Visible()) (rev ? r.Top : r.Bottom) += rev ? ScrollerSizes[0] : -ScrollerSizes[0];
  if (Scrollers[1] && Scrollers[1]->Visible()) (rev ? r.Left : r.Right) += rev ? ScrollerSizes[1] : -ScrollerSizes[1];
  return r;
}

void TCustomVectorPanel::UpdateScrollers() {
  // Guards against re-entry: resizing, padding changes or an OnAdjustScroller handler may lead
  // back here while the layout is half done, and such a nested call returns at once.
  if (FScrolling) return;
  FScrolling = true;
  const bool rev = ScrollOptions.Contains(sbReversedPosition);
  const Integer top = std::max(0, CaptionRect.Bottom);
  const Integer hs = std::max(4, ScrollerSizes[0]), vs = std::max(4, ScrollerSizes[1]);
  // Based on the ranges and not on Visible, because visibility is only decided further down in the
  // loop, yet each scroller must already leave the corner free for the other.
  const bool hv = Scrollers[0] && Maxima[0] > 0, vv = Scrollers[1] && Maxima[1] > 0;
  for (Integer axis = 0; axis < 2; ++axis) {
    TQuickScrollBoxScroller* s = Scrollers[axis];
    if (!s) continue;
    TRect b;
    if (axis == 0) {
      // With a panel of 300 by 200, both sizes 16 and no caption, the horizontal scroller gets
      // 0,184 to 284,200 and the vertical one 284,0 to 300,184, so they meet at the corner without
      // overlapping.
      b = rev ? TRect{vv ? vs : 0, top, Width(), top + hs} : TRect{0, Height() - hs, Width() - (vv ? vs : 0), Height()};
    } else {
      const Integer bottom = Height() - (hv && !rev ? hs : 0), t = top + (hv && rev ? hs : 0);
      b = rev ? TRect{0, t, vs, bottom} : TRect{Width() - vs, t, Width(), bottom};
    }
    const Integer len = axis == 0 ? b.Width() : b.Height();
    const Integer size = axis == 0 ? hs : vs;
    s->SetBounds(b.Left, b.Top, b.Width(), b.Height());
    s->SetInertiaTime(ScrollOptions.Contains(sbInertia) ? 1500 : 0);
    const Integer page = std::max(0, axis == 0 ? GetClientArea().Width() : GetClientArea().Height());
    // Read and clamped before the range is set, so that the wanted position is known whatever the
    // range change does to it. It is put back below if it differs.
    const Integer pos = std::clamp(s->Position(), 0, std::max(0, Maxima[axis]));
    s->SetRange(0, std::max(0, Maxima[axis]), 0);
    s->SetMoveRange(std::max(0, Maxima[axis]), 0);
    if (s->Position() != pos) s->SetPositionEx(true, 0, pos);
    if (ScrollOptions.Contains(sbPages)) {
      s->SetLineSize(std::max(1, page));
      s->SetPageSize(std::max(1, page));
    } else {
      s->SetLineSize(32);
      s->SetPageSize(128);
    }
    // The two arrows together never exceed the length of the bar. A bar is shown only if it is
    // longer than 1.5 times its thickness, so one of size 16 needs at least 25.
    s->SetArrowsWidth(std::min(size, len / 2));
    s->SetVisible(Maxima[axis] > 0 && len > 1.5 * size && !(ComponentState().Contains(csDesigning)));
    if (OnAdjustScroller) OnAdjustScroller(this, s);
  }
  if (ScrollOptions.Contains(sbAutoPadding)) {
    TMargins* pd = Padding();
    const Integer hsz = Scrollers[0] && Scrollers[0]->Visible() ? hs : 0;
    const Integer vsz = Scrollers[1] && Scrollers[1]->Visible() ? vs : 0;
    pd->SetBounds(rev ? vsz : 0, std::max(0, CaptionRect.Bottom) + (rev ? hsz : 0), rev ? 0 : vsz, rev ? 0 : hsz);
  }
  FScrolling = false;
}

// A negative Value removes the scroller and resets the position, zero keeps a hidden scroller, and
// a positive one lets it show. The scroller is created on the first value that is not negative.
void TCustomVectorPanel::SetMax(Integer Axis, Integer Value) {
  if (Value == Maxima[Axis]) return;
  Maxima[Axis] = Value;
  TQuickScrollBoxScroller*& s = Scrollers[Axis];
  if (Value < 0) {
    delete s;
    s = nullptr;
    Positions[Axis] = 0;
  } else {
    if (!s) {
      s = new TQuickScrollBoxScroller(this);
      // Stays hidden during setup; UpdateScrollers at the end decides whether it has enough range
      // and room to appear.
      s->SetVisible(false);
      s->SetFlags(s->Flags | qcfNoScroll);
      TNumBarOptions o = s->Options;
      o >> nbHideArrows;
      o << nb1To1KnobWidth;
      s->SetOptions(o);
      s->SetSmoothingTime(350);
      s->SetStyle(ssSimpleOpaque);
      s->SetBtnStyle(ScrollerBtnStyle);
      s->SetColor(ScrollerColor);
      if (GetTransparent()) s->SetTransparent(true);
      if (Axis == 1) s->SetOrientation(trVertical);
      s->SetParent(this);
      // Connected last, so that none of the setup calls above can reach ScrollerChanged.
      s->OnChange = TNotifyEvent(this, &TCustomVectorPanel::ScrollerChanged);
    }
  }
  UpdateScrollers();
}

// Does not touch Positions itself. The scroller is asked to move, and ScrollerChanged records each
// position it actually displays. Without a scroller on that axis the call has no effect.
void TCustomVectorPanel::SetPos(Integer Axis, Integer Value) {
  TQuickScrollBoxScroller* s = Scrollers[Axis];
  if (!s) return;
  Value = std::clamp(Value, 0, std::max(0, Maxima[Axis]));
  s->SetPositionEx(true, Loading(this) ? 0 : swAnimate, Value);
}

// Position is an absolute target and not a distance, so callers add their offset to Positions
// first. It is clamped to the axis range, and animation is dropped while loading.
void TCustomVectorPanel::ScrollBy(Integer Axis, Integer Position, Integer Flags) {
  TQuickScrollBoxScroller* s = Scrollers[Axis];
  if (!s) return;
  if (Loading(this)) Flags &= ~swAnimate;
  s->SetPositionEx(true, Flags, std::clamp(Position, 0, std::max(0, Maxima[Axis])));
}

void TCustomVectorPanel::ScrollIntoView(TRect R) {
  const TRect c = GetClientArea();
  // Finds the smallest shift that shows a range. For a client range 0 to 100, the range 90 to 130
  // gives min(30, 90) = 30. The longer range 20 to 150 gives min(50, 20) = 20, so its start stays
  // in view even though its end does not fit.
  auto least = [](Integer Lo, Integer Hi, Integer CLo, Integer CHi) {
    if (Lo < CLo) return Lo - CLo;
    if (Hi > CHi) return std::max(Lo - CLo, 0) > 0 ? std::min(Hi - CHi, Lo - CLo) : 0;
    return 0;
  };
  const Integer dx = least(R.Left, R.Right, c.Left, c.Right), dy = least(R.Top, R.Bottom, c.Top, c.Bottom);
  if (dx) ScrollBy(0, Positions[0] + dx, 0);
  if (dy) ScrollBy(1, Positions[1] + dy, 0);
}

void TCustomVectorPanel::ScrollerChanged(TObject* Sender) {
  const Integer axis = Sender == Scrollers[1] ? 1 : 0;
  TQuickScrollBoxScroller* s = Scrollers[axis];
  if (!s) return;
  // Uses the displayed position, which during an animation differs from the target. The children
  // are moved by the difference to the last recorded one, so Positions must always match the shift
  // they already have.
  const Integer now = s->GetDisplayPos();
  const Integer d = now - Positions[axis];
  Positions[axis] = now;
  if (d == 0) return;
  if (ScrollOptions.Contains(sbScrollChildren)) ScrollChildren(axis == 0 ? -d : 0, axis == 1 ? -d : 0, 0);
  if (ScrollOptions.Contains(sbInvalidate)) Invalidate();
}

// ---- scaling

void TCustomVectorPanel::ChangeScale(Integer M, Integer D) {
  // Scrolls back to 0 before the inherited scaling, so that the children are not scaled from
  // scrolled coordinates.
  for (Integer a = 0; a < 2; ++a)
    if (Scrollers[a] && Positions[a] != 0) ScrollBy(a, 0, 0);
  auto mul = [&](Integer V) { return MulDiv(V, M, D); };
  TExtraQuickCustomControl::ChangeScale(M, D);
  ScrollerSizes[0] = mul(ScrollerSizes[0]);
  ScrollerSizes[1] = mul(ScrollerSizes[1]);
  for (Integer a = 0; a < 2; ++a) {
    Positions[a] = mul(Positions[a]);
    if (Maxima[a] >= 0) {
      const Integer m = mul(Maxima[a]);
      // A value that SetMax cannot be given here. It gets the call past the equality check even if
      // scaling leaves the maximum unchanged, and the existing scroller is kept because m is not
      // negative.
      Maxima[a] = -2;
      SetMax(a, m);
    }
  }
  TextLeft = mul(TextLeft);
  // Zero and negative values are left alone, since they stand for a height taken from the font.
  if (CaptionHeight > 0) CaptionHeight = mul(CaptionHeight);
  ExpandedHeight = mul(ExpandedHeight);
  UpdateOutsideMargin();
  UpdateCaptionRect();
  DeriveColors();
  if (Collapsed) {
    const Single old = CollapseProgress;
    // Old and new progress are equal here, so the children are not shifted; only the height is
    // worked out again from the scaled values.
    ApplyCollapse(old);
  }
  UpdateScrollers();
}

// ---- rectangles

void TCustomVectorPanel::GetRect_Outside(TRect& R) {
  R = TRect{-OutsideMargin, -OutsideMargin, Width() + OutsideMargin, Height() + OutsideMargin};
}

void TCustomVectorPanel::GetRect_Opacity(TRect& R) {
  if (ControlStyle.Contains(csOpaque) && FPaintAlpha >= 256 && Width() * Height() > 0 &&
      BorderStyle != TQuickBorderStyle::bsNone) {
    const Integer lw = GetControlDispMetrics(this)->ThinLineWidth;
    // The border is drawn one thin line outside the client area, so an opaque panel with a border
    // covers that line as well.
    R = TRect{-lw, -lw, Width() + lw, Height() + lw};
  } else {
    TExtraQuickCustomControl::GetRect_Opacity(R);
  }
}

// ---- paint

void TCustomVectorPanel::Paint() {
  TQuickControlCanvasEx* c = QuickCanvas();
  TDIB* dib = c ? c->DIB : nullptr;
  if (!dib || Width() <= 0 || Height() <= 0) return;
  TRect r{0, 0, Width(), Height()};
  const TDispMetrics* dm = GetControlDispMetrics(this);
  const Integer lw = dm->ThinLineWidth;
  // With this option the alpha has already been worked into the cached colours by DeriveColors, so
  // applying it again would make the panel too faint.
  const Integer a = ScrollOptions.Contains(sbParentAlphaAlt) ? 256 : Alpha;
  if (a >= 1) {
    if (GradColor == NoPanelColor)
      dib->FillRect(r, SwapRB(BackPaintColor), a);
    else
      dib->FillGradientV(r, SwapRB(BackPaintColor), SwapRB(GradPaintColor), a, 0);
  }
  // If just the body below the caption is being repainted, the background is all it needs; border,
  // ring and caption lie outside that area.
  if (dib->IsClipInside(TRect{0, CaptionRect.Bottom, Width(), Height()})) return;
  if (Style != psSober && Style != psSoberFocus) return;
  const double f = Style == psSoberFocus ? FocusProgress : 0.0;
  const TColor b = BackPaintColor;
  const TColor pc = Parent() ? Parent()->GetBackColor() : (TColor)0;
  TColor border = 0;
  if (BorderStyle != TQuickBorderStyle::bsNone) {
    // Gaining the focus changes both darkening amounts. Without focus they are 50 and
    // BorderDarken; with full focus 50 falls to 17 and BorderDarken turns into its negative.
    if (BorderStyle == TQuickBorderStyle::bsOpaqueSingle)
      border = DarkenColorAgainst(pc, b, (Integer)std::lround((1 - 2 * f / 3) * 50),
                                  (Integer)std::lround((1 - 2 * f) * BorderDarken));
    else
      border = DarkenColorAgainst(b, pc, (Integer)std::lround((1 - 2 * f / 3) * BorderDarken),
                                  (Integer)std::lround((1 - 2 * f) * 50));
    const uint32_t cc = SwapRBOpaque(border);
    r = TRect{r.Left - lw, r.Top - lw, r.Right + lw, r.Bottom + lw};
    if (BorderLines(BorderStyle) >= 2) {
      const TRect o{r.Left - lw, r.Top - lw, r.Right + lw, r.Bottom + lw};
      dib->FrameRoundRect(o, 2 * lw, lw, cc, 64, true, true, true, true);
    }
    dib->FrameRect(r, cc, 256, lw);
  } else {
    r = TRect{r.Left - lw, r.Top - lw, r.Right + lw, r.Bottom + lw};
  }
  const Integer g = (Integer)std::lround(f * 256);
  if (g >= 1) {
    // r already reaches one thin line outwards, so adding d makes the ring end exactly at
    // OutsideMargin, the limit that GetRect_Outside reports.
    const Integer d = OutsideMargin - lw;
    const TRect fr{r.Left - d, r.Top - d, r.Right + d, r.Bottom + d};
    dib->FrameRoundRect(fr, dm->LineWidth + d, d, SwapRBOpaque(FocusColor), g, true, true, true, true);
  }
  if (CaptionRect.Top != CaptionRect.Bottom) PaintCaptionBar(dib, border);
}

void TCustomVectorPanel::PaintCaptionBar(TDIB* DIB, TColor Border) {
  const TDispMetrics* dm = GetControlDispMetrics(this);
  const double lwf = dm->ThinLineWidthF;
  const double p = CollapseProgress;
  const double x1 = CaptionRect.Left + lwf, y1 = CaptionRect.Top + lwf, x2 = CaptionRect.Right - lwf,
               y2 = CaptionRect.Bottom - lwf;
  const double h = y2 - y1;
  if (DIB->IntersectsClip(CaptionRect)) {
    if (BorderStyle != TQuickBorderStyle::bsNone) {
      IVectorContext* v = DIB->GetVectorContext();
      v->FillColor(CaptionPaintColor);
      v->LineColor(Border);
      // Without sbSolidBorder the starting corner is pushed outwards. The top and left outlines
      // then slope out of the clip rectangle and vanish towards that corner, instead of running
      // along the full edge.
      const double e = ScrollOptions.Contains(sbSolidBorder) ? 0 : 5 * lwf;
      v->ResetPath();
      v->MoveTo(x1 - e, y1 - e);
      v->LineTo(x2, y1);
      if (ScrollOptions.Contains(sbFullCaption)) {
        v->LineTo(x2, y2);
      } else {
        // Shapes the slanted end. For h = 20 and k = 1, r is 10 and t is 0.25: the line goes to
        // 7.5 left of x2 at a depth of 15, and the curve meets the bottom 15 left of x2. With k =
        // 0 all offsets vanish and the end is square.
        const double k = PanelCaptionCut(CollapseProgress);
        const double r = h / 2 * k, t = 0.25 * k;
        v->LineTo(x2 - (1 - t) * r, y1 + (1 - t) * h);
        v->CubicCurveTo(x2 - r, y2, x2 - r, y2, x2 - r - h * t, y2);
      }
      v->LineTo(x1, y2);
      v->ClosePolygon();
      // The outline is clipped to the caption so that it does not spill over; the clip is put back
      // before the fill is drawn over it.
      const TRect saved = DIB->GetClipRect();
      DIB->IntersectClipRect(CaptionRect, 1);
      v->StrokeBand(lwf, lwf + 0.70710678118);
      v->LineJoin(1);
      v->DrawPath(1);
      v->LineJoin(2);
      DIB->RestoreClipRect(saved, 1);
      if ((CaptionPaintColor >> 24) == 0xFF) {
        v->DrawPath(0);
      } else {
        v->BlendMode(0x81);
        v->DrawPath(0);
        v->BlendMode(0x1C);
      }
    }
    if (HasQuickFont()) {
      const String text = PanelCaptionText(FCaption, CollapseProgress);
      TQFRect tr{x1 + TextLeft, y1, x2, y2};
      DIB->DrawTextF(QuickFont(), text, tr, 0x8018, SwapRBOpaque(ColorToRGB(QuickFont()->Color())), 272);
    }
  }
  if (ScrollOptions.Contains(sbCollapsible)) {
    const Integer cy = (CaptionRect.Top + CaptionRect.Bottom) / 2;
    const TColor fc = HasQuickFont() ? ColorToRGB(QuickFont()->Color()) : ColorToRGB(Font()->Color());
    const uint32_t col = (SwapRB(fc) & 0xFFFFFF) | ((uint32_t)PanelArrowAlpha(CollapseProgress) << 24);
    // The arrow sits half a caption height from the right edge. For a caption from -1 to 21, cy is
    // 10, so it is centred at Width - 10 and OnCollapseArrow accepts clicks from Width - 20
    // onwards.
    DrawArrowHead(DIB, col, 1, Single(Width() - cy), Single(cy), Single(0.9 * cy), 1.0f,
                  Single((4.0 / 3 + p / 3) * lwf), Single(PanelArrowAngle(CollapseProgress)));
  }
}

// ---- input

bool TCustomVectorPanel::OnCollapseArrow(Integer X, Integer Y) const {
  const Integer cy = (CaptionRect.Top + CaptionRect.Bottom) / 2;
  return Y >= CaptionRect.Top && Y < CaptionRect.Bottom && X >= Width() - 2 * cy;
}

bool TCustomVectorPanel::InSizerCorner(Integer X, Integer Y) {
  if (!ScrollOptions.Contains(sbFormSizer)) return false;
  const Integer s = GetControlDispMetrics(this)->Scale(16);
  return X >= Width() - s && Y >= Height() - s && X < Width() && Y < Height();
}

void TCustomVectorPanel::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TExtraQuickCustomControl::MouseDown(Button, Shift, X, Y);
  // Collapsing is tested first, then the sizer corner, then panning, and the first match ends the
  // handling. The arrow needs its own test because a short caption bar does not reach as far as
  // the right edge.
  if (Button == mbLeft && ScrollOptions.Contains(sbCollapsible) && Y >= CaptionRect.Top && Y < CaptionRect.Bottom &&
      ((!ScrollOptions.Contains(sbCollapseArrowOnly) && X < CaptionRect.Right) || OnCollapseArrow(X, Y))) {
    SetCollapsed(!Collapsed);
    return;
  }
  if (Button == mbLeft && InSizerCorner(X, Y)) {
    TCustomForm* f = GetParentForm(this);
    if (f && PanelFormSizer && dynamic_cast<TVectorForm*>(f)) PanelFormSizer(f, ClientToScreen(TPoint{X, Y}));
    return;
  }
  if (!ScrollOptions.Contains(sbPan)) return;
  if (Button == mbMiddle) {
    Panning = true;
    PanStart = TPoint{X, Y};
    RememberedCursor = (SmallInt)Cursor();
    const bool h = Scrollers[0] && Maxima[0] > 0, v = Scrollers[1] && Maxima[1] > 0;
    SetCursor(h && v ? crSizeAll : h ? crSizeWE : v ? crSizeNS : crNo);
  } else if (Button == mbExtra1 || Button == mbExtra2) {
    // The extra buttons go to the vertical scroller if it has a range, otherwise to the horizontal
    // one.
    TQuickScrollBoxScroller* s = Scrollers[1] && Maxima[1] > 0 ? Scrollers[1] : Scrollers[0];
    if (s) RedirectMouseDown(this, s, Button, Shift, X, Y);
  }
}

void TCustomVectorPanel::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TExtraQuickCustomControl::MouseMove(Shift, X, Y);
  if (Panning) {
    // Start minus current position makes the content follow the mouse: dragging 5 to the right
    // lowers the horizontal position by 5. The start point is moved along each time, so every
    // event adds just its own step.
    const Integer dx = PanStart.X - X, dy = PanStart.Y - Y;
    PanStart = TPoint{X, Y};
    if (dx && Scrollers[0]) ScrollBy(0, Positions[0] + dx, 0);
    if (dy && Scrollers[1]) ScrollBy(1, Positions[1] + dy, 0);
    // Leaves before the cursor is chosen below, which would otherwise replace the panning cursor
    // set in MouseDown.
    return;
  }
  TCursor want = crDefault;
  if (Y >= CaptionRect.Top && Y < CaptionRect.Bottom && X < CaptionRect.Right && CaptionRect.Bottom > CaptionRect.Top)
    want = crPanelCaption;
  else if (InSizerCorner(X, Y))
    want = crSizeNWSE;
  if (Cursor() != want) SetCursor(want);
}

void TCustomVectorPanel::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TExtraQuickCustomControl::MouseUp(Button, Shift, X, Y);
  if (Panning && Button == mbMiddle) {
    Panning = false;
    SetCursor(RememberedCursor);
  }
}

bool TCustomVectorPanel::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  TQuickScrollBoxScroller* h = Scrollers[0] && Maxima[0] > 0 ? Scrollers[0] : nullptr;
  TQuickScrollBoxScroller* v = Scrollers[1] && Maxima[1] > 0 ? Scrollers[1] : nullptr;
  if (!h && !v) return TExtraQuickCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos);
  // Shift or Ctrl turns the wheel to the horizontal scroller, as does a missing vertical range. If
  // the chosen direction has no range, the wheel is consumed without scrolling.
  TQuickScrollBoxScroller* s = (Shift.Contains(ssShift) || Shift.Contains(ssCtrl) || !v) ? h : v;
  if (!s) return true;
  return s->DoMouseWheel(Shift, WheelDelta, MousePos) || true;
}

void TCustomVectorPanel::DoGesture(const TGestureEventInfo& EventInfo, bool& Handled) {
  // A scroller still gliding from an earlier gesture is first set to its current position, so the
  // new gesture does not compete with the old movement.
  for (auto* s : Scrollers)
    if (s && s->InertiaRuns()) s->SetPositionEx(false, 0, s->TQuickScroller::Position);
  TExtraQuickCustomControl::DoGesture(EventInfo, Handled);
}

// ---- focus

void TCustomVectorPanel::StartFocusFade() {
  // One registration serves both directions, because FocusStep looks at Focused() on every frame
  // and reverses by itself.
  if (FFocusRuns) return;
  FFocusRuns = AnimTimerAdd(false, AnimMethod<&TCustomVectorPanel::FocusStep>(this));
}

void TCustomVectorPanel::DoEnter() {
  TExtraQuickCustomControl::DoEnter();
  // A panel that forwards keys hands the focus on to its parent at once, so it starts no ring
  // animation.
  if (ScrollOptions.Contains(sbForwardKeys)) {
    if (Parent() && Parent()->CanFocus()) Parent()->SetFocus();
    return;
  }
  StartFocusFade();
}

void TCustomVectorPanel::DoExit() {
  TExtraQuickCustomControl::DoExit();
  // No animation may be started for a panel that is being destroyed, as the timer would keep
  // calling into it.
  if (ScrollOptions.Contains(sbForwardKeys) || ComponentState().Contains(csDestroying)) return;
  StartFocusFade();
}

void TCustomVectorPanel::FocusStep() {
  const bool done = StepProgress(FocusProgress, Focused(), 300, 0.00390625f);
  // The ring lies outside the client area, so a plain client repaint would not cover it.
  InvalidateOutsideRect(this);
  if (done) {
    AnimTimerRemove(AnimMethod<&TCustomVectorPanel::FocusStep>(this));
    FFocusRuns = false;
  }
}

void TCustomVectorPanel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      // Key messages are answered by the parent and do not reach this panel's own handling.
      if (ScrollOptions.Contains(sbForwardKeys) && Parent()) {
        Message.Result = Parent()->Perform(Message.Msg, Message.WParam, Message.LParam);
        return;
      }
      break;
    case CM_PARENTCOLORCHANGED:
      // The inherited handling goes first because it may change the panel's own colour, which
      // DeriveColors then reads.
      TExtraQuickCustomControl::Dispatch(Message);
      DeriveColors();
      return;
    case WM_TOUCHHITTESTING: {
      const auto* in = reinterpret_cast<const TOUCH_HIT_TESTING_INPUT*>(Message.LParam);
      if (!in) break;
      // A solid panel offers its whole area as a touch target, any other only its caption bar. The
      // rectangle is moved by the client origin because the touch input is in screen coordinates.
      const TRect cr = (Flags & qcfSolid) ? TRect{0, 0, Width(), Height()} : CaptionRect;
      const TPoint o = ClientOrigin();
      const RECT r{cr.Left + o.X, cr.Top + o.Y, cr.Right + o.X, cr.Bottom + o.Y};
      TOUCH_HIT_TESTING_PROXIMITY_EVALUATION e{TOUCH_HIT_TESTING_PROXIMITY_FARTHEST, POINT{0, 0}};
      EvaluateProximityToRect(&r, in, &e);
      Message.Result = PackTouchHitTestingProximityEvaluation(in, &e);
      return;
    }
    default:
      break;
  }
  TExtraQuickCustomControl::Dispatch(Message);
}

// ---- combo box

TNameEditDialogText NameEditDialogText = nullptr;

// Sorts lines into 0 for a value, 1 for a plain separator and 2 for a separator with text, such as
// "-Fruit". A line like "-5" is thus also kind 2 and cannot be picked as a value.
Integer MenuLineKind(const String& Caption) {
  if (Caption.empty() || Caption[0] != '-') return 0;
  return Caption == "-" ? 1 : 2;
}

namespace {

TQuickPopupMenu* SharedComboMenu = nullptr;

// Clears the shared menu's pointer when the application frees it.
class TComboMenu : public TQuickPopupMenu {
 public:
  using TQuickPopupMenu::TQuickPopupMenu;
  ~TComboMenu() override {
    if (SharedComboMenu == this) SharedComboMenu = nullptr;
  }
};

// Puts the menu builder's group separator back, also on an exception.
struct TSeparatorScope {
  explicit TSeparatorScope(const String& Value) : Saved(MenuGroupSeparator) { MenuGroupSeparator = Value; }
  ~TSeparatorScope() { MenuGroupSeparator = Saved; }
  String Saved;
};

}  // namespace

// One menu serves all combos. It is created on first use and owned by the application, so each
// combo has to refill it before showing it.
TQuickPopupMenu* ComboPopupMenu() {
  if (!SharedComboMenu) {
    SharedComboMenu = new TComboMenu(Application);
    SharedComboMenu->AutoHotkeys = false;
    SharedComboMenu->AutoLineReduction = true;
    TQuickPopupOptions o = SharedComboMenu->Options();
    o << poHideSubArrows << poMultiAlphaBlend;
    SharedComboMenu->SetOptions(o);
  }
  return SharedComboMenu;
}

TQuickCombo::TQuickCombo(TComponent* AOwner) : TCustomQuickBtn(AOwner) {
  TTransBtnOptions o = Options;
  o << tbShowPressed << tbOnOver << tbBorder << tbDownArrow;
  SetOptions(o);
  Options2 = TTransBtnOptions2{};
  SetStyle(FS_Glass);
  PopupButton = mbRight;
  Items = new TStringList();
  Items->OnChange = TNotifyEvent(this, &TQuickCombo::ItemsChanged);
  Hints = new TStringList();
}

TQuickCombo::~TQuickCombo() {
  // Disconnected first, so that clearing the list during deletion cannot call ItemsChanged on a
  // half-destroyed object.
  Items->OnChange = TNotifyEvent();
  delete Items;
  delete Hints;
}

void TQuickCombo::Loaded() {
  TCustomQuickBtn::Loaded();
  PopupAlign = Popup_Normal;
}

void TQuickCombo::SetItems(TStrings* List) {
  Items->Assign(List);
  BuildSortTable();
}

void TQuickCombo::SetHints(TStrings* List) { Hints->Assign(List); }

void TQuickCombo::ItemsChanged(TObject*) {
  TTransBtnOptions o = Options;
  // Counts all lines including separators, the same test MouseDown uses before it opens the menu.
  if (Items->Count() >= 2)
    o << tbDownArrow;
  else
    o >> tbDownArrow;
  SetOptions(o);
  UpdateClientArea();
  Invalidate();
  BuildSortTable();
  // The highest value is one less than the number of value lines, so a list without values gives
  // -1. SetValueEx and DoMouseWheel both allow for that.
  SetMax(ValueCount() - 1);
  // Re-clamps and refreshes the caption even when the value stays.
  const Integer v = Value;
  Value = v + 1;
  SetValueEx(v, false);
}

Integer TQuickCombo::ValueCount() const {
  Integer n = 0;
  for (Integer i = 0; i < Items->Count(); ++i)
    if (MenuLineKind(Items->Get(i)) == 0) ++n;
  return n;
}

Integer TQuickCombo::ValueToIndex(Integer V) const {
  Integer last = -1, k = 0;
  for (Integer i = 0; i < Items->Count(); ++i) {
    if (MenuLineKind(Items->Get(i)) != 0) continue;
    if (k == V) return i;
    last = i;
    ++k;
  }
  return last >= 0 && V > 0 ? last : (last >= 0 ? ValueToIndex(0) : 0);
}

Integer TQuickCombo::IndexToValue(Integer I) const {
  Integer seps = 0;
  for (Integer i = 0; i <= I && i < Items->Count(); ++i)
    if (MenuLineKind(Items->Get(i)) != 0) ++seps;
  return I - seps;
}

void TQuickCombo::BuildSortTable() {
  SortTable.clear();
  if (!Options2.Contains(tbSorted)) return;
  TStringList copy;
  // Each line carries its original index through the sort, so "Pear", "Apple" yields the table 1,
  // 0. An empty table means unsorted, and both lookup methods then return their argument
  // unchanged.
  for (Integer i = 0; i < Items->Count(); ++i) copy.AddObject(Items->Get(i), reinterpret_cast<TObject*>((intptr_t)i));
  copy.Sort();
  for (Integer i = 0; i < copy.Count(); ++i) SortTable.push_back((int32_t)(intptr_t)copy.Objects(i));
}

Integer TQuickCombo::SortedPosition(Integer I) const {
  for (size_t p = 0; p < SortTable.size(); ++p)
    if (SortTable[p] == I) return (Integer)p;
  return I;
}

Integer TQuickCombo::SortedIndex(Integer P) const {
  if (SortTable.empty()) return P;
  return SortTable[std::clamp<Integer>(P, 0, (Integer)SortTable.size() - 1)];
}

void TQuickCombo::SetValueEx(Integer AValue, bool Notify) {
  // Max can be -1 for an empty list, and std::clamp needs an upper bound that is not below the
  // lower one.
  AValue = std::clamp(AValue, Min, std::max(Min, Max));
  if (!Options.Contains(tbNoText)) {
    String text;
    const Integer i = ValueToIndex(AValue);
    if (i >= 0 && i < Items->Count() && MenuLineKind(Items->Get(i)) == 0) {
      for (char ch : Items->Get(i)) {
        text += ch;
        // Doubled because a single ampersand in a caption marks an accelerator key: "R&D" becomes
        // "R&&D" and shows as written.
        if (ch == '&') text += ch;
      }
    }
    if (OnGetText) OnGetText(this, AValue, text);
    SetCaption(text);
  }
  if (Options.Contains(tbGlyphFromValue)) ILIndex = AValue;
  // Checked only after the caption and image are updated, so a changed item text shows even if the
  // value stays. OnChange is raised for a real change only, after Value has been stored.
  if (AValue == Value) return;
  Value = AValue;
  Invalidate();
  if (Notify && OnChange) OnChange(this);
}

bool TQuickCombo::DoMouseWheel(TShiftState, Integer WheelDelta, TPoint) {
  // While this button holds the mouse capture, the wheel is consumed without changing the value.
  if (GetCaptureControl() == this) return true;
  if (Max >= 0 && WheelDelta != 0) {
    const Integer k = SortedPosition(Value);
    const Integer d = WheelDelta > 0 ? 1 : -1;
    // Steps through the sorted order and wraps at both ends. With Max = 2 and position 0, wheel up
    // gives (0 + 2 - 1 + 1) % 3 = 2, the last entry, and wheel down gives 4 % 3 = 1.
    SetValueEx(SortedIndex(((k + Max - d + 1) % (Max + 1) + Max + 1) % (Max + 1)), true);
    SetHover(Hovered);
  }
  return true;
}

void TQuickCombo::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft && IsDuplicateTouch(Shift)) {
    PressState = 2;
    return;
  }
  if (Button == mbExtra1 || Button == mbExtra2) {
    const Integer c = ValueCount();
    // One extra button steps forwards, the other backwards, with wrapping: with three values,
    // going back from 0 gives (0 + 3 - 1) % 3 = 2. An empty list is skipped, as the modulo would
    // divide by zero.
    if (c > 0) SetValueEx(Button == mbExtra1 ? (Value + c + 1) % c : (Value + c - 1) % c, true);
    return;
  }
  if (Button == mbMiddle || (Shift.Contains(ssAlt) && DefaultValue != NoDefaultValue)) {
    ResetToDefault();
    TCustomQuickBtn::MouseDown(Button, Shift, X, Y);
    ReleaseMouseCapture(this);
    SetHover(Hovered);
    return;
  }
  if (Button != mbLeft) {
    TCustomQuickBtn::MouseDown(Button, Shift, X, Y);
    return;
  }
  if (Items->Count() < 2) {
    TCustomQuickBtn::MouseDown(Button, Shift, X, Y);
    return;
  }
  TQuickPopupMenu* m = ComboPopupMenu();
  // The menu is shared, so handler, items and alignment are set afresh each time; otherwise those
  // of the combo that used it last would remain.
  m->OnOpenWindow = OnOpenWindow;
  m->Items()->Clear();
  m->Alignment = Options.Contains(tbLeftPopupAlign) ? paRight : paLeft;
  BuildMenu(m->Items(), TNotifyEvent(this, &TQuickCombo::ItemClick), this);
  ShowPopup(m, PopupAlign == Popup_Top ? Popup_Top : Popup_Bottom, 1);
}

void TQuickCombo::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomQuickBtn::MouseUp(Button, Shift, X, Y);
  if (Button == mbRight && Options.Contains(tbCanEdit)) EditCurrentItem();
}

void TQuickCombo::BuildMenu(TMenuItem* Item, const TNotifyEvent& Click, TControl*) {
  auto* target = dynamic_cast<TQuickMenuItem*>(Item);
  TStringList sorted;
  const TStrings* list = Items;
  if (Options2.Contains(tbSorted)) {
    sorted.Assign(Items);
    sorted.Sort();
    list = &sorted;
  }
  // The menu builder reads a global separator, so it is replaced only for the duration of this
  // method and restored when the scope ends.
  TSeparatorScope scope(Options2.Contains(tbNoTree) ? String() : SeparatorText);
  const TOnItemCreated prepare(this, &TQuickCombo::PrepareItem);
  if (target) {
    target->AddItemsFromList(list, 0, 0, Click, prepare, 0);
  } else {
    // A plain menu item lacks the list builder, so the entries are built in a temporary holder and
    // moved over. Taking item 0 until the holder is empty keeps their order.
    TQuickMenuItem holder(nullptr);
    holder.AddItemsFromList(list, 0, 0, Click, prepare, 0);
    while (holder.Count() > 0) holder.Item(0)->MoveTo(Item, Item->Count(), false);
  }
}

void TQuickCombo::PrepareItem(TObject*, TQuickMenuItem* Item) {
  if (!Item->OnClick) return;
  // The builder numbers items by their place in the list it was given. This turns the number back
  // into the index in Items, which Hints, GetItemIndex and ItemClick work with.
  Item->Tag = SortedIndex((Integer)Item->Tag);
  const Integer tag = (Integer)Item->Tag;
  if (tag >= 0 && tag < Hints->Count()) Item->Hint = Hints->Get(tag);
  Item->Default = tag == GetItemIndex();
  if (OnGetItemFlags) {
    Integer f = 0;
    try {
      OnGetItemFlags(this, IndexToValue(tag), f);
    } catch (...) {
      // The builder inserts an item after this call: one not yet placed is ours to free.
      if (!Item->Parent()) delete Item;
      throw;
    }
    // The flags are bits: 1 disables, 2 hides, 4 starts a new column with a bar, 8 checks and 16
    // turns on automatic checking. A result of 9 gives a disabled, checked item.
    Item->Enabled = (f & 1) == 0;
    Item->Visible = (f & 2) == 0;
    Item->Break = (f & 4) ? mbBarBreak : mbNone;
    Item->Checked = (f & 8) != 0;
    Item->AutoCheck = (f & 16) != 0;
  }
}

void TQuickCombo::ItemClick(TObject* Sender) {
  auto* m = dynamic_cast<TMenuItem*>(Sender);
  // Tag holds the line index set by PrepareItem, so it is converted before use: for "A", "-", "B",
  // choosing B turns 2 into value 1.
  if (m) SetValueEx(IndexToValue((Integer)m->Tag), true);
}

void TQuickCombo::EditCurrentItem() {
  if (!NameEditDialogText) return;
  const Integer i = ValueToIndex(Value);
  // ValueToIndex returns 0 even for an empty list, so the index is checked again. The dialog then
  // starts with no text, and OnAcceptEdit is still told the result although no line is replaced.
  const bool valid = i >= 0 && i < Items->Count();
  String text = valid ? Items->Get(i) : String();
  const TPoint at = ClientToScreen(TPoint{GetControlDispMetrics(this)->Scale(32), Height() / 2});
  if (!NameEditDialogText(this, at, "Name", text)) return;
  if (OnAcceptEdit) OnAcceptEdit(this, text);
  if (valid) Items->Put(i, text);
}

void TQuickCombo::Dispatch(TMessage& Message) {
  if (Message.Msg == 0x64D) {
    Message.Result = 1;
    return;
  }
  TCustomQuickBtn::Dispatch(Message);
}
