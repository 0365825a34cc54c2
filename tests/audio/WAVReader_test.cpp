/*
 * Checks how WAV images are read into a TWAVSample: audio formats, loop, pitch and tempo data,
 * regions, slices, and damaged input. The tests assemble chunks with TRiffBytes, RiffImage wraps
 * them, and ParseMemory walks the image with WAVChunkCallback to fill the sample. A parser needs
 * Sample and Callback before it is given real data, and the sample's ReadSlices and ReadRegions
 * switches must be set before parsing. Chunk order matters, because metadata may arrive before the
 * audio or the cue points it belongs to. Damaged images must end in an error code or in the audio
 * read so far.
 */
#include "audio/WAVUnit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "audio/WAVWriter.h"
#include "support/RiffBytes.h"
#include "vcl/Classes.h"

namespace {

// The usual way into the parser. Clearing the sample first lets one sample be parsed into twice.
// The reset must leave ReadSlices and ReadRegions alone, since tests set them before calling this.
Integer Parse(TWAVSample& s, const std::vector<uint8_t>& image) {
  s.ResetSample(false);
  TParseWAV p;
  p.Sample = &s;
  p.Callback = WAVChunkCallback;
  return p.ParseMemory(image.data(), (Integer)image.size());
}

TRiffBytes Mono16(std::initializer_list<int16_t> v) {
  TRiffBytes d;
  for (int16_t x : v) d.u16((uint16_t)x);
  return d;
}

// The count is of 16-bit values, so under a stereo format the sample gets half as many frames.
TRiffBytes Silence16(size_t frames) {
  TRiffBytes d;
  d.zeros(frames * 2);
  return d;
}

}  // namespace

// A fixture with the metadata chunks of another program: smpl, inst, acid,
// cue and LIST adtl with labl, note and ltxt.
TEST(WAVReader, MetadataFixtureLoadsLoopRegionsPitchTempoAndNames) {
  TRiffBytes smpl, inst, acid, cue, adtl, labl1, note1, ltxt1, labl2, lablLoop, body;
  // Unity note 62, a quarter semitone up, one alternating loop 100..899.
  smpl.u32(0).u32(0).u32(22676).u32(62).u32(0x40000000).u32(0).u32(0).u32(1).u32(0);
  // The loop record starts with its id, 7, which the label in the LIST chunk refers to; that is
  // how the loop gets its name. Type 1 is the alternating loop.
  smpl.u32(7).u32(1).u32(100).u32(899).u32(0).u32(0);
  // Note 50 and 10 cents contradict smpl on purpose, so the test shows which chunk wins. Only the
  // key and velocity ranges should be taken from here.
  inst.u8(50).u8(10).u8(0).u8(36).u8(84).u8(1).u8(100);
  // The tempo is left at zero and only the beat count is given, so the tempo has to be worked out
  // from the length of the audio.
  acid.u32(0x2).u16(60).u16(128).f32(0).u32(8).u16(4).u16(4).f32(0);
  cue.u32(2);
  cue.u32(1).u32(200).id("data").u32(0).u32(0).u32(200);
  cue.u32(2).u32(500).id("data").u32(0).u32(0).u32(500);
  labl1.u32(1).text("Verse");
  note1.u32(1).text("quiet");
  // Gives cue point 1 a length of 100 frames, which turns the marker into a region. Cue point 2
  // gets none and stays a marker.
  ltxt1.u32(1).u32(100).id("rgn ").zeros(8);
  labl2.u32(2).text("Drop");
  lablLoop.u32(7).text("Main loop");
  adtl.id("adtl").chunk("labl", labl1).chunk("note", note1).chunk("ltxt", ltxt1).chunk("labl", labl2);
  adtl.chunk("labl", lablLoop);
  // acid stands before data on purpose: the length is still unknown when the beats are read.
  body.chunk("fmt ", PcmFmt(1, 1, 44100, 16, 2)).chunk("acid", acid).chunk("data", Silence16(176400));
  body.chunk("smpl", smpl).chunk("inst", inst).chunk("cue ", cue).chunk("LIST", adtl);

  TWAVSample s;
  ASSERT_EQ(Parse(s, RiffImage(body)), 0);
  EXPECT_EQ(s.Length, 176400);
  EXPECT_EQ(s.Channels, 1);
  EXPECT_EQ(s.Loop.Start, 100);
  EXPECT_EQ(s.Loop.End, 899);
  EXPECT_TRUE(s.PingPong);
  EXPECT_EQ(s.Loop.Name, "Main loop");
  EXPECT_EQ(s.RootNote, 62);
  // The smpl fraction is of a whole semitone in 2^32, so 0x40000000 is a quarter, or 25 cents.
  EXPECT_DOUBLE_EQ(s.FineTune, 25.0);  // inst pitch ignored: fine tune already set
  EXPECT_EQ(s.KeyLow, 36);
  EXPECT_EQ(s.KeyHigh, 84);
  EXPECT_EQ(s.VelocityLow, 1);
  EXPECT_EQ(s.VelocityHigh, 100);
  // 8 beats pending before the data chunk; 4 s at 44100 Hz gives 120 BPM.
  EXPECT_NEAR(s.Tempo, 120.0, 1e-9);
  EXPECT_TRUE(s.IsLoop);
  ASSERT_EQ(s.RegionCount(), 2);
  EXPECT_EQ(s.Regions[0].Start, 200);
  // Ends are inclusive: 200 + 100 - 1.
  EXPECT_EQ(s.Regions[0].End, 299);
  EXPECT_EQ(s.Regions[0].RegionType, rtRegion);
  EXPECT_EQ(s.Regions[0].Name, "Verse");
  EXPECT_EQ(s.Regions[0].Note, "quiet");
  EXPECT_EQ(s.Regions[1].Start, 500);
  EXPECT_TRUE(s.Regions[1].IsMarker());
  EXPECT_EQ(s.Regions[1].Name, "Drop");
}

