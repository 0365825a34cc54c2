// A fresh editor frame for each test, and the pixel reader of its pictures.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "editor/MERes.h"
#include "editor/MEnvEditorFrame.h"

struct EditorTest : ::testing::Test {
  TMEnvEditor* E = nullptr;
  void SetUp() override { E = new TMEnvEditor(nullptr); }
  void TearDown() override {
    delete E;
    FreeMEResModule();
  }
};

// The colour (without alpha) of one pixel of a 32-bit surface.
inline uint32_t At(TDIB* D, Integer X, Integer Y) {
  return *reinterpret_cast<uint32_t*>(D->GetPixelAddress(X, Y)) & 0xFFFFFF;
}
