#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>
#include "audio/dsp/DSP_MEnvelope.h"
#include "support/TestStreams.h"
#include "vcl/Classes.h"
#include <cstdio>

namespace {

std::vector<uint8_t> Saved(TCustomMEnvelope& e) {
  TBytesStream s;
  EXPECT_EQ(e.LoadOrSaveStream(&s, 1), esOk);
  return s.Bytes();
}

TMMap* IdentityMap() {
  auto* m = new TMMap;
  m->ClearPoints();
  m->InsertPoint(0, 0, 0);
  m->InsertPoint(1, 1, 0);
  m->StoreDefaultPoints();
  return m;
}

// A base envelope with three points, a flag, a kind and all indexes set.
void Sample(TCustomMEnvelope& e) {
  e.ClearPoints();
  e.AppendPoint(0, 0.25, 0);
  e.AppendPoint(0.5, 1.0, -0.5);
  e.AppendPoint(1.5, 0.0, 0.25);
  e.Points[1].Kind = 7;
  e.Points[2].PointFlag = 2;
  e.EnvFlags = 1;
  e.FourthIndex = 2;
  e.MarkIndex = 1;
  e.SetLoop(1, 2);
}

}  // namespace

TEST(EnvelopeStream, IdentityMapIsEightyBytes) {
  std::unique_ptr<TMMap> m(IdentityMap());
  const std::vector<uint8_t> want = {
      3, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0,              // header word 3, version 3, two points
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // delta 0.0, level 0.0 (doubles)
      0, 0, 0, 0, 0, 0, 0, 0,                          // tension, kind, flag, reserved, direction
      0, 0, 0, 0, 0, 0, 0xF0, 0x3F,                    // delta 1.0
      0, 0, 0, 0, 0, 0, 0xF0, 0x3F,                    // level 1.0
      0, 0, 0, 0, 0, 0, 0, 2,                          // tension 0, kind 0, direction 2 (straight)
      0, 0, 0, 0,                                      // EnvFlags
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // FourthIndex, MarkIndex
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // LoopStart, LoopEnd
  };
  EXPECT_EQ(Saved(*m), want);
}

TEST(EnvelopeStream, EmptyEnvelopeIsThirtyTwoBytes) {
  TCustomMEnvelope e;
  e.ClearPoints();
  const auto bytes = Saved(e);
  EXPECT_EQ(bytes, TByteBuilder().I32(0).I32(3).I32(0).I32(0).I32(-1).I32(-1).I32(-1).I32(-1).B);
  TCustomMEnvelope f;
  TBytesStream s(bytes);
  EXPECT_EQ(f.LoadOrSaveStream(&s, 0), esOk);
  EXPECT_EQ(f.Count(), 0);
}

TEST(EnvelopeStream, VersionThreeFieldsAreWrittenInOrder) {
  TCustomMEnvelope e;
  Sample(e);
  TByteBuilder w;
  w.I32(0).I32(3).I32(3);
  w.F64(0).F64(0.25).F32(0).Bytes({0, 0, 0, 0});
  w.F64(0.5).F64(0.0).F32(-0.5).Bytes({7, 0, 0, 255});  // loop start takes the loop end's level
  w.F64(1.5).F64(0.0).F32(0.25).Bytes({0, 2, 0, 1});
  w.I32(1).I32(2).I32(1).I32(1).I32(2);
  EXPECT_EQ(Saved(e), w.B);
}

