// The WAV writer against hand-worked bytes, and saves that fail or replace
// the file of a mapped sample (which starts the read-ahead thread).
#include "audio/WAVWriter.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "support/RiffBytes.h"
#include "support/ScratchDir.h"
#include "audio/WAVUnit.h"
#include "platform/support/FileLimit.h"
#include "vcl/Classes.h"

namespace {

std::vector<uint8_t> Save(TWAVSample& s, Integer First, Integer Last, Byte Flags, bool Use24 = false) {
  TMemoryStream ms;
  SaveWAVToStream(&s, &ms, First, Last, Flags, Use24);
  const uint8_t* p = static_cast<const uint8_t*>(ms.Memory());
  return std::vector<uint8_t>(p, p + ms.Size());
}

void Fill16(TWAVSample& s, std::initializer_list<int16_t> v) {
  s.SetFormat(1, sfInt16);
  s.SetLength((Integer)v.size(), true);
  int i = 0;
  for (int16_t x : v) reinterpret_cast<int16_t*>(s.Data)[i++] = x;
}

uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
}

// Offset of the first chunk Id in the image (after the RIFF header), or -1.
long FindChunk(const std::vector<uint8_t>& b, const char* Id, size_t From = 12) {
  for (size_t a = From; a + 8 <= b.size();) {
    if (std::memcmp(&b[a], Id, 4) == 0) return (long)a;
    a += 8 + U32At(b, a + 4) + (U32At(b, a + 4) & 1);
  }
  return -1;
}

// The bytes of a file.
std::string ReadFile(const std::string& Name) {
  TMemoryStream m;
  m.LoadFromFile(Name);
  return std::string(static_cast<const char*>(m.Memory()), (size_t)m.Size());
}

// A stereo 16-bit ramp: value (2 * frame + channel) & 0x7FFF.
int16_t Ramp(Integer Frame, Integer Channel) { return (int16_t)((2 * Frame + Channel) & 0x7FFF); }

void MakeRamp(TWAVSample& s, Integer Frames) {
  s.SetFormat(2, sfInt16);
  s.SetLength(Frames, true);
  for (Integer f = 0; f < Frames; ++f)
    for (Integer c = 0; c < 2; ++c) reinterpret_cast<int16_t*>(s.Data)[2 * f + c] = Ramp(f, c);
}

// Saves a ramp and loads it memory-mapped.
void MakeMapped(const std::string& File, Integer Frames, TWAVSample& Out) {
  TWAVSample s;
  MakeRamp(s, Frames);
  SaveWAVFile(&s, File);
  Out.MapFile = true;
  ASSERT_EQ(LoadWAVFile(&Out, File), 0);
  ASSERT_FALSE(Out.IsResident());
}

// A memory stream that takes Room bytes and then no more.
class TShortStream : public TMemoryStream {
 public:
  explicit TShortStream(int64_t Room) : FRoom(Room) {}
  int32_t Write(const void* Buffer, int32_t Count) override {
    const int32_t n = (int32_t)std::max<int64_t>(0, std::min<int64_t>(Count, FRoom));
    FRoom -= n;
    return n ? TMemoryStream::Write(Buffer, n) : 0;
  }

 private:
  int64_t FRoom;
};

}  // namespace

// Each file saver where files cannot grow past 1 KiB: EWriteError, and the
// old (larger) file keeps every byte, with no temporary file left.
TEST(WAVWriter, FailedFileSavesKeepTheOldFile) {
  TWAVSample next;
  MakeRamp(next, 2000);
  struct Case {
    const char* name;
    std::function<void(const std::string&)> save;
  } cases[] = {
      {"SaveWAVFile", [&](const std::string& f) { SaveWAVFile(&next, f); }},
      {"SaveWAVFileEx 24-bit", [&](const std::string& f) { SaveWAVFileEx(&next, f, true); }},
      {"SaveWAVToFile range", [&](const std::string& f) { SaveWAVToFile(&next, f, 100, 1999, wfNoMetadata, false); }},
  };
  for (const Case& c : cases) {
    TScratchDir t;
    TWAVSample old;
    MakeRamp(old, 1000);
    SaveWAVFile(&old, t.Path("take.wav"));
    const std::string before = ReadFile(t.Path("take.wav"));
    ASSERT_GT(before.size(), 4000u);
    EXPECT_EQ(RunUnderFileLimit(1024,
                                [&] {
                                  try {
                                    c.save(t.Path("take.wav"));
                                  } catch (const EWriteError&) {
                                    return 0;
                                  }
                                  return 1;
                                }),
              0)
        << c.name;
    EXPECT_EQ(ReadFile(t.Path("take.wav")), before) << c.name;
    EXPECT_EQ(t.Files(), 1u) << c.name;
  }
}

