// Touch, gestures and touch hit testing of the Windows layer, with contacts
// and gesture records injected on the headless display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/Headless.h"
#include "win/Windows.h"

namespace {
// One recorded message. inputs is filled only for WM_TOUCH. gesture is filled in full for
// WM_GESTURE, but only its location is set for WM_GESTURENOTIFY. For touch and gesture messages lp
// is a handle that is already closed when a test looks at the record, so the data is copied out
// while the message is handled.
struct Got {
  UINT msg;
  WPARAM wp;
  LPARAM lp;
  LPARAM extra;
  std::vector<TOUCHINPUT> inputs;
  GESTUREINFO gesture{};
};
// Both windows append here in order of arrival. A record does not name its window, so tests tell
// them apart by contact id or by gesture.hwndTarget.
std::vector<Got> g_got;
// Gesture configuration a window sets on WM_GESTURENOTIFY (none: leave it).
std::vector<GESTURECONFIG> g_config;
// How far a window answering WM_TOUCHHITTESTING moves the contact (0: it does not answer).
int g_hitShift = 0;

// Shared by both test windows. Messages without a case go to DefWindowProc unrecorded, so the
// exact lists the tests compare hold only touch, gesture and the three mouse messages.
LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_TOUCH: {
      Got g{m, w, l, GetMessageExtraInfo(), {}};
      // The low word of wp is the number of contacts, and the buffer must have that size before
      // GetTouchInputInfo fills it.
      g.inputs.resize(LOWORD(w));
      EXPECT_TRUE(GetTouchInputInfo((HTOUCHINPUT)l, LOWORD(w), g.inputs.data(), sizeof(TOUCHINPUT)));
      // Asking for one contact more than the message carries must fail. The buffer has no room for
      // it either.
      EXPECT_FALSE(GetTouchInputInfo((HTOUCHINPUT)l, LOWORD(w) + 1, g.inputs.data(), sizeof(TOUCHINPUT)));
      EXPECT_TRUE(CloseTouchInputHandle((HTOUCHINPUT)l));
      // The same call that succeeded above must fail once the handle is closed.
      EXPECT_FALSE(GetTouchInputInfo((HTOUCHINPUT)l, LOWORD(w), g.inputs.data(), sizeof(TOUCHINPUT)));
      g_got.push_back(g);
      return 0;
    }
    case WM_GESTURENOTIFY:
      g_got.push_back(Got{m, w, l, 0, {}});
      g_got.back().gesture.ptsLocation = reinterpret_cast<GESTURENOTIFYSTRUCT*>(l)->ptsLocation;
      // The configuration is set while the window is being notified, so it already decides whether
      // the gesture that caused the notification is delivered.
      if (!g_config.empty()) SetGestureConfig(h, 0, (UINT)g_config.size(), g_config.data(), sizeof(GESTURECONFIG));
      return 0;
    case WM_GESTURE: {
      Got g{m, w, l, 0, {}};
      // The record's size has to be set before the call, as GetGestureInfo checks it.
      g.gesture.cbSize = sizeof(GESTUREINFO);
      EXPECT_TRUE(GetGestureInfo((HGESTUREINFO)l, &g.gesture));
      // Recorded before DefWindowProc runs, because the handle in l is no longer valid after that.
      g_got.push_back(g);
      return DefWindowProc(h, m, w, l);  // closes the handle
    }
    case WM_TOUCHHITTESTING: {
      // Leaving the switch hands the message to DefWindowProc, which stands for a window with no
      // opinion on the contact.
      if (!g_hitShift) break;
      auto* in = reinterpret_cast<const TOUCH_HIT_TESTING_INPUT*>(l);
      TOUCH_HIT_TESTING_PROXIMITY_EVALUATION e{10, POINT{in->point.x + g_hitShift, in->point.y}};
      return PackTouchHitTestingProximityEvaluation(in, &e);
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      // The extra info belongs to the message being handled, so it has to be read here and not
      // later in the test.
      g_got.push_back(Got{m, w, l, GetMessageExtraInfo(), {}});
      return 0;
  }
  return DefWindowProc(h, m, w, l);
}

