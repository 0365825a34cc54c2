// The toolkit's popup menus: items with flags, the menu style, building
// item trees from string lists, the one-open-menu rule and the menu's own
// modal loop with its keyboard walk.
#pragma once
#include <array>

#include "foundation/QuickLists.h"
#include "foundation/QuickTimers.h"
#include "graphics/DIBmp.h"
#include "graphics/QuickFont.h"
#include "ui/GlassForm.h"
#include "vcl/Classes.h"
#include "vcl/Controls.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "win/WinMessages.h"

enum TQuickMenuItemFlag {
  qmfNormalCaption, qmfStartEllipsis, qmfEndEllipsis, qmfClickIfInvisible, qmfNoAnim, qmfHideIfChild,
  qmfDraggable, qmfNoClick, qmfNoClose
};
typedef TSet<TQuickMenuItemFlag> TQuickMenuItemFlags;

class TQuickMenuItem;
typedef TDelegate<void(TObject* Sender, TQuickMenuItem* Item)> TOnItemCreated;

class TQuickMenuItem : public TMenuItem {
 public:
  explicit TQuickMenuItem(TComponent* AOwner);
  // A new item owned by Parent's owner (the form the menu expects of it).
  static TQuickMenuItem* Create(TMenuItem* Parent);

  // A separator: the caption begins with "-" and qmfNormalCaption is off.
  bool IsLine() const override;
  // A radio item already checked ignores the click.
  void Click() override;
  bool CanBeExecuted() const override;
  TMenuItem* NewItem(TComponent* Owner) const override;

  // The list interface of the parameter-menu builder.
  Integer Count() const { return TMenuItem::Count(); }
  TQuickMenuItem* Item(Integer Index) const;
  void SetVisible(bool Value) { Visible = Value; }

  // With TakeOwnership the item changes owner to NewParent's owner.
  void MoveTo(TMenuItem* NewParent, Integer Index, bool TakeOwnership);
  // Items from strings "group\group\caption". GroupMode 0: groups are
  // submenus; 1: titled lines and submenus alternating; else titled lines.
  // Options bit 0: tags from the strings' objects instead of their indexes.
  void AddItemsFromList(const TStrings* List, Integer GroupMode, Integer TagBase, const TNotifyEvent& OnClick,
                        const TOnItemCreated& OnItemCreated, Byte Options);

  TQuickMenuItemFlags Flags;
};

// The flags of a toolkit item; none for a plain menu item.
TQuickMenuItemFlags QuickMenuItemFlags(const TMenuItem* Item);

TQuickMenuItem* AddQuickMenuItem(TMenuItem* Parent, Integer Index, const String& Caption,
                                 const TNotifyEvent& OnClick);

class TQuickMenuProp : public TObject {
 public:
  TQuickMenuProp();
  ~TQuickMenuProp() override;
  TQuickMenuProp(const TQuickMenuProp&) = delete;
  TQuickMenuProp& operator=(const TQuickMenuProp&) = delete;

  void AssignStyle(const TQuickMenuProp* Source);
  void SetColors(TColor Back, TColor Highlight, Integer Mode);
  void SetColorsEx(TColor Back, TColor Highlight, TColor Text, TColor HighlightText, Integer Mode);
  void SetBaseColor(TColor BaseColor, TColor HighlightColor);
  void TintColors(TColor Color);
  void FadeTextColors(Integer Amount);
  void SetScale(Single Scale);
  void ApplyPopupScale();

  // 0 caption, 1 default item, 2 title, 3 shortcut, 4 and 5 glyphs.
  std::array<TQuickFont*, 6> Fonts{};
  TColor FrameColor = 0, BackColor = 0, TextColor = 0, HighlightColor = 0, HighlightTextColor = 0,
         DisabledTextColor = 0, LineColor = 0, LineTextColor = 0, HoverColor = 0;
  Integer Opacity = 255;
  Integer AlphaStep = 40;
  Byte FlipSide = 0;
  Single Scale = 1;
  TRect Margins{};
  Integer MinWidth = 0;
  Integer ItemHeight = 0, TextIndent = 0, FrameWidth = 0, ColumnGap = 0, CheckWidth = 0, NoCheckWidth = 0,
          ArrowWidth = 0, NoArrowWidth = 0, IconWidth = 0, IconGap = 0, TitleInset = 0, TitleHeight = 0,
          LineThickness = 0, LineMargin = 0, ShortCutGap = 0;
};

void ApplyDefaultMenuStyle(TQuickMenuProp* Style);

enum TQuickPopupOption {
  poHideGutter, poHideSubArrows, poMultiAlphaBlend, poSingleColumn, poScrollOnMouseWheel, poClickAnyOutside,
  poEatClicks
};
typedef TSet<TQuickPopupOption> TQuickPopupOptions;

enum TPopupAlign : Byte { Popup_Right, Popup_Bottom, Popup_Normal, Popup_Left, Popup_Top };

