// TRegistry and TRegIniFile over the registry store of win/WinRegistry.
#pragma once
#include <vector>
#include "vcl/Classes.h"
#include "vcl/SysUtils.h"
#include "win/WinRegistry.h"

class ERegistryException : public Exception { using Exception::Exception; };

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

class TRegistry : public TObject {
 public:
  TRegistry();  // HKEY_CURRENT_USER, KEY_ALL_ACCESS
  explicit TRegistry(uint32_t AAccess);
  ~TRegistry() override;

  HKEY RootKey() const { return FRootKey; }
  void SetRootKey(HKEY Value);  // closes the current key
  HKEY CurrentKey() const { return FCurrentKey; }
  const String& CurrentPath() const { return FCurrentPath; }
  uint32_t Access = KEY_ALL_ACCESS;
  bool LazyWrite = true;

  // Key paths: relative to the current key, or to the root with a leading '\'.
  bool OpenKey(const String& Key, bool CanCreate);
  bool OpenKeyReadOnly(const String& Key);
  void CloseKey();
  bool CreateKey(const String& Key);
  bool DeleteKey(const String& Key);  // with all its sub-keys
  bool KeyExists(const String& Key);
  bool HasSubKeys();
  void GetKeyNames(TStrings* Strings);
  void GetValueNames(TStrings* Strings);
  std::vector<String> KeyNames();
  std::vector<String> ValueNames();

  bool ValueExists(const String& Name);
  bool DeleteValue(const String& Name);
  TRegDataType GetDataType(const String& Name);
  int32_t GetDataSize(const String& Name);  // -1 when missing

  // Reads raise ERegistryException when the value is missing or has another
  // type, except ReadString, which gives "" for a missing value.
  String ReadString(const String& Name);
  void WriteString(const String& Name, const String& Value);
  void WriteExpandString(const String& Name, const String& Value);
  int32_t ReadInteger(const String& Name);
  void WriteInteger(const String& Name, int32_t Value);
  bool ReadBool(const String& Name);
  void WriteBool(const String& Name, bool Value);
  // The value's size (0 when missing); raises when it is larger than BufSize.
  int32_t ReadBinaryData(const String& Name, void* Buffer, int32_t BufSize);
  void WriteBinaryData(const String& Name, const void* Buffer, int32_t BufSize);

 protected:
  HKEY FRootKey = HKEY_CURRENT_USER;
  HKEY FCurrentKey = nullptr;
  String FCurrentPath;

 private:
  HKEY BaseKey(bool Relative) const { return (FCurrentKey && Relative) ? FCurrentKey : FRootKey; }
  bool QueryValue(const String& Name, DWORD& Type, std::string& Data);
  void PutData(const String& Name, DWORD Type, const void* Data, DWORD Size);
};

// An ini-file view of a registry key: sections are sub-keys of the key and
// every entry is a string value; integers are stored as decimal text.
class TRegIniFile : public TRegistry {
 public:
  explicit TRegIniFile(const String& FileName);  // HKEY_CURRENT_USER
  TRegIniFile(const String& FileName, uint32_t AAccess);
  const String& FileName() const { return FFileName; }

  String ReadString(const String& Section, const String& Ident, const String& Default);
  void WriteString(const String& Section, const String& Ident, const String& Value);
  // Missing or non-numeric text gives Default; a stored DWORD is read too.
  int32_t ReadInteger(const String& Section, const String& Ident, int32_t Default);
  void WriteInteger(const String& Section, const String& Ident, int32_t Value);
  bool ReadBool(const String& Section, const String& Ident, bool Default);
  void WriteBool(const String& Section, const String& Ident, bool Value);
  void ReadSection(const String& Section, TStrings* Strings);   // value names
  void ReadSections(TStrings* Strings);                          // sub-key names
  void ReadSectionValues(const String& Section, TStrings* Strings);  // Name=Value
  void EraseSection(const String& Section);
  void DeleteKey(const String& Section, const String& Ident);
  using TRegistry::DeleteKey;

 private:
  HKEY OpenSection(const String& Section, bool Create);
  void CloseSection(HKEY Key);
  String FFileName;
};
