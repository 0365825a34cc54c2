// The editor's snapshot (request 35) written by orbit-host's script mode,
// against the reviewed picture of the same state.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "graphics/DIBmp.h"
#include "ui/support/Golden.h"

TEST(HostScript, EditorSnapshotMatchesTheReviewedPicture) {
  char dir[] = "/tmp/orbit-host-snapshotXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string d = dir;
  // Settled outputs a little off their targets, the sliders' display
  // smoothing at rest.
  std::ofstream(d + "/s.script") << "create\nshow\nparam 0 45000 0x11\nparam 1 20000 0x11\nparam 2 40000 0x11\n"
                                    "tick 3\nwait 1000\nsnapshot "
                                 << d << "/editor.png\n";
  const std::string cmd = "cd '" + d + "' && '" ORBIT_BIN_DIR "/orbit-host' --headless --virtual-clock --quiet-locks "
                          "--script '" + d + "/s.script' >/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  TDIB pic;
  pic.LoadPNGFile(d + "/editor.png");
  ASSERT_EQ(pic.Width, 425);
  ASSERT_EQ(pic.Height, 417);
  EXPECT_TRUE(MatchesGolden(pic, "SynthForm", "editor-96"));
  std::system(("rm -rf '" + d + "'").c_str());
}

// The host window takes the editor's size when it is shown: its screenshot
// holds the whole editor, pixel for pixel as the editor's snapshot.
TEST(HostScript, ScreenshotHoldsTheWholeEditor) {
  const struct {
    int Dpi, Width, Height;
  } kCases[] = {{96, 425, 417}, {192, 850, 834}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Dpi);
    char dir[] = "/tmp/orbit-host-screenshotXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string d = dir;
    std::ofstream(d + "/s.script") << "create\nshow\nwait 1000\nscreenshot " << d << "/screen.png\nsnapshot " << d
                                   << "/editor.png\n";
    const std::string cmd = "cd '" + d + "' && '" ORBIT_BIN_DIR "/orbit-host' --headless --virtual-clock --quiet-locks "
                            "--dpi " + std::to_string(c.Dpi) + " --script '" + d + "/s.script' >/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    TDIB screen, editor;
    screen.LoadPNGFile(d + "/screen.png");
    editor.LoadPNGFile(d + "/editor.png");
    EXPECT_EQ(screen.Width, c.Width);
    EXPECT_EQ(screen.Height, c.Height);
    ASSERT_EQ(editor.Width, screen.Width);
    ASSERT_EQ(editor.Height, screen.Height);
    int differ = 0;
    for (int y = 0; y < screen.Height; ++y)
      for (int x = 0; x < screen.Width; ++x)
        differ += (screen.ReadPixel(x, y) & 0xFFFFFF) != (editor.ReadPixel(x, y) & 0xFFFFFF);
    EXPECT_EQ(differ, 0);
    std::system(("rm -rf '" + d + "'").c_str());
  }
}
