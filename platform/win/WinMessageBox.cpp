#include "win/WinMessageBox.h"

#include <atomic>

#include "vcl/SysUtils.h"
#include "win/WinLibrary.h"

namespace {

std::atomic<orbit::win::MessageBoxRoute> g_route{nullptr};

std::string Narrow(LPCSTR s) { return s ? std::string(s) : std::string(); }
std::string Narrow(LPCWSTR s) { return s ? Utf16ToUtf8(std::u16string(s)) : std::string(); }

template <class C>
int Show(const C* text, const C* caption, UINT type) {
  orbit::win::MessageBoxRoute route = g_route.load(std::memory_order_acquire);
  return route ? route(Narrow(text), Narrow(caption), type) : 0;
}

// Findable by name in "user32.dll", as the system's entries are.
struct RegisterMessageBoxes {
  RegisterMessageBoxes() {
    using orbit::win::RegisterSystemProc;
    RegisterSystemProc("user32.dll", "MessageBoxA", reinterpret_cast<void*>(&MessageBoxA));
    RegisterSystemProc("user32.dll", "MessageBoxW", reinterpret_cast<void*>(&MessageBoxW));
    RegisterSystemProc("user32.dll", "MessageBoxExA", reinterpret_cast<void*>(&MessageBoxExA));
    RegisterSystemProc("user32.dll", "MessageBoxExW", reinterpret_cast<void*>(&MessageBoxExW));
  }
} g_registerMessageBoxes;

}  // namespace

int MessageBoxA(HWND, LPCSTR lpText, LPCSTR lpCaption, UINT uType) { return Show(lpText, lpCaption, uType); }
int MessageBoxW(HWND, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) { return Show(lpText, lpCaption, uType); }
int MessageBoxExA(HWND, LPCSTR lpText, LPCSTR lpCaption, UINT uType, WORD) { return Show(lpText, lpCaption, uType); }
int MessageBoxExW(HWND, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType, WORD) {
  return Show(lpText, lpCaption, uType);
}

orbit::win::MessageBoxRoute orbit::win::SetMessageBoxRoute(MessageBoxRoute Route) {
  return g_route.exchange(Route, std::memory_order_acq_rel);
}
