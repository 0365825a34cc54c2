/*
 * Prompts for a name, with optional colours, an icon and recent entries, and hands the answers
 * back through reference parameters. NameEditDialog creates the form, puts the caller's values
 * into its controls, lays it out, runs it modally or as a bare menu, and reads the controls back.
 * While it is open the controls hold the state: the buttons' own colours, IconBtn->Tag for the
 * icon code and the edit's text. For the colour and icon menus, the popup handler saves the
 * current values, the select handler previews an item, and the click handler sets Chosen, which
 * stops the preview from being undone. RecentColors and RecentNames outlive each form and feed the
 * next one's menus.
 */
#include "ui/NameEdit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>

#include "foundation/AllTools.h"
#include "foundation/ClipboardTools.h"
#include "resources/ui/NameEditFormForm.h"
#include "vcl/Dialogs.h"
#include "vcl/Forms.h"
#include "vcl/SysUtils.h"
#include "win/WinCursor.h"
#include "ui/TouchTools.h"
#include "win/WinInput.h"

// Both lists must keep exactly RecentCount entries: the F3 key, RandomColor and BuildColorMenu
// index them without a size check. AddRecent preserves the length by removing one entry for each
// one it inserts.
std::vector<TNameColor> RecentColors(RecentCount);
std::vector<TNameColor> RecentNames(RecentCount);

// The table order is the icon menu's order, and headings are told apart by their negative codes.
// Change MixerIconCount along with the rows: too many rows do not compile, while too few leave
// zeroed entries whose null Name BuildIconMenu would use as a hint. Codes must stay below 256,
// since a preset keeps its icon in eight bits.
const TMixerIcon MixerIcons[MixerIconCount] = {
{-1, "-Reset"},
{0, "None"},
{-1, "-Content"},
{70, "Score"},
{71, "Melodic score"},
{72, "Step sequence"},
{73, "Automation"},
{74, "Automation"},
{75, "Audio"},
{116, "Master"},
{-1, "-Instr"},
{1, "Dry guitar"},
{2, "Electric guitar"},
{3, "Violin"},
{90, "Banjo"},
{8, "Trumpet"},
{120, "Saxophone"},
{4, "Snare drum"},
{5, "Kick drum"},
{7, "Bongos"},
{128, "Tambourine"},
{129, "Shaker"},
{111, "Drum machine"},
{123, "Drum pads"},
{6, "Cymbal"},
{239, "High Hat"},
{-1, "-"},
{80, "Gong"},
{79, "Triangle"},
{78, "Bell"},
{121, "More cowbell"},
{89, "Chimes"},
{81, "Glockenspiel"},
{12, "Piano / keyboard"},
{9, "Organ"},
{10, "Pan flute"},
{91, "Flute"},
{112, "Whistle"},
{11, "Harp"},
{-1, "-Solfège"},
{13, "Treble clef"},
{14, "Bass clef"},
{15, "Diapason"},
{109, "Arpeggiato"},
{-1, "-Synth"},
{16, "Sawtooth / synthesizer"},
{17, "Pulse / synthesizer"},
{122, "Wobbling"},
{18, "Sample"},
{19, "Sliced loop"},
{20, "Speech"},
{21, "Male speech"},
{22, "Female speech"},
{23, "Vocoder"},
{83, "Additive"},
{84, "Subtractive"},
{85, "FM"},
{86, "Sustaining"},
{87, "Plucked"},
{127, "Pelmar"},
{-1, "-Effect"},
{26, "Effect"},
{82, "Compression"},
{114, "Low-pass"},
{115, "High-pass"},
{117, "Equalizer"},
{119, "Reverb"},
{25, "Movie score"},
{24, "Nature sounds"},
{-1, "-Gear"},
{27, "Plugin"},
{96, "MIDI"},
{28, "Headphones"},
{29, "Speakers"},
{30, "Microphone"},
{31, "Jack plug"},
{32, "CD / DVD"},
{88, "LP"},
{124, "Touchscreen"},
{36, "Knob / remote control"},
{35, "Joystick / remote control"},
{-1, "-Misc"},
{104, "Gear"},
{95, "Wrench"},
{103, "Scissors"},
{102, "Magnifying glass"},
{105, "Battery"},
{107, "Magnet"},
{92, "Padlock"},
{110, "Folder"},
{93, "Link"},
{106, "Package"},
{113, "Project"},
{94, "Patch"},
{99, "Time"},
{125, "Building block"},
{45, "Marker"},
{-1, "-Info"},
{37, "Comment"},
{100, "Pencil"},
{41, "?"},
{42, "!"},
{43, "Good"},
{44, "Bad"},
{108, "Ugly"},
{97, "Happy"},
{98, "Sad"},
{101, "Forbidden"},
{38, "Visual"},
{76, "Foreground"},
{77, "Background"},
{126, "Hot"},
{-1, "-Number"},
{59, "One"},
{60, "Two"},
{61, "Three"},
{62, "Four"},
{63, "Five"},
{64, "Six"},
{65, "Seven"},
{66, "Eight"},
{67, "Nine"},
{-1, "-Routing"},
{39, "Track routing"},
{40, "Track routing"},
{68, "Track routing"},
{69, "Track routing"},
{118, "Send"},
{33, "In"},
{34, "Out"},
{-1, "-Channel"},
{55, "Mono"},
{56, "Stereo"},
{57, "Stereo left"},
{58, "Stereo right"},
{-2, "-Quad"},
{53, "Quad front"},
{54, "Quad rear"},
{-2, "-5.1"},
{46, "5.1 front"},
{47, "5.1 rear"},
{48, "5.1 center + sub"},
{-2, "-7.1"},
{49, "7.1 front"},
{50, "7.1 side"},
{51, "7.1 rear"},
{52, "7.1 center + sub"}
};

