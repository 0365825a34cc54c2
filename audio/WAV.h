// The in-memory audio sample: interleaved frames of one or two channels in
// 16-bit integer or 32-bit float, with loop, regions and markers, sampler
// metadata, format conversions, raw access, copying, levels and rate, time
// and tempo conversions.
#pragma once
#include <climits>
#include <cstdint>
#include <vector>
#include "vcl/Stream.h"
#include "vcl/SysObject.h"
#include "vcl/SysTypes.h"
#include "win/WinTypes.h"

// Sample formats.
enum : Byte {
  sfInt16 = 0,
  sfFloat32 = 1,
  sfFloat64 = 2,  // a name and a size only; no routine converts it
};

extern const Byte SampleFormatBytes[3];
extern const Byte SampleFormatShift[3];
extern const char* const SampleFormatNames[3];
// Index 1 "mono", 2 "stereo".
const char* ChannelText(Integer Channels);

// The end value of a marker.
constexpr Integer MarkerEnd = INT_MAX;

// Region types; bit n of a type mask selects type n.
enum : Byte {
  rtLoop = 0,
  rtRegion = 1,
  rtBeat = 2,
  rtDownbeat = 3,
  rtTrack = 4,
  rtIndex = 5,
  rtWaveScan = 6,
  rtNone = 7,
};
constexpr Byte AllRegionTypes = 255;
// Purpose identifiers of the types in WAV "ltxt" chunks.
extern const char RegionPurposeIds[8][5];

struct TWAVRegion {
  // Provided, so that new records are not zero-filled before their fields
  // are set (files can hold a great many).
  TWAVRegion() {}
  // A marker at AStart with its cue id and texts (nullptr: none).
  TWAVRegion(Integer AStart, Integer ACueId, const char* AName, size_t ANameLength, const char* ANote,
             size_t ANoteLength)
      : Start(AStart), Name(AName ? AnsiString(AName, ANameLength) : AnsiString()),
        Note(ANote ? AnsiString(ANote, ANoteLength) : AnsiString()), CueId(ACueId) {}

  Integer Start = -1;
  Integer End = MarkerEnd;
  AnsiString Name;
  AnsiString Note;
  Double BeatPosition = -1.0;
  Integer TriggerNote = -1;
  Byte RegionType = rtBeat;
  Integer CueId = INT_MAX;

  bool IsMarker() const { return End == MarkerEnd; }
};
typedef std::vector<TWAVRegion> TWAVRegions;

void InitRegion(TWAVRegion& Region);

// One level of the waveform overview: the min and max of each block of
// BlockSize frames at half scale (full scale +-1.0 is +-16384, so float
// data up to +-2.0 fits; 16-bit values are halved).
struct TWAVMipMap {
  std::vector<int16_t> MinValues;
  std::vector<int16_t> MaxValues;
  Integer BlockSize = 0;
  Byte ChannelMode = 0;
  Integer BlockCount = 0;
  Integer BuiltLength = 0;
};
typedef std::vector<TWAVMipMap> TWAVMipMaps;

// Channel modes of the overview; mono samples always use their one channel.
enum : Byte {
  cmLeft = 0,
  cmRight = 1,
  cmBoth = 0x80,
};
// A min/max pair in overview scale: the minimum in the low 16 bits, the
// maximum in the high 16 bits. EmptyMinMax merges to the other pair.
typedef uint32_t TMinMax;
constexpr TMinMax EmptyMinMax = 0x80007FFFu;
inline TMinMax PackMinMax(int16_t Min, int16_t Max) { return (uint16_t)Min | ((TMinMax)(uint16_t)Max << 16); }
inline int16_t MinOf(TMinMax P) { return (int16_t)(P & 0xFFFF); }
inline int16_t MaxOf(TMinMax P) { return (int16_t)(P >> 16); }
// Keeps the smaller minimum and the larger maximum.
void MergeMinMax(TMinMax& Packed, TMinMax New);

// A view through which frames of a memory-mapped sample are read; for a
// resident sample FrameBase is the sample's data.
struct TMappedWindow {
  Integer FileOffset = 0;
  Integer Size = 0;
  void* ViewBase = nullptr;
  Byte* FrameBase = nullptr;
};

class TWAVStreaming;
class TWAVSample;
struct TStereoGainMatrix;

// The format record of a sample for writing (the wave format layout).
struct TWaveFormatRecord {
  Word FormatTag;
  Word Channels;
  Cardinal SamplesPerSec;
  Cardinal AvgBytesPerSec;
  Word BlockAlign;
  Word BitsPerSample;
  Word ExtraSize;
};

