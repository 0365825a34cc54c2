// A stand-in of the REX loop library over an image format of its own
// (little-endian):
//   "RXDB", channels (1 or 2), sample rate, slice count, loop ticks, flags
//   (bit 0: creator texts follow), [five texts: a length byte, the bytes],
//   per slice: position in ticks, frames, flags (bit 0: its information
//   is unavailable, bit 1: it cannot be rendered), then frames x channels
//   16-bit values, interleaved.
// Rendering gives the stored values / 32768.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "ext/rex/rex.h"
#include "win/WinVersion.h"

#if defined(REX_VERSION_MAJOR)
// Reads a loop image into a TLoop, whose address is the handle that the other entries take. The
// loop keeps its own copy of the image, and its slices point into that copy, so rendering converts
// samples straight from it. REXCreate has to come first and REXDelete last. REXGetInfoFromBuffer
// needs no handle and shares only the header parser. The preview entries check their arguments and
// produce silence.
ORBIT_VERSION_RECORD(REX_VERSION_MAJOR, REX_VERSION_MINOR, REX_VERSION_RELEASE, 0);
#endif

#define REX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct TSlice {
  int32_t Ticks = 0;
  int32_t Frames = 0;
  int32_t Flags = 0;
  // Points into the loop's Image and may be at an odd address.
  const uint8_t* Values = nullptr;
};

struct TLoop {
  TRexLoopInfo Info{};
  bool HaveCreator = false;
  TRexCreatorInfo Creator{};
  // Must not be resized or replaced after Parse, or the slices' Values would dangle.
  std::vector<uint8_t> Image;
  std::vector<TSlice> Slices;
  int32_t OutputRate = 0;
};

struct TReader {
  const uint8_t* P;
  size_t Left;
  // Takes all N bytes or none: on a short image neither the position nor Out changes.
  bool Take(void* Out, size_t N) {
    if (N > Left) return false;
    std::memcpy(Out, P, N);
    P += N;
    Left -= N;
    return true;
  }
  // The bytes are copied in the machine's own order, which fits the format on little-endian
  // machines.
  bool Int(int32_t& V) { return Take(&V, 4); }
};

bool ParseHeader(TReader& R, TRexLoopInfo& Info, int32_t& Flags) {
  char magic[4];
  int32_t ch, rate, slices, ticks;
  if (!R.Take(magic, 4) || std::memcmp(magic, "RXDB", 4) != 0) return false;
  if (!R.Int(ch) || !R.Int(rate) || !R.Int(slices) || !R.Int(ticks) || !R.Int(Flags)) return false;
  // Rendering has two buffers at most, and a negative slice count would turn into a huge size_t
  // later.
  if (ch < 1 || ch > 2 || slices < 0) return false;
  // The values follow the field order of TRexLoopInfo. Only channels, rate, slice count and ticks
  // come from the image; the rest are the same for every loop.
  Info = TRexLoopInfo{ch, rate, slices, 120000, 120000, ticks, 4, 4, 16};
  return true;
}

bool Parse(TLoop& L) {
  TReader r{L.Image.data(), L.Image.size()};
  int32_t flags;
  if (!ParseHeader(r, L.Info, flags)) return false;
  if (flags & 1) {
    L.HaveCreator = true;
    char* texts[5] = {L.Creator.Name, L.Creator.Copyright, L.Creator.URL, L.Creator.Email, L.Creator.FreeText};
    for (char* t : texts) {
      uint8_t n;
      // A text can be 255 bytes long and is stored without a terminator, so each field needs room
      // for 256; the final zero comes from Creator being zeroed at the start.
      if (!r.Take(&n, 1) || !r.Take(t, n)) return false;
    }
  }
  // Every slice takes at least 12 bytes.
  if ((size_t)L.Info.SliceCount > r.Left / 12) return false;
  // The check before this keeps a false count from causing a huge allocation: with 1200 bytes
  // left, at most 100 slices pass.
  L.Slices.resize((size_t)L.Info.SliceCount);
  for (TSlice& s : L.Slices) {
    if (!r.Int(s.Ticks) || !r.Int(s.Frames) || !r.Int(s.Flags) || s.Frames < 0) return false;
    // Widened before multiplying, since 1000000000 stereo frames make 4000000000 bytes, too many
    // for an int32_t.
    const size_t bytes = (size_t)s.Frames * (size_t)L.Info.Channels * 2;
    if (bytes > r.Left) return false;
    s.Values = r.P;
    r.P += bytes;
    r.Left -= bytes;
  }
  return true;
}

TLoop* Loop(TRexHandle H) { return static_cast<TLoop*>(H); }

}  // namespace

REX_EXPORT int32_t Open() { return rexOK; }
REX_EXPORT void Close() {}

// The image is copied, so the caller may free its buffer afterwards. The handle is cleared before
// parsing, so a bad image leaves it null.
REX_EXPORT int32_t REXCreate(TRexHandle* Handle, const char* Image, int32_t ImageSize, TRexProgress, void*) {
  if (!Handle || !Image || ImageSize < 0) return rexBadArgument;
  *Handle = nullptr;
  TLoop* l = new (std::nothrow) TLoop;
  if (!l) return rexBadArgument;
  l->Image.assign(reinterpret_cast<const uint8_t*>(Image), reinterpret_cast<const uint8_t*>(Image) + ImageSize);
  if (!Parse(*l)) {
    delete l;
    return rexBadImage;
  }
  *Handle = l;
  return rexOK;
}

