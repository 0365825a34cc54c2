/*
 * Manages named font presets, the folders searched for font files, and the font-cache object
 * behind each TQuickFont. Constructing the first font runs InitQuickFonts, which loads the
 * library, fills the folder list and builds the presets. Changes to the file or shape parameters
 * only mark a font dirty; the next CachedFont call releases the old object and acquires a new one.
 * Metrics, measuring and rendering all go through that call, so they see the current settings.
 * SetName copies a preset's settings when the name matches one and otherwise resolves a font file.
 */
#include "graphics/QuickFont.h"

#include <cmath>
#include <mutex>

#include "foundation/AllTools.h"
#include "foundation/FontCacheLib.h"
#include "foundation/SharedLibs.h"
#include "foundation/WinTools.h"
#include "graphics/QuickFont_Util.h"
#include "vcl/Forms.h"
#include "vcl/SysUtils.h"

namespace {

// Once initialised, the first entry is the system font folder, the default place for a bare file
// name.
std::vector<String> g_folders;
// Owns its fonts; AddPreset and DoneQuickFonts delete them.
std::vector<TQuickFont*> g_presets;
bool g_initialised = false;

constexpr Double kMeasureBox = 1048576.0;

// The program's own font folder: "Artwork/Fonts/" in the shared-library
// folder, or beside the font-cache library when no shared-library folder is
// set (never a relative folder).
String ProgramFontFolder() {
  String shared;
  GetSharedDllFolder(shared);
  if (shared.empty() || shared[0] != PathDelim) {
    shared.clear();
    if (HMODULE m = FontCacheLibModule()) {
      char buf[MAX_PATH + 1] = {};
      DWORD n = GetModuleFileName(m, buf, MAX_PATH);
      // A length of MAX_PATH means the path was cut short, so it is not used.
      if (n > 0 && n < MAX_PATH) shared = ExtractFilePath(String(buf, n));
    }
    if (shared.empty() || shared[0] != PathDelim) return String();
  }
  IncludeBackslash(shared);
  return shared + "Artwork" + PathDelim + "Fonts" + PathDelim;
}

// Base names a preset whose settings are copied first, so its row must come earlier in the table.
struct PresetRow {
  const char* Name;
  const char* Base;
  Single Height;
  const char* SegoeFile;  // nullptr: as the base
  const char* OtherFile;
};

}  // namespace

// ---- unit state -------------------------------------------------------------

void AddFontFolder(const String& Path) {
  String p = Path;
  IncludeBackslash(p);
  g_folders.push_back(p);
}

const std::vector<String>& FontFolders() { return g_folders; }

// Turns "segoeui" into "segoeui.ttf" in the first folder. If that file is missing, the bare name
// is tried in each folder, even when the caller gave a path. When nothing is found the first
// candidate comes back, so a result does not prove that the file exists.
String ResolveFontFile(const String& FileName) {
  String f = FileName;
  if (f.empty()) return f;
  if (ExtractFileExt(f).empty()) f += ".ttf";
  if (ExtractFilePath(f).empty() && !g_folders.empty()) f = g_folders.front() + f;
  if (!FileExists(f)) {
    String name = ExtractFileName(f);
    // Goes from the last added folder to the first, so the program's own folder comes before the
    // system one.
    for (size_t i = g_folders.size(); i-- > 0;) {
      String c = g_folders[i] + name;
      if (FileExists(c)) return c;
    }
  }
  return f;
}

Integer FindPreset(const String& Name) {
  String n = UpperCase(Name);
  for (size_t i = 0; i < g_presets.size(); ++i)
    if (UpperCase(g_presets[i]->Name()) == n) return (Integer)i;
  return -1;
}

TQuickFont* GetPreset(Integer Index) {
  return Index >= 0 && (size_t)Index < g_presets.size() ? g_presets[(size_t)Index] : nullptr;
}

Integer PresetCount() { return (Integer)g_presets.size(); }

// Takes ownership. A font with the same name, ignoring case, is deleted and replaced in its slot,
// which keeps the other indexes valid but ends pointers to the old font. Font must not be the
// object already stored there.
void AddPreset(TQuickFont* Font) {
  Integer i = FindPreset(Font->Name());
  if (i >= 0) {
    delete g_presets[(size_t)i];
    g_presets[(size_t)i] = Font;
  } else {
    g_presets.push_back(Font);
  }
}

