/*
 * Sets up the envelope editor frame, attaches an envelope or a sample to it and keeps derived
 * lengths, scroll ranges and the view in step with it. With a sample attached, AssignEnvelope
 * takes over little more than the pointer and SetSample does the layout. Changes run in brackets:
 * BeginUpdate pushes an ID on FUpdateStack and the matching EndUpdate does the follow-up work its
 * bits ask for, while TMEUpdateScope closes the bracket even when an exception leaves the block.
 * ReloadEnvelope and EndEnvelopeEdit close a bracket they do not open, so their callers must have
 * opened one.
 */
#include "editor/MEnvEditorFrame.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "editor/MERes.h"
#include "editor/METoolLauncher.h"
#include "foundation/AllTools.h"
#include "foundation/WinTools.h"
#include "resources/editor/MEnvEditorFrame.h"
#include "ui/QuickCursors.h"
#include "ui/QuickDispMetrics.h"
#include "vcl/Forms.h"
#include "vcl/SysUtils.h"
#include "win/WinCursor.h"
#include "win/WinFiles.h"
#include "win/WinMessages.h"

// ---- unit start-up and end -----------------------------------------------------

namespace {
// One stream shared by the frames. It is null until InitMEnvEditorUnit runs and again after
// DoneMEnvEditorUnit.
TMemoryStream* StateClipboard = nullptr;

void LoadEditorCursors() {
  // The position matters: glyph i becomes the cursor with the number crMEPlain + i.
  static const char16_t Glyphs[4] = {u'T', u'a', u'X', u'L'};
  for (Integer i = 0; i < 4; ++i)
    if (Glyphs[i] != 0) MakeFontCursor(Glyphs[i], crMEPlain + i, -1, nullptr);
}
}  // namespace

void InitMEnvEditorUnit() {
  LoadEditorCursors();
  // The test lets a repeated call keep the clipboard and its contents.
  if (!StateClipboard) StateClipboard = new TMemoryStream();
  RegisterMEToolOpeners();
}

void DoneMEnvEditorUnit() {
  delete StateClipboard;
  // The constructor takes a null clipboard as the sign that the unit is not started, so a frame
  // made later starts it again.
  StateClipboard = nullptr;
  FreeMEResModule();
}

TMemoryStream* MEStateClipboard() { return StateClipboard; }

// ---- construction ------------------------------------------------------------------

