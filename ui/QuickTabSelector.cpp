/*
 * Lays out a row of buttons as a tab strip whose neighbours may slant, overlap or interlock, and
 * keeps one of them looking active. The base class creates, measures and dresses the buttons and
 * reaches them through GetTab; TQuickTabSelector supplies one button per line of its string list.
 * A change of that list, the button style or the font deletes and rebuilds the buttons, while a
 * resize just runs Arrange. Arrange fixes left edges and widths, then UpdateTabButton sets
 * colours, top, height and stacking, so that order matters. Clicks and wheel steps both end in
 * SetTabIndex, which restyles the old and the new tab before calling OnChange.
 */
#include "ui/QuickTabSelector.h"

#include <algorithm>
#include <cmath>

#include "foundation/AllTools.h"

namespace {
bool Loading(const TControl* C) { return C->ComponentState().Contains(csLoading); }

Integer BorderLines(TQuickBorderStyle Style) { return BorderLineCount(BorderStyleToEx(Style)); }

// Multiplies in 64 bits before dividing, and truncates: 13 scaled by 5/4 gives 16. A zero divisor
// returns the value unchanged.
Integer Scaled(Integer V, Integer M, Integer D) { return D == 0 ? V : (Integer)((Int64)M * V / D); }

// Corner indexes of a button: top-left, top-right, bottom-right, bottom-left.
enum { kTL, kTR, kBR, kBL };
}  // namespace

// --- TQuickCustomTabSelector ------------------------------------------------------

TQuickCustomTabSelector::TQuickCustomTabSelector(TComponent* AOwner) : TQuickBorderedControl(AOwner) {
  QuickFont();
  SetNoFlicker(true);
}

TQuickCustomTabSelector::~TQuickCustomTabSelector() { FreeButtons(); }

void TQuickCustomTabSelector::FreeButtons() {
  // The list is emptied before the first delete, so code that runs during destruction finds no
  // pointers to dead buttons in Buttons.
  std::vector<TQuickBtn*> gone;
  gone.swap(Buttons);
  for (TQuickBtn* b : gone) delete b;
}

void TQuickCustomTabSelector::SetTextSpacing(Integer Value) {
  if (Value == TextSpacing) return;
  TextSpacing = Value;
  // While the form is loading the value is just stored, so the strip is not laid out from
  // half-read settings.
  if (!Loading(this)) Arrange();
}

void TQuickCustomTabSelector::SetMaxWidth(Integer Value) {
  if (Value == MaxWidth) return;
  MaxWidth = Value;
  Arrange();
}

void TQuickCustomTabSelector::SetOptions(TTabSelectorOptions Value) {
  if (Value == Options) return;
  Options = Value;
  if (!Loading(this)) Arrange();
}

void TQuickCustomTabSelector::SetBtnStyle(TBtnFrameStyle Value) {
  if (Value == BtnStyle) return;
  BtnStyle = Value;
  Arrange();
  SetTransparent(BtnStyle > 13);
}

