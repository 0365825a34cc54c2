// The level window of a popup menu: layout in columns, hit testing,
// painting into the back buffer, selection and the frame animations.
#include <algorithm>
#include <cmath>

#include "foundation/AllTools.h"
#include "foundation/AnimTimerClient.h"
#include "foundation/VistaUtil.h"
#include "foundation/WinTools.h"
#include "resources/ui/QuickPopupMenuWindowForm.h"
#include "ui/QuickControls.h"
#include "ui/QuickDispMetrics.h"
#include "ui/Numb.h"
#include "ui/QuickPopup.h"
#include "win/WinLibrary.h"
#include "win/WinPaint.h"
#include "win/WinRegions.h"
#include "win/WinSysInfo.h"
#include "win/WinWindows.h"

// Turns one level of a TMenuItem tree into a window. Layout measures the children of Item, fills
// Columns and MenuInfo, sizes the window and makes the first selection; ItemAt, ItemRect and the
// painting then read those two arrays, so nothing works on items before Layout has run. Select and
// SetTargetOpacity set goals, and AnimStep, called by the animation timer, moves glow, slide and
// alpha towards them and invalidates what changed. Paint publishes the surface in BackBuffer for
// PaintContent and PaintItem. FlashItem is a one-way street: from then on the window is a fading
// picture of one item that releases itself.
Integer ItemFlashTime = 1152;
// One factor shared by every window: the SetTargetOpacity call that last started a fade sets the
// pace that AnimStep uses.
Single AlphaK = 0;
// Set while Layout, Paint or an owner-draw handler runs, so that a handler can find the window and
// its BackBuffer; null between them.
TQuickPopupMenuWindow* LayoutWindow = nullptr;

namespace {
TRect ToTRect(const RECT& R) { return TRect{R.left, R.top, R.right, R.bottom}; }
RECT ToRECT(const TRect& R) { return RECT{R.Left, R.Top, R.Right, R.Bottom}; }

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2, 3.5 gives 4.
Integer RoundI(double V) { return (Integer)std::nearbyint(V); }

// 0.01 ^ (frame interval / T): the factor of one frame of a decay over T ms.
Single FrameDecay(double T) { return (Single)std::pow(0.01, std::max<Integer>(AnimInterval, 1) / T); }

uint32_t Pixel(TColor C) { return SwapRBOpaque(C); }

// A surface without pixels: text measures on it.
TDIB& MeasureSurface() {
  static TDIB surface;
  return surface;
}

Integer TextWidth(TQuickFont* Font, const std::u16string& Text, Integer Flags) {
  if (Text.empty()) return 0;
  TQFRect r{0, 0, 1e7, 1e4};
  MeasureSurface().DrawTextF(Font, Text, r, Flags | QFR_LayoutBox | QFR_MeasureOnly, 0, 256);
  // DrawTextF leaves the measured box in r. Rounding up keeps a fraction of a pixel from cutting
  // off the last letter.
  return std::max<Integer>(0, (Integer)std::ceil(r.Right - r.Left));
}

Integer TextWidth(TQuickFont* Font, const String& Text, Integer Flags) {
  return TextWidth(Font, Utf8ToUtf16(Text), Flags);
}

uint16_t LowHalf(Integer ImageIndex) { return (uint16_t)((uint32_t)ImageIndex & 0xFFFF); }

// The icon code of an ImageIndex; 0 for none (icon codes lie at 0x8000 and
// above, so only a negative index carries one).
uint16_t IconOf(Integer ImageIndex) {
  // The upper 16 bits hold the icon and the lower 16 the glyph. Bits 0x8123FFFF give icon 0x8123
  // and no glyph; -1 has 0xFFFF in both halves and so carries neither.
  uint16_t h = (uint16_t)((uint32_t)ImageIndex >> 16);
  return ImageIndex < 0 && h != 0xFFFF ? h : 0;
}

bool Has(uint16_t Flags, TQuickMenuItemFlag F) { return (Flags >> F) & 1; }

// Box of a text, vertically over the item.
TQFRect TextBox(double L, double T, double R, double B) { return TQFRect{L, T, R, B}; }
}  // namespace

// A plain TMenuItem, or null, fails the cast and counts as having no flags.
TQuickMenuItemFlags QuickMenuItemFlags(const TMenuItem* Item) {
  auto* q = dynamic_cast<const TQuickMenuItem*>(Item);
  return q ? q->Flags : TQuickMenuItemFlags();
}

TQuickPopupMenuWindow::TQuickPopupMenuWindow(TComponent* AOwner)
    : TBaseGlassForm(AOwner), AnimList(new TQuickList(true)), Style(new TQuickMenuProp()) {
  LoadQuickPopupMenuWindowForm(this);
  GlassFrame()->SetSheetOfGlass(true);
  // The three factors are fixed here from the AnimInterval of this moment. With an interval of 10
  // ms, K750 is 0.01^(1/75), about 0.94, so 75 frames leave one hundredth of the start value.
  K750 = FrameDecay(750);
  K300 = FrameDecay(300);
  K200 = FrameDecay(200);
  ControlStyle >> csCaptureMouse;
  // 1 is the start of the opening slide and AnimStep takes it down to 0; starting at 0 means no
  // slide at all.
  OpenAnim = FancyAnimations > 2 ? 1.0f : 0.0f;
  if (PopupDispMetrics) SetDispMetricsTree(this, PopupDispMetrics);
}

TQuickPopupMenuWindow::~TQuickPopupMenuWindow() {
  // Goes first, so that the timer cannot call AnimStep on an object whose lists are already
  // deleted.
  AnimTimerRemoveObject(this);
  if (LayoutWindow == this) LayoutWindow = nullptr;
  delete FlashImage;
  delete Style;
  delete AnimList;
}