TEST(EnvelopeStream, ReadsOlderVersions) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    Integer headerWord;
  };
  const std::vector<uint8_t> tail = TByteBuilder().I32(0).I32(-1).I32(2).I32(-1).I32(-1).B;
  const Case cases[] = {
      {"v0", TByteBuilder().I32(0).I32(0).I32(2).F32(0).F32(0.5f).F32(0).F32(2).F32(0.75f).F32(-0.5f).Append(tail).B, 0},
      {"v1", TByteBuilder().I32(0).I32(1).I32(2).F32(0).F32(0.5f).F32(0).Bytes({0, 0, 0, 0})
                 .F32(2).F32(0.75f).F32(-0.5f).Bytes({9, 0, 0, 255}).Append(tail).B, 0},
      {"v1 word 6", TByteBuilder().I32(6).I32(1).I32(2).F64(0).F32(0.5f).F32(0).Bytes({0, 0, 0, 0})
                        .F64(2).F32(0.75f).F32(-0.5f).Bytes({9, 0, 0, 255}).Append(tail).B, 6},
      {"v2", TByteBuilder().I32(0).I32(2).I32(2).F64(0).F64(0.5).F32(0).Bytes({0, 0, 0, 0})
                 .F64(2).F64(0.75).F32(-0.5f).Bytes({9, 0, 0, 255}).Append(tail).B, 0},
  };
  for (const Case& c : cases) {
    TCustomMEnvelope e;
    e.HeaderWord = c.headerWord;
    e.Points[0].Kind = 5;  // version 0 clears the kinds
    TBytesStream s(c.bytes);
    ASSERT_EQ(e.LoadOrSaveStream(&s, 0), esOk) << c.name;
    EXPECT_EQ(s.Position(), (int64_t)c.bytes.size()) << c.name;
    ASSERT_EQ(e.Count(), 2) << c.name;
    EXPECT_FLOAT_EQ(e.Points[0].Level, 0.5f) << c.name;
    EXPECT_FLOAT_EQ(e.Points[1].Delta, 2.0f) << c.name;
    EXPECT_FLOAT_EQ(e.Points[1].Level, 0.75f) << c.name;
    EXPECT_FLOAT_EQ(e.Points[1].Tension, -0.5f) << c.name;
    EXPECT_EQ(e.Points[0].Kind, 0) << c.name;
    EXPECT_EQ(e.Points[1].Kind, std::string(c.name) == "v0" ? 0 : 9) << c.name;
    EXPECT_EQ(e.MarkIndex, 2) << c.name;
  }
  // The version-0 record is 12 bytes a point.
  EXPECT_EQ(cases[0].bytes.size(), 12u + 12 * 2 + 20);
}

TEST(EnvelopeStream, MapDeltasAreFittedToItsLength) {
  TMMap m;
  TByteBuilder w;
  w.I32(3).I32(3).I32(3);
  w.F64(0).F64(0.0).F32(0).Bytes({0, 0, 0, 0});
  w.F64(1).F64(0.5).F32(0).Bytes({0, 0, 0, 0});
  w.F64(1).F64(1.0).F32(0).Bytes({0, 0, 0, 0});
  w.I32(0).I32(-1).I32(-1).I32(-1).I32(-1);
  TBytesStream s(w.B);
  ASSERT_EQ(m.LoadOrSaveStream(&s, 0), esOk);
  ASSERT_EQ(m.Count(), 3);
  EXPECT_DOUBLE_EQ(m.GetPointTime(1), 0.5);
  EXPECT_DOUBLE_EQ(m.GetPointTime(2), 1.0);
  EXPECT_NEAR(m.MapValue(0.25), 0.25, 1e-6);
}

TEST(EnvelopeStream, OtherKindOrNewerVersionChangesNothing) {
  TCustomMEnvelope e;
  Sample(e);
  const auto before = Saved(e);
  struct Case { std::vector<uint8_t> bytes; TEnvStreamStatus status; int64_t consumed; };
  std::vector<uint8_t> body = before;
  std::vector<uint8_t> other = body;
  other[0] = 3;
  std::vector<uint8_t> newer = body;
  newer[4] = 4;
  const Case cases[] = {{other, esOtherKind, 4}, {newer, esNewerVersion, 8}};
  for (const Case& c : cases) {
    TBytesStream s(c.bytes);
    EXPECT_EQ(e.LoadOrSaveStream(&s, 0), c.status);
    EXPECT_EQ(s.Position(), c.consumed);
    EXPECT_EQ(Saved(e), before);
  }
}

