// The toolkit's value controls: the integer value model (TCustomSelector),
// the behaviour of knobs and faders (TCustomWheel), and the vector-drawn
// slider and knob built on them.
#pragma once
#include <algorithm>
#include <cmath>
#include <vector>

#include "vcl/Delegate.h"
#include "vcl/Types.h"
#include "ui/QuickControls.h"
#include "vcl/Controls.h"

enum THighVisibilityMode : Byte { HV_Off, HV_Always, HV_OnDown };

// DefaultValue meaning "no default".
const Integer NoDefaultValue = 2147483647;

// --- Bordered control -------------------------------------------------------
#include "graphics/BtnFrames.h"

// A windowed container that keeps a classic border in its non-client area.
// Painted by its paint root it keeps the platform's frame and draws none.

// Border lines of a border style: 0, 1 or 2 (not scaled by the display).
Integer QuickBorderLines(TQuickBorderStyle Style);

class TQuickBorderedControl : public TExtraQuickCustomControl {
 public:
  explicit TQuickBorderedControl(TComponent* AOwner);

  TQuickBorderStyle BorderStyle = TQuickBorderStyle::bsNone;
  Integer BevelDepth = 86;
  TColorShades BorderShades;  // from the parent's back colour and BevelDepth

  void SetBorderStyle(TQuickBorderStyle Value);
  void SetBevelDepth(Integer Value);
  // The client rect; descendants may narrow it.
  virtual void GetInnerRect(TRect& R);
  void Dispatch(TMessage& Message) override;

 private:
  void PaintBorder(TMessage& Message);
};

class TCustomSelector : public TQuickGraphicControl {
 public:
  explicit TCustomSelector(TComponent* AOwner);

  TNotifyEvent OnChange;   // after a notifying set changed the value
  TNotifyEvent OnRelease;  // when a user gesture on the control ends
  Integer Min = 0;
  Integer Max = 0;
  Integer Value = 0;
  Integer DefaultValue = NoDefaultValue;
  THighVisibilityMode HighVisibility = HV_OnDown;
  double InvRange = 0;  // 1 / (Max - Min); 0 for an empty or inverted range

  virtual void SetDefaultValue(Integer AValue);
  virtual void SetMinMax(Integer Index, Integer AValue);  // 0 Min, else Max
  virtual void SetHighVisibility(THighVisibilityMode Mode);
  // Clamps into Min..Max, stores when different, updates the display and,
  // with Notify, fires OnChange when the value changed.
  virtual void SetValueEx(Integer AValue, bool Notify) = 0;
  virtual void ResetToDefault();

  // The property writer of Value: never notifies.
  void SetValue(Integer AValue) { SetValueEx(AValue, false); }
  void SetMin(Integer AValue) { SetMinMax(0, AValue); }
  void SetMax(Integer AValue) { SetMinMax(1, AValue); }
  // (Value - Min) * InvRange.
  double Fraction() const { return (double)((Int64)Value - Min) * InvRange; }
};

// --- knobs and faders: behaviour ---------------------------------------------

struct TTouchPoint;

enum TTrackBarOrientation : Byte { trHorizontal, trVertical };

enum TWheelOption {
  wwAutoSize, wwCentered, wwRight, wwEndless, wwPause, wwRulerPauses, wwRulerPauses_Small, wwShowDisabled,
  wwNoMouseRelocation, wwSmoothing, wwTweakSmoothing, wwBorder, wwNoPress, wwIncMode, wwSliderIncMode,
  wwNeedRelease, wwDelayedChange, wwNoVisSmoothing, wwInvalidateHandle, wwKnobBeforeMask, wwFixedMoveSpeed,
  wwFlipOrientation, wwNoRightClick, wwBigLine, wwShadow
};
typedef TSet<TWheelOption> TWheelOptions;

// What lights the press glow, and how it blinks.
enum TFXWhen : Byte { FX_OnPress, FX_OnOver, FX_OnDemand };
enum TFXBlink : Byte { FX_NoBlink, FX_BlinkOnPress, FX_BlinkOnOver };

typedef Word TSlowMotionDiv;  // 1..256

// StartValue while no stop value is set.
const Integer NoStartValue = 2147483647;

// The behaviour of every knob and fader, without drawing: drags (on a fine
// position with dead zones at pause steps), the mouse wheel, hot sides and
// side buttons that repeat, touch and gestures; the value shown (smoothed)
// and the press glow for the painting descendants.
class TCustomWheel : public TCustomSelector {
 public:
  explicit TCustomWheel(TComponent* AOwner);
  ~TCustomWheel() override;