void InitQuickFonts() {
  if (g_initialised) return;
  // Set before the work starts because the TQuickFont constructor in the loop below calls this
  // function again; otherwise it would recurse without end.
  g_initialised = true;
  // A missing library is only reported. The presets are still built, and Render then returns false
  // for fonts that have no cached object.
  if (!LoadFontCacheLib() && Application)
    Application->MessageBox("GlyphDepot DLL not found!", "Failed to load GlyphDepot", MB_OK | MB_ICONERROR);
  g_folders.clear();
  AddFontFolder(GetShellFolder(CSIDL_FONTS));
  String own = ProgramFontFolder();
  if (!own.empty()) AddFontFolder(own);
  bool segoe = FileExists(g_folders.front() + "segoeui.ttf");
  bool segoeLight = FileExists(g_folders.front() + "segoeuisl.ttf");

  static const PresetRow kRows[] = {
      {"P_SmallBold", nullptr, 9, "segoeui", "OpenSans-Regular"},
      {"P_Small", nullptr, 9, "segoeui", "OpenSans-Regular"},
      {"P_Tiny", nullptr, 7, "segoeui", "tahoma"},
      {"P_Tiny2", "P_Tiny", 7, nullptr, nullptr},
      {"P_Normal", nullptr, 11, "segoeui", "OpenSans-Regular"},
      {"P_NormalLight", "P_Normal", 11, nullptr, nullptr},
      {"P_NormalBold", nullptr, 11, "segoeui", "OpenSans-Regular"},
      {"P_Large", "P_Normal", 13, nullptr, nullptr},
      {"P_LargeBold", "P_NormalBold", 13, nullptr, nullptr},
      {"P_TitleBar", nullptr, 11, "segoeui", "OpenSans-Regular"},
      {"P_LargeTitleBar", "P_TitleBar", 13, nullptr, nullptr},
      {"P_DigitWheel", nullptr, 18, "OpenSans-CondLight", "OpenSans-CondLight"},
      {"P_Monospaced", nullptr, 11, "consola", "lucon"},
      {"P_CVGlyphs", nullptr, 16, "CVGlyphsEx.cvfont", "CVGlyphsEx.cvfont"},
      {"P_WebSymbols", nullptr, 16, "WebSymbols-Regular.otf", "WebSymbols-Regular.otf"},
  };
  for (const PresetRow& r : kRows) {
    auto* f = new TQuickFont();
    // Copies the base preset's settings, name included; the height and the adjustments below then
    // override them.
    if (r.Base) f->SetName(r.Base);
    String file = r.SegoeFile ? (segoe ? r.SegoeFile : r.OtherFile) : String();
    String name = r.Name;
    f->SetHeight(r.Height);
    if (name == "P_SmallBold") {
      f->SetWeight(0.65f);
      f->XSpacing = 0.65;
    } else if (name == "P_Small") {
      f->SetWeight(0.1f);
      f->XSpacing = segoe ? 0.1 : 0.3;
    } else if (name == "P_Tiny") {
      f->SetSharpness(1.5f);
      f->SetAspect(0.8f);
      f->SetWeight(segoe ? 1.0f : 0.7f);
      f->XSpacing = segoe ? 2.0 : 1.7;
    } else if (name == "P_Tiny2") {
      f->SetAspect(0.9f);
    } else if (name == "P_Normal") {
      if (!segoe) {
        f->SetWeight(-0.075f);
        f->SetAspect(0.96f);
      }
    } else if (name == "P_NormalLight") {
      if (segoeLight) {
        // Replaces the file inherited from P_Normal; without this font, a negative weight and
        // tighter spacing thin the normal one.
        file = "segoeuisl";
      } else {
        f->SetWeight(-0.2f);
        f->XSpacing = -0.2;
      }
    } else if (name == "P_NormalBold" || name == "P_TitleBar") {
      f->SetWeight(0.5f);
      f->XSpacing = 0.5;
      if (!segoe) f->SetAspect(0.96f);
    } else if (name == "P_DigitWheel") {
      f->SetWeight(0.2f);
      f->XSpacing = 0.2;
    } else if (name == "P_CVGlyphs" || name == "P_WebSymbols") {
      f->SetRenderFlags(f->RenderFlags() | (name == "P_CVGlyphs" ? 0x20 : 0x120));
      f->SetFilter(QFF_Sharper);
      f->SetHinting(QFH_Internal);
    }
    // Gives the row its own name in place of the base's. An empty file keeps the file copied from
    // the base.
    f->SetNameAndFile(name, file.empty() ? String() : ResolveFontFile(file));
    AddPreset(f);
  }
}

