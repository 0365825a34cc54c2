/*
 * Fills the sample properties dialog from the editor's sample, keeps its dependent fields in step
 * and turns its texts back into values within their limits. OpenMEWAVProp hands the form to
 * RunMEDialog with a callback that runs Setup, and the caller reads the result through
 * GetProperties. Tempo and beats are computed from each other over LengthFrames, which Setup takes
 * from the editor's selection, and the note selectors and the keyboard copy their values to one
 * another. Two of the tempo detections change the sample directly, after storing an undo step, and
 * then show the tempo it has.
 */
#include "editor/MEWAVProp.h"

#include <algorithm>
#include <cmath>

#include "audio/WAV.h"
#include "audio/dsp/DSP_PitchDetection.h"
#include "audio/dsp/DSP_TempoDetection2.h"
#include "audio/dsp/DSP_TempoDetection3.h"
#include "editor/METoolLauncher.h"
#include "editor/MEUndo.h"
#include "editor/MEnvEditorFrame.h"
#include "foundation/AllTools.h"
#include "resources/editor/MEWAVPropForm.h"

namespace {
// The popup list's flag that starts a new column.
constexpr Integer CIBreak = 4;

// The text as a finite number; an infinity or NaN counts as unreadable.
bool ReadNumber(const TQuickCustomMemo* Edit, Double& Value) {
  Double V = 0;
  // Value is written only on success; NumberOr relies on that to keep its default.
  if (!TryStrToFloat(Edit->Text(), V) || !std::isfinite(V)) return false;
  Value = V;
  return true;
}

Double NumberOr(const TQuickCustomMemo* Edit, Double Default) {
  Double V = Default;
  ReadNumber(Edit, V);
  return V;
}

// Round half to even, as the rounding of the fields does.
Double RoundEven(Double V) { return std::nearbyint(V); }

// Writes Text into Edit with Edit's change handler detached.
void SetTextQuietly(TQuickCustomMemo* Edit, const String& Text) {
  // The tempo and beats handlers write into each other's field. With the handler attached, the
  // second field would recompute the first and replace the text being typed.
  const TNotifyEvent Saved = Edit->OnChange;
  Edit->OnChange = TNotifyEvent();
  Edit->SetText(Text);
  Edit->OnChange = Saved;
}

// The progress text for the length of a detection.
struct TProgressText {
  // The destructor clears the text, so it also goes away when a detection throws.
  explicit TProgressText(const String& Text) { ThreadProgressText = Text; }
  ~TProgressText() { ThreadProgressText = ""; }
};
}  // namespace

