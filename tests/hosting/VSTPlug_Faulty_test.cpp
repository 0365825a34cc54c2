// A plug-in that lies or fails: each way gets the named result or a clear
// error, and the test process goes on.
#include <gtest/gtest.h>
#include <signal.h>

#include "hosting/support/VstTest.h"
#include "win/WinGuard.h"

using namespace vsttest;

namespace {

// Makes a probe library misbehave in one chosen way per plug-in and checks what TVSTPlugin holds,
// throws and logs afterwards. Create picks the fault through the library's FaultyConfigure export
// and then constructs the plug-in; that order matters because many of the faults strike inside the
// constructor. The fixture's own handle keeps the library mapped between plug-ins, so the chosen
// fault and the configure pointer outlast any single one of them. The host records the log lines
// that show how far creation or teardown came.
class VSTFaulty : public testing::Test {
 protected:
  VSTFaulty() : path(ProbePath("FaultyProbe")), own(LoadLibrary(path.c_str())) {
    configure = reinterpret_cast<FaultyConfigureProc>(GetProcAddress(own, "FaultyConfigure"));
  }
  ~VSTFaulty() override {
    // The fault is switched off while the library is still mapped; after FreeLibrary the pointer
    // may lead nowhere.
    configure(FaultyNone, -1, 0);
    FreeLibrary(own);
  }
  std::unique_ptr<TVSTPlugin> Create(int32_t Mode, int32_t Opcode = -1, int32_t Signal = SIGSEGV) {
    configure(Mode, Opcode, Signal);
    const TAudioPluginInfo info = InfoFor(path);
    return std::make_unique<TVSTPlugin>(&host, &info, &kSettings);
  }

  std::string path;
  HMODULE own;
  FaultyConfigureProc configure;
  TRecordingHost host;
};

TEST_F(VSTFaulty, LyingAnswers) {
  // Each row is one lie and the values the host must end up with: a text without a terminator is
  // read as 512 characters, negative counts become 0, and an endless shell list stops at
  // kVstMaxShellPlugins. The "none" row shows the honest answers for comparison.
  struct Case {
    const char* name;
    int32_t mode;
    String displayName, vendor;
    Integer programs, params, inputs, outputs, shellPlugins;
  } cases[] = {
      {"none", FaultyNone, "Faulty", "Probe Works", 1, 4, 2, 2, 0},
      {"unterminated texts", FaultyUnterminated, String(512, 'u'), String(512, 'u'), 1, 4, 2, 2, 0},
      {"over-long texts", FaultyOverLong, String(400, 'o'), String(400, 'o'), 1, 4, 2, 2, 0},
      {"negative counts", FaultyNegativeCounts, "Faulty", "Probe Works", 0, 0, 0, 0, 0},
      {"endless shell list", FaultyEndlessShell, "Faulty", "Probe Works", 1, 4, 2, 2, kVstMaxShellPlugins},
      {"shell list starting over", FaultyRepeatingShell, "Faulty", "Probe Works", 1, 4, 2, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = Create(c.mode);
    ASSERT_TRUE(p->Opened);
    EXPECT_EQ(p->DisplayName, c.displayName);
    EXPECT_EQ(p->VendorName, c.vendor);
    EXPECT_EQ(p->EffectPrograms(), c.programs);
    EXPECT_EQ(p->EffectParams(), c.params);
    EXPECT_EQ(p->EffectInputs(), c.inputs);
    EXPECT_EQ(p->EffectOutputs(), c.outputs);
    EXPECT_EQ(p->ShellPlugins->Count(), c.shellPlugins);
  }
}

TEST_F(VSTFaulty, ShellNamesAreCut) {
  auto p = Create(FaultyUnterminated);
  EXPECT_EQ(p->ShellPlugins->Count(), 0);  // not a shell: nothing asked
  // Creation did not take this plug-in for a shell, so the flag is set by hand to run the
  // enumeration directly.
  p->IsShell = true;
  // A shell's names cut to their length, and the list ends at the first repeat.
  configure(FaultyUnterminated, -1, 0);
  p->EnumShellPlugins();
  ASSERT_EQ(p->ShellPlugins->Count(), 1);
  EXPECT_EQ(p->ShellPlugins->Item(0)->Name, String(kVstShellNameChars, 'u'));
}

TEST_F(VSTFaulty, AlteredFloatingPointStateIsReset) {
  auto p = Create(FaultyAlteredFloatingPoint);
  ASSERT_TRUE(p->Opened);
  EXPECT_EQ(X87ControlWord(), DefaultX87());
  // The low six bits of MXCSR are sticky exception flags that ordinary arithmetic can raise, so
  // they are masked out and the control bits alone are compared.
  EXPECT_EQ(Mxcsr() & ~0x3Fu, DefaultMxcsr());
  // A later dispatch must restore the state as well, not just the opening.
  p->EffectDispatch(effGetVstVersion);
  EXPECT_EQ(X87ControlWord(), DefaultX87());
  EXPECT_EQ(Mxcsr() & ~0x3Fu, DefaultMxcsr());
}

// A fault or an exception while the plug-in is opened ends its creation:
// the object is torn down (its library freed) and the error passed on.
TEST_F(VSTFaulty, FaultsWhileOpening) {
  struct Case {
    const char* name;
    int32_t mode, opcode, signal;
    const char* message;
  } cases[] = {
      {"effOpen throws", FaultyOpcodeThrows, effOpen, 0, "probe opcode"},
      {"effOpen reads address 0", FaultyOpcodeFaults, effOpen, SIGSEGV,
       "Access violation reading or writing address 0000000000000000"},
      {"the name divides by zero", FaultyOpcodeFaults, effGetEffectName, SIGFPE, "Arithmetic fault at address "},
      {"the vendor traps", FaultyOpcodeFaults, effGetVendorString, SIGILL, "Illegal instruction at address "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.log.clear();
    try {
      Create(c.mode, c.opcode, c.signal);
      ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
      // Searching backwards from position 0 can match at the start alone, so this is a prefix
      // test; two of the messages stop before an address that varies.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
    EXPECT_EQ(CreatingPlugin, nullptr);
    const std::vector<String> texts = host.LogTexts();
    // The size is unsigned, so with fewer than three lines the index below would wrap round.
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[texts.size() - 3], "reached finally");
    EXPECT_EQ(texts[texts.size() - 2], "TVSTPlugin.Destroy");
    EXPECT_EQ(texts.back(), "Finished (VSTPlugin.Destroy)");
  }
  configure(FaultyNone, -1, 0);
  // The fixture's reference goes first; otherwise the library would stay loaded whatever the
  // failed plug-ins did.
  FreeLibrary(own);
  EXPECT_FALSE(IsLoaded(path));  // no reference of the failed plug-ins is left
  own = LoadLibrary(path.c_str());
}

TEST_F(VSTFaulty, FaultsWhileClosingAreIgnored) {
  auto p = Create(FaultyOpcodeFaults, effClose, SIGSEGV);
  ASSERT_TRUE(p->Opened);
  // Sent directly, the close fault reaches the caller; the destructor below meets the same fault,
  // swallows it and still logs its last line.
  EXPECT_THROW(p->EffectDispatch(effClose), orbit::win::EGuardedFault);
  p.reset();
  EXPECT_EQ(host.LogTexts().back(), "Finished (VSTPlugin.Destroy)");
}

}  // namespace