  TCustomWheel* LinkedWheel = nullptr;  // gets the cross-axis movement of a drag; not owned
  Integer HotSideX = 0;                 // client area beyond the left and right edges
  Integer HotSideY = 0;                 // ... beyond the top and bottom edges
  std::vector<Integer> PauseSteps;      // ascending
  Double DisplayValue = 0;              // 0..1 of the range, as painted
  Integer ShiftWheelFactor = 2;
  // 0 idle, -1 touch drag, 1 mouse drag, 2 hot-side repeat, 3 side-button repeat.
  Integer DragState = 0;
  Integer HotSideDir = 0;               // signed step count of the hot side or repeat
  Integer StartValue = 0;               // value at the drag's start; stop value of a repeat
  Single GlowLevel = 0;                 // 0..1
  TCursor SavedCursor = crDefault;
  Double NormScale = 0;                 // 1 / (EndlessMax - Min); 0 when that is <= 0
  Double FinePos = 0;
  Integer MoveSpeed = 32;               // values per pixel * 16
  TTrackBarOrientation Orientation = trVertical;
  TSlowMotionDiv SlowMotionDiv = 4;
  TWheelOptions Options{wwAutoSize};
  bool AtPauseStep = false;
  bool Pressed = false;
  bool IgnorePauses = false;            // Shift or Ctrl at the press
  bool MouseInside = false;
  bool GlowTarget = false;
  TFXWhen FXWhen = FX_OnPress;
  TFXBlink FXBlink = FX_NoBlink;
  TShiftState SlowMotionMask{ssCtrl, ssRight};
  TMouseButton MouseButton = mbLeft;

  // Overridable operations.
  virtual void BeginFineDrag();
  virtual void DragBy(TShiftState Shift, Double Delta);
  virtual void SetDisplayValue(Double AValue);
  // 0 no pause marks, 1 pauses ignored (marks hidden, room kept), 2 marks drawn.
  virtual Integer GetPauseStepMode();
  virtual void VisualChanged();
  virtual void SetPressed(bool AValue);
  // Index 0 the repeat interval, 1 the first delay (ms).
  virtual Integer RepeatTime(Byte Index);
  virtual void RepeatStep(Integer& Interval);
  virtual Integer HotSideAt(Integer Pos);
  virtual void StepBy(Integer Amount);
  // The value under a point for a jump: bit 0 jump there, bit 1 then drag on.
  virtual Integer ValueAt(Integer X, Integer Y, Integer& AValue);
  // Stored sorted ascending.
  virtual void SetPauseSteps(const std::vector<Integer>& Values);

  void Loaded() override;
  void DoTouch() override;
  void DoGesture(const TGestureEventInfo& EventInfo, bool& Handled) override;
  void UpdateClientArea() override;
  void SetDefaultValue(Integer AValue) override;
  void SetMinMax(Integer Index, Integer AValue) override;
  void SetValueEx(Integer AValue, bool Notify) override;
  void ChangeScale(Integer M, Integer D) override;
  void Dispatch(TMessage& Message) override;
  // Input handlers, public so that a control driving wheels can call them.
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;

  void SetOptions(TWheelOptions AValue);
  void SetMouseButton(TMouseButton AValue);
  void SetHotSideX(Integer AValue);
  void SetHotSideY(Integer AValue);
  // A drag of Length physical pixels then moves the value by Fraction of
  // the range; a Length of 0 or less leaves MoveSpeed as it is.
  void SetMoveSpeedForLength(Single Length, Single Fraction);
  bool IsAtPauseStep() const;
  bool IsSmallRange() const { return (Int64)Max - Min < 33; }
  // Max + 1 with wwEndless.
  Int64 EndlessMax() const { return Options.Contains(wwEndless) ? (Int64)Max + 1 : Max; }
  // Wraps into the range with wwEndless; without Smooth the change is shown at once.
  void SetValueWrapped(bool Notify, bool Smooth, Int64 AValue);
  Double NormValue() const { return ((Int64)Value - Min) * NormScale; }
  // Fine-position units of a pause step's dead zone, and of a value.
  Double PauseZone() const { return 20.0 * MoveSpeed * SlowMotionDiv; }
  Double FinePosOf(Int64 V) const { return (Double)((V - Min) * 16 * SlowMotionDiv); }
  void StepToPauseStep(Integer Direction);
  void UpdateHotSideCursor();
  void RepeatTimerTick(TObject* Sender);
  void DelayedReleaseTick(TObject* Sender);
  void UpdateDisplayValue();
  void SmoothFrame();
  void FinishSmoothing();
  void SetGlowTarget(bool Lit);
  void GlowFrame();
  bool CanGlowOnEnter();
  bool DragAxisVertical() const {
    return (Orientation == trVertical) != Options.Contains(wwFlipOrientation);
  }

 private:
  void FireRelease() {
    if (OnRelease) OnRelease(this);
  }
  void TouchMoved(TTouchPoint* P);
  void UndoRefusedPress(TMouseButton Button, bool WasGlowTarget, Single WasGlowLevel, Double WasAnchor);
  Single FTouchLastX = 0, FTouchLastY = 0;  // previous position of the touch drag
};

