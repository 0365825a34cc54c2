// The windowless base control of the toolkit: a flag word, the display
// metrics its canvas carries, a client area that may reach into the
// margins, and the dimming state. Descendants override Paint.
#pragma once
#include "vcl/Controls.h"
#include "vcl/SysTypes.h"
#include "vcl/Types.h"
#include "ui/QuickDispMetrics.h"

// Flag word bits of the base controls.
const Integer qcfNoFlicker = 0x01;
const Integer qcfTransparent = 0x08;
const Integer qcfDesignHit = 0x100;
const Integer qcfSolid = 0x200;
const Integer qcfTouchTarget = 0x400;
const Integer qcfPreciseHitTest = 0x800;
const Integer qcfNoScroll = 0x1000;
const Integer qcfHotMargins = 0x2000;

class TQuickGraphicControl : public TGraphicControl {
 public:
  explicit TQuickGraphicControl(TComponent* AOwner);
  ~TQuickGraphicControl() override;

  Integer Flags = qcfSolid | qcfTouchTarget;
  Single DimFactor = 0;  // magnitude: amount of dimming; sign: direction of a running fade
  TRect ClientArea;
  // The display metrics of the control's canvas: the 96-PPI metrics until
  // the control is placed into a toolkit window.
  TDispMetrics* DispMetrics;
  // Number of repaint requests since creation.
  Integer InvalidateCount = 0;

  void Invalidate() override;
  void Paint() override {}
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  TRect GetClientRect() override { return ClientArea; }
  void Dispatch(TMessage& Message) override;
  virtual void UpdateClientArea();

  bool GetNoFlicker() const { return (Flags & qcfNoFlicker) != 0; }
  void SetNoFlicker(bool Value) { SetFlag(qcfNoFlicker, Value); }
  bool GetTransparent() const { return (Flags & qcfTransparent) != 0; }
  void SetTransparent(bool Value) { SetFlag(qcfTransparent, Value); }
  bool GetSolid() const { return (Flags & qcfSolid) != 0; }
  // A control without Solid takes no standard mouse events.
  void SetSolid(bool Value);
  bool GetPreciseHitTest() const { return (Flags & qcfPreciseHitTest) != 0; }
  void SetPreciseHitTest(bool Value) { SetFlag(qcfPreciseHitTest, Value); }
  bool GetNoScroll() const { return (Flags & qcfNoScroll) != 0; }
  void SetNoScroll(bool Value) { SetFlag(qcfNoScroll, Value); }
  bool GetHotMargins() const { return (Flags & qcfHotMargins) != 0; }
  void SetHotMargins(bool Value);
  bool GetShowDisabled() const { return DimFactor > 0; }

 private:
  void SetFlag(Integer Bit, bool Value);
};

void SetControlFlags(TQuickGraphicControl* Control, Integer NewFlags);
TDispMetrics* GetControlDispMetrics(const TQuickGraphicControl* Control);

// The long part of a hint: the text after the first "|" (all of it without one).
String GetLongHint(const String& Hint);