void DoneQuickFonts() {
  if (g_initialised)
    for (TQuickFont* f : g_presets) delete f;
  g_initialised = false;
  g_presets.clear();
  g_folders.clear();
}

namespace {
// Declared after the lists it clears, so at exit it is destroyed before them and they are still
// alive when DoneQuickFonts runs.
struct QuickFontUnit {
  ~QuickFontUnit() { DoneQuickFonts(); }
} g_quickFontUnit;
}  // namespace

// ---- TQuickFont -------------------------------------------------------------

TQuickFont::TQuickFont() {
  // Must come before ResetDefaults, which takes the path of the default font from the first
  // folder.
  InitQuickFonts();
  FParams.Reserved = 0;
  ResetDefaults();
}

// The constructor leaves the name "arial"; the empty name set here makes InheritFont take over a
// whole VCL font and not just its colour.
TQuickFont* TQuickFont::CreateUnnamed() {
  auto* f = new TQuickFont();
  f->FName.clear();
  return f;
}

TQuickFont::~TQuickFont() { ReleaseFont(); }

void TQuickFont::ReleaseFont() {
  if (FFont) FFont->Release();
  FFont = nullptr;
}

void TQuickFont::ResetDefaults() {
  FName = "arial";
  FFontFile = (g_folders.empty() ? String() : g_folders.front()) + "arial" + ".ttf";
  FParams.Height = 16;  // Size 12
  FParams.Aspect = 1;
  FParams.Weight = 0;
  FParams.WeightAspect = 0;
  FParams.Italic = 0;
  FParams.Sharpness = 1;
  FParams.Filter = QFF_Default;
  FParams.Hinting = QFH_Default;
  XSpacing = 0;
  YSpacing = 1.0;
  MaxXSpacing = 8.0;
  // Marks the colour as not chosen, which lets InheritFont fill it in.
  FColor = -1;
  Changed();
}

// Leaves the colour alone and does not share the cached object; the copy is marked dirty and
// acquires its own.
void TQuickFont::AssignSettings(const TQuickFont* Source) {
  if (!Source || Source == this) return;
  FName = Source->FName;
  FFontFile = Source->FFontFile;
  FParams = Source->FParams;
  XSpacing = Source->XSpacing;
  YSpacing = Source->YSpacing;
  MaxXSpacing = Source->MaxXSpacing;
  YOffset = Source->YOffset;
  Changed();
}

void TQuickFont::AssignFont(const TQuickFont* Source) {
  if (!Source) return;
  // Copied first, so an OnChange handler called from AssignSettings already sees the new colour.
  FColor = Source->FColor;
  AssignSettings(Source);
}

void TQuickFont::InheritFont(const TFont* Font) {
  if (!Font) return;
  if (FName.empty())
    ConvertVCLFont(Font);
  else if (FColor == -1)
    FColor = Font->Color();
}

void TQuickFont::ConvertVCLFont(const TFont* Font) {
  ResetDefaults();
  SetName(Font->Name());
  SetSize((Single)Font->Size());
  SetHeight((Single)std::abs(Font->Height()));
  bool bold = Font->Style().Contains(fsBold);
  if (bold)
    SetWeight(0.33333334f);
  else
    SetAspect(0.96f);
  if (Font->Style().Contains(fsItalic)) SetItalic(0.5f);
  Integer h = (Integer)FParams.Height;
  // A reference to FName, so it changes with SetName; the chain reads it only before the one
  // SetName it may run. A preset chosen there replaces the height, weight and aspect set above:
  // Tahoma at 12 becomes P_Normal with height 11, while Segoe UI at 12 keeps its own font at
  // height 13.
  const String& n = FName;
  if (n == "Tahoma" && h == 9 && bold)
    SetName("P_SmallBold");
  else if (n == "Tahoma" && h <= 10)
    SetName("P_Small");
  else if ((n == "Tahoma" && h <= 12) || n == "MS Sans Serif")
    SetName("P_Normal");
  else if (n == "Arial" && h <= 12 && bold)
    SetName("P_NormalBold");
  else {
    if (n == "Segoe UI") SetName("segoeui");
    if (h == 10)
      SetHeight(9);
    else if (h == 12)
      SetHeight(13);
  }
  FColor = Font->Color();
}

