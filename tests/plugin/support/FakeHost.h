// A host object for the plug-in tests: records every call and answers the
// construction requests.
#pragma once
#include <string>
#include <vector>
#include "plugin/VP_PlugClass.h"

struct FakeCall {
  std::string Op;  // "request", "edited", "hint", "lock", "unlock", "out"
  int32_t Tag = 0;
  int32_t Id = 0;
  intptr_t Index = 0;
  intptr_t Value = 0;
  std::string Text;  // hint text, or the text of request 22
};

class FakeHost : public TVantelHost {
 public:
  FakeHost();
  ~FakeHost();
  FakeHost(const FakeHost&) = delete;
  FakeHost& operator=(const FakeHost&) = delete;
  intptr_t STDCALL Request(int32_t Tag, int32_t Id, intptr_t Index, intptr_t Value) override;
  void STDCALL ParamEdited(int32_t Tag, int32_t Index, int32_t Value) override;
  void STDCALL ShowHintText(int32_t Tag, const char* Text) override;
  void STDCALL Lock() override;
  void STDCALL Unlock() override;
  void STDCALL SetOutputValue(int32_t Tag, int32_t Index, int32_t Value) override;

  std::vector<int32_t> RequestIds() const;
  std::vector<FakeCall> Calls;
  char HostText[32] = "fake host";
  int PathManagerData = 0;
  HWND MainWnd = nullptr;    // answer to request 46 and the application window
  HWND EditorWnd = nullptr;  // a child of it, to embed editors in
  std::vector<TVantelMenuEntry> Menu;  // answers to request 18
};
