// The label and the bevel: text flags from the options, auto size, the
// outside rect the text may reach, and their painting.
#include <algorithm>
#include <cmath>

#include "foundation/AllTools.h"
#include "graphics/QuickFont.h"
#include "ui/CommonQuickControls.h"

namespace {
// How far a measuring box reaches beyond the bounds on an open side.
constexpr Integer kOpen = 1048576;

// True while the component is being streamed in. AdjustBounds does nothing in that state, and
// Loaded runs it once the properties are in place.
bool Reading(const TControl* C) {
  return C->ComponentState().Contains(csReading) || C->ComponentState().Contains(csLoading);
}

// The laid-out bounds of Text in Box through the font engine's measure
// request, or false without a usable font.
bool MeasureLayout(TQuickFont* Font, const String& Text, TQFRect& Box, Integer Flags) {
  if (!Font || !Font->CachedFont()) return false;
  TDIB probe;  // empty: measures only
  // Box goes in as the area allowed for the text and is read back by the caller as the area the
  // text takes.
  probe.DrawTextF(Font, Text, Box, Flags, 0, 256);
  return true;
}

// A filled rect with rounded top and/or bottom corners.
void FillRounded(TDIB* DIB, const TRect& R, Integer Radius, uint32_t C, bool Top, bool Bottom) {
  // Each flag drives a left and right pair, so a side is rounded at both of its corners or at
  // neither.
  DIB->FillRoundRect(R, Radius, C, 256, Top, Top, Bottom, Bottom);
}
}  // namespace

// --- TQuickLabel ---------------------------------------------------------------

TQuickLabel::TQuickLabel(TComponent* AOwner) : TQuickGraphicControl(AOwner) {
  // The font is requested before SetOptions below, because the TextChanged call made there returns
  // early while HasQuickFont is false.
  QuickFont();
  SetNoFlicker(true);
  SetBounds(Left(), Top(), 64, 16);
  TextAlpha = 272;
  SetOptions(TQuickLabelOptions{loAutoSize});
}

// Derives transparency, solidity and TextFlags from the options in one go. It has no early exit
// for an equal value, and SetAlignment depends on that to rebuild the flags with unchanged
// options.
void TQuickLabel::SetOptions(TQuickLabelOptions Value) {
  Options = Value;
  SetTransparent(Options.Contains(loTransparent));
  SetSolid(!Options.Contains(loNoClicks));
  // loHCenter wins over Alignment by overwriting it, so while the option is set a different value
  // given to SetAlignment ends up as taCenter again.
  if (Options.Contains(loHCenter)) Alignment = taCenter;
  // The alignment picks the base value and the options add bits to it. Right-justified text with
  // word wrap and an end ellipsis gives 0x8001 | 0x800 | 0x40 = 0x8841.
  Integer f = 0x8000;
  if (Alignment == taRightJustify) f = 0x8001;
  else if (Alignment == taCenter) f = 0x8002;
  if (Options.Contains(loWordWrap)) f |= 0x800;
  if (Options.Contains(loEndEllipsis)) f |= 0x40;
  if (Options.Contains(loPathEllipsis)) f |= 0x100;
  // The two vertical modes exclude each other; with both options set, loVCenterUpper decides.
  if (Options.Contains(loVCenterUpper)) f |= 0x20;
  else if (Options.Contains(loVCenter)) f |= 0x18;
  if (Options.Contains(loKeepInside) && Alignment != taCenter) f |= 0x2000000;
  TextFlags = f;
  TextChanged();
}

void TQuickLabel::SetAlignment(TAlignment Value) {
  if (Value == Alignment) return;
  Alignment = Value;
  SetOptions(Options);
}

// The style shapes just the background fill in Paint and has no part in measuring, so a repaint is
// enough.
void TQuickLabel::SetStyle(TQuickLabelStyle Value) {
  if (Value == Style) return;
  Style = Value;
  Invalidate();
}

void TQuickLabel::SetLayout(TTextLayout Value) {
  if (Value == Layout) return;
  Layout = Value;
  Invalidate();
}

