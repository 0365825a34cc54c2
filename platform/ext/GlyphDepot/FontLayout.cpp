// Layout, measuring and drawing of one render request.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "GlyphDepotFonts.h"

namespace glyphdepot {

namespace {

enum : Integer {
  kAlignMask = 0x3,
  kVertMask = 0x38,
  kEllipsisEnd = 0x40,
  // Read only when kEllipsisEnd or kEllipsisMiddle is set as well: with End it puts the ellipsis
  // first, and Middle overrides it.
  kEllipsisStartBit = 0x80,
  kEllipsisMiddle = 0x100,
  kWrapAnywhere = 0x400,
  kWrapWords = 0x800,
  kFitWidth = 0x2000,
  // Has an effect only together with kFitWidth, and only on lines that end by wrapping.
  kJustify = 0x4000,
  kCaptionAsIs = 0x8000,
  kThicken = 0x20000,
  kKeepInside = 0x2000000,
  kEditing = 0x4000000,
};

enum class Kind : uint8_t { Glyph, Break, Hidden };

// One per UTF-16 unit of the text, so a unit's index is also its text index and its CharPos index.
// Units that draw nothing stay in the list as Hidden for that reason.
struct Unit {
  uint32_t Code = 0;
  Kind K = Kind::Hidden;
  bool Underline = false;
  bool Blank = false;
  uint8_t WeightStep = 0;
  // 256 is full opacity, so scaling by it is exact.
  Integer Opacity = 256;
  GlyphInfo G;
  Double Kern = 0;             // with the paragraph's glyph before
  Double Left = 0, Right = 0;  // within the line, before alignment
};

// A glyph placed on a line: a unit's or the ellipsis.
struct Item {
  int UnitIndex;  // -1 for the ellipsis
  GlyphInfo G;
  Double X;
  uint8_t WeightStep;
  Integer Opacity;
  bool Underline;
};

// Item positions and Width are relative to X0, which Place fills in along with Top.
struct Line {
  size_t Begin = 0, End = 0;  // units [Begin, End)
  bool ParagraphEnd = true;
  Double Width = 0;
  Double X0 = 0, Top = 0;
  std::vector<Item> Items;
};

bool Finite(Double V, Double Limit) { return std::isfinite(V) && std::fabs(V) <= Limit; }

// Serves a single request and holds only references to the font and the request, so both must
// outlive it. The request's rectangle and positions are written in WriteBack alone; earlier steps
// rely on the original rectangle.
class Layout {
 public:
  Layout(FontObject& Font, TFontCacheRequest& R) : F(Font), Q(R) {}
  Integer Run();

 private:
  void Decode();
  void BreakLines();
  void PlaceLine(Line& L, Double Spacing, Double BlankExtra);
  void FitLine(Line& L);
  void Ellipsize(Line& L);
  Double Width() const { return Q.Right - Q.Left; }
  void Place();
  void Draw();
  void Blit(const GlyphImage& Img, Integer X, Integer Y, Integer Opacity);
  void FillBar(Double X0, Double X1, Integer Y, Integer H, Integer Opacity);
  void WriteBack();

