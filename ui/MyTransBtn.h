// The toolkit's button: a windowless control with the selector's value
// model (0 up, 1 down), a glyph strip with down, disabled and hover images,
// a caption, a classic or vector frame, toggle and push behaviour, popup
// menus opened from the button, an accelerator, touch input and the FX
// highlight animation on the shared animation timer. Descendants: the
// published push button, two check boxes and the caption-bar system button.
#pragma once
#include "foundation/AnimTimerClient.h"  // the animation-timer client, for the button's users
#include "graphics/BmpLists.h"
#include "graphics/BtnFrames.h"
#include "graphics/DIBmp.h"
#include "ui/CommonQuickControls.h"
#include "ui/QuickPopup.h"

typedef uint16_t TFXSpeed;
enum TFXType : Byte { FX_None, FX_Blend, FX_Color, FX_HRasterBlend };
// TFXWhen and TFXBlink: ui/CommonQuickControls.h (the wheels use them too).

// FXLevel of a fully lit button.
constexpr Integer FXFull = 12288;

enum TTransBtnOption {
  tbDirectClick, tbNoRelease, tbNoLostFocus, tbShowPressed, tbShowDisabled, tbOnOver, tbHasDownGlyph,
  tbHasDisabledGlyph, tbHasOnOverGlyph, tbAutoOnOverGlyph, tbAutoDisabledGlyph, tbAutoSize, tbBorder,
  tbFocusParent, tbTransparent, tbOwnPopupProp, tbFlatCornersOnPopup, tbHiddenAnim, tbDownArrow, tbHighlight,
  tbCanEdit, tbSplitList, tbGlyphFromValue, tbNoText, tbLeftPopupAlign, tbTextFillWidth, tbTextCenterUpper,
  tbTextCenterGlyph, tbTextMidEllipsis, tbNoAutoMargins, tbTrashGlyph, tbLightenCaption
};
typedef TSet<TTransBtnOption> TTransBtnOptions;
enum TTransBtnOption2 { tbStayDown, tbSorted, tbNoTree, tbKeepStateOnPopup };
typedef TSet<TTransBtnOption2> TTransBtnOptions2;

typedef Integer TNumGlyphs;
typedef TDelegate<void(TObject* Sender, TPoint& P)> TBeforePopup;
typedef TDelegate<void(TObject* Sender, Integer ThisValue, String& ThisText)> TOnVectorDigiGetText;

class TCustomQuickBtn : public TCustomSelector {
 public:
  explicit TCustomQuickBtn(TComponent* AOwner);
  ~TCustomQuickBtn() override;

  // --- introduced virtual operations ---
  virtual void SetDown(bool Value);
  virtual void PaintGlyph(const TRect& R);

  // --- fields, in declaration order ---
  TNotifyEvent OnPaint;
  TNotifyEvent OnPaintCaption;  // replaces the caption's painting
  Integer Spacing = 2;
  TColor ExtraColor = 0;
  TDIBmp* OwnGlyph = nullptr;
  TDIBmp* SharedGlyph = nullptr;  // not owned
  Integer GlyphWidth = 0, GlyphHeight = 0;
  TCustomQuickBtn* SourceButton = nullptr;
  Integer ILIndex = 0;
  Integer DownIndex = 0, DisabledIndex = 0, OverIndex = 0;
  Single ArrowSpin = 0;
  Single Pulse = 0;
  TFXSpeed FXAttack = 85;
  TFXSpeed FXRelease = 64;
  Integer FXLevel = 0;
  bool FXTarget = false;
  TFXType FXType = FX_None;
  TFXWhen FXWhen = FX_OnPress;
  TFXBlink FXBlink = FX_NoBlink;
  // TopLeft, TopRight, BottomRight, BottomLeft (TBtnCornerStyle).
  Byte Corners[4] = {BC_Square, BC_Square, BC_Square, BC_Square};
  TBtnFrameStyle Style = FS_Bitmap;
  TTextAlign TextAlign = ttaCenter;
  TTransBtnOptions Options{tbHasDownGlyph, tbAutoSize};
  TTransBtnOptions2 Options2{tbStayDown};
  TQuickBorderStyleEx BorderStyleEx{bsxDouble};
  Byte PressState = 2;  // 2: no press; else Ord(Down) when the press began
  bool Down = false;
  Byte AccelKey = 255;  // 255: no accelerator at all
  bool Hovered = false;
  bool BlinkOnce = false;
  bool OutsideRectFixed = false;
  TPopupAlign PopupAlign = Popup_Right;
  TMouseButton PopupButton = mbRight;
  TBeforePopup BeforePopup;
  TOnVectorDigiGetText OnGetText;
  Byte DownOrd = 0;
  TColorShades ShadeColors;
  TRect FixedOutsideRect{0, 0, 0, 0};  // the outside rect while OutsideRectFixed