namespace {

// The combo box's prompt: the name dialog at the point, text only.
bool ComboNameDialog(TComponent*, TPoint ScreenPoint, const String& Title, String& Text) {
  // Flags 0 selects a modal prompt with a text field and no search label or presets, and font
  // height 0 takes the default.
  return NameEditDialogTextEx(ScreenPoint.X, ScreenPoint.Y, Title, Text, 0, 0);
}

// The single static instance installs the text prompt hook during start-up, before any form
// exists. It is defined after the two recent lists in the same source, so it is destroyed before
// them and its destructor still works on live vectors.
struct TNameEditUnit {
  TNameEditUnit() { NameEditDialogText = &ComboNameDialog; }
  ~TNameEditUnit() {
    RecentColors.assign(RecentCount, TNameColor{});
    RecentNames.assign(RecentCount, TNameColor{});
  }
} g_nameEditUnit;

}  // namespace

// Searches for a match, falls back to the last entry, then erases one and inserts one. With
// colours 5, 7, 9, adding 9 gives 9, 5, 7 and adding 4 gives 4, 5, 7. Entry must not refer to an
// element of List, because the erase shifts the elements before Entry is copied in.
void AddRecent(std::vector<TNameColor>& List, const TNameColor& Entry, bool ColorOnly) {
  // An empty list stays empty; without this test, end() - 1 below would be invalid.
  if (List.empty()) return;
  auto same = [&](const TNameColor& E) { return ColorOnly ? E.Color == Entry.Color : E == Entry; };
  auto it = std::find_if(List.begin(), List.end(), same);
  if (it == List.end()) it = List.end() - 1;
  List.erase(it);
  List.insert(List.begin(), Entry);
}

void MixerIconName(Integer Icon, String& Name) {
  Name.clear();
  // Leaving early for zero and below also keeps the heading rows, whose codes are negative, from
  // ever matching.
  if (Icon <= 0) return;
  for (const TMixerIcon& m : MixerIcons)
    if (m.Code == Icon) {
      Name = m.Name;
      return;
    }
}

// Splits J into three digits: J % 5 steps s from 0.4 down to 0.075, the next base-5 digit steps l
// from 0.45 down to 0.25 along a power curve, and J / 25 picks the hue. J = 7 gives s = 0.2375, f
// = 0.75, l of about 0.375 and hue step 0.
TColor NameDialogPaletteColor(Integer J) {
  const double s = 0.4 - (J % 5) * (0.4 - 0.075) / 4;
  const double f = 1 - ((J / 5) % 5) / 4.0;
  const double l = 0.45 - (0.45 - 0.25) * (1 - (std::pow(3.5, f) - 1) / 2.5);
  double hue = ((J / 25) % 21) / 21.0 + 1.2428571428571428;
  // Subtracting the floor wraps the hue into 0 up to 1, as the offset starts above 1.
  hue -= std::floor(hue);
  return HSLToColor((Single)hue, (Single)l, (Single)s);
}

// Clearing the lowest bit makes the size even: scale 1.5 gives 21, then 20. Scales below 1 count
// as 1, so a cell is at least 14.
Integer ColorMenuCell(Single Scale) { return (Integer)std::lrint(std::max(Scale, 1.0f) * 14) & ~1; }

// Random takes whatever the ten rounded rows leave, so rounding never changes the column's total.
// With Cell 14 and ButtonHeight 22, b is 328, Recent is 28 and Random is 48: 22 + 280 + 48 = 350 =
// 25 * 14.
void ColorMenuRowHeights(Integer Cell, Integer ButtonHeight, Integer& Recent, Integer& Random) {
  const Integer b = 25 * Cell - ButtonHeight;
  Recent = (Integer)std::lrint(b / 12.0 + 0.49999999999999994);
  Random = b - 10 * Recent;
}

// Keeps l and s of C and turns the hue in steps of a sixteenth, so ColorA has C's own hue and
// ColorI the opposite one.
void NameDialogCustomColors(TColor C, TStrings* Lines) {
  Single h, l, s;
  ColorToHSL(C, h, l, s);
  Lines->Clear();
  for (Integer k = 0; k < 16; ++k) {
    double hue = h + k / 16.0;
    hue -= std::floor(hue);
    char line[32];
    std::snprintf(line, sizeof line, "Color%c=%08X", 'A' + k, (unsigned)HSLToColor((Single)hue, l, s));
    Lines->Add(line);
  }
}

