/*
 * Emulates the registry calls on top of two text files, one for the current user and one for the
 * machine. A call takes StoreLock, turns its handle into a root and a path with Resolve, and
 * answers from the parsed store that View or Load returns. Changes go through Modify, which locks
 * the file, reads it again, runs the caller's function on a copy and writes the whole store back.
 * Handles hold a path instead of a pointer into the store, so a key deleted meanwhile is noticed
 * at the next use. Warnings raised under the lock are queued and delivered after its release.
 */
#include "win/WinRegistry.h"
#include "win/WinFonts.h"
#include "win/WinSafeSave.h"
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#ifndef ORBIT_MACHINE_REGISTRY_DIR
// Fallback for builds that do not set the directory. At run time the ORBIT_REGISTRY_DIR variable
// takes precedence over it, see StorePath.
#define ORBIT_MACHINE_REGISTRY_DIR "/etc/orbit"
#endif

namespace {

// Must match the first line of a store exactly. Changing it makes Parse reject existing files,
// which Load then treats as damaged and reads as empty.
const char kHeader[] = "ORBIT-REGISTRY 1";

// The name keeps the spelling it was first set with, while lookups ignore ASCII case. An empty
// name is valid and is what a null name in the calls stands for.
struct Value {
  std::string name;
  DWORD type = REG_NONE;
  std::string data;  // the bytes exactly as set
};

struct Key {
  std::string path;  // spelling of the path, "" for the root
  std::vector<Value> values;
};

// Keyed by the lower-case path; the root "" always exists.
struct Store {
  std::map<std::string, Key> keys;
  // Lookups of "" rely on this entry, and so does AddKey, whose walk up the ancestors ends here.
  Store() { keys[""]; }
};

// Folds ASCII letters only and ignores the locale. Bytes of accented letters stay as they are, so
// names that differ in the case of such a letter are different keys.
std::string Lower(const std::string& s) {
  std::string r = s;
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = (char)(c + 32);
  return r;
}

// "a\\b\c\" -> "a\b\c".
std::string Normalize(const char* p) {
  std::string r;
  if (!p) return r;
  std::string part;
  for (const char* s = p;; ++s) {
    // The terminating 0 is handled like a separator so that the last part is also appended. Empty
    // parts are dropped, which removes leading, doubled and trailing backslashes.
    if (*s == '\\' || *s == 0) {
      if (!part.empty()) {
        if (!r.empty()) r += '\\';
        r += part;
        part.clear();
      }
      if (*s == 0) break;
    } else {
      part += *s;
    }
  }
  return r;
}

// The root is "", so an empty side must not add a separator: Join("", "A") is "A", not "\A".
std::string Join(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return a + "\\" + b;
}

std::string Parent(const std::string& path) {
  size_t p = path.rfind('\\');
  return p == std::string::npos ? std::string() : path.substr(0, p);
}

// The pointer stays valid while other keys are added, as map nodes do not move, but not once this
// key is erased.
Key* FindKey(Store& s, const std::string& path) {
  auto it = s.keys.find(Lower(path));
  return it == s.keys.end() ? nullptr : &it->second;
}

// Creates path and its missing ancestors; true when path was new.
bool AddKey(Store& s, const std::string& path) {
  if (FindKey(s, path)) return false;
  // Ancestors come first, so a stored key has its whole chain above it. Adding "A\B\C" to an empty
  // store creates "A", "A\B" and then "A\B\C", spelled as the caller wrote them.
  if (!path.empty()) AddKey(s, Parent(path));
  s.keys[Lower(path)].path = path;
  return true;
}

const Key* FindKey(const Store& s, const std::string& path) {
  auto it = s.keys.find(Lower(path));
  return it == s.keys.end() ? nullptr : &it->second;
}

const Value* FindValue(const Key& k, const std::string& name) {
  std::string l = Lower(name);
  for (const Value& v : k.values)
    if (Lower(v.name) == l) return &v;
  return nullptr;
}

Value* FindValue(Key& k, const std::string& name) {
  std::string l = Lower(name);
  for (Value& v : k.values)
    if (Lower(v.name) == l) return &v;
  return nullptr;
}

// Direct sub-keys of path, in store order.
std::vector<const Key*> Children(const Store& s, const std::string& path) {
  std::vector<const Key*> r;
  // Keys sharing the prefix lie next to each other in the map, so the scan starts at the prefix
  // and stops at the first key without it. For "a", "a\b" is taken and "a\b\c" skipped because of
  // its further backslash. The returned pointers last as long as the store and those keys do.
  std::string prefix = path.empty() ? std::string() : Lower(path) + "\\";
  for (auto it = s.keys.lower_bound(prefix); it != s.keys.end(); ++it) {
    const std::string& k = it->first;
    if (k.compare(0, prefix.size(), prefix) != 0) break;
    if (k.size() == prefix.size()) continue;  // the root itself
    if (k.find('\\', prefix.size()) == std::string::npos) r.push_back(&it->second);
  }
  return r;
}

// Expects a path other than the root; DeleteKeyImpl handles an empty sub-key name itself.
void EraseTree(Store& s, const std::string& path) {
  std::string l = Lower(path);
  std::string prefix = l + "\\";
  // The subtree need not directly follow its key: "a1" sorts between "a" and "a\x" because '1' is
  // below the backslash. Keys that merely begin with the same letters are stepped over, and the
  // scan ends at the first that does not.
  for (auto it = s.keys.lower_bound(l); it != s.keys.end();) {
    if (it->first == l || it->first.compare(0, prefix.size(), prefix) == 0) it = s.keys.erase(it);
    else if (it->first.compare(0, l.size(), l) == 0) ++it;  // "ab" sorts between "a" and "a\"
    else break;
  }
}

// ---- text form --------------------------------------------------------------

// Control bytes, DEL, '"' and '%' become %HH; everything else is kept.
std::string Escape(const std::string& s) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string r;
  // The unsigned type matters: as negative chars, bytes from 0x80 up would pass the test for
  // control bytes and index kHex out of range.
  for (unsigned char c : s) {
    // Escaping line breaks and quotes is what lets Parse split the text by lines and find the end
    // of a string at the next quote. A newline becomes %0A and '%' itself %25.
    if (c < 0x20 || c == 0x7F || c == '"' || c == '%') {
      r += '%';
      r += kHex[c >> 4];
      r += kHex[c & 15];
    } else {
      r += (char)c;
    }
  }
  return r;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Unescape(const std::string& s, std::string& out) {
  out.clear();
  for (size_t i = 0; i < s.size(); ++i) {
    // Escape does not emit a bare quote, so one here means the text is malformed.
    if (s[i] == '"') return false;
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    // Two digits must follow the '%'. In "a%4" the sign is at 1 and 1 + 2 reaches the size 3, so
    // the text is refused.
    if (i + 2 >= s.size()) return false;
    int h = HexDigit(s[i + 1]), l = HexDigit(s[i + 2]);
    if (h < 0 || l < 0) return false;
    out += (char)(h * 16 + l);
    i += 2;
  }
  return true;
}

// An empty string is valid and gives empty data, which is how a value without bytes is read back.
bool ParseHex(const std::string& s, std::string& out) {
  if (s.size() % 2) return false;
  out.clear();
  for (size_t i = 0; i < s.size(); i += 2) {
    int h = HexDigit(s[i]), l = HexDigit(s[i + 1]);
    if (h < 0 || l < 0) return false;
    out += (char)(h * 16 + l);
  }
  return true;
}

// True for data with exactly one NUL, at its end. "abc" without a NUL, or two strings in one
// value, must go to the hex form, as the quoted form could not restore them byte for byte.
bool IsPlainText(const std::string& d) {
  return !d.empty() && d.back() == 0 && d.find('\0') == d.size() - 1;
}

std::string Serialize(const Store& s) {
  static const char kHex[] = "0123456789abcdef";
  std::string out = std::string(kHeader) + "\n";
  for (const auto& [lower, key] : s.keys) {
    // The root is recreated by the Store constructor, so it is written only when it holds values,
    // as "[]".
    if (lower.empty() && key.values.empty()) continue;
    std::string path;
    // Each part escaped on its own, so '\' keeps separating them.
    size_t start = 0;
    for (;;) {
      size_t bs = key.path.find('\\', start);
      path += Escape(key.path.substr(start, bs == std::string::npos ? std::string::npos : bs - start));
      if (bs == std::string::npos) break;
      path += '\\';
      start = bs + 1;
    }
    out += "\n[" + path + "]\n";
    for (const Value& v : key.values) {
      out += "\"" + Escape(v.name) + "\"=";
      if ((v.type == REG_SZ || v.type == REG_EXPAND_SZ) && IsPlainText(v.data)) {
        out += v.type == REG_SZ ? "sz:\"" : "expand:\"";
        out += Escape(v.data.substr(0, v.data.size() - 1)) + "\"";
      } else if (v.type == REG_DWORD && v.data.size() == 4) {
        uint32_t d;
        // The number is written by value, not by byte order: the bytes 01 00 00 00 on a
        // little-endian machine become 00000001. Parse turns it back into native bytes.
        std::memcpy(&d, v.data.data(), 4);
        char buf[16];
        std::snprintf(buf, sizeof buf, "%08x", (unsigned)d);
        out += "dword:";
        out += buf;
      } else {
        // Takes what the readable forms cannot hold, such as a REG_DWORD that is not 4 bytes long.
        // Type number and raw bytes both survive the round trip.
        out += "hex(" + std::to_string(v.type) + "):";
        for (unsigned char c : v.data) {
          out += kHex[c >> 4];
          out += kHex[c & 15];
        }
      }
      out += "\n";
    }
  }
  return out;
}

// Moves i past the closing quote on success and leaves it alone on failure, so the caller can go
// on with what follows the string.
bool ParseQuoted(const std::string& line, size_t& i, std::string& out) {
  if (i >= line.size() || line[i] != '"') return false;
  size_t end = line.find('"', i + 1);
  if (end == std::string::npos) return false;
  if (!Unescape(line.substr(i + 1, end - i - 1), out)) return false;
  i = end + 1;
  return true;
}

// Strict on purpose of keeping data exact: one malformed line fails the whole text. The store may
// then be half filled, and Load replaces it with an empty one.
bool Parse(const std::string& text, Store& s) {
  size_t pos = 0;
  bool first = true;
  Key* cur = nullptr;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    pos = nl == std::string::npos ? text.size() : nl + 1;
    // Dropping the CR lets files with CRLF line ends parse as well.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (first) {
      if (line != kHeader) return false;
      first = false;
      continue;
    }
    // Blank lines and lines starting with ';' are accepted but not kept, so they are gone after
    // the next write.
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      // A lone "[" fails here too, which guarantees the two characters that the next line strips.
      if (line.back() != ']') return false;
      std::string raw = line.substr(1, line.size() - 2), path;
      size_t start = 0;
      for (;;) {
        size_t bs = raw.find('\\', start);
        std::string part;
        if (!Unescape(raw.substr(start, bs == std::string::npos ? std::string::npos : bs - start), part))
          return false;
        // An empty part is allowed just for "[]", the root. Something like "[a\\b]" with a doubled
        // separator is refused.
        if (part.empty() && !raw.empty()) return false;
        // A NUL or '\\' inside one part could never be named again.
        if (part.find('\0') != std::string::npos || part.find('\\') != std::string::npos) return false;
        path = Join(path, part);
        if (bs == std::string::npos) break;
        start = bs + 1;
      }
      // A section that appears twice continues the same key, as AddKey leaves an existing one
      // alone. cur stays valid while later sections add keys to the map.
      AddKey(s, path);
      cur = FindKey(s, path);
      continue;
    }
    if (!cur) return false;
    size_t i = 0;
    Value v;
    if (!ParseQuoted(line, i, v.name) || i >= line.size() || line[i] != '=') return false;
    if (v.name.find('\0') != std::string::npos) return false;
    ++i;
    // The search starts after the '=', so colons inside the value name do no harm, and the first
    // one found ends the kind.
    size_t colon = line.find(':', i);
    if (colon == std::string::npos) return false;
    std::string kind = line.substr(i, colon - i), rest = line.substr(colon + 1);
    if (kind == "sz" || kind == "expand") {
      size_t j = 0;
      if (!ParseQuoted(rest, j, v.data) || j != rest.size()) return false;
      // Puts back the terminating NUL that Serialize left out of the quoted text.
      v.data += '\0';
      v.type = kind == "sz" ? REG_SZ : REG_EXPAND_SZ;
    } else if (kind == "dword") {
      std::string b;
      // Checks for exactly eight hex digits first, because strtoul alone would accept spaces,
      // signs and trailing text.
      if (rest.size() != 8 || !ParseHex(rest, b)) return false;
      uint32_t d = (uint32_t)std::strtoul(rest.c_str(), nullptr, 16);
      v.data.assign(reinterpret_cast<const char*>(&d), 4);
      v.type = REG_DWORD;
    } else if (kind.size() > 5 && kind.compare(0, 4, "hex(") == 0 && kind.back() == ')') {
      // Cuts out the digits between the brackets: "hex(7)" has 6 characters, so 6 - 5 = 1
      // character is taken from position 4.
      std::string num = kind.substr(4, kind.size() - 5);
      if (num.empty() || num.size() > 10 || num.find_first_not_of("0123456789") != std::string::npos) return false;
      unsigned long t = std::strtoul(num.c_str(), nullptr, 10);
      if (t > 0xFFFFFFFFul || !ParseHex(rest, v.data)) return false;
      v.type = (DWORD)t;
    } else {
      return false;
    }
    // A repeated name replaces the earlier value but keeps its position, so a key holds no two
    // names that differ only in case.
    if (Value* old = FindValue(*cur, v.name)) *old = std::move(v);
    else cur->values.push_back(std::move(v));
  }
  return true;
}

