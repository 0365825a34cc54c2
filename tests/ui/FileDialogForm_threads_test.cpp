// The drawn file dialog's loop: while it is open, the owner's timer repaints
// it and a processing thread goes on, and the owner takes no input; closing
// the dialog gives the owner its input back.
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/support/Watchdog.h"
#include "ui/FavOpenDialog.h"
#include "ui/support/FileDialogEnv.h"
#include "vcl/ExtCtrls.h"

namespace {

// Counts what reaches the owner window. Each tick also invalidates the form, so a growing paint
// count shows that the dialog's loop delivers paint messages as well as timer ones.
struct OwnerLog {
  TForm* Form = nullptr;
  int Ticks = 0, Paints = 0, Presses = 0;
  void Tick(TObject*) {
    ++Ticks;
    Form->Invalidate();
  }
  void Paint(TObject*) { ++Paints; }
  void Press(TObject*, TMouseButton, TShiftState, Integer, Integer) { ++Presses; }
};

void ClickOwner(TForm* F) {
  // A second passes first, so two calls in a row do not make a double click.
  orbit::AdvanceClock(1000);
  const TPoint p = F->ClientToScreen(TPoint{20, 20});
  orbit::headless::Click(p.X, p.Y);
  Pump();
}

TEST_F(FileDialogTest, TheOwnersTimerAndAProcessingThreadGoOnWhileTheOwnerTakesNoInput) {
  Watchdog dog("the file dialog's loop");
  ScratchFolder s;
  s.File("take.wav");
  auto* owner = new TForm(nullptr);
  owner->SetBorderStyle(bsNone);
  owner->SetBounds(900, 100, 300, 200);
  OwnerLog log;
  log.Form = owner;
  owner->OnPaint = TNotifyEvent(&log, &OwnerLog::Paint);
  owner->OnMouseDown = TMouseEvent(&log, &OwnerLog::Press);
  auto* timer = new TTimer(owner);
  timer->SetInterval(50);
  timer->SetOnTimer(TNotifyEvent(&log, &OwnerLog::Tick));
  owner->Show();
  Pump();
  // The dialog takes the active window as its owner, so this has to hold before Execute.
  ASSERT_EQ(GetActiveWindow(), owner->Handle());

  std::atomic<bool> stop{false};
  std::atomic<long> blocks{0};
  std::thread processing([&] {
    while (!stop.load()) {
      blocks.fetch_add(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });

  TFavOpenDialog d(nullptr);
  d.Filter = "Wave (*.wav)|*.wav";
  d.InitialDir = s.path;
  int ticks = 0, paints = 0;
  // Each step runs when the run's loop waits: the time between is the loop's.
  auto wait = [] { orbit::AdvanceClock(60); };
  // The first step and the two waits each advance the clock by 60 ms, more than the timer's 50 ms,
  // so at least three ticks lie between the two readings.
  FormSteps steps({[&] {
    TFileDialogForm* f = FileForm();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(IsWindowEnabled(owner->Handle()));
    EXPECT_EQ(GetWindow(f->Handle(), GW_OWNER), owner->Handle()) << "the dialog is owned by the active window";
    ticks = log.Ticks;
    paints = log.Paints;
    orbit::AdvanceClock(60);
  }, wait, wait, [&] {
    TFileDialogForm* f = FileForm();
    EXPECT_GE(log.Ticks, ticks + 3);
    EXPECT_GT(log.Paints, paints);
    const long before = blocks.load();
    // The thread sleeps in real time, not on the virtual clock, so this polls for about two
    // seconds at least before giving up.
    for (int i = 0; i < 2000 && blocks.load() < before + 5; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GE(blocks.load(), before + 5) << "the processing thread goes on";
    ClickOwner(owner);
    // The same click counts once the dialog has closed, so the zero here comes from the disabled
    // owner and not from a missed point.
    EXPECT_EQ(log.Presses, 0);
    ClickEntry(f, "take.wav");
    Key(VK_RETURN);
  }});
  ASSERT_TRUE(d.Execute());
  EXPECT_EQ(d.FileName, s.path + "/take.wav");
  EXPECT_TRUE(IsWindowEnabled(owner->Handle()));
  EXPECT_EQ(GetActiveWindow(), owner->Handle()) << "the owner is active again";
  ClickOwner(owner);
  EXPECT_EQ(log.Presses, 1);
  stop = true;
  // The thread reads stop and blocks, which are locals of this test, so it has to end before they
  // do.
  processing.join();
  delete owner;
  Pump();
}

}  // namespace
