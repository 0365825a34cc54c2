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
// Shared by every Logger and emptied in SetUp. Tests also clear it between steps, so each
// comparison covers one action.
std::vector<std::string> g_log;

// Gives "?" for a null object as well as for one that is not a component, because the cast yields
// null in both cases.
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
    // Moves without the left button leave no entry, so plain hovering does not disturb the
    // expected logs.
    if (sh.Contains(ssLeft)) g_log.push_back(NameOf(s) + " drag " + std::to_string(x) + "," + std::to_string(y));
  }
  void Click(TObject* s) { g_log.push_back(NameOf(s) + " click"); }
  void Enter(TObject* s) { g_log.push_back(NameOf(s) + " enter"); }
  void Leave(TObject* s) { g_log.push_back(NameOf(s) + " leave"); }
  void Key(TObject* s, Word& k, TShiftState) { g_log.push_back(NameOf(s) + " key " + std::to_string(k)); }
  void Tick(TObject* s) { g_log.push_back(NameOf(s) + " tick"); }
  // Covers the mouse events only; tests attach the key and timer handlers themselves.
  void Hook(TControl* c) {
    c->OnMouseDown = TMouseEvent(this, &Logger::Down);
    c->OnMouseUp = TMouseEvent(this, &Logger::Up);
    c->OnMouseMove = TMouseMoveEvent(this, &Logger::Move);
    c->OnClick = TNotifyEvent(this, &Logger::Click);
    c->OnMouseEnter = TNotifyEvent(this, &Logger::Enter);
    c->OnMouseLeave = TNotifyEvent(this, &Logger::Leave);
  }
};

// A windowless control that fills itself with one colour. The parent is set last, so the name,
// colour and bounds are in place when the control joins it.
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
    // The fill starts at 0,0 because the canvas uses the control's own coordinates, whatever its
    // position in the parent.
    Canvas()->FillRect(TRect{0, 0, Width(), Height()});
  }
  TColor FillColor;
};

// The windowed counterpart of TBox. It has no Paint of its own; its colour is that of the control
// itself.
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
    // One monitor of 400 by 300 with the bottom 20 rows outside its work area. It is set for each
    // test, so a test may replace the monitors without restoring them.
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
  // The form itself is not hooked, so the log holds the events of these three controls alone.
  for (TControl* c : std::vector<TControl*>{box, panel, inner}) log.Hook(c);
  form->Show();
  Application->ProcessMessages();
  ASSERT_TRUE(form->HandleAllocated());
  ASSERT_TRUE(panel->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(panel->Handle()));

  // A click on the windowless box: enter, press, click, release.
  orbit::headless::Click(50 + 30, 40 + 30);
  Application->ProcessMessages();
  // Screen point 80,70 less the form's 50,40 and the box's 10,10 gives 20,20. The click is logged
  // before the release.
  EXPECT_EQ(g_log, (std::vector<std::string>{"Box enter", "Box down 20,20", "Box click", "Box up 20,20"}));

  // A drag that leaves the box keeps the box's capture (through the form's window).
  g_log.clear();
  // Two steps from 70,60 to 250,190 pass through 160,125. Less the box's screen origin of 60,50
  // that is 100,75, then 190,140, both outside the 80 by 60 box, so only its capture can bring
  // them there.
  orbit::headless::Drag(50 + 20, 40 + 20, 50 + 200, 40 + 150, 2);
  Application->ProcessMessages();
  EXPECT_EQ(g_log, (std::vector<std::string>{"Box down 10,10", "Box drag 100,75", "Box drag 190,140",
                                             "Box up 190,140"}));  // released outside: no click

  // Into the windowed panel and its own windowless child.
  g_log.clear();
  orbit::headless::Click(50 + 150 + 20, 40 + 20 + 20);
  Application->ProcessMessages();
  // The box's leave is logged here and not during the drag, so hover changes with this click's own
  // move. The inner box starts at 210,70 on screen, which makes 220,80 its point 10,10.
  EXPECT_EQ(g_log, (std::vector<std::string>{"Box leave", "Inner enter", "Inner down 10,10", "Inner click",
                                             "Inner up 10,10"}));
  g_log.clear();
  // Point 80,80 of the panel lies beyond the inner box, which ends at 40, so the panel takes the
  // click itself.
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
  // The mask drops the alpha byte. Pixels hold red in the high byte while a TColor holds it in the
  // low one, so clRed reads back as 0xFF0000.
  auto rgb = [&](int x, int y) { return png.At(x, y) & 0xFFFFFF; };
  EXPECT_EQ(rgb(50 + 5, 40 + 5), 0xFF0000u);           // form
  EXPECT_EQ(rgb(50 + 30, 40 + 30), 0x0000FFu);         // windowless box
  EXPECT_EQ(rgb(50 + 150 + 80, 40 + 20 + 80), 0x00FF00u);  // windowed panel
  EXPECT_EQ(rgb(50 + 150 + 20, 40 + 20 + 20), 0xFFFF00u);  // windowless child of the panel
  EXPECT_EQ(rgb(20, 20), orbit::display::kDesktopPixel);
  // The box, the panel and the inner box are owned by the form and go with it.
  form->Free();
  EXPECT_EQ(Screen->FormCount(), 0);
}

