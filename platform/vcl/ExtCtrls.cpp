/*
 * Drives a periodic timer component and paints a bevelled caption panel. The timer owns a
 * message-only window, and its setters lead to UpdateTimer, which starts or stops the system
 * timer. Each WM_TIMER returns through WndProc to Timer and then the event, so ticks need a
 * running message loop. The panel's Dispatch turns text, font and enabled changes into a repaint.
 */
#include "vcl/ExtCtrls.h"

#include "vcl/Graphics.h"

namespace {
const char* kTimerClass = "TOrbitTimerWindow";
const char* kTimerProp = "OrbitTimer";
}  // namespace

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
  WNDCLASS wc{};
  wc.lpfnWndProc = WndProc;
  wc.lpszClassName = kTimerClass;
  RegisterClass(&wc);
  FWindow = CreateWindowEx(0, kTimerClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  // WndProc is static, so this property is its way back from the window to the object.
  SetProp(FWindow, kTimerProp, (HANDLE)this);
}

TTimer::~TTimer() {
  FEnabled = false;
  if (FWindow) {
    KillTimer(FWindow, 1);
    RemoveProp(FWindow, kTimerProp);
    DestroyWindow(FWindow);
  }
}

LRESULT CALLBACK TTimer::WndProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_TIMER) {
    if (auto* t = (TTimer*)GetProp(h, kTimerProp)) t->Timer();
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

// Killing first makes a changed interval count from now, and leaves the timer stopped when a
// condition fails. Writing OnTimer directly does not come through here; SetOnTimer does.
void TTimer::UpdateTimer() {
  if (!FWindow) return;
  KillTimer(FWindow, 1);
  if (FInterval != 0 && FEnabled && OnTimer && !ComponentState().Contains(csDesigning))
    if (!SetTimer(FWindow, 1, FInterval, nullptr)) throw EComponentError("Not enough timers available");
}

void TTimer::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  UpdateTimer();
}

void TTimer::SetInterval(Cardinal Value) {
  if (Value == FInterval) return;
  FInterval = Value;
  UpdateTimer();
}

void TTimer::SetOnTimer(const TNotifyEvent& Value) {
  OnTimer = Value;
  UpdateTimer();
}

void TTimer::Timer() {
  if (FEnabled && OnTimer) OnTimer(this);
}

// ---- TPanel -------------------------------------------------------------------

TPanel::TPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  ControlStyle << csAcceptsControls << csSetCaption << csOpaque;
  FColor = clBtnFace;
  FParentColor = false;
  SetBounds(0, 0, 185, 41);
}

void TPanel::Dispatch(TMessage& M) {
  TCustomControl::Dispatch(M);
  if (M.Msg == CM_TEXTCHANGED || M.Msg == CM_FONTCHANGED || M.Msg == CM_ENABLEDCHANGED) Invalidate();
}

void TPanel::Paint() {
  TCanvas* c = FCanvas;
  TRect r{0, 0, FWidth, FHeight};
  c->Brush()->SetColor(Color());
  c->FillRect(r);
  // Works from the outside in. A 185 by 41 panel leaves 1,1,184,40 after its outer bevel; bvSpace
  // takes that pixel undrawn, bvNone takes none.
  for (TPanelBevel b : {BevelOuter, BevelInner}) {
    if (b == bvNone) continue;
    if (b != bvSpace) {
      const bool raised = b == bvRaised;
      c->Pen()->SetColor(raised ? clBtnHighlight : clBtnShadow);
      c->MoveTo(r.Left, r.Bottom - 1);
      c->LineTo(r.Left, r.Top);
      c->LineTo(r.Right - 1, r.Top);
      c->Pen()->SetColor(raised ? clBtnShadow : clBtnHighlight);
      c->LineTo(r.Right - 1, r.Bottom - 1);
      c->LineTo(r.Left - 1, r.Bottom - 1);
    }
    r = TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
  }
  if (FText.empty()) return;
  c->Font()->Assign(Font());
  c->TextOut((FWidth - c->TextWidth(FText)) / 2, (FHeight - c->TextHeight(FText)) / 2, FText);
}
