/*
 * Checks samples whose audio stays in a memory-mapped file. MakeMapped saves a ramp and loads it
 * back mapped; windows, single values, channel reads, saving, pasting and overviews then have to
 * give the same numbers as data in memory. Reads leave the sample mapped with Data null, while an
 * edit or MakeResident first brings the audio into memory. Further tests cover files cut short
 * while mapped, ranges outside the sample, NaN and infinite values, files that cannot be opened or
 * mapped, and the read-ahead. A TMappedWindow keeps its view between calls and is released by
 * whoever used it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio/WAV.h"
#include "audio/WAVFiles.h"
#include "audio/WAVUnit.h"
#include "audio/WAVWriter.h"
#include "audio/WAV_Streaming.h"
#include "support/RiffBytes.h"
#include "vcl/Classes.h"
#include "win/WinMMap.h"

namespace {

// Owns a fresh directory and deletes it with its contents at the end of the scope. Tests declare
// it before their samples, so the samples are destroyed, and their mappings closed, before the
// files go.
struct TTempDir {
  std::string Dir;
  TTempDir() {
    // mkdtemp writes the generated name over the X characters, so this has to be a writable array
    // and not a pointer to a literal.
    char d[] = "/tmp/orbit-wav-map-XXXXXX";
    if (mkdtemp(d)) Dir = d;
  }
  ~TTempDir() { std::filesystem::remove_all(Dir); }
  std::string Path(const char* n) const { return Dir + "/" + n; }
};

// Saves a 16-bit stereo ramp without metadata (data at offset 44) and loads
// it memory-mapped.
void MakeMapped(const std::string& File, Integer Frames, TWAVSample& Out) {
  TWAVSample s(2, sfInt16, Frames, true);
  auto* d = reinterpret_cast<int16_t*>(s.Data);
  // The mask keeps values in 0..32767, so value i of the file can be predicted at any position.
  // The pattern repeats every 32768 values, or 16384 stereo frames.
  for (Integer i = 0; i < Frames * 2; ++i) d[i] = (int16_t)(i & 0x7FFF);
  SaveWAVToFile(&s, File, 0, Frames - 1, wfNoMetadata, false);
  // Must be set before the load; the samples loaded here without it end up in memory. The
  // assertion below leaves only this helper when it fails, not the calling test.
  Out.MapFile = true;
  ASSERT_EQ(LoadWAVFile(&Out, File), 0);
}

}  // namespace

TEST(WAVMapped, WindowsAlignToTwoGranules) {
  TTempDir t;
  TWAVSample s;
  MakeMapped(t.Path("a.wav"), 100000, s);
  ASSERT_FALSE(s.IsResident());
  EXPECT_EQ(s.MapDataOffset, 44);
  EXPECT_EQ(MappingGranularity(), 65536);
  ASSERT_NE(s.Streaming, nullptr);
  TMappedWindow w;
  // The view covers two granules of 65536 bytes. It starts at file offset 0 rather than at the
  // audio, because views begin on a granule boundary, so the first frame lies 44 bytes into it.
  Byte* p = static_cast<Byte*>(MapSampleWindow(w, &s, 0, 9));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(w.FileOffset, 0);
  EXPECT_EQ(w.Size, 131072);
  EXPECT_EQ(w.FrameBase, static_cast<Byte*>(w.ViewBase) + 44);
  void* view = w.ViewBase;
  // Frames inside the same granules reuse the view.
  MapSampleWindow(w, &s, 100, 200);
  EXPECT_EQ(w.ViewBase, view);
  // A window at the end is cut to the audio.
  MapSampleWindow(w, &s, 99990, 99999);
  // 100000 frames of 4 bytes plus the 44 bytes before them: the view stops at the last audio byte
  // instead of covering two full granules.
  EXPECT_EQ((int64_t)w.FileOffset + w.Size, 400000 + 44);
  EXPECT_EQ(w.FileOffset % 65536, 0);
  EXPECT_FLOAT_EQ(ReadMappedValue(&s, w, 99999, 1), ((199999) & 0x7FFF) / 32768.0f);
  // A null buffer asks ReadMappedFrames to allocate one, which the caller frees as a Byte array.
  // Reducing to one channel averages the pair: frame 70000 holds 8928 and 8929 and gives 8928.5 /
  // 32768.
  void* buf = nullptr;
  ReadMappedFrames(&s, w, buf, 70000, 70009, 1, sfFloat32);
  ASSERT_NE(buf, nullptr);
  EXPECT_FLOAT_EQ(static_cast<Single*>(buf)[0], (((140000 & 0x7FFF) + (140001 & 0x7FFF)) * 0.5f) / 32768.0f);
  delete[] static_cast<Byte*>(buf);
  // Releasing clears the view, so the same window can serve another sample below.
  ReleaseMappedWindow(w);
  EXPECT_EQ(w.ViewBase, nullptr);

  // A short file: the view is the data and its offset.
  TWAVSample small;
  MakeMapped(t.Path("b.wav"), 10, small);
  MapSampleWindow(w, &small, 0, 9);
  EXPECT_EQ(w.Size, 40 + 44);
  ReleaseMappedWindow(w);
}

TEST(WAVMapped, MakeResidentAndCopies) {
  TTempDir t;
  TWAVSample s;
  MakeMapped(t.Path("a.wav"), 200000, s);
  // The copy of a mapped sample is mapped as well and must not depend on the source, whose mapping
  // is closed next.
  std::unique_ptr<TWAVSample> copy(new TWAVSample(&s, true));
  ASSERT_FALSE(copy->IsResident());
  s.CloseMapping();
  EXPECT_TRUE(s.IsResident());
  // The copy's duplicated handle keeps it readable.
  TMappedWindow w;
  EXPECT_FLOAT_EQ(ReadMappedValue(copy.get(), w, 150000, 0), ((300000) & 0x7FFF) / 32768.0f);
  ReleaseMappedWindow(w);
  ASSERT_TRUE(copy->MakeResident());
  EXPECT_TRUE(copy->IsResident());
  EXPECT_EQ(copy->Streaming, nullptr);
  ASSERT_EQ(copy->Length, 200000);
  EXPECT_EQ(reinterpret_cast<int16_t*>(copy->Data)[399999], (int16_t)(399999 & 0x7FFF));
  // A second MakeResident has nothing to do: it succeeds and keeps the same buffer, so pointers
  // into Data stay valid.
  Byte* data = copy->Data;
  EXPECT_TRUE(copy->MakeResident());
  EXPECT_EQ(copy->Data, data);
}

TEST(WAVMapped, EditingMakesResidentFirst) {
  TTempDir t;
  TWAVSample s;
  MakeMapped(t.Path("a.wav"), 1000, s);
  s.SilenceRange(0, 9);
  EXPECT_TRUE(s.IsResident());
  EXPECT_EQ(s.Length, 1000);
  // Silencing frames 0 to 9 clears values 0 to 19, so value 20 is the first that must have
  // survived the move into memory.
  EXPECT_EQ(reinterpret_cast<int16_t*>(s.Data)[20], 20);
}

// Reads of a mapped sample go through the mapping and leave it mapped.
TEST(WAVMapped, ReadsGoThroughTheMapping) {
  TTempDir t;
  TWAVSample s;
  MakeMapped(t.Path("a.wav"), 200000, s);
  ASSERT_FALSE(s.IsResident());
  ASSERT_EQ(s.Data, nullptr);
  // Value i of the file is i & 0x7FFF.
  auto value = [](int64_t i) { return (Single)(i & 0x7FFF) / 32768.0f; };
  // Frames -1 and 200000 and channels 2 and -1 do not exist and read as 0.
  const struct {
    Integer Frame, Channel;
    Single Want;
  } cases[] = {
      {0, 0, value(0)},          {0, 1, value(1)},       {150000, 1, value(300001)},
      {199999, 0, value(399998)}, {-1, 0, 0},             {200000, 0, 0},
      {5, 2, 0},                 {5, -1, 0},
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(s.GetValue(c.Frame, c.Channel), c.Want) << c.Frame << "/" << c.Channel;
  // Frame 16383 holds 32766 and 32767, and the larger one is the peak.
  EXPECT_FLOAT_EQ(s.GetFramePeak(16383), value(32767));
  EXPECT_EQ(s.GetFramePeak(200000), 0.0f);
  EXPECT_FALSE(s.IsEffectivelyMono());

  // A range crossing the end and runs of more than one window: copied,
  // zero outside the sample.
  bool copied = false;
  // copied tells who owns the result: when it is true the caller must free the buffer with
  // delete[]. The range has 10 frames inside and 10 past the end, so v[19] is the last real value
  // and v[20] the first zero.
  Byte* p = s.GetFramesPtr(199990, 200009, copied);
  ASSERT_TRUE(copied);
  const auto* v = reinterpret_cast<const int16_t*>(p);
  EXPECT_EQ(v[0], (int16_t)(399980 & 0x7FFF));
  EXPECT_EQ(v[19], (int16_t)(399999 & 0x7FFF));
  EXPECT_EQ(v[20], 0);
  EXPECT_EQ(v[39], 0);
  delete[] p;
  p = s.GetFramesPtr(0, 150000, copied);
  ASSERT_TRUE(copied);
  v = reinterpret_cast<const int16_t*>(p);
  // 131071 and 131072 lie on both sides of a wrap of the ramp, from 32767 to 0, so a run joined
  // one value off would show.
  for (int64_t i : {0L, 131071L, 131072L, 300001L}) EXPECT_EQ(v[i], (int16_t)(i & 0x7FFF)) << i;
  delete[] p;

  // ReadChannels de-interleaves the mapped frames.
  int16_t left[4], right[4];
  // One destination pointer per channel, each with room for the 4 frames 100000 to 100003.
  void* bufs[2] = {left, right};
  s.ReadChannels(bufs, 100000, 100003);
  EXPECT_EQ(left[3], (int16_t)(200006 & 0x7FFF));
  EXPECT_EQ(right[3], (int16_t)(200007 & 0x7FFF));
  EXPECT_FALSE(s.IsResident());
}

// A mapped source pasted into a resident sample brings its frames.
TEST(WAVMapped, PastingAMappedSourceCopiesItsFrames) {
  TTempDir t;
  TWAVSample src;
  MakeMapped(t.Path("a.wav"), 1000, src);
  TWAVSample dst(2, sfInt16, 10, true);
  // Position 10 is one past the last frame, so the insertion appends.
  Integer pos = 10, end = -1;
  dst.PasteSample(&src, 0, pos, end, 0, false);
  ASSERT_EQ(dst.Length, 1010);
  const auto* d = reinterpret_cast<const int16_t*>(dst.Data);
  EXPECT_EQ(d[20], 0);
  // The last value of the source, 2 * 999 + 1 = 1999. The first one is 0 and could not be told
  // from silence.
  EXPECT_EQ(d[20 + 2 * 999 + 1], 1999);
}

// A mapped mono-equal stereo file counts as mono; an empty sample reads 0.
TEST(WAVMapped, EffectivelyMonoAndEmptyReads) {
  TTempDir t;
  TWAVSample m(2, sfInt16, 5000, true);
  // Both channels get the same value, so they are still equal after the conversion to 16 bits.
  for (Integer i = 0; i < m.Length; ++i) m.SetValue(i, 0, i / 10000.0f), m.SetValue(i, 1, i / 10000.0f);
  SaveWAVToFile(&m, t.Path("m.wav"), 0, m.Length - 1, wfNoMetadata, false);
  TWAVSample s;
  s.MapFile = true;
  ASSERT_EQ(LoadWAVFile(&s, t.Path("m.wav")), 0);
  ASSERT_FALSE(s.IsResident());
  EXPECT_TRUE(s.IsEffectivelyMono());
  TWAVSample empty;
  EXPECT_EQ(empty.GetValue(0, 0), 0.0f);
  EXPECT_EQ(empty.GetFramePeak(0), 0.0f);
}

// An error raised inside the walk still closes the file and its mapping.
TEST(WAVMapped, ParseFileClosesEverythingWhenTheWalkRaises) {
  TTempDir t;
  TWAVSample s(2, sfInt16, 100, true);
  SaveWAVToFile(&s, t.Path("a.wav"), 0, 99, wfNoMetadata, false);
  // Counts the open descriptors of this process through /proc. The iterator's own descriptor is
  // part of both counts and cancels out.
  auto openFiles = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator());
  };
  const auto before = openFiles();
  TParseWAV p;
  p.Sample = &s;
  // Throws from inside the chunk walk, when the file and its mapping are already open, so both
  // have to be released while the exception passes through.
  p.Callback = [](TParseWAV*, const char*, const Byte*, Integer) -> Integer { throw std::runtime_error("callback"); };
  EXPECT_THROW(p.ParseFile(t.Path("a.wav")), std::runtime_error);
  EXPECT_EQ(openFiles(), before);
  EXPECT_EQ(p.MapHandle, (HANDLE)0);
}

// A file cut while mapped: reads give zeros and the sample reports it.
TEST(WAVMapped, FileCutWhileMappedDoesNotCrash) {
  TTempDir t;
  const std::string file = t.Path("cut.wav");
  TWAVSample s;
  MakeMapped(file, 300000, s);
  // The file shrinks to 4096 bytes under an existing mapping. Frame 250000 lies about 1 MB in, and
  // touching a mapped page past the end of the file raises SIGBUS on Linux, so reads have to
  // handle this and not just check the sample's length.
  ASSERT_EQ(truncate(file.c_str(), 4096), 0);
  TMappedWindow w;
  EXPECT_EQ(ReadMappedValue(&s, w, 250000, 0), 0.0f);
  ReleaseMappedWindow(w);
  EXPECT_EQ(s.GetValue(250000, 1), 0.0f);
  bool copied = false;
  Byte* p = s.GetFramesPtr(249990, 250009, copied);
  ASSERT_TRUE(copied);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(reinterpret_cast<const int16_t*>(p)[i], 0);
  delete[] p;
  // Bringing the audio into memory fails, and the sample is then left empty and resident instead
  // of half filled.
  EXPECT_FALSE(s.MakeResident());
  EXPECT_EQ(s.Length, 0);
  EXPECT_TRUE(s.IsResident());
}

TEST(WAVMapped, LongFilesAndNonRegularFiles) {
  TTempDir t;
  // The reader refuses what is not a regular file.
  const std::string fifo = t.Path("fifo.wav");
  // Opening a FIFO for reading normally blocks until a writer appears, so the load must refuse it
  // without waiting.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  TWAVSample s;
  EXPECT_EQ(LoadWAVFile(&s, fifo), pwCannotOpen);
  EXPECT_EQ(LoadWAVFile(&s, t.Dir), pwCannotOpen);
  EXPECT_EQ(LoadWAVFile(&s, t.Path("missing.wav")), pwCannotOpen);
  // An empty file cannot be mapped.
  FILE* f = fopen(t.Path("empty.wav").c_str(), "wb");
  fclose(f);
  // The empty file can be opened, so its error code differs from the one for a missing file.
  EXPECT_EQ(LoadWAVFile(&s, t.Path("empty.wav")), pwCannotMap);
}

TEST(WAVMapped, LookAheadByRate) {
  struct Case {
    double rate;
    Integer frames;
  } cases[] = {{44100, 441000}, {100, 1024}, {192000, 1048576}};
  // A resident sample: the read-ahead thread then never reads its rate.
  TWAVSample s(2, sfInt16, 10, true);
  // The read-ahead is ten seconds of frames held between 1024 and 1048576: 44100 Hz gives 441000,
  // 100 Hz would give 1000 and is raised, 192000 Hz would give 1920000 and is cut.
  for (const Case& c : cases) {
    s.SampleRate = c.rate;
    TWAVStreaming st(&s);
    EXPECT_EQ(st.LookAhead, c.frames) << c.rate;
  }
}

TEST(WAVMapped, PrefetchWalksForwardAndRestartsAfterAJumpBack) {
  TTempDir t;
  TWAVSample s;
  MakeMapped(t.Path("a.wav"), 2000000, s);  // 8 MB of audio
  // The window carries the position of the walk from one PrefetchWindow call to the next, so these
  // calls must share it.
  TMappedWindow w;
  ClearMappedWindow(w);
  // 300 ms at 44100 Hz stereo 16-bit: 52920 bytes, rounded down to 0, so
  // one granule per window.
  ASSERT_TRUE(PrefetchWindow(w, &s, 0, 100000));
  EXPECT_EQ(w.FileOffset, 0);
  ASSERT_TRUE(PrefetchWindow(w, &s, 0, 100000));
  EXPECT_EQ(w.FileOffset, 65536);
  int rounds = 0;
  while (PrefetchWindow(w, &s, 0, 100000)) ++rounds;
  // Frames 0 to 100000 end at byte 44 + 400004 = 400048, inside the granule that starts at 393216.
  // The walk is over when the offset has reached the next one, 458752.
  EXPECT_EQ(w.FileOffset, 400064 / 65536 * 65536 + 65536);
  EXPECT_LT(rounds, 10);
  // The wanted range now lies before the walk's position, so it starts again from offset 0.
  ASSERT_TRUE(PrefetchWindow(w, &s, 10, 100));
  EXPECT_EQ(w.FileOffset, 0);
  if (w.ViewBase) UnmapViewOfFile(w.ViewBase);
  TWAVSample resident(1, sfInt16, 10, true);
  // A resident sample has no file to read ahead.
  EXPECT_FALSE(PrefetchWindow(w, &resident, 0, 9));
}

TEST(WAVMapped, SavingAMappedSampleWritesItsFrames) {
  TTempDir t;
  TWAVSample s;
  MakeMapped(t.Path("a.wav"), 150000, s);
  SaveWAVToFile(&s, t.Path("b.wav"), 70000, 149999, wfNoMetadata, false);
  ASSERT_FALSE(s.IsResident());
  TWAVSample r;
  ASSERT_EQ(LoadWAVFile(&r, t.Path("b.wav")), 0);
  ASSERT_EQ(r.Length, 80000);
  // Frame f of the new file is frame f + 70000 of the source. The list takes both ends and the two
  // frames around 65536; index 2 * f picks the left channel.
  for (Integer f : {0, 1, 65535, 65536, 79999})
    EXPECT_EQ(reinterpret_cast<int16_t*>(r.Data)[2 * f], (int16_t)((2 * (f + 70000)) & 0x7FFF)) << f;
}

// A range reaching outside the sample: the frames inside are converted at
// their place in the buffer, those outside read as 0 (mapped and resident).
TEST(WAVMapped, FramesOutsideTheSampleReadAsZero) {
  TTempDir t;
  TWAVSample mapped;
  MakeMapped(t.Path("a.wav"), 1000, mapped);
  TWAVSample resident(2, sfInt16, 1000, true);
  auto* d = reinterpret_cast<int16_t*>(resident.Data);
  // Values stop at 1999, where the mask in MakeMapped changes nothing, so both samples hold the
  // same audio.
  for (Integer i = 0; i < 2000; ++i) d[i] = (int16_t)i;
  // Frame f of both holds 2f and 2f + 1: its mono float is (4f + 1) / 65536.
  auto mono = [](Integer f) { return (4.0f * f + 1) / 65536.0f; };
  // Ranges over the start, over the end, wholly after, wholly before, and over both ends at once.
  const struct {
    Integer First, Last;
  } cases[] = {{-3, 4}, {995, 1010}, {1002, 1005}, {-20, -10}, {-2, 1001}};
  for (TWAVSample* s : {&mapped, &resident})
    for (const auto& c : cases) {
      TMappedWindow w;
      void* buf = nullptr;
      ReadMappedFrames(s, w, buf, c.First, c.Last, 1, sfFloat32);
      ReleaseMappedWindow(w);
      ASSERT_NE(buf, nullptr) << c.First;
      const auto* v = static_cast<const Single*>(buf);
      for (Integer f = c.First; f <= c.Last; ++f)
        EXPECT_FLOAT_EQ(v[f - c.First], f >= 0 && f < 1000 ? mono(f) : 0.0f) << c.First << ".." << c.Last << " @" << f;
      delete[] static_cast<Byte*>(buf);
    }
  // A caller's buffer of 16-bit stereo: the frames past the end are cleared.
  std::vector<int16_t> out(20, 7);
  // A non-null pointer makes the read fill the caller's memory instead of allocating. It was
  // filled with 7, so a zero past the end proves that the read cleared it: 5 frames are inside, 5
  // are not.
  void* p = out.data();
  TMappedWindow w;
  ReadMappedFrames(&mapped, w, p, 995, 1004, 2, sfInt16);
  ReleaseMappedWindow(w);
  EXPECT_EQ(out[0], 1990);
  EXPECT_EQ(out[9], 1999);
  for (int i = 10; i < 20; ++i) EXPECT_EQ(out[i], 0) << i;
}

// Float data holding NaN and infinities reads as 0 on every path: parsed
// from memory (converted), read from the file into memory, memory-mapped
// (values, conversions, saving, pasting, turning resident). The mapped
// sample reads as the resident ones do.
TEST(WAVMapped, NonFiniteFloatsReadAsZeroOnEveryPath) {
  // Copies the bit pattern into a float, which allows NaNs other than the NAN constant, with
  // different sign and payload bits.
  auto bits = [](uint32_t b) {
    float f;
    std::memcpy(&f, &b, 4);
    return f;
  };
  const float inf = INFINITY;
  const float stored[] = {0.5f, NAN, inf, -0.25f, -inf, 1.0f, bits(0x7FC00001u), 0.125f,
                          -0.5f, bits(0x7F800001u), 0.75f, -inf, bits(0xFFC00000u), 0.0625f, 0.375f, inf};
  std::vector<float> want;
  // The expected audio: finite values unchanged, the others 0.
  for (float v : stored) want.push_back(std::isfinite(v) ? v : 0.0f);
  const Integer frames = (Integer)std::size(stored) / 2;
  TRiffBytes data, body;
  for (float v : stored) data.f32(v);
  // Format tag 3 is IEEE float: 2 channels, 32 bits, 8 bytes per frame.
  body.chunk("fmt ", PcmFmt(3, 2, 44100, 32, 8)).chunk("data", data);
  const std::vector<uint8_t> image = RiffImage(body);
  TTempDir t;
  const std::string file = t.Path("nan.wav");
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.data()), (std::streamsize)image.size());
  }
  TWAVSample parsed, read, mapped;
  TParseWAV p;
  p.Sample = &parsed;
  p.Callback = WAVChunkCallback;
  ASSERT_EQ(p.ParseMemory(image.data(), (Integer)image.size()), 0);
  ASSERT_EQ(LoadWAVFile(&read, file), 0);
  mapped.MapFile = true;
  ASSERT_EQ(LoadWAVFile(&mapped, file), 0);
  ASSERT_TRUE(read.IsResident());
  ASSERT_FALSE(mapped.IsResident());

  // Returns the converted frames as raw bytes, so two paths can be compared exactly. ThroughWindow
  // selects ReadMappedFrames, which also accepts resident samples, instead of ReadFramesAs.
  auto converted = [&](TWAVSample& s, Integer Channels, Byte Format, bool ThroughWindow) {
    std::vector<Byte> out((size_t)frames * Channels * SampleFormatBytes[Format]);
    void* buf = out.data();
    if (ThroughWindow) {
      TMappedWindow w;
      ReadMappedFrames(&s, w, buf, 0, frames - 1, Channels, Format);
      ReleaseMappedWindow(w);
    } else {
      s.ReadFramesAs(buf, 0, frames - 1, Channels, Format);
    }
    return out;
  };
  auto saved = [](TWAVSample& s, bool Use24Bit) {
    TMemoryStream m;
    SaveWAVToStream(&s, &m, 0, s.Length - 1, wfNoMetadata, Use24Bit);
    const Byte* b = static_cast<const Byte*>(m.Memory());
    // Copies the bytes out, because the stream and its memory end with this call.
    return std::vector<Byte>(b, b + m.Size());
  };
  for (TWAVSample* s : {&parsed, &read, &mapped}) {
    const char* name = s == &parsed ? "parsed" : s == &read ? "read" : "mapped";
    ASSERT_EQ(s->Length, frames) << name;
    for (Integer i = 0; i < 2 * frames; ++i) EXPECT_EQ(s->GetValue(i / 2, i % 2), want[(size_t)i]) << name << " @" << i;
    for (Integer ch : {1, 2})
      for (Byte f : {sfInt16, sfFloat32}) {
        // The sample parsed from memory is the reference for the other two; for itself, the window
        // path is still a real comparison.
        const auto resident = converted(parsed, ch, f, false);
        EXPECT_EQ(converted(*s, ch, f, false), resident) << name << " " << ch << " channels, format " << (int)f;
        EXPECT_EQ(converted(*s, ch, f, true), resident) << name << " " << ch << " channels, format " << (int)f;
      }
    for (bool use24 : {false, true}) EXPECT_EQ(saved(*s, use24), saved(parsed, use24)) << name << " 24-bit " << use24;
  }
  TWAVSample pasted(2, sfFloat32, 1, true);
  // Equal rates leave the paste no rate difference to deal with, so values can be compared
  // exactly.
  pasted.SampleRate = mapped.SampleRate;
  Integer at = 1, end = -1;
  pasted.PasteWholeSample(&mapped, at, end, 0);
  ASSERT_EQ(pasted.Length, frames + 1);
  for (Integer i = 0; i < 2 * frames; ++i) EXPECT_EQ(pasted.GetValue(1 + i / 2, i % 2), want[(size_t)i]) << "pasted @" << i;
  // Comes last, since it ends the mapped state used above. Data is then compared directly, and a
  // NaN left in it would fail, as NaN equals nothing.
  ASSERT_TRUE(mapped.MakeResident());
  const auto* v = reinterpret_cast<const Single*>(mapped.Data);
  EXPECT_EQ(std::vector<float>(v, v + 2 * frames), want);
}

TEST(WAVMapped, OverviewReadsThroughTheMapping) {
  TTempDir t;
  const std::string file = t.Path("ov.wav");
  TWAVSample s;
  MakeMapped(file, 300000, s);
  // The copy is brought into memory before the file is cut, so it can serve as the reference.
  TWAVSample resident(&s, true);
  ASSERT_TRUE(resident.MakeResident());
  const TWAVMipMap* m = s.GetMipMap(1024, cmLeft);
  const TWAVMipMap* r = resident.GetMipMap(1024, cmLeft);
  ASSERT_TRUE(m && r);
  EXPECT_FALSE(s.IsResident());
  EXPECT_EQ(m->MinValues, r->MinValues);
  EXPECT_EQ(m->MaxValues, r->MaxValues);
  // Frames whose file was cut count as silence.
  ASSERT_EQ(truncate(file.c_str(), 4096), 0);
  TMinMax mm = EmptyMinMax;
  // The null level makes GetMinMax scan the frames themselves, all of which lie past the cut.
  s.GetMinMax(250000, 5000, cmBoth, mm, nullptr, false);
  EXPECT_EQ(MinOf(mm), 0);
  EXPECT_EQ(MaxOf(mm), 0);
}
