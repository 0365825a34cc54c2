#include "hosting/AudioPlug.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "hosting/DllHooks.h"
#include "ui/QuickDispMetrics.h"
#include "vcl/SysUtils.h"

// ---- records ------------------------------------------------------------------

namespace {
void CopyName(char16_t (&Dest)[kAudioPluginNameChars], const String& Text) {
  std::u16string w = Utf8ToUtf16(Text);
  const size_t n = std::min(w.size(), (size_t)kAudioPluginNameChars - 1);
  std::memcpy(Dest, w.data(), n * sizeof(char16_t));
  Dest[n] = 0;
}
}  // namespace

void InitAudioPluginInfo(TAudioPluginInfo& Info, const String& FileName, const String& Name) {
  std::memset(&Info, 0, sizeof Info);
  CopyName(Info.FileName, FileName);
  CopyName(Info.Name, Name);
}

// ---- host interface -----------------------------------------------------------

void TAudioPluginHostIf::GetTimeInfo(Integer What, THostTimeInfo& Info) {
  (void)What;
  std::memset(&Info, 0, sizeof Info);
}

TDispMetrics* TAudioPluginHostIf::GetDispMetrics() { return MainDispMetrics; }

void TBaseAudioPluginHost::GetTimeInfo(Integer What, THostTimeInfo& Info) {
  (void)What;
  std::memset(&Info, 0, sizeof Info);
}

// ---- editor -------------------------------------------------------------------

void TBaseAudioPluginEditor::Open(TObject* Owner, HWND AParentWindow, Integer ALeft, Integer ATop, Integer Flag) {
  (void)Owner, (void)Flag;
  if (Opened) Close();
  ParentWindow = AParentWindow;
  Left = ALeft;
  Top = ATop;
}

void TBaseAudioPluginEditor::Close() {
  Opened = false;
  ParentWindow = nullptr;
}

void TBaseAudioPluginEditor::SetBounds(Integer ALeft, Integer ATop, Integer& AWidth, Integer& AHeight) {
  Left = ALeft;
  Top = ATop;
  Width = AWidth;
  Height = AHeight;
}

void TBaseAudioPluginEditor::GetSizeLimits(RECT& Limits, Integer Extra[2]) {
  Limits = RECT{0, 0, 2147483647, 2147483647};
  Extra[0] = Extra[1] = 0;
}

// ---- shell list ---------------------------------------------------------------

TShellPluginInfoList::TShellPluginInfoList() : Items(new TAbcStringlist(true)) {
  Items->CaseInsensitive = true;
  Items->SetStoreUpper(true);
}

TShellPluginInfoList::~TShellPluginInfoList() { delete Items; }

TShellPluginInfo* TShellPluginInfoList::Item(Integer Index) const {
  if (Index < 0 || Index >= Items->Count()) return nullptr;
  return static_cast<TShellPluginInfo*>(Items->GetObject(Index));
}

Integer TShellPluginInfoList::IndexOf(const String& Name) const { return Items->FindSorted(Name); }

void TShellPluginInfoList::Clear() { Items->Clear(); }

void TShellPluginInfoList::Assign(const TShellPluginInfoList* Other) {
  Clear();
  if (!Other) return;
  for (Integer i = 0; i < Other->Count(); ++i) {
    const TShellPluginInfo* e = Other->Item(i);
    AddOrUpdate(e->Name, e->Kind, e->UniqueID, e->ClassID, e->NumInputs, e->NumOutputs);
  }
}

TShellPluginInfo* TShellPluginInfoList::AddOrUpdate(const String& Name, Integer Kind, Integer UniqueID,
                                                    const Byte ClassID[16], Integer NumInputs, Integer NumOutputs) {
  Integer i = Items->FindSorted(Name);
  TShellPluginInfo* e;
  if (i >= 0) {
    e = Item(i);
  } else {
    e = new TShellPluginInfo;
    if (Items->AddSortedObject(Name, e) < 0) {  // an empty name
      delete e;
      return nullptr;
    }
  }
  e->Name = Name;
  e->Kind = Kind;
  e->UniqueID = UniqueID;
  std::memcpy(e->ClassID, ClassID, sizeof e->ClassID);
  e->NumInputs = NumInputs;
  e->NumOutputs = NumOutputs;
  return e;
}

// ---- plug-in: construction ----------------------------------------------------