// Color is written only after the dialog was accepted, so a cancel leaves the caller's value
// alone. A null CustomColors skips the assignment of custom colours.
bool RunNameDialogColorDialog(TColor& Color, TStrings* CustomColors) {
  TColorDialog dlg(nullptr);
  dlg.Options << cdFullOpen;
  dlg.Color = Color;
  if (CustomColors) dlg.CustomColors()->Assign(CustomColors);
  if (!dlg.Execute()) return false;
  Color = dlg.Color;
  return true;
}

// The upper limit is applied last, so it wins when the window is larger than the area. For an area
// from 0 to 100, inset 5 and W 120, X becomes 95 - 120 = -25: the right edge fits and the left one
// overhangs.
TPoint ClampIntoArea(Integer X, Integer Y, Integer W, Integer H, TRect Area, Integer Inset) {
  const TRect a{Area.Left + Inset, Area.Top + Inset, Area.Right - Inset, Area.Bottom - Inset};
  X = std::min(std::max(X, a.Left), a.Right - W);
  Y = std::min(std::max(Y, a.Top), a.Bottom - H);
  return TPoint{X, Y};
}

// ---- the form

TNameEditForm::TNameEditForm(TComponent* AOwner) : TTWBaseVectorForm(AOwner) {
  // The control pointers start out null and FormCreate dereferences them, so the form has to be
  // loaded first.
  LoadNameEditForm(this);
  FormCreate(this);
}

// IconItemDraw creates the font on first use, so it may still be null here, which delete accepts.
TNameEditForm::~TNameEditForm() { delete IconMenuFont; }

void TNameEditForm::FormCreate(TObject*) {
  ApplyStyleMetrics(fsFlat);
  Style = fsFlat;
  Options << wpNoFocusAnim;
  const TColor inactive = LightenColor(Color(), 64);
  NewCaption->SetTextInactiveColor(inactive);
  // CloseBtn must take the caption's active text colour before that colour is overwritten further
  // down; MenuBtn and OkBtn then copy it from CloseBtn.
  CloseBtn->SetColor(NewCaption->TextActiveColor());
  if (CloseBtn->QuickFont()->Color() != inactive) CloseBtn->QuickFont()->SetColor(inactive);
  for (TSysBtn* b : {MenuBtn, OkBtn}) {
    b->SetColor(CloseBtn->Color());
    if (b->QuickFont()->Color() != inactive) b->QuickFont()->SetColor(inactive);
  }
  NewCaption->SetTextActiveColor(NewCaption->TextInactiveColor());
  NameEdit->XMargin = 1;
  NameEdit->YMargin = 0;
  NewCaption->SetAlign(alNone);
}

// Handled keys end at the bottom, where Key is zeroed so that the control does not process them
// further. Cases that do not apply return early and leave Key untouched, for instance F2 and F3
// without a colour button, or F5 without an icon.
void TNameEditForm::NameEditKeyDown(TObject*, Word& Key, TShiftState Shift) {
  const bool shift = Shift.Contains(ssShift), two = Color2Btn->Visible();
  switch (Key) {
    case VK_RETURN:
      SetModalResult(mrOk);
      break;
    case VK_F2:
      if (!Color1Btn->Visible()) return;
      RightClick(shift && two ? Color2Btn : Color1Btn, shift);
      break;
    case VK_F3:
      if (!Color1Btn->Visible()) return;
      // Slot 0 is normally filled by now, because BuildColorMenu replaces empty entries whenever
      // the colour buttons are shown.
      SetButtonColor(shift && two ? Color2Btn : Color1Btn, (TColor)RecentColors[0].Color);
      break;
    case VK_F5:
      if (IconBtn->Tag <= 0) return;
      {
        String name;
        MixerIconName((Integer)IconBtn->Tag, name);
        NameEdit->SetText(name);
        NameEdit->SelectAll();
      }
      break;
    default:
      return;
  }
  Key = 0;
}

// The single path for changing a button's colour, used by keys, clicks, menu previews and presets,
// so the text selection follows each change. The selection keeps the hue and s of C but fixes the
// middle HSL component at 0.38.
void TNameEditForm::SetButtonColor(TQuickBtn* Button, TColor C) {
  Button->SetColor(C);
  Single h, l, s;
  ColorToHSL(C, h, l, s);
  SelectionColor = HSLToColor(h, 0.38f, s);
  NameEdit->SetSelColor(0xFF000000u | (Cardinal)SwapRB(SelectionColor));
  NameEdit->Invalidate();
}

// IconBtn->Tag is where the current code lives; NameEditDialog, the F5 key and the icon menu read
// it from there. Code 74, for example, shows U+F44A. Zero and negative codes are stored too, with
// an empty caption.
void TNameEditForm::SetIcon(Integer Code) {
  IconBtn->Tag = Code;
  const TDispMetrics* dm = GetControlDispMetrics(IconBtn);
  if (Code > 0) {
    IconBtn->SetCaption(Utf16ToUtf8(std::u16string(1, (char16_t)(0xF400 + Code))));
    IconBtn->QuickFont()->SetHeight((Single)dm->Scale(16));
  } else {
    IconBtn->SetCaption("");
    IconBtn->QuickFont()->SetHeight((Single)dm->Scale(26));
  }
}

