// The piano keyboards without painting: octave geometry and hit testing,
// the held-key list, playing with the mouse and two fingers as sequences of
// note events, the layer and middle note edited in the gutter, and the
// vector keyboard's layout.
#include "ui/MusicControls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/CommonQuickControls2.h"
#include "ui/TouchTools.h"
#include "ui/support/TimedPaintRoot.h"

namespace {
namespace hl = orbit::headless;

// Records note events as "on N V" and "off N V".
struct Recorder {
  // The sender is dropped and each event becomes one line of text, so a single list comparison
  // checks order, note and velocity together.
  void On(TObject*, Integer N, Integer V) { Log.push_back("on " + std::to_string(N) + " " + std::to_string(V)); }
  void Off(TObject*, Integer N, Integer V) { Log.push_back("off " + std::to_string(N) + " " + std::to_string(V)); }
  void Layer(TObject*) { ++Layers; }
  std::vector<std::string> Log;
  int Layers = 0;
};

// The keyboard's client x at the middle of white key K of octave O (piano
// layout, 13-pixel white keys).
Integer WhiteX(Integer O, Integer WhiteIndex) { return O * 91 + WhiteIndex * 13 + 6; }

// Fixture with one keyboard at (10, 20) on the root. Its height of 36 less the 11-pixel gutter
// leaves keys 25 pixels long, so client rows 0 to 10 are the gutter and a row y from 11 to 35 is
// key row y - 11. The velocities and hits expected further down are worked out from these numbers.
class Keyboard : public TimedPaintRoot {
 protected:
  static constexpr Integer L = 10, T = 20;  // the keyboard's place on the root

  void SetUp() override {
    OpenRoot(1200, 1100);
    kb = new TQuickVectorMIDIKb(nullptr);
    kb->SetParent(root);
    kb->SetMaxKey(131);
    kb->SetGutterSize(11);
    kb->SetBounds(L, T, 100, 36);
    kb->OnNoteOn = TKbNoteEvent(&rec, &Recorder::On);
    kb->OnNoteOff = TKbNoteEvent(&rec, &Recorder::Off);
    kb->OnLayerChange = TKbLayerEvent(&rec, &Recorder::Layer);
    Pump();
  }
  // Keyboard-relative pointer actions.
  static void Move(Integer X, Integer Y) {
    hl::MouseMove(L + X, T + Y);
    Pump();
  }
  static void Down(Integer X, Integer Y, hl::Button B = hl::Left) {
    // The press carries no position of its own, so the pointer has to be on the spot first.
    Move(X, Y);
    hl::MouseDown(B);
    Pump();
  }
  static void Up(hl::Button B = hl::Left) {
    hl::MouseUp(B);
    Pump();
  }
  static void Click(Integer X, Integer Y, hl::Button B = hl::Left) {
    Down(X, Y, B);
    Up(B);
  }
  TQuickVectorMIDIKb* kb = nullptr;
  Recorder rec;
};

using Log = std::vector<std::string>;

// A point of the octave grid and what NoteAtPoint answers there.
struct NoteCase {
  Integer X, Y, Note, Velocity;
};
// The velocity comes back through a reference. It starts at -5, which no case expects, so a case
// expecting 0 passes only if NoteAtPoint really wrote it.
template <size_t N>
void ExpectNotes(TKbDIBmpList& L, const NoteCase (&Cases)[N]) {
  for (const NoteCase& c : Cases) {
    Integer v = -5;
    EXPECT_EQ(L.NoteAtPoint(c.X, c.Y, v), c.Note) << c.X << "," << c.Y;
    EXPECT_EQ(v, c.Velocity) << c.X << "," << c.Y;
  }
}
}  // namespace

// --- geometry ---------------------------------------------------------------------

