// The host's windows: its main window (answer to request 46) and the window
// the editor is embedded into, both windows of the platform layer. With the
// X11 display the main window is a real window on the desktop.
#pragma once
#include <string>
#include "win/WinTypes.h"

class TVantelPlug;

class THostWindows {
 public:
  THostWindows();
  ~THostWindows();
  THostWindows(const THostWindows&) = delete;
  THostWindows& operator=(const THostWindows&) = delete;

  HWND MainWindow() const { return Main_; }
  HWND EditorParent() const { return Editor_; }
  // Shows the main window.
  void Show();
  // Dispatches the window messages waiting for this thread.
  void Pump();

  void SetTitle(const std::string& Title);
  // Takes the editor's size limits and step (request 5) and brings the
  // client area within them.
  void FitLimits(TVantelPlug* Plug);
  // The client area takes the size of the plug-in's editor window (within
  // the limits, not rounded to the step: the editor chose it), once it has
  // one; nothing before. Run when the editor is shown and on request 2.
  void FollowEditor(TVantelPlug* Plug);
  // Forgets the plug-in and its limits (before the instance goes).
  void Detach();
  // The user closed the main window (it stays until the host ends).
  bool Closed() const { return Closed_; }
  // The client area's size as these limits allow it, rounded to the step
  // unless Step is false.
  SIZE Limit(SIZE Client, bool Step = true) const;

 private:
  static LRESULT CALLBACK Proc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L);
  void SetClientSize(SIZE Client);
  void Layout();

  HWND Main_ = nullptr;
  HWND Editor_ = nullptr;
  TVantelPlug* Plug_ = nullptr;
  bool HaveLimits_ = false;
  RECT Limits_{};    // minimum width, height; maximum width, height
  SIZE Step_{1, 1};
  bool Closed_ = false;
  bool Following_ = false;  // the resize under way takes the editor's own size
};
