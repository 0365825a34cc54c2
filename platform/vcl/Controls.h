// The control framework of the class library: TControl (windowless),
// TWinControl (windowed, with its window created on demand), TGraphicControl
// and TCustomControl, with message dispatch, alignment, focus and mouse routing.
#pragma once
#include <vector>

#include "vcl/Components.h"
#include "vcl/Graphics.h"
#include "vcl/Menus.h"
#include "vcl/Types.h"
#include "win/Windows.h"

// Messages of the class library: CM_* at 0xB000 + n, CN_* (reflected) at 0xBC00 + message.
constexpr UINT CM_BASE = 0xB000;
constexpr UINT CM_ACTIVATE = CM_BASE + 0;
constexpr UINT CM_DEACTIVATE = CM_BASE + 1;
constexpr UINT CM_GOTFOCUS = CM_BASE + 2;
constexpr UINT CM_LOSTFOCUS = CM_BASE + 3;
constexpr UINT CM_CANCELMODE = CM_BASE + 4;
constexpr UINT CM_DIALOGKEY = CM_BASE + 5;
constexpr UINT CM_DIALOGCHAR = CM_BASE + 6;
constexpr UINT CM_FOCUSCHANGED = CM_BASE + 7;
constexpr UINT CM_PARENTFONTCHANGED = CM_BASE + 8;
constexpr UINT CM_PARENTCOLORCHANGED = CM_BASE + 9;  // 0xB009
constexpr UINT CM_HITTEST = CM_BASE + 10;
constexpr UINT CM_VISIBLECHANGED = CM_BASE + 11;
constexpr UINT CM_ENABLEDCHANGED = CM_BASE + 12;  // 0xB00C
constexpr UINT CM_COLORCHANGED = CM_BASE + 13;
constexpr UINT CM_FONTCHANGED = CM_BASE + 14;
constexpr UINT CM_CURSORCHANGED = CM_BASE + 15;
constexpr UINT CM_TEXTCHANGED = CM_BASE + 18;
constexpr UINT CM_MOUSEENTER = CM_BASE + 19;
constexpr UINT CM_MOUSELEAVE = CM_BASE + 20;
constexpr UINT CM_BUTTONPRESSED = CM_BASE + 24;
constexpr UINT CM_SHOWINGCHANGED = CM_BASE + 25;
constexpr UINT CM_ENTER = CM_BASE + 26;
constexpr UINT CM_EXIT = CM_BASE + 27;
constexpr UINT CM_DESIGNHITTEST = CM_BASE + 28;
constexpr UINT CM_WANTSPECIALKEY = CM_BASE + 30;
constexpr UINT CM_RELEASE = CM_BASE + 33;  // 0xB021
constexpr UINT CM_SHOWHINTCHANGED = CM_BASE + 34;
constexpr UINT CM_PARENTSHOWHINTCHANGED = CM_BASE + 35;
constexpr UINT CM_TABSTOPCHANGED = CM_BASE + 40;
constexpr UINT CM_CONTROLLISTCHANGE = CM_BASE + 44;
constexpr UINT CM_CHILDKEY = CM_BASE + 46;
constexpr UINT CM_HINTSHOW = CM_BASE + 48;
constexpr UINT CM_RECREATEWND = CM_BASE + 51;
constexpr UINT CM_INVALIDATE = CM_BASE + 52;
constexpr UINT CM_CONTROLCHANGE = CM_BASE + 54;
constexpr UINT CM_CHANGED = CM_BASE + 55;
constexpr UINT CM_BORDERCHANGED = CM_BASE + 59;
constexpr UINT CM_MOUSEWHEEL = CM_BASE + 67;
constexpr UINT CM_PARENTTABLETOPTIONSCHANGED = CM_BASE + 86;
constexpr UINT CN_BASE = 0xBC00;
constexpr UINT CN_KEYDOWN = CN_BASE + WM_KEYDOWN;
constexpr UINT CN_KEYUP = CN_BASE + WM_KEYUP;
constexpr UINT CN_CHAR = CN_BASE + WM_CHAR;
constexpr UINT CN_SYSKEYDOWN = CN_BASE + WM_SYSKEYDOWN;
constexpr UINT CN_SYSCHAR = CN_BASE + WM_SYSCHAR;

struct TMessage {
  UINT Msg;
  WPARAM WParam;
  LPARAM LParam;
  LRESULT Result;
};
typedef TDelegate<void(TMessage&)> TWndMethod;

