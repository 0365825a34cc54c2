/*
 * Starts small probe scripts through ShellExecute to see which program runs and what arguments
 * reach it, then follows the caret through a display backend that records its moves. The program
 * to start is named by an environment variable, which EnvScope sets and later puts back. A started
 * script runs on its own, so the tests poll for the marker file it writes before they read it. The
 * caret test shares none of these helpers and works with two windows and the installed spy.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "display/Display.h"
#include "win/Windows.h"
#include "win/WinShell.h"

namespace {

std::string TempDir() {
  // mkdtemp replaces the X letters in place, so the name must be a writable array. A failure gives
  // an empty string, which callers can test for.
  char t[] = "/tmp/orbit-shell-XXXXXX";
  return mkdtemp(t) ? std::string(t) : std::string();
}

bool Exists(const std::string& P) {
  struct stat st;
  return stat(P.c_str(), &st) == 0;
}

// Sets one environment variable for the life of the object, or removes it when Value is null. Name
// is kept as a pointer, so the text must outlive the object; the callers pass literals.
class EnvScope {
 public:
  explicit EnvScope(const char* Value, const char* Name = "ORBIT_CHARMAP") : name_(Name) {
    // The old text is copied before setenv, which may invalidate the pointer from getenv. had_
    // tells a variable that was set but empty from one that was not set.
    if (const char* o = std::getenv(name_)) old_ = o, had_ = true;
    if (Value) setenv(name_, Value, 1);
    else unsetenv(name_);
  }
  ~EnvScope() {
    if (had_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

// ShellExecute returns a number dressed as a handle: above 32 means success, and lower values are
// error codes such as SE_ERR_FNF.
intptr_t Exec(LPCSTR Op, LPCSTR File, LPCSTR Params = nullptr) {
  return reinterpret_cast<intptr_t>(ShellExecuteA(nullptr, Op, File, Params, nullptr, SW_SHOWNORMAL));
}

TEST(Shell, CharMapStartsTheNamedProgramWithItsArgument) {
  const std::string dir = TempDir();
  ASSERT_FALSE(dir.empty());
  const std::string prog = dir + "/charmap-probe", marker = dir + "/started";
  {
    // The block closes the stream before the script is started, so its text is on disk and the
    // file is no longer open for writing.
    std::ofstream f(prog);
    f << "#!/bin/sh\necho \"$1\" > '" << marker << "'\n";
  }
  chmod(prog.c_str(), 0755);
  EnvScope env(prog.c_str());
  EXPECT_GT(Exec("open", "charmap", "a b;c"), 32);
  // Waits at most 500 times 10 ms, about five seconds, and stops as soon as the marker appears.
  for (int i = 0; i < 500 && !Exists(marker); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(Exists(marker));
  std::ifstream in(marker);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "a b;c");  // one argument, no shell between
  unlink(marker.c_str());
  unlink(prog.c_str());
  rmdir(dir.c_str());
}

// The opener of "write" receives the quoted parameter as one argument
// without its quotes, a wide text as UTF-8.
TEST(Shell, WriteHandsTheFileToTheOpener) {
  const std::string dir = TempDir();
  ASSERT_FALSE(dir.empty());
  const std::string prog = dir + "/opener-probe", marker = dir + "/opened";
  {
    std::ofstream f(prog);
    // The script prints its first argument and the argument count, so "|1" at the end proves that
    // spaces, semicolons and "$(e)" did not split or expand the text.
    f << "#!/bin/sh\nprintf '%s|%s' \"$1\" \"$#\" > '" << marker << "'\n";
  }
  chmod(prog.c_str(), 0755);
  EnvScope env(prog.c_str(), "ORBIT_FILE_OPENER");
  struct {
    const char16_t* Wide;
    const char* Got;
  } const rows[] = {
      {u"\"/a b/c;d $(e).txt\"", "/a b/c;d $(e).txt|1"},
      {u"\"/x/\u00e4\u20ac\U0001F600.edscript\"", "/x/\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80.edscript|1"},
      {u"/plain", "/plain|1"},
  };
  for (const auto& r : rows) {
    // Without this the wait below would end at once on the marker of the previous row.
    unlink(marker.c_str());
    EXPECT_GT((intptr_t)ShellExecuteW(nullptr, nullptr, u"write", r.Wide, nullptr, SW_SHOWNORMAL), 32);
    for (int i = 0; i < 500 && !Exists(marker); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string line;
    std::getline(std::ifstream(marker), line);
    EXPECT_EQ(line, r.Got);
  }
  // This second scope on the same variable is destroyed first and restores the probe's path; env
  // then restores the value from before the test.
  EnvScope none("/nonexistent/opener", "ORBIT_FILE_OPENER");
  EXPECT_EQ(Exec(nullptr, "write", "/plain"), SE_ERR_FNF);
  unlink(marker.c_str());
  unlink(prog.c_str());
  rmdir(dir.c_str());
}

TEST(Shell, WhatCannotBeFoundFailsAndStartsNothing) {
  const std::string dir = TempDir();
  const std::string plain = dir + "/not-executable";
  // The file is created without execute permission, which makes its row below fail although the
  // path exists.
  std::ofstream(plain) << "x";
  struct {
    const char* Env;
    const char* Op;
    const char* File;
  } cases[] = {
      {"charmap", "open", "charmap"},        // relative: never from the current folder
      {"/nonexistent/charmap", nullptr, "charmap"},
      {plain.c_str(), "open", "charmap"},
      {"/bin/true", "print", "charmap"},
      {"/bin/true", "open", "/bin/true"},  // only known names
      {"/bin/true", "open", nullptr},
  };
  for (const auto& k : cases) {
    EnvScope env(k.Env);
    EXPECT_EQ(Exec(k.Op, k.File), SE_ERR_FNF) << k.Env << " " << (k.File ? k.File : "-");
  }
  // The counterpart to the table: an absolute path to an executable with a known name and verb
  // does start, here through the wide function.
  EnvScope env("/bin/true");
  EXPECT_GT((intptr_t)ShellExecuteW(nullptr, u"open", u"charmap", nullptr, nullptr, SW_SHOWNORMAL), 32);
  unlink(plain.c_str());
  rmdir(dir.c_str());
}

// Keeps the last reported window and position and counts the calls, so a test can also show that
// nothing was reported.
struct TCaretSpy : orbit::display::Backend {
  const char* Name() const override { return "spy"; }
  void CaretMoved(HWND Top, POINT P) override {
    top = Top;
    at = P;
    ++moves;
  }
  HWND top = nullptr;
  POINT at{0, 0};
  int moves = 0;
};

TEST(Caret, OneCaretPerThreadWithAHideCount) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "TCaretTest";
  RegisterClass(&wc);
  HWND top = CreateWindowEx(0, "TCaretTest", "", WS_POPUP, 100, 50, 200, 100, nullptr, nullptr, nullptr, nullptr);
  // The child sits at (10, 20) in top. A caret at (5, 6) in the child is therefore reported as
  // (15, 26) relative to top.
  HWND child = CreateWindowEx(0, "TCaretTest", "", WS_CHILD | WS_VISIBLE, 10, 20, 50, 30, top, nullptr, nullptr,
                              nullptr);
  TCaretSpy spy;
  orbit::display::Install(&spy);
  POINT p;
  EXPECT_FALSE(GetCaretPos(&p));
  EXPECT_FALSE(DestroyCaret());
  EXPECT_FALSE(SetCaretPos(1, 1));
  ASSERT_TRUE(CreateCaret(child, nullptr, 1, 1));
  EXPECT_FALSE(orbit::CaretShown());  // hidden until shown
  EXPECT_TRUE(SetCaretPos(5, 6));
  EXPECT_EQ(spy.moves, 0);
  EXPECT_FALSE(ShowCaret(top));  // not the owner
  EXPECT_TRUE(ShowCaret(child));
  EXPECT_TRUE(orbit::CaretShown());
  EXPECT_EQ(spy.top, top);
  EXPECT_EQ(spy.at.x, 15);
  EXPECT_EQ(spy.at.y, 26);
  EXPECT_TRUE(HideCaret(nullptr));
  EXPECT_FALSE(orbit::CaretShown());
  EXPECT_TRUE(SetCaretPos(7, 8));
  // The count is taken after the move made while hidden, so the one further call belongs to
  // ShowCaret. It reports x as 10 + 7 = 17.
  const int moves = spy.moves;
  EXPECT_TRUE(ShowCaret(nullptr));
  EXPECT_EQ(spy.moves, moves + 1);
  EXPECT_EQ(spy.at.x, 17);
  // The caret is already visible, so there is no hide left to undo and the call fails.
  EXPECT_FALSE(ShowCaret(nullptr));
  ASSERT_TRUE(GetCaretPos(&p));
  EXPECT_EQ(p.x, 7);
  EXPECT_TRUE(DestroyCaret());
  EXPECT_FALSE(GetCaretPos(&p));
  EXPECT_FALSE(CreateCaret(nullptr, nullptr, 1, 1));
  // The spy is a local object installed by address, so it is taken out before the test returns.
  orbit::display::Install(nullptr);
  DestroyWindow(top);
}

}  // namespace
