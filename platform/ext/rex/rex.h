// The C interface of the REX loop library "REX Shared Library.dll": the
// records and entry signatures the binding uses. Every entry answers
// rexOK (1) on success.
#pragma once
#include <cstdint>

extern "C" {

enum : int32_t {
  rexOK = 1,
  rexBadArgument = 2,
  rexBadImage = 3,
  rexUnavailable = 4,
};

constexpr int32_t RexTicksPerQuarter = 15360;

// 36 bytes.
struct TRexLoopInfo {
  int32_t Channels;
  int32_t SampleRate;
  int32_t SliceCount;
  int32_t Tempo;          // beats per minute x 1000
  int32_t RecordedTempo;  // beats per minute x 1000
  int32_t LoopTicks;
  int32_t TimeSignatureNumerator;
  int32_t TimeSignatureDenominator;
  int32_t BitDepth;
};
static_assert(sizeof(TRexLoopInfo) == 36);

// 1,280 bytes: zero-terminated texts.
struct TRexCreatorInfo {
  char Name[256];
  char Copyright[256];
  char URL[256];
  char Email[256];
  char FreeText[256];
};
static_assert(sizeof(TRexCreatorInfo) == 1280);

// 8 bytes.
struct TRexSliceInfo {
  int32_t PositionTicks;
  int32_t Frames;
};
static_assert(sizeof(TRexSliceInfo) == 8);

typedef void* TRexHandle;
typedef int32_t (*TRexProgress)(int32_t Percent, void* UserData);

typedef int32_t (*TRexOpen)();
typedef void (*TRexClose)();
typedef int32_t (*TRexCreate)(TRexHandle* Handle, const char* Image, int32_t ImageSize, TRexProgress Progress,
                              void* UserData);
typedef void (*TRexDelete)(TRexHandle* Handle);
typedef int32_t (*TRexGetInfo)(TRexHandle Handle, int32_t InfoSize, TRexLoopInfo* Info);
typedef int32_t (*TRexGetInfoFromBuffer)(int32_t ImageSize, const char* Image, int32_t InfoSize, TRexLoopInfo* Info);
typedef int32_t (*TRexGetCreatorInfo)(TRexHandle Handle, int32_t InfoSize, TRexCreatorInfo* Info);
typedef int32_t (*TRexGetSliceInfo)(TRexHandle Handle, int32_t Slice, int32_t InfoSize, TRexSliceInfo* Info);
typedef int32_t (*TRexSetOutputSampleRate)(TRexHandle Handle, int32_t Rate);
// Buffers[1] is absent for a mono loop.
typedef int32_t (*TRexRenderSlice)(TRexHandle Handle, int32_t Slice, int32_t Frames, float* Buffers[2]);
typedef int32_t (*TRexStartPreview)(TRexHandle Handle);
typedef int32_t (*TRexStopPreview)(TRexHandle Handle);
typedef int32_t (*TRexRenderPreviewBatch)(TRexHandle Handle, int32_t Frames, float* Buffers[2]);
typedef int32_t (*TRexSetPreviewTempo)(TRexHandle Handle, int32_t Tempo);
}
