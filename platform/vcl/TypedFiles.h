// Files of bytes opened by name with the process-wide FileMode (0 read
// only, 1 write only, 2 read and write), read and positioned by bytes.
// Every routine answers false on an error instead of raising.
#pragma once
#include <cstdint>
#include "vcl/SysTypes.h"

extern Byte FileMode;  // 2 at start

struct TByteFile {
  String Name;
  int Fd = -1;
  TByteFile() = default;
  TByteFile(const TByteFile&) = delete;
  TByteFile& operator=(const TByteFile&) = delete;
  ~TByteFile();
};

void AssignFile(TByteFile& F, const String& Name);
// Opens the assigned file with FileMode.
bool Reset(TByteFile& F);
void CloseFile(TByteFile& F);
int64_t FileSize(TByteFile& F);  // -1 on an error
int64_t FilePos(TByteFile& F);   // -1 on an error
bool Seek(TByteFile& F, int64_t Position);
bool Eof(TByteFile& F);
// Bytes read (fewer at the end, -1 on an error).
Integer BlockRead(TByteFile& F, void* Buffer, Integer Count);
