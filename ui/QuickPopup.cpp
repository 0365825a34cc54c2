/*
 * Runs popup menus in their own windows with a private message loop, and holds the items, style
 * and hooks they need. PopupEx opens the root level and stays in ModalLoop until the last window
 * closes; keys and mouse messages are turned into Select, SelectItem and CloseWindow calls. Open
 * levels form a stack in Windows, root first, and opening a submenu adds one on top.
 * CurrentPopupMenu marks the menu that is running, and the hooks use it to close that menu. Item
 * clicks are posted, so they run after the code that picked them has returned.
 */
#include "ui/QuickPopup.h"

#include <algorithm>
#include <cmath>

#include "foundation/AllTools.h"
#include "foundation/AnimTimerClient.h"
#include "foundation/WinTools.h"
#include "ui/QuickControls.h"
#include "foundation/VistaUtil.h"
#include "ui/CommonQuickControls.h"
#include "ui/QuickDispMetrics.h"
#include "ui/Numb.h"
#include "ui/TouchTools.h"
#include "vcl/Forms.h"
#include "win/WinHooks.h"
#include "win/WinInput.h"
#include "win/WinTouch.h"
#include "win/WinWindows.h"

// Set by PopupEx before the first window opens and cleared when PopupEx unwinds or the menu is
// destroyed. It therefore stays set for a moment after the windows have closed.
TQuickPopupMenu* CurrentPopupMenu = nullptr;
// Created by InitQuickPopup and freed by g_unit. The root window copies it, while deeper windows
// copy the style of the level below them.
TQuickMenuProp* DefaultMenuStyle = nullptr;
// 0 means opaque windows, 1 means blending without DWM, and 2 means blending with DWM composition
// on. UpdateMenuAlphaMode sets it.
Integer MenuAlphaMode = 0;
TRect MenuWorkAreaMargins{1, 1, 1, 12};
// The active window from before the menu opened; SelectItem activates it again after opening a
// submenu.
HWND SavedActiveWindow = nullptr;
// Lets HandleMouse ignore move messages that arrive without a change of position. PopupEx resets
// it so the first move counts.
TPoint LastMousePos{kNoPoint, kNoPoint};
// Splits list entries into group path and caption in AddItemsFromList. An empty separator turns
// grouping off.
String MenuGroupSeparator = "\\";

namespace {
TQuickMenuItemFlags FlagsOf(const TMenuItem* Item) { return QuickMenuItemFlags(Item); }

bool HasVisibleChild(const TMenuItem* Item) {
  for (Integer i = 0; i < Item->Count(); ++i)
    if (Item->Items(i)->Visible) return true;
  return false;
}

// The character after a single "&", upper-cased; 0 for none.
char16_t AcceleratorOf(const String& Caption) {
  // A doubled "&" is a literal one and is skipped as a pair, so "R&&D &x" yields X. The bound
  // leaves a trailing "&" without a partner and thus without effect.
  for (size_t i = 0; i + 1 < Caption.size(); ++i) {
    if (Caption[i] != '&') continue;
    if (Caption[i + 1] == '&') {
      ++i;
      continue;
    }
    return (char16_t)std::toupper((unsigned char)Caption[i + 1]);
  }
  return 0;
}

void AssignPreset(TQuickFont* Font, const char* Name) {
  // An unknown preset name leaves the font as it was.
  Integer i = FindPreset(Name);
  if (i >= 0)
    if (TQuickFont* p = GetPreset(i)) Font->AssignFont(p);
}

// Calls the setter just for a real change, so an unchanged font is not touched.
void SetShapeIfDiffers(Single Current, Single Value, void (TQuickFont::*Set)(Single), TQuickFont* F) {
  if (Current != Value) (F->*Set)(Value);
}

void SetHeightClamped(TQuickFont* F, Double H) {
  // Heights are held within 1 to 1000 whatever scale comes in.
  Single h = (Single)std::clamp(H, 1.0, 1000.0);
  if (F->Height() != h) F->SetHeight(h);
}

HHOOK CallWndHook = nullptr;
HHOOK MouseHook = nullptr;

// Both hooks only watch: activation leaving the application, or a press
// on a window frame, closes the open menu.
LRESULT CALLBACK CallWndProcHook(int Code, WPARAM W, LPARAM L) {
  // WM_ACTIVATEAPP is sent both when the application gains and when it loses activation, and
  // either one closes the menu.
  if (Code == HC_ACTION && L && reinterpret_cast<const CWPSTRUCT*>(L)->message == WM_ACTIVATEAPP)
    CloseCurrentPopupMenu();
  return CallNextHookEx(CallWndHook, Code, W, L);
}

LRESULT CALLBACK MouseProcHook(int Code, WPARAM W, LPARAM L) {
  if (Code == HC_ACTION && (W == WM_NCLBUTTONDOWN || W == WM_NCRBUTTONDOWN || W == WM_NCMBUTTONDOWN))
    CloseCurrentPopupMenu();
  return CallNextHookEx(MouseHook, Code, W, L);
}

// The handles are tested first, so a repeated call does not install a second hook. Both hooks
// cover the current thread, which is the one running the menu loop.
void InstallHooks() {
  if (!CallWndHook) CallWndHook = SetWindowsHookEx(WH_CALLWNDPROC, CallWndProcHook, nullptr, GetCurrentThreadId());
  if (!MouseHook) MouseHook = SetWindowsHookEx(WH_MOUSE, MouseProcHook, nullptr, GetCurrentThreadId());
}

// Can run twice for one menu, from LastWindowClosed and again from PopupEx; cleared handles make
// the second call do nothing.
void RemoveHooks() {
  if (CallWndHook) UnhookWindowsHookEx(CallWndHook);
  if (MouseHook) UnhookWindowsHookEx(MouseHook);
  CallWndHook = MouseHook = nullptr;
}

// Tells whether a path element at this depth becomes a titled line in the same menu (true) or a
// submenu (false). Mode 0 uses submenus throughout, mode 1 alternates starting with a title, and
// other modes use titles throughout.
bool TitledLevel(Integer GroupMode, size_t Depth) {
  if (GroupMode == 0) return false;
  if (GroupMode == 1) return Depth % 2 == 0;
  return true;
}

// Walks or creates the group path Elements[Depth..] below Target from index
// Start; Pos receives the insert position in the returned target.
TMenuItem* FindGroup(TMenuItem* Target, const std::vector<String>& Elements, size_t Depth, Integer Start,
                     Integer& Pos, Integer GroupMode) {
  if (Depth == Elements.size()) {
    // Below a title, new items go in front of the next line, which ends that title's section.
    // Elsewhere they go to the end of the target.
    if (Depth > 0 && TitledLevel(GroupMode, Depth - 1)) {
      Integer i = std::max<Integer>(0, Start);
      while (i < Target->Count() && !Target->Items(i)->IsLine()) ++i;
      Pos = std::min(i, Target->Count());
    } else {
      Pos = Target->Count();
    }
    return Target;
  }
  const String& el = Elements[Depth];
  Start = std::clamp<Integer>(Start, 0, Target->Count());
  if (!TitledLevel(GroupMode, Depth)) {
    TMenuItem* group = nullptr;
    for (Integer i = Start; i < Target->Count() && !group; ++i) {
      TMenuItem* m = Target->Items(i);
      // A submenu is reused when its caption matches and it already has children, so a plain item
      // with the same caption is not mistaken for a group.
      if (m->Caption == el && m->Count() > 0) group = m;
    }
    if (!group) {
      auto* g = new TQuickMenuItem(nullptr);
      g->Caption = el;
      g->Flags << qmfNormalCaption;
      // A new submenu is placed after the run of submenus at Start and before the first plain
      // item, which keeps groups together at the top.
      Integer j = Start;
      while (j < Target->Count() && Target->Items(j)->Count() > 0) ++j;
      Target->Insert(j, g);
      group = g;
    }
    // Inside the submenu the search starts at index 0, since Start referred to the parent's items.
    return FindGroup(group, Elements, Depth + 1, 0, Pos, GroupMode);
  }
  Integer line = -1;
  for (Integer i = Start; i < Target->Count() && line < 0; ++i) {
    TMenuItem* m = Target->Items(i);
    if (m->IsLine() && m->Caption == "-" + el) line = i;
  }
  if (line < 0) {
    // A missing title is appended as a line whose caption is "-" plus the element; the same form
    // is what the search above looks for.
    auto* l = new TQuickMenuItem(nullptr);
    l->Caption = "-" + el;
    Target->Add(l);
    line = Target->Count() - 1;
  }
  // The target stays the same menu for a title. Passing line + 1 limits deeper searches to what
  // follows that title.
  return FindGroup(Target, Elements, Depth + 1, line + 1, Pos, GroupMode);
}
}  // namespace