// Two popups of 200 x 300 pixels side by side fill the 400 x 300 monitor: a contact with x below
// 200 lands on left, one from 200 on lands on right. As left starts at 0, 0, its client
// coordinates equal screen coordinates.
struct TouchWindows : ::testing::Test {
  void SetUp() override {
    g_got.clear();
    g_config.clear();
    g_hitShift = 0;
    orbit::SetMonitors({orbit::MonitorConfig{RECT{0, 0, 400, 300}, RECT{0, 0, 400, 280}, 96}});
    WNDCLASS wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "OrbitTouchTest";
    RegisterClass(&wc);
    left = CreateWindowEx(0, "OrbitTouchTest", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 300, nullptr, nullptr,
                          nullptr, nullptr);
    right = CreateWindowEx(0, "OrbitTouchTest", "", WS_POPUP | WS_VISIBLE, 200, 0, 200, 300, nullptr, nullptr,
                           nullptr, nullptr);
    orbit::headless::ProcessMessages();
    // Drops whatever creating and showing the windows recorded, so each test starts from an empty
    // list.
    g_got.clear();
  }
  void TearDown() override {
    // The windows go first, since a class cannot be unregistered while a window of it exists.
    DestroyWindow(left);
    DestroyWindow(right);
    UnregisterClass("OrbitTouchTest", nullptr);
    orbit::headless::ProcessMessages();
  }
  std::vector<UINT> Messages() {
    std::vector<UINT> m;
    for (const Got& g : g_got) m.push_back(g.msg);
    return m;
  }
  HWND left, right;
};

const DWORD kDown = TOUCHEVENTF_DOWN | TOUCHEVENTF_INRANGE;
const DWORD kMove = TOUCHEVENTF_MOVE | TOUCHEVENTF_INRANGE;
// Extra info expected on mouse messages that come from a finger. A pen's carry the signature
// without the touch bit, and plain mouse input carries 0.
const LPARAM kTouchMark = (LPARAM)(MI_WP_SIGNATURE | MI_WP_TOUCH);

TEST(TouchEntries, OfferedByNameInUser32) {
  HMODULE u = GetModuleHandle("user32");
  for (const char* name : {"GetTouchInputInfo", "CloseTouchInputHandle", "RegisterTouchWindow",
                           "UnregisterTouchWindow", "IsTouchWindow", "GetGestureInfo", "CloseGestureInfoHandle",
                           "SetGestureConfig", "GetGestureConfig", "RegisterTouchHitTestingWindow",
                           "EvaluateProximityToRect", "PackTouchHitTestingProximityEvaluation"})
    EXPECT_NE(GetProcAddress(u, name), nullptr) << name;
  // The lookup goes by module: a user32 name must not be found through kernel32.
  EXPECT_EQ(GetProcAddress(GetModuleHandle("kernel32"), "GetTouchInputInfo"), nullptr);
  OSVERSIONINFO v{};
  v.dwOSVersionInfoSize = sizeof v;
  ASSERT_TRUE(GetVersionEx(&v));
  EXPECT_EQ(v.dwMajorVersion, 10u);
  EXPECT_EQ(v.dwMinorVersion, 0u);
}

TEST(TouchEntries, DigitizerMetricsFollowTheSetting) {
  EXPECT_EQ(GetSystemMetrics(SM_DIGITIZER), 0);
  EXPECT_EQ(GetSystemMetrics(SM_TABLETPC), 0);
  // 1 means not in slate mode; the digitizer set below turns it to 0.
  EXPECT_EQ(GetSystemMetrics(SM_CONVERTIBLESLATEMODE), 1);
  orbit::headless::SetDigitizer({NID_INTEGRATED_TOUCH | NID_INTEGRATED_PEN | NID_READY, 10, true, true});
  EXPECT_EQ(GetSystemMetrics(SM_DIGITIZER), NID_INTEGRATED_TOUCH | NID_INTEGRATED_PEN | NID_READY);
  EXPECT_EQ(GetSystemMetrics(SM_MAXIMUMTOUCHES), 10);
  EXPECT_EQ(GetSystemMetrics(SM_TABLETPC), 1);
  EXPECT_EQ(GetSystemMetrics(SM_CONVERTIBLESLATEMODE), 0);
  // The setting outlives the test, so the default is put back for tests that expect no digitizer.
  orbit::headless::SetDigitizer({});
}

