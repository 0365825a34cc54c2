// Binds the stand-in vector-math library into the process's entry table for
// one scope (the graphics tests find no library by the program's search).
#pragma once
#include <gtest/gtest.h>

#include "audio/dsp/DSP_IPP.h"
#include "win/WinLibrary.h"

class TVecmathBinding {
 public:
  TVecmathBinding() : Saved(IPPEntries) {
    Module = LoadLibrary(ORBIT_BIN_DIR "/vecmath_v2.so");
    EXPECT_NE(Module, nullptr);
    if (Module) {
      EXPECT_TRUE(BindIPPEntries(Module, IPPEntries));
    }
  }
  ~TVecmathBinding() {
    IPPEntries = Saved;
    if (Module) FreeLibrary(Module);
  }
  TVecmathBinding(const TVecmathBinding&) = delete;
  TVecmathBinding& operator=(const TVecmathBinding&) = delete;

 private:
  TIPPEntries Saved;
  HMODULE Module = nullptr;
};
