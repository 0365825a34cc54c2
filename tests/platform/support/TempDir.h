// A fresh folder per test, removed afterwards; optionally the registry
// store is pointed into it.
#pragma once
#include <string>

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  void Write(const std::string& name, const std::string& content) const;
  std::string Read(const std::string& name) const;

 private:
  std::string path_;
};

// Points ORBIT_REGISTRY_DIR at a temporary folder for its lifetime.
class ScopedRegistry {
 public:
  ScopedRegistry();
  ~ScopedRegistry();
  const TempDir& Dir() const { return dir_; }

 private:
  TempDir dir_;
  std::string old_;
  bool hadOld_ = false;
};
