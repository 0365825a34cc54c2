// The host-facing base: construction, dispatcher, hints and progress,
// editor bookkeeping, host menus and destruction.
#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>
#include "foundation/AllTools.h"
#include "plugin/VP_Extra.h"
#include "plugin/VP_PlugBase.h"
#include "vcl/Controls.h"
#include "vcl/Forms.h"
#include "support/FakeHost.h"
#include "ui/ACMFormatChooser.h"
#include "ui/QuickPopup.h"
#include "win/WinMessages.h"

namespace {
// Releases an instance through DestroyInstance, the call a host makes, and not through delete.
// Since locals go in reverse order, a test declares its FakeHost before the PlugPtr, so that the
// host still exists while the instance shuts down.
struct PlugDeleter {
  void operator()(TVantelPlugBase* p) const { p->DestroyInstance(); }
};
using PlugPtr = std::unique_ptr<TVantelPlugBase, PlugDeleter>;

// The base constructor gets no info record, so PlugInfo is set by hand here, after the constructor
// has already made its requests to the host. CreatePlugInstance is not involved in these tests.
PlugPtr MakePlug(FakeHost& h, int32_t tag = 1) {
  PlugPtr p(new TVantelPlugBase(tag, &h));
  p->PlugInfo = &VantelPlugInfo;
  return p;
}

// Picks the texts sent with request 22 out of the call log, in call order. Hints that went through
// the host's separate hint call are left out.
std::vector<std::string> HostTexts(const FakeHost& h) {
  std::vector<std::string> out;
  for (const FakeCall& c : h.Calls)
    if (c.Op == "request" && c.Id == 22) out.push_back(c.Text);
  return out;
}
}  // namespace

TEST(PlugBase, ConstructionAsksTheHostInOrder) {
  FakeHost h;
  PlugPtr p = MakePlug(h, 5);
  // The ids are compared as a sequence, so a reordered, added or dropped request in the
  // constructor fails here.
  EXPECT_EQ(h.RequestIds(), (std::vector<int32_t>{13, 46, 71, 29}));
  for (const FakeCall& c : h.Calls) {
    EXPECT_EQ(c.Tag, 5);
    EXPECT_EQ(c.Index, 0);
    EXPECT_EQ(c.Value, 0);
  }
  EXPECT_EQ(p->Host, &h);
  EXPECT_EQ(PlugHelper->MainWindow, h.MainWnd);
  ASSERT_NE(p->PathManager, nullptr);
  EXPECT_EQ(p->PathManager->Pointer, &h.PathManagerData);
  ASSERT_NE(p->Renderer, nullptr);
  EXPECT_EQ(p->Renderer->SampleRate, 44100);
  EXPECT_EQ(p->KeepTimerWhenHidden, 0);
  EXPECT_EQ(p->SideInputs->Kind, 0);
  EXPECT_EQ(p->SideInputs->HostId, 72);
  EXPECT_EQ(p->SideOutputs->HostId, 73);
  EXPECT_TRUE(p->SideInputs->Entries.empty());
  // Kind 0 and 1 ask the host under ids 72 and 73. A kind beyond these has no host id and gets -1.
  EXPECT_EQ(TRegisteredSideIOList(p.get(), 2).HostId, -1);
}

TEST(PlugBase, KeepsACopyOfTheHostText) {
  FakeHost h;
  PlugPtr p = MakePlug(h);
  // The host's buffer is overwritten after construction. An instance that had kept the pointer
  // would now read "changed".
  std::strcpy(h.HostText, "changed");
  EXPECT_EQ(p->HostText, "fake host");
}

TEST(PlugBase, InstancesAreListedInCreationOrder) {
  FakeHost h;
  // Counts are taken relative to this value, so the test does not depend on the list being empty
  // at the start.
  int before = PlugHelper->Instances->Count;
  PlugPtr a = MakePlug(h), b = MakePlug(h);
  EXPECT_EQ(PlugHelper->Instances->Count, before + 2);
  EXPECT_LT(PlugHelper->Instances->IndexOf(a.get()), PlugHelper->Instances->IndexOf(b.get()));
  // Kept as an address to search for. After the reset the object is gone, so raw may be compared
  // but not dereferenced.
  TVantelPlugBase* raw = a.get();
  a.reset();
  EXPECT_EQ(PlugHelper->Instances->IndexOf(raw), -1);
  EXPECT_EQ(PlugHelper->Instances->Count, before + 1);
}