TBaseAudioPlugin::TBaseAudioPlugin(TAudioPluginHostIf* AHost, const TAudioPluginInfo* AInfo,
                                   const TAudioPluginSettings* ASettings)
    : ShellPlugins(nullptr), Host(AHost ? AHost : new TDummyHost), OwnsHost(!AHost) {
  std::memset(&Info, 0, sizeof Info);
  std::memset(&Settings, 0, sizeof Settings);
  if (AInfo) {
    Info = *AInfo;
    Info.Name[kAudioPluginNameChars - 1] = 0;
    Info.FileName[kAudioPluginNameChars - 1] = 0;
    DisplayName = Utf16ToUtf8(std::u16string(Info.Name));
  }
  if (ASettings) Settings = *ASettings;
  static const bool kDefaults[11] = {false, true, true, false, false, false, false, false, true, true, false};
  std::memcpy(Options, kDefaults, sizeof Options);
  ShellPlugins = new TShellPluginInfoList;
}

TBaseAudioPlugin::~TBaseAudioPlugin() {
  FreeEditors();
  delete ShellPlugins;
  if (OwnsHost) delete Host;
  RemoveGuards();
}

// ---- plug-in: forwarders to the host ----------------------------------------------

void TBaseAudioPlugin::NotifyEditorChanged(Integer Value) { Host->EditorChanged(Value); }
void TBaseAudioPlugin::NotifyParamAutomated(Integer Index, Single Value) { Host->ParamAutomated(Index, Value); }
void TBaseAudioPlugin::HostIdle() { Host->Idle(); }
void TBaseAudioPlugin::ShowHostText(const String& Text, Integer Kind) { Host->ShowStatusText(Text, Kind); }
void TBaseAudioPlugin::NotifyUpdate(Integer What, bool Refresh) { Host->UpdateDisplay(What, Refresh); }
void TBaseAudioPlugin::SendMidiOut(Integer Message, Integer Count) { Host->MidiOut(Message, Count); }
void TBaseAudioPlugin::SendSysExOut(Integer Port, Integer Size, const void* Data) {
  Host->SysExOut(Port, Size, Data);
}
intptr_t TBaseAudioPlugin::ReservedPassThrough9(intptr_t A1, intptr_t A2, intptr_t A3, intptr_t A4, intptr_t A5,
                                                intptr_t A6, intptr_t A7, intptr_t A8, intptr_t A9) {
  return Host->ReservedPassThrough9(A1, A2, A3, A4, A5, A6, A7, A8, A9);
}
intptr_t TBaseAudioPlugin::ReservedPassThrough6(intptr_t A1, intptr_t A2, intptr_t A3, intptr_t A4, intptr_t A5,
                                                intptr_t A6) {
  return Host->ReservedPassThrough6(A1, A2, A3, A4, A5, A6);
}
void TBaseAudioPlugin::ReservedPassThrough3(intptr_t A1, intptr_t A2, intptr_t A3) {
  Host->ReservedPassThrough3(A1, A2, A3);
}
void TBaseAudioPlugin::ClearReservedFlag() {
  ReservedFlag = false;
  Host->ReservedOp11();
}
intptr_t TBaseAudioPlugin::ReservedQuery(intptr_t A, intptr_t B) { return Host->ReservedQuery12(A, B); }
void TBaseAudioPlugin::NotifyIOChanged() { Host->IOChanged(); }
void TBaseAudioPlugin::HostLock(bool Locked) { Host->Lock(Locked); }
void TBaseAudioPlugin::NotifyLatencyChanged() { Host->LatencyChanged(); }
bool TBaseAudioPlugin::CanAutomate(Integer Index) { return Host->CanAutomate(Index) && Options[1]; }
bool TBaseAudioPlugin::IsPinConnected(Integer Index, bool Output) { return Host->IsPinConnected(Index, Output); }

void TBaseAudioPlugin::Log(const String& Text, bool Flag, Integer Depth, bool Important) {
  if (Host) Host->Log(Text, Flag, Depth, Important);
}

void TBaseAudioPlugin::ShowCrashNotice(const String& Text) {
  Host->ShowMessage(Format("%s\r\nYou are advised to restart Tarnwell.\r\nDon't save your song now, or make sure "
                           "you have a backup!",
                           {Text}),
                    48);
}

// ---- plug-in: options ---------------------------------------------------------

bool TBaseAudioPlugin::GetOption(Integer Index) { return Index >= 0 && Index < 11 && Options[Index]; }

void TBaseAudioPlugin::SetOption(Integer Index, bool Value) {
  if (Index >= 0 && Index < 11) Options[Index] = Value;
}

void TBaseAudioPlugin::GetOptions(Integer& Supported, Integer& Bits) {
  Supported = -1;
  Bits = 0;
  for (Integer i = 0; i < 11; ++i)
    if (Options[i]) Bits |= 1 << i;
}

void TBaseAudioPlugin::SetOptions(Integer Mask, Integer Bits) {
  for (Integer i = 0; i < 11; ++i)
    if (Mask & (1 << i)) SetOption(i, (Bits & (1 << i)) != 0);
}

void TBaseAudioPlugin::RefreshInfo(bool Force) {
  if (Force) UpdateInfo();
}

