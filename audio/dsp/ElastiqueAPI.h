// Binding of the time-stretching library. Its module and API object come
// from the font-cache library's "LoadSharedElastiqueDll"; the creators are
// bound by name. Every call into the library is followed by a reset of the
// floating-point control words.
#pragma once
#include "ext/elastique/ElastiqueSlots.h"
#include "win/Windows.h"

struct TElastiqueEntries {
  TElProCreateInstance ElPro = nullptr;                 // "ElPro_CreateInstance"
  void* ElProDirect = nullptr;                          // "ElProDirect_CreateInstance" (bound, never called)
  TElProV3CreateInstance ElProV3 = nullptr;             // "ElProV3_CreateInstance"
  void* ElProV3Direct = nullptr;                        // "ElProV3Direct_CreateInstance" (bound, never called)
  TElResampleSourceCreateInstance ResampleSource = nullptr;  // "ElResampleSource_CreateInstance"
};

// The module, or nil when the library or one of its entries is missing
// (then every entry is nil too). Runs on every call.
HMODULE BindElastique();
// The entries of the last BindElastique (all nil when it failed).
TElastiqueEntries ElastiqueEntries();

// Resets the x87 and SSE control words to the program's.
void ResetFloatUnits();

IElastiquePro* CreateElastiquePro(Integer BlockFrames, Integer Channels, Integer Mode, Single Rate);
IElastiqueV3* CreateElastiqueV3(Integer BlockFrames, Integer Channels, Integer Mode, Single Rate, Single Reserved);
IElastiqueResampleSource* CreateResampleSource(TElastiqueResampleSourceInputProvider* Provider, Integer Channels,
                                               Integer C, Single InRate, Single OutRate, Single F, Integer G,
                                               Integer H);
