// "Filter": convolves the frame's envelope with an impulse drawn in an
// embedded editor, previewed live on the frame's own envelope. The impulse
// lives on between runs (and survives a cancel); "Reset" reloads it from
// the preset "Env filter - Default.fnv" in the data folder's "Maps".
#pragma once
#include <memory>

#include "editor/MEBaseModal.h"
#include "editor/MEnvEditorFrame.h"
#include "ui/CommonQuickControls.h"
#include "ui/CommonQuickControls2.h"
#include "vcl/ExtCtrls.h"

class TMEEnvFilterToolForm : public TMEBaseModalForm {
 public:
  explicit TMEEnvFilterToolForm(TComponent* AOwner);
  ~TMEEnvFilterToolForm() override;

  TVectorSlider *WidthWheel = nullptr, *OfsWheel = nullptr, *DecimateWheel = nullptr;
  TQuickLabel *WidthLabel = nullptr, *OfsLabel = nullptr, *DecimateLabel = nullptr;
  TVectorPanel* ImpulseBox = nullptr;
  TMEnvEditor* EnvEditor = nullptr;
  TSysBtn* OkBtn = nullptr;
  TQuickBtn* ResetBtn = nullptr;
  TTimer* UpdateTimer = nullptr;
  TMEEnvelopeBackup Backup;
  // The impulse this run edits; copied into the unit-wide one when the form goes.
  std::unique_ptr<TMMap> Impulse;

  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void Setup(TMEnvEditor* AEditor);
  void Apply(bool Process, bool Final);
  void AttWheelChange(TObject* Sender);
  void EnvEditorEndUpdate(TObject* Sender, TMEUpdate ID);
  void FullResetBtnClick(TObject* Sender);
  void UpdateTimerTimer(TObject* Sender);
  void ImpulseBoxMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void SaveRestoreControls(bool Save, TQuickRegIniFile* IniFile) override;

 private:
  // Loads the preset into the embedded editor's envelope, as its "reset" step.
  void ResetImpulse();
  void Rerun();
};

// The impulse kept between runs (nil before the first run).
TMMap* MEEnvFilterImpulse();
// The preset's file name.
extern const char* const MEEnvFilterPreset;  // "Env filter - Default.fnv"

bool OpenMEEnvFilterTool(TMEnvEditor* Editor);
