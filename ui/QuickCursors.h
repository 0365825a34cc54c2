// The program's mouse cursors, drawn from glyphs of the cursor font with an
// outline, an optional soft shadow and a fill, sized by the system cursor
// size or the "Cursors PPI" setting.
#pragma once
#include "graphics/DIBmp.h"
#include "graphics/QuickFont.h"
#include "vcl/Controls.h"
#include "win/Windows.h"

// Index that is not registered with the screen: the caller owns the cursor.
constexpr Integer kUnregisteredCursor = 2147483647;

struct TProgramCursorGlyph {
  Integer Number;
  char16_t Glyph;  // 0: the number keeps the platform's cursor
};
// Numbers 200..213 and -22..0; the glyph of 0 follows InputDeviceType.
extern const TProgramCursorGlyph ProgramCursorGlyphs[37];

// Fixed at the first MakeFontCursor (width, height); 0 before.
extern Integer CursorSize[2];
// The shared cursor font (nil before first use).
extern TQuickFont* CursorFont;

// Draws Glyph as a cursor (Colour 0x00BBGGRR, -1 white; Font nil: the
// cursor font) and registers it as the screen's cursor Index unless Index
// is kUnregisteredCursor. A given font keeps the settings of the call.
HCURSOR MakeFontCursor(char16_t Glyph, Integer Index, Integer Colour, TQuickFont* Font);
void CreateProgramCursors();
void FreeProgramCursors();
// A cursor of Width x Height from the surface's straight-alpha pixels.
HCURSOR DIBToCursor(TDIB* Surface, Integer Width, Integer Height, TPoint HotSpot);
// The glyph height for a cursor size: half the smaller side, 16..64.
Integer CursorGlyphHeight(Integer Width, Integer Height);
// The cursor size for "Cursors PPI" and the system's cursor size.
void CursorSizeFor(Integer CursorsPPI, Integer SystemW, Integer SystemH, Integer& W, Integer& H);

// Start-up (after CreateDispMetrics, which builds the set once the
// settings are read) and shutdown.
void InitQuickCursors();
void DoneQuickCursors();