TColor TNameEditForm::RandomColor() {
  static std::mt19937 rng(std::random_device{}());
  // Items 10 and 11 are the last two recent colours, then the palette.
  const Integer i = 10 + (Integer)(rng() % (2 + 525));
  // The draw gives 10 to 536. Menu items 10 and 11 map to RecentColors[8] and [9], since two
  // command items precede the recent ones; 12 to 536 map to palette indexes 0 to 524. An empty
  // recent slot yields the first button's colour instead.
  if (i < 12) {
    const TNameColor& r = RecentColors[(size_t)(i - 2)];
    return r.Color != 0 ? (TColor)r.Color : Color1Btn->Color();
  }
  return NameDialogPaletteColor(i - 12);
}

// Copying from the other button needs the second one to be in use; with Shift held on a lone first
// button, a random colour is set instead.
void TNameEditForm::RightClick(TQuickBtn* Button, bool Shift) {
  TQuickBtn* other = Button == Color1Btn ? Color2Btn : Color1Btn;
  if (Shift && (Button == Color2Btn || Color2Btn->Visible()))
    SetButtonColor(Button, other->Color());
  else
    SetButtonColor(Button, RandomColor());
}

void TNameEditForm::RunColorDialog(TQuickBtn* Button) {
  TColor c = Color1Btn->Color();
  TStringList custom;
  NameDialogCustomColors(c, &custom);
  if (RunNameDialogColorDialog(c, &custom)) SetButtonColor(Button, c);
}

void TNameEditForm::ColorBtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer, Integer) {
  auto* b = dynamic_cast<TQuickBtn*>(Sender);
  if (!b) return;
  if (Button == mbMiddle) RunColorDialog(b);
  else if (Button == mbRight) RightClick(b, Shift.Contains(ssShift));
}


// ---- the menus

namespace {
uint32_t Opaque(TColor C) { return SwapRBOpaque(C); }
// Is null when no menu window is being laid out or painted, so the measure and draw handlers test
// it before use.
TQuickPopupMenuWindow* PaintingWindow() { return LayoutWindow; }
// The colour and icon menus' look: the dialog's colours, no margins, no
// check or arrow columns.
void CellMenuStyle(TQuickMenuProp* St, TColor Base, TColor Highlight, Integer Opacity) {
  St->SetBaseColor(Base, Highlight);
  St->Opacity = Opacity;
  St->Margins = TRect{};
  St->NoCheckWidth = 0;
  St->NoArrowWidth = 0;
}
}  // namespace

// An item's Tag is its colour, and a negative Tag marks the command that opens the colour dialog.
// The item order is fixed: ColorBtnBeforePopup, ColorItemMeasure and RandomColor depend on two
// commands, ten recent colours and then the palette.
void TNameEditForm::BuildColorMenu() {
  TMenuItem* root = ColMenu->Items();
  root->Clear();
  auto add = [&](Integer Tag, const String& Hint) {
    TQuickMenuItem* it = AddQuickMenuItem(root, -1, "", TNotifyEvent(this, &TNameEditForm::ColorItemClick));
    it->Flags << qmfNoAnim;
    it->Tag = Tag;
    it->Hint = Hint;
    it->OnMeasureItem = TMenuMeasureItemEvent(this, &TNameEditForm::ColorItemMeasure);
    it->OnAdvancedDrawItem = TAdvancedMenuDrawItemEvent(this, &TNameEditForm::ColorItemDraw);
    return it;
  };
  // The negated value serves twice: its sign marks the command, and ColorItemDraw negates it again
  // to get the colour of the plus sign.
  add(-(Integer)LightenColor(NewCaption->Color(), 16), "More colors...");
  add(0, "Random color");
  for (Integer k = 0; k < RecentCount; ++k) {
    TNameColor& r = RecentColors[(size_t)k];
    // This writes through the reference, so the shared list itself loses its empty slots.
    // Color1Btn must therefore have its colour before the menu is built, as NameEditDialog
    // arranges.
    if (r.Color == 0) r.Color = (Integer)Color1Btn->Color();
    add(r.Color, "Most recently used color " + IntToStr(k + 1));
  }
  for (Integer j = 0; j < 525; ++j) {
    const TColor c = NameDialogPaletteColor(j);
    char hex[8];
    std::snprintf(hex, sizeof hex, "%06X", (unsigned)c & 0xFFFFFF);
    TQuickMenuItem* it = add((Integer)c, String("Color ") + hex);
    // A new column every 25 items matches the palette's J / 25, so each column shows one hue.
    if (j % 25 == 0) it->Break = mbBarBreak;
  }
}

