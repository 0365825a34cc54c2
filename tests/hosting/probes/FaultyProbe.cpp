// The faulty probe plug-in (see FaultyProbe.h).
#include "FaultyProbe.h"

#include <signal.h>
#include <xmmintrin.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "vst/Vst2Abi.h"

namespace {

int32_t g_mode = FaultyNone;
int32_t g_opcode = -1;
int32_t g_signal = SIGSEGV;
int32_t g_shellNext = 0;
AEffect g_effect;
// Volatile, so that the compiler cannot work out the null and drop or replace the read in Fault;
// g_zero does the same for the division.
int* volatile g_null = nullptr;
volatile int g_zero = 0;

// The faults are meant: the undefined-behaviour checks stay out of them.
__attribute__((no_sanitize("undefined"))) void Fault() {
  // The results go into g_effect so that the faulting operations are used. A signal other than
  // SIGFPE or SIGILL ends up at the null read below.
  if (g_signal == SIGFPE) g_effect.version = 7 / g_zero;
  if (g_signal == SIGILL) __builtin_trap();
  g_effect.version = *g_null;
}

void AlterFloatingPoint() {
  uint16_t cw = 0x0C7F;  // toward zero, single precision
  __asm__ __volatile__("fldcw %0" : : "m"(cw));
  _mm_setcsr(0x7F80);  // all masked, toward zero, no flush
}

// FaultyUnterminated writes 513 letters and no zero, FaultyOverLong 400 letters and a zero after
// them. The other modes copy shortText, and a null ptr is left alone.
void Text(void* ptr, const char* shortText) {
  if (!ptr) return;
  char* p = static_cast<char*>(ptr);
  if (g_mode == FaultyUnterminated)
    std::memset(p, 'u', 513);
  else if (g_mode == FaultyOverLong) {
    std::memset(p, 'o', 400);
    p[400] = 0;
  } else
    std::strcpy(p, shortText);
}

intptr_t Dispatcher(AEffect*, int32_t opcode, int32_t, intptr_t, void* ptr, float) {
  // The throw and the fault come before the switch, so the chosen opcode fails whether or not it
  // has a case there.
  if (opcode == g_opcode && g_mode == FaultyOpcodeThrows) throw std::runtime_error("probe opcode");
  if (opcode == g_opcode && g_mode == FaultyOpcodeFaults) Fault();
  if (g_mode == FaultyAlteredFloatingPoint) AlterFloatingPoint();
  switch (opcode) {
    case effGetEffectName:
      Text(ptr, "Faulty");
      return 1;
    case effGetVendorString:
      Text(ptr, "Probe Works");
      return 1;
    case effGetPlugCategory:
      return g_mode == FaultyEndlessShell || g_mode == FaultyRepeatingShell ? kPlugCategShell : kPlugCategEffect;
    case effGetVstVersion:
      return 2400;
    case effShellGetNextPlugin: {
      if (!ptr) return 0;
      // The repeating shell answers 1000, 1001, 1002, then 1000 again, while other modes count on
      // from 1000. Neither gives the 0 that ends a list, so the host has to stop by itself.
      const int32_t n = g_mode == FaultyRepeatingShell ? g_shellNext++ % 3 : g_shellNext++;
      if (g_mode == FaultyUnterminated || g_mode == FaultyOverLong)
        Text(ptr, "");
      else
        std::snprintf(static_cast<char*>(ptr), 64, "Sub %d", n);
      return 1000 + n;
    }
    default:
      return 0;
  }
}

// Builds a plain effect with two inputs and two outputs, then spoils just the fields the mode is
// about. The shell list starts over with each effect made.
AEffect* Make() {
  std::memset(&g_effect, 0, sizeof g_effect);
  g_shellNext = 0;
  g_effect.magic = g_mode == FaultyWrongMagic ? VST_FOURCC('V', 's', 't', 'Q') : kEffectMagic;
  g_effect.dispatcher = g_mode == FaultyNullDispatcher ? nullptr : Dispatcher;
  g_effect.uniqueID = VST_FOURCC('F', 'l', 't', 'y');
  g_effect.numInputs = g_effect.numOutputs = 2;
  g_effect.numParams = 4;
  g_effect.numPrograms = 1;
  if (g_mode == FaultyNegativeCounts)
    g_effect.numPrograms = g_effect.numParams = g_effect.numInputs = g_effect.numOutputs = -7;
  // 1 << 30 is 1073741824, still a positive int32_t; the inputs and outputs stay at 2.
  if (g_mode == FaultyHugeCounts) g_effect.numPrograms = g_effect.numParams = 1 << 30;
  return &g_effect;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void FaultyConfigure(int32_t mode, int32_t opcode,
                                                                       int32_t signal) {
  g_mode = mode;
  g_opcode = opcode;
  // Fault picks its fault by g_signal, so the mode that reads address 0 sets SIGSEGV whatever the
  // caller passed.
  g_signal = mode == FaultyEntryReadsZero ? SIGSEGV : signal;
}

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback) {
  switch (g_mode) {
    case FaultyNullEffect:
      return nullptr;
    case FaultyEntryThrows:
      throw std::runtime_error("probe entry");
    case FaultyEntryReadsZero:
      Fault();
      return &g_effect;
    case FaultyAlteredFloatingPoint:
      // Done inside the entry point, so the host already has altered registers when it gets the
      // effect.
      AlterFloatingPoint();
      return Make();
    default:
      return Make();
  }
}
