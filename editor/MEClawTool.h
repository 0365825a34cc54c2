// "Claw machine": cuts one of N equal parts out of every beat-based period
// of the selected audio, splicing the rest with short crossfades; an
// optional compensation stretch gives back part or all of the lost length.
#pragma once
#include "editor/MEBaseModal.h"
#include "ui/CommonQuickControls.h"
#include "ui/CommonQuickControls2.h"
#include "ui/MyTransBtn.h"

class TVectorPanel;

// The trash selector's value: N parts of a period, k parts after the
// removed one.
struct TClawTrash {
  Integer Parts, After;
};
extern const TClawTrash ClawTrashTable[9];
// The period selector's values in beats.
extern const Double ClawPeriods[7];

class TMEClawToolForm : public TMEBaseModalForm {
 public:
  explicit TMEClawToolForm(TComponent* AOwner);
  ~TMEClawToolForm() override;

  TVectorPanel *TimePanel = nullptr, *StretchPanel = nullptr;
  TQuickCombo *UnitSelect = nullptr, *TrashSelect = nullptr, *StretchModeSelect = nullptr;
  TVectorCheckBox* SnapBox = nullptr;
  TVectorSlider* TimeMulWheel = nullptr;
  TQuickBtn *ResetBtn = nullptr, *PrevBtn = nullptr;
  TSysBtn* OkBtn = nullptr;

  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void Setup(TMEnvEditor* AEditor);
  void Apply(bool Process, bool Final);
  void Process(TWAVSample* Sample, Integer First, Integer Last);
  void PrevBtnClick(TObject* Sender);
  void TimeMulWheelChange(TObject* Sender);
  void ResetBtnClick(TObject* Sender);
  void SaveRestoreControls(bool Save, TQuickRegIniFile* IniFile) override;
};

bool OpenMEClawTool(TMEnvEditor* Editor);