// Without smpl the inst chunk supplies note and fine tune. The tune is a signed byte, so the
// stored 246 must come back as -10.
TEST(WAVReader, InstPitchWhenSmplHasNone) {
  TRiffBytes inst, body;
  inst.u8(50).u8((uint8_t)-10).u8(0).u8(0).u8(127).u8(0).u8(127);
  body.chunk("fmt ", PcmFmt(1, 1, 44100, 16, 2)).chunk("data", Mono16({1, 2})).chunk("inst", inst);
  TWAVSample s;
  ASSERT_EQ(Parse(s, RiffImage(body)), 0);
  EXPECT_EQ(s.RootNote, 50);
  EXPECT_EQ(s.FineTune, -10);
}

TEST(WAVReader, ChunkOrderAndCountRules) {
  struct Case {
    const char* name;
    std::vector<uint8_t> image;
    Integer result;
    Integer length;
  };
  std::vector<Case> cases;
  {
    TRiffBytes b;
    b.chunk("data", Mono16({1, 2})).chunk("fmt ", PcmFmt(1, 1, 44100, 16, 2));
    // Data cannot be interpreted without a format, so the image is refused and the sample stays
    // empty.
    cases.push_back({"data before fmt", RiffImage(b), pwNotWAV, 0});
  }
  {
    TRiffBytes b;
    b.chunk("fmt ", PcmFmt(1, 1, 44100, 16, 2)).chunk("data", Mono16({1, 2, 3})).chunk("data", Mono16({4}));
    // The first data chunk counts: three frames, neither four nor the one of the second chunk.
    cases.push_back({"two data chunks", RiffImage(b), 0, 3});
  }
  {
    TRiffBytes b;
    // TWLp holds three values and the real data one, so a length of 1 proves that the chunk was
    // passed over.
    b.chunk("fmt ", PcmFmt(1, 1, 44100, 16, 2)).chunk("TWLp", Mono16({9, 9, 9})).chunk("data", Mono16({1}));
    cases.push_back({"TWLp skipped", RiffImage(b), 0, 1});
  }
  {
    TRiffBytes b;
    b.chunk("fmt ", PcmFmt(1, 1, 44100, 16, 2)).chunk("data", Mono16({1, 2}));
    auto img = RiffImage(b);
    // The size field becomes 0x7FFFFFFF. The walk has to be bounded by the image and not by this
    // number.
    img[4] = 0xFF, img[5] = 0xFF, img[6] = 0xFF, img[7] = 0x7F;  // RIFF size far past the end
    cases.push_back({"RIFF size past the end", img, 0, 2});
  }
  for (const Case& c : cases) {
    TWAVSample s;
    EXPECT_EQ(Parse(s, c.image), c.result) << c.name;
    EXPECT_EQ(s.Length, c.length) << c.name;
  }
}

