/*
 * Stacks three caption panels of rows, each placed at the bottom of the one before, so the row
 * count given to a panel also decides where the next one starts. Sliders and knobs all report to
 * one handler and carry the tags 0 to 6 across the panels. The last three knobs are built from a
 * small table that pairs each form field with its settings. Combos and check boxes have their own
 * handlers or none.
 */
#include "editor/MEDrumStretchTool.h"
#include "resources/editor/MEAudioToolForms.h"
#include "resources/editor/MEAudioToolLayout.h"

using namespace metool;

void LoadMEDrumStretchToolForm(TMEDrumStretchToolForm* F) {
  using T = TMEDrumStretchToolForm;
  F->SetName("MEDrumStretchToolForm");
  F->SetCaption("Drum(loop) stretcher");
  F->SetClientSize(410, 531);
  F->KeyPreview = true;
  F->OnKeyDown = TKeyEvent(F, &T::FormKeyDown);
  // Seven controls share this handler. A new one needs a tag of its own after 6.
  const auto Wheel = &T::CFWheelRelease;

  TVectorPanel* P = CaptionPanel(F, "TimePanel", "Amount", 26, 8);
  F->TimePanel = P;
  RowLabel(P, "PitchCoarseLabel", "Pitch coarse", 0);
  F->PitchCoarseWheel =
      RowSlider(F, P, "PitchCoarseWheel", 0, 0, -12, 12, 0, {wwCentered}, "|Pitch shift coarse (semitones)", Wheel);
  RowLabel(P, "PitchFineLabel", "fine", 1);
  F->PitchFineWheel =
      RowSlider(F, P, "PitchFineWheel", 1, 1, -100, 100, 0, {wwCentered}, "|Pitch shift fine (cents)", Wheel);
  RowLabel(P, "PitchMulLabel", "mul", 2);
  // The knobs stand taller than a row: they start on row 2, and the next controls begin on row 4,
  // so row 3 must stay free. The two numbers after the left edge are the row and the tag.
  F->PitchMulWheel = RowKnob(F, P, "PitchMulWheel", 102, 2, 2, -20000, 20000, 0, "|Pitch shift multiplicator", Wheel);
  MakeDialogLabel(P, "Time mul", TRect{200, RowTop(2), 290, RowTop(2) + 21})->SetName("TimeMulLabel");
  F->TimeMulWheel = RowKnob(F, P, "TimeMulWheel", 294, 2, 3, -20000, 20000, 0, "|Time stretch multiplicator", Wheel);
  F->TimeLabel = RowLabel(P, "TimeLabel", "length", 4);
  F->TimeEdit = RowEdit(F, P, "TimeEdit", 4, "|Time stretch absolute length");
  F->TempoLabel = RowLabel(P, "TempoLabel", "tempo", 5);
  F->TempoEdit = RowEdit(F, P, "TempoEdit", 5, "|Target tempo");
  F->InsBox = RowCheck<T>(F, P, "InsBox", "Insert tails", 102, 6, true, "", nullptr);
  F->AutoSliceBox = RowCheck<T>(F, P, "AutoSliceBox", "Auto-slice", 240, 6, false, "|Slice up before stretching",
                                nullptr);

  // Read from the finished panel above, so a change in its row count moves this one without
  // further edits.
  TVectorPanel* Q = CaptionPanel(F, "FillingPanel", "Filling", P->Top() + P->Height(), 3);
  F->FillingPanel = Q;
  RowLabel(Q, "FillModeLabel", "Method", 0);
  F->FillModeSelect = RowCombo<T>(F, Q, "FillModeSelect", 0, {"None", "Echo grains", "Stretch", "Pogo"}, 1,
                                  "|Filling method", nullptr);
  F->BlurBox = RowCheck<T>(F, Q, "BlurBox", "Blur", 102, 1, true, "", &T::BlurBoxClick);
  F->RandBox = RowCheck<T>(F, Q, "RandBox", "Random presence", 240, 1, false, "", nullptr);
  F->LoopBox = RowCheck<T>(F, Q, "LoopBox", "Loop", 102, 2, false, "", nullptr);

  TVectorPanel* R = CaptionPanel(F, "TailPanel", "Tail envelope", Q->Top() + Q->Height(), 5);
  F->TailPanel = R;
  RowLabel(R, "EnvModeLabel", "Method", 0);
  F->EnvModeSelect = RowCombo<T>(F, R, "EnvModeSelect", 0, {"None", "Smooth fade", "Append"}, 1,
                                 "|Envelope method", &T::EnvModeSelectChange);
  // Wheel holds the address of the form's field, which lets the loop store the new knob straight
  // into it. The order of the entries is the order from left to right.
  struct {
    TVectorWheel** Wheel;
    const char *Name, *LabelName, *Caption, *Hint;
    Integer Tag, Min, Max, Default;
  } const Knobs[] = {
      {&F->TransWheel, "TransWheel", "TransLabel", "Transient", "|Transient detection factor", 4, 0, 1000, 700},
      {&F->TailSlopeWheel, "TailSlopeWheel", "TailSlopeLabel", "Tail slope", "|Tail slope adjustment", 5, 0, 2000,
       1000},
      {&F->TailSmoothWheel, "TailSmoothWheel", "TailSmoothLabel", "smoothing", "|Tail slope smoothing", 6, 50, 2000,
       250},
  };
  // The bound repeats the number of table entries and must change with it.
  for (Integer i = 0; i < 3; ++i) {
    const auto& K = Knobs[i];
    // The knobs start at 102, 202 and 302. Each caption runs from 20 left of its knob to 50 right
    // of it, 82 to 152 for the first, so captions 70 wide fit the spacing of 100 without touching.
    const Integer L = 102 + i * 100;
    *K.Wheel = RowKnob(F, R, K.Name, L, 2, K.Tag, K.Min, K.Max, K.Default, K.Hint, Wheel);
    MakeDialogLabel(R, K.Caption, TRect{L - 20, RowTop(2) + 26, L + 50, RowTop(2) + 40})->SetName(K.LabelName);
  }

  ButtonRow(F, &T::ResetBtnClick);
  F->PrevBtn = PreviewButton(F, &T::PrevBtnClick);
}
