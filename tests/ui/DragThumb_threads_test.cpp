// Drag thumbnails and the toolkit's file drag source on the headless
// display, with a virtual clock: scale, opacity, the lift and the fall, the
// free after the hide, the hooks and the drop cursors. The thumbnail paints
// on the thread bank, so these run with the threads tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/Display.h"
#include "display/Headless.h"
#include "foundation/SharedLibs.h"
#include "graphics/support/VecmathBinding.h"
#include "platform/support/Watchdog.h"
#include "ui/DropSourceEx.h"
#include "ui/QuickCursors.h"
#include "ui/QuickDispMetrics.h"
#include "ui/support/UiTestEnv.h"
#include "vcl/Forms.h"

namespace {
namespace hl = orbit::headless;

// The destructor counts into an int of the test, which can still be read once the form has freed
// itself. That int must outlive the form.
class Counted : public TDragThumbForm {
 public:
  explicit Counted(int* Frees) : TDragThumbForm(nullptr), frees_(Frees) {}
  ~Counted() override { ++*frees_; }

 private:
  int* frees_;
};

// Draws a plain picture with a second colour over its middle half; at 98 by 58 the inner box runs
// from (24, 14) to (73, 43). The caller owns the result.
TDIB* Picture(int W, int H) {
  TDIB* d = TDIB::CreateSized(W, H, 24, true);
  d->FillRect(d->GetBoundsRect(), 0xFF3070C0, 256);
  d->FillRect(TRect{W / 4, H / 4, W * 3 / 4, H * 3 / 4}, 0xFFF0E0A0, 256);
  return d;
}

// The clock is virtual, so animations advance only through Frame and a test can stop at a chosen
// moment of a move or a hide. FancyAnimations is a global and is put back for the tests that
// follow.
class ThumbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A find result other than 0 means the folder does not begin with ORBIT_BIN_DIR; one that does
    // is kept.
    if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
    orbit::SetVirtualClock(true);
    SetHeadlessScreen(800, 600, 96);
    savedFancy_ = FancyAnimations;
    FancyAnimations = 2;
    hl::ProcessMessages();
  }
  void TearDown() override {
    // Has to come before the clock is switched back: a thumbnail still hiding gets its 50 frames
    // here and can free itself.
    Run(800);
    FancyAnimations = savedFancy_;
    orbit::SetVirtualClock(false);
  }
  // Rounds up to whole frames of 16 ms: Run(100) makes 7 frames, which is 112 ms.
  static void Run(uint32_t Ms) {
    for (uint32_t t = 0; t < Ms; t += 16) Frame();
  }
  static void Frame() {
    // The clock moves first, so the messages handled next already see the new time.
    orbit::AdvanceClock(16);
    hl::ProcessMessages();
  }
  TVecmathBinding lib;
  Integer savedFancy_ = 0;
};

TEST_F(ThumbTest, LargePicturesStartAtAQuarterAndSmallOnesAtHalf) {
  struct Case {
    int w, h;  // the graphic; the border adds one pixel around it
    // With the border, 280 by 140 still gets a half, while 560 by 140 and 280 by 280, both 78400
    // pixels, get a quarter.
    Single scale;
  } cases[] = {{558, 138, 0.25f}, {198, 98, 0.5f}, {278, 138, 0.5f}, {278, 278, 0.25f}};
  for (const Case& c : cases) {
    int frees = 0;
    // The test must not delete the form: after Finish it frees itself at the end of the hide.
    auto* t = new Counted(&frees);
    std::unique_ptr<TDIB> pic(Picture(c.w, c.h));
    t->StartWithGraphic(pic.get(), 100, 100);
    EXPECT_EQ(t->Image->Width, c.w + 2);
    EXPECT_EQ(t->Image->Height, c.h + 2);
    EXPECT_EQ(t->Image->BitCount, 32);
    EXPECT_EQ(*(uint32_t*)t->Image->GetPixelAddress(0, 0), 0u) << "transparent border";
    EXPECT_FLOAT_EQ(t->ScaleTarget, c.scale) << c.w << "x" << c.h;
    // The first frame ran at once.
    EXPECT_EQ(t->Scale < 0.5f, c.scale < 0.5f);
    // The opacity is still on its way to 232, the value it settles at over a target that accepts
    // the drop.
    EXPECT_GT(t->CurAlpha, 204);
    EXPECT_LT(t->CurAlpha, 232);
    ASSERT_NE(t->Handle, nullptr);
    t->Finish(false);
    Run(600);
    EXPECT_EQ(frees, 1);
  }
}

