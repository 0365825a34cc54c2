// The fuzz checks: each reads one input through a parser and returns what
// went wrong ("" when every expectation held). The fuzz programs abort with
// the text; the replay test reports it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

std::string CheckStateStream(const uint8_t* Data, size_t Size);
std::string CheckEnvelopeStream(const uint8_t* Data, size_t Size);
std::string CheckVolMapStream(const uint8_t* Data, size_t Size);
std::string CheckWav(const uint8_t* Data, size_t Size);
std::string CheckRegistryStore(const uint8_t* Data, size_t Size);
std::string CheckDib(const uint8_t* Data, size_t Size);
std::string CheckMidi(const uint8_t* Data, size_t Size);
std::string CheckHostScript(const uint8_t* Data, size_t Size);
std::string CheckIniFile(const uint8_t* Data, size_t Size);
std::string CheckUriList(const uint8_t* Data, size_t Size);
std::string CheckVstState(const uint8_t* Data, size_t Size);
std::string CheckFxb(const uint8_t* Data, size_t Size);
std::string CheckVst3Preset(const uint8_t* Data, size_t Size);
std::string CheckUndo(const uint8_t* Data, size_t Size);
std::string CheckEditorState(const uint8_t* Data, size_t Size);
#include "fuzz/CodecChecks.h"
#include "fuzz/ImageChecks.h"
#include "fuzz/LoaderChecks.h"
#include "fuzz/Mp3Checks.h"

typedef std::string (*TFuzzCheck)(const uint8_t* Data, size_t Size);

struct TFuzzTarget {
  const char* Name;  // the folder of its seeds and committed inputs
  TFuzzCheck Check;
};
// Every target, in a fixed order.
const std::vector<TFuzzTarget>& FuzzTargets();

// The seed inputs of a target, made from the parsers' own writers and from
// bytes put together by hand.
std::vector<std::vector<uint8_t>> FuzzSeeds(const std::string& Target);
