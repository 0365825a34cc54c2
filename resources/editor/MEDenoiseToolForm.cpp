/*
 * Lays out three processing stages as captioned panels: a tall one with two sliders, a curve
 * editor and a scale slider, and two small ones side by side in a plain holder panel beneath it.
 * The local helpers take rectangles in the parent's coordinates and override the row positions
 * that the shared helpers assign. Panels are made before their contents, since each control is
 * parented as it is created. Each stage has its enabling check box inside its own caption strip,
 * and the sliders carry the tags 0 to 3 across all the stages.
 */
#include "resources/editor/MEDenoiseToolForm.h"

#include "editor/MEDenoiseTool.h"
#include "resources/editor/MEAudioToolLayout.h"

using namespace metool;

namespace {
// The panels use this as their caption height and the control rows are offset by it, so both move
// together.
constexpr Integer CaptionH = 17;

// The panel is parented to the form. A caller that wants it inside another panel reparents it
// afterwards, and R must then be relative to that panel.
TVectorPanel* StagePanel(TMEDenoiseToolForm* F, const char* Name, const char* Caption, TRect R) {
  auto* p = new TVectorPanel(F);
  p->SetName(Name);
  p->QuickFont()->SetName("P_Normal");
  p->QuickFont()->SetColor(0xD3CEC9);
  p->SetStyle(psSober);
  p->SetCaptionHeight(CaptionH);
  p->SetCaption(Caption);
  p->SetBounds(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
  p->SetParent(F);
  return p;
}

TVectorCheckBox* Check(TMEDenoiseToolForm* F, TWinControl* Parent, const char* Name, const char* Caption,
                       const char* Hint, TRect R, bool Checked, void (TMEDenoiseToolForm::*Click)(TObject*)) {
  // The left edge and row 0 passed here are only provisional, because the bounds are replaced by R
  // straight after.
  TVectorCheckBox* b = RowCheck(F, Parent, Name, Caption, R.Left, 0, Checked, Hint, Click);
  b->SetBounds(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
  return b;
}

// A label and its slider on one row of a stage panel.
TVectorSlider* LabelledSlider(TMEDenoiseToolForm* F, TWinControl* Parent, const char* Name, const char* Caption,
                              const char* Hint, Integer Tag, Integer Max, Integer Default, TRect R,
                              void (TMEDenoiseToolForm::*Change)(TObject*)) {
  // The label takes 70 pixels, a gap takes 4 and the slider gets the rest. For the denoiser's
  // threshold, R runs from 8 to 284, so the label ends at 78 and the slider covers 82 to 284.
  MakeDialogLabel(Parent, Caption, TRect{R.Left, R.Top, R.Left + 70, R.Bottom});
  auto* s = Slider(F, Parent, Name, 0, 0, Max, Default, {}, Hint, Change);
  s->Tag = Tag;
  s->SetBounds(R.Left + 74, R.Top, R.Right - R.Left - 74, R.Bottom - R.Top);
  return s;
}
}  // namespace

void LoadMEDenoiseToolForm(TMEDenoiseToolForm* F) {
  F->SetName("MEDenoiseToolForm");
  F->SetCaption("Clean up (denoise)");
  F->SetClientSize(584, 475);
  F->KeyPreview = true;
  F->OnKeyDown = TKeyEvent(F, &TMEDenoiseToolForm::FormKeyDown);

  // The denoiser's panel holds the curve editor over the spectrum; the
  // declipper and the declicker sit side by side under it.
  // Both rows are top-aligned: the button row hangs below them.
  constexpr Integer W = 584, Top = 26, StageH = 60, DenH = 475 - Top - StageH - 30;
  // DenH comes to 475 - 26 - 60 - 30 = 359, so this panel covers 26 to 385 and the small stages
  // 385 to 445. The last 30 pixels are left for the buttons.
  auto* Den = StagePanel(F, "DenPanel", "Denoiser", TRect{0, Top, W, Top + DenH});
  Den->SetAlign(alTop);
  F->DenPanel = Den;
  // The caption is empty because the panel's own caption names the stage. The box spans 2 to 15,
  // inside the 17 pixel caption strip.
  F->UseDenBox = Check(F, Den, "UseDenBox", "", "|Enable denoiser", TRect{74, 2, 88, 15}, true,
                       &TMEDenoiseToolForm::UseDenBoxClick);
  F->NoiseOnlyBox = Check(F, Den, "NoiseOnlyBox", "Output noise only", "|Output noise only",
                          TRect{W - 140, 2, W - 8, 15}, false, &TMEDenoiseToolForm::NoiseOnlyBoxClick);
  const Integer Row1 = CaptionH + 4;
  F->DenThresWheel = LabelledSlider(F, Den, "DenThresWheel", "Threshold", "|Denoiser threshold", 0, 1000, 500,
                                    TRect{8, Row1, W / 2 - 8, Row1 + 21}, &TMEDenoiseToolForm::CFWheelRelease);
  F->DenAmtWheel = LabelledSlider(F, Den, "DenAmtWheel", "Amount", "|Denoiser amount", 1, 1000, 500,
                                  TRect{W / 2 + 8, Row1, W - 8, Row1 + 21}, &TMEDenoiseToolForm::CFWheelRelease);
  // The slider row starts at 21, so the editor runs from 47 to 331. The 28 pixels below it hold
  // the scale row, which covers 334 to 355.
  const Integer EdTop = Row1 + 26, EdBottom = DenH - 28;
  auto* Ed = new TMEnvEditor(F);
  Ed->SetName("EnvEditor");
  Ed->SetBounds(4, EdTop, W - 8, EdBottom - EdTop);
  Ed->SetParent(Den);
  F->EnvEditor = Ed;
  F->ScaleLabel = MakeDialogLabel(Den, "Freq scale", TRect{8, EdBottom + 3, 72, EdBottom + 24});
  F->ScaleLabel->SetName("ScaleLabel");
  F->ScaleWheel = Slider(F, Den, "ScaleWheel", 0, 0, 256, 0, {}, "|Frequency curve",
                         &TMEDenoiseToolForm::ScaleWheelChange);
  F->ScaleWheel->SetBounds(76, EdBottom + 3, 200, 21);
  // A drag is followed from press to release as well as through the change handler.
  F->ScaleWheel->OnMouseDown = TMouseEvent(F, &TMEDenoiseToolForm::ScaleWheelMouseDown);
  F->ScaleWheel->OnMouseUp = TMouseEvent(F, &TMEDenoiseToolForm::ScaleWheelMouseUp);

  auto* Stages = new TVectorPanel(F);
  Stages->SetName("StagesBox");
  Stages->SetAlign(alTop);
  // Both this holder and the denoiser's panel are top-aligned, so it starts at that panel's lower
  // edge to stay beneath it.
  Stages->SetBounds(0, Top + DenH, W, StageH);
  Stages->SetParent(F);
  // StagePanel has parented the panel to the form, hence the move into the holder on the next
  // line. The coordinates are already the holder's: the left panel ends at 291 and the right one
  // starts at 293, which leaves a gap of two pixels.
  auto* Clip = StagePanel(F, "ClipPanel", "Declipper", TRect{0, 0, W / 2 - 1, StageH});
  Clip->SetParent(Stages);
  F->ClipPanel = Clip;
  // The three enabling boxes share UseDenBoxClick, so a change in that handler touches all the
  // stages.
  F->UseClipBox = Check(F, Clip, "UseClipBox", "", "|Enable declipper", TRect{74, 2, 88, 15}, false,
                        &TMEDenoiseToolForm::UseDenBoxClick);
  F->ClipSensWheel = LabelledSlider(F, Clip, "ClipSensWheel", "Threshold", "|Declipper threshold", 2, 1000, 900,
                                    TRect{8, CaptionH + 8, W / 2 - 9, CaptionH + 29},
                                    &TMEDenoiseToolForm::ClipSensWheelChange);
  auto* Click = StagePanel(F, "ClickPanel", "Declicker", TRect{W / 2 + 1, 0, W, StageH});
  Click->SetParent(Stages);
  F->ClickPanel = Click;
  F->UseClickBox = Check(F, Click, "UseClickBox", "", "|Enable declicker", TRect{74, 2, 88, 15}, false,
                         &TMEDenoiseToolForm::UseDenBoxClick);
  // The rectangle is relative to the right panel, which is 291 wide, so ending at 283 leaves a
  // margin of 8, the same as on the left.
  F->ClickSensWheel = LabelledSlider(F, Click, "ClickSensWheel", "Sensivity", "|Declicker sensitivity", 3, 1000,
                                     250, TRect{8, CaptionH + 8, W / 2 - 9, CaptionH + 29},
                                     &TMEDenoiseToolForm::ClickSensWheelChange);

  ButtonRow(F, &TMEDenoiseToolForm::ResetBtnClick);
  F->PrevBtn = RowButton(F, "PrevBtn", "Preview", 102, &TMEDenoiseToolForm::PrevBtnClick);
  F->PrevBtn->AccelKey = 32;
  F->PrevBtn->SetParent(F);
  F->FootPrintBtn = RowButton(F, "FootPrintBtn", "Acquire noise profile", 103, &TMEDenoiseToolForm::FootPrintBtnClick);
  F->FootPrintBtn->SetBounds(0, 0, 140, 24);
  F->FootPrintBtn->SetHint("|Acquire noise profile from selection");
  F->FootPrintBtn->AccelKey = 32;
  F->FootPrintBtn->SetParent(F);
  F->RefreshTimer = UpdateTimer(F, &TMEDenoiseToolForm::RefreshTimerTimer);
  // Renamed so that the component's name matches the field that holds it.
  F->RefreshTimer->SetName("RefreshTimer");
  // The layout ends by resetting the size limits, where the fixed-size dialogs end by fixing them.
  F->ResetMinMax();
}
