// The vector slider: layout, hit tests, move speed and track snapping,
// increment mode, pointer relocation and DPI scaling.
#include <algorithm>
#include <cmath>
#include <random>

#include "foundation/AllTools.h"
#include "foundation/VistaUtil.h"
#include "foundation/WinTools.h"
#include "ui/CommonQuickControls.h"
#include "win/WinMessages.h"

namespace {
// Round half to even.
Integer Rnd(double X) { return (Integer)std::nearbyint(X); }

// 1 if the rounded thin line width is odd, else 0. Handle sizes take on this parity so that a thin
// line can sit exactly in their middle. A width of 1.5 rounds to 2 and gives 0.
Integer ThinParity(const TDispMetrics* M) { return Rnd(M->ThinLineWidthF) & 1; }

// CalcLayout makes these handles as wide as they are long and ignores HandleSizeAspect for them.
bool IsKnobStyle(TVectorSliderHandleStyle S) {
  return S == VSH_SoftBumpKnob || S == VSH_ChromeKnob || S == VSH_ChromeKnob2 || S == VSH_SimpleEqKnob;
}

// Fraction 0..1 of a track coordinate; 0 on a track without length.
double TrackFraction(Single Pos, Single Start, Single Length) {
  if (Length == 0) return 0;
  // Length may be negative, as TrackLength normally is: position 50 with start 90 and length -80
  // gives -40 / -80 = 0.5. Positions past either end are clamped.
  return std::clamp((double)(Pos - Start) / Length, 0.0, 1.0);
}

std::minstd_rand& StyleRandom() {
  // One generator with a fixed seed serves all sliders, so each run of the program starts the same
  // sequence, and each call continues where the last one stopped.
  static std::minstd_rand r(20261229u);
  return r;
}
}  // namespace

TVectorSlider::TVectorSlider(TComponent* AOwner) : TBaseVectorWheel(AOwner) {
  SetControlFlags(this, Flags | qcfNoFlicker | qcfSurfaceOnly | qcfTransparent);
  VectorOptions = TVectorWheelOptions{vwSnapRuler, vwSnapHandle, vwFillRail};
  RailRingColor = 0x1FFFFFFF;
  FXWhen = FX_OnDemand;
  OutsideRect = TRect{0, 0, Width(), Height()};
}

TVectorSlider::~TVectorSlider() = default;

void TVectorSlider::Loaded() {
  TBaseVectorWheel::Loaded();
  SetRulerStepCount(0, RulerBigSteps);
  LayoutChanged();
}

void TVectorSlider::SetColor(Integer Index, TColor C) {
  // An index outside 0 to 3 is ignored without an error.
  if (Index < 0 || Index > 3) return;
  Colors[Index] = C;
  Invalidate();
}

void TVectorSlider::SetHandleSize(Integer AValue) {
  // Replaces the lowest bit with the thin line's parity: with parity 1 a size of 20 becomes 21,
  // with parity 0 a size of 21 becomes 20.
  HandleSize = (AValue & ~1) | ThinParity(GetControlDispMetrics(this));
  Invalidate();
  CalcLayout();
}

void TVectorSlider::SetHandleStyle(TVectorSliderHandleStyle AValue) {
  HandleStyle = AValue;
  Invalidate();
  CalcLayout();
}

// CalcLayout does not read the pointer style, so unlike the handle setters this one just repaints.
void TVectorSlider::SetPointerStyle(TVectorSliderPointerStyle AValue) {
  PointerStyle = AValue;
  Invalidate();
}

