// A plug-in object whose operations do nothing, for host tests to derive from.
#pragma once
#include "plugin/VP_PlugClass.h"

class TStubPlug : public TVantelPlug {
 public:
  void STDCALL DestroyInstance() override {}
  intptr_t STDCALL HostDispatch(int32_t, intptr_t, intptr_t) override { return 0; }
  void STDCALL StoreState(IStream*, int32_t) override {}
  void STDCALL GetItemName(int32_t, int32_t, intptr_t, char*) override {}
  intptr_t STDCALL HandleEvent(int32_t, intptr_t, int32_t) override { return 0; }
  int32_t STDCALL ProcessParameter(int32_t, int32_t, int32_t) override { return 0; }
  void STDCALL Tick() override {}
};