void TQuickPopupMenuWindow::CreateParams(TCreateParams& P) {
  TBaseGlassForm::CreateParams(P);
  if (!Application || !Application->MainForm) {  // the plug-in case
    // Both styles are replaced, not merged with the inherited ones. The tool window style keeps
    // the menu off the taskbar.
    P.Style = WS_POPUP;
    P.ExStyle = WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  }
}

void TQuickPopupMenuWindow::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_MOUSEACTIVATE:
      // The click still arrives as a mouse message, but the window that was active before the menu
      // opened stays active.
      M.Result = MA_NOACTIVATE;
      return;
    case WM_NCHITTEST:
      // A flashing window lets the mouse through to what lies below.
      if (FlashImage) {
        M.Result = HTTRANSPARENT;
        return;
      }
      break;
    case CM_RELEASE: {
      // The handle is read before Free because the object is gone afterwards. For the same reason
      // this case returns instead of falling through to the inherited Dispatch.
      HWND h = HandleAllocated() ? Handle() : nullptr;
      Free();
      if (h) DropPendingMouseMove(h);
      return;
    }
  }
  TBaseGlassForm::Dispatch(M);
}

// ---- items

Integer TQuickPopupMenuWindow::IndexOfItem(const TMenuItem* It) const {
  if (!It || !Item || It->Parent() != Item) return -1;
  Integer i = Item->IndexOf(It);
  // The second bound matters when children were added after Layout: they have no record yet, so
  // they count as not found. An index from here is valid for both Item->Items and MenuInfo.
  return i >= 0 && i < (Integer)MenuInfo.size() ? i : -1;
}

Integer TQuickPopupMenuWindow::IndexOfSelected() const { return IndexOfItem(Selected); }

Integer TQuickPopupMenuWindow::CheckColumnWidth() const { return HasChecks ? Style->CheckWidth : Style->NoCheckWidth; }

Integer TQuickPopupMenuWindow::ArrowColumnWidth() const { return HasArrows ? Style->ArrowWidth : Style->NoArrowWidth; }

// MenuInfo keeps positions as if nothing were scrolled, and the scroll offset comes off here. An
// index out of range gives an empty rectangle.
TRect TQuickPopupMenuWindow::ItemRect(Integer Index) const {
  if (Index < 0 || Index >= (Integer)MenuInfo.size()) return TRect{};
  TRect r = MenuInfo[(size_t)Index].Rect();
  r.Left -= ScrollX;
  r.Right -= ScrollX;
  return r;
}

void TQuickPopupMenuWindow::InvalidateItem(Integer Index) {
  if (Index < 0 || !HandleAllocated()) return;
  RECT r = ToRECT(ItemRect(Index));
  InvalidateRect(Handle(), &r, FALSE);
}

void TQuickPopupMenuWindow::StartItemAnim(TMenuItem* It) {
  // AnimList is null once the window flashes. Items without a record are refused, since AnimStep
  // keeps its progress in MenuInfo.
  if (!It || !AnimList || FancyAnimations <= 1 || IndexOfItem(It) < 0) return;
  if (AnimList->IndexOf(It) < 0) AnimList->Add(It);
}

// ---- layout

void TQuickPopupMenuWindow::MeasureItem(Integer Index, Integer& W, Integer& H) {
  TQuickMenuProp& s = *Style;
  TMenuItem* m = Item->Items(Index);
  const TMenuInfo& info = MenuInfo[(size_t)Index];
  const bool normal = Has(info.Flags, qmfNormalCaption);
  // LineKind and Flags must already be in the record; Layout fills them just before this call.
  if (info.LineKind == 1) {
    H = s.LineThickness + 2 * s.LineMargin;
    // A separator asks for no width, so it takes whatever the other items of its column need.
    W = 0;
  } else if (info.LineKind == 2) {
    H = s.TitleHeight;
    if (Has(info.Flags, qmfStartEllipsis) || Has(info.Flags, qmfEndEllipsis)) {
      // A title that may be shortened does not widen the column.
      W = 0;
    } else {
      // The first character of the caption only marks the line and is not shown. Layout later adds
      // the check and arrow columns to every column, so a title that runs across them takes their
      // widths off in advance.
      W = TextWidth(s.Fonts[2], m->Caption.substr(1), 0x8000) + 2 * s.TextIndent + 1 - ArrowColumnWidth();
      W += s.TitleInset <= 0 ? s.TextIndent : 2 * s.TitleInset - CheckColumnWidth();
    }
  } else {
    W = TextWidth(s.Fonts[m->Default ? 1 : 0], m->Caption, normal ? 0x8000 : 0);
    // The icon column is as wide as the widest icon of the whole menu. It grows here item by item,
    // which is why Layout resets it before measuring and adds it to the columns only afterwards.
    if (uint16_t icon = IconOf(m->ImageIndex))
      s.IconWidth = std::max(s.IconWidth, s.IconGap + TextWidth(s.Fonts[4], std::u16string(1, (char16_t)icon), 0x8000));
    if (m->ShortCut) W += TextWidth(s.Fonts[3], ShortCutToText(m->ShortCut), 0x8000) + s.ShortCutGap;
    W += 2 * s.TextIndent + 1;
    H = s.ItemHeight;
  }
  // The handler comes last and may replace both sizes. The width it sees lacks the check, icon and
  // arrow columns.
  if (m->OnMeasureItem) m->OnMeasureItem(m, MeasureSurface().GetCanvas(), W, H);
}

