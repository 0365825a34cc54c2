// "Equalizer": filters the selection with a frequency response drawn as a
// curve over a logarithmic frequency axis, in an embedded editor whose
// background shows the selection's spectrum. Mode 1 ("Spectral mask") edits
// the mask of the frame's frequency-selective paste instead (ApplyMask).
//
// TMEQMap is the curve: a mapping curve whose points are frequencies in Hz
// in streams and files, and positions 0..1 on its frequency scale in memory
// while Rate is set.
#pragma once
#include <memory>
#include <vector>

#include "audio/dsp/DSP_MEnvelope.h"
#include "audio/dsp/SoundProcs_Renderer.h"
#include "editor/MEBaseModal.h"
#include "editor/MEnvEditorFrame.h"
#include "editor/METoolLauncher.h"
#include "ui/CommonQuickControls.h"
#include "ui/CommonQuickControls2.h"
#include "ui/QuickPopup.h"
#include "vcl/ExtCtrls.h"

class TDIB;
class THQWAVScope;
class TWAVSample;

class TMEQMap : public TMMap {
 public:
  static constexpr Integer StreamHeader = 7;

  TMEQMap();

  // The rate the points are converted with; 0: the points are in Hz.
  double Rate = 0;
  // The frequency scale (its Maximum is the Nyquist frequency).
  TLogScale Scale{};

  TCustomMEnvelope* Create() const override;
  // Saved and loaded in Hz; a load drops the points beyond the scale.
  TEnvStreamStatus LoadOrSaveStream(TStream* Stream, Integer Save) override;
  TCustomMEnvelope* Clone() override;
  double DefaultLevel() const override;

  // Scale positions -> Hz (nothing while Rate <= 0).
  void ToFrequencies();
  // Hz -> scale positions (nothing while Rate <= 0); Truncate drops the
  // points beyond the scale's end.
  void ToScalePositions(bool Truncate);
};

// The curve of Map evaluated on the n + 1 bins (n = 2^k, the smallest with
// 2^k >= round(2 x Rate), k in 4..20) of an FFT at Rate: Values[i] for the
// bin at i / n of the Nyquist frequency. Map's points are scale positions.
void EvaluateEQBins(const TMEQMap& Map, double Rate, std::vector<Single>& Values);
// The frequency scale of the equalizer at Rate with Curve (0..1): from note
// 12 (about 32.7 Hz) to the Nyquist frequency.
void InitEQScale(TLogScale& Scale, double Rate, double Curve);

// The spectrum background's layers, for any editor showing a TMEQMap.
// Fills the top and bottom strips (height Strip each) and brightens the
// middle row (the 0 dB line) by 32, or with MiddleAlpha above 0 fills it
// with Colour at that alpha.
void DrawEQStrips(TDIB* Dib, Integer Strip, uint32_t Colour, Integer MiddleAlpha = 0);
// Map's scale rebuilt with Curve (points kept in Hz), in an update of Ed's points.
void RescaleEQMap(TMEnvEditor* Ed, TMEQMap& Map, double Curve);
// The embedded editor of a curve map: alone, the preview colours with Back
// as the view's colour, grids, snap and step on, Map attached.
void StyleEQEditor(TMEnvEditor* Ed, TColor Back, TMEQMap* Map);
// The spectrum view of the frame's sample for the background (none without one).
std::unique_ptr<THQWAVScope> MakeEQScope(TMEnvEditor* Frame);
// The spectrum of the frame's selection (the whole sample without a frame)
// through Scope on Scale, between the strips of Dib.
void DrawEQSpectrum(TDIB* Dib, THQWAVScope* Scope, const TLogScale& Scale, TMEnvEditor* Editor, Integer Strip);
// A label drawn by DrawEQLabels: its columns and strip.
struct TEQLabel {
  Integer Left, Right;
  bool Top;
  String Text;
};
// The note names (top strip) and the frequencies (bottom strip) at their x
// on Scale, in the font "P_DigitWheel" of size FontSize: only whole labels
// inside the bitmap, each at least MinGap after the previous one.
std::vector<TEQLabel> DrawEQLabels(TDIB* Dib, const TLogScale& Scale, Integer Strip, Integer FontSize,
                                   Integer MinGap, uint32_t Colour);
