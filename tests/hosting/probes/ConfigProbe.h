// The configurable probe plug-in: a test sets what it declares and answers
// (ProbeConfigure), reads back every call the host made and the answers
// (ProbeCalls), and makes host requests of its own from a hook that runs
// during the entry point and before each dispatcher answer (ProbeRequest
// records them as well).
#pragma once
#include <stdint.h>

#include "vst/Vst2Abi.h"

enum ProbeCallKind { ProbeEntry = 0, ProbeDispatch = 1, ProbeHostRequest = 2, ProbeSetParameter = 3 };

struct ProbeCall {
  int32_t kind;  // ProbeCallKind
  int32_t opcode;
  int32_t index;
  intptr_t value;
  float opt;
  intptr_t answer;
  char text[96];  // a text handed in (canDo), or the text answered into the buffer
};

// When the hook runs: during the entry point (opcode -1), or on a dispatcher
// call before the probe answers it.
typedef void (*ProbeHook)(void* user, int32_t opcode, struct AEffect* effect);

struct ProbeShellEntry {
  int32_t id;
  char name[64];
};

struct ProbeSetup {
  int32_t uniqueID, version, flags;
  int32_t numPrograms, numParams, numInputs, numOutputs, initialDelay;
  int32_t vstVersion;  // answer to effGetVstVersion
  int32_t category;    // answer to effGetPlugCategory
  int32_t midiCanDo;   // answer to effCanDo "receiveVstMidiEvent"
  int32_t dpiScaling;  // answer to effCanDo "supportsViewDpiScaling"
  char effectName[64], vendor[64], product[64];
  int32_t shellCount;
  struct ProbeShellEntry shell[8];
  char programNames[8][32];
  float params[16];
  char chunk[64];
  int32_t chunkSize;
  int32_t pinFlags[8];  // flags of the first eight pins, inputs and outputs alike
  struct ERect editorRect;
  // Non-zero: loaded into the x87 control word and MXCSR before every answer
  // and every host request.
  uint16_t alterX87;
  uint32_t alterMXCSR;
  ProbeHook hook;
  void* hookUser;
  int32_t noProcess;  // ProbeNo... bits: routines left null
  char paramDisplay[32], paramLabel[16];
  int32_t noPinProperties;  // pins answer 0
  char pinLabel[64];        // pin labels are this and the pin's index, when given
  int32_t noIndexedNames;   // effGetProgramNameIndexed answers 0 (VST 1)
  int32_t programParams;    // each of the first eight programs keeps its own values
  int32_t answersClassID;   // effVendorSpecific 'stCa' 'FUID' answers vst3ClassID
  unsigned char vst3ClassID[16];
};

enum { ProbeNoReplacing = 1, ProbeNoAccumulating = 2, ProbeNoDouble = 4 };

#ifdef __cplusplus
extern "C" {
#endif
typedef void (*ProbeConfigureProc)(const struct ProbeSetup* setup);  // also clears the calls
typedef const struct ProbeCall* (*ProbeCallsProc)(int32_t* count);
// The MIDI events received through effProcessEvents since ProbeConfigure.
typedef const struct VstMidiEvent* (*ProbeMidiProc)(int32_t* count);
// The child window the editor made in the window effEditOpen handed it.
typedef void* (*ProbeEditorWindowProc)(void);
// The set-up as the host's calls left it (chunk, program names) and a
// program's values.
typedef const struct ProbeSetup* (*ProbeStateProc)(void);
typedef const float* (*ProbeProgramParamsProc)(int32_t program);
typedef intptr_t (*ProbeRequestProc)(struct AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                                     void* ptr, float opt);
#ifdef __cplusplus
}
#endif