TMEnvEditor::TMEnvEditor(TComponent* AOwner) : TWPFrame(AOwner) {
  LoadMEnvEditorFrame(this);
  DropFileTarget = new dragdrop::TDropFileTarget(this);
  DropFileTarget->DragTypes = {dragdrop::dtCopy, dragdrop::dtMove, dragdrop::dtLink};
  DropFileTarget->OnEnter = dragdrop::TDropTargetEvent(this, &TMEnvEditor::DropFileTargetEnter);
  DropFileTarget->OnGetDropEffect = dragdrop::TDropTargetEvent(this, &TMEnvEditor::DropFileTargetGetDropEffect);
  DropFileTarget->OnDrop = dragdrop::TDropTargetEvent(this, &TMEnvEditor::DropFileTargetDrop);
  DragWAV = new dragdrop::TDropFileSource(this);
  DragWAV->DragTypes = {dragdrop::dtMove};
  // The lambda captures nothing; it gets the frame back through its first parameter, from the
  // `this` passed along with it.
  DragWAV->OnDrop = dragdrop::TDropEvent::FromFunction(
      [](void* Frame, TObject* Sender, dragdrop::TDragType, bool&) {
        static_cast<TMEnvEditor*>(Frame)->DragWAVDrop(Sender);
      },
      this);
  // 1.
  FStyle = MES_Embedded;
  FCanZoom = true;
  SetNoFlicker(true);
  SetFlags(Flags | 0x04);
  // 2. The first frame also starts the unit (state clipboard, tool openers).
  GetMEResModule();
  if (!MEStateClipboard()) InitMEnvEditorUnit();
  // 3. No per-user temporary folder, or one that cannot be made: no
  // folder at all (undo keeps audio steps in memory).
  String Temp = GetTempFolder();
  if (!Temp.empty()) {
    Temp += "Corvane/";
    if (DirectoryExists(Temp) || ForceDirectories(Temp)) FTempFolder = Temp;
  }
  // 4. FEditVol: made empty with the frame.
  SetUndoDepth(20);
  FInvGrid = true;
  FSmoothZoom = true;
  FTimeFormat = -1;
  FSpecMaxBands = 1024;
  FCFEditing = true;  // so that the call below stores False and sets the button
  SetCFEditing(false);
  FScopeStereo = 1;
  FScrollerHeight = 19;
  FStepAllowed = true;
  // 5.
  FTimePerPixel = 0.001;
  // The reciprocal of the line above, as with the level pair below; a change to one value of a
  // pair needs the other changed too.
  FPixelsPerTime = 1000;
  FLevelPerPixel = 0.001;
  FPixelsPerLevel = 1000;
  // SetSample writes the same pair of -1 when it drops the selection.
  FSelStart = FSelEnd = -1;
  FDragMode = -1;
  FHitRegion = 2147483647;
  FRegionAddAnchor = 2147483647;
  FSpecHQ = 1;
  FSpecNatWeight = true;
  FSpecReassigned = true;
  FHotADSR = -1;
  FShowPoints = FSlide = 1;
  FShowControls = true;
  FPanelMask = 27;
  if (RegionsMenu) RegionsMenu->SetVisible(true);
  FBarSteps = 16;
  FBeatSteps = 4;
  FTicksPerBeat = 96;
  FDefaultTempo = 120;
  FEditedMap = -1;
  FScopeFancy = false;
  // 6.
  BaseColor = TColor(0xFFB29C9A);
  // Enabled is row 0 of the colours. Entries 1 and 4 are lightened from 0 and 3, so those must be
  // set first, and entries 8 and 18 go into row 1 as well.
  TColor* Enabled = FColors[0];
  Enabled[0] = TColor(0xFFC82828);
  Enabled[1] = LightenColor(Enabled[0], 32);
  Enabled[3] = TColor(0xFFFF983D);
  Enabled[4] = LightenColor(Enabled[3], 32);
  Enabled[7] = TColor(0xFF344CA8);
  Enabled[8] = FColors[1][8] = TColor(0x00B07070);
  Enabled[9] = TColor(0x007C947C);
  // Waiting: the eight region colours come from the toolkit's shared
  // palette (SwapRBOpaque), which has not landed.
  Enabled[18] = FColors[1][18] = TColor(0x0080A898);
  FFillStrength = 19;
  FHotGlowOpacity = 0.25f;
  UpdateColors(0);
  // 7.
  if (LFOSkewLabel) LFOSkewLabel->QuickFont()->SetSize(LFOSkewLabel->QuickFont()->Size() / 2);
  // 8.
  if (TimeScroller) TimeScroller->OnPaintKnob = TOnPaintEvent(this, &TMEnvEditor::TimeScrollerPaintKnob);
  if (EnvVisual) EnvVisual->Constraints()->SetMinHeight(5);
  for (TCustomQuickBtn* B : {static_cast<TCustomQuickBtn*>(EnvEnableBtn), static_cast<TCustomQuickBtn*>(MenuBtn)})
    if (B) {
      B->Margins()->SetBounds(2, 2, 2, 2);
      B->SetHotMargins(true);
    }
  // 9.
  if (LevelScroller) LevelScroller->SetRange(-1, 0, 1);
  // 10.
  EnableWheelSmoothing(EnvPanel);
  EnableWheelSmoothing(LFOPanel);
  // 11.
  SetGrid(0, 0, 0, 0.0625, 4, 0, 0);
  SetGrid(1, 0, 0, 0.0625, 4, 0, 0);
  UpdateGrid();
  // 12.
  FViewPoints = FViewRegions = FViewLoop = true;
  SetNoiseThreshold(0.02f);
  FSpecGradient = "Furnace";
  // 13.
  SetupFonts();
  // 14. Waiting: the "-Synthesis" item
  // comes with the audio commands.
}

