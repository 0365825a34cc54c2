// Support of the hosting tests: a host interface that records what the
// plug-in tells it, the probe plug-ins' paths and their exported set-up
// functions, and the floating-point control words.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/SysTools.h"
#include "hosting/VSTPlug.h"
#include "hosting/probes/ConfigProbe.h"
#include "hosting/probes/FaultyProbe.h"

namespace vsttest {

struct TLogLine {
  String text;
  bool flag;
  Integer depth;
  bool important;
  bool operator==(const TLogLine&) const = default;
};

class TRecordingHost : public TBaseAudioPluginHost {
 public:
  void Log(const String& Text, bool Flag, Integer Depth, bool Important) override;
  void GetTimeInfo(Integer What, THostTimeInfo& Info) override;
  void UpdateDisplay(Integer What, bool Refresh) override;
  void ParamAutomated(Integer Index, Single Value) override;
  void MidiOut(Integer Message, Integer Count) override;
  void SysExOut(Integer Port, Integer Size, const void* Data) override;
  void Idle() override { events.push_back("idle"); }
  void Lock(bool Locked) override { events.push_back(Locked ? "lock 1" : "lock 0"); }
  void IOChanged() override { events.push_back("io changed"); }
  void LatencyChanged() override { events.push_back("latency changed"); }
  void VendorData(const TVendorData& Data) override;
  bool CanResizeEditor(Integer Value) override { return (void)Value, canResize; }
  Integer ShowMessage(const String& Text, Integer Flags) override;
  void ShowStatusText(const String& Text, Integer Kind) override;
  std::vector<String> LogTexts() const;

  std::vector<TLogLine> log;
  std::vector<String> events;
  std::vector<Integer> timeRequests;  // What of each GetTimeInfo
  THostTimeInfo time{};               // answered to GetTimeInfo
  uint16_t x87AtTimeRequest = 0;
  uint32_t mxcsrAtTimeRequest = 0;
  std::vector<Integer> vendorData;  // the words of the last record, entries included
  bool canResize = true;
  std::vector<std::pair<String, Integer>> messages;  // ShowMessage's texts and flags
  std::vector<std::pair<String, Integer>> statusTexts;  // ShowStatusText's texts and kinds
};

// A probe plug-in's file.
std::string ProbePath(const char* Name);  // "ConfigProbe" -> ".../ConfigProbe.so"
// True while the library is loaded in the process.
bool IsLoaded(const std::string& Path);

// The configurable probe, loaded by the test for as long as it lives.
class TConfigProbe {
 public:
  TConfigProbe();
  ~TConfigProbe();
  void Configure(const ProbeSetup& Setup) { configure_(&Setup); }
  std::vector<ProbeCall> Calls() const;
  std::vector<ProbeCall> Dispatches(int32_t Opcode) const;  // the dispatcher calls of one opcode
  std::vector<VstMidiEvent> Midi() const;                   // the events it received
  // The dispatcher opcodes after the first Seen calls; Seen moves to the end.
  std::vector<int32_t> OpcodesSince(size_t& Seen) const;
  const ProbeSetup& State() const { return *state_(); }
  std::vector<float> Params(int32_t Program, size_t Count) const {
    const float* p = programParams_(Program);
    return std::vector<float>(p, p + Count);
  }
  HWND EditorWindow() const { return static_cast<HWND>(editorWindow_()); }
  intptr_t Request(AEffect* E, int32_t Opcode, int32_t Index = 0, intptr_t Value = 0, void* Ptr = nullptr,
                   float Opt = 0) {
    return request_(E, Opcode, Index, Value, Ptr, Opt);
  }
  static ProbeSetup Defaults();  // an effect with two ins and outs, four parameters and two programs

 private:
  HMODULE module_;
  ProbeConfigureProc configure_;
  ProbeCallsProc calls_;
  ProbeRequestProc request_;
  ProbeMidiProc midi_;
  ProbeEditorWindowProc editorWindow_;
  ProbeStateProc state_;
  ProbeProgramParamsProc programParams_;
};

TAudioPluginInfo InfoFor(const std::string& Path, Integer Flags = 0, Integer ShellID = 0);
extern const TAudioPluginSettings kSettings;  // 44100 Hz, 512 frames, 120 bpm, 16/4, 96 ticks

uint16_t X87ControlWord();
uint32_t Mxcsr();
// What ResetX87 and ResetSSE load, as read back (reserved bits included).
uint16_t DefaultX87();
uint32_t DefaultMxcsr();

}  // namespace vsttest
