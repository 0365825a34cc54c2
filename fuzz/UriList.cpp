// File drops from other X clients: the local paths of a text/uri-list.
// Each is an absolute path without NUL bytes; the lines are read one by
// one (the list gives what its lines give one at a time), and the paths,
// percent-encoded again into a list of their own, come back unchanged.
#include <unistd.h>
#include "display/x11/X11Internal.h"
#include "fuzz/Checks.h"
#include "fuzz/FuzzSupport.h"

namespace {
using orbit::display::x11::LocalFilesFromUriList;

std::string Encode(const std::string& Path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "file://";
  for (unsigned char c : Path) {
    if (c > 0x20 && c < 0x7F && c != '%') {
      out += (char)c;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}
}  // namespace

std::string CheckUriList(const uint8_t* Data, size_t Size) {
  try {
    const std::string list(reinterpret_cast<const char*>(Data), Size);
    const std::vector<std::string> paths = LocalFilesFromUriList(list);
    for (const std::string& p : paths) {
      if (p.empty() || p[0] != '/') return "a path that is not absolute";
      if (p.find('\0') != std::string::npos) return "a path with a NUL byte";
    }
    std::vector<std::string> each;
    for (size_t pos = 0; pos < list.size();) {
      size_t end = list.find('\n', pos);
      if (end == std::string::npos) end = list.size();
      for (const std::string& p : LocalFilesFromUriList(list.substr(pos, end - pos))) each.push_back(p);
      pos = end + 1;
    }
    if (each != paths) return "the list gives other paths than its lines one by one";
    std::string again;
    for (const std::string& p : paths) again += Encode(p) + "\r\n";
    if (LocalFilesFromUriList(again) != paths) return "the paths encoded again read back otherwise";
    return "";
  } catch (const std::exception& e) {
    return fuzz::Unexpected("the uri-list check", e);
  }
}
