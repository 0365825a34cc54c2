// The resampler: reads a sample at an arbitrary, fractional and possibly
// changing speed into 32-bit float frames, with linear, 6-point polynomial
// or windowed-sinc interpolation, a played or looped range, mapped windows
// for memory-mapped samples and, optionally, the time-stretching library's
// resample source.
#pragma once
#include <vector>

#include "audio/WAV.h"
#include "ext/elastique/ElastiqueSlots.h"
#include "foundation/AllTools.h"

class TResampler;
// Kernels: Count frames into Dest (one float per channel of the data), from
// the resampler's SourcePointers and the fractions in its Positions.
typedef void (*TResampleKernel)(TResampler* R, Single* Dest, Integer Count);

// Bytes of the per-block arrays per output frame: a position, a pointer and
// 64 bytes of kernel scratch.
constexpr Integer ResampleWorkBytesPerFrame = (Integer)(sizeof(Double) + sizeof(void*) + 64);

class TResampler : public TElastiqueResampleSourceInputProvider {
 public:
  TResampler();
  virtual ~TResampler();
  TResampler(const TResampler&) = delete;
  TResampler& operator=(const TResampler&) = delete;

  Double Position = 0;
  Double Ratio = 1;
  Integer ElastiqueMode = 0;  // > 0: render through the library's resample source
  Byte* Data = nullptr;
  Integer FrameShift = 0;
  Integer First = 0, RangeEnd = 0;
  Integer LoopStart = 0, LoopEnd = 0;
  Integer LoopPasses = 0;
  bool Loop = false;
  bool PlainCopy = false;
  bool ZeroOutside = false;    // taps outside the range read 0
  bool RenderPastEnd = false;  // keep writing after a non-looped range ends
  TWAVSample* Sample = nullptr;
  TMappedWindow MappedWindow;
  Byte Channels = 1, Format = sfInt16;
  TGrowBuffer WorkBuffer;
  void* Target = nullptr;  // second 32-bit field: the output rate
  Integer LowSafe = 0, HighSafe = 0, FastLow = 0, FastHigh = 0;
  bool AntiAlias = true;
  Integer Taps = 0, BaseTaps = 0;
  TResampleKernel Kernel = nullptr;
  IElastiqueResampleSource* ResampleSource = nullptr;
  Integer ExtraFrames = 0;
  Byte* Gather = nullptr;
  Byte* GatherCentre = nullptr;
  Integer GatherCapacity = 0;
  Double WindowStep = 0;
  Double SincStep = 0;
  Double SincRecurrence = 0, WindowRecurrence = 0;
  Double* Positions = nullptr;
  Byte** SourcePointers = nullptr;
  Byte* KernelScratch = nullptr;

  void SetQuality(Integer ATaps);
  // Negative arguments select the defaults.
  void SetSource(TWAVSample* ASample, bool ALoop, Integer AFirst, Integer ALast, Integer ALoopStart,
                 Integer ALoopEnd);
  void SetFormat(Integer AChannels, Integer AFormat);
  void SetRatio(Double ARatio);
  void Advance(Double Frames);
  // Each answers the frames written. Data of the 64-bit float format
  // renders nothing.
  Integer Render(Single* Dest, Integer Count, bool StereoOut);
  Integer RenderSample(Single* Dest, Integer Count, bool StereoOut);
  // Positions holds one absolute source position per frame (see ReserveBlock).
  Integer RenderAtPositions(Single* Dest, Integer Count, bool StereoOut);
  // Reserves the per-block arrays for Count frames and points Positions,
  // SourcePointers and KernelScratch into them.
  void ReserveBlock(Integer Count);

  void ProvideInput(Int64 APosition, Integer Count, Single* const* ChannelBuffers) override;

  // The short sinc kernels' table for the taps in use (cos and sin of
  // SincStep j and WindowStep j, then j; Padded values each, 16-byte
  // aligned), rebuilt when the taps or the step change.
  const Single* SincTable(Integer Padded);

 private:
  std::vector<Single> SincTableData;
  std::vector<Byte> FiniteWindow;  // a copy of frames holding non-finite floats, with those as 0
  size_t SincTableOffset = 0;
  Integer SincTableTaps = 0;
  Double SincTableStep = 0;

  void SetTaps(Integer ATaps);
  // Base (a frame pointer base) when frames A..B are all finite; else the
  // base of a copy of them in which the others are 0.
  Byte* FiniteFrames(Byte* Base, Integer A, Integer B);
  void UpdateBounds();
  void GatherTaps(Integer Frame);
  void CreateSource();
  void ReleaseSource();
  Integer RenderSource(Single* Dest, Integer Count, bool StereoOut);
  bool FastBlock(Integer Remaining) const;
  void RunKernel(Single* Dest, Integer Start, Integer Count);
};

// The kernels, by kind, channel count and format.
void InterpLinearMono16(TResampler* R, Single* Dest, Integer Count);
void InterpLinearMonoF(TResampler* R, Single* Dest, Integer Count);
void InterpLinearStereo16(TResampler* R, Single* Dest, Integer Count);
void InterpLinearStereoF(TResampler* R, Single* Dest, Integer Count);
void InterpPoly6Mono16(TResampler* R, Single* Dest, Integer Count);
void InterpPoly6MonoF(TResampler* R, Single* Dest, Integer Count);
void InterpPoly6Stereo16(TResampler* R, Single* Dest, Integer Count);
void InterpPoly6StereoF(TResampler* R, Single* Dest, Integer Count);
void InterpSincMono16(TResampler* R, Single* Dest, Integer Count);
void InterpSincMonoF(TResampler* R, Single* Dest, Integer Count);
void InterpSincStereo16(TResampler* R, Single* Dest, Integer Count);
void InterpSincStereoF(TResampler* R, Single* Dest, Integer Count);