TEST(PlugBase, UnknownDispatchIdsAnswerZeroAndCallNothing) {
  FakeHost h;
  PlugPtr p = MakePlug(h);
  h.Calls.clear();
  // Id 23 does have a handler: the navigation test further down gets 1 from it while a menu is
  // open. With no menu open it answers 0 like the rest.
  for (int32_t id : {-1, 1, 2, 3, 4, 6, 23, 33, 59, 100, 0x7FFFFFFF}) EXPECT_EQ(p->HostDispatch(id, 3, 4), 0);
  EXPECT_TRUE(h.Calls.empty());
  EXPECT_EQ(p->HandleEvent(7, 1, 2), 0);
}

TEST(PlugBase, ControllerOperationsOfTheBaseDoNothing) {
  FakeHost h;
  PlugPtr p = MakePlug(h);
  h.Calls.clear();
  EXPECT_EQ(p->ProcessParameter(0, 1234, 1), 1234);
  char buf[kPlugNameBufferSize];
  // The fill pattern shows up a write of even one byte, including a lone terminator that an empty
  // name would leave.
  std::memset(buf, 0x5A, sizeof buf);
  for (int32_t kind : {0, 1, 7}) p->GetItemName(kind, 0, 0, buf);
  for (char c : buf) ASSERT_EQ(c, 0x5A);
  p->Tick();
  p->StoreState(nullptr, 1);
  EXPECT_TRUE(h.Calls.empty());
}

TEST(PlugBase, SnapshotWithoutEditorWindowLeavesTheRecord) {
  FakeHost h;
  PlugPtr p = MakePlug(h);
  // Room for 2 x 2 pixels of 3 bytes. The 77 in the record is a marker: the dispatcher has to
  // leave the host's own field as it was.
  uint8_t px[12] = {};
  TVantelBitmap bmp = {px, 2, 2, 77, 0, 0};
  EXPECT_EQ(p->HostDispatch(35, 0, reinterpret_cast<intptr_t>(&bmp)), 0);
  EXPECT_EQ(bmp.OutWidth, 0);
  EXPECT_EQ(bmp.OutHeight, 0);
  EXPECT_EQ(bmp.HostReserved, 77);
}

TEST(PlugBase, HintsGoToTheHost) {
  FakeHost h;
  PlugPtr p = MakePlug(h, 3);
  h.Calls.clear();
  p->ShowHint("Grün");
  p->SendHostHintText("bar text");
  // Two different routes are checked: ShowHint uses the host's hint call, SendHostHintText uses
  // request 22 with the text as its value. The size is asserted first because the lines below
  // index the log.
  ASSERT_EQ(h.Calls.size(), 2u);
  EXPECT_EQ(h.Calls[0].Op, "hint");
  EXPECT_EQ(h.Calls[0].Tag, 3);
  EXPECT_EQ(h.Calls[0].Text, "Grün");
  EXPECT_EQ(h.Calls[1].Id, 22);
  EXPECT_EQ(h.Calls[1].Index, 0);
  EXPECT_EQ(h.Calls[1].Text, "bar text");
}

TEST(PlugBase, ParamValueHintIsAPercentage) {
  FakeHost h;
  PlugPtr p = MakePlug(h);
  h.Calls.clear();
  // The text is value / maximum as a percentage: 32768 / 65536 gives 0.5 and so "50%".
  p->ShowParamValueHint(32768, 65536);
  p->ShowParamValueHint(512, 4096);  // 12.5 % rounds to even
  p->ShowParamValueHint(4096, 4096);
  ASSERT_EQ(h.Calls.size(), 3u);
  EXPECT_EQ(h.Calls[0].Text, "50%");
  EXPECT_EQ(h.Calls[1].Text, "12%");
  EXPECT_EQ(h.Calls[2].Text, "100%");
}

