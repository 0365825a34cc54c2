// "Loop tuner": shortens the loop of the frame's sample from its start to a
// whole number of root-pitch periods, crossfades its end into the material
// before the new start and can blur it with period-aligned, circularly
// shifted copies. Every change re-runs the tuning from an untouched backup
// on the frame's own sample; Accept keeps it as one undo step, cancel puts
// the backup back.
#pragma once
#include <memory>
#include <vector>

#include "audio/WAV.h"
#include "editor/MEBaseModal.h"
#include "ui/CommonQuickControls.h"
#include "ui/CommonQuickControls2.h"
#include "vcl/ExtCtrls.h"

// The sliders' values.
struct TLoopTuneSettings {
  Integer Crossfade = 2500;  // 1/100 % of the loop
  Integer Tension = 250;     // crossfade curve tension x 1000
  Integer Snap = 5;          // 1..7: period multiple 0, 1, 2, 4, 8, 16, 32
  Integer BlurOrder = 5;     // copies; 1 = no blur
  Integer BlurScale = 0;     // weight curve tension x 1000
  Integer Amp = 128;         // blurred loop gain x 128
};

// The period multiple of a snap value (0 none; out of range counts as none).
Integer LoopSnapMultiple(Integer Snap);

// The blur copies' weights for Order copies and the scale BlurScale: copy i
// weighs shape(1 - i / Order) of the weight curve, all divided by their sum.
std::vector<Double> LoopBlurWeights(Integer Order, Integer BlurScale);

// The tuning of the loop LoopStart..LoopEnd of S (made resident and 32-bit
// float): the new loop start (also written to the loop), or -1 when S has
// no frames. The range is kept inside the sample.
Integer TuneLoop(TWAVSample& S, Integer LoopStart, Integer LoopEnd, Double RootPeriod, const TLoopTuneSettings& T);

class TMELoopToolForm : public TMEBaseModalForm {
 public:
  explicit TMELoopToolForm(TComponent* AOwner);
  ~TMELoopToolForm() override;

  TSysBtn* OkBtn = nullptr;
  TQuickBtn* ResetBtn = nullptr;
  TVectorPanel *CFPanel = nullptr, *BlurPanel = nullptr;
  TVectorSlider *CFWheel = nullptr, *TensionWheel = nullptr, *SnapWheel = nullptr, *BlurOrderWheel = nullptr,
                *BlurWheel = nullptr, *AmpWheel = nullptr;
  TQuickLabel *CFLabel = nullptr, *TensionLabel = nullptr, *SnapLabel = nullptr, *BlurOrderLabel = nullptr,
              *BlurLabel = nullptr, *AmpLabel = nullptr;
  TTimer* UpdateTimer = nullptr;

  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void Setup(TMEnvEditor* AEditor);
  void Apply(bool Process, bool Final);
  void CFWheelRelease(TObject* Sender);
  void UpdateTimerTimer(TObject* Sender);
  void ResetBtnClick(TObject* Sender);
  void SaveRestoreControls(bool Save, TQuickRegIniFile* IniFile) override;

  TLoopTuneSettings Settings() const;
  Double RootPeriod() const { return FRootPeriod; }

 private:
  std::unique_ptr<TWAVSample> FBackup;
  Double FSelStart = -1, FSelEnd = -1;
  Integer FLoopStart = 0, FLoopEnd = -1;
  Double FRootPeriod = 1;
  bool FHasBackup = false;
};

bool OpenMELoopTool(TMEnvEditor* Editor);
