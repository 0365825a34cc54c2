// The name and colour dialog: a small borderless prompt for a name (and
// the program's text prompt), with the process's recent names and colours,
// the icon table and the colour palette of its menus.
#pragma once
#include <climits>
#include <vector>

#include "ui/BaseVectorForm.h"
#include "ui/CommonQuickControls.h"
#include "ui/QuickMemo.h"
#include "ui/QuickPopup.h"

struct TNameColor {
  String Name;
  Integer Color = 0;
  Integer Icon = 0;
  bool operator==(const TNameColor&) const = default;
};

constexpr Integer RecentCount = 10;
// Process-wide, ten entries each; an entry of colour 0 is empty.
extern std::vector<TNameColor> RecentColors;
extern std::vector<TNameColor> RecentNames;
// Moves Entry to the front: the matching entry (same colour when
// ColorOnly, else all three equal), or the last, leaves; the rest move down.
void AddRecent(std::vector<TNameColor>& List, const TNameColor& Entry, bool ColorOnly);

struct TMixerIcon {
  Integer Code;  // -1 a titled line starting a column, -2 one in the column, 0 none, else glyph 0xF400 + code
  const char* Name;
};
constexpr Integer MixerIconCount = 147;
extern const TMixerIcon MixerIcons[MixerIconCount];
// The first table entry's name for Icon > 0, else empty.
void MixerIconName(Integer Icon, String& Name);

// Palette colour J (0..524) of the colour menu: 21 hues of 25.
TColor NameDialogPaletteColor(Integer J);
// The colour menu's cell: Round(max(Scale, 1) x 14), even.
Integer ColorMenuCell(Single Scale);
// The first column's rows under "More colors..." (ButtonHeight high): ten
// recent colours of Recent each and "Random color" of Random, so that the
// column is as high as 25 cells.
void ColorMenuRowHeights(Integer Cell, Integer ButtonHeight, Integer& Recent, Integer& Random);
// The colour dialog's 16 lines "ColorA=..." .. "ColorP=..." around C's hue.
void NameDialogCustomColors(TColor C, TStrings* Lines);
// Asks the platform's colour dialog (full open) starting at Color with the
// custom colours; true with the chosen colour in Color.
bool RunNameDialogColorDialog(TColor& Color, TStrings* CustomColors);

// The dialog's place: X, Y clamped into Area shrunk by Inset on every side.
TPoint ClampIntoArea(Integer X, Integer Y, Integer W, Integer H, TRect Area, Integer Inset);

class TNameEditForm : public TTWBaseVectorForm {
 public:
  explicit TNameEditForm(TComponent* AOwner);
  TQuickEdit* NameEdit = nullptr;
  TQuickBtn* Color1Btn = nullptr;
  TQuickBtn* Color2Btn = nullptr;
  TSysBtn* IconBtn = nullptr;
  TSysBtn* OkBtn = nullptr;
  TQuickLabel* SearchLabel = nullptr;
  TQuickPopupMenu* ColMenu = nullptr;
  TQuickPopupMenu* IconMenu = nullptr;
  TQuickPopupMenu* PresetsMenu = nullptr;
  Byte DialogFlags = 0;
  bool Chosen = false;  // an item of a menu was clicked
  // While a menu previews: the colours and the icon it started with.
  TColor SavedColor1 = 0, SavedColor2 = 0;
  Integer SavedIcon = 0;
  TQuickBtn* MenuColorBtn = nullptr;  // the colour button that opened the colour menu
  TColor SelectionColor = 0;          // the text field's selection colour
  TQuickFont* IconMenuFont = nullptr;  // the icon cells' glyph font, owned
  void FormCreate(TObject* Sender);
  void NameEditKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  // The button's colour, and the text field's selection colour from its hue.
  void SetButtonColor(TQuickBtn* Button, TColor C);
  // Code > 0 shows glyph 0xF400 + Code; else no glyph.
  void SetIcon(Integer Code);
  // A colour of the menu's items from index 10 on: the last two recent
  // colours and the palette.
  TColor RandomColor();
  // Right: with Shift the other button's colour, else a random one;
  // middle: the colour dialog.
  void ColorBtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void RightClick(TQuickBtn* Button, bool Shift);
  void RunColorDialog(TQuickBtn* Button);
  ~TNameEditForm() override;

  // The menus.
  void BuildColorMenu();
  void BuildIconMenu();
  void BuildPresetsMenu();
  void FormActivate(TObject* Sender);
  void ColorBtnBeforePopup(TObject* Sender, TPoint& P);
  void BelowDialogBeforePopup(TObject* Sender, TPoint& P);
  void ColMenuPopup(TObject* Sender);
  void ColMenuSelectItem(TObject* Sender, TMenuItem* Item);
  void ColMenuOpenWindow(TObject* Sender, TQuickPopupMenuWindow* Window);
  void ColorItemClick(TObject* Sender);
  void ColorItemMeasure(TObject* Sender, TCanvas* Canvas, Integer& W, Integer& H);
  void ColorItemDraw(TObject* Sender, TCanvas* Canvas, TRect R, TOwnerDrawState State);
  void IconMenuPopup(TObject* Sender);
  void IconMenuSelectItem(TObject* Sender, TMenuItem* Item);
  void IconMenuOpenWindow(TObject* Sender, TQuickPopupMenuWindow* Window);
  void IconItemClick(TObject* Sender);
  void IconItemMeasure(TObject* Sender, TCanvas* Canvas, Integer& W, Integer& H);
  void IconItemDraw(TObject* Sender, TCanvas* Canvas, TRect R, TOwnerDrawState State);
  void PresetsMenuOpenWindow(TObject* Sender, TQuickPopupMenuWindow* Window);
  void PresetClick(TObject* Sender);
};

// Flags: bit 0 search glyph, 1 icon menu only, 2 presets, 3 colour menu
// only, 4 second colour, 5 no text field. Color or Icon MaxInt hide their
// buttons. FontHeight 0 is 19.
bool NameEditDialog(Integer X, Integer Y, const String& Caption, String& Name, Integer& Color, Integer& Color2,
                    Integer& Icon, Integer FontHeight, Byte Flags);
bool NameEditDialogTextEx(Integer X, Integer Y, const String& Caption, String& Name, Integer FontHeight, Byte Flags);
// Value formatted with 15 digits; a number read from the answer (above 1
// as a percentage) when finite, else Value.
Double PromptAutomationValue(Double Value);