TMEnvEditor::~TMEnvEditor() {
  StopAutoScroll();
  // The window goes after this destructor: no drop may reach the frame meanwhile.
  DropFileTarget->Unregister();
  // Waiting: free the click-free scratch sample (FEditVol and FScope go by themselves).
  delete FScripts;
  SetUndoDepth(0);
  for (TQuickFont*& F : FFonts) {
    delete F;
    F = nullptr;
  }
  delete FBigFont;
}

void TMEnvEditor::EnableWheelSmoothing(TWinControl* Panel) {
  if (!Panel) return;
  // Visits the panel's direct children only; a wheel inside a nested panel is not reached.
  for (Integer i = 0; i < Panel->ControlCount(); ++i)
    if (auto* W = dynamic_cast<TBaseVectorWheel*>(Panel->Controls(i))) {
      // Smoothing is added to a copy of the options, so the wheel keeps its others.
      TWheelOptions O = W->Options;
      O << wwSmoothing;
      W->SetOptions(O);
    }
}

// ---- the update bracket ------------------------------------------------------------

void TMEnvEditor::BeginUpdate(TMEUpdate ID) {
  FUpdateStack.push_back(ID);
  // The mark is set when the bracket opens, whether or not anything is changed inside it. Brackets
  // with none of these three bits leave it alone.
  if (ID & (MEUpdate_Waveform | MEUpdate_Format | MEUpdate_Regions)) FSampleModified = true;
  if (OnBeginUpdate) OnBeginUpdate(this, ID);
}

void TMEnvEditor::EndUpdate(bool Refresh) { DoEndUpdate(Refresh, false); }

void TMEnvEditor::DoEndUpdate(bool Refresh, bool Unwinding) {
  if (FUpdateStack.empty()) {
    std::fprintf(stderr, "TMEnvEditor.EndUpdate without an open bracket\n");
    return;
  }
  const TMEUpdate ID = FUpdateStack.back();
  // The entry goes before any refresh that may throw. The loops in TMEUpdateScope depend on this:
  // each pass shortens the stack, so they come to an end.
  FUpdateStack.pop_back();
  // While an exception unwinds, the owner's lock is still released even
  // when one of the frame's own refreshes fails.
  try {
    if (ID & MEUpdate_Format) SetVisMode(FVisMode);
    if (ID & MEUpdate_Points) UpdateDecayPauses();
    if (ID & MEUpdate_Regions) UpdateDownbeatOffset();
    ApplyRegionsLock();
  } catch (...) {
    // In the normal case the owner is told first and the exception then goes on to the caller.
    // While unwinding it is swallowed and the call below tells the owner, so OnEndUpdate is made
    // once on either path.
    if (!Unwinding) {
      if (OnEndUpdate) OnEndUpdate(this, ID);
      throw;
    }
  }
  if (OnEndUpdate) OnEndUpdate(this, ID);
  if (Refresh) InvalidateView();
}

TMEUpdateScope::TMEUpdateScope(TMEnvEditor* Editor, TMEUpdate ID, bool Refresh)
    : FEditor(Editor), FDepth(Editor->FUpdateStack.size()), FRefresh(Refresh) {
  // FDepth was read before this push, so the scope's own bracket is the entry at index FDepth.
  Editor->BeginUpdate(ID);
}

TMEUpdateScope::~TMEUpdateScope() {
  // FOpen can still be true although ReloadEnvelope has closed the bracket; the stack is then back
  // at FDepth and the loop does nothing.
  if (!FOpen) return;
  // Inner brackets left open by a failure close first; a destructor
  // cannot pass on a failure of the frame's own refresh.
  while (FEditor->FUpdateStack.size() > FDepth) FEditor->DoEndUpdate(FRefresh, true);
}

void TMEUpdateScope::Close(bool Refresh) {
  if (!FOpen) return;
  // From here on the destructor and a second Close do nothing. With FDepth 2 and five open
  // brackets, the loop closes two inner ones and the last call closes the scope's own. A failed
  // refresh reaches the caller, unlike in the destructor.
  FOpen = false;
  while (FEditor->FUpdateStack.size() > FDepth + 1) FEditor->DoEndUpdate(Refresh, false);
  FEditor->DoEndUpdate(Refresh, false);
}

void TMEnvEditor::DoShowHint(const String& Msg) {
  if (OnShowHint) OnShowHint(this, Msg);
}

