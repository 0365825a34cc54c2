// The screen as the server describes it, and running without a server.
#include <gtest/gtest.h>

#include <string>

#include "display/Display.h"
#include "x11/support/X11Test.h"
#include "win/Windows.h"

namespace {
// Checks the monitor size, metrics and pixels per inch that the layer takes from the X server,
// then starts the host program with a display that cannot be opened. The resolution is changed
// through xrdb while the test runs, so each value is awaited by pumping.
TEST(X11Screen, MonitorsAndPixelsPerInch) {
  ASSERT_STREQ(orbit::display::Current()->Name(), "x11");
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  ASSERT_TRUE(GetMonitorInfo(MonitorFromPoint(POINT{10, 10}, MONITOR_DEFAULTTOPRIMARY), &mi));
  EXPECT_EQ(mi.rcMonitor.right, 1280);  // the test server's screen
  EXPECT_EQ(mi.rcMonitor.bottom, 1024);
  EXPECT_EQ(GetSystemMetrics(SM_DIGITIZER), 0);
  EXPECT_GT(GetSystemMetrics(SM_CXCURSOR), 0);
  EXPECT_GT(GetDeviceCaps(nullptr, VREFRESH), 1);
  // Text that is no number and negative values fall back to 96, and 120.4 becomes 120. Each case
  // expects another value than the one before it, so a change that never arrives cannot pass.
  struct Case {
    const char* resource;
    int ppi;
  } cases[] = {{"Xft.dpi: 144", 144}, {"Xft.dpi: nonsense", 96}, {"Xft.dpi: 120.4", 120}, {"Xft.dpi: -5", 96}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resource);
    x11test::Shell(std::string("echo '") + c.resource + "' | xrdb -merge");
    EXPECT_TRUE(x11test::PumpUntil([&] { return GetDeviceCaps(nullptr, LOGPIXELSX) == c.ppi; }));
  }
  UINT x = 0, y = 0;
  HRESULT raw = GetDpiForMonitor(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), MDT_RAW_DPI, &x, &y);
  if (raw == S_OK) {
    EXPECT_GT(x, 0u);
  }  // from the screen's millimetre size, when the server knows it
}

TEST(X11Screen, NoServerMeansHeadlessWithOneMessage) {
  // The order of the redirections matters: stderr goes to the captured output first, then stdout
  // alone is thrown away.
  std::string err = x11test::Shell(std::string("printf 'create\\ninfo\\ndestroy\\n' | ORBIT_DISPLAY= DISPLAY=:65000 '") +
                                   ORBIT_BIN_DIR + "/orbit-host' --script - 2>&1 >/dev/null");
  size_t first = err.find("cannot open X display");
  EXPECT_NE(first, std::string::npos) << err;
  EXPECT_EQ(err.find("cannot open X display", first + 1), std::string::npos) << err;
  EXPECT_NE(err.find("headless"), std::string::npos);
}
}  // namespace