TEST_F(ThumbTest, FollowsTheCursorAndDimsOverARefusingTarget) {
  int frees = 0;
  auto* t = new Counted(&frees);
  std::unique_ptr<TDIB> pic(Picture(98, 58));
  hl::MouseMove(200, 200);
  t->StartWithGraphic(pic.get(), 190, 190);
  // Long enough for position, scale and opacity to settle, so the checks below compare end values.
  Run(1200);
  EXPECT_NEAR(t->Alpha, 232, 1);
  // Hanging below the cursor with its left part under it.
  RECT r;
  GetWindowRect(t->Handle, &r);
  EXPECT_LT(r.left, 200);
  EXPECT_GT(r.right, 200);
  // The top edge rests 40 pixels below the cursor's y of 200.
  EXPECT_NEAR(r.top, 240, 1);
  // The window is as high as the picture with its border, 58 + 2, although the scale is a half.
  EXPECT_NEAR(r.bottom - r.top, 60, 1);
  EXPECT_NEAR(t->Scale, 0.5f, 0.01f);
  t->NoDrop = true;
  Run(1200);
  EXPECT_NEAR(t->Alpha, 72, 1);
  // It leans into a fast move.
  hl::MouseMove(600, 200);
  // Three frames only: the tilt has to be seen while the picture is still catching up with the
  // jump of 400 pixels.
  Run(48);
  EXPECT_NE(t->Tilt, 0.0f);
  t->Finish(true);
  Run(600);
  EXPECT_EQ(frees, 1);
}

// The warp in slices on the thread bank, pixel for pixel the warp in one piece.
TEST_F(ThumbTest, SlicedPaintEqualsOneSlice) {
  Watchdog dog("sliced paint");
  int frees = 0;
  auto* t = new Counted(&frees);
  std::unique_ptr<TDIB> pic(Picture(278, 138));
  // Dark bands of 2 rows in every 6 give the picture detail, so a row shifted or lost where two
  // slices meet would show up in the comparison.
  for (int y = 0; y < 138; y += 6) pic->FillRect(TRect{0, y, 278, y + 2}, 0xFF202020, 256);
  hl::MouseMove(300, 200);
  t->StartWithGraphic(pic.get(), 300, 200);
  hl::MouseMove(500, 260);
  Run(64);  // leaning into the move
  // An upright picture would not put the slanted warp to the test, so the rest is pointless
  // without a tilt.
  ASSERT_NE(t->Tilt, 0.0f);
  ASSERT_NE(t->Job, nullptr);
  // With a single stripe the sliced paint and the whole one would be the same call, and their
  // equality would prove nothing.
  EXPECT_GT(t->Job->StripeCount, 1);
  TDIB* b = t->BackBuffer;
  ASSERT_GE(b->Height, 64);
  // Copies the buffer as it is at the time of the call. Going through GetPixelAddress keeps it
  // independent of the row order and the padding in memory.
  auto pixels = [b] {
    std::vector<uint32_t> v;
    for (Integer y = 0; y < b->Height; ++y)
      for (Integer x = 0; x < b->Width; ++x) v.push_back(*(uint32_t*)b->GetPixelAddress(x, y));
    return v;
  };
  // A marker colour: a pixel that still has it afterwards was not written by the warp.
  b->FillRect(b->GetBoundsRect(), 0x80FF00FF, 256);
  t->Paint();
  const std::vector<uint32_t> sliced = pixels();
  // Filled again, so the second paint cannot pass by leaving the pixels of the first in place.
  b->FillRect(b->GetBoundsRect(), 0x80FF00FF, 256);
  t->Paint();
  EXPECT_EQ(pixels(), sliced) << "the same twice";
  b->FillRect(b->GetBoundsRect(), 0x80FF00FF, 256);
  // Slice 0 of 1 is the entire warp in one call, without the clearing that Paint does around it.
  t->RenderSlice(0, 1);
  std::vector<uint32_t> whole = pixels();
  // Outside the quad's box Paint also clears; compare inside it.
  size_t differ = 0, inked = 0;
  for (size_t i = 0; i < whole.size(); ++i) {
    if (whole[i] == 0x80FF00FF) continue;
    ++inked;
    differ += whole[i] != sliced[i];
  }
  // At least a third of the buffer must have been drawn, or zero differences could come from
  // comparing nothing.
  EXPECT_GT(inked, whole.size() / 3);
  EXPECT_EQ(differ, 0u);
  // A look at it shown, leaning into a move.
  b->FillRect(b->GetBoundsRect(), 0, 256);
  // Equal steps of 25 pixels, one a frame, from x 300 to 625 keep the picture leaning when the
  // screen is saved.
  for (int i = 0; i < 14; ++i) {
    hl::MouseMove(300 + 25 * i, 200);
    Frame();
  }
  orbit::display::SavePng(orbit::display::ComposeScreen(), ::testing::TempDir() + "/drag-thumb.png");
  t->Finish(true);
  Run(600);
}