// Invalidates before AdjustBounds, while the old bounds and OutsideRect still describe what is on
// screen.
void TQuickLabel::TextChanged() {
  if (!HasQuickFont()) return;
  Invalidate();
  AdjustBounds();
}

void TQuickLabel::AdjustBounds() {
  if (Reading(this) || !HasQuickFont() || QuickFont()->Name().empty()) return;
  if (Options.Contains(loAutoSize) || Options.Contains(loAutoWidth)) {
    Integer w = 0, h = 0;
    // Of the text flags, just the keep-inside bit is passed on; wrapping, ellipsis and vertical
    // centring do not influence the measured size.
    QuickFont()->MeasureText(Caption(), w, h, 0x308000 | (TextFlags & 0x2000000));
    // The engraving takes a row below the measured text; a kept height has it already.
    if (!Options.Contains(loAutoSize)) h = Height();
    else if (Options.Contains(loShowDisabled)) ++h;
    // The edge or centre that the alignment anchors stays in place as the width changes. With Left
    // 10, Width 100 and a measured width of 60, right-justified text moves Left to 50 (right edge
    // still 110), and centred text moves it to 30 (centre still 60).
    Integer l = Left();
    if (Alignment == taRightJustify) l = Left() + Width() - w;
    else if (Alignment == taCenter) l = Left() - (w - Width()) / 2;
    if (l != Left() || w != Width() || h != Height()) SetBoundsWhileAligning(this, l, Top(), w, h);
  }
  // Needed even if the bounds did not change, since a new caption or new flags can alter how far
  // the text reaches.
  UpdateOutsideRect();
}

void TQuickLabel::UpdateOutsideRect() {
  const TRect r{0, 0, Width(), Height()};
  // Without a measured text the rect is the control plus one pixel on the left and right.
  TRect o{r.Left - 1, r.Top, r.Right + 1, r.Bottom};
  const bool autoSize = Options.Contains(loAutoSize);
  if ((autoSize || Options.Contains(loAutoWidth)) && !Caption().empty()) {
    const bool vcentre = Options.Contains(loVCenter) || Options.Contains(loVCenterUpper);
    // The box is opened on the sides the text may grow toward and stays fixed at its anchor.
    // Centred text is opened equally on both sides, so its centre does not move: a width of 100
    // gives -1048576 to 1048676, centred on 50. The top is opened just for vertical centring, for
    // the same reason.
    TQFRect box{Alignment == taLeftJustify ? (Double)r.Left : (Double)r.Left - kOpen,
                vcentre ? (Double)r.Top - kOpen : (Double)r.Top,
                Alignment == taRightJustify ? (Double)r.Right : (Double)r.Right + kOpen, (Double)r.Bottom + kOpen};
    if (MeasureLayout(QuickFont(), Caption(), box, TextFlags | 0x80000 | (autoSize ? 0x300000 : 0x200000))) {
      // Rounds outward so that partly covered pixels count: -0.3 becomes -1 and 40.2 becomes 41.
      o = TRect{(Integer)std::floor(box.Left), (Integer)std::floor(box.Top), (Integer)std::ceil(box.Right),
                (Integer)std::ceil(box.Bottom)};
      // Room for the lighter copy that Paint draws one row lower.
      if (Options.Contains(loShowDisabled)) ++o.Bottom;
    }
  }
  // A filled background covers the control's own rect, so the outside rect must contain that as
  // well as the text.
  if (!Options.Contains(loTransparent))
    o = TRect{std::min(o.Left, r.Left), std::min(o.Top, r.Top), std::max(o.Right, r.Right),
              std::max(o.Bottom, r.Bottom)};
  // Stops here when nothing moved, which keeps repeated calls from Resize and AdjustBounds from
  // causing repaints.
  if (o == OutsideRect) return;
  Invalidate();  // the old outside area
  OutsideRect = o;
  InvalidateParentPaintList(this);
  Invalidate();
}

