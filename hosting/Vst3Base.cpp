/*
 * Parses a class ID's 32-digit text into 16 bytes, with the first three groups stored low byte
 * first and the last eight bytes in text order, so that comparing and copying are plain memory
 * operations.
 */
#include "hosting/Vst3Base.h"

#include <cstring>

const TUID FUnknown_iid = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                           0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
// C3BF6EA2-3099-4752-9B6B-F9901EE33E9B
const TUID IBStream_iid = {0xA2, 0x6E, 0xBF, 0xC3, 0x99, 0x30, 0x52, 0x47,
                           0x9B, 0x6B, 0xF9, 0x90, 0x1E, 0xE3, 0x3E, 0x9B};

namespace {

// The value of Count hexadecimal digits, or 0 when one is not hexadecimal.
uint32_t HexGroup(const String& Text, size_t First, size_t Count) {
  uint32_t v = 0;
  // The caller must keep First + Count within Text; FromString does so by testing the length
  // first.
  for (size_t i = First; i < First + Count; ++i) {
    const char c = Text[i];
    uint32_t d;
    if (c >= '0' && c <= '9')
      d = (uint32_t)(c - '0');
    else if (c >= 'a' && c <= 'f')
      d = (uint32_t)(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      d = (uint32_t)(c - 'A' + 10);
    else
      return 0;
    // "1F" gives 1, then 1 << 4 | 15 = 31. Eight digits fill the 32 bits exactly.
    v = v << 4 | d;
  }
  return v;
}

}  // namespace

bool FUID::FromString(const String& Text) {
  if (Text.size() != 32) return false;
  const uint32_t a = HexGroup(Text, 0, 8);
  const uint32_t b = HexGroup(Text, 8, 4);
  const uint32_t c = HexGroup(Text, 12, 4);
  // The text C3BF6EA2 is stored as A2 6E BF C3, the order used in IBStream_iid.
  Data[0] = (Byte)a, Data[1] = (Byte)(a >> 8), Data[2] = (Byte)(a >> 16), Data[3] = (Byte)(a >> 24);
  Data[4] = (Byte)b, Data[5] = (Byte)(b >> 8);
  Data[6] = (Byte)c, Data[7] = (Byte)(c >> 8);
  for (size_t i = 0; i < 8; ++i) Data[8 + i] = (Byte)HexGroup(Text, 16 + 2 * i, 2);
  return true;
}

bool FUID::IsEqual(const TUID Other) const { return std::memcmp(Data, Other, sizeof Data) == 0; }

void FUID::ToTUID(TUID Out) const { std::memcpy(Out, Data, sizeof Data); }
