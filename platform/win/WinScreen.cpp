/*
 * Answers monitor, DPI, metric and system-parameter queries from settings kept in this process,
 * and stores the picture and blending of layered windows. Monitor handles are list positions plus
 * one, and the first monitor is the primary. Queries work on a copy of the monitor list, so
 * callbacks run without a lock. The screen settings and the window table have separate mutexes,
 * and no function here holds both. Layered updates move or resize the window first and then copy
 * pixels at its new size.
 */
#include "win/WinScreen.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <mutex>

#include "display/Display.h"
#include "win/WinDC.h"
#include "win/WinPaint.h"
#include "win/WinState.h"

namespace orbit {
namespace {
struct ScreenState {
  std::mutex m;
  // Until SetMonitors is called there is one 1920x1080 monitor at 96 DPI, with 40 pixels at the
  // bottom outside the work area.
  std::vector<MonitorConfig> monitors{MonitorConfig{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, 96}};
  int minAnimate = 1;
  bool cursorShadow = true;
  DigitizerConfig digitizer;
};
ScreenState& SS() {
  // Allocated once and never freed, so it stays usable while static objects are destroyed at exit.
  static ScreenState* s = new ScreenState();
  return *s;
}

// Squared distance from a point to a rectangle, 0 inside it. Right and bottom are exclusive, hence
// the + 1: for bounds 0,0,1920,1080 the point (1920, 500) gives 1, and (1922, 1081) gives 3*3 +
// 2*2 = 13.
int64_t Dist2(const RECT& r, POINT p) {
  int64_t dx = p.x < r.left ? r.left - p.x : p.x >= r.right ? p.x - r.right + 1 : 0;
  int64_t dy = p.y < r.top ? r.top - p.y : p.y >= r.bottom ? p.y - r.bottom + 1 : 0;
  return dx * dx + dy * dy;
}

int IndexOf(HMONITOR m) {
  // A null handle becomes -1 and is rejected by the range check, as is a handle beyond the current
  // list.
  intptr_t i = (intptr_t)m - 1;
  std::lock_guard<std::mutex> g(SS().m);
  return (i >= 0 && i < (intptr_t)SS().monitors.size()) ? (int)i : -1;
}
}  // namespace

void SetMonitors(const std::vector<MonitorConfig>& Monitors) {
  // An empty list is ignored, so the list always has a first entry; PrimaryDpi and
  // GetSystemMetrics call front() without checking.
  if (Monitors.empty()) return;
  {
    std::lock_guard<std::mutex> g(SS().m);
    SS().monitors = Monitors;
  }
  // Called after the lock is released: the mutex is not recursive, so a call back into GetMonitors
  // would otherwise deadlock.
  win::DisplayChanged();
}

std::vector<MonitorConfig> GetMonitors() {
  std::lock_guard<std::mutex> g(SS().m);
  return SS().monitors;
}

void SetDigitizer(const DigitizerConfig& Config) {
  std::lock_guard<std::mutex> g(SS().m);
  SS().digitizer = Config;
}

DigitizerConfig GetDigitizer() {
  std::lock_guard<std::mutex> g(SS().m);
  return SS().digitizer;
}

UINT PrimaryDpi() {
  std::lock_guard<std::mutex> g(SS().m);
  return SS().monitors.front().dpi;
}

bool GetLayeredFrame(HWND Wnd, LayeredFrame* Frame) {
  std::lock_guard<std::mutex> g(win::S().m);
  win::Window* w = win::W_L(Wnd);
  // Only windows that were given a picture by UpdateLayeredWindow have a frame; those using
  // SetLayeredWindowAttributes get false.
  if (!w || !w->layeredBits || !Frame) return false;
  Frame->width = w->layeredW;
  Frame->height = w->layeredH;
  Frame->pixels = w->layeredPixels;
  Frame->alpha = w->layeredAlpha;
  return true;
}
}  // namespace orbit

using namespace orbit;