// Computes the geometry in track coordinates, as if the slider were vertical: x runs across the
// track and y along it. TrackToClient turns the result for a horizontal slider. The steps build on
// each other, so their order matters: handle offsets set the rail limits, and the panned rail sets
// the shadow's reach.
void TVectorSlider::CalcLayout() {
  const TDispMetrics* M = GetControlDispMetrics(this);
  const bool vertical = Orientation == trVertical;
  OutsideRect = TRect{0, 0, Width(), Height()};
  const Integer C = vertical ? Width() : Height();
  const Integer L = vertical ? Height() : Width();
  // 2. Handle width across the track.
  Single W;
  // Other handles get the parity of the cross size C, so that they can be centred on whole pixels.
  // Size 21 with aspect 0.5 rounds to 10, and an odd C makes it 11.
  if (HandleStyle == VSH_None || HandleStyle == VSH_PointUp || IsKnobStyle(HandleStyle))
    W = (Single)HandleSize;
  else
    W = (Single)((Rnd(HandleSize * HandleSizeAspect) & ~1) | (C & 1));
  // 3, 4. Handle edges about its centre; shadow.
  HandleOffsets.Top = (Single)-((HandleSize - ThinParity(M)) / 2);
  // The offsets surround the centre row: size 21 with parity 1 gives -10 and 11.
  HandleOffsets.Bottom = HandleSize + HandleOffsets.Top;
  HandleOffsets.Left = -W / 2;
  HandleOffsets.Right = W / 2;
  ShadowPx = (Single)Rnd(std::max(W, (Single)HandleSize) * ShadowSize);
  // 5, 6, 7. Rail across the track, travel limits along it.
  RailRect.Left = (C - RailSize) * 0.5f;
  RailRect.Right = RailRect.Left + RailSize;
  if (vertical) OutsideRect.Bottom += std::max(0, Rnd(ShadowPx + 0.49999997));
  // A carved rail shortens the travel at both ends by 15% of the cross size, for instance 6 pixels
  // for 40.
  const Integer m = RailStyle == VSR_Carved ? std::max(0, Rnd(C * 0.15)) : 0;
  // Top and Bottom limit the handle's centre, not its edges. With length 100, offsets -10 and 11
  // and no inset they are 10 and 90, so the handle just touches the control's ends.
  RailRect.Top = -HandleOffsets.Top + m;
  RailRect.Bottom = L - HandleOffsets.Bottom + 1 - m;
  // 8 to 11. Ruler span and ruler pan.
  const Single k = RailStyle == VSR_Carved ? (Single)M->Scale(3) : 0;
  RulerFrom = 0;
  RulerTo = (Single)C;
  const Single s = RulerPan > 0 ? 1.0f : RulerPan < 0 ? -1.0f : 0.0f;
  const Single a = std::min(std::fabs(RulerPan), 1.0f);
  // Half of the free room beside the rail, scaled by the pan. A cross size of 40, a rail of 4, no
  // outline, a line width of 1 and k = 0 leave 30, so a full pan gives 15.
  const Single pan = (C - RailSize - 2 * RailOutline - 6 * M->LineWidthF - 2 * k) * s * a * 0.5f;
  const Single c0 = C / 2.0f;
  // Limits the shift so that the handle stays inside the control. Continuing the example with W =
  // 20, c0 is 20, the wanted 5 is raised to 10, and the rail moves by d = 10.
  const Single c1 = std::min(std::max(c0 - pan, W / 2 + k), C - W / 2 - k);
  const Single d = c0 - c1;
  // The span shrinks from the side the rail moves to. At a full pan both ends meet, at C or at 0,
  // and the span is empty.
  if (RulerPan < 0) {
    if (RulerPan > -1)
      RulerFrom += (Single)std::max(0, -Rnd(pan));
    else
      RulerFrom = (Single)C;
  } else {
    if (RulerPan < 1)
      RulerTo -= (Single)std::max(Rnd(pan), 0);
    else
      RulerTo = 0;
  }
  // With vwAltRulerPan the rail stays centred and the pan affects the ruler span alone.
  if (!VectorOptions.Contains(vwAltRulerPan)) {
    RailRect.Left += Rnd(d);
    RailRect.Right += Rnd(d);
  }
  // 12. A horizontal slider's shadow may reach below the control.
  if (!vertical) {
    // Across the track means down the screen here, so the shadow is added to the handle's lower
    // edge.
    const Single centre = (RailRect.Left + RailRect.Right) * 0.5f;
    OutsideRect.Bottom = std::max(OutsideRect.Bottom, Rnd(centre + W / 2 + ShadowPx + 0.49999997));
  }
  // 13. Track.
  TrackStart = RailRect.Bottom - 1;
  // Negative for a normal layout, since the minimum lies at the high coordinate: limits of 10 and
  // 90 give start 89 and length -79. Code that needs a size has to take the absolute value.
  TrackLength = RailRect.Top - TrackStart;
  // 14. Room of the pause marks beside the control.
  Integer e = -1;
  if (!PauseSteps.empty()) switch (PauseStepStyle) {
      case VSPS_Dot: e = M->Scale(3) + M->Scale(1); break;
      case VSPS_Bar: e = M->Scale(1) + M->Scale(1); break;
      case VSPS_Ruler: e = M->Scale(2) + M->Scale(1); break;
      case VSPS_HorseShoe: e = M->Scale(3); break;
      default: break;
    }
  if (e < 0) return;
  // A pan of 0 reserves room on both sides, otherwise on one. The min and max calls can widen the
  // rect but not take away room already reserved for the shadow.
  if (RulerPan >= 0) {
    Integer& lowSide = vertical ? OutsideRect.Left : OutsideRect.Top;
    lowSide = std::min(lowSide, -e);
  }
  if (RulerPan <= 0) {
    if (vertical)
      OutsideRect.Right = std::max(OutsideRect.Right, Width() + e);
    else
      OutsideRect.Bottom = std::max(OutsideRect.Bottom, Height() + e);
  }
}