TEST_F(ThumbTest, ACancelFalls48AndADropRises36WhileHiding) {
  struct Case {
    const char* name;
    bool lift, success;
    // Added to TargetY, which grows downwards: 48 is a fall and -36 a rise.
    int rise;  // of TargetY
  } cases[] = {{"cancel", false, false, 48}, {"drop", true, true, -36}, {"lift, then cancel", true, false, 48}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int frees = 0;
    auto* t = new Counted(&frees);
    std::unique_ptr<TDIB> pic(Picture(98, 58));
    hl::MouseMove(300, 300);
    t->StartWithGraphic(pic.get(), 290, 290);
    Run(400);
    // Read just before the lift and the finish, so the differences below hold their effect alone.
    const double y0 = t->TargetY;
    RECT before;
    GetWindowRect(t->Handle, &before);
    if (c.lift) t->DropLift();
    t->Finish(c.success);
    // A second Finish must not add its offset again; a cancel would then end at 96 instead of 48.
    t->Finish(c.success);  // only once
    // In the third case the fall replaces the lift. If the two added up, the result would be -36 +
    // 48 = 12.
    EXPECT_EQ(t->TargetY - y0, c.rise);
    EXPECT_EQ(t->Effect, c.success ? 4 : 3);
    hl::MouseMove(300, 500);  // the cursor no longer steers a hiding picture
    // Stops in the middle of the hide: the window has visibly moved, but the form must still be
    // alive.
    Run(160);
    EXPECT_EQ(t->TargetY - y0, c.rise);
    RECT during;
    GetWindowRect(t->Handle, &during);
    EXPECT_EQ(during.top > before.top, c.rise > 0);
    EXPECT_EQ(frees, 0);
    Run(400);
    EXPECT_EQ(frees, 1) << "freed once, after the hide";
    // More frames after the free show that no timer or message left over reaches the form a second
    // time.
    Run(100);
    EXPECT_EQ(frees, 1);
  }
}

