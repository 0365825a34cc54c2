// The codec library's interface ("vorbix.dll"): decoding of Ogg Vorbis,
// FLAC and Ogg FLAC files into per-channel float buffers, and encoding of
// interleaved float frames as Ogg Vorbis or FLAC. Records hold pointers of
// the build's native width in the fields' documented order.
#pragma once
#include <cstddef>
#include <cstdint>

extern "C" {

// Decode information: zeroed by the caller, filled by VorbixLoadFileW,
// released by VorbixFreeInfo.
struct TVorbixInfo {
  int32_t SampleRate;
  int32_t Channels;
  int32_t Reserved;
  float** Buffers;  // Channels buffers of Frames values each
  char* Title;      // UTF-8, or nil
  char* Comment;    // UTF-8, or nil
  float LengthLimit;  // seconds decoded at most (0 = whole file), set by the caller
  alignas(8) int64_t Frames;
  uint8_t Spare[96];
};

// Encode settings (fields not named are zero).
struct TVorbixSettings {
  int32_t SampleRate;
  int32_t Channels;
  // Ogg Vorbis: the encoder's quality, its magnitude clamped to 0..1 (the
  // save dialog passes it negated). FLAC: the
  // compression level is Quality x 8, rounded and clamped to 0..8.
  float Quality;
  const char* Encoder;
  const char* Title;
  const char* Comment;
  int32_t Zero[3];
  int32_t Flags;  // bit 0: write the title and comment tags
  int32_t Codec;  // 0 Ogg Vorbis, 1 FLAC
  int32_t Bits;   // FLAC: 16 or 24; any other value gives 16
  uint8_t Spare[116];
};

constexpr size_t VorbixPtr = sizeof(void*);
static_assert(offsetof(TVorbixInfo, Buffers) == (VorbixPtr == 4 ? 12 : 16), "info record layout");
static_assert(offsetof(TVorbixInfo, Title) == offsetof(TVorbixInfo, Buffers) + VorbixPtr, "info record layout");
static_assert(offsetof(TVorbixInfo, Comment) == offsetof(TVorbixInfo, Title) + VorbixPtr, "info record layout");
static_assert(offsetof(TVorbixInfo, LengthLimit) == (VorbixPtr == 4 ? 24 : 40), "info record layout");
static_assert(offsetof(TVorbixInfo, Frames) == (VorbixPtr == 4 ? 32 : 48), "info record layout");
static_assert(VorbixPtr != 4 || sizeof(TVorbixInfo) == 136, "info record size");
static_assert(offsetof(TVorbixSettings, Encoder) == (VorbixPtr == 4 ? 12 : 16), "settings record layout");
static_assert(offsetof(TVorbixSettings, Comment) == offsetof(TVorbixSettings, Encoder) + 2 * VorbixPtr,
              "settings record layout");
static_assert(offsetof(TVorbixSettings, Flags) == offsetof(TVorbixSettings, Comment) + VorbixPtr + 12,
              "settings record layout");
static_assert(offsetof(TVorbixSettings, Bits) == offsetof(TVorbixSettings, Flags) + 8, "settings record layout");
static_assert(VorbixPtr != 4 || sizeof(TVorbixSettings) == 164, "settings record size");

// Result codes besides 0.
enum : int32_t {
  vxCannotOpen = 10,     // the file cannot be opened or created
  vxUnknownFormat = 11,  // neither Ogg Vorbis, FLAC nor Ogg FLAC
  vxDamaged = 12,        // a damaged or truncated stream
  vxOutOfMemory = 13,
  vxBadArgument = 14,
  vxEncodeFailed = 15,
};

typedef int32_t (*TVorbixProgress)(intptr_t User, int64_t Done, int64_t Total);

int32_t VorbixLoadFile(const char* FileName, TVorbixInfo* Info, TVorbixProgress Progress, intptr_t User);
int32_t VorbixLoadFileW(const char16_t* FileName, TVorbixInfo* Info, TVorbixProgress Progress, intptr_t User);
void VorbixFreeInfo(TVorbixInfo* Info);
int32_t VorbixSaveInit(const char* FileName, const TVorbixSettings* Settings, void** Handle);
int32_t VorbixSaveInitW(const char16_t* FileName, const TVorbixSettings* Settings, void** Handle);
int32_t VorbixSaveEncode(void* Handle, const float* Frames, int32_t Count);
int32_t VorbixSaveFinish(void* Handle);
}
