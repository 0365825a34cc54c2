/*
 * Renders a sliced loop into one continuous float sample through the REX library. A first pass
 * over the slices measures them and builds a marker for each; a second renders every slice into a
 * shared buffer and copies it to its marker's position. Rate, tempo and the user's load settings
 * are applied last, because they build on the finished audio. The holders free the library handle
 * and the buffers on every way out.
 */
#include "audio/SmpLoader_REX.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "audio/Rex.h"
#include "audio/dsp/SoundProcs.h"
#include "foundation/AllTools.h"
#include "vcl/Classes.h"
#include "vcl/SysUtils.h"

namespace {

// A text of a fixed field, up to its terminator or the field's end.
String FieldText(const char* Field, size_t Size) { return String(Field, strnlen(Field, Size)); }

struct THandleHold {
  const TRexEntries& E;
  TRexHandle Handle = nullptr;
  ~THandleHold() {
    if (Handle) E.REXDelete(&Handle);
  }
};

// Also frees the single buffer of a mono loop, where Right stays null.
struct TPlanarHold {
  TPlanarStereo B{nullptr, nullptr};
  ~TPlanarHold() { FreePlanar(B); }
};

Integer Load(const String& FileName, TWAVSample* Sample) {
  if (LoadREXDLL() != rexNoError) return rexLoadFailed;
  const TRexEntries& rex = REXEntries();
  // Declared before the handle holder, so the file's bytes outlive the handle made from them.
  std::vector<char> image;
  {
    TFileStream f(FileName, fmOpenRead | fmShareDenyNone);
    const int64_t size = f.Size();
    if (size < 0 || size > INT32_MAX) return rexLoadFailed;
    image.resize((size_t)size);
    if (size) f.ReadBuffer(image.data(), (int32_t)size);
  }
  THandleHold h{rex};
  if (rex.REXCreate(&h.Handle, image.data(), (int32_t)image.size(), nullptr, nullptr) != rexNoError || !h.Handle)
    return rexLoadFailed;
  TRexLoopInfo info{};
  // A loop without a sample rate cannot be played.
  if (rex.REXGetInfo(h.Handle, sizeof info, &info) != rexNoError || info.SampleRate < 1) return rexLoadFailed;
  TRexCreatorInfo creator{};
  // The texts are optional: when they cannot be had, the loop loads without a comment.
  if (rex.REXGetCreatorInfo(h.Handle, sizeof creator, &creator) == rexNoError) {
    const String crlf = "\r\n";
    Sample->Comment = "Created by: " + FieldText(creator.Name, 256) + crlf + "Copyright: " +
                      FieldText(creator.Copyright, 256) + crlf + "URL: " + FieldText(creator.URL, 256) + crlf +
                      "Email: " + FieldText(creator.Email, 256) + crlf + crlf + FieldText(creator.FreeText, 256);
  }

  // One marker per slice, at the running total of the slices before it.
  const Integer slices = std::max<Integer>(info.SliceCount, 0);
  const Integer channels = std::clamp<Integer>(info.Channels, 1, 2);
  const Int64 limit = TWAVSample::MaxFrames(channels == 2 ? 3 : 2);
  std::vector<Integer> lengths((size_t)slices, 0);
  Int64 total = 0;
  Integer longest = 0;
  Sample->Regions.reserve((size_t)slices);
  // Each slice gets a region and a length, even if its info fails, so index i means the same slice
  // in both lists and in the library. Lengths of 1000, 500 and 800 put the markers at 0, 1000 and
  // 1500.
  for (Integer i = 0; i < slices; ++i) {
    TWAVRegion r;
    r.Start = (Integer)total;
    r.Note = "REX slice #" + IntToStr(i + 1);
    TRexSliceInfo s{};
    if (rex.REXGetSliceInfo(h.Handle, i, sizeof s, &s) == rexNoError) {
      const Integer len = std::max<Integer>(s.Frames, 0);
      total += len;
      // Checked on the 64-bit total before the next round narrows it to a marker's Start.
      if (total > limit) return rexLoadFailed;
      lengths[(size_t)i] = len;
      r.BeatPosition = (Double)s.PositionTicks / RexTicksPerQuarter;
      longest = std::max(longest, len);
    }
    Sample->Regions.push_back(std::move(r));
  }

  Sample->SetFormat(channels, sfFloat32);
  if (!Sample->SetLength((Integer)total, true)) return rexLoadFailed;
  TPlanarHold buffers;
  if (channels == 2) {
    AllocPlanar(buffers.B, std::max(longest, 1));
  } else {
    // Sized for the longest slice and reused for all. The minimum of 1 matters because calloc may
    // answer a zero size with null, which would look like a lack of memory.
    buffers.B.Left = static_cast<Single*>(std::calloc((size_t)std::max(longest, 1), sizeof(Single)));
    if (!buffers.B.Left) return rexLoadFailed;
  }
  float* out[2] = {buffers.B.Left, channels == 2 ? buffers.B.Right : nullptr};
  float* data = reinterpret_cast<float*>(Sample->Data);
  for (Integer i = 0; i < slices; ++i) {
    const Integer len = lengths[(size_t)i];
    // A slice that is empty or does not render is skipped without failing the load; the later
    // slices keep their positions.
    if (len < 1 || rex.REXRenderSlice(h.Handle, i, len, out) != rexNoError) continue;
    // Start counts frames, the pointer floats: frame 1000 in stereo is float 2000.
    float* at = data + (size_t)Sample->Regions[(size_t)i].Start * channels;
    if (channels == 2)
      PlanarToStereo(at, buffers.B, len);
    else
      MoveBytes(out[0], at, len * (Integer)sizeof(float));
  }

  Sample->SetSampleRate(0, info.SampleRate);
  // Follows the length and the rate, since a tempo needs the loop's duration: four quarters in two
  // seconds are 120 beats per minute.
  Sample->SetTempoFromBeats((Double)info.LoopTicks / RexTicksPerQuarter);
  Sample->IsLoop = WAVLoadSettings.ReadAcidLoop != 0;
  // Unwanted markers are dropped only now, as the rendering above took its positions from them.
  if (!Sample->ReadRegions) Sample->Regions.clear();
  Sample->ConformToLoadSettings(true);
  Sample->FileName = FileName;
  return 0;
}

}  // namespace

// The sample is reset first, so a failed load does not bring back its old contents. Exceptions
// from opening, reading or allocating all end as rexLoadFailed.
Integer LoadREXFile(const String& FileName, TWAVSample* Sample) {
  Sample->ResetSample(false);
  try {
    return Load(FileName, Sample);
  } catch (...) {
    return rexLoadFailed;
  }
}
