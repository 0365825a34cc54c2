/*
 * Lets the user pick a colour from two grids or, when fully open, from a hue-saturation field, a
 * luminance bar and six number fields. Each input ends in SetRGB or SetHSL, which update the
 * colour in both forms and call ShowValues to refresh the editor. The form edits its own copy of
 * the custom colours; only OkClick writes the colour and that copy back to the run. Accept or
 * Cancel then answers the run, whose finish handler deletes the form.
 */
#include "ui/ColorDialogForm.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "foundation/AllTools.h"
#include "ui/QuickDispMetrics.h"
#include "vcl/Forms.h"

namespace {

constexpr TColor kTextColor = 0xD3CEC9;
constexpr Integer kBasicWidth = 232, kFullWidth = 484, kHeight = 306;
// Cells of the two grids, 8 across.
constexpr Integer kCellW = 26, kCellH = 22;

Single Clamp01(Single V) { return V < 0 ? 0 : V > 1 ? 1 : V; }

// Rounds to the nearest step after clamping, so 0.5 on a scale of 240 gives 120 and a value
// slightly above 1 still gives 240.
int ToScale(Single V, int Top) { return (int)std::lround(Clamp01(V) * Top); }

// Only At's left and top are used; the size follows from the cells. Six rows give values 0 to 47
// in a grid of 208 by 132, before the form is scaled.
TPaintBoxSelector* MakeGrid(TWinControl* F, Integer Rows, TRect At) {
  auto* g = new TPaintBoxSelector(F);
  g->SetNumCols(8);
  g->SetNumRows(Rows);
  g->SetMinMax(0, 0);
  g->SetMinMax(1, 8 * Rows - 1);
  g->SetBounds(At.Left, At.Top, 8 * kCellW, Rows * kCellH);
  g->SetParent(F);
  return g;
}


// The swatch is inset by three line widths and the selection frame by one, so the frame fits
// between the swatch and the cell's edge without covering the colour.
void PaintSwatch(TDIB* Dib, const TRect& R, COLORREF C, bool Selected, Integer Lw) {
  TRect s{R.Left + 3 * Lw, R.Top + 3 * Lw, R.Right - 3 * Lw, R.Bottom - 3 * Lw};
  Dib->FrameAndFillRect(s, SwapRBOpaque(0x505050), SwapRBOpaque((TColor)C), 256, Lw);
  if (Selected)
    Dib->FrameRect(TRect{R.Left + Lw, R.Top + Lw, R.Right - Lw, R.Bottom - Lw}, SwapRBOpaque(0xF0F0F0), 256, Lw);
}

}  // namespace

// Six rows of eight: reds, oranges and yellows, greens, cyans and blues,
// purples, then greys.
const COLORREF TColorDialogForm::BasicColors[BasicCount] = {
    0x8080FF, 0x80FFFF, 0x80FF80, 0x80FF00, 0xFFFF80, 0xFF8000, 0xC080FF, 0xFF80FF,
    0x0000FF, 0x00FFFF, 0x00FF80, 0x40FF00, 0xFFFF00, 0xC08000, 0xC08080, 0xFF00FF,
    0x404080, 0x4080FF, 0x00FF00, 0x808000, 0x804000, 0xFF8080, 0x400080, 0x8000FF,
    0x000080, 0x0080FF, 0x008000, 0x408000, 0xFF0000, 0xA00000, 0x800080, 0xFF0080,
    0x000040, 0x004080, 0x004000, 0x404000, 0x800000, 0x400000, 0x400040, 0x800040,
    0x000000, 0x008080, 0x408080, 0x808080, 0x808040, 0xC0C0C0, 0x400040, 0xFFFFFF,
};

// ---- the editor's field and bar ---------------------------------------------

TColorEditorField::TColorEditorField(TColorDialogForm* AOwner, int Kind)
    : TQuickGraphicControl(AOwner), FForm(AOwner), FKind(Kind) {}