TEST_F(TouchWindows, ContactsReachARegisteredWindowAsOneMessagePerFrame) {
  // Starts at a value that is not expected later, so the comparison below shows that IsTouchWindow
  // wrote the flags.
  ULONG flags = 99;
  EXPECT_FALSE(IsTouchWindow(left, &flags));
  ASSERT_TRUE(RegisterTouchWindow(left, TWF_WANTPALM));
  ASSERT_TRUE(IsTouchWindow(left, &flags));
  EXPECT_EQ(flags, (ULONG)TWF_WANTPALM);
  // Contact 7 is primary and has a 3 x 4 contact area; contact 8 has neither. The fractions
  // survive in WM_TOUCH, while the mouse press is expected at the whole pixels 10, 20.
  orbit::headless::Touch({{7, kDown | TOUCHEVENTF_PRIMARY, 10.25, 20.5, 3, 4}, {8, kDown, 50, 60}});
  orbit::headless::ProcessMessages();
  // Two contacts in one frame give one WM_TOUCH, and only the primary one produces mouse input,
  // which follows the touch message.
  ASSERT_EQ(Messages(), (std::vector<UINT>{WM_TOUCH, WM_MOUSEMOVE, WM_LBUTTONDOWN}));
  const Got& t = g_got[0];
  EXPECT_EQ(LOWORD(t.wp), 2);
  EXPECT_EQ(t.extra, 0);
  ASSERT_EQ(t.inputs.size(), 2u);
  EXPECT_EQ(t.inputs[0].x, 1025);  // hundredths of a screen pixel
  EXPECT_EQ(t.inputs[0].y, 2050);
  EXPECT_EQ(t.inputs[0].dwID, 7u);
  EXPECT_EQ(t.inputs[0].dwFlags, (DWORD)(kDown | TOUCHEVENTF_PRIMARY));
  EXPECT_TRUE(t.inputs[0].dwMask & TOUCHINPUTMASKF_CONTACTAREA);
  EXPECT_EQ(t.inputs[0].cxContact, 300u);
  EXPECT_EQ(t.inputs[0].cyContact, 400u);
  EXPECT_FALSE(t.inputs[1].dwMask & TOUCHINPUTMASKF_CONTACTAREA);
  // The primary contact moved and pressed the mouse, with the touch mark.
  EXPECT_EQ(g_got[2].lp, MAKELPARAM(10, 20));
  EXPECT_EQ(g_got[1].extra, kTouchMark);
  EXPECT_EQ(g_got[2].extra, kTouchMark);

  // A contact stays with the window it went down in.
  g_got.clear();
  // x = 250 lies over right, which is not registered for touch, so a WM_TOUCH holding both
  // contacts can only have gone to left. Lifting contact 8 gives no WM_LBUTTONUP because it is not
  // the primary contact.
  orbit::headless::Touch({{7, kMove | TOUCHEVENTF_PRIMARY, 250, 20}, {8, TOUCHEVENTF_UP, 50, 60}});
  orbit::headless::ProcessMessages();
  ASSERT_EQ(Messages(), (std::vector<UINT>{WM_TOUCH, WM_MOUSEMOVE}));
  EXPECT_EQ(g_got[0].inputs.size(), 2u);

  // Unregistered: no WM_TOUCH, only the mouse (a pen's has the pen mark).
  ASSERT_TRUE(UnregisterTouchWindow(left));
  g_got.clear();
  orbit::headless::Touch({{9, kDown | TOUCHEVENTF_PRIMARY | TOUCHEVENTF_PEN, 20, 20}});
  orbit::headless::ProcessMessages();
  ASSERT_EQ(Messages(), (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN}));
  EXPECT_EQ(g_got[1].extra, (LPARAM)MI_WP_SIGNATURE);
  // Plain mouse input has no mark.
  g_got.clear();
  // The pen contact above was never lifted, so this release comes from the mouse itself.
  orbit::headless::MouseUp();
  orbit::headless::ProcessMessages();
  ASSERT_EQ(Messages(), (std::vector<UINT>{WM_LBUTTONUP}));
  EXPECT_EQ(g_got[0].extra, 0);
}

