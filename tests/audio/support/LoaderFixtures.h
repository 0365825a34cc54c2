// Hand-built images for the loader tests and the fuzz seeds: AIFF chunks
// (big-endian), slice grid files with the tests' unscrambling routine, and
// loops of the REX library stand-in.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

struct TBeBytes {
  std::vector<uint8_t> b;
  TBeBytes& id(const char* s) {
    for (int i = 0; i < 4; ++i) b.push_back((uint8_t)s[i]);
    return *this;
  }
  TBeBytes& u8(uint32_t v) {
    b.push_back((uint8_t)v);
    return *this;
  }
  TBeBytes& u16(uint32_t v) { return u8(v >> 8).u8(v); }
  TBeBytes& u32(uint32_t v) { return u16(v >> 16).u16(v & 0xFFFF); }
  TBeBytes& bytes(const std::vector<uint8_t>& v) {
    b.insert(b.end(), v.begin(), v.end());
    return *this;
  }
  // An 80-bit extended float of a positive X (0 as zeros).
  TBeBytes& ext80(double X) {
    if (X == 0) {
      b.insert(b.end(), 10, 0);
      return *this;
    }
    if (!std::isfinite(X)) {  // the top exponent; infinity has only the integer bit
      u16(0x7FFF).u8(std::isnan(X) ? 0xC0 : 0x80);
      b.insert(b.end(), 7, 0);
      return *this;
    }
    int e;
    const double m = std::frexp(X, &e);  // X = m * 2^e, 0.5 <= m < 1
    const uint64_t mantissa = (uint64_t)std::ldexp(m, 64);
    u16((uint32_t)(e - 1 + 16383));
    for (int i = 7; i >= 0; --i) u8((uint32_t)(mantissa >> (8 * i)));
    return *this;
  }
  // A counted text padded to an even length with its count byte.
  TBeBytes& pstring(const std::string& s) {
    u8((uint32_t)s.size());
    for (char c : s) b.push_back((uint8_t)c);
    if ((s.size() & 1) == 0) u8(0);
    return *this;
  }
  // Id, size, body and a pad byte when the size is odd.
  TBeBytes& chunk(const char* name, const TBeBytes& body) {
    id(name).u32((uint32_t)body.b.size()).bytes(body.b);
    if (body.b.size() & 1) u8(0);
    return *this;
  }
};

// "FORM", size, Form ("AIFF" or "AIFC"), Body.
inline std::vector<uint8_t> AiffImage(const char* Form, const TBeBytes& Body) {
  TBeBytes r;
  r.id("FORM").u32((uint32_t)Body.b.size() + 4).id(Form).bytes(Body.b);
  return r.b;
}

inline TBeBytes AiffComm(int Channels, uint32_t Frames, int Bits, double Rate, const char* Compression = nullptr) {
  TBeBytes c;
  c.u16((uint32_t)Channels).u32(Frames).u16((uint32_t)Bits).ext80(Rate);
  if (Compression) c.id(Compression).pstring(Compression);
  return c;
}

// "SSND" body: offset 0, block size 0, then Sound.
inline TBeBytes AiffSsnd(const std::vector<uint8_t>& Sound) {
  TBeBytes s;
  s.u32(0).u32(0).bytes(Sound);
  return s;
}

// "INST" body: base note, detune, key and velocity ranges, gain 0, the
// sustain loop (play mode, begin and end marker ids), no release loop.
inline TBeBytes AiffInst(int Note, int Detune, int KeyLow, int KeyHigh, int VelLow, int VelHigh, int Mode,
                         int Begin, int End) {
  TBeBytes i;
  i.u8((uint32_t)Note).u8((uint32_t)Detune).u8((uint32_t)KeyLow).u8((uint32_t)KeyHigh);
  i.u8((uint32_t)VelLow).u8((uint32_t)VelHigh).u16(0).u16((uint32_t)Mode).u16((uint32_t)Begin).u16((uint32_t)End);
  i.u16(0).u16(0).u16(0);
  return i;
}

