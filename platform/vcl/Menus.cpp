/*
 * Keeps trees of menu items and runs an item by its command number or its short cut. Each popup
 * menu registers itself in a shared list; the hidden window's procedure offers a WM_COMMAND to the
 * menus in that list until one finds the command in its tree. Both routes end in Click, which
 * settles the check marks and then fires OnClick. Parents own their children: deleting an item
 * frees its subtree and takes it out of its parent.
 */
#include "vcl/Menus.h"

#include <algorithm>
#include <atomic>

#include "vcl/SysUtils.h"
#include "win/WinInput.h"
#include "win/WinMessages.h"
#include "win/WinWindows.h"

namespace {
uint16_t NextCommand = 0;
std::vector<TPopupMenu*>& Menus() {
  static std::vector<TPopupMenu*> m;
  return m;
}

LRESULT CALLBACK PopupListProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  if (Msg == WM_COMMAND) {
    // Works on a copy, because a click handler may create or destroy menus and so change the list.
    // The loop ends with the first menu that takes the command, so no copied pointer is used after
    // a handler has run.
    const std::vector<TPopupMenu*> menus = Menus();
    for (TPopupMenu* m : menus)
      if (m->DispatchCommand((uint16_t)LOWORD(W))) return 0;
    return 0;
  }
  return DefWindowProc(Wnd, Msg, W, L);
}

uint16_t UniqueCommand() {
  // The 16-bit counter wraps from 65535 to 0, which stands for no command, so it moves on to 1.
  if (++NextCommand == 0) NextCommand = 1;
  return NextCommand;
}

String KeyName(uint16_t Vk) {
  if ((Vk >= '0' && Vk <= '9') || (Vk >= 'A' && Vk <= 'Z')) return String(1, (char)Vk);
  // 0x70 gives F1 and 0x87 gives F24.
  if (Vk >= 0x70 && Vk <= 0x87) return "F" + std::to_string(Vk - 0x6F);
  if (Vk >= 0x60 && Vk <= 0x69) return "Num " + std::to_string(Vk - 0x60);
  switch (Vk) {
    case 0x08: return "BkSp";
    case 0x09: return "Tab";
    case 0x0D: return "Enter";
    case 0x1B: return "Esc";
    case 0x20: return "Space";
    case 0x21: return "PgUp";
    case 0x22: return "PgDn";
    case 0x23: return "End";
    case 0x24: return "Home";
    case 0x25: return "Left";
    case 0x26: return "Up";
    case 0x27: return "Right";
    case 0x28: return "Down";
    case 0x2D: return "Ins";
    case 0x2E: return "Del";
    case 0x6A: return "Num *";
    case 0x6B: return "Num +";
    case 0x6D: return "Num -";
    case 0x6E: return "Num Del";
    case 0x6F: return "Num /";
    case 0xBA: return ";";
    case 0xBB: return "=";
    case 0xBC: return ",";
    case 0xBD: return "-";
    case 0xBE: return ".";
    case 0xBF: return "/";
    case 0xC0: return "`";
    case 0xDB: return "[";
    case 0xDC: return "\\";
    case 0xDD: return "]";
    case 0xDE: return "'";
    default: return String();
  }
}
}  // namespace

// The low byte is the key and the high bits are the modifiers: 0x4053 is 0x4000 plus 'S' and gives
// "Ctrl+S". A key without a name gives an empty text, not a bare prefix.
String ShortCutToText(TShortCut ShortCut) {
  String name = KeyName(ShortCut & 0xFF);
  if (name.empty()) return String();
  String prefix;
  if (ShortCut & 0x2000) prefix += "Shift+";
  if (ShortCut & 0x4000) prefix += "Ctrl+";
  if (ShortCut & 0x8000) prefix += "Alt+";
  return prefix + name;
}

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), FCommand(UniqueCommand()) {}

TMenuItem::~TMenuItem() {
  Clear();
  // Leaves the parent's list, so that list never keeps a pointer to a freed item.
  if (FParent) FParent->Remove(this);
}

TMenuItem* TMenuItem::Items(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("Menu index out of bounds");
  return FItems[(size_t)Index];
}

