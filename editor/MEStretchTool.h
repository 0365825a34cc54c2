// "Time stretcher / pitch shifter": changes the length and the pitch of the
// frame's selected audio, by resampling or through the stretch engine (with
// formant preservation in two of its modes). In paste mode it stretches the
// clipboard audio instead (by default to the selection's length) and inserts
// it or mixes it over the sample.
#pragma once
#include <functional>
#include <memory>

#include "editor/MEBaseModal.h"
#include "ui/CommonQuickControls.h"
#include "ui/CommonQuickControls2.h"
#include "ui/MyTransBtn.h"
#include "ui/QuickMemo.h"

class TVectorPanel;

// The stretch method selector's lines ("-" lines are headers without a
// value); Index is the engine method, 0 for plain resampling.
struct TStretchMethod {
  const char* Item;
  const char* Hint;
  Integer Index;
};
extern const TStretchMethod StretchMethodLines[9];
// The lines into the combo; the headers in lower case for the claw machine.
void FillStretchMethods(TQuickCombo* Combo, bool LowerHeaders);
// The engine method of a selector value (0 "Resample"; -1 out of range).
Integer StretchMethodIndex(Integer Value);

// The range First..Last of Sample replaced by its own frames stretched by
// Ratio (already limited, o / L) into WorkLength frames, by resampling
// (Method 0) or the engine (pitch Pitch, formant envelope when Order > 0).
// Regions starting inside the range are scaled, the others dropped from the
// work. Editor: the frame whose sample it is (click-free editing), or nil.
// FadeAlways: both ends of the work fade with click-free editing (else only
// an end inside the sample). Answers whether an engine ran.
struct TStretchJob {
  TWAVSample* Sample = nullptr;
  TWAVSample* Source = nullptr;  // nil: the range of Sample itself
  Integer SourceFirst = 0, SourceLength = 0;
  Integer Method = 0;
  Double Ratio = 1, Pitch = 1;
  Integer FormantOrder = 0;
  Double FormantFactor = 1;
  TMEnvEditor* Editor = nullptr;
  bool Insert = true;      // paste mode: insert, or mix over
  bool FadeAlways = false;
};
// Steps 8..13 of a stretch: answers the new Last (the mixed range's end).
Integer RunStretchJob(const TStretchJob& Job, Integer First, Integer Last);

// An audio tool's Apply: in a frame update bracket, with Final the frame's
// undo step (Caption) first, with Process Op on the frame's selection,
// then the view refreshed.
void ApplyAudioTool(TMEnvEditor* Editor, const String& Caption, bool Process, bool Final,
                    const std::function<void(TWAVSample* Sample, Integer First, Integer Last)>& Op);
// The replacement source resampled (quality 9) to Sample's rate when that
// is higher; the rate the range then has, shown in the progress text.
void MatchSourceRate(TWAVSample* Source, TWAVSample* Sample, TMEnvEditor* Editor);
// Sample resampled to Rate with First and Last scaled and held to it.
void ResampleToSource(TWAVSample* Sample, Double Rate, Integer& First, Integer& Last);

class TMEStretchToolForm : public TMEBaseModalForm {
 public:
  explicit TMEStretchToolForm(TComponent* AOwner);
  ~TMEStretchToolForm() override;

  TVectorPanel *TimePanel = nullptr, *FormantPanel = nullptr;
  TQuickCombo* StretchModeSelect = nullptr;
  TVectorSlider *PitchCoarseWheel = nullptr, *PitchFineWheel = nullptr;
  TVectorWheel *PitchMulWheel = nullptr, *TimeMulWheel = nullptr;
  TQuickEdit* TimeEdit = nullptr;
  TQuickLabel* TimeLabel = nullptr;
  TVectorCheckBox* InsBox = nullptr;
  TVectorSlider *FPCoarseWheel = nullptr, *FPFineWheel = nullptr;
  TVectorWheel *FPMulWheel = nullptr, *FPOrderWheel = nullptr;
  TQuickBtn* CopyFromPitchBtn = nullptr;
  TQuickBtn *ResetBtn = nullptr, *PrevBtn = nullptr;
  TSysBtn* OkBtn = nullptr;

  // 0 stretch, 1 paste stretch.
  Integer Mode = 0;
  std::unique_ptr<TWAVSample> PasteSource;
  AnsiString UndoCaption = "time stretch / pitch shift";

  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void SetMode(Integer AMode);
  void Setup(TMEnvEditor* AEditor);
  void Apply(bool Process, bool Final);
  void Process(TWAVSample* Sample, Integer First, Integer Last);
  void PrevBtnClick(TObject* Sender);
  void CFWheelRelease(TObject* Sender);
  void StretchModeSelectChange(TObject* Sender);
  void CopyFromPitchBtnClick(TObject* Sender);
  void ResetBtnClick(TObject* Sender);
  void SaveRestoreControls(bool Save, TQuickRegIniFile* IniFile) override;
};

// The positive number of milliseconds in an edit's text, else 0.
Double PositiveMs(const String& Text);
// "length " + glyph + "(" + ms + "ms)".
String LengthLabelText(Double Ms);
// The pitch and time wheels' value hints by Tag (0..7 as the stretch tool's).
String StretchWheelHint(TCustomSelector* Wheel);

bool OpenMEStretchTool(TMEnvEditor* Editor, Integer Mode);
