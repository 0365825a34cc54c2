// A hosted plug-in of the VST 2.4 standard: TVSTPlugin loads the library,
// opens the effect in it and answers its requests through the host
// callback. Every call into the plug-in goes through the platform's guarded
// call, so that a fault or an exception in it takes the exception paths
// below; the floating-point control words are reset around the calls.
//
// Sources by topic: VSTPlug_Load.cpp (creation, destruction, entry points,
// shell enumeration), VSTPlug_Callback.cpp (the host callback),
// VSTPlug_Operations.cpp (the operations on an open plug-in).
#pragma once
#include <functional>
#include <vector>

#include "hosting/AudioPlug.h"
#include "vst/Vst2Abi.h"

// Counts a plug-in may declare; above them it is refused before its
// programs are read.
constexpr Integer kVstMaxPrograms = 65536;
constexpr Integer kVstMaxParams = 65536;
constexpr Integer kVstMaxPins = 1024;
// Sub-plug-ins read from one shell, and entries of a private data record.
constexpr Integer kVstMaxShellPlugins = 4096;
constexpr Integer kVstMaxVendorDataEntries = 4096;
// Bytes of every text buffer handed to a plug-in (zeroed; read up to a
// terminator inside it).
constexpr Integer kVstTextBufferSize = 513;
// Characters kept of a shell's sub-plug-in name.
constexpr Integer kVstShellNameChars = 65;

Integer MakeFourCC(char A, char B, char C, char D);
String FourCCToString(Integer Code);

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
  virtual void SelectProgram(Integer Index);
  virtual void GetProgramNameIndexed(Integer Index, String& Name, bool Fresh);
  virtual void TakeBackup(TProgramBackup& B);
  virtual void FreeBackup(TProgramBackup& B);
  virtual void BuildProgramBackups();
  virtual void CheckProgramChange();
  virtual void SizeWindow(Integer Width, Integer Height);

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
};

// The host callback handed to the plug-in's entry point.
extern "C" intptr_t VSTHostCallback(AEffect* Effect, Integer Opcode, Integer Index, intptr_t Value, void* Pointer,
                                    Single Opt);

// The plug-in whose constructor runs (one process-wide value: plug-ins are
// constructed on the user-interface thread only).
extern TVSTPlugin* CreatingPlugin;
extern const char* const VSTHostVendor;   // "Corvane"
extern const char* const VSTHostProduct;  // "Vantel Wrapper"
