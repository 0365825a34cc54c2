// Touch, touch hit testing and gestures. The functions are the layer's
// "user32" entries: code binds them by name with GetProcAddress (they are
// missing on older systems); the class library calls them directly.
//
// Contacts come from the display (injected headless): a window registered
// with RegisterTouchWindow receives them as WM_TOUCH, whose handle
// GetTouchInputInfo reads until CloseTouchInputHandle. The primary contact
// also moves the mouse; those mouse messages carry the touch mark in
// GetMessageExtraInfo. A contact landing with a contact area on a window
// registered with RegisterTouchHitTestingWindow(TOUCH_HIT_TESTING_CLIENT)
// is first offered to it as WM_TOUCHHITTESTING (lParam: the
// TOUCH_HIT_TESTING_INPUT); an answer closer than the farthest score moves
// the contact to its adjusted point. Gestures arrive as WM_GESTURENOTIFY, then WM_GESTURE
// unless the window's gesture configuration blocks them.
#pragma once
#include "win/WinTypes.h"

typedef HANDLE HTOUCHINPUT;
typedef HANDLE HGESTUREINFO;
typedef ULONG* PULONG;
typedef UINT* PUINT;

// Touch event flags of TOUCHINPUT.dwFlags.
#define TOUCHEVENTF_MOVE 0x0001
#define TOUCHEVENTF_DOWN 0x0002
#define TOUCHEVENTF_UP 0x0004
#define TOUCHEVENTF_INRANGE 0x0008
#define TOUCHEVENTF_PRIMARY 0x0010
#define TOUCHEVENTF_NOCOALESCE 0x0020
#define TOUCHEVENTF_PEN 0x0040
#define TOUCHEVENTF_PALM 0x0080
// Valid fields of TOUCHINPUT.dwMask.
#define TOUCHINPUTMASKF_TIMEFROMSYSTEM 0x0001
#define TOUCHINPUTMASKF_EXTRAINFO 0x0002
#define TOUCHINPUTMASKF_CONTACTAREA 0x0004
// RegisterTouchWindow flags.
#define TWF_FINETOUCH 0x00000001
#define TWF_WANTPALM 0x00000002

// One contact of a WM_TOUCH: position and contact size in hundredths of a
// physical screen pixel.
struct TOUCHINPUT {
  LONG x;
  LONG y;
  HANDLE hSource;
  DWORD dwID;
  DWORD dwFlags;
  DWORD dwMask;
  DWORD dwTime;
  ULONG_PTR dwExtraInfo;
  DWORD cxContact;
  DWORD cyContact;
};
typedef TOUCHINPUT* PTOUCHINPUT;
inline WORD TOUCH_COORD_TO_PIXEL(LONG l) { return (WORD)(l / 100); }

// SM_DIGITIZER bits.
#define NID_INTEGRATED_TOUCH 0x00000001
#define NID_EXTERNAL_TOUCH 0x00000002
#define NID_INTEGRATED_PEN 0x00000004
#define NID_EXTERNAL_PEN 0x00000008
#define NID_MULTI_INPUT 0x00000040
#define NID_READY 0x00000080

// GetMessageExtraInfo of a mouse message made from pen or touch: the
// signature under the mask; touch adds 0x80.
#define MI_WP_SIGNATURE 0xFF515700
#define SIGNATURE_MASK 0xFFFFFF00
#define MI_WP_TOUCH 0x80

// Gestures.
#define GID_BEGIN 1
#define GID_END 2
#define GID_ZOOM 3
#define GID_PAN 4
#define GID_ROTATE 5
#define GID_TWOFINGERTAP 6
#define GID_PRESSANDTAP 7
#define GF_BEGIN 0x00000001
#define GF_INERTIA 0x00000002
#define GF_END 0x00000004
// GESTURECONFIG bits: id 0 with GC_ALLGESTURES covers every gesture; pan
// has its own option bits.
#define GC_ALLGESTURES 0x00000001
#define GC_ZOOM 0x00000001
#define GC_PAN 0x00000001
#define GC_PAN_WITH_SINGLE_FINGER_VERTICALLY 0x00000002
#define GC_PAN_WITH_SINGLE_FINGER_HORIZONTALLY 0x00000004
#define GC_PAN_WITH_GUTTER 0x00000008
#define GC_PAN_WITH_INERTIA 0x00000010
#define GC_ROTATE 0x00000001
#define GC_TWOFINGERTAP 0x00000001
#define GC_PRESSANDTAP 0x00000001
// The rotation angle (radians) carried in the low word of a rotate's arguments.
inline double GID_ROTATE_ANGLE_FROM_ARGUMENT(ULONGLONG Arg) {
  return ((double)(WORD)Arg / 65535.0) * 4.0 * 3.14159265358979323846 - 2.0 * 3.14159265358979323846;
}
inline ULONGLONG GID_ROTATE_ANGLE_TO_ARGUMENT(double Angle) {
  return (ULONGLONG)(WORD)((Angle + 2.0 * 3.14159265358979323846) / (4.0 * 3.14159265358979323846) * 65535.0);
}

