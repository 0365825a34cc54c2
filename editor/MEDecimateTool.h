// "Decimate": removes the points of the frame's envelope that a straight
// line through their neighbours reproduces within a threshold, previewed
// live on the frame's own envelope.
#pragma once
#include "editor/MEBaseModal.h"
#include "ui/CommonQuickControls.h"

class TMEDecimateToolForm : public TMEBaseModalForm {
 public:
  explicit TMEDecimateToolForm(TComponent* AOwner);
  ~TMEDecimateToolForm() override;

  TVectorSlider* AmtWheel = nullptr;
  TQuickLabel* AmtLabel = nullptr;
  TSysBtn* OkBtn = nullptr;
  TQuickBtn* ResetBtn = nullptr;
  TMEEnvelopeBackup Backup;

  void FormDestroy(TObject* Sender);
  void Setup(TMEnvEditor* AEditor);
  void Apply(bool Process, bool Final);
  void AmtWheelChange(TObject* Sender);
  void ResetBtnClick(TObject* Sender);
  void SaveRestoreControls(bool Save, TQuickRegIniFile* IniFile) override;
};

// The decimation threshold of a slider's position p (0..1 of its range):
// (10001^(1.25 p) - 1) / 80000.
Double MEDecimationThreshold(const TCustomSelector* Slider);

bool OpenMEDecimateTool(TMEnvEditor* Editor);
