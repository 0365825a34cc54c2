// Running the peer tools quietly and moving whole files in and out of tests.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Runs a shell command with its output and errors discarded.
inline bool Shell(const std::string& Cmd) { return std::system((Cmd + " >/dev/null 2>&1").c_str()) == 0; }

inline std::vector<uint8_t> ReadAll(const std::string& Path) {
  std::ifstream f(Path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& Path, const std::vector<uint8_t>& B) {
  std::ofstream(Path, std::ios::binary).write(reinterpret_cast<const char*>(B.data()), (std::streamsize)B.size());
}
