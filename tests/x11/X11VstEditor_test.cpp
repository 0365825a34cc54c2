// A real VST 2 plug-in's editor on the X server: a Linux editor takes the X
// window id of a shown top-level window of the layer and makes its own
// child window in it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <chrono>
#include <thread>

#include "display/Display.h"
#include "hosting/VSTPlug.h"
#include "win/Windows.h"
#include "x11/support/Reverb.h"
#include "x11/support/X11Test.h"

namespace {

// A viewable child of Parent of the given size; 0 when there is none.
Window ViewableChild(Window Parent, int Width, int Height) {
  Display* d = x11test::Dpy();
  Window root, parent, *children = nullptr;
  unsigned n = 0;
  Window found = 0;
  if (!XQueryTree(d, Parent, &root, &parent, &children, &n)) return 0;
  for (unsigned i = 0; i < n && !found; ++i) {
    XWindowAttributes a;
    // Size and map state together pick out the editor's own window; one that is still unmapped or
    // of another size does not count, and the caller polls again.
    if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable && a.width == Width &&
        a.height == Height)
      found = children[i];
  }
  if (children) XFree(children);
  return found;
}

TEST(X11VstEditor, OpensInATopLevelWindow) {
  if (access(x11test::kReverb, R_OK) != 0) GTEST_SKIP() << "dragonfly-reverb-vst is not installed";
  ASSERT_STREQ(orbit::display::Current()->Name(), "x11");
  auto plugin = x11test::OpenReverb();
  ASSERT_TRUE(plugin->Opened);
  ASSERT_TRUE(plugin->Effect->flags & effFlagsHasEditor);
  ERect* rect = nullptr;
  // The plug-in stores the address of a rectangle it owns, so the test only reads it and frees
  // nothing.
  plugin->EffectDispatch(effEditGetRect, 0, 0, &rect);
  ASSERT_NE(rect, nullptr);
  const int width = rect->right - rect->left, height = rect->bottom - rect->top;
  ASSERT_GT(width, 0);
  ASSERT_GT(height, 0);

  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "X11VstHost";
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  RegisterClass(&wc);
  HWND top = CreateWindowEx(0, "X11VstHost", "editor", WS_POPUP, 20, 20, width, height, nullptr, nullptr, nullptr,
                            nullptr);
  ShowWindow(top, SW_SHOW);
  const unsigned long xid = orbit::display::Current()->NativeWindow(top);
  ASSERT_NE(xid, 0u);
  // The window's creation and mapping are flushed to the server before the plug-in names this id
  // as the parent of its own window.
  x11test::Sync();

  EXPECT_NE(plugin->EffectDispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(xid)), 0);
  Window child = 0;
  bool drawn = false;
  // The predicate in the loop is never true, so PumpUntil simply pumps for its 20 ms; 100 rounds
  // give the editor at least two seconds to appear and draw.
  for (int i = 0; i < 100 && !drawn; ++i) {
    plugin->EffectDispatch(effEditIdle);
    x11test::PumpUntil([] { return false; }, 20);
    child = ViewableChild(xid, width, height);
    if (!child) continue;
    const orbit::display::Image img = x11test::Xwd(child);
    // One pixel that differs from the first in its low 24 bits is enough; an empty image skips the
    // loop and leaves drawn false.
    for (uint32_t p : img.pixels)
      if ((p & 0xFFFFFF) != (img.pixels[0] & 0xFFFFFF)) drawn = true;
  }
  EXPECT_NE(child, 0u);
  EXPECT_TRUE(drawn);
  x11test::KeepLibrariesLoaded();
  // The editor closes first and its parent goes last, since destroying an X window destroys the
  // children in it too.
  plugin->EffectDispatch(effEditClose);
  plugin.reset();
  DestroyWindow(top);
}

}  // namespace
