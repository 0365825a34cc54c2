// The toolkit's frameless forms: the whole window is painted from one back
// buffer (the form is a paint root), the border is NCBorder wide and sizes
// the form on its grid, edges snap to sibling forms and to the work area,
// and the position is kept where the user can reach it. TVectorForm paints
// its own frame, fades its colours with the focus and moves and sizes
// itself from drags inside its area; TChildVectorForm is the variant that
// can live inside another window.
#pragma once
#include <cstdint>

#include "ui/QuickControls.h"
#include "vcl/Forms.h"

// Options of panels and forms; bit n of the stored 16-bit word is member n.
enum TWPControlOption {
  wpPlainBackground,     // 0
  wpNoFlickerSizing,     // 1
  wpWheelOnCapture,      // 2
  wpSnapChildren,        // 3
  wpNoBorderAnimOnShow,  // 4
  wpNoFocusAnim,         // 5
  wpNoGlass,             // 6
  wpNoBlur,              // 7
  wpNoMaximizedBorder,   // 8
  wpSnapHResize,         // 9
  wpSnapVResize,         // 10
  wpMovable,             // 11
  wpNoMoveFromClient     // 12
};
typedef TSet<TWPControlOption> TWPControlOptions;
static_assert(wpNoMoveFromClient < 16, "the options are stored in 16 bits");
inline uint16_t WPOptionsToWord(TWPControlOptions O) { return (uint16_t)O.Bits(); }
inline TWPControlOptions WPOptionsFromWord(uint16_t W) { return TWPControlOptions::FromBits(W & 0x1FFF); }

// Form flag bits beside the painting bits of the base controls.
const Integer wffNoFocusAsChild = 0x4000;  // not focused when shown or clicked as a child form

// The union of the screen's and every monitor's work area; computed on first
// use, again by UpdateDesktopWorkArea.
TRect DesktopWorkArea();
void UpdateDesktopWorkArea();
// The work area of the monitor nearest to R (the desktop's without one).
TRect WorkAreaNear(const TRect& R);

class TCustomWPForm : public TForm {
 public:
  explicit TCustomWPForm(TComponent* AOwner);
  ~TCustomWPForm() override;

  TRect WindowBorder{0, 0, 0, 0};   // border widths while the sizing border is active
  TRect ContentBorder{0, 0, 0, 0};  // border widths while it is off (maximized, minimized)
  TRect NCBorder{0, 0, 0, 0};       // the present one of the two
  bool BorderActive = true;
  TRect MinMax{0, 0, 8192, 8192};   // minimum content size (Left, Top), maximum (Right, Bottom)
  TPoint SizingSnap{1, 1};          // content sizing grid; (1, 1): none
  TPoint CaptionSize{0, 0};         // content size of the collapsed form
  TWPControlOptions Options{wpPlainBackground, wpMovable};
  Integer SavedContentSize[2] = {0, 0};
  Integer SnapBuffer = 8;           // distance in pixels at which edges snap
  bool ScreenSnap = true;

  // The painting flag word (kept in the form's canvas).
  Integer Flags() const { return GetControlFlags(const_cast<TCustomWPForm*>(this)); }
  // Shown by ShowNoActivate: shows and z-order changes do not activate.
  bool NoActivate() const { return FNoActivate; }
  void MarkNoActivate(bool Value) { FNoActivate = Value; }

  virtual void FrameChanged();
  virtual void SetBorderActive(bool Value);
  virtual void SetWindowBorder(const TRect& Rect);
  virtual TRect GetContentRect();
  virtual void UpdateWindowStyle();
  virtual bool IsSolid() { return (Flags() & qcfSolid) != 0; }
  virtual bool IsVisible() { return Visible(); }
  virtual void SaveContentSize();
  virtual void SetMaximized(bool Value);
  // Keeps at least 32 pixels of the form inside the parent's client area
  // (child form) or the desktop work area, and its top edge reachable.
  virtual void ConstrainPosition(Integer& X, Integer& Y, Integer W, Integer H);

  virtual void SetCaptionizedEx(bool Value, bool KeepRight);
  // Unless flag wffNoFocusAsChild, a visible child form takes the focus.
  virtual void FocusIfChild();

