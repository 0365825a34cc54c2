/*
 * Turns raw touch contacts and gesture records into window messages, and answers the calls by
 * which a window registers, reads the message data and frees it. InputTouch and InputGesture
 * choose a target window, store the data under a new handle and post that handle as lParam; the
 * Get functions copy the data out and the Close functions drop it. Both sides share one TouchState
 * and the per-window settings, guarded by S().m. The lock is released before each SendMessage,
 * because the window procedure that answers may call back into functions here that take the same
 * non-recursive mutex.
 */
#include "win/WinTouch.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "win/WinClock.h"
#include "win/WinLibrary.h"
#include "win/WinState.h"

namespace orbit::win {
namespace {
// The state that outlives a single call. Entries in the two handle maps stay until the matching
// Close call, so a window that never closes its handles keeps their data in memory.
struct TouchState {
  std::map<HANDLE, std::vector<TOUCHINPUT>> touchHandles;
  std::map<HANDLE, GESTUREINFO> gestureHandles;
  // Shared by touch and gesture handles, so no value is handed out for both kinds. It is raised
  // before use: the first handle is 0x7004.
  uintptr_t nextHandle = 0x7000;
  std::map<DWORD, HWND> contacts;  // contact id -> the window it went down in
  HWND gestureWindow = nullptr;    // of the gesture in progress
  DWORD gestureInstance = 0;
  DWORD gestureSequence = 0;
};
// Guarded by S().m.
TouchState& T_L() {
  // Allocated once and never deleted, so it stays usable while other static objects are destroyed
  // at exit.
  static TouchState* s = new TouchState();
  return *s;
}

HANDLE NewHandle_L() { return (HANDLE)(T_L().nextHandle += 4); }

BOOL Fail(DWORD Error) {
  SetLastError(Error);
  return FALSE;
}

// Only the window's own thread may register it.
BOOL SetTouchWindow(HWND h, bool On, ULONG Flags) {
  std::lock_guard<std::mutex> g(S().m);
  Window* w = W_L(h);
  // A missing window and a window of another thread give the same error.
  if (!w || w->thread != ThreadId()) return Fail(ERROR_ACCESS_DENIED);
  w->touchWindow = On;
  // Keeps just the two known flags: 0x5 is stored as 0x1. Unregistering resets them to 0, so an
  // old choice does not return with the next registration.
  w->touchFlags = On ? Flags & (TWF_FINETOUCH | TWF_WANTPALM) : 0;
  return TRUE;
}

// Rounds down rather than toward zero, which matters on screens left of or above the origin: -50
// gives pixel -1, where an integer division would give 0.
LONG PixelOf(LONG Hundredths) { return (LONG)std::floor(Hundredths / 100.0); }

// Whether the window's gesture configuration lets the gesture through.
// Without a configuration every gesture but rotate arrives.
bool GestureWanted_L(const Window* w, DWORD id) {
  // The gesture's own entry is asked first, then the entry for id 0, then the default. With
  // everything blocked under id 0 but pan wanted under its own id, pan still arrives.
  auto it = w->gestureConfig.find(id);
  if (it != w->gestureConfig.end()) {
    // Bit 0 is the main switch of each gesture. An entry holding only option bits, such as 0x2 for
    // pan, decides nothing and falls through to the entry for id 0. Want wins when both bits are
    // set.
    if (it->second.dwWant & 1) return true;
    if (it->second.dwBlock & 1) return false;
  }
  auto all = w->gestureConfig.find(0);
  if (all != w->gestureConfig.end()) {
    if (all->second.dwWant & GC_ALLGESTURES) return true;
    if (all->second.dwBlock & GC_ALLGESTURES) return false;
  }
  return id != GID_ROTATE;
}
// A window registered for touch hit testing may move a landing contact
// onto the element it finds closest (WM_TOUCHHITTESTING).
void TargetContact(HWND target, TOUCHINPUT& in) {
  // TouchHitTestingOf takes the lock itself, so the caller must not hold it here.
  if (TouchHitTestingOf(target) != TOUCH_HIT_TESTING_CLIENT) return;
  TOUCH_HIT_TESTING_INPUT h{};
  h.pointerId = in.dwID;
  h.point = POINT{PixelOf(in.x), PixelOf(in.y)};
  // Dividing by 200 turns a full size in hundredths into half a size in pixels. A width of 3000
  // gives 15, so a contact at x 90 spans 75 to 106, with the right edge excluded.
  const LONG hw = (LONG)(in.cxContact / 200), hh = (LONG)(in.cyContact / 200);
  h.boundingBox = RECT{h.point.x - hw, h.point.y - hh, h.point.x + hw + 1, h.point.y + hh + 1};
  h.nonOccludedBoundingBox = h.boundingBox;
  TOUCH_HIT_TESTING_PROXIMITY_EVALUATION e =
      UnpackTouchHitTestingProximityEvaluation(SendMessage(target, WM_TOUCHHITTESTING, 0, (LPARAM)&h));
  if (e.score >= TOUCH_HIT_TESTING_PROXIMITY_FARTHEST) return;
  // Shifts by the pixel difference instead of overwriting, which keeps the fraction: 12345 (pixel
  // 123) moved to pixel 130 becomes 13045.
  in.x += (e.adjustedPoint.x - h.point.x) * 100;
  in.y += (e.adjustedPoint.y - h.point.y) * 100;
}
}  // namespace

// Runs in two passes: the first finds a window for each contact and groups the contacts by window,
// the second posts one WM_TOUCH per group and then drives the mouse. Call it without S().m held,
// since it locks and sends messages itself.
void InputTouch(const std::vector<TOUCHINPUT>& inputs) {
  std::vector<std::pair<HWND, std::vector<TOUCHINPUT>>> groups;
  // A copy on purpose: position, time and mask are changed below while the caller's list stays as
  // it was.
  for (TOUCHINPUT in : inputs) {
    POINT pt{PixelOf(in.x), PixelOf(in.y)};
    HWND target = nullptr;
    {
      std::lock_guard<std::mutex> g(S().m);
      auto it = T_L().contacts.find(in.dwID);
      // A contact stays with the window it went down in, even when it moves outside. A new down
      // under a reused id ignores the old entry, and a window that has gone leads to a fresh hit
      // test.
      if (it != T_L().contacts.end() && !(in.dwFlags & TOUCHEVENTF_DOWN) && W_L(it->second)) target = it->second;
    }
    if (!target) target = HitTestScreen(pt, true, nullptr);
    {
      std::lock_guard<std::mutex> g(S().m);
      // The target is already in hand, so forgetting the contact here still lets the up reach its
      // window.
      if (in.dwFlags & TOUCHEVENTF_UP) T_L().contacts.erase(in.dwID);
      else T_L().contacts[in.dwID] = target;
    }
    if (!IsWindow(target)) continue;
    // Comes before grouping, so that WM_TOUCH and the mouse both use the adjusted position. pt
    // keeps the original landing point for the message below.
    if ((in.dwFlags & TOUCHEVENTF_DOWN) && (in.dwMask & TOUCHINPUTMASKF_CONTACTAREA)) TargetContact(target, in);
    // The window may switch system gestures off for a landing contact; there are none here to switch.
    if (in.dwFlags & TOUCHEVENTF_DOWN)
      SendMessage(target, WM_TABLET_QUERYSYSTEMGESTURESTATUS, 0, MAKELPARAM((WORD)pt.x, (WORD)pt.y));
    if (in.dwTime == 0) in.dwTime = GetTickCount();
    in.dwMask |= TOUCHINPUTMASKF_TIMEFROMSYSTEM;
    // A linear search keeps the groups in the order their first contact came, and the contacts in
    // input order within each.
    auto g = std::find_if(groups.begin(), groups.end(), [&](auto& e) { return e.first == target; });
    if (g == groups.end()) groups.push_back({target, {in}});
    else g->second.push_back(in);
  }
  for (auto& [target, list] : groups) {
    {
      std::lock_guard<std::mutex> g(S().m);
      // Looked up again because the messages sent above may have destroyed the window or changed
      // its registration. An unregistered window gets no WM_TOUCH, but its primary contact still
      // drives the mouse.
      Window* w = W_L(target);
      if (w && w->touchWindow) {
        HANDLE h = NewHandle_L();
        // Stored before posting and under the same lock, so the handle is already valid when the
        // receiver reads it.
        T_L().touchHandles[h] = list;
        POINT pt{PixelOf(list.front().x), PixelOf(list.front().y)};
        PostInput_L(target, WM_TOUCH, MAKEWPARAM((WORD)list.size(), 0), (LPARAM)h, pt);
      }
    }
    // The primary contact also drives the mouse, with the touch (or pen) mark.
    for (const TOUCHINPUT& in : list) {
      if (!(in.dwFlags & TOUCHEVENTF_PRIMARY) || (in.dwFlags & TOUCHEVENTF_PALM)) continue;
      // Touch gives 0xFF515780, pen 0xFF515700.
      ULONG_PTR mark = MI_WP_SIGNATURE | ((in.dwFlags & TOUCHEVENTF_PEN) ? 0 : MI_WP_TOUCH);
      POINT pt{PixelOf(in.x), PixelOf(in.y)};
      if (in.dwFlags & TOUCHEVENTF_DOWN) {
        // The move comes first because the button call carries no position of its own.
        InputMouseMove(pt, mark);
        InputMouseButton(0, true, mark);
      } else if (in.dwFlags & TOUCHEVENTF_UP) {
        InputMouseMove(pt, mark);
        InputMouseButton(0, false, mark);
      } else if (in.dwFlags & TOUCHEVENTF_MOVE) {
        InputMouseMove(pt, mark);
      }
    }
  }
}

// Delivers one gesture record. The first record of a gesture picks the window by hit test, and
// later ones follow that window wherever they lie, until a record with GF_END.
void InputGesture(const GESTUREINFO& gesture) {
  POINT pt{gesture.ptsLocation.x, gesture.ptsLocation.y};
  HWND target;
  bool start;
  {
    std::lock_guard<std::mutex> g(S().m);
    // A record without GF_BEGIN also starts a gesture when no live window holds one.
    start = (gesture.dwFlags & GF_BEGIN) || !W_L(T_L().gestureWindow);
    target = start ? nullptr : T_L().gestureWindow;
  }
  if (start) {
    target = HitTestScreen(pt, true, nullptr);
    if (!IsWindow(target)) return;
    GESTURENOTIFYSTRUCT n{sizeof(GESTURENOTIFYSTRUCT), 0, target, gesture.ptsLocation, 0};
    {
      std::lock_guard<std::mutex> g(S().m);
      T_L().gestureWindow = target;
      n.dwInstanceID = ++T_L().gestureInstance;
    }
    // Sent before the configuration is read below, so a handler can still call SetGestureConfig
    // for this very gesture.
    SendMessage(target, WM_GESTURENOTIFY, 0, (LPARAM)&n);
  }
  std::lock_guard<std::mutex> g(S().m);
  // A single record without begin is a whole gesture (a tap).
  if ((gesture.dwFlags & GF_END) || (start && !(gesture.dwFlags & GF_BEGIN))) T_L().gestureWindow = nullptr;
  // The notification may have destroyed the window, so it is looked up again.
  Window* w = W_L(target);
  if (!w || !GestureWanted_L(w, gesture.dwID)) return;
  GESTUREINFO gi = gesture;
  gi.cbSize = sizeof(GESTUREINFO);
  gi.hwndTarget = target;
  gi.dwInstanceID = T_L().gestureInstance;
  // Counts only gestures that are posted, as blocked ones have returned above.
  gi.dwSequenceID = ++T_L().gestureSequence;
  gi.cbExtraArgs = 0;
  HANDLE h = NewHandle_L();
  T_L().gestureHandles[h] = gi;
  PostInput_L(target, WM_GESTURE, (WPARAM)gi.dwID, (LPARAM)h, pt);
}

TOUCH_HIT_TESTING_PROXIMITY_EVALUATION UnpackTouchHitTestingProximityEvaluation(LRESULT Packed) {
  // Score in bits 32 to 47, y in 16 to 31, x in 0 to 15. 0x5FFFE012C gives score 5 at (300, -2);
  // the SHORT casts bring back the sign.
  auto u = (uint64_t)Packed;
  return TOUCH_HIT_TESTING_PROXIMITY_EVALUATION{(uint16_t)(u >> 32), POINT{(SHORT)(u & 0xFFFF), (SHORT)((u >> 16) & 0xFFFF)}};
}

ULONG TouchHitTestingOf(HWND Wnd) {
  std::lock_guard<std::mutex> g(S().m);
  Window* w = W_L(Wnd);
  return w ? w->touchHitTesting : 0;
}
}  // namespace orbit::win

