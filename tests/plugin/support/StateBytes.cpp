/*
 * Builds byte records by appending to Data and carries a plug-in's state through a memory stream.
 * The append methods return the object, so a record can be written as one chained expression.
 * SaveState and LoadState both go through StoreState, whose second argument picks the direction: 1
 * fills the stream, 0 reads it.
 */
#include "StateBytes.h"
#include <cstring>
#include "win/WinCOM.h"

Bytes& Bytes::I32(int32_t V) {
  const uint32_t u = (uint32_t)V;
  // Shifting puts the low byte first whatever the machine's own order: 0x01020304 becomes 04 03 02
  // 01.
  for (int i = 0; i < 4; ++i) Data.push_back((uint8_t)(u >> (8 * i)));
  return *this;
}

Bytes& Bytes::F32(float V) {
  uint32_t u;
  std::memcpy(&u, &V, 4);
  return I32((int32_t)u);
}

Bytes& Bytes::F64(double V) {
  uint64_t u;
  std::memcpy(&u, &V, 8);
  for (int i = 0; i < 8; ++i) Data.push_back((uint8_t)(u >> (8 * i)));
  return *this;
}

Bytes& Bytes::U8(uint8_t V) {
  Data.push_back(V);
  return *this;
}

Bytes& Bytes::Add(const std::vector<uint8_t>& More) {
  Data.insert(Data.end(), More.begin(), More.end());
  return *this;
}

Bytes& Bytes::Point(double Delta, double Level, float Tension, uint8_t Kind, uint8_t Direction) {
  // A point takes 8 + 8 + 4 + 4 = 24 bytes.
  return F64(Delta).F64(Level).F32(Tension).U8(Kind).U8(0).U8(0).U8(Direction);
}

Bytes& Bytes::EnvTail() { return I32(0).I32(-1).I32(-1).I32(-1).I32(-1); }

std::vector<uint8_t> SaveState(TVantelPlug* Plug) {
  IStream* s = nullptr;
  CreateStreamOnHGlobal(nullptr, TRUE, &s);
  Plug->StoreState(s, 1);
  STATSTG st = {};
  s->Stat(&st, 0);
  std::vector<uint8_t> out((size_t)st.cbSize.QuadPart);
  LARGE_INTEGER zero = {};
  // Writing moved the stream's position, so it goes back to the start before the bytes are read.
  s->Seek(zero, STREAM_SEEK_SET, nullptr);
  ULONG got = 0;
  if (!out.empty()) s->Read(out.data(), (ULONG)out.size(), &got);
  out.resize(got);
  s->Release();
  return out;
}

void LoadState(TVantelPlug* Plug, const std::vector<uint8_t>& State) {
  IStream* s = nullptr;
  CreateStreamOnHGlobal(nullptr, TRUE, &s);
  ULONG put = 0;
  if (!State.empty()) s->Write(State.data(), (ULONG)State.size(), &put);
  LARGE_INTEGER zero = {};
  s->Seek(zero, STREAM_SEEK_SET, nullptr);
  Plug->StoreState(s, 0);
  s->Release();
}