void TQuickFont::SetName(const String& Value) {
  // Presets win over font files, and a match brings all of the preset's settings, not just its
  // file.
  Integer p = FindPreset(Value);
  if (p >= 0) {
    AssignSettings(g_presets[(size_t)p]);
    return;
  }
  String f;
  Byte found = 0;
  // With no match in the font lookup, the name itself serves as the file name.
  if (FindFontFile(Value, 0, f, found) == 0) f = Value;
  if (!f.empty()) {
    f = ResolveFontFile(f);
    if (f != FFontFile) {
      FFontFile = f;
      Changed();
    }
  }
  FName = Value;
}

void TQuickFont::SetNameAndFile(const String& AName, const String& File) {
  if (!File.empty() && File != FFontFile) {
    FFontFile = File;
    Changed();
  }
  FName = AName;
}

// Drops the sign and limits the value to 1 through 1000, so -13 gives 13 and 0 gives 1. An
// unchanged height does not dirty the cached font.
void TQuickFont::SetHeight(Single Value) {
  Single v = std::fabs(Value);
  if (!(v >= 1)) v = 1;  // NaN too
  if (v > 1000) v = 1000;
  if (v != FParams.Height) {
    FParams.Height = v;
    Changed();
  }
}

void TQuickFont::SetSize(Single Value) { SetHeight(Value * (4.0f / 3.0f)); }

void TQuickFont::SetFilter(TQFFilter Value) { SetShape(FParams.Filter, (Word)Value); }
void TQuickFont::SetHinting(TQFHinting Value) { SetShape(FParams.Hinting, (Word)Value); }
void TQuickFont::SetRenderFlags(Integer Value) { SetShape(FParams.RenderFlags, Value); }

void TQuickFont::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  // The colour is not part of the cached font's parameters, so listeners are told without dirtying
  // the font.
  DoChange();
}

Cardinal TQuickFont::GetColorPixel() const { return SwapRBOpaque(FColor); }

bool TQuickFont::IsHeightStored() const { return FindPreset(FName) < 0; }

void TQuickFont::Changed() {
  // Set before the event, so a handler that measures text gets the new font.
  FDirty = true;
  if (OnChange.Assigned()) OnChange(this);
}

void TQuickFont::DoChange() {
  if (OnChange.Assigned()) OnChange(this);
}

void TQuickFont::AcquireCachedFont() {
  ReleaseFont();
  if (TFontCacheAcquireFont acquire = FontCacheEntries().AcquireFont) FFont = acquire(FFontFile.c_str(), &FParams);
  // Cleared even when no font was acquired, so a failure is not retried until a setting changes.
  FDirty = false;
}

// The result still belongs to this object and must not be kept across a setting change, since the
// next call may release it.
IFontCacheFont* TQuickFont::CachedFont() {
  if (FDirty) AcquireCachedFont();
  return FFont;
}

TFontCacheMetrics TQuickFont::GetMetrics() {
  // Without a cached font the metrics stay zero, and so do the values derived from them.
  TFontCacheMetrics m{};
  if (IFontCacheFont* f = CachedFont()) f->GetMetrics(&m);
  return m;
}

Single TQuickFont::GetXHeight() { return GetMetrics().Words[QFM_XHeight].S; }
Single TQuickFont::GetLineHeight() { return GetMetrics().Words[QFM_LineHeight].S; }
Integer TQuickFont::GetLineSpacing() {
  return (Integer)std::nearbyint(GetMetrics().Words[QFM_LineHeight].S * YSpacing);
}

