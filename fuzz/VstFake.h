// An in-process VST 2 plug-in for the hosting checks: a TVSTPlugin opened
// on an effect of this process whose dispatcher keeps three programs of
// four values, their names and a chunk, and records what the host asked.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hosting/VSTPlug.h"

namespace fuzz {

class TFakeVstHost : public TBaseAudioPluginHost {
 public:
  void Log(const String& Text, bool Flag, Integer Depth, bool Important) override;
  Integer ShowMessage(const String& Text, Integer Flags) override;
  Integer depth = 0;  // the sum of the logged depths
  Integer messages = 0;
};

class TFakeVst {
 public:
  static constexpr int32_t kPrograms = 3, kParams = 4;
  // The class ID the effect answers: the text form of kClassText.
  static const char kClassText[];

  explicit TFakeVst(bool Chunks);
  ~TFakeVst();
  TFakeVst(const TFakeVst&) = delete;
  TFakeVst& operator=(const TFakeVst&) = delete;

  TFakeVstHost Host;
  std::unique_ptr<TVSTPlugin> Plugin;
  AEffect Effect{};
  int32_t Program = 0;
  float Values[kPrograms][kParams] = {};
  std::string Names[kPrograms];
  std::vector<uint8_t> Chunk;
  // What the host did: chunks given, and parameter indices outside the
  // effect's range.
  std::vector<std::vector<uint8_t>> ChunksSet;
  int32_t BadParameters = 0;

  intptr_t Dispatch(int32_t Opcode, int32_t Index, intptr_t Value, void* Ptr);
};

// "" when the plug-in is as a finished operation leaves it.
std::string CheckAfterOperation(TFakeVst& Fake, Integer DepthBefore);

}  // namespace fuzz
