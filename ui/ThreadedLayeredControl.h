// Overlay windows that float above everything and let the mouse through:
// top-most, click-through, non-activating layered windows presenting a
// 32-bit premultiplied back buffer. They animate on the user-interface
// thread, clocked by the shared animation timer, or on a thread of their
// own that receives its frames from a parasite of that timer. The object is
// always freed on the user-interface thread, by a posted CM_RELEASE.
#pragma once
#include <atomic>

#include "graphics/DIBmp.h"
#include "vcl/Classes.h"
#include "vcl/Components.h"
#include "vcl/Controls.h"
#include "vcl/Types.h"
#include "win/Windows.h"

class TQuickTimerParasite;
class TThreadedLayeredControl;

class TLightweightLayeredControl : public TComponent {
 public:
  explicit TLightweightLayeredControl(TComponent* AOwner);
  ~TLightweightLayeredControl() override;

  // Shows without activating and presents, or hides.
  virtual void SetVisible(bool Value);
  // SetBoundsRect(current bounds, no redraw), then SetVisible(True).
  virtual void Show();
  // Draws the content into the back buffer.
  virtual void Paint() {}
  // Paint, then UpdateLayered.
  virtual void Redraw();
  // Deferred free: CM_RELEASE posted to the window, or at once without one.
  // A second call does nothing.
  virtual void Release();
  // Creates the window.
  virtual void Open();

  // At least 1 x 1; sizes the back buffer; with Redraw, Redraw. The window
  // moves on the next UpdateLayered.
  void SetBoundsRect(const TRect& Rect, bool Redraw);
  // While Alpha > 0 the top-left goes to the cursor plus Offset; then
  // SetBoundsRect(bounds, True) in any case.
  void MoveNearCursor(TPoint Offset);
  // Presents the back buffer at BoundsRect with Alpha * AlphaScale shr 8.
  void UpdateLayered();
  // True when they changed (or the buffer was made).
  bool ResizeBuffer(Integer W, Integer H);
  // True when a window exists afterwards.
  bool CreateLayeredWindow();
  void DestroyLayeredWindow();

  HWND Handle = nullptr;
  TRect BoundsRect{0, 0, 16, 16};
  TDIBmp* BackBuffer = nullptr;
  Integer Alpha = 255;
  bool Visible = false;
  bool Created = false;
  Integer AlphaScale = 256;
  // Set by the first Release, which may come from the window's thread.
  std::atomic<bool> Releasing{false};
  Byte OwnerFlags = 0;  // bit 0: owned by the application's main window

 protected:
  // The object's window procedure; CM_RELEASE frees the object.
  virtual LRESULT WndProc(UINT Msg, WPARAM wParam, LPARAM lParam);

 private:
  static LRESULT CALLBACK ClassWndProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK ObjectWndProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
};

// The thread of a threaded control: makes the window, runs its message loop
// with the frame parasite, destroys the window on every way out.
class TLayeredControlThread : public TThread {
 public:
  explicit TLayeredControlThread(TThreadedLayeredControl* AControl);
  // Terminates, posts WM_QUIT to the thread and waits for it to end.
  ~TLayeredControlThread() override;

  TThreadedLayeredControl* Control;
  TQuickTimerParasite* FrameTimer = nullptr;  // the thread's own

 protected:
  void Execute() override;

 private:
  void StartFrameTimer();
  void StopFrameTimer();
  void ThreadFrameStep(TObject* Sender);
};

class TThreadedLayeredControl : public TLightweightLayeredControl {
 public:
  explicit TThreadedLayeredControl(TComponent* AOwner);
  // Ends the thread (its window goes with it), frees the helper window and
  // leaves the shared animation timer before the base destructor runs.
  ~TThreadedLayeredControl() override;

  void Show() override;  // the clock is reset first
  void Release() override;
  void Open() override;
  // The per-frame step.
  virtual void Animate() {}

  // Before Open only.
  void SetThreaded(bool Value) { Threaded = Value; }
  void ResetClock();
  void UpdateClock();
  // Frames the current frame covers (1 + the ticks missed before it).
  Integer FrameCount() const;
  Integer FrameInterval() const;

  // Ends the thread (its window goes with it) and frees the helper window;
  // again does nothing. A derived class whose frames use its own members
  // calls this first in its destructor, before those members go.
  void EndThread();

  bool Threaded = false;
  TLayeredControlThread* Thread = nullptr;
  DWORD ClockStart = 0;
  Integer ElapsedMs = 0;
  Integer DeltaMs = 0;
  HWND HelperWindow = nullptr;

 private:
  friend class TLayeredControlThread;
  void FrameStep();
  void HelperWndProc(TMessage& Message);
  bool timerAdded_ = false;
};
