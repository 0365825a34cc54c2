/*
 * Loads a probe library and reaches its exports through looked-up pointers, and runs test bodies
 * in child processes whose exit code carries the result.
 */
#include "hosting/support/GuardTest.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "hosting/support/VstTest.h"

namespace guardtest {

// Path is declared before Module and so is set first, which the load relies on.
TGuardProbe::TGuardProbe(const char* Name) : Path(vsttest::ProbePath(Name)), Module(LoadLibrary(Path.c_str())) {
  setErrorMode_ = reinterpret_cast<GuardProbeSetErrorModeProc>(GetProcAddress(Module, "GuardProbeSetErrorMode"));
  messageBox_ = reinterpret_cast<GuardProbeMessageBoxProc>(GetProcAddress(Module, "GuardProbeMessageBox"));
}

TGuardProbe::~TGuardProbe() { FreeLibrary(Module); }

int TGuardProbe::ShowBox(int32_t Kind, const char* Text, std::string& Output) const {
  testing::internal::CaptureStderr();
  const int answer = messageBox_(Kind, Text);
  Output = testing::internal::GetCapturedStderr();
  return answer;
}

void ChildrenWithoutCheckerFaultHandling() {
  // This style starts the program afresh for each child, so the checker reads the changed
  // ASAN_OPTIONS at start-up.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* options = std::getenv("ASAN_OPTIONS");
  std::string o = options ? options : "";
  // A second call finds the option already there and adds nothing.
  if (o.find("handle_segv=0") == std::string::npos)
    setenv("ASAN_OPTIONS",
           (o + (o.empty() ? "" : ":") + "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0").c_str(), 1);
}

void ExpectInChild(const std::function<void()>& Check) {
  ChildrenWithoutCheckerFaultHandling();
  // Neither 0 nor 1, so a child that ends early with a usual exit code does not count as passed.
  // The flush is needed because _exit does not write out buffered output, failure messages
  // included.
  constexpr int kPassed = 42;
  EXPECT_EXIT(
      {
        Check();
        std::fflush(stdout);
        _exit(testing::Test::HasFailure() ? 1 : kPassed);
      },
      testing::ExitedWithCode(kPassed), "");
}

}  // namespace guardtest
