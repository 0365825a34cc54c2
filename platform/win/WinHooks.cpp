#include "win/WinHooks.h"

#include <algorithm>
#include <vector>

#include "win/WinState.h"

namespace orbit::win {
namespace {
struct Hook {
  int kind;
  HOOKPROC proc;
  DWORD tid;
};
std::vector<Hook*>& Hooks() {
  static std::vector<Hook*>* v = new std::vector<Hook*>();
  return *v;
}

// Hooks of a kind for a thread, newest first.
std::vector<Hook*> Chain(int kind, DWORD tid) {
  std::lock_guard<std::mutex> g(S().m);
  std::vector<Hook*> out;
  for (auto it = Hooks().rbegin(); it != Hooks().rend(); ++it)
    if ((*it)->kind == kind && (*it)->tid == tid) out.push_back(*it);
  return out;
}

// The procedure of a hook that is still installed, read under the lock (an
// unhooked one is freed); nil otherwise.
HOOKPROC LiveProc(Hook* h) {
  std::lock_guard<std::mutex> g(S().m);
  return std::find(Hooks().begin(), Hooks().end(), h) != Hooks().end() ? h->proc : nullptr;
}
}  // namespace

void CallWndProcHooks(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool sameThread) {
  DWORD tid;
  {
    std::lock_guard<std::mutex> g(S().m);
    Window* w = W_L(h);
    if (!w) return;
    tid = w->thread;
  }
  std::vector<Hook*> chain = Chain(WH_CALLWNDPROC, tid);
  if (chain.empty()) return;
  CWPSTRUCT cwp{lp, wp, msg, h};
  // The first hook calls the rest through CallNextHookEx.
  if (HOOKPROC p = LiveProc(chain[0])) p(HC_ACTION, sameThread ? 1 : 0, (LPARAM)&cwp);
}

bool MouseHookEats(const MSG& m, bool remove) {
  std::vector<Hook*> chain = Chain(WH_MOUSE, ThreadId());
  if (chain.empty()) return false;
  MOUSEHOOKSTRUCT mh{m.pt, m.hwnd, HTCLIENT, 0};
  if (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCXBUTTONDBLCLK) mh.wHitTestCode = (UINT)m.wParam;
  HOOKPROC p = LiveProc(chain[0]);
  return p && p(remove ? HC_ACTION : HC_NOREMOVE, m.message, (LPARAM)&mh) != 0;
}
}  // namespace orbit::win

using namespace orbit::win;

extern "C" {
HHOOK SetWindowsHookEx(int IdHook, HOOKPROC Proc, HINSTANCE, DWORD ThreadId) {
  DWORD me = orbit::win::ThreadId();
  if (!Proc || (IdHook != WH_CALLWNDPROC && IdHook != WH_MOUSE)) return nullptr;
  if (ThreadId != 0 && ThreadId != me) return nullptr;
  MyQueue();
  std::lock_guard<std::mutex> g(S().m);
  Hook* h = new Hook{IdHook, Proc, me};
  Hooks().push_back(h);
  return (HHOOK)h;
}

BOOL UnhookWindowsHookEx(HHOOK Hook) {
  std::lock_guard<std::mutex> g(S().m);
  auto& v = Hooks();
  auto it = std::find(v.begin(), v.end(), (orbit::win::Hook*)Hook);
  if (it == v.end()) return FALSE;
  delete *it;
  v.erase(it);
  return TRUE;
}

LRESULT CallNextHookEx(HHOOK Hook, int Code, WPARAM wParam, LPARAM lParam) {
  HOOKPROC next = nullptr;
  {
    std::lock_guard<std::mutex> g(S().m);
    auto& v = Hooks();
    auto it = std::find(v.begin(), v.end(), (orbit::win::Hook*)Hook);
    if (it == v.end()) return 0;
    orbit::win::Hook* cur = *it;
    // Older hooks of the same kind and thread come after it in the chain.
    while (it != v.begin()) {
      --it;
      if ((*it)->kind == cur->kind && (*it)->tid == cur->tid) { next = (*it)->proc; break; }
    }
  }
  return next ? next(Code, wParam, lParam) : 0;
}
}
