// A plug-in for the script tests: its editor is a window placed off the
// parent's origin that reports the mouse input it gets as hint lines; a
// right-button press runs a modal loop until request 23 picks an item.
//   request 5:  sizes LEFT = the DPI of the screen the plug-in sees
//   request 96: posts a message to the editor that reports "posted INDEX"
//               and the modifier keys the thread sees
//   request 97: ShowCursor(INDEX != 0)
//   request 98: from now on the editor never validates its paint requests
//   request 93: starts a timer-queue timer of period INDEX ms
//   request 94: the number of times the window timer (INDEX 0) or the
//               timer-queue timer (INDEX 1) fired
//   request 95: starts a window timer of the editor with INDEX ms
//   request 99: the tick count
#include <atomic>
#include <cstdio>
#include <string>

#include "host/support/StubPlug.h"
#include "win/Windows.h"

namespace {
const char kProbeClass[] = "OrbitScriptProbe";
constexpr int kLeft = 10, kTop = 20, kWidth = 200, kHeight = 100;
constexpr UINT kPostedMessage = WM_APP + 7;

TVantelPlugInfo gInfo = {1, "Script Probe", "Probe", 0, 0, 0, 0, {}};

class TProbe final : public TStubPlug {
 public:
  TProbe(TVantelHost* Host, int32_t T) : Host_(Host) {
    Tag = T;
    PlugInfo = &gInfo;
  }
  void STDCALL DestroyInstance() override {
    for (int vk : {VK_LSHIFT, VK_LCONTROL, VK_LMENU, VK_RMENU})
      if (GetAsyncKeyState(vk) < 0) {
        Host_->ShowHintText(Tag, "destroyed with a modifier key down");
        break;
      }
    Hide();
    if (QueueTimer_) DeleteTimerQueueTimer(nullptr, QueueTimer_, INVALID_HANDLE_VALUE);
    delete this;
  }
  intptr_t STDCALL HostDispatch(int32_t Id, intptr_t Index, intptr_t Value) override {
    switch (Id) {
      case 0:
        Hide();
        if (Value) Show(reinterpret_cast<HWND>(Value));
        return 0;
      case 5: {
        RECT* r = reinterpret_cast<RECT*>(Index);
        UINT dpi = EditorWindow ? GetDpiForWindow(EditorWindow) : GetDpiForSystem();
        *r = RECT{(LONG)dpi, kHeight, kWidth * 4, kHeight * 4};
        int32_t* steps = reinterpret_cast<int32_t*>(Value);
        steps[0] = steps[1] = 1;
        return 0;
      }
      case 23:
        if (!InModal_) return 0;
        Picked_ = (int)Index;
        InModal_ = false;
        return 1;
      case 93:
        if (QueueTimer_) return 0;
        return CreateTimerQueueTimer(&QueueTimer_, nullptr, QueueTick, this, (DWORD)Index, (DWORD)Index, 0);
      case 94:
        return Index ? QueueFired_.load() : WindowFired_;
      case 95:
        return EditorWindow && SetTimer(EditorWindow, 1, (UINT)Index, nullptr);
      case 96:
        return EditorWindow && PostMessage(EditorWindow, kPostedMessage, (WPARAM)Index, 0);
      case 97:
        return ShowCursor(Index != 0);
      case 98:
        NeverPainted_ = true;
        if (EditorWindow) InvalidateRect(EditorWindow, nullptr, FALSE);
        return 0;
      case 99:
        return (intptr_t)GetTickCount();
      default:
        return 0;
    }
  }

