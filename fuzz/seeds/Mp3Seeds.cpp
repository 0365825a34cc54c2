// Seeds of the MP3 and WavPack readers, made with the system's own writers
// (LAME export, ID3v2 writer, WavPack saver) and hand-built frames and tags.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "audio/ID3v2_Ext.h"
#include "audio/SmpLoader_MP3.h"
#include "audio/SmpLoader_WavPack.h"
#include "fuzz/Mp3Checks.h"
#include "vcl/Classes.h"

namespace {
// Gathers inputs for the MPEG scan, the ID3 reader, the MP3 loader and the WavPack reader. Frames
// builds headers with filler behind them, the tag functions build ID3 blocks, and Concat sets
// these before or after the audio. OwnMp3 adds a real export when the encoder works; its callers
// skip an empty result. The hand-made frames have correct lengths but no meaningful audio.
typedef std::vector<uint8_t> Blob;

Blob FileBytes(const std::string& Name) {
  std::ifstream f(Name, std::ios::binary);
  return Blob(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Writes through a 16-bit pointer, so the sample must be sfInt16. One index runs over all
// interleaved values, so in stereo the neighbours on the curve land in different channels.
void Tone(TWAVSample& S) {
  int16_t* d = reinterpret_cast<int16_t*>(S.Data);
  for (Integer i = 0; i < S.Length * S.Channels; ++i) d[i] = (int16_t)(8000 * std::sin(i * 0.05));
}

Blob Frames(std::initializer_list<uint8_t> Header, size_t Length, int Count) {
  Blob b;
  for (int i = 0; i < Count; ++i) {
    b.insert(b.end(), Header);
    // Length counts the header too and must not be smaller than it. For FF FB 90 00, 128 kbit/s at
    // 44100 Hz, a frame is 144 * 128000 / 44100, rounded down to 417 bytes: 4 of header and 413 of
    // filler.
    b.resize(b.size() + Length - Header.size(), 0x22);
  }
  return b;
}

Blob Xing(uint8_t Flags, uint32_t Count) {
  Blob b = Frames({0xFF, 0xFB, 0x90, 0x00}, 417, 4);
  const uint8_t x[12] = {'X', 'i', 'n', 'g', 0, 0, 0, Flags, (uint8_t)(Count >> 24), (uint8_t)(Count >> 16),
                         (uint8_t)(Count >> 8), (uint8_t)Count};
  // The mark belongs behind the 4 header bytes and the 32 bytes of side information of an MPEG-1
  // stereo frame. Flags 15 announce a frame count, byte count, seek table and quality; only the
  // frame count is written, the others read the 0x22 filler.
  std::memcpy(&b[36], x, sizeof x);
  return b;
}

Blob Tag(TID3v2& T) {
  TMemoryStream s;
  BuildID3v2(&T, &s);
  const uint8_t* m = static_cast<const uint8_t*>(s.Memory());
  // The bytes are copied out because the stream, and its memory with it, ends with this function.
  return Blob(m, m + s.GetSize());
}

Blob V22Tag() {
  auto frame = [](const char* Id, const std::string& Data) {
    // Version 2.2 frames have a three-letter id and a three-byte size. Only the low size byte is
    // filled, so the data must stay under 256 bytes.
    Blob f = {(uint8_t)Id[0], (uint8_t)Id[1], (uint8_t)Id[2], 0, 0, (uint8_t)Data.size()};
    f.insert(f.end(), Data.begin(), Data.end());
    return f;
  };
  Blob body;
  // The lengths are passed explicitly because the leading zero, the text encoding byte, would
  // otherwise end the string at once.
  for (const Blob& f : {frame("TT2", std::string("\0Two", 4)), frame("COM", std::string("\0eng\0Note", 9)),
                        frame("TBP", std::string("\000120", 4)), frame("TCO", std::string("\0(17)Rock", 9)),
                        frame("TRK", std::string("\0003/12", 5))})
    body.insert(body.end(), f.begin(), f.end());
  Blob b(10 + body.size());
  // The tag size holds 7 bits a byte, so a single byte serves up to 127; the five frames add up to
  // 61.
  const uint8_t head[10] = {'I', 'D', '3', 2, 0, 0, 0, 0, 0, (uint8_t)body.size()};
  std::copy(head, head + 10, b.begin());
  std::copy(body.begin(), body.end(), b.begin() + 10);
  return b;
}

Blob V1Block() {
  Blob b(128, ' ');
  std::memcpy(b.data(), "TAGTitle", 8);
  std::memcpy(b.data() + 93, "2001Comment", 11);
  // A zero at 125 followed by a number at 126 is the ID3v1.1 way to store a track, here 4, in the
  // last two bytes of the comment.
  b[97 + 28] = 0;
  b[97 + 29] = 4;
  b[127] = 17;
  return b;
}

Blob Concat(std::initializer_list<Blob> Parts) {
  Blob r;
  for (const Blob& p : Parts) r.insert(r.end(), p.begin(), p.end());
  return r;
}

// A short export of our own: mono, 32 kbit/s, with its ID3v2.3 tag.
Blob OwnMp3() {
  char dir[] = "/tmp/orbit-mp3-seeds-XXXXXX";
  if (!mkdtemp(dir)) return {};
  const std::string file = std::string(dir) + "/s.mp3";
  TWAVSample s(1, sfInt16, 2400, false);
  s.SetSampleRate(0, 8000);
  Tone(s);
  s.Title = "Seed";
  s.Comment = "Own";
  s.Tempo = 120;
  Blob b;
  if (SaveMP3File(&s, file, 32, nullptr) == 0) b = FileBytes(file);
  std::remove(file.c_str());
  rmdir(dir);
  return b;
}

Blob MpegHand(std::vector<Blob>& R) {
  R.push_back(Frames({0xFF, 0xFB, 0x90, 0x00}, 417, 4));
  R.push_back(Frames({0xFF, 0xFB, 0x50, 0xC0}, 208, 4));
  R.push_back(Frames({0xFF, 0xF3, 0x90, 0x00}, 261, 4));
  R.push_back(Frames({0xFF, 0xE3, 0x98, 0x00}, 720, 3));
  R.push_back(Frames({0xFF, 0xFD, 0x10, 0xC0}, 104, 4));
  R.push_back(Frames({0xFF, 0xFF, 0x90, 0x00}, 312, 4));
  R.push_back(Xing(15, 4));
  R.push_back(Xing(7, 4));
  // A frame count of 0 although four frames follow.
  R.push_back(Xing(15, 0));
  Blob junk(300, 0x44);
  // A false header at offset 1 would put the next frame at 1 + 417 = 418. That is filler inside
  // the first real frame, which starts at 300.
  const uint8_t lead[] = {0x00, 0xFF, 0xFB, 0x90, 0x00, 0x12};
  std::copy(std::begin(lead), std::end(lead), junk.begin());
  const Blob f = Frames({0xFF, 0xFB, 0x90, 0x00}, 417, 3);
  junk.insert(junk.end(), f.begin(), f.end());
  return junk;
}

}  // namespace

std::vector<Blob> MpegSeeds() {
  std::vector<Blob> r;
  // MpegHand runs before the push, so its nine direct additions come first and the returned junk
  // input follows them.
  r.push_back(MpegHand(r));
  Blob own = OwnMp3();
  if (own.size() > 8192) own.resize(8192);
  if (!own.empty()) r.push_back(own);
  return r;
}

std::vector<Blob> Id3Seeds() {
  std::vector<Blob> r;
  TID3v2 t;
  t.SetTitle("Title");
  t.SetComment("Hello");
  t.SetYear("2024");
  t.SetEncoder("LAME");
  t.SetBPM("128");
  t.SetURL("http://example.org");
  t.SetGenre("Rock");
  t.Track = 3;
  const Blob audio = Frames({0xFF, 0xFB, 0x90, 0x00}, 417, 2);
  r.push_back(Concat({Tag(t), audio}));
  r.push_back(Concat({V22Tag(), audio}));
  r.push_back(Concat({audio, V1Block()}));
  // The two tags disagree: year 2024 against 2001, track 3 against 4.
  r.push_back(Concat({Tag(t), audio, V1Block()}));
  // UTF-16 texts with a BOM.
  Blob u = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0};
  const Blob frame = {'T', 'I', 'T', '2', 0, 0, 0, 9, 0, 0, 1, 0xFF, 0xFE, 'A', 0, 'b', 0, 0, 0};
  const Blob comm = {'C', 'O', 'M', 'M', 0, 0, 0, 12, 0, 0, 1, 'e', 'n', 'g', 0, 0, 0xFF, 0xFE, 'C', 0, 0, 0};
  u.insert(u.end(), frame.begin(), frame.end());
  u.insert(u.end(), comm.begin(), comm.end());
  // The frames take 19 and 22 bytes, so the size is 41 and fits the one 7-bit byte.
  u[9] = (uint8_t)(u.size() - 10);
  r.push_back(Concat({u, audio}));
  return r;
}

std::vector<Blob> Mp3Seeds() {
  std::vector<Blob> r;
  const Blob own = OwnMp3();
  if (!own.empty()) r.push_back(own);
  std::vector<Blob> hand;
  MpegHand(hand);
  for (const Blob& b : hand) r.push_back(Concat({V22Tag(), b}));
  // Random bytes whose sync words the scan accepts and the decoder makes no
  // frame of.
  uint32_t seed = 1;
  for (int i = 0; i < 3; ++i) {
    Blob b(2000);
    for (uint8_t& x : b) {
      // Unsigned arithmetic wraps, so this fixed start gives the same bytes on each run. The seed
      // carries on between the three blobs, which keeps them different; the top byte is used
      // because the low bits of such a generator repeat soon.
      seed = seed * 1103515245u + 12345u;
      x = (uint8_t)(seed >> 24);
    }
    r.push_back(b);
  }
  return r;
}

std::vector<Blob> WavpackSeeds() {
  std::vector<Blob> r;
  for (int ch : {1, 2})
    for (Integer mode : {0, -4, 160}) {
      TWAVSample s(ch, sfInt16, 1500, false);
      s.SetSampleRate(0, 8000);
      Tone(s);
      s.SetLoop(100, 900);
      s.AddRegion("R", 200, 700);
      TMemoryStream m;
      SaveWavPackStream(&s, &m, mode);
      const uint8_t* p = static_cast<const uint8_t*>(m.Memory());
      r.emplace_back(p, p + m.GetSize());
    }
  // Tone cannot fill a float sample, so this one stays as constructed.
  TWAVSample f(1, sfFloat32, 800, true);
  TMemoryStream m;
  SaveWavPackStream(&f, &m, 0);
  const uint8_t* p = static_cast<const uint8_t*>(m.Memory());
  r.emplace_back(p, p + m.GetSize());
  return r;
}
