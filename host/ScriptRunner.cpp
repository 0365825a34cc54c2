/*
 * Carries out a script line by line on one plug-in instance; results go to the host object's log
 * and errors, with their line number, to the error stream. Each line is one step, started by a
 * message posted to a hidden window. Between commands the steps hand on waiting window messages
 * and spend any wait in progress. Because the next step is posted before a command or message
 * runs, a modal loop opened by the plug-in dispatches it and the script continues inside that
 * loop. Errors in a command do not stop the script but make Run return 2.
 */
#include "host/ScriptRunner.h"
#include "display/Display.h"
#include "display/Headless.h"
#include "win/WinClock.h"
#include "win/Windows.h"
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <limits>
#include <ostream>
#include <sstream>
#include "host/PngFile.h"
#include "host/StateFile.h"

namespace {
constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
// Side of the square bitmap offered for a snapshot; at three bytes a pixel it takes 3,145,728
// bytes.
constexpr int32_t kSnapshotMax = 1024;
// Filler for the name buffer: a byte that still holds it counts as not written.
constexpr unsigned char kNameMarker = 0xA5;
constexpr UINT kStepMessage = WM_APP + 1;
const char kStepClass[] = "OrbitScriptStep";
// Waiting messages a command lets go first; past this many it runs anyway,
// so a window that keeps invalidating itself cannot stall the script.
constexpr int kMaxDeferred = 10000;
// Input coordinates and wheel notches.
constexpr int64_t kCoordMax = 30000;
// Each notch is injected as an event of its own, so this also bounds a loop.
constexpr int64_t kNotchesMax = 1000;
// Input echoed in an error is cut to this many bytes.
constexpr size_t kEchoMax = 200;

struct TNamedButton {
  const char* Name;
  orbit::headless::Button Button;
};
constexpr TNamedButton kButtons[] = {{"left", orbit::headless::Left},
                                     {"right", orbit::headless::Right},
                                     {"middle", orbit::headless::Middle},
                                     {"x1", orbit::headless::X1},
                                     {"x2", orbit::headless::X2}};
struct TNamedKey {
  const char* Name;
  int Vk;
};
// The position in this table is the bit in a modifier mask: shift 1, ctrl 2, alt 4, ralt 8.
constexpr TNamedKey kMods[] = {{"shift", VK_LSHIFT}, {"ctrl", VK_LCONTROL}, {"alt", VK_LMENU}, {"ralt", VK_RMENU}};

// Text of the script as an error shows it: past kEchoMax bytes it is cut
// (at a character's start) and ends in "...".
std::string Echo(const std::string& Text) {
  if (Text.size() <= kEchoMax) return Text;
  // UTF-8 continuation bytes have the form 10xxxxxx. If a two-byte character occupies bytes 199
  // and 200, n steps back from 200 to 199 and the whole character is dropped.
  size_t n = kEchoMax;
  while (n > 0 && ((unsigned char)Text[n] & 0xC0) == 0x80) --n;
  return Text.substr(0, n) + "...";
}
}  // namespace

