// Controls and forms built in code, shown on the headless display and driven
// by injected input.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "display/Display.h"
#include "display/Headless.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"

namespace {
std::vector<std::string> g_log;

std::string NameOf(TObject* o) {
  auto* c = dynamic_cast<TComponent*>(o);
  return c ? c->GetName() : "?";
}

struct Logger {
  void Down(TObject* s, TMouseButton, TShiftState, Integer x, Integer y) {
    g_log.push_back(NameOf(s) + " down " + std::to_string(x) + "," + std::to_string(y));
  }
  void Up(TObject* s, TMouseButton, TShiftState, Integer x, Integer y) {
    g_log.push_back(NameOf(s) + " up " + std::to_string(x) + "," + std::to_string(y));
  }
  void Move(TObject* s, TShiftState sh, Integer x, Integer y) {
    if (sh.Contains(ssLeft)) g_log.push_back(NameOf(s) + " drag " + std::to_string(x) + "," + std::to_string(y));
  }
  void Click(TObject* s) { g_log.push_back(NameOf(s) + " click"); }
  void Enter(TObject* s) { g_log.push_back(NameOf(s) + " enter"); }
  void Leave(TObject* s) { g_log.push_back(NameOf(s) + " leave"); }
  void Key(TObject* s, Word& k, TShiftState) { g_log.push_back(NameOf(s) + " key " + std::to_string(k)); }
  void Tick(TObject* s) { g_log.push_back(NameOf(s) + " tick"); }
  void Hook(TControl* c) {
    c->OnMouseDown = TMouseEvent(this, &Logger::Down);
    c->OnMouseUp = TMouseEvent(this, &Logger::Up);
    c->OnMouseMove = TMouseMoveEvent(this, &Logger::Move);
    c->OnClick = TNotifyEvent(this, &Logger::Click);
    c->OnMouseEnter = TNotifyEvent(this, &Logger::Enter);
    c->OnMouseLeave = TNotifyEvent(this, &Logger::Leave);
  }
};

class TBox : public TGraphicControl {
 public:
  TBox(TComponent* Owner, TWinControl* Parent, const char* Name, TRect R, TColor Fill) : TGraphicControl(Owner) {
    SetName(Name);
    FillColor = Fill;
    SetBoundsRect(R);
    SetParent(Parent);
  }
  void Paint() override {
    Canvas()->Brush()->SetColor(FillColor);
    Canvas()->FillRect(TRect{0, 0, Width(), Height()});
  }
  TColor FillColor;
};

class TPanelBox : public TCustomControl {
 public:
  TPanelBox(TComponent* Owner, TWinControl* Parent, const char* Name, TRect R, TColor Fill) : TCustomControl(Owner) {
    SetName(Name);
    SetColor(Fill);
    SetBoundsRect(R);
    SetParent(Parent);
  }
};

struct FormFixture : ::testing::Test {
  void SetUp() override {
    g_log.clear();
    orbit::SetMonitors({orbit::MonitorConfig{RECT{0, 0, 400, 300}, RECT{0, 0, 400, 280}, 96}});
  }
  void TearDown() override { Application->ProcessMessages(); }
  Logger log;
};

TEST_F(FormFixture, FormWithWindowedAndWindowlessChildrenTakesInjectedInput) {
  auto* form = new TForm(nullptr);
  form->SetName("Form");
  form->SetBorderStyle(bsNone);
  form->SetBounds(50, 40, 300, 200);
  form->SetColor(clRed);
  auto* box = new TBox(form, form, "Box", TRect{10, 10, 90, 70}, clBlue);
  auto* panel = new TPanelBox(form, form, "Panel", TRect{150, 20, 250, 120}, clLime);
  auto* inner = new TBox(form, panel, "Inner", TRect{10, 10, 40, 40}, clYellow);
  for (TControl* c : std::vector<TControl*>{box, panel, inner}) log.Hook(c);
  form->Show();
  Application->ProcessMessages();
  ASSERT_TRUE(form->HandleAllocated());
  ASSERT_TRUE(panel->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(panel->Handle()));

  // A click on the windowless box: enter, press, click, release.
  orbit::headless::Click(50 + 30, 40 + 30);
  Application->ProcessMessages();
  EXPECT_EQ(g_log, (std::vector<std::string>{"Box enter", "Box down 20,20", "Box click", "Box up 20,20"}));

  // A drag that leaves the box keeps the box's capture (through the form's window).
  g_log.clear();
  orbit::headless::Drag(50 + 20, 40 + 20, 50 + 200, 40 + 150, 2);
  Application->ProcessMessages();
  EXPECT_EQ(g_log, (std::vector<std::string>{"Box down 10,10", "Box drag 100,75", "Box drag 190,140",
                                             "Box up 190,140"}));  // released outside: no click

  // Into the windowed panel and its own windowless child.
  g_log.clear();
  orbit::headless::Click(50 + 150 + 20, 40 + 20 + 20);
  Application->ProcessMessages();
  EXPECT_EQ(g_log, (std::vector<std::string>{"Box leave", "Inner enter", "Inner down 10,10", "Inner click",
                                             "Inner up 10,10"}));
  g_log.clear();
  orbit::headless::Click(50 + 150 + 80, 40 + 20 + 80);
  Application->ProcessMessages();
  EXPECT_EQ(g_log, (std::vector<std::string>{"Inner leave", "Panel enter", "Panel down 80,80", "Panel click",
                                             "Panel up 80,80"}));

  // The composed screen, read back from a PNG file.
  orbit::display::Image img = orbit::display::ComposeScreen();
  std::string path = ::testing::TempDir() + "/orbit_form.png";
  ASSERT_TRUE(orbit::display::SavePng(img, path));
  orbit::display::Image png;
  ASSERT_TRUE(orbit::display::LoadPng(path, &png));
  std::remove(path.c_str());
  auto rgb = [&](int x, int y) { return png.At(x, y) & 0xFFFFFF; };
  EXPECT_EQ(rgb(50 + 5, 40 + 5), 0xFF0000u);           // form
  EXPECT_EQ(rgb(50 + 30, 40 + 30), 0x0000FFu);         // windowless box
  EXPECT_EQ(rgb(50 + 150 + 80, 40 + 20 + 80), 0x00FF00u);  // windowed panel
  EXPECT_EQ(rgb(50 + 150 + 20, 40 + 20 + 20), 0xFFFF00u);  // windowless child of the panel
  EXPECT_EQ(rgb(20, 20), orbit::display::kDesktopPixel);
  form->Free();
  EXPECT_EQ(Screen->FormCount(), 0);
}

class TModalForm : public TForm {
 public:
  using TForm::TForm;
  void Dispatch(TMessage& M) override {
    if (M.Msg == WM_USER + 7) {
      SetModalResult((TModalResult)M.WParam);
      return;
    }
    TForm::Dispatch(M);
  }
};

TEST_F(FormFixture, ShowModalRunsUntilModalResultIsSet) {
  auto* main = new TForm(nullptr);
  main->SetBounds(0, 0, 200, 100);
  main->Show();
  auto* dlg = new TModalForm(nullptr);
  dlg->SetBounds(20, 20, 100, 60);
  bool mainDisabledMeanwhile = false;
  dlg->OnShow = TNotifyEvent::FromFunction(
      [](void* d, TObject*) { PostMessage(((TForm*)d)->Handle(), WM_USER + 7, mrOk, 0); }, dlg);
  dlg->OnHide = TNotifyEvent::FromFunction(
      [](void* flag, TObject*) { *(bool*)flag = !IsWindowEnabled(Screen->Forms(0)->Handle()); },
      &mainDisabledMeanwhile);
  EXPECT_EQ(dlg->ShowModal(), mrOk);
  EXPECT_TRUE(mainDisabledMeanwhile);
  EXPECT_TRUE(IsWindowEnabled(main->Handle()));
  EXPECT_FALSE(dlg->Visible());
  EXPECT_EQ(Application->ModalLevel(), 0);
  // Close on a modal form is a cancel.
  dlg->OnShow = TNotifyEvent::FromFunction([](void* d, TObject*) { ((TForm*)d)->Close(); }, dlg);
  EXPECT_EQ(dlg->ShowModal(), mrCancel);
  dlg->Free();
  main->Free();
}

TEST_F(FormFixture, AlignmentOrderMarginsAndPadding) {
  auto* host = new TFrame(nullptr);
  host->SetBounds(0, 0, 200, 100);
  host->Padding()->SetBounds(5, 5, 5, 5);
  auto* t1 = new TBox(host, host, "T1", TRect{0, 50, 10, 70}, clRed);
  auto* t2 = new TBox(host, host, "T2", TRect{0, 0, 10, 10}, clRed);
  auto* b = new TBox(host, host, "B", TRect{0, 0, 10, 15}, clRed);
  auto* l = new TBox(host, host, "L", TRect{0, 0, 30, 10}, clRed);
  auto* r = new TBox(host, host, "R", TRect{0, 0, 40, 10}, clRed);
  auto* c = new TBox(host, host, "C", TRect{0, 0, 10, 10}, clRed);
  host->DisableAlign();
  t1->SetAlign(alTop);
  t2->SetAlign(alTop);
  b->SetAlign(alBottom);
  l->Margins()->SetBounds(2, 2, 2, 2);
  l->SetAlignWithMargins(true);
  l->SetAlign(alLeft);
  r->SetAlign(alRight);
  c->SetAlign(alClient);
  host->EnableAlign();
  auto br = [](TControl* x) { return x->BoundsRect(); };
  EXPECT_EQ(br(t2), (TRect{5, 5, 195, 15}));  // the upper one first
  EXPECT_EQ(br(t1), (TRect{5, 15, 195, 35}));
  EXPECT_EQ(br(b), (TRect{5, 80, 195, 95}));
  EXPECT_EQ(br(l), (TRect{7, 37, 37, 78}));  // inside its margins
  EXPECT_EQ(br(r), (TRect{155, 35, 195, 80}));
  EXPECT_EQ(br(c), (TRect{39, 35, 155, 80}));
  // Growing the container realigns.
  host->SetBounds(0, 0, 300, 100);
  EXPECT_EQ(br(c), (TRect{39, 35, 255, 80}));
  EXPECT_EQ(br(r), (TRect{255, 35, 295, 80}));
  host->Free();
}

TEST_F(FormFixture, AnchorsFollowTheParentsSize) {
  auto* host = new TFrame(nullptr);
  host->SetBounds(0, 0, 200, 100);
  auto* right = new TBox(host, host, "Right", TRect{150, 10, 180, 30}, clRed);
  right->SetAnchors({akTop, akRight});
  auto* wide = new TBox(host, host, "Wide", TRect{10, 50, 190, 60}, clRed);
  wide->SetAnchors({akLeft, akTop, akRight});
  host->SetBounds(0, 0, 260, 100);
  EXPECT_EQ(right->BoundsRect(), (TRect{210, 10, 240, 30}));
  EXPECT_EQ(wide->BoundsRect(), (TRect{10, 50, 250, 60}));
  host->Free();
}

TEST_F(FormFixture, KeysGoThroughKeyPreviewAndTabMovesFocus) {
  auto* form = new TForm(nullptr);
  form->SetName("Form");
  form->SetBounds(0, 0, 200, 100);
  auto* a = new TPanelBox(form, form, "A", TRect{0, 0, 50, 50}, clRed);
  auto* b = new TPanelBox(form, form, "B", TRect{60, 0, 110, 50}, clRed);
  a->SetTabStop(true);
  b->SetTabStop(true);
  form->KeyPreview = true;
  form->OnKeyDown = TKeyEvent(&log, &Logger::Key);
  a->OnKeyDown = TKeyEvent(&log, &Logger::Key);
  form->SetActiveControl(a);
  form->Show();
  Application->ProcessMessages();
  EXPECT_TRUE(a->Focused());
  EXPECT_EQ(form->ActiveControl(), a);
  orbit::headless::KeyPress('Q');
  Application->ProcessMessages();
  EXPECT_EQ(g_log, (std::vector<std::string>{"Form key 81", "A key 81"}));
  orbit::headless::KeyPress(VK_TAB);
  Application->ProcessMessages();
  EXPECT_TRUE(b->Focused());
  EXPECT_EQ(form->ActiveControl(), b);
  EXPECT_EQ(Screen->ActiveControl(), b);
  form->Free();
}

TEST_F(FormFixture, TimerTicksOnTheVirtualClock) {
  orbit::SetVirtualClock(true);
  auto* t = new TTimer(nullptr);
  t->SetName("Timer");
  t->SetInterval(50);
  t->SetOnTimer(TNotifyEvent(&log, &Logger::Tick));
  orbit::AdvanceClock(49);
  Application->ProcessMessages();
  EXPECT_TRUE(g_log.empty());
  orbit::AdvanceClock(1);
  Application->ProcessMessages();
  orbit::AdvanceClock(50);
  Application->ProcessMessages();
  EXPECT_EQ(g_log, (std::vector<std::string>{"Timer tick", "Timer tick"}));
  t->SetEnabled(false);
  orbit::AdvanceClock(500);
  Application->ProcessMessages();
  EXPECT_EQ(g_log.size(), 2u);
  t->Free();
  orbit::SetVirtualClock(false);
}
}  // namespace

