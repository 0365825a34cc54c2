// The audio view's display settings (waveform or spectrum, the spectrum's
// configuration), what the view edits (the waveform or a volume map) with
// its level grid, and the zoom and select items of the audio menu.
#include <algorithm>
#include <cmath>

#include "editor/MEnvEditorFrame.h"
#include "foundation/AllTools.h"
#include "vcl/Menus.h"
#include "vcl/SysUtils.h"

namespace {
// The level grid by what the view edits: the waveform in waveform display,
// the waveform in spectrum display, then maps 0..3.
struct TLevelGridRow {
  Integer Format;
  Double Step;
  Integer Accent;
};
constexpr TLevelGridRow LevelGridRows[6] = {
    {5, 0.25, 2}, {7, 0.25, 2}, {8, 0.0625, 8}, {6, 0.0625, 8}, {0, 0.0625, 8}, {9, 0.0625, 8}};

// 0.375 x the colour's luma (0..95); red is byte 2, blue byte 0.
SmallInt HotLift(Cardinal C) {
  // The weights add up to 65536, so L is the luma times 65536 and the division leaves luma * 96 /
  // 256: white gives 95, a mid grey of 128 gives 48.
  const Cardinal L = 19595 * ((C >> 16) & 0xFF) + 38470 * ((C >> 8) & 0xFF) + 7471 * (C & 0xFF);
  return SmallInt(Int64(L) * 96 / (1 << 24));
}

// A missing menu item reads as unchecked, so the handlers below work without it.
bool Checked(TQuickMenuItem* M) { return M && M->Checked; }
}  // namespace

// ---- what the view edits ---------------------------------------------------------

void TMEnvEditor::SelectEditedMap(Integer Index) {
  // Held to the end of the method, so that palette, envelope and grid change under one lock.
  const TRedrawLock Lock(this);
  TVolMap* Map = Index >= 0 ? FEditVol->Map(Index) : nullptr;
  // An index without a map (none made yet, or out of range) edits the waveform.
  if (!Map) Index = -1;
  FEditedMap = Index;
  // The selector counts from 0 for the waveform, so map 0 is value 1, and -1 for the waveform
  // becomes 0.
  if (EditVolSel) EditVolSel->SetValueEx(Index + 1, false);
  FGradientRows.clear();
  if (!Map) {
    FBipolar = true;
    AssignEnvelope(nullptr);
    FKind = -1;
  } else {
    TColor* E = FColors[0];
    const Cardinal C = VolMapInfo[Index].GhostColour;
    // The hot entries 1 and 4 are lifted in proportion to the colour's brightness, so a dark map
    // colour changes less under the mouse than a light one. All four entries are set before
    // UpdateColors derives the disabled block from them.
    const SmallInt Lift = HotLift(C);
    E[0] = TColor(C);
    E[3] = LightenColor(E[0], -8);
    E[1] = LightenColor(E[0], Lift);
    E[4] = LightenColor(E[3], Lift);
    FFillStrength = 17;
    UpdateColors(0);
    FBipolar = Map->IsBipolar();
    AssignEnvelope(Map);
  }
  // Comes after FEditedMap and the palette are settled, because the grid row depends on the one
  // and the tint entries are copied from the other.
  UpdateLevelGrid();
  UpdateGridSteps();
  InvalidateView();
  ArrangeGlobalButtons();
}

void TMEnvEditor::EditVolSelChange(TObject*) {
  if (EditVolSel) SelectEditedMap(EditVolSel->Value - 1);
}

void TMEnvEditor::EditVolSelPaintCell(TObject* Sender, Integer Cell, Single Value, const TRect& R) {
  auto* Sel = dynamic_cast<TPaintBoxSelector*>(Sender);
  // VolMapCount itself is a valid cell, since cell 0 is the waveform and map i sits in cell i + 1.
  if (!Sel || !Sel->QuickCanvas() || !Sel->QuickCanvas()->DIB || Cell < 0 || Cell > VolMapCount) return;
  Cardinal Colour;
  // A cell with value 0 takes the selector's font colour and others their own. Font colours need
  // the red and blue swap for the bitmap, while the map colours are already in its order.
  if (Value == 0)
    Colour = SwapRBOpaque(Sel->QuickFont()->Color());
  else if (Cell == 0)
    Colour = MenuBtn ? SwapRBOpaque(MenuBtn->QuickFont()->Color()) : SwapRBOpaque(Sel->QuickFont()->Color());
  else
    Colour = VolMapInfo[Cell - 1].GhostColour;
  // U+F09E + c, three bytes of UTF-8.
  const Integer Code = 0xF09E + Cell;
  String Glyph;
  // For cell 1 the code is 0xF09F, which gives the bytes EF 82 9F.
  Glyph += char(0xE0 | (Code >> 12));
  Glyph += char(0x80 | ((Code >> 6) & 0x3F));
  Glyph += char(0x80 | (Code & 0x3F));
  TRect Box = R;
  Sel->QuickCanvas()->DIB->DrawText(Sel->QuickFont(), Glyph, Box, 0x1A, Colour, 256);
}

