// Script mode of the substitute host: one command per line drives one
// plug-in instance; results and every call of the plug-in into the host are
// printed as lines, in order.
#pragma once
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>
#include "host/HostObject.h"
#include "host/PluginModule.h"
#include "host/Processing.h"

class TScriptRunner {
 public:
  TScriptRunner(TPluginModule& Module, THostObject& Host, THostProcessor& Processor, std::ostream& Err);
  ~TScriptRunner();

  // Runs every line of In; the result is 0, or 2 when a command failed.
  int Run(std::istream& In);
  // Runs one line; false when the command failed (the error is printed).
  bool RunLine(const std::string& Line);
  // Destroys the instance when one is left.
  void Finish();

  TVantelPlug* Instance() const { return Plug_; }
  // Called after each command: dispatches the host thread's window messages.
  void SetPump(std::function<void()> Pump) { Pump_ = std::move(Pump); }

 private:
  bool Fail(const std::string& Message);
  bool Need(size_t Min, size_t Max);
  bool Parse(const std::string& Text, int64_t& Value, int64_t Min, int64_t Max);
  bool NeedInstance();

  TPluginModule& Module_;
  THostObject& Host_;
  THostProcessor& Processor_;
  std::ostream& Err_;
  TVantelPlug* Plug_ = nullptr;
  std::function<void()> Pump_;
  std::vector<std::string> Args_;
  int LineNo_ = 0;
  bool Failed_ = false;
};

// Parses a decimal or 0x-hexadecimal integer (with an optional sign);
// false for anything else or a value outside Min..Max.
bool ParseHostInteger(const std::string& Text, int64_t& Value, int64_t Min, int64_t Max);