void TBaseAudioPlugin::InstallGuards(HMODULE Module) {
  if (!(Info.Flags & APIF_Guards) || !Module) return;
  RemoveGuards();
  InstallPluginGuards(true);
  HookPluginModule(Module, true);
  GuardedModule = Module;
}

void TBaseAudioPlugin::RemoveGuards() {
  if (!GuardedModule) return;
  UnhookPluginModule(GuardedModule);
  GuardedModule = nullptr;
}

// ---- plug-in: processing and MIDI ----------------------------------------------

void TBaseAudioPlugin::ProcessDouble(Double** Inputs, Double** Outputs, Integer Frames) {
  (void)Inputs, (void)Outputs, (void)Frames;
}
void TBaseAudioPlugin::ProcessFloat(Single** Inputs, Single** Outputs, Integer Frames) {
  (void)Inputs, (void)Outputs, (void)Frames;
}
void TBaseAudioPlugin::SendMidi(Integer Port, Integer Message, Integer DeltaFrames) {
  (void)Port, (void)Message, (void)DeltaFrames;
}

namespace {
// Status, note and velocity bytes, status lowest.
Integer NoteMessage(Integer Status, Integer Velocity, Single NotePitch) {
  const Integer note = (Integer)std::clamp<Int64>(Round(NotePitch), 0, 127);
  return (Status & 0xFF) | note << 8 | (Velocity & 0xFF) << 16;
}

class THostLockScope {
 public:
  explicit THostLockScope(TBaseAudioPlugin* P) : p_(P) { p_->HostLock(true); }
  ~THostLockScope() { p_->HostLock(false); }

 private:
  TBaseAudioPlugin* p_;
};
}  // namespace

void TBaseAudioPlugin::NoteOn(Integer Velocity, Single NotePitch, Integer Channel, Integer RealTime,
                              Integer DeltaFrames) {
  (void)RealTime;
  THostLockScope lock(this);
  SendMidi(0, NoteMessage(0x90 + Channel, Velocity, NotePitch), DeltaFrames);
}

void TBaseAudioPlugin::NoteOff(Integer Velocity, Single NotePitch, Integer Channel, Integer RealTime,
                               Integer DeltaFrames) {
  (void)RealTime;
  THostLockScope lock(this);
  SendMidi(0, NoteMessage(0x80 + Channel, Velocity, NotePitch), DeltaFrames);
}

// ---- plug-in: host-side values ------------------------------------------------------

void TBaseAudioPlugin::RecomputeSamplesPerTick() {
  // A zero tempo or step keeps the last value.
  const Double d = Settings.Tempo * TicksPerStep;
  if (d != 0 && std::isfinite(d)) SamplesPerTick = Settings.SampleRate * 15.0 / d;
}

void TBaseAudioPlugin::SetSampleRate(Integer Rate) {
  Settings.SampleRate = Rate;
  RecomputeSamplesPerTick();
}

void TBaseAudioPlugin::SetBlockSize(Integer Size) { Settings.BlockSize = Size; }

void TBaseAudioPlugin::SetTempo(Double Bpm) {
  Settings.Tempo = Bpm;
  RecomputeSamplesPerTick();
}

void TBaseAudioPlugin::SetTimeSignature(const TAudioPluginSettings& Signature) {
  Settings.StepsPerBar = Signature.StepsPerBar;
  Settings.StepsPerBeat = Signature.StepsPerBeat;
  Settings.TicksPerQuarter = Signature.TicksPerQuarter;
  if (Signature.StepsPerBeat > 0) TicksPerStep = Signature.TicksPerQuarter / Signature.StepsPerBeat;
  RecomputeSamplesPerTick();
}

void TBaseAudioPlugin::SetPlaying(bool APlaying) { Playing = APlaying; }

void TBaseAudioPlugin::SetSongPosition(Integer Samples, bool Jumped) {
  SongPosition = Samples;
  if (!TransportJumped) TransportJumped = Jumped;
}

void TBaseAudioPlugin::GetMidiKeyName(Integer Key, String& Name) {
  (void)Key;
  Name.clear();
}

void TBaseAudioPlugin::SetProcessFlags(Integer Value) { ProcessFlags = Value; }

void TBaseAudioPlugin::SetLatencies(Integer Input, Integer Output) {
  InputLatency = Input;
  OutputLatency = Output;
}

void TBaseAudioPlugin::SetReservedSingle(Single Value) { ReservedSingle = Value; }
void TBaseAudioPlugin::SetReservedValueA(Integer Value) { ReservedValueA = Value; }
void TBaseAudioPlugin::SetReservedValueB(Integer Value) { ReservedValueB = Value; }

void TBaseAudioPlugin::SaveOrLoadState(TStream* Stream, bool Save) { (void)Stream, (void)Save; }