TEST_F(Keyboard, DefaultPianoGeometry) {
  // A key length of 25 with no gutter, and 36 pixels with an 11-pixel
  // gutter, give the same octave.
  for (Integer gutter : {0, 11}) {
    SCOPED_TRACE(gutter);
    kb->SetGutterSize(gutter);
    kb->SetBounds(L, T, 100, 25 + gutter);
    kb->UpdateLayout();
    TKbDIBmpList* l = kb->VectorList();
    EXPECT_EQ(l->DefaultWidth, 91);
    EXPECT_EQ(l->DefaultHeight, 25);
    const Integer blackLefts[5] = {8, 23, 47, 61, 75};
    // b counts the black keys met so far and w the white ones, because the two kinds have separate
    // columns. Note 1 is black key 0 at 8..16, note 2 is white key 1 at 13..26; the rects overlap
    // and the black key ends at row 17 of 25.
    Integer b = 0, w = 0;
    for (Integer k = 0; k < 12; ++k) {
      const TRect& r = l->KeyRects[k];
      if (IsBlackNote(k)) {
        EXPECT_EQ(r, (TRect{blackLefts[b], 0, blackLefts[b] + 8, 17})) << k;
        ++b;
      } else {
        EXPECT_EQ(r, (TRect{13 * w, 0, 13 * w + 13, 25})) << k;
        ++w;
      }
    }
  }
}

TEST_F(Keyboard, FlatStyleIsUniform) {
  // Every note gets a column of its own here, so the octave is 12 x 13 = 156 pixels wide instead
  // of 7 x 13 = 91, and black keys are as long as white ones.
  kb->Style = Mkb_Flat;
  kb->UpdateLayout();
  TKbDIBmpList* l = kb->VectorList();
  EXPECT_EQ(l->DefaultWidth, 12 * 13);
  for (Integer k = 0; k < 12; ++k) EXPECT_EQ(l->KeyRects[k], (TRect{13 * k, 0, 13 * k + 13, 25})) << k;
}

TEST(KbList, VerticalQuarterTurn) {
  // Keys 30 long in a 120-pixel octave: the octave runs upward, keys point right.
  TKbDIBmpList l(nullptr);
  l.Orientation = trVertical;
  l.DefaultWidth = 30;
  l.DefaultHeight = 120;
  l.SetUniformLayout(10);
  EXPECT_EQ(l.KeyRects[0], (TRect{0, 110, 30, 120}));
  EXPECT_EQ(l.KeyRects[11], (TRect{0, 0, 30, 10}));
  // SetKeyRect takes the rect as for a horizontal strip and turns it: the span 5..13 is measured
  // up from the bottom, giving rows 120 - 13 = 107 to 120 - 5 = 115, and the length 20 becomes the
  // right edge.
  l.SetKeyRect(1, TRect{5, 0, 13, 20});
  EXPECT_EQ(l.KeyRects[1], (TRect{0, 107, 20, 115}));
  // Octave c lies between Offset - (c + 1) x 120 and Offset - c x 120.
  TRect r;
  // Note 12 is key 0 of octave 1, whose top is 300 - 2 x 120 = 60. Key 0 lies at 110..120 inside
  // the octave, hence 170..180, and the last argument moves the rect 4 to the right.
  l.GetKeyRect(12, 300, r, 4);
  EXPECT_EQ(r, (TRect{4, 170, 34, 180}));
  // Row -1 is row 119 of octave 0. Row -125 is five rows into octave 1, so it finds key 0 there,
  // note 12. Row -9 is row 111, which both key 0 and key 1 cover; at x = 15 key 1, reaching to 20,
  // is the answer.
  const NoteCase cases[] = {
      {0, -1, 0, 0},     // the lowest row of the grid: C at its root
      {29, -5, 0, 128},  // the key's last pixel
      {25, -125, 12, 25 * 128 / 29},
      {15, -9, 1, 15 * 128 / 19},  // the black key wins: 20 long
      {5, 1, -1, 0},     // below the grid
  };
  ExpectNotes(l, cases);
}