namespace {
TEST_F(FormFixture, LayoutBuiltInCodeAlignsOnceLoaded) {
  auto* host = new TFrame(nullptr);
  host->BeginLoading();
  host->SetBounds(0, 0, 200, 100);
  auto* top = new TBox(host, host, "Top", TRect{0, 0, 10, 20}, clRed);
  top->BeginLoading();
  top->SetAlign(alTop);
  auto* client = new TBox(host, host, "Client", TRect{0, 0, 10, 10}, clRed);
  client->BeginLoading();
  client->SetAlign(alClient);
  EXPECT_EQ(top->BoundsRect(), (TRect{0, 0, 10, 20}));  // not aligned while loading
  host->EndLoading();
  EXPECT_EQ(top->BoundsRect(), (TRect{0, 0, 200, 20}));
  EXPECT_EQ(client->BoundsRect(), (TRect{0, 20, 200, 100}));
  EXPECT_FALSE(client->ComponentState().Contains(csLoading));
  host->Free();
}

TEST_F(FormFixture, ParentsHearOfMouseEnterAndLeave) {
  auto* form = new TForm(nullptr);
  form->SetName("Form");
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 200, 100);
  auto* box = new TBox(form, form, "Box", TRect{10, 10, 50, 50}, clBlue);
  std::vector<std::pair<UINT, LPARAM>> seen;
  struct Spy {
    std::vector<std::pair<UINT, LPARAM>>* seen;
    TWndMethod old;
    void Proc(TMessage& M) {
      if (M.Msg == CM_MOUSEENTER || M.Msg == CM_MOUSELEAVE) seen->push_back({M.Msg, M.LParam});
      old(M);
    }
  } spy{&seen, form->WindowProc};
  form->WindowProc = TWndMethod(&spy, &Spy::Proc);
  form->Show();
  Application->ProcessMessages();
  orbit::headless::MouseMove(20, 20);
  Application->ProcessMessages();
  orbit::headless::MouseMove(100, 80);
  Application->ProcessMessages();
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[0], (std::pair<UINT, LPARAM>{CM_MOUSEENTER, (LPARAM)box}));
  EXPECT_EQ(seen[1], (std::pair<UINT, LPARAM>{CM_MOUSELEAVE, (LPARAM)box}));
  form->WindowProc = spy.old;
  form->Free();
}
}  // namespace