void TNameEditForm::ColorBtnBeforePopup(TObject* Sender, TPoint& P) {
  MenuColorBtn = Sender == Color2Btn ? Color2Btn : Color1Btn;
  InitQuickPopup();
  P.Y -= DefaultMenuStyle->FrameWidth;
  // The random colour is drawn before the menu opens and stored in item 1, so the preview and the
  // click give the same colour.
  if (ColMenu->Items()->Count() > 1) ColMenu->Items()->Items(1)->Tag = (Integer)RandomColor();
}

void TNameEditForm::BelowDialogBeforePopup(TObject* Sender, TPoint& P) {
  auto* c = dynamic_cast<TControl*>(Sender);
  if (!c) return;
  const TPoint at = MenuBtn->ClientToScreen(TPoint{0, 0});
  // Both coordinates are found on screen, the menu button's left edge and the dialog's bottom
  // edge, then converted because P is relative to the sender.
  P = c->ScreenToClient(TPoint{at.X, Top() + Height()});
}

void TNameEditForm::ColMenuPopup(TObject*) {
  SavedColor1 = Color1Btn->Color();
  SavedColor2 = Color2Btn->Color();
  Chosen = false;
}

// Highlighting a colour shows it on the button at once. Moving to the dialog command or to no item
// puts the saved colour back, unless a click has already set Chosen.
void TNameEditForm::ColMenuSelectItem(TObject*, TMenuItem* Item) {
  TQuickBtn* b = MenuColorBtn ? MenuColorBtn : Color1Btn;
  if (Item && Item->Tag >= 0) SetButtonColor(b, (TColor)Item->Tag);
  else if (!Chosen) SetButtonColor(b, b == Color2Btn ? SavedColor2 : SavedColor1);
}

void TNameEditForm::ColMenuOpenWindow(TObject*, TQuickPopupMenuWindow* Window) {
  TQuickMenuProp* st = Window->Style;
  Single s = st->Scale;
  if (InputDeviceType == 2) s = std::max(s, 1.5f);
  const TRect wa = Screen->WorkAreaRect();
  // Caps the scale so that 25 cells fit the work area, but never below 1. A 1920 by 1040 area
  // allows 2.6, which gives cells of 36 and a column of 900.
  st->SetScale(std::min(s, std::max(1.0f, (Single)std::min(wa.Width(), wa.Height()) / 400)));
  CellMenuStyle(st, LightenColor(Color(), 164), SelectionColor, 255);
}

void TNameEditForm::ColorItemClick(TObject* Sender) {
  auto* it = dynamic_cast<TMenuItem*>(Sender);
  if (!it) return;
  TQuickBtn* b = MenuColorBtn ? MenuColorBtn : Color1Btn;
  if (it->Tag < 0) {
    RunColorDialog(b);
    return;
  }
  Chosen = true;
  SetButtonColor(b, (TColor)it->Tag);
}

void TNameEditForm::ColorItemMeasure(TObject* Sender, TCanvas*, Integer& W, Integer& H) {
  auto* it = dynamic_cast<TMenuItem*>(Sender);
  TQuickPopupMenuWindow* w = PaintingWindow();
  if (!it || !w) return;
  // Indexes 0 to 11 form the first column, which is 4 wider than a cell; the later ones are square
  // palette cells.
  const Integer cell = ColorMenuCell(w->Style->Scale), i = it->MenuIndex();
  if (i >= 12) {
    W = H = cell;
    return;
  }
  W = cell + 4;
  Integer recent = 0, random = 0;
  ColorMenuRowHeights(cell, Color1Btn->Height(), recent, random);
  H = i == 0 ? Color1Btn->Height() : i == 1 ? random : recent;
}

void TNameEditForm::ColorItemDraw(TObject* Sender, TCanvas*, TRect R, TOwnerDrawState State) {
  auto* it = dynamic_cast<TMenuItem*>(Sender);
  TQuickPopupMenuWindow* w = PaintingWindow();
  TDIB* d = w ? w->BackBuffer : nullptr;
  if (!it || !d) return;
  const TQuickMenuProp& st = *w->Style;
  const bool lit = State.Contains(odSelected);
  // The frame colour goes down first, so it remains visible as a gap wherever the rectangle is
  // trimmed afterwards.
  d->FillRect(R, Opaque(st.FrameColor), 256);
  if (it->Tag < 0) {
    R.Right -= 2;
    const TColor plus = (TColor)-it->Tag;
    if (lit) d->FillRect(R, Opaque(plus), 256);
    const uint32_t bar = Opaque(lit ? st.FrameColor : plus);
    const Integer half = R.Width() / 2, cx = (R.Left + R.Right) / 2, cy = (R.Top + R.Bottom) / 2;
    // Computing the end as start plus half keeps the full length for odd values: half = 9 runs
    // from cx - 4 to cx + 5.
    d->FillRect(TRect{cx - half / 2, cy - 1, cx - half / 2 + half, cy + 1}, bar, 256);
    d->FillRect(TRect{cx - 1, cy - half / 2, cx + 1, cy - half / 2 + half}, bar, 256);
    return;
  }
  // A width other than one cell identifies the first column, whose items are separated from their
  // neighbours by trimming two pixels at the right and top.
  if (R.Width() != ColorMenuCell(st.Scale)) {
    R.Right -= 2;
    R.Top += 2;
  }
  d->FillRect(R, Opaque((TColor)it->Tag), 256);
  if (lit) {
    // For a 14-pixel cell, 0.8 * 14 / 2 = 5.6 rounds to 6, so outer is 6.45.
    const Single outer = (Single)std::lrint(0.8 * std::min(R.Width(), R.Height()) / 2) + 0.45f;
    d->DrawDisc(0xFF000000u, (R.Left + R.Right) / 2.0f, (R.Top + R.Bottom) / 2.0f, outer - 4.0f / 3, outer,
                2.0f / 3);
  }
}