using namespace orbit::win;

extern "C" {
// Reading does not use up the handle: the contacts can be fetched again until
// CloseTouchInputHandle. The size check comes first, so a caller built with another record layout
// gets an error instead of misplaced fields.
BOOL GetTouchInputInfo(HTOUCHINPUT hTouchInput, UINT cInputs, PTOUCHINPUT pInputs, int cbSize) {
  if (!pInputs || cbSize != (int)sizeof(TOUCHINPUT) || cInputs == 0) return Fail(ERROR_INVALID_PARAMETER);
  std::lock_guard<std::mutex> g(S().m);
  auto it = T_L().touchHandles.find(hTouchInput);
  if (it == T_L().touchHandles.end()) return Fail(ERROR_INVALID_HANDLE);
  // More than the message holds: nothing is read.
  if (cInputs > it->second.size()) return Fail(ERROR_INVALID_PARAMETER);
  std::copy(it->second.begin(), it->second.begin() + cInputs, pInputs);
  return TRUE;
}

BOOL CloseTouchInputHandle(HTOUCHINPUT hTouchInput) {
  std::lock_guard<std::mutex> g(S().m);
  // erase returns the number removed, so closing the same handle twice fails the second time.
  return T_L().touchHandles.erase(hTouchInput) ? TRUE : Fail(ERROR_INVALID_HANDLE);
}

BOOL RegisterTouchWindow(HWND hWnd, ULONG ulFlags) { return SetTouchWindow(hWnd, true, ulFlags); }

BOOL UnregisterTouchWindow(HWND hWnd) { return SetTouchWindow(hWnd, false, 0); }

BOOL IsTouchWindow(HWND hWnd, PULONG pulFlags) {
  std::lock_guard<std::mutex> g(S().m);
  Window* w = W_L(hWnd);
  if (!w || !w->touchWindow) return FALSE;
  // Written on success only; on FALSE the caller's variable is left as it was.
  if (pulFlags) *pulFlags = w->touchFlags;
  return TRUE;
}

BOOL GetGestureInfo(HGESTUREINFO hGestureInfo, PGESTUREINFO pGestureInfo) {
  // The caller must fill in cbSize before the call.
  if (!pGestureInfo || pGestureInfo->cbSize != sizeof(GESTUREINFO)) return Fail(ERROR_INVALID_PARAMETER);
  std::lock_guard<std::mutex> g(S().m);
  auto it = T_L().gestureHandles.find(hGestureInfo);
  if (it == T_L().gestureHandles.end()) return Fail(ERROR_INVALID_HANDLE);
  *pGestureInfo = it->second;
  return TRUE;
}

BOOL CloseGestureInfoHandle(HGESTUREINFO hGestureInfo) {
  std::lock_guard<std::mutex> g(S().m);
  return T_L().gestureHandles.erase(hGestureInfo) ? TRUE : Fail(ERROR_INVALID_HANDLE);
}

BOOL SetGestureConfig(HWND hwnd, DWORD, UINT cIDs, PGESTURECONFIG pGestureConfig, UINT cbSize) {
  if (cbSize != sizeof(GESTURECONFIG) || (cIDs && !pGestureConfig)) return Fail(ERROR_INVALID_PARAMETER);
  std::lock_guard<std::mutex> g(S().m);
  Window* w = W_L(hwnd);
  if (!w) return Fail(ERROR_INVALID_HANDLE);
  for (UINT i = 0; i < cIDs; ++i) {
    const GESTURECONFIG& c = pGestureConfig[i];
    // Also drops entries set earlier in the same call, so order counts: all then pan keeps both,
    // pan then all keeps only the latter.
    if (c.dwID == 0) w->gestureConfig.clear();  // one entry for all gestures
    w->gestureConfig[c.dwID] = c;
  }
  return TRUE;
}

BOOL GetGestureConfig(HWND hwnd, DWORD, DWORD, PUINT pcIDs, PGESTURECONFIG pGestureConfig, UINT cbSize) {
  if (!pcIDs || cbSize != sizeof(GESTURECONFIG) || (*pcIDs && !pGestureConfig)) return Fail(ERROR_INVALID_PARAMETER);
  std::lock_guard<std::mutex> g(S().m);
  Window* w = W_L(hwnd);
  if (!w) return Fail(ERROR_INVALID_HANDLE);
  for (UINT i = 0; i < *pcIDs; ++i) {
    GESTURECONFIG& c = pGestureConfig[i];
    // The caller names the gestures in dwID and gets the answer in the same records. Without an
    // entry of its own a gesture reports the effective result: on an unconfigured window rotate
    // gives want 0 and block 1, zoom the reverse.
    bool wanted = GestureWanted_L(w, c.dwID);
    auto it = w->gestureConfig.find(c.dwID);
    c.dwWant = it != w->gestureConfig.end() ? it->second.dwWant : wanted ? 1 : 0;
    c.dwBlock = it != w->gestureConfig.end() ? it->second.dwBlock : wanted ? 0 : 1;
  }
  return TRUE;
}

BOOL RegisterTouchHitTestingWindow(HWND hwnd, ULONG value) {
  // ULONG is unsigned, so the upper bound alone limits this to 0, 1 and 2.
  if (value > TOUCH_HIT_TESTING_NONE) return Fail(ERROR_INVALID_PARAMETER);
  std::lock_guard<std::mutex> g(S().m);
  Window* w = W_L(hwnd);
  if (!w) return Fail(ERROR_INVALID_HANDLE);
  w->touchHitTesting = value;
  return TRUE;
}

// Score 0 on the element; else the distance to it relative to the contact's
// size (1..FARTHEST-1) while the contact area touches it, else FARTHEST.
BOOL EvaluateProximityToRect(const RECT* controlBoundingBox, const TOUCH_HIT_TESTING_INPUT* pHitTestingInput,
                             TOUCH_HIT_TESTING_PROXIMITY_EVALUATION* pProximityEval) {
  if (!controlBoundingBox || !pHitTestingInput || !pProximityEval) return Fail(ERROR_INVALID_PARAMETER);
  const RECT& r = *controlBoundingBox;
  POINT p = pHitTestingInput->point;
  // Set first, so that the early returns leave the contact where it is.
  pProximityEval->adjustedPoint = p;
  if (PtInRect(&r, p)) {
    pProximityEval->score = TOUCH_HIT_TESTING_PROXIMITY_CLOSEST;
    return TRUE;
  }
  RECT in;
  if (IsRectEmpty(&r) || !IntersectRect(&in, &r, &pHitTestingInput->boundingBox)) {
    pProximityEval->score = TOUCH_HIT_TESTING_PROXIMITY_FARTHEST;
    return TRUE;
  }
  // Right and bottom lie outside a RECT, hence the -1. The intersection is not empty here, so the
  // lower bound never exceeds the upper one, which std::clamp requires.
  POINT a{std::clamp(p.x, in.left, in.right - 1), std::clamp(p.y, in.top, in.bottom - 1)};
  const RECT& b = pHitTestingInput->boundingBox;
  double reach = std::max(1.0, std::hypot((double)(b.right - b.left), (double)(b.bottom - b.top)));
  double d = std::hypot((double)(a.x - p.x), (double)(a.y - p.y));
  // Element (100,100)-(140,120), point (90,110) and contact box (75,95)-(106,126): the nearest
  // point is (100,110), d is 10, reach about 43.8, and the score 934.
  long s = std::lround(d / reach * (TOUCH_HIT_TESTING_PROXIMITY_FARTHEST - 1));
  // The lower limit of 1 keeps 0 for a point on the element; the upper one stays below FARTHEST,
  // which TargetContact takes as a refusal.
  pProximityEval->score = (uint16_t)std::clamp<long>(s, 1, TOUCH_HIT_TESTING_PROXIMITY_FARTHEST - 1);
  pProximityEval->adjustedPoint = a;
  return TRUE;
}

LRESULT PackTouchHitTestingProximityEvaluation(const TOUCH_HIT_TESTING_INPUT*,
                                               const TOUCH_HIT_TESTING_PROXIMITY_EVALUATION* pProximityEval) {
  if (!pProximityEval) return 0;
  const POINT& a = pProximityEval->adjustedPoint;
  // The WORD casts cut off the sign extension; otherwise a negative x would overwrite y and the
  // score.
  return (LRESULT)(((uint64_t)pProximityEval->score << 32) | ((uint64_t)(WORD)(SHORT)a.y << 16) | (WORD)(SHORT)a.x);
}
}

