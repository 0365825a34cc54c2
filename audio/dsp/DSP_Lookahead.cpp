/*
 * Replaces each value by the largest magnitude among the last N, using a ring of N values and one
 * maximum per block of that ring. SetWindow sizes both and clears them through Reset. ProcessMono
 * and ProcessStereo fill Dest, which Run then overwrites in place. State carries over between
 * calls, so a signal can be fed in pieces.
 */
#include "audio/dsp/DSP_Lookahead.h"

#include <cmath>
#include <cstring>

#include "audio/dsp/SoundProcs.h"

namespace {
// Maximum of Groups groups of four values.
inline Single Max4(const Single* V, Integer Groups) {
  // Starting at zero suits magnitudes; an input without positive values gives 0.
  Single m[4] = {0, 0, 0, 0};
  for (Integer g = 0; g < Groups; ++g, V += 4)
    for (int j = 0; j < 4; ++j) m[j] = V[j] > m[j] ? V[j] : m[j];
  const Single a = m[0] > m[1] ? m[0] : m[1], b = m[2] > m[3] ? m[2] : m[3];
  return a > b ? a : b;
}
}  // namespace

void TPeakLookahead::SetWindow(Integer N) {
  if (N < 1) N = 1;
  if (N == FWindow) return;
  FWindow = N;
  const Integer a = (Integer)std::lround(std::sqrt((double)N));
  Integer k = 0;
  while ((1 << k) < a) ++k;
  // For N = 1000 the root rounds to 32 and k goes from 5 to 4: blocks of 16, with 63 maxima
  // rounded up to 64 because Max4 reads whole groups.
  if (k < 2) k = 0;
  else if (k > 2) --k;
  FShift = k;
  FBlockSize = 1 << k;
  FBlockMask = FBlockSize - 1;
  FAlignMask = -FBlockSize;
  FCapacity = (N + 3) & ~3;
  FBlockCount = FBlockSize == 1 ? 0 : ((((N + FBlockSize - 1) >> k) + 3) & ~3);
  FStore.assign((size_t)(FCapacity + FBlockCount), 0.0f);
  FHistory = FStore.data();
  FBlockMax = FHistory + FCapacity;
  Reset();
}

void TPeakLookahead::Reset() {
  std::fill(FStore.begin(), FStore.end(), 0.0f);
  FWriteIndex = 0;
  FBlockStart = 0;
  FBlockPeak = 0;
  FFinishedPeak = 0;
  FScanStart = 0;
  const Integer len = FBlockSize == 1 ? FWindow : (FBlockSize < FWindow ? FBlockSize : FWindow);
  FScanGroups = (len + 3) / 4 - 1;
}

// The window is the last N values: the block in progress spans its newest
// values and, not yet overwritten, its oldest, so scanning the whole block
// and taking the finished blocks' maximum covers exactly the window.
void TPeakLookahead::Run(Single* Values, Integer Count) {
  for (Integer i = 0; i < Count; ++i) {
    FWriteIndex = FWriteIndex + 1 == FWindow ? 0 : FWriteIndex + 1;
    FHistory[FWriteIndex] = Values[i];
    if (FBlockSize > 1 && (FWriteIndex & FBlockMask) == 0) {
      // FBlockPeak still holds the scan of the block just completed, so it is stored before
      // FBlockStart moves. The new block's entry is zeroed because its values are scanned
      // directly.
      FBlockMax[FBlockStart >> FShift] = FBlockPeak;
      FBlockStart = FWriteIndex & FAlignMask;
      FBlockMax[FBlockStart >> FShift] = 0;
      FFinishedPeak = Max4(FBlockMax, FBlockCount / 4);
      FScanStart = FBlockStart;
      const Integer end = FBlockStart + FBlockSize < FWindow ? FBlockStart + FBlockSize : FWindow;
      FScanGroups = (end - FScanStart + 3) / 4 - 1;
    }
    FBlockPeak = Max4(FHistory + FScanStart, FScanGroups + 1);
    Values[i] = FBlockPeak > FFinishedPeak ? FBlockPeak : FFinishedPeak;
  }
}

void TPeakLookahead::ProcessMono(const Single* Source, Single* Dest, Integer Count) {
  for (Integer i = 0; i < Count; ++i) Dest[i] = std::fabs(Source[i]);
  Run(Dest, Count);
}

void TPeakLookahead::ProcessStereo(const Single* Source, Single* Dest, Integer Count) {
  StereoPeakToMono(Source, Dest, Count);
  Run(Dest, Count);
}
