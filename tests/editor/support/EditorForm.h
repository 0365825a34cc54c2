// The editor frame in a borderless test form, painted headless.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "display/Headless.h"
#include "editor/MERes.h"
#include "editor/MEnvEditorFrame.h"
#include "foundation/SharedLibs.h"
#include "graphics/QuickFont.h"
#include "ui/QuickControls.h"
#include "ui/support/Rasteriser.h"
#include "vcl/Forms.h"
#include "win/WinClock.h"

// Shows an editor frame on a simulated 800 x 600 monitor with a virtual clock, and renders
// controls into images for tests to inspect. The monitor and clock are set before the form exists,
// and the form owns the frame, so deleting the form frees both.
struct EditorForm : ::testing::Test {
  TForm* Form = nullptr;
  TMEnvEditor* E = nullptr;
  void SetUp() override {
    if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
    ASSERT_TRUE(HaveRasteriser());
    InitQuickFonts();
    orbit::SetMonitors({orbit::MonitorConfig{RECT{0, 0, 800, 600}, RECT{0, 0, 800, 600}, 96}});
    orbit::SetVirtualClock(true);
    Form = new TForm(nullptr);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 683, 131);
    E = new TMEnvEditor(Form);
    E->SetParent(Form);
    SetPaintRoot(E, true);
    Form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    delete Form;
    FreeMEResModule();
    orbit::SetVirtualClock(false);
    FreeScratchDIBs();
  }
  // Queued messages are handled before painting, so the picture shows their effects. The image
  // starts opaque black and takes the control's current size; the caller owns it.
  std::unique_ptr<TDIB> Shoot(TControl* C) {
    std::unique_ptr<TDIB> D(TDIB::CreateSized(C->Width(), C->Height(), 32, false));
    D->FillRect(TRect{0, 0, C->Width(), C->Height()}, 0xFF000000, 256);
    Application->ProcessMessages();
    PaintWinControlToDIB(C, D.get(), 0, 0);
    return D;
  }
};
