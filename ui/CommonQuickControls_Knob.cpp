// The rotary knob: data, defaults, geometry, hit testing, colour
// derivation, the outside rect and the static-layer cache.
#include <algorithm>
#include <cmath>
#include <random>

#include "foundation/AllTools.h"
#include "ui/CommonQuickControls.h"

namespace {
// Maps values to angles and back for a knob whose travel runs clockwise from StartAngle over
// Sweep(), leaving a gap at the bottom. ArcForFraction turns a share of the travel into an arc,
// and ValueAt turns a pointer position into a value. The same painting code serves three ends: the
// screen, a measuring pass that finds OutsideRect, and the bitmap of the static layer. Measuring
// and Caching mark the last two, and what such a pass changes for its own use is put back before
// it ends.
const Single kPi = 3.14159265358979f;

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
Integer Rnd(double X) { return (Integer)std::nearbyint(X); }

std::mt19937& RandomGen() {
  static std::mt19937 gen{std::random_device{}()};
  return gen;
}
// 0..N-1.
Integer RandomInt(Integer N) { return N <= 0 ? 0 : (Integer)(RandomGen()() % (uint32_t)N); }
// 0..1.
Single RandomUnit() { return std::uniform_real_distribution<Single>(0.0f, 1.0f)(RandomGen()); }
}  // namespace

TVectorWheel::TVectorWheel(TComponent* AOwner) : TBaseVectorWheel(AOwner) {
  Flags |= qcfNoFlicker | qcfSurfaceOnly;
  SetTransparent(true);
  SetRailColor(0x4D483F);
  RailRingColor = VectorWheelNoColor;
  GearColor = CapColor = 0x4D483F;
  SetAngleGap(1.0f / 7);
  OutsideRect = TRect{0, 0, Width(), Height()};
}

// Mode 0 frees the cached bitmap and builds no new one.
TVectorWheel::~TVectorWheel() { SetCache(0); }

// X is half the gap as a share of pi, centred on straight down at 1.5 pi. With 1/7 the travel
// starts at about 244 degrees, lower left, and covers about 309 degrees.
void TVectorWheel::SetAngleGap(Single X) {
  StartAngle = (1.5f - X) * kPi;
  EndAngle = (1.5f + X) * kPi;
}

// Equal angles give a full turn, not zero, which is the case ArcForFraction tests for endless
// knobs.
Single TVectorWheel::Sweep() const { return 2 * kPi - EndAngle + StartAngle; }

void TVectorWheel::Loaded() {
  TBaseVectorWheel::Loaded();
  SetRulerStepCount(0, RulerBigSteps);
  LayoutChanged();
}

void TVectorWheel::Resize() {
  if (VectorOptions.Contains(vwRaiseCap)) {
    const Integer c = std::max<Integer>(1, Rnd(Width() * CapSize));
    // The negative dent makes up for the smaller cap: at width 100 and CapSize 0.8, c is 80 and
    // the dent -0.25, and 80 * 1.25 is 100 again.
    DentSize = (Single)(c - Width()) / (Single)c;
  }
  TBaseVectorWheel::Resize();
}

void TVectorWheel::ChangeScale(Integer M, Integer D) {
  const Integer oldWidth = Width();
  TBaseVectorWheel::ChangeScale(M, D);
  // Scaling must not turn an odd width even or the reverse, as that would move the centre between
  // a whole and a half pixel. A width of 41 that scales to 62 becomes 63.
  if (((Width() ^ oldWidth) & 1) == 0) return;
  const Integer parity = oldWidth & 1;
  SetBoundsWhileAligning(this, Left(), Top(), (Width() & ~1) | parity, (Height() & ~1) | parity);
}

void TVectorWheel::LayoutChanged() {
  TBaseVectorWheel::LayoutChanged();
  MeasureOutsideRect();
}