// The order of the steps matters: widths are final only after all items are measured, horizontal
// positions need final widths, and the selection needs the placed window and scroll bar. Align 1
// puts the right edge at X, 2 centres the window on X, other values leave X as the left edge.
void TQuickPopupMenuWindow::Layout(Integer X, Integer Y, Byte Align) {
  TQuickMenuProp& s = *Style;
  LayoutWindow = this;
  const TQuickPopupOptions opts = Menu ? Menu->Options() : TQuickPopupOptions();
  const Integer fw = s.FrameWidth;
  const TRect& mg = s.Margins;
  // 1. The bar's size; hidden until the columns need it.
  const Integer sbH = RoundI(s.Scale * 17) | 1;
  ScrollBar->SetArrowsWidth(RoundI(s.Scale * 23) | 1);
  Integer h = mg.Top + mg.Bottom, maxH = 0;
  HasChecks = !opts.Contains(poHideGutter);
  HasArrows = !opts.Contains(poHideSubArrows);
  s.IconWidth = 0;
  // 2. The work area of the monitor nearest the popup point.
  POINT pp{(Menu ? Menu->PopupPointX : X) + fw, (Menu ? Menu->PopupPointY : Y) + fw};
  TRect wa = Screen ? Screen->WorkAreaRect() : TRect{0, 0, 640, 480};
  if (HMONITOR mon = MonitorFromPoint(pp, MONITOR_DEFAULTTONEAREST)) {
    MONITORINFO mi{};
    // GetMonitorInfo fails unless the size is filled in; on failure the screen's work area from
    // above stays in use.
    mi.cbSize = sizeof mi;
    if (GetMonitorInfo(mon, &mi)) wa = ToTRect(mi.rcWork);
  }
  const TRect& wm = MenuWorkAreaMargins;
  const Integer availW = wa.Width() - wm.Left - wm.Right;
  const Integer availH = wa.Height() - wm.Top - wm.Bottom - 2 * fw;
  const Integer minX = wa.Left + wm.Left, minY = wa.Top + wm.Top;
  // 3. One column, one record per child.
  const Integer count = Item ? Item->Count() : 0;
  // There is one column even for an empty menu, so Columns.back() and Columns[0] are valid below.
  Columns.assign(1, TColumnInfo());
  MenuInfo.assign((size_t)count, TMenuInfo());
  // The options hide a column only as long as no item needs it; one checked item or one submenu
  // brings it back.
  if (!(HasChecks && HasArrows))
    for (Integer i = 0; i < count; ++i) {
      TMenuItem* m = Item->Items(i);
      if (m->Checked || m->RadioItem || m->AutoCheck || LowHalf(m->ImageIndex) != 0xFFFF) HasChecks = true;
      if (m->Count() > 0) HasArrows = true;
    }
  // 4. Heights and columns.
  Integer y0 = fw + mg.Top, col = 0;
  bool columnUsed = false;
  for (Integer i = 0; i < count; ++i) {
    TMenuItem* m = Item->Items(i);
    TMenuInfo& info = MenuInfo[(size_t)i];
    info.Flags = (uint16_t)QuickMenuItemFlags(m).Bits();
    if (Has(info.Flags, qmfHideIfChild)) m->Visible = Level < 1;
    const bool line = m->IsLine();
    info.LineKind = !line ? 0 : m->Caption == "-" ? 1 : 2;
    info.Selectable = m->Visible && m->Enabled && !line;
    info.Column = col;
    // A hidden item keeps its record, so that record and child indexes stay equal, but it gets no
    // rectangle and takes no space.
    if (!m->Visible) continue;
    // The last selectable default item wins, also over a selection made before the layout.
    if (info.Selectable && m->Default) Selected = m;
    Integer w = 0, ih = 0;
    MeasureItem(i, w, ih);
    // The room for a scroll bar is held back even though it is not yet known whether one appears.
    // With availH 600 and sbH 17 the limit is 584, so at h 580 an item of 22 opens a new column.
    // columnUsed keeps the first visible item from leaving an empty column behind, however tall it
    // is.
    if (columnUsed && (availH - sbH + 1 < h + ih || m->Break != mbNone)) {
      // The gap belongs to the column on its left and holds that column's right margin, the
      // dividing strip and the next column's left margin. PaintContent takes it apart again in
      // this way.
      Columns[(size_t)col].Gap = mg.Right + (m->Break == mbBreak ? fw : s.ColumnGap) + mg.Left;
      maxH = std::max(maxH, h);
      h = mg.Top + mg.Bottom + ih;
      Columns.push_back(TColumnInfo{i, w, 0});
      ++col;
      y0 = fw + mg.Top;
    } else {
      h += ih;
      Columns[(size_t)col].Width = std::max(Columns[(size_t)col].Width, w);
    }
    columnUsed = true;
    // Top and Bottom already include the frame and the top margin, so they are window coordinates.
    info.Top = y0;
    info.Bottom = y0 + ih;
    info.Column = col;
    y0 += ih;
  }
  // 5.-7. Height, column widths and the total width.
  maxH = std::max(maxH, h);
  Integer height = maxH + 2 * fw;
  Integer total = 2 * fw + mg.Left + mg.Right, widest = 0;
  for (size_t c = 0; c < Columns.size(); ++c) {
    // Added once per column, after the loop, when IconWidth and both flags are final.
    Columns[c].Width += CheckColumnWidth() + ArrowColumnWidth() + s.IconWidth;
    total += Columns[c].Width + (c + 1 < Columns.size() ? Columns[c].Gap : 0);
  }
  // The missing width goes to the last column, before the positions are set, so its items stretch
  // too: MinWidth 120 with total 90 adds 30.
  if (total < s.MinWidth) {
    Columns.back().Width += s.MinWidth - total;
    total = s.MinWidth;
  }
  for (auto& c : Columns) widest = std::max(widest, c.Width);
  // 8. Horizontal positions.
  Integer x = fw + mg.Left, prev = 0;
  for (Integer i = 0; i < count; ++i) {
    TMenuInfo& info = MenuInfo[(size_t)i];
    if (!Item->Items(i)->Visible) continue;
    // Column numbers never fall from one item to the next, so one pass suffices to add up the
    // widths and gaps passed.
    for (; prev < info.Column; ++prev) x += Columns[(size_t)prev].Width + Columns[(size_t)prev].Gap;
    info.Left = x;
    info.Right = x + Columns[(size_t)info.Column].Width;
  }
  // 9.-10. Width and the scroll bar.
  const Integer w = opts.Contains(poSingleColumn) ? widest + 2 * fw + mg.Left + mg.Right : std::min(availW, total);
  // A single column gets no bar, even when the work area cuts it off.
  const bool bar = Columns.size() > 1 && (w < total || opts.Contains(poSingleColumn));
  if (bar) {
    // The scroll range is the part that does not fit: total 900 in a window of 600 gives 300.
    ScrollBar->SetMax(total - w);
    height += sbH - 1;
    ScrollBar->SetLineSize(50);
    ScrollBar->SetPageSize(200);
    Touch()->InteractiveGestures = TInteractiveGestures{igPan};
    Touch()->InteractiveGestureOptions = TInteractiveGestureOptions{igoPanSingleFingerHorizontal};
  } else {
    Touch()->InteractiveGestures = TInteractiveGestures();
    Touch()->InteractiveGestureOptions = TInteractiveGestureOptions();
  }
  // 11.-12. Alignment and the work area.
  if (Menu && Item == Menu->RootItem) {
    if (Menu->PopupAlign == Popup_Left) X -= w;
    else if (Menu->PopupAlign == Popup_Top) Y -= height;
  }
  // X becomes the last pixel covered: with X 500 and w 200 the window spans 301 to 500.
  if (Align == 1) X = X - w + 1;
  else if (Align == 2) X -= w / 2;
  // The lower bound is applied last, so when the window is larger than the area its left and top
  // edges are the ones that stay in place.
  X = std::max(minX, std::min(X, minX + availW - w));
  Y = std::max(minY, std::min(Y, minY + availH - height));
  SetBounds(X, Y, w, height);
  const Integer ch = ClientHeight(), cw = ClientWidth();
  ScrollBar->SetBounds(fw, ch - sbH - fw, cw - 2 * fw, sbH);
  ScrollBar->SetVisible(bar);
  LayoutWindow = nullptr;
  // 13. The initial selection.
  TMenuItem* first = Selected;
  // Without a default item, a menu made up of radio items alone starts on its checked one. The
  // test of count also covers a null Item.
  if (!first && count > 0) {
    bool allRadio = true;
    for (Integer i = 0; i < count && allRadio; ++i) allRadio = Item->Items(i)->RadioItem;
    for (Integer i = 0; i < count && allRadio && !first; ++i)
      if (Item->Items(i)->Checked) first = Item->Items(i);
  }
  if (!first) return;
  // Cleared so that Select sees a change; with the same item it would skip the scrolling and the
  // OnSelectItem call.
  Selected = nullptr;
  Select(first, true, false);
  const Integer fi = IndexOfItem(first);
  if (Menu && first->Count() > 0 && fi >= 0 && MenuInfo[(size_t)fi].Selectable) Menu->SelectItem(first, true, TShiftState());
}

