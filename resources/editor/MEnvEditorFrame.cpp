/*
 * Builds the editor frame: the view with its two scrollers, the envelope, LFO and global panels,
 * and four popup menus. TBuilder creates the controls and the free functions below it create the
 * menu items; most results are stored in fields of TMEnvEditor. Many items share a handler and
 * differ only by Tag, which often doubles as the index into an array of the frame. Tag, table row
 * and array size must therefore change together. Panels and menus have to exist before what goes
 * into them, and this fixes the order in LoadMEnvEditorFrame.
 */
#include "resources/editor/MEnvEditorFrame.h"

#include <algorithm>

#include "editor/MEnvEditorFrame.h"
#include "win/WinInput.h"

namespace {
// Creates controls for one frame. F owns each of them, so they are freed with the frame, while the
// parent, passed in or picked by the method, decides where they show.
struct TBuilder {
  TMEnvEditor* F;

  // Name and bounds are set before the parent, so the control joins its parent already in place.
  // The underscore in T_ keeps the top coordinate apart from the type parameter T.
  template <class T>
  T* Make(const char* Name, TWinControl* Parent, Integer L, Integer T_, Integer W, Integer H) {
    T* c = new T(F);
    c->SetName(Name);
    c->SetBounds(L, T_, W, H);
    c->SetParent(Parent);
    return c;
  }

  // Gives both scrollers the same range, steps and timing, with the frame as parent. Assigning
  // Options replaces the default set, so a feature missing from the list is off.
  TQuickScroller* Scroller(const char* Name, TTrackBarOrientation O, Integer L, Integer T_, Integer W, Integer H) {
    TQuickScroller* s = Make<TQuickScroller>(Name, F, L, T_, W, H);
    s->Orientation = O;
    s->SetMax(3600000);
    s->LineSize = 8;
    s->PageSize = 16;
    s->SetSmoothingTime(-300);
    s->SetInertiaTime(1500);
    s->Options = TNumBarOptions{nbCanSelect, nbSlideKnob, nbPaint_Arrows, nbPaint_Handle};
    return s;
  }

  // Value is also the default, the position a reset goes back to. OnChange isn't bound here:
  // callers do that after the value is set, so building a wheel runs no handler of the frame.
  TVectorWheel* Wheel(const char* Name, Integer Tag, TWinControl* Panel, Integer L, Integer Min, Integer Max,
                      Integer Value, const char* Hint) {
    TVectorWheel* w = Make<TVectorWheel>(Name, Panel, L, 1, 20, 20);
    w->Tag = Tag;
    w->SetMin(Min);
    w->SetMax(Max);
    w->SetValue(Value);
    w->SetDefaultValue(Value);
    w->MoveSpeed = 16;
    w->SlowMotionDiv = 4;
    w->SetHint(Hint);
    return w;
  }

  // Takes the same left edge as its wheel. The wheel covers 1 to 21 vertically and the label 21 to
  // 32, which just fits the panel height of 33.
  TQuickLabel* Label(const char* Name, const char* Caption, TWinControl* Panel, Integer L) {
    TQuickLabel* l = Make<TQuickLabel>(Name, Panel, L, 21, 20, 11);
    l->SetOptions(TQuickLabelOptions{});  // fixed bounds, the text centred under its wheel
    l->QuickFont()->SetName("P_Tiny");
    l->SetAlignment(taCenter);
    l->SetCaption(Caption);
    return l;
  }

  // The caption must not be null, since its first character is read; pass "" for a box without
  // text. The result is a TVectorCheckBox handed back as its base type.
  TQuickCheckBox* Check(const char* Name, const char* Caption, TWinControl* Panel, Integer L, Integer T_,
                        const char* Hint) {
    TVectorCheckBox* b = Make<TVectorCheckBox>(Name, Panel, L, T_, 50, 15);
    // A box with text gets a mark of 9 pixels, one without gets 0. Assigning the field is not
    // enough on its own, so UpdateCheckSize follows to apply it.
    b->CheckSize = Caption[0] ? 9 : 0;
    b->UpdateCheckSize();
    b->QuickFont()->SetName("P_Tiny");
    b->SetCaption(Caption);
    b->SetHint(Hint);
    return b;
  }

  // A button of the global panel whose caption is one glyph of the icon font.
  TQuickBtn* Button(const char* Name, Integer L, const char* Glyph, const char* Hint) {
    // The parent is read from the frame, so GlobalPanel must be assigned before the first call.
    // Callers step Left by 18, which leaves one pixel between buttons 17 wide.
    TQuickBtn* b = Make<TQuickBtn>(Name, F->GlobalPanel, L, 0, 17, 17);
    b->SetStyle(FS_VekFlat2);  // a vector look: the bitmap look draws no caption
    b->QuickFont()->SetName("P_CVGlyphs");
    b->QuickFont()->SetHeight(11);  // fits inside the 17-pixel face
    b->SetCaption(Glyph);
    b->SetHint(Hint);
    return b;
  }