Integer TQuickFont::GetCenteredLineHeight() {
  TFontCacheMetrics m = GetMetrics();
  // A baseline of 12 and an x-height of 7 give 16.
  return 2 * m.Words[QFM_Baseline].I - (Integer)std::nearbyint(m.Words[QFM_XHeight].S) - 1;
}

Integer QuickFontMarkSize(Single XHeight, Single Factor) {
  auto m0 = (Integer)std::nearbyint(XHeight);
  auto m1 = (Integer)std::nearbyint(XHeight * 2.5 * Factor);
  // Forces the difference from the rounded x-height to be odd. At factor 1, an x-height of 8 gives
  // 20, a difference of 12 that becomes 13, and so 21; an x-height of 7 gives 18, whose difference
  // of 11 stays.
  return m0 + ((m1 - m0) | 1);
}

Integer TQuickFont::GetMarkSize(Single Factor) { return QuickFontMarkSize(GetXHeight(), Factor); }

// The request works both ways: measuring callers read the resulting box from its edges afterwards.
// On false it is unchanged.
bool TQuickFont::Render(TFontCacheRequest& Request) {
  IFontCacheFont* f = CachedFont();
  if (!f) return false;
  f->Render(&Request);
  return true;
}

void TQuickFont::Measure(const std::u16string& Text, Integer Flags, TQFRect& Box) {
  // A caller that names no kind of box gets the layout box. The pixel pointer stays null because
  // this path only measures.
  if (!(Flags & QFR_Measure)) Flags |= QFR_LayoutBox;
  Flags = (Flags & (Integer)0xFFFFD204u) | QFR_MeasureOnly;
  TFontCacheRequest r{};
  r.Left = 0;
  r.Top = 0;
  r.Right = kMeasureBox;
  r.Bottom = kMeasureBox;
  r.Text = Text.c_str();
  r.Flags = Flags;
  r.XSpacing = XSpacing;
  r.YSpacing = YSpacing;
  r.MaxXSpacing = MaxXSpacing;
  Box = TQFRect{};
  if (Render(r)) Box = TQFRect{r.Left, r.Top, r.Right, r.Bottom};
}

void TQuickFont::MeasureTextF(const std::u16string& Text, Double& Width, Double& Height, Integer Flags,
                              Integer Options) {
  TQFRect b;
  Measure(Text, Flags, b);
  // The text is laid out from 0, so option bit 1 counts the gap before the box: a box from 2 to 50
  // gives 50 with it and 48 without.
  Width = (Options & 1) ? b.Right : b.Right - b.Left;
  Height = b.Bottom - b.Top;
}

void TQuickFont::MeasureTextF(const String& Text, Double& Width, Double& Height, Integer Flags, Integer Options) {
  MeasureTextF(Utf8ToUtf16(Text), Width, Height, Flags, Options);
}

void TQuickFont::MeasureText(const String& Text, Integer& Width, Integer& Height, Integer Flags) {
  TQFRect b;
  Measure(Utf8ToUtf16(Text), Flags, b);
  // The width leans upwards so that a fraction gets its own pixel: 12.2 gives 13, while a height
  // of 12.2 gives 12.
  Width = (Integer)std::nearbyint(b.Right + 0.49999999999999994);
  Height = (Integer)std::nearbyint(b.Bottom);
}

// Rect is the layout box on entry and the measured box on return; without a cached font it keeps
// its value, unlike the box in Measure, which is emptied.
void TQuickFont::GetCharPositions(const std::u16string& Text, TQFCharPos* Positions, TQFRect& Rect, Integer Flags) {
  TFontCacheRequest r{};
  r.Left = Rect.Left;
  r.Top = Rect.Top;
  r.Right = Rect.Right;
  r.Bottom = Rect.Bottom;
  r.Text = Text.c_str();
  if (!(Flags & QFR_Measure)) Flags |= QFR_LayoutBox;
  r.Flags = Flags | QFR_Positions | QFR_MeasureOnly;
  r.XSpacing = XSpacing;
  r.YSpacing = YSpacing;
  r.MaxXSpacing = MaxXSpacing;
  r.CharPos = Positions;
  if (Render(r)) Rect = TQFRect{r.Left, r.Top, r.Right, r.Bottom};
}