// ---- hit testing

TMenuItem* TQuickPopupMenuWindow::ItemAt(Integer X, Integer Y) {
  const Integer fw = Style->FrameWidth;
  if (!Item || X < fw || X >= ClientWidth() - fw || Y < fw) return nullptr;
  Integer edge = fw, col = -1;
  for (size_t c = 0; c < Columns.size() && col < 0; ++c) {
    edge += Columns[c].Width + Columns[c].Gap;
    if (X + ScrollX < edge) col = (Integer)c;
  }
  if (col < 0) return nullptr;
  for (Integer i = 0; i < (Integer)MenuInfo.size(); ++i) {
    const TMenuInfo& info = MenuInfo[(size_t)i];
    // Records run from top to bottom within a column, so the first one ending below Y is the hit;
    // a point in the top margin thus finds the first item. Lines and disabled items are returned
    // as well, and the caller has to test for them.
    if (info.Column == col && Item->Items(i)->Visible && info.Bottom > Y) return Item->Items(i);
  }
  return nullptr;
}

// ---- selection

void TQuickPopupMenuWindow::Select(TMenuItem* It, bool Scroll, bool Activate) {
  if (It != Selected) {
    DragStartX = kNoPoint;
    TMenuItem* old = Selected;
    // Queued while leaving so that AnimStep lets its glow fade out; the new item is queued at the
    // end of the change.
    StartItemAnim(old);
    InvalidateItem(IndexOfItem(old));
    Selected = It;
    const Integer i = IndexOfItem(It);
    InvalidateItem(i);
    if (Scroll && i >= 0 && ScrollBarShows()) {
      const TMenuInfo& info = MenuInfo[(size_t)i];
      const Integer fw = Style->FrameWidth, ml = Style->Margins.Left, view = ClientWidth() - 2 * fw;
      // The item's left margin stays in view; the scroll stays out of the
      // bar's elastic ends.
      const Integer left = info.Left - ml - fw, right = info.Right + 2 * ml - fw;
      Integer to = ScrollX;
      // The left edge has priority over the right one. With view 400, ScrollX 100, left 300 and
      // right 560, the right edge passes 500, so the scroll goes to 160.
      if (ScrollX >= left) to = left;
      else if (right >= view + ScrollX) to = right - view;
      // std::clamp requires the upper bound not to lie below the lower one, hence the inner max.
      to = std::clamp(to, ScrollBar->MoveMin(), std::max(ScrollBar->MoveMin(), ScrollBar->MoveMax()));
      if (to != ScrollX) {
        ScrollBar->SetPosition(to);
        // ScrollX is copied from the bar in this handler, so it is called directly to bring the
        // window in line before painting. It also closes the next level's window.
        ScrollBarChange(ScrollBar);
      }
    }
    if (Menu) {
      if (Activate) Menu->SetHotWindow(this);
      // Paints the new highlight at once, so a slow OnSelectItem handler does not hold it back.
      if (HandleAllocated()) UpdateWindow(Handle());
      if (Menu->OnSelectItem) Menu->OnSelectItem(Menu, Selected);
    }
    StartItemAnim(It);
  }
  // Runs even if the selection did not change. With nothing selected the old hint stays.
  if (Selected && Selected->Hint != Hint()) {
    SetHint(GetLongHint(Selected->Hint));
    if (Visible() && Application) {
      Application->SetHintControl(Menu ? dynamic_cast<TControl*>(Menu->PopupComponent) : nullptr);
      Application->SetHint(Hint());
    }
  }
}

