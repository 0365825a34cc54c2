#include "ui/NameEdit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "foundation/AllTools.h"
#include "foundation/ClipboardTools.h"
#include "resources/ui/NameEditFormForm.h"
#include "vcl/Forms.h"
#include "vcl/SysUtils.h"
#include "win/WinCursor.h"
#include "win/WinInput.h"

std::vector<TNameColor> RecentColors(RecentCount);
std::vector<TNameColor> RecentNames(RecentCount);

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
  return NameEditDialogTextEx(ScreenPoint.X, ScreenPoint.Y, Title, Text, 0, 0);
}

struct TNameEditUnit {
  TNameEditUnit() { NameEditDialogText = &ComboNameDialog; }
  ~TNameEditUnit() {
    RecentColors.assign(RecentCount, TNameColor{});
    RecentNames.assign(RecentCount, TNameColor{});
  }
} g_nameEditUnit;

}  // namespace

void AddRecent(std::vector<TNameColor>& List, const TNameColor& Entry, bool ColorOnly) {
  if (List.empty()) return;
  auto same = [&](const TNameColor& E) { return ColorOnly ? E.Color == Entry.Color : E == Entry; };
  auto it = std::find_if(List.begin(), List.end(), same);
  if (it == List.end()) it = List.end() - 1;
  List.erase(it);
  List.insert(List.begin(), Entry);
}

void MixerIconName(Integer Icon, String& Name) {
  Name.clear();
  if (Icon <= 0) return;
  for (const TMixerIcon& m : MixerIcons)
    if (m.Code == Icon) {
      Name = m.Name;
      return;
    }
}

TColor NameDialogPaletteColor(Integer J) {
  const double s = 0.4 - (J % 5) * (0.4 - 0.075) / 4;
  const double f = 1 - ((J / 5) % 5) / 4.0;
  const double l = 0.45 - (0.45 - 0.25) * (1 - (std::pow(3.5, f) - 1) / 2.5);
  double hue = ((J / 25) % 21) / 21.0 + 1.2428571428571428;
  hue -= std::floor(hue);
  return HSLToColor((Single)hue, (Single)l, (Single)s);
}

Integer ColorMenuCell(Single Scale) { return (Integer)std::lrint(std::max(Scale, 1.0f) * 14) & ~1; }

void ColorMenuRowHeights(Integer Cell, Integer ButtonHeight, Integer& Recent, Integer& Random) {
  const Integer b = 25 * Cell - ButtonHeight;
  Recent = (Integer)std::lrint(b / 12.0 + 0.49999999999999994);
  Random = b - 10 * Recent;
}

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

// The platform's colour dialog class is not there yet: every run answers
// cancelled.
bool RunNameDialogColorDialog(TColor&, TStrings*) { return false; }

TPoint ClampIntoArea(Integer X, Integer Y, Integer W, Integer H, TRect Area, Integer Inset) {
  const TRect a{Area.Left + Inset, Area.Top + Inset, Area.Right - Inset, Area.Bottom - Inset};
  X = std::min(std::max(X, a.Left), a.Right - W);
  Y = std::min(std::max(Y, a.Top), a.Bottom - H);
  return TPoint{X, Y};
}

// ---- the form

TNameEditForm::TNameEditForm(TComponent* AOwner) : TTWBaseVectorForm(AOwner) {
  LoadNameEditForm(this);
  FormCreate(this);
}

void TNameEditForm::FormCreate(TObject*) {
  ApplyStyleMetrics(fsFlat);
  Style = fsFlat;
  Options << wpNoFocusAnim;
  const TColor inactive = LightenColor(Color(), 64);
  NewCaption->SetTextInactiveColor(inactive);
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

void TNameEditForm::NameEditKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key != VK_RETURN) return;
  SetModalResult(mrOk);
  Key = 0;
}

// ---- opening

bool NameEditDialog(Integer X, Integer Y, const String& Caption, String& Name, Integer& Color, Integer& Color2,
                    Integer& Icon, Integer FontHeight, Byte Flags) {
  (void)Color2;
  std::unique_ptr<TNameEditForm> f(new TNameEditForm(nullptr));
  f->DialogFlags = Flags;
  f->ResetMinMax();
  f->SetCaption(Caption);
  TQuickEdit* e = f->NameEdit;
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
  Integer H = textH + barH;
  const TPoint origin{f->Left() + f->NCBorder.Left, f->Top() + f->NCBorder.Top};
  f->SetBounds(origin.X - f->NCBorder.Left, origin.Y - f->NCBorder.Top, W + f->NCBorder.Left + f->NCBorder.Right,
               H + f->NCBorder.Top + f->NCBorder.Bottom);
  f->FixMinMaxToClient();
  // The opening places the field and the bar below it.
  e->SetAlign(alNone);
  e->SetBounds(0, 0, W, textH);
  f->NewCaption->SetBounds(0, textH > 0 ? textH - 1 : 0, W, barH);
  ApplyPopupDispMetrics(f.get());
  W = f->Width() - f->NCBorder.Left - f->NCBorder.Right;
  H = f->Height() - f->NCBorder.Top - f->NCBorder.Bottom;
  // Next to the cursor or the point, inside the monitor's work area.
  TMonitor* mon = nullptr;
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
  const TPoint at = ClampIntoArea(X, Y, W, H, area, f->NCBorder.Top + 1);
  f->SetBounds(at.X - f->NCBorder.Left, at.Y - f->NCBorder.Top, f->Width(), f->Height());
  const bool ok = f->ShowModal() == mrOk;
  if (ok) Name = e->Text();
  if (Color != INT_MAX) AddRecent(RecentColors, TNameColor{String(), Color, 0}, true);
  if (!Name.empty()) AddRecent(RecentNames, TNameColor{Name, Color, Icon}, false);
  return ok;
}

bool NameEditDialogTextEx(Integer X, Integer Y, const String& Caption, String& Name, Integer FontHeight, Byte Flags) {
  Integer c = INT_MAX, c2 = INT_MAX, icon = INT_MAX;
  return NameEditDialog(X, Y, Caption, Name, c, c2, icon, FontHeight, Flags);
}

Double PromptAutomationValue(Double Value) {
  String text = FloatToStrF(Value, ffGeneral, 15, 0);
  NameEditDialogTextEx(-1, -1, "Value for automation point", text, 0, 0);
  Double v = Value;
  if (ParseFloatText(text, v, true) && std::isfinite(v)) return v;
  return Value;
}
