#include "audio/SmpLoader_WavPack.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "audio/WAVFiles.h"
#include "audio/WAVUnit.h"
#include "audio/WAVWriter.h"
#include "foundation/AllTools.h"
#include "vcl/Classes.h"

namespace {

// Frames per decoding and encoding step.
constexpr Cardinal BlockFrames = 65536;
// The library's flags: keep the RIFF chunks, open multichannel as stereo.
constexpr Integer OpenFlags = 12;
// The library's answer for a length it does not know.
constexpr Cardinal UnknownLength = 0xFFFFFFFFu;
constexpr Cardinal InitialFrames = 1u << 22;

// Scale factor s: the value / 2^s, rounded to nearest, saturated (s < 0
// multiplies).
void Convert32sTo16s(const int32_t* Src, int16_t* Dst, size_t Count, Integer Scale) {
  for (size_t i = 0; i < Count; ++i) {
    int64_t v = Src[i];
    if (Scale > 0) {
      const int64_t half = (int64_t)1 << (Scale - 1);
      v = (v + half - ((v >> Scale) & 1 ? 0 : 1)) >> Scale;  // ties to even
    } else if (Scale < 0) {
      v = v * ((int64_t)1 << std::min(-Scale, 31));
    }
    Dst[i] = (int16_t)std::clamp<int64_t>(v, INT16_MIN, INT16_MAX);
  }
}

void Convert32sTo32f(const int32_t* Src, float* Dst, size_t Count, Integer Scale) {
  const double k = std::ldexp(1.0, -Scale);
  for (size_t i = 0; i < Count; ++i) Dst[i] = (float)(Src[i] * k);
}

// Sets the size of the first top-level data chunk of a RIFF image to 0.
void EmptyDataChunk(std::vector<Byte>& Image) {
  const size_t n = Image.size();
  if (n < 12 || std::memcmp(Image.data(), "RIFF", 4) != 0) return;
  for (size_t a = 12; a + 8 <= n;) {
    Byte* c = Image.data() + a;
    const uint64_t size = (uint64_t)c[4] | (uint64_t)c[5] << 8 | (uint64_t)c[6] << 16 | (uint64_t)c[7] << 24;
    if (std::memcmp(c, "data", 4) == 0) {
      std::memset(c + 4, 0, 4);
      return;
    }
    a += 8 + size + (size & 1);
  }
}

}  // namespace

Integer LoadWavPackStream(TWAVSample* Sample, TStream* Stream) {
  Sample->ResetSample(false);
  LoadWavPackDLL();
  if (!WavpackLoaded) return wvNoLibrary;
  TWavpackDecoder decoder(Stream, nullptr, OpenFlags, 0);
  const Integer bytes = decoder.GetBytesPerSample(), bits = decoder.GetBitsPerSample();
  const bool floats = (decoder.GetMode() & MODE_FLOAT) != 0;
  const Byte format = floats || bytes >= 3 ? sfFloat32 : sfInt16;
  const Integer channels = std::clamp(decoder.GetReducedChannels(), 1, 2);
  Sample->SetFormat(channels, format);
  Sample->SetSampleRate(0, decoder.GetSampleRate());
  const Cardinal announced = decoder.GetNumSamples();
  // The announced length is reserved only up to InitialFrames: a header may
  // promise far more than the stream holds, so the rest grows with the
  // frames decoded. A length the memory cannot hold grows the same way.
  const Integer reserve = announced == UnknownLength ? 0 : (Integer)std::min<Cardinal>(announced, InitialFrames);
  if (!Sample->SetLength(reserve, false)) Sample->SetLength(0, false);
  // The library clears a block of all the stream's channels before it
  // fills the reduced ones.
  const Integer stored = std::clamp(decoder.GetNumChannels(), channels, 256);
  std::vector<int32_t> buffer((size_t)BlockFrames * stored);
  Integer position = 0;
  for (;;) {
    const Cardinal n = decoder.UnpackSamples(buffer.data(), BlockFrames);
    if (n >= 1) {
      const int64_t end = (int64_t)position + n;
      if (end > TWAVSample::MaxFrames(Sample->FrameShift)) break;
      if (end > Sample->Length) {
        // Doubling keeps the copies of a long stream linear.
        const int64_t limit = TWAVSample::MaxFrames(Sample->FrameShift);
        const int64_t want = std::max<int64_t>(end, std::min<int64_t>((int64_t)Sample->Length * 2, limit));
        Sample->MoveFrames(Sample->Length, (Integer)(want - Sample->Length), false);
        if (Sample->Length < end) Sample->MoveFrames(Sample->Length, (Integer)(end - Sample->Length), false);
        if (Sample->Length < end) break;
      }
      const size_t values = (size_t)n * channels;
      Byte* at = Sample->FramePtr(position);
      if (format == sfInt16)
        Convert32sTo16s(buffer.data(), reinterpret_cast<int16_t*>(at), values, bits - 16);
      else if (floats)
        std::memcpy(at, buffer.data(), values * 4);
      else
        Convert32sTo32f(buffer.data(), reinterpret_cast<float*>(at), values, bits - 1);
      if (floats) ZeroNonFiniteFloats(at, (intptr_t)values);
      position = (Integer)end;
      ShowThreadProgress(nullptr, position, Sample->Length);
    }
    if (n != BlockFrames) break;
  }
  std::vector<int32_t>().swap(buffer);
  if (position < Sample->Length) Sample->DeleteRange(position, Sample->Length - 1, false);
  const Byte* wrapper = nullptr;
  Cardinal size = 0;
  decoder.GetWrapper(wrapper, size, true);
  if (wrapper && size >= 1 && size <= INT32_MAX) {
    // The header and the trailing chunks without the audio between them:
    // the data chunk is counted empty, so that the walk reaches the chunks
    // behind it.
    std::vector<Byte> image(wrapper, wrapper + size);
    EmptyDataChunk(image);
    TParseWAV parser;
    parser.Sample = Sample;
    parser.Callback = WAVChunkCallback;
    parser.AudioDecoded = true;
    parser.ParseMemory(image.data(), (Integer)size);
  }
  decoder.FreeWrapper();
  return wvOK;
}

