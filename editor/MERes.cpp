/*
 * Makes the one shared module on first request; after a free, the next request makes another.
 */
#include "editor/MERes.h"

namespace {
TMEResModule* Shared = nullptr;
}

TMEResModule* GetMEResModule() {
  if (!Shared) Shared = new TMEResModule(nullptr);
  return Shared;
}

TMEResModule* MEResModule() { return Shared; }

void FreeMEResModule() {
  delete Shared;
  Shared = nullptr;
}
