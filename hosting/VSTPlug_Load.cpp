// Creation and destruction of a hosted VST 2 plug-in, its entry points and
// the shell enumeration.
#include <cstring>
#include <set>

#include "foundation/SharedLibs.h"
#include "foundation/SysTools.h"
#include "hosting/VSTPlug.h"
#include "hosting/VSTPlug_Editor.h"
#include "ui/QuickDispMetrics.h"
#include "vcl/SysUtils.h"
#include "win/WinGuard.h"

// Set while the constructor runs OpenSteps. The effect's resvd1 points to the plug-in only once
// the entry point has returned, so until then this is the link to the object being made.
TVSTPlugin* CreatingPlugin = nullptr;
const char* const VSTHostVendor = "Corvane";
const char* const VSTHostProduct = "Vantel Wrapper";

// Export names are case-sensitive, so each spelling is an entry of its own. FindEntryPoint takes
// the first one that the library exports.
const char* const VSTEntryPointNames[26] = {
    "VstPluginMain", "VSTPluginMain", "main",          "maiN",          "maIn",          "maIN",
    "mAin",          "mAiN",          "mAIn",          "mAIN",          "Main",          "MaiN",
    "MaIn",          "MaIN",          "MAin",          "MAiN",          "MAIn",          "MAIN",
    "vstpluginmain", "VSTPluginMain", "VSTPluginmain", "VSTpluginmain", "VSTpluginMain", "vstPluginMain",
    "vstPluginmain", "vstpluginMain"};

namespace {

void ResetFloatingPoint() {
  ResetX87();
  ResetSSE();
}

// At most Max bytes of Text, cut before a UTF-8 character that would not fit.
String CutUtf8(const char* Text, size_t Max) {
  // Looking one byte past Max tells a text that just fits from one that is too long. With Max 4
  // and "abc" followed by a two-byte character, n is 5, so the cut starts at 4. Byte 4 is the
  // second half of the character, n drops to 3, and "abc" is returned.
  size_t n = strnlen(Text, Max + 1);
  if (n <= Max) return String(Text, n);
  n = Max;
  while (n > 0 && ((unsigned char)Text[n] & 0xC0) == 0x80) --n;
  return String(Text, n);
}

// Every letter that begins a word raised to upper case (ASCII).
String CapitaliseWords(String S) {
  for (size_t i = 0; i < S.size(); ++i)
    if ((i == 0 || S[i - 1] == ' ') && S[i] >= 'a' && S[i] <= 'z') S[i] = (char)(S[i] - 32);
  return S;
}

// Step 21 of the creation, on every way out of steps 6 to 20.
class TClosingSteps {
 public:
  explicit TClosingSteps(TVSTPlugin* P) : p_(P) {}
  // Runs when the inner block of the constructor ends, by return or by exception, and so before
  // the catch block calls TearDown.
  ~TClosingSteps() {
    p_->Log("reached finally", false);
    CreatingPlugin = nullptr;
    p_->Busy = false;
  }

 private:
  TVSTPlugin* p_;
};

}  // namespace

