// TQuickFont, the program's font: a font file and the shape parameters with
// which the font-cache library renders it. The font object is acquired
// lazily, again after every change of file or shape. Presets ("P_Normal",
// "P_SmallBold", ...) set every parameter at once.
#pragma once
#include <string>
#include <vector>

#include "graphics/QuickFont_Def.h"
#include "vcl/Delegate.h"
#include "vcl/Graphics.h"
#include "vcl/SysObject.h"
#include "vcl/SysTypes.h"

class TQuickFont : public TPersistent {
 public:
  TQuickFont();
  ~TQuickFont() override;
  TQuickFont(const TQuickFont&) = delete;
  TQuickFont& operator=(const TQuickFont&) = delete;

  static TQuickFont* Create() { return new TQuickFont(); }
  // As Create, with Name emptied: Loaded then takes the VCL font.
  static TQuickFont* CreateUnnamed();

  void ResetDefaults();
  void AssignSettings(const TQuickFont* Source);  // all but Color
  void AssignFont(const TQuickFont* Source);      // Color, then the settings
  void InheritFont(const TFont* Font);
  void ConvertVCLFont(const TFont* Font);

  // ---- properties ----
  const String& Name() const { return FName; }
  void SetName(const String& Value);
  const String& FontFile() const { return FFontFile; }
  const TFontCacheParams& Params() const { return FParams; }
  Single Height() const { return FParams.Height; }
  void SetHeight(Single Value);
  Single Size() const { return FParams.Height / (4.0f / 3.0f); }
  void SetSize(Single Value);
  Single Aspect() const { return FParams.Aspect; }
  void SetAspect(Single Value) { SetShape(FParams.Aspect, Value); }
  Single Weight() const { return FParams.Weight; }
  void SetWeight(Single Value) { SetShape(FParams.Weight, Value); }
  Single WeightAspect() const { return FParams.WeightAspect; }
  void SetWeightAspect(Single Value) { SetShape(FParams.WeightAspect, Value <= 0 ? 0.0f : Value); }
  Single Italic() const { return FParams.Italic; }
  void SetItalic(Single Value) { SetShape(FParams.Italic, Value); }
  Single Sharpness() const { return FParams.Sharpness; }
  void SetSharpness(Single Value) { SetShape(FParams.Sharpness, Value); }
  TQFFilter Filter() const { return (TQFFilter)FParams.Filter; }
  void SetFilter(TQFFilter Value);
  TQFHinting Hinting() const { return (TQFHinting)FParams.Hinting; }
  void SetHinting(TQFHinting Value);
  Integer RenderFlags() const { return FParams.RenderFlags; }
  void SetRenderFlags(Integer Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  // Color as an opaque pixel (R and B swapped, alpha 255).
  Cardinal GetColorPixel() const;
  // Plain fields: no notification.
  Double XSpacing = 0;
  Double YSpacing = 1.0;
  Double MaxXSpacing = 8.0;
  Double YOffset = 0;  // positive moves the text down
  TNotifyEvent OnChange;

  // Whether the shape properties go into a form stream: only when Name is
  // not a preset's.
  bool IsHeightStored() const;
  // The preset builder's: Name as given and, when File is not empty, the
  // font file, without looking Name up.
  void SetNameAndFile(const String& AName, const String& File);
  bool Dirty() const { return FDirty; }

  void Changed();
  void DoChange();

  // ---- font object and metrics ----
  void AcquireCachedFont();
  // The font object (acquired first when dirty); nil without the library.
  IFontCacheFont* CachedFont();
  Single GetXHeight();
  Single GetLineHeight();
  Integer GetLineSpacing();
  Integer GetCenteredLineHeight();
  Integer GetMarkSize(Single Factor);
  // Measuring in a 1048576 x 1048576 box at (0, 0). Options bit 0: Width is
  // the right edge alone.
  void MeasureTextF(const std::u16string& Text, Double& Width, Double& Height, Integer Flags, Integer Options = 0);
  void MeasureTextF(const String& Text, Double& Width, Double& Height, Integer Flags, Integer Options = 0);
  void MeasureText(const String& Text, Integer& Width, Integer& Height, Integer Flags);
  // Positions must hold one record per UTF-16 unit of Text.
  void GetCharPositions(const std::u16string& Text, TQFCharPos* Positions, TQFRect& Rect, Integer Flags);
  // Hands a filled request to the font object; false when there is none.
  bool Render(TFontCacheRequest& Request);

 private:
  // A shape field: stored and Changed when different.
  template <class T>
  void SetShape(T& Field, T Value) {
    if (Field == Value) return;
    Field = Value;
    Changed();
  }
  void ReleaseFont();
  void Measure(const std::u16string& Text, Integer Flags, TQFRect& Box);
  TFontCacheMetrics GetMetrics();

  IFontCacheFont* FFont = nullptr;
  bool FDirty = true;
  String FName;
  String FFontFile;
  TFontCacheParams FParams{};
  TColor FColor = -1;
};

// The mark size for an x-height: m0 = round(XHeight), m1 = round(XHeight x
// 2.5 x Factor), m0 + ((m1 - m0) or 1): always an odd step above m0.
Integer QuickFontMarkSize(Single XHeight, Single Factor);

// Loads the font-cache library and builds the presets once per process
// ("GlyphDepot DLL not found!" when the library is missing); later calls do
// nothing.
void InitQuickFonts();
// Index of the preset of that name (case ignored), else -1.
Integer FindPreset(const String& Name);
TQuickFont* GetPreset(Integer Index);
Integer PresetCount();
// Replaces a preset of the same name (case ignored) or appends; the list owns it.
void AddPreset(TQuickFont* Font);
// Appends Path with a trailing delimiter.
void AddFontFolder(const String& Path);
const std::vector<String>& FontFolders();
// The file of step 3 of SetName: ".ttf" added, the first folder put in
// front, else the name found in the folders from the last to the first.
String ResolveFontFile(const String& FileName);
// The unit's finalisation: presets destroyed, library unloaded, lists cleared.
void DoneQuickFonts();