struct GESTUREINFO {
  UINT cbSize;
  DWORD dwFlags;
  DWORD dwID;
  HWND hwndTarget;
  POINTS ptsLocation;  // screen
  DWORD dwInstanceID;
  DWORD dwSequenceID;
  ULONGLONG ullArguments;  // zoom, pan, two-finger tap: distance; rotate: angle; press-and-tap: the tap's offset (POINTS)
  UINT cbExtraArgs;
};
typedef GESTUREINFO* PGESTUREINFO;

struct GESTURENOTIFYSTRUCT {
  UINT cbSize;
  DWORD dwFlags;
  HWND hwndTarget;
  POINTS ptsLocation;  // screen
  DWORD dwInstanceID;
};

struct GESTURECONFIG {
  DWORD dwID;
  DWORD dwWant;
  DWORD dwBlock;
};
typedef GESTURECONFIG* PGESTURECONFIG;

// Touch hit testing.
#define TOUCH_HIT_TESTING_DEFAULT 0x0
#define TOUCH_HIT_TESTING_CLIENT 0x1
#define TOUCH_HIT_TESTING_NONE 0x2
#define TOUCH_HIT_TESTING_PROXIMITY_CLOSEST 0x0
#define TOUCH_HIT_TESTING_PROXIMITY_FARTHEST 0xFFF

struct TOUCH_HIT_TESTING_INPUT {
  uint32_t pointerId;
  POINT point;  // screen
  RECT boundingBox;  // the contact area, screen
  RECT nonOccludedBoundingBox;
  uint32_t orientation;
};
struct TOUCH_HIT_TESTING_PROXIMITY_EVALUATION {
  uint16_t score;  // 0: the point lies on the element; higher is farther
  POINT adjustedPoint;
};

extern "C" {
// Reads the first cInputs contacts of the message; fails when it holds fewer.
BOOL GetTouchInputInfo(HTOUCHINPUT hTouchInput, UINT cInputs, PTOUCHINPUT pInputs, int cbSize);
BOOL CloseTouchInputHandle(HTOUCHINPUT hTouchInput);
BOOL RegisterTouchWindow(HWND hWnd, ULONG ulFlags);
BOOL UnregisterTouchWindow(HWND hWnd);
BOOL IsTouchWindow(HWND hWnd, PULONG pulFlags);
BOOL GetGestureInfo(HGESTUREINFO hGestureInfo, PGESTUREINFO pGestureInfo);
BOOL CloseGestureInfoHandle(HGESTUREINFO hGestureInfo);
BOOL SetGestureConfig(HWND hwnd, DWORD dwReserved, UINT cIDs, PGESTURECONFIG pGestureConfig, UINT cbSize);
BOOL GetGestureConfig(HWND hwnd, DWORD dwReserved, DWORD dwFlags, PUINT pcIDs, PGESTURECONFIG pGestureConfig,
                      UINT cbSize);
BOOL RegisterTouchHitTestingWindow(HWND hwnd, ULONG value);
BOOL EvaluateProximityToRect(const RECT* controlBoundingBox, const TOUCH_HIT_TESTING_INPUT* pHitTestingInput,
                             TOUCH_HIT_TESTING_PROXIMITY_EVALUATION* pProximityEval);
LRESULT PackTouchHitTestingProximityEvaluation(const TOUCH_HIT_TESTING_INPUT* pHitTestingInput,
                                               const TOUCH_HIT_TESTING_PROXIMITY_EVALUATION* pProximityEval);
}

namespace orbit::win {
// The evaluation a WM_TOUCHHITTESTING answer packs.
TOUCH_HIT_TESTING_PROXIMITY_EVALUATION UnpackTouchHitTestingProximityEvaluation(LRESULT Packed);
// The window's RegisterTouchHitTestingWindow value (0: none).
ULONG TouchHitTestingOf(HWND Wnd);
}  // namespace orbit::win
