// Golden pictures: a painted surface compared with a committed PNG, and
// labelled contact sheets for reviewing them by eye.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/DIBmp.h"

// Passes when Pic (24 or 32 bpp) equals tests/golden/<Group>/<Name>.png
// within Tolerance per channel (alpha included for 32 bpp). With
// ORBIT_UPDATE_GOLDENS=1 in the environment the golden is written instead.
// A mismatch writes the picture and a diff (differing pixels red) under
// <build>/golden-out/<Group>/ and fails with the count of differing pixels.
testing::AssertionResult MatchesGolden(TDIB& Pic, const std::string& Group, const std::string& Name,
                                       int Tolerance = 3);

struct TContactCell {
  std::string Label;
  TDIB* Pic;
};

// Lays the pictures out in a grid of Columns, each under its label, over a
// grey chequer (so alpha shows), and writes <build>/golden-out/<Group>/<Name>.png.
// Returns the path.
std::string SaveContactSheet(const std::string& Group, const std::string& Name,
                             const std::vector<TContactCell>& Cells, int Columns);

// <build>/golden-out/<Group>, created.
std::string GoldenOutDir(const std::string& Group);
