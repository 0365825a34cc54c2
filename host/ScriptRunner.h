// Script mode of the substitute host: one command per line drives one
// plug-in instance; results and every call of the plug-in into the host are
// printed as lines, in order. Each command runs from the thread's message
// loop as one posted message behind the messages already waiting, so a
// modal loop of the plug-in (an open menu) keeps the script going.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>
#include "host/HostObject.h"
#include "host/PluginModule.h"
#include "host/Processing.h"
#include "win/WinTypes.h"

class TScriptRunner {
 public:
  TScriptRunner(TPluginModule& Module, THostObject& Host, THostProcessor& Processor, std::ostream& Err);
  ~TScriptRunner();

  // Runs every line of In from the message loop of the calling thread; the
  // result is 0, or 2 when a command failed.
  int Run(std::istream& In);
  // Runs one line; false when the command failed (the error is printed).
  bool RunLine(const std::string& Line);
  // Destroys the instance when one is left.
  void Finish();
  // Signal is the number of a signal that asks the script to stop (0 none):
  // the command running finishes, the editor is hidden, the instance
  // destroyed and Run answers 2.
  void SetInterrupt(const std::atomic<int>* Signal) { Interrupt_ = Signal; }

  TVantelPlug* Instance() const { return Plug_; }
  // Called with the instance after create and show, and with null before
  // the instance is destroyed.
  void SetEditorHook(std::function<void(TVantelPlug*)> Hook) { EditorHook_ = std::move(Hook); }

 private:
  static LRESULT CALLBACK StepProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L);
  void PostStep();
  void Step();
  void Interrupted(bool Top);
  bool TakePending();
  bool Fail(const std::string& Message);
  bool Need(size_t Min, size_t Max);
  bool Parse(const std::string& Text, int64_t& Value, int64_t Min, int64_t Max);
  bool NeedInstance();
  // The window input coordinates are relative to: the editor window the
  // plug-in reports; null (the error printed) without one.
  HWND EditorRoot();
  bool RunInput();
  bool ParseMods(const std::string& Text, unsigned& Mods);
  void HoldMods(unsigned Mods);
  void MoveTo(HWND Root, int X, int Y, bool Always);

  TPluginModule& Module_;
  THostObject& Host_;
  THostProcessor& Processor_;
  std::ostream& Err_;
  TVantelPlug* Plug_ = nullptr;
  std::istream* In_ = nullptr;
  const std::atomic<int>* Interrupt_ = nullptr;
  HWND StepWnd_ = nullptr;
  bool Done_ = false;
  bool AtTop_ = false;     // the step being dispatched came from Run's own loop
  int Deferred_ = 0;       // waiting messages handled since the script last moved on
  int64_t WaitLeft_ = 0;   // virtual clock: milliseconds of a wait still to run
  uint64_t WaitEnd_ = 0;   // real clock: the end of a wait (GetTickCount64)
  unsigned HeldMods_ = 0;  // modifier keys held since the last input command
  std::vector<std::string> Args_;
  int LineNo_ = 0;
  bool Failed_ = false;
  std::function<void(TVantelPlug*)> EditorHook_;
};

// Parses a decimal or 0x-hexadecimal integer (with an optional sign);
// false for anything else or a value outside Min..Max.
bool ParseHostInteger(const std::string& Text, int64_t& Value, int64_t Min, int64_t Max);