// ---- files ------------------------------------------------------------------

std::string UserConfigDir() {
  const char* x = std::getenv("XDG_CONFIG_HOME");
  // A relative path in either variable is ignored, since the store would otherwise depend on the
  // working directory. The password database is the last resort.
  if (x && x[0] == '/') return x;
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.config";
  if (passwd* pw = getpwuid(getuid())) return std::string(pw->pw_dir) + "/.config";
  return std::string();
}

std::string StorePath(HKEY root) {
  const char* dir = std::getenv("ORBIT_REGISTRY_DIR");
  bool user = root == HKEY_CURRENT_USER;
  // Other roots have no store and give an empty path, which Modify refuses and Load reads as an
  // empty store.
  if (!user && root != HKEY_LOCAL_MACHINE) return std::string();
  if (dir && *dir) return std::string(dir) + (user ? "/user.reg" : "/machine.reg");
  if (user) {
    std::string c = UserConfigDir();
    return c.empty() ? c : c + "/orbit/user.reg";
  }
  return std::string(ORBIT_MACHINE_REGISTRY_DIR) + "/machine.reg";
}

bool MakeDirs(const std::string& dir, mode_t mode) {
  if (dir.empty()) return false;
  struct stat st;
  if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  size_t slash = dir.rfind('/');
  // Creates missing parents first; the test slash > 0 ends the recursion below "/".
  if (slash != std::string::npos && slash > 0 && !MakeDirs(dir.substr(0, slash), mode)) return false;
  // EEXIST counts as success because another process may create the directory between the stat and
  // this call.
  return mkdir(dir.c_str(), mode) == 0 || errno == EEXIST;
}

