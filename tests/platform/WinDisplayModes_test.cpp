/*
 * Checks that EnumDisplaySettings reports the current mode in agreement with the screen metrics,
 * and fails for mode index 0, a null record or an undersized one.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "win/Windows.h"

TEST(WinDisplayModes, TheCurrentModeIsTheScreensAndOtherModesDoNotExist) {
  DEVMODE mode;
  // The record starts as 0xAB bytes, so a field the call leaves unwritten shows up as a wrong
  // value.
  std::memset(&mode, 0xAB, sizeof(mode));
  mode.dmSize = sizeof(mode);
  ASSERT_TRUE(EnumDisplaySettings(nullptr, ENUM_CURRENT_SETTINGS, &mode));
  EXPECT_EQ(mode.dmSize, sizeof(mode));
  EXPECT_EQ(mode.dmDisplayFrequency, (DWORD)GetDeviceCaps(nullptr, VREFRESH));
  EXPECT_EQ(mode.dmPelsWidth, (DWORD)GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(mode.dmPelsHeight, (DWORD)GetSystemMetrics(SM_CYSCREEN));
  EXPECT_EQ(mode.dmBitsPerPel, 32u);
  EXPECT_TRUE(mode.dmFields & DM_DISPLAYFREQUENCY);

  EXPECT_FALSE(EnumDisplaySettings(nullptr, 0, &mode));
  EXPECT_FALSE(EnumDisplaySettings(nullptr, ENUM_CURRENT_SETTINGS, nullptr));
  DEVMODE small{};
  small.dmSize = 8;  // a record too small for what is written
  EXPECT_FALSE(EnumDisplaySettings(nullptr, ENUM_CURRENT_SETTINGS, &small));
}
