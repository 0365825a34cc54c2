// Bytes of stored plug-in states and preset files put together field by
// field, as the formats' tables give them: little-endian for the state
// stream and VST 3 presets, big-endian for FXP/FXB.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "vcl/Classes.h"

namespace presetbytes {

typedef std::vector<uint8_t> Bytes;

class TBytes {
 public:
  TBytes& U8(uint8_t V) { return b_.push_back(V), *this; }
  TBytes& I32(int32_t V) { return Le(&V, 4); }
  TBytes& I64(int64_t V) { return Le(&V, 8); }
  TBytes& F32(float V) { return Le(&V, 4); }
  TBytes& Be32(uint32_t V);
  TBytes& BeF32(float V);
  // The characters of Text, then zeros up to Size (Size 0: Text only).
  TBytes& Text(const std::string& Text, size_t Size = 0);
  TBytes& Raw(const Bytes& B) { return b_.insert(b_.end(), B.begin(), B.end()), *this; }
  const Bytes& Get() const { return b_; }
  size_t Size() const { return b_.size(); }

 private:
  TBytes& Le(const void* P, size_t N);
  Bytes b_;
};

Bytes StreamBytes(TMemoryStream& M);
// M holds a copy of B, positioned at 0.
void Fill(TMemoryStream& M, const Bytes& B);

// The files the tests and the fuzz seeds start from.
Bytes StateChunked10();       // a chunked plug-in's state with a 10-byte chunk (31 bytes)
Bytes StateThreeParams();     // three values 1, 0.5, 0.25 and the name "First" (66 bytes)
Bytes FxpThreeParams();       // "FxCk", ID "Prbe", values 0.1, 0.2, 0.3, name "Prog"
Bytes FxpChunk();             // "FPCh", ID "Prbe", name "Chunky", chunk 01 02 03 04
Bytes FxbChunk();             // "FBCh", ID "Prbe", two programs, chunk 0A 0B 0C
Bytes FxbTwoPrograms();       // "FxBk" of two "FxCk" programs of four values
// A VST 3 preset with class-ID text ClassText and the component state Comp.
Bytes Vst3Preset(const std::string& ClassText, const Bytes& Comp);
// The class-ID text the configurable probe's defaults give.
extern const char kProbeClassText[];

}  // namespace presetbytes
