// The drawn file dialog's test environment: a step driver
// that runs one step each time a modal loop waits (the run engine's, or a
// menu's opened from a step), and helpers that click rows and read menus.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "display/Headless.h"
#include "foundation/SharedLibs.h"
#include "ui/FileDialogForm.h"
#include "ui/QuickDispMetrics.h"
#include "ui/QuickPopup.h"
#include "ui/support/DialogDriver.h"
#include "ui/support/ScratchFolder.h"
#include "ui/support/Rasteriser.h"
#include "ui/support/UiTestEnv.h"
#include "vcl/Forms.h"
#include "win/WinClock.h"
#include "win/WinMessages.h"


// Each wait of a modal loop runs the next step; with the steps done and a
// dialog still open, the test fails and the run is cancelled.
class FormSteps {
 public:
  explicit FormSteps(std::vector<std::function<void()>> Steps) : steps_(std::move(Steps)) {
    SetWaitHook(&FormSteps::Hook, this);
  }
  ~FormSteps() { SetWaitHook(nullptr, nullptr); }
  size_t Ran() const { return next_; }

 private:
  static void Hook(void* Data) {
    auto* s = static_cast<FormSteps*>(Data);
    if (++s->calls_ > 400) {
      std::fprintf(stderr, "the dialog did not close\n");
      std::abort();
    }
    if (s->next_ < s->steps_.size()) {
      s->steps_[s->next_++]();
    } else if (CloseCurrentPopupMenu()) {
      ADD_FAILURE() << "a menu stayed open after the last step";
    } else if (auto* f = OpenDialogForm<TFileDialogForm>()) {
      ADD_FAILURE() << "the dialog stayed open after the last step";
      f->Run().Cancel();
    }
    PostThreadMessage(GetCurrentThreadId(), WM_NULL, 0, 0);
  }
  std::vector<std::function<void()>> steps_;
  size_t next_ = 0;
  int calls_ = 0;
};

inline TFileDialogForm* FileForm() { return OpenDialogForm<TFileDialogForm>(); }

inline void Pump() { orbit::headless::ProcessMessages(); }

inline Integer RowOf(TFileDialogForm* F, const std::string& Name) {
  for (size_t i = 0; i < F->Entries().size(); ++i)
    if (F->Entries()[i].Name == Name) return (Integer)i;
  return -1;
}

// Clicks a listed entry (twice for a double click), with keys held.
inline void ClickEntry(TFileDialogForm* F, const std::string& Name, bool Double = false, int HeldVk = 0) {
  const Integer row = RowOf(F, Name);
  ASSERT_GE(row, 0) << Name;
  F->List->ScrollIntoView(row);
  const Integer rh = F->List->RowHeight();
  const TPoint p = F->List->ClientToScreen(TPoint{F->List->Width() / 2, (row - F->List->TopRow) * rh + rh / 2 + 1});
  orbit::AdvanceClock(1000);  // a click of its own, not the second of a double click
  if (HeldVk) orbit::headless::KeyDown(HeldVk);
  orbit::headless::Click(p.X, p.Y);
  if (Double) orbit::headless::Click(p.X, p.Y);
  if (HeldVk) orbit::headless::KeyUp(HeldVk);
  Pump();
}

inline void TypeName(TFileDialogForm* F, const std::string& Text) {
  ClickOn(F->NameEdit);
  Pump();
  F->NameEdit->SelectAll();
  orbit::headless::KeyPress(VK_DELETE);
  orbit::headless::Text(Text);
  Pump();
}

inline void Key(int Vk) {
  orbit::headless::KeyPress(Vk);
  Pump();
}

// The open menu's top level.
inline TQuickPopupMenuWindow* MenuLevel() {
  TQuickPopupMenu* m = GetCurrentPopupMenu();
  return m ? m->TopWindow() : nullptr;
}

struct MenuLine {
  std::string Caption;
  bool Enabled;
  bool operator==(const MenuLine&) const = default;
};
inline std::vector<MenuLine> MenuLines() {
  std::vector<MenuLine> r;
  if (TQuickPopupMenuWindow* w = MenuLevel())
    for (Integer i = 0; i < w->Item->Count(); ++i)
      if (w->Item->Items(i)->Visible) r.push_back({w->Item->Items(i)->Caption, w->Item->Items(i)->Enabled});
  return r;
}

// The screen point at the middle of the open menu's line with that caption;
// a menu takes a press and a release as steps of their own.
inline TPoint MenuLinePoint(const std::string& Caption) {
  if (TQuickPopupMenuWindow* w = MenuLevel())
    for (Integer i = 0; i < w->Item->Count(); ++i)
      if (w->Item->Items(i)->Caption == Caption) {
        const TRect r = w->ItemRect(i);
        return w->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
      }
  ADD_FAILURE() << "no menu line " << Caption;
  return TPoint{-1, -1};
}

typedef DialogFormTest FileDialogTest;