TVSTPlugin::TVSTPlugin(TAudioPluginHostIf* AHost, const TAudioPluginInfo* AInfo, const TAudioPluginSettings* ASettings,
                       const char* EntryPointName)
    : TBaseAudioPlugin(AHost, AInfo, ASettings) {
  Constructing = true;
  const String fileName = Utf16ToUtf8(std::u16string(Info.FileName));
  Log(Format("Create VST plugin: file=\"%s\" id=%s", {fileName, FourCCToString(Info.ShellID)}), true, 1, true);
  Options[2] = true;
  TimeBase = timeGetTime();
  InitializeCriticalSection(&MidiLock);
  try {
    CreatingPlugin = this;
    Busy = true;
    bool goOn;
    {
      TClosingSteps closing(this);
      goOn = OpenSteps(EntryPointName);
    }
    // False means that the entry point was not found or the effect was refused, and the library is
    // already released. A library that did not load gives true, and the steps below then pass over
    // the missing effect.
    if (!goOn) return;
    Constructing = false;
    UpdateInfo();
    // UpdateInfo has just set NoEditor, so this test must come after it. Once the list is filled,
    // GetParamName answers from it without asking the plug-in.
    if (Effect && VstVersion < 2 && NoEditor && !IsShell) {
      ParamNameCache = new TStringList;
      for (Integer i = 0; i < EffectParams(); ++i) {
        String name;
        ReadText(effGetParamName, i, name);
        ParamNameCache->Add(name);
      }
    }
    if (Opened) {
      if (IsShell) {
        if ((Info.Flags & APIF_ShellList) && Info.ShellList)
          ShellPlugins->Assign(Info.ShellList);
        else
          EnumShellPlugins();
      }
      Info.ShellList = nullptr;
      Info.Flags &= ~APIF_ShellList;
      ReadText(effGetVendorString, 0, VendorName);
    }
    ResetFloatingPoint();
    Log("Finished (Create)", true, -1);
  } catch (...) {
    // As a destructor would: the plug-in is closed and its library freed.
    TearDown();
    // The destructor does not run for an object whose constructor throws, so the lock is deleted
    // here too.
    DeleteCriticalSection(&MidiLock);
    Log("Finished (VSTPlugin.Destroy)", true, -1);
    throw;
  }
}

bool TVSTPlugin::OpenSteps(const char* EntryPointName) {
  const String fileName = Utf16ToUtf8(std::u16string(Info.FileName));
  Log("loading dll");
  Log(Format("  filename=%s", {fileName}));
  if (!LoadModule()) {
    Log("Failed to load plugin dll (handle=0)", true, 0, true);
    return true;
  }
  Log("dll loaded");
  InstallGuards(Module);
  auto entry = reinterpret_cast<VstPluginMainProc>(FindEntryPoint(Module, EntryPointName));
  if (!entry) {
    Log("Finished (failed to find import function)", true, -1);
    RemoveGuards();
    FreeModule();
    return false;
  }
  Log("found main function");
  const String folder = CutUtf8(ExtractFilePath(fileName).c_str(), sizeof Directory - 1);
  std::memcpy(Directory, folder.c_str(), folder.size() + 1);
  Log(String("dll path: ") + Directory);
  // A shell asks the host, from inside its entry point, which of its plug-ins to create, so the ID
  // has to be in place before the call. Zero stands for no choice.
  CurrentID = (Info.Flags & APIF_ShellID) ? Info.ShellID : 0;

  Log("Call main", true, 1);
  ResetFloatingPoint();
  Log("a");
  try {
    // A fault inside the entry point arrives as an exception and becomes a null effect, which
    // EffectAcceptable then refuses like that of a plug-in that returned none.
    Effect = orbit::win::GuardedCall([&] { return entry(reinterpret_cast<audioMasterCallback>(&VSTHostCallback)); });
    Log("b");
  } catch (const std::exception& e) {
    Effect = nullptr;
    Log(String("main() crashed - EXCEPTION: ") + e.what());
  }
  Log("c");
  ResetFloatingPoint();
  Log("Finished (call main)", true, -1);
  if (!EffectAcceptable()) {
    Effect = nullptr;
    RemoveGuards();
    FreeModule();
    Log("Finished (no effect)", true, -1);
    return false;
  }

  Effect->resvd1 = reinterpret_cast<intptr_t>(this);
  // A plug-in chosen from a shell is known by the ID that was asked for. Otherwise CurrentID takes
  // the effect's own.
  if ((Info.Flags & APIF_ShellID) && CurrentID != 0) Effect->uniqueID = CurrentID;
  CurrentID = Effect->uniqueID;

  ResetFloatingPoint();
  SetSampleRate(Settings.SampleRate);
  SetBlockSize(Settings.BlockSize);
  EffectDispatch(effOpen);
  // Rate and block size are sent on both sides of effOpen: the plug-in has them while it opens,
  // and gets them again in case opening replaced them.
  SetSampleRate(Settings.SampleRate);
  SetBlockSize(Settings.BlockSize);

  // SetActive sends effMainsChanged only to an opened plug-in, so this flag comes first.
  Opened = true;
  SetActive(true);
  if (Effect->flags & effFlagsHasEditor) AddEditor(new TVSTPluginEditor(this));

  DisplayName = ChangeFileExt(ExtractFileName(fileName), "");
  if (DisplayName.rfind("Vantel ", 0) == 0) DisplayName = CapitaliseWords(DisplayName);
  String name;
  ReadText(effGetEffectName, 0, name);
  if (!name.empty()) DisplayName = name;

  EffectDispatch(effSetEditKnobMode, 0, 2);
  IsShell = EffectDispatch(effGetPlugCategory) == kPlugCategShell;
  ProgramChunks = (Effect->flags & effFlagsProgramChunks) != 0;
  char canDo[] = "supportsViewDpiScaling";
  if (EffectDispatch(effCanDo, 0, 0, canDo) != 0) {
    TDispMetrics* metrics = Host->GetDispMetrics();
    EffectDispatch(effVendorSpecific, MakeFourCC('P', 'r', 'e', 'S'), MakeFourCC('A', 'e', 'C', 's'), nullptr,
                   metrics ? metrics->ScaleFactor : 1.0f);
  }
  VstVersion = (Integer)EffectDispatch(effGetVstVersion);
  UseProgramNameCache = VstVersion < 2 && !IsShell;
  if (UseProgramNameCache) {
    ProgramNameCache = new TStringList;
    for (Integer i = 0; i < EffectPrograms(); ++i) {
      String program;
      // Fresh is true, so the name is read from the plug-in and not from the list being filled.
      GetProgramNameIndexed(i, program, true);
      ProgramNameCache->Add(program);
    }
  }
  SelectProgram(0);
  if (!Options[6]) TakeBackup(Backup);
  BuildProgramBackups();
  return true;
}