TEST(KbList, NoteAtPointTable) {
  TKbDIBmpList l(nullptr);
  l.DefaultWidth = 91;
  l.DefaultHeight = 25;
  l.SetPianoLayout(13, 8, 1, 1, 17);
  // Velocity is row x 128 / (key length - 1) in whole numbers, with the length of the key that was
  // hit: row 5 of a 17-pixel black key gives 40, row 20 of a 25-pixel white key gives 106. For x =
  // 1000 the octave is 1000 / 91 = 10 with 90 left over, which is the B at 78..91, so the note is
  // 10 x 12 + 11 = 131.
  const NoteCase cases[] = {
      {10, 5, 1, 5 * 128 / 16},  // the black key over its white key
      {10, 20, 0, 20 * 128 / 24},
      {10, 0, 1, 0},             // top edge
      {10, 16, 1, 128},          // the black key's last pixel
      {10, 24, 0, 128},          // the white key's last pixel
      {10, 99, 0, 128},          // below the keys: clamped to the last row
      {91 + 50, 3, 18, 3 * 128 / 16},
      {1000, 20, 131, 20 * 128 / 24},
      {-1, 10, -1, 0},
  };
  ExpectNotes(l, cases);
}

TEST(KbList, GapInTheOctaveGivesItsC) {
  // A strip whose key rects leave 70..80 uncovered.
  TKbDIBmpList l(nullptr);
  l.DefaultWidth = 80;
  l.DefaultHeight = 20;
  // Twelve keys of 5 pixels from x = 10 end at 70. The bottom of -1 stands for the full height, as
  // the velocity divisor 19 for a 20-pixel strip shows below.
  for (Integer k = 0; k < 12; ++k) l.SetKeyRect(k, TRect{k * 5 + 10, 0, k * 5 + 15, -1});
  Integer v = -5;
  // 315 is 75 pixels into octave 3, inside the gap, so the answer is that octave's first note, 3 x
  // 12 = 36, with velocity 0 rather than one worked out from the row.
  EXPECT_EQ(l.NoteAtPoint(80 * 3 + 75, 10, v), 36);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(l.NoteAtPoint(80 * 3 + 12, 10, v), 36);
  EXPECT_EQ(v, 10 * 128 / 19);
}

TEST_F(Keyboard, PointsOutsideClampToTheRange) {
  Integer v = -5;
  // Unlike NoteAtPoint, which answers -1 left of the first octave, NoteAt always ends on a note of
  // the range.
  EXPECT_EQ(kb->NoteAt(-3, 20, v), 0) << "left of the first octave";
  EXPECT_EQ(v, 0);
  kb->SetMinKey(24);
  kb->SetMaxKey(47);
  // Raising MinKey to 24 scrolls two octaves away, 2 x 91 = 182. Client x = -3 is then strip x =
  // 179, a B of octave 1, and is raised to 24. Client x = 19 is strip x = 201, 19 pixels into
  // octave 2, so D, note 26.
  EXPECT_EQ(kb->ScrollOffset(), 182);
  EXPECT_EQ(kb->NoteAt(-3, 20, v), 24);
  EXPECT_EQ(kb->NoteAt(2000, 20, v), 47);
  EXPECT_EQ(kb->NoteAt(WhiteX(0, 1), 20, v), 26);
  TRect r;
  kb->KeyRect(26, r);
  EXPECT_EQ(r, (TRect{13, 11, 26, 36}));
}

// Velocity divides by key length - 1, so a key one pixel long would divide by zero, and a white
// width of 0 leaves no octave to divide x by. NoteAtPoint has to answer -1 in these cases. MinKey
// is 5 so that the fallback of NoteAt differs from both -1 and 0.
TEST_F(Keyboard, ZeroGeometryFindsNoNote) {
  struct {
    const char* name;
    Integer white, height;
  } cases[] = {{"white width 0", 0, 36}, {"keys one pixel long", 13, 12}, {"no key length", 13, 11}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kb->WhiteWidth = c.white;
    kb->SetMinKey(5);
    kb->SetBounds(L, T, 100, c.height);
    kb->UpdateLayout();
    Integer v = -5;
    EXPECT_EQ(kb->VectorList()->NoteAtPoint(40, 0, v), -1);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(kb->NoteAt(40, 20, v), 5);
  }
}

