// The faulty probe plug-in: one way of lying or failing at a time, chosen
// by FaultyConfigure before the host loads it.
#pragma once
#include <stdint.h>

enum FaultyMode {
  FaultyNone = 0,
  FaultyWrongMagic,
  FaultyNullEffect,
  FaultyNullDispatcher,
  FaultyEntryThrows,
  FaultyEntryReadsZero,
  FaultyOpcodeThrows,      // the chosen opcode throws
  FaultyOpcodeFaults,      // the chosen opcode raises the chosen signal
  FaultyUnterminated,      // texts fill the whole buffer without a terminator
  FaultyOverLong,          // texts far longer than the interface allows
  FaultyNegativeCounts,
  FaultyHugeCounts,
  FaultyEndlessShell,      // a shell whose list never ends
  FaultyRepeatingShell,    // a shell whose list starts over
  FaultyAlteredFloatingPoint
};

// The signal FaultyOpcodeFaults raises: SIGSEGV (a read of address 0),
// SIGFPE (an integer division by zero) or SIGILL (a trap).
typedef void (*FaultyConfigureProc)(int32_t mode, int32_t opcode, int32_t signal);
