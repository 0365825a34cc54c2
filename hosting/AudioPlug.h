// The format-independent half of the audio plug-in host: what the program
// sees of one hosted plug-in (TBaseAudioPlugin), what a hosted plug-in sees
// of the program (TAudioPluginHostIf, with TBaseAudioPluginHost and the
// fallback TDummyHost), the base of a hosted plug-in's editor, and the list
// of the sub-plug-ins a shell offers.
//
// Most operations of TBaseAudioPlugin store a host-side value, forward to
// the host interface, or do nothing until a plug-in format overrides them.
// Slots without a role of their own keep their place in the tables as
// Reserved... operations.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "hosting/AbcString.h"
#include "vcl/Stream.h"
#include "vcl/SysObject.h"
#include "win/Windows.h"

class TBaseAudioPlugin;
class TBaseAudioPluginEditor;
class TShellPluginInfoList;
class TDispMetrics;

constexpr int kAudioPluginNameChars = 261;

// Bits of TAudioPluginInfo.Flags.
constexpr Integer APIF_ShellID = 2;     // ShellID selects a sub-plug-in of a shell
constexpr Integer APIF_ShellList = 4;   // ShellList holds a ready list of sub-plug-ins
constexpr Integer APIF_Guards = 16;     // install the module guards

// A file-independent description of the plug-in to load.
struct TAudioPluginInfo {
  Integer Kind;                              // 0 for a VST 2 library
  char16_t Name[kAudioPluginNameChars];      // display name, zero-terminated
  char16_t FileName[kAudioPluginNameChars];  // the library's path or file name
  Integer Flags;                             // APIF_...
  TShellPluginInfoList* ShellList;           // the caller's (with APIF_ShellList)
  Integer ShellID;                           // wanted sub-plug-in, or the plug-in itself
};

// Fills a record: zeroed, with Name and FileName copied (cut to fit).
void InitAudioPluginInfo(TAudioPluginInfo& Info, const String& FileName, const String& Name = String());

#pragma pack(push, 4)
// Seven 32-bit words.
struct TAudioPluginSettings {
  Integer SampleRate;  // Hz
  Integer BlockSize;   // sample frames
  Double Tempo;        // beats per minute
  Integer StepsPerBar;
  Integer StepsPerBeat;
  Integer TicksPerQuarter;
};
#pragma pack(pop)
static_assert(sizeof(TAudioPluginSettings) == 28);
static_assert(offsetof(TAudioPluginSettings, Tempo) == 8);
static_assert(offsetof(TAudioPluginSettings, TicksPerQuarter) == 24);

// The host's answer to a time request, packed.
#pragma pack(push, 1)
struct THostTimeInfo {
  Int64 Reserved1;
  Double PpqPos;
  Integer SamplesPerClock;
  Int64 Reserved2;
  Double CycleStart;
  Double CycleEnd;
};
#pragma pack(pop)
static_assert(sizeof(THostTimeInfo) == 44);
static_assert(offsetof(THostTimeInfo, PpqPos) == 8);
static_assert(offsetof(THostTimeInfo, SamplesPerClock) == 16);
static_assert(offsetof(THostTimeInfo, CycleStart) == 28);
static_assert(offsetof(THostTimeInfo, CycleEnd) == 36);

// GetTimeInfo's What bits.
constexpr Integer HTI_Positions = 1;  // positions, bars or cycle wanted
constexpr Integer HTI_Clock = 2;
constexpr Integer HTI_Cycle = 8;

// The private plug-in data record (audioMasterVendorSpecific): five words,
// the fifth the entry count, then that many entries.
struct TVendorDataEntry {
  Integer Words[4];
  SmallInt Shorts[2];
  Integer Tail[3];
};
static_assert(sizeof(TVendorDataEntry) == 32);
struct TVendorData {
  Integer Words[4];
  Integer Count;
  TVendorDataEntry Entries[1];  // Count of them (the copy has room for one more)
};
static_assert(offsetof(TVendorData, Entries) == 20);

// One audio bus of a plug-in and its state on the host side.
struct TAudioBusInfo {
  char Name[64];  // zero-terminated, at most 63 used
  Integer Kind;   // 1 mono, 2 stereo pair
  Byte Active;
};
struct TAudioBusState {
  Integer Word;
  bool Enabled;
};

// ---- the host interface -------------------------------------------------------