bool ReadAll(const std::string& path, std::string& out, bool& missing) {
  missing = false;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // Separates a store that does not exist yet, which is normal, from one that is there but
    // cannot be read, which Load reports as damaged.
    missing = errno == ENOENT || errno == ENOTDIR;
    return false;
  }
  out.clear();
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return false;
    }
    if (n == 0) break;
    out.append(buf, (size_t)n);
  }
  close(fd);
  return true;
}

std::mutex g_lock;  // guards everything below and serialises this process's changes
// Atomic because both hooks are set without g_lock, and the warning hook is also read after the
// lock is released.
std::atomic<orbit::registry::BeforeRenameHook> g_hook{nullptr};
std::atomic<orbit::registry::WarningHook> g_warningHook{nullptr};
std::vector<std::string> g_pendingWarnings;  // given out once g_lock is released

// Call with g_lock held. The text waits in the queue until the StoreLock of the current call ends.
void Warn(const std::string& text) { g_pendingWarnings.push_back(text); }

// Holds g_lock; the warnings queued meanwhile go out after it is released.
class StoreLock {
 public:
  // The mutex is not recursive, so a function holding a StoreLock must not call one that takes
  // another.
  StoreLock() { g_lock.lock(); }
  ~StoreLock() {
    std::vector<std::string> out;
    // Takes the queue while still locked, so another thread cannot deliver the same texts. The
    // hook runs unlocked and may therefore call registry functions itself.
    out.swap(g_pendingWarnings);
    g_lock.unlock();
    for (const std::string& text : out) {
      if (auto hook = g_warningHook.load()) hook(text);
      else std::fprintf(stderr, "%s\n", text.c_str());
    }
  }
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;
};
// Built on first use, so the store can be read during static initialisation.
std::set<std::string>& Warned() {
  // Allocated once and not freed, so it also outlives static destruction.
  static auto* s = new std::set<std::string>;
  return *s;
}

