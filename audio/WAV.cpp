/*
 * Keeps one sample's frames, either in an owned block or as a file mapping, and converts, copies,
 * measures and resamples them. SetFormat derives FrameShift, and the byte offsets and sizes follow
 * from it, so the format has to be set before memory is allocated. Code that needs the frames in
 * memory calls MakeResident first, and code that replaces or rewrites them ends with DataChanged,
 * which drops the mip maps and the mapped View. Long mapped ranges are walked window by window.
 * Format changes run through 32-bit float and build the new block before the old one is released.
 */
#include "audio/WAV.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "audio/dsp/DSP_FFT.h"
#include "audio/dsp/DSP_FFTFilter.h"
#include "audio/dsp/DSP_IPP.h"
#include "audio/dsp/DSP_Resample.h"
#include "audio/dsp/SoundProcs.h"
#include "audio/dsp/SoundProcs_Renderer.h"
#include "foundation/AllTools.h"
#include "vcl/SysUtils.h"
#include "win/WinMMap.h"
#include "win/WinSync.h"

// Bytes per value, indexed by sample format. The shift table below must stay its base-2 logarithm:
// blocks are sized from this one in ConvertSampleFormat and addressed through the shifts.
const Byte SampleFormatBytes[3] = {2, 4, 8};
const Byte SampleFormatShift[3] = {1, 2, 3};
const char* const SampleFormatNames[3] = {"16Bit int", "32Bit float", "64Bit float"};

const char* ChannelText(Integer Channels) {
  if (Channels == 1) return "mono";
  if (Channels == 2) return "stereo";
  return "";
}

TWAVLoadSettings WAVLoadSettings;

namespace {

// Bounds how much of a mapped file is viewed at once; for 16-bit stereo a full window is 262144
// bytes.
constexpr Integer WindowFrames = 65536;

// A block of Count values of T, or nil when it cannot be had.
template <typename T>
std::unique_ptr<T[]> TryAlloc(size_t Count) {
  // A count of zero still allocates one value, so a null result means failure and nothing else.
  // The values are not initialised.
  return std::unique_ptr<T[]>(new (std::nothrow) T[Count ? Count : 1]);
}

// A sample can be labelled 64-bit float, but the conversions accept only the two smaller formats.
bool ConvertibleFormat(Byte Format) { return Format == sfInt16 || Format == sfFloat32; }
bool ConvertibleChannels(Integer Channels) { return Channels == 1 || Channels == 2; }

// Each value into both channels: the block as real and imaginary part.
// Without the vector-math library the same work runs in plain loops.
void DuplicateMonoToStereo(const Single* Source, Single* Dest, Integer Frames) {
  if (ippsRealToCplx_32f) {
    ippsRealToCplx_32f(Source, Source, reinterpret_cast<Ipp32fc*>(Dest), Frames);
    return;
  }
  // Frames run from last to first, so in this loop the writes at 2i and 2i+1 never land on a
  // source value still to be read, even if both blocks begin at the same address.
  for (Integer i = Frames - 1; i >= 0; --i) Dest[2 * i] = Dest[2 * i + 1] = Source[i];
}

// 16-bit values times 2^-15.
void Int16ToUnitFloat(const int16_t* Source, Single* Dest, Integer Count) {
  // The scale factor 15 divides by 2^15, the same as the fallback: -32768 becomes -1.0 and 32767
  // just under 1.0.
  if (ippsConvert_16s32f_Sfs)
    ippsConvert_16s32f_Sfs(Source, Dest, Count, 15);
  else
    Int16ToFloat(Source, Dest, Count, 1.0f / 32768.0f);
}

// Scaled by 2^23, rounded to nearest and held to the 24-bit range.
void FloatTo24Bit(const Single* Source, Byte* Dest, Integer Count) {
  if (ippsConvert_32f24s_Sfs) {
    // A negative scale factor multiplies, here by 2^23.
    ippsConvert_32f24s_Sfs(Source, Dest, Count, -23);
    return;
  }
  for (Integer i = 0; i < Count; ++i) {
    // The range is not symmetric: -1.0 reaches -8388608 exactly, while 1.0 gives 8388608 and is
    // held to 8388607. A NaN passes through the clamp and is turned into 0 on the next line,
    // before the integer cast.
    const double v = std::clamp(std::nearbyint((double)Source[i] * 8388608.0), -8388608.0, 8388607.0);
    const int32_t x = std::isnan(v) ? 0 : (int32_t)v;
    // Low byte first, the order WAV data uses; -1 is stored as FF FF FF.
    Dest[3 * i] = (Byte)(x & 0xFF);
    Dest[3 * i + 1] = (Byte)((x >> 8) & 0xFF);
    Dest[3 * i + 2] = (Byte)((x >> 16) & 0xFF);
  }
}

template <typename T>
void MinMaxOf(const T* Data, intptr_t Count, T& Min, T& Max) {
  // The first value seeds both results, so Count must be at least 1. The callers ensure it by
  // clamping their range to at least one frame.
  Min = Max = Data[0];
  for (intptr_t i = 1; i < Count; ++i) Min = std::min(Min, Data[i]), Max = std::max(Max, Data[i]);
}

}  // namespace

// ---- sample conversion ------------------------------------------------------

