#include "win/WinFonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <mutex>
#include <set>

namespace orbit::fonts {

const char* const kFontsKey = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";

namespace {

std::mutex g_lock;
bool g_read = false;
bool g_fixed = false;
std::vector<FontValue> g_values;

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = (char)(c + 32);
  return s;
}

struct Face {
  std::string Family;  // the most specific of fontconfig's family names
  bool Bold, Italic;
  std::string File;
};

std::string ValueName(const std::string& Family, bool Bold, bool Italic, const std::string& File) {
  std::string ext = Lower(File.substr(File.rfind('.') == std::string::npos ? File.size() : File.rfind('.')));
  std::string kind = ext == ".otf" ? "(OpenType)" : "(TrueType)";
  return Family + (Bold ? " Bold" : "") + (Italic ? " Italic" : "") + " " + kind;
}

std::vector<FontValue> ReadFontconfig() {
  std::vector<Face> faces;
  // A configuration of our own, freed afterwards: the shared one is never
  // released.
  if (FcConfig* config = FcInitLoadConfigAndFonts()) {
    FcPattern* pat = FcPatternCreate();
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_WEIGHT, FC_SLANT, nullptr);
    if (FcFontSet* set = FcFontList(config, pat, os)) {
      for (int i = 0; i < set->nfont; ++i) {
        FcPattern* p = set->fonts[i];
        FcChar8* file = nullptr;
        if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch || !file) continue;
        std::string f = reinterpret_cast<const char*>(file);
        std::string ext = Lower(f.substr(f.rfind('.') == std::string::npos ? f.size() : f.rfind('.')));
        if (ext != ".ttf" && ext != ".ttc" && ext != ".otf") continue;
        FcChar8* fam = nullptr;
        std::string family;
        for (int k = 0; FcPatternGetString(p, FC_FAMILY, k, &fam) == FcResultMatch; ++k)
          family = reinterpret_cast<const char*>(fam);
        if (family.empty()) continue;
        int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(p, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(p, FC_SLANT, 0, &slant);
        faces.push_back(Face{family, weight >= FC_WEIGHT_BOLD, slant != FC_SLANT_ROMAN, f});
      }
      FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(os);
    FcPatternDestroy(pat);
    FcConfigDestroy(config);
  }
  std::sort(faces.begin(), faces.end(), [](const Face& a, const Face& b) { return a.File < b.File; });
  // The aliases the program's presets and form fonts name.
  std::vector<Face> aliases;
  for (const Face& f : faces) {
    if (f.Family == "Liberation Sans") {
      aliases.push_back(Face{"Arial", f.Bold, f.Italic, f.File});
      aliases.push_back(Face{"MS Sans Serif", f.Bold, f.Italic, f.File});
    }
    if (f.Family == "DejaVu Sans Condensed") aliases.push_back(Face{"Tahoma", f.Bold, f.Italic, f.File});
  }
  faces.insert(faces.end(), aliases.begin(), aliases.end());
  std::vector<FontValue> values;
  std::set<std::string> names;
  for (const Face& f : faces) {
    std::string name = ValueName(f.Family, f.Bold, f.Italic, f.File);
    if (names.insert(Lower(name)).second) values.push_back(FontValue{name, f.File});
  }
  return values;
}

}  // namespace

std::vector<FontValue> InstalledFontValues() {
  std::lock_guard<std::mutex> g(g_lock);
  if (!g_read && !g_fixed) {
    g_values = ReadFontconfig();
    g_read = true;
  }
  return g_values;
}

std::vector<std::string> InstalledFamilies() {
  std::set<std::string> families;
  for (const FontValue& v : InstalledFontValues()) {
    std::string n = v.Name.substr(0, v.Name.rfind(" ("));
    for (const char* suffix : {" Italic", " Bold"})
      if (n.size() > std::char_traits<char>::length(suffix) &&
          n.compare(n.size() - std::char_traits<char>::length(suffix), std::string::npos, suffix) == 0)
        n.resize(n.size() - std::char_traits<char>::length(suffix));
    families.insert(n);
  }
  return std::vector<std::string>(families.begin(), families.end());
}

void SetInstalledFontValues(const std::vector<FontValue>& Values) {
  std::lock_guard<std::mutex> g(g_lock);
  g_fixed = !Values.empty();
  g_values = Values;
  g_read = false;
}

}  // namespace orbit::fonts