// Accepts an optional sign and then decimal digits or 0x with hex digits, so "-0x10" gives -16.
// The whole text must be used up: spaces or trailing letters fail. Value is written only on
// success.
bool ParseHostInteger(const std::string& Text, int64_t& Value, int64_t Min, int64_t Max) {
  size_t i = 0;
  bool neg = false;
  if (i < Text.size() && (Text[i] == '-' || Text[i] == '+')) neg = Text[i++] == '-';
  int base = 10;
  // A bare "0x" has no digit after it, so it is read as decimal and fails at the x.
  if (Text.size() - i > 2 && Text[i] == '0' && (Text[i + 1] == 'x' || Text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // Catches empty text and a sign on its own.
  if (i >= Text.size()) return false;
  uint64_t v = 0;
  for (; i < Text.size(); ++i) {
    char c = Text[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    v = v * base + d;
    // Stopping above 2^40 keeps the accumulation from overflowing: the next round at most
    // multiplies by 16 and adds 15, far below 64 bits.
    if (v > (uint64_t)1 << 40) return false;
  }
  int64_t s = neg ? -(int64_t)v : (int64_t)v;
  if (s < Min || s > Max) return false;
  Value = s;
  return true;
}

TScriptRunner::TScriptRunner(TPluginModule& Module, THostObject& Host, THostProcessor& Processor,
                             std::ostream& Err)
    : Module_(Module), Host_(Host), Processor_(Processor), Err_(Err) {}

TScriptRunner::~TScriptRunner() {
  Finish();
  if (StepWnd_) DestroyWindow(StepWnd_);
}

// The hook hears of the end while the instance still exists. Plug_ is cleared before
// DestroyInstance, so a step that runs during the destruction finds no instance and cannot destroy
// it twice.
void TScriptRunner::Finish() {
  if (!Plug_) return;
  if (EditorHook_) EditorHook_(nullptr);
  TVantelPlug* p = Plug_;
  Plug_ = nullptr;
  p->DestroyInstance();
}

// Returns false so that callers can report and leave in one statement. It does not set Done_; the
// script goes on with its next line.
bool TScriptRunner::Fail(const std::string& Message) {
  Err_ << "error: line " << LineNo_ << ": " << Message << std::endl;
  Failed_ = true;
  return false;
}

bool TScriptRunner::Need(size_t Min, size_t Max) {
  // Args_ holds at least the command's name here; with an empty list the subtraction would wrap
  // round.
  size_t n = Args_.size() - 1;
  if (n >= Min && n <= Max) return true;
  return Fail(Args_[0] + ": wrong number of arguments");
}

bool TScriptRunner::Parse(const std::string& Text, int64_t& Value, int64_t Min, int64_t Max) {
  if (ParseHostInteger(Text, Value, Min, Max)) return true;
  return Fail(Args_[0] + ": bad number '" + Echo(Text) + "'");
}

bool TScriptRunner::NeedInstance() {
  if (Plug_) return true;
  return Fail(Args_[0] + ": no instance");
}

// A null result means that the error has already been reported.
HWND TScriptRunner::EditorRoot() {
  if (!NeedInstance()) return nullptr;
  if (Plug_->EditorWindow && IsWindow(Plug_->EditorWindow)) return Plug_->EditorWindow;
  Fail(Args_[0] + ": the editor is not shown");
  return nullptr;
}

LRESULT CALLBACK TScriptRunner::StepProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  auto* self = reinterpret_cast<TScriptRunner*>(GetWindowLongPtr(Wnd, GWLP_USERDATA));
  if (self && Msg == kStepMessage) {
    self->Step();
    return 0;
  }
  return DefWindowProc(Wnd, Msg, W, L);
}

int TScriptRunner::Run(std::istream& In) {
  WNDCLASS wc = {};
  if (!GetClassInfo(nullptr, kStepClass, &wc)) {
    wc.lpfnWndProc = StepProc;
    wc.lpszClassName = kStepClass;
    RegisterClass(&wc);
  }
  if (!StepWnd_)
    StepWnd_ = CreateWindowEx(0, kStepClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  if (!StepWnd_) {
    Err_ << "error: the script's message window cannot be made" << std::endl;
    return 2;
  }
  // Set before the first step is posted, since StepProc ignores steps as long as the window has no
  // object.
  SetWindowLongPtr(StepWnd_, GWLP_USERDATA, (LONG_PTR)this);
  In_ = &In;
  Done_ = false;
  PostStep();
  MSG msg;
  // GetMessage returns 0 for WM_QUIT and -1 on failure; both end the loop.
  while (!Done_ && GetMessage(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    // Only this loop sets the flag. A modal loop of the plug-in dispatches the step message
    // without it, which is how Step tells that it is nested.
    AtTop_ = msg.hwnd == StepWnd_ && msg.message == kStepMessage;
    DispatchMessage(&msg);
  }
  In_ = nullptr;
  // Modifiers stay down between input commands, so they are released before the instance goes.
  HoldMods(0);
  Finish();
  return Failed_ ? 2 : 0;
}

void TScriptRunner::PostStep() { PostMessage(StepWnd_, kStepMessage, 0, 0); }

// Posted, input, paint and due timer messages waiting for this thread go
// before the next command, one per step (no step is queued while one runs).
// The next step is posted before the message is dispatched: a message that
// opens a modal loop finds it there and the script goes on inside that loop.
bool TScriptRunner::TakePending() {
  if (Deferred_ >= kMaxDeferred) return false;
  MSG msg;
  // WM_QUIT is left for the loop that waits for it.
  if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) || msg.message == WM_QUIT) return false;
  if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
  // Counts across steps; Step sets it back to 0 once it gets past the waiting messages, so the cap
  // applies to each command or slice of a wait.
  ++Deferred_;
  PostStep();
  TranslateMessage(&msg);
  DispatchMessage(&msg);
  return true;
}

// The order matters: an interrupt comes first, then one waiting message, then any wait in
// progress, and only then the next line. Each path that continues posts exactly one new step; a
// second would run commands too early, and none would leave the script standing still.
void TScriptRunner::Step() {
  bool top = AtTop_;
  AtTop_ = false;  // steps run by a loop inside this one are nested
  if (Done_ || !In_) return;
  if (Interrupt_ && *Interrupt_) {
    Interrupted(top);
    return;
  }
  if (TakePending()) return;
  if (WaitLeft_ > 0) {
    // Straight on to the next due timer (or the wait's end): the messages it
    // brings go first at the next step, so each timer is seen as often as
    // it is due.
    const int64_t step = (int64_t)std::clamp<uint64_t>(orbit::MsUntilNextTimer(), 1, (uint64_t)WaitLeft_);
    WaitLeft_ -= step;
    Deferred_ = 0;
    PostStep();
    orbit::AdvanceClock((uint32_t)step);
    return;
  }
  if (WaitEnd_) {
    // On the real clock WaitEnd_ is an absolute tick count, so slices that end early or late do
    // not add up to an error.
    uint64_t now = GetTickCount64();
    if (now < WaitEnd_) {
      // Slices of at most 10 ms; any message for this thread ends a slice early.
      MsgWaitForMultipleObjects(0, nullptr, FALSE, (DWORD)std::min<uint64_t>(WaitEnd_ - now, 10), QS_ALLINPUT);
      Deferred_ = 0;
      PostStep();
      return;
    }
    WaitEnd_ = 0;
  }
  Deferred_ = 0;
  std::string line;
  if (!std::getline(*In_, line)) {
    if (Interrupt_ && *Interrupt_) {  // the signal broke the read
      Interrupted(top);
      return;
    }
    if (In_->bad()) {
      Err_ << "error: the script cannot be read after line " << LineNo_ << std::endl;
      Failed_ = true;
      Done_ = true;
      return;
    }
    if (!top) {
      // Nothing is left to end the plug-in's modal loop, which would wait forever.
      Err_ << "error: the script ended inside a modal loop of the plug-in" << std::endl;
      // _Exit runs no destructors and flushes no streams, so buffered output has to be written
      // first.
      std::fflush(stdout);
      std::_Exit(2);
    }
    Done_ = true;
    return;
  }
  ++LineNo_;
  PostStep();  // before the command: a modal loop it opens runs the next one
  RunLine(line);
}

// At the top level the script just ends: Run leaves its loop, destroys the instance and returns 2.
// Inside a modal loop the process ends here with the same status.
void TScriptRunner::Interrupted(bool Top) {
  const int sig = *Interrupt_;
  Err_ << "error: interrupted by " << (sig == SIGINT ? "SIGINT" : sig == SIGTERM ? "SIGTERM" : "a signal")
       << std::endl;
  if (!Top) {
    // Inside a modal loop of the plug-in the instance cannot go away.
    std::fflush(stdout);
    std::_Exit(2);
  }
  Failed_ = true;
  Done_ = true;
  // Closes the editor with the same request as the hide command, before Run destroys the instance.
  if (Plug_ && Plug_->EditorWindow) Plug_->HostDispatch(0, 0, 0);
}

// A single "-" stands for no modifiers. Names are joined by plus signs: "shift+alt" gives 1 | 4 =
// 5, and naming one twice changes nothing. A trailing plus leaves an empty name, which is refused.
bool TScriptRunner::ParseMods(const std::string& Text, unsigned& Mods) {
  Mods = 0;
  if (Text == "-") return true;
  size_t start = 0;
  for (;;) {
    size_t end = Text.find('+', start);
    std::string name = Text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    size_t i = 0;
    while (i < std::size(kMods) && name != kMods[i].Name) ++i;
    if (i == std::size(kMods)) return Fail(Args_[0] + ": bad modifiers '" + Echo(Text) + "'");
    Mods |= 1u << i;
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

// Injects only the differences from what is held. Going from shift+alt (5) to ctrl+alt (6)
// releases shift, presses ctrl and leaves alt alone.
void TScriptRunner::HoldMods(unsigned Mods) {
  for (size_t i = 0; i < std::size(kMods); ++i) {
    unsigned bit = 1u << i;
    if ((HeldMods_ & bit) && !(Mods & bit)) orbit::headless::KeyUp(kMods[i].Vk);
    if (!(HeldMods_ & bit) && (Mods & bit)) orbit::headless::KeyDown(kMods[i].Vk);
  }
  HeldMods_ = Mods;
}

// A press, release or wheel at the pointer's place moves nothing.
void TScriptRunner::MoveTo(HWND Root, int X, int Y, bool Always) {
  POINT pt = {X, Y}, now = {0, 0};
  ClientToScreen(Root, &pt);
  // Always is set for an explicit move, which is injected even if the pointer is there already.
  if (!Always && GetCursorPos(&now) && now.x == pt.x && now.y == pt.y) return;
  orbit::display::Current()->CursorMoved(pt);  // a real display's pointer goes there too
  orbit::headless::MouseMove(pt.x, pt.y);
}

// mouse down|move|up X Y [BUTTON] [MODS]; wheel X Y NOTCHES [MODS]. The
// arguments are checked in order, all before anything is injected.
bool TScriptRunner::RunInput() {
  const std::string& cmd = Args_[0];
  const bool mouse = cmd == "mouse";
  int64_t notches = 0;
  unsigned mods = 0;
  orbit::headless::Button button = orbit::headless::Left;
  enum { kDown, kMove, kUp } action = kMove;
  int64_t px = 0, py = 0;
  // The mouse form has an action, X and Y plus two optional words; the wheel form has X, Y and
  // notches plus one.
  if (mouse ? !Need(3, 5) : !Need(3, 4)) return false;
  size_t at = 1;
  if (mouse) {
    if (Args_[1] == "down") action = kDown;
    else if (Args_[1] == "up") action = kUp;
    else if (Args_[1] != "move") return Fail("mouse: bad action '" + Echo(Args_[1]) + "' (down, move or up)");
    at = 2;
  }
  if (!Parse(Args_[at], px, -kCoordMax, kCoordMax) || !Parse(Args_[at + 1], py, -kCoordMax, kCoordMax)) return false;
  at += 2;
  // Optional words go by position, so modifiers need a button before them: "mouse down 10 20 left
  // shift" works, while "mouse down 10 20 shift" is refused as a bad button.
  if (mouse && at < Args_.size()) {
    size_t i = 0;
    while (i < std::size(kButtons) && Args_[at] != kButtons[i].Name) ++i;
    if (i == std::size(kButtons)) return Fail("mouse: bad button '" + Echo(Args_[at]) + "'");
    button = kButtons[i].Button;
    ++at;
  } else if (!mouse) {
    if (!Parse(Args_[at], notches, -kNotchesMax, kNotchesMax)) return false;
    ++at;
  }
  if (at < Args_.size() && !ParseMods(Args_[at], mods)) return false;
  HWND root = EditorRoot();
  if (!root) return false;
  // Modifiers change before the pointer moves, so that the move and the button or wheel event
  // after it happen with the keys already held.
  HoldMods(mods);
  MoveTo(root, (int)px, (int)py, mouse && action == kMove);
  if (!mouse) {
    // -3 notches become three events of -WHEEL_DELTA, as a real wheel would send them, not one
    // large one.
    for (int64_t i = 0; i < (notches < 0 ? -notches : notches); ++i)
      orbit::headless::Wheel(notches < 0 ? -WHEEL_DELTA : WHEEL_DELTA);
  } else if (action == kDown) {
    orbit::headless::MouseDown(button);
  } else if (action == kUp) {
    orbit::headless::MouseUp(button);
  }
  return true;
}

// Words are split at white space and there is no quoting, so a file name cannot contain a space.
// Blank lines and lines whose first word begins with # count as done. Step ignores the result; a
// failure is remembered by Fail.
bool TScriptRunner::RunLine(const std::string& Line) {
  std::istringstream ss(Line);
  Args_.clear();
  for (std::string w; ss >> w;) Args_.push_back(w);
  if (Args_.empty() || Args_[0][0] == '#') return true;
  const std::string& cmd = Args_[0];
  int64_t a = 0, b = 0, c = 0;

  if (cmd == "create") {
    if (!Need(0, 1)) return false;
    if (Args_.size() > 1 && !Parse(Args_[1], a, kInt32Min, kInt32Max)) return false;
    if (Args_.size() == 1) a = 1;
    if (Plug_) return Fail("create: an instance exists already");
    Plug_ = Module_.Create(&Host_, (int32_t)a);
    if (!Plug_) return Fail("create: the plug-in made no instance");
    if (EditorHook_) EditorHook_(Plug_);
    return true;
  }
  if (cmd == "destroy") {
    if (!Need(0, 0) || !NeedInstance()) return false;
    Finish();
    return true;
  }
  if (cmd == "param") {
    if (!Need(2, 3) || !Parse(Args_[1], a, kInt32Min, kInt32Max) || !Parse(Args_[2], b, kInt32Min, kInt32Max))
      return false;
    c = 1;
    // The upper bound admits flags written as unsigned hex: 0x80000000 is accepted and reaches the
    // plug-in as the int32 with the same bits, -2147483648.
    if (Args_.size() > 3 && !Parse(Args_[3], c, kInt32Min, 0xFFFFFFFFLL)) return false;
    if (!NeedInstance()) return false;
    int32_t r = Plug_->ProcessParameter((int32_t)a, (int32_t)b, (int32_t)(uint32_t)c);
    Host_.Emit("param " + std::to_string(a) + " " + std::to_string(r));
    return true;
  }
  if (cmd == "get") {
    if (!Need(1, 1) || !Parse(Args_[1], a, kInt32Min, kInt32Max) || !NeedInstance()) return false;
    // The same entry point as param, but with value 0 and flags 2.
    int32_t r = Plug_->ProcessParameter((int32_t)a, 0, 2);
    Host_.Emit("get " + std::to_string(a) + " " + std::to_string(r));
    return true;
  }
  if (cmd == "name") {
    if (!Need(2, 2) || !Parse(Args_[1], a, kInt32Min, kInt32Max) || !Parse(Args_[2], b, kInt32Min, kInt32Max) ||
        !NeedInstance())
      return false;
    // The name buffer, followed by guard bytes that must stay untouched.
    constexpr int kGuard = 64;
    unsigned char buf[kPlugNameBufferSize + kGuard];
    std::memset(buf, kNameMarker, sizeof buf);
    Plug_->GetItemName((int32_t)a, (int32_t)b, 0, (char*)buf);
    for (int i = kPlugNameBufferSize; i < kPlugNameBufferSize + kGuard; ++i)
      if (buf[i] != kNameMarker) return Fail("name: the plug-in wrote past the 256-byte buffer");
    // Tells "nothing written", shown as "-", from an empty name: the latter has at least its
    // terminating zero in the buffer.
    bool touched = false;
    for (int i = 0; i < kPlugNameBufferSize && !touched; ++i) touched = buf[i] != kNameMarker;
    std::string prefix = "name " + std::to_string(a) + " " + std::to_string(b) + " ";
    if (!touched) {
      Host_.Emit(prefix + "-");
    } else {
      // The length is bounded because the plug-in may have filled the buffer without a terminator.
      size_t len = strnlen((const char*)buf, kPlugNameBufferSize);
      Host_.Emit(prefix + std::string((const char*)buf, len));
    }
    return true;
  }
  if (cmd == "dispatch") {
    if (!Need(3, 3) || !Parse(Args_[1], a, kInt32Min, kInt32Max) || !Parse(Args_[2], b, kInt32Min, kInt32Max) ||
        !Parse(Args_[3], c, kInt32Min, kInt32Max))
      return false;
    // Requests whose index or value is a host pointer or window handle have
    // their own commands; a raw number there would be a bad pointer.
    if (a == 5 || a == 14 || a == 35 || (a == 0 && c != 0))
      return Fail("dispatch: request " + std::to_string(a) +
                  " takes a host pointer; use show, sizes, timefactor or snapshot");
    if (!NeedInstance()) return false;
    intptr_t r = Plug_->HostDispatch((int32_t)a, (intptr_t)b, (intptr_t)c);
    Host_.Emit("dispatch " + std::to_string(a) + " " + std::to_string((long long)r));
    return true;
  }
  if (cmd == "sizes") {
    if (!Need(0, 0) || !NeedInstance()) return false;
    RECT r = {0, 0, 0, 0};
    // Starts at 0, so a step the plug-in does not fill in is printed as 0.
    int32_t step[2] = {0, 0};
    Plug_->HostDispatch(5, (intptr_t)&r, (intptr_t)step);
    char text[160];
    std::snprintf(text, sizeof text, "sizes %d %d %d %d %d %d", r.left, r.top, r.right, r.bottom, step[0], step[1]);
    Host_.Emit(text);
    return true;
  }
  if (cmd == "timefactor") {
    if (!Need(1, 1) || !Parse(Args_[1], a, 1, kInt32Max) || !NeedInstance()) return false;
    int32_t record[8] = {};
    record[2] = (int32_t)a;  // the int32 at byte 8
    Plug_->HostDispatch(14, 0, (intptr_t)record);
    return true;
  }
  if (cmd == "colour") {
    if (!Need(0, 0) || !NeedInstance()) return false;
    intptr_t r = Plug_->HostDispatch(33, 0, 0);
    char text[32];
    std::snprintf(text, sizeof text, "colour 0x%06X", (unsigned)((uintptr_t)r & 0xFFFFFF));
    Host_.Emit(text);
    return true;
  }
  if (cmd == "tick") {
    if (!Need(0, 1)) return false;
    a = 1;
    // A count of 0 is valid and runs nothing. Otherwise RunTicks returns only after the last tick,
    // so the next command sees its effects.
    if (Args_.size() > 1 && !Parse(Args_[1], a, 0, kInt32Max)) return false;
    if (!NeedInstance()) return false;
    Processor_.RunTicks(Plug_, a);
    return true;
  }
  if (cmd == "save" || cmd == "load") {
    if (!Need(1, 1) || !NeedInstance()) return false;
    const std::string& file = Args_[1];
    std::string why;
    if (cmd == "save") {
      if (!SaveStateFile(Plug_, file, why)) return Fail("save: cannot write " + Echo(file) + ": " + why);
      return true;
    }
    switch (LoadStateFile(Plug_, file, why)) {
      case TStateLoad::Loaded: return true;
      case TStateLoad::Unreadable: return Fail("load: cannot read " + Echo(file) + ": " + why);
      case TStateLoad::NotAState: return Fail("load: " + Echo(file) + " is not a state of this plug-in");
    }
    return true;
  }
  if (cmd == "info") {
    if (!Need(0, 0) || !NeedInstance()) return false;
    const TVantelPlugInfo* info = Plug_->PlugInfo;
    if (!info) return Fail("info: the instance has no info record");
    char text[600];
    // Each name is cut to 255 bytes; two of them with the numbers and quotes fit into the 600-byte
    // text.
    std::snprintf(text, sizeof text, "info %d 0x%08X %d %d \"%.255s\" \"%.255s\"", info->Version,
                  (unsigned)info->Flags, info->NumParams, info->NumOutputs, info->LongName ? info->LongName : "",
                  info->ShortName ? info->ShortName : "");
    Host_.Emit(text);
    return true;
  }
  if (cmd == "show") {
    if (!Need(0, 0) || !NeedInstance()) return false;
    if (!Host_.EditorParent()) return Fail("show: the host has no editor window");
    Plug_->HostDispatch(0, 0, (intptr_t)Host_.EditorParent());
    // The hook runs here as well as at create, because the editor window may exist only from now
    // on.
    if (EditorHook_) EditorHook_(Plug_);
    return true;
  }
  if (cmd == "hide") {
    if (!Need(0, 0) || !NeedInstance()) return false;
    Plug_->HostDispatch(0, 0, 0);
    return true;
  }
  if (cmd == "snapshot") {
    if (!Need(1, 1) || !NeedInstance()) return false;
    std::vector<uint8_t> pixels((size_t)kSnapshotMax * kSnapshotMax * 3, 0);
    TVantelBitmap bmp = {pixels.data(), kSnapshotMax, kSnapshotMax, 0, 0, 0};
    Plug_->HostDispatch(35, 0, (intptr_t)&bmp);
    // The output size starts at 0, and a plug-in that leaves it so has no picture to give. That is
    // a normal answer, not an error.
    if (bmp.OutWidth == 0 || bmp.OutHeight == 0) {
      Host_.Emit("snapshot unavailable");
      return true;
    }
    // Must come before the PNG is written: the writer reads width * height * 3 bytes and relies on
    // the size to stay inside the buffer.
    if (bmp.OutWidth < 0 || bmp.OutHeight < 0 || bmp.OutWidth > kSnapshotMax || bmp.OutHeight > kSnapshotMax)
      return Fail("snapshot: the plug-in answered a size outside the bitmap");
    std::string why;
    if (!WriteBitmapPng(Args_[1], pixels.data(), bmp.OutWidth, bmp.OutHeight, why))
      return Fail("snapshot: cannot write " + Echo(Args_[1]) + ": " + why);
    return true;
  }
  if (cmd == "mouse" || cmd == "wheel") return RunInput();
  if (cmd == "wait") {
    if (!Need(1, 1) || !Parse(Args_[1], a, 0, kInt32Max)) return false;
    // Only notes the wait; the following steps spend it while messages and timers go on. A wait of
    // 0 leaves nothing to spend on either clock.
    if (orbit::IsVirtualClock()) WaitLeft_ = a;
    else if (a > 0) WaitEnd_ = GetTickCount64() + (uint64_t)a;
    return true;
  }
  if (cmd == "cursor") {
    if (!Need(0, 0)) return false;
    HWND root = EditorRoot();
    if (!root) return false;
    POINT pt = {0, 0};
    GetCursorPos(&pt);
    // Reported relative to the editor's client area, the same coordinates that mouse and wheel
    // take.
    ScreenToClient(root, &pt);
    CURSORINFO info = {};
    info.cbSize = sizeof info;
    bool shown = GetCursorInfo(&info) && (info.flags & CURSOR_SHOWING);
    Host_.Emit("cursor " + std::to_string(pt.x) + " " + std::to_string(pt.y) + (shown ? " 1" : " 0"));
    return true;
  }
  if (cmd == "screenshot") {
    if (!Need(1, 1)) return false;
    // Captures the host's main window, so it needs neither an instance nor a visible editor.
    HWND main = Host_.MainWindow();
    orbit::display::Image img = orbit::display::CaptureClient(main);
    if (img.width <= 0 || img.height <= 0) return Fail("screenshot: the host window shows nothing");
    // A safe save: a failure leaves the old file.
    if (!orbit::display::SavePng(img, Args_[1]))
      return Fail("screenshot: cannot write " + Echo(Args_[1]) + ": " + SaveFailureText(errno));
    return true;
  }
  return Fail("unknown command '" + Echo(cmd) + "'");
}