TEST(EnvelopeStream, BadRecordsLeaveTheEnvelopeUnchanged) {
  TCustomMEnvelope src;
  Sample(src);
  const auto good = Saved(src);
  std::vector<std::vector<uint8_t>> bad;
  for (size_t cut : {0, 2, 4, 7, 8, 11, 12, 20, 36, 40, 60, 84, 86, 100, 103}) {
    ASSERT_LT(cut, good.size());
    bad.emplace_back(good.begin(), good.begin() + cut);
  }
  for (int32_t n : {0x7FFFFFFF, -1, 4}) {  // impossible counts, and one more than stored
    auto b = good;
    std::memcpy(b.data() + 8, &n, 4);
    bad.push_back(b);
  }
  auto neg = good;
  neg[4] = 0xFF, neg[5] = 0xFF, neg[6] = 0xFF, neg[7] = 0xFF;  // version -1
  bad.push_back(neg);

  TCustomMEnvelope e;
  e.ClearPoints();
  e.AppendPoint(0, 0.5, 0);
  e.AppendPoint(2, 0.1, 0.3);
  e.SetLoop(0, 1);
  const auto before = Saved(e);
  for (bool hide : {false, true}) {
    for (size_t i = 0; i < bad.size(); ++i) {
      TBytesStream s(bad[i], hide);
      EXPECT_NE(e.LoadOrSaveStream(&s, 0), esOk) << i << " hide " << hide;
      EXPECT_EQ(Saved(e), before) << i << " hide " << hide;
    }
  }
  // The good record itself loads, in both kinds of stream.
  for (bool hide : {false, true}) {
    TCustomMEnvelope f;
    TBytesStream s(good, hide);
    EXPECT_EQ(f.LoadOrSaveStream(&s, 0), esOk);
    EXPECT_EQ(Saved(f), good);
  }
}

TEST(EnvelopeStream, AFailedMapStopsTheEnclosingStream) {
  std::unique_ptr<TMMap> a(IdentityMap()), b(IdentityMap());
  TBytesStream s;
  a->LoadOrSaveStream(&s, 1);
  TCustomMEnvelope other;  // header word 0 in the middle
  other.LoadOrSaveStream(&s, 1);
  b->LoadOrSaveStream(&s, 1);
  s.SetPosition(0);
  TMMap x, y, z;
  EXPECT_EQ(x.LoadOrSaveStream(&s, 0), esOk);
  EXPECT_EQ(y.LoadOrSaveStream(&s, 0), esOtherKind);  // the loader must stop here
  EXPECT_TRUE(y.IsDefault());
}

TEST(EnvelopeStream, StoredIndexesAreKeptAsLoaded) {
  TCustomMEnvelope e;
  TByteBuilder w;
  w.I32(0).I32(3).I32(2);
  w.F64(0).F64(0.0).F32(0).Bytes({0, 0, 0, 0});
  w.F64(1).F64(1.0).F32(0).Bytes({0, 0, 0, 2});
  w.I32(3).I32(7).I32(60).I32(40).I32(50);
  TBytesStream s(w.B);
  ASSERT_EQ(e.LoadOrSaveStream(&s, 0), esOk);
  EXPECT_EQ(e.LoopStart, 40);
  EXPECT_EQ(e.LoopEndInUse, 1);  // what the cursors use stays inside the points
  EXPECT_EQ(Saved(e), w.B);
  TMEnvCursor c;
  e.SeekCursor(c, 0.5);
  e.AdvanceCursor(c, 3);
  EXPECT_TRUE(std::isfinite(c.Value));
}

