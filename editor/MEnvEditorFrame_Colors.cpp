// The colours of the editor frame, derived from its base colour.
#include "editor/MEnvEditorFrame.h"
#include "foundation/AllTools.h"

// Reads BaseColor as it stands, so a change of the base colour, FInvGrid or FFrozen shows in
// FBackColor only after another call.
void TMEnvEditor::UpdateFrameShade() {
  const TColor Shade = LightenColor(BaseColor, FInvGrid ? -101 : -112);
  // While frozen the shade leans toward the Freeze button's hue.
  FBackColor = FFrozen ? BlendColors(ColorizeByHue(Shade, TColor(0xFBC82F), 1.0f), Shade, 32) : Shade;
}

namespace {
// P colours the panel and Q its controls. Only direct children are visited, and the tests are
// independent of each other, so one control can get both its own colours and a font colour.
void RecolorPanelControls(TWinControl* Panel, TColor P, TColor Q) {
  if (!Panel) return;
  // Without the alpha byte: a colour with 0xFF there reads as a system colour.
  Panel->SetColor(P & 0xFFFFFF);
  for (Integer i = 0; i < Panel->ControlCount(); ++i) {
    TControl* C = Panel->Controls(i);
    if (auto* W = dynamic_cast<TVectorWheel*>(C)) {
      W->SetColor(0, Q);
      W->SetColor(1, Q);
      W->SetColor(2, Q);
    }
    if (auto* B = dynamic_cast<TVectorCheckBox*>(C)) {
      B->CheckOnColor = LightenColor(Q, 20);
      B->CheckOffColor = LightenColor(Q, -60);
      B->Invalidate();
    }
    TQuickFont* F = nullptr;
    // The font is reached through either of two unrelated base classes; a control of neither kind
    // keeps its font colour.
    if (auto* G = dynamic_cast<TQuickGraphicControl*>(C)) F = G->QuickFont();
    else if (auto* WC = dynamic_cast<TQuickWinControl*>(C)) F = WC->QuickFont();
    if (F) F->SetColor(C->Tag == 1 ? BlendColors(P, Q, 80) : LightenColor(Q, 4));
  }
}
}  // namespace

void TMEnvEditor::UpdateColors(Integer) {
  // 1.
  BaseColor = TColor(BaseColor | 0xFF000000u);
  // The shade is computed from BaseColor, so the alpha byte has to be forced to opaque first.
  UpdateFrameShade();
  // 2.
  TColor* E = FColors[0];
  FBaseLineColor = SwapRBOpaque(LightenColor(BaseColor, -16));
  // The palette entries use the opposite red and blue order to BaseColor, hence the swaps. Entry 5
  // builds on entry 2, and entry 17 on entry 3, which the caller must have set.
  E[2] = SwapRBOpaque(BaseColor);
  E[5] = LightenColor(E[2], 48);
  E[6] = SwapRBOpaque(LightenColor(BaseColor, 56));
  E[17] = SwapRBOpaque(E[3]);
  // 3. No hot state while disabled; entries 7, 8, 9 and 18 stay.
  const TColor P = LightenColor(BaseColor, -112), Q = LightenColor(BaseColor, 8);
  // P is brought into the palette's byte order before blending; otherwise red and blue would mix.
  const TColor PPixel = SwapRBOpaque(P);
  TColor* D = FColors[1];
  for (Integer i : {0, 2, 3, 5, 6}) D[i] = BlendColors(E[i], PPixel, 192);
  // Copying the normal entry over its hot partner makes a disabled element look the same under the
  // mouse.
  D[1] = D[0];
  D[4] = D[3];
  for (Integer i = 10; i <= 17; ++i) D[i] = BlendColors(E[i], PPixel, 128);
  // 4.
  if (TimeScroller) {
    TimeScroller->SetColor(P & 0xFFFFFF);
    // The text colour follows the colour read back from the scroller, so it must be set after it.
    // The level scroller then copies both.
    TimeScroller->QuickFont()->SetColor(LightenColor(TimeScroller->Color(), 160));
    if (LevelScroller) {
      LevelScroller->SetColor(TimeScroller->Color());
      LevelScroller->QuickFont()->SetColor(TimeScroller->QuickFont()->Color());
    }
  }
  // 5.
  RecolorPanelControls(EnvPanel, P, Q);
  RecolorPanelControls(LFOPanel, P, Q);
  RecolorPanelControls(GlobalPanel, P, Q);
  // 6.
  if (MenuBtn) MenuBtn->QuickFont()->SetColor(LightenColor(Q, 16));
  // 7.
  DoDispatch(4, 0, 0);
  // 8.
  if (TimeScroller) SetColor(ColorShadeAt(TimeScroller->ShadeColors, -1.2f));
}
