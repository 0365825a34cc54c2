/*
 * Convolves a range of audio with an impulse held in an embedded editor. Loading a file there
 * triggers ImpulseChanged, which updates the caption and notes the file name for the next opening.
 * Apply and the preview button both end in Process: Apply works on the frame's selection, the
 * preview on a copy. Process computes the wet signal first, scales the dry range afterwards and
 * finally mixes the two.
 */
#include "editor/MEReverbTool.h"

#include <algorithm>
#include <cmath>

#include "audio/WAV.h"
#include "audio/dsp/DSP_FFTFilter.h"
#include "foundation/WinTools.h"
#include "resources/editor/MEReverbToolForm.h"
#include "vcl/SysUtils.h"

std::function<void(TFFTFilter& Filter)> MEReverbFilterHook;

namespace {
// The glyph in front of the impulse's name in the panel's caption.
const char* const NameGlyph = "\xEE\x90\x89";  // U+E409
}  // namespace

String& MEReverbLastImpulse() {
  static String Name;
  return Name;
}

TMEReverbToolForm::TMEReverbToolForm(TComponent* AOwner) : TMEBaseModalForm(AOwner) {
  LoadMEReverbToolForm(this);
  FormCreate(this);
}

TMEReverbToolForm::~TMEReverbToolForm() { FormDestroy(this); }

void TMEReverbToolForm::FormCreate(TObject* Sender) {
  TMEBaseModalForm::FormCreate(Sender);
  Impulse = std::make_unique<TWAVSample>();
  // Filled in only while empty, so later openings keep the file used last.
  if (MEReverbLastImpulse().empty()) MEReverbLastImpulse() = EditorImpulseFolder() + "Default.wav";
  WAVEditor->SetPanelMask(8);
  WAVEditor->SetSlideButton(false);
  WAVEditor->SetSnapButton(true);
  WAVEditor->SetPreviewColors();
  WAVEditor->SetViewGradient(true);
  WAVEditor->SetSnapButton(false);
  // Handlers and sample are attached before LoadImpulse, so the first load already fills Impulse
  // and sets the caption.
  WAVEditor->OnEndUpdate = TMEUpdateEvent(this, &TMEReverbToolForm::ImpulseChanged);
  WAVEditor->OnDispatcher = TMEDispatchEvent(this, &TMEReverbToolForm::WAVEditorDispatcher);
  WAVEditor->SetSampleFromTool(Impulse.get());
  LoadImpulse(MEReverbLastImpulse());
  WAVEditor->SetVisMode(1);
}

void TMEReverbToolForm::LoadImpulse(const String& FileName) { WAVEditor->LoadFile(FileName); }

Integer TMEReverbToolForm::WAVEditorDispatcher(TObject*, Integer ID, Integer Index, intptr_t Value) {
  // Only "play a sample" goes on to the main frame's owner.
  if (ID == 9 && Editor) return Editor->DoDispatch(ID, Index, Value);
  return 0;
}

void TMEReverbToolForm::ImpulseChanged(TObject*, TMEUpdate ID) {
  if (!(ID & MEUpdate_Format)) return;
  String Name;
  Impulse->GetDisplayName(Name);
  ImpulsePanel->SetCaption(Name.empty() ? String("Impulse") : "Impulse - " + String(NameGlyph) + Name);
  // Noted only when frames and a file name are present, so an empty impulse does not replace the
  // name to remember.
  if (Impulse->Length > 0 && !Impulse->FileName.empty()) FLoaded = Impulse->FileName;
}

void TMEReverbToolForm::ImpulsePanelMouseDown(TObject*, TMouseButton Button, TShiftState, Integer, Integer) {
  if (Button == mbLeft && WAVEditor->LoadSampleMenu) WAVEditor->LoadSampleMenu->Click();
}

void TMEReverbToolForm::FormDestroy(TObject*) {
  // Must run while WAVEditor exists, because SaveRestoreControls uses it.
  SaveRestoreState(true);
  if (!FLoaded.empty()) MEReverbLastImpulse() = FLoaded;
  if (WAVEditor) {
    // Detached before the delete, so the embedded editor cannot call back into a form that is
    // being torn down.
    WAVEditor->OnEndUpdate = TMEUpdateEvent();
    WAVEditor->OnDispatcher = TMEDispatchEvent();
  }
  // The embedded editor goes before the impulse it shows.
  delete WAVEditor;
  WAVEditor = nullptr;
  Impulse.reset();
  // Stops a playing preview.
  if (Editor) Editor->DoDispatch(9, 0, 0);
}

void TMEReverbToolForm::FormKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == 13) SetModalResult(mrOk);
}

void TMEReverbToolForm::Setup(TMEnvEditor* AEditor) {
  Editor = AEditor;
  LinkEmbeddedEditor(WAVEditor);
  // With the whole sample selected there is nothing outside the range to use.
  UseOutsideBox->SetEnabled(!SelectionIsWholeSample());
  SaveRestoreState(false);
}

void TMEReverbToolForm::Apply(bool DoProcess, bool Final) {
  ApplyToSelection("reverb", DoProcess, Final, [this](TWAVSample* S, Integer First, Integer Last) {
    Process(S, First, Last);
  });
}