TEST(EnvelopeStream, OptionsDecideWhatSurvivesALoad) {
  TCustomMEnvelope src;
  Sample(src);
  const auto bytes = Saved(src);
  struct Case { Byte options; Integer mark, loopStart, loopEnd; Byte flag; };
  const Case cases[] = {
      {63, 1, 1, 2, 2},
      {63 & ~envKeepMark, -1, 1, 2, 2},
      {63 & ~envKeepFlags, 1, 1, 2, 0},
      {63 & ~envLoopAllowed, -1, -1, -1, 2},
      {32, -1, -1, -1, 0},
  };
  for (const Case& c : cases) {
    TCustomMEnvelope e;
    e.Options = c.options;
    TBytesStream s(bytes);
    ASSERT_EQ(e.LoadOrSaveStream(&s, 0), esOk);
    EXPECT_EQ(e.MarkIndex, c.mark) << (int)c.options;
    EXPECT_EQ(e.LoopStart, c.loopStart) << (int)c.options;
    EXPECT_EQ(e.LoopEnd, c.loopEnd) << (int)c.options;
    EXPECT_EQ(e.Points[2].PointFlag, c.flag) << (int)c.options;
    EXPECT_EQ(e.FourthIndex, 2);
    EXPECT_EQ(e.EnvFlags, 1);
  }
  // A map (options 32) drops flags, loop and mark on its own round trip.
  TMMap m;
  m.InsertPoint(0.5, 0.3, 0);
  m.Points[1].PointFlag = 4;
  m.MarkIndex = 1;
  m.LoopStart = 0;
  m.LoopEnd = 2;
  TBytesStream s;
  m.LoadOrSaveStream(&s, 1);
  s.SetPosition(0);
  TMMap n;
  ASSERT_EQ(n.LoadOrSaveStream(&s, 0), esOk);
  EXPECT_EQ(n.Points[1].PointFlag, 0);
  EXPECT_EQ(n.MarkIndex, -1);
  EXPECT_EQ(n.LoopStart, -1);
  EXPECT_EQ(n.LoopEnd, -1);
}

TEST(EnvelopeStream, FilesHoldExactlyOneStream) {
  const std::string dir = ::testing::TempDir();
  const std::string name = dir + "/orbit_env_test.fnv";
  TCustomMEnvelope e;
  Sample(e);
  EXPECT_EQ(e.LoadOrSaveFile(name, true), esOk);
  TBytesStream mem;
  e.LoadOrSaveStream(&mem, 1);
  {
    TMemoryStream f;
    f.LoadFromFile(name);
    ASSERT_EQ(f.Size(), (int64_t)mem.Bytes().size());
    EXPECT_EQ(std::memcmp(f.Memory(), mem.Bytes().data(), mem.Bytes().size()), 0);
  }
  TCustomMEnvelope g;
  EXPECT_EQ(g.LoadOrSaveFile(name, false), esOk);
  EXPECT_EQ(Saved(g), mem.Bytes());
  std::remove(name.c_str());
  // A file that cannot be opened raises and leaves the envelope alone.
  EXPECT_THROW(g.LoadOrSaveFile(dir + "/no such folder/x.fnv", false), EFOpenError);
  EXPECT_EQ(Saved(g), mem.Bytes());
  EXPECT_THROW(e.LoadOrSaveFile(dir + "/no such folder/x.fnv", true), EFCreateError);
}