// The new button is not yet in Buttons; the caller must add it before calling UpdateTabButton,
// which looks up its index there.
TQuickBtn* TQuickCustomTabSelector::CreateTabButton(const String& Text) {
  auto* b = new TQuickBtn(this);
  b->QuickFont()->AssignFont(QuickFont());
  SetControlFlags(b, b->Flags | qcfDesignHit);
  // Parks the button far left of the strip until Arrange gives it a place, so it does not show at
  // the origin first.
  b->SetLeft(-1000);
  b->SetParent(this);
  b->SetHeight(ClientHeight());
  b->SetStyle(BtnStyle);
  b->SetCaption(Text);
  TTransBtnOptions o = b->Options;
  o << tbDirectClick << tbNoLostFocus;
  if (!Options.Contains(tsActiveUp)) o << tbNoRelease;
  if (Options.Contains(tsShowPressed)) o << tbShowPressed;
  b->SetStayDown(Options.Contains(tsStayDown));
  b->SetBorderStyle(BtnBorderStyle);
  b->SetTransparent(BtnStyle > 13);
  // Read back after SetBorderStyle, so the order matters. Arrange counts border lines in the width
  // only for buttons with tbBorder.
  if (b->GetBorderStyle() != TQuickBorderStyle::bsNone) o << tbBorder;
  b->SetOptions(o);
  if (Options.Contains(tsLeftAlign) || Options.Contains(tsRightAlign)) {
    // Arrange adds the whole TextSpacing to the width, so an aligned caption keeps half of it from
    // its edge: 10 gives 5. Centred captions need no extra, and a negative spacing becomes 0.
    b->SetSpacing(std::max(0, TextSpacing / 2));
    b->SetTextAlign(Options.Contains(tsLeftAlign) ? ttaLeft : ttaRight);
  } else {
    b->SetSpacing(0);
  }
  b->OnClick = TNotifyEvent(this, &TQuickCustomTabSelector::TabClick);
  b->OnMouseMove = OnMouseMove;
  return b;
}

void TQuickCustomTabSelector::UpdateTabButton(TQuickBtn* Button, bool Active) {
  if (!Button) return;
  // The active tab is the pressed one, or with tsActiveUp the single one that is not pressed.
  if (Options.Contains(tsStayDown)) Button->SetDown(Active != Options.Contains(tsActiveUp));
  const Integer lw = GetControlDispMetrics(Button)->LineWidth;
  if (Active) {
    // Each of the two no-border options strips one state, and the other state then needs the
    // normal border put back. With neither option the border stays as created.
    if (Options.Contains(tsActiveNoBorder)) Button->SetBorderStyle(TQuickBorderStyle::bsRoomSingle);
    else if (Options.Contains(tsInactiveNoBorder)) Button->SetBorderStyle(BtnBorderStyle);
    // A colour of -1 means derive one: the strip colour shifted by -32 for FS_Plain, by -8 for the
    // vector styles, otherwise unchanged.
    TColor c = BtnPressedColor;
    if (c == -1) {
      if (BtnStyle == FS_Plain) c = LightenColor(ColorToRGB(Color()), -32);
      else if (BtnStyle >= FirstVectorFrameStyle) c = LightenColor(ColorToRGB(Color()), -8);
      else c = Color();
    }
    Button->SetColor(c);
    if (TextPressedColor != -1) Button->QuickFont()->SetColor(TextPressedColor);
    else if (BtnStyle >= FirstVectorFrameStyle) Button->QuickFont()->SetColor(LightenColor(QuickFont()->Color(), 24));
    // With tsConnectToPanel the active tab is one line taller than the strip, so it runs over the
    // joint with the panel.
    Button->SetBounds(Button->Left(), 0, Button->Width(),
                      Height() + (Options.Contains(tsConnectToPanel) ? lw : 0));
    // Slanted neighbours overlap, so the active tab must lie on top to show its whole outline.
    Button->BringToFront();
    return;
  }
  if (Options.Contains(tsInactiveNoBorder)) Button->SetBorderStyle(TQuickBorderStyle::bsRoomSingle);
  else if (Options.Contains(tsActiveNoBorder)) Button->SetBorderStyle(BtnBorderStyle);
  Button->SetColor(BtnColor < 0 ? Color() : BtnColor);
  Button->QuickFont()->SetColor(QuickFont()->Color());
  // Inactive tabs start two lines lower, which makes the active one look larger: a strip of height
  // 24 with a line of 1 gives them top 2 and height 22.
  const Integer t = Options.Contains(tsEnlargeActive) ? 2 * lw : 0;
  Button->SetBounds(Button->Left(), t, Button->Width(), Height() - t);
  const Integer count = (Integer)Buttons.size();
  const Integer i = (Integer)(std::find(Buttons.begin(), Buttons.end(), Button) - Buttons.begin());
  // Stacking follows the tab order in reverse unless tsAltZOrder is set: tab 0 of 4 gets position
  // 3, or 0 with the option.
  Button->SetZOrderPosition(Options.Contains(tsAltZOrder) ? i : count - 1 - i);
}