Integer LoadWavPackFile(TWAVSample* Sample, const String& FileName) {
  TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
  const Integer r = LoadWavPackStream(Sample, &file);
  if (r == wvOK) Sample->FileName = FileName;
  return r;
}

void SaveWavPackStream(TWAVSample* Sample, TStream* Stream, Integer Mode) {
  LoadWavPackDLL();
  if (!WavpackLoaded) return;
  TWavpackEncoder encoder(Stream, nullptr);
  const Integer bytes = SampleFormatBytes[Sample->SampleFormat], channels = Sample->Channels;
  encoder.SetBytesPerSample(bytes);
  encoder.SetBitsPerSample(bytes * 8);
  if (Sample->SampleFormat == sfFloat32) encoder.SetFloatNormExp(127);
  encoder.SetChannelMask(5 - channels);
  encoder.SetNumChannels(channels);
  encoder.SetSampleRate((Integer)Round(Sample->SampleRate));
  encoder.SetBitrate((Single)std::abs((int64_t)Mode));
  encoder.SetFlags(Mode == 0 ? CONFIG_VERY_HIGH_FLAG
                   : Mode < 0 ? CONFIG_VERY_HIGH_FLAG | CONFIG_HYBRID_FLAG
                              : CONFIG_VERY_HIGH_FLAG | CONFIG_HYBRID_FLAG | CONFIG_BITRATE_KBPS);
  encoder.Init((Cardinal)Sample->Length);
  TMemoryStream riff;
  SaveWAVToStream(Sample, &riff, 0, Sample->Length - 1, wfPromiseData, false);
  const int64_t audioAt = std::clamp<int64_t>(WAVDataStart, 0, riff.GetSize());
  const Byte* image = static_cast<const Byte*>(riff.Memory());
  // The header travels with the first audio block: after a block of its
  // own the library's trailing-wrapper seek finds no trailer.
  if (audioAt > 0) encoder.AddWrapper(image, (Cardinal)audioAt);
  const Integer length = Sample->Length;
  std::vector<int32_t> widened;
  if (Sample->SampleFormat == sfInt16) widened.resize((size_t)BlockFrames * channels);
  for (Integer position = 0; position < length;) {
    const Integer n = (Integer)std::min<int64_t>(BlockFrames, length - position);
    bool copied = false;
    Byte* frames = Sample->GetFramesPtr(position, position + n - 1, copied);
    std::unique_ptr<Byte[]> hold(copied ? frames : nullptr);
    int32_t* data;
    if (Sample->SampleFormat == sfInt16) {
      const int16_t* s = reinterpret_cast<const int16_t*>(frames);
      for (size_t i = 0; i < (size_t)n * channels; ++i) widened[i] = s[i];
      data = widened.data();
    } else {
      data = reinterpret_cast<int32_t*>(frames);
    }
    encoder.PackSamples(data, (Cardinal)n);
    position += n;
    ShowThreadProgress(nullptr, position, length);
  }
  // The audio is flushed first: the library files a wrapper added before
  // the first block is written as part of the header.
  encoder.FlushSamples();
  if (riff.GetSize() > audioAt) encoder.AddWrapper(image + audioAt, (Cardinal)(riff.GetSize() - audioAt));
  encoder.FlushSamples();
}

void SaveWavPackFile(TWAVSample* Sample, const String& FileName, Integer Mode) {
  LoadWavPackDLL();
  if (!WavpackLoaded) return;
  // Saved whole or not at all.
  TSaveFileStream file(FileName);
  SaveWavPackStream(Sample, &file, Mode);
  file.Commit();
}
