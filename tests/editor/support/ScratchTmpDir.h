// A scratch folder that stands in for the system's temporary folder
// (TMPDIR) while it lives: frames made meanwhile keep their undo files there.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>

struct TScratchTmpDir {
  std::string Path;  // empty when the folder could not be made
  TScratchTmpDir() {
    char d[] = "/tmp/orbit-scratch-XXXXXX";
    if (!mkdtemp(d)) return;
    Path = d;
    if (const char* t = getenv("TMPDIR")) {
      HadTmp = true;
      OldTmp = t;
    }
    setenv("TMPDIR", d, 1);
  }
  ~TScratchTmpDir() {
    if (Path.empty()) return;
    if (HadTmp) setenv("TMPDIR", OldTmp.c_str(), 1);
    else unsetenv("TMPDIR");
    std::error_code ec;
    std::filesystem::remove_all(Path, ec);
  }
  TScratchTmpDir(const TScratchTmpDir&) = delete;
  TScratchTmpDir& operator=(const TScratchTmpDir&) = delete;

 private:
  std::string OldTmp;
  bool HadTmp = false;
};
