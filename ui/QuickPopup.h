// The toolkit's popup menus: items with flags, the menu style, building
// item trees from string lists, the one-open-menu rule and the menu's own
// modal loop with its keyboard walk.
#pragma once
#include <array>

#include "foundation/QuickLists.h"
#include "graphics/QuickFont.h"
#include "vcl/Classes.h"
#include "vcl/Controls.h"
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

// Per child item of a level: what the keyboard walk needs.
struct TMenuInfo {
  Integer Column = 0;
  uint16_t Flags = 0;
  Byte Selectable = 0;
  Byte LineKind = 0;  // 0 item, 1 plain line, 2 titled line
};

class TQuickPopupMenu;

// One cascade level of an open menu: its items and selection.
class TQuickPopupMenuWindow : public TObject {
 public:
  TQuickPopupMenuWindow();
  ~TQuickPopupMenuWindow() override;
  TQuickPopupMenuWindow(const TQuickPopupMenuWindow&) = delete;
  TQuickPopupMenuWindow& operator=(const TQuickPopupMenuWindow&) = delete;

  // Refreshes MenuInfo from the children of Item.
  void Rebuild();
  void Select(TMenuItem* Item);
  Integer IndexOfSelected() const;

  TMenuItem* Selected = nullptr;
  TMenuItem* OpenedItem = nullptr;
  TQuickPopupMenu* Menu = nullptr;
  std::vector<TMenuInfo> MenuInfo;
  TQuickMenuProp* Style = nullptr;
  TMenuItem* Item = nullptr;
  Integer Level = 0;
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
  void SetOptions(const TQuickPopupOptions& Value) { FOptions = Value; }

  TQuickPopupMenuWindow* OpenWindow(TMenuItem* Item, Integer X, Integer Y, Integer Level);
  // Closes Window and every level above it (nil: all).
  void CloseWindow(TQuickPopupMenuWindow* Window);
  void ModalLoop();
  void HandleKey(MSG& Msg);
  void HandleMouse(MSG& Msg);
  void SelectItem(TMenuItem* Item, bool FromKeyboard, TShiftState Shift);
  TQuickPopupMenuWindow* TopWindow() const;
  TQuickPopupMenuWindow* WindowAt(Integer Index) const;

  TQuickList* Windows = nullptr;
  TQuickPopupMenuWindow* FirstWindow = nullptr;
  TMenuItem* RootItem = nullptr;
  Byte ClickState = 0;
  bool Running = false;
  bool IgnoreNextUp = false;
  bool Dragging = false;
  TPopupAlign PopupAlign = Popup_Normal;
  TOnOpenWindow OnOpenWindow, OnCloseWindow;
  TOnCloseMenu OnCloseMenu;
  TOnSelectItem OnSelectItem;

 private:
  void WalkKeys(TQuickPopupMenuWindow* W, WORD Vk);
  void Accelerator(TQuickPopupMenuWindow* W, char16_t Ch);
  TQuickPopupMenuWindow* WindowOf(TMenuItem* Item) const;
  TQuickPopupOptions FOptions{poMultiAlphaBlend, poScrollOnMouseWheel};
  bool FOutsideClosed = false;
};

extern TQuickPopupMenu* CurrentPopupMenu;
extern TQuickMenuProp* DefaultMenuStyle;
extern Integer MenuAlphaMode;
extern TRect MenuWorkAreaMargins;
extern HWND SavedActiveWindow;
// The separator of group paths in AddItemsFromList (the combo box changes it).
extern String MenuGroupSeparator;
constexpr Integer HoverInterval = 300;

TQuickPopupMenu* GetCurrentPopupMenu();
bool IsPopupMenuOpen();
bool CloseCurrentPopupMenu();
bool CloseClickThroughPopupMenu();
// The host's navigation request for the open menu: 1 when the command is
// one of the table's, 0 when unknown or no menu is open.
Integer PopupMenuNavigate(Integer Command, Integer Value);
void UpdateMenuAlphaMode();
// Display metrics, alpha mode and the default style; once, on first use.
void InitQuickPopup();
// The fancy-animation level's effect on the default style's margins.
void ApplyMenuAnimationLevel(Integer Level);
