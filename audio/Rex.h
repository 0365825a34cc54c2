// Binding of the REX loop library "REX Shared Library.dll": every entry is
// bound by name and all are required. Loaded once per process; unloaded
// (after "Close") at unit finalization.
#pragma once
#include "ext/rex/rex.h"
#include "vcl/SysTypes.h"

// Result codes of the library and its binding.
enum : Integer {
  rexNoError = 1,
  rexNotEnoughMemoryForDLL = 100,
  rexUnableToLoadDLL = 101,
  rexDLLTooOld = 102,
  rexDLLNotFound = 103,
  rexAPITooNew = 104,
  rexOSVersionNotSupported = 109,
  rexDLLNotLoaded = 200,
};

struct TRexEntries {
  TRexOpen Open = nullptr;
  TRexClose Close = nullptr;
  TRexCreate REXCreate = nullptr;
  TRexDelete REXDelete = nullptr;
  TRexGetInfo REXGetInfo = nullptr;
  TRexGetInfoFromBuffer REXGetInfoFromBuffer = nullptr;
  TRexGetCreatorInfo REXGetCreatorInfo = nullptr;
  TRexGetSliceInfo REXGetSliceInfo = nullptr;
  TRexSetOutputSampleRate REXSetOutputSampleRate = nullptr;
  TRexRenderSlice REXRenderSlice = nullptr;
  TRexStartPreview REXStartPreview = nullptr;
  TRexStopPreview REXStopPreview = nullptr;
  TRexRenderPreviewBatch REXRenderPreviewBatch = nullptr;
  TRexSetPreviewTempo REXSetPreviewTempo = nullptr;
};

// rexNoError when the library is (or already was) loaded, else the reason.
Integer LoadREXDLL();
// Calls "Close" and frees the library when it is loaded.
void UnloadREXDLL();
// The bound entries; valid while LoadREXDLL's load stands.
const TRexEntries& REXEntries();