// ---- translucency and animation

void TQuickPopupMenuWindow::SetTargetOpacity(Integer Alpha) {
  CurrentAlpha = Opacity;
  TargetAlpha = std::clamp<Integer>(Alpha, 0, 255);
  // Only AnimStep can carry out a fade, so without a registered timer the value is set at once.
  // Brightening covers 99 percent of the way in 400 ms, dimming takes 1800 ms.
  if (MenuAlphaMode == 2 && AnimRegistered) {
    AlphaK = FrameDecay(TargetAlpha >= Opacity ? 400 : 1800);
  } else {
    CurrentAlpha = (Single)TargetAlpha;
    SetOpacity((Byte)TargetAlpha);
  }
}

void TQuickPopupMenuWindow::AnimStep() {
  // The timer may report several frames for one call; every decay below is applied for n frames,
  // so late calls do not slow the animation.
  const Integer n = std::max<Integer>(AnimTimerFrameCount(), 1);
  // 1. The flash: alpha (e^(ln 5001 (1 - t/T)) - 1) x FlashAlpha.
  if (FlashImage) {
    FlashElapsed += n;
    const double t = (double)FlashElapsed * std::max<Integer>(AnimInterval, 1);
    // With opacity 255 and a flash time of 1152 ms, FlashAlpha is 0.051: the curve starts at 5000
    // x 0.051 = 255 and at 576 ms is already down to about 4.
    const double c = std::exp(std::log(5001.0) * (1 - t / std::max<Integer>(ItemFlashTime, 1)));
    const Integer alpha = RoundI((c - 1) * FlashAlpha);
    if (alpha <= 0) {
      // The timer lets go before Release, so no further step runs while the window waits to be
      // freed.
      AnimTimerRemove(AnimMethod<&TQuickPopupMenuWindow::AnimStep>(this));
      AnimRegistered = false;
      Release();
    } else if (FlashElapsed % 2 == 0) {
      SetOpacity((Byte)std::min<Integer>(alpha, 255));
    }
    // A flashing window has no AnimList and no Menu any more, so the other animations are left
    // out.
    return;
  }
  // 2. Glows and arrow bounces.
  if (AnimList) {
    // The glow a selected item settles at, in scaled pixels. PaintItem uses it both to shift the
    // text and to weight the highlight colour.
    const Single g = Style->Scale * 1.75f;
    // Runs backwards because Delete(k) moves the later entries down.
    for (Integer k = AnimList->Count - 1; k >= 0; --k) {
      auto* m = static_cast<TMenuItem*>(AnimList->Items[k]);
      const Integer i = IndexOfItem(m);
      // IndexOfItem reads the item's parent, so a listed item must still exist; one that has left
      // this menu is dropped.
      if (i < 0) {
        AnimList->Delete(k);
        continue;
      }
      TMenuInfo& info = MenuInfo[(size_t)i];
      for (Integer f = 0; f < n && info.ArrowBounce != 0; ++f) {
        info.ArrowBounce *= K750;
        if (info.ArrowBounce < 1.0f / 1024) info.ArrowBounce = 0;
      }
      // Per frame, as the other decays: n frames take K^n.
      if (m == Selected && m->Enabled) {
        info.Glow = g + (info.Glow - g) * (Single)std::pow((double)K750, (double)n);
        // A decay never quite arrives. Snapping to the exact value is what lets the equality test
        // below take the item off the list.
        if (std::fabs(info.Glow - g) < 1.0f / 1024) info.Glow = g;
      } else {
        info.Glow *= (Single)std::pow((double)K300, (double)n);
        if (info.Glow < 1.0f / 1024) info.Glow = 0;
      }
      if (info.ArrowBounce == 0 && (info.Glow == 0 || info.Glow == g)) AnimList->Delete(k);
      // Comes after the removal on purpose, so the final state is painted too.
      InvalidateItem(i);
    }
  }
  // 3. The opening slide.
  if (OpenAnim > 0) {
    for (Integer f = 0; f < n && OpenAnim > 0; ++f) {
      OpenAnim *= K200;
      // From 1 this point is reached after about 480 ms, as K200 leaves one hundredth every 200
      // ms.
      if (OpenAnim < 1.0f / 65536) OpenAnim = 0;
    }
    if (HandleAllocated()) {
      const Integer fw = Style->FrameWidth;
      RECT r{fw, fw, Width() - fw, Height() - fw};
      InvalidateRect(Handle(), &r, FALSE);
    }
  }
  // 4. The alpha fade: AlphaK per frame, AlphaK^n for n frames.
  if (CurrentAlpha != (Single)TargetAlpha) {
    const Single b = (Single)std::pow((double)AlphaK, (double)n);
    CurrentAlpha = TargetAlpha + (CurrentAlpha - TargetAlpha) * b;
    const Integer o = std::clamp<Integer>(RoundI(CurrentAlpha), 0, 255);
    SetOpacity((Byte)o);
    // Ends the fade as soon as the rounded value fits: 200.4 for a target of 200 would otherwise
    // go on setting the same opacity.
    if (o == TargetAlpha) CurrentAlpha = (Single)TargetAlpha;
  }
}

