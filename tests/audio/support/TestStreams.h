// Test helpers: a byte-vector stream (optionally hiding its size, as a
// stream of unknown length does) and a builder for hand-written records.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>
#include "vcl/Stream.h"

class TBytesStream : public TStream {
 public:
  explicit TBytesStream(std::vector<uint8_t> Bytes = {}, bool HideSize = false)
      : FData(std::move(Bytes)), FHideSize(HideSize) {}
  int32_t Read(void* Buffer, int32_t Count) override;
  int32_t Write(const void* Buffer, int32_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t GetSize() override;
  const std::vector<uint8_t>& Bytes() const { return FData; }

 private:
  std::vector<uint8_t> FData;
  int64_t FPos = 0;
  bool FHideSize;
};

// Little-endian bytes written field by field.
struct TByteBuilder {
  std::vector<uint8_t> B;
  template <typename T>
  TByteBuilder& Put(T V) {
    uint8_t tmp[sizeof(T)];
    std::memcpy(tmp, &V, sizeof(T));
    B.insert(B.end(), tmp, tmp + sizeof(T));
    return *this;
  }
  TByteBuilder& I32(int32_t V) { return Put(V); }
  TByteBuilder& F32(float V) { return Put(V); }
  TByteBuilder& F64(double V) { return Put(V); }
  TByteBuilder& U8(uint8_t V) { return Put(V); }
  TByteBuilder& Bytes(std::initializer_list<uint8_t> L) {
    B.insert(B.end(), L);
    return *this;
  }
  TByteBuilder& Append(const std::vector<uint8_t>& V) {
    B.insert(B.end(), V.begin(), V.end());
    return *this;
  }
};
