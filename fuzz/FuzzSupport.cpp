/*
 * Chooses where to cut an input, makes a folder per check and process, and words unexpected
 * exceptions for the fuzz checks.
 */
#include "fuzz/FuzzSupport.h"
#include <unistd.h>
#include <filesystem>

namespace fuzz {

std::vector<size_t> PrefixLengths(size_t Full) {
  std::vector<size_t> r;
  if (Full <= 48) {
    for (size_t n = 0; n < Full; ++n) r.push_back(n);
    return r;
  }
  for (size_t n = 0; n < 16; ++n) r.push_back(n);
  // Ninths of Full, which may repeat a length from the loops around: Full 49 gives 5, 10, 16 and
  // so on to 43.
  for (size_t k = 1; k <= 8; ++k) r.push_back(Full * k / 9);
  for (size_t n = Full - 16; n < Full; ++n) r.push_back(n);
  return r;
}

std::string ScratchFolder(const std::string& Name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path base = access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path(ec);
  const fs::path dir = base / ("orbit-fuzz-" + Name + "-" + std::to_string(getpid()));
  fs::create_directories(dir, ec);
  return dir.string();
}

std::string Unexpected(const char* What, const std::exception& E) {
  return std::string(What) + " raised an exception no one names: " + E.what();
}

}  // namespace fuzz
