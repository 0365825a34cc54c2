// Menu items and popup menus: the item tree and its events. Native menu
// handles do not exist here; the toolkit draws its own menu windows.
#pragma once
#include <vector>

#include "vcl/Components.h"
#include "vcl/Delegate.h"
#include "vcl/Graphics.h"
#include "win/WinTypes.h"

typedef uint16_t TShortCut;
enum TMenuBreak : Byte { mbNone, mbBreak, mbBarBreak };
enum TPopupAlignment : Byte { paLeft, paRight, paCenter };
enum TTrackButton : Byte { tbRightButton, tbLeftButton };
enum TMenuAutoFlag : Byte { maAutomatic, maManual, maParent };

// The hidden window whose WM_COMMAND executes the item of any popup menu
// with that command (LOWORD of the word parameter).
HWND PopupListWindow();

// The text of a short cut: modifier prefixes then the key's name.
String ShortCutToText(TShortCut ShortCut);
// The short cut of a key with the modifier keys held now.
TShortCut ShortCutOfKey(WORD Key);
// Whether a menu item has run for its short cut in this process: set just
// before the first such item runs, never cleared.
bool MenuCommandByShortCut();

enum TOwnerDrawStateItem { odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault, odComboBoxEdit };
typedef TSet<TOwnerDrawStateItem> TOwnerDrawState;
typedef TDelegate<void(TObject* Sender, TCanvas* ACanvas, Integer& Width, Integer& Height)> TMenuMeasureItemEvent;
typedef TDelegate<void(TObject* Sender, TCanvas* ACanvas, TRect ARect, bool Selected)> TMenuDrawItemEvent;
typedef TDelegate<void(TObject* Sender, TCanvas* ACanvas, TRect ARect, TOwnerDrawState State)>
    TAdvancedMenuDrawItemEvent;

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;

  Integer Count() const { return (Integer)FItems.size(); }
  TMenuItem* Items(Integer Index) const;
  TMenuItem* Parent() const { return FParent; }
  Integer IndexOf(const TMenuItem* Item) const;
  Integer MenuIndex() const { return FParent ? FParent->IndexOf(this) : -1; }
  void Add(TMenuItem* Item);
  // Index past the end appends.
  void Insert(Integer Index, TMenuItem* Item);
  // Takes the item out of the list without freeing it.
  void Remove(TMenuItem* Item);
  // Frees the child at Index.
  void Delete(Integer Index);
  void Clear();
  // Fires OnClick (and toggles Checked with AutoCheck).
  virtual void Click();
  // Visible, and every ancestor visible and enabled.
  virtual bool CanBeExecuted() const;
  // Hides separator lines at the start, the end and next to another line.
  void RethinkLines();
  // A caption of "-" (the platform's separator test).
  virtual bool IsLine() const { return Caption == "-"; }
  // The item the factory makes as a child: descendants make their own kind.
  virtual TMenuItem* NewItem(TComponent* Owner) const { return new TMenuItem(Owner); }
  // The command number posted when the item is executed; 0 for none.
  uint16_t Command() const { return FCommand; }
  // The item with that command in this subtree, or nil.
  TMenuItem* FindCommand(uint16_t Command);
  // The enabled item with that short cut in this subtree that can be
  // executed, or nil.
  TMenuItem* FindShortCut(TShortCut ShortCut);
  // The native handle: no native menus exist.
  virtual void* Handle() const { return nullptr; }

  String Caption;
  String Hint;
  bool Checked = false;
  bool RadioItem = false;
  bool AutoCheck = false;
  bool Default = false;
  bool Enabled = true;
  bool Visible = true;
  TMenuBreak Break = mbNone;
  TShortCut ShortCut = 0;
  Integer HelpContext = 0;
  Byte GroupIndex = 0;
  Integer ImageIndex = -1;
  TNotifyEvent OnClick;
  TMenuMeasureItemEvent OnMeasureItem;
  TMenuDrawItemEvent OnDrawItem;
  TAdvancedMenuDrawItemEvent OnAdvancedDrawItem;

 private:
  std::vector<TMenuItem*> FItems;
  TMenuItem* FParent = nullptr;
  uint16_t FCommand = 0;
};

class TPopupMenu : public TComponent {
 public:
  explicit TPopupMenu(TComponent* AOwner);
  ~TPopupMenu() override;
  // Fires OnPopup; descendants show their menu at the screen point.
  virtual void Popup(Integer X, Integer Y);
  // The notification before showing: fires OnPopup.
  virtual void DoPopup(TObject* Sender);
  TMenuItem* Items() const { return FItems; }
  // Makes a child item of this menu's kind, owned by the menu.
  virtual TMenuItem* CreateMenuItem();
  // Executes the item with that command; false when none has it.
  bool DispatchCommand(uint16_t Command);
  // Clicks the item whose ShortCut is the key with its modifiers (Shift
  // 0x2000, Ctrl 0x4000, Alt 0x8000) when it is enabled and can be
  // executed; false when no item takes it.
  bool IsShortCut(TShortCut ShortCut);
  // The screen point of the last Popup.
  Integer PopupPointX = 0, PopupPointY = 0;
  TComponent* PopupComponent = nullptr;
  TNotifyEvent OnPopup;
  bool AutoPopup = true;
  bool AutoHotkeys = true;
  bool AutoLineReduction = true;
  TPopupAlignment Alignment = paLeft;
  TTrackButton TrackButton = tbRightButton;
  Integer HelpContext = 0;

 protected:
  // Replaces the root item (descendants make their own kind).
  void SetRootItem(TMenuItem* Item);

 private:
  TMenuItem* FItems = nullptr;
};