// The last text read from each store and what it parsed to. The file is
// read at every access (file times are too coarse to tell two quick writes
// apart); only the parse is saved when the text is unchanged.
struct CacheEntry {
  std::string text;
  // Shared with readers, who keep their snapshot when the entry is replaced. It must not be
  // changed in place; Modify and View work on copies.
  std::shared_ptr<Store> store;
  bool damaged = false;
};
std::map<std::string, CacheEntry>& Cache() {
  static auto* m = new std::map<std::string, CacheEntry>;
  return *m;
}

// The store as it is on disk now; damaged reports a file that did not parse.
std::shared_ptr<const Store> Load(const std::string& path, bool* damaged = nullptr) {
  if (damaged) *damaged = false;
  std::string text;
  bool missing = true;
  // A missing file is simply an empty store. An unreadable one is also read as empty, but it is
  // reported as damaged and warned about once.
  if (path.empty() || !ReadAll(path, text, missing)) {
    if (!path.empty() && !missing) {
      if (Warned().insert(path).second)
        Warn("warning: registry store " + path + " is unreadable; reading it as empty");
      if (damaged) *damaged = true;
    }
    // Drops the old parse, so the text is parsed afresh when the file can be read again.
    Cache().erase(path);
    return std::make_shared<Store>();
  }
  CacheEntry& c = Cache()[path];
  if (c.store && c.text == text) {
    if (damaged) *damaged = c.damaged;
    return c.store;
  }
  auto s = std::make_shared<Store>();
  // A file of zero bytes counts as a good, empty store even though it lacks the header line.
  bool bad = !text.empty() && !Parse(text, *s);
  if (bad) s = std::make_shared<Store>();
  if (!bad) Warned().erase(path);  // warn again should it break once more
  if (bad && Warned().insert(path).second)
    Warn("warning: registry store " + path + " is damaged; reading it as empty");
  c = CacheEntry{std::move(text), s, bad};
  if (damaged) *damaged = bad;
  return s;
}