// A sample mapped from its file is saved over that file: the file reloads
// with the same frames, and the sample goes on reading them.
TEST(WAVWriter, MappedSampleSavesOverItsOwnFile) {
  TScratchDir t;
  const std::string file = t.Path("long.wav");
  TWAVSample s;
  MakeMapped(file, 150000, s);
  s.Title = "saved again";
  SaveWAVFile(&s, file);
  EXPECT_FALSE(s.IsResident());
  const Integer frames[] = {0, 1, 65535, 65536, 149999};
  for (Integer f : frames)
    for (Integer c = 0; c < 2; ++c) EXPECT_EQ(s.GetValue(f, c), Ramp(f, c) / 32768.0f) << f;
  TWAVSample r;
  ASSERT_EQ(LoadWAVFile(&r, file), 0);
  ASSERT_TRUE(r.IsResident());
  EXPECT_EQ(r.Title, "saved again");
  ASSERT_EQ(r.Length, 150000);
  for (Integer f : frames)
    for (Integer c = 0; c < 2; ++c) EXPECT_EQ(reinterpret_cast<int16_t*>(r.Data)[2 * f + c], Ramp(f, c)) << f;
  EXPECT_EQ(t.Files(), 1u);
}

// Frames that cannot be had, or a stream that takes no more, raise the
// stream's write error from the raw and the 24-bit writers.
TEST(WAVWriter, UnreadableFramesOrAShortStreamRaiseTheWriteError) {
  enum Fault { CutFile, BeyondMapping, ShortStream };
  const struct {
    Fault fault;
    bool use24;
  } cases[] = {{CutFile, false},      {CutFile, true},      {BeyondMapping, false},
               {BeyondMapping, true}, {ShortStream, false}, {ShortStream, true}};
  for (const auto& c : cases) {
    TScratchDir t;
    const std::string file = t.Path("m.wav");
    TWAVSample s;
    MakeMapped(file, 300000, s);
    const Integer length = s.Length;
    if (c.fault == CutFile) {
      ASSERT_EQ(truncate(file.c_str(), 200000), 0);
    }
    if (c.fault == BeyondMapping) {
      s.DetachStreaming();  // the read-ahead thread reads Length
      s.Length = length + 100000;  // more frames than the mapping holds
    }
    TShortStream out(c.fault == ShortStream ? 300000 : INT64_MAX);
    EXPECT_THROW(SaveWAVToStream(&s, &out, 0, s.Length - 1, wfNoMetadata, c.use24), EWriteError)
        << c.fault << c.use24;
    if (c.fault == BeyondMapping) s.Length = length;
  }
}

// A 16-bit mono sample with a loop, a region and a marker: every byte
// worked out from the chunk tables.
TEST(WAVWriter, LoopAndTwoRegionsMatchHandWorkedBytes) {
  TWAVSample s;
  Fill16(s, {1, 2, 3, 4});
  s.SetLoop(1, 3);
  const Integer r = s.AddRegion("A", 0, 2);
  s.Regions[r].RegionType = rtRegion;
  s.AddRegion("", 2, MarkerEnd);

  TRiffBytes smpl, inst, acid, strc, cue, adtl, labl, ltxt, info, body;
  smpl.u32(0).u32(0).u32(22676).u32(60).u32(0).u32(0).u32(0).u32(1).u32(0);
  smpl.u32(0x20000).u32(0).u32(1).u32(3).u32(0).u32(0);
  inst.u8(60).u8(0).u8(0).u8(0).u8(127).u8(0).u8(127);
  // 4 frames at 120 BPM are 0 beats: 0 frames, more than 2 off, so the
  // stretch bit; not a loop, so one-shot.
  acid.u32(5).u16(60).u16(128).f32(0).u32(0).u16(4).u16(4).f32(0);
  strc.u32(28).u32(3).u32(0).u32(0).u32(1).u32(10).u32(0);
  strc.u32(2).i64(0).zeros(12);
  strc.u32(0).i64(0).zeros(12);
  strc.u32(0).i64(2).zeros(12);
  cue.u32(2);
  cue.u32(1).u32(0).id("data").u32(0).u32(0).u32(0);
  cue.u32(2).u32(2).id("data").u32(0).u32(0).u32(2);
  labl.u32(1).text("A");
  ltxt.u32(1).u32(3).id("rgn ").u16(0).u16(0).u16(0).u16(0);
  adtl.id("adtl").chunk("labl", labl).chunk("ltxt", ltxt);
  info.id("INFO");
  TRiffBytes fmt = PcmFmt(1, 1, 44100, 16, 2), data;
  data.u16(1).u16(2).u16(3).u16(4);
  body.chunk("fmt ", fmt).chunk("data", data).chunk("smpl", smpl).chunk("inst", inst).chunk("acid", acid);
  body.chunk("strc", strc).chunk("cue ", cue).chunk("LIST", adtl).chunk("LIST", info);

  EXPECT_EQ(Save(s, 0, 3, 0), RiffImage(body));
  EXPECT_EQ(s.Loop.CueId, 0x20000);
  // No trigger notes: the cue ids are dropped after the label list.
  EXPECT_EQ(s.Regions[0].CueId, -1);
}