void TMEnvEditor::UpdateLevelGrid() {
  // An edited map outranks the display mode: map 1 takes row 3 in waveform and spectrum display
  // alike.
  const TLevelGridRow& G = LevelGridRows[FEditedMap >= 0 ? 2 + FEditedMap : FVisMode == 1 ? 1 : 0];
  SetGrid(1, 0, G.Format, G.Step, G.Accent, 1, 0);
  // Selection tint and the last region colour: the disabled block's, lifted
  // by the base colour in spectrum display.
  const TColor Lift = SwapRB(LightenColor(BaseColor, -128)) & 0xFFFFFF;
  // The entries are rebuilt from the disabled block at each call, so repeated calls don't add the
  // lift twice. Lift has no alpha byte and leaves that of the entry alone.
  for (Integer i : {8, 18})
    FColors[0][i] = FVisMode == 1 ? AddColors(FColors[1][i], Lift) : FColors[1][i];
}

// ---- display mode and the spectrum ------------------------------------------------

void TMEnvEditor::SetVisMode(Integer Mode) {
  // 1.
  FVisMode = Mode;
  // FVisMode must be set before this call, because the level grid and the tint entries are chosen
  // by it.
  UpdateViewMenus();
  // 2. Zoom changes animate only in waveform display without dual view.
  if (TimeScroller) {
    // The sign of the smoothing time says whether zoom changes animate, and its size is the
    // duration. Taking the absolute value first lets the mode switch back and forth without losing
    // it: 200 becomes -200 and later 200 again.
    const Integer T = std::abs(TimeScroller->SmoothingTime);
    TimeScroller->SetSmoothingTime(FSmoothZoom && FVisMode != 1 && !FDualVisMode ? -T : T);
  }
  // 3.
  if (ViewNoiseBtn) ViewNoiseBtn->SetShowDisabled(FVisMode == 1);
  if (VisModeBtn) VisModeBtn->SetDown(FVisMode == 1);
}

void TMEnvEditor::UpdateViewMenus() {
  // Without a sample nothing is refreshed, although SetVisMode has already stored the new mode.
  if (!FSample) return;
  UpdateSpectrumSettings(0);
  InvalidateView();
  UpdateLevelGrid();
  UpdateGridSteps();
  DoDispatch(4, 0, 0);
}

// A Limit other than 0 overrides the span limit chosen here; 0 picks it from the quality setting.
// While the view is dragged, the bands, the span and the enhanced time resolution are all reduced,
// so a further call is needed after the drag to get full quality back.
void TMEnvEditor::UpdateSpectrumSettings(Integer Limit) {
  if (!FScope) return;
  const Integer H = EnvVisual ? std::max(0, EnvVisual->Height()) : 0;
  // 1.
  Integer b = FSpecMaxBands;
  // More than about one and a half bands per pixel row would add no visible detail: a height of
  // 300 allows 451. The natural scale is exempt from this limit.
  if (!FSpecNatView) b = std::min(b, (3 * H + 3) / 2);
  if (FViewDragging) b = std::min(b, FSpecReassigned ? 512 : 1024);
  // 2.
  FScope->SpanLimit = Limit != 0 ? Limit : FSpecHQ > 0 && !FViewDragging ? 16384 : 1024;
  // 3.
  FScope->Reassign = FSpecReassigned ? 1 : 0;
  FScope->Weighting = FSpecNatWeight ? 1 : 0;
  // 4.
  FScope->SetFFTSize(b, FSpecEnhancedTime && !FViewDragging ? 256 : 0);
  // 5.
  const Double Nyquist = FSample && FSample->SampleRate > 0 ? FSample->SampleRate / 2.0 : 22050.0;
  // The scale tops out at half the sample rate, 24000 for 48000 Hz, or 22050 without a sample. Its
  // middle argument is 33 semitones below 440 Hz, about 65.4 Hz. It has to be set up before
  // SetFrequencyMap gets its address.
  InitLogScale(FFreqScale, 0, 440 * std::pow(2.0, -33.0 / 12), Nyquist, FSpecNatView ? 1.0 : 0.0);
  // 6.
  FScope->SetFrequencyMap(H, &FFreqScale);
}

