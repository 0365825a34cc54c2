// Containers and list controls of the toolkit: the vector panel with its
// caption bar, collapse animation and scroll bars, and the combo box.
#pragma once
#include <vector>

#include "ui/MyTransBtn.h"
#include "ui/Numb.h"

// The scroll bars of the vector panel: integer scrollers that are no
// target of touch hit testing (the panel itself pans by touch).
class TQuickScrollBoxScroller : public TNumBar {
 public:
  explicit TQuickScrollBoxScroller(TComponent* AOwner);
};

// --- vector panel ------------------------------------------------------------

enum TQuickScrollBoxOption {
  sbScrollChildren, sbInvalidate, sbPan, sbAutoHMax, sbAutoVMax, sbPages, sbEndless, sbElastic, sbInertia,
  sbCollapsible, sbCollapseArrowOnly, sbCollapseNoMoveChildren, sbCollapseNoHideChildren, sbFullCaption,
  sbAutoPadding, sbFormSizer, sbCaptionParentCol, sbParentAlpha, sbParentAlphaAlt, sbSolidBorder,
  sbForwardKeys, sbReversedPosition
};
typedef TSet<TQuickScrollBoxOption> TQuickScrollBoxOptions;

enum TVectorPanelStyle : Byte { psDefault, psSober, psSoberFocus, psNoPaint, psPaintBg };

class TCustomVectorPanel;
typedef TDelegate<void(TObject* Sender, TQuickScrollBoxScroller* Scroller)> TAdjustScrollerEvent;

// Starts sizing Form from the panel's sizing corner (screen point); set by
// the form layer that owns the sizing drag. Unset: the corner does nothing.
typedef void (*TPanelFormSizerHook)(TWinControl* Form, TPoint ScreenPoint);
extern TPanelFormSizerHook PanelFormSizer;

constexpr TColor NoPanelColor = 0x1FFFFFFF;
constexpr Integer crPanelCaption = 207;

// The caption bar at collapse progress P (0 expanded, 1 collapsed): the
// arrow's alpha and angle, the caption with its full stops, and the scale
// of the bar's cut right end (0: square).
Integer PanelArrowAlpha(Single P);
double PanelArrowAngle(Single P);
String PanelCaptionText(const String& Caption, Single P);
double PanelCaptionCut(Single P);

class TCustomVectorPanel : public TExtraQuickCustomControl {
 public:
  explicit TCustomVectorPanel(TComponent* AOwner);
  ~TCustomVectorPanel() override;

  // --- state, in declaration order ---
  TRect CaptionRect{0, 0, 0, 0};
  TQuickScrollBoxScroller* Scrollers[2] = {nullptr, nullptr};  // horizontal, vertical
  Integer ScrollerSizes[2] = {17, 17};
  Integer Positions[2] = {0, 0};
  Integer Maxima[2] = {-1, -1};
  Integer TextLeft = 3;
  Integer CaptionHeight = 0;
  Integer ExpandedHeight = 0;
  Integer OutsideMargin = 0;
  Single FocusProgress = 0;
  Single CollapseProgress = 0;
  Integer Alpha = 256;
  TColor ScrollerColor = 0;
  TColor FocusColor = NoPanelColor;
  TColor GradColor = NoPanelColor;
  TColor BackPaintColor = 0, GradPaintColor = 0, CaptionPaintColor = 0;
  Integer CaptionDarken = -23;
  Integer BorderDarken = 60;
  TAdjustScrollerEvent OnAdjustScroller;
  SmallInt RememberedCursor = 0;
  TQuickScrollBoxOptions ScrollOptions{sbScrollChildren};
  bool Collapsed = false;
  TBtnFrameStyle ScrollerBtnStyle = FS_VectorTransparent;
  TQuickScrollerStyle ScrollerStyle = ssSimple;
  TQuickBorderStyle BorderStyle = TQuickBorderStyle::bsSingle;
  TVectorPanelStyle Style = psDefault;
  TPoint PanStart{0, 0};
  bool Panning = false;

  // --- added virtual operations ---
  // A scroller's position changed: moves the children.
  virtual void ScrollerChanged(TObject* Sender);
  virtual void UpdateScrollers();
  // The client area without the caption bar and the scrollers.
  virtual TRect GetClientArea();
  virtual void UpdateCaptionRect();