// Headings get Tag -1, which the click and select handlers ignore, and no custom measure or draw
// handler. Icon items carry the code in Tag, the glyph as caption and the readable name as hint.
void TNameEditForm::BuildIconMenu() {
  TMenuItem* root = IconMenu->Items();
  root->Clear();
  for (const TMixerIcon& m : MixerIcons) {
    TQuickMenuItem* it;
    if (m.Code < 0) {
      it = AddQuickMenuItem(root, -1, m.Name, TNotifyEvent(this, &TNameEditForm::IconItemClick));
      if (m.Code == -1) it->Break = mbBarBreak;
      it->Tag = -1;
      continue;
    }
    it = AddQuickMenuItem(root, -1, Utf16ToUtf8(std::u16string(1, (char16_t)(0xF400 + m.Code))),
                          TNotifyEvent(this, &TNameEditForm::IconItemClick));
    it->Tag = m.Code;
    it->Hint = m.Name;
    it->OnMeasureItem = TMenuMeasureItemEvent(this, &TNameEditForm::IconItemMeasure);
    it->OnAdvancedDrawItem = TAdvancedMenuDrawItemEvent(this, &TNameEditForm::IconItemDraw);
  }
}

void TNameEditForm::IconMenuPopup(TObject*) {
  SavedIcon = (Integer)IconBtn->Tag;
  Chosen = false;
  TMenuItem* root = IconMenu->Items();
  for (Integer i = 0; i < root->Count(); ++i) {
    TMenuItem* it = root->Items(i);
    // Marks the current icon's item as the default; the sign test keeps headings out, as they all
    // share Tag -1.
    it->Default = it->Tag == SavedIcon && it->Tag >= 0;
  }
}

void TNameEditForm::IconMenuSelectItem(TObject*, TMenuItem* Item) {
  if (Item && Item->Tag >= 0) SetIcon((Integer)Item->Tag);
  else if (!Item && !Chosen) SetIcon(SavedIcon);
}

void TNameEditForm::IconMenuOpenWindow(TObject*, TQuickPopupMenuWindow* Window) {
  TQuickMenuProp* st = Window->Style;
  const TRect desk = Screen->DesktopRect();
  // Limits the scale by desktop height in steps of an eighth: 1080 gives 10.8, rounded to 11, so
  // at most 1.375.
  st->SetScale(std::min(st->Scale, (Single)(std::lrint(desk.Height() * 0.01) * 0.125)));
  CellMenuStyle(st, LightenColor(Color(), 164), SelectionColor, 250);
  st->ColumnGap = 0;
}

void TNameEditForm::IconItemClick(TObject* Sender) {
  auto* it = dynamic_cast<TMenuItem*>(Sender);
  if (!it || it->Tag < 0) return;
  Chosen = true;
  SetIcon((Integer)it->Tag);
}

void TNameEditForm::IconItemMeasure(TObject*, TCanvas*, Integer& W, Integer& H) {
  if (TQuickPopupMenuWindow* w = PaintingWindow()) W = H = (Integer)std::lrint(w->Style->Scale * 44);
}

void TNameEditForm::IconItemDraw(TObject* Sender, TCanvas*, TRect R, TOwnerDrawState State) {
  auto* it = dynamic_cast<TMenuItem*>(Sender);
  TQuickPopupMenuWindow* w = PaintingWindow();
  TDIB* d = w ? w->BackBuffer : nullptr;
  if (!it || !d) return;
  const TQuickMenuProp& st = *w->Style;
  // The font is copied from the button once and then kept at the menu's own size, so the button's
  // font is not altered by drawing.
  if (!IconMenuFont) {
    IconMenuFont = new TQuickFont();
    IconMenuFont->AssignFont(IconBtn->QuickFont());
  }
  const Single h = (Single)std::clamp<long>(std::lrint(st.Scale * 32), 1, 1000);
  if (IconMenuFont->Height() != h) IconMenuFont->SetHeight(h);
  TQFRect box{(double)R.Left, (double)R.Top, (double)R.Right, (double)R.Bottom};
  const TColor c = State.Contains(odSelected) ? st.HighlightTextColor : st.TextColor;
  d->DrawTextF(IconMenuFont, it->Caption, box, 0x801A, Opaque(c), 248);
}

