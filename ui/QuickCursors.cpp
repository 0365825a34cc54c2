/*
 * Draws glyphs of a cursor font into a scratch bitmap and turns the pixels into Windows cursors.
 * CreateProgramCursors walks the glyph table and hands each drawable entry to MakeFontCursor,
 * which measures, paints and converts it through DIBToCursor, then registers the handle with the
 * screen. CursorSize and CursorFont are shared by these calls and filled on first use. The size is
 * never recomputed, so the display settings must be read before the first cursor is made.
 */
#include "ui/QuickCursors.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/AllTools.h"
#include "foundation/WinTools.h"
#include "graphics/QuickFont_Def.h"
#include "ui/QuickDispMetrics.h"
#include "ui/TouchTools.h"
#include "vcl/Forms.h"

const TProgramCursorGlyph ProgramCursorGlyphs[37] = {
    {200, u'C'}, {201, u'D'}, {202, u'E'}, {203, u'F'}, {204, 0},    {205, u'V'}, {206, u'm'}, {207, u'W'},
    {208, u'Q'}, {209, u'R'}, {210, u'P'}, {211, u't'}, {212, u'u'}, {213, u'v'}, {-22, u'M'}, {-21, u'U'},
    {-20, u'R'}, {-19, 0},    {-18, u'l'}, {-17, 0},    {-16, u's'}, {-15, u'J'}, {-14, u'I'}, {-13, u'q'},
    {-12, u'n'}, {-11, 0},    {-10, u'P'}, {-9, u'G'},  {-8, u'O'},  {-7, u'H'},  {-6, u'N'},  {-5, 0},
    {-4, 0},     {-3, u'A'},  {-2, u'Z'},  {-1, 0},     {0, u'Z'},
};

Integer CursorSize[2] = {0, 0};
TQuickFont* CursorFont = nullptr;

namespace {
bool g_cursorsBuilt = false;
// Just under one half: added before RoundNearest, it pushes fractions up, so 14.2 becomes 15,
// while 0 stays 0.
constexpr double kHalfDown = 0.49999999999999994;
constexpr Integer kDrawFlags = 0x28008;
constexpr Integer kFillFlags = 0x8008;
constexpr Integer kMeasureFlags = 0x2A8008;

Integer RoundNearest(double X) { return (Integer)std::nearbyint(X); }

void SetUpCursorFont(TQuickFont* F) {
  String path = ResolveFontFile("CVCursors.cvfont");
  if (path != F->FontFile()) F->SetNameAndFile(F->Name(), path);
  F->SetRenderFlags(F->RenderFlags() | 0x20);
  F->SetWeightAspect(1.0f);
  F->SetHeight(16);
  F->SetHinting(QFH_Internal);
}

// The glyph's bounds from one measure request with the flags as given.
TQFRect MeasureGlyph(TQuickFont* F, const char16_t* Text) {
  TFontCacheRequest r{};
  // The huge box leaves the glyph room; Render then replaces the rectangle with the real bounds.
  // On failure the caller gets an all-zero rectangle, which still leads to a 16 x 16 cursor.
  r.Right = 1048576;
  r.Bottom = 1048576;
  r.Text = Text;
  r.Flags = kMeasureFlags;
  r.XSpacing = F->XSpacing;
  r.YSpacing = F->YSpacing;
  r.MaxXSpacing = F->MaxXSpacing;
  if (!F->Render(r)) return TQFRect{};
  return TQFRect{r.Left, r.Top, r.Right, r.Bottom};
}
}  // namespace

void CursorSizeFor(Integer CursorsPPI, Integer SystemW, Integer SystemH, Integer& W, Integer& H) {
  W = SystemW;
  H = SystemH;
  // A setting below 96 keeps the system size. Otherwise the cursor is square, with 32 pixels at 96
  // PPI, so 144 gives 48.
  if (CursorsPPI >= 96) W = H = (Integer)((int64_t)CursorsPPI * 32 / 96);
}