  void SetMinMax(const TRect& Rect);
  // Both at once; the content is then sized again on the grid.
  void SetMinMaxAndSnap(const TRect& AMinMax, TPoint ASizingSnap);
  void ApplySizeConstraints();
  // Freely sizable: MinMax (0, 0, Scale(8192), Scale(8192)).
  void ResetMinMax();
  // A fixed-size form: minimum and maximum the present content size.
  void FixMinMaxToClient();
  bool GetMaximized() { return WindowState() == wsMaximized; }
  bool GetCaptionized();
  void SetCaptionized(bool Value) { SetCaptionizedEx(Value, false); }
  bool IsSizable();

  // Sizing. Edge 0 moves, 1..8 are WMSZ_LEFT..WMSZ_BOTTOMRIGHT. The rect is
  // snapped to the sibling forms and to the inside of the work area (or the
  // parent's client rect), then, when sizing, the content to the grid.
  void AdjustSizingRect(Integer Edge, TRect& R);
  // The content width (height) on the grid and within MinMax.
  Integer SnapWidth(Integer W);
  Integer SnapHeight(Integer H);
  // The top-left of the form moved to P, snapped as AdjustSizingRect moves it.
  TPoint SnapPosition(TPoint P);
  // The non-client hit test at a point in window coordinates.
  Integer BorderHitTest(TPoint P);
  void BeginNoFlickerSizing();

  // Placement; rects hold Left, Top, Width, Height (Right is the width,
  // Bottom the height). The content is the window less NCBorder.
  // Returns 2 when the placement says maximized (R from the normal rect), else 0.
  Integer GetContentPlacement(TRect& R);
  void GetPlacementRect(TRect& R);
  void SetPlacementRect(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight);
  void SetContentPlacement(Integer X, Integer Y, Integer W, Integer H);
  // X or Y kUnchanged keeps that coordinate.
  void SetContentBounds(Integer X, Integer Y, Integer W, Integer H);
  void GetContentBounds(TRect& R);
  static constexpr Integer kUnchanged = 2147483647;

  // The topmost visible windowed sibling of a child form gets the focus.
  void FocusNextSibling();
  // A child form loses its activation (the form's Deactivate runs).
  void DeactivateAsChild();
  void MouseWheelHandler(TMessage& Message) override;
  void ChangeScale(Integer M, Integer D) override;
  // Only where the form's own picture shows between its children.
  void InvalidateOwnRect(TRect R);
  void InvalidateOwn() { InvalidateOwnRect(WholePlane); }

  void SetZOrder(bool TopMost) override;
  void SetZOrderPosition(Integer Position) override;
  // Glass follows UpdateGlass only.
  void UpdateGlassFrame(TObject*) override {}
  void Dispatch(TMessage& Message) override;

 protected:
  bool CanResize(Integer& NewWidth, Integer& NewHeight) override;
  void ConstrainedResize(Integer&, Integer&, Integer&, Integer&) override {}
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void CreateWindowHandle(const TCreateParams& Params) override;

 private:
  void WindowPosChanging(WINDOWPOS& Pos);
  void ShowingChangedNoActivate();
  bool DispatchSizing(TMessage& M);
  void SetCursorMessage(TMessage& M);
  void Sizing(TMessage& M);
  LRESULT TouchHitTesting(const TOUCH_HIT_TESTING_INPUT* Input);
  bool FNoActivate = false;
};

// A child form loses its activation: WM_NCACTIVATE(0), WM_ACTIVATE(WA_INACTIVE), Deactivate.
void DeactivateChildForm(TCustomForm* Form);
// The same for the active child forms of Parent other than Except.
void DeactivateOtherChildForms(TWinControl* Parent, TCustomForm* Except);

// Stores Flags as the form's flag word (in its canvas) and applies the
// window styles that follow from it.
void SetFormFlags(TCustomWPForm* Form, Integer Flags);
// Shows the form without activating it: focus stays where it was.
void ShowNoActivate(TCustomWPForm* Form);

class TNewCaption;  // the caption bar

// Modal and focus behaviour; a caption bar attaches itself and follows the
// form's caption.
class TUnpaintedWPForm : public TCustomWPForm {
 public:
  explicit TUnpaintedWPForm(TComponent* AOwner);
  ~TUnpaintedWPForm() override;
  TNewCaption* CaptionBar = nullptr;  // attached caption bar, or nil
  Byte CancelOnNCRightClick = 1;      // bit 0: a non-client right press cancels the modal form