void TVectorWheel::MeasureOutsideRect() {
  const TRect saved = OutsideRect;
  OutsideRect = TRect{0, 0, Width(), Height()};
  TQuickControlCanvasEx* canvas = QuickCanvas();
  if (canvas) {
    Measuring = true;
    TDIB* scratch = AcquireScratchDIB(0, 0, true);
    // The empty clip keeps the pass from drawing pixels; Paint runs only so that OutsideRect can
    // grow from the control's own bounds.
    scratch->SetClipRect(TRect{0, 0, 0, 0}, 3);
    TDIB* oldTarget = canvas->DIB;
    canvas->DIB = scratch;
    Paint();
    canvas->DIB = oldTarget;
    ReleaseScratchDIB(scratch);
    Measuring = false;
  }
  if (OutsideRect == saved) return;
  const TRect measured = OutsideRect;
  // Invalidates once with the old rect and once with the new one, so that both the area given up
  // and the area gained are repainted.
  OutsideRect = saved;
  Invalidate();
  OutsideRect = measured;
  InvalidateParentPaintList(this);
  Invalidate();
}

void TVectorWheel::GetCentre(TSinglePoint& Centre, Single& Radius) {
  Radius = std::min((Width() - 1) / 2.0f, (Height() - 1) / 2.0f);
  Centre.X = (Width() - 1) / 2.0f;
  // Using the radius as Y keeps the knob at the top of a control that is taller than wide: 101 by
  // 120 gives radius 50 and centre 50, 50.
  Centre.Y = Radius;
}

TSinglePoint TVectorWheel::PointAt(Single R, Single A) {
  const Single cy = std::min(Width(), Height()) / 2.0f;
  // The sine is subtracted because angles grow anticlockwise while Y grows downwards.
  return TSinglePoint{Width() / 2.0f + R * std::cos(A), cy - R * std::sin(A)};
}

// The ends are not sorted: a plain arc runs from the larger angle to the smaller one, and a
// centred arc may run either way from the middle of the travel, which lies straight up.
void TVectorWheel::ArcForFraction(Single& ArcStart, Single& ArcEnd, Single HalfWidth, Single Fraction) {
  const Single s = Sweep();
  const Single a = StartAngle - s * Fraction;
  if (Options.Contains(wwEndless) && StartAngle == EndAngle) {
    ArcStart = a - HalfWidth;
    ArcEnd = a + HalfWidth;
  } else if (Options.Contains(wwCentered)) {
    ArcStart = StartAngle - s / 2;
    ArcEnd = a;
  } else if (Options.Contains(wwRight)) {
    ArcStart = a;
    ArcEnd = EndAngle - 2 * kPi;
  } else {
    ArcStart = StartAngle;
    ArcEnd = a;
  }
}

Integer TVectorWheel::GetPauseStepMode() {
  if (PauseSteps.empty() || PauseStepStyle == VWPS_InRuler || PauseStepStyle == VWPS_None) return 0;
  return IgnorePauses ? 1 : 2;
}

void TVectorWheel::SetPressed(bool AValue) {
  if (AValue != Pressed) Invalidate();
  TBaseVectorWheel::SetPressed(AValue);
}

// Returns a signed distance that grows towards the edge, or 0 in the middle. With side 80 and
// HotSideY 0, big is 26 and small 10: Pos 5 gives 5 and Pos 75 gives -6. Between the two limits
// the result is 0, or 1 and -1 during a drag.
Integer TVectorWheel::HotSideAt(Integer Pos) {
  StartValue = NoStartValue;  // a knob's repeat has no stop value
  if (!Options.Contains(wwIncMode)) return 0;
  const Integer side = std::min(Width(), Height());
  const Integer top = -HotSideY, bottom = side + HotSideY, span = bottom - top;
  const Integer big = std::max<Integer>(4, span / 3), small = std::max<Integer>(4, span / 8);
  if (Pos < top + big) return std::max<Integer>(top + small - Pos, DragState != 0 ? 1 : 0);
  if (Pos > bottom - 1 - big) return std::min<Integer>(bottom - 1 - small - Pos, DragState != 0 ? -1 : 0);
  return 0;
}