class TAudioPluginHostIf : public TObject {
 public:
  virtual void ParamAutomated(Integer Index, Single Value) { (void)Index, (void)Value; }
  virtual void EditorChanged(Integer Value) { (void)Value; }
  virtual void ShowStatusText(const String& Text, Integer Kind) { (void)Text, (void)Kind; }
  virtual void GetTimeInfo(Integer What, THostTimeInfo& Info);  // zero-fills
  virtual void MidiOut(Integer Message, Integer Count) { (void)Message, (void)Count; }
  virtual void SysExOut(Integer Port, Integer Size, const void* Data) { (void)Port, (void)Size, (void)Data; }
  virtual intptr_t ReservedPassThrough9(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                                        intptr_t, intptr_t) {
    return 0;
  }
  virtual intptr_t ReservedPassThrough6(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { return 0; }
  virtual void ReservedPassThrough3(intptr_t, intptr_t, intptr_t) {}
  virtual void ReservedOp10() {}
  virtual void ReservedOp11() {}
  virtual intptr_t ReservedQuery12(intptr_t A, intptr_t B) { return (void)A, (void)B, 0; }
  virtual void Log(const String& Text, bool Flag, Integer Depth, bool Important) {
    (void)Text, (void)Flag, (void)Depth, (void)Important;
  }
  virtual void Lock(bool Locked) { (void)Locked; }
  virtual bool CanAutomate(Integer Index) { return (void)Index, true; }
  virtual void UpdateDisplay(Integer What, bool Refresh) { (void)What, (void)Refresh; }
  virtual bool IsPinConnected(Integer Index, bool Output) { return (void)Index, (void)Output, true; }
  virtual void LatencyChanged() {}
  virtual void Idle() {}
  virtual void IOChanged() {}
  virtual Integer ShowMessage(const String& Text, Integer Flags) { return (void)Text, (void)Flags, 0; }
  virtual intptr_t ReservedQuery22() { return 0; }
  virtual void ReservedOp23() {}
  virtual void ReservedOp24() {}
  virtual intptr_t ReservedQuery25(Integer& A, Integer& B) { return A = B = 0; }
  virtual void ReservedOp26() {}
  virtual void ReservedOp27() {}
  virtual bool CanResizeEditor(Integer Value) { return (void)Value, false; }
  virtual void ReservedOp29(intptr_t) {}
  virtual void ReservedOp30() {}
  virtual void VendorData(const TVendorData& Data) { (void)Data; }
  virtual bool CanResizeNow() { return false; }
  virtual TDispMetrics* GetDispMetrics();  // MainDispMetrics
  virtual intptr_t ReservedQuery34(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
    return 0;
  }
};

// The host default: pins unconnected, editors resizable.
class TBaseAudioPluginHost : public TAudioPluginHostIf {
 public:
  void GetTimeInfo(Integer What, THostTimeInfo& Info) override;
  bool IsPinConnected(Integer Index, bool Output) override { return (void)Index, (void)Output, false; }
  bool CanResizeEditor(Integer Value) override { return (void)Value, true; }
};

// The host of a plug-in created without one.
class TDummyHost : public TBaseAudioPluginHost {};

// ---- editors ------------------------------------------------------------------

class TBaseAudioPluginEditor : public TObject {
 public:
  explicit TBaseAudioPluginEditor(TBaseAudioPlugin* APlugin) : Plugin(APlugin) {}

  virtual void Open(TObject* Owner, HWND AParentWindow, Integer ALeft, Integer ATop, Integer Flag);
  virtual void Close();
  virtual void SetVisible(bool AVisible) { Visible = AVisible; }
  virtual void SetPosition(Integer ALeft, Integer ATop) { Left = ALeft, Top = ATop; }
  virtual void SetBounds(Integer ALeft, Integer ATop, Integer& AWidth, Integer& AHeight);
  virtual void ReservedOp6() {}
  virtual void ReadRect() {}
  virtual HWND GetWindow() { return nullptr; }
  virtual void GetSizeLimits(RECT& Limits, Integer Extra[2]);
  virtual void Refresh() {}
  virtual void ReservedOp11() {}

  TBaseAudioPlugin* Plugin;  // not owned
  String Caption;
  String Caption2;
  Integer Word1 = 0;
  Integer EditorFlag = 0;  // the plug-in has an editor (VST)
  Integer Left = 0, Top = 0, Width = 0, Height = 0;
  bool Opened = false;
  HWND ParentWindow = nullptr;
  bool Flag1 = false;
  bool NoPartialRefresh = true;  // left out of RefreshEditors (false)
  bool Visible = true;
  bool Flag4 = false;
};

// ---- shell plug-ins -----------------------------------------------------------

class TShellPluginInfo : public TObject {
 public:
  Integer Kind = 0;
  Integer UniqueID = 0;
  String Name;  // as the shell reported it
  Byte ClassID[16] = {};
  Integer NumInputs = 0, NumOutputs = 0;
};

// Entries by name: the names compare without letter case and are held
// upper-cased in Items; each entry keeps the name as it was given.
class TShellPluginInfoList : public TObject {
 public:
  TShellPluginInfoList();
  ~TShellPluginInfoList() override;

