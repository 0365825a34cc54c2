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
