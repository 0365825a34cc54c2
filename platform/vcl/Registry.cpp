/*
 * Wraps the registry calls in an object that holds one open key at a time, and lays an ini-file
 * view over it. Key paths are resolved against the open key or the root, and OpenKey swaps the
 * held handle; value methods work on the open key, or on the root when none is open. Typed reads
 * go through QueryValue and typed writes through PutData, which turns a failed call into an
 * exception. The ini view opens its key in the constructor, then opens and closes a sub-key around
 * each entry it reads or writes, and answers a failed read with the caller's default.
 */
#include "vcl/Registry.h"
#include <cstring>

namespace {

// An empty key counts as relative: it names the base key itself.
bool IsRelative(const String& Key) { return Key.empty() || Key[0] != '\\'; }

String StripLeading(const String& Key) { return IsRelative(Key) ? Key : Key.substr(1); }

// An empty side adds no separator, so reopening the current key with "" keeps its path unchanged.
String Join(const String& a, const String& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return a + "\\" + b;
}

// Collects the names before anyone uses them, so callers may change the key afterwards without
// upsetting the index. A null key gives an empty list.
std::vector<String> EnumKeys(HKEY key) {
  std::vector<String> r;
  if (!key) return r;
  for (DWORD i = 0;; ++i) {
    char name[1024];
    // Reset on each pass: the call takes the buffer size in n and leaves the name's length there,
    // without the terminator.
    DWORD n = sizeof name;
    LONG e = RegEnumKeyEx(key, i, name, &n, nullptr, nullptr, nullptr, nullptr);
    if (e == ERROR_MORE_DATA) continue;  // longer than any name this system writes
    if (e != ERROR_SUCCESS) break;
    r.emplace_back(name, n);
  }
  return r;
}

std::vector<String> EnumValues(HKEY key) {
  std::vector<String> r;
  if (!key) return r;
  for (DWORD i = 0;; ++i) {
    char name[16384];
    DWORD n = sizeof name;
    LONG e = RegEnumValue(key, i, name, &n, nullptr, nullptr, nullptr, nullptr);
    if (e == ERROR_MORE_DATA) continue;
    if (e != ERROR_SUCCESS) break;
    r.emplace_back(name, n);
  }
  return r;
}

// Replaces the list's contents. EndUpdate must match BeginUpdate on the exception path too, or the
// list would stay in its updating state.
void Fill(TStrings* Strings, const std::vector<String>& names) {
  Strings->BeginUpdate();
  try {
    Strings->Clear();
    for (const String& s : names) Strings->Add(s);
  } catch (...) {
    Strings->EndUpdate();
    throw;
  }
  Strings->EndUpdate();
}

}  // namespace

TRegistry::TRegistry() = default;
TRegistry::TRegistry(uint32_t AAccess) : Access(AAccess) {}
TRegistry::~TRegistry() { CloseKey(); }

// Handles and path belong to the old root, so the open key is closed before the switch. Setting
// the same root again leaves the open key as it is.
void TRegistry::SetRootKey(HKEY Value) {
  if (FRootKey == Value) return;
  CloseKey();
  FRootKey = Value;
}

void TRegistry::CloseKey() {
  if (FCurrentKey) RegCloseKey(FCurrentKey);
  FCurrentKey = nullptr;
  FCurrentPath.clear();
}

// Makes Key the current key. With "Software\A" open, "B" leads to "Software\A\B" while "\B" leads
// to "B" under the root. On failure the previous key stays open.
bool TRegistry::OpenKey(const String& Key, bool CanCreate) {
  bool rel = IsRelative(Key);
  String sub = StripLeading(Key);
  HKEY k = nullptr;
  // An empty sub-key has nothing to create, so it is opened even when CanCreate is set.
  LONG e = CanCreate && !sub.empty()
               ? RegCreateKeyEx(BaseKey(rel), sub.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, Access, nullptr, &k,
                                nullptr)
               : RegOpenKeyEx(BaseKey(rel), sub.c_str(), 0, Access, &k);
  if (e != ERROR_SUCCESS) return false;
  // The path must be joined before CloseKey, which clears FCurrentPath. The old handle also has to
  // last until here, as it may have been the base of the open above.
  String path = (rel && FCurrentKey) ? Join(FCurrentPath, sub) : sub;
  CloseKey();
  FCurrentKey = k;
  FCurrentPath = path;
  return true;
}

