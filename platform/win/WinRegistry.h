// The registry: a file-backed key store with one file per root.
//
// HKEY_CURRENT_USER lives in $XDG_CONFIG_HOME/orbit/user.reg (or
// ~/.config/orbit/user.reg), HKEY_LOCAL_MACHINE in machine.reg under the
// folder ORBIT_MACHINE_REGISTRY_DIR fixed at build time. When the
// environment variable ORBIT_REGISTRY_DIR is set, both files live in that
// folder instead; it is read at every access.
//
// Every change is a locked read-modify-write of the whole file (a lock file
// beside it, then a safe save: orbit::win::TSafeSave), so a crash never
// leaves a half-written store and two processes never lose each other's
// changes; temporary files left by a writer that died are removed by the
// next one. A damaged store reads as empty, with a warning on stderr; the
// next change keeps the damaged file aside as "<store>.damaged" (then
// ".damaged.2", ".damaged.3" ..., never overwriting an earlier copy).
#pragma once
#include <string>
#include "win/WinTypes.h"

typedef DWORD REGSAM;
typedef HKEY* PHKEY;

#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)0x80000000u)
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)0x80000001u)
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)0x80000002u)
#define HKEY_USERS ((HKEY)(ULONG_PTR)0x80000003u)

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_WOW64_64KEY 0x0100
#define KEY_WOW64_32KEY 0x0200
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_EXECUTE 0x20019
#define KEY_ALL_ACCESS 0xF003F

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_DWORD_BIG_ENDIAN 5
#define REG_MULTI_SZ 7
#define REG_QWORD 11

#define REG_OPTION_NON_VOLATILE 0
#define REG_CREATED_NEW_KEY 1
#define REG_OPENED_EXISTING_KEY 2

// Sub-key paths use '\'; empty parts (leading, trailing, doubled '\') are
// ignored. Names compare ASCII case-insensitively and keep their spelling.
LONG RegOpenKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);
LONG RegCreateKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions, REGSAM samDesired,
                    void* lpSecurityAttributes, PHKEY phkResult, LPDWORD lpdwDisposition);
LONG RegCloseKey(HKEY hKey);
LONG RegQueryValueEx(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                     LPDWORD lpcbData);
LONG RegSetValueEx(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData, DWORD cbData);
LONG RegDeleteValue(HKEY hKey, LPCSTR lpValueName);
// Deletes a key without sub-keys (ERROR_ACCESS_DENIED when it has some).
LONG RegDeleteKey(HKEY hKey, LPCSTR lpSubKey);
// Deletes a key with all its sub-keys; a null or empty sub-key clears hKey.
LONG RegDeleteTree(HKEY hKey, LPCSTR lpSubKey);
LONG RegEnumKeyEx(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved, LPSTR lpClass,
                  LPDWORD lpcchClass, PFILETIME lpftLastWriteTime);
LONG RegEnumValue(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                  LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
LONG RegQueryInfoKey(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved, LPDWORD lpcSubKeys,
                     LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                     LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                     PFILETIME lpftLastWriteTime);
LONG RegFlushKey(HKEY hKey);

inline LONG RegOpenKeyExA(HKEY k, LPCSTR s, DWORD o, REGSAM m, PHKEY r) { return RegOpenKeyEx(k, s, o, m, r); }
inline LONG RegQueryValueExA(HKEY k, LPCSTR n, LPDWORD r, LPDWORD t, LPBYTE d, LPDWORD c) {
  return RegQueryValueEx(k, n, r, t, d, c);
}
inline LONG RegSetValueExA(HKEY k, LPCSTR n, DWORD r, DWORD t, const BYTE* d, DWORD c) {
  return RegSetValueEx(k, n, r, t, d, c);
}

namespace orbit::registry {
// The store file of a root as it would be used now ("" for other roots).
std::string StoreFile(HKEY root);
// Test hook: called after the temporary file is complete and before it is
// renamed over the store (a crash there must leave the old store intact).
using BeforeRenameHook = void (*)(const std::string& tempFile);
void SetBeforeRenameHook(BeforeRenameHook hook);
// Where the warning about an unreadable or damaged store goes (one line,
// no newline); nil, the default, writes it to stderr.
using WarningHook = void (*)(const std::string& text);
void SetWarningHook(WarningHook hook);
}  // namespace orbit::registry
