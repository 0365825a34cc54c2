#include "foundation/WinTools.h"

TIStreamToStream::TIStreamToStream(IStream* Stream) : FStream(Stream) {
  if (FStream) FStream->AddRef();
}

TIStreamToStream::~TIStreamToStream() {
  if (FStream) FStream->Release();
}

int32_t TIStreamToStream::Read(void* Buffer, int32_t Count) {
  if (!FStream || Count <= 0) return 0;
  ULONG done = 0;
  FStream->Read(Buffer, (ULONG)Count, &done);
  return done > (ULONG)Count ? Count : (int32_t)done;
}

int32_t TIStreamToStream::Write(const void* Buffer, int32_t Count) {
  if (!FStream || Count <= 0) return 0;
  ULONG done = 0;
  FStream->Write(Buffer, (ULONG)Count, &done);
  return done > (ULONG)Count ? Count : (int32_t)done;
}

int64_t TIStreamToStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  if (!FStream) return 0;
  LARGE_INTEGER move;
  move.QuadPart = Offset;
  ULARGE_INTEGER pos;
  pos.QuadPart = 0;
  FStream->Seek(move, (DWORD)Origin, &pos);
  return (int64_t)pos.QuadPart;
}

int32_t TIStreamToStream::Seek32(int32_t Offset, uint16_t Origin) {
  return (int32_t)(uint32_t)Seek((int64_t)Offset, (TSeekOrigin)Origin);
}
