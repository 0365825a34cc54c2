// Byte helpers for the controller's state tests: hand-written little-endian
// records and the plug-in's StoreState through a memory IStream.
#pragma once
#include <cstdint>
#include <vector>
#include "plugin/VP_PlugClass.h"

class Bytes {
 public:
  Bytes& I32(int32_t V);
  Bytes& F32(float V);
  Bytes& F64(double V);
  Bytes& U8(uint8_t V);
  Bytes& Add(const std::vector<uint8_t>& More);
  // A map point of the envelope stream: delta and level as doubles, then
  // tension, kind, point flag, reserved byte and direction.
  Bytes& Point(double Delta, double Level, float Tension, uint8_t Kind, uint8_t Direction);
  // The five int32 fields closing an envelope stream with no flags or indexes.
  Bytes& EnvTail();
  std::vector<uint8_t> Data;
};

std::vector<uint8_t> SaveState(TVantelPlug* Plug);
void LoadState(TVantelPlug* Plug, const std::vector<uint8_t>& State);
