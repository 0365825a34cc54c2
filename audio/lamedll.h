// The MP3 encoder's stream interface: a stream is initialised from a packed
// BE_CONFIG, fed chunks of interleaved 16-bit frames, flushed and closed.
// The five entries are thin functions over the linked LAME library,
// reached through an entry table that LoadLameDLL fills.
#pragma once
#include <cstddef>
#include <cstdint>

#include "vcl/SysTypes.h"
#include "win/WinTypes.h"

typedef uintptr_t HBE_STREAM;
typedef HBE_STREAM* PHBE_STREAM;
typedef Cardinal BE_ERR;

constexpr BE_ERR BE_ERR_SUCCESSFUL = 0;
constexpr BE_ERR BE_ERR_INVALID_FORMAT = 1;
constexpr BE_ERR BE_ERR_INVALID_FORMAT_PARAMETERS = 2;
constexpr BE_ERR BE_ERR_NO_MORE_HANDLES = 3;
constexpr BE_ERR BE_ERR_INVALID_HANDLE = 4;
constexpr BE_ERR BE_ERR_BUFFER_TOO_SMALL = 5;

constexpr Cardinal BE_CONFIG_LAME = 256;
constexpr Integer BE_MP3_MODE_JSTEREO = 1;
constexpr Integer BE_MP3_MODE_MONO = 3;
constexpr Integer LQP_HIGH_QUALITY = 2;

#pragma pack(push, 1)
struct BE_CONFIG {
  Cardinal dwConfig;
  struct {
    Cardinal dwStructVersion;
    Cardinal dwStructSize;
    Cardinal dwSampleRate;    // input rate
    Cardinal dwReSampleRate;  // output rate
    Integer nMode;
    Cardinal dwBitrate;       // kbit/s; the minimum with VBR
    Cardinal dwMaxBitrate;
    Integer nPreset;
    Cardinal dwMpegVersion;
    Cardinal dwPsyModel;
    Cardinal dwEmphasis;
    BOOL bPrivate;
    BOOL bCRC;
    BOOL bCopyright;
    BOOL bOriginal;
    BOOL bWriteVBRHeader;
    BOOL bEnableVBR;
    Integer nVBRQuality;
    Cardinal dwVbrAbr_bps;
    Integer nVbrMethod;
    BOOL bNoRes;
    BOOL bStrictIso;
    Word nQuality;
    Byte btReserved[255 - 4 * sizeof(Cardinal) - sizeof(Word)];
  } LHV1;
};

struct BE_VERSION {
  Byte byDLLMajorVersion;
  Byte byDLLMinorVersion;
  Byte byMajorVersion;
  Byte byMinorVersion;
  Byte byDay;
  Byte byMonth;
  Word wYear;
  char zHomepage[129];
  Byte byAlphaLevel;
  Byte byBetaLevel;
  Byte byMMXEnabled;
  Byte btReserved[125];
};
#pragma pack(pop)
static_assert(sizeof(BE_CONFIG) == 331, "BE_CONFIG layout");
static_assert(sizeof(BE_CONFIG::LHV1) == 327, "BE_CONFIG LAME block layout");
static_assert(offsetof(BE_CONFIG, LHV1) + offsetof(decltype(BE_CONFIG::LHV1), nQuality) == 92, "BE_CONFIG layout");

// Samples per chunk counts frames; OutputSize fits the bytes of one chunk
// and of the flush.
BE_ERR beInitStream(BE_CONFIG* Config, Cardinal* SamplesPerChunk, Cardinal* OutputSize, PHBE_STREAM Stream);
// Samples counts the 16-bit values (frames x channels).
BE_ERR beEncodeChunk(HBE_STREAM Stream, Cardinal Samples, const int16_t* Input, Byte* Output, Cardinal* Written);
BE_ERR beDeinitStream(HBE_STREAM Stream, Byte* Output, Cardinal* Written);
BE_ERR beCloseStream(HBE_STREAM Stream);
void beVersion(BE_VERSION* Version);

struct TLameEntries {
  decltype(&beInitStream) InitStream = nullptr;
  decltype(&beEncodeChunk) EncodeChunk = nullptr;
  decltype(&beDeinitStream) DeinitStream = nullptr;
  decltype(&beCloseStream) CloseStream = nullptr;
  decltype(&beVersion) Version = nullptr;
};
// The bound entries (the table itself, so that a test can replace one).
TLameEntries& LameEntries();
// Binds the entries on the first call; true when the four encoding entries
// are bound.
bool LoadLameDLL();
