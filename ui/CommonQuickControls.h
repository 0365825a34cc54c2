// The integer value model of the toolkit's value controls (TCustomSelector)
// and the value-holding part of the knobs and sliders built on it.
#pragma once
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

// The behaviour of knobs and faders. Only the value contract is here; drags,
// the mouse wheel, pause steps and display smoothing come with the rest of
// the toolkit.
class TCustomWheel : public TCustomSelector {
 public:
  explicit TCustomWheel(TComponent* AOwner) : TCustomSelector(AOwner) {}
  void SetValueEx(Integer AValue, bool Notify) override;

  Integer MoveSpeed = 0;
  Integer SlowMotionDiv = 0;
};

// Common base of the vector-drawn slider and knob: the rail colour.
class TBaseVectorWheel : public TCustomWheel {
 public:
  explicit TBaseVectorWheel(TComponent* AOwner) : TCustomWheel(AOwner) {}
  TColor RailColor = -1;  // -1: automatic
  void SetRailColor(TColor C);
};

// The linear fader.
class TVectorSlider : public TBaseVectorWheel {
 public:
  explicit TVectorSlider(TComponent* AOwner) : TBaseVectorWheel(AOwner) {}
  // 0 FillColor, 1 FillPressedColor, 2 HandleColor, 3 HandlePressedColor.
  TColor Colors[4] = {-1, -1, -1, -1};
  using TBaseVectorWheel::SetColor;
  void SetColor(Integer Index, TColor C);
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