void TNameEditForm::BuildPresetsMenu() {
  TMenuItem* root = PresetsMenu->Items();
  root->Clear();
  for (const TNameColor& r : RecentNames) {
    if (r.Color == 0) continue;
    TQuickMenuItem* it = AddQuickMenuItem(root, -1, r.Name, TNotifyEvent(this, &TNameEditForm::PresetClick));
    // Packs the colour into the low 24 bits and the icon into the top 8: colour 0x336699 with icon
    // 74 becomes 0x4A336699.
    it->Tag = (Integer)((Cardinal)r.Color | ((Cardinal)r.Icon << 24));
  }
}

void TNameEditForm::PresetsMenuOpenWindow(TObject*, TQuickPopupMenuWindow* Window) {
  Window->Style->SetBaseColor(LightenColor(Color(), 164), SelectionColor);
  Window->Style->Opacity = 250;
}

void TNameEditForm::PresetClick(TObject* Sender) {
  auto* it = dynamic_cast<TMenuItem*>(Sender);
  if (!it) return;
  // Icons from 128 up make the stored Tag negative. The unsigned cast makes the shift below bring
  // in zeros, so 239 comes back as 239.
  const Cardinal tag = (Cardinal)it->Tag;
  SetButtonColor(Color1Btn, (TColor)(tag & 0xFFFFFF));
  SetIcon((Integer)(tag >> 24));
  NameEdit->SetText(it->Caption);
  // Choosing a preset also accepts the dialog, so NameEditDialog reads back the name, colour and
  // icon just set here.
  SetModalResult(mrOk);
}

void TNameEditForm::FormActivate(TObject*) {
  if ((DialogFlags & 4) && InputDeviceType == 2 && MenuBtn->Visible())
    MenuBtn->ShowPopup(PresetsMenu, MenuBtn->PopupAlign, 0);
}

// ---- opening