Integer CursorGlyphHeight(Integer Width, Integer Height) {
  // A 48 pixel side gives 24, and 200 gives 100, clamped to 64. A negative side wraps to a huge
  // unsigned number and also ends at 64.
  const int64_t c = ((int64_t)(uint32_t)std::min(Width, Height) * 16) >> 5;
  return (Integer)std::clamp<int64_t>(c, 16, 64);
}

HCURSOR DIBToCursor(TDIB* Surface, Integer Width, Integer Height, TPoint HotSpot) {
  struct {
    BITMAPINFOHEADER Header;
    RGBQUAD Colours[2];  // the mask's black and white
  } bi{};
  bi.Header.biSize = sizeof(BITMAPINFOHEADER);
  bi.Header.biWidth = Width;
  // Negative height makes the rows run top-down, so row y starts at y * Width * 4 in the copy
  // below.
  bi.Header.biHeight = -Height;
  bi.Header.biPlanes = 1;
  bi.Header.biBitCount = 1;
  bi.Colours[1] = RGBQUAD{255, 255, 255, 0};
  const auto* info = reinterpret_cast<const BITMAPINFO*>(&bi);
  void* maskBits = nullptr;
  HBITMAP mask = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &maskBits, nullptr, 0);
  bi.Header.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP colour = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HCURSOR cursor = nullptr;
  if (colour && bits) {
    const Integer w = std::min(Width, Surface->Width), h = std::min(Height, Surface->Height);
    // Copies only the overlap of the surface and the cursor, so neither buffer is overrun when
    // their sizes differ.
    for (Integer y = 0; y < h; ++y)
      std::memcpy((uint8_t*)bits + (size_t)y * Width * 4, Surface->GetRowAddress(y), (size_t)w * 4);
    ICONINFO icon{FALSE, (DWORD)HotSpot.X, (DWORD)HotSpot.Y, mask, colour};
    cursor = CreateIconIndirect(&icon);
  }
  // CreateIconIndirect makes its own copies of both bitmaps, so they are deleted here whether or
  // not it succeeded.
  if (mask) DeleteObject(mask);
  if (colour) DeleteObject(colour);
  return cursor;
}