extern "C" {
HMONITOR MonitorFromPoint(POINT Point, DWORD Flags) {
  std::vector<MonitorConfig> ms = GetMonitors();
  int best = -1;
  int64_t bestD = INT64_MAX;
  for (size_t i = 0; i < ms.size(); ++i) {
    int64_t d = Dist2(ms[i].bounds, Point);
    // On overlapping monitors the first one in the list wins, and the flags do not matter for a
    // point inside a monitor.
    if (d == 0) return (HMONITOR)(intptr_t)(i + 1);
    if (d < bestD) { bestD = d; best = (int)i; }
  }
  if (Flags == MONITOR_DEFAULTTONULL) return nullptr;
  if (Flags == MONITOR_DEFAULTTOPRIMARY) return (HMONITOR)(intptr_t)1;
  // Any other flag value means the nearest monitor; at equal distance the earlier one is kept.
  return (HMONITOR)(intptr_t)(best + 1);
}

HMONITOR MonitorFromRect(const RECT* Rect, DWORD Flags) {
  if (!Rect) return nullptr;
  std::vector<MonitorConfig> ms = GetMonitors();
  int best = -1;
  int64_t bestArea = 0;
  for (size_t i = 0; i < ms.size(); ++i) {
    RECT x;
    // Picks the monitor with the largest overlap. A rectangle from x 1800 to 2100 across two
    // monitors meeting at 1920 goes to the second, 180 columns against 120 at equal height.
    if (IntersectRect(&x, Rect, &ms[i].bounds)) {
      int64_t a = (int64_t)(x.right - x.left) * (x.bottom - x.top);
      if (a > bestArea) { bestArea = a; best = (int)i; }
    }
  }
  if (best >= 0) return (HMONITOR)(intptr_t)(best + 1);
  // Without any overlap, which includes an empty rectangle, the centre point decides and Flags
  // takes effect.
  POINT c{(Rect->left + Rect->right) / 2, (Rect->top + Rect->bottom) / 2};
  return MonitorFromPoint(c, Flags);
}

HMONITOR MonitorFromWindow(HWND hWnd, DWORD Flags) {
  RECT r;
  if (!GetWindowRect(hWnd, &r)) return Flags == MONITOR_DEFAULTTONULL ? nullptr : (HMONITOR)(intptr_t)1;
  return MonitorFromRect(&r, Flags);
}

BOOL GetMonitorInfo(HMONITOR Monitor, MONITORINFO* Info) {
  int i = IndexOf(Monitor);
  // The caller must set cbSize first: it tells whether the structure is large enough, and below
  // whether it has room for the device name.
  if (i < 0 || !Info || Info->cbSize < sizeof(MONITORINFO)) return FALSE;
  MonitorConfig m = GetMonitors()[(size_t)i];
  Info->rcMonitor = m.bounds;
  Info->rcWork = m.work;
  Info->dwFlags = i == 0 ? MONITORINFOF_PRIMARY : 0;
  if (Info->cbSize >= sizeof(MONITORINFOEX)) {
    auto* ex = (MONITORINFOEX*)Info;
    // The name uses the same one-based number as the handle, so handle 2 is \\.\DISPLAY2.
    snprintf(ex->szDevice, CCHDEVICENAME, "\\\\.\\DISPLAY%d", i + 1);
  }
  return TRUE;
}

BOOL EnumDisplayMonitors(HDC, const RECT* Clip, MONITORENUMPROC Proc, LPARAM Data) {
  if (!Proc) return FALSE;
  std::vector<MonitorConfig> ms = GetMonitors();
  for (size_t i = 0; i < ms.size(); ++i) {
    RECT r = ms[i].bounds;
    // With a clip rectangle, monitors outside it are skipped and the callback receives only the
    // common part of the bounds.
    if (Clip && !IntersectRect(&r, &r, Clip)) continue;
    if (!Proc((HMONITOR)(intptr_t)(i + 1), nullptr, &r, Data)) return TRUE;
  }
  return TRUE;
}

HRESULT GetDpiForMonitor(HMONITOR Monitor, MONITOR_DPI_TYPE Type, UINT* DpiX, UINT* DpiY) {
  int i = IndexOf(Monitor);
  if (i < 0 || !DpiX || !DpiY) return E_INVALIDARG;
  MonitorConfig m = GetMonitors()[(size_t)i];
  if (Type == MDT_RAW_DPI && m.rawDpi == 0) return E_FAIL;  // the panel's size is unknown
  *DpiX = *DpiY = Type == MDT_RAW_DPI && m.rawDpi > 0 ? (UINT)m.rawDpi : m.dpi;
  return S_OK;
}

UINT GetDpiForWindow(HWND hWnd) {
  UINT x = 96, y = 96;
  // An invalid window gives 0; 96 remains only if the monitor query fails.
  if (!IsWindow(hWnd)) return 0;
  GetDpiForMonitor(MonitorFromWindow(hWnd, MONITOR_DEFAULTTONEAREST), MDT_EFFECTIVE_DPI, &x, &y);
  return x;
}

UINT GetDpiForSystem() { return PrimaryDpi(); }

int GetSystemMetrics(int Index) {
  std::vector<MonitorConfig> ms = GetMonitors();
  const RECT& p = ms.front().bounds;
  RECT v = p;
  // The virtual screen is the union of all monitors and may start below zero: a 1280-wide monitor
  // left of a 1920-wide primary gives a left edge of -1280 and a width of 3200.
  for (auto& m : ms) UnionRect(&v, &v, &m.bounds);
  switch (Index) {
    case SM_CXSCREEN: return p.right - p.left;
    case SM_CYSCREEN: return p.bottom - p.top;
    case SM_CXFULLSCREEN: return ms.front().work.right - ms.front().work.left;
    // The work area less the caption height that SM_CYCAPTION reports: 1040 - 23 = 1017 with the
    // default monitor.
    case SM_CYFULLSCREEN: return ms.front().work.bottom - ms.front().work.top - 23;
    case SM_XVIRTUALSCREEN: return v.left;
    case SM_YVIRTUALSCREEN: return v.top;
    case SM_CXVIRTUALSCREEN: return v.right - v.left;
    case SM_CYVIRTUALSCREEN: return v.bottom - v.top;
    case SM_CMONITORS: return (int)ms.size();
    case SM_CXVSCROLL: case SM_CYHSCROLL: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXICON: case SM_CYICON: return 32;
    case SM_CXCURSOR: case SM_CYCURSOR: {
      // The display backend decides the cursor size; 32 stands in when it reports none.
      int n = orbit::display::Current()->CursorSize();
      return n > 0 ? n : 32;
    }
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CYMENU: return 20;
    case SM_MOUSEPRESENT: case SM_MOUSEWHEELPRESENT: return 1;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXDRAG: case SM_CYDRAG: return 4;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXSIZE: case SM_CYSIZE: return 22;
    case SM_CXMINTRACK: return 112;
    case SM_CYMINTRACK: return 27;
    case SM_CXMAXTRACK: return v.right - v.left + 12;
    case SM_CYMAXTRACK: return v.bottom - v.top + 12;
    case SM_CXMAXIMIZED: return ms.front().work.right - ms.front().work.left + 8;
    case SM_CYMAXIMIZED: return ms.front().work.bottom - ms.front().work.top + 8;
    case SM_DIGITIZER: return GetDigitizer().digitizer;
    case SM_MAXIMUMTOUCHES: return GetDigitizer().maxTouches;
    case SM_TABLETPC: return GetDigitizer().tabletPC ? 1 : 0;
    // The metric is inverted: 0 means slate mode, 1 means laptop mode.
    case SM_CONVERTIBLESLATEMODE: return GetDigitizer().slateMode ? 0 : 1;
    case SM_REMOTESESSION: case SM_SWAPBUTTON:
      return 0;
  }
  return 0;
}

BOOL SystemParametersInfo(UINT Action, UINT Param, void* Data, UINT) {
  switch (Action) {
    case SPI_GETWORKAREA:
      if (!Data) return FALSE;
      *(RECT*)Data = GetMonitors().front().work;
      return TRUE;
    case SPI_GETANIMATION: {
      auto* a = (ANIMATIONINFO*)Data;
      // The size must match exactly, and the caller has to fill it in for reading as well as for
      // setting.
      if (!a || a->cbSize != sizeof(ANIMATIONINFO)) return FALSE;
      std::lock_guard<std::mutex> g(SS().m);
      a->iMinAnimate = SS().minAnimate;
      return TRUE;
    }
    case SPI_SETANIMATION: {
      auto* a = (ANIMATIONINFO*)Data;
      if (!a || a->cbSize != sizeof(ANIMATIONINFO)) return FALSE;
      std::lock_guard<std::mutex> g(SS().m);
      // Kept in memory only, so the setting lasts as long as the process.
      SS().minAnimate = a->iMinAnimate;
      return TRUE;
    }
    case SPI_GETWHEELSCROLLLINES:
    case SPI_GETWHEELSCROLLCHARS:
      if (!Data) return FALSE;
      *(UINT*)Data = 3;
      return TRUE;
    case SPI_GETMOUSEHOVERTIME:
      if (!Data) return FALSE;
      *(UINT*)Data = 400;
      return TRUE;
    case SPI_GETCURSORSHADOW: {
      if (!Data) return FALSE;
      std::lock_guard<std::mutex> g(SS().m);
      *(BOOL*)Data = SS().cursorShadow;
      return TRUE;
    }
    case SPI_SETCURSORSHADOW: {
      std::lock_guard<std::mutex> g(SS().m);
      // The value travels in the pointer itself, not in memory it points to: null turns the shadow
      // off, any other value turns it on.
      SS().cursorShadow = Data != nullptr;
      return TRUE;
    }
    case SPI_GETDROPSHADOW:
    case SPI_GETMENUANIMATION:
    case SPI_GETFONTSMOOTHING:
    case SPI_GETDRAGFULLWINDOWS:
    case SPI_GETCLIENTAREAANIMATION:
    case SPI_GETKEYBOARDCUES:
      // These settings are fixed: font smoothing, full-window dragging and client-area animation
      // read as TRUE, the others as FALSE.
      if (!Data) return FALSE;
      *(BOOL*)Data = Action == SPI_GETFONTSMOOTHING || Action == SPI_GETDRAGFULLWINDOWS ||
                     Action == SPI_GETCLIENTAREAANIMATION;
      return TRUE;
  }
  (void)Param;
  return FALSE;
}

static BOOL ApplyLayered(HWND hWnd, const UPDATELAYEREDWINDOWINFO* Info, const DCSurface* srcp);

BOOL UpdateLayeredWindowIndirect(HWND hWnd, const UPDATELAYEREDWINDOWINFO* Info) {
  if (!Info || !(GetWindowLong(hWnd, GWL_EXSTYLE) & WS_EX_LAYERED)) return FALSE;
  // Position and size are applied first because ApplyLayered takes the picture's size from the
  // window rectangle. A missing part is filled from the current rectangle and also masked by
  // SWP_NOMOVE or SWP_NOSIZE.
  if (Info->pptDst || Info->psize) {
    RECT r;
    GetWindowRect(hWnd, &r);
    int x = Info->pptDst ? Info->pptDst->x : r.left, y = Info->pptDst ? Info->pptDst->y : r.top;
    int w = Info->psize ? Info->psize->cx : r.right - r.left, h = Info->psize ? Info->psize->cy : r.bottom - r.top;
    UINT f = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | (Info->pptDst ? 0 : SWP_NOMOVE) |
             (Info->psize ? 0 : SWP_NOSIZE);
    SetWindowPos(hWnd, nullptr, x, y, w, h, f);
  }
  DCSurface src;
  // The surface is fetched before ApplyLayered takes the window lock. Without a source, the call
  // only changes the blending of the existing picture.
  bool haveSrc = Info->hdcSrc && GetDCSurface(Info->hdcSrc, &src);
  BOOL ok = ApplyLayered(hWnd, Info, haveSrc ? &src : nullptr);
  win::DisplayChanged();
  return ok;
}

static BOOL ApplyLayered(HWND hWnd, const UPDATELAYEREDWINDOWINFO* Info, const DCSurface* srcp) {
  bool haveSrc = srcp != nullptr;
  std::lock_guard<std::mutex> g(win::S().m);
  win::Window* w = win::W_L(hWnd);
  if (!w) return FALSE;
  int cw = w->rect.right - w->rect.left, ch = w->rect.bottom - w->rect.top;
  if (haveSrc) {
    const DCSurface& src = *srcp;
    POINT sp = Info->pptSrc ? *Info->pptSrc : POINT{0, 0};
    // Starts as zero, so window pixels that fall outside the source surface stay fully
    // transparent. The max calls keep a negative size from becoming a huge allocation.
    std::vector<uint32_t> px((size_t)std::max(0, cw) * (size_t)std::max(0, ch), 0);
    for (int y = 0; y < ch; ++y) {
      // Maps a window row to a surface row: with pptSrc y 10, logical offset 0 and origin 5,
      // window row 0 reads surface row 15. Columns are mapped the same way.
      int sy = sp.y + src.logicalOffset.y + src.origin.y + y;
      if (sy < 0 || sy >= src.height) continue;
      // The stride is in bytes, so the row address is computed on a byte pointer before it is read
      // as 32-bit pixels.
      const uint32_t* row = (const uint32_t*)((const uint8_t*)src.bits + (ptrdiff_t)src.strideBytes * sy);
      for (int x = 0; x < cw; ++x) {
        int sx = sp.x + src.logicalOffset.x + src.origin.x + x;
        if (sx >= 0 && sx < src.width) px[(size_t)y * cw + x] = row[sx];
      }
    }
    // Pixels and size change under one lock, so GetLayeredFrame never sees a new size with old
    // pixels.
    w->layeredPixels.swap(px);
    w->layeredW = cw;
    w->layeredH = ch;
    w->layeredBits = true;
  }
  w->layeredFlags = Info->dwFlags;
  w->layeredKey = Info->crKey;
  // The constant alpha applies to the whole window; without a blend function it is opaque.
  w->layeredAlpha = Info->pblend ? Info->pblend->SourceConstantAlpha : 255;
  if (Info->pblend && !(Info->pblend->AlphaFormat & AC_SRC_ALPHA)) w->layeredFlags &= ~ULW_ALPHA;
  // A call without a source succeeds only if an earlier one supplied a picture.
  return haveSrc || w->layeredBits;
}

BOOL UpdateLayeredWindow(HWND hWnd, HDC hdcDst, const POINT* pptDst, const SIZE* psize, HDC hdcSrc,
                         const POINT* pptSrc, COLORREF crKey, const BLENDFUNCTION* pblend, DWORD dwFlags) {
  UPDATELAYEREDWINDOWINFO info{sizeof(UPDATELAYEREDWINDOWINFO), hdcDst, pptDst, psize, hdcSrc, pptSrc,
                               crKey, pblend, dwFlags, nullptr};
  return UpdateLayeredWindowIndirect(hWnd, &info);
}

BOOL SetLayeredWindowAttributes(HWND hWnd, COLORREF Key, BYTE Alpha, DWORD Flags) {
  {
    std::lock_guard<std::mutex> g(win::S().m);
    win::Window* w = win::W_L(hWnd);
    if (!w || !(w->exstyle & WS_EX_LAYERED)) return FALSE;
    // Drops the picture: the window is drawn by normal painting again, with the key and alpha set
    // here. A later UpdateLayeredWindow with a source switches it back.
    w->layeredBits = false;
    w->layeredPixels.clear();
    w->layeredKey = Key;
    w->layeredAlpha = (Flags & LWA_ALPHA) ? Alpha : 255;
    w->layeredFlags = Flags;
  }
  // Runs after the lock's scope has ended, since repainting may need the window table and the
  // mutex cannot be taken twice.
  RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND hWnd, COLORREF* Key, BYTE* Alpha, DWORD* Flags) {
  std::lock_guard<std::mutex> g(win::S().m);
  win::Window* w = win::W_L(hWnd);
  // A window showing an UpdateLayeredWindow picture has no attributes to report, so the call fails
  // until SetLayeredWindowAttributes is used. The output pointers are optional.
  if (!w || !(w->exstyle & WS_EX_LAYERED) || w->layeredBits) return FALSE;
  if (Key) *Key = w->layeredKey;
  if (Alpha) *Alpha = w->layeredAlpha;
  if (Flags) *Flags = w->layeredFlags;
  return TRUE;
}
}