TEST_F(ThumbTest, AHiddenFormNeverFinishedStaysAlive) {
  int frees = 0;
  auto* t = new Counted(&frees);
  std::unique_ptr<TDIB> pic(Picture(40, 30));
  t->StartWithGraphic(pic.get(), 10, 10);
  t->DropLift();
  // Long enough for the hide to run to its end. The lift alone hides the picture; the free needs
  // Finish as well.
  Run(800);
  EXPECT_EQ(frees, 0);
  EXPECT_FLOAT_EQ(t->HideProgress, 1.0f);
  TDragThumbForm* cell = t;
  // The destructor sets the pointer that OwnerCell refers to back to null, so the holder of a
  // thumbnail is not left with a stale one.
  t->OwnerCell = &cell;
  delete t;
  EXPECT_EQ(cell, nullptr);
}

TEST_F(ThumbTest, AnEmptyImageListMakesNoThumbnail) {
  int frees = 0;
  auto* t = new Counted(&frees);
  TImageList list(nullptr);
  t->StartWithImageList(&list, 3, 10, 10);
  EXPECT_EQ(t->Handle, nullptr);
  // No window was made and no hide will run, so the test frees the form itself.
  delete t;
}

// ---- the drag source ----

struct Recorder {
  std::vector<std::string> log;
  TDropFileSource* source = nullptr;
  // Notes the drag type and whether the shell's drag loop was running at that moment. The source
  // must be set before a drag starts.
  void Drop(TObject*, dragdrop::TDragType T, bool&) {
    log.push_back(std::string("drop ") + std::to_string((int)T) + (source->GetInShellDragLoop() ? " in" : " out"));
  }
  void After(TObject*, dragdrop::TDragResult R, bool) { log.push_back("after " + std::to_string((int)R)); }
  void Target(TObject*, TShiftState, TPoint, Integer& E) { E = answer; }
  // The effect the target reports; a test changes it before a drag to choose between copy and
  // move.
  Integer answer = DROPEFFECT_COPY;
};

// The press lands in home at (100, 100), and form, from (400, 100) to (700, 400), is the window
// registered as a target. One Recorder takes the events of both the source and the target.
class SourceTest : public ThumbTest {
 protected:
  void SetUp() override {
    ThumbTest::SetUp();
    InitQuickFonts();
    home = new TForm(nullptr);
    home->SetBounds(0, 0, 300, 300);
    home->Show();
    form = new TForm(nullptr);
    form->SetBounds(400, 100, 300, 300);
    form->Show();
    hl::ProcessMessages();
    target = new dragdrop::TDropFileTarget(nullptr);
    target->DragTypes = {dragdrop::dtCopy, dragdrop::dtMove};
    target->OnGetDropEffect = dragdrop::TDropTargetEvent(&rec, &Recorder::Target);
    target->Register(form);
    source = new TDropFileSource(nullptr);
    rec.source = source;
    source->Files->Add("/tmp/take.wav");
    source->DragTypes = {dragdrop::dtCopy, dragdrop::dtMove};
    source->OnDrop = dragdrop::TDropEvent(&rec, &Recorder::Drop);
    source->OnAfterDrop = dragdrop::TAfterDropEvent(&rec, &Recorder::After);
    images = new TImageList(nullptr);
    images->Width = 64;
    images->Height = 32;
    TBitmap b;
    b.SetSize(64, 32);
    // One blank image of the list's own size is enough: an empty list would give no thumbnail.
    images->Add(&b);
    source->Images = images;
  }
  void TearDown() override {
    // Thumbnails finish their hide before anything they may refer to goes. The source is deleted
    // before its image list, and the target before the form it is registered on.
    Run(800);
    delete source;
    delete target;
    delete images;
    delete form;
    delete home;
    ThumbTest::TearDown();
  }
  // Presses at (100, 100), goes to the form (or to Elsewhere) in frames,
  // then releases (Escape: presses Escape instead).
  dragdrop::TDragResult Drag(bool Escape = false, POINT To = POINT{500, 200}, std::function<void()> During = {}) {
    hl::MouseMove(100, 100);
    hl::MouseDown();
    hl::ProcessMessages();
    for (int i = 1; i <= 10; ++i) {
      // Ten equal steps in whole pixels: towards (500, 200) the first is (140, 110) and the last
      // is the goal itself.
      const int x = 100 + (To.x - 100) * i / 10, y = 100 + (To.y - 100) * i / 10;
      // The coordinates are captured by value, because the loop variables are gone when the step
      // runs.
      hl::WhileDragging([x, y] {
        orbit::AdvanceClock(16);
        hl::MouseMove(x, y);
      });
    }
    // Runs after the last move and before the release, when the thumbnail and the cursor show the
    // state over the goal.
    if (During) hl::WhileDragging(During);
    if (Escape) hl::WhileDragging([] { hl::KeyPress(VK_ESCAPE); });
    else hl::WhileDragging([] { hl::MouseUp(); });
    dragdrop::TDragResult r = source->Execute();
    // Escape ends the drag with the button still down; it is released here so the next drag starts
    // from a clean press.
    if (Escape) hl::MouseUp();
    hl::ProcessMessages();
    return r;
  }
  TForm* home = nullptr;  // where drags start
  TForm* form = nullptr;
  dragdrop::TDropFileTarget* target = nullptr;
  TDropFileSource* source = nullptr;
  TImageList* images = nullptr;
  Recorder rec;
};