void TColorEditorField::Paint() {
  TDIB* dib = QuickCanvas() ? QuickCanvas()->DIB : nullptr;
  if (!dib) return;
  const Integer w = Width(), h = Height();
  if (w <= 0 || h <= 0) return;
  const Integer lw = std::max<Integer>(1, GetControlDispMetrics(this)->LineWidth);
  if (FKind == 0) {
    // Hue left to right, saturation bottom to top, at middle luminance.
    constexpr Integer step = 2;
    // Blocks of 2 by 2 pixels need a quarter of the colour conversions: 7500 for a 200 by 150
    // field. The min calls trim the last block when a side is odd.
    for (Integer y = 0; y < h; y += step)
      for (Integer x = 0; x < w; x += step) {
        const TColor c = HSLToColor((Single)x / w, 0.5f, 1.0f - (Single)y / h);
        dib->FillRect(TRect{x, y, std::min(w, x + step), std::min(h, y + step)}, SwapRBOpaque(c), 256);
      }
    // The reverse of Pick's mapping, for the cross marker. In a 200 by 150 field, hue 120 and
    // saturation 120 give cx 99 and cy 74; saturation 240 is the top row.
    const Integer cx = FForm->Hue() * (w - 1) / 239, cy = (240 - FForm->Sat()) * (h - 1) / 240;
    const Integer a = 2 * lw, b = 6 * lw, t = lw;
    // Four separate arms start two line widths from the centre, so the picked colour stays visible
    // between them.
    dib->FillRect(TRect{cx - b, cy - t, cx - a, cy + t}, SwapRBOpaque(0), 256);
    dib->FillRect(TRect{cx + a, cy - t, cx + b, cy + t}, SwapRBOpaque(0), 256);
    dib->FillRect(TRect{cx - t, cy - b, cx + t, cy - a}, SwapRBOpaque(0), 256);
    dib->FillRect(TRect{cx - t, cy + a, cx + t, cy + b}, SwapRBOpaque(0), 256);
  } else {
    const Integer bar = w * 2 / 3;
    // One row per luminance step, white at the top and black at the bottom, in the current hue and
    // saturation. This is why the bar is repainted when either of them changes. The divisor is
    // kept at 1 or more for a bar one pixel high.
    for (Integer y = 0; y < h; ++y) {
      const TColor c = HSLToColor(FForm->Hue() / 240.0f, 1.0f - (Single)y / (h - 1 > 0 ? h - 1 : 1),
                                  FForm->Sat() / 240.0f);
      dib->FillRect(TRect{0, y, bar, y + 1}, SwapRBOpaque(c), 256);
    }
    dib->FillRect(TRect{bar, 0, w, h}, SwapRBOpaque(0x383838), 256);
    const Integer my = (240 - FForm->Lum()) * (h - 1) / 240;
    // Draws the marker as a triangle of one-pixel columns. With a line width of 1 they shrink from
    // 11 pixels high beside the bar to 3 at the tip.
    for (Integer i = 0; i < 5 * lw; ++i)
      dib->FillRect(TRect{bar + lw + i, my - (5 * lw - i), bar + lw + i + 1, my + (5 * lw - i) + 1},
                    SwapRBOpaque(kTextColor), 256);
  }
}

// Clamping lets a drag that leaves the control stick to the nearest edge value, and the minimum of
// 1 avoids a division by zero. In a 200 by 150 field, the point 100, 75 gives hue 120 and
// saturation 120. The bar changes luminance alone.
void TColorEditorField::Pick(Integer X, Integer Y) {
  const Integer w = std::max<Integer>(1, Width() - 1), h = std::max<Integer>(1, Height() - 1);
  X = std::clamp<Integer>(X, 0, w);
  Y = std::clamp<Integer>(Y, 0, h);
  if (FKind == 0) FForm->SetHSL((int)(X * 239 / w), (int)(240 - Y * 240 / h), FForm->Lum());
  else FForm->SetHSL(FForm->Hue(), FForm->Sat(), (int)(240 - Y * 240 / h));
}

void TColorEditorField::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TQuickGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  FDragging = true;
  Pick(X, Y);
}

void TColorEditorField::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TQuickGraphicControl::MouseMove(Shift, X, Y);
  if (FDragging) Pick(X, Y);
}

// Releasing another button leaves a left-button drag running.
void TColorEditorField::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TQuickGraphicControl::MouseUp(Button, Shift, X, Y);
  if (Button == mbLeft) FDragging = false;
}