Integer TVectorWheel::ValueAt(Integer X, Integer Y, Integer& AValue) {
  TSinglePoint c;
  Single r;
  GetCentre(c, r);
  const Single angle = AngleOfVector(X - c.X, Y - c.Y);
  Single d = StartAngle - angle;
  if (d < 0) d += 2 * kPi;
  const Single s = Sweep();
  // An empty travel would divide by zero and yields Min instead.
  const Single f = s > 0 ? std::clamp(d / s, 0.0f, 1.0f) : 0.0f;
  AValue = Min + Rnd(((double)Max - Min) * f);
  return Options.Contains(wwNoRightClick) ? 0 : 1;
}

// Shrinking the offsets by the hot sides first turns the disc into a widened shape: with radius 50
// and HotSideX 10, points up to 61 pixels beside the centre hit.
bool TVectorWheel::InHitRegion(Single X, Single Y) {
  TSinglePoint c;
  Single r;
  GetCentre(c, r);
  const Single ax = std::max(0.0f, std::fabs(X - c.X) - HotSideX);
  const Single ay = std::max(0.0f, std::fabs(Y - c.Y) - HotSideY);
  return r + 1 >= std::sqrt(ax * ax + ay * ay);
}

void TVectorWheel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_HITTEST:
      if (!GetPreciseHitTest()) break;
      Message.Result = InHitRegion((Single)GET_X_LPARAM(Message.LParam), (Single)GET_Y_LPARAM(Message.LParam))
                           ? HTCLIENT
                           : HTNOWHERE;
      return;
    case CM_PARENTCOLORCHANGED: {
      TBaseVectorWheel::Dispatch(Message);
      if (!VectorOptions.Contains(vwAutoGearOutColor)) return;
      const TColor back = GetParentBackColor(this);
      const bool gauge = RailStyle == VWR_Gauge || RailStyle == VWR_FlatGauge;
      // The outline has to stand out from what lies behind it: the parent for a gear or a bare
      // cap, the rail for a cap on a gauge.
      if (GearStyle != VWG_None)
        SetGearOutColor(DarkenColorAgainst(GearColor, back, 100, 60));
      else if (gauge)
        SetGearOutColor(DarkenColorAgainst(CapColor, RailColor, 60, 90));
      else
        SetGearOutColor(DarkenColorAgainst(CapColor, back, 60, 60));
      return;
    }
    default:
      break;
  }
  TBaseVectorWheel::Dispatch(Message);
}

// Also derives the highlight, a lighter tone with half as much saturation again, capped at 1.
// Assigning GearOutColor directly would leave the highlight stale.
void TVectorWheel::SetGearOutColor(TColor C) {
  const TColor opaque = C | (TColor)0xFF000000;
  GearOutColor = opaque;
  const TColor light = LightenColor(opaque, (SmallInt)ColorLuminanceShare(C, 112));
  Single h, l, s;
  ColorToHSL(light, h, l, s);
  s = std::min(1.0f, s * 1.5f);
  GearHighlightColor = HSLToColor(h, l, s) | (TColor)0xFF000000;
}

void TVectorWheel::SetRailColor(TColor C) {
  TBaseVectorWheel::SetRailColor(C);
  if (!VectorOptions.Contains(vwAutoGearOutColor))
    SetGearOutColor(DarkenByLuminance(RailColor, 80));
}

void TVectorWheel::SetColor(Integer Index, TColor C) {
  switch (Index) {
    case 0: FillColor = C; break;
    case 1: FillPressedColor = C; break;
    case 2:
      GearColor = C | (TColor)0xFF000000;
      SetGearOutColor(GearOutColor);
      break;
    case 3: CapColor = C; break;
    case 4: CapPressedColor = C; break;
    default: return;
  }
  Invalidate();
}

