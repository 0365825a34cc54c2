// Page protection: VirtualProtect over mprotect. The range is widened to
// whole pages; the protection it reports as old is that of the first page.
#pragma once
#include "win/WinMMap.h"
#include "win/WinTypes.h"

#define PAGE_NOACCESS 0x01u
#define PAGE_READWRITE 0x04u
#define PAGE_WRITECOPY 0x08u
#define PAGE_EXECUTE 0x10u
#define PAGE_EXECUTE_READ 0x20u
#define PAGE_EXECUTE_READWRITE 0x40u
#define PAGE_EXECUTE_WRITECOPY 0x80u
#define ERROR_INVALID_ADDRESS 487L

// Fails (ERROR_INVALID_ADDRESS) for memory that is not mapped, and
// (ERROR_INVALID_PARAMETER) without lpflOldProtect or for an unknown
// protection value.
BOOL VirtualProtect(LPVOID lpAddress, SIZE_T dwSize, DWORD flNewProtect, PDWORD lpflOldProtect);