Integer TVectorSlider::GetTrackLength() const { return Rnd(std::fabs(TrackLength)); }

void TVectorSlider::FitMoveSpeed(Single Fraction) {
  // Brings TrackLength up to date before it is read; a track without length leaves the speed
  // alone.
  LayoutChanged();
  const Single length = std::fabs(TrackLength);
  if (length > 0) SetMoveSpeedForLength(length, Fraction);
}

// Resizes the control along the track so that each step covers Size whole pixels. Step is one
// step's fraction of the track. A Size of 0 or less is replaced by the nearest fit and handed back
// to the caller.
void TVectorSlider::SnapTrackLength(Integer& Size, double Step, Single Anchor) {
  CalcLayout();
  const Integer L0 = GetTrackLength();
  if (!(Step > 0)) return;
  if (Size <= 0) Size = Rnd(L0 * Step);
  // The control grows by as much as the track must: length 79 and step 0.1 give Size 8, and 10 * 8
  // - 79 = 1 pixel more.
  const Integer d = Rnd(1 / Step) * Size - L0;
  // The anchor says which part of the growth moves the origin; -0.5 with 4 extra pixels shifts it
  // back by 2, so both ends move equally.
  const Integer shift = Rnd(d * Anchor);
  if (Orientation == trVertical)
    SetBounds(Left(), Top() + shift, Width(), Height() + d);
  else
    SetBounds(Left() + shift, Top(), Width() + d, Height());
}

void TVectorSlider::GetFillRange(Single& A, Single& B, Single T) {
  const Single p = T * TrackLength + TrackStart;
  // The fill runs from the middle, from the maximum end or from the minimum end to the position of
  // T. A is meant as the low coordinate, hence the swap once p passes the middle.
  if (Options.Contains(wwCentered)) {
    A = TrackStart + 0.5f * TrackLength;
    B = p;
    if (A > B) std::swap(A, B);
  } else if (Options.Contains(wwRight)) {
    A = TrackStart + TrackLength;
    B = p;
  } else {
    A = p;
    B = TrackStart;
  }
  if (VectorOptions.Contains(vwSnapRuler)) {
    A = (Single)Rnd(A);
    B = (Single)Rnd(B);
  }
  // Makes the end exclusive, so an empty value still yields one row: A = 89 and B = 90 for a track
  // starting at 89.
  B += 1;
}