// Lets a test act from inside the modal loop by posting a message: WM_USER + 7 sets the modal
// result from WParam, and WM_USER + 8 throws out of the dispatch.
class TModalForm : public TForm {
 public:
  using TForm::TForm;
  void Dispatch(TMessage& M) override {
    if (M.Msg == WM_USER + 7) {
      SetModalResult((TModalResult)M.WParam);
      return;
    }
    if (M.Msg == WM_USER + 8) throw EInvalidOperation("handler failed");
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
  // Posted rather than sent, so the result is set by a message handled after OnShow has returned,
  // not in the middle of showing.
  dlg->OnShow = TNotifyEvent::FromFunction(
      [](void* d, TObject*) { PostMessage(((TForm*)d)->Handle(), WM_USER + 7, mrOk, 0); }, dlg);
  // Samples the main form, created first and so Forms(0), at the moment the dialog hides. It must
  // still be disabled then and enabled by the time ShowModal returns.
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
  // The earlier mrOk must not carry over into this second run of the same form.
  EXPECT_EQ(dlg->ShowModal(), mrCancel);
  dlg->Free();
  main->Free();
}

TEST_F(FormFixture, ShowModalEndsItsModalStateWhenAHandlerThrows) {
  auto* main = new TForm(nullptr);
  main->SetBounds(0, 0, 200, 100);
  main->Show();
  auto* dlg = new TModalForm(nullptr);
  dlg->SetBounds(20, 20, 100, 60);
  dlg->OnShow = TNotifyEvent::FromFunction(
      [](void* d, TObject*) { PostMessage(((TForm*)d)->Handle(), WM_USER + 8, 0, 0); }, dlg);
  // The exception reaches the caller, and the checks below require the modal state to be undone on
  // that path too: the main form enabled, the flag cleared, the dialog hidden and the level back
  // at 0.
  EXPECT_THROW(dlg->ShowModal(), EInvalidOperation);
  EXPECT_TRUE(IsWindowEnabled(main->Handle()));
  EXPECT_FALSE(dlg->FormState.Contains(fsModal));
  EXPECT_FALSE(dlg->Visible());
  EXPECT_EQ(Application->ModalLevel(), 0);
  // The form can be shown modally again.
  dlg->OnShow = TNotifyEvent::FromFunction(
      [](void* d, TObject*) { PostMessage(((TForm*)d)->Handle(), WM_USER + 7, mrOk, 0); }, dlg);
  // A second run would fail if the thrown one had left the form marked as modal.
  EXPECT_EQ(dlg->ShowModal(), mrOk);
  dlg->Free();
  main->Free();
}

TEST_F(FormFixture, ModalFormClosedWithCaFreeIsFreedAfterShowModalReturns) {
  struct Watch : TComponent {
    using TComponent::TComponent;
    bool gone = false;
    void Notification(TComponent* C, TOperation Op) override {
      TComponent::Notification(C, Op);
      // The watch is registered with the dialog alone, so a removal notice means that the dialog
      // is being destroyed.
      if (Op == opRemove) gone = true;
    }
  } watch(nullptr);
  auto* dlg = new TModalForm(nullptr);
  dlg->SetBounds(20, 20, 100, 60);
  dlg->FreeNotification(&watch);
  dlg->OnShow = TNotifyEvent::FromFunction(
      [](void* d, TObject*) { PostMessage(((TForm*)d)->Handle(), WM_USER + 7, mrOk, 0); }, dlg);
  // The close action makes the form free itself, so the test does not call Free on it.
  dlg->OnClose = TCloseEvent::FromFunction([](void*, TObject*, TCloseAction& A) { A = caFree; }, nullptr);
  EXPECT_EQ(dlg->ShowModal(), mrOk);
  EXPECT_FALSE(watch.gone);  // still there for the caller
  // The release waits for the message queue, which lets a caller read the form's fields after
  // ShowModal returns.
  Application->ProcessMessages();
  EXPECT_TRUE(watch.gone);
}

TEST_F(FormFixture, FreeingTheFocusedControlClearsTheActiveControls) {
  auto* form = new TForm(nullptr);
  form->SetBounds(0, 0, 300, 200);
  auto* panel = new TPanelBox(form, form, "Panel", TRect{10, 10, 200, 150}, clLime);
  auto* inner = new TPanelBox(form, panel, "Inner", TRect{10, 10, 60, 60}, clYellow);
  form->Show();
  Application->ProcessMessages();
  // Focus goes two levels down, so freeing the panel has to clear a control that is not its direct
  // target.
  inner->SetFocus();
  Application->ProcessMessages();
  ASSERT_EQ(Screen->ActiveControl(), inner);
  ASSERT_EQ(form->ActiveControl(), inner);
  // The focused control goes with its parent.
  panel->Free();
  // The screen and the form each keep a pointer to the focused control, and either would dangle if
  // it were not cleared.
  EXPECT_EQ(Screen->ActiveControl(), nullptr);
  EXPECT_EQ(form->ActiveControl(), nullptr);
  form->Free();
}

TEST_F(FormFixture, ControlInAWindowOfAnotherModuleSurvivesThatWindowsDestruction) {
  WNDCLASS wc{};
  // The host is a bare window with the default procedure, so no control code of its own takes part
  // when it is destroyed.
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "ForeignHost";
  RegisterClass(&wc);
  HWND host = CreateWindowEx(0, "ForeignHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                             nullptr);
  // Without an owner or a parent control, the editor belongs to the test and must outlive the
  // window it is placed in.
  auto* editor = new TPanelBox(nullptr, nullptr, "Editor", TRect{0, 0, 200, 150}, clLime);
  auto* inner = new TPanelBox(editor, editor, "Inner", TRect{10, 10, 60, 60}, clYellow);
  auto* box = new TBox(editor, editor, "Box", TRect{70, 10, 90, 30}, clBlue);
  EXPECT_EQ(box->Parent(), editor);
  editor->SetParentWindow(host);
  Application->ProcessMessages();
  ASSERT_TRUE(editor->HandleAllocated());
  ASSERT_TRUE(inner->HandleAllocated());
  EXPECT_EQ(GetParent(editor->Handle()), host);
  // Focus and the mouse are both put inside the editor, so the destruction has to deal with those
  // as well as with the window handles.
  inner->SetFocus();
  orbit::headless::MouseMove(80, 20);  // the mouse over the windowless box
  Application->ProcessMessages();
  // The host takes its window away with ours inside it.
  DestroyWindow(host);
  // The handles are gone but the control objects are not; they are still freed below.
  EXPECT_FALSE(editor->HandleAllocated());
  EXPECT_FALSE(inner->HandleAllocated());
  EXPECT_EQ(GetFocus(), nullptr);
  // Moves over the place where the box was, which would bring out a hover record still tied to the
  // destroyed window.
  orbit::headless::MouseMove(85, 25);
  Application->ProcessMessages();
  editor->Free();
  // A window class can be unregistered only after its windows are destroyed, so this follows
  // DestroyWindow.
  UnregisterClass("ForeignHost", nullptr);
}

TEST_F(FormFixture, AlignmentOrderMarginsAndPadding) {
  auto* host = new TFrame(nullptr);
  host->SetBounds(0, 0, 200, 100);
  // Padding of 5 reduces the 200 by 100 area to 5,5 to 195,95 before any child is placed.
  host->Padding()->SetBounds(5, 5, 5, 5);
  auto* t1 = new TBox(host, host, "T1", TRect{0, 50, 10, 70}, clRed);
  auto* t2 = new TBox(host, host, "T2", TRect{0, 0, 10, 10}, clRed);
  auto* b = new TBox(host, host, "B", TRect{0, 0, 10, 15}, clRed);
  auto* l = new TBox(host, host, "L", TRect{0, 0, 30, 10}, clRed);
  auto* r = new TBox(host, host, "R", TRect{0, 0, 40, 10}, clRed);
  auto* c = new TBox(host, host, "C", TRect{0, 0, 10, 10}, clRed);
  // Holds the layout back until every alignment is set, so the starting tops of 50 and 0 are still
  // there to decide which of T1 and T2 comes first.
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
  // After the top and bottom boxes the rows 35 to 80 remain. The margin of 2 puts the left box at
  // 7,37, and its width of 30 ends at 37.
  EXPECT_EQ(br(l), (TRect{7, 37, 37, 78}));  // inside its margins
  EXPECT_EQ(br(r), (TRect{155, 35, 195, 80}));
  // The client box begins at 39, the left box's edge of 37 plus its margin, and ends where the
  // right box starts.
  EXPECT_EQ(br(c), (TRect{39, 35, 155, 80}));
  // Growing the container realigns.
  host->SetBounds(0, 0, 300, 100);
  // The 100 extra columns all go to the client box; the right box keeps its width of 40 and moves
  // along.
  EXPECT_EQ(br(c), (TRect{39, 35, 255, 80}));
  EXPECT_EQ(br(r), (TRect{255, 35, 295, 80}));
  host->Free();
}

TEST_F(FormFixture, AnchorsFollowTheParentsSize) {
  auto* host = new TFrame(nullptr);
  host->SetBounds(0, 0, 200, 100);
  auto* right = new TBox(host, host, "Right", TRect{150, 10, 180, 30}, clRed);
  // Anchored right but not left, so the box keeps its width and moves with the right edge: 60 more
  // columns take it from 150 to 210.
  right->SetAnchors({akTop, akRight});
  auto* wide = new TBox(host, host, "Wide", TRect{10, 50, 190, 60}, clRed);
  // Anchored on both sides, so the box stretches instead: its left stays at 10 and its right goes
  // from 190 to 250.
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
  // The form sees each key before the focused control does, which gives the order of the two
  // entries below.
  form->KeyPreview = true;
  form->OnKeyDown = TKeyEvent(&log, &Logger::Key);
  a->OnKeyDown = TKeyEvent(&log, &Logger::Key);
  // Chosen before the form is shown; the focus must land on it once the window exists.
  form->SetActiveControl(a);
  form->Show();
  Application->ProcessMessages();
  EXPECT_TRUE(a->Focused());
  EXPECT_EQ(form->ActiveControl(), a);
  orbit::headless::KeyPress('Q');
  Application->ProcessMessages();
  // The code for Q is 81. Neither handler changes the key, so it goes on from the form to A.
  EXPECT_EQ(g_log, (std::vector<std::string>{"Form key 81", "A key 81"}));
  orbit::headless::KeyPress(VK_TAB);
  Application->ProcessMessages();
  EXPECT_TRUE(b->Focused());
  EXPECT_EQ(form->ActiveControl(), b);
  // The form and the screen each track the active control, and both must follow the Tab.
  EXPECT_EQ(Screen->ActiveControl(), b);
  form->Free();
}

TEST_F(FormFixture, TimerTicksOnTheVirtualClock) {
  // Time now moves only through AdvanceClock, so the tick counts do not depend on how fast the
  // test runs.
  orbit::SetVirtualClock(true);
  auto* t = new TTimer(nullptr);
  t->SetName("Timer");
  t->SetInterval(50);
  t->SetOnTimer(TNotifyEvent(&log, &Logger::Tick));
  orbit::AdvanceClock(49);
  // Ticks are delivered by handling messages, so each advance is followed by this call. At 49 of
  // 50 milliseconds nothing is due.
  Application->ProcessMessages();
  EXPECT_TRUE(g_log.empty());
  orbit::AdvanceClock(1);
  Application->ProcessMessages();
  orbit::AdvanceClock(50);
  Application->ProcessMessages();
  EXPECT_EQ(g_log, (std::vector<std::string>{"Timer tick", "Timer tick"}));
  t->SetEnabled(false);
  // Ten more intervals pass, and the disabled timer must add nothing to the two ticks.
  orbit::AdvanceClock(500);
  Application->ProcessMessages();
  EXPECT_EQ(g_log.size(), 2u);
  t->Free();
  // The clock setting is shared, so it is put back for the tests that follow.
  orbit::SetVirtualClock(false);
}
}  // namespace

namespace {
TEST_F(FormFixture, LayoutBuiltInCodeAlignsOnceLoaded) {
  auto* host = new TFrame(nullptr);
  // While loading, the host leaves its children at the bounds they were given, so the order of the
  // calls below does not matter to the layout.
  host->BeginLoading();
  host->SetBounds(0, 0, 200, 100);
  auto* top = new TBox(host, host, "Top", TRect{0, 0, 10, 20}, clRed);
  top->BeginLoading();
  top->SetAlign(alTop);
  auto* client = new TBox(host, host, "Client", TRect{0, 0, 10, 10}, clRed);
  client->BeginLoading();
  client->SetAlign(alClient);
  EXPECT_EQ(top->BoundsRect(), (TRect{0, 0, 10, 20}));  // not aligned while loading
  // Ending the host's load runs the held-back alignment: Top takes rows 0 to 20 and Client the
  // rest. The children are never ended by hand, yet Client no longer has csLoading afterwards.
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
  // Stands in for the form's window procedure: it notes the enter and leave messages, then passes
  // every message on, so the form still works as usual.
  struct Spy {
    std::vector<std::pair<UINT, LPARAM>>* seen;
    TWndMethod old;
    void Proc(TMessage& M) {
      if (M.Msg == CM_MOUSEENTER || M.Msg == CM_MOUSELEAVE) seen->push_back({M.Msg, M.LParam});
      old(M);
    }
  } spy{&seen, form->WindowProc};
  // The old procedure was saved when the spy was built. Saved after this line it would be the
  // spy's own, and the spy would call itself without end.
  form->WindowProc = TWndMethod(&spy, &Spy::Proc);
  form->Show();
  Application->ProcessMessages();
  orbit::headless::MouseMove(20, 20);
  Application->ProcessMessages();
  orbit::headless::MouseMove(100, 80);
  Application->ProcessMessages();
  // Later entries are allowed; only the first two are compared, and their LParam names the child
  // concerned.
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[0], (std::pair<UINT, LPARAM>{CM_MOUSEENTER, (LPARAM)box}));
  EXPECT_EQ(seen[1], (std::pair<UINT, LPARAM>{CM_MOUSELEAVE, (LPARAM)box}));
  // Put back first, so that freeing the form no longer runs through the spy.
  form->WindowProc = spy.old;
  form->Free();
}
}  // namespace

