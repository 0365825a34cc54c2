/*
 * Gives the font tests a fixed environment and turns surfaces into PNG files. The setup points the
 * shared library folder at the bin folder and the user's data and registry folders at a temporary
 * one, then starts the fonts.
 */
#include "graphics/support/FontTestEnv.h"

#include <cstdlib>
#include <filesystem>

#include "display/Display.h"
#include "foundation/SharedLibs.h"
#include "graphics/QuickFont.h"

void UseTestFonts() {
  // The initialiser of the static runs on the first call only, so every test may call this without
  // starting the fonts again.
  static bool done = [] {
    SharedDllFolder = ORBIT_BIN_DIR "/";
    std::string home = std::filesystem::temp_directory_path() / "orbit-font-tests";
    std::filesystem::create_directories(home + "/fonts");
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    // A registry of our own: no "Shared DLLs" value.
    std::filesystem::create_directories(home + "/registry");
    setenv("ORBIT_REGISTRY_DIR", (home + "/registry").c_str(), 1);
    // Comes last, when the library folder and both variables are already in place.
    InitQuickFonts();
    return true;
  }();
  (void)done;
}

std::string ProgramFont(const std::string& Name) { return ORBIT_BIN_DIR "/Artwork/Fonts/" + Name; }

std::string SaveSurfacePng(TDIB& Surface, const std::string& Name) {
  orbit::display::Image img;
  img.width = Surface.Width;
  img.height = Surface.Height;
  img.pixels.resize((size_t)img.width * img.height);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      img.pixels[(size_t)y * img.width + x] = *reinterpret_cast<uint32_t*>(Surface.Image->Bits ? static_cast<uint8_t*>(Surface.Image->Bits) + (size_t)y * Surface.Stride + x * 4 : nullptr);
  std::string dir = std::string(ORBIT_BIN_DIR) + "/../test-output";
  std::filesystem::create_directories(dir);
  // The name needs its own extension, as none is added.
  std::string path = dir + "/" + Name;
  orbit::display::SavePng(img, path);
  return path;
}
