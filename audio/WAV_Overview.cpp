// The waveform overview of TWAVSample: min/max levels per block, built
// incrementally after appends, and min/max queries over frame ranges that
// take whole blocks from a level.
#include <emmintrin.h>

#include <algorithm>
#include <cmath>

#include "audio/WAV.h"
#include "audio/dsp/DSP_IPP.h"
#include "foundation/WinTools.h"
#include "win/WinMMap.h"

namespace {

constexpr Integer ScanFrames = 65536;  // frames mapped at a time

int16_t FloatToOverview(Single V) {
  if (std::isnan(V)) return 0;
  return (int16_t)std::clamp(std::nearbyint(V * 16384.0f), -32768.0f, 32767.0f);
}

// Lane-wise min and max of Values int16 values; lanes alternate channels
// of stereo data.
void ScanInt16(const int16_t* V, intptr_t Count, int16_t (&Min)[8], int16_t (&Max)[8]) {
  __m128i lo = _mm_set1_epi16(32767), hi = _mm_set1_epi16(-32768);
  intptr_t i = 0;
  for (; i + 8 <= Count; i += 8) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(V + i));
    lo = _mm_min_epi16(lo, x);
    hi = _mm_max_epi16(hi, x);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(Min), lo);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(Max), hi);
  for (; i < Count; ++i) {
    const int lane = (int)(i & 7);
    Min[lane] = std::min(Min[lane], V[i]);
    Max[lane] = std::max(Max[lane], V[i]);
  }
}

// The same for floats, four lanes; NaN values are passed over.
void ScanFloat(const Single* V, intptr_t Count, Single (&Min)[4], Single (&Max)[4]) {
  __m128 lo = _mm_set1_ps(INFINITY), hi = _mm_set1_ps(-INFINITY);
  intptr_t i = 0;
  for (; i + 4 <= Count; i += 4) {
    const __m128 x = _mm_loadu_ps(V + i);
    lo = _mm_min_ps(x, lo);
    hi = _mm_max_ps(x, hi);
  }
  _mm_storeu_ps(Min, lo);
  _mm_storeu_ps(Max, hi);
  for (; i < Count; ++i) {
    const int lane = (int)(i & 3);
    if (V[i] < Min[lane]) Min[lane] = V[i];
    if (V[i] > Max[lane]) Max[lane] = V[i];
  }
}

// The min/max of the values of channel Lane (0, 1) or of every lane (-1).
TMinMax ScanValues(const void* P, intptr_t Values, bool IsFloat, int Lane) {
  TMinMax mm = EmptyMinMax;
  if (Values < 1) return mm;
  if (IsFloat) {
    Single lo[4], hi[4];
    ScanFloat(static_cast<const Single*>(P), Values, lo, hi);
    for (int l = 0; l < 4; ++l)
      if ((Lane < 0 || (l & 1) == Lane) && lo[l] <= hi[l])
        MergeMinMax(mm, PackMinMax(FloatToOverview(lo[l]), FloatToOverview(hi[l])));
    return mm;
  }
  int16_t lo[8], hi[8];
  ScanInt16(static_cast<const int16_t*>(P), Values, lo, hi);
  for (int l = 0; l < 8; ++l)
    if ((Lane < 0 || (l & 1) == Lane) && lo[l] <= hi[l])
      MergeMinMax(mm, PackMinMax((int16_t)(lo[l] >> 1), (int16_t)(hi[l] >> 1)));
  return mm;
}

// The merge of the overview entries First..Last of a level.
TMinMax LevelMinMax(const TWAVMipMap& L, Integer First, Integer Last) {
  First = std::max(First, 0);
  Last = std::min(Last, L.BlockCount - 1);
  if (Last < First) return EmptyMinMax;
  const int n = Last - First + 1;
  int16_t lo, hi;
  if (ippsMin_16s && ippsMax_16s) {
    ippsMin_16s(L.MinValues.data() + First, n, &lo);
    ippsMax_16s(L.MaxValues.data() + First, n, &hi);
  } else {
    lo = *std::min_element(L.MinValues.begin() + First, L.MinValues.begin() + First + n);
    hi = *std::max_element(L.MaxValues.begin() + First, L.MaxValues.begin() + First + n);
  }
  return PackMinMax(lo, hi);
}

// Shows the busy cursor while it lives.
struct TBusyCursor {
  bool On;
  explicit TBusyCursor(bool AOn) : On(AOn) {
    if (On) BeginBusyCursor();
  }
  ~TBusyCursor() {
    if (On) EndBusyCursor();
  }
};

}  // namespace

