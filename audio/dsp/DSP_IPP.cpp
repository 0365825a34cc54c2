/*
 * Loads the vector-math library, fills the process-wide table of entry pointers and releases the
 * library again at exit. A static object binds during start-up, and later calls to BindIPP find
 * the module already loaded. Loading and freeing run under one lock, while the module handle and
 * the completeness flag are atomics that can be read without it. Once bound, the foundation's byte
 * routines are routed through the library too, and they are taken back before it is freed.
 */
#include "audio/dsp/DSP_IPP.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

#include "foundation/AllTools.h"
#include "foundation/SharedLibs.h"
#include "foundation/SysTools.h"

TIPPEntries IPPEntries;

const char* const IPPEntryNames[IPPEntryCount] = {
#define ORBIT_IPP_TEXT(R, N, A) #N,
    ORBIT_IPP_ENTRIES(ORBIT_IPP_TEXT)
#undef ORBIT_IPP_TEXT
};

namespace {

std::atomic<HMODULE> IPPModule{nullptr};
std::atomic<bool> IPPComplete{false};

// A local static exists as soon as it is first asked for, so binding also works during the
// start-up of another unit.
std::mutex& BindLock() {
  static std::mutex m;
  return m;
}

// The debugger's channel on this platform: standard error, one line each.
void DebugMessage(const std::string& Text) {
  std::fputs((Text + "\n").c_str(), stderr);
  std::fflush(stderr);
}

template <class F>
bool BindEntry(HMODULE Module, F& Slot, const char* Name) {
  FARPROC p = GetProcAddress(Module, Name);
  // Second try under the prefixed name, for example legacy90ippsMove_8u.
  if (!p) p = GetProcAddress(Module, (std::string("legacy90") + Name).c_str());
  if (!p) {
    DebugMessage(std::string("IPP function not found: ") + Name);
    Slot = nullptr;
    return false;
  }
  Slot = reinterpret_cast<F>(p);
  return true;
}

}  // namespace

bool BindIPPEntries(HMODULE Module, TIPPEntries& Table) {
  if (!Module) return false;
  bool all = true;
// BindEntry stands before && all so that it runs for every entry. The other way round, the first
// missing name would stop the binding of all that follow.
#define ORBIT_IPP_BIND(R, N, A) all = BindEntry(Module, Table.N, #N) && all;
  ORBIT_IPP_ENTRIES(ORBIT_IPP_BIND)
#undef ORBIT_IPP_BIND
  if (Table.ippSetFlushToZero) Table.ippSetFlushToZero(1, nullptr);
  if (Table.ippSetDenormAreZeros) Table.ippSetDenormAreZeros(1);
  ResetX87();
  ResetSSE();
  return all;
}

namespace {
// The foundation's byte moves and fills, once the library is bound.
void MoveBytesIPP(const void* Source, void* Dest, Integer Count) {
  IPPEntries.ippsMove_8u(static_cast<const Ipp8u*>(Source), static_cast<Ipp8u*>(Dest), Count);
}
void ZeroBytesIPP(void* Dest, Integer Count) { IPPEntries.ippsZero_8u(static_cast<Ipp8u*>(Dest), Count); }
}  // namespace

bool BindIPP() {
  if (IPPModule.load()) return true;
  std::lock_guard<std::mutex> lock(BindLock());
  if (IPPModule.load()) return true;
  HMODULE module = LoadSharedDll("vecmath_v2.dll", true);
  if (!module) {
    // A failed load is tried again by each later call, but reported once; the lock guards this
    // flag.
    static bool reported = false;
    if (!reported) {
      reported = true;
      DebugMessage(
          "vecmath_v2: the vector-math library was not found; signal and image features that need it are "
          "unavailable");
    }
    return false;
  }
  bool all = BindIPPEntries(module, IPPEntries);
  IPPComplete.store(all);
  // Stored last: a thread that sees the module without taking the lock then also sees the filled
  // table and the completeness flag.
  IPPModule.store(module);
  // Both slots are needed, because the two routines call them without a test.
  if (IPPEntries.ippsMove_8u && IPPEntries.ippsZero_8u) SetByteRoutines(MoveBytesIPP, ZeroBytesIPP);
  return all;
}

void UnbindIPP() {
  std::lock_guard<std::mutex> lock(BindLock());
  // The exchange leaves nullptr behind, so a second call frees nothing.
  HMODULE module = IPPModule.exchange(nullptr);
  IPPComplete.store(false);
  // Must come before FreeLibrary, as the installed routines call into the library.
  SetByteRoutines(nullptr, nullptr);
  if (module) FreeLibrary(module);
}

HMODULE GetIPPModule() { return IPPModule.load(); }

bool IPPAvailable() { return IPPModule.load() && IPPComplete.load(); }

namespace {
// The unit's initialisation binds the library; its finalisation frees it.
struct TIPPInit {
  TIPPInit() { BindIPP(); }
  ~TIPPInit() { UnbindIPP(); }
} IPPInit;
}  // namespace