void TQuickCustomTabSelector::TabClick(TObject* Button) {
  auto* b = dynamic_cast<TQuickBtn*>(Button);
  // Lifts the clicked button, except where a pressed button is what marks the active tab.
  if (b && !(Options.Contains(tsStayDown) && !Options.Contains(tsActiveUp))) b->SetDown(false);
}

// Runs up to three passes over the visible tabs. Pass 0 finds the widest for tsFixedWidth, pass 1
// measures the total for tsFillWidth, and pass 2 places the buttons. All share one width
// calculation, so measured and placed widths agree.
void TQuickCustomTabSelector::Arrange() {
  const TDispMetrics* dm = GetControlDispMetrics(this);
  const bool vector = BtnStyle >= FirstVectorFrameStyle;
  const Integer h = ClientHeight() + (Options.Contains(tsConnectToPanel) ? dm->LineWidth : 0);
  // Vector buttons overlap by their border thickness so that neighbours share one border: no gap,
  // one border line and a line width of 1 give -1. Other styles keep one pixel between them.
  const Integer gap = vector ? BtnGap - BorderLines(BtnBorderStyle) * dm->LineWidth : BtnGap + 1;
  const Integer minWidth = (3 * h) / 4;
  const Integer count = (Integer)Buttons.size();
  Integer last = -1, n = 0;
  for (Integer i = 0; i < count; ++i)
    if (TQuickBtn* t = GetTab(i); t && t->Visible()) {
      last = i;
      ++n;
    }
  // With no visible tab there is nothing to place, and n is a divisor further down.
  if (n == 0) return;

  const Byte skew = Style == tsAltItalic ? (Byte)BC_AltSkew_H : (Byte)BC_Skew_H;
  // The corner used where two tabs meet. Outside the classic styles it is the sharp skew while the
  // gap is below 5 scaled units, and the plain one for the style from there on.
  Byte classic;
  if (Style == tsClassic || Style == tsClassicClipped) classic = BC_Skew_H;
  else if (Style == tsAltClassic) classic = BC_AltSkew_H;
  else classic = dm->Scale(5) > BtnGap ? (Byte)BC_SharpSkew_H : skew;
  const bool up = Options.Contains(tsBottomUp);
  const bool fixed = Options.Contains(tsFixedWidth), fill = Options.Contains(tsFillWidth);

  FSlanted = false;
  Integer widest = 0, extra = 0, x = 0;
  for (Integer pass = 0; pass < 3; ++pass) {
    if ((pass == 0 && !fixed) || (pass == 1 && !fill)) continue;
    x = 0;
    // Counts visible tabs from 1, so it differs from i once a tab is hidden.
    Integer k = 0;
    for (Integer i = 0; i < count; ++i) {
      TQuickBtn* t = GetTab(i);
      if (!t || !t->Visible()) continue;
      ++k;
      const Integer x0 = x;
      const bool firstVisible = k == 1, lastVisible = i == last;
      const TDispMetrics* bm = GetControlDispMetrics(t);
      Integer b = 0;
      if (t->Options.Contains(tbBorder))
        b = BorderLineCount(t->BorderStyleEx) * (t->IsVectorStyle() ? bm->LineWidth : 1);
      Integer w = std::max(minWidth, t->GetCaptionWidth() + 2 * b + TextSpacing + (Style == tsAltItalic ? 1 : 0));
      // Half the height inside the borders. The slant widths below derive from it, so the shapes
      // keep their proportions at other heights.
      const Double hs = (h - 2 * b) / 2.0;
      TTabSelectorStyle s = Style;
      // These two styles shape just one end tab and leave the others plain, so that tab borrows a
      // hybrid shape. Style itself stays as it was.
      if (s == tsAltNormalLeft && lastVisible) s = tsHybridLeft;
      else if (s == tsAltNormalRight && i == 0) s = tsHybridRight;
      auto corner = [t](Integer Index, Byte Value) { t->SetCornerStyle(Index, (TBtnCornerStyle)Value); };
      Integer pull = 0;
      switch (s) {
        case tsRoundEnds:
          if (i == 0) {
            corner(kTL, BC_Rounded_Rel_Light);
            corner(kBL, BC_Rounded_Rel_Light);
          }
          if (lastVisible) {
            corner(kTR, BC_Rounded_Rel_Light);
            corner(kBR, BC_Rounded_Rel_Light);
          }
          break;
        case tsItalic:
        case tsAltItalic: {
          FSlanted = true;
          // tsBottomUp mirrors the slants from the bottom corners to the top ones and the reverse.
          // The first tab keeps its outer edge straight.
          if (!firstVisible) corner(up ? kTL : kBL, classic);
          corner(up ? kBR : kTR, lastVisible ? skew : classic);
          // Extra width for the slanted ends: with hs 10 the first tab gains 7, and the others,
          // slanted at both ends, 14.
          Double slant = hs * 0.6 + 1;
          if (!firstVisible) slant *= 2;
          w += (Integer)Round(slant);
          // How far the next tab slides under this one. Taking off just under a half makes Round
          // work as rounding down while whole values survive: hs 10 and a line of 1 give 8.67,
          // then 8.
          if (!lastVisible) pull = (Integer)Round(hs - 4.0 / 3.0 * bm->LineWidthF - 0.49999999999999994);
          break;
        }
        case tsArrow:
        case tsArrowEndless: {
          FSlanted = true;
          if (!firstVisible) {
            corner(kTL, BC_Arrow_In_H);
            corner(kBL, BC_Arrow_In_H);
          }
          // The last tab ends straight, except in tsArrowEndless, where it also gets a point.
          const bool right = !lastVisible || s == tsArrowEndless;
          if (right) {
            corner(kTR, BC_Arrow_Out_H);
            corner(kBR, BC_Arrow_Out_H);
          }
          // With hs 12 the notch takes 4 and the point 3, so a middle tab gains 7. The pull of 3
          // then moves the next tab back until this point reaches into its notch.
          const Double u = (firstVisible ? 0.0 : (Double)Round(hs * 0.371)) + (right ? hs / 4 : 0.0);
          w += (Integer)Round(u);
          if (!lastVisible) pull = (Integer)Round(hs / 4);
          break;
        }
        case tsHybridLeft:
        case tsHybrid2Left:
          FSlanted = true;
          corner(up ? kBR : kTR, BC_AltSkew_H);
          // Tests Style rather than s, so a tab that borrowed this shape from tsAltNormalLeft gets
          // no rounded corner.
          if (Style == tsHybridLeft) corner(up ? kBL : kTL, BC_Rounded_Medium);
          w += (Integer)Round(std::floor(hs) * 0.6) + 1;
          break;
        case tsHybridRight:
        case tsHybrid2Right:
          FSlanted = true;
          corner(up ? kBL : kTL, BC_Skew_H);
          if (Style == tsHybridRight) corner(up ? kBR : kTR, BC_Rounded_Medium);
          w += (Integer)Round(std::floor(hs) * 0.6) + 1;
          break;
        case tsClassic:
        case tsClassicClipped:
        case tsAltClassic:
          FSlanted = true;
          // tsClassicClipped leaves the outer edges of the first and the last tab straight.
          if (!(s == tsClassicClipped && i == 0)) corner(up ? kBL : kTL, classic);
          if (!(s == tsClassicClipped && lastVisible)) corner(up ? kBR : kTR, classic);
          w += (Integer)Round(hs * 4 / 3) + 2;
          break;
        default:
          break;
      }
      if (pass > 0 && fixed) w = widest;
      else widest = std::max(widest, w);
      // Shares out the spare pixels without rounding loss, because each share is the difference of
      // two running totals. An extra of 10 over 3 tabs gives 3, 4 and 3; a negative extra narrows
      // the tabs likewise.
      if (pass == 2 && fill) w += (Integer)((Int64)extra * (k + 1) / n - (Int64)extra * k / n);
      x += w + gap - pull;
      if (pass == 2) {
        t->SetBounds(x0, 0, w, h);
        // The bounds of slanted tabs overlap, so a plain rectangle test could pick the neighbour
        // of the tab under the pointer.
        t->SetPreciseHitTest(FSlanted && !Options.Contains(tsRoughHitTest));
      }
    }
    if (pass == 1) {
      // The last tab has no gap after it. A MaxWidth can only shrink the row: 300 against 340 used
      // gives -40, against 280 gives 0. Without one the row fills the client width.
      const Integer used = x - gap;
      extra = MaxWidth > 0 ? std::min(0, MaxWidth - used) : ClientWidth() - used;
    }
  }
  const Integer current = GetTabIndex();
  // Must follow the placing pass, because it keeps each button's left and width but replaces its
  // top and height.
  for (Integer i = 0; i < count; ++i) UpdateTabButton(GetTab(i), i == current);
  if (OnArrange) OnArrange(this);
  const TAlign a = Align();
  // The strip fits its own width to the tabs unless its alignment dictates the width or the tabs
  // were themselves stretched to fill it.
  if ((a == alNone || a == alLeft || a == alRight || a == alCustom) && (MaxWidth > 0 || !fill) && x > 0)
    SetBoundsWhileAligning(this, Left(), Top(), x - gap + 2 * BorderLines(BorderStyle), Height());
}