LONG WriteStore(const std::string& path, const Store& s, bool user) {
  std::string text = Serialize(s);
  orbit::win::TSafeSave save;
  // The user's store is for its owner alone, while the machine's may be read by everyone.
  if (!save.Begin(path, user ? 0600 : 0644)) return ERROR_ACCESS_DENIED;
  if (!save.Write(text.data(), text.size())) return ERROR_WRITE_FAULT;
  // Runs after the text is written and before Commit, with g_lock and the file lock still held.
  // The hook must not call registry functions that take StoreLock, or it would deadlock.
  if (auto hook = g_hook.load()) hook(save.TempName());
  return save.Commit() ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

// Moves a damaged store aside as "<store>.damaged", or ".damaged.2", ".3" ...
// when earlier copies are there (under the store's lock).
void KeepDamaged(const std::string& path) {
  std::string aside = path + ".damaged";
  struct stat st;
  // lstat also sees a dangling symbolic link, so a name taken by one is passed over.
  for (int n = 2; lstat(aside.c_str(), &st) == 0; ++n) aside = path + ".damaged." + std::to_string(n);
  rename(path.c_str(), aside.c_str());
}

// The store of root as the reader sees it: the machine's Fonts key lists
// the installed fonts (win/WinFonts.h) in place of stored values.
std::shared_ptr<const Store> View(HKEY root, const std::string& path) {
  auto s = Load(StorePath(root));
  // Other paths get the shared store without a copy. Modify reads through Load and not through
  // here, so the font list does not end up in the file.
  if (root != HKEY_LOCAL_MACHINE || Lower(path) != Lower(orbit::fonts::kFontsKey)) return s;
  auto view = std::make_shared<Store>(*s);
  // Adds the key if the file lacks it, so the fonts can be opened and listed even with an empty
  // store.
  AddKey(*view, orbit::fonts::kFontsKey);
  Key* k = FindKey(*view, orbit::fonts::kFontsKey);
  k->values.clear();
  for (const orbit::fonts::FontValue& f : orbit::fonts::InstalledFontValues())
    k->values.push_back(Value{f.Name, REG_SZ, f.File + std::string(1, '\0')});
  return view;
}

// ---- handles ----------------------------------------------------------------

struct OpenKey {
  HKEY root;
  std::string path;
  // Set from the rights asked for at opening and checked by the calls that change something.
  bool writable;
};
// The handles now open. Membership is tested before a handle is dereferenced, so a closed or
// made-up one gives an error instead of a wild read.
std::set<OpenKey*>& OpenKeys() {
  static auto* s = new std::set<OpenKey*>;
  return *s;
}

bool IsRoot(HKEY k) { return k == HKEY_CURRENT_USER || k == HKEY_LOCAL_MACHINE; }

// Resolves hKey + sub to (root, path); false for a handle we do not know.
bool Resolve(HKEY hKey, const char* sub, HKEY& root, std::string& path, bool* writable = nullptr) {
  if (IsRoot(hKey)) {
    root = hKey;
    path = Normalize(sub);
    // The predefined roots are not opened with rights, so they count as writable here. Whether the
    // file can really be changed shows in Modify.
    if (writable) *writable = true;
    return true;
  }
  auto* k = reinterpret_cast<OpenKey*>(hKey);
  if (!OpenKeys().count(k)) return false;
  root = k->root;
  path = Join(k->path, Normalize(sub));
  if (writable) *writable = k->writable;
  return true;
}

HKEY NewHandle(HKEY root, const std::string& path, REGSAM sam) {
  // Either right makes the handle writable for all changes; the two are not told apart later. The
  // object lives until RegCloseKey deletes it.
  auto* k = new OpenKey{root, path, (sam & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY)) != 0};
  OpenKeys().insert(k);
  return reinterpret_cast<HKEY>(k);
}