enum TMouseButton { mbLeft, mbRight, mbMiddle, mbExtra1, mbExtra2 };
enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble, ssTouch, ssPen, ssCommand, ssHorizontal };
typedef TSet<TShiftStateItem> TShiftState;
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
// Horizontal and vertical placement of a control's text.
enum TAlignment : Byte { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout : Byte { tlTop, tlCenter, tlBottom };
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
typedef TSet<TAnchorKind> TAnchors;
enum TControlStyleItem {
  csAcceptsControls, csCaptureMouse, csDesignInteractive, csClickEvents, csFramed, csSetCaption, csOpaque,
  csDoubleClicks, csFixedWidth, csFixedHeight, csNoDesignVisible, csReplicatable, csNoStdEvents,
  csDisplayDragImage, csReflector, csActionClient, csMenuEvents, csNeedsBorderPaint, csParentBackground,
  csPannable, csAlignWithMargins, csGestures, csPaintBlackOpaqueOnGlass, csOverrideStylePaint,
  csTouch, csQuickTransparent
};
typedef TSet<TControlStyleItem> TControlStyle;
enum TControlStateItem {
  csLButtonDown, csClicked, csPalette, csReadingState, csAlignmentNeeded, csFocusing, csCreating, csPaintCopy,
  csCustomPaint, csDestroyingHandle, csDocking, csDesignerHide, csPanning, csRecreating, csAligning,
  csGlassPaint, csPrintClient
};
typedef TSet<TControlStateItem> TControlState;

typedef Integer TCursor;
constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6,
                  crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10, crHourGlass = -11,
                  crDrag = -12, crNoDrop = -13, crHSplit = -14, crVSplit = -15, crMultiDrag = -16,
                  crSQLWait = -17, crNo = -18, crAppStart = -19, crHelp = -20, crHandPoint = -21,
                  crSizeAll = -22, crSize = -22;

class TControl;
class TWinControl;
class TCustomForm;

typedef TDelegate<void(TObject*, TMouseButton, TShiftState, Integer, Integer)> TMouseEvent;
typedef TDelegate<void(TObject*, TShiftState, Integer, Integer)> TMouseMoveEvent;
typedef TDelegate<void(TObject*, TShiftState, Integer, TPoint, bool&)> TMouseWheelEvent;
typedef TDelegate<void(TObject*, TShiftState, TPoint, bool&)> TMouseWheelUpDownEvent;
typedef TDelegate<void(TObject*, Word&, TShiftState)> TKeyEvent;
typedef TDelegate<void(TObject*, WCHAR&)> TKeyPressEvent;
typedef TDelegate<void(TObject*, TPoint, bool&)> TContextPopupEvent;
typedef TDelegate<void(TObject*, Integer&, Integer&, bool&)> TCanResizeEvent;
typedef TDelegate<void(TWinControl*, TControl*, Integer&, Integer&, Integer&, Integer&, TRect&)> TAlignPositionEvent;
// True when C1 goes before C2 among the custom-aligned controls.
typedef TDelegate<bool(TWinControl*, TControl*, TControl*)> TAlignInsertBeforeEvent;
enum TDragKind { dkDrag, dkDock };
// Sender, the target (the dock site, or nil when floated), the position.
typedef TDelegate<void(TObject*, TObject*, Integer, Integer)> TEndDragEvent;

// Shift state of mouse key flags (MK_*) and of the keyboard.
TShiftState KeysToShiftState(WORD Keys);
// ssTouch or ssPen when the mouse message being handled was made from a
// touch or pen contact (its extra information carries the mark), else empty.
TShiftState MouseOriginToShiftState();
TShiftState KeyDataToShiftState(LPARAM KeyData);
TShiftState KeyboardStateToShiftState();

// Gestures and tablet options of a control.
enum TInteractiveGesture { igZoom, igPan, igRotate, igTwoFingerTap, igPressAndTap };
typedef TSet<TInteractiveGesture> TInteractiveGestures;
enum TInteractiveGestureOption {
  igoPanSingleFingerHorizontal, igoPanSingleFingerVertical, igoPanInertia, igoPanGutter, igoParentPassthrough
};
typedef TSet<TInteractiveGestureOption> TInteractiveGestureOptions;
enum TTabletOption {
  toPressAndHold, toPenTapFeedback, toPenBarrelFeedback, toTouchUIForceOn, toTouchUIForceOff, toTouchSwitch,
  toFlicks, toSmoothScrolling, toFlickFallbackKeys
};
typedef TSet<TTabletOption> TTabletOptions;
enum TInteractiveGestureFlag { gfBegin, gfInertia, gfEnd };
typedef TSet<TInteractiveGestureFlag> TInteractiveGestureFlags;
// Gesture ids of TGestureEventInfo: 256 + the system's GID_*.
constexpr Integer igiFirst = 256, igiBegin = 257, igiEnd = 258, igiZoom = 259, igiPan = 260, igiRotate = 261,
                  igiTwoFingerTap = 262, igiPressAndTap = 263, igiLast = 263;
// A gesture as a control receives it; points in the control's client coordinates.
struct TGestureEventInfo {
  Integer GestureID = 0;
  TPoint Location;
  TInteractiveGestureFlags Flags;
  Double Angle = 0;        // rotate: radians
  Integer Distance = 0;    // zoom, pan, two-finger tap: between the fingers
  TPoint InertiaVector;    // pan with gfInertia
  TPoint TapLocation;      // press-and-tap: where the second finger tapped
};
typedef TDelegate<void(TObject*, const TGestureEventInfo&, bool&)> TGestureEvent;

// A control's touch settings: the gestures it takes and its tablet options
// (its parent's while ParentTabletOptions).
class TTouchManager : public TPersistent {
 public:
  explicit TTouchManager(TControl* AControl) : FControl(AControl) {}
  TInteractiveGestures InteractiveGestures;
  TInteractiveGestureOptions InteractiveGestureOptions{igoPanSingleFingerHorizontal, igoPanSingleFingerVertical,
                                                       igoPanInertia, igoPanGutter, igoParentPassthrough};
  TTabletOptions TabletOptions() const { return FTabletOptions; }
  // Clears ParentTabletOptions; the children following their parent hear of it.
  void SetTabletOptions(TTabletOptions Value);
  bool ParentTabletOptions() const { return FParentTabletOptions; }
  void SetParentTabletOptions(bool Value);
  // The kind of a gesture id (igiZoom ...); false for other ids.
  static bool GestureOf(Integer GestureID, TInteractiveGesture& Gesture);