TEST_F(TouchWindows, ContactsOnTwoWindowsMakeTwoMessages) {
  RegisterTouchWindow(left, 0);
  RegisterTouchWindow(right, 0);
  // Contacts 1 and 3 land on left and contact 2 on right, so contacts are grouped by window even
  // when they are not next to each other in the frame. None is primary, hence no mouse messages.
  orbit::headless::Touch({{1, kDown, 10, 10}, {2, kDown, 300, 10}, {3, kDown, 20, 10}});
  orbit::headless::ProcessMessages();
  ASSERT_EQ(Messages(), (std::vector<UINT>{WM_TOUCH, WM_TOUCH}));
  EXPECT_EQ(g_got[0].inputs.size(), 2u);
  EXPECT_EQ(g_got[1].inputs.size(), 1u);
  EXPECT_EQ(g_got[1].inputs[0].dwID, 2u);
}

TEST_F(TouchWindows, ALandingContactIsOfferedForHitTesting) {
  RegisterTouchWindow(left, 0);
  RegisterTouchHitTestingWindow(left, TOUCH_HIT_TESTING_CLIENT);
  orbit::headless::Touch({{1, kDown, 30.5, 40, 6, 6}, {2, kDown, 80, 40}});  // the second gives no contact area
  // Set after the first frame but before any message is processed. The first frame still comes out
  // unshifted, so the hit-test question is asked during the Touch call, not when the queue is
  // emptied.
  g_hitShift = 5;
  orbit::headless::Touch({{3, kDown, 30.5, 60, 6, 6}});
  orbit::headless::ProcessMessages();
  ASSERT_EQ(Messages(), (std::vector<UINT>{WM_TOUCH, WM_TOUCH}));
  EXPECT_EQ(g_got[0].inputs[0].x, 3050);  // not answered: where it landed
  EXPECT_EQ(g_got[0].inputs[1].x, 8000);
  // 30.5 + 5 = 35.5 pixels: the answer moves whole pixels and the contact keeps its fraction.
  EXPECT_EQ(g_got[1].inputs[0].x, 3550);  // moved onto the element
  EXPECT_EQ(g_got[1].inputs[0].y, 6000);
}

TEST_F(TouchWindows, GesturesFollowTheWindowsConfiguration) {
  // Without a configuration: every gesture but rotate.
  orbit::headless::Gesture(GID_ZOOM, GF_BEGIN, 30, 40, 100);
  orbit::headless::Gesture(GID_ZOOM, 0, 300, 40, 120);  // stays with the window it began in
  orbit::headless::Gesture(GID_ZOOM, GF_END, 300, 40, 130);
  orbit::headless::Gesture(GID_ROTATE, GF_BEGIN | GF_END, 30, 40);
  orbit::headless::ProcessMessages();
  // Both notifications come first because they reach the window during the Gesture calls, while
  // WM_GESTURE waits for ProcessMessages. The second one belongs to the rotate, which is announced
  // but then not delivered.
  ASSERT_EQ(Messages(), (std::vector<UINT>{WM_GESTURENOTIFY, WM_GESTURENOTIFY, WM_GESTURE, WM_GESTURE, WM_GESTURE}));
  EXPECT_EQ(g_got[2].gesture.dwID, (DWORD)GID_ZOOM);
  EXPECT_EQ(g_got[2].gesture.hwndTarget, left);
  EXPECT_EQ(g_got[2].gesture.ullArguments, 100u);
  EXPECT_EQ(g_got[3].gesture.hwndTarget, left);
  EXPECT_EQ(g_got[3].gesture.ptsLocation.x, 300);
  EXPECT_EQ(g_got[2].gesture.dwFlags, (DWORD)GF_BEGIN);
  EXPECT_EQ(CloseGestureInfoHandle((HGESTUREINFO)g_got[2].lp), FALSE);  // closed by the default handling

  // A window that blocks all gestures when notified gets none; one that
  // wants rotate gets it.
  g_got.clear();
  // Read by Proc during the Gesture calls, so it must be set before them, and it can be replaced
  // before the messages are processed.
  g_config = {{0, 0, GC_ALLGESTURES}};
  orbit::headless::Gesture(GID_TWOFINGERTAP, 0, 30, 40, 50);
  orbit::headless::Gesture(GID_PRESSANDTAP, 0, 30, 40);
  g_config = {{GID_ROTATE, GC_ROTATE, 0}};
  // x = 300 puts this on right, so only that window gets the rotate configuration; left keeps its
  // block.
  orbit::headless::Gesture(GID_ROTATE, GF_BEGIN, 300, 40, GID_ROTATE_ANGLE_TO_ARGUMENT(0.5));
  orbit::headless::ProcessMessages();
  ASSERT_EQ(Messages(), (std::vector<UINT>{WM_GESTURENOTIFY, WM_GESTURENOTIFY, WM_GESTURENOTIFY, WM_GESTURE}));
  // The argument holds the angle as a 16-bit step of about 0.0002 radians, so it comes back
  // rounded.
  EXPECT_NEAR(GID_ROTATE_ANGLE_FROM_ARGUMENT(g_got[3].gesture.ullArguments), 0.5, 1e-3);
  UINT n = 2;
  GESTURECONFIG q[2] = {{GID_ROTATE, 0, 0}, {GID_ZOOM, 0, 0}};
  ASSERT_TRUE(GetGestureConfig(right, 0, 0, &n, q, sizeof(GESTURECONFIG)));
  EXPECT_EQ(q[0].dwWant, (DWORD)GC_ROTATE);
  // Zoom was not named in the configuration right was given, so it is still wanted by default.
  EXPECT_EQ(q[1].dwWant, 1u);
}