Integer TMEnvEditor::DoDispatch(Integer ID, Integer Index, intptr_t Value) {
  if (OnDispatcher) return OnDispatcher(this, ID, Index, Value);
  return 0;
}

void TMEnvEditor::InvalidateView() {
  ++ViewInvalidations;
  if (EnvVisual) EnvVisual->Invalidate();
  // The time scroller shows the selection and the regions.
  if (FSample && TimeScroller) TimeScroller->Invalidate();
}

// ---- assignment ----------------------------------------------------------------------

void TMEnvEditor::SetEnvelope(TMMap* Map) {
  // A drag must not go on with point indexes of the envelope replaced here.
  if (FDragging || FDragMode >= 0) ReleaseDrag(KeyboardStateToShiftState());
  // The stored steps belong to the former envelope. AssignEnvelope leaves the history alone, which
  // is why ReloadEnvelope, used by the undo steps themselves, calls that one instead.
  ResetUndo();
  AssignEnvelope(Map);
}

void TMEnvEditor::AssignEnvelope(TCustomMEnvelope* Envelope) {
  const TRedrawLock Lock(this);
  FEnvelope = Envelope;
  if (Envelope && dynamic_cast<TMMap*>(Envelope)) FKind = 2;
  // With a sample, the envelope is the volume map being edited; length, scroll modes and view
  // follow the sample, so the rest does not apply.
  if (FSample) return;
  UpdateDerived();
  if (Envelope) {
    SetSnapKind(0);
    FTimeScrollMode = (Envelope->Options & 0x20) ? 2 : 0;
    FLevelScrollMode = (Envelope->Options & 0x40) ? 2 : 0;
    FFillBase = Single(Envelope->Centre);
  }
  // Only kinds 0 and 1 have a knob panel; LoadPanel treats 1 as the LFO and 0 as the envelope.
  if (Envelope && (FKind == 0 || FKind == 1)) LoadPanel(Envelope);
  UpdateDecayPauses();
  Relayout();
  ResetView();
}

void TMEnvEditor::LoadPanel(TCustomMEnvelope* Envelope) {
  const bool Lfo = FKind == 1;
  TQuickCheckBox* Enable = Lfo ? LFOEnableBtn : EnvEnableBtn;
  TQuickCheckBox* Tempo = Lfo ? LFOTempoBtn : EnvTempoBtn;
  TQuickCheckBox* Global = Lfo ? LFOGlobalBtn : EnvGlobalBtn;
  TVectorWheel* const Wheels[2][4] = {{EnvAttWheel, EnvDecWheel, EnvSusWheel, EnvRelWheel},
                                      {LFOSpeedWheel, LFOTensionWheel, LFOSkewWheel, LFOPWWheel}};
  // Checked before anything is written, so a panel without its three buttons is not filled in
  // part.
  if (!Enable || !Tempo || !Global) return;
  Enable->SetDown(FKnobs.Enabled != 0);
  for (Integer i = 0; i < 4; ++i)
    if (TVectorWheel* W = Wheels[Lfo][i]) W->SetValue(Lfo ? FKnobs.LFO[i] : FKnobs.ADSR.Knobs[i]);
  // Options decides what is shown and EnvFlags what is pressed. With Options 3 and EnvFlags 1 both
  // buttons are visible and only the tempo button is down.
  const Byte Options = Envelope->Options;
  const Integer State = Envelope->EnvFlags;
  Tempo->SetVisible(Options & 1);
  Tempo->SetDown(State & 1);
  Global->SetVisible(Options & 2);
  Global->SetDown(State & 2);
  if (Lfo) return;
  TControl* const Knobs[8] = {EnvAttWheel, EnvDecWheel, EnvSusWheel, EnvRelWheel,
                              EnvAttLabel, EnvDecLabel, EnvSusLabel, EnvRelLabel};
  for (TControl* C : Knobs)
    if (C) C->SetVisible(Options & 8);
}

