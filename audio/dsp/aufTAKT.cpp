/*
 * Makes tempo analysers through a library entry that is looked up on first use and then kept under
 * a lock; without the entry the result is null.
 */
#include "audio/dsp/aufTAKT.h"

#include <mutex>

#include "audio/dsp/ElastiqueAPI.h"

namespace {
std::mutex g_lock;
TAuftaktCreateInstance g_create = nullptr;

// Bound once found; a missing library is asked again next time.
TAuftaktCreateInstance Entry() {
  // Held across lookup and store, so concurrent first calls bind once.
  std::lock_guard<std::mutex> lock(g_lock);
  if (!g_create) {
    if (HMODULE m = BindElastique())
      g_create = reinterpret_cast<TAuftaktCreateInstance>(GetProcAddress(m, "Auftakt_CreateInstance"));
  }
  return g_create;
}
}  // namespace

IAuftakt* AuftaktCreate(Integer Rate, Integer Channels) {
  TAuftaktCreateInstance create = Entry();
  IAuftakt* a = create ? create(Rate, Channels) : nullptr;
  ResetFloatUnits();
  return a;
}