void TVectorSlider::GetHandleTrackRect(TSingleRect& R, bool Snap, double T) {
  const Single x = (RailRect.Left + RailRect.Right) / 2;
  Single y = (Single)(T * TrackLength + TrackStart);
  if (Snap) y = (Single)Rnd(y);
  R = TSingleRect{x + HandleOffsets.Left, y + HandleOffsets.Top, x + HandleOffsets.Right, y + HandleOffsets.Bottom};
}

void TVectorSlider::TrackToClient(const TSingleRect& Src, TSingleRect& Dst) {
  if (Orientation == trVertical) {
    Dst = Src;
    return;
  }
  const Single w = (Single)Width();
  // Turns the track so that its high end lies at the left: with width 100, rows 79 to 100 become
  // columns 0 to 21. The new rect is complete before it is assigned, so Src and Dst may be the
  // same object, as in GetHandleRect.
  Dst = TSingleRect{w - Src.Bottom, Src.Left, w - Src.Top, Src.Right};
}

void TVectorSlider::GetHandleRect(TRect& R) {
  TSingleRect t;
  GetHandleTrackRect(t, VectorOptions.Contains(vwSnapHandle), DisplayValue);
  TrackToClient(t, t);
  // The offsets of nearly one half round outward to whole pixels, and the shadow is included at
  // the bottom.
  R = TRect{Rnd(t.Left - 0.49999997), Rnd(t.Top - 0.49999997), Rnd(t.Right + 0.49999997),
            Rnd(t.Bottom + ShadowPx + 0.49999997)};
}

void TVectorSlider::SetDisplayValue(double AValue) {
  if (!Options.Contains(wwInvalidateHandle)) {
    TBaseVectorWheel::SetDisplayValue(AValue);
    return;
  }
  // This path bypasses the inherited setter, so it stores the value itself. The old rect must be
  // taken before that; the union of both then erases the old handle and shows the new one. A move
  // too small to change the rect stores the value without a repaint.
  TRect r1, r2;
  GetHandleRect(r1);
  DisplayValue = AValue;
  GetHandleRect(r2);
  if (r1 == r2) return;
  InvalidateRect(TRect{std::min(r1.Left, r2.Left), std::min(r1.Top, r2.Top), std::max(r1.Right, r2.Right),
                       std::max(r1.Bottom, r2.Bottom)});
}

Integer TVectorSlider::GetPauseStepMode() {
  if (PauseSteps.empty() || PauseStepStyle == VSPS_InRuler || PauseStepStyle == VSPS_None) return 0;
  return IgnorePauses ? 1 : 2;
}

void TVectorSlider::SetPressed(bool AValue) {
  if (AValue == Pressed) return;
  TBaseVectorWheel::SetPressed(AValue);
  Invalidate();
}

void TVectorSlider::RepeatStep(Integer& Interval) {
  TBaseVectorWheel::RepeatStep(Interval);
  // The mouse may stand still during a repeat, so a move is sent to have its position judged
  // against the moved handle.
  SendMouseMoveAtCursor(this);
}