namespace {
TEST_F(FormFixture, BringToFrontRestacksWindowedAndWindowlessChildren) {
  auto* form = new TForm(nullptr);
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 200, 100);
  auto* a = new TPanelBox(form, form, "A", TRect{10, 10, 60, 60}, clRed);
  auto* b = new TPanelBox(form, form, "B", TRect{30, 30, 80, 80}, clBlue);
  auto* g1 = new TBox(form, form, "G1", TRect{100, 10, 150, 60}, clRed);
  auto* g2 = new TBox(form, form, "G2", TRect{120, 30, 170, 80}, clBlue);
  for (TControl* c : std::vector<TControl*>{a, b, g1, g2}) log.Hook(c);
  form->Show();
  Application->ProcessMessages();
  // Returns the first click entry, or an empty string if no hooked control was clicked, so each
  // check names the control that was on top.
  auto clickAt = [&](int x, int y) {
    g_log.clear();
    orbit::headless::Click(x, y);
    Application->ProcessMessages();
    for (auto& s : g_log)
      if (s.find(" click") != std::string::npos) return s;
    return std::string();
  };
  // Both points lie where two controls overlap: 40,40 is inside A and B, and 130,40 inside G1 and
  // G2.
  EXPECT_EQ(clickAt(40, 40), "B click");  // created later: on top
  EXPECT_EQ(clickAt(130, 40), "G2 click");
  a->BringToFront();
  g1->BringToFront();
  // GW_CHILD gives the topmost child window, so the system's stacking has to agree with the
  // control list.
  EXPECT_EQ(GetWindow(form->Handle(), GW_CHILD), a->Handle());
  EXPECT_EQ(clickAt(40, 40), "A click");
  EXPECT_EQ(clickAt(130, 40), "G1 click");
  b->SendToBack();
  // The list now reads G2, G1, B, A. Raising G1 puts it after G2 within the windowless part and
  // does not move it past the windowed panels.
  EXPECT_EQ(form->Controls(0), g2);  // windowless first, then windowed, lowest first
  EXPECT_EQ(form->Controls(2), b);
  form->Free();
}
}  // namespace