void TMEnvEditor::SetSample(TWAVSample* Sample) {
  if (!Sample) {
    // ReloadEnvelope comes here with null in a frame without a sample; only the maps are cleared
    // and none of the set-up below runs.
    FEditVol->Clear();
    return;
  }
  // Another sample's history cannot be undone; the same sample attached
  // again (a reload) keeps it.
  if (Sample != FSample) ResetUndo();
  // 2.
  FEditVol->Init(FLength);
  // 3.
  if (!FScope) {
    // Made with the first sample and kept for later ones, so its settings and the two menus are
    // filled once.
    FScope = std::make_unique<THQWAVScope>(nullptr);
    // Threaded spectrum; the thread bank is taken when a spectrum is first drawn.
    FScope->ScopeFlags |= 1;
    FScope->LevelRange = 120;
    FScope->OverviewBlock = std::abs(FScope->OverviewBlock);
    ApplyScopeFancy();
    FillGradientMenu();
    FillScriptsMenu();
  }
  const TRedrawLock Lock(this);
  {
    TMEUpdateScope Sel(this, MEUpdate_Selection);
    // Done before FSample changes, so the old selection is dropped while its own sample is still
    // attached.
    SetSelection(-1, -1);
  }
  // None of the values 0 to 2, so the knob panel code does not take a sample for an envelope or
  // LFO.
  FKind = -1;
  FSample = Sample;
  FScope->Sample = Sample;
  FTimeScrollMode = 2;
  FLevelScrollMode = 0;
  Relayout();
  ApplyRegionsLock();
  FHitRegion = 2147483647;
  FGradientRows.clear();
  // A provisional length; UpdateDerived replaces it with the length of the sample.
  FLength = 2.0;
  ApplyTimeFormat();
  SelectEditedMap(FEditedMap);
  UpdateGrid();
  ResetView();
  SetVisMode(FVisMode);
  UpdateScrollRanges();
}

void TMEnvEditor::UpdateDerived() {
  if (FSample) {
    // Tempo sync alone is not enough: with a tempo outside 10 to 999 the sample counts as not
    // tempo based.
    FTempoBased = FSample->TempoSync && FSample->Tempo >= 10 && FSample->Tempo <= 999;
    // An empty sample counts as one frame, so the length does not become 0.
    FLength = FramesToTime(std::max<Integer>(1, FSample->Length));
    // At 0.001 time units per pixel and 0.00002 per frame, a pixel covers 50 frames.
    FFramesPerPixel = FTimePerPixel / FramesToTime(1);
    bool Moved = false;
    for (Integer i = 0; i < VolMapCount; ++i)
      if (const TVolMap* M = FEditVol->Map(i)) Moved = Moved || M->Length != FLength;
    // Resting maps start again over a new length (only a new one: no bracket otherwise).
    if (FEditVol->GetState(15) == 2) {
      if (Moved) {
        const TMEUpdateScope Points(this, MEUpdate_Points, false);
        FEditVol->ResetMaps(15, FLength);
      }
    } else {
      // Maps that are not at rest keep their points and only take the new length.
      for (Integer i = 0; i < VolMapCount; ++i)
        if (TVolMap* M = FEditVol->Map(i)) M->Length = FLength;
    }
  } else if (FEnvelope) {
    FBipolar = FEnvelope->IsBipolar();
    FTempoBased = (FEnvelope->EnvFlags & 1) != 0;
    FLength = FEnvelope->Length;
  }
  FGradientRows.clear();
}

void TMEnvEditor::ReloadEnvelope() {
  {
    const TRedrawLock Lock(this);
    AssignEnvelope(FEnvelope);
    SetSample(FSample);
  }
  // Comes after the redraw lock has gone and closes the bracket the caller opened around its
  // change. No refresh is asked for here.
  EndUpdate(false);
}

void TMEnvEditor::EndEnvelopeEdit() {
  if (!FEnvelope) return;
  // Passes false because the view is invalidated once at the end, after the map has been selected
  // again.
  EndUpdate(false);
  if (FSample) SelectEditedMap(FEditedMap);
  InvalidateView();
}

void TMEnvEditor::RefreshAll() {
  // Must come first, as the scroll ranges depend on the lengths it computes.
  UpdateDerived();
  UpdateScrollRanges();
  InvalidateView();
}

void TMEnvEditor::ApplyRegionsLock() {
  FRegionsLocked = LockRegionsMenu && LockRegionsMenu->Checked;
  // DoEndUpdate calls this for each bracket, so the sample's flag follows the menu's check mark
  // even when an edit has changed it.
  if (FSample) FSample->RegionsFixed = FRegionsLocked;
}

