/*
 * Builds preset and plug-in state files byte by byte for tests to compare with or load. TBytes
 * appends fields in order and returns itself, so each function reads as the layout of its format,
 * with sizes and offsets written as sums.
 */
#include "hosting/support/PresetBytes.h"

#include <cstring>

namespace presetbytes {

Bytes StreamBytes(TMemoryStream& M) {
  const uint8_t* p = static_cast<const uint8_t*>(M.Memory());
  return Bytes(p, p + M.Size());
}

void Fill(TMemoryStream& M, const Bytes& B) {
  M.Clear();
  // An empty B leaves the stream empty, and the position returns to 0 so that reading starts at
  // the first byte.
  if (!B.empty()) M.WriteBuffer(B.data(), (int32_t)B.size());
  M.SetPosition(0);
}

// Copies the bytes as they lie in memory, which is little-endian order on x86.
TBytes& TBytes::Le(const void* P, size_t N) {
  const uint8_t* p = static_cast<const uint8_t*>(P);
  b_.insert(b_.end(), p, p + N);
  return *this;
}

TBytes& TBytes::Be32(uint32_t V) {
  // Highest byte first: 0x50726265 becomes 50 72 62 65.
  for (int s = 24; s >= 0; s -= 8) b_.push_back((uint8_t)(V >> s));
  return *this;
}

TBytes& TBytes::BeF32(float V) {
  uint32_t w;
  // Takes the bit pattern, not the value: 0.5f is 0x3F000000 and is written as 3F 00 00 00.
  std::memcpy(&w, &V, 4);
  return Be32(w);
}

// Pads with zeros up to Size; a longer text is written whole and shifts all that follows.
TBytes& TBytes::Text(const std::string& T, size_t Size) {
  b_.insert(b_.end(), T.begin(), T.end());
  for (size_t i = T.size(); i < Size; ++i) b_.push_back(0);
  return *this;
}

Bytes StateChunked10() {
  return TBytes()
      .I32(-9)
      .U8(0x0C)  // option 9 on, program chunks
      .I32(-2)
      .I64(10)
      .I32(0)
      .Raw({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})
      .Get();
}

Bytes StateThreeParams() {
  return TBytes()
      .I32(-9)
      .U8(0x04)  // option 9 on
      .I32(-2)
      .I64(0)
      .I32(0)  // program
      .I32(3)
      .F32(1.0f)
      .F32(0.5f)
      .F32(0.25f)
      .I32(1)
      .Text("First", 25)
      .Get();
}

namespace {
const uint32_t kProbeID = 0x50726265;  // "Prbe"
}

// The size counts what comes after itself: 48 bytes from "FxCk" to the name, and 3 floats of 4
// bytes, so 60.
Bytes FxpThreeParams() {
  return TBytes()
      .Text("CcnK")
      .Be32(3 * 4 + 48)
      .Text("FxCk")
      .Be32(1)
      .Be32(kProbeID)
      .Be32(7)
      .Be32(3)
      .Text("Prog", 28)
      .BeF32(0.1f)
      .BeF32(0.2f)
      .BeF32(0.3f)
      .Get();
}

Bytes FxpChunk() {
  return TBytes()
      .Text("CcnK")
      .Be32(4 + 52)
      .Text("FPCh")
      .Be32(1)
      .Be32(kProbeID)
      .Be32(7)
      .Be32(1)
      .Text("Chunky", 28)
      .Be32(4)
      .Raw({1, 2, 3, 4})
      .Get();
}

// 152 is six fields of 4 bytes and the 128 bytes between them; the 3 bytes of chunk make 155.
Bytes FxbChunk() {
  return TBytes()
      .Text("CcnK")
      .Be32(3 + 152)
      .Text("FBCh")
      .Be32(1)
      .Be32(kProbeID)
      .Be32(7)
      .Be32(2)
      .Text("", 128)
      .Be32(3)
      .Raw({0x0A, 0x0B, 0x0C})
      .Get();
}

// Each program takes 56 bytes and 4 floats, 72 in all, so the outer size is 148 + 144 = 292. The
// values run from 0.125 to 0.5 in "Low" and from 0.625 to 1.0 in "High".
Bytes FxbTwoPrograms() {
  TBytes b;
  b.Text("CcnK").Be32(148 + 2 * (56 + 4 * 4)).Text("FxBk").Be32(1).Be32(kProbeID).Be32(7).Be32(2).Text("", 128);
  const char* names[2] = {"Low", "High"};
  for (int p = 0; p < 2; ++p) {
    b.Text("CcnK").Be32(4 * 4 + 48).Text("FxCk").Be32(1).Be32(kProbeID).Be32(7).Be32(4).Text(names[p], 28);
    for (int i = 0; i < 4; ++i) b.BeF32(0.125f * (float)(p * 4 + i + 1));
  }
  return b.Get();
}

// The component data starts at 48 = 4 + 4 + 32 + 8, right after the header; 10 bytes of it put the
// list at 58. ClassText must not exceed 32 characters, or both offsets would be wrong.
Bytes Vst3Preset(const std::string& ClassText, const Bytes& Comp) {
  const int64_t compAt = 48, listAt = compAt + (int64_t)Comp.size();
  return TBytes()
      .Text("VST3")
      .I32(1)
      .Text(ClassText, 32)
      .I64(listAt)
      .Raw(Comp)
      .Text("List")
      .I32(1)
      .Text("Comp")
      .I64(compAt)
      .I64((int64_t)Comp.size())
      .Get();
}

// "VST" 56 53 54, the ID "Prbe", then "probe eff" of "Probe Effect".
const char kProbeClassText[] = "565354" "50726265" "70726f626520656666";

}  // namespace presetbytes
