// The configurable probe plug-in (see ConfigProbe.h).
#include "ConfigProbe.h"

#include <xmmintrin.h>

#include "win/Windows.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Taken by value in ProbeConfigure, so the test's struct may go away afterwards, though hookUser
// is still a bare pointer. The host's calls change it too: effSetChunk and effSetProgramName write
// here, and ProbeState shows the result.
ProbeSetup g_setup;
AEffect g_effect;
audioMasterCallback g_master = nullptr;
std::vector<ProbeCall> g_calls;
int32_t g_program = 0;
int32_t g_shellNext = 0;
float g_bank[8][16];
// Points at the row of g_bank that is live for SetParameter, GetParameter and the process
// routines. It leaves row 0 only when programParams is set and the host picks another program.
float* g_params = g_bank[0];
std::vector<VstMidiEvent> g_midi;
HWND g_editorWindow = nullptr;

// The editor's window passes key-downs on to the window it lives in.
LRESULT CALLBACK EditorProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_KEYDOWN) return SendMessage(GetParent(h), msg, w, l);
  return DefWindowProc(h, msg, w, l);
}

HWND OpenEditorWindow(HWND parent) {
  WNDCLASS wc{};
  // The class stays registered once the first editor has opened, and registering the same name
  // again would fail, so it is looked up first.
  if (!GetClassInfo(nullptr, "ProbeEditor", &wc)) {
    wc.lpfnWndProc = EditorProc;
    wc.lpszClassName = "ProbeEditor";
    RegisterClass(&wc);
  }
  // Only the size of the rectangle counts, as the child sits at 0, 0 of its parent: left 10 and
  // right 310 give a width of 300.
  const ERect& r = g_setup.editorRect;
  return CreateWindowEx(0, "ProbeEditor", "", WS_CHILD | WS_VISIBLE, 0, 0, r.right - r.left, r.bottom - r.top,
                        parent, nullptr, nullptr, nullptr);
}

// A zero in either field leaves that register as it is, so the two can be altered separately.
void AlterFloatingPoint() {
  if (g_setup.alterX87) {
    uint16_t cw = g_setup.alterX87;
    __asm__ __volatile__("fldcw %0" : : "m"(cw));
  }
  if (g_setup.alterMXCSR) _mm_setcsr(g_setup.alterMXCSR);
}

// The zeroed record leaves text empty when none is given, and a text longer than 95 characters is
// cut to fit.
void Record(int32_t kind, int32_t opcode, int32_t index, intptr_t value, float opt, intptr_t answer,
            const char* text) {
  ProbeCall c{};
  c.kind = kind;
  c.opcode = opcode;
  c.index = index;
  c.value = value;
  c.opt = opt;
  c.answer = answer;
  if (text) std::snprintf(c.text, sizeof c.text, "%s", text);
  g_calls.push_back(c);
}

// Gives the host its text and keeps a copy for the call record. record needs room for 96 bytes, as
// text in Dispatcher has; a null ptr answers 0 and leaves record untouched.
intptr_t CopyOut(void* ptr, const char* text, char* record) {
  if (!ptr) return 0;
  std::strcpy(static_cast<char*>(ptr), text);
  std::snprintf(record, 96, "%s", text);
  return 1;
}

