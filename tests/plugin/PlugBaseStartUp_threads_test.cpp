// The toolkit's start-up at the library's first instance: the settings are
// read before the cursor set is built, the program cursors are registered
// and the busy cursor shows the ring from fancy-animation level 3.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

#include "display/Headless.h"
#include "graphics/DIBmp.h"
#include "foundation/SharedLibs.h"
#include "foundation/WinTools.h"
#include "platform/support/Watchdog.h"
#include "plugin/VP_PlugBase.h"
#include "support/FakeHost.h"
#include "ui/GenericAnim.h"
#include "ui/QuickCursors.h"
#include "ui/QuickDispMetrics.h"
#include "ui/TouchTools.h"
#include "ui/ColorDialogForm.h"
#include "ui/FileDialogForm.h"
#include "vcl/Dialogs.h"
#include "vcl/Forms.h"
#include "vcl/Registry.h"
#include "win/WinMessages.h"

namespace {

TEST(PlugBaseStartUp, CursorsFollowTheSettingsAndTheBusyCursorShowsTheRing) {
  Watchdog dog("the toolkit's start-up");
  if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
  std::string dir = (std::filesystem::temp_directory_path() / "orbit-startup-XXXXXX").string();
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  setenv("ORBIT_REGISTRY_DIR", dir.c_str(), 1);
  {
    TRegistry r;
    ASSERT_TRUE(r.OpenKey(SharedGeneralKey, true));
    r.WriteInteger("Cursors PPI", 144);
    r.WriteInteger("Fancy animations", 3);
  }
  std::vector<std::pair<Integer, HCURSOR>> platform;
  for (const TProgramCursorGlyph& g : ProgramCursorGlyphs)
    if (g.Glyph) platform.emplace_back(g.Number, Screen->Cursors(g.Number));

  {
    FakeHost host;
    TVantelPlug* plug = CreatePlugInstance(&host, 1);
    ASSERT_NE(plug, nullptr);
    ASSERT_NE(MainDispMetrics, nullptr);
    EXPECT_EQ(CursorSize[0], 48);  // "Cursors PPI" was read before the first build
    EXPECT_EQ(CreateProgramCursorsHook, &CreateProgramCursors);
    for (const auto& [number, old] : platform) {
      EXPECT_NE(Screen->Cursors(number), nullptr) << number;
      EXPECT_NE(Screen->Cursors(number), old) << number;
    }
    const HCURSOR busyCursor = Screen->Cursors(213);
    ICONINFO busy{};
    ASSERT_TRUE(GetIconInfo(Screen->Cursors(213), &busy));
    BITMAP bm{};
    GetObject(busy.hbmColor, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth % 16, 0);
    EXPECT_GE(bm.bmWidth, 32);
    DeleteObject(busy.hbmColor);
    DeleteObject(busy.hbmMask);

    EXPECT_EQ(FancyAnimations, 3);
    BeginBusyCursor();
    EXPECT_NE(WaitAnimForm, nullptr);
    EXPECT_NE(FindAtom("Corvane waiting cursor animation"), 0);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
    EndBusyCursor();
    EXPECT_EQ(WaitAnimForm, nullptr);
    EXPECT_EQ(FindAtom("Corvane waiting cursor animation"), 0);
    plug->DestroyInstance();
    EXPECT_EQ(Screen->Cursors(213), busyCursor);  // the set lives as long as the library
  }
  orbit::headless::ProcessMessages();
  unsetenv("ORBIT_REGISTRY_DIR");
  std::filesystem::remove_all(dir);
}

// Cancels the first shown dialog form of type F through its Cancel button.
template <class F>
struct CancelShown {
  int Seen = 0;
  static void Hook(void* Data) {
    auto* c = static_cast<CancelShown*>(Data);
    for (Integer i = 0; i < Screen->FormCount(); ++i)
      if (auto* f = dynamic_cast<F*>(Screen->Forms(i)))
        if (f->Visible()) {
          ++c->Seen;
          f->CancelBtn->Click();
        }
    PostThreadMessage(GetCurrentThreadId(), WM_NULL, 0, 0);
  }
};

// Runs a dialog D; the forms F that showed (each cancelled).
template <class F, class D>
int FormsShownBy() {
  CancelShown<F> c;
  SetWaitHook(&CancelShown<F>::Hook, &c);
  D d(nullptr);
  EXPECT_FALSE(d.Execute());
  SetWaitHook(nullptr, nullptr);
  return c.Seen;
}

TEST(PlugBaseStartUp, TheToolkitPresentsTheFileAndColourDialogsAndARunHookStillWins) {
  Watchdog dog("the dialogs' presenters");
  if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
  FakeHost host;
  TVantelPlug* plug = CreatePlugInstance(&host, 1);
  ASSERT_NE(plug, nullptr);
  EXPECT_EQ((FormsShownBy<TFileDialogForm, TFileOpenDialog>()), 1);
  EXPECT_EQ((FormsShownBy<TColorDialogForm, TColorDialog>()), 1);
  // A test's run hook answers instead: no form shows.
  int answered = 0;
  SetDialogRunHook([&](TDialogRun& Run) {
    ++answered;
    Run.Cancel();
    return true;
  });
  EXPECT_EQ((FormsShownBy<TFileDialogForm, TFileOpenDialog>()), 0);
  SetDialogRunHook(nullptr);
  EXPECT_EQ(answered, 1);
  plug->DestroyInstance();
  orbit::headless::ProcessMessages();
  FreeScratchDIBs();  // the forms painted through the pool
}

}  // namespace
