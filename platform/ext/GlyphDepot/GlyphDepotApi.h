// Interface of the font-cache library "GlyphDepot.dll", shared by the library
// and its binding: its entries, the records they take and the objects it hands
// out (thread bank, animation timer, fonts). Objects carry a table of
// operations called with the object first; here they are classes whose
// virtual functions are the table in slot order (no virtual destructor, so
// slot 0 is the first operation).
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

enum TQFFilter : Word {
  QFF_None,
  QFF_Default,
  QFF_Sharper,
  QFF_Smoother,
  QFF_Greyscale,
  QFF_Blur,
  QFF_LightShadow,
  QFF_StrongShadow,
  QFF_Glow,
  QFF_OutGlow
};

enum TQFHinting : Word { QFH_None, QFH_Default, QFH_Light, QFH_Internal, QFH_LCD };

// One per UTF-16 unit of a laid-out text: horizontal extent and the top of
// its line (relative to the request's origin).
struct TQFCharPos {
  Single Left;
  Single Right;
  Single Top;
};
static_assert(sizeof(TQFCharPos) == 12);

// Request flags. Low bits are layout options; see the font-cache library's
// stand-in (GlyphDepotFonts.h) for their meaning.
enum : Integer {
  QFR_ClipToRect = 0x40000,
  QFR_MeasureOnly = 0x80000,
  QFR_LayoutBox = 0x100000,
  QFR_InkBox = 0x200000,
  QFR_Measure = QFR_LayoutBox | QFR_InkBox,
  QFR_Positions = 0x8000000,
};

// The render request of slot 3: the 32-bit record (96 bytes, 4-byte
// packing) with native pointers.
#pragma pack(push, 4)
struct TFontCacheRequest {
  Integer Reserved;
  void* Pixels;           // clip rectangle's top-left pixel (32-bit pixels)
  Integer Stride;         // bytes per row
  Integer ClipWidth;
  Integer ClipHeight;
  Double Left, Top, Right, Bottom;  // relative to the clip's origin
  const char16_t* Text; // zero-ended UTF-16
  uint32_t Colour;        // 0x00RRGGBB
  Integer Alpha;          // 0..256 (272 saturates coverage)
  Integer Flags;
  Double XSpacing, YSpacing, MaxXSpacing;
  TQFCharPos* CharPos;    // one per UTF-16 unit when QFR_Positions is set
};
#pragma pack(pop)
static_assert(offsetof(TFontCacheRequest, Pixels) == 4);
static_assert(offsetof(TFontCacheRequest, Stride) == 4 + kPtr);
static_assert(offsetof(TFontCacheRequest, ClipHeight) == 12 + kPtr);
static_assert(offsetof(TFontCacheRequest, Left) == 16 + kPtr);
static_assert(offsetof(TFontCacheRequest, Bottom) == 40 + kPtr);
static_assert(offsetof(TFontCacheRequest, Text) == 48 + kPtr);
static_assert(offsetof(TFontCacheRequest, Colour) == 48 + 2 * kPtr);
static_assert(offsetof(TFontCacheRequest, Flags) == 56 + 2 * kPtr);
static_assert(offsetof(TFontCacheRequest, XSpacing) == 60 + 2 * kPtr);
static_assert(offsetof(TFontCacheRequest, MaxXSpacing) == 76 + 2 * kPtr);
static_assert(offsetof(TFontCacheRequest, CharPos) == 84 + 2 * kPtr);
static_assert(sizeof(TFontCacheRequest) == 84 + 3 * kPtr);  // 96 with 4-byte pointers

// Seven 32-bit metric words of slot 4. Word 1 is an Integer, the rest Singles.
union TFontCacheMetricWord {
  Integer I;
  Single S;
};
struct TFontCacheMetrics {
  TFontCacheMetricWord Words[7];
};
static_assert(sizeof(TFontCacheMetrics) == 28);
enum : int {
  QFM_Ascender = 0,   // Single, pixels above the baseline
  QFM_Baseline = 1,   // Integer, whole pixels from the line's top
  QFM_LineHeight = 2, // Single
  QFM_XHeight = 3,    // Single
  QFM_Descender = 4,  // Single, pixels below the baseline (positive)
  QFM_CapHeight = 5,  // Single
  QFM_EmSize = 6,     // Single, pixels per em
};

// The font object's table, in slot order (no virtual destructor).
class IFontCacheFont {
 public:
  virtual Integer Release() = 0;                                 // slot 0
  virtual Integer Reserved1() = 0;                               // slot 1: answers 0
  virtual Integer Reserved2() = 0;                               // slot 2: answers 0
  virtual Integer Render(TFontCacheRequest* Request) = 0;        // slot 3: 1 drawn or measured, 0 refused
  virtual void GetMetrics(TFontCacheMetrics* Metrics) = 0;       // slot 4

 protected:
  ~IFontCacheFont() = default;
};

// ---- Entries --------------------------------------------------------------

typedef IFontCacheFont* (*TFontCacheAcquireFont)(const char* FileName, const TFontCacheParams* Params);
typedef void (*TFontCacheCleanUp)();
typedef void (*TFontCacheGetStats)(Integer* LiveFonts, Integer* FontsMade);
typedef IThreadBank* (*TAcquireSharedThreadBank)(Integer Kind);
typedef IAnimTimer* (*TAcquireSharedAnimTimer)();
typedef BOOL (*TLoadSharedElastiqueDll)(HMODULE* Module, void** Api);
