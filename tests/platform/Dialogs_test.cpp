// The colour dialog and the run engine, answered by a run hook on the
// headless display.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "display/Headless.h"
#include "vcl/Dialogs.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"

namespace {

// Sets a run hook for the scope; each wait runs the next step (a step that
// answers false waits for a message before the next call).
class HookScope {
 public:
  explicit HookScope(std::vector<std::function<bool(TDialogRun&)>> Steps) : steps_(std::move(Steps)) {
    // The index moves on when a step answers true; a step that answers false is called again at
    // the next wait. The lambda holds this, so the scope must stay in place while the hook is set.
    SetDialogRunHook([this](TDialogRun& Run) {
      if (next_ >= steps_.size()) {
        // Cancelling here turns a missing answer into a test failure instead of a run that waits
        // forever.
        ADD_FAILURE() << "the run stayed open after the last step";
        Run.Cancel();
        return true;
      }
      const size_t k = next_;
      const bool done = steps_[k](Run);
      if (done) ++next_;
      return done;
    });
  }
  // The hook points into this object, so it is removed before the steps are destroyed.
  ~HookScope() { SetDialogRunHook(nullptr); }
  size_t Ran() const { return next_; }

 private:
  std::vector<std::function<bool(TDialogRun&)>> steps_;
  size_t next_ = 0;
};

struct DialogFixture : ::testing::Test {
  void SetUp() override {
    orbit::SetMonitors({orbit::MonitorConfig{RECT{0, 0, 640, 480}, RECT{0, 0, 640, 460}, 96}});
  }
  // Drains what a test left in the queue, so the next one starts without it.
  void TearDown() override { Application->ProcessMessages(); }
};

TEST_F(DialogFixture, TheColourDialogHandsItsCustomColoursToTheRunAndReturnsTheChosenColour) {
  TColorDialog dlg(nullptr);
  dlg.Color = 0x123456;
  dlg.Options << cdFullOpen;
  // Fills ColorA to ColorP with eight hex digits whose top byte is 01. For k = 3 the entry is
  // ColorD=01030609, and the run is expected to see 0x030609, without the top byte.
  for (int k = 0; k < 16; ++k)
    dlg.CustomColors()->Add(String("Color") + char('A' + k) + "=" + IntToHex(0x01000000 + k * 0x010203, 8));
  std::vector<COLORREF> seen;
  DWORD flags = 0;
  COLORREF start = 0;
  {
    HookScope hook({[&](TDialogRun& r) {
      EXPECT_EQ(r.Kind, drkColor);
      // Copied before the step changes entry 3, so the list keeps what the dialog handed in.
      seen.assign(r.CustomColors, r.CustomColors + 16);
      flags = r.ColorFlags;
      start = r.Color;
      r.Color = 0x00ABCDEF;
      // Entry 3 is the fourth slot, so the change must come back under ColorD, written as six
      // digits.
      r.CustomColors[3] = 0x0000FF;
      r.Accept();
      return true;
    }});
    ASSERT_TRUE(dlg.Execute());
    EXPECT_EQ(hook.Ran(), 1u);
  }
  ASSERT_EQ(seen.size(), 16u);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(seen[k], (COLORREF)(k * 0x010203) & 0xFFFFFF) << k;
  EXPECT_EQ(flags, CC_RGBINIT | CC_FULLOPEN);
  EXPECT_EQ(start, 0x123456u);
  EXPECT_EQ(dlg.Color, 0xABCDEF);
  EXPECT_EQ(dlg.CustomColors()->Values("ColorD"), "0000FF");

  // Cancel keeps the colour.
  HookScope cancel({[](TDialogRun& r) {
    r.Cancel();
    return true;
  }});
  EXPECT_FALSE(dlg.Execute());
  EXPECT_EQ(dlg.Color, 0xABCDEF);
}

// ColorA is not hex and ColorB has nine digits, so both fall back to white, as does the absent
// sixteenth entry. ColorC shows that a good entry between them is still read.
TEST_F(DialogFixture, MissingOrUnreadableCustomColoursAreWhite) {
  TColorDialog dlg(nullptr);
  dlg.CustomColors()->Add("ColorA=zz");
  dlg.CustomColors()->Add("ColorB=123456789");
  dlg.CustomColors()->Add("ColorC=0000FF");
  std::vector<COLORREF> seen;
  HookScope hook({[&](TDialogRun& r) {
    seen.assign(r.CustomColors, r.CustomColors + 16);
    r.Cancel();
    return true;
  }});
  EXPECT_FALSE(dlg.Execute());
  ASSERT_EQ(seen.size(), 16u);
  EXPECT_EQ(seen[0], 0xFFFFFFu);
  EXPECT_EQ(seen[1], 0xFFFFFFu);
  EXPECT_EQ(seen[2], 0x0000FFu);
  EXPECT_EQ(seen[15], 0xFFFFFFu);
}

TEST_F(DialogFixture, WithoutHookOrPresenterARunIsCancelled) {
  TColorDialog dlg(nullptr);
  dlg.Color = 0x010203;
  // Capture covers Execute alone, so the newline count below is that of one cancelled run: a
  // single line.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(dlg.Execute());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(dlg.Color, 0x010203);
}

struct PaintCounter {
  int Paints = 0, Clicks = 0;
  TForm* Form = nullptr;
  void Paint(TObject*) { ++Paints; }
  // Each tick only invalidates the form; Paints rises when the resulting paint message is handled,
  // so it shows that messages are still flowing.
  void Tick(TObject*) { Form->Invalidate(); }
  void Down(TObject*, TMouseButton, TShiftState, Integer, Integer) { ++Clicks; }
};

TEST_F(DialogFixture, WhileARunWaitsTheOwnerRepaintsFromItsTimerAndTakesNoInput) {
  PaintCounter c;
  auto* form = new TForm(nullptr);
  c.Form = form;
  form->SetBorderStyle(bsNone);
  form->SetBounds(20, 20, 200, 150);
  form->OnPaint = TNotifyEvent(&c, &PaintCounter::Paint);
  form->OnMouseDown = TMouseEvent(&c, &PaintCounter::Down);
  form->Show();
  Application->ProcessMessages();
  // A first click proves that 60,60 hits the form, so the missing click during the run can only
  // mean that input was held off.
  orbit::headless::Click(60, 60);
  Application->ProcessMessages();
  ASSERT_EQ(c.Clicks, 1);
  ASSERT_EQ(GetActiveWindow(), form->Handle());
  TTimer timer(nullptr);
  timer.SetInterval(10);
  timer.SetOnTimer(TNotifyEvent(&c, &PaintCounter::Tick));

  int paintsAtStart = -1;
  bool enabledDuring = true;
  TColorDialog dlg(nullptr);
  {
    HookScope hook({[&](TDialogRun& r) {
                      paintsAtStart = c.Paints;
                      enabledDuring = IsWindowEnabled(form->Handle());
                      EXPECT_EQ(r.Owner, form->Handle());
                      // Injected while the form is disabled. The count must still be 1 after the
                      // run, so the click is dropped and not delivered late.
                      orbit::headless::Click(60, 60);
                      return true;
                    },
                    // Waits (answers false) until the timer's repaints came through.
                    [&](TDialogRun&) { return c.Paints >= paintsAtStart + 2; },
                    [&](TDialogRun& r) {
                      r.Cancel();
                      return true;
                    }});
    EXPECT_FALSE(dlg.Execute());
    EXPECT_EQ(hook.Ran(), 3u);
  }
  EXPECT_FALSE(enabledDuring);
  EXPECT_GE(c.Paints, paintsAtStart + 2);
  EXPECT_EQ(c.Clicks, 1);
  EXPECT_TRUE(IsWindowEnabled(form->Handle()));
  // The same point counts again once the owner is enabled, which brings the total to 2.
  orbit::headless::Click(60, 60);
  Application->ProcessMessages();
  EXPECT_EQ(c.Clicks, 2);
  // The tick handler uses the form, so the timer stops before the form is freed.
  timer.SetEnabled(false);
  form->Free();
}

// The run hook is the thread's wait hook during a run; the one before it
// comes back afterwards.
TEST_F(DialogFixture, APresentersCallbacksEndWithItsRun) {
  int finished = 0;
  // The presenter attaches both callbacks and cancels at once. When OnFinish is called, OnQuestion
  // must already be empty on the record.
  SetColorDialogPresenter([&](TDialogRun& Run) {
    Run.OnQuestion = [](TDialogRun&) {};
    Run.OnFinish = [&](TDialogRun& R) {
      ++finished;
      EXPECT_FALSE(R.OnQuestion) << "cleared before the call";
    };
    Run.Cancel();
  });
  TColorDialog dlg(nullptr);
  EXPECT_FALSE(dlg.Execute());
  // With the presenter gone, the runs below are answered by the hook.
  SetColorDialogPresenter(nullptr);
  EXPECT_EQ(finished, 1);
  // The same record answered by a hook next: the presenter's callback is gone.
  TDialogRun run;
  run.Kind = drkColor;
  // This callback belongs to the first run below and raises the count from 1 to 2. It must be
  // dropped there, so the second run of the same record leaves the count at 2.
  run.OnFinish = [&](TDialogRun&) { ++finished; };
  auto cancel = [](TDialogRun& r) {
    r.Cancel();
    return true;
  };
  {
    // One cancelling step for each of the two runs.
    HookScope hook({cancel, cancel});
    orbit::win::RunDialog(run);
    EXPECT_FALSE(run.OnFinish);
    run.Reset();
    orbit::win::RunDialog(run);
  }
  EXPECT_EQ(finished, 2) << "once for its own run";
}

TEST_F(DialogFixture, ARunRestoresTheThreadsWaitHook) {
  static int calls = 0;
  // The lambda captures nothing, so it converts to the plain function pointer that SetWaitHook
  // takes; the unary plus below forces the same conversion for the comparison.
  auto mine = [](void*) { ++calls; };
  SetWaitHook(mine, nullptr);
  TColorDialog dlg(nullptr);
  {
    HookScope hook({[](TDialogRun& r) {
      r.Cancel();
      return true;
    }});
    dlg.Execute();
  }
  void (*fn)(void*) = nullptr;
  GetWaitHook(&fn, nullptr);
  EXPECT_EQ(fn, +mine);
  SetWaitHook(nullptr, nullptr);
}

}  // namespace
