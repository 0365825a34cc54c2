// The toolkit's start-up at the library's first instance: the settings are
// read before the cursor set is built, the program cursors are registered
// and the busy cursor shows the ring from fancy-animation level 3.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

#include "display/Headless.h"
#include "foundation/SharedLibs.h"
#include "foundation/WinTools.h"
#include "platform/support/Watchdog.h"
#include "plugin/VP_PlugBase.h"
#include "support/FakeHost.h"
#include "ui/GenericAnim.h"
#include "ui/QuickCursors.h"
#include "ui/QuickDispMetrics.h"
#include "ui/TouchTools.h"
#include "vcl/Forms.h"
#include "vcl/Registry.h"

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

}  // namespace
