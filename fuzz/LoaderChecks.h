// The checks and seeds of the sample loaders by extension: AIFF files, REX
// loops through the loop library's stand-in, and slice grid files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

std::string CheckAiff(const uint8_t* Data, size_t Size);
std::string CheckRex(const uint8_t* Data, size_t Size);
std::string CheckZgr(const uint8_t* Data, size_t Size);

std::vector<std::vector<uint8_t>> AiffSeeds();
std::vector<std::vector<uint8_t>> RexSeeds();
std::vector<std::vector<uint8_t>> ZgrSeeds();

namespace fuzz {
// A file of this process in the temporary folder, named Tail.
std::string TempFile(const std::string& Tail);
// The sample's invariants after a load: one or two channels, a rate, the
// loop inside the frames, markers and regions inside and in order.
std::string SampleInvariants(const void* Sample, const std::string& Pass);
}  // namespace fuzz
