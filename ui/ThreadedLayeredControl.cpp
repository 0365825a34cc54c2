/*
 * Gives a control a popup window whose pixels come only from a back buffer, and drives its
 * animation frames. Opening creates the window, whose class procedure binds it to the object and
 * then hands over to the object's own procedure. Painting fills the buffer and UpdateLayered
 * pushes it to the screen, so new bounds or alpha show only after that call. In threaded mode a
 * worker owns the window and its message loop, while a helper window on the opening thread takes
 * the release request, because the destructor has to wait for the worker.
 */
#include "ui/ThreadedLayeredControl.h"

#include <algorithm>
#include <cstring>

#include "foundation/AnimTimerClient.h"
#include "foundation/QuickTimers.h"
#include "foundation/SysTools.h"
#include "foundation/VistaUtil.h"
#include "foundation/WinTools.h"
#include "vcl/Controls.h"
#include "vcl/Forms.h"

namespace {
const char kLayeredClass[] = "TLightweightLayeredControl";
constexpr DWORD kLayeredExStyle = 0x080800AC;  // noactivate, layered, toolwindow, transparent, topmost, noparentnotify

// Registers the class once per process, replacing a class of that name
// with another procedure.
void RegisterLayeredClass(WNDPROC Proc) {
  WNDCLASS wc;
  std::memset(&wc, 0, sizeof(wc));
  if (GetClassInfo(nullptr, kLayeredClass, &wc)) {
    if (wc.lpfnWndProc == Proc) return;
    UnregisterClass(kLayeredClass, nullptr);
  }
  std::memset(&wc, 0, sizeof(wc));
  wc.lpfnWndProc = Proc;
  wc.lpszClassName = kLayeredClass;
  RegisterClass(&wc);
}

struct TLayeredClassDone {
  bool registered = false;
  ~TLayeredClassDone() {
    if (registered) UnregisterClass(kLayeredClass, nullptr);
  }
} LayeredClassDone;
}  // namespace

// ---- TLightweightLayeredControl -----------------------------------------------

TLightweightLayeredControl::TLightweightLayeredControl(TComponent* AOwner) : TComponent(AOwner) {}

TLightweightLayeredControl::~TLightweightLayeredControl() { DestroyLayeredWindow(); }

// Serves a window until WM_NCCREATE brings the object pointer given to CreateWindowEx. It stores
// that pointer in the window and swaps in ObjectWndProc, so later messages, WM_CREATE included,
// reach the object. Handle is set here because those messages arrive before CreateWindowEx
// returns.
LRESULT CALLBACK TLightweightLayeredControl::ClassWndProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (Msg != WM_NCCREATE) return DefWindowProc(hWnd, Msg, wParam, lParam);
  auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
  auto* self = static_cast<TLightweightLayeredControl*>(cs->lpCreateParams);
  if (!self) return DefWindowProc(hWnd, Msg, wParam, lParam);
  self->Handle = hWnd;
  SetWindowLongPtr(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ObjectWndProc));
  return 1;
}

LRESULT CALLBACK TLightweightLayeredControl::ObjectWndProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<TLightweightLayeredControl*>(GetWindowLongPtr(hWnd, GWLP_USERDATA));
  if (!self) return DefWindowProc(hWnd, Msg, wParam, lParam);
  return self->WndProc(Msg, wParam, lParam);
}

LRESULT TLightweightLayeredControl::WndProc(UINT Msg, WPARAM wParam, LPARAM lParam) {
  switch (Msg) {
    case CM_RELEASE:
      delete this;
      return 0;
    case WM_CREATE:
      Created = true;
      return 1;
    case WM_WINDOWPOSCHANGING:
      reinterpret_cast<WINDOWPOS*>(lParam)->hwndInsertAfter = HWND_TOP;
      return 0;
    case WM_WINDOWPOSCHANGED:
      return 0;
    case WM_PAINT: {
      // An empty paint cycle validates the window; without it the system would keep sending
      // WM_PAINT. The pixels come from UpdateLayered.
      PAINTSTRUCT ps;
      BeginPaint(Handle, &ps);
      EndPaint(Handle, &ps);
      return 0;
    }
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_ERASEBKGND:
      return 1;
    default:
      return DefWindowProc(Handle, Msg, wParam, lParam);
  }
}

bool TLightweightLayeredControl::CreateLayeredWindow() {
  if (Handle) return true;
  RegisterLayeredClass(&ClassWndProc);
  LayeredClassDone.registered = true;
  HWND owner = (OwnerFlags & 1) && Application ? Application->GetMainFormHandle() : nullptr;
  HWND wnd = CreateWindowEx(kLayeredExStyle, kLayeredClass, "", WS_POPUP, BoundsRect.Left, BoundsRect.Top,
                            BoundsRect.Right - BoundsRect.Left, BoundsRect.Bottom - BoundsRect.Top, owner, nullptr,
                            nullptr, this);
  if (!wnd) {
    // WM_NCCREATE may have set Handle before the creation failed, so the cleanup has to reset it.
    DestroyLayeredWindow();
    return false;
  }
  Handle = wnd;
  Show();
  return true;
}

