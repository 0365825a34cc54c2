// Editing methods of TWAVSample: inserting and removing frames with region
// bookkeeping, cut, crop, trim, silence and noise, clipboard copy and
// paste, pasting one sample into another, reversing, polarity and channel
// operations and the zero-crossing snap.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "audio/WAV.h"
#include "audio/WAVFiles.h"
#include "audio/WAVUnit.h"
#include "audio/WAVWriter.h"
#include "audio/dsp/DSP_IPP.h"
#include "audio/dsp/SoundProcs.h"
#include "vcl/SysUtils.h"
#include "win/WinClipboard.h"

namespace {

// Mapping runs of this many frames bounds the window, however long the copy.
constexpr Integer RunFrames = 65536;

// Frames First..First + Count - 1 of Source (mapped or resident) into Dest;
// frames outside the source are silence.
void CopySourceFrames(TWAVSample* Source, int64_t First, int64_t Count, Byte* Dest) {
  const int shift = Source->FrameShift;
  std::memset(Dest, 0, (size_t)(Count << shift));
  // The overlap with the source: First -10 and Count 30 on 15 frames give 0..14, which land at
  // frames 10..24 of Dest. Without overlap b is below a and the loop does not run.
  const int64_t a = std::max<int64_t>(First, 0), b = std::min<int64_t>(First + Count - 1, Source->Length - 1);
  TMappedWindow w;
  ClearMappedWindow(w);
  for (int64_t f = a; f <= b; f += RunFrames) {
    const int64_t l = std::min<int64_t>(f + RunFrames - 1, b);
    const void* p = MapSampleWindow(w, Source, (Integer)f, (Integer)l);
    // A run that cannot be mapped stays silent.
    if (!p) continue;
    Byte* to = Dest + ((f - First) << shift);
    std::memcpy(to, p, (size_t)((l - f + 1) << shift));
    if (Source->SampleFormat == sfFloat32) ZeroNonFiniteFloats(to, (l - f + 1) * Source->Channels);
  }
  ReleaseMappedWindow(w);
}

}  // namespace

// A range wholly outside the sample is refused instead of moved to its edge, and From and To then
// stay as they were; -5..3 becomes 0..3.
bool ClampInside(const TWAVSample* S, Integer& From, Integer& To) {
  if (S->Length < 1 || To < From || To < 0 || From > S->Length - 1) return false;
  From = std::max(From, 0);
  To = std::min(To, S->Length - 1);
  return true;
}

// A positive Count opens a gap at Position, a negative one removes frames from there; the loop and
// regions follow unless RegionsFixed is set. DeleteRange, InsertSilence and PasteSample rely on it
// to keep length and regions in step.
void TWAVSample::MoveFrames(Integer Position, Integer Count, bool ZeroFill) {
  if (!MakeResident()) return;
  Position = std::clamp(Position, 0, Length);
  bool append = false;
  if (Count < 0) {
    const int64_t n = std::min<int64_t>(-(int64_t)Count, (int64_t)Length - Position);
    if (n <= 0) return;
    const int64_t tail = (int64_t)Length - Position - n;
    if (tail > 0) std::memmove(FramePtr(Position), FramePtr((Integer)(Position + n)), (size_t)(tail << FrameShift));
    Length -= (Integer)n;
    if (Length == 0) FreeData(true);
    // From here Count is what was really removed, which the region shifts below depend on.
    Count = -(Integer)n;
  } else {
    Count = (Integer)std::min<int64_t>(Count, (int64_t)MaxFrames(FrameShift) - Length);
    if (Count <= 0) return;
    const int64_t newLength = (int64_t)Length + Count;
    // The new block is allocated before the old one is touched, so running out of memory leaves
    // the frames and regions as they were.
    Byte* block = new (std::nothrow) Byte[(size_t)(newLength << FrameShift)];
    if (!block) throw EOutOfMemory("Out of memory");
    const size_t head = (size_t)Position << FrameShift, gap = (size_t)Count << FrameShift;
    if (head) std::memcpy(block, Data, head);
    // Without ZeroFill the gap holds indeterminate bytes, which the caller has to overwrite, as
    // PasteSample does.
    if (ZeroFill) std::memset(block + head, 0, gap);
    if (Length > Position) std::memcpy(block + head + gap, Data + head, ((size_t)Length << FrameShift) - head);
    append = Position == Length;
    // Set aside across SetData and put back only for an append, where the old frames keep their
    // positions.
    TWAVMipMaps keep = std::move(MipMaps);
    SetData(block, (Integer)newLength);
    if (append) MipMaps = std::move(keep);
  }
  if (!RegionsFixed) {
    auto follow = [&](TWAVRegion& r) {
      if (r.Start < 0) return;
      const bool marker = r.IsMarker();
      if (Count < 0) {
        const int64_t endRemoved = (int64_t)Position - Count;
        // Removing 100..199 makes endRemoved 200: a Start at 150 becomes -1, one at 250 becomes
        // 150, and an End at 150 becomes 100.
        if (r.Start >= Position && r.Start < endRemoved)
          r.Start = -1;
        else if (r.Start >= endRemoved)
          r.Start += Count;
        if (!marker) {
          if (r.End >= Position && r.End < endRemoved)
            r.End = Position;
          else if (r.End >= endRemoved)
            r.End += Count;
        }
      } else {
        // Inserting at a region's first frame moves the whole region; inserting further in, up to
        // its End, lengthens it.
        if (r.Start >= Position) r.Start = (Integer)std::min<int64_t>((int64_t)r.Start + Count, INT32_MAX - 1);
        if (!marker && r.End >= Position) r.End = (Integer)std::min<int64_t>((int64_t)r.End + Count, INT32_MAX - 1);
      }
    };
    follow(Loop);
    for (TWAVRegion& r : Regions) follow(r);
  }
  ValidateRegions(false, false, 255);
  DataChanged(append);
}