void TQuickLabel::Paint() {
  TDIB* dib = QuickCanvas()->DIB;
  if (!dib) return;
  const TColor bg = ColorToRGB(Color());
  const uint32_t px = SwapRBOpaque(bg);
  const TRect r{0, 0, Width(), Height()};
  const Integer lw = GetControlDispMetrics(this)->LineWidth;
  // Corner radii are multiples of the display's line width, so they grow with it: a line width of
  // 2 gives a radius of 8, or 4 for the subtle style.
  if (!Options.Contains(loTransparent)) switch (Style) {
      case QL_Square: dib->FillRect(r, px, 256); break;
      case QL_Rounded: FillRounded(dib, r, 4 * lw, px, true, true); break;
      case QL_RoundedTop: FillRounded(dib, r, 4 * lw, px, true, false); break;
      case QL_RoundedBottom: FillRounded(dib, r, 4 * lw, px, false, true); break;
      case QL_RoundedSubtle: FillRounded(dib, r, 2 * lw, px, true, true); break;
    }
  TQFRect tr{(Double)r.Left, (Double)r.Top, (Double)r.Right, (Double)r.Bottom};
  // Auto-sized text may run past the bounds on the side away from its anchor. Centred text keeps
  // both edges, as moving one of them would shift its centre.
  if (Options.Contains(loAutoSize) || Options.Contains(loAutoWidth)) {
    if (Alignment == taRightJustify) tr.Left = -kOpen;
    else if (Alignment == taLeftJustify) tr.Right = kOpen;
  }
  // Gives up the extra row that AdjustBounds adds, so the copy shifted down by one still ends
  // inside. At height 17 the main box ends at 16 and the shifted one at 17.
  if (Options.Contains(loShowDisabled)) tr.Bottom -= 1;
  if (!Options.Contains(loNoMoveUp)) tr.Top -= 1;
  TQuickFont* font = QuickFont();
  uint32_t colour = font->GetColorPixel();
  if (Options.Contains(loShowDisabled)) {
    TColor darker = 0, lighter = 0;
    // The engraved look takes both shades from the background and leaves the font's colour unused.
    // The lighter copy must be drawn first, because the darker text goes on top of it.
    GetColorShadesBy(bg, darker, lighter, 86, 60);
    TQFRect shifted{tr.Left + 2.0 / 3.0, tr.Top + 1, tr.Right + 2.0 / 3.0, tr.Bottom + 1};
    dib->DrawTextF(font, Caption(), shifted, TextFlags, SwapRBOpaque(lighter), 256);
    colour = SwapRBOpaque(darker);
  }
  dib->DrawTextF(font, Caption(), tr, TextFlags, colour, TextAlpha);
}

void TQuickLabel::Loaded() {
  // The inherited call comes first: AdjustBounds returns without effect as long as csLoading is
  // set.
  TQuickGraphicControl::Loaded();
  AdjustBounds();
}

void TQuickLabel::ChangeScale(Integer M, Integer D) {
  const TQuickLabelOptions kept = Options;
  // The auto size options are taken out directly, not through SetOptions, so that no fitting to
  // the text interferes while the bounds and font are scaled. They are put back the same way, and
  // one AdjustBounds then fits the label to the scaled font.
  Options >> loAutoSize >> loAutoWidth;
  TQuickGraphicControl::ChangeScale(M, D);
  Options = kept;
  AdjustBounds();
}

void TQuickLabel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      // The inherited handling runs first so that measuring sees the state it leaves behind.
      TQuickGraphicControl::Dispatch(Message);
      TextChanged();
      return;
    default:
      TQuickGraphicControl::Dispatch(Message);
  }
}

void TQuickLabel::Resize() {
  TQuickGraphicControl::Resize();
  // The outside rect is built from Width and Height, so it goes stale with each change of size.
  UpdateOutsideRect();
}

// --- TVectorBevel --------------------------------------------------------------

