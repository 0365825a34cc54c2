// Border styles and their painters, the classic button faces, the GDI fill
// routines and the vector arrow head.
#include <algorithm>
#include <cmath>

#include "ext/vecmath_v2/vecmath_agg.h"
#include "graphics/BtnFrames.h"
#include "graphics/BtnFrames_Internal.h"

using namespace btn_frames;

// ---- border styles --------------------------------------------------------------

namespace {

using BX = TQuickBorderStyleEx;
// The row index is the ordinal of TQuickBorderStyle, so rows must stay in the order of the enum.
// From bsRaised on each row holds a different set, which lets BorderStyleFromEx find exactly one
// style for it.
constexpr TQuickBorderStyleEx kBorderFlags[QuickBorderStyleCount] = {
    BX{},                                        // bsNone
    BX{},                                        // bsUnknown
    BX{bsxOldRaised},                            // bsRaised
    BX{bsxSingle, bsxOldRounded},                // bsRounded
    BX{bsxSingle, bsxBlackFill},                 // bsBlack
    BX{bsxSingle},                               // bsSingle
    BX{bsxSingle, bsxOldFlat},                   // bsFlatSingle
    BX{bsxSingle, bsxOpaque},                    // bsOpaqueSingle
    BX{bsxSingle, bsxMiter},                     // bsMiterSingle
    BX{bsxSingle, bsxOpaque, bsxMiter},          // bsOpaqueMiterSingle
    BX{bsxSingle, bsxColor},                     // bsColorSingle
    BX{bsxSingle, bsxColor, bsxMiter},           // bsColorMiterSingle
    BX{bsxSingle, bsxRoom},                      // bsRoomSingle
    BX{bsxDouble},                               // bsDouble
    BX{bsxDouble, bsxOldFlat},                   // bsFlatDouble
    BX{bsxDouble, bsxOpaque},                    // bsOpaqueDouble
    BX{bsxDouble, bsxMiter},                     // bsMiterDouble
    BX{bsxDouble, bsxColor},                     // bsColorDouble
    BX{bsxDoubleOutline, bsxOpaque},             // bsOutlineDouble
    BX{bsxDoubleAlt, bsxOpaque},                 // bsOpaqueDoubleAlt
};

}  // namespace

TQuickBorderStyleEx BorderStyleToEx(TQuickBorderStyle Style) {
  // Styles past the table have no flags, as bsUnknown.
  const Integer i = (Byte)Style & 0x7F;
  // The mask drops the top bit before the bounds test, so 0x85 reads as 5, bsSingle.
  return i < QuickBorderStyleCount ? kBorderFlags[i] : TQuickBorderStyleEx{};
}

// Searches for an exact match, so one flag more or less than a row holds gives bsUnknown. The
// empty set stops at the first row and gives bsNone; bsUnknown therefore does not survive a trip
// through BorderStyleToEx and back.
TQuickBorderStyle BorderStyleFromEx(TQuickBorderStyleEx Flags) {
  const uint64_t bits = Flags.Bits() & 0xFFFF;
  for (Integer i = 0; i < QuickBorderStyleCount; ++i)
    if (kBorderFlags[i].Bits() == bits) return (TQuickBorderStyle)i;
  return TQuickBorderStyle::bsUnknown;
}

// bsxSingle wins when flags of both kinds are set. bsRaised counts 0 because it carries neither
// kind, although QuickBorder does draw a ring for it.
Integer BorderLineCount(TQuickBorderStyleEx Flags) {
  if (Flags.Contains(bsxSingle)) return 1;
  if (Flags.Contains(bsxDouble) || Flags.Contains(bsxDoubleAlt) || Flags.Contains(bsxDoubleOutline)) return 2;
  return 0;
}

// ---- GDI routines --------------------------------------------------------------