// ---- the form ---------------------------------------------------------------

TColorDialogForm::TColorDialogForm(TComponent* AOwner, TDialogRun& Run, TDispMetrics* Metrics)
    : TTWBaseVectorForm(AOwner), FRun(Run) {
  // CC_PREVENTFULLOPEN wins when both flags are set. Without full open the editor's pointers stay
  // nil, which ShowValues tests before using them.
  const bool full = (Run.ColorFlags & CC_FULLOPEN) && !(Run.ColorFlags & CC_PREVENTFULLOPEN);
  SetCaption(Run.Title.empty() ? "Color" : Run.Title.c_str());
  SetClientSize(full ? kFullWidth : kBasicWidth, kHeight);
  std::copy(Run.CustomColors, Run.CustomColors + 16, CustomColors);

  BasicLabel = MakeDialogLabel(this, "Basic colors:", TRect{12, 36, 220, 54});
  BasicGrid = MakeGrid(this, 6, TRect{12, 56, 0, 0});
  CustomLabel = MakeDialogLabel(this, "Custom colors:", TRect{12, 194, 220, 212});
  CustomGrid = MakeGrid(this, 2, TRect{12, 214, 0, 0});
  BasicGrid->OnPaint = TNotifyEvent(this, &TColorDialogForm::PaintGround);
  CustomGrid->OnPaint = TNotifyEvent(this, &TColorDialogForm::PaintGround);
  BasicGrid->OnPaintCell = TOnPaintCell_PaintBoxSelector(this, &TColorDialogForm::PaintBasic);
  CustomGrid->OnPaintCell = TOnPaintCell_PaintBoxSelector(this, &TColorDialogForm::PaintCustom);
  OkBtn = MakeDialogButton(this, "OK", TRect{12, 270, 112, 294});
  CancelBtn = MakeDialogButton(this, "Cancel", TRect{120, 270, 220, 294});
  OkBtn->OnClick = TNotifyEvent(this, &TColorDialogForm::OkClick);
  CancelBtn->OnClick = TNotifyEvent(this, &TColorDialogForm::CancelClick);

  if (full) {
    HueSatField = new TColorEditorField(this, 0);
    HueSatField->SetBounds(240, 40, 200, 150);
    HueSatField->SetParent(this);
    LumBar = new TColorEditorField(this, 1);
    LumBar->SetBounds(448, 40, 24, 150);
    LumBar->SetParent(this);
    Preview = new TQuickLabel(this);
    Preview->SetOptions(TQuickLabelOptions{loNoClicks});
    Preview->SetBounds(240, 198, 64, 64);
    Preview->SetParent(this);
    static const char* const names[6] = {"Red:", "Green:", "Blue:", "Hue:", "Sat:", "Lum:"};
    // The index order here must match the value arrays in ShowValues and FieldChange, which treat
    // 0 to 2 as RGB and 3 to 5 as HSL. As an example, i = 4 puts "Sat:" at x 312, y 221.
    for (int i = 0; i < 6; ++i) {
      // Red, green and blue on the right; hue, saturation and luminance left.
      const Integer x = i < 3 ? 400 : 312, y = 198 + 23 * (i % 3);
      MakeDialogLabel(this, names[i], TRect{x, y, x + 40, y + 20});
      auto* e = new TQuickEdit(this);
      e->SetOptions(TQuickMemoOptions{qmSingleLine, qmNumerical});
      e->SetBounds(x + 40, y, 36, 20);
      e->QuickFont()->SetName("P_Normal");
      e->QuickFont()->SetColor(0xE0E0E0);
      e->SetParent(this);
      e->OnChange = TNotifyEvent(this, &TColorDialogForm::FieldChange);
      Fields[i] = e;
    }
    AddBtn = MakeDialogButton(this, "Add to Custom Colors", TRect{240, 270, 476, 294});
    AddBtn->OnClick = TNotifyEvent(this, &TColorDialogForm::AddClick);
  }

  // Start at the run's colour; its basic cell is selected when it has one.
  SetRGB(Run.Color & 0xFFFFFF);
  // Stops at the first match, because a colour can occur twice: 0x400040 is in cells 38 and 46,
  // and cell 38 gets selected.
  for (int i = 0; i < BasicCount; ++i)
    if (BasicColors[i] == FColor) {
      BasicGrid->SetValueEx(i, false);
      break;
    }
  BasicGrid->OnChange = TNotifyEvent(this, &TColorDialogForm::BasicChange);
  CustomGrid->OnChange = TNotifyEvent(this, &TColorDialogForm::CustomChange);
  OnClose = TCloseEvent(this, &TColorDialogForm::FormClose);
  // Lets the form see Enter and Escape before the focused field does.
  KeyPreview = true;
  OnKeyDown = TKeyEvent(this, &TColorDialogForm::FormKeyDown);
  // The coordinates above are for 96 PPI, so scaling has to follow the creation of the controls.
  // At 144 PPI the full width of 484 becomes 726.
  SetDispMetricsTree(this, Metrics ? Metrics : RoundedDispMetrics ? RoundedDispMetrics : GetDispMetrics96());
  if (const TDispMetrics* m = GetControlDispMetrics(this); m->PPI != 96) ScaleBy(m->PPI, 96);
  // Repeated because the base constructor fixed the limits before this form took its own size.
  FixMinMaxToClient();
}