  // The menu is a component without a parent or bounds. It starts empty, and the Add functions
  // below fill it.
  TQuickPopupMenu* Menu(const char* Name) {
    TQuickPopupMenu* m = new TQuickPopupMenu(F);
    m->SetName(Name);
    return m;
  }
};

// The base of the other item helpers. A null Name leaves the item unnamed, which suits lines and
// entries nobody looks up. A null Handler gives an empty event, as for headings and plain
// submenus. A caption that starts with "-" makes a separator, with any further text as its
// heading.
TQuickMenuItem* Item(TMenuItem* Parent, const char* Name, const char* Caption, TMEnvEditor* F,
                     void (TMEnvEditor::*Handler)(TObject*), TShortCut ShortCut) {
  TQuickMenuItem* m = AddQuickMenuItem(Parent, -1, Caption, Handler ? TNotifyEvent(F, Handler) : TNotifyEvent());
  if (Name) m->SetName(Name);
  m->ShortCut = ShortCut;
  return m;
}

// The point menu (opened by code for the point under the mouse).
void AddPointMenu(TMEnvEditor* F) {
  TMenuItem* root = F->PointMenu->Items();
  F->PointSepMenu = Item(root, "PointSepMenu", "-", F, nullptr, 0);
  F->PtDeleteMenu = Item(root, "PtDeleteMenu", "&Delete", F, &TMEnvEditor::PtDeleteMenuClick, 0);
  F->PtSepModeMenu = Item(root, "PtSepModeMenu", "-Mode", F, nullptr, 0);
  // The rows are in menu order, not in Tag order, and the names follow the Tag. PtCurveMenus is
  // filled by row, so PtCurveMenus[0] is "Hold" with Tag 2. To find an item by curve number,
  // compare Tags rather than index the array.
  static const struct {
    Integer Tag;
    const char* Caption;
    const char* Name;
  } Curves[13] = {{2, "Hold", "PtCurve2Menu"},          {10, "Smooth", "PtCurve10Menu"},
                  {0, "Single curve", "PtCurve0Menu"},  {7, "Single curve 2", "PtCurve7Menu"},
                  {11, "Single curve 3", "PtCurve11Menu"}, {1, "Double curve", "PtCurve1Menu"},
                  {8, "Double curve 2", "PtCurve8Menu"},  {12, "Double curve 3", "PtCurve12Menu"},
                  {9, "Half sine", "PtCurve9Menu"},     {3, "Stairs", "PtCurve3Menu"},
                  {4, "Smooth stairs", "PtCurve4Menu"}, {5, "Pulse", "PtCurve5Menu"},
                  {6, "Wave", "PtCurve6Menu"}};
  for (Integer i = 0; i < 13; ++i) {
    TQuickMenuItem* m = Item(root, Curves[i].Name, Curves[i].Caption, F, &TMEnvEditor::PtCurve0MenuClick, 0);
    m->Tag = Curves[i].Tag;
    m->RadioItem = m->AutoCheck = true;
    // Marks are exclusive within a group. The curves use group 1 and the arpeggiator items below
    // group 2, so picking a curve leaves the arpeggiator choice alone though both sit in the same
    // menu.
    m->GroupIndex = 1;
    F->PtCurveMenus[i] = m;
  }
  F->PtSepArpMenu = Item(root, "PtSepArpMenu", "-Arpeggiator break", F, nullptr, 0);
  // mbBreak starts a new column at this heading.
  F->PtSepArpMenu->Break = mbBreak;
  // Each row is caption first, then name, the reverse of most tables here; the call below swaps
  // them back. Unlike for the curves, row and Tag are the same number.
  static const char* const Arps[4][2] = {
      {"None", "PtArpNoneMenu"}, {"Previous", "PtArpPrevMenu"}, {"Same", "PtArpSusMenu"}, {"Next", "PtArpNextMenu"}};
  for (Integer i = 0; i < 4; ++i) {
    TQuickMenuItem* m = Item(root, Arps[i][1], Arps[i][0], F, &TMEnvEditor::PtArpNextMenuClick, 0);
    m->Tag = i;
    m->RadioItem = m->AutoCheck = true;
    m->GroupIndex = 2;
    F->PtArpMenus[i] = m;
  }
  F->PtSep2Menu = Item(root, "PtSep2Menu", "-ADSR section", F, nullptr, 0);
  F->PtDecMenu = Item(root, "PtDecMenu", "Decay", F, &TMEnvEditor::PtSusMenuClick, 0);
  F->PtSusLoopMenu = Item(root, "PtSusLoopMenu", "Loop start", F, &TMEnvEditor::PtSusMenuClick, 0);
  F->PtSusMenu = Item(root, "PtSusMenu", "Sustain / loop end", F, &TMEnvEditor::PtSusMenuClick, 0);
  // The three items share PtSusMenuClick and get Tags 0 to 2 in menu order. They have AutoCheck
  // but no RadioItem, so each is a switch of its own and several can be ticked at once.
  for (Integer i = 0; i < 3; ++i) {
    TQuickMenuItem* m = i == 0 ? F->PtDecMenu : i == 1 ? F->PtSusLoopMenu : F->PtSusMenu;
    m->Tag = i;
    m->AutoCheck = true;
  }
  Item(root, "PtSep3Menu", "-", F, nullptr, 0);
  F->PtCopyValueMenu = Item(root, "PtCopyValueMenu", "&Copy value", F, &TMEnvEditor::PtCopyValueMenuClick, 0);
  F->PtPasteValueMenu = Item(root, "PtPasteValueMenu", "&Paste value", F, &TMEnvEditor::PtPasteValueMenuClick, 0);
  F->PtTypeInValueMenu =
      Item(root, "PtTypeInValueMenu", "&Type in value...", F, &TMEnvEditor::PtTypeInValueMenuClick, 0);
  F->PointMenu->OnPopup = TNotifyEvent(F, &TMEnvEditor::PointMenuPopup);
  F->PointMenu->OnOpenWindow = TOnOpenWindow(F, &TMEnvEditor::PointMenuOpenWindow);
}

// The envelope options menu (MenuBtn).
void AddEnvOptionsMenu(TMEnvEditor* F) {
  // The level, decimation, filter, smoothing and sequence commands below use handlers that
  // AddToolsMenu binds a second time for its own items, so a change to one of those handlers
  // affects both menus.
  TMenuItem* root = F->EnvOptionsMenu->Items();
  Item(root, "N13", "-State", F, nullptr, 0);
  F->OpenMenu = Item(root, "OpenMenu", "&Open state file...", F, &TMEnvEditor::OpenMenuClick, 0);
  F->SaveMenu = Item(root, "SaveMenu", "&Save state file...", F, &TMEnvEditor::SaveMenuClick, 0);
  F->N14 = Item(root, "N14", "-", F, nullptr, 0);
  F->EnvResetMenu = Item(root, "EnvResetMenu", "Reset", F, &TMEnvEditor::EnvResetMenuClick, 0);
  F->EnvResetMenu->AutoCheck = true;
  F->EnvSmoothResetMenu =
      Item(root, "EnvSmoothResetMenu", "Prepare for smooth editing", F, &TMEnvEditor::EnvSmoothResetMenuClick, 0);
  Item(root, "N2", "-", F, nullptr, 0);
  F->CopyMenu = Item(root, "CopyMenu", "&Copy state", F, &TMEnvEditor::CopyMenuClick, 0);
  F->PasteMenu = Item(root, "PasteMenu", "&Paste state", F, &TMEnvEditor::PasteMenuClick, 0);
  F->UndoSepMenu = Item(root, "UndoSepMenu", "-Undo", F, nullptr, 0);
  F->N5 = Item(root, "N5", "-Flags", F, nullptr, 0);
  F->LFOBipolarTensionMenu = Item(root, "LFOBipolarTensionMenu", "Bipolar LFO tension", F,
                                  &TMEnvEditor::LFOBipolarTensionMenuClick, 0);
  F->LFOBipolarTensionMenu->AutoCheck = true;
  F->LFOFrozenMenu = Item(root, "LFOFrozenMenu", "Frozen LFO", F, &TMEnvEditor::LFOFrozenMenuClick, 0);
  F->LFOFrozenMenu->AutoCheck = true;
  F->ToolsSepMenu = Item(root, "ToolsSepMenu", "-Tools", F, nullptr, 0);
  // The tools go into a second column.
  F->ToolsSepMenu->Break = mbBreak;
  F->MakeAllLoopMenu = Item(root, "MakeAllLoopMenu", "Make all loop", F, &TMEnvEditor::MakeAllLoopMenuClick, 0);
  F->InsPointAtMarkerMenu = Item(root, "InsPointAtMarkerMenu", "&Insert point(s) at marker(s)", F,
                                 &TMEnvEditor::InsPointAtMarkerMenuClick, 0);
  F->FlipMenu = Item(root, "FlipMenu", "&Flip vertically", F, &TMEnvEditor::FlipMenuClick, 0);
  F->ScaleLevelsMenu = Item(root, "ScaleLevelsMenu", "Scale &levels...", F, &TMEnvEditor::ScaleLevelsMenuClick, 0);
  F->NormLevelsMenu = Item(root, "NormLevelsMenu", "&Normalize levels", F, &TMEnvEditor::NormLevelsMenuClick, 0);
  F->DecimateMenu = Item(root, "DecimateMenu", "&Decimate points...", F, &TMEnvEditor::DecimateMenuClick, 0);
  F->EnvFilterMenu = Item(root, "EnvFilterMenu", "Filte&r...", F, &TMEnvEditor::EnvFilterMenuClick, 0);
  F->SmoothUpMenu = Item(root, "SmoothUpMenu", "S&mooth up...", F, &TMEnvEditor::SmoothUpMenuClick, 0);
  F->SmoothUpAMenu =
      Item(root, "SmoothUpAMenu", "Smoo&th up abrupt changes", F, &TMEnvEditor::SmoothUpAMenuClick, 0);
  F->MakePointsSmoothMenu = Item(root, "MakePointsSmoothMenu", "Turn all points smoot&h", F,
                                 &TMEnvEditor::MakePointsSmoothMenuClick, 0);
  F->CreateSeqMenu = Item(root, "CreateSeqMenu", "Create se&quence...", F, &TMEnvEditor::CreateSeqMenuClick, 0);
  F->AnalyzeMenu = Item(root, "AnalyzeMenu", "&Analyze audio file...", F, &TMEnvEditor::AnalyzeMenuClick, 0);
  F->ToolsEndSepMenu = Item(root, "ToolsEndSepMenu", "-View", F, nullptr, 0);
  // This heading ends the menu with nothing beneath it, so it starts hidden.
  F->ToolsEndSepMenu->SetVisible(false);
  F->EnvOptionsMenu->OnPopup = TNotifyEvent(F, &TMEnvEditor::EnvOptionsMenuPopup);
}

// With AutoCheck the item flips its own mark when it is clicked. The starting state is off unless
// the caller sets Checked.
TQuickMenuItem* Check(TMenuItem* Parent, const char* Name, const char* Caption, TMEnvEditor* F,
                      void (TMEnvEditor::*Handler)(TObject*), TShortCut ShortCut) {
  TQuickMenuItem* m = Item(Parent, Name, Caption, F, Handler, ShortCut);
  m->AutoCheck = true;
  return m;
}

// Name is a String since some callers build it from a number; the temporary lives until the call
// returns, long enough for c_str(). Items of the same Group under the same parent exclude each
// other.
TQuickMenuItem* Radio(TMenuItem* Parent, const String& Name, const char* Caption, TMEnvEditor* F,
                      void (TMEnvEditor::*Handler)(TObject*), Integer Tag, Integer Group) {
  TQuickMenuItem* m = Item(Parent, Name.c_str(), Caption, F, Handler, 0);
  m->Tag = Tag;
  m->RadioItem = m->AutoCheck = true;
  m->GroupIndex = Group;
  return m;
}

// "-Audio" of "&View": the display mode and "Display settings".
void AddAudioViewItems(TMEnvEditor* F, TMenuItem* view) {
  Item(view, nullptr, "-Audio", F, nullptr, 0);
  // A bare letter is a shortcut without a modifier: plain S here, and N, W, F and T for the
  // spectrum settings below.
  F->ViewSpecMenu = Check(view, "ViewSpecMenu", "Spectrum", F, &TMEnvEditor::ViewSpecMenuClick, 'S');
  F->ViewDualMenu = Check(view, "ViewDualMenu", "Dual view", F, &TMEnvEditor::ViewDualMenuClick, 0);
  TQuickMenuItem* d = F->DisSetMenu = Item(view, "DisSetMenu", "Display settings", F, nullptr, 0);
  Item(d, nullptr, "-Waveform display", F, nullptr, 0);
  F->ScopeFancyMenu = Check(d, "ScopeFancyMenu", "Fancy mode", F, &TMEnvEditor::ScopeFancyMenuClick, 0);
  Item(d, nullptr, "-Channels", F, nullptr, 0);
  const char* const Chans[4] = {"Mono", "Multichannel", "Left", "Right"};
  for (Integer i = 0; i < 4; ++i)
    F->ScopeChanMenus[i] = Radio(d, "ScopeChan" + IntToStr(i) + "Menu", Chans[i], F,
                                 &TMEnvEditor::ScopeChan0MenuClick, i, 1);
  // Index 1 is "Multichannel", the choice marked at the start. The Tag of these items equals their
  // index.
  F->ScopeChanMenus[1]->Checked = true;
  // Starts a second column for the spectrum settings.
  Item(d, nullptr, "-Spectrum precision", F, nullptr, 0)->Break = mbBreak;
  const char* const Bands[8] = {"64 bands",   "128 bands",  "256 bands",  "512 bands",
                                "1024 bands", "2048 bands", "4096 bands", "8192 bands"};
  // The Tag is the band count itself: 64 << 0 is 64, 64 << 4 is 1024 and 64 << 7 is 8192. It must
  // stay in step with the captions. Group 2 keeps these marks apart from the channel items in the
  // same submenu.
  for (Integer i = 0; i < 8; ++i)
    F->BandMenus[i] = Radio(d, "N16bands" + IntToStr(i), Bands[i], F, &TMEnvEditor::N16bands7Click, 64 << i, 2);
  // Index 4 is 64 << 4, so 1024 bands is the choice marked at the start.
  F->BandMenus[4]->Checked = true;
  Item(d, nullptr, "-Settings", F, nullptr, 0);
  F->SpecNatScaleMenu = Check(d, "SpecNatScaleMenu", "Natural scale", F, &TMEnvEditor::SpecNatScaleMenuClick, 'N');
  F->SpecNatWeightMenu =
      Check(d, "SpecNatWeightMenu", "Natural weighting", F, &TMEnvEditor::SpecNatScaleMenuClick, 'W');
  F->SpecReassignMenu =
      Check(d, "SpecReassignMenu", "Enhanced frequency", F, &TMEnvEditor::SpecNatScaleMenuClick, 'F');
  F->SpecEnhancedTimeMenu =
      Check(d, "SpecEnhancedTimeMenu", "Enhanced time", F, &TMEnvEditor::SpecNatScaleMenuClick, 'T');
  // Of the four switches on SpecNatScaleMenuClick, weighting and enhanced frequency start on,
  // natural scale and enhanced time off.
  F->SpecNatWeightMenu->Checked = F->SpecReassignMenu->Checked = true;
  Item(d, nullptr, "-Quality", F, nullptr, 0);
  F->SpecDraftMenu = Check(d, "SpecDraftMenu", "Draft", F, &TMEnvEditor::SpecDraftMenuClick, 0);
  // "-Regions".
  Item(view, nullptr, "-Regions", F, nullptr, 0);
  F->ViewRegionsMenu = Check(view, "ViewRegionsMenu", "Regions", F, &TMEnvEditor::ViewScrollerAboveMenuClick, 0);
  F->ViewLoopMenu = Check(view, "ViewLoopMenu", "Loop", F, &TMEnvEditor::ViewScrollerAboveMenuClick, 0);
  // Both start ticked, which agrees with ViewPointsBtn being pressed down at load. They share
  // their handler with "Scroller above".
  F->ViewRegionsMenu->Checked = F->ViewLoopMenu->Checked = true;
}

// "Se&lect" and "&Zoom" with their view items.
void AddSelectZoomMenus(TMEnvEditor* F) {
  TQuickMenuItem* sel = F->SelectMenu = Item(F->WAVOptionsMenu->Items(), "SelectMenu", "Se&lect", F, nullptr, 0);
  F->DeselMenu = Item(sel, "DeselMenu", "Deselect", F, &TMEnvEditor::DeselMenuClick, VK_UP);
  // Default marks the main entry of a submenu, which Windows draws in bold.
  F->DeselMenu->Default = true;
  F->SelBeforeMenu = Item(sel, "SelBeforeMenu", "Select before current selection", F, &TMEnvEditor::SelLeftMenuClick, 0);
  F->SelAfterMenu = Item(sel, "SelAfterMenu", "Select after current selection", F, &TMEnvEditor::SelLeftMenuClick, 0);
  // "Select before" keeps the Tag of 0 and "Select after" gets 1; the handler they share has
  // nothing else but the sender to go by.
  F->SelAfterMenu->Tag = 1;
  // 0x4000 is the Ctrl bit of a shortcut, so this is Ctrl+A.
  F->SelZoomMenu = Item(sel, "SelZoomMenu", "Select zoomed part", F, &TMEnvEditor::SelZoomMenuClick, 0x4000 | 'A');
  Item(sel, nullptr, "-", F, nullptr, 0);
  F->SelPrevRegionMenu =
      Item(sel, "SelPrevRegionMenu", "Select previous region", F, &TMEnvEditor::SelPrevRegionMenuClick, VK_LEFT);
  // The Tag is the direction, -1 for the previous region and 1 for the next, so one handler serves
  // both.
  F->SelPrevRegionMenu->Tag = -1;
  F->SelNextRegionMenu =
      Item(sel, "SelNextRegionMenu", "Select next region", F, &TMEnvEditor::SelPrevRegionMenuClick, VK_RIGHT);
  F->SelNextRegionMenu->Tag = 1;
  TQuickMenuItem* zoom = F->ZoomMenu = Item(F->WAVOptionsMenu->Items(), "ZoomMenu", "&Zoom", F, nullptr, 0);
  // The row number becomes both the Tag and the index in ZoomMenus, so a new row in the middle
  // renumbers those after it. VK_PRIOR and VK_NEXT are Page Up and Page Down. The plain arrow keys
  // already belong to the region items above, hence Ctrl in the last two rows.
  const struct {
    const char *Name, *Caption;
    TShortCut Key;
  } Zooms[6] = {{"ZoomInMenu", "Zoom in", VK_PRIOR},
                {"ZoomOutMenu", "Zoom out", VK_NEXT},
                {"ZoomOutFullMenu", "Zoom out full", VK_HOME},
                {"ZoomSelMenu", "Zoom on selection", VK_END},
                {"ZoomSelLeftMenu", "Zoom on left of selection", 0x4000 | VK_LEFT},
                {"ZoomSelRightMenu", "Zoom on right of selection", 0x4000 | VK_RIGHT}};
  for (Integer i = 0; i < 6; ++i) {
    // Puts a line before the zooms on the selection. It is not a row of the table and takes no
    // index.
    if (i == 3) Item(zoom, nullptr, "-", F, nullptr, 0);
    F->ZoomMenus[i] = Item(zoom, Zooms[i].Name, Zooms[i].Caption, F, &TMEnvEditor::ZoomOutFullMenuClick, Zooms[i].Key);
    F->ZoomMenus[i]->Tag = i;
  }
  // Index 2 is "Zoom out full".
  F->ZoomMenus[2]->Default = true;
}

// "&View" with the audio items, the regions, the time formats under
// "-Time" and the "-Misc" switches.
void AddViewMenu(TMEnvEditor* F) {
  Item(F->WAVOptionsMenu->Items(), nullptr, "-", F, nullptr, 0);
  TQuickMenuItem* view = F->ViewMenu = Item(F->WAVOptionsMenu->Items(), "ViewMenu", "&View", F, nullptr, 0);
  AddAudioViewItems(F, view);
  Item(view, nullptr, "-Time", F, nullptr, 0);
  TQuickMenuItem* formats = Item(view, "TimeFormatMenu", "Time format", F, nullptr, 0);
  // Field points at the member of the frame that receives the item, so one loop creates the
  // entries and fills four separate fields. Tags 0 to 2 number the fixed formats, and -1 stands
  // for the automatic choice.
  struct {
    TQuickMenuItem** Field;
    const char *Name, *Caption;
    Integer Tag;
  } const Formats[] = {{&F->TFSMenu, "TFSMenu", "Samples", 0},
                       {&F->TFMMenu, "TFMMenu", "Minute : Second : Millisecond", 1},
                       {&F->TFBMenu, "TFBMenu", "Bar : Beat : Tick", 2},
                       {&F->TFAMenu, "TFAMenu", "Auto", -1}};
  for (const auto& T : Formats) {
    TQuickMenuItem* m = Item(formats, T.Name, T.Caption, F, &TMEnvEditor::TFSMenuClick, 0);
    m->Tag = T.Tag;
    m->RadioItem = m->AutoCheck = true;
    // Group 1 is used in other submenus too. That does no harm, because a group only counts among
    // items of the same parent.
    m->GroupIndex = 1;
    *T.Field = m;
  }
  F->TFAMenu->Checked = true;
  // "-Misc": "Scroller above", then the two switches the envelope menu borrows.
  Item(view, nullptr, "-Misc", F, nullptr, 0);
  F->ViewScrollerAboveMenu =
      Check(view, "ViewScrollerAboveMenu", "Scroller above", F, &TMEnvEditor::ViewScrollerAboveMenuClick, 0);
  // Shares its handler with "Invert grid" below; neither carries a Tag.
  F->ViewGradientMenu =
      Item(view, "ViewGradientMenu", "Background gradient", F, &TMEnvEditor::ViewGradientMenuClick, 0);
  F->InvGridMenu = Item(view, "InvGridMenu", "Invert grid", F, &TMEnvEditor::ViewGradientMenuClick, 0);
  F->ViewGradientMenu->AutoCheck = F->InvGridMenu->AutoCheck = true;
}

// A launcher item, disabled until its dialog has an opener.
TQuickMenuItem* Launcher(TMenuItem* Menu, const char* Name, const char* Caption, TMEnvEditor* F,
                         void (TMEnvEditor::*Handler)(TObject*), TShortCut ShortCut, Integer Tag = 0) {
  // Being disabled also silences the shortcut, since a disabled menu item ignores its key. Tag is
  // 0 unless given; the two paste variants pass 1 to the same handlers as the plain stretch
  // commands.
  TQuickMenuItem* m = Item(Menu, Name, Caption, F, Handler, ShortCut);
  m->Tag = Tag;
  m->Enabled = false;
  return m;
}

// For commands that share a handler and differ by number. Unlike Radio and Check it leaves the
// marking of the item alone.
TQuickMenuItem* Tagged(TMenuItem* Parent, const char* Name, const char* Caption, TMEnvEditor* F,
                       void (TMEnvEditor::*Handler)(TObject*), TShortCut ShortCut, Integer Tag) {
  TQuickMenuItem* m = Item(Parent, Name, Caption, F, Handler, ShortCut);
  m->Tag = Tag;
  return m;
}

// The modifier bits of a VCL shortcut, combined with a key code: Ctrl | 'S' is 0x4000 | 0x53 =
// 0x4053. Some other functions in this file write the same bits as plain numbers.
constexpr TShortCut Sh = 0x2000, Ctrl = 0x4000, Alt = 0x8000;

// "&File" and "F&ormat".
void AddFileFormatMenus(TMEnvEditor* F) {
  TMenuItem* root = F->WAVOptionsMenu->Items();
  // The handler of an item with a submenu runs when that submenu is about to open, so
  // FileMenuClick can bring the entries up to date. EditMenu and SnapMenu are bound in the same
  // way.
  TQuickMenuItem* f = F->FileMenu = Item(root, "FileMenu", "&File", F, &TMEnvEditor::FileMenuClick, 0);
  F->NewMenu = Item(f, "NewMenu", "&New", F, &TMEnvEditor::NewMenuClick, 0);
  F->NewMenu->Default = true;
  F->LoadSampleMenu = Item(f, "LoadSampleMenu", "&Load sample...", F, &TMEnvEditor::LoadSampleMenuClick, Ctrl | 'O');
  F->SaveSampleMenu = Item(f, "SaveSampleMenu", "&Save sample as...", F, &TMEnvEditor::SaveSampleMenuClick, Ctrl | 'S');
  F->SaveSample24BitWavMenu = Item(f, "SaveSample24BitWavMenu", "Save sample as 24bit .wav file...", F,
                                   &TMEnvEditor::SaveSample24BitWavMenuClick, 0);
  Item(f, nullptr, "-", F, nullptr, 0);
  TQuickMenuItem* r = F->SaveRegionsMenu = Item(f, "SaveRegionsMenu", "Export &regions", F, nullptr, 0);
  // Both exports use one handler, with Tag 0 for common use and 1 for sampler use.
  F->SaveRegions0Menu =
      Tagged(r, "SaveRegions0Menu", "For common use...", F, &TMEnvEditor::SaveRegions0MenuClick, 0, 0);
  F->SaveRegions1Menu =
      Tagged(r, "SaveRegions1Menu", "For sampler use...", F, &TMEnvEditor::SaveRegions0MenuClick, 0, 1);
  F->SaveDisplayMenu = Item(f, "SaveDisplayMenu", "Export &display as...", F, &TMEnvEditor::SaveDisplayMenuClick, 0);
  F->RecentProjectsMenu = Item(f, "RecentProjectsMenu", "-Recent projects", F, nullptr, 0);
  // A heading without entries, hidden at the start.
  F->RecentProjectsMenu->SetVisible(false);

  TQuickMenuItem* o = F->FormatMenu = Item(root, "FormatMenu", "F&ormat", F, nullptr, 0);
  F->WAVPropMenu = Item(o, "WAVPropMenu", "Edit properties...", F, &TMEnvEditor::WAVPropMenuClick, VK_F2);
  F->WAVPropMenu->Default = true;
  Item(o, nullptr, "-Precision", F, nullptr, 0);
  // Tags 0 to 3 run on through both pairs because the four items share WAV16IMenuClick, while
  // groups 1 and 2 let one precision and one channel choice be marked side by side. None is marked
  // here.
  F->WAV16IMenu = Radio(o, "WAV16IMenu", "16Bit int", F, &TMEnvEditor::WAV16IMenuClick, 0, 1);
  F->WAV32FMenu = Radio(o, "WAV32FMenu", "32Bit float", F, &TMEnvEditor::WAV16IMenuClick, 1, 1);
  Item(o, nullptr, "-Channels", F, nullptr, 0);
  F->WAVMonoMenu = Radio(o, "WAVMonoMenu", "Mono", F, &TMEnvEditor::WAV16IMenuClick, 2, 2);
  F->WAVStereoMenu = Radio(o, "WAVStereoMenu", "Stereo", F, &TMEnvEditor::WAV16IMenuClick, 3, 2);
}

// "-", then "&Edit": the undo items, the edit commands (Tag = the command)
// and the click-free switch.
void AddEditMenu(TMEnvEditor* F) {
  TMenuItem* root = F->WAVOptionsMenu->Items();
  Item(root, nullptr, "-", F, nullptr, 0);
  TQuickMenuItem* e = F->EditMenu = Item(root, "EditMenu", "&Edit", F, &TMEnvEditor::EditMenuClick, 0);
  F->UndoBackMenu = Item(e, "UndoBackMenu", "Undo backwards", F, &TMEnvEditor::UndoBackMenuClick, Ctrl | Alt | 'Z');
  // Lets the item be clicked while it is hidden, so Ctrl+Alt+Z doesn't depend on its being shown.
  F->UndoBackMenu->Flags << qmfClickIfInvisible;
  F->UndoMenu = Item(e, "UndoMenu", "&Undo", F, &TMEnvEditor::UndoMenuClick, Ctrl | 'Z');
  // A submenu opens only with an item in it: the history fills it anew.
  F->UndoHistMenu = Item(e, "UndoHistMenu", "Undo history", F, &TMEnvEditor::UndoHistMenuClick, 0);
  Item(F->UndoHistMenu, nullptr, "-Undo history", F, nullptr, 0);
  F->UndoMixEnvMenu = Item(e, "UndoMixEnvMenu", "Undo mix (envelope)", F, nullptr, 0);
  F->UndoMixSpecMenu = Item(e, "UndoMixSpecMenu", "Undo mix (spectral)", F, nullptr, 0);
  // The two mix submenus get a first entry for the same reason as the history above.
  for (TQuickMenuItem* m : {F->UndoMixEnvMenu, F->UndoMixSpecMenu}) Item(m, nullptr, "-Undo history", F, nullptr, 0);
  F->NoAudioUndoMenu =
      Check(e, "NoAudioUndoMenu", "Disable undo for large samples", F, &TMEnvEditor::NoAudioUndoMenuClick, 0);
  // A Tag of 0 or more is both the command number and the index in WDelMenus, and the rows are in
  // menu order: "Clear" is 9 and comes before "Delete" with 8. The numbers here are 0 to 9, 11 and
  // 12. Slot 10 is filled by AddToolsMenu with "Generate noise".
  const struct {
    Integer Tag;  // -1 a line, -2 a paste launcher
    const char *Name, *Caption;
    TShortCut Key;
  } Rows[] = {{-1, nullptr, "-", 0},
              {0, "CutMenu", "Cu&t", Ctrl | 'X'},
              {1, "CopyWMenu", "&Copy", Ctrl | 'C'},
              {-1, nullptr, "-", 0},
              {2, "PasteInsMenu", "&Paste insert", Ctrl | 'V'},
              {3, "PasteRepMenu", "&Paste replace", Alt | 'V'},
              {4, "PasteMixMenu", "&Paste mix", Sh | 'V'},
              {11, "PasteMixEnvMenu", "&Paste mix (envelope)", Ctrl | Sh | 'V'},
              {12, "PasteMixSpecMenu", "&Paste mix (spectral)...", Ctrl | Alt | 'V'},
              {-2, nullptr, nullptr, 0},
              {-1, nullptr, "-", 0},
              {9, "ClearMenu", "Cl&ear", Sh | VK_DELETE},
              {8, "DeleteMenu", "&Delete", VK_DELETE},
              {5, "TrimMenu", "T&rim", Ctrl | VK_DELETE},
              {7, "DelAfterLoopMenu", "Delete part after &loop", Alt | VK_DELETE},
              {6, "InsSilenceMenu", "&Insert silence", VK_INSERT},
              {-1, nullptr, "-", 0}};
  // The negative markers are tested first because they must never reach the array index in the
  // last branch.
  for (const auto& R : Rows) {
    if (R.Tag == -1) {
      Item(e, nullptr, R.Caption, F, nullptr, 0);
    } else if (R.Tag == -2) {
      // Tag 1 marks the paste form of the command; StretchMenu and DLStretchMenu in the tools menu
      // use the same handlers with Tag 0.
      F->PasteStretchMenu = Launcher(e, "PasteStretchMenu", "&Paste stretch...", F, &TMEnvEditor::StretchMenuClick,
                                     Ctrl | Sh | 'T', 1);
      F->PasteDLStretchMenu = Launcher(e, "PasteDLStretchMenu", "&Paste replace (drum)...", F,
                                       &TMEnvEditor::DLStretchMenuClick, Sh | 'T', 1);
    } else {
      F->WDelMenus[R.Tag] = Tagged(e, R.Name, R.Caption, F, &TMEnvEditor::WDelMenuClick, R.Key, R.Tag);
    }
  }
  // Shares its handler with the switch that disables undo, though the two lie far apart in the
  // menu.
  F->CFEditingMenu =
      Check(e, "CFEditingMenu", "Click-free (smooth) editing", F, &TMEnvEditor::NoAudioUndoMenuClick, 'C');
}

// "&Tools": the envelope tools of the edited map, the amp, time, channel,
// synthesis, scripting, gating, spectral and region commands.
void AddToolsMenu(TMEnvEditor* F) {
  TQuickMenuItem* t = F->ToolsMenu = Item(F->WAVOptionsMenu->Items(), "ToolsMenu", "&Tools", F, nullptr, 0);
  // Adds an item and files it under NormalizeMenus[Tag]. The calls below use each Tag from 0 to 15
  // once, in menu order rather than in number order. Using one twice would overwrite the earlier
  // entry in the array while its item stayed in the menu.
  auto Norm = [&](const char* Name, const char* Caption, TShortCut Key, Integer Tag, const char* Hint = "") {
    TQuickMenuItem* m = F->NormalizeMenus[Tag] = Tagged(t, Name, Caption, F, &TMEnvEditor::NormalizeMenuClick, Key, Tag);
    m->Hint = Hint;
  };
  Item(t, nullptr, "-Envelope", F, nullptr, 0);
  F->CancelVolMapsMenu =
      Item(t, "CancelVolMapsMenu", "Cancel all envelopes", F, &TMEnvEditor::CancelVolMapsMenuClick, Alt | 'E');
  F->VolMapAddPointsMenu =
      Item(t, "VolMapAddPointsMenu", "Add points at selection", F, &TMEnvEditor::VolMapAddPointsMenuClick, 'P');
  F->VolMapAddPointsRMenu =
      Item(t, "VolMapAddPointsRMenu", "Add points at regions", F, &TMEnvEditor::VolMapAddPointsRMenuClick, 0);
  // Repeats the envelope tools of AddEnvOptionsMenu with the same handlers, under names of their
  // own. The table holds member function pointers because each tool has a different handler.
  // VolMapToolMenus follows the row order.
  const struct {
    const char *Name, *Caption;
    void (TMEnvEditor::*Handler)(TObject*);
  } MapTools[8] = {{"VolMapFlipMenu", "Flip vertically", &TMEnvEditor::FlipMenuClick},
                   {"VolMapScaleMenu", "Scale levels...", &TMEnvEditor::ScaleLevelsMenuClick},
                   {"VolMapNormMenu", "Normalize levels", &TMEnvEditor::NormLevelsMenuClick},
                   {"VolMapDecimateMenu", "Decimate points...", &TMEnvEditor::DecimateMenuClick},
                   {"VolMapFilterMenu", "Filter...", &TMEnvEditor::EnvFilterMenuClick},
                   {"VolMapSmoothUpMenu", "Smooth up...", &TMEnvEditor::SmoothUpMenuClick},
                   {"VolMapSmoothMenu", "Turn all points smooth", &TMEnvEditor::MakePointsSmoothMenuClick},
                   {"VolMapSequenceMenu", "Create sequence...", &TMEnvEditor::CreateSeqMenuClick}};
  for (Integer k = 0; k < 8; ++k)
    F->VolMapToolMenus[k] = Item(t, MapTools[k].Name, MapTools[k].Caption, F, MapTools[k].Handler, 0);
  Item(t, nullptr, "-Amp", F, nullptr, 0);
  F->MixVolMapMenu = Item(t, "MixVolMapMenu", "Mixdown amp envelopes", F, &TMEnvEditor::MixVolMapMenuClick, Ctrl | 'E');
  F->AmpMenu = Launcher(t, "AmpMenu", "Amp...", F, &TMEnvEditor::AmpMenuClick, Alt | 'A');
  Norm("ReversePolarityMenu", "Reverse polarity", 0, 3);
  Norm("NormalizeMenu", "Normalize", Ctrl | 'N', 1);
  // Norm returns nothing, so the new item is reached through its Tag, 1.
  F->NormalizeMenus[1]->Default = true;
  Norm("LossyNormalizeMenu", "Lossy normalize", 0, 15);
  Norm("FadeInMenu", "Fade in", Ctrl | 'F', 8);
  Norm("FadeOutMenu", "Fade out", Alt | 'F', 9);
  Norm("DeclickInMenu", "Declick in", 0, 11);
  Norm("DeclickOutMenu", "Declick out", 0, 12);
  Item(t, nullptr, "-Waveform", F, nullptr, 0);
  Norm("CenterMenu", "Center", 0, 0);
  Item(t, nullptr, "-Time", F, nullptr, 0);
  Norm("ReverseMenu", "Reverse", Alt | VK_LEFT, 2);
  F->StretchMenu =
      Launcher(t, "StretchMenu", "Time stretch / pitch shift...", F, &TMEnvEditor::StretchMenuClick, Alt | 'T');
  F->DLStretchMenu =
      Launcher(t, "DLStretchMenu", "Drum(loop) stretch...", F, &TMEnvEditor::DLStretchMenuClick, Ctrl | 'T');
  F->ClawMachineMenu =
      Launcher(t, "ClawMachineMenu", "Claw machine", F, &TMEnvEditor::ClawMachineMenuClick, Alt | 'W');
  F->ClawMachineMenu->Hint = "|Tempo-based period extractor";
  F->ScratchMenu = Item(t, "ScratchMenu", "Scratch (envelope)", F, &TMEnvEditor::ScratchMenuClick, 0);
  Item(t, nullptr, "-Channels", F, nullptr, 0);
  Norm("SwapChannelsMenu", "Swap channels", 0, 4);
  Norm("LeftToMonoMenu", "Convert left channel to mono", 0, 13);
  Norm("RightToMonoMenu", "Convert right channel to mono", 0, 14);
  Norm("MonoToMonoMenu", "Convert mono signal to mono format", 0, 10,
       "|Turn to mono format if both channels are equal");
  // Starts the second column of the tools.
  Item(t, nullptr, "-Synthesis", F, nullptr, 0)->Break = mbBreak;
  // Goes through WDelMenuClick like the edit commands and fills slot 10, which the table in
  // AddEditMenu leaves open.
  F->WDelMenus[10] = Tagged(t, "GenNoiseMenu", "Generate noise", F, &TMEnvEditor::WDelMenuClick, 0, 10);
  Item(t, nullptr, "-Scripting", F, nullptr, 0);
  // A plain submenu parent: it has no handler and no entries at this point.
  F->RunScriptMenu = Item(t, "RunScriptMenu", "Run script", F, nullptr, 0);
  F->EditScriptMenu = Item(t, "EditScriptMenu", "Edit last script", F, &TMEnvEditor::EditScriptMenuClick, 0);
  Item(t, nullptr, "-Noise gating", F, nullptr, 0);
  F->GetNoiseThresMenu = Item(t, "GetNoiseThresMenu", "Acquire noise threshold", F,
                              &TMEnvEditor::GetNoiseThresMenuClick, Alt | 'N');
  F->GetNoiseThresMenu->Hint = "|Get threshold from selected noise part";
  Norm("GateNoiseMenu", "Gate noise", 0, 5);
  Norm("TrimSideNoiseMenu", "Trim side noise", 0, 7);
  // "&&" shows as a single ampersand, since one alone would underline the next letter.
  Norm("TrimAllNoiseMenu", "Trim all noise && slice up", 0, 6);
  Item(t, nullptr, "-Spectral", F, nullptr, 0);
  F->ReverbMenu = Launcher(t, "ReverbMenu", "Convolution reverb...", F, &TMEnvEditor::ReverbMenuClick, Ctrl | 'R');
  F->BlurMenu = Launcher(t, "BlurMenu", "Blur...", F, &TMEnvEditor::BlurMenuClick, Ctrl | 'B');
  F->EqualizeMenu = Launcher(t, "EqualizeMenu", "Equalize...", F, &TMEnvEditor::EqualizeMenuClick, Ctrl | 'Q');
  F->DenoiseMenu =
      Launcher(t, "DenoiseMenu", "Clean up (denoise)...", F, &TMEnvEditor::DenoiseMenuClick, Ctrl | 'U');
  F->DenoisePrintMenu =
      Launcher(t, "DenoisePrintMenu", "Acquire noise profile", F, &TMEnvEditor::DenoisePrintMenuClick, Alt | 'U');
  // The two noise profile commands are hidden as well as disabled, so enabling them is not enough
  // to make them show.
  F->DenoiseMenu->SetVisible(false);
  F->DenoisePrintMenu->SetVisible(false);
  Item(t, nullptr, "-Regions", F, nullptr, 0);
  F->NormalizeRegionsMenu = Item(t, "NormalizeRegionsMenu", "Normalize all regions", F,
                                 &TMEnvEditor::NormalizeRegionsMenuClick, 0);
  const char* const Declick[3][2] = {{"DeclickInRegionsMenu", "Declick in all regions"},
                                     {"DeclickOutRegionsMenu", "Declick out all regions"},
                                     {"PerfectRegionsMenu", "Perfect all regions"}};
  // The Tag and the array index are both the row number: 0 in, 1 out, 2 for "Perfect all regions".
  for (Integer k = 0; k < 3; ++k)
    F->DeclickRegionsMenus[k] =
        Tagged(t, Declick[k][0], Declick[k][1], F, &TMEnvEditor::DeclickInRegionsMenuClick, 0, k);
  F->LoopToolMenu = Launcher(t, "LoopToolMenu", "Tune loop...", F, &TMEnvEditor::LoopToolMenuClick, Ctrl | 'L');
}

// "&Regions" of the audio menu: adding, deleting, renaming, trigger notes,
// slicing and detection.
void AddRegionsMenu(TMEnvEditor* F) {
  TQuickMenuItem* rg = F->RegionsMenu = Item(F->WAVOptionsMenu->Items(), "RegionsMenu", "&Regions", F, nullptr, 0);
  // The three kinds share AddRgnMenuClick, and the row number becomes the Tag: 0 a region, 1 a
  // marker, 2 the loop. In the shortcuts 0x8000 is Alt, so Alt+M adds a region and plain M a
  // marker.
  struct {
    TQuickMenuItem** Field;
    const char *Name, *Caption;
    TShortCut Key;
  } const Adds[] = {{&F->AddRgnMenu, "AddRgnMenu", "Add region...", TShortCut(0x8000 | 'M')},
                    {&F->AddMarkerMenu, "AddMarkerMenu", "Add marker...", TShortCut('M')},
                    {&F->SetLoopMenu, "SetLoopMenu", "Set loop", TShortCut(0x8000 | 'L')}};
  for (Integer k = 0; k < 3; ++k) {
    *Adds[k].Field = Item(rg, Adds[k].Name, Adds[k].Caption, F, &TMEnvEditor::AddRgnMenuClick, Adds[k].Key);
    (*Adds[k].Field)->Tag = k;
  }
  F->AddDownbeatMenu =
      Item(rg, "AddDownbeatMenu", "Set first downbeat", F, &TMEnvEditor::AddDownbeatMenuClick, 0);
  Item(rg, nullptr, "-", F, nullptr, 0);
  F->DelRegionsMenu =
      Item(rg, "DelRegionsMenu", "Delete", F, &TMEnvEditor::DelRegionsMenuClick, TShortCut(0x2000 | 0x4000 | VK_DELETE));
  F->RenameRegionsMenu = Item(rg, "RenameRegionsMenu", "Rename all...", F, &TMEnvEditor::RenameRegionsMenuClick, TShortCut(0x4000 | VK_F2));
  F->QuickRenameRegionsMenu =
      Item(rg, "QuickRenameRegionsMenu", "Quick rename all...", F, &TMEnvEditor::RenameRegionsMenuClick, TShortCut(0x8000 | VK_F2));
  // Tag 1 selects the quick variant of the rename handler; "Rename all" keeps 0.
  F->QuickRenameRegionsMenu->Tag = 1;
  F->AutoRenameRegionsMenu = Item(rg, "AutoRenameRegionsMenu", "Auto rename all", F, &TMEnvEditor::AutoRenameRegionsMenuClick, 0);
  F->AssignRegionsMenu = Item(rg, "AssignRegionsMenu", "Assign trigger notes to all...", F,
                              &TMEnvEditor::AssignRegionsMenuClick, 0);
  F->RegionsToWMenu = Item(rg, "RegionsToWMenu", "Assign all to", F, nullptr, 0);
  const char* const Assign[] = {"Whole &keyboard", "&White notes", "&Black notes", "&Default / none", "&C5", "-",
                                "&MPC pads", "&Trigger Finger pads", "&padKontrol pads"};
  // k counts rows and Tag counts commands. The line at row 5 is skipped before Tag++, so row 4 has
  // Tag 4 and row 6 has Tag 5, up to 7 for the last row. Moving the line leaves the Tags
  // unchanged, but reordering the entries does not.
  for (Integer k = 0, Tag = 0; k < 9; ++k) {
    const bool Line = Assign[k][0] == '-';
    TQuickMenuItem* m =
        Item(F->RegionsToWMenu, nullptr, Assign[k], F, Line ? nullptr : &TMEnvEditor::RegionsToWMenuClick, 0);
    if (Line) continue;
    m->Tag = Tag++;
    m->Default = k == 0;
  }
  Item(rg, nullptr, "-Detection", F, nullptr, 0);
  F->AutoSliceMenu = Item(rg, "AutoSliceMenu", "Auto-slice", F, nullptr, 0);
  const char* const Auto[3] = {"&Dull auto-slicing", "&Medium auto-slicing", "&Sharp auto-slicing"};
  // Tags 0 to 2 go from dull to sharp. Only the medium entry has a key, Alt+S.
  for (Integer k = 0; k < 3; ++k)
    Item(F->AutoSliceMenu, nullptr, Auto[k], F, &TMEnvEditor::AutoRoughMenuClick, k == 1 ? TShortCut(0x8000 | 'S') : TShortCut(0))->Tag = k;
  Item(F->AutoSliceMenu, nullptr, "-", F, nullptr, 0);
  // Each row holds name, caption and hint. The row number is the Tag and also the index in
  // GridSliceMenus.
  const char* const Grid[3][3] = {
      {"GridSmallMenu", "Small grid-slicing", "Put markers at small grid lines"},
      {"GridMediumMenu", "Medium grid-slicing", "Put markers at medium grid lines"},
      {"GridLargeMenu", "Large grid-slicing", "Put markers at large grid lines"}};
  for (Integer k = 0; k < 3; ++k) {
    TQuickMenuItem* m = Item(F->AutoSliceMenu, Grid[k][0], Grid[k][1], F, &TMEnvEditor::GridSmallMenuClick, 0);
    m->Tag = k;
    m->Hint = Grid[k][2];
    F->GridSliceMenus[k] = m;
  }
  F->BeatDetectMenu = Item(rg, "BeatDetectMenu", "Detect beats", F, &TMEnvEditor::BeatDetectMenuClick, 0);
  F->PitchSliceMenu =
      Item(rg, "PitchSliceMenu", "Detect pitch regions", F, &TMEnvEditor::PitchSliceMenuClick, 0);
  F->ZXCheckRegionsMenu = Item(rg, "ZXCheckRegionsMenu", "Zero-cross check all regions", F,
                               &TMEnvEditor::ZXCheckRegionsMenuClick, 0);
  F->ZXCheckRegionsMenu->Hint = "Move markers to their nearest zero-crossing";
  Item(rg, nullptr, "-", F, nullptr, 0);
  F->LockRegionsMenu = Item(rg, "LockRegionsMenu", "Freeze all", F, &TMEnvEditor::LockRegionsMenuClick, 0);
  F->LockRegionsMenu->AutoCheck = true;
}

// The region menu (opened on a region mark).
void AddRegionMenu(TMEnvEditor* F) {
  TMenuItem* root = F->RegionMenu->Items();
  // The first two entries start as bare lines. They are kept in fields so that a name and an info
  // text can be put into them later.
  F->RgnNameMenu = Item(root, "RgnNameMenu", "-", F, nullptr, 0);
  F->RgnInfoMenu = Item(root, "RgnInfoMenu", "-", F, nullptr, 0);
  F->RgnDelMenu = Item(root, "RgnDelMenu", "Delete", F, &TMEnvEditor::RgnDelMenuClick, 0);
  F->RgnCloneMenu = Item(root, "RgnCloneMenu", "Clone as region", F, &TMEnvEditor::RgnCloneMenuClick, 0);
  F->RgnChangeMenu = Item(root, "RgnChangeMenu", "Turn into marker", F, &TMEnvEditor::RgnChangeMenuClick, 0);
  Item(root, nullptr, "-", F, nullptr, 0);
  F->RgnSetNameMenu = Item(root, "RgnSetNameMenu", "Rename...", F, &TMEnvEditor::RgnSetNameMenuClick, 0);
  TQuickMenuItem* q = F->RgnQuickSetNameMenu =
      Item(root, "RgnQuickSetNameMenu", "Quick rename", F, &TMEnvEditor::RgnQuickSetNameMenuClick, 0);
  // These entries have neither name nor Tag, so the shared handler can only tell them apart by the
  // sender, for instance by its caption.
  for (const char* Name : {"&Kick", "&Snare", "&HiHat", "&Perc"})
    Item(q, nullptr, Name, F, &TMEnvEditor::RgnQName1MenuClick, 0);
  // Entry 0 is the first name added by the loop above. This has to stay after the loop.
  q->Items(0)->Default = true;
  F->RgnQSetNameSepMenu = Item(q, "RgnQSetNameSepMenu", "-", F, nullptr, 0);
  F->RgnQSetNameCancelMenu =
      Item(q, "RgnQSetNameCancelMenu", "Cancel all", F, &TMEnvEditor::RgnQSetNameCancelMenuClick, 0);
  F->RgnSetHintMenu = Item(root, "RgnSetHintMenu", "Set info...", F, &TMEnvEditor::RgnSetNameMenuClick, 0);
  // Renaming and setting the info text share RgnSetNameMenuClick; the Tag is 0 for the name and 1
  // for the info.
  F->RgnSetHintMenu->Tag = 1;
  F->SetLoopTypeMenu = Item(root, "SetLoopTypeMenu", "Loop type", F, nullptr, 0);
  const char* const Loops[2][2] = {{"LoopNMenu", "Normal"}, {"LoopPMenu", "Ping pong"}};
  for (Integer k = 0; k < 2; ++k) {
    TQuickMenuItem* m = Item(F->SetLoopTypeMenu, Loops[k][0], Loops[k][1], F, &TMEnvEditor::LoopNMenuClick, 0);
    m->Tag = k;
    // RadioItem without AutoCheck: a click doesn't move the mark by itself, so code has to set
    // Checked. The same holds for the purposes below and for the snap items.
    m->RadioItem = true;
    F->LoopTypeMenus[k] = m;
  }
  F->SetRegionTypeMenu = Item(root, "SetRegionTypeMenu", "Purpose", F, nullptr, 0);
  const char* const Purposes[6] = {"Basic", "Beat", "Downbeat", "CD track", "CD index", "Single cycle"};
  // The Tag is the purpose number, the position in the table above and the index in
  // RegionTypeMenus, so the order of the captions carries meaning.
  for (Integer k = 0; k < 6; ++k) {
    TQuickMenuItem* m =
        Item(F->SetRegionTypeMenu, nullptr, Purposes[k], F, &TMEnvEditor::SetRegionType0MenuClick, 0);
    m->Tag = k;
    m->RadioItem = true;
    F->RegionTypeMenus[k] = m;
  }
  TQuickMenuItem* n = F->RgnSetNoteMenu =
      Item(root, "RgnSetNoteMenu", "Trigger note", F, &TMEnvEditor::RgnSetNoteMenuClick, 0);
  F->DefaultNoteMenu = Item(n, "DefaultNoteMenu", "Default / none", F, &TMEnvEditor::DefaultNoteMenuClick, 0);
  // Negative Tags set the two special choices apart from note numbers, which start at 0 in MIDI:
  // -1 is default or none, -2 the last note hit.
  F->DefaultNoteMenu->Tag = -1;
  F->LastHitNoteMenu = Item(n, "LastHitNoteMenu", "Last hit", F, &TMEnvEditor::DefaultNoteMenuClick, 0);
  F->LastHitNoteMenu->Tag = -2;
  F->RgnSetNoteSepMenu = Item(n, "RgnSetNoteSepMenu", "-", F, nullptr, 0);
  // The same handler as "Cancel all" under "Quick rename", again without a Tag.
  F->RgnSetNoteCancelMenu =
      Item(n, "RgnSetNoteCancelMenu", "Cancel all", F, &TMEnvEditor::RgnQSetNameCancelMenuClick, 0);
  Item(root, nullptr, "-", F, nullptr, 0);
  F->RgnSelMenu = Item(root, "RgnSelMenu", "Select", F, &TMEnvEditor::RgnSelMenuClick, 0);
  F->RgnZoomMenu = Item(root, "RgnZoomMenu", "Zoom on", F, &TMEnvEditor::RgnZoomMenuClick, 0);
  F->RegionMenu->OnPopup = TNotifyEvent(F, &TMEnvEditor::RegionMenuPopup);
  F->RegionMenu->OnOpenWindow = TOnOpenWindow(F, &TMEnvEditor::RegionMenuOpenWindow);
}
}  // namespace