void TQuickPopupMenuWindow::FlashItem(TMenuItem* It) {
  // The timer must be registered because AnimStep is what fades and releases the flashing window.
  // A negative ItemFlashTime switches the flash off.
  if (!IsDwmCompositionEnabled() || !WinToolsEntries::UpdateLayeredWindow || ItemFlashTime < 0 || !AnimRegistered)
    return;
  const Integer i = IndexOfItem(It);
  if (i < 0 || Has(MenuInfo[(size_t)i].Flags, qmfNoAnim) || (Menu && Menu->Dragging)) return;
  // 5000 is the curve's value at time zero, so the flash starts at the present opacity.
  FlashAlpha = Opacity / 5000.0f;
  const TRect r = ItemRect(i);
  delete FlashImage;
  FlashImage = TDIB::CreateSized(std::max<Integer>(r.Width(), 1), std::max<Integer>(r.Height(), 1), 32, true);
  // PaintItem leaves the normal background to its caller, so it is filled first. The picture has
  // to be taken here, while Menu, the records and the selection are still in place.
  FlashImage->FillRect(FlashImage->GetBoundsRect(), Pixel(Style->BackColor), 256);
  PaintItemTo(FlashImage, i, 0, 0);
  FlashElapsed = 0;
  FlashRect = r;
  OpenAnim = 0;
  // The top left corner stays, so the item keeps its place on the screen; the window now ends at
  // the item's right and bottom edges, and the region below cuts off what lies above and to the
  // left.
  SetBounds(Left(), Top(), FlashRect.Right, FlashRect.Bottom);
  UpdateGlass(true);
  SetWindowLong(Handle(), GWL_EXSTYLE, GetWindowLong(Handle(), GWL_EXSTYLE) | WS_EX_TRANSPARENT);
  // Windows owns the region after this call, so it is not deleted here.
  SetWindowRgn(Handle(), CreateRectRgn(FlashRect.Left, FlashRect.Top, FlashRect.Right, FlashRect.Bottom), TRUE);
  delete AnimList;
  AnimList = nullptr;
  // From here on the window outlives the menu. Application becomes its owner, so that destroying
  // the former owner does not destroy the window during the flash.
  if (Menu) Menu->DetachWindow(this);
  Menu = nullptr;
  if (GetOwner()) GetOwner()->RemoveComponent(this);
  if (Application) Application->InsertComponent(this);
  Invalidate();
}

// ---- painting

void TQuickPopupMenuWindow::Paint() {
  TQuickControlCanvasEx* canvas = GetQuickCanvas(this);
  TDIB* d = canvas ? canvas->DIB : nullptr;
  if (!d) return;
  // Valid only until the end of Paint; PaintContent uses it without a test.
  BackBuffer = d;
  LayoutWindow = this;
  if (FlashImage) {
    d->FillRect(TRect{0, 0, Width(), Height()}, 0, 256);
    FlashImage->CopyRectTo(d, FlashRect.Left, FlashRect.Top, FlashImage->GetBoundsRect());
    d->MultiplyRect(FlashRect, Fade);
  } else {
    TBaseGlassForm::Paint();
  }
  LayoutWindow = nullptr;
  BackBuffer = nullptr;
}

void TQuickPopupMenuWindow::PaintContent() {
  TDIB* d = BackBuffer;
  const TQuickMenuProp& s = *Style;
  const Integer fw = s.FrameWidth;
  const TRect whole{0, 0, Width(), Height()};
  d->FrameRoundRect(whole, 0, fw, Pixel(s.FrameColor), 256, true, true, true, true);
  TRect inner{fw, fw, whole.Right - fw, whole.Bottom - fw};
  if (ScrollBarShows()) inner.Bottom -= ScrollBar->Height() - 1;
  const TRect saved = d->GetClipRect();
  // Keeps scrolled columns from painting over the frame and the scroll bar.
  d->SetClipIntersection(saved, inner, 3);
  const TRect clip = d->GetClipRect();
  d->FillRect(inner, Pixel(s.BackColor), 256);
  Integer x = s.Margins.Left + fw - ScrollX, col = 0;
  bool past = false;
  for (Integer i = 0; i < (Integer)MenuInfo.size() && !past; ++i) {
    if (!Item->Items(i)->Visible) continue;
    const TMenuInfo& info = MenuInfo[(size_t)i];
    for (; col < info.Column && !past; ++col) {
      const TColumnInfo& c = Columns[(size_t)col];
      x += c.Width;
      // Paints the strip between two columns: a gap of 8 with margins of 2 on both sides leaves 4
      // pixels.
      d->FillRect(TRect{x + s.Margins.Right, clip.Top, x + c.Gap - s.Margins.Left, clip.Bottom}, Pixel(s.FrameColor),
                  256);
      x += c.Gap;
      // Columns run to the right, so once one starts beyond the clip no later item can be visible.
      past = x > clip.Right;
    }
    if (past) break;
    const TRect r = ItemRect(i);
    if (d->IntersectsClip(r)) PaintItem(d, i, r);
  }
  d->SetClipRect(saved, 3);
  TBaseGlassForm::PaintContent();
}