bool NameEditDialog(Integer X, Integer Y, const String& Caption, String& Name, Integer& Color, Integer& Color2,
                    Integer& Icon, Integer FontHeight, Byte Flags) {
  std::unique_ptr<TNameEditForm> f(new TNameEditForm(nullptr));
  f->DialogFlags = Flags;
  f->ResetMinMax();
  f->SetCaption(Caption);
  TQuickEdit* e = f->NameEdit;
  // The sign of FontHeight is dropped, so -24 and 24 give the same size.
  const Single fh = (Single)std::clamp(FontHeight == 0 ? 19 : std::abs(FontHeight), 1, 1000);
  if (e->QuickFont()->Height() != fh) e->QuickFont()->SetHeight(fh);
  e->SetText(Name);
  e->SelectAll();
  // The text field, and the caption bar below it.
  const Integer g = e->QuickFont()->GetMarkSize(1.0f);
  const bool text = !(Flags & 32);
  e->SetVisible(text);
  const Integer barH = f->NewCaption->Height();
  const Integer textH = text ? g + 2 * e->YMargin : 0;
  Integer W = text ? 7 * g : f->CloseBtn->Left() + f->CloseBtn->Width();
  const Integer rowH = std::max(textH, g);
  // Icon at the left, colour buttons at the right of the field.
  const bool icon = Icon != INT_MAX, colors = Color != INT_MAX, two = colors && (Flags & 16);
  f->IconBtn->SetVisible(icon);
  if (icon) {
    f->BuildIconMenu();
    f->SetIcon(Icon);
  }
  f->Color1Btn->SetVisible(colors);
  f->Color2Btn->SetVisible(two);
  if (colors) {
    // Comes before BuildColorMenu, which fills empty recent slots from this button's colour.
    f->SetButtonColor(f->Color1Btn, (TColor)Color);
    f->BuildColorMenu();
  }
  f->MenuBtn->SetVisible(Flags & 4);
  if (Flags & 4) f->BuildPresetsMenu();
  const bool search = Flags & 1;
  f->SearchLabel->SetVisible(search);
  if (two) {
    f->SetButtonColor(f->Color2Btn, (TColor)Color2);
    f->Color1Btn->SetHint("|^d^^F2 / F3^Select color (Shift + right click to copy color 2)");
  }
  const Integer iconW = icon ? rowH : 0, colorW = (Integer)std::lrint(rowH * 0.85);
  // Each colour button widens the dialog by rowH but occupies only colorW, and the icon adds no
  // width, so the field absorbs the differences. With g = rowH = 20 and two colours, W is 140 + 40
  // = 180, colorW is 17 and right is 146; with an icon the field is 126 wide.
  W += (colors ? rowH : 0) + (two ? rowH : 0);
  Integer H = std::max(textH, icon || colors ? rowH : 0) + barH;
  const TPoint origin{f->Left() + f->NCBorder.Left, f->Top() + f->NCBorder.Top};
  f->SetBounds(origin.X - f->NCBorder.Left, origin.Y - f->NCBorder.Top, W + f->NCBorder.Left + f->NCBorder.Right,
               H + f->NCBorder.Top + f->NCBorder.Bottom);
  f->FixMinMaxToClient();
  // The opening places the field and the bar below it.
  e->SetAlign(alNone);
  const Integer right = W - (colors ? colorW : 0) - (two ? colorW : 0);
  const Integer searchW = search ? rowH : 0;
  if (search) f->SearchLabel->SetBounds(iconW, 0, searchW, rowH);
  e->SetBounds(iconW + searchW, 0, std::max(0, right - iconW - searchW), textH);
  if (icon) f->IconBtn->SetBounds(0, 0, iconW, rowH);
  if (colors) f->Color1Btn->SetBounds(right, 0, colorW, rowH);
  if (two) f->Color2Btn->SetBounds(right + colorW, 0, colorW, rowH);
  const Integer top = std::max(textH, icon || colors ? rowH : 0);
  // The bar overlaps the row above by one pixel; without a row it starts at 0 rather than -1.
  f->NewCaption->SetBounds(0, top > 0 ? top - 1 : 0, W, barH);
  ApplyPopupDispMetrics(f.get());
  // The size is read back from the form after ApplyPopupDispMetrics, so that the placement below
  // uses the actual client size.
  W = f->Width() - f->NCBorder.Left - f->NCBorder.Right;
  H = f->Height() - f->NCBorder.Top - f->NCBorder.Bottom;
  // Next to the cursor or the point, inside the monitor's work area.
  TMonitor* mon = nullptr;
  // X = -1 asks for placement at the cursor, with the client area's lower right corner 9 scaled
  // units beyond it. If the cursor cannot be read, the dialog is centred in the work area. For any
  // other X, Y is the height at which the text field is vertically centred.
  if (X == -1) {
    POINT c{0, 0};
    const TDispMetrics* dm = GetControlDispMetrics(f.get());
    if (GetCursorPos(&c)) {
      X = c.x + dm->Scale(9) - W;
      Y = c.y + dm->Scale(9) - H;
      mon = Screen->MonitorFromPoint(TPoint{c.x, c.y});
    } else {
      const TRect wa = Screen->WorkAreaRect();
      X = (wa.Left + wa.Right - W) / 2;
      Y = (wa.Top + wa.Bottom - H) / 2;
    }
  } else {
    Y -= e->Height() / 2 + e->Margins()->Top();
  }
  if (!mon) mon = Screen->MonitorFromRect(TRect{X, Y, X + W, Y + H});
  const TRect area = mon ? mon->WorkareaRect() : Screen->WorkAreaRect();
  // The clamp works on the client rectangle, so the inset leaves room for the border, which the
  // next line adds again.
  const TPoint at = ClampIntoArea(X, Y, W, H, area, f->NCBorder.Top + 1);
  f->SetBounds(at.X - f->NCBorder.Left, at.Y - f->NCBorder.Top, f->Width(), f->Height());
  bool ok;
  if (Flags & 10) {
    // Only a menu: the icon one (bit 1) or the colour one (bit 3).
    f->Show();
    Application->ProcessMessages();
    TQuickBtn* b = (Flags & 2) ? (TQuickBtn*)f->IconBtn : f->Color1Btn;
    // The popup is skipped if the matching button is hidden; Chosen then stays false and so does
    // the result.
    if ((Flags & 2) ? icon : colors) b->ShowPopup(b->PopupMenu(), b->PopupAlign, 0);
    Application->ProcessMessages();
    ok = f->Chosen;
    if (Flags & 2) {
      if (icon) Icon = (Integer)f->IconBtn->Tag;
    } else {
      if (colors) Color = f->Color1Btn->Color();
      if (two) Color2 = f->Color2Btn->Color();
    }
  } else if ((ok = f->ShowModal() == mrOk)) {
    Name = e->Text();
    if (colors) Color = f->Color1Btn->Color();
    if (two) Color2 = f->Color2Btn->Color();
    if (icon) Icon = (Integer)f->IconBtn->Tag;
  }
  // Reached after a cancel too, in which case the caller's own values are recorded. A colour of
  // INT_MAX or an empty name adds nothing to its list.
  if (Color != INT_MAX) AddRecent(RecentColors, TNameColor{String(), Color, 0}, true);
  if (!Name.empty()) AddRecent(RecentNames, TNameColor{Name, Color, Icon}, false);
  return ok;
}

bool NameEditDialogTextEx(Integer X, Integer Y, const String& Caption, String& Name, Integer FontHeight, Byte Flags) {
  // The INT_MAX values hide the colour and icon buttons, and the locals just satisfy the reference
  // parameters.
  Integer c = INT_MAX, c2 = INT_MAX, icon = INT_MAX;
  return NameEditDialog(X, Y, Caption, Name, c, c2, icon, FontHeight, Flags);
}

Double PromptAutomationValue(Double Value) {
  String text = FloatToStrF(Value, ffGeneral, 15, 0);
  NameEditDialogTextEx(-1, -1, "Value for automation point", text, 0, 0);
  Double v = Value;
  // Text that does not parse, or parses to an infinity or NaN, falls through to the original
  // Value.
  if (ParseFloatText(text, v, true) && std::isfinite(v)) return v;
  return Value;
}