// Meant to run once on a new frame. A second call would create the controls again and overwrite
// the fields that point at the first set.
void LoadMEnvEditorFrame(TMEnvEditor* Frame) {
  TBuilder b{Frame};
  Frame->SetName("MEnvEditor");
  Frame->SetBounds(0, 0, 683, 131);
  Frame->SetColor(clBlack);
  Frame->OnMouseWheel = TMouseWheelEvent(Frame, &TMEnvEditor::FrameMouseWheel);
  Frame->OnResize = TNotifyEvent(Frame, &TMEnvEditor::FrameResize);

  // The view fills the frame above the time scroller and left of the level
  // scroller; the panels sit in a row at the bottom (the layout code places
  // them again).
  Frame->EnvVisual = b.Make<TQuickPaintBox>("EnvVisual", Frame, 0, 0, 664, 95);
  Frame->EnvVisual->Tag = 12;
  Frame->EnvVisual->OnPaint = TNotifyEvent(Frame, &TMEnvEditor::EnvVisualPaint);
  // The starting sizes fit together: 664 for the view and 19 for the level scroller make the width
  // of 683. Downwards, 95 and 19 reach 114, where the global panel adds its 17 to make 131.
  Frame->TimeScroller = b.Scroller("TimeScroller", trHorizontal, 0, 95, 664, 19);
  Frame->LevelScroller = b.Scroller("LevelScroller", trVertical, 664, 0, 19, 95);
  Frame->TimeScroller->OnChange = TNotifyEvent(Frame, &TMEnvEditor::TimeScrollerChange);
  Frame->TimeScroller->OnRelease = TNotifyEvent(Frame, &TMEnvEditor::TimeScrollerRelease);
  Frame->LevelScroller->OnChange = TNotifyEvent(Frame, &TMEnvEditor::LevelScrollerChange);

  // The envelope and LFO panels share one plan: wheels at 2, 22, 42 and 62, the two captioned
  // boxes at 83, the enable box at 136. Each panel is 153 wide and a gap of 2 follows, which puts
  // the LFO panel at 155 and the global panel at 310.
  Frame->EnvPanel = b.Make<TWPControl>("EnvPanel", Frame, 0, 98, 153, 33);
  Frame->EnvPanel->OnPaint = TNotifyEvent(Frame, &TMEnvEditor::GlobalPanelPaint);
  Frame->EnvAttWheel = b.Wheel("EnvAttWheel", 0, Frame->EnvPanel, 2, 0, 256, 128, "|^b^aAttack time scale");
  Frame->EnvDecWheel = b.Wheel("EnvDecWheel", 1, Frame->EnvPanel, 22, 0, 256, 128, "|^b^aDecay time scale");
  // Sustain is an offset from -128 to 128 around 0. The three time scales around it run from 0 to
  // 256 and rest in the middle, at 128.
  Frame->EnvSusWheel = b.Wheel("EnvSusWheel", 2, Frame->EnvPanel, 42, -128, 128, 0, "|^b^aSustain level offset");
  Frame->EnvRelWheel = b.Wheel("EnvRelWheel", 3, Frame->EnvPanel, 62, 0, 256, 128, "|^b^aRelease time scale");
  // The handlers come after the starting values and are shared by the four wheels, whose Tags 0 to
  // 3 tell them apart.
  for (TVectorWheel* W : {Frame->EnvAttWheel, Frame->EnvDecWheel, Frame->EnvSusWheel, Frame->EnvRelWheel}) {
    W->OnChange = TNotifyEvent(Frame, &TMEnvEditor::EnvAttWheelChange);
    W->OnMouseDown = TMouseEvent(Frame, &TMEnvEditor::EnvAttWheelMouseDown);
    W->OnMouseUp = TMouseEvent(Frame, &TMEnvEditor::EnvRelWheelMouseUp);
  }
  Frame->EnvAttLabel = b.Label("EnvAttLabel", "ATT", Frame->EnvPanel, 2);
  Frame->EnvDecLabel = b.Label("EnvDecLabel", "DEC", Frame->EnvPanel, 22);
  Frame->EnvSusLabel = b.Label("EnvSusLabel", "SUS", Frame->EnvPanel, 42);
  Frame->EnvRelLabel = b.Label("EnvRelLabel", "REL", Frame->EnvPanel, 62);
  Frame->EnvGlobalBtn = b.Check("EnvGlobalBtn", "GLOBAL", Frame->EnvPanel, 83, 1, "|Shared / retriggered envelope");
  Frame->EnvTempoBtn = b.Check("EnvTempoBtn", "TEMPO", Frame->EnvPanel, 83, 17, "|Tempo-based time");
  Frame->EnvEnableBtn = b.Check("EnvEnableBtn", "", Frame->EnvPanel, 136, 1, "|Enable envelope");
  // Check makes every box 50 wide, which from 136 would reach 186, past the panel's edge at 153.
  // Without a caption 15 is enough.
  Frame->EnvEnableBtn->SetBounds(136, 1, 15, 15);
  for (TQuickCheckBox* B : {Frame->EnvGlobalBtn, Frame->EnvTempoBtn})
    B->OnClick = TNotifyEvent(Frame, &TMEnvEditor::EnvTempoBtnClick);
  // Uses the same handler as the LFO enable box further down, so the sender decides which of the
  // two is meant.
  Frame->EnvEnableBtn->OnClick = TNotifyEvent(Frame, &TMEnvEditor::LFOEnableBtnClick);

  Frame->LFOPanel = b.Make<TWPControl>("LFOPanel", Frame, 155, 98, 153, 33);
  Frame->LFOPanel->OnPaint = TNotifyEvent(Frame, &TMEnvEditor::GlobalPanelPaint);
  // The Tags go on from the envelope wheels, 4 to 7, so each of the eight wheels has a number of
  // its own.
  Frame->LFOSpeedWheel = b.Wheel("LFOSpeedWheel", 4, Frame->LFOPanel, 2, 512, 65536, 40898, "|^b^aLFO speed");
  Frame->LFOTensionWheel = b.Wheel("LFOTensionWheel", 5, Frame->LFOPanel, 22, -128, 128, 0, "|^b^aLFO tension");
  Frame->LFOSkewWheel = b.Wheel("LFOSkewWheel", 6, Frame->LFOPanel, 42, -128, 128, 0, "|^b^aLFO skew");
  // The pulse width stops at 112 either way, short of the 128 of tension and skew.
  Frame->LFOPWWheel = b.Wheel("LFOPWWheel", 7, Frame->LFOPanel, 62, -112, 112, 0, "|^b^aLFO pulse width");
  for (TVectorWheel* W : {Frame->LFOSpeedWheel, Frame->LFOTensionWheel, Frame->LFOSkewWheel, Frame->LFOPWWheel})
    W->OnChange = TNotifyEvent(Frame, &TMEnvEditor::LFOTensionWheelChange);
  Frame->LFOSpeedLabel = b.Label("LFOSpeedLabel", "SPD", Frame->LFOPanel, 2);
  Frame->LFOTensionLabel = b.Label("LFOTensionLabel", "TNS", Frame->LFOPanel, 22);
  Frame->LFOSkewLabel = b.Label("LFOSkewLabel", "SKEW", Frame->LFOPanel, 42);
  Frame->LFOPWLabel = b.Label("LFOPWLabel", "PW", Frame->LFOPanel, 62);
  Frame->LFOGlobalBtn =
      b.Check("LFOGlobalBtn", "GLOBAL", Frame->LFOPanel, 83, 1, "|Global / retriggered LFO phase");
  Frame->LFOTempoBtn = b.Check("LFOTempoBtn", "TEMPO", Frame->LFOPanel, 83, 17, "|Tempo-based time");
  Frame->LFOEnableBtn = b.Check("LFOEnableBtn", "", Frame->LFOPanel, 136, 1, "|Enable LFO");
  Frame->LFOEnableBtn->SetBounds(136, 1, 15, 15);
  for (TQuickCheckBox* B : {Frame->LFOGlobalBtn, Frame->LFOTempoBtn})
    B->OnClick = TNotifyEvent(Frame, &TMEnvEditor::LFOTempoBtnClick);
  Frame->LFOEnableBtn->OnClick = TNotifyEvent(Frame, &TMEnvEditor::LFOEnableBtnClick);

  // Must be created before the first b.Button call, because that method takes its parent from this
  // field.
  Frame->GlobalPanel = b.Make<TWPControl>("GlobalPanel", Frame, 310, 114, 373, 17);
  Frame->GlobalPanel->OnPaint = TNotifyEvent(Frame, &TMEnvEditor::GlobalPanelPaint);
  Frame->GlobalPanel->OnMouseDown = TMouseEvent(Frame, &TMEnvEditor::GlobalPanelMouseDown);
  Frame->GlobalPanel->OnDblClick = TNotifyEvent(Frame, &TMEnvEditor::GlobalPanelDblClick);
  Frame->MenuBtn = b.Button("MenuBtn", 0, "\xEF\x82\xB2" /* U+F0B2, extra options */, "|Options");
  Frame->MenuBtn->BeforePopup = TBeforePopup(Frame, &TMEnvEditor::MenuBtnBeforePopup);
  // A drop-down button: the left press opens the menu below it.
  Frame->MenuBtn->PopupButton = mbLeft;
  Frame->MenuBtn->PopupAlign = Popup_Bottom;
  Frame->UndoBtn = b.Button("UndoBtn", 18, "\xEF\x91\xA3" /* U+F463, clock */, "|^dUndo / undo history");
  // Five cells over 85 pixels make 17 each, as wide as a button. The selector ends at 121, just
  // before the next button at 122.
  Frame->EditVolSel = b.Make<TPaintBoxSelector>("EditVolSel", Frame->GlobalPanel, 36, 0, 85, 17);
  Frame->EditVolSel->SetMax(4);  // five cells in a row, 0..4
  Frame->EditVolSel->SetNumCols(5);
  Frame->EditVolSel->SetNumRows(1);
  Frame->EditVolSel->QuickFont()->SetName("P_CVGlyphs");  // the cells draw glyphs
  {
    // One hint for each cell, in cell order from 0, the waveform, to 4, the all-purpose envelope.
    // The list is local and is gone at the closing brace.
    TStringList Hints;
    for (const char* H : {"^dEdit waveform", "^dEdit panning envelope", "^dEdit volume envelope",
                          "^dEdit stereo separation envelope", "^dEdit all-purpose envelope"})
      Hints.Add(H);
    Frame->EditVolSel->SetHints(&Hints);
  }
  // Placed from the right by ArrangeGlobalButtons.
  Frame->VisModeBtn = b.Button("VisModeBtn", 122, "\xEF\x91\x8B" /* U+F44B, waveform */,
                               "|^d^^S ^Display waveform / spectrum");
  Frame->VisModeBtn->OnClick = TNotifyEvent(Frame, &TMEnvEditor::VisModeBtnClick);
  Frame->ViewNoiseBtn = b.Button("ViewNoiseBtn", 140, "\xEF\x91\xBA" /* U+F47A, wave under a threshold line */,
                                 "|View noise threshold mark");
  Frame->ViewPointsBtn = b.Button("ViewPointsBtn", 158, "\xEF\x91\x89" /* U+F449, points on a line */,
                                  "|^dView regions / markers / loop");
  // Pressed from the start, like the ticked "Regions" and "Loop" items of the view menu. Its
  // OnClick is bound only at the end of this function, so this call can't reach the handler.
  Frame->ViewPointsBtn->SetDown(true);
  Frame->FreezeBtn = b.Button("FreezeBtn", 176, "\xEF\x91\x9C" /* U+F45C, padlock */, "|Freeze editing / hide points");
  Frame->CFEditingBtn = b.Button("CFEditingBtn", 194, "\xEF\x91\x96" /* U+F456, smooth curve */,
                                 "|^^C^Click-free (smooth) editing");
  Frame->StepBtn = b.Button("StepBtn", 212, "\xEF\x91\x88" /* U+F448, steps */,
                            "|^^(hold shift for pulse mode)^Step editing");
  Frame->SnapBtn = b.Button("SnapBtn", 230, "\xEF\x91\xAB" /* U+F46B, magnet */, "|^dSnap to grid");
  Frame->SlideBtn = b.Button("SlideBtn", 248, "\xEF\x91\xB6" /* U+F476, arrow */, "|Slide succeeding points / regions");
  // Step, snap and slide share one handler and have no Tags, so it works from the sender.
  for (TQuickBtn* B : {Frame->StepBtn, Frame->SnapBtn, Frame->SlideBtn})
    B->OnClick = TNotifyEvent(Frame, &TMEnvEditor::SlideBtnClick);

  // The menus start empty; their items come with the commands that use them.
  Frame->PointMenu = b.Menu("PointMenu");
  Frame->EnvOptionsMenu = b.Menu("EnvOptionsMenu");
  Frame->WAVOptionsMenu = b.Menu("WAVOptionsMenu");
  Frame->RegionMenu = b.Menu("RegionMenu");
  // The button opens the envelope options at first, while WAVOptionsMenu is filled below without
  // being tied to a button here.
  Frame->MenuBtn->SetPopupMenu(Frame->EnvOptionsMenu);
  // The calls that fill WAVOptionsMenu follow the order of its entries: File, Format, Edit, Tools,
  // Regions, View. Swapping two of them would swap the entries, as each adds to the same root. The
  // point, region and envelope option menus are separate and don't depend on this order.
  AddFileFormatMenus(Frame);
  AddEditMenu(Frame);
  AddToolsMenu(Frame);
  AddRegionsMenu(Frame);
  AddViewMenu(Frame);
  AddPointMenu(Frame);
  AddRegionMenu(Frame);
  AddEnvOptionsMenu(Frame);
  Frame->WAVOptionsMenu->OnPopup = TNotifyEvent(Frame, &TMEnvEditor::WAVOptionsMenuPopup);
  Frame->WAVOptionsMenu->OnOpenWindow = TOnOpenWindow(Frame, &TMEnvEditor::WAVOptionsMenuOpenWindow);
  Frame->CFEditingBtn->OnClick = TNotifyEvent(Frame, &TMEnvEditor::CFEditingBtnClick);
  Frame->ViewNoiseBtn->OnClick = TNotifyEvent(Frame, &TMEnvEditor::ViewNoiseBtnClick);
  Frame->UndoBtn->OnClick = TNotifyEvent(Frame, &TMEnvEditor::UndoBtnClick);
  Frame->UndoBtn->OnMouseUp = TMouseEvent(Frame, &TMEnvEditor::UndoBtnMouseUp);

  // Mouse editing: the view's mouse and gesture events, the Freeze button
  // and the "&Snap" submenu with its five kinds (keys 1 to 5).
  TQuickPaintBox* V = Frame->EnvVisual;
  V->OnMouseDown = TMouseEvent(Frame, &TMEnvEditor::EnvVisualMouseDown);
  V->OnMouseMove = TMouseMoveEvent(Frame, &TMEnvEditor::EnvVisualMouseMove);
  V->OnMouseUp = TMouseEvent(Frame, &TMEnvEditor::EnvVisualMouseUp);
  V->OnGesture = TGestureEvent(Frame, &TMEnvEditor::EnvVisualGesture);
  // Only the gestures named here are passed to OnGesture; rotation is left out.
  V->Touch()->InteractiveGestures = TInteractiveGestures{igZoom, igPan, igTwoFingerTap, igPressAndTap};
  Frame->FreezeBtn->OnClick = TNotifyEvent(Frame, &TMEnvEditor::FreezeBtnClick);
  // Added after View and before the AddSelectZoomMenus call, so Snap stands between View and
  // Select.
  Frame->SnapMenu = Item(Frame->WAVOptionsMenu->Items(), "SnapMenu", "&Snap", Frame, &TMEnvEditor::SnapMenuClick, 0);
  const char* const SnapItems[5][2] = {{"SnapGridMenu", "Snap to grid"},
                                       {"SnapRegionsMenu", "Snap to regions"},
                                       {"SnapSamplesMenu", "Snap to samples"},
                                       {"SnapZCMenu", "Snap to zero-crossing"},
                                       {"SnapPeriodMenu", "Snap to pitch period"}};
  // The key is counted up from the character '1', so k = 0 gives the plain key 1 and k = 4 the key
  // 5. The same k is the Tag for the shared handler.
  for (Integer k = 0; k < 5; ++k) {
    TQuickMenuItem* m =
        Item(Frame->SnapMenu, SnapItems[k][0], SnapItems[k][1], Frame, &TMEnvEditor::SnapZCMenuClick, TShortCut('1' + k));
    m->Tag = k;
    m->RadioItem = true;
  }
  AddSelectZoomMenus(Frame);
  // Bound after the range and the hints are set, so preparing the selector doesn't call
  // EditVolSelChange.
  Frame->EditVolSel->OnChange = TNotifyEvent(Frame, &TMEnvEditor::EditVolSelChange);
  Frame->EditVolSel->OnPaintCell =
      TOnPaintCell_PaintBoxSelector(Frame, &TMEnvEditor::EditVolSelPaintCell);
  Frame->ViewPointsBtn->OnClick = TNotifyEvent(Frame, &TMEnvEditor::ViewPointsBtnClick);
}