  void SetCollapsed(bool Value);
  void SetBorderStyle(TQuickBorderStyle Value);
  void SetStyle(TVectorPanelStyle Value);
  void SetTextLeft(Integer Value);
  void SetAlpha(Integer Value);
  void SetGradColor(TColor Value);
  void SetScrollerColor(TColor Value);
  void SetScrollerBtnStyle(TBtnFrameStyle Value);
  void SetScrollerStyle(TQuickScrollerStyle Value);
  void SetScrollOptions(TQuickScrollBoxOptions Value);
  void SetCaptionHeight(Integer Value);
  void SetCaptionDarken(Integer Value);
  void SetBorderDarken(Integer Value);
  // Mask: 1 horizontal, 2 vertical.
  void SetScrollerSize(Integer Mask, Integer Value);
  void SetMax(Integer Axis, Integer Value);
  void SetPos(Integer Axis, Integer Value);
  Integer GetPos(Integer Axis) const { return Positions[Axis]; }
  void SetHMax(Integer V) { SetMax(0, V); }
  void SetVMax(Integer V) { SetMax(1, V); }
  void SetHPos(Integer V) { SetPos(0, V); }
  void SetVPos(Integer V) { SetPos(1, V); }
  void ScrollBy(Integer Axis, Integer Position, Integer Flags);
  void ScrollIntoView(TRect R);
  void SetCaption(const String& Value);
  const String& Caption() const { return FCaption; }
  // Re-derives the background, gradient and caption colours.
  void DeriveColors();
  bool IsCollapsing() const { return FCollapseRuns; }
  bool IsFocusFading() const { return FFocusRuns; }

  // --- overrides ---
  void Loaded() override;
  void Paint() override;
  TColor GetBackColor() override { return BackPaintColor; }
  void GetRect_Outside(TRect& R) override;
  void GetRect_Opacity(TRect& R) override;
  void ChangeScale(Integer M, Integer D) override;
  void SetColor(TColor Value) override;
  void SetParent(TWinControl* AParent) override;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  void Dispatch(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
  void DoGesture(const TGestureEventInfo& EventInfo, bool& Handled) override;
  void DoEnter() override;
  void DoExit() override;

 private:
  void CollapseStep();
  void FocusStep();
  void ApplyCollapse(Single OldProgress);
  void UpdateOutsideMargin();
  void StartFocusFade();
  Integer CollapseBase();
  bool OnCollapseArrow(Integer X, Integer Y) const;
  bool InSizerCorner(Integer X, Integer Y);
  void PaintCaptionBar(TDIB* DIB, TColor Border);
  String FCaption;
  bool FCollapseRuns = false;
  bool FFocusRuns = false;
  bool FScrolling = false;
};

class TVectorPanel : public TCustomVectorPanel {
 public:
  explicit TVectorPanel(TComponent* AOwner) : TCustomVectorPanel(AOwner) {}
};

// --- combo box ------------------------------------------------------------------

typedef TDelegate<void(TObject* Sender, String& Text)> TAcceptEditEvent;
typedef TDelegate<void(TObject* Sender, Integer ItemValue, Integer& Flags)> TGetItemFlagsEvent;

// The text entry of the name dialog: (owner, screen point, title, in/out
// text) -> accepted. Set by the dialog's unit; unset, nothing is edited.
typedef bool (*TNameEditDialogText)(TComponent* Owner, TPoint ScreenPoint, const String& Title, String& Text);
extern TNameEditDialogText NameEditDialogText;

// 0 an item, 1 a plain separator "-", 2 a separator with a title.
Integer MenuLineKind(const String& Caption);

// The menu all combo boxes share (made on first use).
TQuickPopupMenu* ComboPopupMenu();

class TQuickCombo : public TCustomQuickBtn {
 public:
  explicit TQuickCombo(TComponent* AOwner);
  ~TQuickCombo() override;

  TStringList* Items = nullptr;
  TStringList* Hints = nullptr;
  TAcceptEditEvent OnAcceptEdit;
  TGetItemFlagsEvent OnGetItemFlags;
  String SeparatorText = "\\";
  std::vector<int32_t> SortTable;
  TOnOpenWindow OnOpenWindow;

  void SetItems(TStrings* List);
  void SetHints(TStrings* List);
  void ItemsChanged(TObject* Sender);
  Integer GetItemIndex() { return ValueToIndex(Value); }
  Integer ValueCount() const;
  Integer ValueToIndex(Integer V) const;
  Integer IndexToValue(Integer I) const;
  void BuildSortTable();
  Integer SortedPosition(Integer I) const;
  Integer SortedIndex(Integer P) const;
  void BuildMenu(TMenuItem* Item, const TNotifyEvent& Click, TControl* Control);
  void PrepareItem(TObject* Sender, TQuickMenuItem* Item);
  void ItemClick(TObject* Sender);
  void EditCurrentItem();

  void Loaded() override;
  void SetValueEx(Integer AValue, bool Notify) override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void Dispatch(TMessage& Message) override;
};
