// "Smooth up": replaces the frame's envelope by a slope-limited (attack /
// release) smoothed version, previewed live on the frame's own envelope;
// slow settings recompute 50 ms after the last change.
#pragma once
#include "editor/MEBaseModal.h"
#include "ui/CommonQuickControls.h"
#include "vcl/ExtCtrls.h"

class TMESmoothToolForm : public TMEBaseModalForm {
 public:
  explicit TMESmoothToolForm(TComponent* AOwner);
  ~TMESmoothToolForm() override;

  TVectorSlider *AttWheel = nullptr, *DecWheel = nullptr, *OfsWheel = nullptr, *DecimateWheel = nullptr;
  TVectorWheel *AttSlopeWheel = nullptr, *DecSlopeWheel = nullptr;
  TQuickBtn* LinkBox = nullptr;
  TQuickLabel *AttLabel = nullptr, *AttSlopeLabel = nullptr, *DecLabel = nullptr, *OfsLabel = nullptr,
              *DecimateLabel = nullptr;
  TSysBtn* OkBtn = nullptr;
  TQuickBtn* ResetBtn = nullptr;
  TTimer* UpdateTimer = nullptr;
  TMEEnvelopeBackup Backup;

  void FormShow(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void Setup(TMEnvEditor* AEditor);
  void Apply(bool Process, bool Final);
  void AttWheelChange(TObject* Sender);
  void DecimateWheelChange(TObject* Sender);
  void FullResetBtnClick(TObject* Sender);
  void UpdateTimerTimer(TObject* Sender);
  void SaveRestoreControls(bool Save, TQuickRegIniFile* IniFile) override;

 private:
  // The hint of Sender's value, then the re-run (at once or by the timer).
  void Changed(TObject* Sender);
};

bool OpenMESmoothTool(TMEnvEditor* Editor);