bool TVSTPlugin::LoadModule() {
  const String name = Utf16ToUtf8(std::u16string(Info.FileName));
  if (name.empty()) return false;
  // Two forms of name are loaded: one that begins with the path delimiter, and a bare name without
  // any. A relative path with a folder in it matches neither branch.
  if (name[0] == PathDelim) {
    // The error mode belongs to the whole process, so the old one is put back straight after the
    // load.
    const UINT oldMode = SetErrorMode(SEM_NOOPENFILEERRORBOX);
    Module = LoadLibrary(name.c_str());
    SetErrorMode(oldMode);
  } else if (name.find(PathDelim) == String::npos) {
    // A bare name: only from the shared-library loader's folders.
    Module = LoadSharedDll(name, true);
  }
  return Module != nullptr;
}

void TVSTPlugin::FreeModule() {
  // The system loader runs the library's shut-down code under its own lock:
  // it is not called inside a guard.
  if (Module) FreeLibrary(Module);
  Module = nullptr;
}

bool TVSTPlugin::EffectAcceptable() {
  if (!Effect) return false;
  struct Counts {
    VstInt32 magic = 0, programs = 0, params = 0, inputs = 0, outputs = 0;
    bool dispatcher = false;
  } c;
  try {
    // The pointer comes from the plug-in and may not be readable, so its fields are read once
    // under the guard and the checks below use the copies.
    c = orbit::win::GuardedCall([e = Effect] {
      return Counts{e->magic, e->numPrograms, e->numParams, e->numInputs, e->numOutputs, e->dispatcher != nullptr};
    });
  } catch (const std::exception& e) {
    Log(String("EXCEPTION: ") + e.what());
    return false;
  }
  if (c.magic != kEffectMagic || !c.dispatcher) return false;
  // Negative counts pass here. EffectPrograms and its siblings turn them into zero.
  if (c.programs > kVstMaxPrograms || c.params > kVstMaxParams || c.inputs > kVstMaxPins || c.outputs > kVstMaxPins) {
    Log(Format("Plugin refused: numPrograms=%d numParams=%d numInputs=%d numOutputs=%d",
               {c.programs, c.params, c.inputs, c.outputs}),
        true, 0, true);
    return false;
  }
  return true;
}

