/*
 * Builds the sample properties dialog as four stacked panels, Info, Format, Tempo and Sampler,
 * with an Accept button and no Reset. Small local builders create the controls with the form as
 * owner and a panel as parent, and the loader stores them in the form's fields. Controls come
 * first and the popup menus last, because each menu is tied to a button that must already exist.
 * The panel tops are written out as numbers and have to add up.
 */
#include "resources/editor/MEWAVPropForm.h"

#include "editor/MEWAVProp.h"
#include "resources/editor/METoolLayout.h"

using namespace metool;

namespace {
// Dims the unit after it, as numerical fields do.
const char* const Faint = "\xEE\x96\xA0";

// The label column runs from 8 to 146 and the fields start at 150. FirstRow leaves room for the
// 19-pixel panel caption.
constexpr Integer LabelLeft = 8, FieldLeft = 150, Row = 24, FirstRow = 24;

// Top of row R inside a panel: row 0 is at 24, row 1 at 48, row 2 at 72. Fields are 21 high, which
// leaves 3 pixels between rows.
Integer RowTop(Integer R) { return FirstRow + R * Row; }

// Builds a collapsible panel across the full client width, so the form's client size must be set
// before. Panels aligned to the top stack by their Top value, hence the bounds are given before
// the parent.
TVectorPanel* Panel(TMEWAVPropForm* F, const char* Name, const char* Caption, Integer Top, Integer Height) {
  auto* p = new TVectorPanel(F);
  p->SetName(Name);
  p->SetCaption(Caption);
  p->SetCaptionHeight(19);
  p->SetAlpha(128);
  p->SetStyle(psSober);
  p->SetScrollOptions(TQuickScrollBoxOptions{sbScrollChildren, sbCollapsible});
  p->QuickFont()->SetName("P_Normal");
  p->QuickFont()->SetColor(0x00C8C8C8);
  p->SetAlign(alTop);
  p->SetBounds(0, Top, F->ClientWidth(), Height);
  p->SetParent(F);
  return p;
}

// Caption is a String because some callers join it from parts with Faint. The label is therefore
// created blank and gets its text afterwards.
TQuickLabel* FieldLabel(TWinControl* Parent, const char* Name, const String& Caption, Integer R) {
  TQuickLabel* l = MakeDialogLabel(Parent, "", TRect{LabelLeft, RowTop(R), FieldLeft - 4, RowTop(R) + 21});
  l->SetName(Name);
  l->SetCaption(Caption);
  return l;
}

// E is TQuickEdit or TQuickMemo. Hint and Change may be null and are then left unset. Numerical
// replaces the option set by a single-line numeric one; a caller that needs other options sets
// them on the result.
template <class E>
E* Edit(TMEWAVPropForm* F, TWinControl* Parent, const char* Name, bool Numerical, TRect R, const char* Hint,
        void (TMEWAVPropForm::*Change)(TObject*)) {
  auto* e = new E(F);
  e->SetName(Name);
  if (Numerical) e->SetOptions(TQuickMemoOptions{qmSingleLine, qmNumerical});
  e->SetBounds(R.Left, R.Top, R.Width(), R.Height());
  e->QuickFont()->SetName("P_Normal");
  e->QuickFont()->SetColor(0xE0E0E0);
  if (Hint) e->SetHint(Hint);
  if (Change) e->OnChange = TNotifyEvent(F, Change);
  e->SetParent(Parent);
  return e;
}

// Hint and Click may be null. Buttons that only open a menu pass no Click and are handed to Menu
// later.
TQuickBtn* Button(TMEWAVPropForm* F, TWinControl* Parent, const char* Name, const char* Caption, TRect R,
                  const char* Hint, void (TMEWAVPropForm::*Click)(TObject*)) {
  TQuickBtn* b = MakeDialogButton(Parent, Caption, R);
  b->SetName(Name);
  if (Hint) b->SetHint(Hint);
  if (Click) b->OnClick = TNotifyEvent(F, Click);
  return b;
}

// Sets the hint without a null test, unlike the builders around it, and both callers pass one. It
// takes no handler either, so a caller binds OnClick itself.
TVectorCheckBox* CheckBox(TMEWAVPropForm* F, TWinControl* Parent, const char* Name, const char* Caption, TRect R,
                          const char* Hint) {
  auto* c = new TVectorCheckBox(F);
  c->SetName(Name);
  c->SetCaption(Caption);
  c->SetHint(Hint);
  c->SetBounds(R.Left, R.Top, R.Width(), R.Height());
  c->QuickFont()->SetName("P_Normal");
  c->QuickFont()->SetColor(0xC8C8C8);
  c->SetParent(Parent);
  return c;
}

// Default is an index into Items, so the items are added before it is set. No OnChange is bound at
// this point, which keeps the first SetValue from reaching a form handler.
TQuickCombo* Combo(TMEWAVPropForm* F, TWinControl* Parent, const char* Name, TRect R, const char* Hint,
                   std::initializer_list<const char*> Items, Integer Default) {
  auto* c = new TQuickCombo(F);
  c->SetName(Name);
  if (Hint) c->SetHint(Hint);
  c->SetBounds(R.Left, R.Top, R.Width(), R.Height());
  c->SetStyle(FS_Sober);
  c->QuickFont()->SetName("P_Normal");
  c->QuickFont()->SetColor(0x00C8C8C8);
  for (const char* i : Items) c->Items->Add(i);
  c->SetDefaultValue(Default);
  c->SetValue(Default);
  c->SetParent(Parent);
  return c;
}

// Ties a new empty menu to Opener so that the left button opens it. The three menus made here
// share one OnOpenWindow handler.
TQuickPopupMenu* Menu(TMEWAVPropForm* F, const char* Name, TQuickBtn* Opener) {
  auto* m = new TQuickPopupMenu(F);
  m->SetName(Name);
  m->OnOpenWindow = TOnOpenWindow(F, &TMEWAVPropForm::TempoLimitMenuOpenWindow);
  Opener->SetPopupMenu(m);
  Opener->PopupButton = mbLeft;
  return m;
}

// Click is bound without a null test, so callers pass a real method. Tag carries the value of the
// entry for handlers shared by a whole menu.
TQuickMenuItem* Item(TQuickPopupMenu* M, const char* Caption, Integer Tag, const char* Hint, TMEWAVPropForm* F,
                     void (TMEWAVPropForm::*Click)(TObject*)) {
  TQuickMenuItem* i = AddQuickMenuItem(M->Items(), -1, Caption, TNotifyEvent(F, Click));
  i->Tag = Tag;
  if (Hint) i->Hint = Hint;
  return i;
}
}  // namespace

