// Little-endian byte building for hand-made RIFF fixtures.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Calls append to b and return the same builder, so a fixture reads as one chain in file order. A
// nested chunk is built in a builder of its own first, because its size comes before its bytes.
struct TRiffBytes {
  std::vector<uint8_t> b;
  TRiffBytes& id(const char* s) {
    for (int i = 0; i < 4; ++i) b.push_back((uint8_t)s[i]);
    return *this;
  }
  TRiffBytes& u8(uint32_t v) {
    b.push_back((uint8_t)v);
    return *this;
  }
  TRiffBytes& u16(uint32_t v) { return u8(v).u8(v >> 8); }
  TRiffBytes& u32(uint32_t v) { return u16(v).u16(v >> 16); }
  TRiffBytes& i64(int64_t v) { return u32((uint32_t)v).u32((uint32_t)((uint64_t)v >> 32)); }
  TRiffBytes& f32(float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    return u32(v);
  }
  TRiffBytes& text(const std::string& s, bool zero = true) {
    for (char c : s) b.push_back((uint8_t)c);
    if (zero) b.push_back(0);
    return *this;
  }
  TRiffBytes& zeros(size_t n) {
    b.insert(b.end(), n, 0);
    return *this;
  }
  TRiffBytes& bytes(const std::vector<uint8_t>& v) {
    b.insert(b.end(), v.begin(), v.end());
    return *this;
  }
  // A chunk: id, size of Body, Body and a pad byte when the size is odd.
  TRiffBytes& chunk(const char* name, const TRiffBytes& body) {
    // The size leaves out the pad: a 3-byte body writes size 3, its 3 bytes and one zero.
    id(name).u32((uint32_t)body.b.size()).bytes(body.b);
    if (body.b.size() & 1) u8(0);
    return *this;
  }
  size_t size() const { return b.size(); }
};

// "RIFF", size, "WAVE" and Body.
inline std::vector<uint8_t> RiffImage(const TRiffBytes& Body) {
  TRiffBytes r;
  // The RIFF size counts the 4 bytes of "WAVE" but not "RIFF" or itself.
  r.id("RIFF").u32((uint32_t)(Body.size() + 4)).id("WAVE").bytes(Body.b);
  return r.b;
}

inline TRiffBytes PcmFmt(uint32_t Tag, uint32_t Channels, uint32_t Rate, uint32_t Bits, uint32_t Align) {
  TRiffBytes f;
  // The byte rate is Rate * Align, Align being the bytes of one frame: 44100 * 4 = 176400.
  f.u16(Tag).u16(Channels).u32(Rate).u32(Rate * Align).u16(Align).u16(Bits);
  return f;
}
