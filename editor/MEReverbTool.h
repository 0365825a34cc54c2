// "Convolution reverb": convolves the selected audio with an impulse
// response loaded from an audio file and shown in an embedded editor (whose
// volume envelopes are applied to the impulse before use), with dry and wet
// levels, a time offset and an optional tail. The impulse folder is the
// data folder's "Reverb"; the file used last is loaded again next time.
#pragma once
#include <functional>
#include <memory>

#include "editor/MEBaseModal.h"
#include "editor/MEnvEditorFrame.h"
#include "ui/CommonQuickControls.h"
#include "ui/CommonQuickControls2.h"
#include "ui/MyTransBtn.h"

class TFFTFilter;

class TMEReverbToolForm : public TMEBaseModalForm {
 public:
  explicit TMEReverbToolForm(TComponent* AOwner);
  ~TMEReverbToolForm() override;

  TVectorPanel* OptionsBox = nullptr;
  TVectorSlider *DelayWheel = nullptr, *DryWheel = nullptr, *WetWheel = nullptr;
  TQuickLabel *DelayLabel = nullptr, *DryLabel = nullptr, *WetLabel = nullptr;
  TVectorCheckBox *UseOutsideBox = nullptr, *AddTailBox = nullptr;
  TVectorPanel* ImpulsePanel = nullptr;
  TMEnvEditor* WAVEditor = nullptr;
  TSysBtn* OkBtn = nullptr;
  TQuickBtn* ResetBtn = nullptr;
  TQuickBtn* PrevBtn = nullptr;
  // The impulse response (owned).
  std::unique_ptr<TWAVSample> Impulse;

  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void Setup(TMEnvEditor* AEditor);
  void Apply(bool Process, bool Final);
  void PrevBtnClick(TObject* Sender);
  void ResetBtnClick(TObject* Sender);
  void CFWheelRelease(TObject* Sender);
  void ImpulseChanged(TObject* Sender, TMEUpdate ID);
  void ImpulsePanelMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  Integer WAVEditorDispatcher(TObject* Sender, Integer ID, Integer Index, intptr_t Value);
  void SaveRestoreControls(bool Save, TQuickRegIniFile* IniFile) override;
  // Convolves frames First..Last of Sample (the frame's own, or a preview copy).
  void Process(TWAVSample* Sample, Integer First, Integer Last);
  // Loads an audio file into the impulse editor (its LoadFile: a failed
  // load says so through the hint).
  void LoadImpulse(const String& FileName);

 private:
  // The file the impulse was last loaded from in this run.
  String FLoaded;
};

// The impulse file loaded when the tool opens (initially the impulse
// folder's "Default.wav").
String& MEReverbLastImpulse();
// Sees the filter after each Process (set by tests).
extern std::function<void(TFFTFilter& Filter)> MEReverbFilterHook;

bool OpenMEReverbTool(TMEnvEditor* Editor);
