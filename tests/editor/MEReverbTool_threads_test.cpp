// The blur and reverb dialogs as painted, with the data folder the build
// made; the reverb's impulse editor draws its spectrum on the thread bank.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editor/MEBlurTool.h"
#include "editor/MEReverbTool.h"
#include "editor/METoolLauncher.h"
#include "platform/support/Watchdog.h"
#include "support/AudioToolDialog.h"
#include "ui/support/DialogDriver.h"
#include "ui/support/Golden.h"
#include "ui/support/Rasteriser.h"

namespace {
struct AudioToolPictures : AudioToolDialog {
  void TearDown() override {
    // The remembered path points into the build's data folder and would otherwise carry over to
    // later tests.
    MEReverbLastImpulse().clear();
    AudioToolDialog::TearDown();
  }
};
}  // namespace

TEST_F(AudioToolPictures, BlurAndReverb) {
  ASSERT_TRUE(HaveRasteriser());
  Watchdog Dog("audio tool pictures");
  SetEditorDataFolder(ORBIT_BIN_DIR "/Data");
  // Makes the reverb open on the default impulse, so the picture does not depend on earlier tests.
  MEReverbLastImpulse().clear();
  if (TMMap* Impulse = MEBlurImpulse()) {
    // The blur map is reloaded for the same reason; the guard above skips this when there is no
    // map.
    ASSERT_EQ(Impulse->LoadOrSaveFile(ORBIT_BIN_DIR "/Data/Maps/Blur - Default.fnv", false), esOk);
  }
  Attach(Noise(2, 44100, 14));
  Select(10000, 30000);
  RegisterMEToolOpeners();
  std::vector<std::unique_ptr<TDIB>> Pics;
  std::vector<TContactCell> Cells;
  for (const char* Class : {MEBlurToolClass, MEReverbToolClass}) {
    Drive = [&](TMEBaseModalForm* Form) {
      auto Pic = PictureOfShownForm(Form);
      EXPECT_TRUE(MatchesGolden(*Pic, "audiotools", Form->GetName()));
      // The cell holds a bare pointer. Moving the unique_ptr into Pics leaves the bitmap where it
      // is, so the pointer stays valid until the sheet is saved.
      Cells.push_back({Form->GetName(), Pic.get()});
      Pics.push_back(std::move(Pic));
      return Integer(mrCancel);
    };
    OpenMETool(Class, E);
  }
  SaveContactSheet("audiotools", "filter-sheet", Cells, 2);
}
