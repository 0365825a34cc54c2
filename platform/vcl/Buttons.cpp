/*
 * Draws a framed button with a glyph and turns a left press and release into a click. MouseDown
 * sets FPressed, which Paint reads to pick the frame's colours and to shift the glyph by one
 * pixel. MouseUp clears it and clicks only for a release inside the bounds. The handlers call
 * Invalidate rather than drawing themselves.
 */
#include "vcl/Buttons.h"

#include "vcl/Graphics.h"

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner), FGlyph(new TBitmap) {
  // The button raises OnClick itself, on a release inside it.
  ControlStyle >> csClickEvents;
  SetBounds(0, 0, 23, 22);
  FColor = clBtnFace;
  FParentColor = false;
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::SetGlyph(TBitmap* Value) {
  FGlyph->Assign(Value);
  Invalidate();
}

void TSpeedButton::Dispatch(TMessage& M) {
  TGraphicControl::Dispatch(M);
  if (M.Msg == CM_ENABLEDCHANGED) {
    // Disabling the button during a press drops it, so the release that follows cannot click.
    FPressed = false;
    Invalidate();
  }
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft && Enabled()) {
    FPressed = true;
    Invalidate();
  }
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft || !FPressed) return;
  FPressed = false;
  Invalidate();
  // Runs last, with FPressed already cleared, so a click handler finds the button released.
  if (Enabled() && X >= 0 && Y >= 0 && X < FWidth && Y < FHeight) Click();
}

void TSpeedButton::Paint() {
  TCanvas* c = FCanvas;
  c->Brush()->SetColor(Color());
  c->FillRect(TRect{0, 0, FWidth, FHeight});
  // A raised frame, lowered while pressed.
  const TColor light = FPressed ? clBtnShadow : clBtnHighlight, dark = FPressed ? clBtnHighlight : clBtnShadow;
  c->Pen()->SetColor(light);
  c->MoveTo(0, FHeight - 1);
  c->LineTo(0, 0);
  c->LineTo(FWidth - 1, 0);
  c->Pen()->SetColor(dark);
  c->MoveTo(FWidth - 1, 0);
  c->LineTo(FWidth - 1, FHeight - 1);
  // LineTo leaves out its end point, so going on to -1 paints column 0.
  c->LineTo(-1, FHeight - 1);
  // The glyph (the disabled one when there is one), its bottom-left pixel's
  // colour left out, centred.
  const Integer n = NumGlyphs < 1 ? 1 : NumGlyphs;
  // With NumGlyphs 2, a bitmap 32 pixels wide holds two images of 16.
  const Integer gw = FGlyph->GetWidth() / n, gh = FGlyph->GetHeight();
  if (gw <= 0 || gh <= 0) return;
  const Integer k = !Enabled() && n > 1 ? 1 : 0;
  HDC src = FGlyph->GetCanvas()->GetHandle();
  HDC dst = c->GetHandle();
  const COLORREF clear = GetPixel(src, 0, gh - 1);
  const Integer x0 = (FWidth - gw) / 2 + (FPressed ? 1 : 0), y0 = (FHeight - gh) / 2 + (FPressed ? 1 : 0);
  for (Integer y = 0; y < gh; ++y)
    for (Integer x = 0; x < gw; ++x) {
      const COLORREF p = GetPixel(src, k * gw + x, y);
      if (p != clear) SetPixel(dst, x0 + x, y0 + y, p);
    }
}
