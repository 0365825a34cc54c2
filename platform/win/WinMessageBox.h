// The system's message boxes, routed to the application's message box,
// which the class library sets (TApplication::MessageBox). Without a route
// nothing is shown and the answer is 0, a failed box. Texts of the A forms
// are UTF-8. The owner window and the language are not used.
#pragma once
#include <string>

#include "win/WinTypes.h"

int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
int MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType);
int MessageBoxExA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType, WORD wLanguageId);
int MessageBoxExW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType, WORD wLanguageId);

namespace orbit::win {
// Shows Text under Caption with the message-box flags Type; returns the
// button pressed.
typedef int (*MessageBoxRoute)(const std::string& Text, const std::string& Caption, UINT Type);
// Returns the route before.
MessageBoxRoute SetMessageBoxRoute(MessageBoxRoute Route);
}  // namespace orbit::win