// Locked read-modify-write of the store of root. fn returns an error code
// and sets changed when the store must be written.
template <class Fn>
LONG Modify(HKEY root, Fn fn) {
  std::string path = StorePath(root);
  if (path.empty()) return ERROR_ACCESS_DENIED;
  size_t slash = path.rfind('/');
  if (slash != std::string::npos && !MakeDirs(path.substr(0, slash), 0700)) return ERROR_ACCESS_DENIED;
  orbit::win::TFileUpdateLock lock(path);
  if (!lock.Held()) return ERROR_ACCESS_DENIED;
  bool damaged;
  // Read after the file lock is held. With an earlier snapshot, a change made by another process
  // in between would be overwritten. The copy keeps the cached store intact if fn fails halfway.
  Store s = *Load(path, &damaged);
  bool changed = false;
  LONG r = fn(s, changed);
  // An error or a call without effect leaves the file alone. A damaged store is thus moved aside
  // only when a real change is about to replace it.
  if (r != ERROR_SUCCESS || !changed) return r;
  if (damaged) KeepDamaged(path);
  return WriteStore(path, s, root == HKEY_CURRENT_USER);
}

LONG CopyData(const std::string& data, LPBYTE lpData, LPDWORD lpcbData) {
  // Asking for neither data nor size is fine, for example to test that a value exists or to read
  // its type.
  if (!lpcbData) return lpData ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  DWORD need = (DWORD)data.size();
  if (!lpData) {
    *lpcbData = need;
    return ERROR_SUCCESS;
  }
  // Too small a buffer is not filled in part. With 10 bytes of data and *lpcbData = 4, the caller
  // gets ERROR_MORE_DATA and 10 in *lpcbData.
  if (*lpcbData < need) {
    *lpcbData = need;
    return ERROR_MORE_DATA;
  }
  if (need) std::memcpy(lpData, data.data(), need);
  *lpcbData = need;
  return ERROR_SUCCESS;
}

// The count means two things: on success it is the length without the NUL, on ERROR_MORE_DATA the
// size needed with it. For "Fonts" that is 5 and 6.
LONG CopyName(const std::string& name, LPSTR buf, LPDWORD cch) {
  if (!buf || !cch) return ERROR_INVALID_PARAMETER;
  if (*cch < name.size() + 1) {
    *cch = (DWORD)name.size() + 1;
    return ERROR_MORE_DATA;
  }
  std::memcpy(buf, name.c_str(), name.size() + 1);
  *cch = (DWORD)name.size();
  return ERROR_SUCCESS;
}

}  // namespace

namespace orbit::registry {
std::string StoreFile(HKEY root) { return StorePath(root); }
void SetBeforeRenameHook(BeforeRenameHook hook) { g_hook = hook; }
void SetWarningHook(WarningHook hook) { g_warningHook = hook; }
}  // namespace orbit::registry

LONG RegOpenKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  StoreLock g;
  HKEY root;
  std::string path;
  bool writable;
  if (!Resolve(hKey, lpSubKey, root, path, &writable)) return ERROR_INVALID_HANDLE;
  auto s = View(root, path);
  const Key* k = FindKey(*s, path);
  if (!k) return ERROR_FILE_NOT_FOUND;
  *phkResult = NewHandle(root, k->path, samDesired);
  return ERROR_SUCCESS;
}

LONG RegCreateKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR, DWORD, REGSAM samDesired, void*, PHKEY phkResult,
                    LPDWORD lpdwDisposition) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  StoreLock g;
  HKEY root;
  std::string path;
  bool writable;
  if (!Resolve(hKey, lpSubKey, root, path, &writable)) return ERROR_INVALID_HANDLE;
  std::string spelled = path;
  bool created = false;
  {
    // Looks without the file lock first, so opening an existing key writes nothing and works
    // through a read-only parent handle.
    auto s = View(root, path);
    if (const Key* k = FindKey(*s, path)) spelled = k->path;
    else created = true;
  }
  if (created) {
    if (!writable) return ERROR_ACCESS_DENIED;
    LONG r = Modify(root, [&](Store& s, bool& changed) {
      // Another process may have added the key since the look above. AddKey then returns false,
      // nothing is written, and the spelling already in the store is used.
      changed = AddKey(s, path);
      spelled = FindKey(s, path)->path;
      return ERROR_SUCCESS;
    });
    if (r != ERROR_SUCCESS) return r;
  }
  if (lpdwDisposition) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *phkResult = NewHandle(root, spelled, samDesired);
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY hKey) {
  // The predefined roots are not allocated and not in the handle set, so closing them does
  // nothing.
  if (IsRoot(hKey)) return ERROR_SUCCESS;
  StoreLock g;
  auto* k = reinterpret_cast<OpenKey*>(hKey);
  // Taken out of the set before the delete, so closing the same handle again fails cleanly.
  if (!OpenKeys().erase(k)) return ERROR_INVALID_HANDLE;
  delete k;
  return ERROR_SUCCESS;
}

