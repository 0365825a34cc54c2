/*
 * Checks the non-colour helpers of foundation/AllTools.h: integer and float arithmetic, byte
 * moves, a growing buffer, rectangles, text, file reading and progress reporting. Many tests walk
 * a local table of hand-worked cases and stream the input into the failure message, so that a
 * failing row can be told from its neighbours. ListSeparator, ThreadProgressEvent and
 * ThreadProgressText outlive a single test, so the tests that change them restore or clear them at
 * the end.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "foundation/AllTools.h"

TEST(AllTools, ConstantsAndTables) {
  // The quotient is formed in long double and rounded to double last. Where long double is the
  // wider type, this asks for the correctly rounded constant, while EXPECT_DOUBLE_EQ below allows
  // a few units in the last place.
  EXPECT_EQ(InvSqrt2, (double)(1 / std::sqrt(2.0L)));
  EXPECT_EQ(InvSqrt3, (double)(1 / std::sqrt(3.0L)));
  EXPECT_DOUBLE_EQ(InvSqrt2, 1 / std::sqrt(2.0));
  EXPECT_DOUBLE_EQ(InvSqrt3, 1 / std::sqrt(3.0));
  const char* names[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(NoteNames[i], names[i]);
  EXPECT_EQ(ListSeparator, ',');
  struct Case { int i; Byte v; };
  // The rows fit i - 256 limited to 0..255: 300 gives 44, 511 gives 255, and 512, which would be
  // 256, stays at 255. Indexes up to 768 must be valid.
  for (Case c : {Case{0, 0}, {255, 0}, {256, 0}, {257, 1}, {300, 44}, {511, 255}, {512, 255}, {768, 255}})
    EXPECT_EQ(SaturationTable[c.i], c.v) << c.i;
}

TEST(AllTools, IntegerHelpers) {
  EXPECT_TRUE(IntInRange(5, 5, 7));
  EXPECT_TRUE(IntInRange(7, 5, 7));
  EXPECT_FALSE(IntInRange(8, 5, 7));
  // Both bounds are inclusive, but a range whose low end lies above its high end is empty, so even
  // its own bound 5 is outside.
  EXPECT_FALSE(IntInRange(5, 7, 5));
  EXPECT_EQ(MinOfInt(-3, 2), -3);
  EXPECT_EQ(MaxOfInt(-3, 2), 2);
  EXPECT_EQ(ClampInt(5, 10, 0), 0);  // High wins
  EXPECT_EQ(ClampInt(-1, 0, 10), 0);
  EXPECT_EQ(ClampInt(11, 0, 10), 10);
  EXPECT_EQ(ClampInt(4, 0, 10), 4);
  Cardinal rem = 0;
  EXPECT_EQ(DivModU(7, 2, rem), 3u);
  EXPECT_EQ(rem, 1u);
  // The division has to be unsigned: read as a signed value the dividend would be -1 and the
  // quotient 0.
  EXPECT_EQ(DivModU(0xFFFFFFFFu, 16, rem), 0x0FFFFFFFu);
  EXPECT_EQ(rem, 15u);
  // The sign bit is copied in from the left, and only the low five bits of the count matter: 33
  // shifts by 1 and 32 by nothing. A plain C++ shift by 32 or more is undefined for this type, so
  // the helper has to reduce the count.
  struct Shift { Integer v; Byte n; Integer r; };
  for (Shift s : {Shift{-8, 1, -4}, {-1, 31, -1}, {-8, 33, -4}, {16, 32, 16}, {INT_MIN, 31, -1}, {64, 3, 8}})
    EXPECT_EQ(ShiftRightSigned(s.v, s.n), s.r) << s.v << " >> " << (int)s.n;
  Integer count = 5;
  // The return value is the new count, not the one before the decrement.
  EXPECT_EQ(LockedDecrement(count), 4);
  EXPECT_EQ(count, 4);
}

TEST(AllTools, MulDivTruncAndRound) {
  struct Case { Integer a, b, c, trunc, round; };
  // The sign combinations matter because the rounding step depends on the sign of the quotient,
  // not of one operand. In the last row 2000000000*5 = 10000000000 needs a 64-bit product; divided
  // by 7 it is 1428571428.57, which truncates to 1428571428 and rounds to 1428571429.
  const Case cases[] = {
      {7, 3, 2, 10, 11},           // 10.5
      {-7, 3, 2, -10, -11},        // -10.5: halves go away from zero both ways
      {7, -3, -2, 10, 11},
      {7, 3, -2, -10, -11},
      {5, 1, 3, 1, 2},             // 1.67
      {-5, 1, 3, -1, -2},          // -1.67 rounds to -2
      {5, 1, -3, -1, -2},
      {-4, 1, 3, -1, -1},          // -1.33
      {1, 1, 3, 0, 0},
      {-1, 1, 3, 0, 0},
      {100000, 100000, 100000, 100000, 100000},   // 64-bit product
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
      {INT_MIN, 2, 4, INT_MIN / 2, INT_MIN / 2},
      {2000000000, 3, 7, 857142857, 857142857},   // 857142857.14
      {2000000000, 5, 7, 1428571428, 1428571429}, // 1428571428.57
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MulDivTrunc(c.a, c.b, c.c), c.trunc) << c.a << "*" << c.b << "/" << c.c;
    EXPECT_EQ(MulDivRound(c.a, c.b, c.c), c.round) << c.a << "*" << c.b << "/" << c.c;
  }
}

TEST(AllTools, FloatHelpers) {
  EXPECT_EQ(MinSingle(1, 2), 1);
  EXPECT_EQ(MinSingle(2, 1), 1);
  EXPECT_EQ(MinOf3(3, -1, 2), -1);
  EXPECT_EQ(MaxOf3(3, -1, 7), 7);
  struct Sign { double x; Integer of, nonZero; };
  // The two functions differ around zero. SignOfDouble gives 0 for both zeros and for the
  // subnormal 5e-324, but 1 for the tiny normal number 1e-300. SignNonZero follows the sign bit
  // alone, so -0.0 gives -1.
  const Sign signs[] = {{0.0, 0, 1},     {-0.0, 0, -1},  {5e-324, 0, 1}, {-5e-324, 0, -1},
                        {1e-300, 1, 1},  {1.0, 1, 1},    {-2.0, -1, -1}, {-1e-300, -1, -1}};
  for (const Sign& s : signs) {
    EXPECT_EQ(SignOfDouble(s.x), s.of) << s.x;
    EXPECT_EQ(SignNonZero(s.x), s.nonZero) << s.x;
  }
  // Starting both outputs at -1 makes an output that is never written fail the check for angle 0.
  // The sine comes first.
  Single sn = -1, cs = -1;
  SinCosSingle(sn, cs, 0);
  EXPECT_EQ(sn, 0.0f);
  EXPECT_EQ(cs, 1.0f);
  SinCosSingle(sn, cs, 0.5f);
  EXPECT_EQ(sn, (Single)std::sin(0.5));
  EXPECT_EQ(cs, (Single)std::cos(0.5));
}

TEST(AllTools, AngleOfVector) {
  const double pi = 3.14159265358979323846;
  // Positive Y is the top of the range, 2pi itself.
  EXPECT_EQ(AngleOfVector(1, 0), 6.2831855f);
  // The angle grows as the vector turns from (1, 0) towards a negative second argument: (1, -1) is
  // a quarter pi, (0, -1) half pi, (-1, 0) pi and (0, 1) one and a half pi.
  EXPECT_NEAR(AngleOfVector(0, 1), 1.5 * pi, 1e-6);
  EXPECT_NEAR(AngleOfVector(-1, 0), pi, 1e-6);
  EXPECT_NEAR(AngleOfVector(0, -1), 0.5 * pi, 1e-6);
  EXPECT_NEAR(AngleOfVector(1, 1), 1.75 * pi, 1e-6);
  EXPECT_NEAR(AngleOfVector(1, -1), 0.25 * pi, 1e-6);
  // A full turn in 64 steps must stay above 0 and at most 2pi. The upper limit is 2pi rounded to
  // Single, which is slightly more than the exact value, so a result rounded up to it still
  // passes.
  for (int i = 0; i < 64; ++i) {
    double a = i * pi / 32;
    Single r = AngleOfVector((Single)std::sin(a), (Single)std::cos(a));
    EXPECT_GT(r, 0.0f) << i;
    EXPECT_LE(r, 6.2831855f) << i;
  }
}

TEST(AllTools, IsBlackKey) {
  struct Case { Integer note; bool black; };
  // Black keys have remainder 1, 3, 6, 8 or 10 after division by 12, so 61 = 5*12 + 1 is black.
  // Negative notes continue the same pattern: -11 counts as 1, although the C++ remainder of -11
  // by 12 is -11.
  const Case cases[] = {{-1, false}, {61, true}, {0, false}, {1, true},  {3, true},   {4, false},
                        {6, true},   {8, true},  {10, true}, {11, false}, {-11, true}, {-12, false}};
  for (const Case& c : cases) EXPECT_EQ(IsBlackKey(c.note), c.black) << c.note;
}

TEST(AllTools, MoveAndZeroBytes) {
  char buf[11] = "0123456789";
  // The source is the first argument. A simple ascending byte loop would overwrite source bytes
  // before reading them and repeat "01" instead of moving "01234".
  MoveBytes(buf, buf + 2, 5);  // overlapping, forward
  EXPECT_STREQ(buf, "0101234789");
  MoveBytes(buf + 3, buf, 4);  // overlapping, backward
  EXPECT_STREQ(buf, "1234234789");
  MoveBytes(buf, buf + 5, 0);
  MoveBytes(buf, buf + 5, -3);
  ZeroBytes(buf, -1);
  EXPECT_STREQ(buf, "1234234789");
  // The two zeroed bytes end the string early, so the next check compares all ten bytes with
  // memcmp instead of as text.
  ZeroBytes(buf + 8, 2);
  EXPECT_EQ(std::memcmp(buf, "12342347\0\0", 10), 0);
}

TEST(AllTools, GrowBuffer) {
  TGrowBuffer b;
  EXPECT_EQ(b.Memory, nullptr);
  void* p1 = b.Reserve(100);
  ASSERT_NE(p1, nullptr);
  // Growing reserves 512 bytes more than requested: 100 gives 612 and, further down, 700 gives
  // 1212. Filling the whole reported capacity lets a memory checker catch a block smaller than
  // Capacity says.
  EXPECT_EQ(b.Capacity, 612);
  std::memset(p1, 0xAB, 612);
  // 600 bytes fit the 612 already there.
  EXPECT_EQ(b.Reserve(600), p1);
  EXPECT_EQ(b.Capacity, 612);
  void* p2 = b.Reserve(700);
  EXPECT_EQ(b.Capacity, 1212);
  std::memset(p2, 0xCD, 1212);
  // A smaller request neither shrinks nor moves the block, so pointers to it stay valid until a
  // larger Reserve or a Release.
  EXPECT_EQ(b.Reserve(50), p2);
  EXPECT_EQ(b.Capacity, 1212);
  b.Release();
  EXPECT_EQ(b.Memory, nullptr);
  EXPECT_EQ(b.Capacity, 0);
  b.Release();
}

TEST(AllTools, PointAndRectBasics) {
  TRect r{0, 0, 10, 10};
  struct Overlap { TRect other; bool overlaps; };
  // Right and bottom edges are exclusive, so rectangles that share only an edge or a corner do not
  // overlap. PointInRect below follows the same rule: 9 is inside, 10 is not.
  const Overlap overlaps[] = {
      {{10, 0, 20, 10}, false}, {{0, 10, 10, 20}, false}, {{-5, -5, 0, 0}, false},
      {{9, 9, 20, 20}, true},   {{2, 2, 3, 3}, true},     {{-5, -5, 1, 1}, true},
  };
  for (const Overlap& o : overlaps) {
    EXPECT_EQ(RectsOverlap(r, o.other), o.overlaps) << o.other.Left << "," << o.other.Top;
    EXPECT_EQ(RectsOverlap(o.other, r), o.overlaps);
  }
  EXPECT_TRUE(PointInRect(r, {0, 0}));
  EXPECT_TRUE(PointInRect(r, {9, 9}));
  EXPECT_FALSE(PointInRect(r, {10, 5}));
  EXPECT_FALSE(PointInRect(r, {5, 10}));
  EXPECT_FALSE(PointInRect(r, {-1, 5}));

  TPoint p{3, 4};
  ZeroPoint(p);
  EXPECT_EQ(p, (TPoint{0, 0}));
  SetPointXY(p, -2, 7);
  EXPECT_EQ(p, (TPoint{-2, 7}));
  SetRectCoords(r, 1, 2, 3, 4);
  EXPECT_EQ(r, (TRect{1, 2, 3, 4}));
  ZeroRect(r);
  EXPECT_EQ(r, (TRect{0, 0, 0, 0}));

  // Each step works on the result of the one before, so the first failure in this chain is the one
  // to look at. TransposeRect swaps the x and y coordinates: {11, -1, 13, 3} becomes {-1, 11, 3,
  // 13}.
  r = {1, 2, 3, 4};
  OffsetRectBy(r, 10, -2);
  EXPECT_EQ(r, (TRect{11, 0, 13, 2}));
  InflateRectBy(r, 1, 2);
  EXPECT_EQ(r, (TRect{10, -2, 14, 4}));
  InflateRectAll(r, -1);
  EXPECT_EQ(r, (TRect{11, -1, 13, 3}));
  TransposeRect(r);
  EXPECT_EQ(r, (TRect{-1, 11, 3, 13}));

  EXPECT_TRUE(RectIsEmpty({5, 0, 5, 10}));
  EXPECT_TRUE(RectIsEmpty({0, 5, 10, 5}));
  EXPECT_TRUE(RectIsEmpty({6, 0, 5, 10}));
  EXPECT_FALSE(RectIsEmpty({0, 0, 1, 1}));
}

TEST(AllTools, IntersectRectInPlace) {
  struct Case { TRect r, clip, result; };
  // If either axis has no overlap, both sizes become zero. In the third row y still overlaps from
  // 5 to 8, but since x does not, the bottom is set to 5 as well.
  const Case cases[] = {
      {{0, 0, 10, 10}, {5, 5, 20, 20}, {5, 5, 10, 10}},
      {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}},
      {{0, 0, 10, 10}, {20, 5, 30, 8}, {20, 5, 20, 5}},    // disjoint: collapses at the new top-left
      {{0, 0, 10, 10}, {10, 0, 20, 10}, {10, 0, 10, 0}},   // touching
      {{0, 0, 10, 10}, {-5, 12, 5, 20}, {0, 12, 0, 12}},
  };
  for (const Case& c : cases) {
    TRect r = c.r;
    IntersectRectInPlace(r, c.clip);
    EXPECT_EQ(r, c.result) << c.clip.Left << "," << c.clip.Top;
  }
}

TEST(AllTools, ScaleRect) {
  TRect r{10, 20, 30, 40};
  ScaleRect(r, 3, 2);
  EXPECT_EQ(r, (TRect{15, 30, 45, 60}));
  r = {-3, -5, 3, 5};
  ScaleRect(r, 1, 2);  // truncation toward zero
  EXPECT_EQ(r, (TRect{-1, -2, 1, 2}));
  // 65536*65536 is 2^32, which wraps to 0 in 32 bits. Callers must keep coordinate times numerator
  // within that range, even if the divided result would fit.
  r = {65536, 1, 2, 3};
  ScaleRect(r, 65536, 1);  // the product is 32 bits wide
  EXPECT_EQ(r, (TRect{0, 65536, 131072, 196608}));
}

TEST(AllTools, RectDifferenceStrip) {
  struct Case { TRect a, b, result; bool strip; };
  // True means that the two rectangles differ in at most one edge, and the result is the strip
  // between the old and new edge. Otherwise the result is the bounding box of both: {0,0,10,5} and
  // {2,0,12,5} give {0,0,12,5}.
  const Case cases[] = {
      {{0, 0, 10, 5}, {0, 0, 15, 5}, {10, 0, 15, 5}, true},   // same left: strip between rights
      {{0, 0, 15, 5}, {0, 0, 10, 5}, {10, 0, 15, 5}, true},
      {{5, 0, 10, 5}, {0, 0, 10, 5}, {0, 0, 5, 5}, true},     // same right: strip between lefts
      {{0, 0, 10, 5}, {2, 0, 12, 5}, {0, 0, 12, 5}, false},
      {{0, 0, 10, 5}, {0, 0, 10, 9}, {0, 5, 10, 9}, true},    // same top
      {{0, 3, 10, 9}, {0, 0, 10, 9}, {0, 0, 10, 3}, true},    // same bottom
      {{0, 0, 10, 5}, {0, 2, 10, 7}, {0, 0, 10, 7}, false},
      {{0, 0, 5, 5}, {6, 6, 9, 9}, {0, 0, 9, 9}, false},
      {{1, 1, 4, 4}, {1, 1, 4, 4}, {4, 1, 4, 4}, true},       // equal: an empty strip
  };
  for (const Case& c : cases) {
    TRect r{-99, -99, -99, -99};
    EXPECT_EQ(RectDifferenceStrip(r, c.a, c.b), c.strip);
    EXPECT_EQ(r, c.result) << c.a.Left << "," << c.a.Top << "," << c.a.Right << "," << c.a.Bottom;
  }
}

TEST(AllTools, PointToRectDistance) {
  TRect r{0, 0, 10, 10};
  struct Case { Integer x, y; Single d; };
  // Here the right and bottom edges count as part of the rectangle: (10, 10) has distance 0
  // although PointInRect excludes it. Outside a corner both axes count, so (13, 14) is 3 and 4
  // away, which gives 5.
  const Case cases[] = {{10, 5, 0},  {0, 0, 0},  {5, 5, 0},   {10, 10, 0}, {11, 11, (Single)std::sqrt(2.0)},
                        {-3, 5, 3},  {5, 14, 4}, {13, 14, 5}, {-3, -4, 5}, {5, -1, 1}};
  for (const Case& c : cases) EXPECT_EQ(PointToRectDistance(c.x, c.y, r), c.d) << c.x << "," << c.y;
}

TEST(AllTools, SnapRectToRect) {
  const TRect other{0, 0, 100, 50};
  struct Case {
    const char* what;
    TRect moving, current;
    TRect result;
    Integer bestDX, bestDY;
  };
  // Distances are measured from current, but the snapped edge is set on moving. In the third row
  // current is 3 from x = 100 while moving is 10 away; moving still lands on 100 and the best
  // distance becomes 3. A candidate must be strictly nearer than the best so far, which starts at
  // 10.
  const Case cases[] = {
      {"left edge onto right edge", {105, 10, 205, 60}, {105, 10, 205, 60}, {100, 10, 200, 60}, 5, 10},
      {"then tops aligned", {103, 4, 203, 54}, {103, 4, 203, 54}, {100, 0, 200, 50}, 3, 4},
      {"shifts computed on Moving", {110, 20, 210, 70}, {103, 4, 203, 54}, {100, 0, 200, 50}, 3, 4},
      {"right edge onto left edge", {-108, 45, -2, 95}, {-108, 45, -2, 95}, {-106, 50, 0, 100}, 2, 5},
      {"top onto bottom, lefts aligned", {4, 53, 54, 103}, {4, 53, 54, 103}, {0, 50, 50, 100}, 4, 3},
      {"bottom onto top, rights aligned", {60, -70, 97, -8}, {60, -70, 97, -8}, {63, -62, 100, 0}, 3, 8},
      {"too far", {300, 300, 400, 400}, {300, 300, 400, 400}, {300, 300, 400, 400}, 10, 10},
      {"distance equal to the best does not snap", {110, 10, 210, 60}, {110, 10, 210, 60},
       {110, 10, 210, 60}, 10, 10},
  };
  for (const Case& c : cases) {
    TRect moving = c.moving;
    Integer dx = 10, dy = 10;
    SnapRectToRect(moving, c.current, other, dx, dy);
    EXPECT_EQ(moving, c.result) << c.what;
    EXPECT_EQ(moving.Width(), c.moving.Width()) << c.what;
    EXPECT_EQ(moving.Height(), c.moving.Height()) << c.what;
    EXPECT_EQ(dx, c.bestDX) << c.what;
    EXPECT_EQ(dy, c.bestDY) << c.what;
  }
  // Best distances carry over: a second, farther candidate does not win.
  TRect moving{103, 4, 203, 54};
  Integer dx = 10, dy = 10;
  SnapRectToRect(moving, moving, other, dx, dy);
  TRect farther{0, 0, 98, 50};
  // The unsnapped position is passed again on purpose. From it the edge at 98 is 5 away and loses
  // to 3; measured from the snapped left edge at 100 it would be only 2 away and would win.
  TRect current{103, 4, 203, 54};
  SnapRectToRect(moving, current, farther, dx, dy);
  EXPECT_EQ(moving, (TRect{100, 0, 200, 50}));
  EXPECT_EQ(dx, 3);
}

TEST(AllTools, CutFirstItem) {
  struct Case { const char* list; const char* item; const char* rest; };
  // The separator is removed along with the item. "a" and "a," both leave an empty rest, so a loop
  // that runs until the list is empty does not see a trailing empty item.
  const Case cases[] = {{"a,b,c", "a", "b,c"}, {"abc", "abc", ""}, {",x", "", "x"},
                        {"", "", ""},          {"a,", "a", ""},    {",,", "", ","}};
  for (const Case& c : cases) {
    String list = c.list;
    EXPECT_EQ(CutFirstItem(list), c.item) << c.list;
    EXPECT_EQ(list, c.rest) << c.list;
  }
  char saved = ListSeparator;
  ListSeparator = ';';
  String list = "a,b;c";
  EXPECT_EQ(CutFirstItem(list), "a,b");
  EXPECT_EQ(list, "c");
  ListSeparator = saved;
}

TEST(AllTools, TextHelpers) {
  struct Pad { Integer v, w; char fill; const char* text; };
  // The width counts digits only and the minus sign comes on top: -5 at width 3 is "-005". The
  // magnitude of INT_MIN does not fit an Integer, so it cannot be padded by simply negating the
  // value.
  const Pad pads[] = {{-5, 3, '0', "-005"}, {1234, 2, '0', "1234"}, {7, 3, ' ', "  7"},
                      {0, 1, '0', "0"},     {0, 0, '0', "0"},       {42, -3, '0', "42"},
                      {INT_MIN, 12, '0', "-002147483648"},          {123, 3, '0', "123"}};
  for (const Pad& p : pads) EXPECT_EQ(IntToStrPad(p.v, p.w, p.fill), p.text) << p.v;

  std::vector<String> list{"one", "Two", "two", "one"};
  EXPECT_EQ(IndexOfStr("one", list), 0);
  EXPECT_EQ(IndexOfStr("two", list), 2);
  EXPECT_EQ(IndexOfStr("TWO", list), -1);
  EXPECT_EQ(IndexOfStr("b", {"a", "b"}), 1);
  EXPECT_EQ(IndexOfStr("x", {}), -1);

  struct Strip { const char* text; const char* stripped; };
  // The text is cut at the first space followed by #, so "x #1 #2" loses both suffixes while "A#1"
  // keeps its # because no space precedes it.
  for (Strip s : {Strip{"Region #2", "Region"}, {"A#1", "A#1"}, {"x #1 #2", "x"}, {"", ""}, {" #", ""}})
    EXPECT_EQ(StripHashSuffix(s.text), s.stripped) << s.text;

  struct Name { const char* path; const char* noExt; const char* lower; };
  const Name names[] = {{"/a/b/Song.Final.WAV", "Song.Final", "song.final.wav"},
                        {"noext", "noext", "noext"},
                        {"/dir.x/File", "File", "file"},
                        {"/a/b/", "", ""},
                        {"", "", ""}};
  for (const Name& n : names) {
    EXPECT_EQ(ExtractNameNoExt(n.path), n.noExt) << n.path;
    EXPECT_EQ(ExtractLowerFileName(n.path), n.lower) << n.path;
  }

  struct Slash { const char* in; const char* out; };
  // Despite the name, a forward slash is added. An empty path stays empty, since "/" would turn it
  // into the root folder.
  for (Slash s : {Slash{"", ""}, {"/a", "/a/"}, {"/a/", "/a/"}, {"x", "x/"}}) {
    String t = s.in;
    AddTrailingBackslash(t);
    EXPECT_EQ(t, s.out) << s.in;
  }
}

TEST(AllTools, SecondsToText) {
  struct Case { double s; const char* text; };
  // Minutes are not split into hours, and milliseconds are cut, not rounded: 59.9996 shows 999.
  // 125.3 is stored slightly below its decimal value yet must show 300, so tiny representation
  // errors have to be absorbed without lifting 59.99999999 to 60.
  const Case cases[] = {
      {59.9996, "59:999"}, {60, "1:00:000"},    {-1.5, "-1:500"},    {7.045, "7:045"},
      {125.3, "2:05:300"}, {0, "0:000"},        {3600, "60:00:000"}, {59.99999999, "59:999"},
      {0.001, "0:001"},    {-125.3, "-2:05:300"}, {7265.25, "121:05:250"},
  };
  for (const Case& c : cases) EXPECT_EQ(SecondsToText(c.s), c.text) << c.s;
}

TEST(AllTools, TryOpenTextFile) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(testing::TempDir()) / "alltools_textfile";
  fs::create_directories(dir);
  fs::path file = dir / "lines.txt";
  {
    // Binary mode keeps the line ends as written, so the file mixes CR LF, LF and a last line with
    // no line end. Reading must return all three lines without a stray CR.
    std::ofstream out(file, std::ios::binary);
    out << "first\r\nsecond\nlast";
  }
  TextFile f;
  ASSERT_TRUE(TryOpenTextFile(f, file.string()));
  String line;
  std::vector<String> lines;
  while (ReadLn(f, line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<String>{"first", "second", "last"}));
  CloseFile(f);

  EXPECT_FALSE(TryOpenTextFile(f, (dir / "missing.txt").string()));
  EXPECT_FALSE(ReadLn(f, line));
  EXPECT_FALSE(TryOpenTextFile(f, dir.string()));
  EXPECT_FALSE(TryOpenTextFile(f, ""));
  // A failed attempt leaves nothing pending: the next open works.
  EXPECT_TRUE(TryOpenTextFile(f, file.string()));
  CloseFile(f);
  fs::remove_all(dir);
}

namespace {
// Each call also records ThreadProgressText as it was at that moment, which lets the test prove
// that the text is stored before the event fires.
struct ProgressLog : TObject {
  struct Call { TObject* sender; Integer position, total; String text; };
  std::vector<Call> calls;
  void OnProgress(TObject* Sender, Integer Position, Integer Total) {
    calls.push_back({Sender, Position, Total, ThreadProgressText});
  }
};
}  // namespace

TEST(AllTools, ThreadProgressSlot) {
  ThreadProgressEvent.Clear();
  ThreadProgressText = "old";
  ShowThreadProgress(nullptr, 1, 2);
  ShowThreadProgressText(nullptr, "new", 1, 2);
  EXPECT_EQ(ThreadProgressText, "old");  // no event: the text is not stored

  ProgressLog log;
  ThreadProgressEvent = TThreadProgressEvent(&log, &ProgressLog::OnProgress);
  ShowThreadProgressText(&log, "Working...", 3, 10);
  ShowThreadProgress(nullptr, 0, 0);
  ASSERT_EQ(log.calls.size(), 2u);
  EXPECT_EQ(log.calls[0].sender, &log);
  EXPECT_EQ(log.calls[0].position, 3);
  EXPECT_EQ(log.calls[0].total, 10);
  EXPECT_EQ(log.calls[0].text, "Working...");  // stored before the event fires
  EXPECT_EQ(log.calls[1].position, 0);
  EXPECT_EQ(log.calls[1].total, 0);
  EXPECT_EQ(log.calls[1].text, "Working...");
  // The event points at the local log, so it must be cleared before log goes out of scope.
  ThreadProgressEvent.Clear();
  ThreadProgressText.clear();
}
