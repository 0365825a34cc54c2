// Registry store files through the store's reader: a file that does not
// parse reads as an empty store with one warning; one that parses reads
// back value by value, and saving it twice gives the same bytes.
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include "fuzz/Checks.h"
#include "fuzz/FuzzSupport.h"
#include "win/WinRegistry.h"
#include "win/WinSafeSave.h"
#include "win/WinSync.h"

namespace {
namespace fs = std::filesystem;

int g_warnings = 0;
void CountWarning(const std::string&) { ++g_warnings; }

// key path -> value name -> (type, bytes)
typedef std::map<std::string, std::map<std::string, std::pair<DWORD, std::string>>> Tree;

// Every key below the root, breadth first (key paths may nest deeper than
// any stack would allow a recursive walk).
bool Walk(Tree& Out) {
  std::deque<std::string> pending{""};
  while (!pending.empty()) {
    const std::string path = pending.front();
    pending.pop_front();
    HKEY key = HKEY_CURRENT_USER;
    if (!path.empty() && RegOpenKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
      return false;
    bool ok = true;
    auto& values = Out[path];
    std::string name(16384, '\0');
    for (DWORD i = 0; ok; ++i) {
      DWORD cch = (DWORD)name.size(), type = 0, bytes = 0;
      LONG r = RegEnumValue(key, i, name.data(), &cch, nullptr, &type, nullptr, &bytes);
      if (r == ERROR_NO_MORE_ITEMS) break;
      std::string data(bytes, '\0');
      DWORD qtype = 0, qbytes = bytes;
      const std::string value(name.data(), cch);
      ok = r == ERROR_SUCCESS &&
           RegQueryValueEx(key, value.c_str(), nullptr, &qtype, reinterpret_cast<LPBYTE>(data.data()), &qbytes) ==
               ERROR_SUCCESS &&
           qtype == type && qbytes == bytes;
      values[value] = {type, data};
    }
    for (DWORD i = 0; ok; ++i) {
      DWORD cch = (DWORD)name.size();
      LONG r = RegEnumKeyEx(key, i, name.data(), &cch, nullptr, nullptr, nullptr, nullptr);
      if (r == ERROR_NO_MORE_ITEMS) break;
      ok = r == ERROR_SUCCESS;
      pending.push_back((path.empty() ? "" : path + "\\") + std::string(name.data(), cch));
    }
    if (key != HKEY_CURRENT_USER) RegCloseKey(key);
    if (!ok) return false;
  }
  return true;
}

std::string ReadFile(const fs::path& P) {
  std::ifstream f(P, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

bool WriteFile(const fs::path& P, const uint8_t* Data, size_t Size) {
  return orbit::win::SaveFileWhole(P.string(), Data, Size);
}

// Makes the store write itself out unchanged: a value the root does not
// hold yet, set and deleted again.
bool Rewrite() {
  std::string probe;
  DWORD type = 0, bytes = 0;
  for (int n = 0;; ++n) {
    probe = "probe " + std::to_string(n);
    if (RegQueryValueEx(HKEY_CURRENT_USER, probe.c_str(), nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS)
      break;
  }
  const BYTE one = 1;
  return RegSetValueEx(HKEY_CURRENT_USER, probe.c_str(), 0, REG_BINARY, &one, 1) == ERROR_SUCCESS &&
         RegDeleteValue(HKEY_CURRENT_USER, probe.c_str()) == ERROR_SUCCESS;
}

struct Folder {
  fs::path Dir;
  Folder() {
    Dir = fs::temp_directory_path() / ("orbit-fuzz-registry-" + std::to_string(GetCurrentProcessId()));
    fs::create_directories(Dir);
    setenv("ORBIT_REGISTRY_DIR", Dir.c_str(), 1);
    orbit::registry::SetWarningHook(CountWarning);
  }
};
}  // namespace

std::string CheckRegistryStore(const uint8_t* Data, size_t Size) {
  static Folder folder;
  const fs::path store = folder.Dir / "user.reg";
  try {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder.Dir, ec)) fs::remove(e.path(), ec);
    // An empty store first: it clears what the reader remembers of the last input.
    if (!WriteFile(store, nullptr, 0)) return "cannot write the empty store";
    Tree none;
    Walk(none);
    if (!WriteFile(store, Data, Size)) return "cannot write the store";
    g_warnings = 0;
    Tree first;
    if (!Walk(first)) return "the store does not read back through the keys it lists";
    const bool refused = g_warnings > 0;
    if (refused) {
      if (g_warnings != 1) return "a damaged store gave more than one warning";
      if (first.size() != 1 || !first[""].empty()) return "a damaged store does not read as empty";
      return "";
    }
    if (!Rewrite()) return "an accepted store cannot be written";
    const std::string saved = ReadFile(store);
    Tree second;
    if (!Walk(second) || g_warnings) return "the saved store does not read again";
    if (second != first) return "a saved store reads back other keys, values, types or bytes";
    if (!Rewrite() || ReadFile(store) != saved) return "saving the store twice gives other bytes";
    return "";
  } catch (const std::exception& e) {
    return fuzz::Unexpected("the registry check", e);
  }
}
