// The recording double of the denoiser library: a VST 2 effect (2 in, 2 out)
// that passes its input through delayed by its latency, answers the private
// requests as configured and records the calls the host makes.
#pragma once
#include <stdint.h>

enum NMProbeEventKind { NMProbeSetParam = 0, NMProbeVendor = 1, NMProbeMains = 2 };

struct NMProbeEvent {
  int32_t kind;
  int32_t index;  // parameter or request index
  intptr_t value;
  float param;      // the parameter's value
  int32_t pointer;  // a pointer came with the request
};

struct NMProbeSetup {
  int32_t wrongMagic;
  int32_t latency;
  intptr_t bandCount;     // the answer to the band-count request
  int32_t throwInProcess;  // processReplacing throws
  float profileValue;      // what the profile fetch fills in
};

typedef void (*NMProbeConfigureProc)(const struct NMProbeSetup* setup);  // also clears the records
typedef const struct NMProbeEvent* (*NMProbeEventsProc)(int32_t* count);
// The values of the last profile sent.
typedef const float* (*NMProbeSentProc)(int32_t* count);