// Flag bits of AssignSample.
enum : Integer {
  asFileName = 0x001,
  asTexts = 0x002,
  asSampleRate = 0x004,
  asLoop = 0x008,
  asRegions = 0x010,
  asTempo = 0x020,
  asPitch = 0x040,
  asLoadSettings = 0x080,
  asAllProperties = 0x1FF,  // every property, no data
  asCopyData = 0x200,
  asMoveData = 0x400,
  asLoopMode = 0x800,
};

// Flag bits of MatchFormat.
enum : Integer {
  mfChannels = 0x1,
  mfFormat = 0x2,
  mfRate = 0x4,
};

// Module-wide load settings (their defaults; nothing changes them).
struct TWAVLoadSettings {
  Byte ReadSmplPitch = 1;
  Byte ReadAcidLoop = 1;
  Byte MapLongFiles = 0;
  Byte AllowedChannels = (1 << 1) | (1 << 2);  // bit n: n channels allowed
  Byte AllowedFormats = (1 << sfInt16) | (1 << sfFloat32);
};
extern TWAVLoadSettings WAVLoadSettings;

// Converts Frames frames between formats 0 and 1 and one or two channels.
// Dest is allocated (new Byte[]) when nil. 16-bit in is value / 32768; out is
// round(value x 32767) after clipping to +-1 (Normalize first scales the
// data down by its peak when that is above 1). Raises EOutOfMemory when
// the block cannot be allocated, EConvertError for an unsupported format.
void ConvertSampleFormat(const void* Source, void*& Dest, Integer Frames, Integer SrcChannels, Integer DstChannels,
                         Byte SrcFormat, Byte DstFormat, bool Normalize);
bool TryConvertSampleFormat(const void* Source, void*& Dest, Integer Frames, Integer SrcChannels,
                            Integer DstChannels, Byte SrcFormat, Byte DstFormat, bool Normalize);

// Float data read from a file can hold NaN or infinite values; every read
// takes them as 0. FiniteFloats: none of the Count values is NaN or
// infinite. ZeroNonFiniteFloats sets those that are to 0. The values need
// not be aligned (a file's data can start at any byte).
bool FiniteFloats(const void* Values, intptr_t Count);
void ZeroNonFiniteFloats(void* Values, intptr_t Count);

// Mapped windows (the memory-mapped path reads through them).
void ClearMappedWindow(TMappedWindow& Window);
void ReleaseMappedWindow(TMappedWindow& Window);
void* MapSampleWindow(TMappedWindow& Window, TWAVSample* Sample, Integer First, Integer Last);
void* WindowFramePtr(const TWAVSample* Sample, const TMappedWindow& Window, Integer Frame);
// The allocation granularity of file views (read at start).
void InitMappingGranularity();
Integer MappingGranularity();
// One value of a frame through Window: a float as stored (0 when it is not
// finite), 16-bit x 2^-15; 0 when the frame cannot be mapped or its file
// was cut.
Single ReadMappedValue(TWAVSample* Sample, TMappedWindow& Window, Integer Frame, Integer Channel);
// Frames First..Last converted into Buffer (allocated when nil); nothing when
// the range cannot be mapped.
void ReadMappedFrames(TWAVSample* Sample, TMappedWindow& Window, void*& Buffer, Integer First, Integer Last,
                      Integer AChannels, Byte AFormat);
// Clamps From..To into the sample; false when nothing of it is inside.
bool ClampInside(const TWAVSample* S, Integer& From, Integer& To);
// Min and max of Count frames from First in overview scale, read through the
// sample's View; frames that cannot be mapped count as silence.
void ScanBlockMinMax(TWAVSample* Sample, Integer First, Integer Count, Byte ChannelMode, TMinMax& MinMax);

class TWAVSample : public TObject {
 public:
  TWAVSample();
  TWAVSample(Integer AChannels, Byte AFormat, Integer ALength, bool ZeroFill);
  TWAVSample(TWAVSample* Source, bool WithData);
  ~TWAVSample() override;
  TWAVSample(const TWAVSample&) = delete;
  TWAVSample& operator=(const TWAVSample&) = delete;

  // Virtual operations.
  virtual TWaveFormatRecord GetWaveFormat();
  // The ExtraSize bytes that follow GetWaveFormat's record, or nil (zeros).
  virtual const Byte* GetWaveFormatExtra() { return nullptr; }
  virtual void WriteRawRange(TStream* Stream, Integer First, Integer Last);
  virtual void Validate();

