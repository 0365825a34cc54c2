// Message hooks of the calling thread (WH_CALLWNDPROC, WH_MOUSE).
#pragma once
#include "win/WinWindows.h"

typedef LRESULT(CALLBACK* HOOKPROC)(int Code, WPARAM wParam, LPARAM lParam);

#define WH_CALLWNDPROC 4
#define WH_MOUSE 7
#define HC_ACTION 0
#define HC_NOREMOVE 3

struct CWPSTRUCT {
  LPARAM lParam;
  WPARAM wParam;
  UINT message;
  HWND hwnd;
};

struct MOUSEHOOKSTRUCT {
  POINT pt;
  HWND hwnd;
  UINT wHitTestCode;
  ULONG_PTR dwExtraInfo;
};

extern "C" {
// Only thread hooks of the calling thread (ThreadId 0 or the caller's id) are supported.
HHOOK SetWindowsHookEx(int IdHook, HOOKPROC Proc, HINSTANCE Mod, DWORD ThreadId);
BOOL UnhookWindowsHookEx(HHOOK Hook);
LRESULT CallNextHookEx(HHOOK Hook, int Code, WPARAM wParam, LPARAM lParam);
}