// Access is lowered just for this one open, since OpenKey takes its rights from there; the key
// stays read-only while later opens use the former rights.
bool TRegistry::OpenKeyReadOnly(const String& Key) {
  uint32_t saved = Access;
  Access = KEY_READ;
  bool ok = OpenKey(Key, false);
  Access = saved;
  return ok;
}

// Leaves the current key alone and closes the new one at once. It asks for full access whatever
// Access says, and failure arrives as an exception, not as false.
bool TRegistry::CreateKey(const String& Key) {
  bool rel = IsRelative(Key);
  String sub = StripLeading(Key);
  HKEY k = nullptr;
  if (RegCreateKeyEx(BaseKey(rel), sub.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) !=
      ERROR_SUCCESS)
    throw ERegistryException("Failed to create key " + Key);
  RegCloseKey(k);
  return true;
}

bool TRegistry::DeleteKey(const String& Key) {
  bool rel = IsRelative(Key);
  String sub = StripLeading(Key);
  // "" and "\" would name the base key itself, so they are refused.
  if (sub.empty()) return false;
  return RegDeleteTree(BaseKey(rel), sub.c_str()) == ERROR_SUCCESS;
}

// Tests by opening for reading, so a key that exists but can't be read counts as missing.
bool TRegistry::KeyExists(const String& Key) {
  bool rel = IsRelative(Key);
  HKEY k = nullptr;
  if (RegOpenKeyEx(BaseKey(rel), StripLeading(Key).c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  RegCloseKey(k);
  return true;
}

bool TRegistry::HasSubKeys() { return !KeyNames().empty(); }

// Unlike the value methods, the listings don't fall back to the root: with no key open they are
// empty.
std::vector<String> TRegistry::KeyNames() { return EnumKeys(FCurrentKey); }
std::vector<String> TRegistry::ValueNames() { return EnumValues(FCurrentKey); }
void TRegistry::GetKeyNames(TStrings* Strings) { Fill(Strings, KeyNames()); }
void TRegistry::GetValueNames(TStrings* Strings) { Fill(Strings, ValueNames()); }

// Asks for the size, then for the data. If a value grows from 5 to 9 bytes between the two calls,
// the second reports ERROR_MORE_DATA and the next pass starts with 9; after four passes it gives
// up. False covers a missing value and any other error, and Type and Data are then not to be used.
bool TRegistry::QueryValue(const String& Name, DWORD& Type, std::string& Data) {
  HKEY k = FCurrentKey ? FCurrentKey : FRootKey;
  DWORD size = 0;
  for (int attempt = 0; attempt < 4; ++attempt) {
    if (RegQueryValueEx(k, Name.c_str(), nullptr, &Type, nullptr, &size) != ERROR_SUCCESS) return false;
    Data.assign(size, '\0');
    LONG e = RegQueryValueEx(k, Name.c_str(), nullptr, &Type, reinterpret_cast<BYTE*>(Data.data()), &size);
    if (e == ERROR_SUCCESS) {
      // The value may have shrunk since the size was asked, so the length is cut to what was
      // really read.
      Data.resize(size);
      return true;
    }
    if (e != ERROR_MORE_DATA) return false;  // else it grew meanwhile: ask again
  }
  return false;
}

void TRegistry::PutData(const String& Name, DWORD Type, const void* Data, DWORD Size) {
  HKEY k = FCurrentKey ? FCurrentKey : FRootKey;
  if (RegSetValueEx(k, Name.c_str(), 0, Type, static_cast<const BYTE*>(Data), Size) != ERROR_SUCCESS)
    throw ERegistryException("Failed to set data for '" + Name + "'");
}

bool TRegistry::ValueExists(const String& Name) { return GetDataSize(Name) >= 0; }

bool TRegistry::DeleteValue(const String& Name) {
  HKEY k = FCurrentKey ? FCurrentKey : FRootKey;
  return RegDeleteValue(k, Name.c_str()) == ERROR_SUCCESS;
}

// rdUnknown stands both for a missing value and for a type outside the four listed; ValueExists
// tells them apart.
TRegDataType TRegistry::GetDataType(const String& Name) {
  DWORD type;
  std::string data;
  if (!QueryValue(Name, type, data)) return rdUnknown;
  switch (type) {
    case REG_SZ: return rdString;
    case REG_EXPAND_SZ: return rdExpandString;
    case REG_DWORD: return rdInteger;
    case REG_BINARY: return rdBinary;
    default: return rdUnknown;
  }
}

// Counts stored bytes, so a string includes its terminator: "abc" written by WriteString gives 4.
int32_t TRegistry::GetDataSize(const String& Name) {
  HKEY k = FCurrentKey ? FCurrentKey : FRootKey;
  DWORD size = 0;
  if (RegQueryValueEx(k, Name.c_str(), nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS) return -1;
  return (int32_t)size;
}

String TRegistry::ReadString(const String& Name) {
  DWORD type;
  std::string data;
  if (!QueryValue(Name, type, data)) return String();
  if (type != REG_SZ && type != REG_EXPAND_SZ) throw ERegistryException("Invalid data type for '" + Name + "'");
  // The stored bytes normally end in a terminator, which must not become part of the String: 4
  // bytes "abc\0" give "abc". Data without one is kept whole.
  size_t nul = data.find('\0');
  if (nul != std::string::npos) data.resize(nul);
  return data;
}

void TRegistry::WriteString(const String& Name, const String& Value) {
  // The extra byte stores the terminator along with the text.
  PutData(Name, REG_SZ, Value.c_str(), (DWORD)Value.size() + 1);
}

void TRegistry::WriteExpandString(const String& Name, const String& Value) {
  PutData(Name, REG_EXPAND_SZ, Value.c_str(), (DWORD)Value.size() + 1);
}

int32_t TRegistry::ReadInteger(const String& Name) {
  DWORD type;
  std::string data;
  if (!QueryValue(Name, type, data)) throw ERegistryException("Failed to get data for '" + Name + "'");
  // The size is checked as well as the type, because the copy below takes exactly four bytes.
  if (type != REG_DWORD || data.size() != 4) throw ERegistryException("Invalid data type for '" + Name + "'");
  int32_t v;
  std::memcpy(&v, data.data(), 4);
  return v;
}

void TRegistry::WriteInteger(const String& Name, int32_t Value) { PutData(Name, REG_DWORD, &Value, 4); }

bool TRegistry::ReadBool(const String& Name) { return ReadInteger(Name) != 0; }
void TRegistry::WriteBool(const String& Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }

// A size above BufSize raises before anything is copied, so Buffer is never partly filled. The
// comparison is made in 64 bits so that a large size can't turn negative.
int32_t TRegistry::ReadBinaryData(const String& Name, void* Buffer, int32_t BufSize) {
  DWORD type;
  std::string data;
  if (!QueryValue(Name, type, data)) return 0;
  // Binary and unknown kinds only, as the caller's buffer allows.
  if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_DWORD || (int64_t)data.size() > BufSize)
    throw ERegistryException("Invalid data type for '" + Name + "'");
  // An empty value skips the copy, so Buffer isn't touched.
  if (!data.empty()) std::memcpy(Buffer, data.data(), data.size());
  return (int32_t)data.size();
}

// A negative BufSize is stored as an empty value.
void TRegistry::WriteBinaryData(const String& Name, const void* Buffer, int32_t BufSize) {
  PutData(Name, REG_BINARY, Buffer, (DWORD)std::max(BufSize, 0));
}

// ---- TRegIniFile --------------------------------------------------------------

TRegIniFile::TRegIniFile(const String& FileName) : TRegIniFile(FileName, KEY_ALL_ACCESS) {}

// The key is created only if the access includes the right to set values. If both tries fail
// FCurrentKey stays null, which makes OpenSection return null: reads give their defaults and
// WriteString raises.
TRegIniFile::TRegIniFile(const String& FileName, uint32_t AAccess) : TRegistry(AAccess), FFileName(FileName) {
  // Read-only access still gives a usable object whose reads find nothing.
  if (!OpenKey(FileName, (AAccess & KEY_SET_VALUE) != 0)) OpenKey(FileName, false);
}

// Opens a sub-key of the current key with the object's own Access. The caller owns the handle and
// must pass it to CloseSection, which accepts null.
HKEY TRegIniFile::OpenSection(const String& Section, bool Create) {
  if (!FCurrentKey) return nullptr;
  HKEY k = nullptr;
  LONG e = Create ? RegCreateKeyEx(FCurrentKey, Section.c_str(), 0, nullptr, 0, Access, nullptr, &k, nullptr)
                  : RegOpenKeyEx(FCurrentKey, Section.c_str(), 0, Access, &k);
  return e == ERROR_SUCCESS ? k : nullptr;
}

void TRegIniFile::CloseSection(HKEY Key) {
  if (Key) RegCloseKey(Key);
}

// A missing section, a missing entry or a non-string type all give Default; nothing is raised for
// them.
String TRegIniFile::ReadString(const String& Section, const String& Ident, const String& Default) {
  HKEY k = OpenSection(Section, false);
  if (!k) return Default;
  String r = Default;
  DWORD type = 0, size = 0;
  if (RegQueryValueEx(k, Ident.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ)) {
    std::string data(size, '\0');
    if (RegQueryValueEx(k, Ident.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) ==
        ERROR_SUCCESS) {
      data.resize(size);
      size_t nul = data.find('\0');
      if (nul != std::string::npos) data.resize(nul);
      r = data;
    }
  }
  CloseSection(k);
  return r;
}

void TRegIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
  HKEY k = OpenSection(Section, true);
  // A section that couldn't be opened is given an error code of its own, so both failures end in
  // the same exception. The handle is closed before that is thrown.
  LONG e = k ? RegSetValueEx(k, Ident.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(Value.c_str()),
                             (DWORD)Value.size() + 1)
             : ERROR_ACCESS_DENIED;
  CloseSection(k);
  if (e != ERROR_SUCCESS) throw ERegistryException("Failed to set data for '" + Ident + "'");
}

// Text "12" goes through StrToIntDef, a four-byte DWORD is copied as it is, and any other type
// leaves Default in place.
int32_t TRegIniFile::ReadInteger(const String& Section, const String& Ident, int32_t Default) {
  HKEY k = OpenSection(Section, false);
  if (!k) return Default;
  int32_t r = Default;
  DWORD type = 0, size = 0;
  if (RegQueryValueEx(k, Ident.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
    std::string data(size, '\0');
    if (RegQueryValueEx(k, Ident.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) ==
        ERROR_SUCCESS) {
      data.resize(size);
      if (type == REG_DWORD && size == 4) {
        std::memcpy(&r, data.data(), 4);
      } else if (type == REG_SZ || type == REG_EXPAND_SZ) {
        size_t nul = data.find('\0');
        if (nul != std::string::npos) data.resize(nul);
        r = StrToIntDef(data, Default);
      }
    }
  }
  CloseSection(k);
  return r;
}

void TRegIniFile::WriteInteger(const String& Section, const String& Ident, int32_t Value) {
  WriteString(Section, Ident, IntToStr(Value));
}

// Goes through ReadInteger, so any non-zero number is true, and text such as "yes" gives Default.
bool TRegIniFile::ReadBool(const String& Section, const String& Ident, bool Default) {
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TRegIniFile::WriteBool(const String& Section, const String& Ident, bool Value) {
  WriteString(Section, Ident, Value ? "1" : "0");
}

// A missing section still clears the list, as EnumValues returns no names for a null key.
void TRegIniFile::ReadSection(const String& Section, TStrings* Strings) {
  HKEY k = OpenSection(Section, false);
  Fill(Strings, EnumValues(k));
  CloseSection(k);
}

void TRegIniFile::ReadSections(TStrings* Strings) { Fill(Strings, EnumKeys(FCurrentKey)); }

void TRegIniFile::ReadSectionValues(const String& Section, TStrings* Strings) {
  HKEY k = OpenSection(Section, false);
  std::vector<String> names = EnumValues(k);
  CloseSection(k);
  Strings->BeginUpdate();
  try {
    Strings->Clear();
    // Each ReadString opens the section anew. A value that isn't a string is listed with nothing
    // after the "=".
    for (const String& n : names) Strings->Add(n + "=" + ReadString(Section, n, ""));
  } catch (...) {
    Strings->EndUpdate();
    throw;
  }
  Strings->EndUpdate();
}

void TRegIniFile::EraseSection(const String& Section) {
  // The empty name is kept out so that the deletion can't be aimed at the current key itself.
  if (FCurrentKey && !Section.empty()) RegDeleteTree(FCurrentKey, Section.c_str());
}

// Removes one value of the section, despite the name; the inherited one-argument overload removes
// whole keys. A missing section or entry is ignored.
void TRegIniFile::DeleteKey(const String& Section, const String& Ident) {
  HKEY k = OpenSection(Section, false);
  if (k) RegDeleteValue(k, Ident.c_str());
  CloseSection(k);
}