void TQuickCustomTabSelector::Paint() {
  if (GetTransparent()) return;
  TDIB* dib = QuickCanvas()->DIB;
  if (!dib) return;
  // Behind vector styles the strip shows its own colour. Behind the others it is black, so the
  // pixels left between buttons appear as dividing lines.
  const uint32_t c =
      BtnStyle >= FirstVectorFrameStyle ? ((uint32_t)SwapRB(ColorToRGB(Color())) | 0xFF000000u) : 0xFF000000u;
  dib->FillRect(GetClientRect(), c, 256);
}

TColor TQuickCustomTabSelector::GetBackColor() {
  if (GetTransparent() && Parent()) return Parent()->GetBackColor();
  return TQuickBorderedControl::GetBackColor();
}

void TQuickCustomTabSelector::ChangeScale(Integer M, Integer D) {
  // Scaled before the inherited call, so a layout triggered by the resize there already uses the
  // new measures.
  TextSpacing = Scaled(TextSpacing, M, D);
  MaxWidth = Scaled(MaxWidth, M, D);
  BtnGap = Scaled(BtnGap, M, D);
  TQuickBorderedControl::ChangeScale(M, D);
}

bool TQuickCustomTabSelector::DoMouseWheel(TShiftState, Integer WheelDelta, TPoint) {
  // Wheel up goes to the previous tab, wheel down to the next. The size of the delta is ignored,
  // and the message counts as handled even when the tab stays the same.
  StepTab(WheelDelta > 0 ? -1 : WheelDelta < 0 ? 1 : 0);
  return true;
}