// ---- items

TQuickMenuItem::TQuickMenuItem(TComponent* AOwner) : TMenuItem(AOwner) {}

// Gives the new item the same owner as Parent but does not insert it; the caller still has to
// place it in a menu.
TQuickMenuItem* TQuickMenuItem::Create(TMenuItem* Parent) {
  return new TQuickMenuItem(Parent ? Parent->GetOwner() : nullptr);
}

bool TQuickMenuItem::IsLine() const {
  // A leading "-" makes a line, possibly with title text after it. qmfNormalCaption switches that
  // reading off, so a real caption can begin with a dash.
  return !Flags.Contains(qmfNormalCaption) && !Caption.empty() && Caption[0] == '-';
}

void TQuickMenuItem::Click() {
  // Clicking the radio item that is already checked does nothing, so its handler is not run again.
  if (RadioItem && Checked) return;
  TMenuItem::Click();
}

bool TQuickMenuItem::CanBeExecuted() const {
  return Flags.Contains(qmfClickIfInvisible) || TMenuItem::CanBeExecuted();
}

TMenuItem* TQuickMenuItem::NewItem(TComponent* Owner) const { return new TQuickMenuItem(Owner); }

TQuickMenuItem* TQuickMenuItem::Item(Integer Index) const {
  // Returns null when the child exists but is a plain TMenuItem.
  return dynamic_cast<TQuickMenuItem*>(Items(Index));
}

// Removal comes first, so within one parent Index counts the items without this one. A negative
// Index appends. With a null NewParent the item ends up without a parent, and with TakeOwnership
// also without an owner.
void TQuickMenuItem::MoveTo(TMenuItem* NewParent, Integer Index, bool TakeOwnership) {
  if (TakeOwnership && GetOwner()) GetOwner()->RemoveComponent(this);
  if (Parent()) Parent()->Remove(this);
  if (!NewParent) return;
  NewParent->Insert(Index < 0 ? NewParent->Count() : Index, this);
  if (TakeOwnership && NewParent->GetOwner()) NewParent->GetOwner()->InsertComponent(this);
}

TQuickMenuItem* AddQuickMenuItem(TMenuItem* Parent, Integer Index, const String& Caption,
                                 const TNotifyEvent& OnClick) {
  // Parent becomes the owner as well as the containing menu, so it must not be null.
  auto* m = new TQuickMenuItem(Parent);
  m->Caption = Caption;
  m->OnClick = OnClick;
  Parent->Insert(Index < 0 ? Parent->Count() : Index, m);
  return m;
}

// Adds one item per list entry. With the default separator, "Tools\Text\Trim" becomes caption
// "Trim" with group elements "Tools" and "Text", which FindGroup turns into submenus or titles
// according to GroupMode.
void TQuickMenuItem::AddItemsFromList(const TStrings* List, Integer GroupMode, Integer TagBase,
                                      const TNotifyEvent& OnClickEvent, const TOnItemCreated& OnItemCreated,
                                      Byte Options) {
  if (!List) return;
  // Groups are searched from this index on, so items already in the menu before the call are not
  // used as groups.
  const Integer n = Count();
  Integer pos = n;
  String path;
  TMenuItem* target = this;
  for (Integer i = 0; i < List->Count(); ++i) {
    const String s = List->Get(i);
    size_t cut = MenuGroupSeparator.empty() ? String::npos : s.rfind(MenuGroupSeparator);
    // The group keeps its trailing separator, so the splitting loop below finds the last element
    // in the same way as the others.
    String group = cut == String::npos ? String() : s.substr(0, cut + MenuGroupSeparator.size());
    String caption = cut == String::npos ? s : s.substr(cut + MenuGroupSeparator.size());
    auto* m = new TQuickMenuItem(nullptr);
    m->Caption = caption;
    m->Default = UpperCase(caption) == "DEFAULT";
    // Captions not starting with "-" are marked as plain text, so an "&" in them does not set an
    // accelerator.
    if (!m->IsLine()) m->Flags << qmfNormalCaption;
    // With bit 0 of Options set, the offset comes from the entry's object value; otherwise it is
    // the entry's index.
    m->Tag = TagBase + ((Options & 1) ? (intptr_t)List->Objects(i) : i);
    m->OnClick = OnClickEvent;
    // The callback sees the item before it has a parent, so it can still change the caption or
    // flags but cannot rely on its place.
    if (OnItemCreated) OnItemCreated(this, m);
    // FindGroup runs when the group differs from the previous entry's. Neighbouring entries of one
    // group reuse target and pos, which keeps their list order.
    if (group != path) {
      std::vector<String> elements;
      size_t from = 0;
      for (size_t at; !MenuGroupSeparator.empty() && (at = group.find(MenuGroupSeparator, from)) != String::npos;
           from = at + MenuGroupSeparator.size())
        elements.push_back(group.substr(from, at - from));
      target = FindGroup(this, elements, 0, n, pos, GroupMode);
      path = group;
    }
    target->Insert(std::min(pos, target->Count()), m);
    ++pos;
  }
}

// ---- style

TQuickMenuProp::TQuickMenuProp() {
  // The style owns its fonts; the destructor deletes them, and AssignStyle copies their contents
  // instead of sharing pointers.
  for (auto& f : Fonts) f = new TQuickFont();
}

TQuickMenuProp::~TQuickMenuProp() {
  for (auto& f : Fonts) delete f;
}

void TQuickMenuProp::AssignStyle(const TQuickMenuProp* Source) {
  // Assigning null or the style itself changes nothing.
  if (!Source || Source == this) return;
  for (size_t i = 0; i < Fonts.size(); ++i) Fonts[i]->AssignFont(Source->Fonts[i]);
  FrameColor = Source->FrameColor;
  BackColor = Source->BackColor;
  TextColor = Source->TextColor;
  HighlightColor = Source->HighlightColor;
  HighlightTextColor = Source->HighlightTextColor;
  DisabledTextColor = Source->DisabledTextColor;
  LineColor = Source->LineColor;
  LineTextColor = Source->LineTextColor;
  HoverColor = Source->HoverColor;
  Opacity = Source->Opacity;
  AlphaStep = Source->AlphaStep;
  FlipSide = Source->FlipSide;
  Scale = Source->Scale;
  Margins = Source->Margins;
  MinWidth = Source->MinWidth;
  ItemHeight = Source->ItemHeight;
  TextIndent = Source->TextIndent;
  FrameWidth = Source->FrameWidth;
  ColumnGap = Source->ColumnGap;
  CheckWidth = Source->CheckWidth;
  NoCheckWidth = Source->NoCheckWidth;
  ArrowWidth = Source->ArrowWidth;
  NoArrowWidth = Source->NoArrowWidth;
  IconWidth = Source->IconWidth;
  IconGap = Source->IconGap;
  TitleInset = Source->TitleInset;
  TitleHeight = Source->TitleHeight;
  LineThickness = Source->LineThickness;
  LineMargin = Source->LineMargin;
  ShortCutGap = Source->ShortCutGap;
}

