// A read-only view of a 200000-byte file that is cut to 70000 bytes once
// mapped: a read past the cut faults (and is repaired by the layer).
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "win/Windows.h"

class TCutMappedView {
 public:
  explicit TCutMappedView(const std::string& Tag)
      : dir_(std::filesystem::temp_directory_path() / ("orbit-" + Tag + "-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(dir_);
    const std::string file = (dir_ / "data.bin").string();
    std::vector<char> bytes(200000, 7);
    std::ofstream(file, std::ios::binary).write(bytes.data(), (std::streamsize)bytes.size());
    HANDLE f = CreateFile(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE m = f == INVALID_HANDLE_VALUE ? nullptr : CreateFileMapping(f, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
    View = m ? static_cast<const BYTE*>(MapViewOfFile(m, FILE_MAP_READ, 0, 0, 0)) : nullptr;
    if (m) CloseHandle(m);
    if (View && truncate(file.c_str(), 70000) != 0) {
      UnmapViewOfFile(View);
      View = nullptr;
    }
  }
  ~TCutMappedView() {
    if (View) UnmapViewOfFile(View);
    std::filesystem::remove_all(dir_);
  }
  TCutMappedView(const TCutMappedView&) = delete;
  TCutMappedView& operator=(const TCutMappedView&) = delete;

  const BYTE* View;  // null when the file could not be set up

 private:
  std::filesystem::path dir_;
};