namespace {
// Offered by name in "user32.dll", where older systems lack them.
struct RegisterTouchEntries {
  // Runs when the global object below is constructed. The cast to void* loses the signature, so
  // whoever looks up an entry must cast it back to the exact type.
  RegisterTouchEntries() {
    using orbit::win::RegisterSystemProc;
    RegisterSystemProc("user32.dll", "GetTouchInputInfo", reinterpret_cast<void*>(&GetTouchInputInfo));
    RegisterSystemProc("user32.dll", "CloseTouchInputHandle", reinterpret_cast<void*>(&CloseTouchInputHandle));
    RegisterSystemProc("user32.dll", "RegisterTouchWindow", reinterpret_cast<void*>(&RegisterTouchWindow));
    RegisterSystemProc("user32.dll", "UnregisterTouchWindow", reinterpret_cast<void*>(&UnregisterTouchWindow));
    RegisterSystemProc("user32.dll", "IsTouchWindow", reinterpret_cast<void*>(&IsTouchWindow));
    RegisterSystemProc("user32.dll", "GetGestureInfo", reinterpret_cast<void*>(&GetGestureInfo));
    RegisterSystemProc("user32.dll", "CloseGestureInfoHandle", reinterpret_cast<void*>(&CloseGestureInfoHandle));
    RegisterSystemProc("user32.dll", "SetGestureConfig", reinterpret_cast<void*>(&SetGestureConfig));
    RegisterSystemProc("user32.dll", "GetGestureConfig", reinterpret_cast<void*>(&GetGestureConfig));
    RegisterSystemProc("user32.dll", "RegisterTouchHitTestingWindow",
                       reinterpret_cast<void*>(&RegisterTouchHitTestingWindow));
    RegisterSystemProc("user32.dll", "EvaluateProximityToRect", reinterpret_cast<void*>(&EvaluateProximityToRect));
    RegisterSystemProc("user32.dll", "PackTouchHitTestingProximityEvaluation",
                       reinterpret_cast<void*>(&PackTouchHitTestingProximityEvaluation));
  }
} g_registerTouchEntries;
}  // namespace
