// "Level scaling": rescales the levels of the frame's envelope around a
// centre with a curve tension, a multiplier and an offset, previewed live on
// the frame's own envelope.
#pragma once
#include "editor/MEBaseModal.h"
#include "ui/CommonQuickControls.h"

class TMEScaleToolForm : public TMEBaseModalForm {
 public:
  explicit TMEScaleToolForm(TComponent* AOwner);
  ~TMEScaleToolForm() override;

  TVectorSlider *CenterWheel = nullptr, *MulWheel = nullptr, *OfsWheel = nullptr;
  TVectorWheel* TensionWheel = nullptr;
  TQuickLabel *CenterLabel = nullptr, *MulLabel = nullptr, *OfsLabel = nullptr, *TensionLabel = nullptr;
  TSysBtn* OkBtn = nullptr;
  TQuickBtn* ResetBtn = nullptr;
  TMEEnvelopeBackup Backup;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void Setup(TMEnvEditor* AEditor);
  void Apply(bool Process, bool Final);
  void TensionWheelChange(TObject* Sender);
  void ResetBtnClick(TObject* Sender);
  void SaveRestoreControls(bool Save, TQuickRegIniFile* IniFile) override;
};

// The scaling on every point level of Env (the controls' values: centre and
// offset x 8192, multiplier x 8192, tension x 8192), then Recalculate.
void ScaleEnvelopeLevels(TCustomMEnvelope& Env, Integer Center, Integer Mul, Integer Ofs, Integer Tension);

bool OpenMEScaleTool(TMEnvEditor* Editor);