Double TMEnvEditor::FrequencyAt(Double Position) const {
  // Written as a negation so that a NaN maximum also returns 0 instead of reaching the division.
  // The result is a fraction of the maximum, not Hz: 11025 on a scale up to 22050 gives 0.5.
  if (!(FFreqScale.Maximum > 0)) return 0;
  return LogScaleToValue(FFreqScale, Position) / FFreqScale.Maximum;
}

void TMEnvEditor::ApplyScopeFancy() {
  if (!FScope) return;
  FScope->Fancy = FScopeFancy ? 1 : 0;
  FScope->Refresh(true);
}

// ---- spectrum gradients ------------------------------------------------------------

void TMEnvEditor::FillGradientMenu() {
  if (!DisSetMenu) return;
  // Runs backwards because deleting an item shifts those after it. Group 3 marks the entries of an
  // earlier fill, so the menu can be filled again without duplicates.
  for (Integer i = DisSetMenu->Count() - 1; i >= 0; --i) {
    TMenuItem* M = DisSetMenu->Items(i);
    if (M->GroupIndex == 3 || M->Caption == "-Spectrum gradient") DisSetMenu->Delete(i);
  }
  const std::vector<String> Names = ListSpectrumGradients(EditorDataFolder());
  if (!Names.empty()) {
    TQuickMenuItem* Header = AddQuickMenuItem(DisSetMenu, -1, "-Spectrum gradient", TNotifyEvent());
    Header->GroupIndex = 3;
  }
  for (const String& Name : Names) {
    TQuickMenuItem* M = AddQuickMenuItem(DisSetMenu, -1, Name, TNotifyEvent(this, &TMEnvEditor::GradientMenuClick));
    M->RadioItem = M->AutoCheck = true;
    M->GroupIndex = 3;
    M->Checked = Name == FSpecGradient;
  }
  LoadSpecGradient();
}

void TMEnvEditor::LoadSpecGradient() {
  if (!FScope) return;
  const String File = SpectrumGradientFile(EditorDataFolder(), FSpecGradient);
  // A gradient whose file is gone leaves the scope's present one in place, without a message.
  if (File.empty() || !FileExists(File)) return;
  String Error;
  if (!FScope->ChooseGradient(EditorDataFolder(), FSpecGradient, &Error)) DoShowHint(Error);
  InvalidateView();
}

void TMEnvEditor::GradientMenuClick(TObject* Sender) {
  auto* M = dynamic_cast<TMenuItem*>(Sender);
  if (!M) return;
  // The caption doubles as the gradient's name, so the menu entries must carry the names just as
  // they were listed.
  FSpecGradient = M->Caption;
  LoadSpecGradient();
  if (FVisMode != 1) SetVisMode(1);
}

// ---- the "&View" items ----------------------------------------------------------------

void TMEnvEditor::ViewSpecMenuClick(TObject*) { SetVisMode(Checked(ViewSpecMenu) ? 1 : 0); }

void TMEnvEditor::ViewDualMenuClick(TObject*) {
  // The item's check mark is the source of the setting, so it must have toggled before the handler
  // runs. Applying the unchanged mode again renews the zoom animation, which dual view switches
  // off.
  FDualVisMode = Checked(ViewDualMenu);
  SetVisMode(FVisMode);
}

void TMEnvEditor::SpecNatScaleMenuClick(TObject*) {
  // All four settings are read whichever item was clicked, so the items can share this handler.
  FSpecNatView = Checked(SpecNatScaleMenu);
  FSpecNatWeight = Checked(SpecNatWeightMenu);
  FSpecReassigned = Checked(SpecReassignMenu);
  FSpecEnhancedTime = Checked(SpecEnhancedTimeMenu);
  // A spectrum setting shows the spectrum.
  if (FVisMode != 1) SetVisMode(1);
  UpdateSpectrumSettings(0);
  InvalidateView();
}

void TMEnvEditor::SpecDraftMenuClick(TObject* Sender) {
  // Draft lowers the span limit from 16384 to 1024. The shared handler then applies it and brings
  // up the spectrum.
  FSpecHQ = Checked(SpecDraftMenu) ? 0 : 1;
  SpecNatScaleMenuClick(Sender);
}

void TMEnvEditor::N16bands7Click(TObject* Sender) {
  // The item's tag is the band limit itself; the number in effect can be lower, depending on the
  // view's height.
  if (auto* M = dynamic_cast<TMenuItem*>(Sender)) FSpecMaxBands = M->Tag;
  UpdateSpectrumSettings(0);
  InvalidateView();
}

void TMEnvEditor::ScopeChan0MenuClick(TObject* Sender) {
  auto* M = dynamic_cast<TMenuItem*>(Sender);
  // Tags outside 0..3 leave the channel setting as it was.
  if (M && M->Tag >= 0 && M->Tag <= 3) FScopeStereo = M->Tag;
  // A waveform setting shows the waveform.
  if (FVisMode == 1) SetVisMode(0);
  ApplyScopeFancy();
  InvalidateView();
}