LONG RegQueryValueEx(HKEY hKey, LPCSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  StoreLock g;
  HKEY root;
  std::string path;
  if (!Resolve(hKey, nullptr, root, path)) return ERROR_INVALID_HANDLE;
  auto s = View(root, path);
  const Key* k = FindKey(*s, path);
  // The key existed when the handle was opened, hence a different error from that of a missing
  // value.
  if (!k) return ERROR_KEY_DELETED;
  const Value* v = FindValue(*k, lpValueName ? lpValueName : "");
  if (!v) return ERROR_FILE_NOT_FOUND;
  // Set before the data is copied, so the type is known even when the buffer turns out too small.
  if (lpType) *lpType = v->type;
  return CopyData(v->data, lpData, lpcbData);
}

LONG RegSetValueEx(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData) {
  if (!lpData && cbData) return ERROR_INVALID_PARAMETER;
  StoreLock g;
  HKEY root;
  std::string path;
  bool writable;
  if (!Resolve(hKey, nullptr, root, path, &writable)) return ERROR_INVALID_HANDLE;
  if (!writable) return ERROR_ACCESS_DENIED;
  // Takes the bytes as given. No NUL is added to strings, so callers count it in cbData if they
  // want it stored.
  Value nv{lpValueName ? lpValueName : "", dwType, std::string(reinterpret_cast<const char*>(lpData), cbData)};
  return Modify(root, [&](Store& s, bool& changed) -> LONG {
    Key* k = FindKey(s, path);
    // Writing through a handle does not bring a deleted key back.
    if (!k) return ERROR_KEY_DELETED;
    if (Value* v = FindValue(*k, nv.name)) {
      // Just type and data change; the name keeps its first spelling and the value its place in
      // the enumeration.
      v->type = nv.type;
      v->data = nv.data;
    } else {
      k->values.push_back(nv);
    }
    changed = true;
    return ERROR_SUCCESS;
  });
}

LONG RegDeleteValue(HKEY hKey, LPCSTR lpValueName) {
  StoreLock g;
  HKEY root;
  std::string path;
  bool writable;
  if (!Resolve(hKey, nullptr, root, path, &writable)) return ERROR_INVALID_HANDLE;
  if (!writable) return ERROR_ACCESS_DENIED;
  std::string name = Lower(lpValueName ? lpValueName : "");
  return Modify(root, [&](Store& s, bool& changed) -> LONG {
    Key* k = FindKey(s, path);
    if (!k) return ERROR_KEY_DELETED;
    for (auto it = k->values.begin(); it != k->values.end(); ++it) {
      if (Lower(it->name) == name) {
        k->values.erase(it);
        changed = true;
        // Returns at once, as the erase has made the iterator invalid. Falling out of the loop
        // instead leaves changed false, so the file is not rewritten.
        return ERROR_SUCCESS;
      }
    }
    return ERROR_FILE_NOT_FOUND;
  });
}

namespace {
LONG DeleteKeyImpl(HKEY hKey, LPCSTR lpSubKey, bool tree) {
  StoreLock g;
  HKEY root;
  std::string path;
  bool writable;
  if (!Resolve(hKey, lpSubKey, root, path, &writable)) return ERROR_INVALID_HANDLE;
  if (!writable) return ERROR_ACCESS_DENIED;
  // A tree delete without a sub-key name empties the key behind the handle but keeps the key. The
  // plain delete has no such meaning and refuses the empty name.
  bool clearOnly = tree && Normalize(lpSubKey).empty();
  if (!tree && Normalize(lpSubKey).empty()) return ERROR_INVALID_PARAMETER;
  return Modify(root, [&](Store& s, bool& changed) -> LONG {
    Key* k = FindKey(s, path);
    if (!k) return ERROR_FILE_NOT_FOUND;
    bool hasChildren = !Children(s, path).empty();
    if (clearOnly) {
      // Passes a copy of the path, because EraseTree destroys the key that owns the string. The
      // other pointers in the list stay valid, as siblings are separate map nodes.
      for (const Key* c : Children(s, path)) EraseTree(s, std::string(c->path));
      FindKey(s, path)->values.clear();
    } else if (!tree && hasChildren) {
      // The plain delete does not remove sub-keys along with their parent; that takes
      // RegDeleteTree.
      return ERROR_ACCESS_DENIED;
    } else {
      EraseTree(s, path);
    }
    changed = true;
    return ERROR_SUCCESS;
  });
}
}  // namespace

