/*
 * Finds a version record in a named section of a 64-bit ELF file and hands it out through the
 * Windows version calls. The size call and the copy call share one lookup, so each of them opens
 * and parses the file anew. The copy is wrapped in a tagged block, and the query call checks that
 * tag before it returns a pointer into the caller's block.
 */
#include "win/WinVersion.h"

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A version block: its size, a tag, then the fixed record.
struct TVersionBlock {
  DWORD Size;
  DWORD Tag;
  VS_FIXEDFILEINFO Fixed;
};
constexpr DWORD kBlockTag = 0x4F564552;  // "REVO"

struct TFile {
  int Fd = -1;
  ~TFile() {
    if (Fd >= 0) close(Fd);
  }
  bool Read(uint64_t Offset, void* Buffer, size_t Count) const {
    return pread(Fd, Buffer, Count, (off_t)Offset) == (ssize_t)Count;
  }
};

// The record of the file's version section; the last error on failure.
bool ReadRecord(LPCSTR FileName, VS_FIXEDFILEINFO& Record) {
  TFile f;
  if (FileName) f.Fd = open(FileName, O_RDONLY | O_CLOEXEC);
  if (f.Fd < 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  // Set ahead of the checks, so each failure below, from a bad header to a missing section,
  // reports this error; a found record resets it to success.
  SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
  Elf64_Ehdr eh;
  if (!f.Read(0, &eh, sizeof eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 ||
      eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_shentsize != sizeof(Elf64_Shdr) || eh.e_shnum == 0 ||
      eh.e_shstrndx >= eh.e_shnum)
    return false;
  std::vector<Elf64_Shdr> sections(eh.e_shnum);
  if (!f.Read(eh.e_shoff, sections.data(), sections.size() * sizeof(Elf64_Shdr))) return false;
  const Elf64_Shdr& names = sections[eh.e_shstrndx];
  // Limits the name table to 1 MiB before memory is allocated for it.
  if (names.sh_size > (1u << 20)) return false;
  std::string table(names.sh_size, '\0');
  if (!f.Read(names.sh_offset, table.data(), table.size())) return false;
  const std::string want = ORBIT_VERSION_SECTION;
  for (const Elf64_Shdr& s : sections) {
    // Compares 15 bytes, the 14 of the name and its closing NUL, so a section whose longer name
    // merely begins the same way does not match.
    if (s.sh_name >= table.size() || table.compare(s.sh_name, want.size() + 1, want.c_str(), want.size() + 1) != 0)
      continue;
    if (s.sh_size < sizeof Record || !f.Read(s.sh_offset, &Record, sizeof Record)) return false;
    if (Record.dwSignature != VS_FFI_SIGNATURE) return false;
    SetLastError(ERROR_SUCCESS);
    return true;
  }
  return false;
}

}  // namespace

DWORD GetFileVersionInfoSize(LPCSTR lptstrFilename, DWORD* lpdwHandle) {
  if (lpdwHandle) *lpdwHandle = 0;
  VS_FIXEDFILEINFO r;
  return ReadRecord(lptstrFilename, r) ? (DWORD)sizeof(TVersionBlock) : 0;
}

BOOL GetFileVersionInfo(LPCSTR lptstrFilename, DWORD, DWORD dwLen, LPVOID lpData) {
  TVersionBlock b;
  if (!lpData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!ReadRecord(lptstrFilename, b.Fixed)) return FALSE;
  if (dwLen < sizeof b) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  b.Size = sizeof b;
  b.Tag = kBlockTag;
  std::memcpy(lpData, &b, sizeof b);
  return TRUE;
}

BOOL VerQueryValue(LPCVOID pBlock, LPCSTR lpSubBlock, LPVOID* lplpBuffer, UINT* puLen) {
  if (!pBlock || !lpSubBlock || !lplpBuffer) return FALSE;
  TVersionBlock b;
  std::memcpy(&b, pBlock, sizeof b);
  // The pointer handed out lies inside pBlock, so it is valid only as long as the caller keeps
  // that block.
  if (b.Tag != kBlockTag || b.Size != sizeof b || std::strcmp(lpSubBlock, "\\") != 0) return FALSE;
  *lplpBuffer = const_cast<uint8_t*>(static_cast<const uint8_t*>(pBlock)) + offsetof(TVersionBlock, Fixed);
  if (puLen) *puLen = sizeof(VS_FIXEDFILEINFO);
  return TRUE;
}