  // --- operations other units call ---
  void SetDownAndClick(bool ADown, bool DoClick);
  void SetHighlight(bool Lit, bool Flash);
  void OpenPopup(bool AtCursor);
  Integer GetTextWidth();
  Integer GetCaptionWidth() { return GetTextWidth(); }
  TQuickBorderStyle GetBorderStyle() const { return BorderStyleFromEx(BorderStyleEx); }
  void SetBorderStyle(TQuickBorderStyle Value);
  void SetStyle(TBtnFrameStyle Value);
  void SetSpacing(Integer Value);
  void SetTextAlign(TTextAlign Value);
  void SetCornerStyle(Integer Index, TBtnCornerStyle Value);
  void SetAllCorners(TBtnCornerStyle Value);
  void SetOptions(TTransBtnOptions Value);
  void SetFXType(TFXType Value);
  void SetDownNoFX(bool ADown);
  void RestartFX();
  void StartArrowSpin();
  void ApplyDownArrowDefaults();
  void SetHover(bool Over);
  void ShowPopup(TPopupMenu* Menu, TPopupAlign Align, Integer PopupFlags);
  void PopupMenuAt(TPopupMenu* Menu, TPoint P, TMouseButton Button);
  // Glyphs: reading Glyph creates the own strip.
  TDIBmp* Glyph();
  TDIBmp* CurrentGlyph() const { return SharedGlyph ? SharedGlyph : OwnGlyph; }
  void SetGlyph(TDIBmp* Value);
  TNumGlyphs NumGlyphs() const;
  void SetNumGlyphs(TNumGlyphs Value);
  TDIBmpList* BmpList() const { return FBmpList; }
  void SetBmpList(TDIBmpList* Value);
  void UpdateGlyphs();
  void ShrinkToGlyph();
  void DropGlyph();
  // The current image index of the glyph strip (FX_None, FX_Color).
  Integer CurrentGlyphIndex();

  // --- painting (MyTransBtn_Paint.cpp) ---
  void PaintTo(TRect R);
  TRect GetGlyphRect(const TRect& R);
  TPoint GetPressOffset();
  Single GetFXAmount() const { return (Single)FXLevel / FXFull; }
  Integer GetBorderWidth();
  void GetFrameShape(TFrameShape& Shape, const TSingleRect& R);
  // Rect is the content rect, GR the glyph rect.
  void PaintCaption(TQFRect CR, const TRect& GR, TColor C);
  // The caption's layout flags (measure bit included) and its text rect.
  Integer CaptionLayout(TQFRect& CR, const TRect& GR);
  TColor CaptionColor();
  // The font colour as RGB.
  TColor FontColor();
  bool IsVectorStyle() const { return Style >= FS_VectorTransparent; }

  // --- overrides ---
  void Loaded() override;
  void DoTouch() override;
  void Paint() override;
  void UpdateClientArea() override;
  void GetRect_Outside(TRect& R) override;
  void SetHighVisibility(THighVisibilityMode Mode) override;
  void SetValueEx(Integer AValue, bool Notify) override;
  void ChangeScale(Integer M, Integer D) override;
  TPopupMenu* GetPopupMenu() override;
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Click() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

