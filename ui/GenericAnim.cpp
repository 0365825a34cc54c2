/*
 * Draws the waiting indicator and counts its users. The static GenericAnimUnit installs hooks that
 * lead to ShowWaitAnimation and HideWaitAnimation, which create and delete the single form and
 * keep an atom in step with it. Animate derives fade, spin and pulse from ElapsedMs instead of
 * counting frames, so the pace does not depend on the frame rate.
 */
#include "ui/GenericAnim.h"

#include <cmath>

#include "foundation/AllTools.h"
#include "foundation/WinTools.h"
#include "ui/QuickDispMetrics.h"
#include "vcl/Forms.h"

TWaitAnimForm* WaitAnimForm = nullptr;
ATOM WaitAnimAtom = 0;

namespace {
const char kWaitAnimAtomName[] = "Corvane waiting cursor animation";
constexpr double kTwoPi = 6.283185307179586;

Single FracSingle(Single X) { return X - std::trunc(X); }

const TDispMetrics* Metrics() { return MainDispMetrics ? MainDispMetrics : GetDispMetrics96(); }
}  // namespace

TWaitAnimForm::TWaitAnimForm(TComponent* AOwner) : TThreadedLayeredControl(AOwner) { SetThreaded(true); }

TWaitAnimForm::~TWaitAnimForm() {
  if (WaitAnimForm == this) WaitAnimForm = nullptr;
  // Ended here and not left to the base: the thread runs this class's Animate, whose override is
  // gone once this destructor has finished.
  EndThread();
}

void TWaitAnimForm::Show() {
  ResetClock();
  // The lowest bit makes the side odd, so the ring's centre falls on a whole pixel: 33 gives 16,
  // 40 becomes 41.
  const Integer q = Metrics()->Scale(33) | 1;
  DotRadius = Metrics()->ScaleF(2.2f);
  SetBoundsRect(TRect{0, 0, q, q}, false);
  SetVisible(true);
}

void TWaitAnimForm::Animate() {
  if (!BackBuffer) return;
  const DWORD now = timeGetTime();
  ++FrameCount;
  if (FrameCount % 16 == 0) {
    const Integer a = IsOwnProcessForeground() ? 255 : 0;
    if (a != Alpha) {
      Alpha = a;
      // Back in the foreground, the clock restarts, so the dots fade in again over 500 ms.
      if (a > 0) ResetClock();
    }
  }
  const Integer e = ElapsedMs;
  const Single fade = (Single)std::min(std::max(e, 0), 500) * 0.002f;
  const double d = e * kTwoPi / 5600 - 2.0 / 3.0;
  const Single spin = FracSingle((Single)d);
  const Single pulse = (Single)((std::sin(kTwoPi * FracSingle((Single)(d * 0.25))) + 1) * 0.5);
  const Single spread = pulse * 0.85f + 0.15f;
  TDIB* s = BackBuffer;
  s->FillRect(s->GetBoundsRect(), 0, 256);
  const Integer wd = s->Width;
  const Single c = (wd - 1) * 0.5f;
  const Single r = (c - DotRadius + 0.5f) * (pulse * 0.25f + 0.75f);
  // The angle between dots breathes with the pulse: 60 degrees at pulse 1 (an even ring), 9
  // degrees at pulse 0, where the dots bunch up and the last fades to a sixth.
  const Single step = spread * (Single)kTwoPi / 6;
  const Single shrink = (1 - pulse) / 6;
  const double hue = now * 0.0001;  // in Double: a Single loses the fraction after days of uptime
  const uint32_t colour = SwapRBOpaque(HSLToColor((Single)(hue - std::trunc(hue)), 0.7f, 1.0f));
  for (Integer i = 0; i < 6; ++i) {
    const Single theta = i * step - spin * (Single)kTwoPi;
    const Single x = c + r * std::sin(theta), y = c + r * std::cos(theta);
    const Single radius = (1 - i * shrink / 3) * DotRadius + 0.5f;
    const Single strength = (1 - i * shrink) * fade;
    s->DrawDisc(colour, x, y, 0, radius, strength);
  }
  MoveNearCursor(TPoint{-(Integer)std::lround(wd * 0.25), -(Integer)std::lround(wd * 0.95)});
}

bool IsOwnProcessForeground() {
  HWND h = GetForegroundWindow();
  if (!h) return false;
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  return pid == GetCurrentProcessId();
}

void ShowWaitAnimation() {
  if (WaitAnimForm) {
    ++WaitAnimForm->NestCount;
    return;
  }
  // The atom table belongs to the process, so an atom found while this module has no form was
  // added by another module.
  if (FindAtom(kWaitAnimAtomName)) return;
  WaitAnimAtom = AddAtom(kWaitAnimAtomName);
  WaitAnimForm = new TWaitAnimForm(Application);
  WaitAnimForm->Open();
}

void HideWaitAnimation() {
  TWaitAnimForm* f = WaitAnimForm;
  if (!f) return;
  // The first show leaves the count at 0, so the matching hide takes it to -1: two shows and two
  // hides go 0, 1, 0, -1.
  if (--f->NestCount >= 0) return;
  WaitAnimForm = nullptr;
  delete f;
  DeleteAtom(WaitAnimAtom);
  WaitAnimAtom = 0;
}

void InitGenericAnim() {
  TBusyCursorHooks hooks;
  hooks.FancyAnimationLevel = [] { return FancyAnimations; };
  hooks.BusyCursor = [] { return Screen ? Screen->Cursors(213) : LoadCursor(nullptr, IDC_ARROW); };
  hooks.ShowWaitAnimation = ShowWaitAnimation;
  hooks.HideWaitAnimation = HideWaitAnimation;
  SetBusyCursorHooks(hooks);
}

void DoneGenericAnim() {
  if (WaitAnimForm) {
    WaitAnimForm->NestCount = 0;  // unbalanced shows must not leave the thread running
    HideWaitAnimation();
  }
}

namespace {
struct TGenericAnimUnit {
  TGenericAnimUnit() { InitGenericAnim(); }
  ~TGenericAnimUnit() { DoneGenericAnim(); }
} GenericAnimUnit;
}  // namespace