void MergeMinMax(TMinMax& Packed, TMinMax New) {
  Packed = PackMinMax(std::min(MinOf(Packed), MinOf(New)), std::max(MaxOf(Packed), MaxOf(New)));
}

void ScanBlockMinMax(TWAVSample* Sample, Integer First, Integer Count, Byte ChannelMode, TMinMax& MinMax) {
  MinMax = EmptyMinMax;
  First = std::max(First, 0);
  Count = (Integer)std::min<int64_t>(Count, (int64_t)Sample->Length - First);
  if (Count < 1) return;
  const bool isFloat = Sample->SampleFormat == sfFloat32;
  if (Sample->SampleFormat != sfInt16 && !isFloat) return;
  const int lane = Sample->Channels == 2 && ChannelMode != cmBoth ? (ChannelMode & 1) : -1;
  // Frames that cannot be mapped, or whose file was cut, read as silence.
  bool silent = false;
  for (int64_t f = First, end = (int64_t)First + Count; f < end; f += ScanFrames) {
    const Integer n = (Integer)std::min<int64_t>(ScanFrames, end - f);
    const void* p = MapSampleWindow(Sample->View, Sample, (Integer)f, (Integer)f + n - 1);
    if (!p) {
      silent = true;
      continue;
    }
    const TMinMax mm = ScanValues(p, (intptr_t)n * Sample->Channels, isFloat, lane);
    if (Sample->View.ViewBase && MappedViewFaulted(Sample->View.ViewBase))
      silent = true;
    else
      MergeMinMax(MinMax, mm);
  }
  if (silent) MergeMinMax(MinMax, PackMinMax(0, 0));
}

TWAVMipMap* TWAVSample::GetMipMap(Integer BlockSize, Byte ChannelMode) {
  if (BlockSize < 1) return nullptr;
  if (Channels == 1) ChannelMode = cmLeft;
  auto it = std::find_if(MipMaps.begin(), MipMaps.end(),
                         [&](const TWAVMipMap& m) { return m.BlockSize == BlockSize && m.ChannelMode == ChannelMode; });
  if (it == MipMaps.end()) {
    MipMaps.emplace_back();
    it = MipMaps.end() - 1;
    it->BlockSize = BlockSize;
    it->ChannelMode = ChannelMode;
  }
  TWAVMipMap& m = *it;
  if (m.BuiltLength == Length) return &m;
  TBusyCursor busy(!IsResident());
  // Only appends keep a level: from its last, possibly partial, block on.
  const Integer from = m.BuiltLength < Length ? std::max(m.BlockCount - 1, 0) : 0;
  m.BuiltLength = Length;
  m.BlockCount = (Integer)(((int64_t)Length + BlockSize - 1) / BlockSize);
  m.MinValues.resize((size_t)m.BlockCount);
  m.MaxValues.resize((size_t)m.BlockCount);
  for (Integer b = from; b < m.BlockCount; ++b) {
    TMinMax mm;
    ScanBlockMinMax(this, (Integer)((int64_t)b * BlockSize), BlockSize, ChannelMode, mm);
    m.MinValues[(size_t)b] = MinOf(mm);
    m.MaxValues[(size_t)b] = MaxOf(mm);
  }
  ReleaseMappedWindow(View);
  return &m;
}

void TWAVSample::GetMinMax(Integer Start, Integer Count, Byte ChannelMode, TMinMax& MinMax, TWAVMipMap* Level,
                           bool RoundOut) {
  if (Start < 0) {
    Count = (Integer)std::max<int64_t>((int64_t)Count + Start, 0);
    Start = 0;
  }
  Count = (Integer)std::min<int64_t>(Count, (int64_t)Length - Start);
  if (Count < 1) return;
  auto scan = [&](int64_t First, int64_t Frames) {
    if (Frames < 1) return;
    TMinMax mm;
    ScanBlockMinMax(this, (Integer)First, (Integer)Frames, ChannelMode, mm);
    MergeMinMax(MinMax, mm);
  };
  if (!Level || Level->BlockSize < 1) {
    scan(Start, Count);
    return;
  }
  const int64_t bs = Level->BlockSize, end = (int64_t)Start + Count;
  if (RoundOut) {
    MergeMinMax(MinMax, LevelMinMax(*Level, (Integer)(Start / bs), (Integer)((end - 1) / bs)));
    return;
  }
  const int64_t first = (Start + bs - 1) / bs, last = end / bs - 1;
  if (first > last || last >= Level->BlockCount) {
    scan(Start, Count);
    return;
  }
  MergeMinMax(MinMax, LevelMinMax(*Level, (Integer)first, (Integer)last));
  scan(Start, first * bs - Start);
  scan((last + 1) * bs, end - (last + 1) * bs);
}