void TQuickMenuProp::SetColors(TColor Back, TColor Highlight, Integer Mode) {
  SetColorsEx(Back, Highlight, 0, LightenColor(Highlight, 136), Mode);
}

void TQuickMenuProp::SetColorsEx(TColor Back, TColor Highlight, TColor Text, TColor HighlightText, Integer Mode) {
  FrameColor = LightenColor(Back, -168);
  BackColor = Back;
  HighlightColor = Highlight;
  TextColor = Text;
  HighlightTextColor = HighlightText;
  HoverColor = BlendColors(Highlight, Back, 32);
  // Modes other than 0 and 1 leave the disabled, line and line text colours as they were.
  if (Mode == 0) {
    DisabledTextColor = BlendColors(Text, Back, 58);
    LineColor = 0;
    LineTextColor = BlendColors(Back, 0, 192);
  } else if (Mode == 1) {
    TColor d = BlendColors(Highlight, Back, 110);
    DisabledTextColor = d;
    LineColor = d;
    LineTextColor = LightenColor(d, 68);
  }
}

void TQuickMenuProp::SetBaseColor(TColor Base, TColor Highlight) {
  Integer l = ColorLuminance(Base);
  // The offset moves the base towards a fixed dark level but is limited below: luminance 100 gives
  // -68, while 200 would give -168 and is held at -164.
  Integer d = std::max<Integer>(32 - l, -164);
  SetColors(LightenColor(Base, (SmallInt)d), Highlight, 1);
  // These assignments replace what SetColors just derived, so they must follow it. HoverColor in
  // turn reads the new BackColor.
  FrameColor = LightenColor(Base, (SmallInt)(16 - l));
  LineColor = LightenColor(Base, (SmallInt)(d + 20));
  LineTextColor = LightenColor(Base, (SmallInt)(d + 112));
  TextColor = LightenColor(Base, 16);
  HighlightTextColor = LightenColor(Highlight, 152);
  DisabledTextColor = LightenColor(Base, (SmallInt)(d + 24));
  HoverColor = LightenColor(BackColor, 6);
  Margins = TRect{0, 0, 0, 0};
  Opacity = 236;
}

void TQuickMenuProp::TintColors(TColor Color) {
  // Mode 1 derives the remaining colours from the two tinted ones, which also resets any text
  // colours set by hand.
  SetColors(ColorizeByHue(BackColor, Color, 0.3f), ColorizeByHue(HighlightColor, Color, 0.3f), 1);
}

// Each text colour is blended with the colour passed beside it, and the result is stored back.
// Calling this twice therefore fades twice.
void TQuickMenuProp::FadeTextColors(Integer Amount) {
  TextColor = BlendColors(TextColor, BackColor, Amount);
  DisabledTextColor = BlendColors(DisabledTextColor, BackColor, Amount);
  LineTextColor = BlendColors(LineTextColor, LineColor, Amount);
  HighlightTextColor = BlendColors(HighlightTextColor, HighlightColor, Amount);
}

void TQuickMenuProp::SetScale(Single X) {
  // The lower bound keeps Fonts[0] at a height of 9 or more. A separate factor s, at least 1,
  // keeps glyphs and gaps from shrinking below their normal size.
  Scale = X > 9.0f / 11.0f ? X : 9.0f / 11.0f;
  const Double s = std::max<Double>(Scale, 1);
  auto round = [](Double v) { return (Integer)std::nearbyint(v); };
  SetHeightClamped(Fonts[0], Scale * 11.0);
  SetHeightClamped(Fonts[1], Scale * 11.0);
  // Needs the height of Fonts[0] set just above. Scale 1 gives max(8.8, 11) = 11, scale 1.5 gives
  // max(13.2, 14) = 14, and scale 2 gives max(17.6, 14) = 17.6.
  SetHeightClamped(Fonts[3], std::max<Double>(Scale * 11.0 * 0.8, std::min<Double>(Fonts[0]->Height(), 14)));
  SetHeightClamped(Fonts[2], Scale * 9.0);
  SetHeightClamped(Fonts[4], s * 16);
  SetHeightClamped(Fonts[5], s * 9);
  // Both columns follow the glyph font, so its height has to be set before this line.
  CheckWidth = ArrowWidth = round(Fonts[4]->Height());
  ItemHeight = Fonts[0]->GetMarkSize(1.25f);
  TitleHeight = Fonts[2]->GetMarkSize(1.25f);
  Integer m = round(Scale * 2.0);
  Margins = TRect{m, m, m, m};
  // The lower limits keep thin parts visible: at s = 1 the frame rounds to 1 and is raised to 2,
  // and line thickness rounds to 0 and is raised to 1.
  FrameWidth = std::max(round(s * 1.4), 2);
  ColumnGap = round(s * 0.6);
  TitleInset = round(s * 3);
  LineThickness = std::max(round(s * 0.45), 1);
  LineMargin = round(s * 3);
  ShortCutGap = round(s * 22);
  NoCheckWidth = round(s * 3);
  NoArrowWidth = round(s * 8);
  IconWidth = 0;
  IconGap = round(s * 8);
}

// Uses a factor of 1 while the display metrics do not exist.
void TQuickMenuProp::ApplyPopupScale() { SetScale(PopupDispMetrics ? PopupDispMetrics->ScaleFactor : 1.0f); }

void ApplyDefaultMenuStyle(TQuickMenuProp* Style) {
  if (!Style) return;
  const bool hi = PopupDispMetrics && PopupDispMetrics->ScaleFactor >= 2.0f;
  AssignPreset(Style->Fonts[0], hi ? "P_NormalLight" : "P_Normal");
  TQuickFont* f0 = Style->Fonts[0];
  // Fonts 1 to 3 start as copies of Fonts[0] and are shaped afterwards. Copying after shaping
  // would undo the changes.
  Style->Fonts[1]->AssignFont(f0);
  SetShapeIfDiffers(Style->Fonts[1]->Weight(), 0.5f, &TQuickFont::SetWeight, Style->Fonts[1]);
  Style->Fonts[2]->AssignFont(f0);
  SetShapeIfDiffers(Style->Fonts[2]->Weight(), 0.2f, &TQuickFont::SetWeight, Style->Fonts[2]);
  Style->Fonts[2]->XSpacing = 0.5;
  Style->Fonts[3]->AssignFont(f0);
  SetShapeIfDiffers(Style->Fonts[3]->Italic(), 0.75f, &TQuickFont::SetItalic, Style->Fonts[3]);
  SetShapeIfDiffers(Style->Fonts[3]->Aspect(), 0.97f, &TQuickFont::SetAspect, Style->Fonts[3]);
  SetShapeIfDiffers(Style->Fonts[3]->Weight(), 0.25f, &TQuickFont::SetWeight, Style->Fonts[3]);
  AssignPreset(Style->Fonts[4], "P_CVGlyphs");
  AssignPreset(Style->Fonts[5], "P_CVGlyphs");
  Style->SetColors(0x00C7C2B9, 0x00756C5E, 1);
  Style->Opacity = MenuAlphaMode > 0 ? 251 : 255;
  Style->AlphaStep = 40;
  Style->MinWidth = 0;
  Style->TextIndent = 0;
  // Comes last because SetScale works on the fonts assigned above and sets their final heights.
  Style->ApplyPopupScale();
}

void UpdateMenuAlphaMode() {
  // Blending needs both the transparency setting and some level of animation. Where DWM exists but
  // composition is off, windows stay opaque.
  if (!MenuTransparency || FancyAnimations <= 0) MenuAlphaMode = 0;
  else if (IsDwmAvailable()) MenuAlphaMode = IsDwmCompositionEnabled() ? 2 : 0;
  else MenuAlphaMode = 1;
}

void ApplyMenuAnimationLevel(Integer Level) {
  UpdateMenuAlphaMode();
  if (!DefaultMenuStyle) return;
  // Replaces the scaled margins of the default style. Windows that are already open keep their own
  // copy.
  Integer m = Level >= 3 ? 2 : 0;
  DefaultMenuStyle->Margins = TRect{m, m, m, m};
}