// --- held keys ----------------------------------------------------------------------

TEST_F(Keyboard, HeldKeysCountPresses) {
  // Records the rectangles it repaints.
  class TCounting : public TQuickVectorMIDIKb {
   public:
    TCounting() : TQuickVectorMIDIKb(nullptr) {}
    // Forwards after recording, so the control still repaints as usual.
    void InvalidateRect(TRect R) override {
      Rects.push_back(R);
      TQuickVectorMIDIKb::InvalidateRect(R);
    }
    std::vector<TRect> Rects;
  };
  auto* c = new TCounting();
  c->SetParent(root);
  c->SetBounds(L, 100, 100, 36);
  // The fixture's keyboard is replaced, and kb is pointed at the new one so that the rest of the
  // test acts on it.
  delete kb;
  kb = c;
  TRect key;
  kb->KeyRect(60, key);
  // Drops the repaints caused by setting up, so that the list holds only what the presses and
  // releases add.
  c->Rects.clear();
  // Two presses give one entry with a count of two. The first release only lowers the count, and
  // the second removes the entry; the key is repainted just when it changes between up and held.
  kb->PressKey(60);
  EXPECT_EQ(c->Rects, std::vector<TRect>{key});
  kb->PressKey(60);
  EXPECT_EQ(c->Rects.size(), 1u) << "a second press does not repaint";
  kb->ReleaseKey(60);
  EXPECT_TRUE(kb->IsKeyHeld(60));
  EXPECT_EQ(c->Rects.size(), 1u);
  kb->ReleaseKey(60);
  EXPECT_FALSE(kb->IsKeyHeld(60));
  EXPECT_EQ(c->Rects, (std::vector<TRect>{key, key}));
  // The last entry takes a removed one's place.
  for (Integer n : {10, 11, 12}) kb->PressKey(n);
  // Taking 10 out of [10, 11, 12] puts 12 into its slot and leaves [12, 11], so the list's order
  // is not the order of pressing.
  kb->ReleaseKey(10);
  ASSERT_EQ(kb->HeldKeys().size(), 2u);
  EXPECT_EQ(kb->HeldKeys()[0].Note, 12);
  kb->ReleaseAllKeys();
  EXPECT_TRUE(kb->HeldKeys().empty());
  EXPECT_TRUE(rec.Log.empty()) << "releasing all fires nothing";
}

TEST_F(Keyboard, NotesOutsideTheRangeAreIgnored) {
  // A range with its ends swapped, 20 to 10, has to accept the same notes as 10 to 20: both ends
  // are inside, and 9 and 21 are dropped without an entry.
  for (bool swapped : {false, true}) {
    SCOPED_TRACE(swapped);
    kb->SetMinKey(swapped ? 20 : 10);
    kb->SetMaxKey(swapped ? 10 : 20);
    for (Integer n : {9, 10, 20, 21}) kb->PressKey(n);
    ASSERT_EQ(kb->HeldKeys().size(), 2u);
    EXPECT_EQ(kb->HeldKeys()[0].Note, 10);
    EXPECT_EQ(kb->HeldKeys()[1].Note, 20);
    kb->SetMinKey(10);
    kb->SetMaxKey(15);
    kb->ReleaseKey(20);
    EXPECT_TRUE(kb->IsKeyHeld(20)) << "outside the narrowed range";
    // Clears note 20 too, although ReleaseKey ignored it as out of range; otherwise the second
    // round would not start from an empty list.
    kb->ReleaseAllKeys();
  }
}

// --- playing --------------------------------------------------------------------------

