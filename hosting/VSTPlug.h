// A hosted plug-in of the VST 2.4 standard: TVSTPlugin loads the library,
// opens the effect in it and answers its requests through the host
// callback. Every call into the plug-in goes through the platform's guarded
// call, so that a fault or an exception in it takes the exception paths
// below; the floating-point control words are reset around the calls.
//
// Sources by topic: VSTPlug_Load.cpp (creation, destruction, entry points,
// shell enumeration), VSTPlug_Callback.cpp (the host callback),
// VSTPlug_Operations.cpp (the operations on an open plug-in), VSTPlug_Editor
// (the editor window, declared in VSTPlug_Editor.h).
#pragma once
#include <functional>
#include <vector>

#include "hosting/AudioPlug.h"
#include "hosting/Fxb.h"
#include "hosting/Vst3Base.h"
#include "vst/Vst2Abi.h"

// Counts a plug-in may declare; above them it is refused before its
// programs are read.
constexpr Integer kVstMaxPrograms = 65536;
constexpr Integer kVstMaxParams = 65536;
constexpr Integer kVstMaxPins = 1024;
// Bytes a stored state's chunk may state beyond what its stream holds (the
// rest is passed on as zeros); a larger one counts as a damaged state.
constexpr int64_t kVstStateChunkSlack = 64 << 20;
// Sub-plug-ins read from one shell, and entries of a private data record.
constexpr Integer kVstMaxShellPlugins = 4096;
constexpr Integer kVstMaxVendorDataEntries = 4096;
// Bytes of every text buffer handed to a plug-in (zeroed; read up to a
// terminator inside it).
constexpr Integer kVstTextBufferSize = 513;
// Characters kept of a shell's sub-plug-in name.
constexpr Integer kVstShellNameChars = 65;

// The 26 entry names, tried in this order.
extern const char* const VSTEntryPointNames[26];

// Backup of one program (kept by the operations on an open plug-in).
struct TProgramBackup {
  bool Valid = false;
  Integer Program = -1;
  String Name;
  String Folder;
  void* Data = nullptr;
  Integer Size = 0;
};

class TVSTPlugin;
using TVSTVendorSpecificEvent =
    std::function<void(TVSTPlugin* Sender, Integer Index, intptr_t Value, void* Pointer, Single Opt, intptr_t& Result)>;

class TVSTPlugin : public TBaseAudioPlugin {
 public:
  // Success is read from Opened. EntryPointName: none tries the standard's
  // names. An exception in the plug-in after its entry point (opening it)
  // tears the object down and is passed on.
  TVSTPlugin(TAudioPluginHostIf* AHost, const TAudioPluginInfo* AInfo, const TAudioPluginSettings* ASettings,
             const char* EntryPointName = nullptr);
  ~TVSTPlugin() override;

  void EnumShellPlugins() override;

  // The exported Name when given and exported, else the first of
  // VSTEntryPointNames the module exports; none without a module.
  virtual void* FindEntryPoint(HMODULE AModule, const char* Name);
  virtual intptr_t HostVendorSpecific(Integer Index, intptr_t Value, void* Pointer, Single Opt);

  // The plug-in's dispatcher inside the guard, with the floating-point
  // state reset before and after; 0 without an effect.
  intptr_t EffectDispatch(Integer Opcode, Integer Index = 0, intptr_t Value = 0, void* Pointer = nullptr,
                          Single Opt = 0);

  // The host callback's answers to the opcodes that need an open effect
  // (0 without one), its display update and its time information.
  intptr_t Dispatch(Integer Opcode, Integer Index, intptr_t Value, void* Pointer, Single Opt);
  void HostUpdateDisplay();
  intptr_t FillTimeInfo(intptr_t Mask, void* Pointer);