void TMEReverbToolForm::PrevBtnClick(TObject*) {
  PreviewSelection([this](TWAVSample& S) { Process(&S, 0, S.Length - 1); });
}

void TMEReverbToolForm::ResetBtnClick(TObject*) {
  for (TCustomSelector* S : std::initializer_list<TCustomSelector*>{DelayWheel, DryWheel, WetWheel})
    S->SetValueEx(S->DefaultValue, true);
  AddTailBox->SetDownAndClick(true, true);
  UseOutsideBox->SetDownAndClick(true, true);
  LoadImpulse(EditorImpulseFolder() + "Default.wav");
}

void TMEReverbToolForm::CFWheelRelease(TObject* Sender) {
  auto* S = dynamic_cast<TCustomSelector*>(Sender);
  if (!S) return;
  // Tag 0 is the delay in milliseconds; the other sliders are levels where 256 is 100%, so 128
  // shows "50%".
  if (S->Tag == 0) ShowValueHint(IntToStr(S->Value) + "ms");
  else ShowValueHint(IntToStr(S->Value * 100 / 256) + "%");
}

void TMEReverbToolForm::SaveRestoreControls(bool Save, TQuickRegIniFile* IniFile) {
  SaveRestoreControlList({DelayWheel, DryWheel, WetWheel, UseOutsideBox, AddTailBox, ImpulsePanel}, IniFile, Save);
  WAVEditor->LoadSaveSettings(Save);
}

void TMEReverbToolForm::Process(TWAVSample* Sample, Integer First, Integer Last) {
  // 1.
  if (!Sample || Sample->IsEmpty()) return;
  TBusy Busy;
  // False for a preview copy, which then skips the click-free editing calls and the refresh of the
  // impulse editor.
  const bool Own = Editor && Sample == Editor->Sample();
  // 2.
  TFFTFilter Filter;
  Filter.SetSample(Sample);
  // Has to precede SetImpulse, so that the filter gets the impulse with its volume envelopes
  // applied.
  WAVEditor->MixdownVolMaps();
  Filter.SetImpulse(Impulse.get(), 0);
  if (Own) {
    Impulse->FreeData(true);
    WAVEditor->RefreshAll();
  }
  // 3. The offset counts at the filter's common rate (the impulse's, once set).
  if (Filter.HasImpulse()) {
    const Double Frames = std::round(Filter.Impulse->MsToFrames(DelayWheel->Value));
    // The wheel's offset is added to the delay the filter already has. The clamp keeps the
    // conversion to Integer in range, and a result that is not finite adds nothing.
    if (std::isfinite(Frames)) Filter.Delay += Integer(std::clamp<Double>(Frames, -(1 << 29), 1 << 29));
  }
  const Single Dry = Single(DryWheel->Value / 256.0);
  Filter.WetLevel = Single(WetWheel->Value / 256.0);
  const bool RangeOnly = !UseOutsideBox->Checked();
  // With the box unchecked, audio on both sides of the range counts as silence.
  Filter.SilenceBefore = Filter.SilenceAfter = RangeOnly;
  Filter.KeepTail = AddTailBox->Checked();
  // 4.
  Filter.PrepareSource(First, Last);
  // 5.
  if (Own) Editor->ClickFreeEdit(RangeOnly ? 0xF41 : 0xE41, Sample, First, Last);
  // 6.
  Filter.Process(First, Last);
  if (MEReverbFilterHook) MEReverbFilterHook(Filter);
  // 7.
  Sample->AmplifyRange(First, Last, Dry);
  Filter.DryLevel = 1;
  // 8.
  if (Editor && Editor->CFEditing()) {
    if (Own) Editor->ClickFreeEdit(RangeOnly ? 0x640 : 0x740, Sample, First, Last);
    // The part of the result that is used: the range and the tail behind it.
    TWAVSample* R = Filter.Result;
    // For frames 1000..4999 with a kept tail and a delay of 500 this is 4000 + 500 = 4500. A
    // negative delay adds nothing.
    const Int64 Used = Int64(Last) - First + 1 + (Filter.KeepTail && Filter.Delay > 0 ? Filter.Delay : 0);
    const Integer End = Integer(std::min<Int64>(Used, R->Length)) - 1;
    if (End >= 0) {
      const Double Fade = std::round(R->MsToFrames(25));
      // 25 ms is 1200 frames at 48 kHz. The clamp keeps the fade between one frame and the used
      // part; if that part is shorter than two fades, they overlap.
      const Integer L = std::isfinite(Fade) ? Integer(std::clamp<Double>(Fade, 1, End + 1)) : 1;
      R->FadeRange(0, L - 1, 0, 1, 4, 0);
      R->FadeRange(End - L + 1, End, 1, 0, 4, 0);
    }
  }
  // 9.
  Filter.Mix(First, Last);
  Filter.AddTail(First, Last);
  // 10.
  if (Editor) Editor->DoShowHint("");
}

bool OpenMEReverbTool(TMEnvEditor* Editor) {
  // The tests run left to right, so the form is made only for a sample that has frames.
  return Editor && Editor->Sample() && Editor->Sample()->Length > 0 && RunMETool<TMEReverbToolForm>(Editor);
}
