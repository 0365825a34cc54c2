// The editor frame's painting: fonts, the frame and panel backgrounds and
// the view's background gradient.
#include <algorithm>
#include <cmath>

#include "editor/MEnvEditorFrame.h"
#include "foundation/AllTools.h"
#include "ui/QuickControls.h"

namespace {
const char* const ShareFace = "Share-Regular.ttf";

// Writes a height limited to 1..1000, only when it differs.
void SetFontHeight(TQuickFont* F, Integer H) {
  const Single h = Single(std::clamp(H, 1, 1000));
  if (F->Height() != h) F->SetHeight(h);
}

void SetFontMinWeight(TQuickFont* F, Single Min) {
  if (F->Weight() < Min) F->SetWeight(Min);
}

TQuickFont* NamedFont(TQuickFont*& F, const char* Name) {
  if (!F) {
    F = TQuickFont::Create();
    F->SetName(Name);
  }
  return F;
}
}  // namespace

void MakeGradientRows(std::vector<Single>& Rows, Integer Height, bool Bipolar, bool Steep) {
  const Integer n = std::max(2, Height);
  Rows.assign(size_t(n), 0.0f);
  const Integer a = Bipolar ? (n + 1) / 2 : n;
  const Double b = Steep ? 4.0 : 1.5;
  for (Integer i = 0; i < a; ++i) {
    const Double e = a > 1 ? Double(a - i) / (a - 1) : 1.0;
    Rows[size_t(i)] = Single(18.0 / b * (std::pow(b + 1, e) - 1) - 11);
  }
  if (Bipolar)
    for (Integer j = 0; j < n - a; ++j) Rows[size_t(n - 1 - j)] = Rows[size_t(j)];
}

void TMEnvEditor::SetupFonts() {
  const TDispMetrics* DM = EnvVisual ? GetControlDispMetrics(EnvVisual) : nullptr;
  auto S = [DM](Single X) { return DM ? DM->Scale(X) : Integer(X); };
  TQuickFont* F0 = NamedFont(FFonts[0], ShareFace);
  SetFontHeight(F0, S(11));
  SetFontMinWeight(F0, 0.1f);
  TQuickFont* F1 = NamedFont(FFonts[1], ShareFace);
  SetFontHeight(F1, S(12));
  SetFontMinWeight(F1, 0.5f);
  SetFontHeight(NamedFont(FFonts[2], "P_CVGlyphs"), S(16));
  SetFontHeight(NamedFont(FBigFont, ShareFace), S(22));
  FLabelHeight = F0->GetMarkSize(0.85f);
  const Integer N = std::max(1, S(12));
  FFadeStep = Single(std::exp(std::log(0.015) / N));
  FFadeTable.resize(size_t(N));
  for (Integer i = 0; i < N; ++i) FFadeTable[size_t(i)] = Integer(std::lround(256 * std::pow(Double(FFadeStep), i)));
}

void TMEnvEditor::Paint() {
  TQuickControlCanvasEx* C = QuickCanvas();
  if (!C || !C->DIB) return;
  TRect R;
  GetRect_Outside(R);
  C->DIB->FillRect(R, SwapRBOpaque(Color()), 256);
}

void TMEnvEditor::GetRect_Outside(TRect& R) {
  const Integer m = FOutsideMargin;
  R = TRect{-m, -m, Width() + m, Height() + m};
}

void TMEnvEditor::GetRect_Opacity(TRect& R) { GetRect_Outside(R); }

void TMEnvEditor::UpdateOutsideMargin() {
  const TDispMetrics* DM = GetControlDispMetrics(this);
  FOutsideMargin = (FStyle == MES_Alone && DM) ? DM->ThinLineWidth : 0;
}

void TMEnvEditor::GlobalPanelPaint(TObject* Sender) {
  auto* P = dynamic_cast<TControl*>(Sender);
  if (!P) return;
  TQuickControlCanvasEx* C = GetQuickCanvas(P);
  if (!C || !C->DIB) return;
  const TDispMetrics* DM = GetControlDispMetrics(P);
  const TColor Panel = ColorToRGB(P->Color());
  C->DIB->FrameAndFillRect(TRect{0, 0, P->ClientWidth(), P->ClientHeight()}, SwapRBOpaque(Panel + 0x101010),
                           SwapRBOpaque(Panel), 256, DM ? DM->ThinLineWidth : 1);
}

const std::vector<Single>& TMEnvEditor::GradientRows() {
  const Integer n = EnvVisual ? std::max(2, EnvVisual->Height()) : 2;
  if (Integer(FGradientRows.size()) != n)
    MakeGradientRows(FGradientRows, n, FBipolar, FFrozen != 0 || !Enabled());
  return FGradientRows;
}

void TMEnvEditor::SetViewGradient(bool Value) {
  FViewGradient = Value;
  FGradientRows.clear();
  InvalidateView();
}

void TMEnvEditor::PaintGradient() {
  if (!FViewGradient || !FDIB) return;
  const std::vector<Single>& Rows = GradientRows();
  const Int64 X0 = TimeToPixel(0);
  FDIB->SetPatternOrigin(Byte(X0 & 0xFF), 0);
  const Integer W = FDIB->Width;
  for (size_t i = 0; i < Rows.size(); ++i) {
    const Single v = Rows[i];
    const Single g = std::fabs(v);
    const Single Grey[4] = {g, g, g, 0};
    FDIB->SetBlendMode(v >= 0 ? 1 : 2);
    FDIB->FillRectDithered(TRect{0, Integer(i), W, Integer(i) + 1}, Grey, 256);
  }
  FDIB->SetBlendMode(0);
  FDIB->ResetPatternOrigin();
}

void TMEnvEditor::DrawPointMark(Double X, Double Y, TColor Colour, Single Size, Single Opacity) {
  if (!FDIB) return;
  const TDispMetrics* DM = EnvVisual ? GetControlDispMetrics(EnvVisual) : nullptr;
  const Single s = DM ? DM->ScaleFactor : 1.0f;
  FDIB->DrawDisc(Cardinal(ScaleColor(Colour, 32)), Single(X), Single(Y), 0, (Size + 0.5f) * s + 0.5f, Opacity);
  FDIB->DrawDisc(Cardinal(Colour), Single(X), Single(Y), 0, (Size - 0.5f) * s + 0.5f, Opacity);
}