  // Operations on an open plug-in.
  void GetParamName(Integer Index, String& Text) override;
  void GetParamLabel(Integer Index, String& Text) override;
  void GetParamDisplay(Integer Index, bool Alternative, String& Text) override;
  Single GetParameter(Integer Index) override;
  void SetParameter(Integer Index, bool RefreshAllEditors, Single Value, bool Notify) override;
  Integer GetProgram() override;
  void SetProgram(Integer Index) override;
  void GetProgramName(Integer Index, String& Name) override;
  void RenameProgram(Integer Index, String& Name, bool Notify) override;
  void BackupState() override;
  void RestoreBackup() override;
  void SetOption(Integer Index, bool Value) override;
  void ProcessFloat(Single** Inputs, Single** Outputs, Integer Frames) override;
  void ProcessDouble(Double** Inputs, Double** Outputs, Integer Frames) override;
  void SetActive(bool AActive) override;
  void SetSampleRate(Integer Rate) override;
  void SetBlockSize(Integer Size) override;
  void Reset() override;
  void SetTempo(Double Bpm) override;
  void SetPlaying(bool APlaying) override;
  void SendMidi(Integer Port, Integer Message, Integer DeltaFrames) override;
  void NoteOn(Integer Velocity, Single NotePitch, Integer Channel, Integer RealTime, Integer DeltaFrames) override;
  void NoteOff(Integer Velocity, Single NotePitch, Integer Channel, Integer RealTime, Integer DeltaFrames) override;
  void UpdateInfo() override;
  bool IsSamePlugin(const TAudioPluginInfo& Other) override;
  void GetVersionText(String& Text) override;
  void GetCategoryText(String& Text) override;
  Integer GetUniqueID() override;
  void GetMidiKeyName(Integer Key, String& Name) override;
  bool KeyDown(Integer Key) override;
  bool KeyUp(Integer Key) override;
  bool MouseWheel(Integer Delta) override;
  void SendPrivateValue(Integer Value) override;
  void Idle() override;
  void SaveOrLoadState(TStream* Stream, bool Save) override;
  void LoadCubasePreset(TStream* Stream) override;
  void SaveCubasePreset(TStream* Stream, bool ProgramOnly) override;
  void LoadVst3Preset(TStream* Stream) override;
  // The class ID of the plug-in's VST 3 edition: its own answer, else one
  // made of its unique ID and name.
  void GetVst3ClassID(TUID Out);

  virtual void SelectProgram(Integer Index);
  virtual void GetProgramNameIndexed(Integer Index, String& Name, bool Fresh);
  virtual void SetProgramNameAt(Integer Index, const String& Name, bool Notify);
  virtual void TakeBackup(TProgramBackup& B);
  virtual void ApplyBackup(const TProgramBackup& B);
  virtual void FreeBackup(TProgramBackup& B);
  virtual void BuildProgramBackups();
  virtual void CheckProgramChange();
  virtual void SizeWindow(Integer Width, Integer Height);
  // With option 7: the keyboard focus back from the first editor's windows.
  void ReturnFocus();
  void ReadBuses();
  // Moves the queued events into Events (Send) and empties the queue.
  void FlushMidiQueue(bool Send);
  void FreeEventCopies();

  // The effect's counts: negative ones as 0, others no higher than the bounds.
  Integer EffectPrograms() const;
  Integer EffectParams() const;
  Integer EffectInputs() const;
  Integer EffectOutputs() const;

  bool Constructing = false;
  bool Destroying = false;
  char Directory[264] = {};  // the library's folder, UTF-8, with its trailing delimiter
  HMODULE Module = nullptr;
  Byte ResizeState = 1;  // 1 idle, 2 re-read the editor's size at the next idle, 0 a size change waits
  Integer PendingWidth = 0, PendingHeight = 0;
  VstEvents* Events = nullptr;
  Integer EventsCapacity = 0;  // bytes
  std::vector<void*> EventPool;
  bool TransportChanged = false;
  bool TempoChanged = false;
  DWORD TimeBase = 0;  // timeGetTime at creation and at each activation
  TStringList* ProgramNameCache = nullptr;
  TStringList* ParamNameCache = nullptr;
  UInt64 IdleCount = 0;
  VstTimeInfo TimeInfo = {};
  bool ProgramChunks = false;
  bool Busy = false;
  TProgramBackup Backup;
  TProgramBackup SecondBackup;
  std::vector<TProgramBackup> ProgramBackups;
  Integer CheckDepth = 0;
  bool Saving = false;
  bool UpdatePending = false;
  CRITICAL_SECTION MidiLock;
  AEffect* Effect = nullptr;
  Integer CurrentID = 0;
  bool UseProgramNameCache = false;
  Integer VstVersion = 0;
  TVSTVendorSpecificEvent OnVendorSpecific;

