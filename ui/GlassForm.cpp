/*
 * Fills an opaque background, lets PaintContent draw on it and fades the result in one pass, so
 * overlapping content fades as one picture.
 */
#include "ui/GlassForm.h"

#include "foundation/AllTools.h"

namespace {
constexpr Single kInv255 = 1.0f / 255.0f;
}

TBaseGlassForm::TBaseGlassForm(TComponent* AOwner) : TChildVectorForm(AOwner) {
  Opacity = 255;
  Fade = 1.0f;
}

void TBaseGlassForm::SetOpacity(Byte Value) {
  Opacity = Value;
  // Kept in step with Opacity for Paint: 128 gives about 0.502.
  Fade = (Single)Value * kInv255;
  Invalidate();
}

void TBaseGlassForm::Paint() {
  TQuickControlCanvasEx* canvas = GetQuickCanvas(this);
  TDIB* dib = canvas ? canvas->DIB : nullptr;
  if (!dib) return;
  const TRect r{0, 0, Width(), Height()};
  dib->FillRect(r, SwapRBOpaque(GetBackColor()), 256);
  PaintContent();
  dib->MultiplyRect(r, Fade);
}

void TBaseGlassForm::PaintContent() {
  if (OnPaint) OnPaint(this);
}