void TQuickPopupMenuWindow::PaintItemTo(TDIB* Target, Integer Index, Integer X, Integer Y) {
  const TRect r = ItemRect(Index);
  // Moves the origin so that PaintItem can work in window coordinates: an item at 3, 47 meant for
  // 0, 0 shifts it by -3, -47.
  Target->MoveOrigin(X - r.Left, Y - r.Top);
  const TRect saved = Target->GetClipRect();
  Target->SetClipIntersection(Target->GetViewBounds(), r, 3);
  PaintItem(Target, Index, r);
  // The clip was read after the origin moved, so it is put back before the origin returns.
  Target->SetClipRect(saved, 3);
  Target->MoveOrigin(r.Left - X, r.Top - Y);
}

void TQuickPopupMenuWindow::PaintItem(TDIB* D, Integer Index, const TRect& R) {
  const TQuickMenuProp& s = *Style;
  TMenuItem* m = Item->Items(Index);
  const TMenuInfo& info = MenuInfo[(size_t)Index];
  // These fields and the two colours describe the item being painted; PaintGlyph takes TextColor
  // from here.
  PaintItemRef = m;
  PaintIndex = Index;
  // 1. Colours.
  TextColor = s.TextColor;
  BackColor = s.BackColor;
  const bool selected = m == Selected && info.Selectable;
  if (selected) {
    TextColor = s.HighlightTextColor;
    BackColor = FancyAnimations > 2
                    ? BlendColors(s.HighlightColor, s.BackColor, RoundI(info.Glow * 80 / (s.Scale * 1.75)) + 176)
                    : s.HighlightColor;
  }
  if (!m->Enabled) TextColor = s.DisabledTextColor;
  // Comes after the disabled colour, so a title looks the same whether enabled or not.
  if (info.LineKind == 2) {
    TextColor = s.LineTextColor;
    BackColor = s.LineColor;
  }
  if (BackColor != s.BackColor) D->FillRect(R, Pixel(BackColor), 256);
  // 2. The content between the glyph and the arrow columns.
  const TRect content{R.Left + CheckColumnWidth(), R.Top, R.Right - ArrowColumnWidth(), R.Bottom};
  const TRect saved = D->GetClipRect();
  // A handler replaces the content only; the glyph and the submenu arrow are still drawn
  // afterwards, over its output.
  if (m->OnAdvancedDrawItem || m->OnDrawItem) {
    TOwnerDrawState st;
    if (selected) st << odSelected;
    if (m->Default) st << odDefault;
    if (!m->Enabled) st << odDisabled;
    // The handler may paint into the surface itself: LayoutWindow->BackBuffer.
    TQuickPopupMenuWindow* const savedWindow = LayoutWindow;
    TDIB* const savedBuffer = BackBuffer;
    LayoutWindow = this;
    BackBuffer = D;
    if (m->OnAdvancedDrawItem) m->OnAdvancedDrawItem(m, D->GetCanvas(), R, st);
    else m->OnDrawItem(m, D->GetCanvas(), R, selected);
    // Restored rather than cleared, because within Paint the remaining items still need both
    // values.
    LayoutWindow = savedWindow;
    BackBuffer = savedBuffer;
  } else if (info.LineKind == 2) {
    // The title reaches over the glyph column: clipped to the item.
    D->SetClipIntersection(saved, R, 3);
    Integer flags = Has(info.Flags, qmfStartEllipsis) ? 0xD8 : 0x18;
    if (Has(info.Flags, qmfEndEllipsis)) flags |= 0x40;
    if (Has(info.Flags, qmfNormalCaption)) flags |= 0x8000;
    TQFRect box = s.TitleInset >= 0 ? TextBox(R.Left + s.TitleInset, R.Top, R.Right - s.TitleInset, R.Bottom)
                                    : TextBox(content.Left + s.TextIndent, R.Top, content.Right, R.Bottom);
    D->DrawTextF(s.Fonts[2], m->Caption.substr(1), box, flags, Pixel(TextColor), 272);
  } else if (info.LineKind == 1) {
    D->FillRect(TRect{R.Left, R.Top + s.LineMargin, R.Right, R.Top + s.LineMargin + s.LineThickness},
                Pixel(s.LineColor), 256);
  } else {
    D->SetClipIntersection(saved, content, 3);
    const double sc = std::max<double>(Height(), s.Scale * 256.0);
    // g is how far an item still is from its final look, growing with the square of its depth. At
    // scale 1 in a window 400 high with OpenAnim 1, an item ending at 100 gets g 0.4: 3.2 pixels
    // to the left and text strength 0.36 x 272, about 98. From roughly 160 down g is 1 and the
    // text starts invisible.
    double g = OpenAnim * 0.4 * std::pow(4.0 * content.Bottom / sc, 2);
    g = std::clamp(g, 0.0, 1.0);
    const double dx = g > 0 ? info.Glow - std::sqrt(g) * 5 * s.Scale : info.Glow;
    double x = content.Left + s.TextIndent;
    const uint32_t colour = Pixel(TextColor);
    if (uint16_t icon = IconOf(m->ImageIndex)) {
      TQFRect box{x - s.IconGap + dx, (double)R.Top, x + s.IconWidth + dx, (double)R.Bottom};
      D->DrawTextF(s.Fonts[4], std::u16string(1, (char16_t)icon), box, 0x10801A, colour,
                   RoundI((1 - g) * (1 - g) * 226));
    }
    x += s.IconWidth;
    TQFRect box{x + dx, (double)R.Top, content.Right + dx, (double)R.Bottom};
    D->DrawTextF(s.Fonts[m->Default ? 1 : 0], m->Caption, box, Has(info.Flags, qmfNormalCaption) ? 0x8018 : 0x18,
                 colour, RoundI((1 - g) * (1 - g) * 272));
    // The shortcut takes no part in the slide or the glow: its box and strength stay fixed.
    if (m->ShortCut) {
      TQFRect sbox{(double)content.Left, (double)R.Top, (double)content.Right - s.TextIndent, (double)R.Bottom};
      D->DrawTextF(s.Fonts[3], ShortCutToText(m->ShortCut), sbox, 0x8019, colour, 188);
    }
  }
  D->SetClipRect(saved, 3);
  // 3. The glyph column.
  if (HasChecks) {
    Integer kind = -1, code = 0;
    const uint16_t low = LowHalf(m->ImageIndex);
    // The first match wins. A low half of 10 below an icon gives kind 10; 12 and above become kind
    // 12, where the code itself is the character. With -1 no case applies and the column stays
    // empty.
    if (Has(info.Flags, qmfDraggable)) kind = 3;
    else if (m->ImageIndex >= 0) kind = 12, code = low;
    else if (m->Checked || m->AutoCheck) kind = m->RadioItem ? 9 : 1;
    else if (low != 0xFFFF) kind = std::min<Integer>(low, 12), code = low;
    if (kind >= 0) {
      const double shift = OpenAnim > 0 ? std::sqrt(OpenAnim) * 1.5 * s.Scale : 0;
      const TRect box{RoundI(R.Left - 1 - shift), R.Top, RoundI(content.Left - shift), R.Bottom};
      PaintGlyph(D, m, kind, code, box);
    }
  }
  // 4. The submenu arrow.
  if (HasArrows && m->Count() > 0) {
    // The bounce runs from 1 to 0: the distance from the content's edge is 3 scaled pixels at 1, 0
    // at 0.5 and 3 again at rest.
    const Integer from = RoundI(content.Right - std::fabs(info.ArrowBounce * 6 - 3) * s.Scale);
    PaintGlyph(D, m, 0, 0, TRect{from, R.Top, R.Right, R.Bottom});
  }
}

