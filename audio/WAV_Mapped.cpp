// The memory-mapped data path of TWAVSample: views of the sample's file
// mapping, reads through them, and turning a mapped sample resident.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "audio/WAV.h"
#include "audio/WAV_Streaming.h"
#include "win/WinMMap.h"
#include "win/WinSync.h"

namespace {

Integer Granularity = 0;

struct TGranularityInit {
  TGranularityInit() { InitMappingGranularity(); }
} GranularityInit;

constexpr Integer RunFrames = 65536;

}  // namespace

void InitMappingGranularity() {
  SYSTEM_INFO si;
  GetSystemInfo(&si);
  Granularity = (Integer)si.dwAllocationGranularity;
}

Integer MappingGranularity() {
  if (Granularity <= 0) InitMappingGranularity();
  return Granularity;
}

void ReleaseMappedWindow(TMappedWindow& Window) {
  if (!Window.ViewBase) return;
  UnmapViewOfFile(Window.ViewBase);
  ClearMappedWindow(Window);
}

void* MapSampleWindow(TMappedWindow& Window, TWAVSample* Sample, Integer First, Integer Last) {
  Sample->ClampRange(First, Last);
  if (Sample->IsResident()) {
    Window.FrameBase = Sample->Data;
    return Sample->Data ? Sample->FramePtr(First) : nullptr;
  }
  const int64_t g = MappingGranularity();
  const int shift = Sample->FrameShift;
  const int64_t off = Sample->MapDataOffset;
  const int64_t start = ((((int64_t)First) << shift) + off) / g * g;
  int64_t size = ((((int64_t)Last + 1) << shift) + off - start + g - 1) / g * g;
  size = std::max(size, 2 * g);
  size = std::min(size, (int64_t)Sample->DataBytes() + off - start);
  if (Window.ViewBase && Window.FileOffset == start && Window.Size == size)
    return Window.FrameBase + ((intptr_t)First << shift);
  if (Window.ViewBase) UnmapViewOfFile(Window.ViewBase);
  Window.ViewBase = size > 0 ? MapViewOfFile(Sample->MapHandle, FILE_MAP_READ, (DWORD)((uint64_t)start >> 32),
                                             (DWORD)(start & 0xFFFFFFFF), (SIZE_T)size)
                             : nullptr;
  if (!Window.ViewBase) {
    ClearMappedWindow(Window);
    return nullptr;
  }
  Window.FrameBase = static_cast<Byte*>(Window.ViewBase) + (off - start);
  Window.FileOffset = (Integer)start;
  Window.Size = (Integer)size;
  return Window.FrameBase + ((intptr_t)First << shift);
}

Single ReadMappedValue(TWAVSample* Sample, TMappedWindow& Window, Integer Frame, Integer Channel) {
  // The window is mapped around the clamped frame: an index outside the
  // sample would read outside the view.
  if (!Sample->IsValidFrame(Frame) || Channel < 0 || Channel >= Sample->Channels) return 0;
  if (!MapSampleWindow(Window, Sample, Frame, Frame)) return 0;
  // A file's data can start at any byte: the value is copied out.
  const intptr_t i = (intptr_t)Frame * Sample->Channels + Channel;
  Single v;
  if (Sample->SampleFormat == sfInt16) {
    int16_t x;
    std::memcpy(&x, Window.FrameBase + i * 2, 2);
    v = x * (1.0f / 32768.0f);
  } else {
    std::memcpy(&v, Window.FrameBase + i * 4, 4);
  }
  if ((Window.ViewBase && MappedViewFaulted(Window.ViewBase)) || !std::isfinite(v)) return 0;
  return v;
}

