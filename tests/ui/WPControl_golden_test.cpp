// Pictures of the vector form at 96 and 192 PPI: both styles focused and
// not, mid-hover over the size grip, the show highlight mid-sweep, and the
// caption bar in each style, with a labelled contact sheet.
#include <memory>
#include <string>
#include <vector>

#include "display/Headless.h"
#include "foundation/SharedLibs.h"
#include "graphics/QuickFont.h"
#include "ui/NewCaption.h"
#include "ui/QuickDispMetrics.h"
#include "ui/WPControl.h"
#include "ui/support/Golden.h"
#include "ui/support/Rasteriser.h"
#include "ui/support/UiTestEnv.h"
#include "vcl/Forms.h"
#include "win/WinClock.h"

namespace {

// Builds a fresh form for each entry of a table of looks, forces its animation factors to fixed
// values, paints it into a surface and compares that with a stored picture named after the look
// and the PPI. The fixture sets state that outlives a test: the virtual clock, the screen, the
// animation switch and the DLL folder. Showing must come before the factors are written, and the
// factors before the painting. The surfaces are kept past their forms, because the contact sheet
// at the end draws from them.
class VectorFormPictures : public ::testing::TestWithParam<Integer> {
 protected:
  void SetUp() override {
    // A find result other than 0 means the folder does not begin with the build's binary
    // directory, so it is replaced; a folder already below that directory is kept.
    if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
    ASSERT_TRUE(HaveRasteriser());
    orbit::SetVirtualClock(true);
    SetHeadlessScreen(1600, 1200, 96);
    UpdateDesktopWorkArea();
    FancyAnimations = 0;
  }
  void TearDown() override {
    TDispMetrics().SetPPI(96);  // SetPPI moves the shared drag threshold
    FancyAnimations = 1;
    orbit::SetVirtualClock(false);
    FreeScratchDIBs();
  }
};

TEST_P(VectorFormPictures, FramesAndCaptions) {
  const Integer ppi = GetParam();
  // Integer division: 96 gives 1 and 192 gives 2. A PPI of 144 would also give 1 and leave the
  // geometry at its 96 PPI size, so new parameters should be multiples of 96.
  const Integer k = ppi / 96;
  // The forms and bars receive this object's address, so it is declared outside the loop and
  // outlives them.
  TDispMetrics metrics;
  metrics.SetPPI(ppi, ppi);
  // Owns the surfaces that the cells point to. Growing the vector moves the unique_ptrs but not
  // the surfaces, so the pointers in the cells stay valid.
  std::vector<std::unique_ptr<TDIB>> pics;
  std::vector<TContactCell> cells;

  struct TLook {
    const char* Name;
    TVectorFormStyle Style;
    bool Sizable;  // a 6-pixel sizing border, so the grip shows
    Single Focus, Hover, Show;
    Integer Zone;
    Integer Caption;  // -1 none, else the caption style
  };
  // Read "hover-grip" as: sober, sizable, fully focused, half hovered, fully shown, zone 8, no
  // caption bar.
  const TLook looks[] = {
      {"sober-focused", fsSober, false, 1, 0, 1, 0, -1},
      {"sober-unfocused", fsSober, false, 0, 0, 1, 0, -1},
      {"flat-focused", fsFlat, false, 1, 0, 1, 0, -1},
      {"flat-unfocused", fsFlat, false, 0, 0, 1, 0, -1},
      {"grip", fsSober, true, 1, 0, 1, 0, -1},
      {"hover-grip", fsSober, true, 1, 0.5f, 1, 8, -1},
      {"hover-left", fsSober, true, 1, 1, 1, 1, -1},
      {"sweep-quarter", fsSober, true, 1, 0, 0.25f, 0, -1},
      {"sweep-half", fsSober, true, 1, 0, 0.5f, 0, -1},
      {"caption-normal", fsSober, false, 1, 0, 1, 0, CS_Normal},
      {"caption-normal-inactive", fsSober, false, 0, 0, 1, 0, CS_Normal},
      {"caption-sober", fsSober, false, 1, 0, 1, 0, CS_Sober},
      {"caption-sober-inactive", fsSober, false, 0, 0, 1, 0, CS_Sober},
      {"caption-sober-alt", fsFlat, false, 1, 0, 1, 0, CS_SoberAlt},
      {"caption-owner-draw", fsFlat, false, 1, 0, 1, 0, CS_OwnerDraw},
  };
  for (const TLook& l : looks) {
    auto* f = new TVectorForm(nullptr);
    f->SetBorderStyle(bsNone);
    SetDispMetricsTree(f, &metrics);
    f->SetColor(0x3B3731);
    f->Style = l.Style;
    f->SetBounds(40, 40, 160 * k, 100 * k);
    f->SetCaption("Dialog");
    if (l.Caption >= 0) {
      auto* bar = new TNewCaption(f);
      SetDispMetricsTree(bar, &metrics);
      bar->SetParent(f);
      bar->SetHeight(20 * k);
      bar->SetTextLeft(6 * k);
      bar->SetActiveColor(0x6A4A2A);
      bar->SetInactiveColor(0x4A4440);
      bar->SetTextActiveColor(0xF0ECE8);
      bar->SetTextInactiveColor(0x9A948E);
      const Integer preset = FindPreset("P_TitleBar");
      // With no such preset, or a null one, the bar keeps its own font; the size below is set
      // either way, 9 at 96 PPI and 18 at 192.
      if (preset >= 0)
        if (TQuickFont* p = GetPreset(preset)) bar->QuickFont()->AssignFont(p);
      bar->QuickFont()->SetSize(9.0f * k);
      bar->SetStyle((TNewCaptionStyle)l.Caption);
      bar->SetTextActiveColor(0xF0ECE8);
    }
    if (l.Style == fsFlat) f->ApplyStyleMetrics(fsFlat);
    if (l.Sizable) {
      f->ResetMinMax();
      f->SetWindowBorder(TRect{6 * k, 6 * k, 6 * k, 6 * k});
      // Set again after the limits and the border have changed, so that the outer size ends at 160
      // x 100 times k, as for the other looks.
      f->SetBounds(40, 40, 160 * k, 100 * k);
    }
    ShowNoActivate(f);
    orbit::headless::ProcessMessages();
    // Written after the form is shown and its messages are handled, so that nothing done while
    // showing it replaces these values.
    f->FocusFactor = l.Focus;
    f->HoverFactor = l.Hover;
    f->ActiveZone = l.Zone;
    f->ShowProgress = l.Show;
    f->FocusChanged();
    orbit::headless::ProcessMessages();
    auto pic = std::make_unique<TDIB>(f->Width(), f->Height(), 32, false);
    PaintWinControlToDIB(f, pic.get(), 0, 0);
    EXPECT_TRUE(MatchesGolden(*pic, "vectorform", std::string(l.Name) + "-" + std::to_string(ppi)));
    // The pointer is taken before the move below, which leaves pic null.
    cells.push_back({l.Name, pic.get()});
    pics.push_back(std::move(pic));
    delete f;
    orbit::headless::ProcessMessages();
  }
  SaveContactSheet("vectorform", "sheet-" + std::to_string(ppi), cells, 4);
}

INSTANTIATE_TEST_SUITE_P(Ppi, VectorFormPictures, ::testing::Values(96, 192));

}  // namespace
