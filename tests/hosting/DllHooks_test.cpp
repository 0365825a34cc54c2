// The module guards of a hosted plug-in, each in a child process (the
// error mode and the handler stay once installed): hooked imports answer 0
// and show nothing until the plug-in goes, another library's SetErrorMode
// is left alone, an access to address 0 ends the process with code 0 while
// other faults keep their effect, cut mapped views are still repaired, and
// each module keeps its own hooks.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <memory>

#include "hosting/ApiHook.h"
#include "hosting/DllHooks.h"
#include "hosting/support/GuardTest.h"
#include "hosting/support/VstTest.h"
#include "support/CutMappedView.h"
#include "vcl/Forms.h"
#include "win/WinExceptions.h"
#include "win/WinGuard.h"

using guardtest::ExpectInChild;
using guardtest::TGuardProbe;
using namespace vsttest;

namespace {

constexpr UINT kGuardModes = SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX;

std::unique_ptr<TVSTPlugin> Open(TRecordingHost& Host, const std::string& Path, Integer Flags = APIF_Guards) {
  const TAudioPluginInfo info = InfoFor(Path, Flags);
  auto p = std::make_unique<TVSTPlugin>(&Host, &info, &kSettings);
  EXPECT_TRUE(p->Opened);
  return p;
}

// The probe's MessageBoxW answers 0 and writes nothing while hooked.
bool BoxHooked(const TGuardProbe& Probe) {
  std::string output;
  const int answer = Probe.ShowBox(kBoxW, "hello", output);
  EXPECT_EQ(answer == 0, output.empty()) << output;
  return answer == 0 && output.empty();
}

TEST(DllHooks, HookedImportsAnswerZeroUntilThePluginGoes) {
  ExpectInChild([] {
    TGuardProbe probe("GuardProbe");  // keeps the library after the plug-in
    const TApiHook slot("User32.dll", "MessageBoxW", probe.Module);  // only looks
    ASSERT_NE(slot.Entry, nullptr);
    SetErrorMode(4);
    TRecordingHost host;
    auto plugin = Open(host, probe.Path);
    EXPECT_EQ(GetErrorMode(), 4u | kGuardModes);
    EXPECT_NE(*slot.Entry, slot.RealAddress);
    for (int32_t kind : {kBoxA, kBoxW, kBoxExA, kBoxExW}) {
      SCOPED_TRACE(kind);
      std::string output;
      EXPECT_EQ(probe.ShowBox(kind, "hello", output), 0);
      EXPECT_EQ(output, "");
    }
    EXPECT_EQ(probe.SetErrorMode(0), 0u);
    EXPECT_EQ(GetErrorMode(), 4u | kGuardModes);  // the stub changed nothing

    plugin.reset();
    EXPECT_EQ(*slot.Entry, slot.RealAddress);
    std::string output;
    EXPECT_EQ(probe.ShowBox(kBoxW, "hello", output), IDOK);
    EXPECT_EQ(output, "Probe: hello\n");
    EXPECT_EQ(probe.SetErrorMode(1), 4u | kGuardModes);
    EXPECT_EQ(GetErrorMode(), 1u);
  });
}

TEST(DllHooks, WithoutTheFlagNothingIsGuarded) {
  TGuardProbe probe("GuardProbe");
  const UINT mode = GetErrorMode();
  TRecordingHost host;
  auto plugin = Open(host, probe.Path, 0);
  EXPECT_EQ(GetErrorMode(), mode);
  EXPECT_FALSE(BoxHooked(probe));
}

TEST(DllHooks, AnotherLibrarysSetErrorModeIsNotHooked) {
  ExpectInChild([] {
    TGuardProbe probe("GuardProbeOwnKernel");
    TRecordingHost host;
    auto plugin = Open(host, probe.Path);
    EXPECT_EQ(probe.SetErrorMode(0), GUARD_PROBE_KERNEL_ANSWER);
    EXPECT_TRUE(BoxHooked(probe));  // its message boxes are the system's
  });
}

TEST(DllHooks, EachModuleKeepsItsHooksUntilItsLastPluginGoes) {
  struct Case {
    const char* first;
    const char* second;
  } cases[] = {{"GuardProbe", "GuardProbeTwin"}, {"GuardProbe", "GuardProbe"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + ", " + c.second);
    ExpectInChild([c] {
      TGuardProbe first(c.first), second(c.second);
      TRecordingHost host;
      auto a = Open(host, first.Path);
      auto b = Open(host, second.Path);
      EXPECT_TRUE(BoxHooked(first));
      EXPECT_TRUE(BoxHooked(second));
      a.reset();
      EXPECT_EQ(BoxHooked(first), first.Module == second.Module);
      EXPECT_TRUE(BoxHooked(second));
      b.reset();
      EXPECT_FALSE(BoxHooked(second));
    });
  }
}

int* volatile g_pointer;
// The faults are meant: the checkers stay out of them.
__attribute__((noinline, no_sanitize("address", "undefined"))) int ReadAt(uintptr_t Address) {
  g_pointer = reinterpret_cast<int*>(Address);
  return *g_pointer;
}

TEST(DllHooks, AnAccessToAddressZeroEndsTheProcessQuietly) {
  guardtest::ChildrenWithoutCheckerFaultHandling();
  struct Case {
    const char* name;
    bool handler;
    uintptr_t address;
    bool guarded;
    int signal;  // 0: exit code 0
  } cases[] = {
      {"read of 0", true, 0, false, 0},
      {"read of 0 inside a guarded call", true, 0, true, 0},
      {"read of 16", true, 16, false, SIGSEGV},
      {"read of 0 without the handler", false, 0, false, SIGSEGV},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto body = [&c] {
      InstallPluginGuards(c.handler);
      if (c.guarded)
        orbit::win::GuardedCall([&c] { return ReadAt(c.address); });
      else
        ReadAt(c.address);
    };
    if (c.signal)
      EXPECT_EXIT(body(), testing::KilledBySignal(c.signal), "");
    else
      EXPECT_EXIT(body(), testing::ExitedWithCode(0), "");
  }
}

TEST(DllHooks, ACutMappedViewIsStillRepairedFirst) {
  ExpectInChild([] {
    InstallPluginGuards(true);
    static int s_calls = 0;
    AddVectoredExceptionHandler(1, [](PEXCEPTION_POINTERS) -> LONG {
      ++s_calls;
      return EXCEPTION_CONTINUE_SEARCH;
    });
    TCutMappedView cut("dllhooks");
    const BYTE* v = cut.View;
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(orbit::win::GuardedCall([&] { return (int)v[150000]; }), 0);
    EXPECT_TRUE(MappedViewFaulted(v));
    EXPECT_EQ(s_calls, 0);
  });
}

}  // namespace