void ConvertSampleFormat(const void* Source, void*& Dest, Integer Frames, Integer SrcChannels, Integer DstChannels,
                         Byte SrcFormat, Byte DstFormat, bool Normalize) {
  // Dest stays as it was, so a caller that passed null still has null after a call with no frames.
  if (Frames < 1) return;
  if (!ConvertibleFormat(SrcFormat) || !ConvertibleFormat(DstFormat) || !ConvertibleChannels(SrcChannels) ||
      !ConvertibleChannels(DstChannels))
    throw EConvertError("Unsupported sample format");
  const int64_t dstValues = (int64_t)Frames * DstChannels;
  const int64_t dstBytes = dstValues * SampleFormatBytes[DstFormat];
  const int64_t srcValues = (int64_t)Frames * SrcChannels;
  // The counts are handed on as 32-bit integers, and the source may need a float copy of four
  // bytes per value. 300 million stereo frames would need 2.4 billion bytes and are refused before
  // anything is allocated.
  if (dstBytes > INT32_MAX || srcValues * 4 > INT32_MAX) throw EOutOfMemory("Out of memory");

  bool ownDest = false;
  // A null Dest asks for a new block, which the caller then owns and frees with delete[]. A block
  // passed in must already hold dstBytes.
  if (!Dest) {
    Dest = new (std::nothrow) Byte[(size_t)dstBytes];
    if (!Dest) throw EOutOfMemory("Out of memory");
    ownDest = true;
  }
  // Only a block allocated by this call is freed on failure; a caller's own buffer remains the
  // caller's, though Dest may then hold no usable data.
  auto fail = [&]() {
    if (ownDest) {
      delete[] static_cast<Byte*>(Dest);
      Dest = nullptr;
    }
    throw EOutOfMemory("Out of memory");
  };

  // Equal layouts are copied byte for byte, overlap allowed. Normalize has no effect here, so
  // float values beyond 1.0 stay as they are.
  if (SrcFormat == DstFormat && SrcChannels == DstChannels) {
    std::memmove(Dest, Source, (size_t)dstBytes);
    return;
  }

  // Float data with the source's channels.
  std::unique_ptr<Single[]> tmp1, tmp2;
  // f follows the data from step to step, and ownsF tells whether it points to a block that may be
  // overwritten. For a 16-bit source this pointer is replaced before it is read.
  const Single* f = static_cast<const Single*>(Source);
  bool ownsF = false;
  if (SrcFormat == sfInt16) {
    // The direct case needs no temporary block; other 16-bit sources are turned into float first.
    if (DstFormat == sfFloat32 && SrcChannels == DstChannels) {
      Int16ToUnitFloat(static_cast<const int16_t*>(Source), static_cast<Single*>(Dest), (Integer)srcValues);
      return;
    }
    tmp1 = TryAlloc<Single>((size_t)srcValues);
    if (!tmp1) fail();
    Int16ToUnitFloat(static_cast<const int16_t*>(Source), tmp1.get(), (Integer)srcValues);
    f = tmp1.get();
    ownsF = true;
  }

  // Channels change in float. When the target is float the result goes straight into Dest and the
  // work ends here, so whatever passes this block is headed for 16-bit.
  if (SrcChannels != DstChannels) {
    Single* target;
    if (DstFormat == sfFloat32) {
      target = static_cast<Single*>(Dest);
    } else {
      tmp2 = TryAlloc<Single>((size_t)dstValues);
      if (!tmp2) fail();
      target = tmp2.get();
    }
    if (SrcChannels == 2)
      StereoToMonoScaled(f, target, Frames, 0.5f);
    else
      DuplicateMonoToStereo(f, target, Frames);
    if (DstFormat == sfFloat32) return;
    f = target;
    ownsF = true;
  }

  // Float to 16-bit; the data is scaled and clipped in a block of our own.
  Single* w = const_cast<Single*>(f);
  // Reached unowned only for float to 16-bit with equal channels, where f is still the caller's
  // source. Scaling and clipping must not alter that, so they work on a copy.
  if (!ownsF) {
    tmp2 = TryAlloc<Single>((size_t)dstValues);
    if (!tmp2) fail();
    std::memcpy(tmp2.get(), f, (size_t)dstValues * sizeof(Single));
    w = tmp2.get();
  }
  if (Normalize) {
    Single peak;
    PeakOfFloats(w, (Integer)dstValues, peak);
    // Normalizing only lowers the level: a peak of 2.0 halves the data, while a peak of 0.5 leaves
    // it alone.
    if (peak > 1.0f) ScaleMono(w, w, (Integer)dstValues, 1.0f / peak);
  }
  ClampMagnitude(w, (Integer)dstValues, 1.0f);
  // With the values held to -1..1, the factor 32767 keeps both ends inside the 16-bit range.
  FloatToInt16(w, static_cast<int16_t*>(Dest), (Integer)dstValues, 32767.0f);
}