// ---- menu

namespace {
TRect ScreenRect(TControl* C, const TRect& R) {
  TPoint a = C->ClientToScreen(TPoint{R.Left, R.Top});
  TPoint b = C->ClientToScreen(TPoint{R.Right, R.Bottom});
  return TRect{a.X, a.Y, b.X, b.Y};
}

bool Overlap(const TRect& A, const TRect& B) {
  // The comparisons are strict, so rectangles that merely share an edge do not overlap.
  return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}
}  // namespace

TQuickPopupMenu::TQuickPopupMenu(TComponent* AOwner) : TPopupMenu(AOwner), Windows(new TQuickList(true)) {
  SetRootItem(new TQuickMenuItem(nullptr));
}

TQuickPopupMenu::~TQuickPopupMenu() {
  // Must be set before the windows close, since UpdateAlphas returns at once when it is true.
  FDestroying = true;
  CloseWindow(nullptr);
  if (CurrentPopupMenu == this) CurrentPopupMenu = nullptr;
  delete HoverTimer;
  HoverTimer = nullptr;
  delete DragImage;
  delete Windows;
}

TMenuItem* TQuickPopupMenu::CreateMenuItem() { return new TQuickMenuItem(this); }

void TQuickPopupMenu::Popup(Integer X, Integer Y) { PopupEx(X, Y, nullptr, nullptr); }

void TQuickPopupMenu::DoPopup(TObject* Sender) {
  // Clears the drag state of an earlier popup before the handlers run.
  Dragging = false;
  TPopupMenu::DoPopup(Sender);
}

void TQuickPopupMenu::SetOptions(const TQuickPopupOptions& Value) {
  FOptions = Value;
  UpdateAlphas();
}

TQuickPopupMenuWindow* TQuickPopupMenu::WindowAt(Integer Index) const {
  // Returns null outside the range. Callers rely on this for an empty stack, for "the level above
  // the top" and for "the level below the root".
  return Index >= 0 && Index < Windows->Count ? static_cast<TQuickPopupMenuWindow*>(Windows->Items[Index]) : nullptr;
}

TQuickPopupMenuWindow* TQuickPopupMenu::TopWindow() const { return WindowAt(Windows->Count - 1); }

// Finds the open level that lists the item, which is the window whose own Item is the item's
// parent. A null item gives null.
TQuickPopupMenuWindow* TQuickPopupMenu::WindowOf(TMenuItem* It) const {
  for (Integer i = 0; It && i < Windows->Count; ++i)
    if (WindowAt(i)->Item == It->Parent()) return WindowAt(i);
  return nullptr;
}

void TQuickPopupMenu::PopupEx(Integer X, Integer Y, TComponent* Component, TMenuItem* Item) {
  // One menu runs at a time. If this same menu still has windows after that, the call gives up.
  if (CurrentPopupMenu) CloseCurrentPopupMenu();
  IgnoreNextUp = false;
  if (Windows->Count > 0) return;
  if (Component) PopupComponent = Component;
  delete HoverTimer;
  HoverTimer = new TQuickTimer(nullptr);
  HoverTimer->SetInterval(HoverInterval);
  HoverTimer->OnTimer = TNotifyEvent(this, &TQuickPopupMenu::HoverTimerFired);
  PendingItem = nullptr;
  PopupPointX = X;
  PopupPointY = Y;
  bool open = true;
  if (Item) {
    RootItem = Item;
    if (auto* other = dynamic_cast<TQuickPopupMenu*>(Item->GetOwner()); other && other != this) {
      // An item from another popup menu gets that menu's own OnPopup handling, with the same
      // component, before it is shown here.
      other->PopupComponent = PopupComponent;
      other->DoPopup(other);
    }
    // A disabled item skips opening but still falls through to the cleanup at the end.
    if (!Item->Enabled) open = false;
    else if (OnSelectItem) OnSelectItem(this, Item);
  } else {
    RootItem = Items();
    DoPopup(this);
  }
  if (open) {
    if (HighVisibilityEnabled) {
      // Walks the whole item tree with an explicit stack and gives enabled, visible items without
      // a hint one made from their caption.
      std::vector<TMenuItem*> stack{RootItem};
      while (!stack.empty()) {
        TMenuItem* p = stack.back();
        stack.pop_back();
        for (Integer i = 0; i < p->Count(); ++i) {
          TMenuItem* m = p->Items(i);
          stack.push_back(m);
          if (m->Enabled && m->Visible && m->Hint.empty() && m->Caption.size() > 1 && m->Caption[0] != '-') {
            String h;
            for (char c : m->Caption)
              if (c != '&') h += c;
            m->Hint = h;
          }
        }
      }
    }
    SavedActiveWindow = GetActiveWindow();
    if (Screen) Screen->SetCursor(crArrow);
    LastMousePos = TPoint{kNoPoint, kNoPoint};
    CurrentPopupMenu = this;
    FirstWindow = OpenWindow(RootItem, X, Y, 0);
    if (FirstWindow) {
      // If some window holds the mouse capture, it is handed to the menu so that mouse messages
      // reach this loop.
      if (GetCapture() && FirstWindow->HandleAllocated()) SetCapture(FirstWindow->Handle());
      ClickState = 0;
      SetDragStartPoint(kNoPoint, kNoPoint);
      InstallHooks();
      // Blocks until the menu has closed; the code below then runs with the windows gone.
      ModalLoop();
      StopHoverTimer();
    }
  }
  RemoveHooks();
  delete HoverTimer;
  HoverTimer = nullptr;
  PendingItem = nullptr;
  FirstWindow = nullptr;
  HotWindow = nullptr;
  RootItem = nullptr;
  // The test protects another menu that may have become current while this one was unwinding.
  if (CurrentPopupMenu == this) CurrentPopupMenu = nullptr;
  if (Screen) Screen->SetCursor(crDefault);
}

// Places W against the parent row and switches LeftNext, so a second call tries the opposite side.
// Without a parent row it falls back to the plain position X, Y.
void TQuickPopupMenu::PlaceBeside(TQuickPopupMenuWindow* W, Integer X, Integer Y, bool& LeftNext) {
  TQuickPopupMenuWindow* parent = WindowAt(Windows->IndexOf(W) - 1);
  const Integer i = parent ? parent->IndexOfItem(W->Item) : -1;
  if (i < 0) {
    W->Layout(X, Y, 0);
    return;
  }
  const TRect r = ScreenRect(parent, parent->ItemRect(i));
  if (LeftNext) W->Layout(r.Left, Y, 1);
  else W->Layout(r.Right, Y, 0);
  LeftNext = !LeftNext;
}

