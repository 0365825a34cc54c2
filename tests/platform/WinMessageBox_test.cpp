// The system's message boxes show the application's (which writes to the
// error output) and are found by name in "user32.dll".
#include <gtest/gtest.h>

#include "vcl/Forms.h"
#include "win/WinMessageBox.h"
#include "win/Windows.h"

namespace {

// Runs the narrow and wide forms through one table of captureless lambdas. The wide texts start as
// UTF-16 and must come out as the same bytes as the narrow ones, which is why the text holds an é.
// The address found by name must be the function that a direct call uses.
TEST(WinMessageBox, TheFourFormsShowTheApplicationsBox) {
  struct Case {
    const char* name;
    int (*show)(UINT type);
    void* proc;
  } cases[] = {
      {"MessageBoxA", [](UINT t) { return MessageBoxA(nullptr, "Text é", "Caption", t); },
       reinterpret_cast<void*>(&MessageBoxA)},
      {"MessageBoxW", [](UINT t) { return MessageBoxW(nullptr, u"Text é", u"Caption", t); },
       reinterpret_cast<void*>(&MessageBoxW)},
      {"MessageBoxExA", [](UINT t) { return MessageBoxExA(nullptr, "Text é", "Caption", t, 0); },
       reinterpret_cast<void*>(&MessageBoxExA)},
      {"MessageBoxExW", [](UINT t) { return MessageBoxExW(nullptr, u"Text é", u"Caption", t, 0); },
       reinterpret_cast<void*>(&MessageBoxExW)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.show(MB_YESNO), IDYES);  // the flags reach the box
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Caption: Text é\n");
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(GetModuleHandle("user32.dll"), c.name)), c.proc);
  }
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(GetModuleHandle("kernel32.dll"), "SetErrorMode")),
            reinterpret_cast<void*>(&SetErrorMode));
}

// A route that shows nothing and returns a number outside the standard button results, so 77 can
// only have come from here.
int Answer(const std::string&, const std::string&, UINT) { return 77; }

TEST(WinMessageBox, WithoutARouteNothingIsShown) {
  // The route is shared by the whole process. The call returns the one it replaces, which is kept
  // and put back at the end so that later boxes are shown again.
  const orbit::win::MessageBoxRoute application = orbit::win::SetMessageBoxRoute(nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBoxA(nullptr, "Text", "Caption", MB_OK), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  orbit::win::SetMessageBoxRoute(&Answer);
  EXPECT_EQ(MessageBoxW(nullptr, nullptr, nullptr, MB_OK), 77);  // no texts: empty ones
  orbit::win::SetMessageBoxRoute(application);
}

}  // namespace