TEST_F(TouchWindows, ProximityEvaluationAndPacking) {
  EXPECT_TRUE(RegisterTouchHitTestingWindow(left, TOUCH_HIT_TESTING_CLIENT));
  EXPECT_EQ(orbit::win::TouchHitTestingOf(left), (ULONG)TOUCH_HIT_TESTING_CLIENT);
  // An unknown registration value is refused.
  EXPECT_FALSE(RegisterTouchHitTestingWindow(left, 7));
  TOUCH_HIT_TESTING_INPUT in{};
  in.point = POINT{50, 50};
  in.boundingBox = RECT{40, 40, 60, 60};
  // What the evaluation of r should give. When both flags are false, the score must lie strictly
  // between the two extremes.
  struct Case {
    RECT r;
    bool closest, farthest;
    POINT adjusted;
  } cases[] = {
      {{45, 45, 55, 55}, true, false, {50, 50}},   // under the point
      {{55, 45, 70, 55}, false, false, {55, 50}},  // within the contact, to the right
      {{80, 80, 90, 90}, false, true, {50, 50}},   // beyond the contact
  };
  uint16_t nearScore = 0;
  for (const Case& c : cases) {
    TOUCH_HIT_TESTING_PROXIMITY_EVALUATION e{};
    ASSERT_TRUE(EvaluateProximityToRect(&c.r, &in, &e));
    EXPECT_EQ(e.score == TOUCH_HIT_TESTING_PROXIMITY_CLOSEST, c.closest);
    EXPECT_EQ(e.score == TOUCH_HIT_TESTING_PROXIMITY_FARTHEST, c.farthest);
    // The adjusted point is the nearest one in the rectangle: from 50, 50 to a rectangle starting
    // at x = 55, only x moves. A rectangle out of reach leaves the point as it was.
    EXPECT_EQ(e.adjustedPoint.x, c.adjusted.x);
    EXPECT_EQ(e.adjustedPoint.y, c.adjusted.y);
    if (!c.closest && !c.farthest) nearScore = e.score;
    // The window's answer travels as a single LRESULT, so score and point must survive packing and
    // unpacking.
    TOUCH_HIT_TESTING_PROXIMITY_EVALUATION back =
        orbit::win::UnpackTouchHitTestingProximityEvaluation(PackTouchHitTestingProximityEvaluation(&in, &e));
    EXPECT_EQ(back.score, e.score);
    EXPECT_EQ(back.adjustedPoint.x, e.adjustedPoint.x);
    EXPECT_EQ(back.adjustedPoint.y, e.adjustedPoint.y);
  }
  // Farther within the contact scores higher.
  RECT farther{58, 45, 70, 55};
  TOUCH_HIT_TESTING_PROXIMITY_EVALUATION e{};
  ASSERT_TRUE(EvaluateProximityToRect(&farther, &in, &e));
  // This rectangle starts 8 pixels from the point, the earlier one 5, and a lower score is the
  // better match.
  EXPECT_GT(e.score, nearScore);
}
}  // namespace