bool TryConvertSampleFormat(const void* Source, void*& Dest, Integer Frames, Integer SrcChannels,
                            Integer DstChannels, Byte SrcFormat, Byte DstFormat, bool Normalize) {
  // Turns a refused format or lack of memory into false; a Dest that came in null is null again
  // then. Fewer than one frame counts as success with Dest untouched.
  try {
    ConvertSampleFormat(Source, Dest, Frames, SrcChannels, DstChannels, SrcFormat, DstFormat, Normalize);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// ---- non-finite floats ------------------------------------------------------

bool FiniteFloats(const void* Values, intptr_t Count) {
  // Values are picked up with memcpy because the address need not be aligned for floats. The scan
  // has no early exit, and a count of zero is finite.
  const Byte* p = static_cast<const Byte*>(Values);
  bool finite = true;
  for (intptr_t i = 0; i < Count; ++i) {
    Single v;
    std::memcpy(&v, p + i * 4, 4);
    finite &= std::isfinite(v);
  }
  return finite;
}

// Works in place on writable memory, so mapped data is copied out before it comes here. NaNs and
// infinities become 0.0, other values keep their bits.
void ZeroNonFiniteFloats(void* Values, intptr_t Count) {
  Byte* p = static_cast<Byte*>(Values);
  for (intptr_t i = 0; i < Count; ++i) {
    Single v;
    std::memcpy(&v, p + i * 4, 4);
    if (!std::isfinite(v)) std::memset(p + i * 4, 0, 4);
  }
}

// ---- mapped windows ---------------------------------------------------------

void ClearMappedWindow(TMappedWindow& Window) { Window = TMappedWindow(); }

// Frame counts from the start of the sample, not of the window, and must lie inside the part that
// is mapped. With 16-bit stereo, frame 100 is 400 bytes past FrameBase.
void* WindowFramePtr(const TWAVSample* Sample, const TMappedWindow& Window, Integer Frame) {
  return Window.FrameBase + ((intptr_t)Frame << Sample->FrameShift);
}

// ---- construction -----------------------------------------------------------

TWAVSample::TWAVSample() {
  ResetSample(true);
  ClearMappedWindow(View);
}

// The format has to come first, because SetLength sizes the block by FrameShift. A failed
// allocation raises nothing here; it shows as a Length of 0.
TWAVSample::TWAVSample(Integer AChannels, Byte AFormat, Integer ALength, bool ZeroFill) {
  ResetSample(true);
  SetFormat(AChannels, AFormat);
  SetLength(ALength, ZeroFill);
}

// Without data the new sample takes the format and properties but stays empty. A null Source gives
// the defaults, and a copy that ran out of memory is left with Length 0, which the caller has to
// check.
TWAVSample::TWAVSample(TWAVSample* Source, bool WithData) {
  ResetSample(true);
  if (!Source) return;
  if (WithData) {
    AssignSample(Source, 0x3FF);
  } else {
    SetFormat(Source->Channels, Source->SampleFormat);
    AssignSample(Source, asAllProperties);
  }
}

TWAVSample::~TWAVSample() { FreeData(false); }

// Returns the sample to an empty 16-bit stereo one at 44100 Hz. The data is released first, since
// the format it was stored in is replaced right after.
void TWAVSample::ResetSample(bool ResetLoadSettings) {
  FreeData(true);
  SetFormat(2, sfInt16);
  InitRegion(Loop);
  Loop.RegionType = rtLoop;
  PingPong = false;
  LoopOn = true;
  Regions.clear();
  RegionsFixed = true;
  FineTune = 0;
  RootNote = 60;
  KeyLow = 0, KeyHigh = 127;
  VelocityLow = 0, VelocityHigh = 127;
  FileName.clear();
  // With false, how the file is to be loaded survives the reset, so a sample can be cleared and
  // loaded again with the same choices.
  if (ResetLoadSettings) {
    MapFile = false;
    ReadRegions = true;
    ReadSlices = false;
  }
  SampleRate = 44100;
  Title.clear();
  Comment.clear();
  Tempo = 0;
  TempoSet = false;
  TempoSync = false;
  NoStretch = false;
  IsLoop = false;
  FreeMipMaps();
}

// With ClearLength false Length keeps its old value although the data is gone, so the caller must
// set it next, as SetLength and SetData do.
void TWAVSample::FreeData(bool ClearLength) {
  CloseMapping();
  delete[] Data;
  Data = nullptr;
  if (ClearLength) Length = 0;
  FreeMipMaps();
  ReleaseMappedWindow(View);
}

// The old contents are lost even when the new block cannot be had. Zero frames is a success that
// leaves Data null.
bool TWAVSample::SetLength(Integer Frames, bool ZeroFill) {
  FreeData(false);
  // Negative counts become 0 and counts beyond the limit are cut, so true can be returned with a
  // Length below the one asked for.
  Frames = std::clamp(Frames, 0, MaxFrames(FrameShift));
  Length = 0;
  if (Frames == 0) return true;
  const size_t bytes = (size_t)Frames << FrameShift;
  Data = new (std::nothrow) Byte[bytes];
  if (!Data) {
    FreeData(true);
    return false;
  }
  // Without ZeroFill the block holds undefined bytes until the caller has written them.
  if (ZeroFill) std::memset(Data, 0, bytes);
  Length = Frames;
  return true;
}

// Takes over Buffer, which must come from new Byte[] because FreeData releases it with delete[].
// Its frames must already be in the sample's current format.
void TWAVSample::SetData(Byte* Buffer, Integer Frames) {
  // Handing back the sample's own block only changes the length; freeing first would destroy the
  // very data being set.
  if (Buffer == Data) {
    Length = Frames;
    DataChanged(false);
    return;
  }
  FreeData(false);
  Data = Buffer;
  Length = Buffer ? Frames : 0;
}

// Lets go of the data without freeing it, for use after another sample has taken the pointers. The
// mip maps and View are left for DataChanged.
void TWAVSample::DetachData() {
  Data = nullptr;
  MapHandle = 0;
  Length = 0;
}

// Has to follow a change to the frames. KeepOverview spares the mip maps, but the mapped window is
// released either way.
void TWAVSample::DataChanged(bool KeepOverview) {
  if (!KeepOverview) FreeMipMaps();
  ReleaseMappedWindow(View);
}

void TWAVSample::FreeMipMaps() { MipMaps.clear(); }

// ---- format -----------------------------------------------------------------

void TWAVSample::SetFormat(Integer AChannels, Byte AFormat) {
  // Only one and two channels exist: the frame size follows from the shift.
  Channels = (Byte)std::clamp<Integer>(AChannels, 1, 2);
  // Formats above the last one are held to it, which keeps the table lookups in range.
  SampleFormat = std::min<Byte>(AFormat, sfFloat64);
  // Stereo adds one to the value's shift: float stereo gives 2 + 2 - 1 = 3, or 8 bytes per frame.
  // Existing data is not converted, so it has to be replaced together with this.
  FrameShift = SampleFormatShift[SampleFormat] + Channels - 1;
}

void TWAVSample::ChangeFormat(Integer AChannels, Byte AFormat, bool NeverLower, bool Normalize) {
  // Relies on the formats being numbered from small to large. A mono float sample asked for 16-bit
  // stereo becomes float stereo.
  if (NeverLower) {
    AChannels = std::max<Integer>(AChannels, Channels);
    AFormat = std::max<Byte>(AFormat, SampleFormat);
  }
  if (AChannels == Channels && AFormat == SampleFormat) return;
  // Data that cannot be brought into memory leaves the format unchanged without an exception.
  if (!MakeResident()) return;
  void* block = nullptr;
  if (Length > 0) {
    // The product is taken in 64 bits so that it cannot wrap before the test. A 64-bit float
    // target may pass it, but ConvertSampleFormat then refuses it; only an empty sample can change
    // to that format.
    if (((int64_t)Length * AChannels * SampleFormatBytes[std::min<Byte>(AFormat, sfFloat64)]) > 0x7FFEFFFF)
      throw EOutOfMemory("Out of memory");
    // An exception here leaves the sample as it was, because the old block is still in place.
    ConvertSampleFormat(Data, block, Length, Channels, AChannels, SampleFormat, AFormat, Normalize);
  }
  const Integer frames = Length;
  delete[] Data;
  Data = static_cast<Byte*>(block);
  SetFormat(AChannels, AFormat);
  Length = Data ? frames : 0;
  DataChanged(false);
}

void TWAVSample::ConformToLoadSettings(bool Normalize) {
  const Byte chans = WAVLoadSettings.AllowedChannels, formats = WAVLoadSettings.AllowedFormats;
  Integer c = Channels;
  Byte f = SampleFormat;
  // The masks hold one bit per channel count or format number. If only bit 1 is set in chans, a
  // stereo sample tests bit 2, finds it clear and becomes mono.
  if (c > 7 || !(chans & (1 << c))) c = (chans & (1 << 2)) ? 2 : 1;
  if (!(formats & (1 << f))) f = (formats & (1 << sfFloat32)) ? sfFloat32 : sfInt16;
  ChangeFormat(c, f, false, Normalize);
}

void TWAVSample::MatchFormat(TWAVSample* Other, Integer Flags) {
  if (!Other || Other == this) return;
  if ((Flags & mfRate) && SampleRate != Other->SampleRate) {
    // Both samples go to the higher rate: 44100 and 48000 give 48000, and the one already there
    // returns from SetSampleRate without resampling.
    const Double rate = std::max(SampleRate, Other->SampleRate);
    ThreadProgressText = "Resampling to " + IntToStr((int64_t)Round(rate)) + "Hz";
    SetSampleRate(9, rate);
    Other->SetSampleRate(9, rate);
  }
  Integer c = Channels, oc = Other->Channels;
  // Read after the rate step, because resampling leaves float data; with mfFormat the other sample
  // then follows to float too.
  Byte f = SampleFormat, of = Other->SampleFormat;
  if (Flags & mfChannels) c = oc = std::max(c, oc);
  if (Flags & mfFormat) f = of = std::max(f, of);
  ChangeFormat(c, f, false, false);
  Other->ChangeFormat(oc, of, false, false);
}

TWaveFormatRecord TWAVSample::GetWaveFormat() {
  TWaveFormatRecord r{};
  const Word bits = SampleFormat == sfInt16 ? 16 : SampleFormat == sfFloat32 ? 32 : 64;
  // Format tag 1 is integer PCM and 3 is IEEE float in a WAV header. 16-bit stereo at 44100 Hz
  // gives a BlockAlign of 4 and 176400 bytes per second.
  r.FormatTag = SampleFormat == sfInt16 ? 1 : 3;
  r.Channels = Channels;
  r.SamplesPerSec = (Cardinal)Round(SampleRate);
  r.BitsPerSample = bits;
  r.BlockAlign = (Word)(Channels * bits / 8);
  r.AvgBytesPerSec = r.SamplesPerSec * r.BlockAlign;
  r.ExtraSize = 0;
  return r;
}

// ---- memory-mapped state ----------------------------------------------------

// MakeResident, CloseMapping and the read-ahead attachment live with the
// memory-mapped data path.

// ---- data access ------------------------------------------------------------

Single TWAVSample::GetValue(Integer Frame, Integer Channel) const {
  if (!Data) {
    // Mapped frames are read through the sample's View; no data reads 0.
    if (!MapHandle) return 0;
    return ReadMappedValue(const_cast<TWAVSample*>(this), View, Frame, Channel);
  }
  // Channels are interleaved, so frame 10, channel 1 of a stereo sample is value 21. Neither index
  // is checked for resident data.
  const intptr_t i = (intptr_t)Frame * Channels + Channel;
  if (SampleFormat == sfInt16) return reinterpret_cast<const int16_t*>(Data)[i] * (1.0f / 32768.0f);
  return reinterpret_cast<const Single*>(Data)[i];
}

void TWAVSample::SetValue(Integer Frame, Integer Channel, Single Value) {
  // Writes into resident data only and checks no range. DataChanged is not called for each value,
  // so the caller does that once after its last write.
  const intptr_t i = (intptr_t)Frame * Channels + Channel;
  if (SampleFormat == sfInt16) {
    // A NaN stores silence instead of an undefined conversion.
    Single v = std::isnan(Value) ? 0.0f : std::nearbyint(Value * 32768.0f);
    // 1.0 scales to 32768, one above the range, and is stored as 32767.
    v = std::clamp(v, -32768.0f, 32767.0f);
    reinterpret_cast<int16_t*>(Data)[i] = (int16_t)(int32_t)v;
  } else {
    reinterpret_cast<Single*>(Data)[i] = Value;
  }
}

Byte* TWAVSample::GetFramesPtr(Integer First, Integer Last, bool& Copied) {
  // Copied decides ownership: when true the caller frees the result with delete[], when false it
  // points into Data and is valid only as long as the data is. A range that runs past the sample
  // gets a copy with silence outside it.
  Copied = false;
  if (Last < First) Last = First;
  if (First >= 0 && Last <= Length - 1 && Data) return FramePtr(First);
  const int64_t frames = (int64_t)Last - First + 1;
  const size_t bytes = (size_t)(frames << FrameShift);
  Byte* block = new Byte[bytes];
  std::memset(block, 0, bytes);
  // The part that exists is placed at its offset from First. For -2..1 the block has four frames:
  // two silent ones, then frames 0 and 1.
  const Integer a = std::max(First, 0), b = std::min(Last, Length - 1);
  if (Data && a <= b) {
    std::memcpy(block + ((int64_t)(a - First) << FrameShift), FramePtr(a), (size_t)(b - a + 1) << FrameShift);
  } else if (MapHandle && a <= b) {
    // A mapped sample is copied through a local window, run by run; a run
    // that cannot be mapped (or whose file was cut) stays silent.
    TMappedWindow w;
    for (Integer f = a; f <= b;) {
      // Added in 64 bits, since f plus a window could pass the integer range near the end of a
      // very long sample.
      const Integer l = (Integer)std::min<int64_t>((int64_t)f + WindowFrames - 1, b);
      Byte* dst = block + ((int64_t)(f - First) << FrameShift);
      const size_t n = (size_t)(l - f + 1) << FrameShift;
      if (const void* p = MapSampleWindow(w, this, f, l)) {
        std::memcpy(dst, p, n);
        // Tested after the copy, because a cut file only shows itself while its pages are being
        // read.
        if (MappedViewFaulted(w.ViewBase)) std::memset(dst, 0, n);
        if (SampleFormat == sfFloat32) ZeroNonFiniteFloats(dst, (intptr_t)(n / 4));
      }
      if (l == b) break;
      f = l + 1;
    }
    ReleaseMappedWindow(w);
  }
  Copied = true;
  return block;
}

void TWAVSample::ReadFramesAs(void*& Buffer, Integer First, Integer Last, Integer AChannels, Byte AFormat) {
  if (Last < First) return;
  bool copied;
  Byte* p = GetFramesPtr(First, Last, copied);
  try {
    // A null Buffer is allocated by the conversion and belongs to the caller afterwards. The
    // source frames may be a temporary copy, hence the release on both the normal and the failing
    // path.
    ConvertSampleFormat(p, Buffer, Last - First + 1, Channels, AChannels, SampleFormat, AFormat, false);
  } catch (...) {
    if (copied) delete[] p;
    throw;
  }
  if (copied) delete[] p;
}

void TWAVSample::ReadChannels(void* const* Buffers, Integer First, Integer Last) {
  if (Last < First) return;
  bool copied;
  Byte* p = GetFramesPtr(First, Last, copied);
  // Buffers must have an entry for each channel, null for one that is not wanted. The values keep
  // the sample's own format, and index 0 of a buffer is frame First.
  const Integer n = Last - First + 1, chans = Channels;
  for (Integer ch = 0; ch < chans; ++ch) {
    if (!Buffers[ch]) continue;
    if (SampleFormat == sfInt16) {
      const int16_t* s = reinterpret_cast<const int16_t*>(p) + ch;
      int16_t* d = static_cast<int16_t*>(Buffers[ch]);
      for (Integer i = 0; i < n; ++i) d[i] = s[(intptr_t)i * chans];
    } else {
      const Single* s = reinterpret_cast<const Single*>(p) + ch;
      Single* d = static_cast<Single*>(Buffers[ch]);
      for (Integer i = 0; i < n; ++i) d[i] = s[(intptr_t)i * chans];
    }
  }
  if (copied) delete[] p;
}

void TWAVSample::WriteChannels(const void* const* Buffers, Integer First, Integer Last) {
  if (IsEmpty() || Last < 0 || First > Length - 1 || Last < First) return;
  // A mapping is never written to; the frames are brought into memory first, and if that fails
  // nothing is written.
  if (!MakeResident()) return;
  // Frames outside the sample are dropped; buffer index i stays frame First + i.
  const Integer a = std::max(First, 0), b = std::min(Last, Length - 1), chans = Channels;
  for (Integer ch = 0; ch < chans; ++ch) {
    if (!Buffers[ch]) continue;
    if (SampleFormat == sfInt16) {
      const int16_t* s = static_cast<const int16_t*>(Buffers[ch]);
      int16_t* d = reinterpret_cast<int16_t*>(Data) + ch;
      // With First at -3 the first three buffer values are skipped, and index 3 lands on frame 0.
      for (Integer f = a; f <= b; ++f) d[(intptr_t)f * chans] = s[f - First];
    } else {
      const Single* s = static_cast<const Single*>(Buffers[ch]);
      Single* d = reinterpret_cast<Single*>(Data) + ch;
      for (Integer f = a; f <= b; ++f) d[(intptr_t)f * chans] = s[f - First];
    }
  }
  DataChanged(false);
}

namespace {

// Frames First..Last of Sample to be written; the stream's write error when
// they cannot be mapped.
const void* WriteWindow(TMappedWindow& Window, TWAVSample* Sample, Integer First, Integer Last) {
  const void* p = MapSampleWindow(Window, Sample, First, Last);
  if (!p) throw EWriteError("Stream write error");
  return p;
}

// The stream's write error when the file under Window was cut while its
// frames were read (they read as zeros then).
void CheckWindow(const TMappedWindow& Window) {
  if (Window.ViewBase && MappedViewFaulted(Window.ViewBase)) throw EWriteError("Stream write error");
}

}  // namespace

void TWAVSample::WriteRawRange(TStream* Stream, Integer First, Integer Last) {
  if (IsEmpty()) return;
  // A range wholly outside the sample collapses onto its nearest end, so at least one frame is
  // written.
  ClampRange(First, Last);
  if (IsResident()) {
    // The windows of resident data lie back to back in Data: one write
    // (large writes let the file system take the data in large pieces).
    if (Data) Stream->WriteBuffer(FramePtr(First), (int32_t)(((int64_t)Last - First + 1) << FrameShift));
    return;
  }
  // A window of its own keeps the writing apart from View, which GetValue uses.
  TMappedWindow w;
  std::vector<Single> finite;
  try {
    for (Integer f = First; f <= Last;) {
      const Integer l = (Integer)std::min<int64_t>((int64_t)f + WindowFrames - 1, Last);
      const void* p = WriteWindow(w, this, f, l);
      const intptr_t values = (intptr_t)(l - f + 1) * Channels;
      // The mapped view is left untouched; only a window that holds NaNs or infinities is copied
      // and cleaned before it is written.
      if (SampleFormat == sfFloat32 && !FiniteFloats(p, values)) {
        finite.resize((size_t)values);
        std::memcpy(finite.data(), p, (size_t)values * sizeof(Single));
        ZeroNonFiniteFloats(finite.data(), values);
        p = finite.data();
      }
      Stream->WriteBuffer(p, (l - f + 1) << FrameShift);
      // Checked after the write, since the write itself is what reads the mapped pages. Zeros may
      // already be in the stream by then, but the exception tells the caller.
      CheckWindow(w);
      // Leaving before the step keeps f from passing the integer range.
      if (l == Last) break;
      f = l + 1;
    }
  } catch (...) {
    ReleaseMappedWindow(w);
    throw;
  }
  ReleaseMappedWindow(w);
}

void TWAVSample::Write24BitRange(TStream* Stream, Integer First, Integer Last) {
  if (IsEmpty()) return;
  ClampRange(First, Last);
  TMappedWindow w;
  std::vector<Single> values;
  std::vector<Byte> out;
  try {
    for (Integer f = First; f <= Last;) {
      const Integer l = (Integer)std::min<int64_t>((int64_t)f + WindowFrames - 1, Last);
      const void* p = WriteWindow(w, this, f, l);
      const Integer n = (l - f + 1) * Channels;
      values.resize((size_t)n);
      if (SampleFormat == sfInt16) {
        // Dividing by 32767 maps the top 16-bit value to 1.0, and so to the 24-bit top 8388607.
        // -32768 comes out slightly below -1.0 and is held to -8388608.
        Int16ToFloat(static_cast<const int16_t*>(p), values.data(), n, 1.0f / 32767.0f);
      } else {
        std::memcpy(values.data(), p, (size_t)n * sizeof(Single));
        ZeroNonFiniteFloats(values.data(), n);
      }
      // The values have been copied out by now, so a cut file is noticed before its zeros reach
      // the stream.
      CheckWindow(w);
      out.resize((size_t)n * 3);
      FloatTo24Bit(values.data(), out.data(), n);
      Stream->WriteBuffer(out.data(), (int32_t)out.size());
      if (l == Last) break;
      f = l + 1;
    }
  } catch (...) {
    ReleaseMappedWindow(w);
    throw;
  }
  ReleaseMappedWindow(w);
}

void TWAVSample::ClampFrame(Integer& Frame) const {
  // The upper bound goes first: in an empty sample it yields -1, which the next line lifts to 0.
  if (Frame > Length - 1) Frame = Length - 1;
  if (Frame < 0) Frame = 0;
}

void TWAVSample::ClampRange(Integer& First, Integer& Last) const {
  ClampFrame(First);
  ClampFrame(Last);
  if (Last < First) Last = First;
}

// ---- copying ----------------------------------------------------------------

void TWAVSample::AssignSample(TWAVSample* Source, Integer Flags) {
  // Assigning a sample to itself would free the data it is about to copy.
  if (!Source || Source == this) return;
  if (Flags & (asCopyData | asMoveData)) {
    FreeData(true);
    SetFormat(Source->Channels, Source->SampleFormat);
    Length = Source->Length;
    // Copying wins when both data flags are given. If memory runs out or the mapping cannot be
    // shared, the sample ends up empty without an exception, and the properties are still taken.
    if (Flags & asCopyData) {
      if (Source->IsResident()) {
        if (Source->Data && Length > 0) {
          const size_t bytes = (size_t)DataBytes();
          Data = new (std::nothrow) Byte[bytes];
          if (Data)
            std::memcpy(Data, Source->Data, bytes);
          else
            FreeData(true);
        } else {
          Length = 0;
        }
      } else if (!ShareMapping(Source)) {
        FreeData(true);
      }
    } else {
      // The source's read-ahead is detached before its handle moves. DetachData then clears the
      // source's pointers, so it cannot free what now belongs to this sample.
      Source->DetachStreaming();
      Data = Source->Data;
      MapHandle = Source->MapHandle;
      MapDataOffset = Source->MapDataOffset;
      Source->DetachData();
      Source->DataChanged(false);
    }
  }
  if (Flags & asFileName) FileName = Source->FileName;
  if (Flags & asTexts) {
    Title = Source->Title;
    Comment = Source->Comment;
  }
  if (Flags & asSampleRate) SampleRate = Source->SampleRate;
  if (Flags & asLoop) {
    Loop = Source->Loop;
    PingPong = Source->PingPong;
    LoopOn = Source->LoopOn;
    RegionsFixed = Source->RegionsFixed;
  }
  if (Flags & asRegions) {
    Regions = Source->Regions;
    RegionsFixed = Source->RegionsFixed;
  }
  if (Flags & asTempo) {
    Tempo = Source->Tempo;
    TempoSet = Source->TempoSet;
    TempoSync = Source->TempoSync;
    NoStretch = Source->NoStretch;
    IsLoop = Source->IsLoop;
  }
  if (Flags & asPitch) {
    FineTune = Source->FineTune;
    RootNote = Source->RootNote;
    KeyLow = Source->KeyLow, KeyHigh = Source->KeyHigh;
    VelocityLow = Source->VelocityLow, VelocityHigh = Source->VelocityHigh;
  }
  if (Flags & asLoadSettings) {
    MapFile = Source->MapFile;
    ReadRegions = Source->ReadRegions;
    ReadSlices = Source->ReadSlices;
  }
  // Takes over how the loop plays but not where it lies, unlike asLoop.
  if (Flags & asLoopMode) {
    PingPong = Source->PingPong;
    LoopOn = Source->LoopOn;
  }
  // A copied or moved mapping gets its read-ahead once the rate is set: the
  // read-ahead thread reads it.
  AttachStreaming();
  DataChanged(false);
}

// ---- names and levels -------------------------------------------------------

void TWAVSample::GetDisplayName(String& Text) const {
  // Without a title the bare file name serves: a path ending in Kick.wav shows as Kick.
  Text = !Title.empty() ? Title : ChangeFileExt(ExtractFileName(FileName), "");
}

void TWAVSample::GetSampleDescription(Integer Kind, String& Text) const {
  // Kinds other than 0 and 1 leave Text as it was; 1 gives the same description without the name.
  if (Kind != 0 && Kind != 1) return;
  String s;
  if (Kind == 0) {
    GetDisplayName(s);
    if (!s.empty()) s += " ";
  }
  s += IntToStr((int64_t)Round(SampleRate)) + "Hz, " + SampleFormatNames[SampleFormat] + " " +
       ChannelText(Channels) + ", " + SecondsToText(FramesToMs(Length) / 1000.0);
  Text = s;
}

Single TWAVSample::GetFramePeak(Integer Frame) const {
  // An invalid frame reads as silence. Mapped samples are read through View, so this does not load
  // the whole sample the way GetPeak does.
  if ((!Data && !MapHandle) || !IsValidFrame(Frame)) return 0;
  Single p = std::fabs(GetValue(Frame, 0));
  if (Channels > 1) p = std::max(p, std::fabs(GetValue(Frame, 1)));
  return p;
}

Single TWAVSample::GetPeak(Integer First, Integer Last) {
  if (IsEmpty() || !MakeResident() || !Data) return 0;
  ClampRange(First, Last);
  const intptr_t a = (intptr_t)First * Channels, n = (intptr_t)(Last - First + 1) * Channels;
  if (SampleFormat == sfInt16) {
    Ipp16s lo, hi;
    if (ippsMinMax_16s)
      ippsMinMax_16s(reinterpret_cast<const int16_t*>(Data) + a, (int)n, &lo, &hi);
    else
      MinMaxOf(reinterpret_cast<const int16_t*>(Data) + a, n, lo, hi);
    // Widened before taking the magnitude, because 32768 does not fit 16 bits; a lowest value of
    // -32768 gives a peak of exactly 1.0.
    return std::max(std::abs((int32_t)lo), std::abs((int32_t)hi)) * (1.0f / 32768.0f);
  }
  Single lo, hi;
  if (ippsMinMax_32f)
    ippsMinMax_32f(reinterpret_cast<const Single*>(Data) + a, (int)n, &lo, &hi);
  else
    MinMaxOf(reinterpret_cast<const Single*>(Data) + a, n, lo, hi);
  // The largest magnitude lies at one of the two extremes, so the data needs no pass of absolute
  // values.
  return std::max(std::fabs(lo), std::fabs(hi));
}

// The values of both channels go into one mean. A stereo range with a constant 0.5 on one side and
// silence on the other gives the root of 0.125, about 0.354.
Double TWAVSample::GetRMS(Integer First, Integer Last) {
  if (IsEmpty() || !MakeResident() || !Data) return 0;
  ClampRange(First, Last);
  const intptr_t a = (intptr_t)First * Channels, n = (intptr_t)(Last - First + 1) * Channels;
  double sum = 0;
  if (SampleFormat == sfInt16) {
    const int16_t* s = reinterpret_cast<const int16_t*>(Data) + a;
    for (intptr_t i = 0; i < n; ++i) {
      const double v = s[i] * (1.0 / 32768.0);
      sum += v * v;
    }
  } else {
    const Single* s = reinterpret_cast<const Single*>(Data) + a;
    for (intptr_t i = 0; i < n; ++i) sum += (double)s[i] * s[i];
  }
  return std::sqrt(sum / (double)n);
}

// Stops at the first frame whose channels differ, so a truly mono sample is the slow case. A
// sample without data counts as mono.
bool TWAVSample::IsEffectivelyMono() const {
  if (Channels == 1 || (!Data && !MapHandle)) return true;
  for (Integer f = 0; f < Length; ++f)
    if (GetValue(f, 0) != GetValue(f, 1)) return false;
  return true;
}

// ---- rate, time and tempo ---------------------------------------------------

void TWAVSample::SetSampleRate(Integer QualityStep, Double Rate) {
  // Quality step 0 only relabels the rate: the frames and positions stay, and the sound plays
  // faster or slower.
  if (Rate != SampleRate && QualityStep != 0) {
    if (!(std::isfinite(Rate) && Rate > 0)) throw Exception("Invalid sample rate: " + FloatToStr(Rate));
    ChangeSampleRate(QualityStep, nullptr, Rate / SampleRate);
  }
  // Set last, because ChangeSampleRate works from the old rate, does not store the new one and may
  // throw.
  SampleRate = Rate;
}

// Ratio is new rate over old, so 44100 to 22050 is 0.5 and 1000 frames become 500. The caller sets
// SampleRate itself.
void TWAVSample::ChangeSampleRate(Integer QualityStep, void* Target, Double Ratio) {
  if (Ratio == 1.0) return;
  if (!(std::isfinite(Ratio) && Ratio > 0))
    throw Exception("Invalid sample rate ratio: " + FloatToStr(Ratio) + " (rate " + FloatToStr(SampleRate) + ")");
  const Double exact = Length * Ratio;
  // The limit is taken for float frames, because the result is float whatever the source format
  // was.
  if (Length > 0 && exact >= (Double)MaxFrames(SampleFormatShift[sfFloat32] + Channels - 1) + 0.5)
    throw EOutOfMemory("Out of memory");
  if (Length > 0 && Round(exact) < 1) {
    // Too short to hold a frame at the new rate.
    FreeData(true);
    // An empty result gets the same float format a rendered one would have.
    SetFormat(Channels, sfFloat32);
  } else if (Length > 0) {
    // Nothing changes before the render has succeeded: a failure leaves the
    // data, rate, loop and regions as they were and reaches the caller.
    const int64_t frames = Round(exact);
    TResampler r;
    r.Target = Target;
    TWAVSample* source = this;
    std::unique_ptr<TWAVSample> filtered;
    if (QualityStep == 10 && Ratio < 1) {
      // Best quality downwards: an FFT low-pass below the new Nyquist
      // frequency, on a copy, instead of the resampler's own.
      const String text = ThreadProgressText;
      const Integer k = std::clamp<Integer>(FFTOrderForSize((Integer)Round(SampleRate * 2)), 4, 20);
      TWAVSample curve(1, sfFloat32, (1 << k) + 1, true);
      // The curve starts as zeros, and the part below Ratio is set to 1: at 0.5 roughly its lower
      // half. Its last 32nd is then faded down so the cut is not abrupt.
      const Integer pass = (Integer)Round(curve.Length * Ratio);
      for (Integer i = 0; i < pass; ++i) curve.SetValue(i, 0, 1.0f);
      curve.FadeRange(pass - pass / 32, pass - 1, 1, 0, 4, 0);
      filtered = std::make_unique<TWAVSample>(this, true);
      // The copying constructor reports a lack of memory only through a Length of 0, which would
      // otherwise render as silence.
      if (filtered->Length != Length) throw EOutOfMemory("Out of memory");
      TFFTFilter f;
      f.SetSample(filtered.get());
      f.SetEQCurve(&curve, false);
      f.WetLevel = 1;
      f.DryLevel = 0;
      Integer first = 0, last = filtered->Length - 1;
      f.Process(first, last);
      f.Mix(first, last);
      // The copy is already band-limited, so the resampler must not filter it a second time.
      r.AntiAlias = false;
      ThreadProgressText = text;
      source = filtered.get();
    }
    // Steps 1 to 9 pick table entries 0 to 8; step 10 shares the entry of step 9.
    r.SetQuality(ResampleQualityTaps[std::clamp<Integer>(QualityStep, 1, 9) - 1]);
    // The resampler is told to loop only when the loop is on and ends on the last frame.
    r.SetSource(source, LoopOn && Loop.Start >= 0 && Loop.End == Length - 1, -1, -1, -1, -1);
    // The resampler takes the inverse, source frames per output frame: halving the rate gives 2.
    r.SetRatio(1 / Ratio);
    const Integer total = (Integer)frames, chans = source->Channels;
    std::unique_ptr<Byte[]> block(new (std::nothrow) Byte[(size_t)total * chans * sizeof(Single)]);
    if (!block) throw EOutOfMemory("Out of memory");
    Single* out = reinterpret_cast<Single*>(block.get());
    constexpr Integer RenderFrames = 1024;
    for (Integer done = 0; done < total; done += RenderFrames) {
      const Integer n = std::min(RenderFrames, total - done);
      Single* d = out + (intptr_t)done * chans;
      const Integer written = std::max(r.RenderSample(d, n, false), 0);
      // Past a range's end the frames are silence; frames that could not be
      // mapped before it fail the change.
      if (written < n && (r.Loop || r.Position < r.RangeEnd)) throw EReadError("Stream read error");
      if (written < n) std::fill(d + (intptr_t)written * chans, d + (intptr_t)n * chans, 0.0f);
      if (ThreadProgressEvent.Assigned()) ThreadProgressEvent(this, done + n, total);
    }
    // The render is complete, so the old data or mapping can go. The block passes from its owner
    // to Data, where FreeData will release it.
    FreeData(true);
    SetFormat(chans, sfFloat32);
    Data = block.release();
    Length = total;
  }
  DataChanged(false);
  // Loop and regions are scaled even for an empty sample, so they stay in step with the new rate.
  ScalePositions(Ratio);
}

void TWAVSample::ScalePositions(Double Ratio) {
  auto at = [Ratio](Double Frame) { return (Integer)Round(std::clamp(Frame * Ratio, -2147483647.0, 2147483647.0)); };
  auto scale = [&at](TWAVRegion& r) {
    r.Start = at(r.Start);
    // End is inclusive, so the frame after it is scaled and one taken off again: 0..99 at 0.5
    // becomes 0..49, exactly half as long. MarkerEnd is a special value, not a position, and must
    // survive unscaled.
    if (r.End != MarkerEnd) r.End = at((Double)r.End + 1.0) - 1;
  };
  // A negative start means there is no position to scale.
  if (Loop.Start >= 0) scale(Loop);
  for (TWAVRegion& r : Regions)
    if (r.Start >= 0) scale(r);
  Validate();
}

Double TWAVSample::BeatsToFrames(Double Beats, Double FallbackTempo) const {
  // A tempo of zero or below is not a usable tempo, since negative values hold a beat count, so
  // the fallback steps in and must not be zero itself. 4 beats at 120 and 44100 Hz are 88200
  // frames.
  const Double t = Tempo > 0 ? Tempo : FallbackTempo;
  return Beats * SampleRate * 60.0 / t;
}

Double TWAVSample::FramesToBeats(Double Frames, Double FallbackTempo) const {
  const Double t = Tempo > 0 ? Tempo : FallbackTempo;
  return Frames * t / (SampleRate * 60.0);
}

void TWAVSample::CalcTempoOrBeats(Double& Beats, Double& ATempo, Double Frames) const {
  // Solves for the missing one of the two: a tempo other than 0 yields Beats, otherwise Beats
  // yields the tempo. 4 beats over 88200 frames at 44100 Hz give 120.
  if (ATempo != 0) {
    Beats = ATempo * Frames / (SampleRate * 60.0);
  } else if (Frames <= 0) {
    ATempo = 0;
  } else {
    ATempo = SampleRate * Beats * 60.0 / Frames;
  }
}

void TWAVSample::SetTempoFromBeats(Double Beats) {
  if (Length < 1) {
    // Without frames no tempo can be worked out, so the beat count is parked as a negative tempo
    // until ResolveTempo runs on the loaded sample.
    Tempo = -Beats;
    return;
  }
  // Zero tells CalcTempoOrBeats that the tempo is the value to find.
  Tempo = 0;
  CalcTempoOrBeats(Beats, Tempo, Length);
}

void TWAVSample::ResolveTempo() {
  if (Tempo > 0) return;
  // If the sample is still empty this stores the same negative value again, and the test below
  // then drops it.
  if (Tempo < 0) SetTempoFromBeats(-Tempo);
  // Written as a negation so that a NaN is reset as well. Without a tempo the sample no longer
  // counts as a loop.
  if (!(Tempo > 0)) {
    Tempo = 0;
    IsLoop = false;
  }
}

Double TWAVSample::GetRootPeriod() const {
  // FineTune counts in hundredths of a note. The result is one period in frames: a root of 440 Hz
  // at 44100 Hz gives about 100.2.
  const Double f = NoteToHz(RootNote + FineTune / 100.0);
  return MsToFrames(1000.0 / f);
}

void TWAVSample::Validate() { ValidateRegions(false, false, 255); }
