// Seed inputs of every target: what the system's own writers produce, and
// hand-built variants (older versions, other header kinds, odd sizes,
// misordered chunks) that reach the readers' other branches.
#include <unistd.h>
#include <bit>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <memory>
#include "audio/WAV.h"
#include "audio/WAVWriter.h"
#include "audio/dsp/DSP_MEnvelope.h"
#include "audio/support/RiffBytes.h"
#include "fuzz/Checks.h"
#include "fuzz/FuzzSupport.h"
#include "plugin/TestPlug.h"
#include "plugin/support/FakeHost.h"
#include "plugin/support/StateBytes.h"
#include "vcl/IniFiles.h"

namespace {
using fuzz::Blob;
// Maps a target name to its list of starting inputs: FuzzSeeds at the end picks a builder here or
// passes on to the seed functions for codecs, loaders, MP3, images and hosting. The builders here
// cover plug-in state, envelopes, WAV, registry, DIB, MIDI and text formats. Some run the
// program's own writer into a memory stream, others lay out the fields by hand so that they can
// hold values a writer would not give. TRiffBytes does the little-endian writing, while MIDI needs
// its own big-endian helpers.
typedef std::vector<Blob> Inputs;

// ---- state streams ----------------------------------------------------------

Blob DefaultState() {
  FakeHost host;
  TVantelPlug* p = CreatePlugInstance(&host, 1);
  // The state must be taken while the instance lives. The host is declared before it and is
  // destroyed only on return, after DestroyInstance.
  Blob out = SaveState(p);
  p->DestroyInstance();
  return out;
}

Inputs StateSeeds() {
  const Blob def = DefaultState();
  Inputs r{def};
  for (int32_t version : {0, 2, -1, 4}) {
    Blob b = def;
    // The version is the first four bytes, so the rest remains a valid default state under a
    // number that may not fit it.
    std::memcpy(b.data(), &version, 4);
    r.push_back(b);
  }
  Blob sourced = def;  // a source and flags on the first axis
  const int32_t src[2] = {2, 1};
  // Overwrites bytes 56 to 63. The offset is tied to the state's layout and has to move if fields
  // are added or removed ahead of the first axis.
  std::memcpy(sourced.data() + 56, src, 8);
  r.push_back(sourced);
  return r;
}

// ---- envelope streams -------------------------------------------------------

// A stream of Version with header word Word and the given points
// (delta, level, kind).
Blob EnvStream(int32_t Word, int32_t Version, const std::vector<std::tuple<double, double, uint8_t>>& Points,
                int32_t Mark = -1, int32_t LoopStart = -1, int32_t LoopEnd = -1) {
  TRiffBytes b;
  b.u32((uint32_t)Word).u32((uint32_t)Version).u32((uint32_t)Points.size());
  // Field widths depend on the version: from 2 on both delta and level are doubles, before that
  // floats, except that header word 6 has wide deltas in any version. With word 6 and version 1 a
  // point thus takes 8 + 4 + 4 + 4 = 20 bytes, with word 7 it takes 16.
  const bool wideDelta = Version >= 2 || Word == 6, wideLevel = Version >= 2;
  for (const auto& [delta, level, kind] : Points) {
    if (wideDelta) b.i64(std::bit_cast<int64_t>(delta));
    else b.f32((float)delta);
    if (wideLevel) b.i64(std::bit_cast<int64_t>(level));
    else b.f32((float)level);
    b.f32(0.25f);
    // Version 0 has no kind or flag bytes. Three points of word 7 then take 12 bytes each, so with
    // 12 bytes of head and 20 of tail the stream is 68 bytes long; in version 3 it is 104.
    if (Version > 0) b.u8(kind).u8(1).u8(0).u8(1);
  }
  // The default of -1 for mark and loop is written as all bits set.
  b.u32(0).u32((uint32_t)-1).u32((uint32_t)Mark).u32((uint32_t)LoopStart).u32((uint32_t)LoopEnd);
  return b.b;
}

Inputs EnvelopeSeeds() {
  Inputs r;
  TMMap map;
  map.InsertPoint(0.5, 0.3, 0.4);
  map.Recalculate();
  TMemoryStream m;
  map.LoadOrSaveStream(&m, -1);
  // The map's own save comes first; the streams below take its header word, so they stay
  // acceptable as the same kind of map.
  r.push_back(fuzz::StreamBytes(m));
  const std::vector<std::tuple<double, double, uint8_t>> three = {{0, 0, 0}, {0.5, 1, 1}, {0.5, 0.2, 2}};
  for (int32_t version = 0; version <= 3; ++version) r.push_back(EnvStream(map.HeaderWord, version, three, 1, 0, 2));
  // Word 6 in version 1 is the mixed case, wide deltas beside narrow levels.
  r.push_back(EnvStream(6, 1, three));
  std::vector<std::tuple<double, double, uint8_t>> kinds;
  // Thirteen points, one for each kind from 0 to 12. The first delta is 0 and the others 1/13, so
  // the last point lies at 12/13; levels cycle through 0, 0.25, 0.5, 0.75 and 1.
  for (uint8_t k = 0; k <= 12; ++k) kinds.emplace_back(k ? 1.0 / 13 : 0, (k % 5) / 4.0, k);
  r.push_back(EnvStream(map.HeaderWord, 3, kinds, 4, 2, 9));
  return r;
}

// The equalizer's curves as its tests write them (points in Hz, header
// word 7): two points, a curve reaching past 22050 Hz, and the shipped
// flat preset.
Inputs EQMapSeeds() {
  Inputs r;
  // Positions are distances from the point before, so 100 and 900 put the second point at 1000 Hz.
  r.push_back(EnvStream(7, 3, {{100, 0.25, 0}, {900, 0.75, 0}}));
  // The points lie at 0, 10000, 30000 and 40000 Hz.
  r.push_back(EnvStream(7, 3, {{0, 0.5, 0}, {10000, 0.5, 0}, {20000, 1.0, 1}, {10000, 0.2, 2}}));
  r.push_back(EnvStream(7, 3, {{0, 0.5, 0}, {100000, 0.5, 0}}));
  // Version 1 with a word other than 6 stores both numbers as floats.
  r.push_back(EnvStream(7, 1, {{0, 0.5, 0}, {440, 0.9, 1}}));
  return r;
}

// The volume maps' streams as the editor tests write them: a map at rest over
// 2.0, the volume raised, and a panning sweep with a curved middle point.
Inputs VolMapSeeds() {
  Inputs r;
  r.push_back(EnvStream(6, 3, {{0, 0.5, 0}, {2, 0.5, 0}}));
  r.push_back(EnvStream(6, 3, {{0, 0.75, 0}, {2, 0.5, 0}}));
  // Distances again: the points are at 0, 500 and 1000.
  r.push_back(EnvStream(6, 3, {{0, 0, 0}, {500, 0.3, 0}, {500, 1, 0}}));
  r.push_back(EnvStream(6, 1, {{0, 0.2, 0}, {64, 0.9, 1}}));
  return r;
}

// ---- WAV images -------------------------------------------------------------

Blob Written(TWAVSample& S, Byte Flags = 0, bool Use24 = false) {
  TMemoryStream m;
  // The range includes its last frame, hence Length - 1.
  SaveWAVToStream(&S, &m, 0, S.Length - 1, Flags, Use24);
  return fuzz::StreamBytes(m);
}

TRiffBytes Ramp(size_t Count) {
  TRiffBytes b;
  for (size_t i = 0; i < Count; ++i) b.u8((uint32_t)(i * 37 + 11));
  return b;
}

Inputs WavSeeds() {
  Inputs r;
  {
    TWAVSample s(2, sfInt16, 64, true);
    // Both ramps stay inside full scale: the left runs from -0.8 to 0.775, the right from 0 to
    // 0.9.
    for (Integer f = 0; f < 64; ++f) s.SetValue(f, 0, (Single)(f - 32) / 40), s.SetValue(f, 1, (Single)f / 70);
    s.SetLoop(8, 40);
    s.AddRegion("one", 4, 20);
    s.AddRegion("mark", 30, MarkerEnd);
    s.Title = "seed";
    s.Comment = "comment";
    r.push_back(Written(s));
    r.push_back(Written(s, 0, true));
    // Changes the sample in place to mono float, so it must come after the two stereo saves.
    s.ChangeFormat(1, sfFloat32, false, false);
    r.push_back(Written(s));
  }
  // Every encoding the reader converts itself or through its codec manager.
  struct Enc {
    uint32_t Tag, Channels, Bits, Align;
  } encs[] = {{1, 1, 8, 1}, {1, 2, 16, 4}, {1, 1, 24, 3}, {1, 2, 32, 8}, {3, 1, 32, 4}, {3, 2, 64, 16},
              {2, 1, 4, 256}, {6, 1, 8, 1}, {7, 1, 8, 1}, {0x11, 1, 4, 256}};
  for (const Enc& e : encs) {
    TRiffBytes body;
    TRiffBytes fmt = PcmFmt(e.Tag, e.Channels, 22050, e.Bits, e.Align);
    // Formats other than plain PCM carry a size for extra data, here 0, so their record grows from
    // 16 to 18 bytes. The ADPCM entries therefore state no codec fields either.
    if (e.Tag != 1) fmt.u16(0);
    // Twelve whole blocks: 3072 bytes for the ADPCM entries, 12 for the one-byte formats.
    body.chunk("fmt ", fmt).chunk("data", Ramp(e.Align * 12));
    r.push_back(RiffImage(body));
  }
  for (const uint32_t align : {0x8000u, 3u}) {  // block aligns the converter cannot serve
    TRiffBytes body;
    // A mono 16-bit frame is 2 bytes. An align of 0x8000 is larger than the 96 bytes of data, so
    // not one block is complete; 3 is no multiple of the sample size.
    body.chunk("fmt ", PcmFmt(1, 1, 22050, 16, align)).chunk("data", Ramp(96));
    r.push_back(RiffImage(body));
  }
  {  // WAVE_FORMAT_EXTENSIBLE, 24 bits in 32
    TRiffBytes fmt = PcmFmt(0xFFFE, 2, 48000, 32, 8);
    // 22 bytes follow: 24 valid bits, a mask of front left and right, then the sixteen bytes of
    // the PCM subformat identifier. 80 data bytes make ten frames of 8.
    fmt.u16(22).u16(24).u32(3).u32(1).u16(0).u16(0x10).u32(0xAA000080).u32(0x719B3800);
    TRiffBytes body;
    body.chunk("fmt ", fmt).chunk("data", Ramp(80));
    r.push_back(RiffImage(body));
  }
  {  // metadata chunks before the audio, an odd data size, a trailing LIST
    TRiffBytes smpl, inst, acid, cue, strc, twlp, adtl, labl, note, ltxt, info, inam, body;
    // Nine numbers of header, the eighth being the loop count, then one loop from 3 to 40. 22676
    // is the sample period in nanoseconds at 44100 Hz, and 60 the root note.
    smpl.u32(0).u32(0).u32(22676).u32(60).u32(0).u32(0).u32(0).u32(1).u32(0);
    smpl.u32(1).u32(0).u32(3).u32(40).u32(0).u32(0);
    // Seven bytes, an odd size, so the chunk after it also tests the padding.
    inst.u8(60).u8(0).u8(0).u8(0).u8(127).u8(0).u8(127);
    acid.u32(0x2).u16(60).u16(128).f32(0).u32(8).u16(4).u16(4).f32(120);
    // Two cue points with ids 1 and 2. The texts below refer to them by id, so the numbers must
    // agree: the label belongs to 1, the note and the length to 2.
    cue.u32(2);
    cue.u32(1).u32(5).id("data").u32(0).u32(0).u32(5);
    cue.u32(2).u32(9).id("data").u32(0).u32(0).u32(9);
    strc.u32(28).u32(2).u32(0).u32(0).u32(1).u32(10).u32(60).zeros(8).u32(4).zeros(20).u32(8).zeros(20);
    twlp.u32(1).u32(2).u32(3);
    labl.u32(1).text("first");
    note.u32(2).text("a note");
    // A length of 6 turns cue 2, at sample 9, into a stretch up to 15.
    ltxt.u32(2).u32(6).id("rgn ").u16(0).u16(0).u16(0).u16(0);
    adtl.id("adtl").chunk("labl", labl).chunk("note", note).chunk("ltxt", ltxt);
    inam.text("title");
    info.id("INFO").chunk("INAM", inam);
    // The sampler chunks precede fmt, so a reader meets them before it knows the sample format.
    body.chunk("smpl", smpl).chunk("inst", inst).chunk("acid", acid).chunk("fmt ", PcmFmt(1, 1, 44100, 16, 2));
    // 41 bytes of 16-bit mono are 20 samples and one byte over.
    body.chunk("cue ", cue).chunk("strc", strc).chunk("TWLp", twlp).chunk("data", Ramp(41));
    body.chunk("LIST", adtl).chunk("LIST", info);
    r.push_back(RiffImage(body));
    TRiffBytes late;  // data before fmt
    late.chunk("data", Ramp(16)).chunk("fmt ", PcmFmt(1, 2, 8000, 16, 4));
    r.push_back(RiffImage(late));
  }
  return r;
}

// ---- registry store files ---------------------------------------------------

Blob Text(const char* S) { return Blob(S, S + std::strlen(S)); }

Inputs RegistrySeeds() {
  // In turn: a header without keys, a file with several value types and escaped characters,
  // Windows line ends with two keys differing in case, another version number, and a value before
  // the first key.
  return {
      Text("ORBIT-REGISTRY 1\n"),
      Text("ORBIT-REGISTRY 1\n\n[Software\\Maker\\App]\n\"Name\"=sz:\"value %22quoted%22\"\n"
           "\"Count\"=dword:0000002a\n\"Path\"=expand:\"%25HOME%25/x\"\n\"Blob\"=hex(3):00ff10\n"
           "\"Multi\"=hex(7):610062000000\n\n[Software\\Maker\\App\\Sub%5Ckey]\n\"\"=sz:\"default\"\n"),
      Text("ORBIT-REGISTRY 1\r\n; comment\r\n[A]\r\n\"q\"=hex(11):0102030405060708\r\n[a\\B]\r\n"),
      Text("ORBIT-REGISTRY 2\n[A]\n"),
      Text("ORBIT-REGISTRY 1\n\"orphan\"=sz:\"x\"\n"),
  };
}

// ---- DIB streams ------------------------------------------------------------

TRiffBytes InfoHeader(int32_t W, int32_t H, uint16_t Bpp, uint32_t Compression, uint32_t SizeImage, uint32_t Used) {
  // These are bare DIBs, without the 14-byte header of a BMP file. The fields add up to the 40
  // stated in the first one.
  TRiffBytes b;
  b.u32(40).u32((uint32_t)W).u32((uint32_t)H).u16(1).u16(Bpp).u32(Compression).u32(SizeImage).u32(0).u32(0);
  b.u32(Used).u32(0);
  return b;
}

TRiffBytes Palette(int N) {
  TRiffBytes b;
  // Each entry is four bytes with the last one zero, in contrast to the three-byte entries of the
  // core header in DibSeeds.
  for (int i = 0; i < N; ++i) b.u8((uint32_t)(i * 40)).u8((uint32_t)(255 - i * 17)).u8((uint32_t)(i * 3)).u8(0);
  return b;
}

Inputs DibSeeds() {
  Inputs r;
  for (uint16_t bpp : {1, 4, 8, 16, 24, 32}) {
    const int w = 5, h = 3;
    // Rows are padded to 32 bits: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4 words, so
    // 16 bytes; at 1 bit it is 4 bytes.
    const uint32_t stride = (uint32_t)(((w * bpp + 31) / 32) * 4);
    // The negative height makes the 24-bit image top-down. Used is 0, so the table must be
    // complete, 2, 16 or 256 entries.
    TRiffBytes b = InfoHeader(w, bpp == 24 ? -h : h, bpp, 0, 0, 0);
    if (bpp <= 8) b.bytes(Palette(1 << bpp).b);
    b.bytes(Ramp(stride * h).b);
    r.push_back(b.b);
  }
  {  // 12-byte core header, 8 bits, with its 3-byte colour table
    TRiffBytes b;
    b.u32(12).u16(4).u16(2).u16(1).u16(8);
    for (int i = 0; i < 256; ++i) b.u8((uint32_t)i).u8((uint32_t)(255 - i)).u8(0);
    b.bytes(Ramp(8).b);
    r.push_back(b.b);
  }
  for (uint16_t bpp : {16, 32}) {  // bit fields
    TRiffBytes b = InfoHeader(3, 2, bpp, 3, 0, 0);
    // The three masks stand directly behind the header, where a colour table would be.
    if (bpp == 16) b.u32(0xF800).u32(0x07E0).u32(0x001F);
    else b.u32(0xFF0000).u32(0xFF00).u32(0xFF);
    b.bytes(Ramp(bpp == 16 ? 16 : 24).b);
    r.push_back(b.b);
  }
  {  // RLE8 and RLE4
    TRiffBytes rle8;
    rle8.u8(3).u8(1).u8(0).u8(3).u8(2).u8(3).u8(4).u8(0).u8(0).u8(0).u8(2).u8(1).u8(0).u8(0).u8(1);
    // With a nonzero Used the table is shorter than the depth allows, four entries instead of 256.
    // Compressed rows have no fixed length, so the image size is stated too.
    TRiffBytes b = InfoHeader(4, 2, 8, 1, (uint32_t)rle8.size(), 4);
    b.bytes(Palette(4).b).bytes(rle8.b);
    r.push_back(b.b);
    TRiffBytes rle4;
    // A run of four pixels alternating 1 and 2, end of line, four literal pixels 3, 4, 5, 6 in two
    // bytes, which need no pad, and the end of the bitmap.
    rle4.u8(4).u8(0x12).u8(0).u8(0).u8(0).u8(4).u8(0x34).u8(0x56).u8(0).u8(1);
    TRiffBytes c = InfoHeader(4, 2, 4, 2, (uint32_t)rle4.size(), 16);
    c.bytes(Palette(16).b).bytes(rle4.b);
    r.push_back(c.b);
  }
  return r;
}

// ---- MIDI files ---------------------------------------------------------------

Blob MidiChunk(const char* Tag, const Blob& Body) {
  Blob b(Tag, Tag + 4);
  const uint32_t n = (uint32_t)Body.size();
  // Lengths are big-endian, high byte first, unlike the RIFF sizes above.
  for (int s = 24; s >= 0; s -= 8) b.push_back((uint8_t)(n >> s));
  b.insert(b.end(), Body.begin(), Body.end());
  return b;
}

// Tracks is only what the header declares; the number of chunks comes from Bodies, and MidiSeeds
// lets the two differ.
Blob MidiFile(uint16_t Format, uint16_t Tracks, uint16_t Division, const std::vector<Blob>& Bodies) {
  Blob f = MidiChunk("MThd", {(uint8_t)(Format >> 8), (uint8_t)Format, (uint8_t)(Tracks >> 8), (uint8_t)Tracks,
                              (uint8_t)(Division >> 8), (uint8_t)Division});
  for (const Blob& b : Bodies) {
    const Blob c = MidiChunk("MTrk", b);
    f.insert(f.end(), c.begin(), c.end());
  }
  return f;
}

Inputs MidiSeeds() {
  const Blob eot = {0x00, 0xFF, 0x2F, 0x00};
  // Adds the end-of-track event with a delta of 0. Bodies passed to MidiFile without it end
  // abruptly.
  auto track = [&](Blob B) {
    B.insert(B.end(), eot.begin(), eot.end());
    return B;
  };
  // The second event has no status byte and reuses 0x90; its velocity 0 makes it a note-off.
  // Program, pitch bend and controller events follow on other channels.
  const Blob notes = track({0x00, 0x90, 0x3C, 0x40, 0x00, 0x3C, 0x00, 0x10, 0x80, 0x3C, 0x00, 0x05, 0xC1, 0x07,
                            0x00, 0xE2, 0x00, 0x40, 0x00, 0xB3, 0x07, 0x64});
  // Tempo is in microseconds a quarter: 0x07A120 is 500000, or 120 beats a minute. After 10 + 96
  // ticks it changes to 0x0F4240, a million, or 60 beats. The time signature is 6/8, its
  // denominator stored as the power 3.
  const Blob meta = track({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x58, 0x04, 0x06, 0x03, 0x24, 0x08,
                           0x0A, 0xFF, 0x03, 0x03, 'A', 'b', 'c', 0x00, 0xFF, 0x04, 0x02, 'P', 'n', 0x00, 0xFF,
                           0x06, 0x02, 'M', '1', 0x00, 0xFF, 0x01, 0x02, 'h', 'i', 0x00, 0xFF, 0x7F, 0x01, 0x00,
                           0x60, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40});
  // After the system exclusive event come data bytes without a status, then a note-on with clock
  // bytes 0xF8 between its parts.
  const Blob sysex = track({0x00, 0xF0, 0x03, 0x7E, 0x09, 0xF7, 0x00, 0x3C, 0x40, 0x00, 0x90, 0xF8, 0x3C, 0xF8,
                            0x40, 0x00, 0xF2, 0x01, 0x02, 0x00, 0xF3, 0x05, 0x00, 0xF1, 0x00, 0xF7});
  Inputs r;
  r.push_back(MidiFile(0, 1, 96, {notes}));
  r.push_back(MidiFile(1, 3, 480, {meta, notes, sysex}));
  r.push_back(MidiFile(1, 2, 480, {notes, meta, sysex}));  // three held, two declared
  // A division with the top bit set counts in frames: 0xE7 is -25, for 25 frames a second, and
  // 0x28 gives 40 ticks a frame. An unknown chunk sits between the two declared tracks, so a
  // reader has to step over it by its length.
  Blob unknown = MidiFile(1, 2, 0xE728, {meta});
  const Blob junk = MidiChunk("XFIH", {1, 2, 3, 4, 5});
  unknown.insert(unknown.end(), junk.begin(), junk.end());
  const Blob second = MidiChunk("MTrk", notes);
  unknown.insert(unknown.end(), second.begin(), second.end());
  r.push_back(unknown);
  r.push_back(MidiFile(0, 1, 96, {{0x00, 0xFF, 0x01, 0x7F, 'x'}}));  // a meta length past the end
  // The delta 81 80 80 00 is 2097152. The length uses five bytes, one more than the MIDI format
  // allows, and comes to 0xFFFFFFFF, which would overflow 32-bit additions to a position.
  r.push_back(MidiFile(0, 1, 96, {{0x81, 0x80, 0x80, 0x00, 0xF0, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}}));
  return r;
}
// ---- texts: host scripts, ini files, uri lists -------------------------------

Inputs Texts(std::initializer_list<const char*> List) {
  Inputs r;
  // strlen ends a text at its first zero byte, so seeds given this way cannot contain one.
  for (const char* t : List) r.emplace_back(t, t + std::strlen(t));
  return r;
}

Inputs HostScriptSeeds() {
  // Two ordinary sessions, then saving and loading, then misuse: commands before create, create
  // and destroy twice, arguments missing, not numeric or out of place.
  return Texts({
      "create\ninfo\nget 0\nparam 1 20000\nparam 2 5 0x3\nname 0 1\nname 5 0\ntick 3\ncolour\nsizes\n"
      "timefactor 48\ndispatch 4 0 44100\ndispatch 2 0 0\ndestroy\n",
      "create 7\nshow\nmouse move 5 6\nmouse down 5 6 left shift+alt\nmouse up 7 8 right ctrl\n"
      "wheel 3 4 -2 ralt\ncursor\nwait 5\nsnapshot shot\nscreenshot screen\nhide\ncursor\n",
      "create\nsave state\nload state\nload missing\nsave\n# comment\n\n   \nfrobnicate 1\n",
      "get 0\ncreate\ncreate\nparam 0\nparam x 1\ndispatch 5 0 0\ndispatch 0 0 77\ntimefactor 0\ntick -1\n"
      "mouse jump 1 1\nwheel 1 1 1001\nwait 1.5\nmouse down 1 1 left shift++ctrl\ndestroy\ndestroy\n",
  });
}

Inputs IniFileSeeds() {
  Inputs r = Texts({
      "; comment\n[General]\nName=Value\nNumber=$1F\nHex=0x10\nFloat=1.5\nBool=1\n\n[Other]\n  Spaced = x = y \n",
      "before=header\n[A]\nk=1\n[a]\nK=2\nk=3\n[]\n=novalue\n#hash\n[ B ]\r\nx=\r\n",
      "\xEF\xBB\xBF[Bom]\nu=\xC3\xA9\n[Broken\nline without equals\n]\n",
  });
  // What the class itself writes.
  const std::string file = "/tmp/orbit-fuzz-seed-" + std::to_string(getpid()) + ".ini";
  {
    TMemIniFile ini(file);
    ini.WriteString("Section", "Text", "some words");
    ini.WriteInteger("Section", "Int", -42);
    ini.WriteFloat("Other", "Float", 0.25);
    ini.WriteBool("Other", "Bool", true);
    // The file has to be written before it is loaded below; the block also ends the object's life
    // first.
    ini.UpdateFile();
  }
  TMemoryStream m;
  m.LoadFromFile(file);
  std::remove(file.c_str());
  r.push_back(fuzz::StreamBytes(m));
  return r;
}

Inputs UriListSeeds() {
  // Local paths with and without a host name, then foreign hosts and an escaped slash, then
  // escapes that are invalid, cut short or stand for a zero byte.
  return Texts({
      "file:///home/user/a%20b.wav\r\nfile://localhost/tmp/x.aif\r\n",
      "# comment\nhttp://example.invalid/x\nfile://otherhost/etc/passwd\nfile:///ok%2Fslash\n",
      "file:///bad%zz\nfile:///nul%00\nfile:///cut%4\nfile:\nfile://\nfile:///\n",
  });
}
// Mode byte (bit 0: with a sample), then (operation, argument) pairs:
// 0 command, 1 selection, 2 undo, 3 to a level, 4 back, 5 depth, 6 reset,
// 7 history item.
Inputs UndoSeeds() {
  return {
      {0, 0, 5, 0, 9, 2, 0, 2, 0, 0, 3, 2, 0, 1, 0, 7, 2, 3, 0},
      {1, 0, 0, 0, 0x81, 1, 0, 2, 0, 4, 0, 0, 2, 3, 5, 2, 0, 3, 0},
      {1, 0, 1, 0, 2, 0, 3, 0, 6, 3, 9, 5, 3, 0, 7, 0, 7, 2, 0, 6, 0, 3, 1},
      {0, 5, 2, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 3, 1, 2, 0, 5, 0x80, 0, 7},
  };
}
}  // namespace