TEST_F(SourceTest, DropLiftsTheThumbnailAndEveryDragHasOne) {
  // The second round shows that a drag hands back what it used.
  for (int drag = 0; drag < 2; ++drag) {
    SCOPED_TRACE(drag);
    rec.log.clear();
    TDragThumbForm* seen = nullptr;
    // Starts as true, so the check below also fails if the step inside the drag did not run.
    bool noDrop = true;
    EXPECT_EQ(Drag(false, POINT{500, 200}, [&] {
                seen = source->Thumb;
                noDrop = seen && seen->NoDrop;
              }),
              dragdrop::drDropCopy);
    ASSERT_NE(seen, nullptr) << "the image list is back for the next drag";
    EXPECT_FALSE(noDrop);
    // The source lets go of the thumbnail at the end of the drag, while the form may still be
    // hiding. From here on, seen is only good for comparing with null.
    EXPECT_EQ(source->Thumb, nullptr);
    EXPECT_EQ(source->Images, images);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"drop 0 in", "after 0"}));
  }
}

TEST_F(SourceTest, EscapeCancelsAndTheThumbnailFalls) {
  TDragThumbForm* thumb = nullptr;
  EXPECT_EQ(Drag(true, POINT{500, 200}, [&] { thumb = source->Thumb; }), dragdrop::drCancel);
  EXPECT_NE(thumb, nullptr);
  // A cancel raises no OnDrop; the after-drop event alone arrives, with the result as its number.
  EXPECT_EQ(rec.log, (std::vector<std::string>{"after 3"}));
  EXPECT_EQ(source->Thumb, nullptr);
}