TQuickPopupMenuWindow* TQuickPopupMenu::OpenWindow(TMenuItem* Item, Integer X, Integer Y, Integer Level) {
  // Clicking the item first lets its handler fill or change the submenu before the lines and
  // layout are worked out. The menu's own root is excluded, as DoPopup covers it.
  if (Item != Items()) Item->Click();
  Item->RethinkLines();
  if (!RootItem || !HasVisibleChild(RootItem)) return nullptr;
  // Makes sure DefaultMenuStyle exists before the root window copies it below.
  InitQuickPopup();
  // Read before the new window joins the list; afterwards TopWindow would return the new window
  // itself.
  TQuickPopupMenuWindow* below = TopWindow();
  auto* w = new TQuickPopupMenuWindow(this);
  Windows->Add(w);
  w->HandleNeeded();
  w->Menu = this;
  w->Item = Item;
  w->Level = Level;
  w->Style->AssignStyle(below ? below->Style : DefaultMenuStyle);
  if (OnOpenWindow) OnOpenWindow(this, w);
  w->SetColor(w->Style->BackColor);
  const Byte align = Item == RootItem ? (Byte)Alignment : 0;
  bool leftNext = true;  // the first placement beside the parent item goes to its left
  if (w->Style->FlipSide && below) PlaceBeside(w, X, Y, leftNext);
  else w->Layout(X, Y, align);
  if (Level > 0 && align < 2 && below && Windows->IndexOf(w) >= 0) {
    const Integer fw = w->Style->FrameWidth;
    TRect b = w->BoundsRect();
    // The frame is left out, so a submenu whose border just touches or covers the edge of its
    // parent row does not count as overlapping.
    b = TRect{b.Left + fw, b.Top + fw, b.Right - fw, b.Bottom - fw};
    const Integer pi = below->IndexOfItem(Item);
    if (pi >= 0 && Overlap(b, ScreenRect(below, below->ItemRect(pi)))) {
      PlaceBeside(w, X, Y, leftNext);
      // The changed side is kept in this window's style, and deeper levels copy it, so a cascade
      // keeps running in the direction that had room.
      w->Style->FlipSide ^= 1;
    }
  }
  w->SetOpacity((Byte)std::clamp<Integer>(w->Style->Opacity, 0, 255));
  UpdateAlphas();
  w->SetOpacity((Byte)std::clamp<Integer>((Integer)std::nearbyint(w->CurrentAlpha), 0, 255));
  AnimTimerAdd(false, AnimMethod<&TQuickPopupMenuWindow::AnimStep>(w));
  w->AnimRegistered = true;
  ShowNoActivate(w);
  POINT c{};
  GetCursorPos(&c);
  OpenPoint = TPoint{c.x, c.y};
  // A button still held from opening the menu must not pick an item when it is released. A left
  // button counts just when the pointer is inside the new window's frame.
  IgnoreNextUp = IgnoreNextUp || GetAsyncKeyState(VK_RBUTTON) < 0;
  if (!IgnoreNextUp && GetAsyncKeyState(VK_LBUTTON) < 0) {
    const Integer fw = w->Style->FrameWidth;
    const TRect b = w->BoundsRect();
    IgnoreNextUp = c.x >= b.Left + fw && c.x < b.Right - fw && c.y >= b.Top + fw && c.y < b.Bottom - fw;
  }
  if (below) below->OpenedItem = Item;
  return w;
}

void TQuickPopupMenu::LastWindowClosed() {
  // A null item tells the handler that nothing is selected any more.
  if (OnSelectItem) OnSelectItem(this, nullptr);
  if (OnCloseMenu) OnCloseMenu(this);
  StopHoverTimer();
  RemoveHooks();
  // Ends ModalLoop at its next test.
  Running = false;
}

// Closes Window and the levels above it, from the top down; null closes the whole menu. A window
// that is not in the list is ignored.
void TQuickPopupMenu::CloseWindow(TQuickPopupMenuWindow* Window) {
  Integer index = Window ? Windows->IndexOf(Window) : 0;
  if (index < 0 || Windows->Count == 0) return;
  while (Windows->Count > index) {
    auto* w = TopWindow();
    if (OnCloseWindow) OnCloseWindow(this, w);
    Windows->Delete(Windows->Count - 1);
    if (GetCaptureControl() && GetCaptureControl() == w->ScrollBar) SetCaptureControl(nullptr);
    // The level underneath forgets its open submenu, so the same item can open it again.
    if (TQuickPopupMenuWindow* under = TopWindow(); under && under->OpenedItem == w->Item) under->OpenedItem = nullptr;
    if (HotWindow == w) HotWindow = TopWindow();
    // A pending hover on an item of the closing window would otherwise fire for a level that is
    // gone.
    if (PendingItem && w->IndexOfItem(PendingItem) >= 0) StopHoverTimer();
    AnimTimerRemoveObject(w);
    w->AnimRegistered = false;
    w->Menu = nullptr;
    w->Hide();
    // A window that a drag started from is kept, because DragWindow still refers to it.
    if (w != DragWindow) w->Release();
  }
  // Running limits the final notifications to one round, as LastWindowClosed clears it.
  if (Windows->Count == 0 && Running) LastWindowClosed();
}

// Takes a window out of the stack without hiding or releasing it. Other levels stay open, but
// references to the window in this menu are cleared.
void TQuickPopupMenu::DetachWindow(TQuickPopupMenuWindow* Window) {
  const Integer i = Windows->IndexOf(Window);
  if (i < 0) return;
  Windows->Delete(i);
  if (TQuickPopupMenuWindow* under = WindowAt(i - 1); under && under->OpenedItem == Window->Item)
    under->OpenedItem = nullptr;
  if (HotWindow == Window) HotWindow = TopWindow();
  if (FirstWindow == Window) FirstWindow = nullptr;
  if (Windows->Count == 0 && Running) LastWindowClosed();
}

void TQuickPopupMenu::UpdateAlphas() {
  if (FDestroying) return;
  Integer a = 255;
  const Integer hot = HotWindow ? Windows->IndexOf(HotWindow) : -1;
  // Goes from the top level down. Levels from the hot one upwards get their style's opacity, and
  // lower ones lose AlphaStep per level when poMultiAlphaBlend is set. With three levels, the top
  // one hot, opacity 251 and step 40, the targets are 251, 211 and 171.
  for (Integer i = Windows->Count - 1; i >= 0; --i) {
    TQuickPopupMenuWindow* w = WindowAt(i);
    if (i >= hot && MenuAlphaMode > 0) a = w->Style->Opacity;
    w->SetTargetOpacity(a);
    if (MenuAlphaMode > 0 && i <= hot && FOptions.Contains(poMultiAlphaBlend))
      a = std::max(a - w->Style->AlphaStep, w->Style->AlphaStep);
  }
}

void TQuickPopupMenu::SetHotWindow(TQuickPopupMenuWindow* Window) {
  if (Window == HotWindow) return;
  HotWindow = Window;
  if (PendingItem && WindowOf(PendingItem) != Window) StopHoverTimer();
  // Lower levels go back to highlighting the item whose submenu is open, so the path to the hot
  // window stays visible.
  for (Integer i = 0, n = Windows->IndexOf(Window); i < n; ++i)
    if (TQuickPopupMenuWindow* w = WindowAt(i); w->OpenedItem) w->Select(w->OpenedItem, false, false);
  UpdateAlphas();
}

void TQuickPopupMenu::StartHoverTimer(TQuickPopupMenuWindow* Window, TMenuItem* Item) {
  if (!HoverTimer || !Window) return;
  PendingItem = Item;
  HoverTimer->SetEnabled(false);
  // An item without children waits half as long again before its timer closes the submenu beside
  // it.
  HoverTimer->SetInterval(Item->Count() > 0 ? HoverInterval : HoverInterval * 3 / 2);
  HoverTimer->SetEnabled(true);
}

void TQuickPopupMenu::StopHoverTimer() {
  if (HoverTimer) HoverTimer->SetEnabled(false);
  PendingItem = nullptr;
}

void TQuickPopupMenu::HoverTimerFired(TObject*) {
  if (HoverTimer) HoverTimer->SetEnabled(false);
  // Taken and cleared before anything else, since the calls below can close windows or start
  // another wait.
  TMenuItem* m = PendingItem;
  PendingItem = nullptr;
  TQuickPopupMenuWindow* w = WindowOf(m);
  if (!w) return;
  if (m->Count() == 0) {
    // Resting on an item without children closes the level opened from a neighbouring item.
    if (TQuickPopupMenuWindow* above = WindowAt(Windows->IndexOf(w) + 1)) CloseWindow(above);
  } else {
    SelectItem(m, false, TShiftState());
  }
}