namespace {
TEST_F(FormFixture, ScreenMonitorsWorkAreasAndDpi) {
  orbit::SetMonitors({orbit::MonitorConfig{RECT{0, 0, 400, 300}, RECT{0, 0, 400, 280}, 96},
                      orbit::MonitorConfig{RECT{400, -100, 1000, 300}, RECT{420, -100, 1000, 300}, 144}});
  EXPECT_EQ(Screen->MonitorCount(), 2);
  EXPECT_TRUE(Screen->Monitors(0)->Primary());
  EXPECT_FALSE(Screen->Monitors(1)->Primary());
  EXPECT_EQ(Screen->MonitorFromPoint(TPoint{500, 0}), Screen->Monitors(1));
  EXPECT_EQ(Screen->MonitorFromPoint(TPoint{-50, 10}), Screen->Monitors(0));  // nearest
  // The second monitor starts above the first, at -100, so negative coordinates must survive in
  // its rectangles.
  EXPECT_EQ(Screen->Monitors(1)->WorkareaRect(), (TRect{420, -100, 1000, 300}));
  EXPECT_EQ(Screen->Monitors(1)->PixelsPerInch(), 144);
  // The screen's own work area and resolution are those of the primary monitor, while its desktop
  // rectangle spans both: 0,-100 to 1000,300.
  EXPECT_EQ(Screen->WorkAreaRect(), (TRect{0, 0, 400, 280}));
  EXPECT_EQ(Screen->DesktopRect(), (TRect{0, -100, 1000, 300}));
  EXPECT_EQ(Screen->PixelsPerInch(), 96);
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
}

TEST_F(FormFixture, ScaleByScalesChildrenAndFonts) {
  auto* host = new TFrame(nullptr);
  host->SetBounds(0, 0, 100, 50);
  auto* a = new TBox(host, host, "A", TRect{10, 5, 31, 16}, clRed);
  // A keeps a font of its own, so it must be scaled by itself; B goes on using its parent's.
  a->SetParentFont(false);
  a->Font()->SetHeight(-11);
  auto* b = new TBox(host, host, "B", TRect{40, 5, 50, 15}, clRed);
  host->ScaleBy(3, 2);
  EXPECT_EQ(host->BoundsRect(), (TRect{0, 0, 150, 75}));
  // Scaling the edges and not the size matters here: the height becomes 24 - 8 = 16, where 11 *
  // 1.5 = 16.5 would round to 17.
  EXPECT_EQ(a->BoundsRect(), (TRect{15, 8, 47, 24}));  // edges scaled and rounded: 10*1.5, 5*1.5=7.5->8, 31*1.5=46.5->47
  EXPECT_EQ(a->Font()->Height(), -17);                  // -16.5 rounds away from zero
  EXPECT_EQ(b->Font()->Height(), host->Font()->Height());  // follows the parent's font
  host->Free();
}

struct AppSpy {
  int idles = 0;
  std::vector<UINT> seen;
  void Idle(TObject*, bool& Done) {
    ++idles;
    Done = false;  // nothing to wait for in a test
  }
  void Message(MSG& M, bool& Handled) {
    if (M.message == WM_USER + 9) {
      seen.push_back(M.message);
      // Marks the message as dealt with; other messages are left alone and take their normal way.
      Handled = true;
    }
  }
};

TEST_F(FormFixture, ApplicationLoopIdleAndMessageHooks) {
  AppSpy spy;
  Application->OnIdle = TIdleEvent(&spy, &AppSpy::Idle);
  Application->OnMessage = TMessageEvent(&spy, &AppSpy::Message);
  // Posted to the thread and not to a window, so no window procedure receives it and the
  // application's hook is where it shows up.
  PostThreadMessage(GetCurrentThreadId(), WM_USER + 9, 0, 0);
  Application->HandleMessage();  // the posted message
  EXPECT_EQ(spy.seen, (std::vector<UINT>{WM_USER + 9}));
  // A call that finds a message handles it and does not go idle.
  EXPECT_EQ(spy.idles, 0);
  Application->HandleMessage();  // nothing left: idle
  EXPECT_EQ(spy.idles, 1);
  // The application outlives this test while the spy is a local, so both events are cleared before
  // it goes.
  Application->OnIdle.Clear();
  Application->OnMessage.Clear();
  // The application window can be a host's window.
  HWND own = Application->Handle();
  EXPECT_TRUE(IsWindow(own));
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "HostAppWnd";
  RegisterClass(&wc);
  HWND host = CreateWindowEx(0, "HostAppWnd", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  Application->SetHandle(host);
  // Taking a host's window destroys the one the application had made for itself.
  EXPECT_FALSE(IsWindow(own));
  EXPECT_EQ(Application->Handle(), host);
  auto* f = new TForm(nullptr);
  EXPECT_EQ(GetWindow(f->Handle(), GW_OWNER), host);  // no main form: forms are owned by it
  f->Free();
  // The application lets go of the host's window before that window is destroyed, so it does not
  // keep a dead handle.
  Application->SetHandle(nullptr);
  DestroyWindow(host);
}
}  // namespace

// The application shows a control's own hint, else that of its nearest
// parent with one.
TEST(ApplicationHints, AControlWithoutAHintShowsItsParentsHint) {
  TWinControl outer(nullptr);
  TWinControl middle(nullptr);
  TWinControl leaf(nullptr);
  middle.SetParent(&outer);
  leaf.SetParent(&middle);
  outer.SetHint("Strip|Current axis");
  // The search climbs two levels, past the middle control, which has no hint either. The text
  // comes back whole, with both parts around the bar.
  EXPECT_EQ(GetHint(&leaf), "Strip|Current axis");
  EXPECT_EQ(GetHint(&middle), "Strip|Current axis");
  leaf.SetHint("|Tab");
  // Nothing stands before the bar, but the hint as a whole is not empty, so the search stops at
  // the leaf.
  EXPECT_EQ(GetHint(&leaf), "|Tab");
  outer.SetHint("");
  // With the outer hint gone no parent has one, and the result is empty; a null control gives the
  // same.
  EXPECT_EQ(GetHint(&middle), "");
  EXPECT_EQ(GetHint(nullptr), "");
  // Both controls are taken out of their parents while all three still exist.
  leaf.SetParent(nullptr);
  middle.SetParent(nullptr);
}