 private:
  friend class TControl;
  void NotifyChildren();
  TControl* FControl;
  TTabletOptions FTabletOptions{toPressAndHold, toPenTapFeedback, toPenBarrelFeedback, toSmoothScrolling};
  bool FParentTabletOptions = true;
};

// Margins (default 3) and padding (default 0) of a control.
class TMargins : public TPersistent {
 public:
  explicit TMargins(Integer Default = 3) : FLeft(Default), FTop(Default), FRight(Default), FBottom(Default) {}
  Integer Left() const { return FLeft; }
  Integer Top() const { return FTop; }
  Integer Right() const { return FRight; }
  Integer Bottom() const { return FBottom; }
  void SetLeft(Integer V) { SetBounds(V, FTop, FRight, FBottom); }
  void SetTop(Integer V) { SetBounds(FLeft, V, FRight, FBottom); }
  void SetRight(Integer V) { SetBounds(FLeft, FTop, V, FBottom); }
  void SetBottom(Integer V) { SetBounds(FLeft, FTop, FRight, V); }
  void SetBounds(Integer L, Integer T, Integer R, Integer B);
  void Assign(TPersistent* Source) override;
  TNotifyEvent OnChange;

 private:
  Integer FLeft, FTop, FRight, FBottom;
};

class TSizeConstraints : public TPersistent {
 public:
  Integer MinWidth() const { return FMinWidth; }
  Integer MinHeight() const { return FMinHeight; }
  Integer MaxWidth() const { return FMaxWidth; }
  Integer MaxHeight() const { return FMaxHeight; }
  void SetMinWidth(Integer V);
  void SetMinHeight(Integer V);
  void SetMaxWidth(Integer V);
  void SetMaxHeight(Integer V);
  void Assign(TPersistent* Source) override;
  TNotifyEvent OnChange;

 private:
  Integer FMinWidth = 0, FMinHeight = 0, FMaxWidth = 0, FMaxHeight = 0;  // 0: no limit
};

// A canvas over a control: the window's DC, or the parent's DC clipped to a windowless control.
class TControlCanvas : public TCanvas {
 public:
  ~TControlCanvas() override;
  TControl* Control = nullptr;
  void FreeHandle();

 protected:
  void CreateHandle() override;