// Last gesture distance or angle; during a touch-made mouse drag the
// accumulated cross-axis movement. One for all wheels.
extern Double GestureAnchor;
// (repeat interval, first delay) in ms: [0] ranges of 33 or more, [1] smaller.
extern const Integer RepeatTimes[2][2];
// Program cursor ids of the hot sides by orientation and step sign (-1, 0, +1).
extern const TCursor HotSideCursors[2][3];

// --- vector control base ------------------------------------------------------

enum TVectorWheelOption {
  vwPointerOnCap, vwFillRuler, vwReflection, vwSnapRuler, vwSnapHandle, vwFillRail, vwAutoRailColor,
  vwAutoGearOutColor, vwRaiseCap, vwAltRulerPan, vwPointerWithGearColor
};
typedef TSet<TVectorWheelOption> TVectorWheelOptions;

// A ruler tick: Position is the fraction 0..1 of the display range; the
// magnitude of Weight scales the tick, a negative sign marks a big tick.
struct TRulerStep {
  Single Position;
  Single Weight;
};

// Common base of the vector-drawn slider and knob: the ruler, the rail
// colours and the coupling of ruler ticks to pause steps. Draws nothing.
class TBaseVectorWheel : public TCustomWheel {
 public:
  explicit TBaseVectorWheel(TComponent* AOwner);

  TVectorWheelOptions VectorOptions;
  Integer RulerBigSteps = 8;
  Integer RulerSmallSteps = 4;
  TColor RailColor = 0;
  TColor RailRingColor = 0;  // 0x1FFFFFFF: no ring
  std::vector<TRulerStep> RulerSteps;

  virtual void SetRailColor(TColor C);
  virtual void SetRailRingColor(TColor C);
  virtual void RulerStepsChanged();
  // A random look; the descendants give it (nothing calls it).
  virtual void RandomizeStyle() {}
  // The descendants recompute their geometry.
  virtual void LayoutChanged() {}

  // Index 0 RulerBigSteps, 1 RulerSmallSteps; rebuilds the ruler.
  void SetRulerStepCount(Integer Index, Integer AValue);
  // Flags bit 0: ticks grow toward Max; bit 1: strong at both ends.
  void BuildRulerSteps(Integer BigSteps, Integer SmallSteps, Integer Flags);
  // Inserts in ascending order; a step at the same position takes the weight.
  void AddRulerStep(Integer AValue, Single Weight);
  void SetRulerSteps(const std::vector<Integer>& Values, Single Weight);
  // Ticks whose weight is below Threshold (0 the big ones, 1000 all) snap to
  // whole values and become the pause steps, the ends of a bounded range
  // excepted.
  void PauseOnRulerSteps(Single Threshold);
  bool IsRailColorStored() const { return !VectorOptions.Contains(vwAutoRailColor); }

  void SetPauseSteps(const std::vector<Integer>& Values) override;
  void Dispatch(TMessage& Message) override;

 protected:
  void Resize() override;
};

// --- vector slider --------------------------------------------------------------

enum TVectorSliderPauseStepStyle : Byte { VSPS_InRuler, VSPS_None, VSPS_Dot, VSPS_Bar, VSPS_Ruler, VSPS_HorseShoe };
enum TVectorSliderRulerStyle : Byte {
  VSRU_None, VSRU_Transparent, VSRU_RulerIn, VSRU_RulerOut, VSRU_InterFillIn, VSRU_InterFill
};
enum TVectorSliderRailStyle : Byte {
  VSR_None, VSR_Line, VSR_Gauge, VSR_AltGauge, VSR_Carved, VSR_GaugeDarkCenter, VSR_GaugeDarkCenterAlt
};
enum TVectorSliderHandleStyle : Byte {
  VSH_None, VSH_Classic, VSH_ClassicAlt, VSH_ClassicChromed, VSH_Mixer, VSH_Flat, VSH_SoftBumpKnob,
  VSH_ChromeKnob, VSH_ChromeKnob2, VSH_SimpleEqKnob, VSH_PointUp
};
enum TVectorSliderPointerStyle : Byte {
  VSP_None, VSP_CarvedLine, VSP_FullCarvedLine, VSP_CarvedLine2, VSP_Band, VSP_FullBand, VSP_Opening,
  VSP_Opening2, VSP_SideDots, VSP_Grid, VSP_Holes, VSP_ColorLine, VSP_ColorDots
};

// Handed to OnAdjustParams once per paint.
struct TParams_VectorSlider {
  TColor Color;          // the fill colour, opaque
  Single FillFrom, FillTo;  // track span of the value fill
  Single ShadowPx;
};
typedef TDelegate<void(TObject*, TParams_VectorSlider&)> TOnAdjustParams_VectorSlider;
typedef TDelegate<void(TObject*, TColor&, TColor&, TRect&)> TOnAdjustFilling;

