// The popup-menu tests' environment: a menu driver that runs one step each
// time the menu's modal loop would wait, and a fixture with a form, a menu,
// the virtual clock and the glyph library.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "display/Headless.h"
#include "foundation/SharedLibs.h"
#include "graphics/DIBmp.h"
#include "ui/QuickPopup.h"
#include "vcl/Forms.h"
#include "win/WinClock.h"
#include "win/WinMessages.h"

// Runs one step each time the modal loop would wait; out of steps with a
// menu open, it fails the test and closes the menu.
class MenuDriver {
 public:
  explicit MenuDriver(HWND Wake) : wake_(Wake) { SetWaitHook(&MenuDriver::Hook, this); }
  ~MenuDriver() { SetWaitHook(nullptr, nullptr); }
  void Add(std::function<void()> Step) { steps_.push_back(std::move(Step)); }
  size_t Left() const { return steps_.size() - next_; }

 private:
  static void Hook(void* Data) {
    auto* d = static_cast<MenuDriver*>(Data);
    if (d->next_ < d->steps_.size()) {
      d->steps_[d->next_++]();
    } else if (CloseCurrentPopupMenu()) {
      ADD_FAILURE() << "the menu stayed open after the last step";
    }
    PostMessage(d->wake_, WM_NULL, 0, 0);
  }
  HWND wake_;
  std::vector<std::function<void()>> steps_;
  size_t next_ = 0;
};

struct Clicked {
  void Click(TObject* Sender) { Names.push_back(static_cast<TMenuItem*>(Sender)->Caption); }
  std::vector<std::string> Names;
};

inline String SelectedCaption() {
  TQuickPopupMenu* m = GetCurrentPopupMenu();
  TQuickPopupMenuWindow* w = m ? m->TopWindow() : nullptr;
  return w && w->Selected ? w->Selected->Caption : String("(none)");
}

inline Integer Levels() {
  TQuickPopupMenu* m = GetCurrentPopupMenu();
  return m ? m->Windows->Count : 0;
}

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
    orbit::SetVirtualClock(true);  // the hover timer and the animation frames
    orbit::SetMonitors({orbit::MonitorConfig{RECT{0, 0, 400, 300}, RECT{0, 0, 400, 300}, 96}});
    UpdateDesktopWorkArea();  // the forms' position limits follow the monitors
    form = new TForm(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 300, 200);
    form->Show();
    Application->ProcessMessages();
    menu = new TQuickPopupMenu(form);
  }
  void TearDown() override {
    delete form;
    Application->ProcessMessages();
    FreeScratchDIBs();  // toolkit controls paint through the pool
    orbit::SetVirtualClock(false);
  }
  TQuickMenuItem* Add(TMenuItem* Parent, const char* Caption) {
    return AddQuickMenuItem(Parent, -1, Caption, TNotifyEvent(&clicks, &Clicked::Click));
  }
  // Root: Leaf, Sub (Inner, Deep (Bottom)), and Last when asked.
  void BuildCascade(bool WithLast) {
    TMenuItem* r = menu->Items();
    Add(r, "Leaf");
    TQuickMenuItem* sub = Add(r, "Sub");
    Add(sub, "Inner");
    TQuickMenuItem* deep = Add(sub, "Deep");
    Add(deep, "Bottom");
    if (WithLast) Add(r, "Last");
  }
  // Runs the menu at (X, Y) with the steps; keys are injected one a step.
  void Run(const std::vector<std::function<void()>>& Steps, Integer X = 10, Integer Y = 10) {
    MenuDriver d(form->Handle());
    for (auto& s : Steps) d.Add(s);
    menu->Popup(X, Y);
    EXPECT_FALSE(IsPopupMenuOpen());
  }
  // The open level Index (0 the root), or nil.
  static TQuickPopupMenuWindow* Level(Integer Index) {
    TQuickPopupMenu* m = GetCurrentPopupMenu();
    return m ? m->WindowAt(Index) : nullptr;
  }
  // The screen point at the middle of an item of an open level.
  static TPoint ItemCentre(Integer LevelIndex, Integer Item) {
    TQuickPopupMenuWindow* w = Level(LevelIndex);
    if (!w) return TPoint{-1, -1};
    TRect r = w->ItemRect(Item);
    return w->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  }
  static std::function<void()> MoveTo(Integer LevelIndex, Integer Item, Integer DX = 0, Integer DY = 0) {
    return [=] {
      TPoint p = ItemCentre(LevelIndex, Item);
      orbit::headless::MouseMove(p.X + DX, p.Y + DY);
    };
  }
  static std::function<void()> Wait(uint32_t Ms) {
    return [Ms] { orbit::AdvanceClock(Ms); };
  }
  static std::function<void()> Key(int Vk) {
    return [Vk] { orbit::headless::KeyPress(Vk); };
  }
  TForm* form = nullptr;
  TQuickPopupMenu* menu = nullptr;
  Clicked clicks;
};
