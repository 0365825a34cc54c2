#include "win/WinMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

bool ToProt(DWORD protect, int& prot) {
  switch (protect) {
    case PAGE_NOACCESS: prot = PROT_NONE; return true;
    case PAGE_READONLY: prot = PROT_READ; return true;
    case PAGE_READWRITE:
    case PAGE_WRITECOPY: prot = PROT_READ | PROT_WRITE; return true;
    case PAGE_EXECUTE: prot = PROT_EXEC; return true;
    case PAGE_EXECUTE_READ: prot = PROT_READ | PROT_EXEC; return true;
    case PAGE_EXECUTE_READWRITE:
    case PAGE_EXECUTE_WRITECOPY: prot = PROT_READ | PROT_WRITE | PROT_EXEC; return true;
    default: return false;
  }
}

DWORD FromProt(bool r, bool w, bool x) {
  if (x) return w ? PAGE_EXECUTE_READWRITE : r ? PAGE_EXECUTE_READ : PAGE_EXECUTE;
  if (w) return PAGE_READWRITE;
  return r ? PAGE_READONLY : PAGE_NOACCESS;
}

// The protection of the mapping that holds Address, from the process's map.
bool ProtectionAt(uintptr_t address, DWORD& protect) {
  FILE* f = std::fopen("/proc/self/maps", "re");
  if (!f) return false;
  char line[512];
  bool found = false;
  while (!found && std::fgets(line, sizeof line, f)) {
    uintptr_t from, to;
    char perms[5] = {};
    if (std::sscanf(line, "%" SCNxPTR "-%" SCNxPTR " %4s", &from, &to, perms) == 3 && address >= from &&
        address < to) {
      protect = FromProt(perms[0] == 'r', perms[1] == 'w', perms[2] == 'x');
      found = true;
    }
    // A line longer than the buffer goes on in the next read: skip its rest.
    while (!std::strchr(line, '\n') && std::fgets(line, sizeof line, f)) {
    }
  }
  std::fclose(f);
  return found;
}

}  // namespace

BOOL VirtualProtect(LPVOID lpAddress, SIZE_T dwSize, DWORD flNewProtect, PDWORD lpflOldProtect) {
  int prot;
  if (!lpflOldProtect || !ToProt(flNewProtect, prot)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
  const uintptr_t from = reinterpret_cast<uintptr_t>(lpAddress) & ~(page - 1);
  const uintptr_t to = (reinterpret_cast<uintptr_t>(lpAddress) + (dwSize ? dwSize : 1) + page - 1) & ~(page - 1);
  DWORD old;
  if (to <= from || !ProtectionAt(from, old)) {
    SetLastError(ERROR_INVALID_ADDRESS);
    return FALSE;
  }
  if (mprotect(reinterpret_cast<void*>(from), to - from, prot) != 0) {
    SetLastError(errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_INVALID_ADDRESS);
    return FALSE;
  }
  *lpflOldProtect = old;
  return TRUE;
}