// The linear fader: a rail with an optional value fill, a ruler, marks at
// the pause steps and a handle, all vector-drawn. Geometry is worked out in
// track coordinates (x across the track, y along it, as for a vertical
// slider); a horizontal slider maps them with TrackToClient.
class TVectorSlider : public TBaseVectorWheel {
 public:
  explicit TVectorSlider(TComponent* AOwner);
  ~TVectorSlider() override;

  TOnAdjustParams_VectorSlider OnAdjustParams;
  TOnAdjustFilling OnAdjustFilling;
  TVectorSliderPauseStepStyle PauseStepStyle = VSPS_Dot;
  TVectorSliderRulerStyle RulerStyle = VSRU_RulerOut;
  TVectorSliderRailStyle RailStyle = VSR_Line;
  TVectorSliderHandleStyle HandleStyle = VSH_Classic;
  TVectorSliderPointerStyle PointerStyle = VSP_CarvedLine;
  // 0 FillColor, 1 FillPressedColor, 2 HandleColor, 3 HandlePressedColor.
  TColor Colors[4] = {-1, -1, 9932427, 0x1FFFFFFF};
  TColor& FillColor = Colors[0];           // -1: white
  TColor& FillPressedColor = Colors[1];
  TColor& HandleColor = Colors[2];
  TColor& HandlePressedColor = Colors[3];  // 0x1FFFFFFF: no change
  Integer HandleSize = 30;
  Integer RailSize = 2;
  Integer RailPressedSize = 2;
  Single HandleSizeAspect = 0.6f;
  Single HandlePinch = 0;
  Single HandleMiddle = 0.7f;
  Single HandleBorder = 0;
  Single HandleCornerSize = 0;
  Single HandleCornerAspect = 1.0f;
  Single RailOutline = 1.0f;
  Single RulerPan = 0;
  Single ShadowSize = 0.2f;
  Single RulerGap = 2.0f;
  Single RulerFrom = 0, RulerTo = 0;
  TSingleRect RailRect{0, 0, 0, 0};       // across: left, right; travel: top, bottom
  TSingleRect HandleOffsets{0, 0, 0, 0};  // about (rail centre, value position)
  Single TrackStart = 0;
  Single TrackLength = 0;  // negative: values grow toward smaller track y
  Single ShadowPx = 0;
  TRect OutsideRect{0, 0, 0, 0};

  void SetOrientation(TTrackBarOrientation AValue) { Orientation = AValue; }
  using TBaseVectorWheel::SetColor;
  void SetColor(Integer Index, TColor C);
  void SetHandleSize(Integer AValue);
  void SetHandleStyle(TVectorSliderHandleStyle AValue);
  void SetPointerStyle(TVectorSliderPointerStyle AValue);

  void CalcLayout();
  Integer GetTrackLength() const;
  // One track length of drag moves the value by Fraction of the range.
  void FitMoveSpeed(Single Fraction);
  // Resizes the slider so that the track is a whole number of Size-pixel
  // steps; Size 0 takes the track length times Step (written back).
  void SnapTrackLength(Integer& Size, double Step, Single Anchor);
  void GetFillRange(Single& A, Single& B, Single T);
  void GetHandleTrackRect(TSingleRect& R, bool Snap, double T);
  void GetHandleRect(TRect& R);
  void TrackToClient(const TSingleRect& Src, TSingleRect& Dst);

  void Loaded() override;
  void Paint() override;
  void GetRect_Outside(TRect& R) override { R = OutsideRect; }
  void SetDisplayValue(double AValue) override;
  Integer GetPauseStepMode() override;
  void SetPressed(bool AValue) override;
  void RepeatStep(Integer& Interval) override;
  Integer HotSideAt(Integer Pos) override;
  Integer ValueAt(Integer X, Integer Y, Integer& AValue) override;
  void RulerStepsChanged() override;
  void RandomizeStyle() override;
  void LayoutChanged() override { CalcLayout(); }
  void ChangeScale(Integer M, Integer D) override;
  void Dispatch(TMessage& Message) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
};

// --- the rotary knob ---------------------------------------------------------