// Per column of a level.
struct TColumnInfo {
  Integer FirstIndex = 0;  // index of the column's first item
  Integer Width = 0;       // content width
  Integer Gap = 0;         // space to the next column
};

// Per child item of a level.
struct TMenuInfo {
  Integer Left = 0, Top = 0, Right = 0, Bottom = 0;  // unscrolled client coordinates
  Integer Column = 0;
  Single ArrowBounce = 0;  // 0..1
  Single Glow = 0;         // 0 up to 1.75 x Scale pixels
  uint16_t Flags = 0;      // the item's TQuickMenuItemFlags
  Byte Selectable = 0;     // visible, enabled, not a separator
  Byte LineKind = 0;       // 0 item, 1 plain line, 2 titled line
  TRect Rect() const { return TRect{Left, Top, Right, Bottom}; }
};

class TQuickPopupMenu;
class TNumBar;

// One cascade level of an open menu: a frameless, topmost glass form that
// is never activated, laid out in columns and painted into its back buffer
// with premultiplied alpha; selection, opening, fades and the flash of an
// executed item run on the animation timer.
class TQuickPopupMenuWindow : public TBaseGlassForm {
 public:
  explicit TQuickPopupMenuWindow(TComponent* AOwner);
  ~TQuickPopupMenuWindow() override;

  void Layout(Integer X, Integer Y, Byte Align);
  // The flash's picture, else the glass form's painting with the frame and
  // the items as its content.
  void Paint() override;
  // The item at a client point, nil between the frame and the items.
  TMenuItem* ItemAt(Integer X, Integer Y);
  void Select(TMenuItem* Item, bool Scroll, bool Activate);
  // Once per frame callback of the animation timer.
  void AnimStep();
  void FlashItem(TMenuItem* Item);
  void SetTargetOpacity(Integer Alpha);

  Integer IndexOfSelected() const;
  Integer IndexOfItem(const TMenuItem* It) const;
  // The item rect in client coordinates (scrolled).
  TRect ItemRect(Integer Index) const;
  void InvalidateItem(Integer Index);
  void StartItemAnim(TMenuItem* It);
  // The item's picture, as painted in the window, into Target at (X, Y).
  void PaintItemTo(TDIB* Target, Integer Index, Integer X, Integer Y);
  // The glyph-column and arrow-column widths of the layout.
  Integer CheckColumnWidth() const;
  Integer ArrowColumnWidth() const;
  // The bar is laid out and shown (the level is wider than the work area).
  bool ScrollBarShows() const;
  // Closes the levels above, takes the bar's displayed position and moves
  // the item area's pixels by the difference.
  void ScrollBarChange(TObject* Sender);
  void ScrollBarSetKnobWidth(TObject* Sender, Integer& KnobWidth);
  // The pan gesture moves the bar.
  void FormGesture(TObject* Sender, const TGestureEventInfo& EventInfo, bool& Handled);

  TNumBar* ScrollBar = nullptr;
  TMenuItem* Selected = nullptr;
  TMenuItem* OpenedItem = nullptr;
  TQuickPopupMenu* Menu = nullptr;
  bool HasChecks = true, HasArrows = true;
  std::vector<TColumnInfo> Columns;
  std::vector<TMenuInfo> MenuInfo;
  Integer ScrollX = 0;
  TQuickList* AnimList = nullptr;
  Single K750 = 0, K300 = 0, K200 = 0;
  Single OpenAnim = 0;
  TDIB* FlashImage = nullptr;
  Integer FlashElapsed = 0;
  Single FlashAlpha = 0;
  TRect FlashRect{};
  bool AnimRegistered = false;
  Single CurrentAlpha = 255;
  Integer TargetAlpha = 255;
  TColor TextColor = 0, BackColor = 0;
  TMenuItem* PaintItemRef = nullptr;
  Integer PaintIndex = -1;
  Integer PanStart = 0;
  // The surface being painted into, nil between paints; while an owner-drawn
  // item's handler runs, the one that item paints into.
  TDIB* BackBuffer = nullptr;
  TQuickMenuProp* Style = nullptr;
  TMenuItem* Item = nullptr;
  Integer Level = 0;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& Message) override;
  void PaintContent() override;

 private:
  void MeasureItem(Integer Index, Integer& W, Integer& H);
  void PaintItem(TDIB* Target, Integer Index, const TRect& R);
  void PaintGlyph(TDIB* Target, TMenuItem* It, Integer Kind, Integer Code, const TRect& Box);
};

typedef TDelegate<void(TObject* Sender, TQuickPopupMenuWindow* Window)> TOnOpenWindow;
typedef TDelegate<void(TObject* Sender)> TOnCloseMenu;
typedef TDelegate<void(TObject* Sender, TMenuItem* Item)> TOnSelectItem;

class TQuickPopupMenu : public TPopupMenu {
 public:
  explicit TQuickPopupMenu(TComponent* AOwner);
  ~TQuickPopupMenu() override;