 private:
  void SaveState(TStream* Stream);
  void LoadState(TStream* Stream);
  // Steps 6 to 20 of the creation; false when the constructor ends there.
  bool OpenSteps(const char* EntryPointName);
  bool LoadModule();
  void FreeModule();
  bool EffectAcceptable();
  void CheckLatency();
  void ForwardEvents(const VstEvents* Events);
  // The destruction steps; also run when opening raised.
  void TearDown();
  void ReadText(Integer Opcode, Integer Index, String& Text);
  bool SendKey(bool Down, Integer Key);
  // A cleared block of the pool, under MidiLock; none without WantsMidi.
  VstMidiEvent* QueueEvent(Integer DeltaFrames);
  void QueueNote(Integer StatusByte, Integer Velocity, Single NotePitch, Integer Channel, Integer RealTime,
                 Integer DeltaFrames);
  Integer QueuedEvents = 0;  // blocks of EventPool in use
};

// The component a VST 3 preset file's state goes to: its "Comp" chunk is
// handed to the plug-in as its bank chunk.
class TVSTPresetFakeComponent final : public IComponent {
 public:
  TVSTPresetFakeComponent(TVSTPlugin* APlugin, const TUID AClassID);

  tresult queryInterface(const TUID Iid, void** Obj) override;
  uint32_t addRef() override { return 1; }
  uint32_t release() override { return 1; }
  tresult initialize(FUnknown* Context) override { return (void)Context, kResultOk; }
  tresult terminate() override { return kResultOk; }
  tresult getControllerClassId(TUID ClassId) override;
  tresult setIoMode(int32_t Mode) override { return (void)Mode, kResultOk; }
  int32_t getBusCount(int32_t Type, int32_t Dir) override { return (void)Type, (void)Dir, 0; }
  tresult getBusInfo(int32_t Type, int32_t Dir, int32_t Index, TBusInfo& Bus) override;
  tresult getRoutingInfo(TRoutingInfo& InInfo, TRoutingInfo& OutInfo) override;
  tresult activateBus(int32_t Type, int32_t Dir, int32_t Index, uint8_t State) override;
  tresult setActive(uint8_t State) override { return (void)State, kResultOk; }
  tresult setState(IBStream* State) override;
  tresult getState(IBStream* State) override;

  TVSTPlugin* Plugin;  // not owned
  TUID ClassID;
};

// The text unchanged, or a bar of C1 and C2 when it is exactly 19 DEL
// characters and minus signs.
String FixBarDisplay(const String& Text, const String& C1, const String& C2);
String PlugCategoryName(Integer Category, bool IsSynth);
// A Windows virtual key as the character, VST virtual key and modifier bits
// of the standard.
struct TVstKey {
  Integer Character;
  Integer VirtualKey;
  Integer Modifiers;
};
TVstKey TranslateKey(Integer Key);
// The text of a VST version number (1, 2, 2400, ...).
String VstVersionText(Integer Version);
// Size in bytes of a VstEvents block for Count events.
constexpr size_t VstEventsBytes(Integer Count) {
  return offsetof(VstEvents, events) + (size_t)(Count > 2 ? Count : 2) * sizeof(VstEvent*);
}

// The host callback handed to the plug-in's entry point.
extern "C" intptr_t VSTHostCallback(AEffect* Effect, Integer Opcode, Integer Index, intptr_t Value, void* Pointer,
                                    Single Opt);

// The plug-in whose constructor runs (one process-wide value: plug-ins are
// constructed on the user-interface thread only).
extern TVSTPlugin* CreatingPlugin;
extern const char* const VSTHostVendor;   // "Corvane"
extern const char* const VSTHostProduct;  // "Vantel Wrapper"
