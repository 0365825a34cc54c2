// Fonts, brushes, pens, a minimal canvas over a device context, and the
// colour constants of the class library. The toolkit paints through its own
// raster surface; this canvas carries a DC, fills rectangles, draws lines
// and one-line text.
#pragma once
#include <mutex>

#include "vcl/Components.h"
#include "vcl/Types.h"
#include "win/WinDC.h"

// Colours: 0x00BBGGRR; system colours have the top byte 0xFF and the index below.
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
constexpr TColor clSystemColor = (TColor)0xFF000000;
constexpr TColor clScrollBar = clSystemColor | COLOR_SCROLLBAR;
constexpr TColor clBackground = clSystemColor | COLOR_BACKGROUND;
constexpr TColor clActiveCaption = clSystemColor | COLOR_ACTIVECAPTION;
constexpr TColor clInactiveCaption = clSystemColor | COLOR_INACTIVECAPTION;
constexpr TColor clMenu = clSystemColor | COLOR_MENU;
constexpr TColor clWindow = clSystemColor | COLOR_WINDOW;
constexpr TColor clWindowFrame = clSystemColor | COLOR_WINDOWFRAME;
constexpr TColor clMenuText = clSystemColor | COLOR_MENUTEXT;
constexpr TColor clWindowText = clSystemColor | COLOR_WINDOWTEXT;
constexpr TColor clCaptionText = clSystemColor | COLOR_CAPTIONTEXT;
constexpr TColor clActiveBorder = clSystemColor | COLOR_ACTIVEBORDER;
constexpr TColor clInactiveBorder = clSystemColor | COLOR_INACTIVEBORDER;
constexpr TColor clAppWorkSpace = clSystemColor | COLOR_APPWORKSPACE;
constexpr TColor clHighlight = clSystemColor | COLOR_HIGHLIGHT;
constexpr TColor clHighlightText = clSystemColor | COLOR_HIGHLIGHTTEXT;
constexpr TColor clBtnFace = clSystemColor | COLOR_BTNFACE;
constexpr TColor clBtnShadow = clSystemColor | COLOR_BTNSHADOW;
constexpr TColor clGrayText = clSystemColor | COLOR_GRAYTEXT;
constexpr TColor clBtnText = clSystemColor | COLOR_BTNTEXT;
constexpr TColor clInactiveCaptionText = clSystemColor | COLOR_INACTIVECAPTIONTEXT;
constexpr TColor clBtnHighlight = clSystemColor | COLOR_BTNHIGHLIGHT;
constexpr TColor cl3DDkShadow = clSystemColor | COLOR_3DDKSHADOW;
constexpr TColor cl3DLight = clSystemColor | COLOR_3DLIGHT;
constexpr TColor clInfoText = clSystemColor | COLOR_INFOTEXT;
constexpr TColor clInfoBk = clSystemColor | COLOR_INFOBK;
constexpr TColor clHotLight = clSystemColor | COLOR_HOTLIGHT;
constexpr TColor clMenuHighlight = clSystemColor | COLOR_MENUHILIGHT;
constexpr TColor clMenuBar = clSystemColor | COLOR_MENUBAR;

// The RGB value of a colour (system colours resolved; clNone and clDefault give black).
TColor ColorToRGB(TColor Color);

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
typedef TSet<TFontStyle> TFontStyles;
enum TFontPitch { fpDefault, fpVariable, fpFixed };
enum TFontQuality { fqDefault, fqDraft, fqProof, fqNonAntialiased, fqAntialiased, fqClearType, fqClearTypeNatural };
enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

// Base of fonts, brushes and pens: a change event.
class TGraphicsObject : public TPersistent {
 public:
  TNotifyEvent OnChange;

 protected:
  void Changed();
};

class TFont : public TGraphicsObject {
 public:
  TFont();
  void Assign(TPersistent* Source) override;
  const String& Name() const { return FName; }
  void SetName(const String& V);
  // Size in points; Height in pixels (negative: character height), related through PixelsPerInch.
  Integer Size() const;
  void SetSize(Integer V);
  Integer Height() const { return FHeight; }
  void SetHeight(Integer V);
  TColor Color() const { return FColor; }
  void SetColor(TColor V);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles V);
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch V);
  TFontQuality Quality() const { return FQuality; }
  void SetQuality(TFontQuality V);
  BYTE Charset() const { return FCharset; }
  void SetCharset(BYTE V);
  Integer PixelsPerInch = 96;
  bool operator==(const TFont& o) const;

 private:
  String FName = "Tahoma";
  Integer FHeight = -11;
  TColor FColor = clWindowText;
  TFontStyles FStyle;
  TFontPitch FPitch = fpDefault;
  TFontQuality FQuality = fqDefault;
  BYTE FCharset = 1;
};

class TBrush : public TGraphicsObject {
 public:
  void Assign(TPersistent* Source) override;
  TColor Color() const { return FColor; }
  void SetColor(TColor V);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle V);

 private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
};

class TPen : public TGraphicsObject {
 public:
  void Assign(TPersistent* Source) override;
  TColor Color() const { return FColor; }
  void SetColor(TColor V);
  Integer Width() const { return FWidth; }
  void SetWidth(Integer V);
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle V);

 private:
  TColor FColor = clBlack;
  Integer FWidth = 1;
  TPenStyle FStyle = psSolid;
};

// A canvas: a device context with a font, a brush and a pen.
class TCanvas : public TPersistent {
 public:
  TCanvas();
  ~TCanvas() override;
  HDC GetHandle();  // asks CreateHandle for one when none is set
  void SetHandle(HDC Value);
  bool HandleAllocated() const { return FHandle != nullptr; }
  TFont* Font() { return &FFont; }
  TBrush* Brush() { return &FBrush; }
  TPen* Pen() { return &FPen; }
  void FillRect(const TRect& Rect);
  // A one-pixel frame in the brush's colour.
  void FrameRect(const TRect& Rect);
  // Lines in the pen's colour, one pixel wide, each without its end point.
  void MoveTo(Integer X, Integer Y);
  void LineTo(Integer X, Integer Y);
  TRect ClipRect();
  // One line of UTF-8 text in the font's colour, its top-left corner at
  // (X, Y), over the layer's font rasteriser; the background is left alone.
  void TextOut(Integer X, Integer Y, const String& Text);
  Integer TextWidth(const String& Text);
  // The font's line height (0 when no face can draw it).
  Integer TextHeight(const String& Text);
  void Lock() { FLock.lock(); }
  void Unlock() { FLock.unlock(); }
  TNotifyEvent OnChange, OnChanging;

 protected:
  virtual void CreateHandle() {}

 private:
  HDC FHandle = nullptr;
  TFont FFont;
  TBrush FBrush;
  TPen FPen;
  std::recursive_mutex FLock;
};
