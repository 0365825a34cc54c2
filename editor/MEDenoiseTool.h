// "Clean up (denoise)": cleans the frame's selection with the denoiser
// library, hosted as a VST 2 plug-in: a spectral denoiser driven by a noise
// profile, a declipper and a declicker. "Acquire noise profile" measures the
// profile from a noise-only selection; it is kept for the process and
// shifted per frequency by the curve drawn in the embedded editor before
// each denoising.
#pragma once
#include <memory>
#include <vector>

#include "editor/MEBaseModal.h"
#include "editor/MEEQTool.h"
#include "editor/MEnvEditorFrame.h"
#include "editor/METoolLauncher.h"
#include "hosting/VSTPlug.h"
#include "ui/CommonQuickControls.h"
#include "ui/CommonQuickControls2.h"
#include "vcl/ExtCtrls.h"

class TDIB;
class THQWAVScope;
class TWAVSample;
class TMEDenoiseToolForm;

// The denoiser library's private requests (effVendorSpecific indexes).
constexpr Integer NMPrepareFirst = 1887012166;
constexpr Integer NMPrepareSecond = 1972568064;
constexpr Integer NMGetBandCount = 1972502528;
constexpr Integer NMFetchProfile = 1972502529;
constexpr Integer NMSendProfile = 1972502530;
// Band counts above this are taken as no profile.
constexpr Integer NMMaxBands = 1 << 20;

class TNMPluginHost : public TBaseAudioPluginHost {
 public:
  explicit TNMPluginHost(TMEDenoiseToolForm* AForm) : Form(AForm) {}
  // True without a form, else Index below the frame sample's channel count.
  bool IsPinConnected(Integer Index, bool Output) override;
  TMEDenoiseToolForm* Form;  // not owned
};

class TNMPlugin : public TVSTPlugin {
 public:
  TNMPlugin(TAudioPluginHostIf* AHost, const TAudioPluginInfo* AInfo, const TAudioPluginSettings* ASettings)
      : TVSTPlugin(AHost, AInfo, ASettings) {}
  // The second request's answer.
  intptr_t PrepareDenoiser();
  // The number of profile values; 0 for none (and for a count out of range).
  Integer GetBandCount();
  void FetchProfile(Single* Values, Integer Count);
  void SendProfile(Single* Values, Integer Count);
};

// The denoiser's noise profile in dB, one value per band (bands spread
// linearly from 0 Hz to the Nyquist frequency); kept for the process.
extern std::vector<Single> NoiseProfile;
// The unit-wide curve (nil before its first use).
TMEQMap* MEDenoiseMap();
extern const char* const NMLibraryName;     // "NoiseMend.dll"
extern const char* const MEDenoisePreset;  // "Denoiser - default.fnv"

class TMEDenoiseToolForm : public TMEBaseModalForm {
 public:
  explicit TMEDenoiseToolForm(TComponent* AOwner);
  ~TMEDenoiseToolForm() override;

  TVectorPanel* DenPanel = nullptr;
  TVectorCheckBox* UseDenBox = nullptr;
  TVectorSlider* ScaleWheel = nullptr;
  TQuickLabel* ScaleLabel = nullptr;
  TVectorCheckBox* NoiseOnlyBox = nullptr;
  TVectorSlider* DenThresWheel = nullptr;
  TVectorSlider* DenAmtWheel = nullptr;
  TMEnvEditor* EnvEditor = nullptr;
  TVectorPanel* ClipPanel = nullptr;
  TVectorCheckBox* UseClipBox = nullptr;
  TVectorSlider* ClipSensWheel = nullptr;
  TVectorPanel* ClickPanel = nullptr;
  TVectorCheckBox* UseClickBox = nullptr;
  TVectorSlider* ClickSensWheel = nullptr;
  TSysBtn* OkBtn = nullptr;
  TQuickBtn* PrevBtn = nullptr;
  TQuickBtn* ResetBtn = nullptr;
  TQuickBtn* FootPrintBtn = nullptr;
  TTimer* RefreshTimer = nullptr;

  std::unique_ptr<TDIB> Background;
  std::unique_ptr<THQWAVScope> Scope;
  TMEQMap* Map = nullptr;  // the unit-wide map
  std::vector<Single> EffectiveProfile;
  std::unique_ptr<TNMPlugin> Plugin;
  std::unique_ptr<TNMPluginHost> PluginHost;
  bool ScaleHeld = false;

  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void Setup(TMEnvEditor* AEditor);
  // Mode 0 denoise, 1 acquire the noise profile.
  void Apply(bool DoProcess, bool Undo, Integer Mode);
  // False when processing stopped (the audio is left as it was).
  bool Process(TWAVSample* Sample, Integer First, Integer Last, Integer Mode, bool Preview);
  void BuildEffectiveProfile();
  void FootPrintBtnClick(TObject* Sender);
  void PrevBtnClick(TObject* Sender);
  void ResetBtnClick(TObject* Sender);
  void ResetMap();
  void UseDenBoxClick(TObject* Sender);
  void UpdateButtons();
  void NoiseOnlyBoxClick(TObject* Sender);
  void CFWheelRelease(TObject* Sender);
  void ClipSensWheelChange(TObject* Sender);
  void ClickSensWheelChange(TObject* Sender);
  void ScaleWheelChange(TObject* Sender);
  void ScaleWheelMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void ScaleWheelMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void EnvEditorEndUpdate(TObject* Sender, TMEUpdate ID);
  void RefreshTimerTimer(TObject* Sender);
  void DrawBackground();
  void PaintGrid(TObject* Sender);
  void GetValueHint(TObject* Sender, Double Value, Integer Axis, String& Text);
  void SaveRestoreControls(bool Save, TQuickRegIniFile* IniFile) override;

 private:
  bool Destroyed = false;
  double Rate() const;
  void SetParameters(Integer Mode, bool Preview);
};

// The tool protocol; Request.ProfileOnly acquires the profile without
// showing the dialog.
bool OpenMEDenoiseTool(TMEnvEditor* Editor, const TMEToolRequest& Request);