void TQuickPopupMenu::ModalLoop() {
  if (Running) return;
  Running = true;
  FOutsideClosed = false;
  // Hides the caret of whichever window of this thread owns it; the ShowCaret after the loop
  // balances it.
  HideCaret(nullptr);
  while (Running) {
    MSG m{};
    if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      bool done = true;
      if (Application && Application->OnIdle) Application->OnIdle(this, done);
      // Calls queued by worker threads are run here, since this loop stands in for the
      // application's own while the menu is open.
      if (GetCurrentThreadId() == MainThreadID && CheckSynchronize()) done = false;
      // Running is tested again because an idle handler may have closed the menu, and waiting
      // would then hold up the return.
      if (done && Running) WaitMessage();
      continue;
    }
    bool handled = false;
    if (Application && Application->OnMessage) Application->OnMessage(m, handled);
    if (handled) continue;
    switch (m.message) {
      case WM_CLOSE:
      case WM_QUIT:
      case WM_NCLBUTTONDOWN:
      case WM_NCRBUTTONDOWN:
      case WM_NCMBUTTONDOWN:
        // The menu closes before the message goes on to its window, so a title bar drag starts
        // with the menu gone.
        CloseWindow(nullptr);
        TranslateMessage(&m);
        DispatchMessage(&m);
        break;
      case WM_KEYF1:
        // Help opens for F1 without Shift, Ctrl or Alt.
        if (!(KeyboardStateToShiftState() * TShiftState{ssShift, ssCtrl, ssAlt}).Bits()) HelpKey();
        break;
      default:
        if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) HandleKey(m);
        else if (m.message >= WM_MOUSEFIRST && m.message <= 526) HandleMouse(m);
        else {
          TranslateMessage(&m);
          DispatchMessage(&m);
        }
    }
  }
  CloseWindow(nullptr);
  ShowCaret(nullptr);
}

Integer TQuickPopupMenu::HelpContextOfTop() const {
  TQuickPopupMenuWindow* w = TopWindow();
  Integer context = w && w->Selected ? w->Selected->HelpContext : 0;
  // The first nonzero context wins: the selected item, then the item that opened this level, then
  // its parents, and finally the menu itself.
  for (TMenuItem* m = w ? w->Item : nullptr; !context && m; m = m->Parent()) context = m->HelpContext;
  return context ? context : HelpContext;
}

void TQuickPopupMenu::HelpKey() {
  if (Integer context = HelpContextOfTop(); context && Application) Application->HelpContext(context);
}

void TQuickPopupMenu::HandleKey(MSG& Msg) {
  // A key press overrides a submenu change that a resting pointer was about to cause.
  StopHoverTimer();
  TQuickPopupMenuWindow* w = TopWindow();
  // Releasing Alt closes the whole menu.
  if (Msg.message == WM_SYSKEYUP && Msg.wParam == VK_MENU) {
    CloseWindow(nullptr);
    return;
  }
  if (Msg.message != WM_KEYDOWN || !w) return;
  const WORD vk = (WORD)Msg.wParam;
  switch (vk) {
    case VK_RETURN:
      if (w->Selected && !FlagsOf(w->Selected).Contains(qmfNoClick)) SelectItem(w->Selected, true, TShiftState());
      return;
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
      WalkKeys(w, vk);
      return;
    case VK_LEFT:
      // In a submenu, Left goes back one level unless several columns make it a sideways move. At
      // the root it can just change the column.
      if (w->Level > 0 && (w->IndexOfSelected() < 0 || w->Columns.size() <= 1)) CloseWindow(w);
      else ColumnNeighbour(w, -1);
      return;
    case VK_RIGHT: {
      Integer i = w->IndexOfSelected();
      if (i >= 0 && w->Selected->Count() > 0 && w->MenuInfo[(size_t)i].Selectable)
        SelectItem(w->Selected, true, TShiftState());
      else ColumnNeighbour(w, 1);
      return;
    }
    case VK_ESCAPE:
    case VK_F3:
      // Closes the top level alone; at the root this ends the menu.
      CloseWindow(w);
      return;
    default:
      // Virtual key codes for digits and letters equal their upper-case characters, which is the
      // form AcceleratorOf returns.
      if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) Accelerator(w, (char16_t)vk);
      else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) Accelerator(w, (char16_t)('0' + vk - VK_NUMPAD0));
  }
}

// Cyclic steps over selectable items. Home starts one before the first and
// End one past the last, as do the backward keys without a selection, so
// that the first step lands on the end item itself.
void TQuickPopupMenu::WalkKeys(TQuickPopupMenuWindow* W, WORD Vk) {
  const Integer count = (Integer)W->MenuInfo.size();
  if (count == 0) return;
  const Integer dir = (Vk == VK_DOWN || Vk == VK_HOME || Vk == VK_NEXT) ? 1 : -1;
  const Integer steps = (Vk == VK_PRIOR || Vk == VK_NEXT) ? 8 : 1;
  Integer i = (Vk == VK_HOME || Vk == VK_END) ? -1 : W->IndexOfSelected();
  if (i < 0) i = dir > 0 ? -1 : count;
  bool found = false;
  for (Integer s = 0; s < steps; ++s) {
    Integer j = i;
    bool moved = false;
    for (Integer tries = 0; tries < count; ++tries) {
      // Adding count * 256 keeps the sum positive: with 5 items, stepping back from 0 gives (0 - 1
      // + 1280) % 5 = 4.
      j = (j + dir + count * 256) % count;
      if (W->MenuInfo[(size_t)j].Selectable) {
        moved = true;
        break;
      }
    }
    // A full round without a selectable item ends the walk and leaves the selection alone.
    if (!moved) break;
    i = j;
    found = true;
  }
  if (found) W->Select(W->Item->Items(i), true, true);
}

void TQuickPopupMenu::ColumnNeighbour(TQuickPopupMenuWindow* W, Integer Direction) {
  const Integer i = W->IndexOfSelected();
  const Integer columns = (Integer)W->Columns.size();
  if (i < 0 || columns == 0) return;
  const TMenuInfo& sel = W->MenuInfo[(size_t)i];
  // Wraps round the columns: with 3 columns, going left from column 0 gives (0 - 1 + 3) % 3 = 2.
  const Integer c = (sel.Column + Direction + columns) % columns;
  const Integer mid = (sel.Top + sel.Bottom) / 2;
  Integer found = -1;
  const Integer n = (Integer)W->MenuInfo.size();
  // Looks for the first selectable item reaching down to the middle of the current row. If the
  // column is too short, the second loop takes its last one above that height.
  for (Integer j = 0; j < n && found < 0; ++j) {
    const TMenuInfo& m = W->MenuInfo[(size_t)j];
    if (m.Column == c && m.Selectable && m.Bottom >= mid) found = j;
  }
  for (Integer j = n - 1; j >= 0 && found < 0; --j) {
    const TMenuInfo& m = W->MenuInfo[(size_t)j];
    if (m.Column == c && m.Selectable && m.Top <= mid) found = j;
  }
  if (found >= 0 && found != i) W->Select(W->Item->Items(found), true, true);
}

void TQuickPopupMenu::Accelerator(TQuickPopupMenuWindow* W, char16_t Ch) {
  const Integer count = W->Item ? W->Item->Count() : 0;
  if (count == 0) return;
  const Integer start = W->IndexOfSelected();
  std::vector<TMenuItem*> matches;
  // The first pass matches explicit "&" letters. Just if it finds none, the second tries the first
  // letter of captions that have no such letter.
  for (int pass = 0; pass < 2 && matches.empty(); ++pass)
    for (Integer k = 1; k <= count; ++k) {
      // The search starts after the selection and reaches the selected item last. With matches at
      // 0 and 3 and item 0 selected, item 3 comes first, so repeated presses cycle.
      TMenuItem* m = W->Item->Items((start + k + count) % count);
      if (!m->Enabled || m->IsLine()) continue;
      const bool normal = FlagsOf(m).Contains(qmfNormalCaption);
      const char16_t acc = normal ? 0 : AcceleratorOf(m->Caption);
      if (pass == 0) {
        if (m->Visible && acc == Ch) matches.push_back(m);
      } else if (m->Visible && acc == 0 && !m->Caption.empty() &&
                 (char16_t)std::toupper((unsigned char)m->Caption[0]) == Ch) {
        matches.push_back(m);
      }
    }
  if (matches.empty()) return;
  TMenuItem* m = matches.front();
  const bool again = m == W->Selected;
  W->Select(m, true, true);
  // A single match runs at once, while several matches merely move the selection.
  if (matches.size() == 1 || again) SelectItem(m, true, TShiftState());
}