// A stream whose first point is not at time 0 is fitted once: the point at
// time 0 goes in front, and further load/save rounds add nothing.
TEST(EnvelopeStream, FittingToTheLengthHoldsAcrossReloads) {
  TByteBuilder w;
  w.I32(3).I32(3).I32(3);
  w.F64(0.25).F64(0.2).F32(0).Bytes({0, 0, 0, 0});
  w.F64(0.25).F64(0.8).F32(0).Bytes({0, 0, 0, 0});
  w.F64(0.5).F64(0.4).F32(0).Bytes({0, 0, 0, 0});
  w.I32(0).I32(-1).I32(-1).I32(-1).I32(-1);
  std::vector<uint8_t> bytes = w.B;
  for (int round = 0; round < 5; ++round) {
    TMMap m;
    TBytesStream s(bytes);
    ASSERT_EQ(m.LoadOrSaveStream(&s, 0), esOk);
    ASSERT_EQ(m.Count(), 4) << round;
    const double times[] = {0, 0.25, 0.5, 1.0};
    const float levels[] = {0.2f, 0.2f, 0.8f, 0.4f};
    for (Integer i = 0; i < 4; ++i) {
      EXPECT_DOUBLE_EQ(m.GetPointTime(i), times[i]) << round << " @" << i;
      EXPECT_FLOAT_EQ(m.Points[(size_t)i].Level, levels[i]) << round << " @" << i;
    }
    EXPECT_NEAR(m.MapValue(0.1), 0.2, 1e-6);
    bytes = Saved(m);
  }
}

// Deltas and levels that are not finite singles, as stored or once fitted to
// the map's length, refuse the record and leave the envelope unchanged (so
// what loads always saves and loads again); tensions far outside -1..1 load and are held to
// it, so the map never answers NaN.
TEST(EnvelopeStream, NonFiniteValuesAreRefused) {
  const double inf = INFINITY, nan = NAN;
  // The deltas 3e38, -3e38 and 1e-30 last 1e-30: fitted to the length of 1,
  // the first becomes infinite.
  const std::vector<std::pair<double, double>> past = {{0, 0}, {3e38, 0.5}, {-3e38, 0.5}, {1e-30, 0.5}};
  struct Case {
    const char* name;
    Integer version;
    std::vector<std::pair<double, double>> points;  // delta, level
  } bad[] = {
      {"delta 1e300", 3, {{0, 0}, {1e300, 0.5}}},
      {"delta inf", 3, {{0, 0}, {inf, 0.5}}},
      {"delta -inf", 3, {{0, 0}, {-inf, 0.5}}},
      {"level NaN", 3, {{0, 0}, {0.5, nan}}},
      {"level 1e39", 2, {{0, 0}, {0.5, 1e39}}},
      {"single delta inf", 1, {{0, 0}, {inf, 0.5}}},
      {"single level NaN", 0, {{0, 0}, {0.5, nan}}},
      {"fitted delta past the single range", 3, past},
      {"single fitted delta past the single range", 0, past},
  };
  for (const Case& c : bad) {
    TByteBuilder w;
    w.I32(3).I32(c.version).I32((Integer)c.points.size());
    for (const auto& [d, l] : c.points) {
      if (c.version >= 2)
        w.F64(d).F64(l);
      else
        w.F32((float)d).F32((float)l);
      w.F32(0);
      if (c.version > 0) w.Bytes({0, 0, 0, 0});
    }
    w.I32(0).I32(-1).I32(-1).I32(-1).I32(-1);
    std::unique_ptr<TMMap> m(IdentityMap());
    m->InsertPoint(0.5, 0.9, 0);
    const auto before = Saved(*m);
    TBytesStream s(w.B);
    EXPECT_EQ(m->LoadOrSaveStream(&s, 0), esBadRecord) << c.name;
    EXPECT_EQ(Saved(*m), before) << c.name;
  }
  // Tensions of +-1e30, infinity and NaN: the curves of +-1, +-1 and 0.
  const float tensions[] = {1e30f, -1e30f, INFINITY, -INFINITY, NAN};
  const float held[] = {1, -1, 1, -1, 0};
  for (Byte kind : {0, 1, 3, 5, 7, 8, 9, 10, 11, 12})
    for (size_t k = 0; k < std::size(tensions); ++k) {
      auto record = [&](float Tension) {
        TByteBuilder w;
        w.I32(3).I32(3).I32(3);
        w.F64(0).F64(0.0).F32(0).Bytes({0, 0, 0, 0});
        w.F64(0.5).F64(1.0).F32(Tension).Bytes({kind, 0, 0, 0});
        w.F64(0.5).F64(0.25).F32(Tension).Bytes({kind, 0, 0, 0});
        w.I32(0).I32(-1).I32(-1).I32(-1).I32(-1);
        return w.B;
      };
      TMMap wild, tame;
      TBytesStream a(record(tensions[k])), b(record(held[k]));
      ASSERT_EQ(wild.LoadOrSaveStream(&a, 0), esOk);
      ASSERT_EQ(tame.LoadOrSaveStream(&b, 0), esOk);
      for (double x = 0; x <= 1.0; x += 1.0 / 64) {
        const Single v = wild.MapValue(x);
        ASSERT_FALSE(std::isnan(v)) << (int)kind << " " << tensions[k] << " x " << x;
        EXPECT_EQ(v, tame.MapValue(x)) << (int)kind << " " << tensions[k] << " x " << x;
      }
    }
}

