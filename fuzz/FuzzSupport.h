// Helpers shared by the fuzz checks.
#pragma once
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <vector>
#include "vcl/Classes.h"

namespace fuzz {

typedef std::vector<uint8_t> Blob;

inline Blob StreamBytes(TMemoryStream& M) {
  const uint8_t* p = static_cast<const uint8_t*>(M.Memory());
  return Blob(p, p + M.Size());
}

// A memory stream holding a copy of Data, positioned at 0.
inline void FillStream(TMemoryStream& M, const uint8_t* Data, size_t Size) {
  M.Clear();
  if (Size) M.WriteBuffer(Data, (int32_t)Size);
  M.SetPosition(0);
}

inline bool SameBits(double A, double B) { return std::memcmp(&A, &B, sizeof A) == 0; }
inline bool SameBits(float A, float B) { return std::memcmp(&A, &B, sizeof A) == 0; }

inline uint32_t Le32(const uint8_t* P) {
  return (uint32_t)P[0] | (uint32_t)P[1] << 8 | (uint32_t)P[2] << 16 | (uint32_t)P[3] << 24;
}

// Prefix lengths below Full worth trying: the shortest ones, those just
// short of the end and a few spread between (every one for short inputs).
std::vector<size_t> PrefixLengths(size_t Full);

// A fresh folder "orbit-fuzz-NAME-PID" for a check's files, in memory
// where the system offers it (a save's flush costs nothing there).
std::string ScratchFolder(const std::string& Name);

// "what: message" of an exception no parser names.
std::string Unexpected(const char* What, const std::exception& E);

}  // namespace fuzz