void TQuickPopupMenu::WheelKey(MSG& Msg) {
  TQuickPopupMenuWindow* top = TopWindow();
  if (!top) return;
  if (top->ScrollBarShows()) {
    top->ScrollBar->DoMouseWheel(KeysToShiftState((WORD)LOWORD(Msg.wParam)), (SHORT)HIWORD(Msg.wParam),
                                 TPoint{(SHORT)LOWORD(Msg.lParam), (SHORT)HIWORD(Msg.lParam)});
    return;
  }
  MSG k{};
  // Without a scroll bar the wheel acts as an Up or Down key, so it skips unselectable items like
  // the keyboard does.
  k.message = WM_KEYDOWN;
  k.wParam = (SHORT)HIWORD(Msg.wParam) > 0 ? VK_UP : VK_DOWN;
  HandleKey(k);
  top = TopWindow();
  const Integer i = top ? top->IndexOfSelected() : -1;
  if (i < 0) return;
  const TRect r = ScreenRect(top, top->ItemRect(i));
  POINT c{};
  GetCursorPos(&c);
  // The pointer follows the selection, so that the next mouse move does not select a different
  // row. X is kept if it lies inside the row; otherwise it goes to three quarters of the width, so
  // a row from 100 to 300 gives 250.
  TPoint to{c.x >= r.Left + 4 && c.x <= r.Right - 5 ? c.x : r.Left + r.Width() * 3 / 4, (r.Top + r.Bottom) / 2};
  LogicalToPhysicalPt(top->Handle(), to);
  if (Vista::SetPhysicalCursorPos) Vista::SetPhysicalCursorPos(to.X, to.Y);
  else SetCursorPos(to.X, to.Y);
}

void TQuickPopupMenu::HandleMouse(MSG& Msg) {
  const UINT m = Msg.message;
  const TShiftState origin = MouseOriginToShiftState();
  // A child window of a level (the scroll bar) handles its own input.
  if (Msg.hwnd)
    for (Integer i = 0; i < Windows->Count; ++i) {
      TQuickPopupMenuWindow* lw = WindowAt(i);
      if (lw->HandleAllocated() && Msg.hwnd != lw->Handle() && IsChild(lw->Handle(), Msg.hwnd)) {
        TranslateMessage(&Msg);
        DispatchMessage(&Msg);
        return;
      }
    }
  if (m == WM_LBUTTONUP || m == WM_RBUTTONUP) {
    ReleaseCapture();
    // Swallows the release of the press that opened the menu.
    if (IgnoreNextUp) {
      IgnoreNextUp = false;
      return;
    }
  }
  const POINT pt = Msg.pt;
  TQuickPopupMenuWindow* w = nullptr;
  // Searched from the top, because a submenu can overlap the level below it.
  for (Integer i = Windows->Count - 1; i >= 0 && !w; --i) {
    const TRect b = WindowAt(i)->BoundsRect();
    if (pt.x >= b.Left && pt.x < b.Right && pt.y >= b.Top && pt.y < b.Bottom) w = WindowAt(i);
  }
  auto itemUnder = [&]() -> TMenuItem* {
    const TPoint c = w->ScreenToClient(TPoint{pt.x, pt.y});
    return w->ItemAt(c.X, c.Y);
  };
  if (m == WM_MOUSEMOVE) {
    // Moving more than 16 pixels from where the menu opened turns the held button into press, drag
    // and release, so the release may then pick an item.
    if (std::abs(pt.x - OpenPoint.X) > 16 || std::abs(pt.y - OpenPoint.Y) > 16) IgnoreNextUp = false;
    if (w && (pt.x != LastMousePos.X || pt.y != LastMousePos.Y)) {
      if (DragStartX == kNoPoint) {
        SetHotWindow(w);
        TMenuItem* it = itemUnder();
        const Integer idx = w->IndexOfItem(it);
        // Refreshes the stored flag, as a handler may have enabled or hidden the item since the
        // layout was made.
        if (idx >= 0) w->MenuInfo[(size_t)idx].Selectable = it->Visible && it->Enabled && !it->IsLine();
        if (it && it != w->Selected) {
          w->Select(it, false, true);
          // Parent items start the timer to open their submenu. Other items start it just when
          // there is an open submenu to close or an earlier wait to replace.
          if (it->Enabled && it->Count() > 0) StartHoverTimer(w, it);
          else if ((w->OpenedItem && w->OpenedItem != it) || (PendingItem && PendingItem->Count() > 0 && PendingItem != it) ||
                   (PendingItem && PendingItem->Count() == 0))
            StartHoverTimer(w, it);
        }
      } else if (std::abs(pt.x - DragStartX) > 8 || std::abs(pt.y - DragStartY) > 8) {
        // The press started on a draggable item and moved more than 8 pixels, so the selected item
        // is drawn into DragImage and then run as a drag.
        TMenuItem* sel = w->Selected;
        const Integer si = w->IndexOfSelected();
        if (sel && si >= 0 && FlagsOf(sel).Contains(qmfDraggable) && sel->CanBeExecuted() && sel->Enabled) {
          const TRect r = w->ItemRect(si);
          delete DragImage;
          DragImage = TDIB::CreateSized(std::max<Integer>(r.Width(), 1), std::max<Integer>(r.Height(), 1), 32, true);
          w->PaintItemTo(DragImage, si, 0, 0);
          const TPoint tl = w->ClientToScreen(TPoint{r.Left, r.Top});
          DragOffset = TPoint{pt.x - tl.X + 1, pt.y - tl.Y + 1};
          // Both fields are set before SelectItem, whose CloseWindow call must find DragWindow in
          // order to keep that window alive.
          DragWindow = w;
          Dragging = true;
          SetDragStartPoint(kNoPoint, kNoPoint);
          SelectItem(sel, true, TShiftState());
        }
        // Clearing the start point also when no drag began lets normal hovering resume.
        SetDragStartPoint(kNoPoint, kNoPoint);
      }
    }
    LastMousePos = TPoint{pt.x, pt.y};
    return;
  }
  if (m == WM_MOUSEWHEEL) {
    if (FOptions.Contains(poScrollOnMouseWheel)) WheelKey(Msg);
    return;
  }
  const bool press = m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN || m == WM_XBUTTONDOWN;
  if (press) {
    if (w) {
      if (m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN) {
        w->ScrollBar->StopInertia();
        if (w->ScrollBar->SmoothingRuns()) w->ScrollBar->StopSmoothing(true);
      }
      if (m == WM_LBUTTONDOWN) {
        ClickState = 1;
        TMenuItem* it = itemUnder();
        if (it && FlagsOf(it).Contains(qmfDraggable)) SetDragStartPoint(pt.x, pt.y);
      } else if (m == WM_RBUTTONDOWN) {
        ClickState = 2;
      }
      return;
    }
    CloseWindow(nullptr);
    FOutsideClosed = true;
    // With poEatClicks the press has done its work by closing the menu and goes no further.
    if (FOptions.Contains(poEatClicks)) return;
    if (PopupComponent && !FOptions.Contains(poClickAnyOutside)) {
      auto* c = dynamic_cast<TWinControl*>(PopupComponent);
      // A press on the component that opened the menu is not passed on, so the click that closes
      // the menu does not open it again.
      if (c && c->HandleAllocated() && c->Handle() == Msg.hwnd) return;
    }
    WPARAM wp = Msg.wParam;
    // Marks the posted message as touch or pen input, since the origin would otherwise be lost
    // when it is posted.
    if (origin.Contains(ssTouch)) wp |= 0x4000;
    else if (origin.Contains(ssPen)) wp |= 0x8000;
    // A move is posted ahead of the press, so the target sees the pointer arrive before the button
    // goes down.
    PostMessage(Msg.hwnd, WM_MOUSEMOVE, 0, Msg.lParam);
    PostMessage(Msg.hwnd, Msg.message, wp, Msg.lParam);
    return;
  }
  const bool dbl = m == WM_LBUTTONDBLCLK || m == WM_RBUTTONDBLCLK || m == WM_MBUTTONDBLCLK || m == WM_XBUTTONDBLCLK;
  if (m != WM_LBUTTONUP && m != WM_RBUTTONUP && !dbl) return;
  SetDragStartPoint(kNoPoint, kNoPoint);
  if (w) {
    TMenuItem* it = itemUnder();
    if (!it || FlagsOf(it).Contains(qmfNoClick)) return;
    TShiftState shift = origin;
    if (dbl) shift << ssDouble;
    shift << (m == WM_RBUTTONUP || m == WM_RBUTTONDBLCLK ? ssRight : ssLeft);
    SelectItem(it, false, shift);
  } else if (ClickState || dbl) {
    StopHoverTimer();
    CloseWindow(nullptr);
  }
}