void TQuickPopupMenuWindow::PaintGlyph(TDIB* D, TMenuItem* It, Integer Kind, Integer Code, const TRect& Box) {
  const Integer b = 256;
  Integer alpha = b;
  // Kind 9 is drawn faint even when checked, since the full-strength mark is laid over it at the
  // end.
  const bool dim = ((Kind == 1 || Kind == 2 || Kind == 9) && !It->Checked) || Kind == 9;
  if (dim) {
    if (!It->Enabled) return;
    // An unchecked AutoCheck item thus shows a faint kind 2 in place of the check glyph.
    if (Kind == 1) Kind = 2;
    alpha = b * 72 / 256;
  } else if (Kind == 12 && It->AutoCheck && !It->Checked) {
    alpha = b * 112 / 256;
  }
  auto draw = [&](Integer K, Integer A) {
    TQFRect r{(double)Box.Left, (double)Box.Top, (double)Box.Right, (double)Box.Bottom};
    // Kinds other than 12 are letters of font 4 counted from 0x61: kind 0 is a, kind 3 is d, kind
    // 11 is l.
    const char16_t ch = K == 12 ? (char16_t)Code : (char16_t)(0x61 + K);
    D->DrawTextF(Style->Fonts[K == 12 ? 5 : 4], std::u16string(1, ch), r, 0x1A, Pixel(TextColor), A);
  };
  draw(Kind, alpha);
  if (Kind == 9 && It->Checked) draw(11, b);
}

// ---- scrolling

bool TQuickPopupMenuWindow::ScrollBarShows() const { return ScrollBar && ScrollBar->Visible(); }

void TQuickPopupMenuWindow::ScrollBarChange(TObject*) {
  if (Menu) {
    const Integer i = Menu->Windows->IndexOf(this);
    // The next level was placed beside an item that is about to move, so it is closed before the
    // scroll.
    if (i >= 0 && i + 1 < Menu->Windows->Count) Menu->CloseWindow(Menu->WindowAt(i + 1));
  }
  const Integer old = ScrollX;
  ScrollX = ScrollBar->GetDisplayPos();
  const Integer fw = Style->FrameWidth;
  TRect area{fw, fw, ClientWidth() - fw, ClientHeight() - fw};
  if (ScrollBarShows()) area.Bottom = ScrollBar->Top();
  // Existing pixels are moved by the difference: going from 100 to 160 shifts them 60 to the left.
  // The bar's own area is left out.
  ScrollControlRect(this, area, old - ScrollX, 0, 0);
}

void TQuickPopupMenuWindow::ScrollBarSetKnobWidth(TObject*, Integer& KnobWidth) {
  const Integer track = ScrollBar->TrackLength;
  // Both branches meet at 504, where 504 / 4 + 2 is 128, so the knob does not jump as the window
  // grows.
  KnobWidth = track >= 504 ? 128 : track / 4 + 2;
}

void TQuickPopupMenuWindow::FormGesture(TObject*, const TGestureEventInfo& EventInfo, bool& Handled) {
  if (EventInfo.GestureID != igiPan) return;
  Handled = true;
  if (EventInfo.Flags.Contains(gfBegin)) {
    // The sum of position and finger stays constant during a pan, which ties the content to the
    // finger: position 40 at X 300 stores 340, and at X 250 the position becomes 90.
    PanStart = ScrollBar->Position() + EventInfo.Location.X;
    return;
  }
  const Integer flags = EventInfo.Flags.Contains(gfInertia) ? swAnimate | swSample | swRelease : swAnimate | swSample;
  ScrollBar->SetPositionEx(true, flags, PanStart - EventInfo.Location.X);
}