// "basc" body with Beats and the loop type (2: one-shot).
inline TBeBytes AiffBasc(uint32_t Beats, uint32_t LoopType) {
  TBeBytes b;
  b.u32(1).u32(Beats).u16(60).u16(1).u16(4).u16(4).u16(LoopType);
  return b;
}

// "trns" body: the 76-byte header with the count at 74, then a 24-byte
// record per transient with its position at 4.
inline TBeBytes AiffTrns(const std::vector<uint32_t>& Positions) {
  TBeBytes t;
  t.b.resize(74, 0);
  t.u16((uint32_t)Positions.size());
  for (uint32_t pos : Positions) {
    t.u16(1).u16(0).u32(pos);
    t.b.resize(t.b.size() + 16, 0);
  }
  return t;
}

// The tests' unscrambling routine (its own inverse).
inline void TestZGRUnscramble(int32_t Key, int32_t* Values, int32_t Count) {
  const uint32_t k = (uint32_t)Key * 0x9E3779B1u;
  for (int32_t i = 0; i < Count; ++i) Values[i] = (int32_t)((uint32_t)Values[i] ^ k);
}

struct TLeBytes {
  std::vector<uint8_t> b;
  TLeBytes& u8(uint32_t v) {
    b.push_back((uint8_t)v);
    return *this;
  }
  TLeBytes& u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back((uint8_t)(v >> (8 * i)));
    return *this;
  }
  TLeBytes& i16(int v) { return u8((uint32_t)v & 0xFF).u8(((uint32_t)v >> 8) & 0xFF); }
  TLeBytes& text(const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  TLeBytes& zeros(size_t n) {
    b.insert(b.end(), n, 0);
    return *this;
  }
};

// A grid file: header of HeaderLength bytes (51 in the files in use), the
// positions scrambled and reversed, and the names.
inline std::vector<uint8_t> ZgrImage(double Tempo, int32_t Key, int32_t Older, const std::vector<int32_t>& Positions,
                                     const std::vector<std::string>& Names, int32_t HeaderLength = 51) {
  std::vector<uint8_t> header(std::max<int32_t>(HeaderLength, 51), 0);
  std::memcpy(header.data(), "Zero-X Grid", 11);
  std::memcpy(header.data() + 27, &Tempo, 8);
  const int32_t bars = 1;
  std::memcpy(header.data() + 39, &bars, 4);
  std::memcpy(header.data() + 43, &Key, 4);
  std::memcpy(header.data() + 47, &Older, 4);
  header.resize((size_t)HeaderLength);
  TLeBytes g;
  g.u32((uint32_t)HeaderLength);
  g.b.insert(g.b.end(), header.begin(), header.end());
  g.zeros(9).u32((uint32_t)Positions.size());
  std::vector<int32_t> stored(Positions.rbegin(), Positions.rend());
  TestZGRUnscramble(Key, stored.data(), (int32_t)stored.size());
  for (int32_t v : stored) g.u32((uint32_t)v);
  g.zeros(5).u32((uint32_t)Names.size());
  for (const std::string& n : Names) g.u32((uint32_t)n.size()).text(n);
  return g.b;
}

// One slice of a stand-in loop: its position in ticks, flags (1: no
// information, 2: not renderable) and interleaved 16-bit values.
struct TRexSliceImage {
  int32_t Ticks;
  int32_t Flags;
  std::vector<int16_t> Values;
};

inline std::vector<uint8_t> RexImage(int32_t Channels, int32_t Rate, int32_t LoopTicks,
                                     const std::vector<TRexSliceImage>& Slices,
                                     const std::vector<std::string>* Creator = nullptr) {
  TLeBytes r;
  r.text("RXDB").u32((uint32_t)Channels).u32((uint32_t)Rate).u32((uint32_t)Slices.size());
  r.u32((uint32_t)LoopTicks).u32(Creator ? 1 : 0);
  if (Creator)
    for (const std::string& t : *Creator) r.u8((uint32_t)t.size()).text(t);
  for (const TRexSliceImage& s : Slices) {
    r.u32((uint32_t)s.Ticks).u32((uint32_t)(s.Values.size() / (size_t)Channels)).u32((uint32_t)s.Flags);
    for (int16_t v : s.Values) r.i16(v);
  }
  return r.b;
}