  static LRESULT CALLBACK Proc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
    auto* self = reinterpret_cast<TProbe*>(GetWindowLongPtr(Wnd, GWLP_USERDATA));
    if (!self) return DefWindowProc(Wnd, Msg, W, L);
    static const struct {
      UINT Msg;
      const char* Name;
    } kMouse[] = {{WM_MOUSEMOVE, "move"},       {WM_LBUTTONDOWN, "down left"},  {WM_LBUTTONUP, "up left"},
                  {WM_RBUTTONDOWN, "down right"}, {WM_RBUTTONUP, "up right"},   {WM_MBUTTONDOWN, "down middle"},
                  {WM_MBUTTONUP, "up middle"},  {WM_XBUTTONDOWN, "down x"},     {WM_XBUTTONUP, "up x"}};
    for (const auto& m : kMouse) {
      if (Msg != m.Msg) continue;
      std::string name = m.Name;
      if (Msg == WM_XBUTTONDOWN || Msg == WM_XBUTTONUP) name += GET_XBUTTON_WPARAM(W) == XBUTTON1 ? "1" : "2";
      self->Report(name, (short)LOWORD(L), (short)HIWORD(L), GET_KEYSTATE_WPARAM(W));
      if (Msg == WM_RBUTTONDOWN) self->RunModal();
      return Msg == WM_XBUTTONDOWN || Msg == WM_XBUTTONUP ? TRUE : 0;
    }
    if (Msg == WM_PAINT && self->NeverPainted_) return 0;
    if (Msg == WM_TIMER) {
      ++self->WindowFired_;
      return 0;
    }
    if (Msg == kPostedMessage) {
      self->Report("posted " + std::to_string((intptr_t)W), 0, 0,
                   (GetKeyState(VK_SHIFT) < 0 ? MK_SHIFT : 0) | (GetKeyState(VK_CONTROL) < 0 ? MK_CONTROL : 0));
      return 0;
    }
    if (Msg == WM_MOUSEWHEEL) {
      POINT pt = {(short)LOWORD(L), (short)HIWORD(L)};
      ScreenToClient(Wnd, &pt);
      self->Report("wheel " + std::to_string(GET_WHEEL_DELTA_WPARAM(W)), pt.x, pt.y, GET_KEYSTATE_WPARAM(W));
      return 0;
    }
    return DefWindowProc(Wnd, Msg, W, L);
  }

 private:
  void Show(HWND Parent) {
    WNDCLASS wc = {};
    if (!GetClassInfo(nullptr, kProbeClass, &wc)) {
      wc.lpfnWndProc = Proc;
      wc.lpszClassName = kProbeClass;
      RegisterClass(&wc);
    }
    EditorWindow = CreateWindowEx(0, kProbeClass, "", WS_CHILD | WS_VISIBLE, kLeft, kTop, kWidth, kHeight, Parent,
                                  nullptr, nullptr, nullptr);
    if (EditorWindow) SetWindowLongPtr(EditorWindow, GWLP_USERDATA, (LONG_PTR)this);
  }
  void Hide() {
    if (!EditorWindow) return;
    SetWindowLongPtr(EditorWindow, GWLP_USERDATA, 0);
    DestroyWindow(EditorWindow);
    EditorWindow = nullptr;
  }
  // NAME X Y MOUSEKEYS ALT RALT, the keys as the window's thread sees them.
  void Report(const std::string& Name, int X, int Y, unsigned Keys) {
    char text[160];
    std::snprintf(text, sizeof text, "%s %d %d 0x%02X %d %d", Name.c_str(), X, Y, Keys,
                  GetKeyState(VK_MENU) < 0 ? 1 : 0, GetKeyState(VK_RMENU) < 0 ? 1 : 0);
    Host_->ShowHintText(Tag, text);
  }
  static void CALLBACK QueueTick(void* Self, BOOLEAN) { ++static_cast<TProbe*>(Self)->QueueFired_; }
  void RunModal() {
    Host_->ShowHintText(Tag, "modal begin");
    InModal_ = true;
    MSG msg;
    while (InModal_ && GetMessage(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    Host_->ShowHintText(Tag, ("modal end " + std::to_string(Picked_)).c_str());
  }

  TVantelHost* Host_;
  bool InModal_ = false;
  bool NeverPainted_ = false;
  int Picked_ = -1;
  HANDLE QueueTimer_ = nullptr;
  int WindowFired_ = 0;
  std::atomic<int> QueueFired_{0};
};
}  // namespace

extern "C" __attribute__((visibility("default"))) TVantelPlug* STDCALL CreatePlugInstance(TVantelHost* Host,
                                                                                         int32_t Tag) {
  return new TProbe(Host, Tag);
}
