// Shared state of the X11 backend's units. Everything here runs on the
// backend's own thread unless said otherwise.
#pragma once
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "display/Display.h"
#include "win/WinTypes.h"

namespace orbit::win {
struct Window;
}
namespace orbit::display {
// Display.cpp's per-window composition; the layer's lock held.
Image ComposeWindow_L(win::Window* W, bool Composited);
}

namespace orbit::display::x11 {

struct XWin {
  HWND h = nullptr;
  ::Window xid = 0;
  DWORD thread = 0;
  RECT rect{};          // geometry as last sent to (or reported by) the server
  // Sizes of our own resize requests whose ConfigureNotify has not come yet.
  std::deque<SIZE> pendingSizes;
  bool mapped = false;
  bool gone = false;    // destroyed by another client: the layer's window has none
  bool argb = false;    // 32-bit visual with premultiplied alpha
  Colormap colormap = 0;
  std::string title;
  DWORD style = 0, exstyle = 0;
  Image shown;          // the pixels the server was last given
  std::vector<RECT> shape;
  bool shaped = false;
  bool inputEmpty = false;
  bool dndAware = false;
  ::Window transientFor = 0;  // the WM_TRANSIENT_FOR hint as set
  // MIT-SHM image of the window's size.
  XShmSegmentInfo shm{};
  XImage* image = nullptr;
};

// The X window standing for a child window of the layer, and where the
// layer wants it (top nil: the child is gone).
struct ChildWant {
  HWND h;
  HWND top;
  RECT rect;  // within the top-level window's X window
  bool visible;
};
struct XChild {
  ::Window xid = 0;
  HWND top = nullptr;  // the top-level window whose X window holds it
  RECT rect{};         // within that X window
  bool mapped = false;
};

class X11 : public Backend {
 public:
  X11(::Display* D);
  const char* Name() const override { return "x11"; }
  void Changed() override;
  void CursorShapeChanged(HCURSOR Cursor) override;
  void CursorMoved(POINT P) override;
  bool CompositionEnabled() const override;
  bool QueryCursorPos(POINT* P) override;
  void CursorVisibility(bool Shown) override;
  void CursorClipChanged(const RECT* Clip) override;
  void CaptureChanged(HWND Capture) override;
  void WindowActivated(HWND Top) override;
  void CaretMoved(HWND Top, POINT P) override;
  int CursorSize() const override { return cursorSize_; }
  void Flush() override;
  bool CaptureClient(HWND Top, Image* Out) override;
  uintptr_t NativeWindow(HWND Top) override;
  uintptr_t NativeChildWindow(HWND Child) override;
  void ClipboardOffered(const std::string& Utf8) override;
  bool ForeignClipboardText(std::string* Out) override;
  bool ForeignDragOver(POINT P, DWORD KeyState, DWORD Ok, const std::vector<std::string>& Files,
                       DWORD* Effect) override;
  void ForeignDragLeave() override;
  DWORD ForeignDrop(POINT P, DWORD KeyState, DWORD Ok, const std::vector<std::string>& Files) override;

  void Start();

  // Runs Job on the backend's thread and waits for it.
  void RunX(const std::function<void()>& Job);

  // ---- backend thread ----
  void Loop();
  void Sync();
  void SyncChildren(const std::vector<ChildWant>& Want);
  void HandleEvent(XEvent& E);
  void Push(XWin& W, const Image& Img, RECT Dirty);
  void CreateX(XWin& W);
  void DestroyX(XWin& W);
  void ApplyShape(XWin& W, const Image& Img, bool HasRgn, const std::vector<RECT>& Rgn);
  void SetSizeHints(HWND H, POINT Min, POINT Max);
  void ReadScreen();
  void UpdateGrab();
  void UpdateCursor();
  XWin* ByX(::Window X);
  // Posts a task to the thread owning W's window.
  void ToOwner(const XWin& W, std::function<void()> Task);
  bool HandleSelection(XEvent& E);  // clipboard and XDND events; true when taken