// The hook runs first, so requests it makes through ProbeRequest are recorded ahead of the call
// that set them off. The switch then fills answer and text, and an opcode without a case is still
// recorded, with answer 0.
intptr_t Dispatcher(AEffect* e, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
  if (g_setup.hook) g_setup.hook(g_setup.hookUser, opcode, e);
  intptr_t answer = 0;
  char text[96] = "";
  switch (opcode) {
    case effGetEffectName:
      answer = CopyOut(ptr, g_setup.effectName, text);
      break;
    case effGetVendorString:
      answer = CopyOut(ptr, g_setup.vendor, text);
      break;
    case effGetProductString:
      answer = CopyOut(ptr, g_setup.product, text);
      break;
    case effGetVstVersion:
      answer = g_setup.vstVersion;
      break;
    case effGetPlugCategory:
      answer = g_setup.category;
      break;
    case effCanDo:
      if (ptr) {
        std::snprintf(text, sizeof text, "%s", static_cast<const char*>(ptr));
        if (!std::strcmp(text, "receiveVstMidiEvent")) answer = g_setup.midiCanDo;
        if (!std::strcmp(text, "supportsViewDpiScaling")) answer = g_setup.dpiScaling;
      }
      break;
    // Each call hands out the next entry, and once shellCount or the eight entries are used up the
    // answer 0 ends the list. With two entries the answers are their two IDs, then 0. The position
    // goes back to the start in ProbeConfigure, not at the end of a list.
    case effShellGetNextPlugin:
      if (g_shellNext < g_setup.shellCount && g_shellNext < 8) {
        const ProbeShellEntry& s = g_setup.shell[g_shellNext++];
        CopyOut(ptr, s.name, text);
        answer = s.id;
      }
      break;
    case effGetProgram:
      answer = g_program;
      break;
    case effSetProgram:
      g_program = (int32_t)value;
      // g_program takes any value, but the live row moves only for 0 to 7: after program 9 the
      // parameters are still those of the row used before.
      if (g_setup.programParams && value >= 0 && value < 8) g_params = g_bank[value];
      break;
    case effVendorSpecific:
      // Both codes must match before ptr is written, and ptr then needs room for the 16 bytes of
      // the class ID.
      if (g_setup.answersClassID && ptr && index == VST_FOURCC('s', 't', 'C', 'a') &&
          value == VST_FOURCC('F', 'U', 'I', 'D')) {
        std::memcpy(ptr, g_setup.vst3ClassID, sizeof g_setup.vst3ClassID);
        answer = 1;
      }
      break;
    case effGetProgramName:
      // The answer stays 0 even when a name is copied; the record's text shows what the host was
      // given.
      if (g_program >= 0 && g_program < 8) CopyOut(ptr, g_setup.programNames[g_program], text);
      break;
    case effGetProgramNameIndexed:
      if (index >= 0 && index < 8 && !g_setup.noIndexedNames) answer = CopyOut(ptr, g_setup.programNames[index], text);
      break;
    case effSetProgramName:
      // The new name replaces the one in g_setup, cut to 31 characters, so later name queries and
      // ProbeState give it back.
      if (ptr && g_program >= 0 && g_program < 8)
        std::snprintf(g_setup.programNames[g_program], 32, "%s", static_cast<const char*>(ptr));
      break;
    case effGetParamLabel:
      answer = CopyOut(ptr, g_setup.paramLabel, text);
      break;
    case effGetParamDisplay:
      answer = CopyOut(ptr, g_setup.paramDisplay, text);
      break;
    case effProcessEvents:
      if (auto* events = static_cast<const VstEvents*>(ptr)) {
        // Events are copied by value, because the host's list need not outlast this call. Events
        // of other types are passed over.
        for (int32_t i = 0; i < events->numEvents; ++i)
          if (events->events[i]->type == kVstMidiType)
            g_midi.push_back(*reinterpret_cast<const VstMidiEvent*>(events->events[i]));
        answer = 1;
      }
      break;
    case effGetParamName: {
      char name[16];
      std::snprintf(name, sizeof name, "Param %d", index);
      answer = CopyOut(ptr, name, text);
      break;
    }
    case effGetChunk:
      // The host gets a pointer into g_setup, not a copy, so a later effSetChunk changes the bytes
      // it points at. The size is answered even when ptr is null.
      if (ptr) *static_cast<void**>(ptr) = g_setup.chunk;
      answer = g_setup.chunkSize;
      break;
    case effSetChunk:
      // A size that is negative or beyond the 64 bytes of chunk leaves both the chunk and its size
      // as they were.
      if (ptr && value >= 0 && value <= (intptr_t)sizeof g_setup.chunk) {
        std::memcpy(g_setup.chunk, ptr, (size_t)value);
        g_setup.chunkSize = (int32_t)value;
      }
      break;
    case effGetInputProperties:
    case effGetOutputProperties:
      if (ptr && index >= 0 && index < 8 && !g_setup.noPinProperties) {
        auto* pin = static_cast<VstPinProperties*>(ptr);
        // Pin 3 is labelled "Ch3" when pinLabel is "Ch", and "In 3" or "Out 3" when it is empty.
        if (g_setup.pinLabel[0])
          std::snprintf(pin->label, sizeof pin->label, "%.60s%d", g_setup.pinLabel, index);
        else
          std::snprintf(pin->label, sizeof pin->label, "%s %d", opcode == effGetInputProperties ? "In" : "Out", index);
        pin->flags = g_setup.pinFlags[index];
        answer = 1;
      }
      break;
    case effEditOpen:
      g_editorWindow = OpenEditorWindow(static_cast<HWND>(ptr));
      answer = g_editorWindow != nullptr;
      break;
    case effEditClose:
      if (g_editorWindow) DestroyWindow(g_editorWindow);
      // Clearing the handle makes a second close do nothing and lets ProbeEditorWindow answer
      // null.
      g_editorWindow = nullptr;
      break;
    case effEditGetRect:
      if (ptr) *static_cast<ERect**>(ptr) = &g_setup.editorRect;
      answer = 1;
      break;
    default:
      break;
  }
  // Comes after the switch, so that the host gets the altered registers back when the call
  // returns.
  AlterFloatingPoint();
  Record(ProbeDispatch, opcode, index, value, opt, answer, text);
  return answer;
}

// An index outside 0 to 15 changes nothing but is recorded all the same, with the new value in
// opt.
void SetParameter(AEffect*, int32_t index, float value) {
  if (index >= 0 && index < 16) g_params[index] = value;
  Record(ProbeSetParameter, 0, index, 0, value, 0, nullptr);
  AlterFloatingPoint();
}

// Reads leave no record, and an index outside 0 to 15 answers 0.
float GetParameter(AEffect*, int32_t index) {
  AlterFloatingPoint();
  return index >= 0 && index < 16 ? g_params[index] : 0;
}