enum TVectorWheelPauseStepStyle : Byte { VWPS_InRuler, VWPS_None, VWPS_Dot, VWPS_Arc, VWPS_Arrow, VWPS_Ruler };
enum TVectorWheelRailStyle : Byte {
  VWR_None, VWR_RulerIn, VWR_RulerOut, VWR_InterFillIn, VWR_InterFill, VWR_SolidRulerIn, VWR_SolidRulerOut,
  VWR_Gauge, VWR_FlatGauge, VWR_Line, VWR_RulerInDorsk
};
enum TVectorWheelGearStyle : Byte { VWG_None, VWG_Smooth, VWG_Cog, VWG_Dented };
enum TVectorWheelGearTexture : Byte {
  VWGT_Glossy, VWGT_AltGlossy, VWGT_BrightGlossy, VWGT_HardGlossy, VWGT_SmoothGlossy, VWGT_MidGlossy,
  VWGT_LinearGlossy, VWGT_UnderColor, VWGT_Glass, VWGT_Glow, VWGT_Plain, VWGT_BevelledGlossy
};
enum TVectorWheelCapStyle : Byte {
  VWC_None, VWC_Nothing, VWC_SoftBump, VWC_SoftBump2, VWC_GearBumpIn, VWC_GearBumpOut, VWC_GearHole,
  VWC_GearChrome, VWC_SofterBump, VWC_Bevelled, VWC_GearGlow, VWC_GearGlass, VWC_GearOutline, VWC_Chrome,
  VWC_Chrome2, VWC_Chrome3, VWC_Chrome4, VWC_Chrome5, VWC_Chrome6, VWC_ColorRing, VWC_LEDRing,
  VWC_BevelledDorsk, VWC_Flat
};
enum TVectorWheelPointerStyle : Byte {
  VWP_None, VWP_Dot, VWP_GlowDot, VWP_ShortLine, VWP_LongLine, VWP_LongestLine, VWP_BevelledLine, VWP_Hole,
  VWP_LongLineDorsk
};
typedef Byte TVectorWheelDentCount;  // 1..28

// The paint's resolved fill colour, which OnAdjustParams may change.
struct TParams_VectorWheel {
  TColor FillColor;
};
typedef TDelegate<void(TObject*, TParams_VectorWheel&)> TAdjustVectorWheelEvent;
// Sender, Color, sa, ea, a: a second, translucent arc on the gauge rail.
typedef TDelegate<void(TObject*, TColor&, Single&, Single&, Single&)> TGhostVectorCircleEvent;

struct TSinglePoint {
  Single X, Y;
};

// No colour (the platform's clNone).
const TColor VectorWheelNoColor = 0x1FFFFFFF;

// The colour's luminance (0..255) * K / 256, truncated toward zero.
Integer ColorLuminanceShare(TColor C, Integer K);
// C darker on every channel by that share (negative K lightens).
TColor DarkenByLuminance(TColor C, Integer K);

// The rotary knob, drawn with vector shapes and anti-aliased raster discs.
// Angles are mathematical (0 right, pi/2 up); the travel runs clockwise
// from StartAngle (Min) over the top to EndAngle (Max).
class TVectorWheel : public TBaseVectorWheel {
 public:
  explicit TVectorWheel(TComponent* AOwner);
  ~TVectorWheel() override;

  TAdjustVectorWheelEvent OnAdjustParams;
  TRect OutsideRect;  // painted extent, client coordinates
  bool Measuring = false;
  bool Caching = false;
  TVectorWheelPauseStepStyle PauseStepStyle = VWPS_Dot;
  TVectorWheelRailStyle RailStyle = VWR_Gauge;
  TVectorWheelGearStyle GearStyle = VWG_None;
  TVectorWheelGearTexture GearTexture = VWGT_Glossy;
  TVectorWheelCapStyle CapStyle = VWC_SoftBump;
  TVectorWheelPointerStyle PointerStyle = VWP_Dot;
  TColor FillColor = 0x30A8FF;
  TColor FillPressedColor = 0x30A8FF;
  TColor GearColor = 0x4D483F;
  TColor CapColor = 0x4D483F;
  TColor CapPressedColor = VectorWheelNoColor;
  TColor GearOutColor = 0;  // always opaque once derived
  Single GearSize = 0.9f;
  Single CapSize = 1.0f;
  Single DentSize = 0.1f;
  Single PointerDentSize = 0;
  Single DentGap = 0;
  Single GearShadowSize = 0.1f;
  Single CapShadowSize = 0.2f;
  TVectorWheelDentCount DentCount = 7;
  Single StartAngle = 0;
  Single EndAngle = 0;
  TColor GearHighlightColor = 0;
  TDIB* CacheDIB = nullptr;
  Integer CacheMode = 0;  // 1 released look, 2 pressed look; 0x80: CacheDIB owned
  TGhostVectorCircleEvent OnGhostVectorCircle;

  void Loaded() override;
  void Paint() override;
  void GetRect_Outside(TRect& R) override { R = OutsideRect; }
  Integer GetPauseStepMode() override;
  void SetPressed(bool AValue) override;
  Integer HotSideAt(Integer Pos) override;
  Integer ValueAt(Integer X, Integer Y, Integer& AValue) override;
  void SetRailColor(TColor C) override;
  void RandomizeStyle() override;
  void LayoutChanged() override;
  void ChangeScale(Integer M, Integer D) override;
  void Dispatch(TMessage& Message) override;