  ::Display* dpy;
  int screen = 0;
  ::Window root = 0;
  Visual* visual = nullptr;
  int depth = 24;
  Visual* argbVisual = nullptr;
  bool shm = false, shape = false, xfixes = false;
  int shapeEvent = 0, xfixesEvent = 0, randrEvent = 0;
  bool randr = false;
  int cursorSize_ = 32;
  bool composited = false;
  Atom aCmSelection = 0;
  std::map<std::string, Atom> atoms;
  Atom A(const char* Name);
  XIM im = nullptr;
  std::map<::Window, XIC> ics;

  // Cross-thread state.
  mutable std::mutex m;
  std::condition_variable cv;
  std::deque<std::function<void()>> jobs;
  uint64_t changeSeq = 1, syncedSeq = 0;
  int wake[2] = {-1, -1};
  std::thread::id xthread;
  bool compositedShared = false;

  std::map<HWND, XWin> wins;
  std::map<HWND, XChild> children;
  // Pointer state.
  HWND capture = nullptr;
  HWND pendingFocus = nullptr;
  // FocusIn events our own focus requests will bring (not activations by others).
  std::map<::Window, int> ownFocusIns;
  void FocusOn(::Window X);
  bool clipped = false;
  RECT clip{};
  bool cursorShown = true;
  bool grabbed = false;
  HCURSOR cursor = nullptr;
  std::map<HCURSOR, Cursor> xcursors;
  Cursor blankCursor = 0;
  // Clipboard: the text offered, a read in progress and outgoing INCR transfers.
  ::Window selWin = 0;
  std::string clipText;
  bool ownClipboard = false;
  enum ReadState { kIdle, kWaiting, kIncr, kDone };
  ReadState readState = kIdle;  // guarded by m
  std::string readData;
  Atom readType = 0;
  struct Outgoing {
    ::Window requestor;
    Atom property, type;
    std::string data;
    size_t offset;
  };
  std::vector<Outgoing> outgoing;
  void FinishRead(bool Ok);
  // Another client's drag over one of our windows.
  ::Window dndSource = 0;
  ::Window dndWindow = 0;  // ours, that the source entered
  POINT dndPoint{};
  int dndVersion = 0;
  DWORD dndOk = 0;         // the source's action as an effect
  bool dndRequested = false, dndHaveData = false, dndDropPending = false;
  std::vector<std::string> dndFiles;
  void DndTargetSend(bool Drop);
  void DndTargetReset();
  // Our drag over another client's window (the state under m).
  ::Window outTarget = 0;
  int outVersion = 0;
  std::string outList;       // text/uri-list served through XdndSelection
  bool outStatus = false;    // a status arrived for the last position
  DWORD outEffect = 0;       // the target's answer
  bool outFinished = false;
  DWORD outFinishedEffect = 0;
  // The XdndAware window of another client under P (0: none).
  ::Window ForeignAwareAt(POINT P, int* Version);
  void SendDnd(::Window To, const char* Message, long L0, long L1, long L2, long L3, long L4);
  bool HandleDnd(XEvent& E);  // XDND messages and XdndSelection; true when taken
};

// The local paths of a text/uri-list (only file URIs of this machine,
// percent-decoded).
std::vector<std::string> LocalFilesFromUriList(const std::string& List);
// The SelectionNotify answering a request, naming the property the data
// goes to (the target for clients that name none).
XSelectionEvent SelectionReply(::Display* D, const XSelectionRequestEvent& R);
// A text/uri-list of file URIs (CRLF after each), the paths percent-encoded.
std::string UriListFromFiles(const std::vector<std::string>& Files);
// XDND actions and effects (DROPEFFECT_*), both ways.
DWORD EffectOfAction(Atom Action, X11& X);
Atom ActionOfEffect(DWORD Effect, X11& X);

// Key translation (X11Keys.cpp).
int KeysymToVk(unsigned long Keysym, unsigned Keycode);

}  // namespace orbit::display::x11
