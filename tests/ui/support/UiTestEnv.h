// Test environment of the toolkit's tests: a registry of the test's own and
// headless screens.
#pragma once
#include <string>

#include "win/WinScreen.h"

// Points the registry at a fresh folder for the object's lifetime.
class TestRegistry {
 public:
  TestRegistry();
  ~TestRegistry();
  // Stores an integer under the shared settings' key.
  void SetShared(const std::string& Name, int Value);

 private:
  std::string dir_;
};

// One monitor of Width x Height at Dpi (RawDpi 0: unknown).
void SetHeadlessScreen(int Width, int Height, unsigned Dpi, int RawDpi = -1);