// Copies the inputs to the outputs, scaled by the first parameter.
void ProcessReplacing(AEffect* e, float** inputs, float** outputs, int32_t frames) {
  // An output with no input of the same number is filled with zeros: with one input and two
  // outputs, the second is silent.
  for (int32_t c = 0; c < e->numOutputs; ++c)
    for (int32_t i = 0; i < frames; ++i) outputs[c][i] = c < e->numInputs ? inputs[c][i] * g_params[0] : 0;
  AlterFloatingPoint();
}

// Adds the inputs, scaled by the first parameter, to the outputs.
void Process(AEffect* e, float** inputs, float** outputs, int32_t frames) {
  // Outputs beyond the inputs keep what they held, since there is nothing to add to them.
  for (int32_t c = 0; c < e->numOutputs && c < e->numInputs; ++c)
    for (int32_t i = 0; i < frames; ++i) outputs[c][i] += inputs[c][i] * g_params[0];
}

void ProcessDouble(AEffect* e, double** inputs, double** outputs, int32_t frames) {
  for (int32_t c = 0; c < e->numOutputs; ++c)
    for (int32_t i = 0; i < frames; ++i) outputs[c][i] = c < e->numInputs ? inputs[c][i] * g_params[0] : 0;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) HWND ProbeEditorWindow() { return g_editorWindow; }

extern "C" __attribute__((visibility("default"))) const VstMidiEvent* ProbeMidi(int32_t* count) {
  *count = (int32_t)g_midi.size();
  // The pointer holds until the next effProcessEvents or ProbeConfigure, either of which may move
  // or empty the list.
  return g_midi.data();
}

// Has to run before the entry point, which copies the counts, flags and IDs into the effect; a
// later call does not change an effect already handed out.
extern "C" __attribute__((visibility("default"))) void ProbeConfigure(const ProbeSetup* setup) {
  g_setup = *setup;
  g_calls.clear();
  g_midi.clear();
  g_program = 0;
  g_shellNext = 0;
  // All eight programs start from the same 16 values, whether or not they are kept apart later.
  for (auto& program : g_bank) std::memcpy(program, g_setup.params, sizeof program);
  g_params = g_bank[0];
}

extern "C" __attribute__((visibility("default"))) const ProbeSetup* ProbeState() { return &g_setup; }

// Gives the live row, not a copy; a program outside 0 to 7 gets that of program 0.
extern "C" __attribute__((visibility("default"))) const float* ProbeProgramParams(int32_t program) {
  return g_bank[program >= 0 && program < 8 ? program : 0];
}

extern "C" __attribute__((visibility("default"))) const ProbeCall* ProbeCalls(int32_t* count) {
  *count = (int32_t)g_calls.size();
  return g_calls.data();
}

// The registers are altered before the host is called, so its callback runs under them. The record
// is made after the host returns, so calls it makes into the probe meanwhile come earlier in the
// list. Without a host callback the answer is 0.
extern "C" __attribute__((visibility("default"))) intptr_t ProbeRequest(AEffect* effect, int32_t opcode,
                                                                        int32_t index, intptr_t value, void* ptr,
                                                                        float opt) {
  AlterFloatingPoint();
  char text[96] = "";
  if (opcode == audioMasterCanDo && ptr) std::snprintf(text, sizeof text, "%s", static_cast<const char*>(ptr));
  const intptr_t answer = g_master ? g_master(effect, opcode, index, value, ptr, opt) : 0;
  // For these two requests ptr is an output buffer, so its text is read after the call, and only
  // if the host answered.
  if ((opcode == audioMasterGetVendorString || opcode == audioMasterGetProductString) && ptr && answer)
    std::snprintf(text, sizeof text, "%s", static_cast<const char*>(ptr));
  Record(ProbeHostRequest, opcode, index, value, opt, answer, text);
  return answer;
}

// There is one effect per loaded library, and each call fills it anew. The hook runs once the
// callback is stored and the fields are set, so it can already make host requests and sees the
// finished effect.
extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback master) {
  g_master = master;
  std::memset(&g_effect, 0, sizeof g_effect);
  g_effect.magic = kEffectMagic;
  g_effect.dispatcher = Dispatcher;
  g_effect.setParameter = SetParameter;
  g_effect.getParameter = GetParameter;
  if (!(g_setup.noProcess & ProbeNoReplacing)) g_effect.processReplacing = ProcessReplacing;
  if (!(g_setup.noProcess & ProbeNoAccumulating)) g_effect.process = Process;
  if (!(g_setup.noProcess & ProbeNoDouble)) g_effect.processDoubleReplacing = ProcessDouble;
  g_effect.numPrograms = g_setup.numPrograms;
  g_effect.numParams = g_setup.numParams;
  g_effect.numInputs = g_setup.numInputs;
  g_effect.numOutputs = g_setup.numOutputs;
  g_effect.flags = g_setup.flags;
  g_effect.initialDelay = g_setup.initialDelay;
  g_effect.uniqueID = g_setup.uniqueID;
  g_effect.version = g_setup.version;
  Record(ProbeEntry, -1, 0, 0, 0, 0, nullptr);
  if (g_setup.hook) g_setup.hook(g_setup.hookUser, -1, &g_effect);
  AlterFloatingPoint();
  return &g_effect;
}