void LoadMEWAVPropForm(TMEWAVPropForm* F) {
  F->SetName("MEWAVPropForm");
  F->SetCaption("Sample properties");
  F->SetClientSize(472, 579);
  F->Font()->SetName("Arial");
  F->Font()->SetStyle(TFontStyles{fsBold});
  // Pins the minimum and maximum size to the client size just set, so it has to come after
  // SetClientSize.
  F->FixMinMaxToClient();
  F->KeyPreview = true;
  F->OnShow = TNotifyEvent(F, &TMEWAVPropForm::FormShow);
  const Integer W = F->ClientWidth();
  // The right edge of full-width fields: 472 - 8 = 464.
  const Integer FieldRight = W - 8;

  // Info: title and comments.
  F->InfoPanel = Panel(F, "InfoPanel", "Info", 26, 178);
  FieldLabel(F->InfoPanel, "NameLabel", "Title", 0);
  F->NameEdit = Edit<TQuickEdit>(F, F->InfoPanel, "NameEdit", false, TRect{FieldLeft, RowTop(0), FieldRight, RowTop(0) + 21},
                                 nullptr, nullptr);
  F->NameEdit->OnKeyPress = TKeyPressEvent(F, &TMEWAVPropForm::FNameEditKeyPress);
  FieldLabel(F->InfoPanel, "InfoLabel", "Comments", 1);
  F->InfoEdit = Edit<TQuickMemo>(F, F->InfoPanel, "InfoEdit", false,
                                 TRect{FieldLeft, RowTop(1), FieldRight, RowTop(1) + 126}, nullptr, nullptr);
  // Replaces the whole option set. Without qmSingleLine the memo takes several lines, and qmUseTab
  // lets it take the Tab key.
  F->InfoEdit->SetOptions(TQuickMemoOptions{qmWordBreak, qmUseTab});

  // Format: rate, sample format, channels.
  F->FormatPanel = Panel(F, "FormatPanel", "Format", 204, 78);
  FieldLabel(F->FormatPanel, "SmpRateLabel", String("Samplerate ") + Faint + "(Hz)", 0);
  F->SmpRateEdit = Edit<TQuickEdit>(F, F->FormatPanel, "SmpRateEdit", true,
                                    TRect{FieldLeft, RowTop(0), FieldLeft + 100, RowTop(0) + 21}, nullptr,
                                    &TMEWAVPropForm::SmpRateEditChange);
  F->SmpRateSetBtn = Button(F, F->FormatPanel, "SmpRateSetBtn", "...",
                            TRect{FieldLeft + 104, RowTop(0), FieldLeft + 130, RowTop(0) + 21}, nullptr, nullptr);
  F->ResampleBox = CheckBox(F, F->FormatPanel, "ResampleBox", "Resample",
                            TRect{FieldLeft + 140, RowTop(0), FieldLeft + 240, RowTop(0) + 21},
                            "|Resample to this samplerate");
  F->FormatSel = Combo(F, F->FormatPanel, "FormatSel", TRect{FieldLeft, RowTop(1), FieldLeft + 100, RowTop(1) + 21},
                       nullptr, {"16Bit int", "32Bit float"}, 1);
  F->NumChansSel = Combo(F, F->FormatPanel, "NumChansSel",
                         TRect{FieldLeft + 104, RowTop(1), FieldLeft + 204, RowTop(1) + 21}, nullptr,
                         {"Mono", "Stereo"}, 1);

  // Tempo: tempo and length with their buttons.
  F->TempoPanel = Panel(F, "TempoPanel", "Tempo", 282, 102);
  FieldLabel(F->TempoPanel, "TempoLabel", String("Tempo ") + Faint + "(BPM)", 0);
  F->TempoEdit = Edit<TQuickEdit>(F, F->TempoPanel, "TempoEdit", true,
                                  TRect{FieldLeft, RowTop(0), FieldLeft + 100, RowTop(0) + 21},
                                  "|If you know the tempo", &TMEWAVPropForm::TempoEditChange);
  F->BeatLengthLabel = FieldLabel(F->TempoPanel, "BeatLengthLabel", String("Length ") + Faint + "(beats)", 1);
  F->NumBeatsEdit = Edit<TQuickEdit>(F, F->TempoPanel, "NumBeatsEdit", true,
                                     TRect{FieldLeft, RowTop(1), FieldLeft + 100, RowTop(1) + 21},
                                     "|If you know the length", &TMEWAVPropForm::NumBeatsEditChange);
  // The left edges of three button columns: 254, 318 and 382. Buttons in the first two are 60 wide
  // with a gap of 4, and the last runs on to FieldRight, 82 wide. The Sampler panel uses the same
  // columns.
  const Integer B1 = FieldLeft + 104, B2 = B1 + 64, B3 = B2 + 64;
  F->RoundTempoBtn = Button(F, F->TempoPanel, "RoundTempoBtn", "Round", TRect{B1, RowTop(0), B1 + 60, RowTop(0) + 21},
                            nullptr, &TMEWAVPropForm::RoundTempoBtnClick);
  // Shares its handler with the Round button of the tempo row. Neither has a Tag, so only the
  // sender differs.
  F->RoundNumBeatsBtn = Button(F, F->TempoPanel, "RoundNumBeatsBtn", "Round",
                               TRect{B1, RowTop(1), B1 + 60, RowTop(1) + 21}, nullptr,
                               &TMEWAVPropForm::RoundTempoBtnClick);
  F->TempoLimitBtn = Button(F, F->TempoPanel, "TempoLimitBtn", "Limit", TRect{B2, RowTop(0), B2 + 60, RowTop(0) + 21},
                            nullptr, nullptr);
  F->BPMDefBtn = Button(F, F->TempoPanel, "BPMDefBtn", "Default", TRect{B3, RowTop(0), FieldRight, RowTop(0) + 21},
                        "|Default (project's) tempo", &TMEWAVPropForm::BPMDefBtnClick);
  F->BPMDetectBtn = Button(F, F->TempoPanel, "BPMDetectBtn", "Autodetect",
                           TRect{B2, RowTop(1), FieldRight, RowTop(1) + 21},
                           "|Detect by scanning audio content (for songs)", nullptr);
  F->TempoSyncBox = CheckBox(F, F->TempoPanel, "TempoSyncBox", "Tempo-sync",
                             TRect{FieldLeft, RowTop(2), FieldLeft + 120, RowTop(2) + 21},
                             "|Check for rhythmic content");
  F->TempoSyncBox->OnClick = TNotifyEvent(F, &TMEWAVPropForm::TempoSyncBoxClick);

  // Sampler: the mapping notes, the fine tune and the keyboard.
  F->SamplerPanel = Panel(F, "SamplerPanel", "Sampler", 384, 160);
  FieldLabel(F->SamplerPanel, "NotesLabel", "Notes", 0);
  // Three note boxes 50 wide with a gap of 4, at 150, 204 and 258. They end at 308, clear of the
  // Default button at 382.
  const Integer N1 = FieldLeft, N2 = N1 + 54, N3 = N2 + 54;
  F->LowNoteSel = Combo(F, F->SamplerPanel, "LowNoteSel", TRect{N1, RowTop(0), N1 + 50, RowTop(0) + 21},
                        "|Low mapping note", {}, 0);
  F->MiddleNoteSel = Combo(F, F->SamplerPanel, "MiddleNoteSel", TRect{N2, RowTop(0), N2 + 50, RowTop(0) + 21},
                           "|Middle mapping note", {}, 0);
  F->HighNoteSel = Combo(F, F->SamplerPanel, "HighNoteSel", TRect{N3, RowTop(0), N3 + 50, RowTop(0) + 21},
                         "|High mapping note", {}, 0);
  // Bound only when all three boxes exist and hold their first value, so the shared change handler
  // can't run while one of them is still missing.
  for (TQuickCombo* c : {F->LowNoteSel, F->MiddleNoteSel, F->HighNoteSel}) {
    c->OnChange = TNotifyEvent(F, &TMEWAVPropForm::MiddleNoteSelChange);
    c->OnGetItemFlags = TGetItemFlagsEvent(F, &TMEWAVPropForm::MiddleNoteSelGetItemFlags);
    c->BeforePopup = TBeforePopup(F, &TMEWAVPropForm::MiddleNoteSelBeforePopup);
  }
  F->PitchDefBtn = Button(F, F->SamplerPanel, "PitchDefBtn", "Default", TRect{B3, RowTop(0), FieldRight, RowTop(0) + 21},
                          nullptr, &TMEWAVPropForm::PitchDefBtnClick);
  FieldLabel(F->SamplerPanel, "FineTuneLabel", String("Fine tune ") + Faint + "(cents)", 1);
  F->FineTuneEdit = Edit<TQuickEdit>(F, F->SamplerPanel, "FineTuneEdit", true,
                                     TRect{FieldLeft, RowTop(1), FieldLeft + 100, RowTop(1) + 21}, nullptr, nullptr);
  F->RoundPitchBtn = Button(F, F->SamplerPanel, "RoundPitchBtn", "Round", TRect{B1, RowTop(1), B1 + 60, RowTop(1) + 21},
                            nullptr, &TMEWAVPropForm::RoundPitchBtnClick);
  F->PitchDetectBtn = Button(F, F->SamplerPanel, "PitchDetectBtn", "Autodetect",
                             TRect{B2, RowTop(1), FieldRight, RowTop(1) + 21}, nullptr,
                             &TMEWAVPropForm::PitchDetectBtnClick);

  // A scrolling box over the lower 80 pixels of the Sampler panel, below row 1, which ends at 48 +
  // 21 = 69.
  auto* Box = new TVectorPanel(F);
  F->KBInnerBox = Box;
  Box->SetName("KBInnerBox");
  Box->SetStyle(psSober);
  Box->SetColor(4736062);
  Box->SetScrollerColor(4736062);
  Box->SetScrollerBtnStyle(FS_Transparent);
  Box->SetScrollOptions(TQuickScrollBoxOptions{sbScrollChildren});
  Box->SetAlign(alBottom);
  Box->SetBounds(0, 160 - 80, W, 80);
  Box->SetParent(F->SamplerPanel);
  // The same 1001 as the keyboard's width below. The box shows only 472 of it, and the rest is
  // reached by scrolling, so the two numbers have to change together.
  Box->SetHMax(1001);
  auto* Kb = new TQuickVectorMIDIKb(F);
  F->MIDIKb = Kb;
  Kb->SetName("MIDIKb");
  Kb->SetHint("|Select range & offset");
  Kb->SetMaxKey(131);
  // Leaves 17 of the 80 pixels free under the keys for the horizontal scroller.
  Kb->SetBounds(0, 0, 1001, 80 - 17);
  Kb->OnNoteOn = TKbNoteEvent(F, &TMEWAVPropForm::MIDIKbNoteOn);
  Kb->OnLayerChange = TKbLayerEvent(F, &TMEWAVPropForm::MIDIKbLayerChange);
  Kb->SetParent(Box);

  // The menus of the rate, limit and autodetect buttons.
  F->SmpRateSetMenu = Menu(F, "SmpRateSetMenu", F->SmpRateSetBtn);
  struct {
    Integer Rate;
    const char* Hint;
  } Rates[] = {{8000, nullptr},  {11025, nullptr}, {16000, nullptr},
               {22050, "|FM radio quality"}, {32000, nullptr}, {44100, "|CD quality"},
               {48000, "|DVD quality"}, {88200, nullptr}, {96000, nullptr}, {192000, nullptr}};
  // The rate is both the caption and the Tag, for example "44100" and 44100, so one handler serves
  // the ten entries.
  for (const auto& R : Rates)
    Item(F->SmpRateSetMenu, IntToStr(R.Rate).c_str(), R.Rate, R.Hint, F, &TMEWAVPropForm::N110251Click);
  F->TempoLimitMenu = Menu(F, "TempoLimitMenu", F->TempoLimitBtn);
  // Tag is the lower bound and the upper one is twice that: 75 stands for 75 to 150. The first
  // entry is written as std::pair to give the brace lists after it their type.
  for (auto [Caption, Tag] : {std::pair{"50 to 100", 50}, {"75 to 150", 75}, {"100 to 200", 100}, {"150 to 300", 150}})
    Item(F->TempoLimitMenu, Caption, Tag, nullptr, F, &TMEWAVPropForm::RgnZoomMenuClick);
  F->TempoDetectMenu = Menu(F, "TempoDetectMenu", F->BPMDetectBtn);
  F->TempoDetect1Menu = Item(F->TempoDetectMenu, "Quick estimation for short loops", 0, nullptr, F,
                             &TMEWAVPropForm::TempoDetect1MenuClick);
  // The field numbers don't follow the menu order: the second entry is TempoDetect3Menu and the
  // third TempoDetect2Menu. Each has its own handler, so Tag stays 0.
  F->TempoDetect3Menu = Item(F->TempoDetectMenu, "Detection for songs with constant tempo", 0, nullptr, F,
                             &TMEWAVPropForm::TempoDetect3MenuClick);
  F->TempoDetect2Menu = Item(F->TempoDetectMenu, "Detection for songs with variable tempo", 0, nullptr, F,
                             &TMEWAVPropForm::TempoDetect2MenuClick);

  F->OkBtn = AcceptButton(F);
}