LONG RegDeleteKey(HKEY hKey, LPCSTR lpSubKey) { return DeleteKeyImpl(hKey, lpSubKey, false); }
LONG RegDeleteTree(HKEY hKey, LPCSTR lpSubKey) { return DeleteKeyImpl(hKey, lpSubKey, true); }

LONG RegEnumKeyEx(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD, LPSTR lpClass,
                  LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
  StoreLock g;
  HKEY root;
  std::string path;
  if (!Resolve(hKey, nullptr, root, path)) return ERROR_INVALID_HANDLE;
  auto s = View(root, path);
  if (!FindKey(*s, path)) return ERROR_KEY_DELETED;
  // The list is built anew for each call in the order of the lower-case paths, so deleting a key
  // shifts later indexes. After deleting the key at index 0, the former index 1 is found at 0.
  auto kids = Children(*s, path);
  if (dwIndex >= kids.size()) return ERROR_NO_MORE_ITEMS;
  const std::string& full = kids[dwIndex]->path;
  size_t bs = full.rfind('\\');
  if (lpClass && lpcchClass && *lpcchClass) {
    lpClass[0] = 0;
    *lpcchClass = 0;
  }
  // The store keeps no times, so a zero time is reported.
  if (lpftLastWriteTime) *lpftLastWriteTime = FILETIME{0, 0};
  return CopyName(bs == std::string::npos ? full : full.substr(bs + 1), lpName, lpcchName);
}

LONG RegEnumValue(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD, LPDWORD lpType,
                  LPBYTE lpData, LPDWORD lpcbData) {
  StoreLock g;
  HKEY root;
  std::string path;
  if (!Resolve(hKey, nullptr, root, path)) return ERROR_INVALID_HANDLE;
  auto s = View(root, path);
  const Key* k = FindKey(*s, path);
  if (!k) return ERROR_KEY_DELETED;
  // Values come in the order they were added, unlike sub-keys, which come sorted.
  if (dwIndex >= k->values.size()) return ERROR_NO_MORE_ITEMS;
  const Value& v = k->values[dwIndex];
  // The name goes first. If it does not fit, type and data are left untouched; if only the data
  // does not fit, name and type are already filled in.
  LONG r = CopyName(v.name, lpValueName, lpcchValueName);
  if (r != ERROR_SUCCESS) return r;
  if (lpType) *lpType = v.type;
  return CopyData(v.data, lpData, lpcbData);
}

LONG RegQueryInfoKey(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD, LPDWORD lpcSubKeys,
                     LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                     LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                     PFILETIME lpftLastWriteTime) {
  StoreLock g;
  HKEY root;
  std::string path;
  if (!Resolve(hKey, nullptr, root, path)) return ERROR_INVALID_HANDLE;
  auto s = View(root, path);
  const Key* k = FindKey(*s, path);
  if (!k) return ERROR_KEY_DELETED;
  auto kids = Children(*s, path);
  // The longest names are counted without their NUL, so a buffer for RegEnumKeyEx or RegEnumValue
  // needs one more. Data sizes are as stored and include a NUL that was set with the value.
  DWORD maxKey = 0, maxName = 0, maxData = 0;
  for (const Key* c : kids) {
    size_t bs = c->path.rfind('\\');
    maxKey = std::max<DWORD>(maxKey, (DWORD)(bs == std::string::npos ? c->path.size() : c->path.size() - bs - 1));
  }
  for (const Value& v : k->values) {
    maxName = std::max<DWORD>(maxName, (DWORD)v.name.size());
    maxData = std::max<DWORD>(maxData, (DWORD)v.data.size());
  }
  // Tests the size before the next line sets it to 0, so a buffer of length 0 is not written to.
  if (lpClass && lpcchClass && *lpcchClass) lpClass[0] = 0;
  if (lpcchClass) *lpcchClass = 0;
  if (lpcSubKeys) *lpcSubKeys = (DWORD)kids.size();
  if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = maxKey;
  if (lpcbMaxClassLen) *lpcbMaxClassLen = 0;
  if (lpcValues) *lpcValues = (DWORD)k->values.size();
  if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = maxName;
  if (lpcbMaxValueLen) *lpcbMaxValueLen = maxData;
  if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = 0;
  if (lpftLastWriteTime) *lpftLastWriteTime = FILETIME{0, 0};
  return ERROR_SUCCESS;
}

LONG RegFlushKey(HKEY hKey) {
  StoreLock g;
  HKEY root;
  std::string path;
  // Changes are written to the store within the call that makes them, so nothing is left to flush
  // and just the handle is checked.
  return Resolve(hKey, nullptr, root, path) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}