// A delta below 0 in a record that is fitted to a length refuses it and
// keeps the envelope: the fit cannot make such times reach the length, and
// what it made loaded back differently (or not at all). Without a length
// the record loads as stored.
TEST(EnvelopeStream, BackwardDeltasRefuseAFittedRecord) {
  // Version 0, three points (delta, level, tension as singles): 0, a
  // denormal and -1.0763e8; flags 0xceff0000, indexes 0x01ffffff, 0,
  // 0x02000000, 0x00260000.
  const std::vector<uint8_t> found = {
      0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x3f, 0xcd, 0xcc, 0x4c, 0x3e, 0x00, 0x00, 0x80, 0x3e, 0x00, 0x00, 0x80, 0x01, 0x00, 0x00,
      0x00, 0x3e, 0x00, 0xf6, 0x00, 0x3f, 0xcd, 0xcc, 0x4c, 0x3e, 0x00, 0x00, 0x80, 0x3e, 0x00, 0x00,
      0x00, 0x00, 0xff, 0xce, 0xff, 0xff, 0xff, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02,
      0x00, 0x00, 0x26, 0x00};
  TByteBuilder w;
  w.I32(3).I32(3).I32(3);
  w.F64(0).F64(0.0).F32(0).Bytes({0, 0, 0, 0});
  w.F64(0.5).F64(0.5).F32(0).Bytes({0, 0, 0, 0});
  w.F64(-1).F64(0.2).F32(0).Bytes({0, 0, 0, 0});
  w.I32(0).I32(-1).I32(-1).I32(-1).I32(-1);
  for (const auto& bytes : {found, w.B}) {
    std::unique_ptr<TMMap> m(IdentityMap());
    m->InsertPoint(0.5, 0.9, 0);
    const auto before = Saved(*m);
    TBytesStream s(bytes);
    EXPECT_EQ(m->LoadOrSaveStream(&s, 0), esBadRecord) << bytes.size();
    EXPECT_EQ(Saved(*m), before) << bytes.size();

    TCustomMEnvelope e;
    e.HeaderWord = 3;
    TBytesStream t(bytes);
    ASSERT_EQ(e.LoadOrSaveStream(&t, 0), esOk) << bytes.size();
    EXPECT_EQ(e.Count(), 3);
    const auto once = Saved(e);
    TCustomMEnvelope f;
    f.HeaderWord = 3;
    TBytesStream u(once);
    ASSERT_EQ(f.LoadOrSaveStream(&u, 0), esOk);
    EXPECT_EQ(Saved(f), once);
  }
  // A stored -0 is no backward step.
  TByteBuilder z;
  z.I32(3).I32(3).I32(2);
  z.F64(-0.0).F64(0.0).F32(0).Bytes({0, 0, 0, 0});
  z.F64(1).F64(1.0).F32(0).Bytes({0, 0, 0, 0});
  z.I32(0).I32(-1).I32(-1).I32(-1).I32(-1);
  TMMap m;
  TBytesStream s(z.B);
  EXPECT_EQ(m.LoadOrSaveStream(&s, 0), esOk);
}