  Byte Channels = 2;
  Byte SampleFormat = sfInt16;
  Integer FrameShift = 2;
  Double SampleRate = 44100;
  Byte* Data = nullptr;
  Integer Length = 0;
  String FileName;
  HANDLE MapHandle = 0;
  Integer MapDataOffset = 0;
  // The sample's own reads of mapped frames go through it (also from const
  // readers such as GetValue).
  mutable TMappedWindow View;
  TWAVStreaming* Streaming = nullptr;
  bool MapFile = false;
  bool ReadRegions = true;
  bool ReadSlices = false;
  String Title;
  String Comment;
  TWAVRegions Regions;
  TWAVRegion Loop;
  bool PingPong = false;
  bool LoopOn = true;
  bool RegionsFixed = true;
  // Selection shown by the views (start -1: none; end MarkerEnd: a point).
  Integer SelStart = -1, SelEnd = -1;
  Double FineTune = 0;
  Integer RootNote = 60;
  Integer KeyLow = 0, KeyHigh = 127;
  Integer VelocityLow = 0, VelocityHigh = 127;
  Double Tempo = 0;
  bool TempoSet = false;   // the tempo has been set
  bool TempoSync = false;  // rhythmic content: the editor counts its time in beats
  bool NoStretch = false;
  bool IsLoop = false;
  TWAVMipMaps MipMaps;

  // Lifetime and data block.
  void ResetSample(bool ResetLoadSettings);
  void FreeData(bool ClearLength);
  bool SetLength(Integer Frames, bool ZeroFill);
  // Takes ownership of Buffer (allocated with new Byte[]).
  void SetData(Byte* Buffer, Integer Frames);
  void DetachData();
  void DataChanged(bool KeepOverview);
  void FreeMipMaps();
  static Integer MaxFrames(Integer Shift) { return 0x7FFEFFFF >> Shift; }

  // Format.
  void SetFormat(Integer AChannels, Byte AFormat);
  Integer FrameBytes() const { return 1 << FrameShift; }
  Integer BytesPerSample() const { return SampleFormatBytes[SampleFormat]; }
  Integer DataBytes() const { return Length << FrameShift; }
  bool IsEmpty() const { return Length < 1; }
  bool IsResident() const { return MapHandle == 0; }
  void ChangeFormat(Integer AChannels, Byte AFormat, bool NeverLower, bool Normalize);
  void ConformToLoadSettings(bool Normalize);
  void MatchFormat(TWAVSample* Other, Integer Flags);

  // Memory-mapped state.
  bool MakeResident();
  bool EnsureResident() { return MakeResident(); }
  void CloseMapping();
  void AttachStreaming();
  void DetachStreaming();
  // AssignSample of a mapped source: a duplicate of its mapping handle (the
  // read-ahead is attached once the properties are copied).
  bool ShareMapping(TWAVSample* Source);

  // Data access. Reads of a mapped sample go through the mapping (View, or
  // a local window for ranges); writes make the sample resident first.
  Byte* FramePtr(Integer Frame) const { return Data + ((intptr_t)Frame << FrameShift); }
  Single GetValue(Integer Frame, Integer Channel) const;
  void SetValue(Integer Frame, Integer Channel, Single Value);
  // Frames First..Last; Copied tells that the block is new (delete[] it).
  Byte* GetFramesPtr(Integer First, Integer Last, bool& Copied);
  void ReadFramesAs(void*& Buffer, Integer First, Integer Last, Integer AChannels, Byte AFormat);
  void ReadChannels(void* const* Buffers, Integer First, Integer Last);
  void WriteChannels(const void* const* Buffers, Integer First, Integer Last);
  void Write24BitRange(TStream* Stream, Integer First, Integer Last);
  void ClampFrame(Integer& Frame) const;
  void ClampRange(Integer& First, Integer& Last) const;
  bool IsValidFrame(Integer Frame) const { return Frame >= 0 && Frame <= Length - 1; }

  // Copying.
  void AssignSample(TWAVSample* Source, Integer Flags);

  // Names and levels.
  void GetDisplayName(String& Text) const;
  void GetSampleDescription(Integer Kind, String& Text) const;
  Single GetFramePeak(Integer Frame) const;
  Single GetPeak(Integer First, Integer Last);
  Double GetRMS(Integer First, Integer Last);
  bool IsEffectivelyMono() const;

  // Rate, time and tempo.
  void SetSampleRate(Integer QualityStep, Double Rate);
  void ChangeSampleRate(Integer QualityStep, void* Target, Double Ratio);
  void ScalePositions(Double Ratio);
  Double MsToFrames(Double Ms) const { return Ms * SampleRate / 1000.0; }
  Double FramesToMs(Double Frames) const { return Frames * 1000.0 / SampleRate; }
  Double BeatsToFrames(Double Beats, Double FallbackTempo) const;
  Double FramesToBeats(Double Frames, Double FallbackTempo) const;
  void CalcTempoOrBeats(Double& Beats, Double& ATempo, Double Frames) const;
  void SetTempoFromBeats(Double Beats);
  void ResolveTempo();
  Double GetRootPeriod() const;

