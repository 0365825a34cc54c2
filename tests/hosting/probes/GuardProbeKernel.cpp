/*
 * Ignores the mode and answers a fixed value, by which a caller can tell that its import was bound
 * here.
 */
#include "GuardProbeKernel.h"

extern "C" __attribute__((visibility("default"))) UINT SetErrorMode(UINT) { return GUARD_PROBE_KERNEL_ANSWER; }