String MENoteItemName(Integer Note) {
  static const char* const Names[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  // Note 61 gives 61 % 12 = 1 and 61 / 12 = 5, so "C#5". Note must not be negative, as the
  // remainder would then index before the table.
  return String(Names[Note % 12]) + IntToStr(Note / 12);
}

TMEWAVPropForm::TMEWAVPropForm(TComponent* AOwner) : TMEBaseModalForm(AOwner) {
  // The loader has to run before FormCreate, which uses the three note selectors; they are null
  // until then.
  LoadMEWAVPropForm(this);
  FormCreate(this);
}

// Saving from this destructor still reaches this class's SaveRestoreControls; in the base
// destructor a virtual call no longer would.
TMEWAVPropForm::~TMEWAVPropForm() { FormDestroy(this); }

void TMEWAVPropForm::FormCreate(TObject* Sender) {
  TMEBaseModalForm::FormCreate(Sender);
  TStringList Notes, Hints;
  for (Integer n = 0; n <= 127; ++n) {
    Notes.Add(MENoteItemName(n));
    Hints.Add("MIDI note " + IntToStr(n));
  }
  const Integer Defaults[3] = {60, 0, 127};
  TQuickCombo* Sels[3] = {MiddleNoteSel, LowNoteSel, HighNoteSel};
  for (Integer i = 0; i < 3; ++i) {
    Sels[i]->SetItems(&Notes);
    Sels[i]->SetHints(&Hints);
    Sels[i]->SetDefaultValue(Defaults[i]);
    Sels[i]->SetValueEx(Defaults[i], false);
  }
}

void TMEWAVPropForm::FormShow(TObject* Sender) {
  TMEBaseModalForm::FormShow(Sender);
  TRect R;
  MIDIKb->KeyRect(MIDIKb->MiddleNote, R);
  // The distance from the box's centre to the key's centre. A key from 400 to 420 in a box 300
  // wide gives (820 - 300) / 2 = 260, which brings the key's centre, 410, to 150.
  KBInnerBox->ScrollBy(0, (R.Left + R.Right - KBInnerBox->Width()) / 2, 0);
}

void TMEWAVPropForm::FormDestroy(TObject*) { SaveRestoreState(true); }

void TMEWAVPropForm::Setup(TMEnvEditor* AEditor) {
  Editor = AEditor;
  TWAVSample* S = Editor ? Editor->Sample() : nullptr;
  if (S) {
    NameEdit->SetText(S->Title);
    InfoEdit->SetText(S->Comment);
    SmpRateEdit->SetText(FloatToStr(S->SampleRate));
    FormatSel->SetValueEx(S->SampleFormat == sfFloat32 ? 1 : 0, true);
    NumChansSel->SetValueEx(S->Channels - 1, true);
    Integer First = 0, Last = -1;
    Editor->GetSelectionRange(First, Last);
    // Last is inclusive: 100 to 199 makes 100 frames. The starting values 0 and -1 stand for an
    // empty range and give 0.
    LengthFrames = std::max(Last - First + 1, 0);
    if (LengthFrames != S->Length) BeatLengthLabel->SetCaption("Sel (beats)");
    // LengthFrames is set before this text because TempoEditChange computes the beats from it. A
    // tempo of 0 leaves the field empty.
    if (S->Tempo != 0) TempoEdit->SetText(FloatToStr(S->Tempo));
    TempoSyncBox->SetDown(S->TempoSync);
    // The selectors have items for notes 0 to 127 only, so values outside that range move to the
    // nearest end.
    MiddleNoteSel->SetValueEx(std::clamp(S->RootNote, 0, 127), true);
    LowNoteSel->SetValueEx(std::clamp(S->KeyLow, 0, 127), true);
    HighNoteSel->SetValueEx(std::clamp(S->KeyHigh, 0, 127), true);
    if (S->FineTune != 0) FineTuneEdit->SetText(FloatToStr(S->FineTune));
  }
  SaveRestoreState(false);
}

void TMEWAVPropForm::SaveRestoreControls(bool Save, TQuickRegIniFile* IniFile) {
  SaveRestoreControlList({InfoPanel, FormatPanel, TempoPanel, SamplerPanel}, IniFile, Save);
}

bool TMEWAVPropForm::WantChildKey(TControl*, TMessage& Message) {
  if (Message.Msg < 256 || Message.Msg > 265 || Message.WParam != 27) return false;
  Close();
  return true;
}

void TMEWAVPropForm::KeyDown(Word& Key, TShiftState Shift) {
  // The key is wrapped in a message so that WantChildKey holds the only test for Escape.
  TMessage M{WM_KEYDOWN, Key, 0, 0};
  if (WantChildKey(nullptr, M)) {
    Key = 0;
    return;
  }
  TMEBaseModalForm::KeyDown(Key, Shift);
}

TMEWAVProperties TMEWAVPropForm::GetProperties(const TWAVSample& Current) const {
  TMEWAVProperties P;
  P.Title = NameEdit->Text();
  P.Comment = InfoEdit->Text();
  // The limits apply after the fallback, so a value taken from Current is brought into range as
  // well.
  P.SampleRate = std::clamp(NumberOr(SmpRateEdit, Current.SampleRate), 1.0, 100000000.0);
  P.Resample = ResampleBox->Down;
  // The selector counts from 0, as Setup writes Channels - 1: item 0 is mono and item 1 stereo.
  P.Channels = std::clamp(NumChansSel->Value, 0, 1) + 1;
  P.SampleFormat = FormatSel->Value == 1 ? sfFloat32 : sfInt16;
  // An emptied field falls back to the sample's tempo; it takes a typed 0 or a negative number to
  // set NoTempo on a sample that has one.
  P.Tempo = std::clamp(NumberOr(TempoEdit, Current.Tempo), 0.0, 960.0);
  P.NoTempo = P.Tempo == 0;
  P.TempoSync = TempoSyncBox->Down;
  P.FineTune = NumberOr(FineTuneEdit, Current.FineTune);
  P.MiddleNote = MiddleNoteSel->Value;
  P.LowNote = LowNoteSel->Value;
  P.HighNote = HighNoteSel->Value;
  return P;
}

// ---- tempo and length ----

void TMEWAVPropForm::TempoEditChange(TObject*) {
  TWAVSample* S = Editor ? Editor->Sample() : nullptr;
  if (!S) return;
  Double Tempo = std::clamp(NumberOr(TempoEdit, Editor->DefaultTempo()), 0.0, 100000.0);
  // The value to be worked out goes in as 0 and is read back after the call; NumBeatsEditChange
  // does the same with the tempo.
  Double Beats = 0;
  S->CalcTempoOrBeats(Beats, Tempo, LengthFrames);
  SetTextQuietly(NumBeatsEdit, FloatToStr(Beats));
}

void TMEWAVPropForm::NumBeatsEditChange(TObject*) {
  TWAVSample* S = Editor ? Editor->Sample() : nullptr;
  if (!S) return;
  Double Beats = NumberOr(NumBeatsEdit, 1), Tempo = 0;
  S->CalcTempoOrBeats(Beats, Tempo, LengthFrames);
  SetTextQuietly(TempoEdit, FloatToStr(Tempo));
}

void TMEWAVPropForm::BPMDefBtnClick(TObject*) {
  if (Editor) TempoEdit->SetText(FloatToStr(Editor->DefaultTempo()));
  TempoSyncBox->SetDown(true);
}

void TMEWAVPropForm::TempoSyncBoxClick(TObject*) {
  if (TempoSyncBox->Down && TempoEdit->Text().empty()) BPMDefBtnClick(this);
}

void TMEWAVPropForm::RoundTempoBtnClick(TObject* Sender) {
  TQuickEdit* Edit = Sender == RoundNumBeatsBtn ? NumBeatsEdit : TempoEdit;
  // Halves go to the even neighbour: 120.5 becomes 120 and 121.5 becomes 122. An unreadable text
  // becomes 0.
  Edit->SetText(FloatToStr(RoundEven(NumberOr(Edit, 0))));
  Edit->SetFocus();
}

void TMEWAVPropForm::RgnZoomMenuClick(TObject* Sender) {
  auto* Item = dynamic_cast<TMenuItem*>(Sender);
  if (!Item) return;
  const Double A = Double(Item->Tag);
  Double T = NumberOr(TempoEdit, 0);
  // Halves or doubles the tempo until it lies between A and 2 * A: with A = 80, 200 becomes 100
  // and 45 becomes 90. The test for T > 1 keeps out 0, which doubling would never bring up to A.
  if (T > 1 && A > 0) {
    while (T > 2 * A) T /= 2;
    while (T < A) T *= 2;
  }
  TempoEdit->SetText(FloatToStr(T));
  TempoEdit->SetFocus();
}

void TMEWAVPropForm::TempoDetect1MenuClick(TObject*) {
  TWAVSample* S = Editor ? Editor->Sample() : nullptr;
  if (!S) return;
  // The length of four beats at the default tempo, in frames: 240000 / 120 = 2000 ms.
  const Double Bar = S->MsToFrames(240000 / Editor->DefaultTempo());
  Double Beats = 4;
  if (LengthFrames > 0) {
    const Double D = LengthFrames / Bar;
    // Takes the length as whole bars of four beats, or as two beats when it is under three
    // quarters of a bar. At a default of 120, 3.9 s is 1.95 bars, so 2 bars and 8 beats, about 123
    // BPM.
    Beats = D < 0.75 ? 2 : std::min(Double(Round(D)) * 4, 256.0);
  }
  Double Tempo = 0;
  S->CalcTempoOrBeats(Beats, Tempo, LengthFrames);
  // A guess outside 30 to 240 BPM is dropped: the beats become 0 and tempo sync goes off. The
  // negated form rejects a NaN too.
  if (!(Tempo >= 30 && Tempo <= 240)) Beats = 0;
  NumBeatsEdit->SetText(IntToStr(Integer(Beats)));
  TempoSyncBox->SetDown(Beats > 0);
}

void TMEWAVPropForm::TempoDetect3MenuClick(TObject*) {
  TWAVSample* S = Editor ? Editor->Sample() : nullptr;
  if (!S) return;
  {
    TBusy Busy;
    TTempoDetectorEx Detector;
    Detector.Detect(S);
    // The undo step must be stored before ApplyResult, so that it holds the properties from before
    // the detection.
    Editor->StoreUndo("detect tempo", ufProperties);
    TMEUpdateScope Scope(Editor, MEUpdate_Regions);
    Detector.ApplyResult(2);
  }
  Editor->RefreshAll();
  TempoEdit->SetText(FloatToStr(S->Tempo));
  TempoSyncBox->SetDown(S->Tempo != 0);
}

void TMEWAVPropForm::TempoDetect2MenuClick(TObject*) {
  TWAVSample* S = Editor ? Editor->Sample() : nullptr;
  if (!S) return;
  {
    TProgressText Progress("Detecting tempo...");
    TBusy Busy;
    TTempoDetector Detector(S);
    // Stored before Detect, which here runs inside the update scope and may already change the
    // sample.
    Editor->StoreUndo("detect tempo", ufProperties);
    TMEUpdateScope Scope(Editor, MEUpdate_Regions);
    Detector.Detect(3);
  }
  Editor->RefreshAll();
  TempoEdit->SetText(FloatToStr(S->Tempo));
  TempoSyncBox->SetDown(S->Tempo != 0);
}

// ---- pitch ----

void TMEWAVPropForm::PitchDetectBtnClick(TObject*) {
  TWAVSample* S = Editor ? Editor->Sample() : nullptr;
  if (!S) return;
  Single P = -1;
  {
    TPitchDetector Detector(S);
    TProgressText Progress("Detecting middle note...");
    TBusy Busy;
    P = Detector.Detect(0);
  }
  SetDetectedPitch(P);
  Editor->DoShowHint("");
}

void TMEWAVPropForm::SetDetectedPitch(Single P) {
  // Written as a negation so that a NaN is refused along with negative values.
  if (!(P >= 0) || !std::isfinite(P)) return;
  // 69.37 becomes 6937, so note 69 and 37 cents; 69.98 stays note 69 with 98 cents. The cap of
  // 1000 keeps the product within Integer.
  const Integer C = Integer(Round(std::min(Double(P), 1000.0) * 100));
  FineTuneEdit->SetText(IntToStr(C % 100));
  MiddleNoteSel->SetValueEx(std::clamp(C / 100, 0, 127), true);
}

void TMEWAVPropForm::PitchDefBtnClick(TObject*) {
  MiddleNoteSel->SetValueEx(60, true);
  LowNoteSel->SetValueEx(0, true);
  HighNoteSel->SetValueEx(127, true);
  FineTuneEdit->SetText("");
}

void TMEWAVPropForm::RoundPitchBtnClick(TObject*) {
  const Double Fine = NumberOr(FineTuneEdit, 0);
  // Moves the fine tune into the note: note 60 with 70 cents becomes 61, with -40 cents it stays
  // 60. The inner limits keep a huge number from overflowing the Integer conversion.
  const Integer Note = std::clamp(MiddleNoteSel->Value + Integer(RoundEven(std::clamp(Fine / 100, -1e6, 1e6))), 0, 127);
  MiddleNoteSel->SetValueEx(Note, false);
  FineTuneEdit->SetText("0");
  FineTuneEdit->SetFocus();
}

void TMEWAVPropForm::MiddleNoteSelChange(TObject*) {
  // Copies all three selectors to the keyboard; MIDIKbLayerChange goes the other way.
  MIDIKb->SetMiddleNote(MiddleNoteSel->Value);
  MIDIKb->SetLayerKey(0, LowNoteSel->Value);
  MIDIKb->SetLayerKey(1, HighNoteSel->Value);
  MIDIKb->Invalidate();
}

void TMEWAVPropForm::MIDIKbNoteOn(TObject*, Integer Note, Integer) {
  MIDIKb->SetMiddleNote(Note);
  MIDIKb->ReleaseAllKeys();
  MIDIKbLayerChange(this);
}

void TMEWAVPropForm::MIDIKbLayerChange(TObject*) {
  MiddleNoteSel->SetValueEx(std::clamp(MIDIKb->MiddleNote, 0, 127), false);
  LowNoteSel->SetValueEx(std::clamp(MIDIKb->LayerMinKey, 0, 127), false);
  HighNoteSel->SetValueEx(std::clamp(MIDIKb->LayerMaxKey, 0, 127), false);
}

// ---- format ----

void TMEWAVPropForm::SmpRateEditChange(TObject*) {
  TWAVSample* S = Editor ? Editor->Sample() : nullptr;
  if (!S) return;
  // Resampling is offered only for a rate that differs from the sample's; an unreadable text
  // counts as no change.
  ResampleBox->SetEnabled(NumberOr(SmpRateEdit, S->SampleRate) != S->SampleRate);
}

void TMEWAVPropForm::N110251Click(TObject* Sender) {
  if (auto* Item = dynamic_cast<TMenuItem*>(Sender)) SmpRateEdit->SetText(IntToStr(Integer(Item->Tag)));
  SmpRateEdit->SetFocus();
}

void TMEWAVPropForm::TempoLimitMenuOpenWindow(TObject*, TQuickPopupMenuWindow* Window) {
  if (Window && Window->Style) Window->Style->TintColors(FormatSel->Color());
}

void TMEWAVPropForm::MiddleNoteSelGetItemFlags(TObject*, Integer Index, Integer& Flags) {
  // Each C except the first starts a column, at items 12, 24 and on to 120, which makes 11 columns
  // with 8 notes in the last.
  if (Index > 0 && Index % 12 == 0) Flags |= CIBreak;
}

void TMEWAVPropForm::MiddleNoteSelBeforePopup(TObject*, TPoint&) {}

void TMEWAVPropForm::FNameEditKeyPress(TObject*, WCHAR& Key) {
  if (Key == 13) SetModalResult(mrOk);
  else if (Key == 27) SetModalResult(mrCancel);
  else return;
  // Only Enter and Escape are swallowed; other keys have returned above and reach the edit field.
  Key = 0;
}

bool OpenMEWAVProp(TMEnvEditor* Editor, const TMEToolRequest& Request) {
  if (!Editor || !Editor->Sample()) return false;
  auto* Form = new TMEWAVPropForm(Editor->GetOwner());
  return RunMEDialog(Form, [Editor](TMEWAVPropForm* F) { F->Setup(Editor); }, Request.OnAccepted);
}