// The window's object pointer is zeroed before DestroyWindow, so messages sent during destruction
// fall to DefWindowProc and not to an object that may be in its destructor. A second call finds
// null pointers and frees nothing. It must run on the thread that made the window, since
// DestroyWindow fails on another.
void TLightweightLayeredControl::DestroyLayeredWindow() {
  HWND wnd = Handle;
  Handle = nullptr;
  if (wnd) {
    SetWindowLongPtr(wnd, GWLP_USERDATA, 0);
    DestroyWindow(wnd);
  }
  delete BackBuffer;
  BackBuffer = nullptr;
  Visible = false;
}

void TLightweightLayeredControl::SetVisible(bool Value) {
  Visible = Value;
  if (!Handle) return;
  if (Value) {
    ShowWindow(Handle, SW_SHOWNOACTIVATE);
    UpdateLayered();
  } else {
    ShowWindow(Handle, SW_HIDE);
  }
}

void TLightweightLayeredControl::Show() {
  SetBoundsRect(BoundsRect, false);
  SetVisible(true);
}

void TLightweightLayeredControl::Redraw() {
  Paint();
  UpdateLayered();
}

// The atomic exchange lets one caller through, so two releases cannot both post or delete. Without
// a window the object is gone on return.
void TLightweightLayeredControl::Release() {
  if (Releasing.exchange(true)) return;
  if (Handle) PostMessage(Handle, CM_RELEASE, 0, 0);
  else delete this;
}

void TLightweightLayeredControl::Open() { CreateLayeredWindow(); }

// An empty or inverted rectangle grows to one pixel: Left 10 and Right 10 give Right 11. A change
// of position alone leaves the buffer as it is, because ResizeBuffer finds the same size.
void TLightweightLayeredControl::SetBoundsRect(const TRect& Rect, bool Redraw) {
  BoundsRect = Rect;
  BoundsRect.Right = std::max(BoundsRect.Right, BoundsRect.Left + 1);
  BoundsRect.Bottom = std::max(BoundsRect.Bottom, BoundsRect.Top + 1);
  ResizeBuffer(BoundsRect.Right - BoundsRect.Left, BoundsRect.Bottom - BoundsRect.Top);
  if (Redraw) this->Redraw();
}

void TLightweightLayeredControl::MoveNearCursor(TPoint Offset) {
  TRect r = BoundsRect;
  POINT p;
  if (Alpha > 0 && GetCursorPos(&p)) {
    Integer w = r.Right - r.Left, h = r.Bottom - r.Top;
    r.Left = p.x + Offset.X;
    r.Top = p.y + Offset.Y;
    r.Right = r.Left + w;
    r.Bottom = r.Top + h;
  }
  SetBoundsRect(r, true);
}

bool TLightweightLayeredControl::ResizeBuffer(Integer W, Integer H) {
  if (!BackBuffer) {
    BackBuffer = TDIBmp::CreateSized(W, H, 32, false);
    return true;
  }
  if (BackBuffer->Width == W && BackBuffer->Height == H && BackBuffer->BitCount == 32) return false;
  BackBuffer->SetDimensions(W, H, 32);
  return true;
}

void TLightweightLayeredControl::UpdateLayered() {
  if (!Visible || !Handle || !BackBuffer) return;
  // The two alphas are multiplied and divided by 256: 255 with a scale of 256 stays 255, and with
  // 128 gives 127. AC_SRC_ALPHA applies each pixel's own alpha on top.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, (BYTE)((Alpha * AlphaScale) >> 8), AC_SRC_ALPHA};
  POINT dst{BoundsRect.Left, BoundsRect.Top};
  SIZE size{BackBuffer->Width, BackBuffer->Height};
  POINT src{0, 0};
  HDC dc = BackBuffer->GetMemoryDC();
  if (Vista::UpdateLayeredWindowIndirect) {
    UPDATELAYEREDWINDOWINFO info;
    std::memset(&info, 0, sizeof(info));
    info.cbSize = sizeof(info);
    info.pptDst = &dst;
    info.psize = &size;
    info.hdcSrc = dc;
    info.pptSrc = &src;
    info.crKey = 0;
    info.pblend = &blend;
    info.dwFlags = ULW_ALPHA;
    Vista::UpdateLayeredWindowIndirect(Handle, &info);
  } else if (WinToolsEntries::UpdateLayeredWindow) {
    WinToolsEntries::UpdateLayeredWindow(Handle, nullptr, &dst, &size, dc, &src, 0, &blend, ULW_ALPHA);
  }
}

// ---- TLayeredControlThread ------------------------------------------------------

TLayeredControlThread::TLayeredControlThread(TThreadedLayeredControl* AControl) : TThread(true), Control(AControl) {
  SetPriority(tpLower);
}

TLayeredControlThread::~TLayeredControlThread() {
  Terminate();
  if (Started()) {
    // A thread without its queue yet sees Terminated once it has one.
    if (DWORD id = ThreadID()) PostThreadMessage(id, WM_QUIT, 0, 0);
    WaitFor();
  }
}