  // A gap of 2 X pi centred straight down; no repaint.
  void SetAngleGap(Single X);
  void MeasureOutsideRect();
  // The knob's centre and radius in raster coordinates (pixel centres).
  void GetCentre(TSinglePoint& Centre, Single& Radius);
  // The arc a gauge fills for Fraction of the travel.
  void ArcForFraction(Single& ArcStart, Single& ArcEnd, Single HalfWidth, Single Fraction);
  // (cx + r cos a, cy - r sin a) about the paint centre (Width / 2, R0).
  TSinglePoint PointAt(Single R, Single A);
  // The travel's sweep, 2 pi - EndAngle + StartAngle.
  Single Sweep() const;
  // True when Pos lies inside the rounded hit region.
  bool InHitRegion(Single X, Single Y);

  // 0 FillColor, 1 FillPressedColor, 2 GearColor, 3 CapColor, 4 CapPressedColor.
  using TBaseVectorWheel::SetColor;
  void SetColor(Integer Index, TColor C);
  // The Color property: reads CapColor; writing sets rail, gear and cap.
  TColor GetMainColor() const { return CapColor; }
  void SetMainColor(TColor C);
  void SetGearStyle(TVectorWheelGearStyle Style);
  void SetGearOutColor(TColor C);
  // Pre-renders the static layers (1 released, 2 pressed look); 0 frees.
  void SetCache(Integer Mode);

 protected:
  void Resize() override;
};

// --- owner-drawn box and the X/Y/Z pad ----------------------------------------
#include "graphics/BtnFrames.h"  // TQuickBorderStyle

// A box whose content its owner draws (OnPaint) into the control's surface.
class TQuickPaintBox : public TQuickGraphicControl {
 public:
  explicit TQuickPaintBox(TComponent* AOwner);

  TNotifyEvent OnPaint;
  Integer BorderWidth = 0;  // ThinLineWidth x the style's line count; derived
  TQuickBorderStyle BorderStyle = TQuickBorderStyle::bsNone;

  void Paint() override;
  void GetRect_Outside(TRect& R) override;
  void GetRect_Opacity(TRect& R) override;
  void ChangeScale(Integer M, Integer D) override;
  void SetBorderStyle(TQuickBorderStyle Value);
  void UpdateBorderWidth();
};

// Border lines of a style: 0, 1 (the single styles) or 2 (the double ones).
Integer PaintBoxBorderLines(TQuickBorderStyle Style);

enum TQuickXYZBackStyle : Byte { QXYZBS_Default, QXYZBS_None };
enum TQuickXYZCursorStyle : Byte { QXYZCS_Default, QXYZCS_Tesmor, QXYZCS_Quillet, QXYZCS_Brask, QXYZCS_XYZ };
enum TQuickXYZOption { qxyzFingertip, qxyzAbsolute };
typedef TSet<TQuickXYZOption> TQuickXYZOptions;

// Shows and edits a point in three dimensions held by three wheels (X, Y,
// Z; not owned): pointer, wheel and touch input drive the wheels' own drags,
// the cursor is painted where their values project. The pad keeps no value.
class TQuickXYZ : public TQuickPaintBox {
 public:
  explicit TQuickXYZ(TComponent* AOwner);
  ~TQuickXYZ() override;

  TCustomWheel* Selectors[3] = {nullptr, nullptr, nullptr};  // X, Y, Z
  TQuickXYZBackStyle BackStyle = QXYZBS_Default;
  TQuickXYZCursorStyle CursorStyle = QXYZCS_Default;
  TColor ExtraColor = 0;  // kept for owners; not painted
  TColor CursorColor = 4504063;
  TColor CursorPressedColor = 4504063;
  Single PerspectiveFactor = 4.0f / 3;  // scale of the X/Y plane at the farthest Z
  Single CursorScale = 0.9f;            // 96-PPI pixels per unit of the cursor shapes
  Single DragSpan = 2.0f;               // pad sizes of travel over a selector's range
  TQuickXYZOptions Options;
  Integer DragState = 0;  // 0 idle, 1 button or touch drag, 2 middle-button drag
  TSlowMotionDiv SavedSlowMotionDiv = 0;  // the dragged selector's, at the press
  Integer SavedMoveSpeeds[2] = {0, 0};    // X's and Y's, at the press
  Double Phase = 0;                       // radians; 0 while idle
  Double PinchStartDistance = -1;         // -1: no pinch
  Double PinchStartZ = 0;
  Single PressAmount = 0;                 // 0..1
  TRect OutsideGrowth{0, 0, 0, 0};        // extra pixels of the outside rectangle, per side