TVectorBevel::TVectorBevel(TComponent* AOwner) : TQuickGraphicControl(AOwner) {
  Style = VB_OpaqueSingle;
  // Matches the rule in SetStyle, which is not called here: a style other than VB_Plain is
  // transparent.
  SetTransparent(true);
  SetNoFlicker(true);
  SetSolid(false);
}

void TVectorBevel::SetStyle(TVectorBevelStyle Value) {
  if (Value == Style) return;
  Style = Value;
  // VB_Plain alone fills the whole rect with one solid colour; rounded shapes leave their corners
  // open, and frames their middle.
  SetTransparent(Style != VB_Plain);
  Invalidate();
}

void TVectorBevel::Paint() {
  TDIB* dib = QuickCanvas()->DIB;
  if (!dib) return;
  const TColor colour = ColorToRGB(Color());
  const uint32_t c = SwapRBOpaque(colour);
  const TRect r{0, 0, Width(), Height()};
  const Integer lw = GetControlDispMetrics(this)->LineWidth;
  switch (Style) {
    case VB_Single: break;
    case VB_OpaqueSingle: dib->FrameRect(r, c, 256, lw); break;
    case VB_Plain: dib->FillRect(r, c, 256); break;
    case VB_ShadowSplit_Up: PaintSoftLine(dib, c, true); break;
    case VB_ShadowSplit_Down: PaintSoftLine(dib, c, false); break;
    case VB_PlainRounded: FillRounded(dib, r, 4 * lw, c, true, true); break;
    case VB_OpaqueDouble: dib->FrameRect(r, c, 256, 2 * lw); break;
    case VB_OpaqueDoubleRounded: dib->FrameRoundRect(r, 5 * lw, 3 * lw, c, 256, true, true, true, true); break;
    case VB_OpaqueSingleRounded: dib->FrameRoundRect(r, 3 * lw, lw, c, 256, true, true, true, true); break;
    case VB_PlainRoundedTop: FillRounded(dib, r, 4 * lw, c, true, false); break;
    case VB_PlainRoundedBottom: FillRounded(dib, r, 4 * lw, c, false, true); break;
    case VB_PlainRoundedGradient:
      // The second shade is computed on the TColor and converted to pixel order afterwards, since
      // c already has its channels swapped.
      dib->FillRoundRectGradient(r, 4 * lw, c, SwapRBOpaque(LightenColor(colour, -16)), 256, true, true, true, true);
      break;
  }
}

// A line that fades toward both ends, with a softer glow spreading above
// it (Up) or below it.
void TVectorBevel::PaintSoftLine(TDIB* DIB, uint32_t C, bool Up) {
  const TRect r{0, 0, Width(), Height()};
  const Integer y = Up ? r.Bottom - 1 : r.Top;
  // At least 1, because the aspect below divides by it and a width of 0 or 1 would give 0.
  const Integer radius = std::max(1, Width() / 2);
  // Flattens the circle to the control's height: a width of 200 and a height of 10 give radius 100
  // and aspect 0.1, so a vertical reach of 10.
  const Single aspect = (Single)Height() / radius;
  const TRect saved = DIB->GetClipRect();
  // The first pass is clipped to the single row of the line itself. The second uses the same
  // centre and radius, with a different last argument, for the remaining rows.
  if (DIB->IntersectClipRect(TRect{r.Left, y, r.Right, y + 1}))
    DIB->DrawRadialGlow(C, (Single)(r.Left + radius), (Single)y, (Single)radius, aspect, 1.0f / 3, 1);
  // The clip must be restored between the passes; the rest does not overlap the line's row, so
  // intersecting with both would leave nothing to draw.
  DIB->RestoreClipRect(saved);
  // Leaves out row y so that the line is not blended over a second time.
  const TRect rest = Up ? TRect{r.Left, r.Top, r.Right, y} : TRect{r.Left, y + 1, r.Right, r.Bottom};
  if (DIB->IntersectClipRect(rest))
    DIB->DrawRadialGlow(C, (Single)(r.Left + radius), (Single)y, (Single)radius, aspect, 1.0f / 3, 5);
  DIB->RestoreClipRect(saved);
}
