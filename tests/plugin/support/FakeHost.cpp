/*
 * Stands in for the host in plug-in tests: the constructor makes a main window with a child for
 * editors, and each callback appends a record to Calls in order of arrival. Requests are also
 * answered from the object's own members, so a pointer handed out is good only while the object
 * lives and, for menu entries, while Menu is not resized. Lock and Unlock are recorded but exclude
 * no other thread, and Calls has no guard of its own.
 */
#include "FakeHost.h"
#include "plugin/VP_PlugBase.h"
#include "vcl/Forms.h"
#include "win/Windows.h"

namespace {
LRESULT CALLBACK FakeHostProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProc(w, m, wp, lp); }
}  // namespace

FakeHost::FakeHost() {
  WNDCLASS wc = {};
  // The window class stays registered after a FakeHost is gone, so a later one finds it here and
  // skips RegisterClass.
  if (!GetClassInfo(nullptr, "FakeHostWindow", &wc)) {
    wc.lpfnWndProc = FakeHostProc;
    wc.lpszClassName = "FakeHostWindow";
    RegisterClass(&wc);
  }
  MainWnd = CreateWindowEx(0, "FakeHostWindow", "fake host", WS_OVERLAPPEDWINDOW, 0, 0, 500, 500, nullptr, nullptr,
                           nullptr, nullptr);
  EditorWnd = CreateWindowEx(0, "FakeHostWindow", "", WS_CHILD | WS_VISIBLE, 0, 0, 480, 480, MainWnd, nullptr,
                             nullptr, nullptr);
  AppWindow = MainWnd;
}

// A real host's window outlives the library; this one goes with the test.
// A plug-in made on it last left the window in the process-wide application
// object, where later forms would take it as their owner: handed back as
// the library's shutdown does.
FakeHost::~FakeHost() {
  // The comparison leaves alone a window that another host has put there since.
  if (PlugHelper && PlugHelper->MainWindow == MainWnd) {
    PlugHelper->MainWindow = nullptr;
    if (Application) Application->SetHandle(nullptr);
  }
  // Destroying the parent destroys EditorWnd too, so the child needs no call of its own.
  DestroyWindow(MainWnd);
}

intptr_t FakeHost::Request(int32_t Tag, int32_t Id, intptr_t Index, intptr_t Value) {
  FakeCall c{"request", Tag, Id, Index, Value, ""};
  // Value is taken as text for request 22 alone; elsewhere it may be a plain number. Null leaves
  // Text empty.
  if (Id == 22 && Value) c.Text = reinterpret_cast<const char*>(Value);
  Calls.push_back(c);
  switch (Id) {
    case 46: return reinterpret_cast<intptr_t>(MainWnd);
    case 71: return reinterpret_cast<intptr_t>(&PathManagerData);
    case 29: return reinterpret_cast<intptr_t>(HostText);
    // With two entries, 0 and 1 give pointers into Menu, while -1 and 2 give 0.
    case 18: return Value >= 0 && Value < (intptr_t)Menu.size() ? reinterpret_cast<intptr_t>(&Menu[Value]) : 0;
    default: return 0;
  }
}

void FakeHost::ParamEdited(int32_t Tag, int32_t Index, int32_t Value) {
  Calls.push_back({"edited", Tag, 0, Index, Value, ""});
}

void FakeHost::ShowHintText(int32_t Tag, const char* Text) { Calls.push_back({"hint", Tag, 0, 0, 0, Text ? Text : ""}); }

void FakeHost::Lock() { Calls.push_back({"lock", 0, 0, 0, 0, ""}); }

void FakeHost::Unlock() { Calls.push_back({"unlock", 0, 0, 0, 0, ""}); }

void FakeHost::SetOutputValue(int32_t Tag, int32_t Index, int32_t Value) {
  Calls.push_back({"out", Tag, 0, Index, Value, ""});
}

std::vector<int32_t> FakeHost::RequestIds() const {
  std::vector<int32_t> ids;
  for (const FakeCall& c : Calls)
    if (c.Op == "request") ids.push_back(c.Id);
  return ids;
}
