// The host's windows: its main window (answer to request 46) and the window
// the editor is embedded into, both windows of the platform layer.
#pragma once
#include "win/WinTypes.h"

class THostWindows {
 public:
  THostWindows();
  ~THostWindows();
  THostWindows(const THostWindows&) = delete;
  THostWindows& operator=(const THostWindows&) = delete;

  HWND MainWindow() const { return Main_; }
  HWND EditorParent() const { return Editor_; }
  // Shows the main window (interactive mode).
  void Show();
  // Dispatches the window messages waiting for this thread.
  void Pump();

 private:
  HWND Main_ = nullptr;
  HWND Editor_ = nullptr;
};