TEST(WAVReader, TriggerNotesPurposesAndLabelCuts) {
  TRiffBytes cue, tlst, ltxt, labl, adtl, body;
  cue.u32(2).u32(1).u32(10).id("data").u32(0).u32(0).u32(10).u32(2).u32(20).id("data").u32(0).u32(0).u32(20);
  tlst.u32(2);
  // Three extra bytes follow this entry. The second entry is read correctly only if the reader
  // steps over them. Note 200 is beyond the MIDI range and comes back as 127.
  tlst.id("cue ").u32(0).u32(1).u8(0xFF).u8(200).u8(0x90).u8(0).u32(0).u32(3).zeros(3);  // extra length 3
  tlst.id("cue ").u32(1).u32(1).u8(0xFF).u8(40).u8(0x90).u8(0).u32(0).u32(0);
  // A purpose code that is not known makes the region a beat. Its five frames from 20 on end at
  // 24.
  ltxt.u32(2).u32(5).id("zzzz").zeros(8);
  labl.u32(1).text("LongName", false);  // no terminator: cut to the chunk
  adtl.id("adtl").chunk("ltxt", ltxt).chunk("labl", labl);
  body.chunk("fmt ", PcmFmt(1, 1, 8000, 16, 2)).chunk("data", Silence16(100)).chunk("cue ", cue);
  body.chunk("LIST", adtl).chunk("tlst", tlst);
  TWAVSample s;
  ASSERT_EQ(Parse(s, RiffImage(body)), 0);
  ASSERT_EQ(s.RegionCount(), 2);
  EXPECT_EQ(s.Regions[0].TriggerNote, 127);
  EXPECT_EQ(s.Regions[0].Name, "LongName");
  EXPECT_EQ(s.Regions[1].TriggerNote, 40);
  EXPECT_EQ(s.Regions[1].RegionType, rtBeat);
  EXPECT_EQ(s.Regions[1].End, 24);
}

// The smpl fraction can only raise a note. 30 cents below note 60 is therefore stored as note 59
// and 70 cents up, the same pitch in other numbers.
TEST(WAVReader, SavedFineTuneReadsBackAsSamePitch) {
  TWAVSample s(1, sfInt16, 10, true);
  s.FineTune = -30;
  TMemoryStream ms;
  // The frame range is inclusive, so 0 to 9 saves all ten frames.
  SaveWAVToStream(&s, &ms, 0, 9, 0, false);
  TWAVSample t;
  TParseWAV p;
  p.Sample = &t;
  p.Callback = WAVChunkCallback;
  ASSERT_EQ(p.ParseMemory(ms.Memory(), (Integer)ms.Size()), 0);
  EXPECT_EQ(t.RootNote, 59);
  EXPECT_NEAR(t.FineTune, 70.0, 1e-6);
}

// Slices as the writer stores them, read with slices on and regions off:
// a marker at every slice start plus one near each bar line that is not
// within 10 ms of one already collected.
TEST(WAVReader, SliceChunkWithBarGrid) {
  TWAVSample s(1, sfInt16, 44100 * 4, true);
  // At 120 BPM a bar of four beats lasts 2 s, or 88200 frames, so the grid has lines at 0 and
  // 88200 within these 4 s.
  s.Tempo = 120;
  s.AddRegion("", 1000, MarkerEnd);
  s.AddRegion("", 88200 + 100, MarkerEnd);  // within 10 ms of the bar line at 2 s
  TMemoryStream ms;
  SaveWAVToStream(&s, &ms, 0, s.Length - 1, 0, false);
  TWAVSample t;
  t.ReadSlices = true;
  t.ReadRegions = false;
  TParseWAV p;
  p.Sample = &t;
  p.Callback = WAVChunkCallback;
  ASSERT_EQ(p.ParseMemory(ms.Memory(), (Integer)ms.Size()), 0);
  std::vector<Integer> starts;
  for (const TWAVRegion& r : t.Regions) starts.push_back(r.Start);
  // The line at 0 is added because 1000 is more than 441 frames away. The line at 88200 is not,
  // because the slice at 88300 is already there.
  EXPECT_EQ(starts, (std::vector<Integer>{0, 1000, 88300}));
}

TEST(WAVReader, SliceGridAlwaysEnds) {
  // A tempo so high that the grid step is below one frame.
  TRiffBytes strc, acid, body;
  // The second word is the number of slices, zero here, and the last is the grid value, so only
  // the grid can produce regions.
  strc.u32(28).u32(0).u32(0).u32(0).u32(1).u32(10).u32(60);
  acid.u32(4).u16(60).u16(128).f32(0).u32(0).u16(4).u16(4).f32(1e30f);
  body.chunk("fmt ", PcmFmt(1, 1, 44100, 16, 2)).chunk("data", Silence16(300)).chunk("acid", acid);
  body.chunk("strc", strc);
  TWAVSample s;
  s.ReadSlices = true;
  s.ReadRegions = false;
  TParseWAV p;
  p.Sample = &s;
  p.Callback = WAVChunkCallback;
  const auto img = RiffImage(body);
  ASSERT_EQ(p.ParseMemory(img.data(), (Integer)img.size()), 0);
  // At most one region per frame is allowed, and reaching this line at all shows that the loop
  // over the grid advances.
  EXPECT_LE(s.RegionCount(), 300);
}