void TMEnvEditor::ScopeFancyMenuClick(TObject*) {
  FScopeFancy = Checked(ScopeFancyMenu);
  if (FVisMode == 1) SetVisMode(0);
  ApplyScopeFancy();
  InvalidateView();
}

void TMEnvEditor::ViewScrollerAboveMenuClick(TObject* Sender) {
  // The flags are taken from the check marks before the grid and the layout are renewed, since one
  // handler serves several items.
  FViewRegions = Checked(ViewRegionsMenu);
  FViewLoop = Checked(ViewLoopMenu);
  // Marks switched on show at once.
  if (ViewPointsBtn && (Sender == ViewRegionsMenu || (Sender == ViewLoopMenu && FViewLoop)))
    ViewPointsBtn->SetDownAndClick(true, true);
  FViewScrollerAbove = Checked(ViewScrollerAboveMenu);
  UpdateGrid();
  LayoutAudioView();
  { const TMEUpdateScope Empty(this, MEUpdate_Selection); }
  DoDispatch(4, 0, 0);
}

void TMEnvEditor::ViewPointsBtnClick(TObject*) {
  if (ViewPointsBtn) FViewPoints = ViewPointsBtn->Down;
  InvalidateView();
}

// ---- zoom and select ----------------------------------------------------------------------

void TMEnvEditor::ZoomOutFullMenuClick(TObject* Sender) {
  auto* M = dynamic_cast<TMenuItem*>(Sender);
  TQuickScroller* S = TimeScroller;
  if (!M || !S) return;
  // An end of -1 marks the absence of a selection, as DeselMenuClick sets it.
  const bool HasSel = FSelEnd != -1;
  switch (M->Tag) {
    case 0:
    case 1: {
      // Tag 0 gives a factor of about 0.856 and tag 1 about 1.169. They are reciprocal, so one
      // step each way restores the span.
      const Double Factor = std::pow(2.0, (2 * M->Tag - 1) * 0.225);
      Double Anchor = 0.5;
      POINT P{0, 0};
      // After a short cut the zoom keeps the time under the mouse.
      if (MenuCommandByShortCut() && EnvVisual && S->SelLength > 0 && GetCursorPos(&P)) {
        const TPoint C = EnvVisual->ScreenToClient(TPoint{P.x, P.y});
        // The anchor is the mouse's place as a fraction of the visible span: from 10 with length
        // 4, time 11 gives 0.25. The test of SelLength above prevents a division by zero.
        Anchor = (PixelToTime(C.X) - S->Position) / S->SelLength;
      }
      S->ZoomAt(Factor, Anchor);
      break;
    }
    case 2:
      // The range is passed with its end before its start, here and in the cases below.
      S->SetSelRange(true, 1, S->Max, S->Min);
      break;
    case 3:
      if (HasSel) {
        // Half the selection's length, but at least SelMin, is shown on each side of its middle:
        // 2..6 gives C = 4 and H = 2. A tiny selection is thus shown with some surroundings.
        const Double C = (FSelStart + FSelEnd) / 2, H = std::max((FSelEnd - FSelStart) / 2, S->SelMin);
        S->SetSelRange(true, 1, C + H, C - H);
      }
      break;
    case 4:
    case 5:
      if (HasSel && EnvVisual) {
        // Centres on one edge of the selection with a quarter of the view's width in frames on
        // each side. At 800 pixels that is 200 frames each way, so two pixels per frame.
        const Double C = M->Tag == 4 ? FSelStart : FSelEnd, H = FramesToTime(EnvVisual->Width()) / 4;
        S->SetSelRange(true, 1, C + H, C - H);
      }
      break;
  }
}

void TMEnvEditor::SelZoomMenuClick(TObject*) {
  if (!TimeScroller) return;
  DoDispatch(3, 0, 0);
  // The undo step is stored before the selection changes, so it holds the old one; if it can't be
  // stored, the selection stays. The inner block ends the update scope before the hint is shown.
  if (!StoreUndo("select", 8)) return;
  {
    const TMEUpdateScope Sel(this, MEUpdate_Selection, false);
    SetSelection(TimeScroller->Position, TimeScroller->Position + TimeScroller->SelLength);
  }
  ShowSelectionHint();
}

void TMEnvEditor::DeselMenuClick(TObject*) {
  if (!StoreUndo("Deselect", 8)) return;
  const TMEUpdateScope Outer(this, MEUpdate_Selection, false);
  const TMEUpdateScope Inner(this, MEUpdate_Selection, false);
  // The pair -1, -1 is the empty selection that the zoom items test for.
  SetSelection(-1, -1);
}