// Declared by hand for a function defined in another source file; it stands outside the unnamed
// namespace so that it names that one, and its signature must stay the same.
std::vector<std::vector<uint8_t>> HostingSeeds(const std::string& Target);

std::vector<std::vector<uint8_t>> FuzzSeeds(const std::string& Target) {
  if (Target == "vst_state" || Target == "fxb" || Target == "vst3_preset") return HostingSeeds(Target);
  if (Target == "host_script") return HostScriptSeeds();
  if (Target == "ini_file") return IniFileSeeds();
  if (Target == "uri_list") return UriListSeeds();
  if (Target == "undo") return UndoSeeds();
  if (Target == "state_stream") return StateSeeds();
  if (Target == "envelope_stream") return EnvelopeSeeds();
  if (Target == "editor_state") {
    // This target takes the streams of all three kinds of map; the lists are temporaries, so their
    // blobs can be moved.
    Inputs r = EnvelopeSeeds();
    for (auto& m : VolMapSeeds()) r.push_back(std::move(m));
    for (auto& m : EQMapSeeds()) r.push_back(std::move(m));
    return r;
  }
  if (Target == "vol_map_stream") return VolMapSeeds();
  if (Target == "wav") {
    std::vector<std::vector<uint8_t>> seeds = WavSeeds();
    for (auto& s : WavCodecSeeds()) seeds.push_back(std::move(s));
    return seeds;
  }
  if (Target == "registry_store") return RegistrySeeds();
  if (Target == "dib") return DibSeeds();
  if (Target == "acm_decode") return AcmDecodeSeeds();
  if (Target == "vorbix") return VorbixSeeds();
  if (Target == "midi") return MidiSeeds();
  if (Target == "mpeg") return MpegSeeds();
  if (Target == "id3") return Id3Seeds();
  if (Target == "mp3") return Mp3Seeds();
  if (Target == "wavpack") return WavpackSeeds();
  if (Target == "aiff") return AiffSeeds();
  if (Target == "rex") return RexSeeds();
  if (Target == "zgr") return ZgrSeeds();
  // Names not matched above end here, and one that is no image target either gets an empty list,
  // not an error.
  return ImageFuzzSeeds(Target);
}
