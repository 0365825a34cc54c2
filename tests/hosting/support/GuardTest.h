// Support of the guard tests: a guard probe loaded by the test for as long
// as it lives, and a body run in a child process (the guards stay for the
// rest of a process once installed).
#pragma once
#include <functional>
#include <string>

#include "hosting/probes/GuardProbe.h"
#include "win/Windows.h"

namespace guardtest {

class TGuardProbe {
 public:
  explicit TGuardProbe(const char* Name);  // "GuardProbe", "GuardProbeTwin", "GuardProbeOwnKernel"
  ~TGuardProbe();
  TGuardProbe(const TGuardProbe&) = delete;
  TGuardProbe& operator=(const TGuardProbe&) = delete;
  uint32_t SetErrorMode(uint32_t Mode) const { return setErrorMode_(Mode); }
  int ShowBox(int32_t Kind, const char* Text) const { return messageBox_(Kind, Text); }
  // The probe's box of that kind, and what it wrote to the error output.
  int ShowBox(int32_t Kind, const char* Text, std::string& Output) const;

  std::string Path;
  HMODULE Module;

 private:
  GuardProbeSetErrorModeProc setErrorMode_;
  GuardProbeMessageBoxProc messageBox_;
};

// Runs Check, whose expectations are those of the test, in a child
// process.
void ExpectInChild(const std::function<void()>& Check);
// Death tests from here on re-run the program, whose children have the
// address checker's fault handling off: a fault the guards pass on has
// its normal effect there.
void ChildrenWithoutCheckerFaultHandling();

}  // namespace guardtest