TEST_F(SourceTest, DropCursorsComeFromTheCursorFontAndFollowTheTarget) {
  std::vector<HCURSOR> seen;
  bool noDropOverNothing = false;
  rec.answer = DROPEFFECT_COPY;
  // This point lies below home and between the two windows, so there is no target under the
  // cursor.
  Drag(false, POINT{350, 450}, [&] {
    seen.push_back(GetCursor());
    noDropOverNothing = source->Thumb && source->Thumb->NoDrop;
  });
  EXPECT_TRUE(noDropOverNothing);
  hl::ProcessMessages();
  rec.answer = DROPEFFECT_MOVE;
  Drag(false, POINT{500, 200}, [&] { seen.push_back(GetCursor()); });
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], Screen->Cursors(crDropNone));
  EXPECT_EQ(seen[1], Screen->Cursors(crDropMove));
  // Each of the four against its glyph drawn afresh.
  struct Case {
    Integer number;
    char16_t glyph;
    Integer colour;
  } cases[] = {{crDropCopy, u'p', -1}, {crDropMove, u'n', -1}, {crDropLink, u'o', -1},
               {crDropNone, u'q', (Integer)0xFF007BFF}};
  // GetIconInfo hands out copies of both bitmaps, which the caller has to delete. The pixels are
  // therefore copied out first, and a failure gives an empty list.
  auto pixels = [](HCURSOR C) {
    ICONINFO info{};
    std::vector<uint32_t> px;
    if (!GetIconInfo(C, &info)) return px;
    DIBSECTION ds{};
    if (info.hbmColor && GetObject(info.hbmColor, sizeof ds, &ds)) {
      const uint32_t* bits = (const uint32_t*)ds.dsBm.bmBits;
      px.assign(bits, bits + (size_t)ds.dsBm.bmWidth * std::abs(ds.dsBm.bmHeight));
    }
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return px;
  };
  for (const Case& c : cases) {
    HCURSOR fresh = MakeFontCursor(c.glyph, kUnregisteredCursor, c.colour, nullptr);
    std::vector<uint32_t> want = pixels(fresh), got = pixels(Screen->Cursors(c.number));
    // Two failed reads would both be empty and compare equal, so the drawn glyph must have pixels.
    EXPECT_FALSE(want.empty());
    EXPECT_EQ(got, want) << c.number;
    DestroyCursor(fresh);
  }
  // The no-drop cursor is orange, the others white-filled.
  bool orange = false;
  // The colour above has red in its low byte, as in a COLORREF, while a pixel has it in the high
  // one: 0x007BFF becomes 0xFF7B00. Only opaque pixels count, as the smoothed edges are blends.
  for (uint32_t p : pixels(Screen->Cursors(crDropNone))) orange |= (p >> 24) == 255 && (p & 0xFFFFFF) == 0xFF7B00;
  EXPECT_TRUE(orange);
}

TEST_F(SourceTest, WithoutAnimationsThereIsNoThumbnailYetTheDragWorks) {
  FancyAnimations = 0;
  // A value that is not null and is never followed: finding null later proves that the step ran
  // and saw no thumbnail.
  TDragThumbForm* seen = reinterpret_cast<TDragThumbForm*>(1);
  HCURSOR cursor = nullptr;
  EXPECT_EQ(Drag(false, POINT{500, 200}, [&] {
              seen = source->Thumb;
              cursor = GetCursor();
            }),
            dragdrop::drDropCopy);
  EXPECT_EQ(seen, nullptr);
  EXPECT_EQ(cursor, Screen->Cursors(crDropCopy));
  EXPECT_EQ(rec.log, (std::vector<std::string>{"drop 0 in", "after 0"}));
  source->ShowImage = true;
}

TEST_F(SourceTest, AnEmptyListMeansNoThumbnail) {
  // The source still points at the list; it just has no image to show.
  images->Clear();
  TDragThumbForm* seen = reinterpret_cast<TDragThumbForm*>(1);
  EXPECT_EQ(Drag(false, POINT{500, 200}, [&] { seen = source->Thumb; }), dragdrop::drDropCopy);
  EXPECT_EQ(seen, nullptr);
}

TEST_F(SourceTest, SaveFileBeforeDragRunsOnDropFirstAndNotAtTheDrop) {
  source->SaveFileBeforeDrag = true;
  EXPECT_EQ(Drag(), dragdrop::drDropCopy);
  // FeedbackEffect of no drag yet gives link; link is not among the types.
  EXPECT_EQ(rec.log, (std::vector<std::string>{"drop 2 out", "after 0"}));
}

TEST_F(SourceTest, ADragWithoutAnAfterDropEventStillFinishesTheThumbnail) {
  // Without files the suite runs no drag and sends no after-drop event.
  source->Files->Clear();
  source->DragGraphic = nullptr;
  hl::MouseMove(100, 100);
  EXPECT_EQ(source->Execute(), dragdrop::drCancel);
  EXPECT_TRUE(rec.log.empty());
  EXPECT_EQ(source->Thumb, nullptr);  // finished, as a cancel
  Run(800);
}
}  // namespace
