// The WavPack library's C interface as an entry table, with a decoding and
// an encoding context over platform streams. The table is filled from the
// linked libwavpack on first use; every call checks its entry first.
#pragma once
#include <wavpack/wavpack.h>

#include "vcl/Stream.h"
#include "vcl/SysObject.h"
#include "vcl/SysTypes.h"

class EWavpackException : public Exception {
  using Exception::Exception;
};

// The library's name in the "not loaded" message.
extern const char* const WavpackLibraryName;

struct TWavpackEntries {
  decltype(&WavpackOpenFileInputEx) OpenFileInputEx = nullptr;
  decltype(&WavpackGetMode) GetMode = nullptr;
  decltype(&WavpackGetReducedChannels) GetReducedChannels = nullptr;
  decltype(&WavpackGetNumChannels) GetNumChannels = nullptr;
  decltype(&WavpackGetSampleRate) GetSampleRate = nullptr;
  decltype(&WavpackGetBitsPerSample) GetBitsPerSample = nullptr;
  decltype(&WavpackGetBytesPerSample) GetBytesPerSample = nullptr;
  decltype(&WavpackGetNumSamples) GetNumSamples = nullptr;
  decltype(&WavpackUnpackSamples) UnpackSamples = nullptr;
  decltype(&WavpackSeekTrailingWrapper) SeekTrailingWrapper = nullptr;
  decltype(&WavpackGetWrapperBytes) GetWrapperBytes = nullptr;
  decltype(&WavpackGetWrapperData) GetWrapperData = nullptr;
  decltype(&WavpackFreeWrapper) FreeWrapper = nullptr;
  decltype(&WavpackCloseFile) CloseFile = nullptr;
  decltype(&WavpackOpenFileOutput) OpenFileOutput = nullptr;
  decltype(&WavpackSetConfiguration) SetConfiguration = nullptr;
  decltype(&WavpackPackInit) PackInit = nullptr;
  decltype(&WavpackPackSamples) PackSamples = nullptr;
  decltype(&WavpackFlushSamples) FlushSamples = nullptr;
  decltype(&WavpackAddWrapper) AddWrapper = nullptr;
};

// The bound entries (the table itself, so that a test can clear one) and
// the loaded flag.
TWavpackEntries& WavpackEntries();
extern bool WavpackLoaded;
// Fills the table once; true when the library is there.
bool LoadWavPackDLL();
// Empties the table (the next LoadWavPackDLL fills it again).
void UnloadWavPackDLL();
// Raises the "not loaded" or the "not found" exception.
void CheckWavpackEntry(const void* Entry, const char* Name);

// The stream callbacks handed to the library, the stream as its id.
extern WavpackStreamReader WavpackStreamCallbacks;
int WavpackBlockOutputToStream(void* Id, void* Data, int32_t Count);

class TWavpackDecoder : public TObject {
 public:
  TWavpackDecoder(TStream* AStream, TStream* ACorrectionStream, Integer Flags, Integer NormOffset);
  ~TWavpackDecoder() override;
  TWavpackDecoder(const TWavpackDecoder&) = delete;
  TWavpackDecoder& operator=(const TWavpackDecoder&) = delete;

  Integer GetMode();
  Integer GetReducedChannels();
  Integer GetNumChannels();
  Cardinal GetSampleRate();
  Integer GetBitsPerSample();
  Integer GetBytesPerSample();
  Cardinal GetNumSamples();
  // Frames unpacked into Buffer as interleaved 32-bit integers.
  Cardinal UnpackSamples(int32_t* Buffer, Cardinal Count);
  void GetWrapper(const Byte*& Data, Cardinal& Size, bool SeekTrailing);
  void FreeWrapper();

 private:
  TStream* FStream;
  TStream* FCorrectionStream = nullptr;
  WavpackContext* FContext = nullptr;
};

class TWavpackEncoder : public TObject {
 public:
  TWavpackEncoder(TStream* AStream, TStream* ACorrectionStream);
  ~TWavpackEncoder() override;
  TWavpackEncoder(const TWavpackEncoder&) = delete;
  TWavpackEncoder& operator=(const TWavpackEncoder&) = delete;

  void SetBitrate(Single Value) { FConfig.bitrate = Value; }
  void SetBitsPerSample(Integer Value) { FConfig.bits_per_sample = Value; }
  void SetBytesPerSample(Integer Value) { FConfig.bytes_per_sample = Value; }
  void SetFlags(Integer Value) { FConfig.flags = Value; }
  void SetNumChannels(Integer Value) { FConfig.num_channels = Value; }
  void SetFloatNormExp(Integer Value) { FConfig.float_norm_exp = Value; }
  void SetSampleRate(Integer Value) { FConfig.sample_rate = Value; }
  void SetChannelMask(Integer Value) { FConfig.channel_mask = Value; }
  const WavpackConfig& Config() const { return FConfig; }

  bool Init(Cardinal TotalFrames);
  bool PackSamples(int32_t* Buffer, Cardinal Count);
  bool FlushSamples();
  bool AddWrapper(const void* Data, Cardinal Size);

 private:
  TStream* FStream;
  TStream* FCorrectionStream = nullptr;
  WavpackContext* FContext = nullptr;
  WavpackConfig FConfig{};
};
