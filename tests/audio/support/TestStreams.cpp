/*
 * Keeps one position for Read, Write and Seek over a byte vector that grows on writing.
 */
#include "TestStreams.h"
#include <algorithm>

int32_t TBytesStream::Read(void* Buffer, int32_t Count) {
  if (Count <= 0 || FPos >= (int64_t)FData.size()) return 0;
  const int32_t n = (int32_t)std::min<int64_t>(Count, (int64_t)FData.size() - FPos);
  std::memcpy(Buffer, FData.data() + FPos, n);
  FPos += n;
  return n;
}

int32_t TBytesStream::Write(const void* Buffer, int32_t Count) {
  if (Count <= 0) return 0;
  if (FPos + Count > (int64_t)FData.size()) FData.resize(FPos + Count);
  std::memcpy(FData.data() + FPos, Buffer, Count);
  FPos += Count;
  return Count;
}

int64_t TBytesStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int64_t base = Origin == soBeginning ? 0 : Origin == soCurrent ? FPos : (int64_t)FData.size();
  // Only the lower end is clamped. Past the end, Read returns 0 and Write first fills the gap with
  // zeros.
  FPos = std::max<int64_t>(0, base + Offset);
  return FPos;
}

int64_t TBytesStream::GetSize() { return FHideSize ? -1 : (int64_t)FData.size(); }