  Integer Count() const { return Items->Count(); }
  TShellPluginInfo* Item(Integer Index) const;  // none when out of range
  Integer IndexOf(const String& Name) const;
  void Clear();
  void Assign(const TShellPluginInfoList* Other);
  TShellPluginInfo* AddOrUpdate(const String& Name, Integer Kind, Integer UniqueID, const Byte ClassID[16],
                                Integer NumInputs, Integer NumOutputs);

  TAbcStringlist* Items;  // owns the entries
  String Text;
};

// ---- the plug-in --------------------------------------------------------------

class TBaseAudioPlugin : public TObject {
 public:
  // Host: none gives an own TDummyHost. Info: none gives an empty record.
  TBaseAudioPlugin(TAudioPluginHostIf* AHost, const TAudioPluginInfo* AInfo, const TAudioPluginSettings* ASettings);
  ~TBaseAudioPlugin() override;

  virtual void NotifyEditorChanged(Integer Value);
  virtual void NotifyParamAutomated(Integer Index, Single Value);
  virtual void HostIdle();
  virtual void ShowHostText(const String& Text, Integer Kind);
  virtual void NotifyUpdate(Integer What, bool Refresh);
  virtual void SendMidiOut(Integer Message, Integer Count);
  virtual void SendSysExOut(Integer Port, Integer Size, const void* Data);
  virtual intptr_t ReservedPassThrough9(intptr_t A1, intptr_t A2, intptr_t A3, intptr_t A4, intptr_t A5,
                                        intptr_t A6, intptr_t A7, intptr_t A8, intptr_t A9);
  virtual intptr_t ReservedPassThrough6(intptr_t A1, intptr_t A2, intptr_t A3, intptr_t A4, intptr_t A5,
                                        intptr_t A6);
  virtual void ReservedPassThrough3(intptr_t A1, intptr_t A2, intptr_t A3);
  virtual void ClearReservedFlag();  // clears ReservedFlag, calls the host's ReservedOp11
  virtual intptr_t ReservedQuery(intptr_t A, intptr_t B);
  virtual void NotifyIOChanged();
  virtual void HostLock(bool Locked);
  virtual void NotifyLatencyChanged();
  virtual bool CanAutomate(Integer Index);
  virtual bool IsPinConnected(Integer Index, bool Output);
  virtual bool GetOption(Integer Index);
  virtual void SetOption(Integer Index, bool Value);
  virtual void RefreshInfo(bool Force);
  // With APIF_Guards: the process guards and Module's hooks (DllHooks).
  virtual void InstallGuards(HMODULE Module);
  virtual void RemoveGuards();  // gives the hooks back; also run by the destructor
  virtual bool ReservedQuery23() { return true; }
  virtual void ProcessDouble(Double** Inputs, Double** Outputs, Integer Frames);
  virtual void ProcessFloat(Single** Inputs, Single** Outputs, Integer Frames);
  virtual void ReservedOp26() {}
  virtual void ReservedOp27() {}
  virtual void Reset() {}
  virtual void ReservedOp29() {}
  virtual void SendMidi(Integer Port, Integer Message, Integer DeltaFrames);
  virtual void NoteOn(Integer Velocity, Single NotePitch, Integer Channel, Integer RealTime, Integer DeltaFrames);
  virtual void NoteOff(Integer Velocity, Single NotePitch, Integer Channel, Integer RealTime, Integer DeltaFrames);
  virtual void ReservedOp33(intptr_t, intptr_t, intptr_t, intptr_t) {}
  virtual void ReservedOp34() {}
  virtual void SetSampleRate(Integer Rate);
  virtual void SetBlockSize(Integer Size);
  virtual void SetTempo(Double Bpm);
  // StepsPerBar, StepsPerBeat and TicksPerQuarter of Signature.
  virtual void SetTimeSignature(const TAudioPluginSettings& Signature);
  virtual void SetPlaying(bool APlaying);
  virtual void SetSongPosition(Integer Samples, bool Jumped);
  virtual void GetMidiKeyName(Integer Key, String& Name);
  virtual void SetProcessFlags(Integer Value);
  virtual void SetLatencies(Integer Input, Integer Output);
  virtual void SetReservedSingle(Single Value);
  virtual void ReservedOp45() {}
  virtual void ReservedOp46() {}
  virtual void SaveOrLoadState(TStream* Stream, bool Save);
  virtual void Idle() {}
  virtual void SetReservedValueA(Integer Value);
  virtual void ReservedOp50() {}
  virtual void GetParamName(Integer Index, String& Text);
  virtual void GetParamDisplay(Integer Index, bool Alternative, String& Text);
  virtual void GetParamLabel(Integer Index, String& Text);
  virtual Single GetParameter(Integer Index);
  virtual void SetParameter(Integer Index, bool RefreshAllEditors, Single Value, bool Notify);
  virtual void ParamAutomated(Integer Index, Single Value);
  virtual void ReservedOp57() {}
  virtual void ReservedOp58() {}
  virtual void ReservedOp59() {}
  virtual intptr_t ReservedQuery60() { return 0; }
  virtual void ReservedOp61() {}
  virtual void ReservedText62(Integer Index, String& Text);
  virtual Integer GetProgram();
  virtual void GetProgramName(Integer Index, String& Name);
  virtual void SetProgram(Integer Index);
  virtual void RenameProgram(Integer Index, String& Name, bool Notify);
  virtual void LoadCubasePreset(TStream* Stream);
  virtual void SaveCubasePreset(TStream* Stream, bool ProgramOnly);
  virtual void LoadVst3Preset(TStream* Stream);
  virtual void BackupState() {}
  virtual void RestoreBackup() {}
  virtual intptr_t ReservedQuery72() { return 0; }
  virtual void SetActive(bool AActive);
  virtual bool IsSamePlugin(const TAudioPluginInfo& Other);
  virtual void GetVersionText(String& Text);
  virtual void GetCategoryText(String& Text);
  virtual Integer GetUniqueID();
  virtual void GetOptions(Integer& Supported, Integer& Bits);
  virtual void SetOptions(Integer Mask, Integer Bits);
  virtual bool KeyDown(Integer Key);
  virtual bool KeyUp(Integer Key);
  virtual void SetReservedValueB(Integer Value);
  virtual void ReservedOp83() {}
  virtual void SendPrivateValue(Integer Value);
  virtual intptr_t ReservedQuery85() { return 0; }
  virtual void ReservedOp86() {}
  virtual void ReservedText87(String& Text);
  virtual void UpdateInfo() {}
  virtual void EnumShellPlugins() {}
  virtual void SetBusEnabled(bool IsInput, Integer Index, bool Enabled);
  virtual void ReservedOp91() {}
  virtual void Log(const String& Text, bool Flag = true, Integer Depth = 0, bool Important = false);
  virtual bool MouseWheel(Integer Delta);
  virtual void ReservedOp94() {}
  virtual void ReservedOp95() {}
  virtual void ReservedOp96() {}
  virtual intptr_t ReservedQuery97(intptr_t A) { return (void)A, 0; }
  virtual void ReservedOp98() {}