// Clearing the caller's handle makes a second call with the same variable harmless; other copies
// of the handle become invalid.
REX_EXPORT void REXDelete(TRexHandle* Handle) {
  if (!Handle) return;
  delete Loop(*Handle);
  *Handle = nullptr;
}

REX_EXPORT int32_t REXGetInfo(TRexHandle Handle, int32_t InfoSize, TRexLoopInfo* Info) {
  // The size must match exactly, which catches a caller built with a different layout of the
  // structure.
  if (!Handle || !Info || InfoSize != (int32_t)sizeof(TRexLoopInfo)) return rexBadArgument;
  *Info = Loop(Handle)->Info;
  return rexOK;
}

// Reads just the header, in place, so it can accept an image whose slices REXCreate would refuse.
REX_EXPORT int32_t REXGetInfoFromBuffer(int32_t ImageSize, const char* Image, int32_t InfoSize, TRexLoopInfo* Info) {
  if (!Image || ImageSize < 0 || !Info || InfoSize != (int32_t)sizeof(TRexLoopInfo)) return rexBadArgument;
  TReader r{reinterpret_cast<const uint8_t*>(Image), (size_t)ImageSize};
  int32_t flags;
  return ParseHeader(r, *Info, flags) ? rexOK : rexBadImage;
}

REX_EXPORT int32_t REXGetCreatorInfo(TRexHandle Handle, int32_t InfoSize, TRexCreatorInfo* Info) {
  if (!Handle || !Info || InfoSize != (int32_t)sizeof(TRexCreatorInfo)) return rexBadArgument;
  if (!Loop(Handle)->HaveCreator) return rexUnavailable;
  *Info = Loop(Handle)->Creator;
  return rexOK;
}

REX_EXPORT int32_t REXGetSliceInfo(TRexHandle Handle, int32_t Slice, int32_t InfoSize, TRexSliceInfo* Info) {
  if (!Handle || !Info || InfoSize != (int32_t)sizeof(TRexSliceInfo)) return rexBadArgument;
  TLoop* l = Loop(Handle);
  if (Slice < 0 || Slice >= (int32_t)l->Slices.size()) return rexBadArgument;
  const TSlice& s = l->Slices[(size_t)Slice];
  // Hides only the information; such a slice can still be rendered unless bit 1 is set as well.
  if (s.Flags & 1) return rexUnavailable;
  *Info = TRexSliceInfo{s.Ticks, s.Frames};
  return rexOK;
}

REX_EXPORT int32_t REXSetOutputSampleRate(TRexHandle Handle, int32_t Rate) {
  if (!Handle || Rate < 1) return rexBadArgument;
  Loop(Handle)->OutputRate = Rate;
  return rexOK;
}

REX_EXPORT int32_t REXRenderSlice(TRexHandle Handle, int32_t Slice, int32_t Frames, float* Buffers[2]) {
  if (!Handle || !Buffers || !Buffers[0] || Frames < 0) return rexBadArgument;
  TLoop* l = Loop(Handle);
  if (Slice < 0 || Slice >= (int32_t)l->Slices.size()) return rexBadArgument;
  const TSlice& s = l->Slices[(size_t)Slice];
  const int32_t ch = l->Info.Channels;
  // Frames has to equal the slice's own length, as partial rendering is not supported. All checks
  // come before the first write, so a refused call leaves the buffers untouched.
  if ((s.Flags & 2) || Frames != s.Frames || (ch == 2 && !Buffers[1])) return rexUnavailable;
  for (int32_t i = 0; i < Frames; ++i)
    for (int32_t c = 0; c < ch; ++c) {
      int16_t v;
      // Copied bytewise because creator texts of odd length can leave the values unaligned. In
      // stereo, frame 3 of the right channel is at byte (3 * 2 + 1) * 2 = 14.
      std::memcpy(&v, s.Values + ((size_t)i * ch + c) * 2, 2);
      // Results run from -1.0 to just below 1.0.
      Buffers[c][i] = (float)v / 32768.0f;
    }
  return rexOK;
}

REX_EXPORT int32_t REXStartPreview(TRexHandle Handle) { return Handle ? rexOK : rexBadArgument; }
REX_EXPORT int32_t REXStopPreview(TRexHandle Handle) { return Handle ? rexOK : rexBadArgument; }

REX_EXPORT int32_t REXRenderPreviewBatch(TRexHandle Handle, int32_t Frames, float* Buffers[2]) {
  if (!Handle || !Buffers || !Buffers[0] || Frames < 0) return rexBadArgument;
  const int32_t ch = Loop(Handle)->Info.Channels;
  // A missing second buffer is skipped here, whereas REXRenderSlice refuses it for stereo. A mono
  // loop leaves Buffers[1] untouched.
  for (int32_t c = 0; c < ch; ++c)
    if (Buffers[c]) std::fill(Buffers[c], Buffers[c] + Frames, 0.0f);
  return rexOK;
}

#if !defined(REX_OMIT_ENTRY)
// Checks the handle and that the tempo is positive; the value is not stored.
REX_EXPORT int32_t REXSetPreviewTempo(TRexHandle Handle, int32_t Tempo) {
  return Handle && Tempo > 0 ? rexOK : rexBadArgument;
}
#endif