// Grid lines at the extremes: a step far past any integer ends after the
// line at 0 (its position is never rounded), a step of one frame (no 10 ms
// spacing below 50 Hz) gives a line on every frame and ends.
TEST(WAVReader, SliceGridAtExtremeSteps) {
  struct Case {
    const char* name;
    // The grid is stored as an unsigned word. The -64 in the first case arrives as 4294967232,
    // which together with the tiny tempo makes the enormous step.
    uint32_t rate, grid;
    float tempo;
    size_t frames;
    Integer regions;
  } cases[] = {
      {"step past 64 bits", 44100, (uint32_t)-64, 1e-30f, 3000, 1},
      {"one-frame steps", 40, 60, 1e30f, 3000, 3000},
  };
  for (const Case& c : cases) {
    TRiffBytes strc, acid, body;
    strc.u32(28).u32(0).u32(0).u32(0).u32(1).u32(10).u32(c.grid);
    acid.u32(4).u16(60).u16(128).f32(0).u32(0).u16(4).u16(4).f32(c.tempo);
    body.chunk("fmt ", PcmFmt(1, 1, c.rate, 16, 2)).chunk("data", Silence16(c.frames)).chunk("acid", acid);
    body.chunk("strc", strc);
    TWAVSample s;
    s.ReadSlices = true;
    s.ReadRegions = false;
    ASSERT_EQ(Parse(s, RiffImage(body)), 0) << c.name;
    // At 40 Hz, 10 ms is less than half a frame, so no spacing applies and all 3000 frames get a
    // line.
    EXPECT_EQ(s.RegionCount(), c.regions) << c.name;
  }
}