void TWAVSample::DeleteRange(Integer From, Integer To, bool Cut) {
  if (!ClampInside(this, From, To)) return;
  if (Cut) CopyToClipboard(From, To);
  // Minus the frame count: 10..19 gives -10.
  MoveFrames(From, From - To - 1, true);
}

void TWAVSample::CropRange(Integer From, Integer To) {
  // In 64 bits with the range clamped to the sample: To + 1 and From - 1
  // must not wrap round to the other end.
  const int64_t last = std::clamp<int64_t>(To, -1, Length - 1), first = std::clamp<int64_t>(From, 0, Length);
  // The tail goes first, so that the head positions still hold. Keeping 100..199 of 1000 frames
  // deletes 200..999, then 0..99; a side with nothing to delete is an empty range, which
  // ClampInside refuses.
  DeleteRange((Integer)(last + 1), Length - 1, false);
  DeleteRange(0, (Integer)(first - 1), false);
}

void TWAVSample::TrimRange(Integer& First, Integer& Last, Single Threshold) {
  // Tested again because the sample may be empty after MakeResident.
  if (IsEmpty() || !MakeResident() || IsEmpty()) return;
  ClampFrame(First);
  Last = std::clamp(Last, First, Length - 1);
  // Kept to limit the deletions to the given range. The searches stop when First meets Last, so
  // one frame remains even if all are quiet.
  const Integer oldFirst = First, oldLast = Last;
  while (First < Last && GetFramePeak(First) <= Threshold) ++First;
  while (Last > First && GetFramePeak(Last) <= Threshold) --Last;
  DeleteRange(Last + 1, oldLast, false);
  DeleteRange(oldFirst, First - 1, false);
}

void TWAVSample::InsertSilence(Integer From, Integer To) {
  if (To < From) return;
  MoveFrames(From, (Integer)std::min<int64_t>((int64_t)To - From + 1, INT32_MAX), true);
}

void TWAVSample::SilenceRange(Integer From, Integer To) {
  if (!ClampInside(this, From, To) || !MakeResident() || IsEmpty()) return;
  std::memset(FramePtr(From), 0, (size_t)(To - From + 1) << FrameShift);
  DataChanged(false);
}

void TWAVSample::FillNoise(Integer From, Integer To, bool Gaussian, Single Level, Integer Seed) {
  if (!ClampInside(this, From, To)) return;
  // The IPP generators used here write 32-bit floats, so the whole sample is converted, not just
  // the range.
  ChangeFormat(Channels, sfFloat32, false, false);
  if (SampleFormat != sfFloat32 || IsEmpty()) return;
  if (!IPPAvailable() && !BindIPP()) return;
  const Integer n = To - From + 1;
  unsigned int seed0 = (unsigned int)Seed;
  // INT_MAX asks for a seed from the clock; another value gives repeatable noise.
  if (Seed == INT_MAX)
    seed0 = (unsigned int)std::chrono::steady_clock::now().time_since_epoch().count();
  std::vector<std::vector<Single>> blocks(Channels, std::vector<Single>((size_t)n));
  const void* buffers[2] = {nullptr, nullptr};
  for (Integer ch = 0; ch < Channels; ++ch) {
    // Each channel starts from the same seed, so they all get the same noise.
    unsigned int seed = seed0;
    // Level is the standard deviation here and the peak limit in the uniform case.
    if (Gaussian)
      ippsRandGauss_Direct_32f(blocks[ch].data(), n, 0.0f, Level, &seed);
    else
      ippsRandUniform_Direct_32f(blocks[ch].data(), n, -Level, Level, &seed);
    buffers[ch] = blocks[ch].data();
  }
  WriteChannels(buffers, From, To);
}