void TVectorWheel::SetMainColor(TColor C) {
  SetRailColor(C);
  SetColor(2, C);
  SetColor(3, C);
  Invalidate();
}

void TVectorWheel::SetGearStyle(TVectorWheelGearStyle Style) {
  GearStyle = Style;
  Invalidate();
}

void TVectorWheel::RandomizeStyle() {
  PauseStepStyle = (TVectorWheelPauseStepStyle)RandomInt(6);
  // Raising 0 to 1 leaves out style 0 and makes style 1 twice as likely as the others.
  RailStyle = (TVectorWheelRailStyle)std::max<Integer>(1, RandomInt(11));
  SetGearStyle((TVectorWheelGearStyle)RandomInt(4));
  GearTexture = (TVectorWheelGearTexture)RandomInt(12);
  CapStyle = (TVectorWheelCapStyle)std::max<Integer>(2, RandomInt(23));
  // This rail goes with one cap only, so another cap turns it into a gauge.
  if (RailStyle == VWR_RulerInDorsk && CapStyle != VWC_BevelledDorsk) RailStyle = VWR_Gauge;
  PointerStyle = (TVectorWheelPointerStyle)RandomInt(9);
  VectorOptions >> vwPointerOnCap >> vwFillRuler;
  if (RandomInt(2)) VectorOptions << vwPointerOnCap;
  if (RandomInt(2)) VectorOptions << vwFillRuler;
  GearSize = RailStyle == VWR_Line ? 1.0f : 0.9f - 0.2f * RandomUnit();
  CapSize = 1 - 0.2f * RandomUnit();
  DentSize = 0.3f * RandomUnit();
  PointerDentSize = RandomUnit();
  DentGap = 2 * RandomUnit() - 1;
  const Integer big = RandomInt(8) + 1;
  const Integer small = 16 / big;
  const Integer pick = RandomInt(6);
  const Integer shape = pick == 0 ? 1 : pick == 1 ? 2 : 0;
  BuildRulerSteps(big, small, shape);
  SetColor(0, HSLToColor(RandomUnit(), 0.5f + 0.3f * RandomUnit(), 0.9f));
  SetColor(1, LightenColor(FillColor, 64));
  if (RailStyle == VWR_RulerInDorsk) {
    SetRailColor(CapColor);
    SetRailRingColor(CapColor);
  }
  DentCount = (TVectorWheelDentCount)(RandomInt(10) + 3);
}

void TVectorWheel::SetCache(Integer Mode) {
  // Bit 0x80 marks a bitmap that this object owns and must delete.
  if (CacheMode & 0x80) delete CacheDIB;
  CacheMode = 0;
  CacheDIB = nullptr;
  if (Mode <= 0) return;
  TRect r;
  GetRect_Outside(r);
  Caching = true;
  const TVectorWheelPointerStyle pointer = PointerStyle;
  const TVectorWheelPauseStepStyle marks = PauseStepStyle;
  const Single glow = GlowLevel;
  // The pointer and the pause marks are hidden to keep them out of the static layer, and the glow
  // is fixed at full or none. All three are restored after painting.
  PointerStyle = VWP_None;
  PauseStepStyle = VWPS_None;
  GlowLevel = Mode == 2 ? 1.0f : 0.0f;
  auto* dib = new TDIBmp(r.Width(), r.Height(), 32, true);
  dib->FillRect(TRect{0, 0, r.Width(), r.Height()}, 0, 256);
  PaintControlToDIB(this, dib, -r.Left, -r.Top);
  // Records where the bitmap lies relative to the control, since it covers the outside rect and
  // may start at negative coordinates.
  dib->TrimLeft = r.Left;
  dib->TrimTop = r.Top;
  dib->TrimTransparentEdges();
  dib->FreeVectorContext();
  PointerStyle = pointer;
  PauseStepStyle = marks;
  GlowLevel = glow;
  CacheDIB = dib;
  CacheMode = Mode | 0x80;
  Caching = false;
}