void TMEnvEditor::LockRegionsMenuClick(TObject*) {
  ApplyRegionsLock();
  InvalidateView();
}

void TMEnvEditor::SetCFEditing(bool Flag) {
  if (Flag == FCFEditing) return;
  FCFEditing = Flag;
  if (CFEditingBtn) CFEditingBtn->SetDown(Flag);
  DoDispatch(4, 0, 0);
}

void TMEnvEditor::SetShowControls(Byte Flag) {
  FShowControls = Flag != 0;
  Relayout();
}

void TMEnvEditor::SetStyle(TMEStyle Value) {
  FStyle = Value;
  UpdateOutsideMargin();
  Relayout();
}

void TMEnvEditor::SetNoiseThreshold(Single Value) {
  FNoiseThreshold = Value;
  if (FViewNoise) InvalidateView();
}

void TMEnvEditor::PopupOptions(Integer Index, bool Post) {
  if (IsPopupMenuOpen()) return;
  if (Post) {
    // The message comes back through WndProc with Post false, so the menu opens after the current
    // message has been handled. Without a window handle the request is dropped.
    if (HandleAllocated()) PostMessage(Handle(), WM_MEPOPUPOPTIONS, WPARAM(Index), 0);
    return;
  }
  if (!MenuBtn || !MenuBtn->PopupMenu()) return;
  POINT P{0, 0};
  GetCursorPos(&P);
  // Waiting: the selection of item Index comes with the options menu's items.
  if (auto* M = dynamic_cast<TQuickPopupMenu*>(MenuBtn->PopupMenu())) M->PopupEx(P.x, P.y, EnvVisual, nullptr);
}

void TMEnvEditor::WndProc(TMessage& Message) {
  if (Message.Msg == WM_MEPOPUPOPTIONS) {
    PopupOptions(Integer(Message.WParam), false);
    return;
  }
  // The inherited handler runs first, so that Enabled() below gives the new state.
  TWPFrame::WndProc(Message);
  if (Message.Msg == CM_ENABLEDCHANGED) {
    FGradientRows.clear();
    if (EnvVisual) EnvVisual->Invalidate();
    if (!Enabled()) {
      TQuickPopupMenu* Open = GetCurrentPopupMenu();
      // Only a menu owned by this frame is closed; one opened by another part of the program
      // stays.
      if (Open && Open->GetOwner() == this) CloseCurrentPopupMenu();
    }
  }
}

void TMEnvEditor::ChangeScale(Integer M, Integer D) {
  TWPFrame::ChangeScale(M, D);
  // The inherited scaling has run by now; the frame's own values are left alone, as they would be
  // divided by 0.
  if (D == 0) return;
  // Integer arithmetic that multiplies first: a margin of 8 at 120 / 96 becomes 10, while dividing
  // first would leave it at 8.
  MarginLeft = MarginLeft * M / D;
  MarginTop = MarginTop * M / D;
  MarginRight = MarginRight * M / D;
  MarginBottom = MarginBottom * M / D;
  UpdateOutsideMargin();
  SetupFonts();
  // The half is added before scaling and taken off afterwards, so 0 at 144 / 96 becomes 0.5 * 1.5
  // - 0.5 = 0.25 and does not stay 0.
  FLineExtra = Single((FLineExtra + 0.5) * M / D - 0.5);
}

void TMEnvEditor::FrameResize(TObject*) {
  UpdateScrollRanges();
  Relayout();
  // The view's client area reaches one pixel beyond its top and bottom;
  // set after Relayout, whose resize of the view resets it.
  if (EnvVisual) {
    TRect& R = EnvVisual->ClientArea;
    R.Top = -1;
    R.Bottom = EnvVisual->Height() + 1;
  }
  ZoomToLength();
  // Both change handlers are called directly, since the frame can be resized without either
  // scroller moving.
  TimeScrollerChange(TimeScroller);
  LevelScrollerChange(LevelScroller);
  UpdateGridSteps();
  InvalidateView();
  UpdateSpectrumSettings(0);
}