// The window is created, served and destroyed on this one thread, as its messages go to the thread
// that made it. The cleanup has its own try block, so a failed creation or an exception in the
// loop still reaches it.
void TLayeredControlThread::Execute() {
  ResetX87();
  ResetSSE();
  MSG msg;
  // Makes the system create this thread's message queue, so a WM_QUIT posted from now on is not
  // lost. The test that follows catches a Terminate made before the queue existed.
  PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
  if (Terminated()) return;
  try {
    if (Control->CreateLayeredWindow()) {
      StartFrameTimer();
      while (GetMessage(&msg, nullptr, 0, 0)) {
        if (FrameTimer && HandleTimerMessage(FrameTimer, msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    }
  } catch (...) {
  }
  try {
    // The parasite targets the window, so it stops before the window goes.
    StopFrameTimer();
    Control->DestroyLayeredWindow();
  } catch (...) {
  }
}

void TLayeredControlThread::StartFrameTimer() {
  FrameTimer = new TQuickTimerParasite(nullptr);
  FrameTimer->TargetWindow = Control->Handle;
  FrameTimer->OnTimer = TNotifyEvent(this, &TLayeredControlThread::ThreadFrameStep);
  if (AnimTimer) FrameTimer->AttachTo(AnimTimer);
}

void TLayeredControlThread::StopFrameTimer() {
  TQuickTimerParasite* t = FrameTimer;
  if (!t) return;
  if (AnimTimer) t->DetachFrom(AnimTimer);
  FrameTimer = nullptr;
  delete t;
}

void TLayeredControlThread::ThreadFrameStep(TObject*) {
  try {
    Control->FrameStep();
  } catch (...) {
    PostQuitMessage(0);  // ends the loop; the window and parasite go on the way out
  }
}

// ---- TThreadedLayeredControl ------------------------------------------------------

TThreadedLayeredControl::TThreadedLayeredControl(TComponent* AOwner) : TLightweightLayeredControl(AOwner) {}

TThreadedLayeredControl::~TThreadedLayeredControl() {
  EndThread();
  if (timerAdded_) AnimTimerRemoveObject(this);
}

// Setting Releasing first makes a later Release return without posting. The thread is waited for
// before the helper window goes, because a frame still running may be inside Release, which posts
// to that window. The control's own thread must not call this, as it would wait for itself.
void TThreadedLayeredControl::EndThread() {
  Releasing = true;
  delete Thread;  // the thread reads Thread until it has ended
  Thread = nullptr;
  if (HelperWindow) {
    DeallocateHWnd(HelperWindow);
    HelperWindow = nullptr;
  }
}

void TThreadedLayeredControl::Show() {
  ResetClock();
  TLightweightLayeredControl::Show();
}

// In threaded mode the request goes to the helper window, so the delete runs on the thread that
// called Open and the worker never waits for itself. An unthreaded or unopened control takes the
// base path.
void TThreadedLayeredControl::Release() {
  if (!Threaded || !HelperWindow) {
    TLightweightLayeredControl::Release();
    return;
  }
  if (Releasing.exchange(true)) return;
  PostMessage(HelperWindow, CM_RELEASE, 0, 0);
}

void TThreadedLayeredControl::HelperWndProc(TMessage& Message) {
  if (Message.Msg == CM_RELEASE) {
    delete this;
    return;
  }
  Message.Result = DefWindowProc(HelperWindow, Message.Msg, Message.WParam, Message.LParam);
}

void TThreadedLayeredControl::Open() {
  if (Threaded) {
    if (Thread) return;
    AcquireAnimTimer();
    HelperWindow = AllocateHWnd(TWndMethod(this, &TThreadedLayeredControl::HelperWndProc));
    Thread = new TLayeredControlThread(this);
    Thread->Start();
    return;
  }
  if (timerAdded_) return;
  CreateLayeredWindow();
  timerAdded_ = true;
  AnimTimerAdd(true, AnimMethod<&TThreadedLayeredControl::FrameStep>(this));
}

void TThreadedLayeredControl::FrameStep() {
  UpdateClock();
  Animate();
}

void TThreadedLayeredControl::ResetClock() {
  ClockStart = timeGetTime();
  ElapsedMs = 0;
}

// Unsigned subtraction survives the wrap of timeGetTime: a start of 0xFFFFFFF0 and a reading of
// 0x10 give 32 ms. If ElapsedMs was 20, DeltaMs becomes 12.
void TThreadedLayeredControl::UpdateClock() {
  Integer now = (Integer)(timeGetTime() - ClockStart);
  DeltaMs = now - ElapsedMs;
  ElapsedMs = now;
}

// The worker's parasite counts its own missed ticks, so two missed before this frame give 3.
// Without it the shared timer's count is used.
Integer TThreadedLayeredControl::FrameCount() const {
  if (Thread && Thread->FrameTimer) return Thread->FrameTimer->DeliveredMissed + 1;
  return AnimTimerFrameCount();
}

Integer TThreadedLayeredControl::FrameInterval() const {
  if (AnimTimer) return AnimTimer->GetInterval();
  return AnimInterval;
}