void TQuickCustomTabSelector::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE:
      // The base class handles the new size first, and the layout then reads the updated client
      // area.
      TQuickBorderedControl::Dispatch(Message);
      if (!Loading(this)) Arrange();
      return;
    case WM_NCHITTEST:
      // The strip lets the mouse through; the platform still hands it to
      // the tab under the pointer.
      Message.Result = HTTRANSPARENT;
      return;
    default:
      TQuickBorderedControl::Dispatch(Message);
  }
}

// --- TQuickTabSelector -----------------------------------------------------------

TQuickTabSelector::TQuickTabSelector(TComponent* AOwner)
    : TQuickCustomTabSelector(AOwner), FTabs(std::make_unique<TStringList>()) {
  // From here on an edit to the list rebuilds the buttons by itself.
  FTabs->OnChange = TNotifyEvent(this, &TQuickTabSelector::RebuildTabs);
}

TQuickTabSelector::~TQuickTabSelector() {
  FreeButtons();
  // Detached before the list goes, so clearing it cannot call RebuildTabs on an object being
  // destroyed.
  FTabs->OnChange = TNotifyEvent();
  FTabs.reset();
}

// Copies the lines; the rebuild follows through the list's OnChange.
void TQuickTabSelector::SetTabs(TStrings* Value) { FTabs->Assign(Value); }

