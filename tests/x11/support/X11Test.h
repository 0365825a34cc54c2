// Helpers of the X11 display tests: the test's own connection to the
// server, window images taken with xwd, pumping with a deadline and a
// host program run as a child process.
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "display/Display.h"
#include "win/WinTypes.h"

typedef struct _XDisplay Display;

namespace x11test {
// The test's own connection (another client of the same server).
Display* Dpy();
// Dispatches this thread's messages and waits until the server shows them.
void Sync();
// Pumps until Done answers true; false after TimeoutMs.
bool PumpUntil(const std::function<bool()>& Done, int TimeoutMs = 5000);
// The X window's pixels as xwd takes them (opaque RGB).
orbit::display::Image Xwd(unsigned long Window);
// The part of an image inside a rectangle.
orbit::display::Image Crop(const orbit::display::Image& Img, int X, int Y, int W, int H);
// The number of pixels whose colours differ (alpha ignored).
int Differences(const orbit::display::Image& A, const orbit::display::Image& B);
// WM_PAINT of the tests' windows: Draw gets the paint DC and the client
// rectangle; PaintUserColour fills it with the colour the user data holds.
void Paint(HWND Window, const std::function<void(HDC, const RECT&)>& Draw);
void PaintUserColour(HWND Window);
// The X window's rectangle on the screen (left, top, right, bottom); all 0
// when it cannot be read.
RECT ScreenRectOf(unsigned long Window);
// The X window's children, bottom to top (none when it cannot be read).
std::vector<unsigned long> ChildWindows(unsigned long Window);
// The X window is mapped and all its ancestors are (IsViewable).
bool Viewable(unsigned long Window);
// XTEST pointer input: a move to a screen point, a press or release of a button.
void FakeMotion(int X, int Y);
void FakeButton(unsigned Button, bool Down);
// XTEST key input: a press or release of the key of an X key symbol.
void FakeKey(unsigned long KeySym, bool Down);
// The window the X window's WM_TRANSIENT_FOR hint names (0: none).
unsigned long TransientFor(unsigned long Window);
// Debian's Dragonfly room reverb: the real VST 2 plug-in of the editor tests.
extern const char kReverb[];
// Takes a reference on every library now loaded (a plug-in and the OpenGL
// driver its editor brought in), never given back: the leak checker then
// names the library that keeps a block past the end of the process.
void KeepLibrariesLoaded();
// Runs a shell command; its standard output.
std::string Shell(const std::string& Command);

// Another client's XDND source on the test's connection: sends XDND
// messages to a window and serves List as XdndSelection.
class XdndSource {
 public:
  XdndSource(unsigned long Target, const std::string& List);
  ~XdndSource();
  void Send(const char* Message, long L1, long L2, long L3, long L4);
  // Pumps both sides until a message of that name reaches the source,
  // answering selection requests on the way (Accepted: only one with bit 0
  // of its second value set); the message's values go to Values.
  bool Await(const char* Message, bool Accepted = false);
  long Values[5] = {};

 private:
  unsigned long target_, window_;
  std::string list_;
};

// orbit-host (or another program) as a child with pipes.
class Child {
 public:
  explicit Child(const std::string& Command);
  ~Child();
  // The next line of standard output (without the newline); false at the
  // end or after TimeoutMs.
  bool ReadLine(std::string* Line, int TimeoutMs = 10000);
  void Write(const std::string& Text);
  void CloseInput();
  // Waits for the end (killing the child after TimeoutMs); the exit status
  // (-1 when it did not end by itself).
  int Wait(int TimeoutMs = 10000);
  void Signal(int Sig);
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  std::string buffer_;
};
}  // namespace x11test