void TWAVSample::CopyToClipboard(Integer From, Integer To) { CopyWAVToClipboard(this, From, To, 0); }

Integer TWAVSample::PasteFromClipboard() { return PasteWAVFromClipboard(this); }

bool TWAVSample::CanPaste() {
  const UINT f = AudioClipboardFileFormat();
  return IsClipboardFormatAvailable(CF_WAVE) || (f && IsClipboardFormatAvailable(f));
}

// Mode 0 inserts, 2 mixes and other values overwrite. End is the last frame to fill, or -1 for the
// rest of the source; Position and End return the range at the sample's final rate. Source itself
// may be converted by MatchFormat.
void TWAVSample::PasteSample(TWAVSample* Source, Integer SourceStart, Integer& Position, Integer& End, Integer Mode,
                             bool WithRegions) {
  if (!Source || Source == this) return;
  if (!MakeResident()) return;
  // Mixed in floats so that sums beyond full scale are not clipped.
  if (Mode == 2) ChangeFormat(Channels, sfFloat32, false, false);
  const Double rate = SampleRate, sourceRate = Source->SampleRate;
  // Both samples get the higher rate (resampled), the larger channel count
  // and the higher format.
  MatchFormat(Source, mfChannels | mfFormat | mfRate);
  if (SampleRate != rate) {
    // When 44100 turns into 88200, Position 1000 becomes 2000. The test on End keeps the -1 marker
    // from being scaled.
    Position = (Integer)Round(Position * (SampleRate / rate));
    if (End >= 0) End = (Integer)Round(End * (SampleRate / rate));
  }
  if (Source->SampleRate != sourceRate) SourceStart = (Integer)Round(SourceStart * (Source->SampleRate / sourceRate));
  Position = std::clamp(Position, 0, Length);
  if (End == -1) End = (Integer)std::min<int64_t>((int64_t)Position + Source->Length - SourceStart - 1, INT32_MAX - 1);
  const int64_t count = (int64_t)End - Position + 1;
  if (count < 1) return;
  // Noted before MoveFrames changes Length, for the DataChanged call at the end.
  const bool atEnd = Position == Length;
  if (Mode == 0) {
    MoveFrames(Position, (Integer)count, false);
  } else if (End > Length - 1) {
    // Extends with silence so that overwriting or mixing can run past the old end: Length 100 and
    // End 149 add 50 frames.
    MoveFrames(Length, End - Length + 1, true);
  }
  // MoveFrames may add fewer frames than asked; copying up to an End beyond the data would write
  // outside it.
  if (IsEmpty() || (int64_t)End > Length - 1) return;
  std::unique_ptr<Byte[]> block(new Byte[(size_t)(count << FrameShift)]);
  CopySourceFrames(Source, SourceStart, count, block.get());
  if (Mode == 2 && SampleFormat == sfFloat32) {
    Single* d = reinterpret_cast<Single*>(FramePtr(Position));
    const Single* s = reinterpret_cast<const Single*>(block.get());
    for (int64_t i = 0; i < count * Channels; ++i) d[i] += s[i];
  } else {
    std::memcpy(FramePtr(Position), block.get(), (size_t)(count << FrameShift));
  }
  if (WithRegions) {
    // Start alone decides which regions come along. Pasting source frame 500 at 2000 gives a shift
    // of 1500, so a region at 600 lands at 2100.
    const int64_t first = SourceStart, last = SourceStart + count - 1, shift = (int64_t)Position - SourceStart;
    auto moved = [&](const TWAVRegion& r) {
      TWAVRegion m = r;
      m.Start = (Integer)(r.Start + shift);
      if (!r.IsMarker()) m.End = (Integer)std::clamp<int64_t>(r.End + shift, 0, INT32_MAX - 1);
      return m;
    };
    const size_t n = Source->Regions.size();
    for (size_t i = 0; i < n; ++i) {
      const TWAVRegion& r = Source->Regions[i];
      if (r.Start >= first && r.Start <= last) Regions.push_back(moved(r));
    }
    if (Loop.Start < 0 && Source->Loop.Start >= first && Source->Loop.Start <= last) {
      Loop = moved(Source->Loop);
      PingPong = Source->PingPong;
    }
    ValidateRegions(false, true, 255);
  }
  DataChanged(atEnd);
}

