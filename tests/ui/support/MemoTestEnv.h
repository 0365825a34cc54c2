// Memo fields on the scroller environment's form, focused, with keys and
// clicks injected at character positions.
#pragma once
#include <cmath>

#include "ui/CommonQuickControls.h"
#include "ui/QuickMemo.h"
#include "ui/support/ScrollerTestEnv.h"
#include "win/WinClipboard.h"
#include "vcl/Forms.h"
#include "win/WinInput.h"

// Builds on the scroller fixture, whose form and back panel host the memo. Pump and Make hide the
// base versions, so the helpers here go through Application's loop, while the base's own SetUp and
// TearDown still use the base Pump.
class MemoEnv : public ScrollerEnv {
 protected:
  void SetUp() override {
    ScrollerEnv::SetUp();
    SetFancyAnimations(0);
  }
  void TearDown() override {
    SetFancyAnimations(2);
    ScrollerEnv::TearDown();
  }
  // The application's loop: key messages pass the dialog-key handling.
  static void Pump() { Application->ProcessMessages(); }
  template <class T = TQuickEdit>
  T* Make(TRect R = TRect{20, 20, 220, 44}, bool Focus = true) {
    // The form is the owner and frees the memo in TearDown; back is only the parent.
    T* m = new T(form);
    m->SetParent(back);
    m->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    m->QuickFont()->SetSize(10);
    m->SetColor(0x302820);
    m->QuickFont()->SetColor(0xF0F0F0);
    if (Focus) m->SetFocus();
    Pump();
    return m;
  }
  static void Key(int Vk, std::initializer_list<int> Held = {}) {
    // Held keys stay down around the whole press, and messages are pumped only after their
    // release.
    for (int h : Held) orbit::headless::KeyDown(h);
    orbit::headless::KeyPress(Vk);
    for (int h : Held) orbit::headless::KeyUp(h);
    Pump();
  }
  static void Type(const std::string& Utf8) {
    orbit::headless::Text(Utf8);
    Pump();
  }
  // The client point in the middle of character I (its left half when Left).
  static TPoint CharPoint(TQuickCustomMemo* M, Integer I, bool Left = false) {
    const TQFCharPos p = M->CharPos(I);
    // CharPos is in content coordinates, so the scroll position is taken off: Left 30, Right 38
    // and a scroll of 10 give x = 34 - 10 = 24.
    const Single x = Left ? p.Left + 1 : (p.Left + p.Right) / 2;
    return TPoint{(Integer)std::lrint(x) - M->Positions[0],
                  (Integer)std::lrint(p.Top) + M->LineHeight / 2 - M->Positions[1]};
  }
  static TPoint Screen(TControl* C, TPoint P) { return C->ClientToScreen(P); }
  static std::u16string Selected(TQuickCustomMemo* M) {
    const TQuickMemoStrings& s = M->Current;
    if (!s.HasSelection()) return u"";
    // A backward selection has its anchor after its end: anchor 7 and end 3 yield the 4 UTF-16
    // units from 3.
    const Integer a = std::min(s.SelAnchor, s.SelEnd), b = std::max(s.SelAnchor, s.SelEnd);
    return s.Text.substr((size_t)a, (size_t)(b - a));
  }
  static void SetClipboardText(const std::string& T) { Clipboard()->SetAsText(T); }
  static std::string ClipboardText() { return Clipboard()->GetAsText(); }
};