TEST(WAVWriter, HeaderOnlyImageOf16BitStereo) {
  TWAVSample s(2, sfInt16, 10, true);
  const auto b = Save(s, 0, 9, wfNoMetadata);
  ASSERT_EQ(b.size(), 44u + 40u);
  EXPECT_EQ(U32At(b, 4), 36u + 40u);
  EXPECT_EQ(U32At(b, 16), 16u);
  EXPECT_EQ(FindChunk(b, "fact"), -1);
}

TEST(WAVWriter, FloatGetsTag3AndFact) {
  TWAVSample s(1, sfFloat32, 7, true);
  const auto b = Save(s, 0, 6, wfNoMetadata);
  EXPECT_EQ(U32At(b, 16), 16u);
  EXPECT_EQ(b[20], 3);
  const long fact = FindChunk(b, "fact");
  ASSERT_GT(fact, 0);
  EXPECT_EQ(U32At(b, fact + 4), 4u);
  EXPECT_EQ(U32At(b, fact + 8), 7u);
}

TEST(WAVWriter, OddDataIsPaddedButNotCounted) {
  TWAVSample s(1, sfInt16, 3, true);
  const auto b = Save(s, 0, 2, wfNoMetadata, true);
  const long data = FindChunk(b, "data");
  ASSERT_GT(data, 0);
  EXPECT_EQ(U32At(b, data + 4), 9u);
  EXPECT_EQ(b.size(), (size_t)data + 8 + 9 + 1);
  EXPECT_EQ(b.back(), 0);
  EXPECT_EQ(U32At(b, 4), b.size() - 8);
}

TEST(WAVWriter, PromisedDataCountsButIsNotWritten) {
  TWAVSample s(1, sfInt16, 3, true);
  const auto b = Save(s, 0, 2, wfNoMetadata | wfPromiseData);
  const long data = FindChunk(b, "data");
  EXPECT_EQ(U32At(b, data + 4), 6u);
  EXPECT_EQ(b.size(), (size_t)data + 8);
  EXPECT_EQ(WAVDataStart, data + 8);
  EXPECT_EQ(U32At(b, 4), b.size() - 8 + 6);
}

TEST(WAVWriter, LoopPastLastIsNotWritten) {
  TWAVSample s(1, sfInt16, 100, true);
  s.SetLoop(10, 90);
  const auto b = Save(s, 0, 50, 0);
  const long smpl = FindChunk(b, "smpl");
  ASSERT_GT(smpl, 0);
  EXPECT_EQ(U32At(b, smpl + 4), 36u);
  EXPECT_EQ(U32At(b, smpl + 8 + 28), 0u);
  EXPECT_EQ(s.Loop.CueId, -1);
}

TEST(WAVWriter, NegativeFineTuneInSmplAndInst) {
  TWAVSample s(1, sfInt16, 10, true);
  s.FineTune = -30;
  const auto b = Save(s, 0, 9, 0);
  const long smpl = FindChunk(b, "smpl"), inst = FindChunk(b, "inst");
  EXPECT_EQ(U32At(b, smpl + 8 + 12), 59u);
  EXPECT_EQ(U32At(b, smpl + 8 + 16), (uint32_t)Round(70 * 42949672.96));
  EXPECT_EQ(b[inst + 8], 60);
  EXPECT_EQ((int8_t)b[inst + 9], -30);
}

// A tempo near the single range gives the most beats the field holds.
TEST(WAVWriter, AcidStretchBitByWholeBeats) {
  struct Case {
    Integer frames;
    double tempo;
    uint32_t beats;
    bool stretch;
  } cases[] = {{88200, 120, 4, false}, {88300, 120, 4, true}, {88200, 3e38, UINT32_MAX, true}};
  for (const Case& c : cases) {
    TWAVSample s(1, sfInt16, c.frames, true);
    s.Tempo = c.tempo;
    s.IsLoop = true;
    const auto b = Save(s, 0, c.frames - 1, 0);
    const long acid = FindChunk(b, "acid");
    EXPECT_EQ(U32At(b, acid + 8 + 12), c.beats) << c.frames;
    EXPECT_EQ((U32At(b, acid + 8) & 4) != 0, c.stretch) << c.frames;
    EXPECT_EQ(U32At(b, acid + 8) & 1, 0u);
  }
}