TQuickBtn* TQuickTabSelector::GetTab(Integer Index) {
  // An index outside the list, such as -1 for no tab, gives null, which UpdateTabButton ignores.
  return Index >= 0 && Index < (Integer)Buttons.size() ? Buttons[(size_t)Index] : nullptr;
}

// The value is stored without a range check, so callers pass a valid index or -1. Setting the
// current index again does nothing, not even a restyle.
void TQuickTabSelector::SetTabIndex(Integer Value) {
  if (Value == FTabIndex) return;
  UpdateTabButton(GetTab(FTabIndex), false);
  FTabIndex = Value;
  UpdateTabButton(GetTab(FTabIndex), true);
  if (OnChange && !Loading(this)) OnChange(this);
}

void TQuickTabSelector::StepTab(Integer Delta) {
  const Int64 count = FTabs->Count();
  if (count == 0) return;
  // Wraps round at both ends. Adding count * 1000 keeps the sum positive for small steps back:
  // with 4 tabs, a step of -1 from tab 0 gives 3999 % 4 = 3.
  SetTabIndex((Integer)(((Int64)Delta + count * 1000 + FTabIndex) % count));
}

void TQuickTabSelector::TabClick(TObject* Button) {
  TQuickCustomTabSelector::TabClick(Button);
  const auto it = std::find(Buttons.begin(), Buttons.end(), Button);
  // The base handler may have lifted the button, so selecting comes second and sets the final
  // look.
  if (it != Buttons.end()) SetTabIndex((Integer)(it - Buttons.begin()));
}

void TQuickTabSelector::SetBtnStyle(TBtnFrameStyle Value) {
  if (Value == BtnStyle) return;
  TQuickCustomTabSelector::SetBtnStyle(Value);
  // Buttons receive their style when created, so the existing ones have to be replaced.
  RebuildTabs();
}

void TQuickTabSelector::RebuildTabs(TObject*) {
  FreeButtons();
  for (Integer i = 0; i < FTabs->Count(); ++i) {
    TQuickBtn* b = CreateTabButton(FTabs->Get(i));
    // Added before the update, which needs the button's index for its stacking position.
    Buttons.push_back(b);
    UpdateTabButton(b, false);
  }
  // During destruction the old buttons are released, but no layout or selection follows.
  if (ComponentState().Contains(csDestroying)) return;
  Arrange();
  const TNotifyEvent change = OnChange;
  // The handler is taken out while the selection is restored, so a rebuild does not report a
  // change of tab.
  OnChange = TNotifyEvent();
  const Integer old = FTabIndex;
  // Going through -1 first forces the update: with an unchanged index SetTabIndex would return at
  // once and the new button would never look active.
  SetTabIndex(-1);
  // Clamps the old index to the new list: 4 with three tabs becomes 2, and an empty list gives -1.
  SetTabIndex(std::min(FTabs->Count() - 1, std::max(old, -1)));
  OnChange = change;
}

void TQuickTabSelector::Dispatch(TMessage& Message) {
  if (Message.Msg != CM_FONTCHANGED) {
    TQuickCustomTabSelector::Dispatch(Message);
    return;
  }
  TQuickCustomTabSelector::Dispatch(Message);
  // Each button took over the strip's font when it was created, so a font change needs new ones,
  // whose captions are then measured again.
  RebuildTabs();
}
