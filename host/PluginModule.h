// Loads the plug-in library from an absolute path and finds its entry.
#pragma once
#include <string>
#include "plugin/VP_PlugClass.h"

class TPluginModule {
 public:
  TPluginModule() = default;
  ~TPluginModule();
  TPluginModule(const TPluginModule&) = delete;
  TPluginModule& operator=(const TPluginModule&) = delete;

  // Loads File (made absolute against the current folder when relative).
  // Returns false with Error set when the file or its entry is missing.
  bool Load(const std::string& File, std::string& Error);
  void Unload();
  // A module whose entry lies in this program: no library is loaded.
  void UseEntry(TCreatePlugInstance Entry) {
    Unload();
    Entry_ = Entry;
  }
  bool Loaded() const { return Entry_ != nullptr; }
  const std::string& Path() const { return Path_; }

  TVantelPlug* Create(TVantelHost* Host, int32_t Tag) const { return Entry_ ? Entry_(Host, Tag) : nullptr; }

  // The plug-in beside the running program.
  static std::string DefaultPath();

 private:
  void* Handle_ = nullptr;
  TCreatePlugInstance Entry_ = nullptr;
  std::string Path_;
};
