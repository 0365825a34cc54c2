/*
 * Keeps two maps in step under one mutex, name to number and number to name with its count, so
 * that adding and finding go by lower-cased name while deleting goes by number.
 */
#include "win/WinAtoms.h"

#include <cctype>
#include <mutex>
#include <string>
#include <unordered_map>

namespace {
struct AtomEntry {
  std::string name;
  int refs = 0;
};

struct AtomTable {
  std::mutex m;
  std::unordered_map<ATOM, AtomEntry> byAtom;
  std::unordered_map<std::string, ATOM> byName;
  ATOM next = 0xC000;
};

AtomTable& Atoms() {
  static AtomTable& t = *new AtomTable;  // used from static destructors too
  return t;
}

std::string Key(LPCSTR Name) {
  std::string k(Name);
  for (char& c : k) c = (char)std::tolower((unsigned char)c);
  return k;
}

// Values below 0x10000 are refused before the pointer is read: by Windows convention they are
// integer atoms, not addresses.
bool ValidName(LPCSTR Name) { return Name && (uintptr_t)Name >= 0x10000 && *Name; }
}  // namespace

extern "C" {
ATOM AddAtom(LPCSTR Name) {
  if (!ValidName(Name)) return 0;
  AtomTable& t = Atoms();
  std::lock_guard<std::mutex> g(t.m);
  std::string k = Key(Name);
  auto it = t.byName.find(k);
  if (it != t.byName.end()) {
    t.byAtom[it->second].refs++;
    return it->second;
  }
  // Numbers are not reused after a deletion, so 0xC000 to 0xFFFE allow 16383 new entries; names
  // already present still gain references afterwards.
  if (t.next == 0xFFFF) return 0;
  ATOM a = t.next++;
  t.byName[k] = a;
  t.byAtom[a] = AtomEntry{k, 1};
  return a;
}

ATOM FindAtom(LPCSTR Name) {
  if (!ValidName(Name)) return 0;
  AtomTable& t = Atoms();
  std::lock_guard<std::mutex> g(t.m);
  auto it = t.byName.find(Key(Name));
  return it == t.byName.end() ? 0 : it->second;
}

ATOM DeleteAtom(ATOM Atom) {
  AtomTable& t = Atoms();
  std::lock_guard<std::mutex> g(t.m);
  auto it = t.byAtom.find(Atom);
  if (it == t.byAtom.end()) return Atom;
  if (--it->second.refs == 0) {
    t.byName.erase(it->second.name);
    t.byAtom.erase(it);
  }
  return 0;
}
}