  // A stay-on-top form shows modally as a normal one.
  Integer ShowModal();
  void SetFocus() override;
  // Empty for a child form that is the screen's active control.
  void GetTabOrderList(std::vector<TWinControl*>& List) override;
  void Dispatch(TMessage& Message) override;

 protected:
  void DoShow() override;
  void DoHide() override;
};

enum TVectorFormStyle { fsSober, fsFlat };

// The sides a sizing zone moves: 1 left, 2 right, 3 top, 4 top left,
// 5 top right, 6 bottom, 7 bottom left, 8 bottom right.
inline bool ZoneLeft(Integer Z) { return Z == 1 || Z == 4 || Z == 7; }
inline bool ZoneRight(Integer Z) { return Z == 2 || Z == 5 || Z == 8; }
inline bool ZoneTop(Integer Z) { return Z == 3 || Z == 4 || Z == 5; }
inline bool ZoneBottom(Integer Z) { return Z == 6 || Z == 7 || Z == 8; }

class TVectorForm : public TUnpaintedWPForm {
 public:
  explicit TVectorForm(TComponent* AOwner);
  ~TVectorForm() override;

  bool HoverTarget = false;        // the frame is hot (a sizing drag runs)
  Byte GlassState = 0;             // bit 0 the glass frame is extended, bit 1 blur behind is on
  Integer ActiveZone = 0;          // sizing zone 1..8 of the present or last sizing drag
  TPoint CaptionOffset[2] = {{0, 0}, {0, 0}};  // caption bar margins: normal, maximized
  TPoint GrabOffset{0, 0};
  Integer DragMode = -2;           // -2 none, -1 moving, 0 move pending, 1..8 sizing zone
  TVectorFormStyle Style = fsSober;
  TNotifyEvent OnFocusFX;          // after every change of the focus colours
  uint32_t FrameHotColor = 0;      // pixel colour of the hot frame
  uint32_t ShowColor = 0;          // show highlight, alpha 0xFF
  Single HoverFactor = 0;          // 0..1 toward HoverTarget
  Single FocusFactor = 0;          // 0..1 toward Active
  Single ShowProgress = 1;         // show highlight; 1: none running
  Integer FocusColorStep = 4;      // brightness difference of an unfocused form

  TRect GetClientRect() override;
  // Color lightened by Round((1 - FocusFactor) * FocusColorStep).
  TColor GetBackColor() override;
  // The background colour and its alpha (from GlassState and the focus).
  void GetFocusColors(TColor& Color, Integer& Alpha);
  // Applies the glass frame: enabled for a form without a parent, not
  // maximized, without wpNoGlass, while animations are on or Force is set.
  void UpdateGlass(bool Force);
  void SetBorderActive(bool Value) override;
  TRect GetContentRect() override;
  void SaveContentSize() override;
  void SetMaximized(bool Value) override;
  bool IsDragging() const { return DragMode >= -1; }

  // Metrics of a style (fsSober, fsFlat): borders, caption offsets and size
  // limits. Other indexes change nothing.
  void ApplyStyleMetrics(Integer AStyle);
  // -2 nothing (wpNoMoveFromClient), 0 move, 1..8 the sizing zones; 0x100
  // added in the bottom-right corner.
  Integer HitZone(Integer X, Integer Y);
  // A drag of Form from a point of Control (the form or a child).
  static void BeginFormDrag(TVectorForm* Form, TControl* Control, TShiftState Shift, Integer Zone, Integer X,
                            Integer Y);
  void DragStep(TControl* Control, TShiftState Shift, Integer Y, Integer X);
  void EndFormDrag();
  void SetZoneCursor(Integer Zone);
  void SetWindowBorder(const TRect& Rect) override;
  void FrameChanged() override {}
  void Paint() override;
  void ChangeScale(Integer M, Integer D) override;
  void DoGesture(const TGestureEventInfo& EventInfo, bool& Handled) override;