// Damaged images: an error code or partial audio, never a read outside
// the image (run under AddressSanitizer).
TEST(WAVReader, MalformedImages) {
  // One image holds a malformed version of each metadata chunk. It is then cut at every length, so
  // each field also ends early once.
  TRiffBytes full;
  TRiffBytes cue, adtl, labl, tlst, strc, smpl;
  cue.u32(1000).u32(1).u32(5);  // claims 1000 points, holds part of one
  labl.u32(1);
  adtl.id("adtl").chunk("labl", labl).chunk("ltxt", TRiffBytes().u32(1));
  // Claims four billion entries and holds four bytes of the first. Counts must be checked against
  // the chunk before anything is allocated or read from them.
  tlst.u32(0xFFFFFFFF).id("cue ");
  strc.u32(28).u32(0xFFFFFFF).zeros(20).u32(2);
  // Stops after the unity note, 16 bytes into a 36-byte header.
  smpl.u32(0).u32(0).u32(0).u32(60);
  full.chunk("fmt ", PcmFmt(1, 2, 44100, 16, 4)).chunk("data", Silence16(64)).chunk("cue ", cue);
  full.chunk("LIST", adtl).chunk("tlst", tlst).chunk("strc", strc).chunk("smpl", smpl);
  const auto image = RiffImage(full);
  // Truncated at every offset.
  for (size_t cut = 0; cut <= image.size(); ++cut) {
    // A fresh vector of exactly cut bytes, so that AddressSanitizer sees even a read of one byte
    // past the cut.
    std::vector<uint8_t> part(image.begin(), image.begin() + cut);
    TWAVSample s;
    s.ReadSlices = true;
    // Length zero is replaced by an image of one zero byte; the truly empty case is tested with a
    // null pointer at the end.
    const Integer r = part.empty() ? Parse(s, {0}) : Parse(s, part);
    EXPECT_TRUE(r == 0 || r == pwNotWAV || r == pwEmptyMemory || r == pwCannotConvert) << cut;
    // The sample may never hold more audio bytes than the image had, whatever the size fields
    // claim.
    EXPECT_LE((int64_t)s.DataBytes(), (int64_t)cut) << cut;
  }
  struct Case {
    const char* name;
    TRiffBytes body;
    Integer result;
  };
  std::vector<Case> cases;
  cases.push_back({"zero channels", TRiffBytes().chunk("fmt ", PcmFmt(1, 0, 44100, 16, 2)).chunk("data", Silence16(4)),
                   pwCannotConvert});
  cases.push_back({"zero rate", TRiffBytes().chunk("fmt ", PcmFmt(1, 1, 0, 16, 2)).chunk("data", Silence16(4)),
                   pwCannotConvert});
  cases.push_back({"zero block align", TRiffBytes().chunk("fmt ", PcmFmt(1, 1, 44100, 16, 0)).chunk("data", Silence16(4)),
                   pwCannotConvert});
  cases.push_back({"zero bits", TRiffBytes().chunk("fmt ", PcmFmt(1, 1, 44100, 0, 2)).chunk("data", Silence16(4)),
                   pwCannotConvert});
  // Four bytes, while the smallest usable format record has 16.
  cases.push_back({"short fmt", TRiffBytes().chunk("fmt ", TRiffBytes().u16(1).u16(1)).chunk("data", Silence16(4)),
                   pwCannotConvert});
  cases.push_back({"unknown codec", TRiffBytes().chunk("fmt ", PcmFmt(0x55, 1, 44100, 0, 1)).chunk("data", Silence16(4)),
                   pwCannotConvert});
  // Formats the converter cannot serve.
  cases.push_back({"block align past the data",
                   TRiffBytes().chunk("fmt ", PcmFmt(1, 1, 44100, 16, 0x8000)).chunk("data", Silence16(1000)),
                   pwCannotConvert});
  // 65536 bytes are exactly two blocks of 0x8000, so it is not the data size that gives this
  // format away. Only comparing the block with the 2-byte frame does.
  cases.push_back({"block align of whole blocks that is not the frame's",
                   TRiffBytes().chunk("fmt ", PcmFmt(1, 1, 44100, 16, 0x8000)).chunk("data", Silence16(0x8000)),
                   pwCannotConvert});
  // 60 bytes divide evenly into blocks of 3, so again only the frame size shows the contradiction.
  cases.push_back({"16 bits in blocks of 3 bytes",
                   TRiffBytes().chunk("fmt ", PcmFmt(1, 1, 44100, 16, 3)).chunk("data", Silence16(30)),
                   pwCannotConvert});
  {
    TRiffBytes b;
    b.chunk("fmt ", PcmFmt(1, 1, 44100, 16, 2)).chunk("data", Silence16(4));
    b.id("junk").u32(0x7FFFFFF0).u32(1);  // huge size
    // Result 0 is right: the audio came before the bad chunk and is kept.
    cases.push_back({"huge chunk", b, 0});
  }
  {
    TRiffBytes b;
    b.chunk("fmt ", PcmFmt(1, 1, 44100, 16, 2)).chunk("data", Silence16(4));
    // As a signed 32-bit size this is -2147483648. Adding it to the position would send the walk
    // backwards.
    b.id("junk").u32(0x80000000u);  // negative size ends the walk
    cases.push_back({"negative chunk size", b, 0});
  }
  {
    // Lists nested far deeper than walked.
    TRiffBytes inner;
    inner.id("INFO").chunk("INAM", TRiffBytes().text("deep"));
    // Each pass wraps the previous list in another, 40 levels deep, to show that recursion is
    // limited and the audio still loads.
    for (int i = 0; i < 40; ++i) {
      TRiffBytes outer;
      outer.id("INFO").chunk("LIST", inner);
      inner = outer;
    }
    TRiffBytes b;
    b.chunk("fmt ", PcmFmt(1, 1, 44100, 16, 2)).chunk("data", Silence16(4)).chunk("LIST", inner);
    cases.push_back({"nested lists", b, 0});
  }
  {
    TRiffBytes b;
    // Two bytes are too few for the four-byte list type.
    b.chunk("fmt ", PcmFmt(1, 1, 44100, 16, 2)).chunk("data", Silence16(4)).chunk("LIST", TRiffBytes().u16(1));
    cases.push_back({"short list", b, 0});
  }
  for (Case& c : cases) {
    TWAVSample s;
    EXPECT_EQ(Parse(s, RiffImage(c.body)), c.result) << c.name;
    // A refused format must not leave a partly filled sample behind.
    if (c.result != 0) {
      EXPECT_EQ(s.Length, 0) << c.name;
    }
  }
  // Not a WAV at all.
  TWAVSample s;
  EXPECT_EQ(Parse(s, std::vector<uint8_t>(8, 'x')), pwNotWAV);
  // This parser has neither Sample nor Callback, as the empty image is refused before either is
  // needed.
  TParseWAV p;
  EXPECT_EQ(p.ParseMemory(nullptr, 0), pwEmptyMemory);
}

TEST(WAVReader, FormatExtraSizeIsCutToTheChunk) {
  // The extra-size field (bytes 16..17) against the bytes the chunk really
  // holds past byte 18.
  const struct {
    // kept is the smaller of extra and chunkBytes - 18. A 24-byte chunk claiming 65535 keeps 6,
    // and a 16-byte chunk has no such field and keeps 0.
    uint32_t chunkBytes, extra, kept;
  } cases[] = {{16, 22, 0}, {18, 22, 0}, {20, 22, 2}, {40, 22, 22}, {40, 0, 0}, {24, 65535, 6}};
  for (const auto& c : cases) {
    TRiffBytes fmt = PcmFmt(1, 1, 8000, 16, 2);
    // Only chunks of 18 bytes or more have room for the field. The loop after it fills up to the
    // wanted size with 0x11, which must not be counted beyond extra.
    if (c.chunkBytes >= 18) fmt.u16(c.extra);
    while (fmt.size() < c.chunkBytes) fmt.u8(0x11);
    TRiffBytes b;
    b.chunk("fmt ", fmt).chunk("data", Mono16({1, 2}));
    const std::vector<uint8_t> image = RiffImage(b);
    TWAVSample s;
    TParseWAV p;
    p.Sample = &s;
    p.Callback = WAVChunkCallback;
    ASSERT_EQ(p.ParseMemory(image.data(), (Integer)image.size()), 0) << c.chunkBytes << " " << c.extra;
    // The chunk size is reported as it stands in the file; only cbSize is cut.
    EXPECT_EQ(p.FormatBytes(), (Integer)c.chunkBytes);
    EXPECT_EQ(p.WaveFormat()->cbSize, c.kept) << c.chunkBytes << " " << c.extra;
  }
}

