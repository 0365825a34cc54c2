// The installed fonts as the system's Fonts key lists them: one value per
// face, named "Family[ Bold][ Italic] (TrueType)" (".ttf", ".ttc") or
// "... (OpenType)" (".otf"), whose data is the file's full path. The faces
// come from fontconfig, plus the aliases "Arial" and "MS Sans Serif"
// (Liberation Sans) and "Tahoma" (DejaVu Sans Condensed). The registry shows them as the values of
// HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\Fonts.
#pragma once
#include <string>
#include <vector>

namespace orbit::fonts {

struct FontValue {
  std::string Name;
  std::string File;
};

extern const char* const kFontsKey;

// Read from fontconfig once; in value order.
std::vector<FontValue> InstalledFontValues();
// Family names of those faces (sorted, unique): what TScreen::Fonts lists.
std::vector<std::string> InstalledFamilies();
// Tests: a fixed list in place of fontconfig's (empty vector restores it).
void SetInstalledFontValues(const std::vector<FontValue>& Values);

}  // namespace orbit::fonts