// In increment mode the result is positive above the handle and negative below it, in track
// coordinates, and its size grows with the distance past the rail's end. On the handle the
// inherited answer stands.
Integer TVectorSlider::HotSideAt(Integer Pos) {
  const Integer b = TBaseVectorWheel::HotSideAt(Pos);
  if (!Options.Contains(wwSliderIncMode)) return b;
  if (!DragAxisVertical()) Pos = Width() - 1 - Pos;
  TSingleRect r;
  // Uses Value and not DisplayValue, so the test follows the actual value even where the drawn
  // handle differs.
  GetHandleTrackRect(r, true, ((double)Value - Min) * InvRange);
  const Single gx = (r.Right - r.Left) * 0.2f, gy = (r.Bottom - r.Top) * 0.2f;
  r = TSingleRect{r.Left - gx, r.Top - gy, r.Right + gx, r.Bottom + gy};
  // While dragging, the start value follows the pointer and the neutral zone narrows from the
  // enlarged handle to the single row of the current value.
  if (DragState != 0) {
    if (TrackLength != 0)
      StartValue = Min + Rnd(((double)Max - Min) * TrackFraction((Single)Pos, TrackStart, TrackLength));
    r.Top = (Single)Rnd(((double)Value - Min) * InvRange * TrackLength + TrackStart);
    r.Bottom = r.Top + 1;
  }
  // With the rail's top at 10, position 4 gives 1 + 6 = 7, while a position between rail top and
  // handle gives 1.
  if (Pos < r.Top) return 1 + std::max(0, Rnd(RailRect.Top) - Pos);
  if (Pos >= r.Bottom) return -1 - std::max(0, Pos - Rnd(RailRect.Bottom));
  return b;
}

Integer TVectorSlider::ValueAt(Integer X, Integer Y, Integer& AValue) {
  // Without a track the caller's AValue is left untouched.
  if (TrackLength == 0) return 0;
  const Integer p = Orientation == trVertical ? Y : Width() - 1 - X;
  // Positions beyond the track yield Min or Max. For a range of 0 to 100, start 89 and length -79,
  // position 49 gives 40 / 79 and so 51.
  AValue = Min + Rnd(((double)Max - Min) * TrackFraction((Single)p, TrackStart, TrackLength));
  return 3;
}

void TVectorSlider::RulerStepsChanged() {
  TBaseVectorWheel::RulerStepsChanged();
  if (!Options.Contains(wwAutoSize) || ComponentState().Contains(csLoading) || RulerSteps.size() < 2) return;
  Integer size = 0;
  // The second step's position serves as the step fraction, which is why two steps are required.
  // Size 0 lets SnapTrackLength choose the pixels per step.
  SnapTrackLength(size, RulerSteps[1].Position, -0.5f);
}

void TVectorSlider::ChangeScale(Integer M, Integer D) {
  if (M != D && D != 0) {
    const double f = (double)M / D;
    // The parity bit is removed before scaling and set anew after it. The rail sizes keep their
    // own parity instead: 5 scaled by 1.5 gives 8, then 9.
    HandleSize = (Rnd((HandleSize & ~1) * f) & ~1) | ThinParity(GetControlDispMetrics(this));
    RailSize = (Rnd(RailSize * f) & ~1) | (RailSize & 1);
    RailPressedSize = (Rnd(RailPressedSize * f) & ~1) | (RailPressedSize & 1);
  }
  const bool vertical = Orientation == trVertical;
  // Must be read before the inherited call changes the bounds.
  const Integer p = (vertical ? Width() : Height()) & 1;
  TBaseVectorWheel::ChangeScale(M, D);
  RulerStepsChanged();
  const Integer cross = vertical ? Width() : Height();
  if ((cross & 1) == p) return;
  // Restores the old parity across the track, so that rail and handle stay centred alike: 38
  // becomes 39 if the size was odd before, 37 becomes 36 if it was even.
  const Integer fixed = (cross & ~1) | p;
  if (vertical)
    SetBounds(Left(), Top(), fixed, Height());
  else
    SetBounds(Left(), Top(), Width(), fixed);
}

void TVectorSlider::Dispatch(TMessage& Message) {
  TBaseVectorWheel::Dispatch(Message);
  // Runs after the inherited handling so that the layout is computed from the new size.
  if (Message.Msg == WM_WINDOWPOSCHANGED) CalcLayout();
}

