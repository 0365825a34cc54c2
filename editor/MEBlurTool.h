// "Blur": smears the selected audio in time by convolving it with a burst of
// Gaussian noise shaped by a curve drawn in an embedded editor (the
// impulse). The curve lives on between runs in a unit-wide map; "Reset"
// reloads it from the preset "Blur - Default.fnv" in the data folder's "Maps".
#pragma once
#include "editor/MEBaseModal.h"
#include "editor/MEnvEditorFrame.h"
#include "ui/CommonQuickControls.h"
#include "ui/CommonQuickControls2.h"
#include "ui/MyTransBtn.h"

class TMEBlurToolForm : public TMEBaseModalForm {
 public:
  explicit TMEBlurToolForm(TComponent* AOwner);
  ~TMEBlurToolForm() override;

  TVectorPanel* OptionsBox = nullptr;
  TVectorSlider *AmountWheel = nullptr, *DelayWheel = nullptr, *MixWheel = nullptr;
  TQuickLabel *AmountLabel = nullptr, *DelayLabel = nullptr, *MixLabel = nullptr;
  TVectorCheckBox* UseOutsideBox = nullptr;
  TVectorPanel* EnvPanel = nullptr;
  TMEnvEditor* EnvEditor = nullptr;
  TSysBtn* OkBtn = nullptr;
  TQuickBtn* ResetBtn = nullptr;
  TQuickBtn* PrevBtn = nullptr;
  // The impulse length, ms (from AmountWheel).
  Double BlurLength = 0;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void Setup(TMEnvEditor* AEditor);
  void Apply(bool Process, bool Final);
  void PrevBtnClick(TObject* Sender);
  void ResetBtnClick(TObject* Sender);
  void CFWheelRelease(TObject* Sender);
  void EnvPanelMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void SaveRestoreControls(bool Save, TQuickRegIniFile* IniFile) override;
  // Blurs frames First..Last of Sample (the frame's own, or a preview copy).
  void Process(TWAVSample* Sample, Integer First, Integer Last);
  void ResetImpulse();
  void UpdateBlurLength();
};

// 50 ms at Amount 0 to 10 s at 10000, exponentially.
Double MEBlurLength(Integer Amount);
// The impulse kept between runs (nil before the first run).
TMMap* MEBlurImpulse();
extern const char* const MEBlurPreset;  // "Blur - Default.fnv"
// Sees the filter after each Process (set by tests).
class TFFTFilter;
extern std::function<void(TFFTFilter& Filter)> MEBlurFilterHook;

bool OpenMEBlurTool(TMEnvEditor* Editor);