TEST(PlugBase, PercentToText) {
  // The input is a fraction, not a percentage, and is not limited to 0..1: 123.456 becomes 12345.6
  // and rounds to "12346%". The tie at 12.5 goes to the even 12.
  struct { double x; const char* text; } cases[] = {
      {0.125, "12%"}, {1.0, "100%"}, {0.0, "0%"}, {-0.5, "-50%"}, {123.456, "12346%"},
  };
  for (auto& c : cases) {
    String t;
    PercentToText(t, c.x);
    EXPECT_EQ(t, c.text) << c.x;
  }
}

TEST(PlugBase, ProgressLetters) {
  FakeHost h;
  PlugPtr p = MakePlug(h);
  h.Calls.clear();
  // The letter after "^." is 'a' plus done * 20 / total, truncated, with done first held to
  // 0..total. So 5 of 10 gives 10 and 'k', 1 of 3 gives 6 and 'g', 15 of 10 is held at 20 and 'u'.
  // A total of zero or less sends the bare text, which also avoids the division.
  struct { int done, total; const char* sent; } cases[] = {
      {5, 10, "^.kLoading"}, {15, 10, "^.uLoading"}, {0, 10, "^.aLoading"}, {-3, 10, "^.aLoading"},
      {10, 10, "^.uLoading"}, {1, 3, "^.gLoading"}, {0, 0, "Loading"}, {5, -1, "Loading"},
  };
  for (auto& c : cases) p->ShowProgressText("Loading", c.done, c.total);
  std::vector<std::string> sent = HostTexts(h);
  ASSERT_EQ(sent.size(), std::size(cases));
  for (size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(sent[i], cases[i].sent) << i;
}

TEST(PlugBase, MulDiv64UsesA64BitProductAndTruncates) {
  EXPECT_EQ(MulDiv64(5, 20, 10), 10);
  // The product 10,000,000,000 does not fit 32 bits, though the quotient does.
  EXPECT_EQ(MulDiv64(100000, 100000, 1000), 10000000);
  // -21 / 2 is -10.5 and goes towards zero, to -10. Rounding down would give -11.
  EXPECT_EQ(MulDiv64(-7, 3, 2), -10);
  EXPECT_EQ(MulDiv64(7, -3, 2), -10);
  EXPECT_EQ(MulDiv64(2147483647, 2, 4), 1073741823);
  EXPECT_EQ(MinInt(-1, 1), -1);
  EXPECT_EQ(MinInt(4, 3), 3);
}

TEST(PlugBase, ShowingTwoEditorsTracksHintsOnce) {
  FakeHost h;
  PlugPtr a = MakePlug(h), b = MakePlug(h);
  // The counts below are absolute, so an editor left shown by an earlier test would upset them.
  // Stopping here points at that cause.
  ASSERT_EQ(PlugHelper->Editors->Count, 0);
  HWND parent = h.EditorWnd;
  // Dispatcher id 0 with a window as its value shows the editor in that window; with the value 0
  // it hides it. Tracking starts with the first editor shown and stops when the last one is
  // hidden.
  a->HostDispatch(0, 0, reinterpret_cast<intptr_t>(parent));
  EXPECT_TRUE(PlugHelper->TrackingHints());
  b->HostDispatch(0, 0, reinterpret_cast<intptr_t>(parent));
  a->HostDispatch(0, 0, reinterpret_cast<intptr_t>(parent));  // shown again: listed once
  EXPECT_EQ(PlugHelper->Editors->Count, 2);
  a->HostDispatch(0, 0, 0);
  EXPECT_TRUE(PlugHelper->TrackingHints());
  EXPECT_EQ(PlugHelper->Editors->Count, 1);
  b->HostDispatch(0, 0, 0);
  EXPECT_FALSE(PlugHelper->TrackingHints());
  EXPECT_EQ(PlugHelper->Editors->Count, 0);
}

// Destroying an instance whose editor is shown hides it first, so that the
// helper keeps no freed object and stops tracking hints.
TEST(PlugBase, DestroyWithEditorShownHidesFirst) {
  FakeHost h;
  PlugPtr a = MakePlug(h);
  a->HostDispatch(0, 0, reinterpret_cast<intptr_t>(h.EditorWnd));
  ASSERT_EQ(PlugHelper->Editors->Count, 1);
  a.reset();
  EXPECT_EQ(PlugHelper->Editors->Count, 0);
  EXPECT_FALSE(PlugHelper->TrackingHints());
}

TEST(PlugBase, IdleAsksTheHostThroughTheFirstInstance) {
  FakeHost h1, h2;
  PlugPtr a = MakePlug(h1, 1), b = MakePlug(h2, 2);
  h1.Calls.clear();
  h2.Calls.clear();
  bool done = true;
  // Called directly, with no message loop. The first instance in the helper's list speaks for the
  // whole process, so the second host must hear nothing, however many instances live.
  PlugHelper->ApplicationIdle(nullptr, done);
  ASSERT_EQ(h1.Calls.size(), 1u);
  EXPECT_EQ(h1.Calls[0].Id, 59);
  EXPECT_EQ(h1.Calls[0].Tag, 1);
  EXPECT_TRUE(h2.Calls.empty());
}

TEST(PlugBase, SubFolderNameIsTheLongName) {
  FakeHost h;
  PlugPtr p = MakePlug(h);
  String s;
  p->GetSubFolderName(s);
  // The name is the LongName of the info record with a slash at the end, ready to have a file name
  // appended.
  EXPECT_EQ(s, "Vantel Orbit Controller/");
}

namespace {
// A menu item with the operations BuildParamMenu uses.
struct TestItem {
  std::string Caption;
  int Tag = -1;
  bool Checked = false, Enabled = true, Visible = true;
  TNotifyEvent OnClick;
  std::vector<std::unique_ptr<TestItem>> Children;

  // Mirrors the creation call of the real menu item, whose argument goes unused here. The result
  // is a bare pointer that nobody owns until Add puts it into Children.
  static TestItem* Create(TestItem*) { return new TestItem; }
  int Count() const { return (int)Children.size(); }
  TestItem* Item(int i) const { return Children[i].get(); }
  // A caption starting with '-' marks a separator. BuildParamMenu relies on this to decide whether
  // the item before the host entries is hidden.
  bool IsLine() const { return !Caption.empty() && Caption[0] == '-'; }
  void SetVisible(bool v) { Visible = v; }
  // Frees the item as well as removing it, so pointers from Item or Append to that entry are dead
  // afterwards.
  void Delete(int i) { Children.erase(Children.begin() + i); }
  void Add(TestItem* item) { Children.emplace_back(item); }
  TestItem* Append(const char* caption) {
    Add(new TestItem);
    Children.back()->Caption = caption;
    return Children.back().get();
  }
};

struct Clicks {
  void Click(TObject*) {}
};
}  // namespace

TEST(PlugBase, BuildParamMenuHidesTheSeparatorAndAppendsHostEntries) {
  FakeHost h;
  // The second number holds the state flags: 2 shows up as a checked entry, 1 as a disabled one, 0
  // as a plain enabled one.
  h.Menu = {{"Edit events", 0}, {"Linked", 2}, {"Gone", 1}};
  PlugPtr p = MakePlug(h);
  h.Calls.clear();
  TestItem menu;
  menu.Append("&Reset");
  menu.Append("-");
  menu.Append("old host entry");
  Clicks clicks;
  TNotifyEvent onClick(&clicks, &Clicks::Click);
  // The 2 is the number of own items to keep. Everything from position 2 on is replaced, which
  // drops "old host entry", and the separator at position 1 is hidden. Two kept items and three
  // from the host make the five below.
  BuildParamMenu(p.get(), &menu, 7, 2, onClick);
  ASSERT_EQ(menu.Count(), 5);
  EXPECT_TRUE(menu.Item(0)->Visible);
  EXPECT_FALSE(menu.Item(1)->Visible);
  struct { const char* caption; int tag; bool checked, enabled; } want[] = {
      {"Edit events", 0, false, true}, {"Linked", 1, true, true}, {"Gone", 2, false, false}};
  for (int i = 0; i < 3; ++i) {
    const TestItem* it = menu.Item(2 + i);
    EXPECT_EQ(it->Caption, want[i].caption);
    // Tag carries the entry's number in the host's list, counted from 0, and not its position in
    // the menu, which is 2 higher here.
    EXPECT_EQ(it->Tag, want[i].tag);
    EXPECT_EQ(it->Checked, want[i].checked);
    EXPECT_EQ(it->Enabled, want[i].enabled);
    EXPECT_EQ(it->OnClick, onClick);
  }
  // One request per entry with rising numbers, until the host answers 0.
  ASSERT_EQ(h.Calls.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(h.Calls[i].Id, 18);
    EXPECT_EQ(h.Calls[i].Index, 7);
    EXPECT_EQ(h.Calls[i].Value, i);
  }
}

TEST(PlugBase, BuildParamMenuWithoutHostEntries) {
  FakeHost h;
  PlugPtr p = MakePlug(h);
  h.Calls.clear();
  TestItem menu;
  menu.Append("&Reset");
  menu.Append("plain item");
  menu.Append("stale");
  BuildParamMenu(p.get(), &menu, 0, 2, TNotifyEvent());
  EXPECT_EQ(menu.Count(), 2);
  EXPECT_TRUE(menu.Item(1)->Visible);  // not a separator: stays
  // The first request already answers 0, and that ends the list. One call is the least that can be
  // made.
  EXPECT_EQ(h.Calls.size(), 1u);
  // Nothing is kept, so the menu is emptied, and there is no item in front of the host entries
  // whose caption could be looked at.
  BuildParamMenu(p.get(), &menu, 0, 0, TNotifyEvent());
  EXPECT_EQ(menu.Count(), 0);
}

TEST(PlugBase, ThreadProgressGoesToTheLatestInstance) {
  FakeHost h1, h2;
  PlugPtr a = MakePlug(h1), b = MakePlug(h2);
  h1.Calls.clear();
  h2.Calls.clear();
  ShowThreadProgressText(nullptr, "Working", 5, 10);
  EXPECT_TRUE(HostTexts(h1).empty());
  EXPECT_EQ(HostTexts(h2), (std::vector<std::string>{"^.kWorking"}));
  // ShowThreadProgress takes its text from this global variable. With a total of 0 it goes out
  // without the "^." letter.
  ThreadProgressText = "Done";
  ShowThreadProgress(nullptr, 0, 0);
  EXPECT_EQ(HostTexts(h2).back(), "Done");
}

TEST(PlugBase, DestroyingPointsTheProgressAtTheFirstLiveInstance) {
  FakeHost h1, h2;
  PlugPtr a = MakePlug(h1), b = MakePlug(h2);
  // The slot already pointed at b, the latest instance. Removing a must still leave it on an
  // instance that is alive, never on the freed one.
  a.reset();  // the first of two: the slot goes to the second
  h2.Calls.clear();
  ShowThreadProgressText(nullptr, "Step", 1, 1);
  EXPECT_EQ(HostTexts(h2), (std::vector<std::string>{"^.uStep"}));
  b.reset();  // the only one left: the slot is cleared
  // Holds if no other instance is alive in the process, so a test that leaks one would make this
  // fail.
  EXPECT_FALSE(ThreadProgressEvent.Assigned());
}

TEST(PlugBase, ModuleFolderIsTheFolderOfTheCode) {
  // Linked into this test program, the module is the program itself.
  String folder = GetModuleFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_EQ(folder, ModuleFolder());
  // readlink writes no terminator. The zeroed buffer and the size less one leave room for it, and
  // the length n is used below in any case.
  char self[4096] = {};
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  // rfind with position 0 can match at the start of the string alone, so this is a prefix test:
  // the program's path must begin with the folder.
  EXPECT_EQ(String(self, (size_t)n).rfind(folder, 0), 0u);
}

TEST(PlugBase, ConstructionHooksTheApplicationObject) {
  FakeHost h;
  PlugPtr p = MakePlug(h);
  EXPECT_TRUE(Application->MainFormOnTaskBar);
  EXPECT_EQ(Application->Handle(), h.AppWindow);
  EXPECT_EQ(Application->GetMainFormHandle(), h.MainWnd);  // no main form: the host's window
  EXPECT_FALSE(AppIdleMouseTracking);
  // The application's idle event asks the host through the first instance.
  h.Calls.clear();
  bool done = true;
  ASSERT_TRUE(Application->OnIdle.Assigned());
  // Goes through the event the constructor installed, where the idle test above calls the helper's
  // method by name.
  Application->OnIdle(Application, done);
  EXPECT_EQ(h.RequestIds(), std::vector<int32_t>{59});
}

// The test host's window goes with each test: a plug-in made on it leaves
// the application object no dead window that a later form would take as its
// owner.
TEST(PlugBase, AGoneFakeHostLeavesTheApplicationObjectNoWindow) {
  // Outlives the block so that the handle can still be compared once the instance, and after it
  // the host, have gone. The window itself no longer exists then.
  HWND gone = nullptr;
  {
    FakeHost h;
    gone = h.MainWnd;
    PlugPtr p = MakePlug(h);
  }
  EXPECT_EQ(PlugHelper->MainWindow, nullptr);
  EXPECT_NE(Application->Handle(), gone);
  TForm form(nullptr);
  form.SetBorderStyle(bsNone);
  EXPECT_NE(form.Handle(), nullptr);
}

namespace {
// An editor form with one windowless and one windowed control, the latter
// placed in the host's editor window.
struct EditorFixture {
  // The host comes before the instance because members are destroyed in reverse order. The
  // controls are deleted earlier still, in the destructor's body.
  FakeHost h;
  PlugPtr p = MakePlug(h);
  TComponent* form = new TComponent(nullptr);
  TGraphicControl* owned = new TGraphicControl(form);
  TWinControl* panel = new TWinControl(nullptr);  // not owned by the form
  TGraphicControl* inPanel = new TGraphicControl(nullptr);
  TGraphicControl* elsewhere = new TGraphicControl(nullptr);

  EditorFixture() {
    p->EditorForm = form;
    panel->SetParentWindow(h.EditorWnd);
    panel->SetBounds(0, 0, 100, 100);
    inPanel->SetParent(panel);
    // Set directly and not through the dispatcher, so the helper does not list this editor as
    // shown until a test sends id 0.
    p->EditorWindow = h.EditorWnd;
  }
  ~EditorFixture() {
    // These three have no owner, so they are freed by hand, the child before its parent. The
    // control in owned belongs to form and goes with it.
    delete inPanel;
    delete panel;
    delete elsewhere;
  }
};
}  // namespace

TEST(PlugBase, EditorOwnsControl) {
  EditorFixture f;
  (void)f.panel->Handle();
  // Ownership is found in two ways: through the component's owner, the editor form, or through a
  // window inside the editor window. This control has no window and passes by its owner alone.
  EXPECT_TRUE(EditorOwnsControl(f.p.get(), f.owned));
  EXPECT_TRUE(EditorOwnsControl(f.p.get(), f.panel));    // its window is a child of the editor window
  EXPECT_TRUE(EditorOwnsControl(f.p.get(), f.inPanel));  // windowless: its parent's window
  EXPECT_FALSE(EditorOwnsControl(f.p.get(), f.elsewhere));
  EXPECT_FALSE(EditorOwnsControl(f.p.get(), nullptr));
  // Takes away the window route. The panel is then no longer recognised, while the form's own
  // component still is, which shows that the two routes work separately.
  f.p->EditorWindow = nullptr;
  EXPECT_FALSE(EditorOwnsControl(f.p.get(), f.panel));
  EXPECT_TRUE(EditorOwnsControl(f.p.get(), f.owned));
  TObject* form = f.p->EditorForm;
  f.p->EditorForm = nullptr;
  EXPECT_FALSE(EditorOwnsControl(f.p.get(), f.owned));
  // The form is put back so that the instance has it again when the fixture is torn down.
  f.p->EditorForm = form;
}

TEST(PlugBase, ApplicationHintGoesToTheEditorOwningTheHintControl) {
  EditorFixture f;
  FakeHost other;
  PlugPtr first = MakePlug(other);
  // Shown before the fixture's editor although its instance was created later. The fallback below
  // picks by the order of showing, not of creation.
  first->HostDispatch(0, 0, reinterpret_cast<intptr_t>(other.EditorWnd));
  f.p->HostDispatch(0, 0, reinterpret_cast<intptr_t>(f.h.EditorWnd));
  f.h.Calls.clear();
  other.Calls.clear();
  Application->SetHintControl(f.owned);
  // A hint is "short|long", and the host gets the part after the bar. The fixture's editor is
  // second in the list, so the owner check must have chosen it.
  Application->SetHint("X value|The X target");
  ASSERT_EQ(f.h.Calls.size(), 1u);
  EXPECT_EQ(f.h.Calls[0].Op, "hint");
  EXPECT_EQ(f.h.Calls[0].Text, "The X target");
  EXPECT_TRUE(other.Calls.empty());
  // A control of no editor: the first shown editor gets it.
  Application->SetHintControl(f.elsewhere);
  Application->SetHint("|Somewhere else");
  ASSERT_EQ(other.Calls.size(), 1u);
  EXPECT_EQ(other.Calls[0].Text, "Somewhere else");
  // The hint and its control belong to the one application object, so they are cleared here for
  // the tests that follow.
  Application->CancelHint();
  Application->SetHint("");
  first->HostDispatch(0, 0, 0);
  f.p->HostDispatch(0, 0, 0);
}

TEST(PlugBase, BuildParamMenuOnQuickMenuItems) {
  FakeHost h;
  h.Menu = {{"Edit events", 0}, {"Linked", 2}};
  PlugPtr p = MakePlug(h);
  TQuickPopupMenu menu(nullptr);
  TMenuItem* root = menu.Items();
  AddQuickMenuItem(root, -1, "&Reset", TNotifyEvent());
  AddQuickMenuItem(root, -1, "-", TNotifyEvent());
  AddQuickMenuItem(root, -1, "stale", TNotifyEvent());
  // Items is declared as returning the plain item type. The cast lets BuildParamMenu create its
  // entries as TQuickMenuItem, which the last check confirms.
  auto* items = static_cast<TQuickMenuItem*>(root);
  BuildParamMenu(p.get(), items, 7, 2, TNotifyEvent());
  ASSERT_EQ(root->Count(), 4);
  EXPECT_FALSE(root->Items(1)->Visible);
  EXPECT_EQ(root->Items(2)->Caption, "Edit events");
  EXPECT_TRUE(root->Items(3)->Checked);
  EXPECT_NE(dynamic_cast<TQuickMenuItem*>(root->Items(3)), nullptr);
}

namespace {
// Drives an open menu through the plug-in's dispatcher while it waits.
struct NavigationDriver {
  TVantelPlugBase* Plug = nullptr;
  FakeHost* Host = nullptr;
  bool IdleRequest = false;  // request 59 came while the menu's loop idled
  int Step = 0;
  std::vector<intptr_t> Answers;
  String Selected;
  static void Hook(void* Data) {
    auto* d = static_cast<NavigationDriver*>(Data);
    // Each wait of the menu's loop runs one step. The first sends request 14 twice and notes the
    // selected caption; the second sends 5, which is answered 0, and 11, which is answered 1.
    switch (d->Step++) {
      case 0:
        d->Answers.push_back(d->Plug->HostDispatch(23, 14, 1));
        d->Answers.push_back(d->Plug->HostDispatch(23, 14, 1));
        d->Selected = CurrentPopupMenu->TopWindow()->Selected->Caption;
        break;
      case 1:
        // Looked at in the second step, since the loop has to have idled after the first one
        // before request 59 can be in the log.
        for (const FakeCall& c : d->Host->Calls) d->IdleRequest = d->IdleRequest || c.Id == 59;
        d->Answers.push_back(d->Plug->HostDispatch(23, 5, 1));
        d->Answers.push_back(d->Plug->HostDispatch(23, 11, 1));
        break;
      default:
        // Reached if the menu still waits after the second step. Closing it lets Popup return, so
        // the test fails and does not hang.
        if (CloseCurrentPopupMenu()) ADD_FAILURE() << "the menu stayed open";
    }
    // An empty message wakes the loop, which would otherwise sleep and never call the hook for the
    // next step.
    PostMessage(PopupListWindow(), WM_NULL, 0, 0);
  }
};
}  // namespace

TEST(PlugBase, NavigationRequestSteersTheOpenMenu) {
  FakeHost h;
  PlugPtr p = MakePlug(h);
  TQuickPopupMenu menu(nullptr);
  AddQuickMenuItem(menu.Items(), -1, "A", TNotifyEvent());
  AddQuickMenuItem(menu.Items(), -1, "B", TNotifyEvent());
  NavigationDriver d;
  d.Plug = p.get();
  d.Host = &h;
  h.Calls.clear();
  SetWaitHook(&NavigationDriver::Hook, &d);
  // Popup returns once the menu has closed, so everything in between has to be done from the wait
  // hook.
  menu.Popup(10, 10);
  SetWaitHook(nullptr, nullptr);
  EXPECT_EQ(d.Selected, "B");
  EXPECT_EQ(d.Answers, (std::vector<intptr_t>{1, 1, 0, 1}));
  EXPECT_TRUE(d.IdleRequest);
  // The same request was answered 1 while the menu was open. The answer tells the host whether a
  // menu took the key.
  EXPECT_EQ(p->HostDispatch(23, 11, 1), 0);
  FreeScratchDIBs();  // the menu's levels painted through the pool
}

namespace {
// Cancels the format chooser once its modal loop waits.
struct ChooserCanceller {
  bool Seen = false;
  static void Hook(void* Data) {
    auto* d = static_cast<ChooserCanceller*>(Data);
    for (Integer i = 0; i < Screen->FormCount(); ++i)
      if (auto* f = dynamic_cast<TACMFormatChooser*>(Screen->Forms(i))) {
        // Stays false if the call below returns without ever opening the form, so a bare cancel
        // code is not enough to pass.
        d->Seen = true;
        f->SetModalResult(mrCancel);
      }
    PostThreadMessage(GetCurrentThreadId(), WM_NULL, 0, 0);
  }
};
}  // namespace

TEST(PlugBase, TheToolkitsStartRegistersTheFormatChooser) {
  FakeHost h;
  PlugPtr p = MakePlug(h);
  // Larger than a plain WAVEFORMATEX, since a compressed format may carry extra bytes after it.
  // cbwfx gives the chooser the size of the block.
  std::vector<uint8_t> block(64, 0);
  ACMFORMATCHOOSE c{};
  c.cbStruct = sizeof c;
  c.pwfx = reinterpret_cast<WAVEFORMATEX*>(block.data());
  c.cbwfx = (DWORD)block.size();
  c.pszTitle = "Select compressed format";
  ChooserCanceller d;
  SetWaitHook(&ChooserCanceller::Hook, &d);
  EXPECT_EQ(acmFormatChoose(&c), (MMRESULT)ACMERR_CANCELED);
  SetWaitHook(nullptr, nullptr);
  EXPECT_TRUE(d.Seen);
  // Works off what is still queued, such as the wake-up messages the hook posted, before the next
  // test runs a loop.
  Application->ProcessMessages();
  FreeScratchDIBs();
}