void TWAVSample::PasteWholeSample(TWAVSample* Source, Integer& Position, Integer& End, Integer Mode) {
  End = -1;
  PasteSample(Source, 0, Position, End, Mode, true);
}

void TWAVSample::ReverseRange(Integer From, Integer To) {
  if (IsEmpty() || !ClampInside(this, From, To) || !MakeResident() || IsEmpty()) return;
  const size_t fb = (size_t)FrameBytes();
  Byte tmp[16];
  for (Integer a = From, b = To; a < b; ++a, --b) {
    std::memcpy(tmp, FramePtr(a), fb);
    std::memcpy(FramePtr(a), FramePtr(b), fb);
    std::memcpy(FramePtr(b), tmp, fb);
  }
  if (!RegionsFixed) {
    auto mirror = [&](TWAVRegion& r) {
      if (r.Start < 0) return;
      // Reversing 100..199 turns a region 110..119 into 189..180, and the swap below restores its
      // order as 180..189. A marker has just its Start to mirror.
      if (r.Start >= From && r.Start <= To) r.Start = From + To - r.Start;
      if (!r.IsMarker()) {
        if (r.End >= From && r.End <= To) r.End = From + To - r.End;
        if (r.End < r.Start) std::swap(r.Start, r.End);
      }
    };
    mirror(Loop);
    for (TWAVRegion& r : Regions) mirror(r);
    ValidateRegions(false, false, 255);
  }
  DataChanged(false);
}

void TWAVSample::InvertPolarity(Integer From, Integer To) {
  if (!ClampInside(this, From, To) || !MakeResident() || IsEmpty()) return;
  const int64_t n = ((int64_t)To - From + 1) * Channels;
  if (SampleFormat == sfInt16) {
    int16_t* p = reinterpret_cast<int16_t*>(FramePtr(From));
    for (int64_t i = 0; i < n; ++i) {
      // -32768 has no positive 16-bit counterpart: it becomes 32768 here and is clamped to 32767.
      const Single v = -(p[i] / 32768.0f) * 32768.0f;
      p[i] = (int16_t)std::clamp<Int64>(Round(v), -32768, 32767);
    }
  } else {
    Single* p = reinterpret_cast<Single*>(FramePtr(From));
    for (int64_t i = 0; i < n; ++i) p[i] = -p[i];
  }
  DataChanged(false);
}

void TWAVSample::SwapChannels(Integer From, Integer To) {
  if (Channels != 2 || !ClampInside(this, From, To) || !MakeResident() || IsEmpty()) return;
  const size_t half = (size_t)BytesPerSample();
  Byte tmp[8];
  for (Integer f = From; f <= To; ++f) {
    Byte* p = FramePtr(f);
    std::memcpy(tmp, p, half);
    std::memcpy(p, p + half, half);
    std::memcpy(p + half, tmp, half);
  }
  DataChanged(false);
}

void TWAVSample::KeepChannel(Integer From, Integer To, Integer Channel) {
  if (Channels != 2 || (Channel != 0 && Channel != 1) || !ClampInside(this, From, To) || !MakeResident() ||
      IsEmpty())
    return;
  const size_t half = (size_t)BytesPerSample();
  // A whole-sample range makes the sample mono; a shorter one keeps it stereo and copies the
  // chosen channel over the other.
  if (From == 0 && To == Length - 1) {
    const Integer frames = Length;
    Byte* block = new (std::nothrow) Byte[(size_t)frames * half];
    if (!block) throw EOutOfMemory("Out of memory");
    for (Integer f = 0; f < frames; ++f) std::memcpy(block + (size_t)f * half, FramePtr(f) + Channel * half, half);
    // The mono copy and the format are taken before FreeData drops the frames, and the format is
    // set before the new data are handed over.
    const Byte format = SampleFormat;
    FreeData(true);
    SetFormat(1, format);
    SetData(block, frames);
  } else {
    for (Integer f = From; f <= To; ++f) {
      Byte* p = FramePtr(f);
      std::memcpy(p + (1 - Channel) * half, p + Channel * half, half);
    }
  }
  DataChanged(false);
}