  void AddEditor(TBaseAudioPluginEditor* Editor);  // once
  Integer EditorCount() const { return (Integer)Editors.size(); }
  TBaseAudioPluginEditor* EditorAt(Integer Index) const;
  void FreeEditors();
  // Refresh of every editor, or (All false) of those without NoPartialRefresh.
  void RefreshEditors(bool All);
  void InitBusStates(Integer FirstInput, Integer FirstOutput);
  // The host's message box (flags 48) with the crash notice around Text.
  void ShowCrashNotice(const String& Text);

  std::vector<TBaseAudioPluginEditor*> Editors;  // owned
  TShellPluginInfoList* ShellPlugins;            // owned
  // 1 automation allowed, 2 cycle positions in the time information,
  // 5 a second program backup was taken, 6 programs keep their edits,
  // 7 focus taken back from the editor, 8 editor refreshed on display
  // updates, 9 a program change renews the backup, 10 no floating-point
  // reset around the plug-in's requests; 0, 3 and 4 unused.
  bool Options[11];
  String VendorName;
  Double SamplesPerTick = 1.0;
  Double TicksPerStep = 1.0;
  bool TransportJumped = false;
  Integer InputLatency = 0, OutputLatency = 0;
  TAudioPluginHostIf* Host;
  String DisplayName;
  bool Opened = false;
  bool Active = false;
  bool NoEditor = false;
  TAudioPluginInfo Info;
  TAudioPluginSettings Settings;
  bool Playing = false;
  Integer SongPosition = 0;
  Integer ProcessFlags = 512;  // bit 1 or bit 4: the plug-in runs offline
  Integer NumParams = 0;
  std::vector<TAudioBusInfo> Inputs, Outputs;
  std::vector<TAudioBusState> InputStates, OutputStates;
  bool HasEditor = false, WantsMidi = false, IsEffect = false, IsSynth = false;
  Integer Caps = 0;
  Integer Latency = 0;  // the plug-in's own, in frames
  bool IsShell = false;
  Integer NumPrograms = 0;  // never negative
  // Values of the role-less setters and the byte flag.
  Single ReservedSingle = 0;
  Integer ReservedValueA = 48;
  Integer ReservedValueB = 0;
  bool ReservedFlag = false;

 private:
  void RecomputeSamplesPerTick();
  bool OwnsHost;
  HMODULE GuardedModule = nullptr;  // the module whose guards this plug-in holds
};
