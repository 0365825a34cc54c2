// The abstract stream of the class library. Concrete streams (handle, file,
// memory, string) derive from it.
#pragma once
#include <cstdint>
#include "vcl/SysObject.h"

enum TSeekOrigin { soBeginning = 0, soCurrent = 1, soEnd = 2 };

class EStreamError : public Exception { using Exception::Exception; };
class EReadError : public EStreamError { using EStreamError::EStreamError; };
class EWriteError : public EStreamError { using EStreamError::EStreamError; };

class TStream : public TObject {
 public:
  // Read/Write return the number of bytes actually moved.
  virtual int32_t Read(void* Buffer, int32_t Count) = 0;
  virtual int32_t Write(const void* Buffer, int32_t Count) = 0;
  virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;
  virtual int64_t GetSize();
  virtual void SetSize(int64_t NewSize);

  int64_t GetPosition() { return Seek(0, soCurrent); }
  void SetPosition(int64_t Pos) { Seek(Pos, soBeginning); }
  int64_t Size() { return GetSize(); }
  int64_t Position() { return GetPosition(); }

  // Throw EReadError / EWriteError when fewer bytes move than asked.
  void ReadBuffer(void* Buffer, int32_t Count);
  void WriteBuffer(const void* Buffer, int32_t Count);
  // Copies Count bytes from Source (all of it from the start when Count is 0).
  int64_t CopyFrom(TStream* Source, int64_t Count);
};
