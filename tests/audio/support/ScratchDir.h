// A fresh folder under /tmp for one test, removed afterwards.
#pragma once
#include <stdlib.h>
#include <filesystem>
#include <iterator>
#include <string>

struct TScratchDir {
  std::string Dir;
  TScratchDir() {
    char d[] = "/tmp/orbit-audio-XXXXXX";
    if (mkdtemp(d)) Dir = d;
  }
  ~TScratchDir() { std::filesystem::remove_all(Dir); }
  TScratchDir(const TScratchDir&) = delete;
  TScratchDir& operator=(const TScratchDir&) = delete;
  std::string Path(const char* Name) const { return Dir + "/" + Name; }
  // How many entries the folder holds.
  size_t Files() const {
    return (size_t)std::distance(std::filesystem::directory_iterator(Dir), std::filesystem::directory_iterator());
  }
};
