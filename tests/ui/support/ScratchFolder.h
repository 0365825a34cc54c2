// A folder of its own under /tmp for a test, removed with everything in it.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

struct ScratchFolder {
  ScratchFolder() {
    char t[] = "/tmp/orbit-scratch-XXXXXX";
    path = mkdtemp(t);
  }
  // A folder of fixed name, emptied first.
  explicit ScratchFolder(std::string Fixed) : path(std::move(Fixed)) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~ScratchFolder() {
    std::error_code e;
    std::filesystem::remove_all(path, e);
  }
  std::string Dir(const std::string& Name) const {
    std::filesystem::create_directories(path + "/" + Name);
    return path + "/" + Name;
  }
  std::string File(const std::string& Name) const {
    std::ofstream(path + "/" + Name) << "x";
    return path + "/" + Name;
  }
  std::string path;
};