  void StartFocusFX();
  void StartShowFX();
  void SetHover(bool Value);
  void FocusChanged();
  // One frame of the hover, focus and show effects.
  void FXStep();
  void InvalidateFrame();
  void Dispatch(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateHandle() override;
  void Activate() override;
  void Deactivate() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

 private:
  void ColorChanged();
  bool FXRegistered();
  LRESULT QuerySystemGestureStatus(LPARAM ScreenPoint);
  Integer FOffsetState = 0;  // the CaptionOffset entry the children are placed for
};

// Paints a vector form's five layers into its surface (the form's Paint).
void PaintVectorForm(TVectorForm* Form, TDIB* DIB);

// A vector form that lives inside another window.
class TChildVectorForm : public TVectorForm {
 public:
  explicit TChildVectorForm(TComponent* AOwner);
  void Dispatch(TMessage& Message) override;
};

// The frame base of the editor frames: a windowed toolkit container that
// paints nothing of its own.
class TWPFrame : public TQuickCustomControl {
 public:
  explicit TWPFrame(TComponent* AOwner);
  void Paint() override {}
};

// ---- panels with wallpaper --------------------------------------------------

class TWPControl;

// The nine-slice tiling of a wallpaper: fixed corners and edges of L, T, R, B
// pixels, repeated middle; the bitmap's pixel (-OX, -OY) lands on (0, 0).
struct TWallPaperTile {
  TDIBmp* Bitmap = nullptr;
  Integer L = 0, T = 0, R = 0, B = 0;
  Integer OX = 0, OY = 0;
  TWPControl* Owner = nullptr;  // its colour fills where there is no bitmap
};

// Tiles over (0, 0, Width, Height) within the clip box of DC, drawing with
// the bitmap's draw mode; without a bitmap the owner's colour fills the clip box.
void TileWallPaper(const TWallPaperTile& Tile, HDC DC, Integer Width, Integer Height);
// The same on a surface, copying pixels; without a bitmap the owner's colour
// fills the clip rect at FillAlpha (nothing at 0).
void TileWallPaperDIB(const TWallPaperTile& Tile, TDIB* DIB, Integer Width, Integer Height, Integer FillAlpha);

// A windowed container painting a wallpaper (or its colour) behind its
// children, with an optional non-client border drawn from the same wallpaper.
class TWPControl : public TExtraQuickCustomControl {
 public:
  explicit TWPControl(TComponent* AOwner);
  ~TWPControl() override;

  TWPControlOptions Options;
  TNotifyEvent OnMove;
  TNotifyEvent OnPaint;  // when set, it alone paints the panel

  TRect GetBorder() const { return TRect{FTile.L, FTile.T, FTile.R, FTile.B}; }
  void SetBorder(const TRect& Value);
  TRect WindowBorder() const { return FWindowBorder; }
  // Takes effect at the next frame change.
  void SetWindowBorder(const TRect& Rect);
  TDIBmp* GetWallPaper() const { return FTile.Bitmap; }
  // Copies Value into the panel's own bitmap.
  void SetWallPaper(TDIB* Value);
  const TWallPaperTile& Tile() const { return FTile; }

  void Paint() override;
  void ChangeScale(Integer M, Integer D) override;
  void Dispatch(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;

 private:
  void WallPaperChanged(TObject*) { Invalidate(); }
  void PaintBorder(HRGN Update);
  void SnapChildren(Integer NewWidth, Integer NewHeight);
  TRect FWindowBorder{0, 0, 0, 0};
  TWallPaperTile FTile;
};

// The paint root of an embedded editor: paints its whole tree in one back
// buffer, sends the wheel to the control under the mouse and passes keys
// that nothing consumed on to the window that hosts it.
class TWPControlForm : public TWPControl {
 public:
  explicit TWPControlForm(TComponent* AOwner);
  void Dispatch(TMessage& Message) override;
  void MouseWheelHandler(TMessage& Message) override;
};

// Embeds Control in a window of another module: hidden, taken from its
// parent control, given ParentHandle as parent window and shown again (it
// stays hidden without a handle).
void SetForeignParentWindow(TWinControl* Control, HWND ParentHandle);
// Takes Control from its parent control into ParentHandle, or into
// HostControl's window when HostControl is given; visibility is kept.
void AttachToParentWindow(TWinControl* Control, HWND ParentHandle, TWinControl* HostControl);
