// Small services on top of the Windows API: the stream over a COM stream.
#pragma once
#include "vcl/Stream.h"
#include "win/WinCOM.h"

// A TStream over a COM IStream. Holds one counted reference to the stream
// for its lifetime; it owns nothing else.
class TIStreamToStream : public TStream {
 public:
  explicit TIStreamToStream(IStream* Stream);
  ~TIStreamToStream() override;
  TIStreamToStream(const TIStreamToStream&) = delete;
  TIStreamToStream& operator=(const TIStreamToStream&) = delete;

  // The byte count the COM stream reports; 0 when it reports none, so a
  // failed read is seen as short.
  int32_t Read(void* Buffer, int32_t Count) override;
  int32_t Write(const void* Buffer, int32_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  // The 32-bit form: the low 32 bits of the new position.
  int32_t Seek32(int32_t Offset, uint16_t Origin);

  IStream* Stream() const { return FStream; }

 private:
  IStream* FStream;
};
