// The guard probe: a plug-in whose library imports SetErrorMode and the
// four message boxes and calls them on request. The variant built with
// PROBE_OWN_KERNEL ("GuardProbeOwnKernel") takes SetErrorMode from a
// library of its own (GuardProbeKernel.h).
#pragma once
#include <stdint.h>

#define GUARD_PROBE_KERNEL_ANSWER 0x5EEDu  // what the variant's own SetErrorMode answers

enum GuardProbeBox : int32_t { kBoxA, kBoxW, kBoxExA, kBoxExW };

// SetErrorMode(Mode) through the module's import.
typedef uint32_t (*GuardProbeSetErrorModeProc)(uint32_t Mode);
// The message box of that kind with Text (ASCII) and caption "Probe".
typedef int (*GuardProbeMessageBoxProc)(int32_t Kind, const char* Text);