TEST(WAVReader, ExtensibleAndWideFormats) {
  // Builds a WAVEFORMATEXTENSIBLE record: 22 extra bytes with the valid bits, the speaker mask and
  // the sub-format GUID. The first word of the GUID takes the place of the tag, 1 for PCM and 3
  // for float, and the rest is the fixed tail that wave formats share.
  auto ext = [](uint32_t ch, uint32_t bits, uint32_t align, uint32_t sub) {
    TRiffBytes f = PcmFmt(0xFFFE, ch, 48000, bits, align);
    f.u16(22).u16(bits).u32(ch == 2 ? 3 : 4).u32(sub).u16(0).u16(0x10).u8(0x80).u8(0).u8(0).u8(0xAA).u8(0).u8(0x38).u8(0x9B).u8(0x71);
    return f;
  };
  struct Case {
    const char* name;
    TRiffBytes fmt, data;
    Byte format;
    float first;
  };
  std::vector<Case> cases;
  cases.push_back({"24-bit 0x800000", PcmFmt(1, 1, 48000, 24, 3), TRiffBytes().u8(0).u8(0).u8(0x80), sfFloat32, -1.0f});
  cases.push_back({"extensible 24-bit", ext(1, 24, 3, 1), TRiffBytes().u8(0).u8(0).u8(0x40), sfFloat32, 0.5f});
  cases.push_back({"extensible float", ext(1, 32, 4, 3), TRiffBytes().f32(0.25f), sfFloat32, 0.25f});
  // Read as a float this would be -2.0 and would pass the test for tag 1. The sub-format says
  // integer, so it has to become -1073741824 / 2^31 = -0.5.
  cases.push_back({"extensible 32-bit int", ext(1, 32, 4, 1), TRiffBytes().u32(0xC0000000u), sfFloat32, -0.5f});
  cases.push_back({"extensible 16-bit", ext(1, 16, 2, 1), TRiffBytes().u16(0x4000), sfInt16, 0.5f});
  // Tag 1 with 32 bits whose values read as floats stay within 131072:
  // floats in 16-bit scale.
  cases.push_back({"tag 1 float in 16-bit scale", PcmFmt(1, 1, 48000, 32, 4), TRiffBytes().f32(16384.0f), sfFloat32,
                   0.5f});
  // As a float this is 2^65, far above 131072, so the value is an integer: 0x60000000 / 2^31 =
  // 0.75.
  cases.push_back({"tag 1 32-bit integer", PcmFmt(1, 1, 48000, 32, 4), TRiffBytes().u32(0x60000000u), sfFloat32, 0.75f});
  // Unsigned 8-bit centres on 128, so 0xC0 is 64 / 128 = 0.5.
  cases.push_back({"8-bit through the PCM converter", PcmFmt(1, 1, 48000, 8, 1), TRiffBytes().u8(0xC0).u8(0), sfInt16,
                   0.5f});
  for (Case& c : cases) {
    TRiffBytes b;
    b.chunk("fmt ", c.fmt).chunk("data", c.data);
    TWAVSample s;
    ASSERT_EQ(Parse(s, RiffImage(b)), 0) << c.name;
    ASSERT_GE(s.Length, 1) << c.name;
    EXPECT_EQ(s.SampleFormat, c.format) << c.name;
    EXPECT_EQ(s.SampleRate, 48000) << c.name;
    EXPECT_FLOAT_EQ(s.GetValue(0, 0), c.first) << c.name;
  }
}