TEST(WAVWriter, MarkerTypesAndRelativePositions) {
  TWAVSample s(1, sfInt16, 3000, true);
  s.AddRegion("beat", 1500, MarkerEnd);
  const Integer d = s.AddRegion("down", 2000, MarkerEnd);
  s.Regions[d].RegionType = rtDownbeat;
  const auto b = Save(s, 1000, 2999, 0);
  const long cue = FindChunk(b, "cue ");
  ASSERT_GT(cue, 0);
  EXPECT_EQ(U32At(b, cue + 8), 2u);
  EXPECT_EQ(U32At(b, cue + 12 + 4), 500u);
  EXPECT_EQ(U32At(b, cue + 36 + 4), 1000u);
  const long strc = FindChunk(b, "strc");
  EXPECT_EQ(U32At(b, strc + 8 + 28 + 48 + 4), 1000u);
  // One ltxt only: the downbeat marker's, length 0 and purpose "dwnb".
  long list = FindChunk(b, "LIST");
  ASSERT_GT(list, 0);
  std::vector<uint8_t> adtl(b.begin() + list + 8, b.begin() + list + 8 + U32At(b, list + 4));
  std::vector<uint8_t> img = RiffImage(TRiffBytes().bytes(std::vector<uint8_t>(adtl.begin() + 4, adtl.end())));
  const long lt = FindChunk(img, "ltxt");
  ASSERT_GT(lt, 0);
  EXPECT_EQ(FindChunk(img, "ltxt", lt + 28), -1);
  EXPECT_EQ(U32At(img, lt + 8), 2u);
  EXPECT_EQ(U32At(img, lt + 12), 0u);
  EXPECT_EQ(std::memcmp(&img[lt + 16], "dwnb", 4), 0);
}

TEST(WAVWriter, TriggerNotesAndInfoRoundTrip) {
  TWAVSample s(2, sfFloat32, 500, true);
  const Integer r = s.AddRegion("kick", 10, 99);
  s.Regions[r].TriggerNote = 36;
  s.Regions[r].Note = "first hit";
  s.Title = "Titel \xC3\xA4";
  s.Comment = "made here";
  TMemoryStream ms;
  SaveWAVToStream(&s, &ms, 0, 499, 0, false);
  TWAVSample t;
  TParseWAV p;
  p.Sample = &t;
  p.Callback = WAVChunkCallback;
  ASSERT_EQ(p.ParseMemory(ms.Memory(), (Integer)ms.Size()), 0);
  ASSERT_EQ(t.RegionCount(), 1);
  EXPECT_EQ(t.Regions[0].Start, 10);
  EXPECT_EQ(t.Regions[0].End, 99);
  EXPECT_EQ(t.Regions[0].Name, "kick");
  EXPECT_EQ(t.Regions[0].Note, "first hit");
  EXPECT_EQ(t.Regions[0].TriggerNote, 36);
  EXPECT_EQ(t.Title, s.Title);
  EXPECT_EQ(t.Comment, s.Comment);
  EXPECT_EQ(t.Length, 500);
  EXPECT_EQ(t.Channels, 2);
  EXPECT_EQ(t.SampleFormat, sfFloat32);
}

// An image written behind other bytes of a stream: the same bytes as at the
// start of a stream (sizes, padding and the RIFF size are relative to the
// image), with and without audio, odd data and metadata after it.
TEST(WAVWriter, ImageAfterOtherBytesOfTheStream) {
  TWAVSample s(1, sfInt16, 3, true);
  s.Title = "t";
  s.Loop.Start = 0;
  s.Loop.End = 2;
  const struct {
    Byte Flags;
    bool Use24;
  } cases[] = {{0, false}, {0, true}, {wfNoMetadata, true}, {wfPromiseData, false}, {wfNoRIFF, false}};
  for (const auto& c : cases) {
    const auto plain = Save(s, 0, 2, c.Flags, c.Use24);
    TMemoryStream ms;
    const char prefix[7] = {'a', 'b', 'c', 'd', 'e', 'f', 'g'};
    ms.WriteBuffer(prefix, sizeof prefix);
    SaveWAVToStream(&s, &ms, 0, 2, c.Flags, c.Use24);
    const uint8_t* p = static_cast<const uint8_t*>(ms.Memory());
    ASSERT_EQ((size_t)ms.Size(), plain.size() + sizeof prefix) << (int)c.Flags;
    EXPECT_EQ(std::memcmp(p, prefix, sizeof prefix), 0);
    EXPECT_EQ(std::vector<uint8_t>(p + sizeof prefix, p + ms.Size()), plain) << (int)c.Flags << c.Use24;
    EXPECT_EQ(ms.Position(), ms.Size());
  }
}