  FontObject& F;
  TFontCacheRequest& Q;
  Integer Flags = 0;
  bool SingleLine = false;
  std::vector<Unit> Units;
  std::vector<Line> Lines;
  Double LineHeight = 0, LineAdvance = 0;
  Integer Baseline = 0;
  Double InkL = 0, InkT = 0, InkR = 0, InkB = 0;
  bool HasInk = false;
  Integer ClipL = 0, ClipT = 0, ClipR = 0, ClipB = 0;
  // Units carry 1 to 256, so -1 makes the first Blit build the table.
  Integer AlphaOpacity = -1;  // the opacity Alpha was made for
  uint16_t Alpha[256] = {};
};

void Layout::Decode() {
  const char16_t* t = Q.Text;
  size_t n = 0;
  while (t[n]) ++n;
  // New units start as Hidden, so each branch below that just continues drops its character from
  // the drawing.
  Units.resize(n);
  uint8_t weight = 0;
  Integer opacity = 256;
  bool underlineNext = false;
  for (size_t i = 0; i < n; ++i) {
    Unit& u = Units[i];
    char16_t c = t[i];
    u.WeightStep = weight;
    u.Opacity = opacity;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && t[i + 1] >= 0xDC00 && t[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      u.Code = 0x10000 + ((uint32_t)(c - 0xD800) << 10) + (t[i + 1] - 0xDC00);
      u.K = Kind::Glyph;
      u.Underline = underlineNext;
      underlineNext = false;
      Units[i + 1].K = Kind::Hidden;  // the pair's second unit
      ++i;
      continue;
    }
    if (c >= 0xD800 && c <= 0xDFFF) continue;  // lone surrogate: skipped
    if (c == 13 || c == 10) {
      // The CR becomes the break and the LF stays hidden at the start of the next paragraph. In
      // single-line mode both are hidden and the text runs on.
      bool crlf = c == 13 && i + 1 < n && t[i + 1] == 10;
      if (!SingleLine) u.K = Kind::Break;
      if (crlf) ++i;
      continue;
    }
    // The low byte sets the state for the units that follow: 0xE408 sets weight step 8, 0xE580
    // sets opacity 128, and 0xE500 restores full opacity.
    if (c >= 0xE400 && c <= 0xE5FF) {  // state switch
      int nn = c & 0xFF;
      if (c < 0xE500)
        weight = (uint8_t)nn;
      else
        opacity = nn ? nn : 256;
      continue;
    }
    if (c == '&' && !(Flags & kCaptionAsIs)) {
      if (i + 1 < n && t[i + 1] == '&') {
        ++i;  // "&&": this unit hidden, the next one draws "&"
        Unit& amp = Units[i];
        amp.K = Kind::Glyph;
        amp.Code = '&';
        amp.WeightStep = weight;
        amp.Opacity = opacity;
        amp.Underline = underlineNext;
        underlineNext = false;
      } else {
        // The mark waits for the next drawn character, past any state switch, and is lost if the
        // text ends first.
        underlineNext = true;
      }
      continue;
    }
    if (c < 0x20) continue;
    u.K = Kind::Glyph;
    u.Code = c;
    u.Blank = c == ' ' || c == 0xA0;
    u.Underline = underlineNext;
    underlineNext = false;
  }
  // A second pass, because kerning needs both glyphs. A break resets prev, so no pair spans two
  // paragraphs; prev points into Units, which must not grow here.
  const GlyphInfo* prev = nullptr;
  for (Unit& u : Units) {
    if (u.K == Kind::Break) prev = nullptr;
    if (u.K != Kind::Glyph) continue;
    u.G = F.Lookup(u.Code);
    if (prev) u.Kern = F.Kerning(*prev, u.G);
    prev = &u.G;
  }
}

// Positions of the line's units from Begin, with Spacing between glyphs and
// BlankExtra after every blank; Width excludes trailing blanks unless editing.
void Layout::PlaceLine(Line& L, Double Spacing, Double BlankExtra) {
  Double pen = 0, width = 0;
  const GlyphInfo* prev = nullptr;
  // FitLine calls this again on lines already placed.
  L.Items.clear();
  for (size_t i = L.Begin; i < L.End; ++i) {
    Unit& u = Units[i];
    if (u.K != Kind::Glyph) {
      u.Left = u.Right = pen;
      continue;
    }
    // The first glyph takes neither kerning nor spacing, even if its Kern refers to a glyph on the
    // line before. With advances of 10, Kern -0.5 and Spacing 1, the second glyph starts at 10.5.
    if (prev) pen += u.Kern + Spacing;
    u.Left = pen;
    pen += u.G.Advance;
    u.Right = pen;
    if (u.Blank) pen += BlankExtra;
    if (!u.Blank || (Flags & kEditing)) width = u.Right;
    prev = &u.G;
    // A blank becomes an item only for its underline bar; Draw skips its image.
    if (!u.Blank || u.Underline) L.Items.push_back(Item{(int)i, u.G, u.Left, u.WeightStep, u.Opacity, u.Underline});
  }
  L.Width = width;
}

// Splits at the breaks into paragraphs, then cuts each at the width when wrapping. A break unit
// belongs to no line, which WriteBack allows for.
void Layout::BreakLines() {
  Double w = Width();
  bool wrap = !SingleLine && (Flags & (kWrapAnywhere | kWrapWords)) && w > 0;
  size_t n = Units.size(), begin = 0;
  auto push = [&](size_t b, size_t e, bool paragraphEnd) {
    Line l;
    l.Begin = b;
    l.End = e;
    l.ParagraphEnd = paragraphEnd;
    Lines.push_back(l);
  };
  // Running while begin equals n gives empty text its one line, which Place and WriteBack need
  // when they read the first and last line.
  while (begin <= n) {
    size_t end = begin;
    while (end < n && Units[end].K != Kind::Break) ++end;
    // [begin, end) is one paragraph.
    size_t lineBegin = begin;
    if (wrap) {
      Double pen = 0;
      const GlyphInfo* prev = nullptr;
      size_t lastBlank = SIZE_MAX;
      for (size_t i = begin; i < end; ++i) {
        Unit& u = Units[i];
        if (u.K != Kind::Glyph) continue;
        Double left = prev ? pen + u.Kern + Q.XSpacing : pen;
        Double right = left + u.G.Advance;
        // Requiring prev leaves at least one glyph on each line, so a narrow width cannot loop
        // forever. Blanks may hang over the edge unless editing.
        bool overflow = right > w && prev && !(u.Blank && !(Flags & kEditing));
        if (overflow) {
          size_t cut = i;  // next line starts here
          // Cuts after the last blank, or before this glyph if the line has none. With width 50
          // and advances of 10, "abc defg" overflows at "e" and splits into "abc " and "defg".
          if ((Flags & kWrapWords) && lastBlank != SIZE_MAX && lastBlank >= lineBegin) cut = lastBlank + 1;
          push(lineBegin, cut, false);
          lineBegin = cut;
          lastBlank = SIZE_MAX;
          // Measure the new line's units so far again.
          pen = 0;
          prev = nullptr;
          // Runs up to and including unit i, so pen already covers it when the outer loop moves
          // on.
          for (size_t j = cut; j <= i; ++j) {
            Unit& v = Units[j];
            if (v.K != Kind::Glyph) continue;
            if (prev) pen += v.Kern + Q.XSpacing;
            pen += v.G.Advance;
            prev = &v.G;
            if (v.Blank) lastBlank = j;
          }
          continue;
        }
        pen = right;
        prev = &u.G;
        if (u.Blank) lastBlank = i;
      }
    }
    // "a" followed by one LF gives one line, or two when editing; with two LFs it gives two lines,
    // or three when editing.
    bool last = end >= n;
    bool blank = true;  // nothing but hidden units (the LF of a CR LF, switches)
    for (size_t i = begin; i < end && blank; ++i) blank = Units[i].K != Kind::Glyph;
    // A final break opens an empty line only when editing.
    if (!(last && blank && begin > 0 && !(Flags & kEditing))) push(lineBegin, end, true);
    if (last) break;
    begin = end + 1;
  }
  if (Lines.empty()) push(0, 0, true);
  for (Line& l : Lines) PlaceLine(l, Q.XSpacing, 0);
}

// Widens a line that is narrower than the rectangle, either at its blanks or between all glyphs.
// Lines already as wide are left to Ellipsize.
void Layout::FitLine(Line& L) {
  Double w = Width();
  if (!(Flags & kFitWidth) || !(w > 0) || L.Width >= w) return;
  // Starts at -1 because n glyphs have n - 1 gaps.
  int gaps = -1, blanks = 0;
  for (size_t i = L.Begin; i < L.End; ++i)
    if (Units[i].K == Kind::Glyph) {
      ++gaps;
      if (Units[i].Blank) ++blanks;
    }
  // A paragraph's last line is not justified and goes on to the glyph spacing below.
  if ((Flags & kJustify) && !L.ParagraphEnd) {
    // Trailing blanks of a wrapped line take no extra.
    for (size_t i = L.End; i > L.Begin && Units[i - 1].Blank; --i) --blanks;
    if (blanks > 0) PlaceLine(L, Q.XSpacing, (w - L.Width) / blanks);
    return;
  }
  if (gaps <= 0) return;
  // The same 12 spare pixels over 4 gaps add 3 to each, up to the cap. A MaxXSpacing not above
  // XSpacing therefore allows no widening.
  Double s = Q.XSpacing + (w - L.Width) / gaps;
  Double cap = Q.MaxXSpacing > Q.XSpacing ? Q.MaxXSpacing : Q.XSpacing;  // packed fields: no references
  s = std::min(s, cap);
  PlaceLine(L, s, 0);
}

// Keeps a head, a tail or both, and puts the ellipsis between or beside them. It relies on the
// Left and Right that PlaceLine stored.
void Layout::Ellipsize(Line& L) {
  Double w = Width();
  if (!(Flags & (kEllipsisEnd | kEllipsisMiddle)) || !(L.Width > w)) return;
  GlyphInfo e = F.Lookup(0x2026);
  Double ew = e.Advance, sp = Q.XSpacing;
  int mode = (Flags & kEllipsisMiddle) ? 2 : (Flags & kEllipsisStartBit) ? 1 : 0;
  // With width 100, an ellipsis of 10 and no spacing, the head may reach 90 in end mode and 45 in
  // middle mode. The -1 skips the head loop in start mode.
  Double headMax = mode == 0 ? w - ew - sp : mode == 2 ? (w - ew - 2 * sp) / 2 : -1;
  std::vector<Item> items;
  Double head = 0;
  size_t i = L.Begin;
  for (; headMax >= 0 && i < L.End; ++i) {
    Unit& u = Units[i];
    if (u.K == Kind::Glyph && u.Right > headMax) break;
    if (u.K == Kind::Glyph) head = u.Right;
  }
  size_t headEnd = i;
  Double ex = headEnd > L.Begin ? head + sp : 0;
  // The tail gets whatever the head left unused: in that middle case a head of 40 leaves it 50
  // instead of 45.
  Double tailMax = w - (ex + ew + sp);
  size_t tailBegin = L.End;
  if (mode != 0)
    for (size_t k = L.End; k > headEnd; --k) {
      const Unit& u = Units[k - 1];
      if (u.K == Kind::Glyph && L.Width - u.Left > tailMax) break;
      tailBegin = k - 1;
    }
  Double tailW = tailBegin < L.End ? L.Width - Units[tailBegin].Left : 0;
  // Moves the tail so that its first unit starts just after the ellipsis and its spacing.
  Double tailShift = tailBegin < L.End ? ex + ew + sp - Units[tailBegin].Left : 0;
  for (const Item& it : L.Items) {
    size_t u = (size_t)it.UnitIndex;
    if (u < headEnd) items.push_back(it);
  }
  // The ellipsis belongs to no unit, so it ignores weight and opacity switches.
  items.push_back(Item{-1, e, ex, 0, 256, false});
  for (const Item& it : L.Items) {
    size_t u = (size_t)it.UnitIndex;
    if (u >= tailBegin) {
      items.push_back(it);
      items.back().X += tailShift;
    }
  }
  for (size_t k = L.Begin; k < L.End; ++k) {
    Unit& u = Units[k];
    if (k >= tailBegin) {
      u.Left += tailShift;
      u.Right += tailShift;
    } else if (k >= headEnd) {
      // Dropped units collapse to the ellipsis's right edge, so their reported positions stay
      // within the line.
      u.Left = u.Right = ex + ew;
    }
  }
  L.Items = std::move(items);
  L.Width = tailBegin < L.End ? ex + ew + sp + tailW : ex + ew;
}

void Layout::Place() {
  const TFontCacheMetrics& m = F.Metrics();
  LineHeight = m.Words[QFM_LineHeight].S;
  Baseline = m.Words[QFM_Baseline].I;
  LineAdvance = LineHeight * Q.YSpacing;
  for (Line& l : Lines) {
    // A line is either widened or shortened, never both: FitLine acts below the width and
    // Ellipsize above it.
    FitLine(l);
    Ellipsize(l);
  }
  Double w = Width();
  for (Line& l : Lines) {
    switch (Flags & kAlignMask) {
      case 0: l.X0 = Q.Left; break;
      case 1: l.X0 = Q.Right - l.Width; break;
      default: l.X0 = Q.Left + (w - l.Width) / 2; break;
    }
    // A right-aligned or centred line wider than the rectangle would start left of it.
    if ((Flags & kKeepInside) && l.X0 < Q.Left) l.X0 = Q.Left;
  }
  // Each non-zero vertical mode implies SingleLine, so blockH is then just LineHeight.
  Double blockH = (Double)(Lines.size() - 1) * LineAdvance + LineHeight;
  Double mid = (Q.Top + Q.Bottom) / 2, top = Q.Top;
  switch (Flags & kVertMask) {
    case 0: top = Q.Top; break;
    case 0x08: top = Q.Top - Baseline; break;
    case 0x10: top = Q.Bottom - LineHeight; break;
    // Centres the capitals: with mid 50 and a cap height of 14 the baseline lands at 57.
    case 0x20: top = mid + m.Words[QFM_CapHeight].S / 2 - Baseline; break;
    // Centres the actual ink, measured from the baseline. With mid 50, 12 pixels above and 4 below
    // put the baseline at 54, so the ink runs from 42 to 58.
    case 0x28: {
      Integer above = 0, below = 0;
      bool any = false;
      for (const Item& it : Lines[0].Items) {
        // Phase 0 will do, since the phase moves a glyph only sideways.
        auto img = F.Image(it.G, 0, it.WeightStep, Flags & kThicken);
        if (!img || img->Width == 0) continue;
        above = any ? std::max(above, img->Top) : img->Top;
        below = any ? std::max(below, img->Height - img->Top) : img->Height - img->Top;
        any = true;
      }
      top = (any ? mid - (below - above) / 2.0 : mid + m.Words[QFM_XHeight].S / 2) - Baseline;
      break;
    }
    default: top = mid - blockH / 2; break;
  }
  // Mode 0x08 is exempt because it puts the baseline on Q.Top, with the ascenders above it.
  if ((Flags & kKeepInside) && top < Q.Top && (Flags & kVertMask) != 0x08) top = Q.Top;
  for (size_t i = 0; i < Lines.size(); ++i) Lines[i].Top = top + (Double)i * LineAdvance;
}

void Layout::Blit(const GlyphImage& Img, Integer X, Integer Y, Integer Opacity) {
  Integer x0 = std::max(X, ClipL), x1 = std::min(X + Img.Width, ClipR);
  Integer y0 = std::max(Y, ClipT), y1 = std::min(Y + Img.Height, ClipB);
  if (x0 >= x1 || y0 >= y1) return;
  if (Opacity != AlphaOpacity) {
    // Alpha of every coverage: coverage 255 x scale / (255 x 256) = alpha.
    AlphaOpacity = Opacity;
    // With Q.Alpha 256 and Opacity 128, coverage 255 maps to 128 and coverage 128 to 64. The added
    // 255 * 128 is half the divisor, for rounding.
    const int64_t scale = (int64_t)Q.Alpha * Opacity;
    for (int c = 0; c < 256; ++c)
      Alpha[c] = (uint16_t)std::clamp<int64_t>((c * scale + 255 * 128) / (255 * 256), 0, 256);
  }
  // Each channel is (colour x a + pixel x (256 - a)) >> 8, two channels at
  // a time (no sum passes 16 bits).
  const uint32_t col = Q.Colour | 0xFF000000u, colRB = col & 0xFF00FF, colGA = (col >> 8) & 0xFF00FF;
  for (Integer y = y0; y < y1; ++y) {
    const uint8_t* cov = Img.Coverage.data() + (size_t)(y - Y) * Img.Width + (x0 - X);
    auto* px = reinterpret_cast<uint8_t*>(static_cast<uint8_t*>(Q.Pixels) + (intptr_t)y * Q.Stride) + x0 * 4;
    for (Integer x = x0; x < x1; ++x, ++cov, px += 4) {
      const uint32_t a = Alpha[*cov];
      if (!a) continue;
      const uint32_t na = 256 - a;
      uint32_t p;
      std::memcpy(&p, px, 4);
      // For one channel, colour 200 over pixel 100 at a = 64 gives (12800 + 19200) >> 8 = 125. The
      // ga pair was shifted down beforehand, so its product already sits in the upper byte and
      // needs no shift.
      const uint32_t rb = ((colRB * a + (p & 0xFF00FF) * na) >> 8) & 0xFF00FF;
      const uint32_t ga = (colGA * a + ((p >> 8) & 0xFF00FF) * na) & 0xFF00FF00;
      p = rb | ga;
      std::memcpy(px, &p, 4);
    }
  }
}

// Widens to whole pixels, 3.2 to 9.1 becoming 3 to 10, and goes through Blit for the same clipping
// and blending as glyphs.
void Layout::FillBar(Double X0, Double X1, Integer Y, Integer H, Integer Opacity) {
  Integer a = (Integer)std::floor(X0), b = (Integer)std::ceil(X1);
  if (b <= a || H <= 0) return;
  GlyphImage bar;
  bar.Width = b - a;
  bar.Height = H;
  bar.Coverage.assign((size_t)bar.Width * H, 255);
  Blit(bar, a, Y, Opacity);
}

void Layout::Draw() {
  bool pixels = !(Flags & QFR_MeasureOnly) && Q.Pixels && Q.Alpha > 0;
  bool ink = (Flags & QFR_InkBox) != 0;
  // An ink box still needs the loop when nothing is to be painted.
  if (!pixels && !ink) return;
  ClipL = 0;
  ClipT = 0;
  ClipR = Q.ClipWidth;
  ClipB = Q.ClipHeight;
  // Rounded outwards, so pixels partly inside the rectangle are painted; the surface bounds still
  // apply.
  if (Flags & QFR_ClipToRect) {
    ClipL = std::max(ClipL, (Integer)std::floor(Q.Left));
    ClipT = std::max(ClipT, (Integer)std::floor(Q.Top));
    ClipR = std::min(ClipR, (Integer)std::ceil(Q.Right));
    ClipB = std::min(ClipB, (Integer)std::ceil(Q.Bottom));
  }
  Double em = F.EmSize();
  // An em of 28 gives a bar 2 thick, 3 below the baseline; tiny fonts still get 1 and 1.
  Integer uThick = std::max<Integer>(1, (Integer)std::lround(em / 14));
  Integer uPos = std::max<Integer>(1, (Integer)std::lround(em / 10));
  constexpr Double kFar = 1e8;  // beyond every surface: nothing to draw or allocate
  for (const Line& l : Lines) {
    // The baseline snaps to a whole pixel, while horizontal positions keep quarter steps.
    Double base = std::nearbyint(l.Top + Baseline);
    if (!(std::fabs(base) < kFar)) continue;
    for (const Item& it : l.Items) {
      Double pen = l.X0 + it.X;
      if (!(std::fabs(pen) < kFar)) continue;
      Double fl = std::floor(pen);
      // A pen at 10.6 gives pixel 10 and phase 2. The minimum catches a tiny negative pen, where
      // pen - fl rounds to 1 and would give phase 4.
      int phase = std::min(3, (int)((pen - fl) * 4));
      auto img = F.Image(it.G, phase, it.WeightStep, Flags & kThicken);
      auto ix = (Integer)fl, iy = (Integer)base;
      bool blank = it.UnitIndex >= 0 && Units[(size_t)it.UnitIndex].Blank;
      if (img && img->Width > 0 && !blank) {
        // The box grows from whole glyph images, before Blit clips them, and leaves out underline
        // bars.
        Double l0 = ix + img->Left, t0 = iy - img->Top;
        Double r0 = l0 + img->Width, b0 = t0 + img->Height;
        if (!HasInk) {
          InkL = l0, InkT = t0, InkR = r0, InkB = b0;
          HasInk = true;
        } else {
          InkL = std::min(InkL, l0), InkT = std::min(InkT, t0), InkR = std::max(InkR, r0), InkB = std::max(InkB, b0);
        }
        if (pixels) Blit(*img, ix + img->Left, iy - img->Top, it.Opacity);
      }
      if (it.Underline && pixels) FillBar(pen, pen + it.G.Advance, iy + uPos, uThick, it.Opacity);
    }
  }
}

void Layout::WriteBack() {
  // CharPos must have room for one entry per UTF-16 unit, hidden ones included.
  if (Flags & QFR_Positions && Q.CharPos) {
    for (const Line& l : Lines)
      for (size_t i = l.Begin; i < l.End && i < Units.size(); ++i)
        Q.CharPos[i] = TQFCharPos{(Single)(l.X0 + Units[i].Left), (Single)(l.X0 + Units[i].Right), (Single)l.Top};
    // Units between lines (the breaks) sit at the end of the line before.
    for (size_t k = 0; k + 1 < Lines.size(); ++k) {
      const Line& l = Lines[k];
      Single end = (Single)(l.X0 + (l.End > l.Begin ? Units[l.End - 1].Right : 0));
      for (size_t i = l.End; i < Lines[k + 1].Begin; ++i) Q.CharPos[i] = TQFCharPos{end, end, (Single)l.Top};
    }
    const Line& last = Lines.back();
    // Reached when the text ends in a break that opened no line: that break takes the end of the
    // last line.
    for (size_t i = last.End; i < Units.size(); ++i) {
      Single end = (Single)(last.X0 + last.Width);
      Q.CharPos[i] = TQFCharPos{end, end, (Single)last.Top};
    }
  }
  if (!(Flags & QFR_Measure)) return;
  Double L = std::numeric_limits<Double>::max(), R = -L;
  for (const Line& l : Lines) {
    L = std::min(L, l.X0);
    R = std::max(R, l.X0 + l.Width);
  }
  Double T = Lines.front().Top, B = Lines.back().Top + LineHeight;
  // Asked for alone, the ink box replaces the layout box, and without ink it is empty at the top
  // left corner. Asked for with other measure bits, it can only enlarge the layout box.
  if ((Flags & QFR_Measure) == QFR_InkBox) {
    if (HasInk) {
      L = InkL, T = InkT, R = InkR, B = InkB;
    } else {
      R = L, B = T;
    }
  } else if ((Flags & QFR_InkBox) && HasInk) {
    L = std::min(L, InkL), T = std::min(T, InkT), R = std::max(R, InkR), B = std::max(B, InkB);
  }
  Q.Left = L, Q.Top = T, Q.Right = R, Q.Bottom = B;
}

Integer Layout::Run() {
  Flags = Q.Flags;
  // Must be set before Decode, which hides line breaks in this mode, and before BreakLines, which
  // then does not wrap.
  SingleLine = (Flags & kVertMask) != 0;
  Decode();
  BreakLines();
  Place();
  Draw();
  WriteBack();
  return 1;
}

}  // namespace

// Returns 1 after a layout and 0 for a request it refuses. A right edge left of the left one is
// accepted and simply turns wrapping and fitting off.
Integer RenderRequest(FontObject& Font, TFontCacheRequest& Request) {
  TFontCacheRequest& q = Request;
  constexpr Double kLimit = 1e9;
  // The limits keep edges within what the later casts to Integer can hold, and the stride must
  // cover ClipWidth pixels of 4 bytes.
  bool sane = Font.Usable() && q.Text && Finite(q.Left, kLimit) && Finite(q.Top, kLimit) &&
              Finite(q.Right, kLimit) && Finite(q.Bottom, kLimit) && Finite(q.XSpacing, 1e5) &&
              Finite(q.YSpacing, 1e5) && Finite(q.MaxXSpacing, 1e5) && q.ClipWidth >= 0 && q.ClipHeight >= 0 &&
              (!q.Pixels || (int64_t)q.Stride >= (int64_t)q.ClipWidth * 4);
  if (!sane) {
    // A measuring caller gets an empty box instead of its own rectangle back, which would look
    // like a result.
    if ((q.Flags & QFR_Measure) && std::isfinite(q.Left) && std::isfinite(q.Top)) {
      q.Right = q.Left;
      q.Bottom = q.Top;
    }
    return 0;
  }
  Layout l(Font, q);
  return l.Run();
}

}  // namespace glyphdepot
