// A real VST 2 plug-in's editor opened through TVSTPluginEditor in a shown
// form: the plug-in makes its window inside the X window the display gives
// the editor's panel, and nothing of it stays after closing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "display/Display.h"
#include "graphics/DIBmp.h"
#include "hosting/VSTPlug_Editor.h"
#include "vcl/Forms.h"
#include "win/Windows.h"
#include "x11/support/Reverb.h"
#include "x11/support/X11Test.h"

namespace {

bool OneColour(const orbit::display::Image& Img) {
  // An image without pixels counts as one colour and pixels[0] is not read, which is why the
  // polling code below tests for empty separately.
  for (uint32_t p : Img.pixels)
    if ((p & 0xFFFFFF) != (Img.pixels[0] & 0xFFFFFF)) return false;
  return true;
}

TEST(X11VstPluginEditor, TheReverbOpensInThePanelsXWindowAndLeavesNothingWhenClosed) {
  if (access(x11test::kReverb, R_OK) != 0) GTEST_SKIP() << "dragonfly-reverb-vst is not installed";
  ASSERT_STREQ(orbit::display::Current()->Name(), "x11");
  auto plugin = x11test::OpenReverb();
  ASSERT_TRUE(plugin->Opened);
  ASSERT_EQ(plugin->Editors.size(), 1u);
  auto* editor = dynamic_cast<TVSTPluginEditor*>(plugin->Editors[0]);
  ASSERT_NE(editor, nullptr);
  editor->ReadRect();
  const Integer width = editor->Width, height = editor->Height;
  ASSERT_GT(width, 0);
  ASSERT_GT(height, 0);

  auto form = std::make_unique<TForm>(nullptr);
  form->SetBorderStyle(bsNone);
  // The extra 40 by 60 leaves room around a panel placed at 10, 20: 30 pixels on its right and 40
  // below it.
  form->SetBounds(30, 40, width + 40, height + 60);
  form->Show();
  x11test::Sync();
  const unsigned long top = orbit::display::Current()->NativeWindow(form->Handle());
  ASSERT_NE(top, 0u);

  editor->Open(nullptr, form->Handle(), 10, 20, 0);
  ASSERT_TRUE(editor->Opened);
  ASSERT_NE(editor->Panel, nullptr);
  EXPECT_EQ(editor->Panel->Width(), width);
  EXPECT_EQ(editor->Panel->Height(), height);
  const unsigned long panel = orbit::display::Current()->NativeChildWindow(editor->Panel->Handle());
  ASSERT_NE(panel, 0u);
  // The comparison is with the whole list, so a second X child of the form would fail here as well
  // as a missing panel.
  EXPECT_EQ(x11test::ChildWindows(top), std::vector<unsigned long>{panel});
  // The panel's place is computed independently from the form's client origin; a borderless form
  // at 30, 40 would put it at 40, 60.
  POINT at{10, 20};
  ClientToScreen(form->Handle(), &at);
  const RECT placed = x11test::ScreenRectOf(panel);
  EXPECT_EQ(placed.left, at.x);
  EXPECT_EQ(placed.top, at.y);
  EXPECT_EQ(placed.right - placed.left, width);
  EXPECT_EQ(placed.bottom - placed.top, height);

  // The plug-in's window: inside the panel's, viewable, and drawn.
  unsigned long own = 0;
  orbit::display::Image shot;
  // The result is not checked here: the expectations after the call show which condition was not
  // met. Each round gives the plug-in its idle time first, because its window may appear and be
  // drawn only over several rounds.
  x11test::PumpUntil(
      [&] {
        plugin->Idle();
        const std::vector<unsigned long> inside = x11test::ChildWindows(panel);
        // ChildWindows lists bottom to top, so back() is the uppermost child; own is set anew each
        // round and returns to 0 if the window vanishes.
        own = inside.empty() ? 0 : inside.back();
        if (!own || !x11test::Viewable(own)) return false;
        // The picture is of the panel, not of the plug-in's window, so its size can be compared
        // with the editor's below.
        shot = x11test::Xwd(panel);
        return !shot.pixels.empty() && !OneColour(shot);
      },
      10000);
  ASSERT_NE(own, 0u);
  EXPECT_TRUE(x11test::Viewable(own));
  const RECT inner = x11test::ScreenRectOf(own);
  EXPECT_GE(inner.left, placed.left);
  EXPECT_GE(inner.top, placed.top);
  EXPECT_LE(inner.right, placed.right);
  EXPECT_LE(inner.bottom, placed.bottom);
  EXPECT_EQ(shot.width, width);
  EXPECT_EQ(shot.height, height);
  EXPECT_FALSE(OneColour(shot));
  std::filesystem::create_directories(ORBIT_GOLDEN_OUT_DIR "/x11");
  orbit::display::SavePng(shot, ORBIT_GOLDEN_OUT_DIR "/x11/VstPluginEditor.png");

  // This has to come before Close and reset: a library that is already unloaded can no longer be
  // given a reference.
  x11test::KeepLibrariesLoaded();
  editor->Close();
  x11test::Sync();
  EXPECT_FALSE(editor->Opened);
  EXPECT_EQ(editor->Panel, nullptr);
  // The panel was the form's single X child, so an empty list means that closing removed it from
  // the server and not just from the editor.
  EXPECT_TRUE(x11test::ChildWindows(top).empty());
  plugin.reset();
  form.reset();
  x11test::Sync();
  FreeScratchDIBs();
}

}  // namespace