// Keeps the RGB value exact and derives rounded HSL from it: red, 0x0000FF, gives hue 0,
// saturation 240 and luminance 120. Hue is circular, so a result that rounds to 240 wraps to 0.
void TColorDialogForm::SetRGB(COLORREF C) {
  FColor = C & 0xFFFFFF;
  Single h, l, s;
  ColorToHSL((TColor)FColor, h, l, s);
  FSat = ToScale(s, 240);
  FLum = ToScale(l, 240);
  // A grey has no hue of its own: the last one stays.
  if (FSat > 0) FHue = ToScale(h, 240) % 240;
  ShowValues();
}

// Stores the clamped H, S and L as given instead of deriving them back from the colour. Luminance
// can therefore go down to 0, where the colour is black, and up again without losing hue and
// saturation.
void TColorDialogForm::SetHSL(int H, int S, int L) {
  FHue = std::clamp(H, 0, 239);
  FSat = std::clamp(S, 0, 240);
  FLum = std::clamp(L, 0, 240);
  FColor = (COLORREF)HSLToColor(FHue / 240.0f, FLum / 240.0f, FSat / 240.0f) & 0xFFFFFF;
  ShowValues();
}

void TColorDialogForm::ShowValues() {
  if (Preview) Preview->SetColor((TColor)FColor);
  if (HueSatField) HueSatField->Invalidate();
  if (LumBar) LumBar->Invalidate();
  if (!Fields[0]) return;
  const int v[6] = {(int)(FColor & 0xFF), (int)((FColor >> 8) & 0xFF), (int)((FColor >> 16) & 0xFF), FHue, FSat,
                    FLum};
  // Setting a field's text can fire FieldChange. Without this flag, writing the rounded hue would
  // run SetHSL and replace an exact RGB colour with a recomputed one.
  FShowing = true;
  for (int i = 0; i < 6; ++i)
    if (i != FTyping && Fields[i]->Text() != IntToStr(v[i])) Fields[i]->SetText(IntToStr(v[i]));
  FShowing = false;
}