TEST_F(Keyboard, SlidesPlayAsTheOptionsSay) {
  // Pointer rows: 23 is velocity 64 on a white key (12 of 24), 29 is 96.
  const Integer C = WhiteX(1, 0), D = WhiteX(1, 1), E = WhiteX(1, 2);
  struct Step {
    Integer x, y;
  };
  // By default a slide sends the old note's off before the new note's on, and kbOffAfterOn swaps
  // the two. kbMono keeps the first note sounding until the release while the slid-to notes
  // replace one another, so returning to the first note sends no second on. kbNoVel sends 100 for
  // every note-on. Note-offs carry 64 whatever the note-on had, even after 96 or 100.
  struct Case {
    const char* name;
    TMIDIKbOptions options;
    std::vector<Step> path;  // press at the first, move through the rest, release
    Log expected;
  } cases[] = {
      {"plain", {}, {{C, 23}, {D, 23}, {E, 23}},
       {"on 12 64", "off 12 64", "on 14 64", "off 14 64", "on 16 64", "off 16 64"}},
      {"off after on", {kbOffAfterOn}, {{C, 23}, {D, 23}, {E, 23}},
       {"on 12 64", "on 14 64", "off 12 64", "on 16 64", "off 14 64", "off 16 64"}},
      {"mono", {kbMono}, {{C, 23}, {D, 23}, {E, 23}},
       {"on 12 64", "on 14 64", "off 14 64", "on 16 64", "off 12 64", "off 16 64"}},
      {"mono back onto the first note", {kbMono}, {{C, 23}, {D, 23}, {C, 23}},
       {"on 12 64", "on 14 64", "off 14 64", "off 12 64"}},
      {"mono and off after on", {kbMono, kbOffAfterOn}, {{C, 23}, {D, 23}, {E, 23}},
       {"on 12 64", "on 14 64", "off 14 64", "on 16 64", "off 12 64", "off 16 64"}},
      {"no velocity", {kbNoVel}, {{C, 23}, {D, 29}}, {"on 12 100", "off 12 64", "on 14 100", "off 14 64"}},
      {"first velocity kept", {}, {{C, 23}, {D, 29}}, {"on 12 64", "off 12 64", "on 14 64", "off 14 64"}},
      {"slide velocity", {kbSlideVel}, {{C, 23}, {D, 29}}, {"on 12 64", "off 12 64", "on 14 96", "off 14 64"}},
      {"no slide note", {kbNoSlideNote}, {{C, 23}, {D, 23}, {E, 23}}, {"on 12 64", "off 12 64"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rec.Log.clear();
    kb->Options = c.options;
    Down(c.path[0].x, c.path[0].y);
    for (size_t i = 1; i < c.path.size(); ++i) Move(c.path[i].x, c.path[i].y);
    Up();
    EXPECT_EQ(rec.Log, c.expected);
    // Each path has to leave nothing held and no drag going on, as the next case starts on the
    // same keyboard.
    EXPECT_TRUE(kb->HeldKeys().empty());
    EXPECT_EQ(kb->DragState, 0);
  }
}

TEST_F(Keyboard, VelocityRunsFromTheRootToTheLastPixel) {
  // With kbStayDown the release of a click sends nothing, so the log holds note-ons only. Each
  // click takes a different key, because a second click on a held one would switch it off.
  kb->Options = {kbStayDown};
  Click(WhiteX(1, 0), 11);  // top edge
  Click(WhiteX(1, 1), 35);  // last pixel
  // C's middle is at 6 and the black key starts at 8, so 3 pixels to the right is x = 9, on the
  // black key. Its last row is 16, and 16 x 128 / 16 = 128.
  Click(WhiteX(1, 0) + 3, 11 + 16);  // the black key's last pixel
  EXPECT_EQ(rec.Log, (Log{"on 12 0", "on 14 128", "on 13 128"}));
}

TEST_F(Keyboard, StayDownTogglesAndRightClickKeepsOnlyTheClickedKey) {
  kb->Options = {kbStayDown};
  for (Integer w : {0, 1, 2}) Click(WhiteX(1, w), 23);
  Click(WhiteX(1, 1), 23);  // D off again
  Click(WhiteX(1, 1), 23);
  EXPECT_EQ(rec.Log, (Log{"on 12 64", "on 14 64", "on 16 64", "off 14 64", "on 14 64"}));
  rec.Log.clear();
  // PressKey itself sends no event, so note 16 now has a count of two but only one note-on in the
  // log.
  kb->PressKey(16);  // an extra press: released, and sent, once more
  Click(WhiteX(1, 4), 23, hl::Right);
  // Held [12, 16, 14]: each removal moves the last entry forward.
  EXPECT_EQ(rec.Log, (Log{"off 12 64", "off 14 64", "off 16 64", "off 16 64", "on 19 64"}));
  ASSERT_EQ(kb->HeldKeys().size(), 1u);
  EXPECT_EQ(kb->HeldKeys()[0].Note, 19);
}

TEST_F(Keyboard, RightClickEndsWithKeysHeldOutsideANarrowedRange) {
  kb->Options = {kbStayDown};
  Click(WhiteX(1, 2), 23);
  kb->PressKey(16);  // an extra press too: the entry goes whole, with one note-off
  Click(WhiteX(1, 0), 23);
  // Held are [16, 12], and 16 now lies outside the range, where ReleaseKey does nothing. Releasing
  // it press by press would never empty its entry, so the right click has to remove the entry in
  // one go for its loop to end.
  kb->SetMaxKey(14);
  rec.Log.clear();
  Click(WhiteX(1, 1), 23, hl::Right);
  EXPECT_EQ(rec.Log, (Log{"off 16 64", "off 12 64", "on 14 64"}));
  ASSERT_EQ(kb->HeldKeys().size(), 1u);
  EXPECT_EQ(kb->HeldKeys()[0].Note, 14);
}

class KeyboardTouch : public Keyboard {
 protected:
  // The digitizer is described before InitTouchSupport runs, and touch is enabled last because kb
  // exists only after the base SetUp. TearDown puts the empty digitizer back and initialises
  // again, so that later tests do not start with touch.
  void SetUp() override {
    hl::SetDigitizer({NID_INTEGRATED_TOUCH | NID_MULTI_INPUT | NID_READY, 10, false, true});
    InitTouchSupport();
    Keyboard::SetUp();
    TouchEngine->EnableTouch(kb, etTouch);
  }
  void TearDown() override {
    Keyboard::TearDown();
    hl::SetDigitizer({});
    InitTouchSupport();
  }
  static void Frame(const std::vector<hl::TouchContact>& Contacts) {
    hl::Touch(Contacts);
    Pump();
  }
  static hl::TouchContact At(DWORD Id, DWORD Flags, Integer X, Integer Y) {
    return hl::TouchContact{Id, Flags, (double)(L + X), (double)(T + Y)};
  }
};

TEST_F(KeyboardTouch, TwoFingersPlayEachWithItsOwnLatchedNote) {
  const DWORD down = TOUCHEVENTF_DOWN | TOUCHEVENTF_INRANGE, move = TOUCHEVENTF_MOVE | TOUCHEVENTF_INRANGE,
              up = TOUCHEVENTF_UP;
  kb->Options = {kbMono};
  Frame({At(1, down | TOUCHEVENTF_PRIMARY, WhiteX(1, 0), 23)});
  // Finger 1 rests on its key and sends nothing while finger 2 goes down at row 29, velocity 18 x
  // 128 / 24 = 96.
  Frame({At(1, move | TOUCHEVENTF_PRIMARY, WhiteX(1, 0), 23), At(2, down, WhiteX(1, 2), 29)});
  EXPECT_EQ(rec.Log, (Log{"on 12 64", "on 16 96"}));
  Frame({At(1, move | TOUCHEVENTF_PRIMARY, WhiteX(1, 1), 29), At(2, move, WhiteX(1, 3), 23)});
  EXPECT_EQ(rec.Log, (Log{"on 12 64", "on 16 96", "on 14 64", "on 17 96"})) << "each keeps its first velocity";
  rec.Log.clear();
  // Under kbMono each finger holds two notes by now, its first one and the one it slid to. Lifting
  // sends them in that order, finger by finger: 12 and 14, then 16 and 17.
  Frame({At(1, up | TOUCHEVENTF_PRIMARY, WhiteX(1, 1), 29), At(2, up, WhiteX(1, 3), 23)});
  EXPECT_EQ(rec.Log, (Log{"off 12 64", "off 14 64", "off 16 64", "off 17 64"}));
  EXPECT_TRUE(kb->HeldKeys().empty());
}

// --- layer and middle note -------------------------------------------------------------

TEST_F(Keyboard, GutterDragsDrawAndMoveTheLayer) {
  Down(WhiteX(1, 1), 5);  // D1
  Move(WhiteX(1, 4), 5);  // G1
  Up();
  EXPECT_EQ(kb->LayerMinKey, 14);
  EXPECT_EQ(kb->LayerMaxKey, 19);
  EXPECT_EQ(rec.Layers, 2);
  EXPECT_TRUE(rec.Log.empty()) << "the gutter plays nothing";
  // With a layer the nearer end follows: F#1 is nearer to G1.
  Down(91 + 50, 5);
  // The press at note 18 is 1 away from the upper end 19 and 4 away from the lower end 14, so the
  // upper end moves to 23.
  Move(WhiteX(1, 6), 5);  // B1
  Up();
  EXPECT_EQ(kb->LayerMinKey, 14);
  EXPECT_EQ(kb->LayerMaxKey, 23);
  // Ctrl on the keys draws a new layer from the press.
  hl::KeyDown(VK_CONTROL);
  Down(WhiteX(2, 0), 30);
  // The drag runs down from note 24 to note 9, and the ends are stored in order all the same.
  Move(WhiteX(0, 5), 30);
  Up();
  hl::KeyUp(VK_CONTROL);
  EXPECT_EQ(kb->LayerMinKey, 9);
  EXPECT_EQ(kb->LayerMaxKey, 24);
}

TEST_F(Keyboard, ALayerOverTheWholeRangeIsNoLayer) {
  kb->SetMaxKey(23);
  Down(WhiteX(1, 6), 5);
  // The drag now spans 0 to 23, the entire range. That is stored as 0 and 256, the values for no
  // layer, already before the button is released.
  Move(2, 5);
  EXPECT_EQ(kb->LayerMinKey, 0);
  EXPECT_EQ(kb->LayerMaxKey, 256);
  EXPECT_FALSE(kb->LayerRestricts());
  Up();
}

TEST_F(Keyboard, AltInTheGutterResetsTheLayer) {
  kb->SetLayerKey(0, 14);
  kb->SetLayerKey(1, 19);
  hl::KeyDown(VK_MENU);
  Click(WhiteX(3, 0), 5);
  hl::KeyUp(VK_MENU);
  EXPECT_EQ(kb->LayerMinKey, 0);
  EXPECT_EQ(kb->LayerMaxKey, 256);
  // Setting the layer from code sends no event, so the one counted here is the reset.
  EXPECT_EQ(rec.Layers, 1);
}

TEST_F(Keyboard, RightClickSetsTheMiddleNote) {
  // Without kbStayDown a right click on the keys sets the middle note, here 2 x 12 + 4 = 28; with
  // it, the same click plays.
  Click(WhiteX(2, 2), 30, hl::Right);
  EXPECT_EQ(kb->MiddleNote, 28);
  EXPECT_EQ(rec.Layers, 1);
  EXPECT_TRUE(rec.Log.empty());
}

TEST_F(Keyboard, WritesClampToTheRange) {
  kb->SetMinKey(12);
  kb->SetMaxKey(40);
  struct {
    Integer index, note, min, max;
  } cases[] = {{0, 5, 0, 256}, {1, 30, 0, 30}, {0, 20, 20, 30}, {1, 99, 20, 40}, {0, -4, 0, 256}};
  for (const auto& c : cases) {
    kb->SetLayerKey(c.index, c.note);
    EXPECT_EQ(kb->LayerMinKey, c.min) << c.index << " " << c.note;
    EXPECT_EQ(kb->LayerMaxKey, c.max) << c.index << " " << c.note;
  }
  kb->SetMiddleNote(5);
  EXPECT_EQ(kb->MiddleNote, 12);
  kb->SetMiddleNote(99);
  EXPECT_EQ(kb->MiddleNote, 40);
  EXPECT_EQ(rec.Layers, 0);
}

// --- layout ------------------------------------------------------------------------------

TEST_F(Keyboard, FitToKeysTakesTheRangeAndThePanelsHeight) {
  // 132 notes are 11 octaves of 91 pixels, whatever width SetBounds was given.
  EXPECT_EQ(kb->Width(), 1001) << "notes 0 to 131";
  kb->SetMinKey(12);
  kb->SetMaxKey(23);
  kb->FitToKeys();
  EXPECT_EQ(kb->Width(), 91);
  auto* panel = new TVectorPanel(form);
  panel->SetParent(root);
  panel->SetBounds(0, 0, 300, 80);
  panel->SetHMax(2000);
  Pump();
  kb->SetParent(panel);
  // Anchored to both top and bottom, the keyboard takes the panel's client height as well. The
  // horizontal extent of 2000 exceeds the panel's 300, so a scroll bar uses part of its 80 pixels.
  kb->SetAnchors(TAnchors{akLeft, akTop, akBottom});
  kb->FitToKeys();
  const TRect c = panel->GetClientArea();
  EXPECT_EQ(kb->Top(), c.Top);
  EXPECT_EQ(kb->Height(), c.Height());
  EXPECT_LT(c.Height(), 80) << "less the scroll bar";
}

TEST_F(Keyboard, ChangeScaleScalesSizesOffsetAndGutter) {
  kb->SetMinKey(12);
  kb->ChangeScale(2, 1);
  EXPECT_EQ(kb->WhiteWidth, 26);
  EXPECT_EQ(kb->BlackWidth, 16);
  EXPECT_EQ(kb->GutterSize(), 22);
  EXPECT_EQ(kb->Height(), 72);
  EXPECT_EQ(kb->VectorList()->DefaultWidth, 182);
  // One octave is scrolled away, 91 pixels before and 182 after. The offset has to grow with the
  // white keys, or the first key would no longer start at the left edge.
  EXPECT_EQ(kb->ScrollOffset(), 182);
  EXPECT_EQ(kb->Width(), 2 * (1001 - 91));
}

TEST_F(Keyboard, LayerDragScrollsTheKeyIntoView) {
  auto* panel = new TVectorPanel(form);
  panel->SetParent(root);
  panel->SetBounds(0, 0, 300, 80);
  panel->SetHMax(1001);
  Pump();
  kb->SetParent(panel);
  kb->SetBounds(0, 0, 1001, 36);
  Pump();
  const Integer before = panel->GetPos(0);
  // The pointer is driven directly because the keyboard now sits at (0, 0), while Move would add
  // the fixture's L and T. Row 5 is in the gutter, so the press starts a layer drag, and the
  // button stays down until the scrolling has had time to happen.
  hl::MouseMove(50, 5);
  hl::MouseDown();
  Pump();
  hl::MouseMove(320, 5);  // beyond the panel's right edge
  Pump();
  Run(200);
  hl::MouseUp();
  Pump();
  EXPECT_GT(panel->GetPos(0), before);
}
