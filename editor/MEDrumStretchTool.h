// "Drum(loop) stretcher": changes the tempo or length of drum loops slice by
// slice (optionally slicing the selection first), keeping the hits. In its
// replace modes the selection is replaced by the clipboard audio or a
// dropped file, stretched to fit it.
#pragma once
#include <memory>

#include "editor/MEBaseModal.h"
#include "ui/CommonQuickControls.h"
#include "ui/CommonQuickControls2.h"
#include "ui/MyTransBtn.h"
#include "ui/QuickMemo.h"

class TVectorPanel;

class TMEDrumStretchToolForm : public TMEBaseModalForm {
 public:
  explicit TMEDrumStretchToolForm(TComponent* AOwner);
  ~TMEDrumStretchToolForm() override;

  TVectorPanel *TimePanel = nullptr, *FillingPanel = nullptr, *TailPanel = nullptr;
  TVectorSlider *PitchCoarseWheel = nullptr, *PitchFineWheel = nullptr;
  TVectorWheel *PitchMulWheel = nullptr, *TimeMulWheel = nullptr;
  TQuickEdit *TimeEdit = nullptr, *TempoEdit = nullptr;
  TQuickLabel *TimeLabel = nullptr, *TempoLabel = nullptr;
  TVectorCheckBox *InsBox = nullptr, *AutoSliceBox = nullptr;
  TQuickCombo* FillModeSelect = nullptr;
  TVectorCheckBox *BlurBox = nullptr, *RandBox = nullptr, *LoopBox = nullptr;
  TQuickCombo* EnvModeSelect = nullptr;
  TVectorWheel *TransWheel = nullptr, *TailSlopeWheel = nullptr, *TailSmoothWheel = nullptr;
  TQuickBtn *ResetBtn = nullptr, *PrevBtn = nullptr;
  TSysBtn* OkBtn = nullptr;

  // 0 stretch, 1 paste replace, 2 drop replace.
  Integer Mode = 0;
  std::unique_ptr<TWAVSample> Source;
  AnsiString UndoCaption = "Drum(loop) stretch";
  bool WholeSample = false;
  // The loader's result of a dropped file (0 loaded).
  Integer LoadResult = 0;
  String LoadError;  // the loader's exception text

  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void SetMode(Integer AMode, const String& FileName);
  void Setup(TMEnvEditor* AEditor);
  void Apply(bool Process, bool Final);
  void Process(TWAVSample* Sample, Integer First, Integer Last);
  void PrevBtnClick(TObject* Sender);
  void CFWheelRelease(TObject* Sender);
  void EnvModeSelectChange(TObject* Sender);
  void BlurBoxClick(TObject* Sender);
  void ResetBtnClick(TObject* Sender);
  void SaveRestoreControls(bool Save, TQuickRegIniFile* IniFile) override;
};

// The tail slope of the knob's value: (3^(2 - x/1000) - 1) / 2.
Double DrumTailSlope(Integer Value);

bool OpenMEDrumStretchTool(TMEnvEditor* Editor, Integer Mode, const String& FileName);
