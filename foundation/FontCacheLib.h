// Binding of the font-cache library "GlyphDepot.dll": its entries, bound by
// name, and the objects it hands out (thread bank, animation timer). Objects
// carry a table of operations called with the object first; here they are
// classes whose virtual functions are the table in slot order (no virtual
// destructor, so slot 0 is the first operation).
#pragma once
#include <cstddef>
#include "vcl/SysTypes.h"
#include "win/WinTypes.h"

// ---- Thread bank ----------------------------------------------------------

struct TThreadBankJob;
struct TThreadBankSlot;

// A stripe callback is a method: code plus object. The code gets the object
// and the stripe's slot; its result is not used by the bank.
typedef Integer (*TThreadBankStripeProc)(void* Self, TThreadBankSlot* Slot);
struct TThreadBankCallback {
  TThreadBankStripeProc Code = nullptr;
  void* Data = nullptr;
};

// Header of a job record. Positions follow the 32-bit record (64 bytes of
// header, 16 bytes a slot) with every pointer-holding field at native width.
struct TThreadBankJob {
  Integer StripeCount;          // may be lowered by the client before a run
  Integer Kind;                 // always 2
  TThreadBankStripeProc Code;   // stripe callback
  void* Data;
  HANDLE Event;                 // auto-reset, signalled by the bank at the end
  void* Unused;                 // not set
  intptr_t BankArea[10];        // zeroed by the client, the bank's own use
};

struct TThreadBankSlot {
  intptr_t BankWord;            // 0 from the client, the bank's own use
  Integer Index;                // stripe index
  TThreadBankJob* Job;
  void* Nil;
};

constexpr size_t kPtr = sizeof(void*);
static_assert(offsetof(TThreadBankJob, StripeCount) == 0);
static_assert(offsetof(TThreadBankJob, Kind) == 4);
static_assert(offsetof(TThreadBankJob, Code) == 8);
static_assert(offsetof(TThreadBankJob, Data) == 8 + kPtr);
static_assert(offsetof(TThreadBankJob, Event) == 8 + 2 * kPtr);
static_assert(offsetof(TThreadBankJob, Unused) == 8 + 3 * kPtr);
static_assert(offsetof(TThreadBankJob, BankArea) == 8 + 4 * kPtr);
static_assert(sizeof(TThreadBankJob) == 8 + 14 * kPtr);  // 64 with 4-byte pointers
static_assert(offsetof(TThreadBankSlot, Index) == kPtr);
static_assert(offsetof(TThreadBankSlot, Job) == 2 * kPtr);
static_assert(offsetof(TThreadBankSlot, Nil) == 3 * kPtr);
static_assert(sizeof(TThreadBankSlot) == 4 * kPtr);      // 16 with 4-byte pointers

inline TThreadBankSlot* ThreadBankSlots(TThreadBankJob* Job) {
  return reinterpret_cast<TThreadBankSlot*>(Job + 1);
}
inline size_t ThreadBankJobSize(Integer Count) {
  return sizeof(TThreadBankJob) + sizeof(TThreadBankSlot) * (size_t)(Count > 0 ? Count : 0);
}

class IThreadBank {
 public:
  virtual Integer Release() = 0;                       // slot 0
  virtual Integer ThreadCount() = 0;                   // slot 1
  virtual Integer StartJob(TThreadBankJob* Job) = 0;   // slot 2
  virtual Integer WaitJob(TThreadBankJob* Job) = 0;    // slot 3: blocks until every stripe ran

 protected:
  ~IThreadBank() = default;
};

// ---- Animation timer ------------------------------------------------------

// A frame callback is a method without arguments besides its object.
typedef void (*TAnimFrameProc)(void* Self);
// A raw tick routine runs on the timer's tick thread on every tick.
typedef void (*TRawTickProc)(void* Context);

// Answers of AddCallback.
enum : Integer { ANIM_ADD_FAILED = 0, ANIM_ADD_ADDED = 1, ANIM_ADD_ALREADY = 2 };

// Operations counted from 1 in the order of the table (operation n is slot n-1).
class IAnimTimer {
 public:
  virtual Integer Release() = 0;                                   // 1
  virtual Integer FrameCount() = 0;                                // 2: 1 + frames missed
  virtual Integer DeltaMs() = 0;                                   // 3
  virtual Integer GetInterval() = 0;                               // 4
  virtual void SetInterval(Integer Ms) = 0;                        // 5
  virtual Integer Reserved6() = 0;                                 // 6: unused, answers 0
  virtual Integer Reserved7() = 0;                                 // 7: unused, answers 0
  virtual void ResetTiming() = 0;                                  // 8
  virtual Integer AddCallback(TAnimFrameProc Code, void* Data) = 0;      // 9
  virtual BOOL RemoveCallback(TAnimFrameProc Code, void* Data) = 0;      // 10
  virtual BOOL RemoveObject(void* Data) = 0;                             // 11
  virtual BOOL AddRawTick(TRawTickProc Routine, void* Context) = 0;      // 12
  virtual Integer Reserved13() = 0;                                      // 13: unused, answers 0
  virtual BOOL RemoveRawTick(void* Context) = 0;                         // 14

 protected:
  ~IAnimTimer() = default;
};

// ---- Fonts ----------------------------------------------------------------

// Parameter block of "FontCache_AcquireFont" (36 bytes).
struct TFontCacheParams {
  Integer Reserved;
  Single Height;
  Single Aspect;
  Single Weight;
  Single WeightAspect;
  Single Italic;
  Single Sharpness;
  Word Filter;
  Word Hinting;
  Integer RenderFlags;
};
static_assert(sizeof(TFontCacheParams) == 36);
static_assert(offsetof(TFontCacheParams, Filter) == 28);
static_assert(offsetof(TFontCacheParams, RenderFlags) == 32);

// The font object's table is defined by the font unit (graphics/QuickFont_Def.h).
class IFontCacheFont;

// ---- Entries --------------------------------------------------------------

typedef IFontCacheFont* (*TFontCacheAcquireFont)(const char* FileName, const TFontCacheParams* Params);
typedef void (*TFontCacheCleanUp)();
typedef void (*TFontCacheGetStats)(Integer* LiveFonts, Integer* FontsMade);
typedef IThreadBank* (*TAcquireSharedThreadBank)(Integer Kind);
typedef IAnimTimer* (*TAcquireSharedAnimTimer)();
typedef BOOL (*TLoadSharedElastiqueDll)(HMODULE* Module, void** Api);

// The bound entries; each stays nil when the library or the entry is missing.
struct TFontCacheEntries {
  TFontCacheAcquireFont AcquireFont = nullptr;        // "FontCache_AcquireFont"
  TFontCacheCleanUp CleanUp = nullptr;                // "FontCache_CleanUp" (bound, never called)
  TFontCacheGetStats GetStats = nullptr;              // "FontCache_GetStats" (bound, never called)
  TAcquireSharedThreadBank AcquireSharedThreadBank = nullptr;
  TAcquireSharedAnimTimer AcquireSharedAnimTimer = nullptr;
  TLoadSharedElastiqueDll LoadSharedElastiqueDll = nullptr;
};

// Loads the library once per process through the shared-library loader and
// binds every entry; later calls return the first result. True when the
// library is loaded. Reporting a missing library is the caller's (the font
// unit shows its message); this binding shows nothing.
bool LoadFontCacheLib();
// The module handle, nil when not loaded.
HMODULE FontCacheLibModule();
// The entries bound by LoadFontCacheLib (all nil before it ran).
const TFontCacheEntries& FontCacheEntries();