// The value hints of the equalizer's editor: Axis 0 a frequency position,
// 1 a level (the text of the gain it gives); Mode and Phases as the form's.
String EQValueHint(const TLogScale& Scale, double Rate, Integer Mode, bool Phases, Integer Axis, double Value);

class TMEEQToolForm : public TMEBaseModalForm {
 public:
  explicit TMEEQToolForm(TComponent* AOwner);
  ~TMEEQToolForm() override;

  TSysBtn* OkBtn = nullptr;
  TQuickBtn* PrevBtn = nullptr;
  TQuickBtn* ResetBtn = nullptr;
  TVectorPanel* OptionsBox = nullptr;
  TVectorSlider* ScaleWheel = nullptr;
  TVectorSlider* MixWheel = nullptr;
  TQuickLabel* ScaleLabel = nullptr;
  TQuickLabel* MixLabel = nullptr;
  TVectorCheckBox* SmoothBox = nullptr;
  TVectorCheckBox* PhasesBox = nullptr;
  TQuickBtn* OptionsBtn = nullptr;
  TMEnvEditor* EnvEditor = nullptr;
  TQuickPopupMenu* OptionsMenu = nullptr;
  TQuickMenuItem *FU1Menu = nullptr, *FU2Menu = nullptr, *FU3Menu = nullptr;

  // Owned.
  std::unique_ptr<TDIB> Background;
  std::unique_ptr<THQWAVScope> Scope;
  TMEQMap* Map = nullptr;  // the unit-wide map of the mode
  Integer Mode = 0;        // 0 equalizer, 1 spectral mask
  bool Phases = false;
  bool ScaleHeld = false;

  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void Setup(TMEnvEditor* AEditor, Integer AMode = 0);
  void Apply(bool DoProcess, bool Final);
  void Process(TWAVSample* Sample, Integer First, Integer Last);
  // The frame's spectral-mask paste: Sample's range First..Last filtered by
  // the mask (inverted with Invert), wet only.
  void ApplyMask(TWAVSample* Sample, Integer First, Integer Last, bool Invert);
  void PrevBtnClick(TObject* Sender);
  void ResetBtnClick(TObject* Sender);
  void ResetMap();
  void ScaleWheelChange(TObject* Sender);
  void ScaleWheelMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void ScaleWheelMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void EnvEditorResize(TObject* Sender);
  void PhasesBoxClick(TObject* Sender);
  void OptionsBtnClick(TObject* Sender);
  void CFWheelRelease(TObject* Sender);
  void RobotizeBtnClick(TObject* Sender);
  void DrawBackground();
  void PaintGrid(TObject* Sender);
  // Axis 0 a frequency position, 1 a level.
  void GetValueHint(TObject* Sender, Double Value, Integer Axis, String& Text);
  void FormAlignPosition(TWinControl* Sender, TControl* Control, Integer& NewLeft, Integer& NewTop,
                         Integer& NewWidth, Integer& NewHeight, TRect& AlignRect);
  void SaveRestoreControls(bool Save, TQuickRegIniFile* IniFile) override;

 private:
  bool Destroyed = false;
  // The frame sample's rate (0 without one).
  double Rate() const;
  // The curve on the bins of the filter's FFT at SampleRate: gain and phase
  // (Mask: the mask's linear gain, inverted with Invert).
  void BuildCurve(TWAVSample& Curve, bool Mask, bool Invert, double SampleRate) const;
};

// The unit-wide map of Mode (nil before its first use).
TMEQMap* MEEQMap(Integer Mode);
// The presets' file names in the data folder's "Maps".
extern const char* const MEEQPreset;    // "EQ - default.fnv"
extern const char* const MEMaskPreset;  // "Spectral mask - default.fnv"

// Mode 0: the tool protocol. Mode 1: Request.OnAccepted (form) on an
// accepted run, before the form is freed.
bool OpenMEEQTool(TMEnvEditor* Editor, const TMEToolRequest& Request);
