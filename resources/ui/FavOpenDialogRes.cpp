/*
 * Supplies dialog resources from code instead of a resource script: one function fills a dialog
 * template, the other paints button glyphs from character maps. For a glyph the folder and then
 * its mark are written into a pixel array, a disabled copy is derived from that array, and both
 * are set side by side in the bitmap.
 */
#include "resources/ui/FavOpenDialogRes.h"

#include "vcl/Graphics.h"
#include "vcl/SysUtils.h"

TDialogTemplate MyDlgoTemplate() {
  TDialogTemplate t;
  t.Style = WS_CHILD | WS_CLIPSIBLINGS | DS_CONTROL | DS_3DLOOK | DS_SETFONT;
  t.ExStyle = WS_EX_CONTROLPARENT;
  t.FontName = "MS Sans Serif";
  t.PointSize = 8;
  t.CX = 222;
  t.CY = 73;
  // In an Explorer-style file dialog a static with the id stc32 marks where the standard controls
  // go. It takes 48 of the 73 units, leaving 25 below it.
  t.Items.push_back(TDialogTemplateItem{"Static", stc32, SS_LEFT, 0, 0, 222, 48, ""});
  return t;
}

namespace {

// One glyph's size: the 7-pixel mark starts at x = 14 and ends it at 21, and the 12 folder rows
// start at y = 2 and end it at 14.
constexpr int kW = 21, kH = 14;
constexpr COLORREF kClear = 0xFF00FF;

// The folder, 15 x 12, drawn at (0, 2).
const char* const kFolder[] = {
    ".kkkkk.........",
    "kwyyyyk........",
    "kyyyyyykkkkkkk.",
    "kwwwwwwwwwwwwyk",
    "kwyyyyyyyyyyydk",
    "kwyyyyyyyyyyydk",
    "kwyyyyyyyyyyydk",
    "kwyyyyyyyyyyydk",
    "kwyyyyyyyyyyydk",
    "kwyyyyyyyyyyydk",
    "kdddddddddddddk",
    ".kkkkkkkkkkkkk.",
};
// The marks, 7 x 7, drawn at (14, 0) over the folder.
const char* const kPlus[] = {
    "..kkk..", "..kGk..", "kkkGkkk", "kGGGGGk", "kkkGkkk", "..kGk..", "..kkk..",
};
const char* const kCross[] = {
    "RR...RR", "RrR.RrR", ".RrRrR.", "..RrR..", ".RrRrR.", "RrR.RrR", "RR...RR",
};

// Values are COLORREFs, with red in the low byte: 0x40D0FF is red 255, green 208, blue 64. An
// unlisted letter gives the clear colour.
COLORREF Ink(char C) {
  switch (C) {
    case 'k': return 0x000000;
    case 'y': return 0x40D0FF;  // folder yellow
    case 'w': return 0xAAF0FF;  // its light edge
    case 'd': return 0x0080B0;  // its dark edge
    case 'G': return 0x00A000;
    case 'r': return 0x0000E0;
    case 'R': return 0x000080;
  }
  return kClear;
}

// Copies N rows to (X, Y). A dot leaves the pixel below as it is, so the folder shows through the
// mark's gaps. Pixels past the right or bottom edge are dropped; X and Y must not be negative, as
// that is not checked.
void Put(COLORREF (&P)[kH][kW], const char* const* Rows, int N, int X, int Y) {
  for (int r = 0; r < N; ++r)
    for (int c = 0; Rows[r][c]; ++c)
      if (Rows[r][c] != '.' && Y + r < kH && X + c < kW) P[Y + r][X + c] = Ink(Rows[r][c]);
}

}  // namespace

bool LoadFavGlyphs(TBitmap* Bitmap, const String& Name) {
  if (!Bitmap) return false;
  const bool add = SameText(Name, "FAVFOLD");
  if (!add && !SameText(Name, "FAVREMOV")) return false;
  COLORREF p[kH][kW];
  for (auto& row : p)
    for (COLORREF& c : row) c = kClear;
  // The folder's last row starts with a dot, so the bottom-left pixel keeps kClear, which the
  // glyphs' transparency relies on.
  Put(p, kFolder, 12, 0, 2);
  Put(p, add ? kPlus : kCross, 7, 14, 0);
  // Disabled: the darker pixels in the shadow colour over a highlight one
  // pixel down-right; the light ones go.
  COLORREF q[kH][kW];
  for (auto& row : q)
    for (COLORREF& c : row) c = kClear;
  auto dark = [&](int y, int x) {
    const COLORREF c = p[y][x];
    if (c == kClear) return false;
    // Brightness times 100, the weights adding up to 100. The dark edge gives 176 * 30 + 128 * 59
    // = 12832, below 16000, and counts as dark; the folder yellow gives 20626 and drops out.
    const int l = (int)(c & 0xFF) * 30 + (int)((c >> 8) & 0xFF) * 59 + (int)((c >> 16) & 0xFF) * 11;
    return l < 160 * 100;
  };
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (dark(y, x) && y + 1 < kH && x + 1 < kW) q[y + 1][x + 1] = 0xFFFFFF;
  // Must follow the highlight pass: inside a dark area the shadow then covers its neighbours'
  // highlights, and white remains only along the lower right edges.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (dark(y, x)) q[y][x] = 0x808080;
  Bitmap->SetSize(2 * kW, kH);
  HDC dc = Bitmap->GetCanvas()->GetHandle();
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      SetPixel(dc, x, y, p[y][x]);
      SetPixel(dc, kW + x, y, q[y][x]);
    }
  return true;
}
