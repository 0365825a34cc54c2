// "Amp": master, left and right volume, panning with a choice of law and
// stereo separation of the selected audio, folded into one stereo gain
// matrix. Preview plays a processed copy; Accept processes the selection as
// one undo step.
#pragma once
#include "audio/dsp/SoundProcs.h"
#include "editor/MEBaseModal.h"
#include "ui/CommonQuickControls.h"
#include "ui/CommonQuickControls2.h"

class TWAVSample;

// The gain of a volume slider value v (-512..512): x = v / 256, then x at
// |x| = 1, else sign(x) (3^|x| - 1) / 2.
Single AmpVolumeGain(Integer Value);

// The sliders' values.
struct TAmpSettings {
  Integer Separation = 0, Pan = 0, Volume = 256, Left = 256, Right = 256;
  Integer Law = 0;  // 0 circular, 1 triangular
};

// The gain matrix of the settings: the pan law's gains for pan, volume and
// separation, the left output times the left gain, the right one times the
// right gain.
TStereoGainMatrix AmpGainMatrix(const TAmpSettings& T);

class TMEAmpToolForm : public TMEBaseModalForm {
 public:
  explicit TMEAmpToolForm(TComponent* AOwner);
  ~TMEAmpToolForm() override;

  TQuickBtn* ResetBtn = nullptr;
  TSysBtn* OkBtn = nullptr;
  TQuickBtn* PrevBtn = nullptr;
  TVectorPanel* PatternBox = nullptr;
  TVectorWheel *SSWheel = nullptr, *PanWheel = nullptr;
  TVectorSlider *VolWheel = nullptr, *LVolWheel = nullptr, *RVolWheel = nullptr;
  TQuickCombo* CircPanBox = nullptr;
  TQuickLabel *SSLabel = nullptr, *PanLabel = nullptr, *VolLabel = nullptr, *LVolLabel = nullptr,
              *RVolLabel = nullptr;
  // Recomputed from the three volume sliders before every use.
  Single MasterGain = 1, LeftGain = 1, RightGain = 1;

  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void Setup(TMEnvEditor* AEditor);
  void Apply(bool Process, bool Final);
  // Frames First..Last of Sample.
  void Process(TWAVSample* Sample, Integer First, Integer Last);
  void PrevBtnClick(TObject* Sender);
  void CFWheelRelease(TObject* Sender);
  void PanWheelAdjustParams(TObject* Sender, TParams_VectorWheel& Params);
  void SSWheelAdjustParams(TObject* Sender, TParams_VectorWheel& Params);
  void VolWheelAdjustParams(TObject* Sender, TParams_VectorSlider& Params);
  void ResetBtnClick(TObject* Sender);
  void SaveRestoreControls(bool Save, TQuickRegIniFile* IniFile) override;

  void ComputeGains();
  TAmpSettings Settings() const;
};

bool OpenMEAmpTool(TMEnvEditor* Editor);
