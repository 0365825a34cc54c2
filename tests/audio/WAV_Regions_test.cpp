/*
 * Tests the region list of TWAVSample: how entries are added, clamped, sorted, validated, found,
 * named and cleared. Expected lists are written as start and end pairs and compared whole with
 * what the sample holds after a call. The loop is kept apart from the list and is reached as index
 * -1, while INT_MAX answers a search that finds nothing. The last test runs random lists through
 * validation and through a plain rendering of the same rules.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <vector>

#include "audio/WAV.h"

namespace {

struct Span {
  Integer Start, End;
  bool operator==(const Span&) const = default;
};

std::vector<Span> Spans(const TWAVSample& S) {
  std::vector<Span> v;
  for (const TWAVRegion& r : S.Regions) v.push_back({r.Start, r.End});
  return v;
}

std::ostream& operator<<(std::ostream& os, const Span& s) { return os << s.Start << ".." << s.End; }

constexpr Integer M = MarkerEnd;

}  // namespace

TEST(WAVRegions, InitRegionAndPurposeIds) {
  TWAVRegion r;
  r.Start = 5;
  r.Name = "x";
  InitRegion(r);
  EXPECT_EQ(r.Start, -1);
  EXPECT_EQ(r.End, INT_MAX);
  EXPECT_TRUE(r.Name.empty());
  EXPECT_EQ(r.BeatPosition, -1.0);
  EXPECT_EQ(r.TriggerNote, -1);
  EXPECT_EQ(r.RegionType, rtBeat);
  EXPECT_EQ(r.CueId, INT_MAX);
  EXPECT_STREQ(RegionPurposeIds[1], "rgn ");
  EXPECT_STREQ(RegionPurposeIds[3], "dwnb");
  EXPECT_STREQ(RegionPurposeIds[7], "none");
}

TEST(WAVRegions, AddRegionClampsAndSorts) {
  // One rule accounts for the stored pairs: End is limited to the last frame, 99, unless it is M,
  // then Start to End. So 120..200 first becomes 120..99 and then 99..99, and 50..40 becomes
  // 40..40.
  struct Case {
    Integer Start, End;
    Span Stored;
  } cases[] = {
      {10, M, {10, M}}, {90, 200, {90, 99}}, {120, 200, {99, 99}}, {50, 40, {40, 40}}, {0, 99, {0, 99}},
  };
  for (const Case& c : cases) {
    TWAVSample s(1, sfInt16, 100, true);
    const Integer i = s.AddRegion("", c.Start, c.End);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(Spans(s), std::vector<Span>{c.Stored}) << c.Start << " " << c.End;
  }
  TWAVSample s(1, sfInt16, 100, true);
  s.AddRegion("b", 50, 60);
  s.AddRegion("c", 70, M);
  // The index returned is the place after sorting: a region at 20 goes in front of 50 and 70,
  // hence 0.
  EXPECT_EQ(s.AddRegion("a", 20, 30), 0);
  EXPECT_EQ(s.AddRegion("d", 50, 55), 2);  // equal starts keep their order
  EXPECT_EQ(Spans(s), (std::vector<Span>{{20, 30}, {50, 60}, {50, 55}, {70, M}}));
  // One-frame regions do not survive validation.
  TWAVSample t(1, sfInt16, 100, true);
  t.AddRegion("", 120, 200);
  t.Validate();
  EXPECT_EQ(t.RegionCount(), 0);
}

TEST(WAVRegions, MarkerEndsAndNames) {
  TWAVSample s(1, sfInt16, 100, true);
  s.AddRegion("", 10, M);
  String name;
  // A marker's end is worked out on request: with nothing after it, it reaches the last frame, 99;
  // once another marker follows at 50, it ends at 49.
  EXPECT_EQ(s.GetRegionEnd(0), 99);
  s.GetRegionName(0, name);
  EXPECT_EQ(name, "Marker #1");
  s.AddRegion("", 50, M);
  EXPECT_EQ(s.GetRegionEnd(0), 49);
  EXPECT_EQ(s.GetRegionEnd(1), 99);
  s.AddRegion("", 60, 70);
  s.GetRegionName(2, name);
  EXPECT_EQ(name, "Region #3");
  s.Regions[2].Name = "Verse";
  s.GetRegionName(2, name);
  EXPECT_EQ(name, "Verse");
  // The string still holds "Verse" here, so a bad index has to clear it.
  s.GetRegionName(3, name);
  EXPECT_EQ(name, "");
  s.GetRegionName(-1, name);
  EXPECT_EQ(name, "");  // no loop
  s.SetLoop(0, 99);
  s.GetRegionName(-1, name);
  EXPECT_EQ(name, "Loop");
  EXPECT_EQ(s.GetRegionEnd(-1), 99);
  s.DeleteRegion(-1);
  s.GetRegionName(-1, name);
  EXPECT_EQ(name, "");
  EXPECT_EQ(s.Loop.Start, -1);
  // The loop's record can be had even when no loop is set, but -1 does not pass as a region index.
  EXPECT_EQ(s.GetRegion(-1), &s.Loop);
  EXPECT_EQ(s.GetRegion(3), nullptr);
  EXPECT_FALSE(s.IsValidRegionIndex(-1));
}

TEST(WAVRegions, ValidationTable) {
  // In the third row the markers at 10 end at 39, because 40 is the next greater start and the
  // equal starts are passed over. In the row that removes duplicates, the first 10..20 is dropped
  // in favour of the later one, and 10..30 moves from the end into its place.
  struct Case {
    const char* Name;
    std::vector<Span> In;
    bool FixMarkers, RemoveDuplicates;
    std::vector<Span> Out;
  } cases[] = {
      {"markers become regions", {{10, M}, {50, M}}, true, false, {{10, 49}, {50, 99}}},
      {"markers kept", {{50, M}, {10, M}}, false, false, {{10, M}, {50, M}}},
      {"markers end before the next greater start",
       {{10, M}, {10, 30}, {10, M}, {40, M}},
       true,
       false,
       {{10, 39}, {10, 30}, {10, 39}, {40, 99}}},
      {"free and empty entries go", {{-1, 20}, {30, 30}, {40, 35}, {100, M}, {5, 9}}, false, false, {{5, 9}}},
      {"ends clamped", {{90, 150}}, false, false, {{90, 99}}},
      // The removed entry's place is taken by the last one; equal starts stay as they are.
      {"duplicates removed", {{10, 20}, {10, 20}, {10, 30}}, false, true, {{10, 30}, {10, 20}}},
      {"duplicates kept", {{10, 20}, {10, 20}}, false, false, {{10, 20}, {10, 20}}},
      {"sorted after removal", {{-1, 5}, {60, 70}, {20, 30}, {40, 50}}, false, false, {{20, 30}, {40, 50}, {60, 70}}},
  };
  for (const Case& c : cases) {
    TWAVSample s(1, sfInt16, 100, true);
    for (const Span& sp : c.In) {
      TWAVRegion r;
      r.Start = sp.Start;
      r.End = sp.End;
      // Pushed straight into the list, since AddRegion would clamp and sort the entries that
      // validation is meant to repair.
      s.Regions.push_back(r);
    }
    s.ValidateRegions(c.FixMarkers, c.RemoveDuplicates, 255);
    EXPECT_EQ(Spans(s), c.Out) << c.Name;
  }
  // Duplicates differ in any of their texts or notes.
  TWAVSample s(1, sfInt16, 100, true);
  s.AddRegion("a", 10, 20);
  s.AddRegion("b", 10, 20);
  s.ValidateRegions(false, true, 255);
  EXPECT_EQ(s.RegionCount(), 2);
  // This query is looser than validation: the differing names kept both regions, yet index 1
  // counts as a duplicate of the one before it.
  EXPECT_TRUE(s.IsRegionDuplicate(1));
  EXPECT_FALSE(s.IsRegionDuplicate(0));
}

TEST(WAVRegions, LoopValidationAndMaskBitZero) {
  TWAVSample s(1, sfInt16, 100, true);
  s.SetLoop(150, 200);
  TWAVRegion bad;
  bad.Start = -1;
  s.Regions.push_back(bad);
  // Mask bits are numbered by region type, and bit 0 is the loop's, so the record with Start -1
  // stays in the list.
  EXPECT_EQ(s.ValidateRegions(false, false, 1), 0);
  EXPECT_EQ(s.Loop.Start, 99);
  EXPECT_EQ(s.Loop.End, 99);
  EXPECT_EQ(s.RegionCount(), 1);  // only the loop was looked at
}

TEST(WAVRegions, BookkeepingThroughAddDeleteAndClear) {
  // Each step on a 100-frame sample, then the regions it leaves.
  struct Step {
    char Op;  // a: add, d: delete index, c: clear range (Start..End) for all types
    Integer A, B;
    std::vector<Span> After;
  } steps[] = {
      {'a', 40, 60, {{40, 60}}},
      {'a', 10, M, {{10, M}, {40, 60}}},
      {'a', 80, 90, {{10, M}, {40, 60}, {80, 90}}},
      {'a', 20, 30, {{10, M}, {20, 30}, {40, 60}, {80, 90}}},
      {'d', 0, 0, {{20, 30}, {40, 60}, {80, 90}}},  // last moved into its place, then sorted
      {'d', 7, 0, {{20, 30}, {40, 60}, {80, 90}}},  // past the end: nothing
      {'c', 55, 70, {{20, 30}, {80, 90}}},           // the end of 40..60 lies in the range
      {'a', 50, M, {{20, 30}, {50, M}, {80, 90}}},
      {'c', 45, 52, {{20, 30}, {80, 90}}},           // a marker counts by its start
      {'c', 0, 99, {}},
  };
  TWAVSample s(1, sfInt16, 100, true);
  // One sample goes through the steps, so an After list depends on the steps before it. Deleting
  // index 0 leaves 80..90, 20..30, 40..60 until the sort puts them in order.
  for (const Step& st : steps) {
    if (st.Op == 'a') s.AddRegion("", st.A, st.B);
    if (st.Op == 'd') s.DeleteRegion(st.A);
    if (st.Op == 'c') s.ClearRegionsInRange(st.A, st.B, AllRegionTypes);
    EXPECT_EQ(Spans(s), st.After) << st.Op << " " << st.A << " " << st.B;
  }
}

TEST(WAVRegions, ClearByTypeKeepsOtherTypesAndTheLoop) {
  TWAVSample s(1, sfInt16, 100, true);
  s.SetLoop(0, 99);
  s.AddRegion("", 10, 20);
  s.SetDownbeat(30);
  s.ClearRegions(1 << rtBeat);
  ASSERT_EQ(s.RegionCount(), 1);
  EXPECT_EQ(s.Regions[0].RegionType, rtDownbeat);
  EXPECT_EQ(s.Loop.Start, 0);
  s.ClearRegions(1 << rtLoop);
  EXPECT_EQ(s.Loop.Start, -1);
}

TEST(WAVRegions, FindingRegions) {
  TWAVSample s(1, sfInt16, 100, true);
  s.AddRegion("", 20, 40);
  s.AddRegion("m", 50, M);
  s.AddRegion("", 70, 80);
  AnsiString name;
  EXPECT_EQ(s.FindRegion(50, 69, AllRegionTypes, name), 1);
  EXPECT_EQ(name, "m");
  EXPECT_EQ(s.FindRegion(20, 40, AllRegionTypes, name), 0);
  EXPECT_EQ(name, "Region #1");
  // Both ends have to match exactly. A miss is INT_MAX because -1 already stands for the loop.
  EXPECT_EQ(s.FindRegion(20, 41, AllRegionTypes, name), INT_MAX);
  EXPECT_EQ(s.FindRegion(20, 40, 1 << rtDownbeat, name), INT_MAX);
  s.SetLoop(0, 99);
  EXPECT_EQ(s.FindRegion(0, 99, AllRegionTypes, name), -1);
  EXPECT_EQ(name, "Loop");

  // The last region starting at or before the position wins, even past its end: 49 lies beyond
  // 20..40 and still gives 0. At 5 no region has started, so the loop answers.
  struct Case {
    Integer Pos, Index;
  } cases[] = {{5, -1}, {20, 0}, {49, 0}, {55, 1}, {99, 2}};
  for (const Case& c : cases) EXPECT_EQ(s.FindRegionAtPos(c.Pos, AllRegionTypes), c.Index) << c.Pos;
  EXPECT_EQ(s.FindRegionAtPos(5, 1 << rtBeat), INT_MAX);  // the loop is of type 0
  s.DeleteRegion(-1);
  EXPECT_EQ(s.FindRegionAtPos(10, AllRegionTypes), INT_MAX);  // all regions after the position
}

TEST(WAVRegions, NotesDownbeatAndSlices) {
  TWAVSample s(1, sfInt16, 1000, true);
  for (int i = 0; i < 70; ++i) s.AddRegion("", i * 10, M);
  EXPECT_TRUE(s.IsSliced());
  EXPECT_EQ(s.GetRegionBaseNote(), 48);
  // Without a trigger note of its own, a region gets the base note plus its index: 48 + 5 = 53.
  EXPECT_EQ(s.GetRegionNote(5), 53);
  s.Regions[5].TriggerNote = 36;
  EXPECT_EQ(s.GetRegionNote(5), 36);
  EXPECT_EQ(s.GetRegionNote(70), -1);
  EXPECT_EQ(s.GetRegionNote(-1), -1);
  TWAVSample few(1, sfInt16, 100, true);
  EXPECT_EQ(few.GetRegionBaseNote(), 60);
  EXPECT_EQ(few.GetDownbeatIndex(), INT_MAX);
  EXPECT_EQ(few.GetDownbeat(), 0);
  few.AddRegion("", 10, 20);
  few.AddRegion("", 30, 40);
  few.AddRegion("", 50, 60);
  EXPECT_FALSE(few.IsSliced());
  few.SetDownbeat(70);
  // The second call replaces the first downbeat rather than adding another; starting at 5, it
  // sorts ahead of the region at 10 and gets index 0.
  few.SetDownbeat(5);
  Integer downbeats = 0;
  for (const TWAVRegion& r : few.Regions) downbeats += r.RegionType == rtDownbeat;
  EXPECT_EQ(downbeats, 1);
  EXPECT_EQ(few.GetDownbeatIndex(), 0);
  EXPECT_EQ(few.GetDownbeat(), 5);
  EXPECT_EQ(few.Regions[0].End, M);
  EXPECT_TRUE(few.IsSliced());
}

TEST(WAVRegions, SortFollowsTheIndex) {
  TWAVSample s(1, sfInt16, 100, true);
  for (Integer start : {50, 40, 30, 20}) {
    TWAVRegion r;
    r.Start = start;
    r.End = 99;
    s.Regions.push_back(r);
  }
  Integer index = 0;  // the record starting at 50
  // The index is passed by reference and follows its record: 50, 40, 30, 20 turns round, so index
  // 0 becomes 3.
  s.SortRegions(index);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(s.Regions[(size_t)index].Start, 50);
  index = 1;
  s.Regions[1].Start = 45;  // 20, 45, 40, 50
  s.SortRegions(index);
  EXPECT_EQ(s.Regions[(size_t)index].Start, 45);
}

// Validation with duplicate removal against the rules walked literally: a
// region equal to a later one is dropped, an invalid one is replaced by the
// last record, then a stable sort by start.
TEST(WAVRegions, ValidationMatchesTheLiteralWalk) {
  auto same = [](const TWAVRegion& a, const TWAVRegion& b) {
    return a.Start == b.Start && a.End == b.End && a.TriggerNote == b.TriggerNote && a.RegionType == b.RegionType &&
           a.Name == b.Name && a.Note == b.Note;
  };
  auto literal = [&](TWAVRegions r, Integer Length) {
    // The position stays put after a removal, because the record moved in from the end has not
    // been checked yet.
    for (size_t i = 0; i < r.size();) {
      for (size_t j = i + 1; j < r.size(); ++j)
        if (same(r[i], r[j])) {
          // A Start of -1 sends the duplicate through the removal below, so of equal records the
          // later one is kept.
          r[i].Start = -1;
          break;
        }
      if (r[i].Start < 0 || r[i].Start >= r[i].End || r[i].Start >= Length) {
        r[i] = r.back();
        r.pop_back();
      } else {
        ++i;
      }
    }
    std::stable_sort(r.begin(), r.end(), [](const TWAVRegion& a, const TWAVRegion& b) { return a.Start < b.Start; });
    // Ends are cut after the comparison, so 85..105 and 85..125 both survive although they end up
    // as 85..99.
    for (TWAVRegion& x : r)
      if (x.End >= Length && !x.IsMarker()) x.End = Length - 1;
    return r;
  };
  std::mt19937 rng(18);
  for (int round = 0; round < 300; ++round) {
    TWAVSample s(1, sfInt16, 100, true);
    const int n = (int)(rng() % 40);
    for (int i = 0; i < n; ++i) {
      TWAVRegion r;
      // Starts run from -5 to 100 in steps of 15, so that free entries, entries past the end and
      // duplicates can all turn up.
      r.Start = (Integer)(rng() % 8) * 15 - 5;
      r.End = rng() % 3 == 0 ? MarkerEnd : r.Start + (Integer)(rng() % 3) * 20;
      r.Name = rng() % 2 ? "a" : "b";
      r.CueId = i;  // tells equal records apart
      s.Regions.push_back(r);
    }
    const TWAVRegions want = literal(s.Regions, s.Length);
    s.ValidateRegions(false, true, 255);
    ASSERT_EQ(s.Regions.size(), want.size()) << round;
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_TRUE(same(s.Regions[i], want[i])) << round << " @" << i;
      EXPECT_EQ(s.Regions[i].CueId, want[i].CueId) << round << " @" << i;
    }
  }
}
