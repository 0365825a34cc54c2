/*
 * Builds two collapsible panels of three slider rows each from a pair of local helpers. Panel
 * makes the captioned container, and Row fills one line of it, returning the slider and handing
 * the label back through a reference. Row takes the starting value apart from the default, since
 * the two differ for some sliders. Both panels have the same height, which is derived from the row
 * spacing, and the dialog is then fixed at its size.
 */
#include "resources/editor/MELoopToolForm.h"

#include "editor/MELoopTool.h"
#include "resources/editor/METoolLayout.h"

using namespace metool;

namespace {
constexpr Integer CaptionHeight = 18;
constexpr Integer Pitch = 22;  // from row to row
// This comes to 18 + 66 + 5 = 89. Two panels under the 26 pixel caption bar end at 204, which
// leaves 31 of the 235 for the buttons.
constexpr Integer PanelHeight = CaptionHeight + 3 * Pitch + 5;

// A collapsible panel of three slider rows under its caption bar.
TVectorPanel* Panel(TMELoopToolForm* F, const char* Name, const char* Caption, Integer Top) {
  auto* p = new TVectorPanel(F);
  p->SetName(Name);
  p->SetCaption(Caption);
  p->SetCaptionHeight(CaptionHeight);
  p->SetStyle(psSober);
  p->SetScrollOptions(TQuickScrollBoxOptions{sbScrollChildren, sbCollapsible});
  p->QuickFont()->SetName("P_Normal");
  p->QuickFont()->SetColor(0x00C8C8C8);
  p->SetAlign(alTop);
  // The width is taken from the form, so its client size has to be set before a panel is made.
  p->SetBounds(0, Top, F->ClientWidth(), PanelHeight);
  p->SetParent(F);
  return p;
}

// Row Row of Parent: its label and a horizontal slider.
TVectorSlider* Row(TMELoopToolForm* F, TVectorPanel* Parent, TQuickLabel*& L, const char* LabelName,
                   const char* Caption, const char* Name, Integer Row, Integer Tag, Integer Min, Integer Max,
                   Integer Default, Integer Value, TWheelOptions Options, const char* Hint) {
  L = Label(Parent, LabelName, Caption, Row);
  // Label and Slider use their own row spacing, so both tops are replaced with the same formula.
  // Rows 0, 1 and 2 land at 20, 42 and 64.
  L->SetTop(CaptionHeight + 2 + Row * Pitch);
  TVectorSlider* S = Slider(F, Parent, Name, Row, Min, Max, Default, Options, Hint, &TMELoopToolForm::CFWheelRelease);
  S->SetTop(CaptionHeight + 2 + Row * Pitch);
  S->Tag = Tag;
  // Default was given to the slider above, and this sets where it starts. The blur order starts at
  // 1 with a default of 5, and the blur scale at -250 with a default of 0.
  S->SetValue(Value);
  return S;
}
}  // namespace

void LoadMELoopToolForm(TMELoopToolForm* F) {
  F->SetName("MELoopToolForm");
  F->SetCaption("Loop tuner");
  F->SetClientSize(502, 235);
  F->KeyPreview = true;
  F->OnKeyDown = TKeyEvent(F, &TMELoopToolForm::FormKeyDown);
  F->CFPanel = Panel(F, "CFPanel", "Crossfade", 26);
  F->BlurPanel = Panel(F, "BlurPanel", "Blur", 26 + PanelHeight);
  TVectorPanel* C = F->CFPanel;
  // The numbers after the name are row and tag, and they do not match throughout: length and
  // tension both carry tag 0, and the remaining sliders count from 1 to 4.
  F->CFWheel = Row(F, C, F->CFLabel, "CFLabel", "Length", "CFWheel", 0, 0, 0, 5000, 2500, 2500, {},
                   "|Crossfade length");
  F->TensionWheel = Row(F, C, F->TensionLabel, "TensionLabel", "tension", "TensionWheel", 1, 0, 0, 1000, 250, 250, {},
                        "|Crossfade tension");
  F->SnapWheel = Row(F, C, F->SnapLabel, "SnapLabel", "snap", "SnapWheel", 2, 1, 1, 7, 5, 5, {},
                     "|^^See middle note^Period snap");
  TVectorPanel* B = F->BlurPanel;
  F->BlurOrderWheel = Row(F, B, F->BlurOrderLabel, "BlurOrderLabel", "Order", "BlurOrderWheel", 0, 2, 1, 25, 5, 1, {},
                          "|Blur order");
  F->BlurWheel = Row(F, B, F->BlurLabel, "BlurLabel", "scale", "BlurWheel", 1, 3, -1000, 1000, 0, -250, {wwCentered},
                     "|Blur scale");
  F->AmpWheel = Row(F, B, F->AmpLabel, "AmpLabel", "amp", "AmpWheel", 2, 4, 64, 192, 128, 128, {}, "|Blur gain");
  F->UpdateTimer = UpdateTimer(F, &TMELoopToolForm::UpdateTimerTimer);
  ButtonRow(F, &TMELoopToolForm::ResetBtnClick);
  F->FixMinMaxToClient();
}
