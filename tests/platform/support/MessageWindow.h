// A message-only window of the calling thread, with a window class of its
// own that goes with it.
#pragma once
#include "win/Windows.h"

class MessageWindow {
 public:
  explicit MessageWindow(const char* ClassName, WNDPROC Proc = DefWindowProc) : class_(ClassName) {
    WNDCLASS wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = ClassName;
    RegisterClass(&wc);
    handle = CreateWindowEx(0, ClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  }
  ~MessageWindow() {
    DestroyWindow(handle);
    UnregisterClass(class_, nullptr);
  }
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  HWND handle;

 private:
  const char* class_;
};
