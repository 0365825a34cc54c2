// The drawn file dialog on a real server: it maps as a transient top-level
// window of its owner, a click selects a file and Enter accepts it, and the
// owner's window takes no input meanwhile.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "display/Display.h"
#include "foundation/SharedLibs.h"
#include "ui/FavOpenDialog.h"
#include "ui/FileDialogForm.h"
#include "ui/QuickDispMetrics.h"
#include "vcl/Forms.h"
#include "win/WinMessages.h"
#include "x11/support/X11Test.h"

#define XK_MISCELLANY
#include <X11/keysymdef.h>

namespace {

// Counts the mouse presses that reach the owner form.
struct Presses {
  int Count = 0;
  void Down(TObject*, TMouseButton, TShiftState, Integer, Integer) { ++Count; }
};

unsigned long Native(TWinControl* C) { return orbit::display::Current()->NativeWindow(C->Handle()); }

// The condition never holds, so this pumps messages for the full 100 ms.
void Settle() { x11test::PumpUntil([] { return false; }, 100); }

void ClickAt(TPoint P) {
  x11test::FakeMotion(P.X, P.Y);
  // Lets the motion be handled before the press, so that the click falls on the window now under
  // the pointer.
  Settle();
  x11test::FakeButton(1, true);
  x11test::FakeButton(1, false);
  Settle();
}

// Null until a dialog form is visible; Step::Hook polls it to find the moment to act.
TFileDialogForm* ShownDialog() {
  for (Integer i = 0; i < Screen->FormCount(); ++i)
    if (auto* f = dynamic_cast<TFileDialogForm*>(Screen->Forms(i)))
      if (f->Visible()) return f;
  return nullptr;
}

// Runs its action once, from the wait hook, as soon as the dialog shows. Execute() is modal, so
// the test's own code can't go on until the dialog closes.
struct Step {
  std::function<void()> Run;
  bool Done = false;
  static void Hook(void* Data) {
    auto* s = static_cast<Step*>(Data);
    if (!s->Done && ShownDialog()) {
      // Set before Run(), which pumps messages itself: a nested call of the hook must not start
      // the action again.
      s->Done = true;
      s->Run();
    }
    // The empty message ends the wait, so the loop comes round to the hook again even without
    // input.
    PostThreadMessage(GetCurrentThreadId(), WM_NULL, 0, 0);
  }
};

TEST(X11FileDialog, ATransientTopLevelOfItsOwnerThatTakesAClickAndEnter) {
  ASSERT_STREQ(orbit::display::Current()->Name(), "x11");
  if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
  TDispMetrics().SetPPI(96);
  UpdateDesktopWorkArea();
  char t[] = "/tmp/orbit-x11-filedlg-XXXXXX";
  const std::string dir = mkdtemp(t);
  for (const char* f : {"kick.wav", "take.wav"}) std::ofstream(dir + "/" + f) << "x";

  auto* owner = new TForm(nullptr);
  owner->SetBorderStyle(bsNone);
  owner->SetBounds(20, 20, 240, 160);
  Presses presses;
  owner->OnMouseDown = TMouseEvent(&presses, &Presses::Down);
  owner->Show();
  ASSERT_TRUE(x11test::PumpUntil([&] { return Native(owner) && x11test::Viewable(Native(owner)); }));
  // The owner has to be active before the dialog opens, so that the later checks start from a
  // settled state.
  ASSERT_TRUE(x11test::PumpUntil([&] { return GetActiveWindow() == owner->Handle(); }));

  SetFileDialogPresenter(PresentFileDialog);
  TFavOpenDialog d(nullptr);
  d.Filter = "Wave (*.wav)|*.wav";
  d.InitialDir = dir;
  unsigned long transientFor = 0;
  // -1 tells an action that never got to the click from one that counted no presses.
  int ownerPressesDuring = -1;
  Step step{[&] {
    TFileDialogForm* f = ShownDialog();
    // A failed ASSERT leaves only this lambda; transientFor then stays 0 and the checks after
    // Execute() fail too.
    ASSERT_TRUE(x11test::PumpUntil([&] { return Native(f) && x11test::Viewable(Native(f)); }));
    transientFor = x11test::TransientFor(Native(f));
    ClickAt(owner->ClientToScreen(TPoint{20, 20}));
    // Read right after the click on the owner, before the dialog gets input of its own.
    ownerPressesDuring = presses.Count;
    const Integer row = 1;  // kick.wav, take.wav
    const Integer rh = f->List->RowHeight();
    // Aims at the middle of the row: with a row height of 20, y is 20 + 10 + 1 = 31, inside row
    // 1's 20 to 39.
    ClickAt(f->List->ClientToScreen(TPoint{f->List->Width() / 2, row * rh + rh / 2 + 1}));
    EXPECT_TRUE(x11test::PumpUntil([&] { return f->RowSelected(row); }));
    x11test::FakeKey(XK_Return, true);
    x11test::FakeKey(XK_Return, false);
    x11test::PumpUntil([&] { return f->Run().Finished(); });
  }};
  void (*prevHook)(void*) = nullptr;
  void* prevData = nullptr;
  // The hook in place is kept and put back after Execute(), since step is a local and must not be
  // called once the test has ended.
  GetWaitHook(&prevHook, &prevData);
  SetWaitHook(&Step::Hook, &step);
  const bool accepted = d.Execute();
  SetWaitHook(prevHook, prevData);
  SetFileDialogPresenter(nullptr);
  EXPECT_TRUE(step.Done);
  EXPECT_TRUE(accepted);
  EXPECT_EQ(d.FileName, dir + "/take.wav");
  EXPECT_EQ(transientFor, Native(owner)) << "the dialog is transient for its owner";
  EXPECT_EQ(ownerPressesDuring, 0) << "the owner takes no input while the dialog is open";
  // The owner, blocked during the dialog, must take input again afterwards.
  EXPECT_TRUE(IsWindowEnabled(owner->Handle()));
  delete owner;
  x11test::Sync();
  std::filesystem::remove_all(dir);
  FreeScratchDIBs();
}

}  // namespace
