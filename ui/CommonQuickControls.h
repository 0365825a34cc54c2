// The integer value model of the toolkit's value controls (TCustomSelector)
// and the value-holding part of the knobs and sliders built on it.
#pragma once
#include "vcl/Delegate.h"
#include "vcl/Types.h"
#include "ui/QuickControls.h"
#include "vcl/Controls.h"
#include <algorithm>
#include <cmath>
#include <vector>

enum THighVisibilityMode : Byte { HV_Off, HV_Always, HV_OnDown };

// DefaultValue meaning "no default".
const Integer NoDefaultValue = 2147483647;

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

// The behaviour of knobs and faders. Only the value contract is here; drags,
// the mouse wheel, pause steps and display smoothing come with the rest of
// the toolkit.

// ==== wheel declarations the vector controls build on (begin) ====
// The smallest forms of the wheel's fields and operations that the vector
// slider and knob read or override; the full wheel behaviour replaces this
// block.
enum TTrackBarOrientation : Byte { trHorizontal, trVertical };
enum TWheelOption {
  wwAutoSize, wwCentered, wwRight, wwEndless, wwPause, wwRulerPauses, wwRulerPauses_Small, wwShowDisabled,
  wwNoMouseRelocation, wwSmoothing, wwTweakSmoothing, wwBorder, wwNoPress, wwIncMode, wwSliderIncMode,
  wwNeedRelease, wwDelayedChange, wwNoVisSmoothing, wwInvalidateHandle, wwKnobBeforeMask, wwFixedMoveSpeed,
  wwFlipOrientation, wwNoRightClick, wwBigLine, wwShadow
};
typedef TSet<TWheelOption> TWheelOptions;
enum TFXWhen : Byte { FX_OnPress, FX_OnOver, FX_OnDemand };
enum TFXBlink : Byte { FX_NoBlink, FX_BlinkOnPress, FX_BlinkOnOver };
// ==== wheel declarations the vector controls build on (end) ====

class TCustomWheel : public TCustomSelector {
 public:
  explicit TCustomWheel(TComponent* AOwner) : TCustomSelector(AOwner) {}
  void SetValueEx(Integer AValue, bool Notify) override;

  Integer MoveSpeed = 0;
  Integer SlowMotionDiv = 0;

  // ==== wheel declarations the vector controls build on (begin) ====
  std::vector<Integer> PauseSteps;  // ascending
  double DisplayValue = 0;          // fraction 0..1 the painting shows
  Integer DragState = 0;
  Integer HotSideDir = 0;
  Integer StartValue = 0;  // NoDefaultValue: none
  Single GlowLevel = 0;
  double NormScale = 0;  // 1 / (EndlessMax - Min); 0 when that is <= 0
  TTrackBarOrientation Orientation = trVertical;
  TWheelOptions Options{wwAutoSize};
  bool Pressed = false;
  bool IgnorePauses = false;
  TFXWhen FXWhen = FX_OnPress;
  TFXBlink FXBlink = FX_NoBlink;

  virtual void SetDisplayValue(double AValue) {
    DisplayValue = AValue;
    VisualChanged();
  }
  virtual Integer GetPauseStepMode() { return 0; }
  virtual void VisualChanged() { Invalidate(); }
  virtual void SetPressed(bool AValue) { Pressed = AValue; }
  virtual void RepeatStep(Integer& /*Interval*/) {}
  virtual Integer HotSideAt(Integer /*Pos*/) {
    StartValue = NoDefaultValue;
    return 0;
  }
  virtual Integer ValueAt(Integer /*X*/, Integer /*Y*/, Integer& /*AValue*/) { return 0; }
  virtual void SetPauseSteps(const std::vector<Integer>& Values) {
    PauseSteps = Values;
    std::sort(PauseSteps.begin(), PauseSteps.end());
    Invalidate();
  }
  void SetMinMax(Integer Index, Integer AValue) override {
    TCustomSelector::SetMinMax(Index, AValue);
    const double d = (double)EndlessMax() - (double)Min;
    NormScale = d <= 0 ? 0.0 : 1.0 / d;
  }
  Int64 EndlessMax() const { return (Int64)Max + (Options.Contains(wwEndless) ? 1 : 0); }
  double NormValue() const { return (double)((Int64)Value - Min) * NormScale; }
  bool IsAtPauseStep() const { return std::find(PauseSteps.begin(), PauseSteps.end(), Value) != PauseSteps.end(); }
  // A Length of 0 or less leaves MoveSpeed as it is.
  void SetMoveSpeedForLength(Single Length, Single Fraction) {
    if (!(Length > 0)) return;
    const double f = GetControlDispMetrics(this)->TrueScaleFactor;
    MoveSpeed = (Integer)std::nearbyint(((double)Max - Min) * 16 * f * Fraction / Length);
  }
  // ==== wheel declarations the vector controls build on (end) ====
};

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

// The rotary knob.
class TVectorWheel : public TBaseVectorWheel {
 public:
  explicit TVectorWheel(TComponent* AOwner) : TBaseVectorWheel(AOwner) {}
  // 0 FillColor, 1 FillPressedColor.
  TColor Colors[2] = {-1, -1};
  using TBaseVectorWheel::SetColor;
  void SetColor(Integer Index, TColor C);
  bool Endless = false;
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