// 32-bit data read as floats (the tag-1 rule, or an IEEE float sub-format)
// never brings NaN or infinity into the sample: such values are stored as 0.
TEST(WAVReader, NonFiniteFloatValuesAreStoredAsZero) {
  auto ext = [](uint32_t sub) {
    TRiffBytes f = PcmFmt(0xFFFE, 1, 48000, 32, 4);
    f.u16(22).u16(32).u32(4).u32(sub).u16(0).u16(0x10).u8(0x80).u8(0).u8(0).u8(0xAA).u8(0).u8(0x38).u8(0x9B).u8(0x71);
    return f;
  };
  // A sine at -140 dBFS as 32-bit integers: its negative values are NaN
  // bit patterns, its positive ones tiny floats, none above 131072.
  TRiffBytes quiet;
  std::vector<float> quietWant;
  for (int i = 0; i < 64; ++i) {
    quiet.u32((uint32_t)(int32_t)std::lround(214.0 * std::sin(i * 0.3)));
    // Negative values become zero as NaN. Positive ones, at most 214 as a bit pattern, are so
    // small that scaling by 1 / 32768 leaves zero as well.
    quietWant.push_back(0.0f);
  }
  const float inf = INFINITY;
  struct Case {
    const char* name;
    TRiffBytes fmt, data;
    std::vector<float> want;
  } cases[] = {
      {"tag 1 quiet sine", PcmFmt(1, 1, 48000, 32, 4), quiet, quietWant},
      {"tag 1 NaN patterns", PcmFmt(1, 1, 48000, 32, 4), TRiffBytes().u32(0xFFC00000u).f32(16384.0f).u32(0x7FC00001u),
       {0.0f, 0.5f, 0.0f}},
      {"extensible float", ext(3), TRiffBytes().f32(NAN).f32(inf).f32(-inf).f32(0.25f), {0.0f, 0.0f, 0.0f, 0.25f}},
  };
  for (const Case& c : cases) {
    TRiffBytes b;
    b.chunk("fmt ", c.fmt).chunk("data", c.data);
    TWAVSample s;
    ASSERT_EQ(Parse(s, RiffImage(b)), 0) << c.name;
    ASSERT_EQ(s.Length, (Integer)c.want.size()) << c.name;
    ASSERT_EQ(s.SampleFormat, sfFloat32) << c.name;
    // EXPECT_EQ also fails if a NaN gets through, since NaN equals nothing.
    for (Integer i = 0; i < s.Length; ++i) EXPECT_EQ(s.GetValue(i, 0), c.want[(size_t)i]) << c.name << " @" << i;
  }
}

// Labels, region lengths and trigger notes reach every region with their
// cue id, in any order of the ids, also after a second cue chunk replaced
// the regions.
TEST(WAVReader, MetadataFindsRegionsByCueId) {
  auto cueChunk = [](std::initializer_list<std::pair<uint32_t, uint32_t>> Points) {
    TRiffBytes c;
    c.u32((uint32_t)Points.size());
    // The position is written in both position fields of the 24-byte point.
    for (auto [id, pos] : Points) c.u32(id).u32(pos).id("data").u32(0).u32(0).u32(pos);
    return c;
  };
  auto labl = [](uint32_t Id, const char* Text) {
    TRiffBytes l;
    l.u32(Id).text(Text);
    return l;
  };
  TRiffBytes ltxt, tlst, adtl1, adtl2, body;
  // Cue id 3 is the second point, so the length has to be matched by id and not by order: 300 to
  // 319.
  ltxt.u32(3).u32(20).id("rgn ").zeros(8);
  tlst.u32(1).id("cue ").u32(8).u32(1).u8(0).u8(64).u8(0x90).u8(0).u32(0).u32(0);  // cue id 9
  adtl1.id("adtl").chunk("labl", labl(5, "five")).chunk("labl", labl(3, "three")).chunk("ltxt", ltxt);
  // No cue point has id 7, so this label must be dropped without shifting the one after it.
  adtl1.chunk("labl", labl(7, "none")).chunk("labl", labl(9, "nine"));
  adtl2.id("adtl").chunk("labl", labl(2, "two")).chunk("labl", labl(1, "one"));
  body.chunk("fmt ", PcmFmt(1, 1, 8000, 16, 2)).chunk("data", Silence16(1000));
  body.chunk("cue ", cueChunk({{5, 100}, {3, 300}, {5, 500}, {9, 700}})).chunk("LIST", adtl1).chunk("tlst", tlst);
  TWAVSample s;
  ASSERT_EQ(Parse(s, RiffImage(body)), 0);
  struct Want {
    Integer Start, End;
    const char* Name;
    Integer TriggerNote;
  };
  // Id 5 occurs twice and both regions take its label. A trigger note of -1 means that none was
  // given.
  const Want first[] = {{100, MarkerEnd, "five", -1}, {300, 319, "three", -1}, {500, MarkerEnd, "five", -1},
                        {700, MarkerEnd, "nine", 64}};
  ASSERT_EQ(s.RegionCount(), 4);
  for (Integer i = 0; i < 4; ++i) {
    const TWAVRegion& r = s.Regions[(size_t)i];
    EXPECT_EQ(r.Start, first[i].Start) << i;
    EXPECT_EQ(r.End, first[i].End) << i;
    EXPECT_EQ(r.Name, first[i].Name) << i;
    EXPECT_EQ(r.TriggerNote, first[i].TriggerNote) << i;
  }
  // A second cue chunk with as many points: the labels after it find the new regions.
  body.chunk("cue ", cueChunk({{2, 50}, {1, 60}, {4, 70}, {3, 80}})).chunk("LIST", adtl2);
  // The image now holds both cue chunks and both lists, and is parsed from the start into the same
  // sample.
  ASSERT_EQ(Parse(s, RiffImage(body)), 0);
  ASSERT_EQ(s.RegionCount(), 4);
  // Id 3 was labelled "three" in the first list, but that label went to a region since replaced.
  // The new region with id 3 stays unnamed, so labels are not carried over.
  const char* names[] = {"two", "one", "", ""};
  for (Integer i = 0; i < 4; ++i) EXPECT_EQ(s.Regions[(size_t)i].Name, names[i]) << i;
}