void TQuickPopupMenu::ExecuteItem(TMenuItem* Item, bool Flash) {
  if (Flash && FancyAnimations > 0)
    if (TQuickPopupMenuWindow* w = WindowOf(Item)) w->FlashItem(Item);
  // Posted and not sent, so the item's handler runs later, when SelectItem has already closed the
  // windows.
  PostMessage(PopupListWindow(), WM_COMMAND, Item->Command(), 0);
}

void TQuickPopupMenu::SelectItem(TMenuItem* Item, bool FromKeyboard, TShiftState Shift) {
  if (!Item || !Item->Visible || !Item->Enabled || Item->IsLine()) return;
  (void)FromKeyboard;
  TQuickPopupMenuWindow* w = WindowOf(Item);
  const bool byTouch = Shift.Contains(ssTouch) || Shift.Contains(ssPen);
  if (Item->Count() == 0) {
    // qmfNoClose keeps the menu open for right clicks, touch and pen; a left mouse click or a key
    // still closes it.
    const bool close = !(FlagsOf(Item).Contains(qmfNoClose) && (Shift.Contains(ssRight) || byTouch));
    // A double click does not run the item here, as the release of its first click is handled
    // separately.
    if (Shift.Contains(ssDouble)) {
      if (!close) return;
    } else {
      ExecuteItem(Item, close);
      if (!close && w) {
        const Integer i = w->IndexOfItem(Item);
        w->InvalidateItem(i);
        if (i >= 0 && !byTouch && !CannotAnimateControl(w)) {
          w->MenuInfo[(size_t)i].Glow = 0;
          w->StartItemAnim(Item);
        }
      }
    }
    if (close) CloseWindow(nullptr);
    return;
  }
  // Double-clicking a parent item runs its first child marked Default, if that child can be
  // executed, instead of opening the submenu.
  if (Shift.Contains(ssDouble)) {
    for (Integer i = 0; i < Item->Count(); ++i) {
      TMenuItem* d = Item->Items(i);
      if (!d->Default) continue;
      if (d->CanBeExecuted() && d->Enabled) {
        ExecuteItem(d, true);
        CloseWindow(nullptr);
      }
      break;
    }
    return;
  }
  if (!w) return;
  const Integer index = Windows->IndexOf(w);
  // The submenu is already open, so leaving it alone avoids closing and reopening it.
  if (w->OpenedItem == Item && WindowAt(index + 1)) return;
  // Closing the old submenu first keeps the stack a single path from the root.
  if (TQuickPopupMenuWindow* above = WindowAt(index + 1)) CloseWindow(above);
  const Integer i = w->IndexOfItem(Item);
  if (i < 0) return;
  if (FancyAnimations > 1 && w->AnimList) {
    w->MenuInfo[(size_t)i].ArrowBounce = 1;
    w->StartItemAnim(Item);
  }
  const TRect r = ScreenRect(w, w->ItemRect(i));
  // Taking off the frame and top margin lines up the submenu's first row with the row that opened
  // it.
  OpenWindow(Item, r.Right + w->Style->Margins.Right, r.Top - w->Style->FrameWidth - w->Style->Margins.Top,
             w->Level + 1);
  DropPendingMouseMove(nullptr);
  // The saved handle may belong to a window destroyed in the meantime, so it is checked before
  // use.
  if (SavedActiveWindow && IsWindow(SavedActiveWindow)) SetActiveWindow(SavedActiveWindow);
}

// ---- unit

TQuickPopupMenu* GetCurrentPopupMenu() { return CurrentPopupMenu; }

bool IsPopupMenuOpen() { return CurrentPopupMenu != nullptr; }

bool CloseCurrentPopupMenu() {
  TQuickPopupMenu* m = CurrentPopupMenu;
  if (!m) return false;
  // Closes the windows and stops the loop; CurrentPopupMenu itself is cleared later, when PopupEx
  // returns.
  m->CloseWindow(nullptr);
  return true;
}

bool CloseClickThroughPopupMenu() {
  if (!CurrentPopupMenu || !CurrentPopupMenu->Options().Contains(poClickAnyOutside)) return false;
  CurrentPopupMenu->CloseWindow(nullptr);
  return true;
}

bool BlockGesturesForPopupMenu(HWND Window, bool InMenuWindow) {
  // If the menu is of the click-through kind, it is closed here and gestures stay enabled, hence
  // the result false.
  if (!IsPopupMenuOpen() || InMenuWindow || CloseClickThroughPopupMenu()) return false;
  // Nothing is wanted and the block value 1 stands for all gestures, so the window gets plain
  // input while the menu is open.
  GESTURECONFIG none{0, 0, 1};
  SetGestureConfig(Window, 0, 1, &none, sizeof none);
  return true;
}

// Returns 1 for a known command even if Value produces no key, and 0 for an unknown command or
// when no menu is open.
Integer PopupMenuNavigate(Integer Command, Integer Value) {
  if (!CurrentPopupMenu) return 0;
  WORD vk = 0;
  switch (Command) {
    case 0:
    case 1:
    case 3:
    case 7:
      // The sign gives the direction: positive values move down and negative ones up.
      if (Value != 0) vk = Value >= 1 ? VK_DOWN : VK_UP;
      break;
    case 10: if (Value >= 1) vk = VK_RETURN; break;
    case 11: if (Value >= 1) vk = VK_ESCAPE; break;
    case 13:
    case 40: if (Value >= 1) vk = VK_UP; break;
    case 14:
    case 41: if (Value >= 1) vk = VK_DOWN; break;
    case 42: if (Value >= 1) vk = VK_LEFT; break;
    case 43: if (Value >= 1) vk = VK_RIGHT; break;
    default: return 0;
  }
  if (vk) {
    MSG m{};
    m.message = WM_KEYDOWN;
    m.wParam = vk;
    // Goes straight to the key handler, so these commands follow the same rules as the keyboard.
    CurrentPopupMenu->HandleKey(m);
  }
  return 1;
}

void InitQuickPopup() {
  if (DefaultMenuStyle) return;
  // The metrics and alpha mode come before the style, which reads both for its scale and opacity.
  CreateDispMetrics();
  UpdateMenuAlphaMode();
  DefaultMenuStyle = new TQuickMenuProp();
  ApplyDefaultMenuStyle(DefaultMenuStyle);
  MenuWorkAreaMargins = TRect{1, 1, 1, 12};
}

namespace {
struct QuickPopupUnit {
  QuickPopupUnit() {
    // The style is looked up when the hook runs, not now; while it is still null,
    // ApplyDefaultMenuStyle returns at once.
    ApplyDefaultMenuStyleHook = [] { ApplyDefaultMenuStyle(DefaultMenuStyle); };
  }
  ~QuickPopupUnit() {
    // The hook is removed before the style is freed, so it can no longer reach it.
    ApplyDefaultMenuStyleHook = nullptr;
    FreeAndNil(DefaultMenuStyle);
  }
} g_unit;
}  // namespace