HCURSOR MakeFontCursor(char16_t Glyph, Integer Index, Integer Colour, TQuickFont* Font) {
  CreateScratchDIBPool();
  if (CursorSize[0] == 0) {
    CursorSizeFor(DispMetricsPPISettings[3], GetSystemMetrics(SM_CXCURSOR), GetSystemMetrics(SM_CYCURSOR),
                  CursorSize[0], CursorSize[1]);
  }
  if (!Font) {
    if (!CursorFont) {
      CursorFont = TQuickFont::Create();
      SetUpCursorFont(CursorFont);
    }
    Font = CursorFont;
  }
  BOOL shadowOn = FALSE;
  SystemParametersInfo(SPI_GETCURSORSHADOW, 0, &shadowOn, 0);
  const Integer s = shadowOn ? 1 : 0;
  // The outline weight is set before measuring, so the bounds include the thick outline and not
  // just the thinner fill.
  Font->SetWeight(1.25f);
  Font->SetFilter(QFF_None);
  Font->SetHeight((Single)CursorGlyphHeight(CursorSize[0], CursorSize[1]));

  const char16_t text[2] = {Glyph, 0};
  const TQFRect b = MeasureGlyph(Font, text);
  // Shifts the glyph so its left and top edges fall inside the bitmap. With Left -1.3 and no
  // shadow, gx is 2; a shadow adds one more pixel here and four to the width and height.
  const Integer gx = s + RoundNearest(kHalfDown - b.Left);
  const Integer gy = s + RoundNearest(kHalfDown - b.Top);
  const Integer w = RoundNearest(b.Right + kHalfDown) + gx + 4 * s;
  const Integer h = RoundNearest(b.Bottom + kHalfDown) + gy + 4 * s;
  // A square side rounded up to a multiple of 16. With gx 2 and Right 14.2 the width is 15 + 2 =
  // 17, so n is 32. CursorSize affects this only through the glyph height.
  const Integer n = std::max<Integer>((std::max(w, h) + 15) / 16 * 16, 16);

  TDIB* d = AcquireScratchDIB(n, n, true);
  const TRect whole{0, 0, n, n};
  d->FillRect(whole, 0, 256);
  const std::u16string glyph(1, Glyph);
  // The shadow goes down first so that the outline and fill cover it. Two faint copies, the second
  // moved 2 right and 1 down, are blurred together twice.
  if (s) {
    TQFRect r{(double)gx, (double)gy, (double)n, (double)n};
    d->DrawTextF(Font, glyph, r, kDrawFlags, 0xFF000000, 64);
    r = TQFRect{(double)gx + 2, (double)gy + 1, (double)n + 2, (double)n + 1};
    d->DrawTextF(Font, glyph, r, kDrawFlags, 0xFF000000, 64);
    d->BoxBlur(whole, TPoint{3, 3}, TPoint{1, 1});
    d->BoxBlur(whole, TPoint{3, 3}, TPoint{1, 1});
  }
  TQFRect r{(double)gx, (double)gy, (double)n, (double)n};
  d->DrawTextF(Font, glyph, r, kDrawFlags, 0xFF000000, 256);
  // Without the extra weight the fill is narrower than the black glyph beneath, which leaves a
  // black rim showing.
  Font->SetWeight(0);
  Font->SetFilter(QFF_Sharper);
  r = TQFRect{(double)gx, (double)gy, (double)n, (double)n};
  d->DrawTextF(Font, glyph, r, kFillFlags, SwapRBOpaque(Colour == -1 ? 0xFFFFFF : Colour & 0xFFFFFF), 256);
  // DIBToCursor expects straight alpha, so this must follow the last drawing step.
  d->UnpremultiplyRect(whole);
  // The hot spot is the glyph's own origin, one pixel lower, and moves with gx and gy when a
  // shadow is present.
  HCURSOR handle = DIBToCursor(d, n, n, TPoint{gx, gy + 1});
  ReleaseScratchDIB(d);
  if (Index != kUnregisteredCursor && Screen) Screen->SetCursors(Index, handle);
  return handle;
}

void CreateProgramCursors() {
  for (const TProgramCursorGlyph& g : ProgramCursorGlyphs) {
    char16_t glyph = g.Glyph;
    // The table's glyph for number 0 is replaced here, so editing that entry doesn't change the
    // default pointer.
    if (g.Number == 0) glyph = InputDeviceType != 0 ? u'u' : u'Z';
    if (glyph) MakeFontCursor(glyph, g.Number, -1, nullptr);
  }
}

void FreeProgramCursors() {
  if (!Screen) return;
  for (const TProgramCursorGlyph& g : ProgramCursorGlyphs)
    if (g.Glyph && g.Number != 0) Screen->SetCursors(g.Number, nullptr);
}

// The hook is in place before the program's start-up runs CreateDispMetrics.
struct TQuickCursorsHook {
  TQuickCursorsHook() { CreateProgramCursorsHook = CreateProgramCursors; }
} QuickCursorsHook;

void InitQuickCursors() {
  CreateProgramCursorsHook = CreateProgramCursors;
  // The flag records a build made by this function, not one made through the hook, and
  // DoneQuickCursors releases the set and the font only when it is set.
  if (g_cursorsBuilt) return;
  CreateProgramCursors();
  g_cursorsBuilt = true;
}

void DoneQuickCursors() {
  if (g_cursorsBuilt) {
    FreeProgramCursors();
    delete CursorFont;
    CursorFont = nullptr;
    g_cursorsBuilt = false;
  }
  // Clears the hook only if it still points here, leaving a replacement installed by other code
  // alone.
  if (CreateProgramCursorsHook == CreateProgramCursors) CreateProgramCursorsHook = nullptr;
}
