// Display metrics of the toolkit: the PPI flags and the drag threshold.
#include <gtest/gtest.h>
#include "ui/QuickDispMetrics.h"

#include "foundation/AnimTimerClient.h"
#include "ui/support/UiTestEnv.h"
#include "ui/CommonQuickControls.h"
#include "vcl/Registry.h"

TEST(DispMetrics, At96) {
  TDispMetrics m;
  EXPECT_EQ(m.PPI, 96);
  EXPECT_EQ(m.LineWidth, 1);
  EXPECT_EQ(DragThreshold, 2);
}

TEST(DispMetrics, PPIFlagsAndDragThreshold) {
  TDispMetrics m;
  m.SetPPI(144, 150);
  EXPECT_EQ(m.LineScale, 1.5f);
  EXPECT_EQ(DragThreshold, 3);
  DispMetricsPPIFlags = 0;
  m.SetPPI(144);
  EXPECT_EQ(m.LineScale, 1.0f);
  EXPECT_EQ(m.LineWidth, 1);
  EXPECT_EQ(m.ScaleFactor, 1.5f);
  DispMetricsPPIFlags = 1;
  m.SetPPI(96);
  EXPECT_EQ(DragThreshold, 2);
}

// The global metrics from the screen and the shared settings. The objects
// are created once per process, so one test walks the whole sequence.
TEST(DispMetrics, GlobalsFromScreenAndSettings) {
  TestRegistry reg;
  EXPECT_EQ(GetMainDispMetricsBase(), nullptr);
  SetHeadlessScreen(1920, 1080, 96, 0);
  CreateDispMetrics();
  ASSERT_NE(MainDispMetrics, nullptr);
  EXPECT_EQ(GetMainDispMetricsBase(), MainDispMetrics);
  EXPECT_EQ(GetDispMetrics96(), DispMetrics96);
  EXPECT_EQ(MonitorTruePPI, 0);

  struct Row {
    int Height, Dpi, RawDpi, MainPPI;  // MainPPI: "Main PPI" stored, 0 none
    int Main, Popup, Rounded, True;
    bool Clipped;
  } rows[] = {
      {1080, 96, 0, 0, 96, 96, 96, 96, false},
      {1080, 144, 0, 0, 144, 144, 192, 144, false},
      {768, 192, 0, 0, 144, 144, 192, 144, true},
      {768, 96, 0, 192, 144, 144, 192, 144, true},  // a stored value is clipped too
      {1080, 144, 120, 0, 144, 144, 192, 120, false},
  };
  for (const Row& r : rows) {
    TestRegistry rowReg;
    if (r.MainPPI) rowReg.SetShared("Main PPI", r.MainPPI);
    SetHeadlessScreen(r.Height * 16 / 9, r.Height, r.Dpi, r.RawDpi);
    DispMetricsClipMessage.clear();
    // The monitor's raw PPI is read once at creation; the rows set it as
    // that read would.
    MonitorTruePPI = r.RawDpi;
    ReadDispMetricsSettings();
    EXPECT_EQ(MainDispMetrics->PPI, r.Main) << r.Dpi;
    EXPECT_EQ(PopupDispMetrics->PPI, r.Popup) << r.Dpi;
    EXPECT_EQ(ToolbarDispMetrics->PPI, r.Main) << r.Dpi;
    EXPECT_EQ(RoundedDispMetrics->PPI, r.Rounded) << r.Dpi;
    EXPECT_EQ(MainDispMetrics->TruePPI, r.True) << r.Dpi;
    EXPECT_EQ(DispMetrics96->PPI, 96);
    EXPECT_EQ(DispMetricsClipMessage.empty(), !r.Clipped) << r.Dpi;
  }

  {
    // Rounding of the rounded metrics, the other stored values and a value
    // of the wrong type, which reads as absent.
    TestRegistry rowReg;
    SetHeadlessScreen(1920, 1080, 96, 0);
    rowReg.SetShared("Main PPI", 143);
    rowReg.SetShared("Popups PPI", 120);
    rowReg.SetShared("Smoothing factor", 0);
    rowReg.SetShared("Fancy animations", 3);
    rowReg.SetShared("Menu transparency", 0);
    TRegistry r;
    ASSERT_TRUE(r.OpenKey(SharedGeneralKey, true));
    r.WriteString("PPI flags", "many");
    ReadDispMetricsSettings();
    EXPECT_EQ(MainDispMetrics->ScaleFactor, 1.5f);
    EXPECT_EQ(RoundedDispMetrics->PPI, 96);
    EXPECT_EQ(PopupDispMetrics->PPI, 120);
    EXPECT_EQ(DispMetricsPPIFlags, 1);
    EXPECT_EQ(AnimSmoothing, 1.0f);
    EXPECT_EQ(FancyAnimations, 3);
    EXPECT_FALSE(MenuTransparency);
  }
  SetSmoothingFactor(128);
  SetFancyAnimations(2);
  SetMenuTransparency(true);

  FreeDispMetrics();
  EXPECT_EQ(MainDispMetrics, nullptr);
  EXPECT_EQ(GetMainDispMetricsBase(), nullptr);
  EXPECT_NE(GetDispMetrics96(), nullptr);
}