namespace {

// The limits of a zero-crossing search at Position (From < 0: 50 ms either
// way), clamped into the sample and around Position.
void ZeroCrossingLimits(const TWAVSample& S, Integer Position, Integer& From, Integer& To) {
  // At 44100 this is 2205 frames, so Position 1000 gives 0..3205 in a long enough sample.
  if (From < 0) {
    const Integer d = (Integer)Round(S.SampleRate * 0.05);
    From = (Integer)std::max<int64_t>((int64_t)Position - d, 0);
    To = (Integer)std::min<int64_t>((int64_t)Position + d, INT32_MAX);
  }
  From = std::clamp(From, 0, Position);
  // Position must be a valid frame, or the clamp bounds cross; the callers check IsValidFrame.
  To = std::clamp(To, Position, S.Length - 1);
}

// At points to the frame searched from, Back is zero or negative and Forward zero or positive; the
// result is an offset from that frame.
Integer FindZeroCrossing(const TWAVSample& S, const Byte* At, Integer Back, Integer Forward) {
  const bool isFloat = S.SampleFormat == sfFloat32;
  return S.Channels == 2 ? FindZeroCrossingStereo(At, Back, Forward, isFloat)
                         : FindZeroCrossingMono(At, Back, Forward, isFloat);
}

}  // namespace

Integer TWAVSample::SnapToZeroCrossing(Integer Position, Integer From, Integer To) {
  if (IsEmpty() || !IsValidFrame(Position)) return Position;
  ZeroCrossingLimits(*this, Position, From, To);
  TMappedWindow w;
  ClearMappedWindow(w);
  const Byte* p = static_cast<const Byte*>(MapSampleWindow(w, this, From, To));
  Integer result = Position;
  // The window starts at From, so the pointer is moved on to Position; a failed mapping leaves the
  // position unchanged.
  if (p) result = Position + FindZeroCrossing(*this, p + ((intptr_t)(Position - From) << FrameShift), From - Position, To - Position);
  ReleaseMappedWindow(w);
  return result;
}

void TWAVSample::SnapToNearestZeroCrossings(std::vector<Integer>& Positions) {
  // Positions in order share one scan of their overlapping windows, a
  // stretch of about StretchFrames at a time; the crossings found there
  // answer each search (a search without any crossing walks its window).
  constexpr int64_t StretchFrames = 1 << 18;
  const size_t n = Positions.size();
  if (IsEmpty() || (Channels != 1 && Channels != 2) || !std::is_sorted(Positions.begin(), Positions.end())) {
    for (Integer& p : Positions) p = SnapToNearestZeroCrossing(p);
    return;
  }
  auto limits = [&](Integer Position, Integer& From, Integer& To) {
    From = To = -1;
    ZeroCrossingLimits(*this, Position, From, To);
  };
  TZeroCrossingIndex index;
  TMappedWindow w;
  ClearMappedWindow(w);
  for (size_t i = 0; i < n;) {
    if (!IsValidFrame(Positions[i])) {
      ++i;
      continue;
    }
    Integer first, last, from, to;
    limits(Positions[i], first, last);
    size_t k = i + 1;
    // Since the positions ascend, first is the lowest start and last the highest end, and one
    // window covers the group. At 44100, positions 10000 and 300000 would span 7795..302205, more
    // than 262144 frames, so they get separate windows.
    for (; k < n && IsValidFrame(Positions[k]); ++k) {
      limits(Positions[k], from, to);
      if ((int64_t)to - first >= StretchFrames) break;
      last = to;
    }
    const Byte* p = static_cast<const Byte*>(MapSampleWindow(w, this, first, last));
    if (!p) {
      for (; i < k; ++i) Positions[i] = SnapToNearestZeroCrossing(Positions[i]);
      continue;
    }
    IndexZeroCrossings(p, last - first + 1, Channels, SampleFormat == sfFloat32, index);
    for (; i < k; ++i) {
      const Integer at = Positions[i];
      limits(at, from, to);
      Integer off;
      // The place in the index counts from first, while the limits and off are relative to the
      // position itself.
      if (!IndexedZeroCrossing(index, at - first, from - at, to - at, off))
        off = FindZeroCrossing(*this, p + ((intptr_t)(at - first) << FrameShift), from - at, to - at);
      Positions[i] = at + off;
    }
  }
  ReleaseMappedWindow(w);
}