void TVectorSlider::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (IsTouchMouseMessage(this, Shift)) return;
  // After an endless drag the stored start point is moved onto the line of the current value,
  // along the track only. This has to precede the inherited MouseUp to have an effect on it.
  if (EndlessDragStart.X != NoEndlessDrag && HotSideDir == 0 && !Options.Contains(wwNoMouseRelocation)) {
    const Integer line = Rnd(((double)Value - Min) * InvRange * TrackLength + TrackStart);
    const bool vertical = Orientation == trVertical;
    // Mirrors the line back to client x for a horizontal slider, the reverse of the conversion in
    // ValueAt.
    TPoint p = ClientToScreen(vertical ? TPoint{X, line} : TPoint{Width() - 1 - line, Y});
    if (Parent()) LogicalToPhysicalPt(Parent()->Handle(), p);
    (vertical ? EndlessDragStart.Y : EndlessDragStart.X) = vertical ? p.Y : p.X;
  }
  TBaseVectorWheel::MouseUp(Button, Shift, X, Y);
}

void TVectorSlider::RandomizeStyle() {
  std::minstd_rand& g = StyleRandom();
  auto r = [&g]() { return std::uniform_real_distribution<Single>(0.0f, 1.0f)(g); };
  // Yields 0 to n - 1, and 0 for an empty range, which a narrow control can cause through Width()
  // / 4.
  auto random = [&g](Integer n) { return n <= 0 ? 0 : std::uniform_int_distribution<Integer>(0, n - 1)(g); };
  PauseStepStyle = (TVectorSliderPauseStepStyle)random(6);
  // Raising 0 to 1 keeps the style numbered 0 out of the choice and makes style 1 twice as likely
  // as the others.
  RulerStyle = (TVectorSliderRulerStyle)std::max(random(6), 1);
  RailStyle = (TVectorSliderRailStyle)std::max(random(7), 1);
  SetHandleStyle((TVectorSliderHandleStyle)std::max(random(11), 1));
  SetPointerStyle((TVectorSliderPointerStyle)random(13));
  HandlePinch = 0.2f * r();
  HandleMiddle = 0.4f * r() + 0.6f;
  HandleCornerSize = 0.25f * r();
  // An exponent from -2 to 2 spreads the aspect evenly around 1, between 0.25 and 4.
  HandleCornerAspect = std::pow(2.0f, 4 * r() - 2);
  HandleBorder = 0.1f * r();
  RailSize = random(Width() / 4);
  RailPressedSize = std::max(0, RailSize + random(3) - 1);
  const Integer f = Orientation == trVertical ? Width() : Height();
  if (HandleStyle == VSH_Flat) {
    HandleSize = std::max(Rnd(f * (0.25f * r() + 0.25f)), Width() / 2);
    HandleSizeAspect = r() + 1;
  } else {
    // Chosen before the size, whose lower bound depends on it.
    HandleSizeAspect = (2.0f / 3) * r() + 1.0f / 3;
    HandleSize = std::min(std::max(Rnd((0.5f * r() + 0.25f) * f), Rnd(Width() / (2.5 * HandleSizeAspect))),
                          Rnd(0.9 * Width()));
  }
  // Half of the draws leave the ruler unpanned; the others spread between -1 and 1.
  RulerPan = (Single)random(2) * (2 * r() - 1);
  if (random(2)) VectorOptions << vwFillRail;
  else VectorOptions >> vwFillRail;
  const Integer h = random(8), gs = random(6);
  const bool interFill = RulerStyle == VSRU_InterFillIn || RulerStyle == VSRU_InterFill;
  BuildRulerSteps(h + 1, interFill ? 1 : 32 / (h + 1), gs == 0 ? 1 : gs == 1 ? 2 : 0);
  const Single hue = r();
  FillColor = HSLToColor(hue, 0.3f * r() + 0.5f, 0.9f);
  FillPressedColor = LightenColor(FillColor, 64);
  if (HandleStyle == VSH_SimpleEqKnob) ShadowSize = 0;
  // Most fields above were assigned directly, after SetHandleStyle had already computed a layout,
  // so it is computed again from the final values.
  CalcLayout();
}