  // Loop, regions and markers.
  void SetLoop(Integer Start, Integer End);
  TWAVRegion* GetRegion(Integer Index);
  bool IsValidRegionIndex(Integer Index) const;
  Integer RegionCount() const { return (Integer)Regions.size(); }
  Integer AddRegion(const AnsiString& Name, Integer Start, Integer End);
  void DeleteRegion(Integer Index);
  void ClearRegions(Byte TypeMask);
  void ClearRegionsInRange(Integer First, Integer Last, Byte TypeMask);
  Integer GetRegionEnd(Integer Index) const;
  void GetRegionName(Integer Index, String& Text) const;
  Integer FindRegion(Integer Start, Integer End, Byte TypeMask, AnsiString& Name) const;
  Integer FindRegionAtPos(Integer Position, Byte TypeMask) const;
  bool IsRegionDuplicate(Integer Index) const;
  bool IsSliced() const { return Regions.size() > 3; }
  Integer GetRegionBaseNote() const;
  Integer GetRegionNote(Integer Index) const;
  Integer GetDownbeatIndex() const;
  Integer GetDownbeat() const;
  void SetDownbeat(Integer Position);
  void SortRegions(Integer& Index);
  void SortRegions() {
    Integer i = -1;
    SortRegions(i);
  }
  Integer ValidateRegions(bool FixMarkerEnds, bool RemoveDuplicates, Byte Mask);

  // Editing (frame ranges are inclusive).
  void MoveFrames(Integer Position, Integer Count, bool ZeroFill);
  void DeleteRange(Integer From, Integer To, bool Cut);
  void CropRange(Integer From, Integer To);
  void TrimRange(Integer& First, Integer& Last, Single Threshold);
  void InsertSilence(Integer From, Integer To);
  void SilenceRange(Integer From, Integer To);
  void FillNoise(Integer From, Integer To, bool Gaussian, Single Level, Integer Seed);
  void CopyToClipboard(Integer From, Integer To);
  Integer PasteFromClipboard();
  static bool CanPaste();
  void PasteSample(TWAVSample* Source, Integer SourceStart, Integer& Position, Integer& End, Integer Mode,
                   bool WithRegions);
  void PasteWholeSample(TWAVSample* Source, Integer& Position, Integer& End, Integer Mode);
  void ReverseRange(Integer From, Integer To);
  void InvertPolarity(Integer From, Integer To);
  void SwapChannels(Integer From, Integer To);
  void KeepChannel(Integer From, Integer To, Integer Channel);
  Integer SnapToZeroCrossing(Integer Position, Integer From, Integer To);
  Integer SnapToNearestZeroCrossing(Integer Position) { return SnapToZeroCrossing(Position, -1, -1); }
  // Each position := SnapToNearestZeroCrossing of it; faster for many
  // positions in order.
  void SnapToNearestZeroCrossings(std::vector<Integer>& Positions);

  // Processing (inclusive frame ranges, held to the sample; the data becomes
  // float except for NormalizeRange without ToFloat).
  void RemoveDCOffset(Integer From, Integer To);
  // Answers the level measured before scaling.
  Single NormalizeRange(Integer From, Integer To, Single Target, bool OnlyIfAbove, bool UseRMS, bool ToFloat);
  // Rotates the phase of all frequencies by the one angle that lowers the
  // peak most; answers the peak reached (with Normalize the improvement).
  Single MinimizePeakByPhase(Integer From, Integer To, bool Normalize);
  void AmplifyRange(Integer From, Integer To, Single Gain);
  // Gains: one per frame of From..To; a negative From skips its head.
  void ApplyGainCurve(Integer From, Integer To, const Single* Gains);
  void ApplyChannelGains(Integer From, Integer To, const TStereoGainMatrix& Matrix);
  // Answers the new index of the range's last frame after deletions.
  Integer GateSilence(Integer From, Integer To, Single Threshold, Integer MinGap, bool Split, bool TrimOnly);
  void FadeRange(Integer From, Integer To, Single StartLevel, Single EndLevel, Integer Curve, Single Tension);
  // Curve (low byte): 0, 1 smoother modes, 2 linear, 3 exponential, 4 raised
  // cosine; bit $100: a range of at most 50 ms uses the raised cosine.
  void MixSample(TWAVSample* Source, Integer SourceOffset, Integer From, Integer To, Single StartLevel,
                 Single EndLevel, Integer Curve, Single Tension);
  void DeclickEdge(Integer From, Integer To, bool AtEnd, Single LengthFactor);

  // Waveform overview. A level stays valid until a level of another block
  // size or mode is added or the overview is freed.
  TWAVMipMap* GetMipMap(Integer BlockSize, Byte ChannelMode);
  // Merges the min and max of Count frames from Start into MinMax; with a
  // Level its whole blocks come from the overview (RoundOut: only blocks).
  void GetMinMax(Integer Start, Integer Count, Byte ChannelMode, TMinMax& MinMax, TWAVMipMap* Level, bool RoundOut);
};
