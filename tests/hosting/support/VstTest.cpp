#include "hosting/support/VstTest.h"

#include <dlfcn.h>
#include <xmmintrin.h>

#include <cstring>

#include "foundation/SysTools.h"
#include "vcl/SysUtils.h"

namespace vsttest {

void TRecordingHost::Log(const String& Text, bool Flag, Integer Depth, bool Important) {
  log.push_back({Text, Flag, Depth, Important});
}

void TRecordingHost::GetTimeInfo(Integer What, THostTimeInfo& Info) {
  timeRequests.push_back(What);
  x87AtTimeRequest = X87ControlWord();
  mxcsrAtTimeRequest = Mxcsr();
  Info = time;
}

void TRecordingHost::UpdateDisplay(Integer What, bool Refresh) {
  events.push_back(Format("update %d %d", {What, Refresh ? 1 : 0}));
}

void TRecordingHost::ParamAutomated(Integer Index, Single Value) {
  events.push_back(Format("automated %d %g", {Index, Value}));
}

void TRecordingHost::MidiOut(Integer Message, Integer Count) {
  events.push_back(Format("midi %x %d", {Message, Count}));
}

void TRecordingHost::SysExOut(Integer Port, Integer Size, const void* Data) {
  events.push_back(Format("sysex %d %d %x", {Port, Size, (Integer) static_cast<const Byte*>(Data)[0]}));
}

void TRecordingHost::VendorData(const TVendorData& Data) {
  const Integer* w = reinterpret_cast<const Integer*>(&Data);
  vendorData.assign(w, w + 5 + (Data.Count + 1) * 8);
}

Integer TRecordingHost::ShowMessage(const String& Text, Integer Flags) {
  messages.emplace_back(Text, Flags);
  return 0;
}

void TRecordingHost::ShowStatusText(const String& Text, Integer Kind) { statusTexts.emplace_back(Text, Kind); }

std::vector<String> TRecordingHost::LogTexts() const {
  std::vector<String> v;
  for (const TLogLine& l : log) v.push_back(l.text);
  return v;
}

std::string ProbePath(const char* Name) { return std::string(ORBIT_PROBE_DIR) + "/" + Name + ".so"; }

bool IsLoaded(const std::string& Path) {
  void* h = dlopen(Path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (h) dlclose(h);
  return h != nullptr;
}

TConfigProbe::TConfigProbe() : module_(LoadLibrary(ProbePath("ConfigProbe").c_str())) {
  configure_ = reinterpret_cast<ProbeConfigureProc>(GetProcAddress(module_, "ProbeConfigure"));
  calls_ = reinterpret_cast<ProbeCallsProc>(GetProcAddress(module_, "ProbeCalls"));
  request_ = reinterpret_cast<ProbeRequestProc>(GetProcAddress(module_, "ProbeRequest"));
  midi_ = reinterpret_cast<ProbeMidiProc>(GetProcAddress(module_, "ProbeMidi"));
  editorWindow_ = reinterpret_cast<ProbeEditorWindowProc>(GetProcAddress(module_, "ProbeEditorWindow"));
  state_ = reinterpret_cast<ProbeStateProc>(GetProcAddress(module_, "ProbeState"));
  programParams_ = reinterpret_cast<ProbeProgramParamsProc>(GetProcAddress(module_, "ProbeProgramParams"));
  Configure(Defaults());
}

TConfigProbe::~TConfigProbe() {
  ProbeSetup none{};
  Configure(none);
  FreeLibrary(module_);
}

std::vector<ProbeCall> TConfigProbe::Calls() const {
  int32_t n = 0;
  const ProbeCall* c = calls_(&n);
  return std::vector<ProbeCall>(c, c + n);
}

std::vector<VstMidiEvent> TConfigProbe::Midi() const {
  int32_t n = 0;
  const VstMidiEvent* e = midi_(&n);
  return std::vector<VstMidiEvent>(e, e + n);
}

std::vector<int32_t> TConfigProbe::OpcodesSince(size_t& Seen) const {
  std::vector<int32_t> v;
  const std::vector<ProbeCall> calls = Calls();
  for (size_t i = Seen; i < calls.size(); ++i)
    if (calls[i].kind == ProbeDispatch) v.push_back(calls[i].opcode);
  Seen = calls.size();
  return v;
}

std::vector<ProbeCall> TConfigProbe::Dispatches(int32_t Opcode) const {
  std::vector<ProbeCall> v;
  for (const ProbeCall& c : Calls())
    if (c.kind == ProbeDispatch && c.opcode == Opcode) v.push_back(c);
  return v;
}

ProbeSetup TConfigProbe::Defaults() {
  ProbeSetup s{};
  s.uniqueID = VST_FOURCC('P', 'r', 'b', 'e');
  s.version = 7;
  s.flags = effFlagsCanReplacing;
  s.numPrograms = 2;
  s.numParams = 4;
  s.numInputs = s.numOutputs = 2;
  s.vstVersion = 2400;
  s.category = kPlugCategEffect;
  std::strcpy(s.effectName, "Probe Effect");
  std::strcpy(s.vendor, "Probe Works");
  std::strcpy(s.product, "Probe");
  std::strcpy(s.programNames[0], "First");
  std::strcpy(s.programNames[1], "Second");
  s.params[0] = 1.0f;
  return s;
}

TAudioPluginInfo InfoFor(const std::string& Path, Integer Flags, Integer ShellID) {
  TAudioPluginInfo info;
  InitAudioPluginInfo(info, Path, "Given Name");
  info.Flags = Flags;
  info.ShellID = ShellID;
  return info;
}

const TAudioPluginSettings kSettings{44100, 512, 120.0, 16, 4, 96};

uint16_t X87ControlWord() {
  uint16_t cw;
  __asm__ __volatile__("fnstcw %0" : "=m"(cw));
  return cw;
}

uint32_t Mxcsr() { return _mm_getcsr(); }

uint16_t DefaultX87() {
  const uint16_t saved = X87ControlWord();
  ResetX87();
  const uint16_t d = X87ControlWord();
  __asm__ __volatile__("fldcw %0" : : "m"(saved));
  return d;
}

uint32_t DefaultMxcsr() {
  const uint32_t saved = Mxcsr();
  ResetSSE();
  const uint32_t d = Mxcsr();
  _mm_setcsr(saved);
  return d;
}

}  // namespace vsttest
