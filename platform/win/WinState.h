// Internal state of the window and message layer, shared by its units.
// Not part of the API: only platform/win and platform/display include it.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "win/WinRegions.h"
#include "win/WinSysInfo.h"
#include "win/WinTouch.h"
#include "win/WinWindows.h"

namespace orbit::win {
using orbit::Region;

struct ClassInfo {
  std::string name;
  std::string key;  // lower-case name
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int clsExtra = 0, wndExtra = 0;
  HINSTANCE inst = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH brush = nullptr;
  bool system = false;
};

struct Window {
  HWND h = nullptr;
  std::shared_ptr<ClassInfo> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0, exstyle = 0;
  HWND parent = nullptr;  // child windows only
  bool messageOnly = false;
  HWND owner = nullptr;
  std::vector<HWND> children;  // z-order, front = top
  RECT rect{};                 // window rect: parent client coords (screen for top-level)
  RECT client{};               // client rect relative to the window's top-left
  std::string text;
  LONG_PTR id = 0;
  HINSTANCE inst = nullptr;
  LONG_PTR userData = 0;
  std::vector<uint8_t> extra;
  DWORD thread = 0;
  bool destroying = false;
  bool createDone = false;
  Region update;  // client coords
  bool erase = false;
  bool ncpaint = false;
  bool redraw = true;  // WM_SETREDRAW
  bool hasWindowRgn = false;
  Region windowRgn;  // window coords
  RECT normalRect{};  // restore rect
  POINT minPos{-1, -1}, maxPos{-1, -1};
  std::map<std::string, HANDLE> props;
  bool acceptFiles = false;
  // Layered windows.
  bool layeredBits = false;  // content from UpdateLayeredWindow
  std::vector<uint32_t> layeredPixels;
  int layeredW = 0, layeredH = 0;
  BYTE layeredAlpha = 255;
  COLORREF layeredKey = 0;
  DWORD layeredFlags = 0;
  // DwmExtendFrameIntoClientArea's margins; all -1 make a sheet of glass.
  MARGINS glass{};
  bool glassSheet = false;
  // Pixels of a top-level window (window rect size); children draw into their root's.
  std::vector<uint32_t> surface;
  int surfW = 0, surfH = 0;
  // Touch: RegisterTouchWindow flags (registered while touchWindow),
  // RegisterTouchHitTestingWindow's value, SetGestureConfig by gesture id.
  bool touchWindow = false;
  ULONG touchFlags = 0;
  ULONG touchHitTesting = 0;
  std::map<DWORD, GESTURECONFIG> gestureConfig;
};

struct SentMessage {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  LRESULT result = 0;
  bool done = false;
  bool notify = false;  // no one waits (SendNotifyMessage)
  struct Queue* from = nullptr;
};

struct QueuedMessage {
  MSG msg;
  int keyVk = -1;  // input that changes key state when it is taken
  bool keyDown = false;
  // Text the display typed with this key press (UTF-16 units); when set,
  // TranslateMessage posts these instead of the layer's own key mapping.
  bool hasText = false;
  std::u16string text;
  ULONG_PTR extraInfo = 0;  // GetMessageExtraInfo while it is handled
};

struct Queue {
  DWORD tid = 0;
  std::deque<QueuedMessage> posted;
  std::deque<QueuedMessage> input;
  std::deque<SentMessage*> sent;
  std::deque<std::function<void()>> tasks;  // display backend work for this thread
  std::vector<SentMessage*> replying;  // sent messages being handled, innermost last
  bool quit = false;
  int quitCode = 0;
  std::condition_variable cv;
  HWND focus = nullptr, active = nullptr;
  BYTE keys[256] = {};
  DWORD lastTime = 0;
  POINT lastPos{};
  ULONG_PTR lastExtraInfo = 0;
  int changes = 0;  // bumped whenever something arrives
  // Set while GetMessage waits with nothing to take (idleSeen: the changes
  // it saw then).
  bool idle = false;
  int idleSeen = 0;
  // The text of the key press taken last (see QueuedMessage::text).
  bool keyTextSet = false;
  MSG keyTextFor{};
  std::u16string keyText;
};

struct State {
  std::mutex m;
  std::unordered_map<HWND, std::unique_ptr<Window>> windows;
  std::vector<HWND> topLevels;  // z-order, front = top
  std::unordered_map<std::string, std::shared_ptr<ClassInfo>> classes;
  std::unordered_map<DWORD, Queue*> queues;
  uintptr_t nextHandle = 0x10000;
  ATOM nextAtom = 0xC000;
  std::unordered_map<std::string, UINT> registeredMessages;
  UINT nextMessage = 0xC000;
  HWND capture = nullptr;
  HWND foreground = nullptr;
  HWND lockUpdate = nullptr;
  std::condition_variable idleCv;  // a queue's idle flag was set
};

State& S();
// The calling thread's queue (created on first use).
Queue* MyQueue();
Queue* QueueOf_L(DWORD tid);
DWORD ThreadId();
Window* W_L(HWND h);  // live window or nil; lock held
bool IsTop_L(const Window* w);
HWND RootOf_L(HWND h);
// Window rect in screen coordinates / client rect in screen coordinates.
RECT ScreenRect_L(const Window* w);
RECT ScreenClient_L(const Window* w);
// Origin of the window's client area in its root window's surface.
POINT ClientOriginInRoot_L(const Window* w);
bool VisibleTree_L(const Window* w);  // the window and all ancestors visible
void Notify_L(Queue* q);
void NotifyAll_L();
// Runs Task on thread Tid the next time it retrieves messages (before its
// other messages); false when that thread has no queue.
bool PostTask(DWORD Tid, std::function<void()> Task);
void PostInput_L(HWND h, UINT msg, WPARAM wp, LPARAM lp, POINT pt, int keyVk = -1, bool keyDown = false,
                 const std::u16string* text = nullptr, ULONG_PTR extraInfo = 0);
// Invalidate (client coords of w); children per flags.
void InvalidateRegion_L(Window* w, const Region& r, bool erase, bool children);
// The region of w's client area that is visible on the screen, in client coords
// (clipped by ancestors, siblings above with WS_CLIPSIBLINGS semantics and, with
// WS_CLIPCHILDREN, the children).
Region VisibleClient_L(const Window* w, bool clipChildren);
void EnsureSurface_L(Window* w);

// Timer hooks.
void ClockChanged();
uint64_t NextTimerQueueDueNs();
void RunDueTimerQueueTimers();
// Window timers of the thread: next WM_TIMER due for the filter, or false.
bool TakeDueTimer_L(Queue* q, HWND filter, bool remove, MSG* out);
// Nanoseconds until the next window timer of this thread is due (UINT64_MAX: none).
uint64_t NextWindowTimerNs_L(DWORD tid);
void KillWindowTimers_L(HWND h);

// Hooks.
void CallWndProcHooks(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool sameThread);
bool MouseHookEats(const MSG& m, bool remove);

// Delivers a message to the window procedure on the calling thread.
LRESULT Deliver(HWND h, UINT msg, WPARAM wp, LPARAM lp);
// Input side: called when input messages are taken (key state, etc.).
void InputTaken(Queue* q, const QueuedMessage& m);
void WindowDestroyed_L(HWND h);  // capture/focus/foreground cleanup
void DisplayChanged();           // tell the display backend something changed
// The window under a screen point (WM_NCHITTEST honoured when SendHit); Code gets the hit code.
HWND HitTestScreen(POINT pt, bool sendHit, LRESULT* code);

// Drop handles (WinInput.cpp): the files with the drop point in the
// target's client coordinates (Client: the point lies in the client area).
HDROP MakeDropHandle(const std::vector<std::string>& files, POINT pt, bool client);
bool IsDropHandle(HDROP h);
// Another program's drag over the process (WinDragDrop.cpp), on the thread
// of the windows it moves over: the effect of the target at pt; a drop (the
// effect taken; none without a move before it); the end without a drop.
DWORD ForeignDragMove(POINT pt, DWORD keys, DWORD ok, const std::vector<std::string>& files);
DWORD ForeignDragDrop(POINT pt, DWORD keys);
void ForeignDragLeave();
// A drop target is registered for the top-level window or one of its children.
bool DropTargetInTree_L(HWND top);
// A step the calling thread's drag loop runs when no message is pending.
void PushDragIdleStep(std::function<void()> Step);

// Input entry points of the display backends (real or injected input).
// ExtraInfo: what GetMessageExtraInfo reads for the messages made (the
// pen or touch mark of mouse input made from contacts).
void InputMouseMove(POINT screen, ULONG_PTR extraInfo = 0);
void InputMouseButton(int button, bool down, ULONG_PTR extraInfo = 0);  // 0 left, 1 right, 2 middle, 3 X1, 4 X2
// One frame of contacts (positions in hundredths of a screen pixel).
void InputTouch(const std::vector<TOUCHINPUT>& inputs);
// A gesture record at its screen location: WM_GESTURENOTIFY when a gesture
// starts there, then WM_GESTURE unless the window's configuration blocks it.
void InputGesture(const GESTUREINFO& gesture);
void InputMouseWheel(int delta, bool horizontal);
// VK_LSHIFT etc. keep left and right apart. Text: what the display typed with
// a press (nil: TranslateMessage maps the key itself).
void InputKey(int vk, bool down, const std::u16string* text = nullptr);
// The pointer left every window of the process.
void InputMouseLeave();
// The keys now down, as the display reports them after a focus change.
void InputResyncKeys(const std::vector<int>& downVks);
void InputChar(unsigned ch);
void InputDropFiles(POINT screen, const std::vector<std::string>& files);
POINT CursorPos();
void SetCursorPosRaw(POINT p);

// Activation from outside the layer. A window of another client (which the
// layer has no object for) became active: the process's active windows are
// deactivated and its top-level windows get WM_ACTIVATEAPP FALSE; the
// foreground is kForeignWindow until one of the process's windows is
// activated again (WM_ACTIVATEAPP TRUE first).
void ActivateForeign();
inline const HWND kForeignWindow = (HWND)(uintptr_t)0xF0F0;  // below every handle the layer gives out
// The display activated a top-level window of the process (on its thread).
void ActivateFromDisplay(HWND top);

// DefWindowProc's modal move (Edge 0) or size (WMSZ_*) loop, driven by the
// mouse until the left button goes up; Escape restores the old rectangle.
void RunSizeMoveLoop(HWND h, int Edge);
}  // namespace orbit::win