  TCustomWheel* GetSelector(Integer Index) const { return Index >= 0 && Index < 3 ? Selectors[Index] : nullptr; }
  void SetSelector(Integer Index, TCustomWheel* Selector);
  bool HasZSelector() const { return Selectors[2] != nullptr; }
  // Factor := 2 - 4 X / Width; no repaint.
  void SetPerspective(Single X);
  // The pad position of normalised (X, Y, Z) and the depth factor at Z.
  void ProjectPoint(Single& PX, Single& PY, Single X, Single Y, Single Z, Single& Depth);

  void Paint() override;
  void GetRect_Outside(TRect& R) override;
  void DoTouch() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // The animation-timer frame of the cursor.
  void AnimateCursor();
  // The dragged selector's OnMouseUp during a drag.
  void SelectorMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);

 private:
  TSlowMotionDiv FSavedAxisDivs[2] = {0, 0};  // X's and Y's divisors at the press
  bool FAxisDivsOff = false;                  // the press turned X's and Y's slow motion off
  Integer FDragSpeeds[2] = {0, 0};            // X's and Y's speeds for the drag
  bool FPointerHidden = false;                // the drag hid the mouse pointer
  // Normalised value of a bound selector; Unbound without one.
  static Single Norm(TCustomWheel* S, Single Unbound) { return S ? (Single)S->Fraction() : Unbound; }
  Single NormZ() { return Norm(Selectors[2], 1.0f); }
  // The X/Y plane's scale p at normalised Z (2 without a Z selector) and
  // its depth factor.
  double PlaneScale(Single Z, Single& Depth);
  void JumpTo(Single X, Single Y);
  void SaveMoveSpeeds(Single TrackX, Single TrackY);
  void RestoreMoveSpeeds();
  void KeepDragSpeeds(TCustomWheel* Q);
  void PaintBackground(TDIB* D);
  void PaintCursor(TDIB* D, Single PX, Single PY, Single Depth);
  // The point of the pad (Round(PX), Round(PY)) on the screen, physical.
  TPoint DragPoint(Single PX, Single PY);
};

// --- cell selectors -----------------------------------------------------------

enum TSelectorOption {
  seCanSlide, seNoAutoMax, seAnimate, seEndless, seAltOrder, seMustFit, seCacheCellRect, seMultiImage
};
typedef TSet<TSelectorOption> TSelectorOptions;
typedef Integer TNumCols;  // 1 and up

struct TCellInfo {
  TRect CellRect;  // client coordinates
  Single Fade;     // 0..1, 1 fully highlighted
};

class TStringList;
class TStrings;

// A windowless selector whose value is a cell of a NumCols x NumRows grid:
// clicks, drags and the mouse wheel select a cell, hovering shows its hint.
// It paints nothing, so it can lie over artwork drawn elsewhere.
class TNoPaintSelector : public TCustomSelector {
 public:
  explicit TNoPaintSelector(TComponent* AOwner);
  ~TNoPaintSelector() override;

  TNumCols NumCols = 3;
  TNumCols NumRows = 3;
  Integer CellWidth = 1;   // max(1, Width div NumCols)
  Integer CellHeight = 1;  // max(1, Height div NumRows)
  TSelectorOptions Options;
  TStringList* Hints = nullptr;  // owned; text per cell, by value
  TNotifyEvent OnPaint;          // never fired by this class
  std::vector<TCellInfo> Cells;  // Max + 1 entries once built; empty before

  // Values below 1 are taken as 1.
  void SetNumCols(TNumCols AValue);
  void SetNumRows(TNumCols AValue);
  void SetHints(TStrings* List);
  virtual void UpdateLayout();
  // Only stores: no new layout.
  virtual void SetOptions(TSelectorOptions AValue) { Options = AValue; }
  void BuildCells();
  TRect ComputeCellRect(Integer Index);
  void GetCellInfo(Integer Index, TCellInfo& Info);
  void GetCellRect(Integer Index, TRect& R);
  // The value under a point; NoDefaultValue (MaxInt) for none.
  Integer CellAt(Integer X, Integer Y);
  void InvalidateCell(Integer Index);
  void HandlePointer(Integer X, Integer Y, bool Select);
  // One animation frame of the cell fades.
  void AnimateCellFades();

  void SetValueEx(Integer AValue, bool Notify) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;

 private:
  bool HasCell(Int64 Index) const { return Index >= 0 && Index < (Int64)Cells.size(); }
};

// Sender, the cell's value, its highlight level and its rectangle.
typedef TDelegate<void(TObject*, Integer, Single, const TRect&)> TOnPaintCell_PaintBoxSelector;

// A cell selector painted by its owner: OnPaint for the whole control, then
// OnPaintCell once per cell, the selected cell last.
class TPaintBoxSelector : public TNoPaintSelector {
 public:
  explicit TPaintBoxSelector(TComponent* AOwner);

  TNotifyEvent OnPaint;
  TOnPaintCell_PaintBoxSelector OnPaintCell;