void TVSTPlugin::TearDown() {
  Log("TVSTPlugin.Destroy", true, 1);
  Destroying = true;
  // Editors close while the effect is still there, since Close sends effEditClose only then.
  for (TBaseAudioPluginEditor* e : Editors) e->Close();
  FreeBackup(Backup);
  FreeBackup(SecondBackup);
  try {
    if (Active) SetActive(false);
    FreeEditors();
    if (Effect) EffectDispatch(effClose);
  } catch (...) {
  }
  // Cleared before the library goes, so that a later EffectDispatch returns 0 instead of calling
  // code that is no longer loaded.
  Effect = nullptr;
  RemoveGuards();
  try {
    FreeModule();
  } catch (const std::exception& e) {
    Log(String("EXCEPTION: ") + e.what());
  }
  if (Events) {
    for (Integer i = 0; i < Events->numEvents; ++i) delete[] reinterpret_cast<char*>(Events->events[i]);
    delete[] reinterpret_cast<char*>(Events);
    Events = nullptr;
  }
  for (void* block : EventPool) delete[] static_cast<char*>(block);
  EventPool.clear();
  delete ProgramNameCache;
  ProgramNameCache = nullptr;
  delete ParamNameCache;
  ParamNameCache = nullptr;
  for (TProgramBackup& b : ProgramBackups) FreeBackup(b);
  ProgramBackups.clear();
}

TVSTPlugin::~TVSTPlugin() {
  TearDown();
  DeleteCriticalSection(&MidiLock);
  Log("Finished (VSTPlugin.Destroy)", true, -1);
}

void* TVSTPlugin::FindEntryPoint(HMODULE AModule, const char* Name) {
  if (!AModule) return nullptr;
  if (Name)
    if (void* p = GetProcAddress(AModule, Name)) return p;
  for (const char* n : VSTEntryPointNames)
    if (void* p = GetProcAddress(AModule, n)) return p;
  return nullptr;
}

void TVSTPlugin::EnumShellPlugins() {
  if (!Effect || ShellPlugins->Count() != 0) return;
  static const Byte kNoClassID[16] = {};
  std::set<Integer> ids;
  // Each call makes the shell give its next plug-in's ID and name. The walk ends at ID 0, an empty
  // name, a repeated ID or name, or the fixed limit, so a shell that never reports its end cannot
  // keep it going.
  for (Integer n = 0; n < kVstMaxShellPlugins; ++n) {
    char buffer[kVstTextBufferSize] = {};
    const Integer id = (Integer)EffectDispatch(effShellGetNextPlugin, 0, 0, buffer);
    if (id == 0) break;
    buffer[kVstTextBufferSize - 1] = 0;
    const String name = CutUtf8(buffer, kVstShellNameChars);
    if (name.empty()) break;
    // A shell that repeats itself has no more to offer.
    if (!ids.insert(id).second || ShellPlugins->IndexOf(name) >= 0) break;
    ShellPlugins->AddOrUpdate(name, Info.Kind, id, kNoClassID, EffectInputs(), EffectOutputs());
  }
}

void TVSTPlugin::ReadText(Integer Opcode, Integer Index, String& Text) {
  // A plug-in that ignores the opcode leaves the zeros, which read as empty text. The last byte is
  // set again after the call, so a full buffer still ends.
  char buffer[kVstTextBufferSize] = {};
  EffectDispatch(Opcode, Index, 0, buffer);
  buffer[kVstTextBufferSize - 1] = 0;
  Text = buffer;
}

intptr_t TVSTPlugin::EffectDispatch(Integer Opcode, Integer Index, intptr_t Value, void* Pointer, Single Opt) {
  AEffect* e = Effect;
  if (!e) return 0;
  // The destructor resets the floating-point state after the call as well, also when the guarded
  // call leaves by an exception.
  struct TReset {
    TReset() { ResetFloatingPoint(); }
    ~TReset() { ResetFloatingPoint(); }
  } reset;
  return orbit::win::GuardedCall([&] { return e->dispatcher(e, Opcode, Index, Value, Pointer, Opt); });
}