void ReadMappedFrames(TWAVSample* Sample, TMappedWindow& Window, void*& Buffer, Integer First, Integer Last,
                      Integer AChannels, Byte AFormat) {
  if (Last < First) return;
  if ((AChannels != 1 && AChannels != 2) || (AFormat != sfInt16 && AFormat != sfFloat32)) return;
  // Only the frames inside the sample are mapped and converted; those
  // outside it read as 0.
  const Integer a = std::max(First, 0), b = std::min(Last, Sample->Length - 1);
  const void* p = nullptr;
  std::unique_ptr<Single[]> finite;
  if (a <= b) {
    p = MapSampleWindow(Window, Sample, a, b);
    if (!p) return;
    // Non-finite floats are converted as the 0 that a resident sample holds.
    const intptr_t values = ((intptr_t)b - a + 1) * Sample->Channels;
    if (Sample->SampleFormat == sfFloat32 && !FiniteFloats(p, values)) {
      finite.reset(new (std::nothrow) Single[(size_t)values]);
      if (!finite) return;
      std::memcpy(finite.get(), p, (size_t)values * sizeof(Single));
      ZeroNonFiniteFloats(finite.get(), values);
      p = finite.get();
    }
  }
  const int64_t frameBytes = (int64_t)AChannels * SampleFormatBytes[AFormat];
  const int64_t bytes = ((int64_t)Last - First + 1) * frameBytes;
  if (bytes > INT32_MAX) return;
  Byte* own = nullptr;
  if (!Buffer) {
    own = new (std::nothrow) Byte[(size_t)bytes];
    if (!own) return;
  }
  Byte* out = own ? own : static_cast<Byte*>(Buffer);
  const int64_t head = a <= b ? (int64_t)a - First : (int64_t)Last - First + 1;
  const int64_t tail = a <= b ? (int64_t)Last - b : 0;
  try {
    if (p) {
      void* dst = out + head * frameBytes;
      ConvertSampleFormat(p, dst, b - a + 1, Sample->Channels, AChannels, Sample->SampleFormat, AFormat, false);
    }
  } catch (...) {
    delete[] own;
    return;
  }
  std::memset(out, 0, (size_t)(head * frameBytes));
  std::memset(out + bytes - tail * frameBytes, 0, (size_t)(tail * frameBytes));
  if (own) Buffer = own;
}

bool TWAVSample::MakeResident() {
  if (IsResident()) return true;
  bool failed = false;
  Byte* block = nullptr;
  if (Length > 0) {
    block = new (std::nothrow) Byte[(size_t)DataBytes()];
    if (!block) failed = true;
  }
  if (block) {
    TMappedWindow w;
    ClearMappedWindow(w);
    for (Integer f = 0; f < Length; f += RunFrames) {
      const Integer l = (Integer)std::min<int64_t>((int64_t)f + RunFrames - 1, Length - 1);
      void* p = MapSampleWindow(w, this, f, l);
      if (!p) {
        failed = true;
        continue;
      }
      const size_t bytes = (size_t)(l - f + 1) << FrameShift;
      std::memcpy(block + ((size_t)f << FrameShift), p, bytes);
      if (MappedViewFaulted(w.ViewBase)) failed = true;
      if (SampleFormat == sfFloat32)
        ZeroNonFiniteFloats(block + ((size_t)f << FrameShift), (intptr_t)(bytes / 4));
      if (failed) break;
    }
    ReleaseMappedWindow(w);
  }
  const Integer length = Length;
  CloseMapping();
  if (failed) {
    delete[] block;
    FreeData(true);
    return false;
  }
  Data = block;
  Length = block ? length : 0;
  return true;
}

void TWAVSample::CloseMapping() {
  if (!MapHandle) return;
  DetachStreaming();
  ReleaseMappedWindow(View);
  CloseHandle(MapHandle);
  MapHandle = 0;
  Data = nullptr;
}

void TWAVSample::AttachStreaming() {
  if (MapHandle && !Streaming) Streaming = new TWAVStreaming(this);
}

void TWAVSample::DetachStreaming() {
  delete Streaming;
  Streaming = nullptr;
}

bool TWAVSample::ShareMapping(TWAVSample* Source) {
  if (!Source || Source->IsResident()) return false;
  HANDLE h = 0;
  if (!DuplicateHandle(GetCurrentProcess(), Source->MapHandle, GetCurrentProcess(), &h, 0, FALSE,
                       DUPLICATE_SAME_ACCESS))
    return false;
  MapHandle = h;
  MapDataOffset = Source->MapDataOffset;
  Data = nullptr;
  return true;
}