  void Paint() override;

 protected:
  void Resize() override;
};

// --- labels and bevels ------------------------------------------------------

enum TQuickLabelStyle : Byte { QL_Square, QL_Rounded, QL_RoundedTop, QL_RoundedBottom, QL_RoundedSubtle };
enum TQuickLabelOption {
  loAutoSize, loAutoWidth, loKeepInside, loVCenter, loVCenterUpper, loWordWrap, loEndEllipsis, loPathEllipsis,
  loTransparent, loNoFlicker, loNoClicks, loShowDisabled, loNoMoveUp, loHCenter
};
typedef TSet<TQuickLabelOption> TQuickLabelOptions;

// A windowless text label drawn with the toolkit's font engine: a
// background shape, auto width and height, and text that may paint beyond
// the bounds (the outside rect).
class TQuickLabel : public TQuickGraphicControl {
 public:
  explicit TQuickLabel(TComponent* AOwner);

  TQuickLabelStyle Style = QL_Square;
  Integer TextFlags = 0x8000;  // the font engine's layout flags
  Integer TextAlpha = 272;
  TRect OutsideRect;  // local coordinates
  TQuickLabelOptions Options{loAutoSize};
  TAlignment Alignment = taLeftJustify;
  TTextLayout Layout = tlTop;  // stored and repainted only

  void SetOptions(TQuickLabelOptions Value);
  void SetAlignment(TAlignment Value);
  void SetStyle(TQuickLabelStyle Value);
  void SetLayout(TTextLayout Value);
  void TextChanged();
  void AdjustBounds();
  void UpdateOutsideRect();

  void Paint() override;
  void Loaded() override;
  void ChangeScale(Integer M, Integer D) override;
  void GetRect_Outside(TRect& R) override { R = OutsideRect; }
  void Dispatch(TMessage& Message) override;

 protected:
  void Resize() override;
};

enum TVectorBevelStyle : Byte {
  VB_Single, VB_OpaqueSingle, VB_Plain, VB_ShadowSplit_Up, VB_ShadowSplit_Down, VB_PlainRounded,
  VB_OpaqueDouble, VB_OpaqueDoubleRounded, VB_OpaqueSingleRounded, VB_PlainRoundedTop, VB_PlainRoundedBottom,
  VB_PlainRoundedGradient
};

// A windowless separator or frame in one of twelve vector looks; it takes
// no mouse input.
class TVectorBevel : public TQuickGraphicControl {
 public:
  explicit TVectorBevel(TComponent* AOwner);
  TVectorBevelStyle Style = VB_OpaqueSingle;
  void SetStyle(TVectorBevelStyle Value);
  void Paint() override;

 private:
  void PaintSoftLine(TDIB* DIB, uint32_t C, bool Up);
};

// --- Relative drag ----------------------------------------------------------
// One program-wide drag that hides the pointer, reads mouse movement as
// deltas and wraps the pointer inside the monitor, so a drag never meets the
// screen's edge. Drags begun by touch or pen never move the pointer and
// scale their deltas by 3.

// EndlessDragStart.X while no drag runs.
const Integer NoEndlessDrag = 2147483647;

extern TPoint EndlessDragStart;   // where the drag began (physical screen)
extern TPoint EndlessDragLast;    // last position the drag saw
extern TPoint EndlessDragDelta;   // last movement (last - current) * EndlessDragScale
extern TShiftState EndlessDragShift;
extern Integer EndlessDragScale;  // 1 mouse, 3 touch or pen
extern TRect EndlessDragWrap;     // the pointer wraps when it leaves this

// Starts a drag when none runs; false (and nothing done) while one runs.
// A failure while setting up ends the drag silently, pointer shown.
bool BeginEndlessDrag(TControl* Control, TPoint ScreenPoint, TShiftState Shift);
// Reads the pointer into EndlessDragDelta and wraps it.
void UpdateEndlessDrag();
// Puts the pointer back (mouse drags), shows it; false when no drag runs.
bool EndEndlessDrag();
// Puts the pointer at a physical screen point, as the end of a drag does.
bool PutDragCursorPos(const TPoint& P);
// A screen point of Control's top-level window in physical coordinates;
// unchanged where the system has no such scale. False when it fails.
bool ToPhysicalDragPoint(TControl* Control, TPoint& P);

// --- Shared interface preferences ---------------------------------------------

// The "High Visibility" preference, read once at start-up.
extern bool HighVisibilityEnabled;

// Stores the smoothing factor (256 = 1.0; 0 or less: no display smoothing)
// and recomputes the per-frame smoothing coefficient.
void SetSmoothingFactor(Integer S);
// Stores the fancy-animations level (below 1: no animations).
void SetFancyAnimations(Integer L);
void SetMenuTransparency(bool B);
void ReadHighVisibility();
