// The codecs behind the Audio Compression Manager's drivers: each turns
// blocks of its format into 16-bit PCM of the same rate and channels, and
// back. Formats are checked against their extra bytes and block align
// before any data is touched.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "win/WinACM.h"

#define WAVE_FORMAT_ADPCM 0x0002
#define WAVE_FORMAT_ALAW 0x0006
#define WAVE_FORMAT_MULAW 0x0007
#define WAVE_FORMAT_IMA_ADPCM 0x0011
#define WAVE_FORMAT_GSM610 0x0031
#define WAVE_FORMAT_MPEGLAYER3 0x0055

namespace orbit::acm {

struct TCodecFormat {
  WORD Tag = 0;
  int Channels = 0;
  DWORD Rate = 0;
  int BlockAlign = 0;       // bytes per block
  int FramesPerBlock = 0;   // frames a block holds
  std::vector<int16_t> Coefs;  // MS ADPCM: coefficient pairs
};

// Reads at most 18 + cbSize bytes of Format; false for a format that no
// codec takes or whose fields do not fit together.
bool ParseCodecFormat(const WAVEFORMATEX* Format, TCodecFormat& Out);
bool IsCodecTag(WORD Tag);

class TCodecState {
 public:
  virtual ~TCodecState() = default;
  // One block of Format.BlockAlign bytes into FramesPerBlock frames.
  virtual void Decode(const uint8_t* In, int16_t* Out) = 0;
  // FramesPerBlock frames into one block.
  virtual void Encode(const int16_t* In, uint8_t* Out) = 0;
};
std::unique_ptr<TCodecState> NewCodecState(const TCodecFormat& Format);

// MPEG Layer-3, decoding only: a stream of frames with no fixed block. Feed
// hands in encoded bytes; Read takes up to Bytes of 16-bit PCM out.
class TStreamDecoder {
 public:
  virtual ~TStreamDecoder() = default;
  virtual bool Feed(const uint8_t* In, size_t Bytes) = 0;
  virtual size_t Read(uint8_t* Out, size_t Bytes) = 0;
};
std::unique_ptr<TStreamDecoder> NewStreamDecoder(const TCodecFormat& Format);
// The PCM bytes that Bytes of encoded Layer-3 data give at most.
uint64_t StreamDecodedBound(const TCodecFormat& Format, uint64_t Bytes);

// The complete format record a codec suggests for 16-bit PCM of Channels
// and Rate (extra bytes included); empty when the codec cannot encode it.
std::vector<uint8_t> SuggestCodecFormat(WORD Tag, int Channels, DWORD Rate);

}  // namespace orbit::acm