Integer TMenuItem::IndexOf(const TMenuItem* Item) const {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : (Integer)(it - FItems.begin());
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

void TMenuItem::Insert(Integer Index, TMenuItem* Item) {
  if (!Item) return;
  // An item has one parent at most; to move it, call Remove first.
  if (Item->FParent) throw EListError("Menu inserted twice");
  Index = std::clamp<Integer>(Index, 0, Count());
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
}

void TMenuItem::Remove(TMenuItem* Item) {
  Integer i = IndexOf(Item);
  if (i < 0) return;
  FItems.erase(FItems.begin() + i);
  Item->FParent = nullptr;
}

void TMenuItem::Delete(Integer Index) { delete Items(Index); }

// The loop ends because each deleted child removes itself from FItems in its destructor.
void TMenuItem::Clear() {
  while (!FItems.empty()) delete FItems.back();
}

void TMenuItem::Click() {
  // A checked radio item stays checked when clicked again, so a click cannot leave its group
  // without a choice.
  if (AutoCheck && !(RadioItem && Checked)) Checked = !Checked;
  if (Checked && RadioItem && FParent)
    for (TMenuItem* m : FParent->FItems)
      if (m != this && m->RadioItem && m->GroupIndex == GroupIndex) m->Checked = false;
  // Fired last, so the handler sees the new check marks.
  if (OnClick) OnClick(this);
}

// The item's own Enabled is not looked at here; FindShortCut tests it separately.
bool TMenuItem::CanBeExecuted() const {
  if (!Visible) return false;
  for (const TMenuItem* p = FParent; p; p = p->FParent)
    if (!p->Visible || !p->Enabled) return false;
  return true;
}

// A line shows only after a visible item, and the last one is hidden again if no visible item
// follows. For line, A, line, line, B, line only the second line stays visible. Visible is set
// afresh for each line, so a line hidden earlier can come back.
void TMenuItem::RethinkLines() {
  TMenuItem* last = nullptr;  // the last visible line since a visible item
  bool seenItem = false;
  for (TMenuItem* m : FItems) {
    if (m->TMenuItem::IsLine()) {  // the plain line, whatever a descendant counts as one
      m->Visible = seenItem && !last;
      if (m->Visible) last = m;
    } else if (m->Visible) {
      seenItem = true;
      last = nullptr;
    }
  }
  if (last) last->Visible = false;
}

TMenuItem* TMenuItem::FindCommand(uint16_t Cmd) {
  if (FCommand == Cmd) return this;
  for (TMenuItem* m : FItems)
    if (TMenuItem* f = m->FindCommand(Cmd)) return f;
  return nullptr;
}

HWND PopupListWindow() {
  static HWND wnd = nullptr;
  // The window is made on first use and again if it has been destroyed; its class is registered
  // only once.
  if (!wnd || !IsWindow(wnd)) {
    static bool registered = false;
    if (!registered) {
      WNDCLASS c{};
      c.lpfnWndProc = PopupListProc;
      c.lpszClassName = "OrbitPopupList";
      RegisterClass(&c);
      registered = true;
    }
    wnd = CreateWindowEx(0, "OrbitPopupList", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  }
  return wnd;
}

// The root item has no owner, so the menu deletes it itself.
TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(nullptr)) {
  Menus().push_back(this);
}

TPopupMenu::~TPopupMenu() {
  std::erase(Menus(), this);
  delete FItems;
}

// The menu takes ownership of Item; the old root goes with all its children.
void TPopupMenu::SetRootItem(TMenuItem* Item) {
  delete FItems;
  FItems = Item;
}

void TPopupMenu::Popup(Integer X, Integer Y) {
  PopupPointX = X;
  PopupPointY = Y;
  DoPopup(this);
}

void TPopupMenu::DoPopup(TObject*) {
  if (OnPopup) OnPopup(this);
}

// The root's virtual NewItem decides the kind. The new item is not yet in the tree; the caller has
// to Add it.
TMenuItem* TPopupMenu::CreateMenuItem() { return FItems->NewItem(this); }

TMenuItem* TMenuItem::FindShortCut(TShortCut Key) {
  for (TMenuItem* m : FItems) {
    if (m->ShortCut == Key && m->Enabled && m->CanBeExecuted()) return m;
    // The search goes below items that do not match too; CanBeExecuted rejects what lies under a
    // hidden or disabled one.
    if (TMenuItem* f = m->FindShortCut(Key)) return f;
  }
  return nullptr;
}

TShortCut ShortCutOfKey(WORD Key) {
  TShortCut s = Key & 0xFF;
  // GetKeyState sets the top bit while a key is down, which makes the result negative.
  if (GetKeyState(VK_SHIFT) < 0) s |= 0x2000;
  if (GetKeyState(VK_CONTROL) < 0) s |= 0x4000;
  if (GetKeyState(VK_MENU) < 0) s |= 0x8000;
  return s;
}

namespace {
std::atomic<bool> ShortCutUsed{false};
}

bool MenuCommandByShortCut() { return ShortCutUsed.load(std::memory_order_relaxed); }

bool TPopupMenu::IsShortCut(TShortCut Key) {
  // Zero is the ShortCut of items that have none, so it would match the first of those.
  if (!Key) return false;
  TMenuItem* m = FItems->FindShortCut(Key);
  if (!m) return false;
  ShortCutUsed.store(true, std::memory_order_relaxed);
  m->Click();
  return true;
}

bool TPopupMenu::DispatchCommand(uint16_t Command) {
  TMenuItem* m = FItems->FindCommand(Command);
  if (!m) return false;
  m->Click();
  return true;
}