// Takes the five other values from the current state, not from their fields, and replaces only the
// one typed.
void TColorDialogForm::FieldChange(TObject* Sender) {
  if (FShowing) return;
  int v[6] = {(int)(FColor & 0xFF), (int)((FColor >> 8) & 0xFF), (int)((FColor >> 16) & 0xFF), FHue, FSat, FLum};
  int which = -1;
  for (int i = 0; i < 6; ++i)
    if (Fields[i] == Sender) which = i;
  if (which < 0) return;
  // An empty or partial entry counts as 0; the field keeps what was typed.
  const std::string t = Fields[which]->Text();
  // Reads leading digits only, so "12a" counts as 12. The cap of 1000 stops long input from
  // overflowing while staying above each field's limit, so the range test below still works.
  long n = 0;
  for (char c : t) {
    if (c < '0' || c > '9') break;
    n = std::min<long>(n * 10 + (c - '0'), 1000);
  }
  const long limit = which < 3 ? 255 : which == 3 ? 239 : 240;
  v[which] = (int)std::min<long>(n, limit);
  // The typed field is not rewritten under the caret, unless it went past
  // its range: then it shows the value taken.
  FTyping = n > limit ? -1 : which;
  // Red is the low byte: 255, 128, 0 packs to 0x0080FF. Typing 300 into red passes 255 here, and
  // ShowValues then rewrites the field to 255.
  if (which < 3) SetRGB((COLORREF)(v[0] | (v[1] << 8) | (v[2] << 16)));
  else SetHSL(v[3], v[4], v[5]);
  // Must be reset, or later colour changes would skip this field.
  FTyping = -1;
}

// Selects the cell without notifying; CustomChange would otherwise set FNextCustom again. After
// cell 15 the next target is cell 0. The explicit Invalidate shows the new colour even when the
// cell was already selected.
void TColorDialogForm::AddToCustom() {
  CustomColors[FNextCustom] = FColor;
  CustomGrid->SetValueEx(FNextCustom, false);
  CustomGrid->Invalidate();
  FNextCustom = (FNextCustom + 1) % 16;
}

void TColorDialogForm::BasicChange(TObject*) {
  const Integer v = BasicGrid->Value;
  if (v >= 0 && v < BasicCount) SetRGB(BasicColors[v]);
}

// Picking a cell also makes it the next target: after a click on cell 5, adding overwrites cell 5
// and the following add fills cell 6.
void TColorDialogForm::CustomChange(TObject*) {
  const Integer v = CustomGrid->Value;
  if (v >= 0 && v < 16) {
    SetRGB(CustomColors[v]);
    FNextCustom = (int)v;
  }
}

// Runs before the cells are painted, so it must fill the whole grid; the swatches do not cover
// their cells completely.
void TColorDialogForm::PaintGround(TObject* Sender) {
  auto* g = static_cast<TPaintBoxSelector*>(Sender);
  if (TDIB* dib = g->QuickCanvas()->DIB) dib->FillRect(TRect{0, 0, g->Width(), g->Height()}, SwapRBOpaque(0x383838), 256);
}

void TColorDialogForm::PaintBasic(TObject*, Integer N, Single, const TRect& R) {
  if (N >= 0 && N < BasicCount) PaintSwatch(BasicGrid->QuickCanvas()->DIB, R, BasicColors[N], N == BasicGrid->Value,
                                          std::max<Integer>(1, GetControlDispMetrics(this)->LineWidth));
}

void TColorDialogForm::PaintCustom(TObject*, Integer N, Single, const TRect& R) {
  if (N >= 0 && N < 16) PaintSwatch(CustomGrid->QuickCanvas()->DIB, R, CustomColors[N], N == CustomGrid->Value,
                                  std::max<Integer>(1, GetControlDispMetrics(this)->LineWidth));
}

void TColorDialogForm::AddClick(TObject*) { AddToCustom(); }

// The results go into the run before Accept, because the finish handler set by PresentDialogForm
// deletes this form.
void TColorDialogForm::OkClick(TObject*) {
  FRun.Color = FColor;
  std::copy(CustomColors, CustomColors + 16, FRun.CustomColors);
  FRun.Accept();
}

void TColorDialogForm::CancelClick(TObject*) { FRun.Cancel(); }

void TColorDialogForm::FormKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_RETURN) OkClick(this);
  else if (Key == VK_ESCAPE) CancelClick(this);
  else return;
  // Marks the key as handled so that the focused control does not act on it too; other keys
  // returned above unchanged.
  Key = 0;
}

void TColorDialogForm::FormClose(TObject*, TCloseAction& Action) {
  // Closing by the caption's button or Escape cancels; the run frees the form.
  Action = caHide;
  FRun.Cancel();
}

// Show does not wait for an answer: it comes later, through OkClick, CancelClick or FormClose.
void PresentColorDialog(TDialogRun& Run) { PresentDialogForm<TColorDialogForm>(Run, "colour dialog"); }