namespace {
// Painters step edges by a pixel or two and count rows: far-off edges are
// brought within a range where that cannot overflow (no surface reaches
// them).
constexpr Integer kFar = 1 << 28;
// The widest held span is 2^28 - (-2^28) = 2^29, which leaves ample room in 32 bits for the small
// steps that painters add.
TRect Held(const TRect& R) {
  auto h = [](Integer V) { return std::clamp(V, -kFar, kFar); };
  return TRect{h(R.Left), h(R.Top), h(R.Right), h(R.Bottom)};
}
RECT ToRECT(const TRect& R) { return RECT{R.Left, R.Top, R.Right, R.Bottom}; }
// Inverted rectangles count as empty too, which matters after Shrunk.
bool IsEmpty(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }
// Does not stop at zero: a width of 3 shrunk by 1 leaves 1, a width of 2 leaves 0 and a width of 1
// leaves -1. Callers that need a real interior test the result.
TRect Shrunk(const TRect& R, Integer D) { return TRect{R.Left + D, R.Top + D, R.Right - D, R.Bottom - D}; }
}  // namespace

// Fills with the device context's current background colour by drawing an empty text with an
// opaque background, so no brush is created. The colour must have been set before, as
// FillRectSolid does.
void FillRectOpaque(HDC DC, const TRect& Rect) {
  const RECT r = ToRECT(Rect);
  ExtTextOutW(DC, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

void FillRectSolid(HDC DC, const TRect& Rect, TColor Colour) {
  // The background colour is not put back afterwards.
  SetBkColor(DC, (COLORREF)Colour);
  FillRectOpaque(DC, Rect);
}

void DrawEdgeLines(HDC DC, const TRect& Rect, TColor TopLeft, TColor BottomRight) {
  const TRect R = Held(Rect);
  HPEN pen = CreatePen(PS_SOLID, 1, (COLORREF)TopLeft);
  HGDIOBJ old = SelectObject(DC, pen);
  // LineTo leaves out its end pixel, which settles who owns the corners. For the rectangle 0,0,4,3
  // the first pen covers (0,2), (0,1), (0,0), (1,0) and (2,0), and the second covers the right
  // column and the whole bottom row, overwriting (0,2). This is also why the last line aims at
  // Left - 1.
  MoveToEx(DC, R.Left, R.Bottom - 1, nullptr);
  LineTo(DC, R.Left, R.Top);
  LineTo(DC, R.Right - 1, R.Top);
  // The old pen goes back first, since GDI does not delete a pen that is still selected.
  SelectObject(DC, old);
  DeleteObject(pen);
  pen = CreatePen(PS_SOLID, 1, (COLORREF)BottomRight);
  old = SelectObject(DC, pen);
  MoveToEx(DC, R.Right - 1, R.Top, nullptr);
  LineTo(DC, R.Right - 1, R.Bottom - 1);
  LineTo(DC, R.Left - 1, R.Bottom - 1);
  SelectObject(DC, old);
  DeleteObject(pen);
}

namespace {
// Draws on a canvas's device context between its change notifications.
template <class F>
void OnCanvas(TCanvas* Canvas, F&& Draw) {
  if (!Canvas) return;
  HDC dc = Canvas->GetHandle();
  // Without a device context neither the drawing nor a notification takes place.
  if (!dc) return;
  if (Canvas->OnChanging) Canvas->OnChanging(Canvas);
  // The handle is fetched again because an OnChanging handler has run since the first call.
  Draw(Canvas->GetHandle());
  if (Canvas->OnChange) Canvas->OnChange(Canvas);
}
}  // namespace

void DrawEdgeLinesCanvas(TCanvas* Canvas, const TRect& Rect, TColor TopLeft, TColor BottomRight) {
  OnCanvas(Canvas, [&](HDC dc) { DrawEdgeLines(dc, Rect, TopLeft, BottomRight); });
}

void FrameAndFillGDI(TCanvas* Canvas, const TRect& Rect, TColor FrameColour, TColor FillColour) {
  // Tested before OnCanvas, so an empty rectangle raises no change notification either.
  if (IsEmpty(Rect)) return;
  OnCanvas(Canvas, [&](HDC dc) {
    HBRUSH brush = CreateSolidBrush((COLORREF)FrameColour);
    const RECT r = ToRECT(Rect);
    FrameRect(dc, &r, brush);
    DeleteObject(brush);
    const TRect inner = Shrunk(Rect, 1);
    // A rectangle two pixels wide or high is all frame and has no interior to fill.
    if (!IsEmpty(inner)) FillRectSolid(dc, inner, FillColour);
  });
}

// Brush is owned by the caller's variable and must hold null or a live brush on entry. The old
// handle is deleted here, so no copy of it may be used afterwards and it must not be selected into
// a device context.
void ReplaceSolidBrush(HBRUSH& Brush, TColor Colour) {
  if (Brush) DeleteObject(Brush);
  Brush = CreateSolidBrush((COLORREF)Colour);
}

namespace {
// Row i of h in BlendColors(Bottom, Top, i x 256 div (h - 1)), for the
// rows that lie within Visible.
template <class F>
void ForGradientRows(const TRect& R, TColor Bottom, TColor Top, const TRect& Visible, F&& FillRow) {
  // Computed in 64 bits because FillGradientRows passes its rectangle without Held.
  const int64_t h = (int64_t)R.Bottom - R.Top;
  // Also keeps h - 1 from being a zero divisor below.
  if (h <= 1) return;
  // Clipping only limits which rows are visited. The row number still counts from R.Top, so a
  // partly visible gradient keeps its shades: with h = 5 the amounts are 0, 64, 128, 192 and 256,
  // whichever rows show.
  const int64_t first = std::max<int64_t>(0, (int64_t)Visible.Top - R.Top);
  const int64_t last = std::min<int64_t>(h, (int64_t)Visible.Bottom - R.Top);
  for (int64_t i = first; i < last; ++i)
    FillRow(TRect{R.Left, (Integer)(R.Top + i), R.Right, (Integer)(R.Top + i + 1)},
            BlendColors(Bottom, Top, (Integer)(i * 256 / (h - 1))));
}
}  // namespace

// Paints through the canvas's own brush and leaves it on the colour of the last row painted.
void FillGradientRows(TCanvas* Canvas, const TRect& Rect, TColor Bottom, TColor Top) {
  if (!Canvas) return;
  ForGradientRows(Rect, Bottom, Top, Canvas->ClipRect(), [&](const TRect& Row, TColor C) {
    Canvas->Brush()->SetColor(C);
    Canvas->FillRect(Row);
  });
}

// ---- painters ------------------------------------------------------------------

namespace {

constexpr TColor kBlack = 0;

// Where a painter's steps go: GDI-style writes (colour bytes, alpha 0, as
// GDI leaves them in a 32-bit bitmap) or surface writes (opaque pixels).
class TPaintTarget {
 public:
  virtual ~TPaintTarget() = default;
  // Where writes can land; rows outside it are not worth counting.
  virtual TRect Visible() const = 0;
  virtual void Fill(const TRect& R, TColor C) = 0;
  virtual void Pixel(Integer X, Integer Y, TColor C) = 0;
  // Top row and left column in TL, then bottom row and right column in BR.
  virtual void Edges(const TRect& R, TColor TL, TColor BR) = 0;
  virtual void Frame(const TRect& R, TColor C) = 0;
};

// Borrows the device context; the caller keeps it valid while the target is in use.
class TDCTarget final : public TPaintTarget {
 public:
  explicit TDCTarget(HDC DC) : dc_(DC) {}
  TRect Visible() const override {
    // Starts out empty, so that a clip box which cannot be read gives a gradient no rows.
    RECT r{0, 0, 0, 0};
    GetClipBox(dc_, &r);
    return TRect{r.left, r.top, r.right, r.bottom};
  }
  void Fill(const TRect& R, TColor C) override { FillRectSolid(dc_, R, C); }
  void Pixel(Integer X, Integer Y, TColor C) override { SetPixel(dc_, X, Y, (COLORREF)C); }
  void Edges(const TRect& R, TColor TL, TColor BR) override { DrawEdgeLines(dc_, R, TL, BR); }
  void Frame(const TRect& R, TColor C) override {
    const RECT r = ToRECT(R);
    // The stock brush belongs to the system and is not deleted, unlike the one created below.
    if (C == kBlack) {
      FrameRect(dc_, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
      return;
    }
    HBRUSH b = CreateSolidBrush((COLORREF)C);
    FrameRect(dc_, &r, b);
    DeleteObject(b);
  }

 private:
  HDC dc_;
};

// Borrows the surface. The alpha given at construction goes into every pixel value, so two targets
// on one surface can differ in nothing but alpha.
class TSurfaceTarget final : public TPaintTarget {
 public:
  TSurfaceTarget(TDIB* D, uint32_t Alpha) : d_(D), alpha_(Alpha << 24) {}
  // Turns 0x00BBGGRR into the surface's order and replaces the top byte: 0x00112233 with alpha
  // 0xFF becomes 0xFF332211.
  uint32_t Px(TColor C) const { return (SwapRB(C) & 0xFFFFFFu) | alpha_; }
  TRect Visible() const override { return d_->GetSafeClip(); }
  void Fill(const TRect& R, TColor C) override { d_->FillRect(R, Px(C), 256); }
  void Pixel(Integer X, Integer Y, TColor C) override { d_->PutPixelClipped(X, Y, Px(C)); }
  void Edges(const TRect& R, TColor TL, TColor BR) override { d_->FrameRect3D(R, Px(TL), Px(BR), 256); }
  void Frame(const TRect& R, TColor C) override { d_->FrameRect(R, Px(C), 256, 1); }

 private:
  TDIB* d_;
  uint32_t alpha_;
};

// The border of a bordered control.
void QuickBorder(TQuickBorderStyle Style, TPaintTarget& T, const TRect& R, const TColorShades& S) {
  using B = TQuickBorderStyle;
  // The switch draws the outer coloured ring, and the test after it adds the black ring: on the
  // outline for bsBlack, one pixel further in for the two double styles. Styles named in neither
  // place draw nothing.
  switch (Style) {
    case B::bsRaised:
      T.Edges(R, S.Lighter, S.Darker);
      // The corner where the two light sides meet gets its own shade. It has to follow Edges,
      // which would paint over it.
      T.Pixel(R.Left, R.Top, ColorShadeAt(S, 1.75f));
      break;
    case B::bsSingle:
    case B::bsDouble:
      T.Edges(R, S.Darker, S.Lighter);
      T.Pixel(R.Right - 1, R.Bottom - 1, ColorShadeAt(S, 1.75f));
      break;
    case B::bsFlatSingle:
    case B::bsFlatDouble: T.Edges(R, S.Lighter, S.Lighter); break;
    default: break;
  }
  if (Style == B::bsBlack)
    T.Frame(R, kBlack);
  else if (Style == B::bsDouble || Style == B::bsFlatDouble)
    T.Frame(Shrunk(R, 1), kBlack);
}

// Black lines along two sides of R: left and top, or bottom and right.
void LinesTopLeft(TPaintTarget& T, const TRect& R, TColor C) {
  // The two strips share the corner pixel and lie inside R, so callers move Left and Top in by one
  // before painting the face.
  T.Fill(TRect{R.Left, R.Top, R.Right, R.Top + 1}, C);
  T.Fill(TRect{R.Left, R.Top, R.Left + 1, R.Bottom}, C);
}
void LinesBottomRight(TPaintTarget& T, const TRect& R, TColor C) {
  T.Fill(TRect{R.Left, R.Bottom - 1, R.Right, R.Bottom}, C);
  T.Fill(TRect{R.Right - 1, R.Top, R.Right, R.Bottom}, C);
}

void TwoToneFace(TPaintTarget& T, TRect r, const TColorShades& S, bool Pressed) {
  // A button 23 high gives n = 20 and half = 10. Released, the face covers rows 1 to 20: ten upper
  // rows, the seam at row 11 and nine lower rows. Pressed, it covers rows 1 to 21 and half becomes
  // 11, so the seam moves down to row 12.
  const Integer n = r.Bottom - r.Top - 3;
  Integer half = (Integer)Round(n * 0.5);
  if (Pressed) {
    LinesTopLeft(T, r, S.Darker);
    ++r.Left;
    ++r.Top;
    const TColor c = ColorShadeAt(S, -0.72f);
    // Stops one row short because the bottom strip takes the corner.
    T.Fill(TRect{r.Right - 1, r.Top, r.Right, r.Bottom - 1}, c);
    T.Fill(TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom}, c);
    --r.Right;
    --r.Bottom;
    ++half;
  } else {
    T.Edges(r, S.Lighter, S.Darker);
    T.Pixel(r.Left, r.Top, ColorShadeAt(S, 1.65f));
    r = Shrunk(r, 1);
    if (r.Left >= r.Right) return;
    T.Edges(r, kBlack, ColorShadeAt(S, 0.25f));
    r = Shrunk(r, 1);
    // After shrinking, Right and Bottom lie just outside r, so this is the bottom right pixel of
    // the ring drawn before.
    T.Pixel(r.Right, r.Bottom, ColorShadeAt(S, 0.55f));
    if (r.Left >= r.Right) return;
    // Grows the face back over the black top row and left column, so only the right and bottom
    // sides of the inner ring remain visible.
    --r.Left;
    --r.Top;
  }
  const Integer mid = r.Top + half;
  // The three bands are cut off at the face's edges, since on a very low button the seam can fall
  // outside it.
  T.Fill(TRect{r.Left, r.Top, r.Right, std::min(mid, r.Bottom)}, LightenColor(S.Color, Pressed ? 4 : 5));
  T.Fill(TRect{r.Left, std::max(mid, r.Top), r.Right, std::min(mid + 1, r.Bottom)}, LightenColor(S.Color, -2));
  T.Fill(TRect{r.Left, std::max(mid + 1, r.Top), r.Right, r.Bottom}, LightenColor(S.Color, -4));
}

// The raised face with its inner bevel (FS_VekFlat, FS_VekFlatOld).
void FlatFace(TPaintTarget& T, TRect r, const TColorShades& S) {
  T.Edges(r, S.Lighter, S.Darker);
  T.Pixel(r.Left, r.Top, ColorShadeAt(S, 1.75f));
  r = Shrunk(r, 1);
  T.Edges(r, ColorShadeAt(S, -0.3f), ColorShadeAt(S, 0.25f));
  r = Shrunk(r, 1);
  T.Fill(r, S.Color);
  // Right and Bottom are exclusive: a face of 0..10 has shrunk to 2..8, and pixel 8 is the far
  // corner of the second ring.
  T.Pixel(r.Right, r.Bottom, ColorShadeAt(S, 0.55f));
}

void GradientRows(TPaintTarget& T, const TRect& R, TColor Bottom, TColor Top) {
  ForGradientRows(R, Bottom, Top, T.Visible(), [&](const TRect& Row, TColor C) { T.Fill(Row, C); });
}

// Lives for one DrawClassicBtnFrame call. Both targets write to D, with alpha 0 and 0xFF
// respectively, and R has already been through Held.
struct TClassicContext {
  TDIB* D;
  TPaintTarget& Gdi;      // the GDI steps
  TPaintTarget& Surface;  // the surface's own steps
  TRect R;
  const TColorShades& S;
  bool Pressed;
};

void PaintVek3D(TClassicContext& c) {
  TRect r = c.R;
  // The face is laid over this frame. Released, it starts at the top left and leaves black only
  // along the right and bottom; pressed, it starts one pixel in and the black shows on all four
  // sides.
  c.Gdi.Frame(r, kBlack);
  if (c.Pressed) {
    ++r.Left;
    ++r.Top;
  }
  --r.Right;
  --r.Bottom;
  TwoToneFace(c.Gdi, r, c.S, c.Pressed);
}

// Pressed, the black lines run along the top and left only, and the darker ring inside them
// reaches the right and bottom edges.
void PaintVekFlat(TClassicContext& c) {
  if (!c.Pressed) {
    FlatFace(c.Gdi, c.R, c.S);
    return;
  }
  TRect r = c.R;
  LinesTopLeft(c.Gdi, r, kBlack);
  ++r.Left;
  ++r.Top;
  if (IsEmpty(r)) return;
  c.Gdi.Frame(r, c.S.Darker);
  const TRect inner = Shrunk(r, 1);
  if (!IsEmpty(inner)) c.Gdi.Fill(inner, c.S.Color);
}

// The same face as in PaintVek3D, but without the black frame and with opaque pixels.
void PaintVekFlat2(TClassicContext& c) { TwoToneFace(c.Surface, c.R, c.S, c.Pressed); }

void PaintVekGradient(TClassicContext& c) {
  TRect r = c.R;
  if (c.Pressed) {
    c.Gdi.Frame(r, kBlack);
    c.Gdi.Fill(TRect{r.Left + 1, r.Top + 1, r.Left + 2, r.Bottom - 1}, c.S.Darker);
    c.Gdi.Fill(TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Top + 2}, c.S.Darker);
    // The bottom shade comes first. Pressed, the shades span -0.5 to 0.5, a wider range than the
    // released -0.1 to 0.55.
    GradientRows(c.Gdi, TRect{r.Left + 2, r.Top + 2, r.Right - 1, r.Bottom - 1}, ColorShadeAt(c.S, -0.5f),
                 ColorShadeAt(c.S, 0.5f));
    return;
  }
  LinesBottomRight(c.Gdi, r, kBlack);
  --r.Right;
  --r.Bottom;
  c.Gdi.Edges(r, c.S.Lighter, c.S.Darker);
  r = Shrunk(r, 1);
  c.Gdi.Edges(r, ColorShadeAt(c.S, -0.3f), ColorShadeAt(c.S, 0.25f));
  r = Shrunk(r, 1);
  GradientRows(c.Gdi, r, ColorShadeAt(c.S, -0.1f), ColorShadeAt(c.S, 0.55f));
  c.Gdi.Pixel(r.Right, r.Bottom, ColorShadeAt(c.S, 0.5f));
}

void PaintRaised(TClassicContext& c) {
  if (c.Pressed)
    c.Gdi.Edges(c.R, c.S.Darker, c.S.Lighter);
  else
    c.Gdi.Edges(c.R, c.S.Lighter, c.S.Darker);
  c.Gdi.Fill(Shrunk(c.R, 1), c.S.Color);
}

// The outer ring is sunken in both states; only what lies inside it changes.
void PaintEngraved(TClassicContext& c) {
  c.Gdi.Edges(c.R, c.S.Darker, c.S.Lighter);
  TRect r = Shrunk(c.R, 1);
  if (c.Pressed) {
    // Pressed, there is no inner ring at the right and bottom, so the face runs up to the outer
    // one there.
    LinesTopLeft(c.Gdi, r, kBlack);
    ++r.Left;
    ++r.Top;
  } else {
    c.Gdi.Edges(r, c.S.Lighter, c.S.Darker);
    r = Shrunk(r, 1);
  }
  c.Gdi.Fill(r, c.S.Color);
}

void PaintPlain(TClassicContext& c) { c.Surface.Fill(c.R, c.S.Color); }

// Falls back to one pixel when there are no main display metrics.
Integer MainLineWidth() {
  const TDispMetricsBase* m = GetMainDispMetricsBase();
  return m ? m->LineWidth : 1;
}

void PaintFlatBorder(TClassicContext& c) {
  const Integer w = MainLineWidth();
  c.D->FrameRect(c.R, 0xFF000000u, 256, w);
  TRect r = Shrunk(c.R, w);
  // With w = 2 and a rectangle of 0..20 the frame leaves 2..18. Pressed, the face starts at 4, and
  // the freed strip is filled with the darker shade: first the top part including the corner, then
  // the left part below it.
  if (c.Pressed) {
    r.Left += w;
    r.Top += w;
    c.Surface.Fill(r, c.S.Color);
    c.Surface.Fill(TRect{r.Left - w, r.Top - w, r.Right, r.Top}, c.S.Darker);
    c.Surface.Fill(TRect{r.Left - w, r.Top, r.Left, r.Bottom}, c.S.Darker);
  } else {
    // Goes to the surface directly, past TSurfaceTarget, so the colours are converted here.
    c.D->FrameAndFillRect(r, SwapRBOpaque(ColorShadeAt(c.S, 1.4f)), SwapRBOpaque(c.S.Color), 256, w);
  }
}

void PaintGlass(TClassicContext& c) {
  const TRect& r = c.R;
  // n is the index of the last row, not the height.
  const Integer n = r.Bottom - r.Top - 1, D = c.Pressed ? 1 : 0;
  const TColor base = LightenColor(c.S.Color, (SmallInt)(16 * D));
  const Single f = n * 0.8f;
  const TRect vis = c.Surface.Visible();
  // Both ends are inclusive. Shades depend on the row number within the button, so clipping does
  // not shift them.
  const Integer first = std::max(0, vis.Top - r.Top), last = std::min(n, vis.Bottom - 1 - r.Top);
  for (Integer i = first; i <= last; ++i) {
    // One row gives f = 0: its i / f is taken as 0.
    const Single q = f > 0 ? i / f : 0;
    const Single g = 1 - q * 0.5f;
    // At the top q = 0 and g = 1, so the base is darkened by 16. At the last row q = 1.25 and g =
    // 0.375, which adds 12 for a total of 28.
    const TColor L = LightenColor(base, (SmallInt)-(RoundAmount((1 - g * g) * 14) + 16));
    const bool edge = i == 0 || i == n;
    const Integer y = r.Top + i;
    const TColor side = LightenColor(L, (SmallInt)((edge ? 12 : 0) - 6 * D + 16));
    c.Surface.Pixel(r.Left, y, side);
    c.Surface.Pixel(r.Right - 1, y, side);
    // On a tall released button this gives 18, -6 and -16 for the first three rows, -18 in the
    // middle, and -8 and 16 for the last two. Pressed, each is 6 lower.
    const Integer lift = (edge ? 34 : 0) + (i == 1 || i == n - 1 ? 10 : 0) + (i < 3 ? 2 : 0) - 6 * D - 18;
    c.Surface.Fill(TRect{r.Left + 1, y, r.Right - 1, y + 1}, LightenColor(L, (SmallInt)lift));
  }
}

// Looks the same pressed or released.
void PaintGlass2(TClassicContext& c) {
  TRect r = c.R;
  c.Gdi.Edges(r, ColorShadeAt(c.S, 0.7f), kBlack);
  c.Gdi.Pixel(r.Left, r.Top, ColorShadeAt(c.S, 2));
  r = Shrunk(r, 1);
  c.Gdi.Edges(r, kBlack, ColorShadeAt(c.S, -0.7f));
  r = Shrunk(r, 1);
  c.Gdi.Pixel(r.Right, r.Bottom, c.S.Color);
  c.Gdi.Fill(r, 0);
}

// Differs from PaintVekFlat when pressed: one darker line at the top and left, then plain colour
// out to the other two edges.
void PaintVekFlatOld(TClassicContext& c) {
  if (!c.Pressed) {
    FlatFace(c.Gdi, c.R, c.S);
    return;
  }
  TRect r = c.R;
  LinesTopLeft(c.Gdi, r, c.S.Darker);
  ++r.Left;
  ++r.Top;
  c.Gdi.Fill(r, c.S.Color);
}

typedef void (*TClassicPainter)(TClassicContext&);
// Styles FS_Vek3D .. FS_VekFlatOld.
constexpr TClassicPainter kClassicPainters[] = {
    PaintVek3D,    PaintVek3D, PaintVekFlat,    PaintVekFlat2, PaintVekGradient, PaintRaised,
    PaintEngraved, PaintPlain, PaintFlatBorder, PaintGlass,    PaintGlass2,      PaintVekFlatOld,
};
// Checks the number of entries only. Their order has to follow TBtnFrameStyle, because the table
// is indexed by Style - FS_Vek3D.
static_assert(sizeof(kClassicPainters) / sizeof(kClassicPainters[0]) == FS_VekFlatOld - FS_Vek3D + 1);

}  // namespace

void DrawQuickBorder(TQuickBorderStyle Style, TCanvas* Canvas, const TRect& Rect, const TColorShades& Shades) {
  OnCanvas(Canvas, [&](HDC dc) {
    TDCTarget t(dc);
    QuickBorder(Style, t, Held(Rect), Shades);
  });
}

void DrawQuickBorderDIB(TQuickBorderStyle Style, TDIB* DIB, const TRect& Rect, const TColorShades& Shades) {
  if (!DIB) return;
  TSurfaceTarget t(DIB, 0xFF);
  QuickBorder(Style, t, Held(Rect), Shades);
}

void DrawClassicBtnFrame(Byte Style, TDIB* DIB, const TRect& Rect, const TColorShades& Shades, Byte Down) {
  // This range test is what keeps the table index below within bounds.
  if (!DIB || Style < FS_Vek3D || Style > FS_VekFlatOld) return;
  TSurfaceTarget gdi(DIB, 0), surface(DIB, 0xFF);
  // Only the value 1 counts as pressed; any other amount draws the released face.
  TClassicContext c{DIB, gdi, surface, Held(Rect), Shades, Down == 1};
  kClassicPainters[Style - FS_Vek3D](c);
}

// ---- arrow head ----------------------------------------------------------------

void ArrowHeadMetrics(Integer Flags, Single Size, Single& Q, Single& P) {
  if (Flags & 2) {
    Q = Size * 0.5f;
    P = -Q * 0.5f;
    return;
  }
  // Whole pixels: q a whole half size, p half a pixel off.
  const Integer q = RoundAmount(Size + 1.0) >> 1;
  Q = (Single)q;
  P = -0.5f - (Single)((q - 1) >> 1);
}

void DrawArrowHead(TDIB* DIB, uint32_t Colour, Integer Flags, Single X, Single Y, Single Size, Single WidthRatio,
                   Single Curve, Single Angle) {
  if (!DIB) return;
  Single q, p;
  ArrowHeadMetrics(Flags, Size, q, p);
  // h is half the base width and m is the distance of the tip from the centre.
  const double h = (double)q * WidthRatio, m = (double)p + q;
  // The constant is 3/2 pi. Angle 0 therefore points the tip towards larger X, and an angle of pi
  // / 2 towards smaller Y.
  const double a = (double)Angle - 4.71238898038468985769, ca = std::cos(a), sa = std::sin(a);
  struct TPt {
    double x, y;
  };
  auto place = [&](double px, double py) { return TPt{X + 0.5 - ca * px + sa * py, Y + 0.5 + sa * px + ca * py}; };
  // p0 is the tip, p1 and p3 are the ends of the base. p2 and p4 lie close beside the tip and
  // serve as both control points of a side, which bends it. p5 pulls the base in by Curve times q.
  const TPt p0 = place(0, m), p1 = place(-h, p), p2 = place(-0.12 * h, m), p3 = place(h, p), p4 = place(0.12 * h, m),
            p5 = place(0, p + (double)q * Curve);
  const TColor colour = SwapRB(Colour);
  IVectorContext* v = DIB->GetVectorContext();
  v->ResetPath();
  v->MoveTo(p3.x, p3.y);
  v->CubicCurveTo(p4.x, p4.y, p4.x, p4.y, p0.x, p0.y);
  v->CubicCurveTo(p2.x, p2.y, p2.x, p2.y, p1.x, p1.y);
  // The open form strokes just the two sides and returns before the path is closed. Curve is used
  // up as the line width here, so it does not shape a base.
  if (Flags & 1) {
    v->LineWidth(Curve);
    if (!(Flags & 4)) v->LineColor(colour);
    v->DrawPath(1);
    return;
  }
  if (Curve != 0)
    v->QuadricCurveTo(p5.x, p5.y, p3.x, p3.y);
  else
    v->LineTo(p3.x, p3.y);
  v->ClosePolygon();
  v->LineJoin(1);
  if (!(Flags & 4)) v->FillColor(colour);
  v->DrawPath(0);
  // Sets the join to 2 whatever it was before the call; the open form leaves the join untouched.
  v->LineJoin(2);
}
