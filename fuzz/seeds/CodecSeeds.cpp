// Seeds of the codec readers, made with the system's own encoders: each
// ACM encoding, Ogg Vorbis and FLAC saves, and WAV files.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "audio/SmpLoader_Ogg.h"
#include "audio/WAVFiles.h"
#include "audio/WAVWriter.h"
#include "audio/support/RiffBytes.h"
#include "fuzz/CodecChecks.h"
#include "win/WinACMCodecs.h"

namespace {
// Encodes short sine tones and returns the resulting bytes as starting inputs. Encodings supplies
// pairs of format record and data to two entry functions that differ only in the wrapping: one
// joins the pair bare, the other builds a RIFF image. VorbixSeeds goes through files in a
// temporary folder instead, because its savers take a file name, and reads them back with
// FileBytes. An ACM, Vorbis or FLAC encoder that fails only leaves its own seeds out.
typedef std::vector<uint8_t> Blob;

// Frames are interleaved and the channels differ in pitch: channel 0 advances 0.05 radians a
// frame, channel 1 0.07. The peak of 8000 stays well inside 16 bits.
std::vector<int16_t> Tone(int Channels, int Frames) {
  std::vector<int16_t> v((size_t)Frames * Channels);
  for (int i = 0; i < Frames; ++i)
    for (int c = 0; c < Channels; ++c) v[(size_t)i * Channels + c] = (int16_t)(8000 * std::sin(i * (0.05 + 0.02 * c)));
  return v;
}

// (format record, encoded bytes) for every encoding, mono and stereo.
std::vector<std::pair<Blob, Blob>> Encodings() {
  std::vector<std::pair<Blob, Blob>> r;
  for (WORD tag : {WAVE_FORMAT_ADPCM, WAVE_FORMAT_IMA_ADPCM, WAVE_FORMAT_ALAW, WAVE_FORMAT_MULAW, WAVE_FORMAT_GSM610})
    for (int ch : {1, 2}) {
      const Blob rec = orbit::acm::SuggestCodecFormat(tag, ch, 8000);
      if (rec.empty()) continue;
      const std::vector<int16_t> tone = Tone(ch, 1200);
      const WAVEFORMATEX pcm{1, (WORD)ch, 8000, (DWORD)(16000 * ch), (WORD)(2 * ch), 16, 0};
      Byte* enc = nullptr;
      Integer n = 0;
      // The input size is in bytes: 1200 stereo frames are 2400 values, so 4800 bytes. The output
      // buffer comes back through enc and is freed below whether or not the call succeeded;
      // deleting a null pointer does nothing.
      if (ConvertACM(tone.data(), enc, (Integer)tone.size() * 2, n, &pcm,
                     reinterpret_cast<const WAVEFORMATEX*>(rec.data()), 0, nullptr, nullptr) == acmOK) {
        r.emplace_back(rec, Blob(enc, enc + n));
      }
      delete[] enc;
    }
  return r;
}

Blob FileBytes(const std::string& Name) {
  std::ifstream f(Name, std::ios::binary);
  return Blob(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace

std::vector<Blob> AcmDecodeSeeds() {
  std::vector<Blob> r;
  for (auto& [rec, data] : Encodings()) {
    Blob b = rec;
    b.insert(b.end(), data.begin(), data.end());
    r.push_back(b);
  }
  return r;
}

std::vector<Blob> WavCodecSeeds() {
  std::vector<Blob> r;
  for (auto& [rec, data] : Encodings()) {
    TRiffBytes fmt, d, body;
    fmt.b = rec;
    d.b = data;
    body.chunk("fmt ", fmt).chunk("data", d);
    r.push_back(RiffImage(body));
  }
  return r;
}

std::vector<Blob> VorbixSeeds() {
  std::vector<Blob> r;
  char dir[] = "/tmp/orbit-vorbix-seeds-XXXXXX";
  if (!mkdtemp(dir)) return r;
  const std::string base = dir;
  for (int ch : {1, 2}) {
    TWAVSample s(ch, sfInt16, 3000, false);
    const std::vector<int16_t> tone = Tone(ch, 3000);
    std::memcpy(s.Data, tone.data(), tone.size() * 2);
    s.SetSampleRate(0, 8000);
    s.Title = "Seed";
    const std::string ogg = base + "/s.ogg", flac = base + "/s.flac", f24 = base + "/s24.flac", wav = base + "/s.wav";
    std::vector<Blob> whole;
    if (SaveOggVorbisFile(&s, ogg, 0.1f) == 0) whole.push_back(FileBytes(ogg));
    if (SaveFLACFile(&s, flac, 16, 0.5f) == 0) whole.push_back(FileBytes(flac));
    // With damage the decoders recover from: a run of 0xFF in the middle,
    // the second half cut off.
    for (const Blob& w : whole) {
      r.push_back(w);
      // The hole is 100 bytes long and starts at the middle, so it needs room behind it: at the
      // smallest size, 400, it covers bytes 200 to 299.
      if (w.size() < 400) continue;
      Blob holed = w;
      std::fill(holed.begin() + (long)holed.size() / 2, holed.begin() + (long)holed.size() / 2 + 100, 0xFF);
      r.push_back(holed);
      r.push_back(Blob(w.begin(), w.begin() + (long)w.size() / 2));
    }
    if (SaveFLACFile(&s, f24, 24, 0.5f) == 0) r.push_back(FileBytes(f24));
    SaveWAVFile(&s, wav);
    r.push_back(FileBytes(wav));
    std::remove(ogg.c_str());
    std::remove(flac.c_str());
    std::remove(f24.c_str());
    std::remove(wav.c_str());
  }
  // rmdir takes only an empty folder, so the files are removed at the end of each round.
  rmdir(dir);
  return r;
}