// Cue points in order are still validated against the length and against
// the region lengths read after them.
TEST(WAVReader, OrderedCuePointsAreValidated) {
  struct Case {
    const char* Name;
    // Data is the frame count of a data chunk placed before the cue points. Zero puts a chunk of
    // 1000 frames after them, so the length is not yet known when they are read.
    uint32_t Data, LastStart, LastLength;
    // What must remain with 1000 frames: a point at 1000 is outside and goes, a region of one
    // frame goes, and one of 900 from 500 on is shortened to end at 999.
    std::vector<Integer> Starts, Ends;
  } cases[] = {
      {"data first, last point at the end", 1000, 1000, 0, {100, 300}, {MarkerEnd, MarkerEnd}},
      {"data last, last point at the end", 0, 1000, 0, {100, 300}, {MarkerEnd, MarkerEnd}},
      {"last point inside", 1000, 999, 0, {100, 300, 999}, {MarkerEnd, MarkerEnd, MarkerEnd}},
      {"one-frame region", 1000, 500, 1, {100, 300}, {MarkerEnd, MarkerEnd}},
      {"region past the end", 1000, 500, 900, {100, 300, 500}, {MarkerEnd, MarkerEnd, 999}},
  };
  for (const Case& c : cases) {
    TRiffBytes cue, ltxt, adtl, body;
    cue.u32(3);
    const uint32_t starts[] = {100, 300, c.LastStart};
    for (uint32_t i = 0; i < 3; ++i) cue.u32(i + 1).u32(starts[i]).id("data").u32(0).u32(0).u32(starts[i]);
    // Only the third point gets a length. Zero leaves it a marker.
    ltxt.u32(3).u32(c.LastLength).id("rgn ").zeros(8);
    adtl.id("adtl").chunk("ltxt", ltxt);
    body.chunk("fmt ", PcmFmt(1, 1, 8000, 16, 2));
    if (c.Data) body.chunk("data", Silence16(c.Data));
    body.chunk("cue ", cue).chunk("LIST", adtl);
    if (!c.Data) body.chunk("data", Silence16(1000));
    TWAVSample s;
    ASSERT_EQ(Parse(s, RiffImage(body)), 0) << c.Name;
    std::vector<Integer> starts2, ends;
    for (const TWAVRegion& r : s.Regions) {
      starts2.push_back(r.Start);
      ends.push_back(r.End);
    }
    EXPECT_EQ(starts2, c.Starts) << c.Name;
    EXPECT_EQ(ends, c.Ends) << c.Name;
  }
}

// Slice positions within 10 ms (441 frames at 44100 Hz) of one collected
// before are dropped, whatever their order.
TEST(WAVReader, SlicePositionsKeepTheirDistance) {
  TRiffBytes strc, body;
  // 10441 and 9559 are each exactly 441 frames from 10000 and are dropped, while 10442 and 9558
  // are 442 away and stay. Neighbours on both sides count, whichever was read first.
  const uint32_t positions[] = {10000, 10441, 9559, 10442, 9558, 20000, 19000, 19441, 19442, 0, 441, 442};
  // The grid value in the last word is zero, so the regions found come from the listed positions
  // alone.
  strc.u32(28).u32(std::size(positions)).u32(0).u32(0).u32(0).u32(10).u32(0);
  for (uint32_t p : positions) strc.u32(0).u32(p).zeros(12).f32(0);
  body.chunk("fmt ", PcmFmt(1, 1, 44100, 16, 2)).chunk("data", Silence16(30000)).chunk("strc", strc);
  TWAVSample s;
  s.ReadSlices = true;
  s.ReadRegions = false;
  ASSERT_EQ(Parse(s, RiffImage(body)), 0);
  std::vector<Integer> starts;
  for (const TWAVRegion& r : s.Regions) starts.push_back(r.Start);
  // The regions come out sorted by start although the chunk lists them out of order.
  EXPECT_EQ(starts, (std::vector<Integer>{0, 442, 9558, 10000, 10442, 19000, 19442, 20000}));
}
