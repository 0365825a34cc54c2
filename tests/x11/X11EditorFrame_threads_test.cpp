// The envelope editor frame in a form on the X server shows what the
// composition routine composes (the fonts start their cache thread).
#include <gtest/gtest.h>

#include "display/Display.h"
#include "editor/MERes.h"
#include "editor/MEnvEditorFrame.h"
#include "foundation/SharedLibs.h"
#include "graphics/DIBmp.h"
#include "graphics/QuickFont.h"
#include "ui/QuickControls.h"
#include "ui/support/Rasteriser.h"
#include "vcl/Forms.h"
#include "x11/support/X11Test.h"

namespace {

TEST(X11EditorFrame, ServerShowsTheFrame) {
  ASSERT_STREQ(orbit::display::Current()->Name(), "x11");
  if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
  ASSERT_TRUE(HaveRasteriser());
  InitQuickFonts();
  TForm* Form = new TForm(nullptr);
  Form->SetBorderStyle(bsNone);
  Form->SetBounds(40, 40, 683, 131);
  auto* E = new TMEnvEditor(Form);
  E->SetParent(Form);
  SetPaintRoot(E, true);
  TMMap Map;
  E->SetEnvelope(&Map);
  E->SetLocator(3, 1, 0.5, 0.5, 0x00FF3030, 0);
  Form->Show();
  Application->ProcessMessages();
  x11test::Sync();
  const unsigned long Id = orbit::display::Current()->NativeWindow(Form->Handle());
  EXPECT_EQ(x11test::Differences(x11test::Xwd(Id), orbit::display::ComposeWindow(Form->Handle())), 0);
  delete Form;
  FreeMEResModule();
  FreeScratchDIBs();
}

}  // namespace
