// The three-axis controller: 11 parameters; three axes, each with a target
// that passes through an input mapping curve, a smoother and an output
// mapping curve; the results go to the host as output controllers 0..2.
#pragma once
#include <atomic>
#include <cstdint>
#include "audio/dsp/DSP_MEnvelope.h"
#include "audio/dsp/DSP_Smoothing.h"
#include "plugin/SynthRes.h"
#include "plugin/VP_PlugBase.h"

class TSynthEditorForm;

// ProcessParameter flag bits.
const int32_t ppSet = 1;
const int32_t ppGet = 2;
const int32_t ppHint = 4;
const int32_t ppUpdateControl = 0x10;
const int32_t ppNormalised = 0x20;  // 0..65536, scaled into the control's range first

const int32_t PlugParamCount = 11;
const int32_t PlugStateVersion = 3;

// A float the processing thread writes and the user-interface thread reads
// (and the other way round) without a lock: relaxed loads and stores.
class TSharedSingle {
 public:
  TSharedSingle() = default;
  TSharedSingle(const TSharedSingle&) = delete;
  TSharedSingle& operator=(const TSharedSingle&) = delete;
  operator Single() const { return FValue.load(std::memory_order_relaxed); }
  TSharedSingle& operator=(Single Value) {
    FValue.store(Value, std::memory_order_relaxed);
    return *this;
  }

 private:
  std::atomic<Single> FValue{0};
};

struct TPlugAxis {
  TSharedSingle Output;  // the last mapped output
  TSharedSingle Target;  // the input-mapped target
  int32_t LastSent = 0;  // the last value sent to the host
  int32_t Source = 0;    // external-controller selection, 0 none
  int32_t SourceFlags = 0;
  TJoySource* SourceRef = nullptr;
  TSmoother Smoother;
  TSmootherState SmootherState;
  TMMap* InputMap = nullptr;  // owned
  TMMap* OutputMap = nullptr;  // owned
};

class TTestPlug : public TVantelPlugBase {
 public:
  TTestPlug(int32_t ATag, TVantelHost* AHost);

  int32_t Params[PlugParamCount] = {};
  TPlugAxis Axes[3];
  // Written by the host's requests and read by the processing thread.
  std::atomic<uint8_t> EditorHidden{1};
  std::atomic<uint8_t> NoRefresh{0};
  std::atomic<uint8_t> RefreshNeeded{0};
  uint8_t Fingertip = 0;
  uint8_t AbsoluteMode = 1;
  double TimeFactor = 1.0;
  // Outcome of the last load through StoreState: false when the state was
  // refused and nothing changed.
  bool StateLoaded = false;

  void STDCALL DestroyInstance() override;
  intptr_t STDCALL HostDispatch(int32_t Id, intptr_t Index, intptr_t Value) override;
  void STDCALL StoreState(IStream* Stream, int32_t Save) override;
  void STDCALL GetItemName(int32_t Kind, int32_t Index, intptr_t Value, char* Buffer) override;
  int32_t STDCALL ProcessParameter(int32_t Index, int32_t Value, int32_t Flags) override;
  void STDCALL Tick() override;
  void IdleUpdate() override;

  TSynthEditorForm* Form() const;
  void UpdateSmoothing();
  void SetAxisSource(Integer Axis, Integer Selection);
  void SetAxisSourceFlags(Integer Axis, Integer Flags);
  // The shared-timer client registered while an axis has a source.
  void TimerClient();

  // Events of the embedded envelope editor.
  void EditorBeginUpdate(TObject* Sender, Word ChangeFlags);
  void EditorEndUpdate(TObject* Sender, Word ChangeFlags);
  void EditorShowHint(TObject* Sender, const String& Text);
  // The value in fixed notation with two decimals, whatever the axis.
  void EditorValueHint(TObject* Sender, double Value, Integer Axis, String& Text);

 protected:
  ~TTestPlug() override;

 private:
  struct TBaseOnly {};
  TTestPlug(TBaseOnly, int32_t ATag, TVantelHost* AHost) : TVantelPlugBase(ATag, AHost) {}
  void SaveState(TStream* S);
  bool LoadState(TStream* S);
  void ReapplyParameters();
};