 private:
  HDC FOwnDC = nullptr;
  HWND FOwnWnd = nullptr;
};

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  // Geometry (parent client coordinates; screen for top-level forms).
  Integer Left() const { return FLeft; }
  Integer Top() const { return FTop; }
  Integer Width() const { return FWidth; }
  Integer Height() const { return FHeight; }
  void SetLeft(Integer V) { SetBounds(V, FTop, FWidth, FHeight); }
  void SetTop(Integer V) { SetBounds(FLeft, V, FWidth, FHeight); }
  void SetWidth(Integer V) { SetBounds(FLeft, FTop, V, FHeight); }
  void SetHeight(Integer V) { SetBounds(FLeft, FTop, FWidth, V); }
  virtual void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight);
  TRect BoundsRect() const { return TRect{FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
  void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
  virtual TRect GetClientRect();
  Integer ClientWidth() { return GetClientRect().Width(); }
  Integer ClientHeight() { return GetClientRect().Height(); }
  virtual void SetClientSize(Integer W, Integer H);
  virtual TPoint ClientOrigin();
  TPoint ClientToScreen(const TPoint& P);
  TPoint ScreenToClient(const TPoint& P);

  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* AParent);
  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool Value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible with every parent visible.
  bool IsShowing() const;
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool Value);
  TAlign Align() const { return FAlign; }
  virtual void SetAlign(TAlign Value);
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors Value);
  TMargins* Margins() { return &FMargins; }
  bool AlignWithMargins() const { return FAlignWithMargins; }
  void SetAlignWithMargins(bool Value);
  bool AutoSize() const { return FAutoSize; }
  virtual void SetAutoSize(bool Value);
  TSizeConstraints* Constraints() { return &FConstraints; }
  TColor Color() const { return FColor; }
  virtual void SetColor(TColor Value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  TFont* Font() { return &FFont; }
  void SetFont(TFont* Value) { FFont.Assign(Value); }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value) { FHint = Value; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool Value);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value);
  String GetText() const { return FText; }
  void SetText(const String& Value);
  String Caption() const { return FText; }
  void SetCaption(const String& Value) { SetText(Value); }
  TControlStyle ControlStyle;
  TControlState ControlState;
  TWndMethod WindowProc;

  LRESULT Perform(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
  virtual void Invalidate();
  void Repaint();
  virtual void Update();
  void Refresh() { Repaint(); }
  void BringToFront() { SetZOrder(true); }
  void SendToBack() { SetZOrder(false); }
  virtual void SetZOrder(bool TopMost);
  // Moves the control to a place among its siblings of its kind (0 lowest; clamped).
  virtual void SetZOrderPosition(Integer Position);
  virtual TPopupMenu* GetPopupMenu() { return FPopupMenu; }
  // Anchor bookkeeping is suspended while set (alignment moves the control).
  bool AnchorMove() const { return FAnchorMove; }
  void SetAnchorMove(bool Value) { FAnchorMove = Value; }
  virtual void ChangeScale(Integer M, Integer D);
  bool MouseCapture();
  void SetMouseCapture(bool Value);
  bool IsControlAncestorOf(const TControl* C) const;

  virtual void WndProc(TMessage& Message);
  // The message handlers; descendants add cases and pass the rest on.
  virtual void Dispatch(TMessage& Message);
  virtual void DefaultHandler(TMessage& Message);
  virtual void MouseWheelHandler(TMessage& Message);

  // Additions of this system to every control.
  TCanvas* FCanvas = nullptr;
  Integer FPaintAlpha = 256;
  TNotifyEvent OnTouch;
  virtual void DoTouch();
  TTouchManager* Touch() { return &FTouchManager; }
  TGestureEvent OnGesture;
  // Base: fires OnGesture.
  virtual void DoGesture(const TGestureEventInfo& EventInfo, bool& Handled);
  virtual void Paint() = 0;
  virtual void GetRect_Opacity(TRect& R);
  virtual void GetRect_Outside(TRect& R);
  virtual HRGN GetRgn_BaseClip();

  TNotifyEvent OnClick, OnDblClick, OnResize, OnMouseEnter, OnMouseLeave;
  TMouseEvent OnMouseDown, OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TMouseWheelEvent OnMouseWheel;
  TMouseWheelUpDownEvent OnMouseWheelDown, OnMouseWheelUp;
  TContextPopupEvent OnContextPopup;
  TCanResizeEvent OnCanResize;

  // Docking, as far as a saved layout restores it: no docking interface.
  TDragKind DragKind = dkDrag;
  TWinControl* HostDockSite() const { return FHostDockSite; }
  // Parents the control into the site.
  void ManualDock(TWinControl* NewDockSite);
  // Makes the control top level at ScreenPos.
  void ManualFloat(const TRect& ScreenPos);
  TEndDragEvent OnEndDock;

  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  friend class TWinControl;
  virtual void Click();
  virtual void DblClick();
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  virtual void MouseMove(TShiftState Shift, Integer X, Integer Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  virtual bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos);
  virtual bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos);
  virtual bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos);
  virtual void DoContextPopup(TPoint MousePos, bool& Handled);
  virtual void Resize();
  virtual bool CanResize(Integer& NewWidth, Integer& NewHeight);
  virtual bool CanAutoSize(Integer& NewWidth, Integer& NewHeight);
  virtual void ConstrainedResize(Integer& MinWidth, Integer& MinHeight, Integer& MaxWidth, Integer& MaxHeight);
  virtual void RequestAlign();
  virtual void AdjustSize();
  virtual void VisibleChanging() {}
  // Size checks of SetBounds: auto size, constraints, CanResize.
  bool CheckNewSize(Integer& NewWidth, Integer& NewHeight);
  void UpdateAnchorRules();
  virtual void InvalidateControl(bool IsVisible, bool IsOpaque);
  void UpdateBoundsFields(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight);
  void UpdateBoundsRect(const TRect& R) { UpdateBoundsFields(R.Left, R.Top, R.Width(), R.Height()); }
  void DoMouseDownMsg(TMessage& M, TMouseButton Button, TShiftState Extra);
  void DoMouseUpMsg(TMessage& M, TMouseButton Button);
  void SendParentNotify(UINT Msg, WPARAM WParam, LPARAM LParam);

  Integer FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TWinControl* FParent = nullptr;
  bool FVisible = true;
  bool FEnabled = true;
  TAlign FAlign = alNone;
  TAnchors FAnchors{akLeft, akTop};
  TPoint FAnchorRules;
  TPoint FOriginalParentSize;
  bool FAnchorMove = false;
  TMargins FMargins{3};
  bool FAlignWithMargins = false;
  bool FAutoSize = false;
  TSizeConstraints FConstraints;
  TColor FColor = clWindow;
  bool FParentColor = true;
  TFont FFont;
  bool FParentFont = true;
  String FHint;
  bool FShowHint = false;
  bool FParentShowHint = true;
  TCursor FCursor = crDefault;
  TPopupMenu* FPopupMenu = nullptr;
  String FText;
  TTouchManager FTouchManager{this};
  TWinControl* FHostDockSite = nullptr;

 private:
  void FontChanged(TObject* Sender);
};

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  // The window, created on first use.
  HWND Handle();
  bool HandleAllocated() const { return FHandle != nullptr; }
  void HandleNeeded();
  void DestroyHandle();
  void RecreateWnd();
  HWND ParentWindow() const { return FParentWindow; }
  void SetParentWindow(HWND Value);
  bool Showing() const { return FShowing; }

  Integer ControlCount() const { return (Integer)(FControls.size() + FWinControls.size()); }
  TControl* Controls(Integer Index) const;
  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);
  bool ContainsControl(const TControl* C) const;
  // The windowless child at a client point (CM_HITTEST honoured); windowed ones too with AllowWinControls.
  TControl* ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls = false);
  TMargins* Padding() { return &FPadding; }

  void DisableAlign();
  void EnableAlign();
  void Realign();
  bool AlignDisabled() const { return FAlignLevel > 0; }
  TAlignPositionEvent OnAlignPosition;
  // Orders the custom-aligned controls; unset, they keep their order.
  TAlignInsertBeforeEvent OnAlignInsertBefore;
  bool DockSite = false;
  void ScaleBy(Integer M, Integer D);

  // Focus and tab order.
  virtual bool CanFocus();
  bool Focused();
  virtual void SetFocus();
  Integer TabOrder();
  void SetTabOrder(Integer Value);
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value);
  // Appends the tab-order descendants.
  virtual void GetTabOrderList(std::vector<TWinControl*>& List);
  TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop, bool CheckParent);
  void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);
  void Broadcast(TMessage& Message);

  TKeyEvent OnKeyDown, OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TNotifyEvent OnEnter, OnExit;

  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  TRect GetClientRect() override;
  TPoint ClientOrigin() override;
  void SetParent(TWinControl* AParent) override;
  void SetZOrder(bool TopMost) override;
  void SetZOrderPosition(Integer Position) override;
  void Invalidate() override;
  // The bounding rectangle of the visible children (empty when there are none).
  virtual TRect GetControlExtents();
  void Update() override;
  void ChangeScale(Integer M, Integer D) override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;
  void Paint() override {}
  void Loaded() override;
  // Addition of this system: the colour a child should blend with.
  virtual TColor GetBackColor() { return FColor; }

  // The control of a window made by this framework, or nil.
  static TWinControl* FindControl(HWND Wnd);

 protected:
  struct TCreateParams {
    String Caption;
    DWORD Style = 0;
    DWORD ExStyle = 0;
    Integer X = 0, Y = 0, Width = 0, Height = 0;
    HWND WndParent = nullptr;
    void* Param = nullptr;
    WNDCLASS WindowClass{};
    String WinClassName;
  };
  virtual void CreateParams(TCreateParams& Params);
  virtual void CreateWnd();
  virtual void CreateWindowHandle(const TCreateParams& Params);
  virtual void DestroyWnd();
  virtual void CreateHandle();
  virtual void PaintWindow(HDC DC);
  void PaintControls(HDC DC, TControl* First);
  void PaintHandler(TMessage& Message);
  virtual void AlignControls(TControl* AControl, TRect& Rect);
  virtual void AdjustClientRect(TRect& Rect);
  virtual void CustomAlignPosition(TControl* Control, Integer& NewLeft, Integer& NewTop, Integer& NewWidth,
                                   Integer& NewHeight, TRect& AlignRect);
  void AlignControl(TControl* AControl);
  bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;
  void UpdateBounds();
  void UpdateShowing();
  void UpdateControlState();
  virtual void DoEnter();
  virtual void DoExit();
  virtual void KeyDown(Word& Key, TShiftState Shift);
  virtual void KeyUp(Word& Key, TShiftState Shift);
  virtual void KeyPress(WCHAR& Key);
  bool DoKeyDown(TMessage& M);
  bool DoKeyUp(TMessage& M);
  bool DoKeyPress(TMessage& M);
  // A short cut of the popup menus of this control and its parents, then of
  // the popup menus its form owns: the item is clicked.
  bool IsMenuKey(WORD Key);
  bool IsControlMouseMsg(TMessage& M);
  void TrackMouseControl(TControl* Target);

  HWND FHandle = nullptr;
  HWND FParentWindow = nullptr;
  WNDPROC FDefWndProc = DefWindowProc;
  bool FShowing = false;
  bool FTabStop = false;
  std::vector<TControl*> FControls;       // windowless children, lowest first
  std::vector<TWinControl*> FWinControls;  // windowed children, lowest first
  std::vector<TWinControl*> FTabList;
  TMargins FPadding{0};
  Integer FAlignLevel = 0;

 private:
  friend class TControl;
  static LRESULT CALLBACK InitWndProc(HWND h, UINT m, WPARAM w, LPARAM l);
  static LRESULT CALLBACK MainWndProc(HWND h, UINT m, WPARAM w, LPARAM l);
  void DoPosition(TControl* Control, TAlign A, TRect& Rect);
  // The control that takes a gesture at a client point: the windowless
  // child there when it takes gestures, else this one.
  TControl* GestureTarget(const TPoint& ClientPos);
  void WMGestureNotify(TMessage& Message);
  void WMGesture(TMessage& Message);
};

class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* AOwner);
  ~TGraphicControl() override;
  TCanvas* Canvas() { return FCanvas; }
  void Paint() override {}
  void Dispatch(TMessage& Message) override;
};

class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* AOwner);
  ~TCustomControl() override;
  TCanvas* Canvas() { return FCanvas; }
  void Paint() override {}

 protected:
  void PaintWindow(HDC DC) override;
};

// The control holding the mouse capture (windowless ones through their parent's window).
TControl* GetCaptureControl();
void SetCaptureControl(TControl* Control);
// The form a control sits on (the top-most form with TopForm), or nil.
TCustomForm* GetParentForm(TControl* Control, bool TopForm = true);
// The control under a screen point (windowless children included), or nil.
TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled);
TControl* FindVCLWindow(const TPoint& Pos);
// The control under the mouse as the framework tracks it (for CM_MOUSEENTER/CM_MOUSELEAVE).
TControl* GetMouseControl();

// A hidden message-only window whose messages go to Method (its Result the
// answer); on the calling thread. DeallocateHWnd destroys it.
HWND AllocateHWnd(const TWndMethod& Method);
void DeallocateHWnd(HWND Wnd);