// ---- plug-in: parameters and programs ----------------------------------------------

void TBaseAudioPlugin::GetParamName(Integer Index, String& Text) {
  (void)Index;
  Text.clear();
}
void TBaseAudioPlugin::GetParamDisplay(Integer Index, bool Alternative, String& Text) {
  (void)Index, (void)Alternative;
  Text.clear();
}
void TBaseAudioPlugin::GetParamLabel(Integer Index, String& Text) {
  (void)Index;
  Text.clear();
}
Single TBaseAudioPlugin::GetParameter(Integer Index) { return (void)Index, 0.0f; }

void TBaseAudioPlugin::SetParameter(Integer Index, bool RefreshAllEditors, Single Value, bool Notify) {
  (void)RefreshAllEditors;
  if (Notify) ParamAutomated(Index, Value);
}

void TBaseAudioPlugin::ParamAutomated(Integer Index, Single Value) { NotifyParamAutomated(Index, Value); }

void TBaseAudioPlugin::ReservedText62(Integer Index, String& Text) {
  (void)Index;
  Text.clear();
}

Integer TBaseAudioPlugin::GetProgram() { return 0; }
void TBaseAudioPlugin::GetProgramName(Integer Index, String& Name) {
  (void)Index;
  Name.clear();
}
void TBaseAudioPlugin::SetProgram(Integer Index) { (void)Index; }
void TBaseAudioPlugin::RenameProgram(Integer Index, String& Name, bool Notify) {
  (void)Index, (void)Name;
  if (Notify) NotifyUpdate(1, true);
}

void TBaseAudioPlugin::LoadCubasePreset(TStream* Stream) { (void)Stream; }
void TBaseAudioPlugin::SaveCubasePreset(TStream* Stream, bool ProgramOnly) { (void)Stream, (void)ProgramOnly; }
void TBaseAudioPlugin::LoadVst3Preset(TStream* Stream) { (void)Stream; }

// ---- plug-in: identity, keys, buses -------------------------------------------------

void TBaseAudioPlugin::SetActive(bool AActive) { Active = AActive; }
bool TBaseAudioPlugin::IsSamePlugin(const TAudioPluginInfo& Other) { return (void)Other, false; }
void TBaseAudioPlugin::GetVersionText(String& Text) { Text.assign(1, '1'); }
void TBaseAudioPlugin::GetCategoryText(String& Text) { Text.clear(); }
Integer TBaseAudioPlugin::GetUniqueID() { return 0; }
bool TBaseAudioPlugin::KeyDown(Integer Key) { return (void)Key, false; }
bool TBaseAudioPlugin::KeyUp(Integer Key) { return (void)Key, false; }
void TBaseAudioPlugin::SendPrivateValue(Integer Value) { (void)Value; }
void TBaseAudioPlugin::ReservedText87(String& Text) { Text.clear(); }
bool TBaseAudioPlugin::MouseWheel(Integer Delta) { return (void)Delta, false; }

void TBaseAudioPlugin::SetBusEnabled(bool IsInput, Integer Index, bool Enabled) {
  std::vector<TAudioBusState>& states = IsInput ? InputStates : OutputStates;
  if (Index >= 0 && Index < (Integer)states.size()) states[Index].Enabled = Enabled;
}

void TBaseAudioPlugin::InitBusStates(Integer FirstInput, Integer FirstOutput) {
  for (Integer i = std::max<Integer>(FirstInput, 0); i < (Integer)Inputs.size() && i < (Integer)InputStates.size();
       ++i)
    InputStates[i] = TAudioBusState{0, Inputs[i].Active != 0};
  for (Integer i = std::max<Integer>(FirstOutput, 0);
       i < (Integer)Outputs.size() && i < (Integer)OutputStates.size(); ++i)
    OutputStates[i] = TAudioBusState{0, Outputs[i].Active != 0};
}

// ---- plug-in: editors -------------------------------------------------------------

void TBaseAudioPlugin::AddEditor(TBaseAudioPluginEditor* Editor) {
  if (Editor && std::find(Editors.begin(), Editors.end(), Editor) == Editors.end()) Editors.push_back(Editor);
}

TBaseAudioPluginEditor* TBaseAudioPlugin::EditorAt(Integer Index) const {
  return Index >= 0 && Index < (Integer)Editors.size() ? Editors[Index] : nullptr;
}

void TBaseAudioPlugin::FreeEditors() {
  std::vector<TBaseAudioPluginEditor*> editors;
  editors.swap(Editors);
  for (TBaseAudioPluginEditor* e : editors) delete e;
}

void TBaseAudioPlugin::RefreshEditors(bool All) {
  for (TBaseAudioPluginEditor* e : Editors)
    if (All || !e->NoPartialRefresh) e->Refresh();
}