 protected:
  void DoContextPopup(TPoint MousePos, bool& Handled) override;
  void StepFX();
  void GlyphChanged(TObject* Sender);
  void StylePopupWindow(TObject* Sender, TQuickPopupMenuWindow* Window);
  bool CanAnimate();
  bool IsDuplicateTouch(TShiftState Shift);
  bool PreciseHit(Integer X, Integer Y);
  void FollowSourceButton();
  void PaintArrow(TQFRect& CR, const TRect& GR, TColor C);

  TDIBmpList* FBmpList = nullptr;
  TCustomQuickBtn* FGlyphSource = nullptr;  // whose glyph SharedGlyph is
  TOnOpenWindow FSavedOpenWindow;  // the menu's own callback while StylePopupWindow is installed
};

class TQuickBtn : public TCustomQuickBtn {
 public:
  explicit TQuickBtn(TComponent* AOwner) : TCustomQuickBtn(AOwner) {}
  void SetDown(bool Value) override;
  bool StayDown() const { return Options2.Contains(tbStayDown); }
  void SetStayDown(bool Value) {
    if (Value) Options2 << tbStayDown;
    else Options2 >> tbStayDown;
  }
};

class TQuickCheckBox : public TCustomQuickBtn {
 public:
  explicit TQuickCheckBox(TComponent* AOwner);
  void SetDown(bool Value) override;
  bool Checked() const { return Down; }
  void SetChecked(bool Value) { SetDown(Value); }
};

enum TVectorCheckBoxCheckStyle : Byte {
  VCS_RoundLed, VCS_RoundLed2, VCS_Flat, VCS_FlatRound, VCS_RectangleLed, VCS_RectangleLedVert, VCS_Pelmar,
  VCS_RoundLed3
};

// ExtraColor of a vector check box without an outline colour of its own.
constexpr TColor NoExtraColor = 0x1FFFFFFF;

class TVectorCheckBox : public TQuickCheckBox {
 public:
  explicit TVectorCheckBox(TComponent* AOwner);
  Integer CheckSize = 0;  // 0: automatic
  TVectorCheckBoxCheckStyle CheckStyle = VCS_RoundLed;
  TColor CheckOffColor = 0x4B4841;
  TColor CheckOnColor = 0x2850E8;
  TColor CheckGlossColor = 0xE0FFFF;

  void PaintGlyph(const TRect& R) override { PaintFrame(R); }
  void PaintFrame(const TRect& R);
  void UpdateCheckSize();
  void Loaded() override;
  void ChangeScale(Integer M, Integer D) override;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

 private:
  void PaintLens(TDIB* DIB, Single X0, Single Y0, Single O, uint32_t Mix, uint32_t Gloss);
  void PaintFlat(TDIB* DIB, const TRect& R, Single X0, Single Y0, bool Circle);
  void PaintBar(TDIB* DIB, const TRect& R, Single cx, Single cy, bool Vertical, uint32_t Mix, uint32_t Outline);
};

enum TSysCommand : Byte { scNone, scSystemMenu, scMinimize, scMaximize, scCaptionize, scHelp, scClose, scModalOk };

// The toolkit forms' Maximized and Captionized writers, set by the forms'
// unit; nil while it is absent, and the two commands then do nothing.
// Animate applies to the captionized state only.
extern void (*SysBtnToggleMaximized)(TCustomForm* Form);
extern void (*SysBtnToggleCaptionized)(TCustomForm* Form, bool Animate);

class TSysBtn : public TQuickBtn {
 public:
  explicit TSysBtn(TComponent* AOwner);
  TSysCommand SysCommand = scSystemMenu;
  void SetSysCommand(TSysCommand Value);
  void Click() override;
  void DblClick() override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  // The form the button commands: its owner.
  TCustomForm* OwnerForm() const;
};
