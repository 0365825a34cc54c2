// Fonts in tests: the stand-in library from the bin folder, an empty user
// font folder, and the program's font folder <bin>/Artwork/Fonts.
#pragma once
#include <string>

#include "graphics/DIBmp.h"

// Call before the first TQuickFont of the test program.
void UseTestFonts();
// <bin>/Artwork/Fonts/NAME
std::string ProgramFont(const std::string& Name);
// Writes a 32-bpp surface as PNG into the test output folder; the path.
std::string SaveSurfacePng(TDIB& Surface, const std::string& Name);
