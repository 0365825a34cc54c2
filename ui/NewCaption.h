// The caption bar of the frameless forms: aligned to the top of its form, it
// paints the form's caption with a vector font, blends its colours with the
// form's focus level (Activity) and moves the form when dragged. On a
// vector form it hands drags and gestures to the form's own drag.
#pragma once
#include "ui/QuickControls.h"

class TUnpaintedWPForm;

enum TNewCaptionStyle { CS_Normal, CS_OwnerDraw, CS_Sober, CS_SoberAlt };
enum TNewCaptionOption { NC_NoTextAnim };
typedef TSet<TNewCaptionOption> TNewCaptionOptions;

class TNewCaption : public TQuickCustomControl {
 public:
  explicit TNewCaption(TComponent* AOwner);
  ~TNewCaption() override;

  TColor ActiveColor() const { return FActiveColor; }
  TColor InactiveColor() const { return FInactiveColor; }
  TColor TextActiveColor() const { return FTextActiveColor; }
  TColor TextInactiveColor() const { return FTextInactiveColor; }
  void SetActiveColor(TColor Value);
  void SetInactiveColor(TColor Value);
  void SetTextActiveColor(TColor Value);
  void SetTextInactiveColor(TColor Value);
  TNewCaptionStyle Style() const { return FStyle; }
  // The sober styles make the bar transparent; CS_Sober takes the form's colour.
  void SetStyle(TNewCaptionStyle Value);
  Integer TextLeft() const { return FTextLeft; }
  Integer TextTop() const { return FTextTop; }
  void SetTextLeft(Integer Value);
  void SetTextTop(Integer Value);
  Integer TextRightGap = 0;  // the text area's right edge from the bar's

  TNewCaptionOptions Options;
  bool EasyMove = true;  // dragging the bar moves the form
  TNotifyEvent OnPaint;  // after the bar painted
  Single Activity = 0;   // the form's focus level last applied

  // The colours for the form's present activation.
  void UpdateColors();
  // Blends the colours (or, CS_Sober, the paint alpha) for focus level X.
  void SetActivity(Single X);
  // The form the bar is attached to, or nil.
  TUnpaintedWPForm* Form() const { return FForm; }
  // The form goes: the link is dropped.
  void Detach(TUnpaintedWPForm* Form);

  bool CanFocus() override { return false; }
  void Paint() override;
  void Loaded() override;
  void ChangeScale(Integer M, Integer D) override;
  void Dispatch(TMessage& Message) override;
  void DoGesture(const TGestureEventInfo& EventInfo, bool& Handled) override;

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void DblClick() override;

 private:
  TColor FActiveColor = clActiveCaption;
  TColor FInactiveColor = clInactiveCaption;
  TColor FTextActiveColor = clCaptionText;
  TColor FTextInactiveColor = clInactiveCaptionText;
  TNewCaptionStyle FStyle = CS_Normal;
  Integer FTextLeft = 20, FTextTop = 0;
  TUnpaintedWPForm* FForm = nullptr;
};

// The drag of a form that is not a vector form by its caption bar; the
// state is shared by all bars of the process.
void BeginCaptionDrag(Integer X, Integer Y);
void CaptionDragMove(TCustomForm* Form, TNewCaption* Caption, TShiftState Shift, Integer Y, Integer X);