  void Popup(Integer X, Integer Y) override;
  // Opens at a screen point with the children of Item (nil: Items) and
  // returns when the menu closed.
  void PopupEx(Integer X, Integer Y, TComponent* Component, TMenuItem* Item);
  void DoPopup(TObject* Sender) override;
  TMenuItem* CreateMenuItem() override;
  const TQuickPopupOptions& Options() const { return FOptions; }
  // Stores the set and recomputes the per-level alphas.
  void SetOptions(const TQuickPopupOptions& Value);

  TQuickPopupMenuWindow* OpenWindow(TMenuItem* Item, Integer X, Integer Y, Integer Level);
  // Closes Window and every level above it (nil: all).
  void CloseWindow(TQuickPopupMenuWindow* Window);
  void ModalLoop();
  void HandleKey(MSG& Msg);
  void HandleMouse(MSG& Msg);
  void SelectItem(TMenuItem* Item, bool FromKeyboard, TShiftState Shift);
  void StartHoverTimer(TQuickPopupMenuWindow* Window, TMenuItem* Item);
  void StopHoverTimer();
  void HoverTimerFired(TObject* Sender);
  void SetHotWindow(TQuickPopupMenuWindow* Window);
  void UpdateAlphas();
  // The help context F1 opens: the top level's selected item's, else its
  // item's or an ancestor's, else the menu's.
  Integer HelpContextOfTop() const;
  TQuickPopupMenuWindow* TopWindow() const;
  TQuickPopupMenuWindow* WindowAt(Integer Index) const;
  // The open window that shows Item's level, or nil.
  TQuickPopupMenuWindow* WindowOf(TMenuItem* Item) const;
  // A flashed window leaves the open levels.
  void DetachWindow(TQuickPopupMenuWindow* Window);

  TQuickList* Windows = nullptr;
  TQuickPopupMenuWindow* FirstWindow = nullptr;
  TQuickPopupMenuWindow* HotWindow = nullptr;
  TQuickPopupMenuWindow* DragWindow = nullptr;
  TMenuItem* RootItem = nullptr;
  Byte ClickState = 0;
  TQuickTimer* HoverTimer = nullptr;
  TMenuItem* PendingItem = nullptr;
  bool Running = false;
  TPoint OpenPoint{};
  bool IgnoreNextUp = false;
  bool Dragging = false;
  TDIB* DragImage = nullptr;
  TPoint DragOffset{};
  TPopupAlign PopupAlign = Popup_Normal;
  TOnOpenWindow OnOpenWindow, OnCloseWindow;
  TOnCloseMenu OnCloseMenu;
  TOnSelectItem OnSelectItem;

 private:
  void WalkKeys(TQuickPopupMenuWindow* W, WORD Vk);
  void Accelerator(TQuickPopupMenuWindow* W, char16_t Ch);
  void ColumnNeighbour(TQuickPopupMenuWindow* W, Integer Direction);
  void PlaceBeside(TQuickPopupMenuWindow* W, Integer X, Integer Y, bool& LeftNext);
  void ExecuteItem(TMenuItem* Item, bool Flash);
  void LastWindowClosed();
  void HelpKey();
  void WheelKey(MSG& Msg);
  bool FDestroying = false;
  TQuickPopupOptions FOptions{poMultiAlphaBlend, poScrollOnMouseWheel};
  bool FOutsideClosed = false;
};

extern TQuickPopupMenu* CurrentPopupMenu;
extern TQuickMenuProp* DefaultMenuStyle;
extern Integer MenuAlphaMode;
extern TRect MenuWorkAreaMargins;
extern HWND SavedActiveWindow;
extern TPoint LastMousePos;
// The separator of group paths in AddItemsFromList (the combo box changes it).
extern String MenuGroupSeparator;
constexpr Integer HoverInterval = 300;
// "No point": the drag start and the last mouse position while unset.
constexpr Integer kNoPoint = 2147483647;
// The fade of an executed item's flash, ms (below 0: no flash).
extern Integer ItemFlashTime;
// The per-frame factor of the running alpha fades (one for all windows).
extern Single AlphaK;
// The window being laid out or painted (for owner-draw handlers).
extern TQuickPopupMenuWindow* LayoutWindow;

TQuickPopupMenu* GetCurrentPopupMenu();
bool IsPopupMenuOpen();
bool CloseCurrentPopupMenu();
bool CloseClickThroughPopupMenu();
// A touch gesture begins on Window. While a menu is open that outside
// clicks leave open, all of the window's gestures are blocked (answers true:
// handled); one they close is closed. Nothing for a window of a level.
bool BlockGesturesForPopupMenu(HWND Window, bool InMenuWindow);
// The host's navigation request for the open menu: 1 when the command is
// one of the table's, 0 when unknown or no menu is open.
Integer PopupMenuNavigate(Integer Command, Integer Value);
void UpdateMenuAlphaMode();
// Display metrics, alpha mode and the default style; once, on first use.
void InitQuickPopup();
// The fancy-animation level's effect on the default style's margins.
void ApplyMenuAnimationLevel(Integer Level);
