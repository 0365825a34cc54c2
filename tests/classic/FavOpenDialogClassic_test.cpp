// The favourite-folder dialogs in classic mode: this program runs with the
// reported system version 5.1, so the unit chose the classic dialog at
// start-up. Runs are answered by a run hook and injected clicks.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "display/Display.h"
#include "display/Headless.h"
#include "graphics/DIBmp.h"
#include "resources/ui/FavOpenDialogRes.h"
#include "ui/FavOpenDialog.h"
#include "ui/QuickControls.h"
#include "ui/support/FavDialogTestEnv.h"
#include "ui/support/FileDialogEnv.h"
#include "ui/support/Golden.h"
#include "ui/support/UiTestEnv.h"
#include "ui/WPControl.h"
#include "vcl/Buttons.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/SysUtils.h"
#include "win/WinCommDlg.h"
#include "win/WinRegistry.h"
#include "win/WinSysInfo.h"
#include "win/WinTouch.h"

extern char** environ;

namespace {

// ---- start-up -------------------------------------------------------------------

// Set by the parent test for the child runs of this program.
const char* const kExpectEnv = "ORBIT_TEST_EXPECT_VERSION";

// One body serves two kinds of run. Started directly, it expects the 5.1 this program reports; in
// a child run the parent's kExpectEnv names the version instead.
TEST(ClassicStartUp, TheReportedVersionChoosesTheDialogsAndTheTouchBranch) {
  const char* e = std::getenv(kExpectEnv);
  orbit::win::TReportedVersion want{5, 1};
  if (e) {
    // Fatal, so that an expectation that cannot be parsed does not go on with the default of 5.1.
    ASSERT_TRUE(orbit::win::ParseVersion(e, &want)) << e;
  }
  EXPECT_EQ(Win32MajorVersion, (Integer)want.Major);
  EXPECT_EQ(Win32MinorVersion, (Integer)want.Minor);
  OSVERSIONINFO v{};
  // GetVersionEx reads the size field to learn which structure it was given, so it is set before
  // the call.
  v.dwOSVersionInfoSize = sizeof v;
  ASSERT_TRUE(GetVersionEx(&v));
  EXPECT_EQ(v.dwPlatformId, (DWORD)VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(v.dwMajorVersion, want.Major);
  EXPECT_EQ(v.dwMinorVersion, want.Minor);
  EXPECT_EQ(UseFileDialog, want.Major > 5);
  // The toolkit registers containers for touch hit testing from 6.2 on.
  const bool touch = want.Major > 6 || (want.Major == 6 && want.Minor >= 2);
  // Of the versions the child runs use, 5.1 and 6.0 give false here, 6.2 and 10.0 give true.
  EXPECT_EQ(CheckWin32Version(6, 2), touch);
  auto* c = new TQuickWinControl(nullptr);
  c->ControlStyle << csAcceptsControls;
  c->SetBounds(0, 0, 50, 50);
  c->HandleNeeded();
  c->UpdateWindowStyle();
  EXPECT_EQ(orbit::win::TouchHitTestingOf(c->Handle()) != 0, touch);
  delete c;
}

// Runs the test above in a child of this program with Env added; true when it passed.
bool ChildPasses(const std::vector<std::string>& Env, const std::vector<std::string>& Drop) {
  // The inherited entries are copied without the dropped names before Env is added, so a setting
  // of this process can't stand beside the child's own value for it.
  std::vector<std::string> env;
  for (char** p = environ; *p; ++p) {
    const std::string s = *p;
    bool drop = false;
    // Comparing one character more than the name, the "=", matches whole names only: dropping "AB"
    // leaves "ABC=1" in place.
    for (const std::string& d : Drop) drop |= s.compare(0, d.size() + 1, d + "=") == 0;
    if (!drop) env.push_back(s);
  }
  env.insert(env.end(), Env.begin(), Env.end());
  std::vector<char*> envp;
  // These pointers refer to the strings inside env, so env must not change from here until the
  // spawn. The null added below ends the list.
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  // The link leads to this same executable. The filter lets only the version test run, so a child
  // starts no children of its own.
  std::string self = "/proc/self/exe", filter = "--gtest_filter=ClassicStartUp.TheReportedVersion*";
  char* argv[] = {self.data(), filter.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  // A child ended by a signal counts as failed too, since WIFEXITED is false for it.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The version is settled when a program starts, so it can't be varied within this one: a child
// process is started for each combination of settings.
TEST(ClassicStartUp, TheSettingComesFromTheEnvironmentOrTheMachineStore) {
  if (std::getenv(kExpectEnv)) GTEST_SKIP() << "a child run";
  ScratchFolder s;
  // The machine store's value, as the setting reads it without the environment.
  const std::string store = s.Dir("store");
  {
    const char* old = std::getenv("ORBIT_REGISTRY_DIR");
    // The text is copied before setenv, which may invalidate what getenv returned. After that old
    // only tells whether the variable was set at all.
    const std::string keep = old ? old : "";
    // The key is written while the variable points at the store folder. The old value is put back
    // afterwards, so the rest of this program keeps its own registry.
    setenv("ORBIT_REGISTRY_DIR", store.c_str(), 1);
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, orbit::win::kVersionKey, 0, nullptr, 0, KEY_WRITE, nullptr, &k,
                             nullptr),
              ERROR_SUCCESS);
    const char v[] = "6.2";
    // REG_SZ data includes the ending zero, and sizeof counts it: 4 bytes for "6.2".
    RegSetValueEx(k, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(v), sizeof v);
    RegCloseKey(k);
    if (old) setenv("ORBIT_REGISTRY_DIR", keep.c_str(), 1);
    else unsetenv("ORBIT_REGISTRY_DIR");
  }
  const std::string empty = s.Dir("empty");
  // The cases fix the precedence. The environment wins over the store (5.1 against 6.2), the store
  // is used without it, and 10.0 is the result when neither has a value. A malformed "six" also
  // ends at 10.0 and does not fall back to the store's 6.2.
  struct Case {
    std::vector<std::string> env;
    const char* expect;
  } cases[] = {
      {{"ORBIT_WINDOWS_VERSION=6.0", "ORBIT_REGISTRY_DIR=" + empty}, "6.0"},
      {{"ORBIT_REGISTRY_DIR=" + store}, "6.2"},
      {{"ORBIT_REGISTRY_DIR=" + empty}, "10.0"},
      {{"ORBIT_WINDOWS_VERSION=six", "ORBIT_REGISTRY_DIR=" + store}, "10.0"},
      {{"ORBIT_WINDOWS_VERSION=5.1", "ORBIT_REGISTRY_DIR=" + store}, "5.1"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> env = c.env;
    // The variable does two jobs in the child: it gives the version to expect and marks the run as
    // a child.
    env.push_back(std::string(kExpectEnv) + "=" + c.expect);
    // Both names are dropped even where a case sets just one, so the case with only the empty
    // store really runs without ORBIT_WINDOWS_VERSION.
    EXPECT_TRUE(ChildPasses(env, {"ORBIT_WINDOWS_VERSION", "ORBIT_REGISTRY_DIR"})) << c.expect;
  }
}

// ---- the classic row ------------------------------------------------------------

void Click(TControl* C) {
  // The click goes to the control's middle in screen coordinates and arrives as mouse input, not
  // as a call of its handler. That is why it can also show that a disabled button does nothing.
  const TPoint p = C->ClientToScreen(TPoint{C->Width() / 2, C->Height() / 2});
  orbit::headless::Click(p.X, p.Y);
}

TRect RectIn(HWND Dialog, int Id) {
  RECT r{};
  GetWindowRect(GetDlgItem(Dialog, Id), &r);
  // The rectangle is mapped as two points, hence the count of 2; the null source window stands for
  // the screen.
  MapWindowPoints(nullptr, Dialog, reinterpret_cast<LPPOINT>(&r), 2);
  return TRect{r.left, r.top, r.right, r.bottom};
}

// A control's rectangle in the dialog's client coordinates.
TRect RectOf(HWND Dialog, TControl* C) {
  // The way through screen coordinates works at any nesting depth, which matters because the row's
  // controls are not direct children of the dialog.
  const TPoint p = C->ClientToScreen(TPoint{0, 0});
  POINT q{p.X, p.Y};
  ScreenToClient(Dialog, &q);
  return TRect{q.x, q.y, q.x + C->Width(), q.y + C->Height()};
}

// Counts the notifications. The folder tests compare with a count taken just before their click,
// so changes made while the dialog opens do not disturb them.
struct Events {
  int folder = 0, type = 0;
  void Folder(TObject*) { ++folder; }
  void Type(TObject*) { ++type; }
};

struct Classic : ::testing::Test {
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so these tests never go on with
    // the other kind of dialog.
    ASSERT_FALSE(UseFileDialog);
    SetHeadlessScreen(1600, 1200, 96);
    UpdateDesktopWorkArea();
  }
  void TearDown() override {
    SetHeadlessScreen(1600, 1200, 96);
    // Handles what the change of screen has queued, so that it does not reach the next test.
    orbit::headless::ProcessMessages();
  }
  ScratchFolder s;
};

TEST_F(Classic, TheRowLiesBelowTheStandardControlsByItsRules) {
  for (unsigned ppi : {96u, 192u}) {
    SCOPED_TRACE(ppi);
    SetHeadlessScreen(1600, 1200, ppi);
    TFavOpenDialog d(nullptr);
    Fill(d.Favorites(), {s.Dir("A")});
    // The steps are handed over before Execute, because the dialog is open only during that call.
    // Cancel in the last step ends it, and Execute then returns false.
    RunSteps steps({[&](TDialogRun& r) {
      // Handle is the window made from the template, a child of the dialog; the standard controls
      // belong to its parent.
      const HWND dlg = GetParent(d.Handle());
      ASSERT_TRUE(dlg);
      EXPECT_EQ(dlg, orbit::win::ClassicDialogWindow());
      ASSERT_TRUE(d.FPanel && d.FCombo && d.FAddBtn && d.FRemoveBtn && d.FLabel);
      RECT client;
      GetClientRect(dlg, &client);
      const TDialogUnits u = DialogUnitsOf("MS Sans Serif", 8, (int)ppi);
      // The template is 73 units high and keeps 48 of them for the standard controls, so the
      // dialog grows by the remaining 25 units, converted to pixels for this PPI.
      EXPECT_EQ(client.bottom, u.Y(orbit::win::kClassicHeight) + u.Y(73 - 48));
      const TRect type = RectIn(dlg, cmb1), label = RectIn(dlg, stc2), ok = RectIn(dlg, IDOK);
      const TRect panel = RectOf(dlg, d.FPanel);
      // The 38 pixels are the same at both PPIs, while the dialog itself scales. The width of
      // 30000 reaches past the dialog's right edge.
      EXPECT_EQ(panel, (TRect{0, client.bottom - 38, 30000, client.bottom - 38 + d.FPanel->Height()}));
      EXPECT_GE(panel.Top, RectIn(dlg, IDCANCEL).Bottom);
      const Integer ph = d.FPanel->ClientHeight();
      // Centred in the panel with the half pixel dropped: a height of 24 and a combo box of 21
      // give an offset of 1.
      const Integer top = panel.Top + (ph - d.FCombo->Height()) / 2;
      EXPECT_EQ(RectOf(dlg, d.FCombo), (TRect{type.Left, top, type.Right, top + d.FCombo->Height()}));
      EXPECT_EQ(RectOf(dlg, d.FAddBtn), (TRect{ok.Left, top, ok.Left + 29, top + d.FAddBtn->Height()}));
      // Remove starts 3 pixels after the end of the 29-pixel add button: 29 + 3 = 32, and 32 + 29
      // = 61.
      EXPECT_EQ(RectOf(dlg, d.FRemoveBtn), (TRect{ok.Left + 32, top, ok.Left + 61, top + d.FRemoveBtn->Height()}));
      // The label sits one pixel above the centred position.
      const Integer lt = panel.Top + (ph - d.FLabel->Height()) / 2 - 1;
      EXPECT_EQ(RectOf(dlg, d.FLabel), (TRect{label.Left, lt, label.Left + d.FLabel->Width(), lt + d.FLabel->Height()}));
      EXPECT_EQ(d.FLabel->GetName(), "FavLabel");
      EXPECT_EQ(d.FLabel->Caption(), "Favorites :");
      EXPECT_EQ(d.FAddBtn->Hint(), "Set as favorite|");
      EXPECT_EQ(d.FRemoveBtn->Hint(), "Remove from favorites|");
      EXPECT_EQ(d.FCombo->Style, csOwnerDrawFixed);
      EXPECT_TRUE(d.FCombo->ShowHint());
      EXPECT_EQ(d.FPanel->BevelOuter, bvNone);
      r.Cancel();
    }});
    EXPECT_FALSE(d.Execute());
    EXPECT_EQ(d.FPanel, nullptr) << "the row goes when the dialog closes";
    EXPECT_EQ(d.Template, "MYDLGO");
  }
}

TEST_F(Classic, AddingTheCurrentFolderToAFullListAndRemovingAnEntry) {
  const std::string current = s.Dir("Current");
  TFavOpenDialog d(nullptr), other(nullptr);
  d.SetAssociated(&other);
  std::vector<String> full;
  for (int i = 0; i < 15; ++i) full.push_back(s.path + "/F" + std::to_string(i));
  // The list becomes F0 to F6, CURRENT, F7 to F14: 16 entries, one of which differs from the
  // current folder only in case. Adding must therefore replace that entry and push none off the
  // end.
  full.insert(full.begin() + 7, s.path + "/CURRENT");
  ASSERT_EQ(full.size(), 16u);
  // The associated dialog's list is the one the row starts from.
  Fill(other.Favorites(), full);
  d.InitialDir = current;
  Events ev;
  d.OnFolderChange = TNotifyEvent(&ev, &Events::Folder);
  std::vector<String> afterAdd, afterRemove;
  int foldersBeforeRemove = 0;
  RunSteps steps({[&](TDialogRun& r) {
                    EXPECT_EQ(d.FCombo->ItemIndex(), 0);
                    EXPECT_TRUE(d.FRemoveBtn->Enabled());
                    // The current folder in another case, with a trailing separator.
                    r.Folder = s.path + "/Current/";
                    Click(d.FAddBtn);
                  },
                  [&](TDialogRun&) {
                    // Read a step after the click, once it has been handled, and kept for the
                    // checks that follow the run.
                    afterAdd = Lines(d.FCombo->Items());
                    EXPECT_EQ(d.FCombo->ItemIndex(), 0);
                    EXPECT_FALSE(d.FAddBtn->Enabled()) << "for the rest of the run";
                    Click(d.FAddBtn);
                  },
                  [&](TDialogRun&) {
                    EXPECT_EQ(Lines(d.FCombo->Items()), afterAdd) << "a disabled button adds nothing";
                    // After the add, the order is Current, F0, F1, F2 and so on, so index 3 is F2.
                    d.FCombo->SetItemIndex(3);
                    // Taken after the selection is set, so only notifications from the removal
                    // itself are counted.
                    foldersBeforeRemove = ev.folder;
                    Click(d.FRemoveBtn);
                  },
                  [&](TDialogRun& r) {
                    afterRemove = Lines(d.FCombo->Items());
                    EXPECT_EQ(d.FCombo->ItemIndex(), 0);
                    EXPECT_TRUE(d.FRemoveBtn->Enabled());
                    EXPECT_EQ(ev.folder, foldersBeforeRemove + 1);
                    r.Cancel();
                  }});
  EXPECT_FALSE(d.Execute());
  ASSERT_EQ(afterAdd.size(), 16u);
  // The new entry comes first and has lost the trailing separator that the step gave the folder.
  EXPECT_EQ(afterAdd[0], current);
  for (const String& f : afterAdd) EXPECT_NE(f, s.path + "/CURRENT");
  // F14 is still last: the add dropped the old CURRENT and nothing else.
  EXPECT_EQ(afterAdd.back(), full[15]);
  ASSERT_EQ(afterRemove.size(), 15u);
  EXPECT_EQ(std::find(afterRemove.begin(), afterRemove.end(), afterAdd[3]), afterRemove.end());
  EXPECT_EQ(Lines(d.Favorites()), afterRemove) << "the list takes the combo box's entries on close";
  EXPECT_EQ(Lines(other.Favorites()), afterRemove) << "and passes them on";
}

TEST_F(Classic, RemovingTheLastEntryDisablesRemove) {
  TFavOpenDialog d(nullptr);
  Fill(d.Favorites(), {s.Dir("Only")});
  RunSteps steps({[&](TDialogRun&) { Click(d.FRemoveBtn); },
                  [&](TDialogRun& r) {
                    EXPECT_EQ(d.FCombo->Items()->Count(), 0);
                    // -1 means that nothing is selected.
                    EXPECT_EQ(d.FCombo->ItemIndex(), -1);
                    EXPECT_FALSE(d.FRemoveBtn->Enabled());
                    r.Cancel();
                  }});
  EXPECT_FALSE(d.Execute());
  EXPECT_EQ(d.Favorites()->Count(), 0);

  // An empty list starts with remove disabled.
  RunSteps again({[&](TDialogRun& r) {
    EXPECT_FALSE(d.FRemoveBtn->Enabled());
    EXPECT_TRUE(d.FAddBtn->Enabled());
    r.Cancel();
  }});
  // The same dialog object runs a second time, so this also shows that the emptied list was kept
  // after the first close.
  EXPECT_FALSE(d.Execute());
}

TEST_F(Classic, AFavouriteClickedMovesThereAndPutsTheTypedNameBack) {
  const std::string a = s.Dir("A"), b = s.Dir("B");
  // The list starts as A, B, Gone. Picking index 1 moves to B and brings B to the front; picking
  // index 2 leaves both the folder and the order alone. The second name is 296 + 4 = 300
  // characters long, to show that a long typed name comes back uncut.
  struct Case {
    std::string typed;
    Integer pick;  // the entry clicked
    std::string folder;
    std::vector<String> list;
  } cases[] = {
      {"take 1", 1, b, {b, a, s.path + "/Gone"}},
      {std::string(296, 'n') + ".wav", 1, b, {b, a, s.path + "/Gone"}},
      // One that no longer exists is ignored.
      {"take 2", 2, a, {a, b, s.path + "/Gone"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.substr(0, 8));
    TFavOpenDialog d(nullptr);
    Fill(d.Favorites(), {a, b, s.path + "/Gone"});
    d.InitialDir = a;
    Events ev;
    d.OnFolderChange = TNotifyEvent(&ev, &Events::Folder);
    int foldersBefore = 0;
    RunSteps steps({[&](TDialogRun& r) {
                      r.SetFileName(c.typed);
                      foldersBefore = ev.folder;
                      // This click only drops the list down. The entry is clicked in the next
                      // step, because its rectangle is needed and the list must be open for that.
                      Click(d.FCombo);
                    },
                    [&](TDialogRun&) {
                      ASSERT_TRUE(d.FCombo->DroppedDown());
                      const TRect e = d.FCombo->ListItemRect(c.pick);
                      orbit::headless::Click(e.Left + 4, e.Top + e.Height() / 2);
                    },
                    [&](TDialogRun& r) {
                      EXPECT_EQ(r.Folder, c.folder);
                      EXPECT_EQ(r.FileName, c.typed);
                      // Choosing a favourite must not accept the dialog, although a name has been
                      // typed.
                      EXPECT_FALSE(r.Finished());
                      EXPECT_EQ(ev.folder, foldersBefore + (c.folder == a ? 0 : 1));
                      EXPECT_EQ(Lines(d.FCombo->Items()), c.list);
                      // The vanished folder stays selected at index 2, where it was clicked; the
                      // followed one is selected at its new place, 0.
                      EXPECT_EQ(d.FCombo->ItemIndex(), c.folder == a ? 2 : 0);
                      r.Cancel();
                    }});
    EXPECT_FALSE(d.Execute());
  }
}

TEST_F(Classic, ALongCurrentFolderIsAddedWhole) {
  std::string deep = "Deep";
  // Six parts of 50 letters and a separator add 306 characters to "Deep", more than the 260 of
  // MAX_PATH, so a buffer of that size would cut the path. The parts stay short because file
  // systems limit a single name.
  for (int i = 0; i < 6; ++i) deep += "/" + std::string(50, (char)('a' + i));
  const std::string folder = s.Dir(deep);
  ASSERT_GT(folder.size(), 300u);
  TFavOpenDialog d(nullptr);
  d.InitialDir = folder;
  RunSteps steps({[&](TDialogRun&) { Click(d.FAddBtn); },
                  [&](TDialogRun& r) {
                    EXPECT_EQ(Lines(d.FCombo->Items()), std::vector<String>{folder});
                    r.Cancel();
                  }});
  EXPECT_FALSE(d.Execute());
  EXPECT_EQ(Lines(d.Favorites()), std::vector<String>{folder});
}

TEST_F(Classic, ATypeChangeInTheSaveDialogGivesTheNameTheFiltersExtension) {
  // The type index counts from 1 in the filter's order: Wave, AIFF, All. In the save dialog
  // "take.aif" with type 1 becomes "take.wav" and "take" with type 2 gains ".aif". An empty name
  // stays empty, and the open dialog leaves the name as it is.
  struct Case {
    bool save;
    std::string name;
    UINT type;
    std::string result;
  } cases[] = {
      {true, "take.aif", 1, "take.wav"}, {true, "take", 2, "take.aif"}, {true, "", 2, ""},
      {true, "take.aif", 3, "take.aif"},  // *.* gives no extension
      {false, "take.aif", 1, "take.aif"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + " " + std::to_string(c.type));
    std::unique_ptr<TFavOpenDialog> d(c.save ? new TFavSaveDialog(nullptr) : new TFavOpenDialog(nullptr));
    d->Filter = "Wave (*.wav)|*.wav|AIFF (*.aif)|*.aif|All (*.*)|*.*";
    d->InitialDir = s.path;
    Events ev;
    d->OnTypeChange = TNotifyEvent(&ev, &Events::Type);
    RunSteps steps({[&](TDialogRun& r) {
      r.SetFileName(c.name);
      r.SetTypeIndex(c.type);
      // Checked in the same step, so the name has to change during SetTypeIndex and not at some
      // later message.
      EXPECT_EQ(r.FileName, c.result);
      // The event is raised once in the open dialog too, where the name stays unchanged.
      EXPECT_EQ(ev.type, 1);
      EXPECT_EQ(d->FilterIndex, (Integer)c.type);
      r.Cancel();
    }});
    EXPECT_FALSE(d->Execute());
  }
}

TEST_F(Classic, AnAcceptedNameComesBack) {
  const std::string dir = s.Dir("Out");
  TFavSaveDialog d(nullptr);
  d.Filter = "Wave (*.wav)|*.wav";
  d.DefaultExt = "wav";
  d.InitialDir = dir;
  RunSteps steps({[&](TDialogRun& r) {
    r.SetFileName("take");
    // OK belongs to the dialog, the parent of the template's window. Its click accepts the name,
    // so this step needs no Cancel.
    SendMessage(GetDlgItem(GetParent(d.Handle()), IDOK), BM_CLICK, 0, 0);
  }});
  ASSERT_TRUE(d.Execute());
  // DefaultExt completes the typed "take".
  EXPECT_EQ(d.FileName, dir + "/take.wav");
  EXPECT_EQ(Lines(d.Files()), std::vector<String>{dir + "/take.wav"});
}

// ---- resources and pictures ---------------------------------------------------------

TEST(ClassicResources, TheTemplateAndTheGlyphs) {
  const TDialogTemplate t = MyDlgoTemplate();
  EXPECT_EQ(t.Style & (WS_CHILD | DS_CONTROL | DS_3DLOOK), (DWORD)(WS_CHILD | DS_CONTROL | DS_3DLOOK));
  EXPECT_EQ(t.FontName, "MS Sans Serif");
  EXPECT_EQ(t.PointSize, 8);
  EXPECT_EQ(t.CX, 222);
  EXPECT_EQ(t.CY, 73);
  ASSERT_EQ(t.Items.size(), 1u);
  // By the common dialogs' convention, a control with the id stc32 marks the place for the
  // standard controls. Here it is hidden and takes the upper 48 of 73 units, which leaves 25 for
  // the row.
  EXPECT_EQ(t.Items[0].Id, stc32);
  EXPECT_EQ(t.Items[0].Style & WS_VISIBLE, 0u);
  EXPECT_EQ((std::vector<int>{t.Items[0].X, t.Items[0].Y, t.Items[0].CX, t.Items[0].CY}),
            (std::vector<int>{0, 0, 222, 48}));
  TDialogTemplate found;
  // The lower-case name shows that the lookup ignores case.
  EXPECT_TRUE(FindDialogTemplate("mydlgo", &found));

  TBitmap b;
  EXPECT_FALSE(LoadFavGlyphs(&b, "FAVOTHER"));
  EXPECT_TRUE(b.GetEmpty());
  for (const char* name : {"FAVFOLD", "FAVREMOV"}) {
    ASSERT_TRUE(LoadFavGlyphs(&b, name));
    // Two glyphs of 21 by 14 lie side by side, the normal one left of x = 21 and the disabled one
    // from there on.
    EXPECT_EQ(b.GetWidth(), 42);
    EXPECT_EQ(b.GetHeight(), 14);
    HDC dc = b.GetCanvas()->GetHandle();
    // The bottom left pixel gives the transparent colour, as usual for button glyphs in the VCL;
    // pixels of that colour are not counted.
    const COLORREF clear = GetPixel(dc, 0, 13);
    int normal = 0, disabled = 0;
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 42; ++x) {
        const COLORREF p = GetPixel(dc, x, y);
        if (p == clear) continue;
        if (x < 21) {
          ++normal;
        } else {
          ++disabled;
          EXPECT_TRUE(p == 0x808080 || p == 0xFFFFFF) << "the disabled glyph is grey";
        }
      }
    // The lower bounds catch a glyph that loads at the right size but is blank or nearly so.
    EXPECT_GT(normal, 100);
    EXPECT_GT(disabled, 50);
  }
}

std::unique_ptr<TDIB> PictureOf(HWND Top) {
  const orbit::display::Image img = orbit::display::ComposeWindow(Top);
  auto pic = std::make_unique<TDIB>(img.width, img.height, 32, false);
  for (int y = 0; y < img.height; ++y) {
    auto* row = static_cast<uint32_t*>(pic->GetScanLine(y));
    // The top byte is forced to opaque, so whatever alpha the composed image holds can't make
    // pictures differ.
    for (int x = 0; x < img.width; ++x) row[x] = img.At(x, y) | 0xFF000000u;
  }
  return pic;
}

TEST_F(Classic, Pictures) {
  const std::string a = s.Dir("Samples"), b = s.Dir("Loops");
  s.File("kick.wav");
  s.File("snare.wav");
  s.File("notes.txt");
  // Owns the pictures until the contact sheet is saved, because cells holds plain pointers to
  // them. Growth of the vector moves the owners, not the pictures.
  std::vector<std::unique_ptr<TDIB>> pics;
  std::vector<TContactCell> cells;
  for (unsigned ppi : {96u, 192u}) {
    SetHeadlessScreen(1600, 1200, ppi);
    TFavSaveDialog d(nullptr);
    d.Filter = "Wave (*.wav)|*.wav|All (*.*)|*.*";
    d.InitialDir = s.path;
    // Only the names below the scratch folder show, so the picture does not depend on it.
    Fill(d.Favorites(), {a, b});
    RunSteps steps({[&](TDialogRun& r) {
                      const HWND dlg = orbit::win::ClassicDialogWindow();
                      SetDlgItemText(dlg, edt1, "take.wav");
                      // Disabled so that the picture shows the grey glyph beside the normal one of
                      // the remove button.
                      d.FAddBtn->SetEnabled(false);
                      // Handles the pending messages, repaints among them, before the picture is
                      // taken.
                      orbit::headless::ProcessMessages();
                      // The folder row shows the scratch path: it is covered.
                      auto pic = PictureOf(dlg);
                      const TRect f = RectIn(dlg, stc1);
                      for (int y = f.Top; y < f.Bottom; ++y) {
                        auto* row = static_cast<uint32_t*>(pic->GetScanLine(y));
                        for (int x = f.Left; x < f.Right; ++x) row[x] = 0xFFFFFFFFu;
                      }
                      pics.push_back(std::move(pic));
                      r.Cancel();
                    }});
    EXPECT_FALSE(d.Execute());
    // Makes sure that the step ran and added its picture before back() is used.
    ASSERT_EQ(pics.size(), ppi == 96 ? 1u : 2u);
    EXPECT_TRUE(MatchesGolden(*pics.back(), "classicdialog", "save-" + std::to_string(ppi)));
    cells.push_back({"classic save " + std::to_string(ppi), pics.back().get()});
  }
  SaveContactSheet("classicdialog", "sheet", cells, 2);
}

}  // namespace

// ---- with the toolkit's presenter ------------------------------------------------

namespace presented {

class ClassicForm : public FileDialogTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(ClassicForm, TheDrawnDialogLiesOnTheStandardIdsAndTheRowWorksThroughIt) {
  const unsigned ppi = GetParam();
  SetHeadlessScreen(1600, 1200, ppi);
  UpdateDesktopWorkArea();
  // The toolkit's metrics at that PPI, as its start makes them.
  TDispMetrics metrics;
  metrics.SetPPI((Integer)ppi);
  // The global points at a local object from here on. Restore is declared after metrics and before
  // the dialog, so on leaving, an early return by an assertion included, the dialog goes first,
  // then the old pointer returns, and only then does metrics end.
  TDispMetrics* const oldRounded = RoundedDispMetrics;
  RoundedDispMetrics = &metrics;
  struct Restore {
    TDispMetrics* old;
    ~Restore() { RoundedDispMetrics = old; }
  } restore{oldRounded};
  // A fixed folder (its path shows), one per case: the cases may run at once.
  ScratchFolder s("/tmp/orbit-classic-form-" + std::to_string(ppi));
  const std::string loops = s.Dir("Loops");
  s.Dir("Samples");
  s.File("kick.wav");
  s.File("notes.txt");
  TFavSaveDialog d(nullptr);
  d.Filter = "Wave (*.wav)|*.wav|All (*.*)|*.*";
  d.DefaultExt = "wav";
  d.InitialDir = s.path;
  Fill(d.Favorites(), {loops});
  std::unique_ptr<TDIB> pic;
  // The first step checks the layout and types a name, the second goes to the favourite, and the
  // third accepts. The typed name has to survive the change of folder to reach the result.
  FormSteps steps({[&] {
                     auto* f = dynamic_cast<TClassicFileDialogForm*>(FileForm());
                     ASSERT_TRUE(f);
                     const HWND dlg = f->Run().ClassicDialog;
                     ASSERT_TRUE(dlg);
                     EXPECT_EQ(GetParent(f->Handle()), dlg);
                     EXPECT_FALSE(f->NewCaption->Visible());
                     // The row takes its positions from the standard controls, such as cmb1, stc2
                     // and IDOK. It lines up with the drawn form only if the drawn controls cover
                     // exactly the same rectangles.
                     const std::pair<TControl*, int> ids[] = {{f->NameEdit, edt1}, {f->OkBtn, IDOK},
                                                              {f->CancelBtn, IDCANCEL}, {f->TypeLabel, stc2},
                                                              {f->TypeCombo, cmb1}, {f->List, lst1}};
                     for (const auto& [c, id] : ids) EXPECT_EQ(RectOf(dlg, c), RectIn(dlg, id)) << id;
                     EXPECT_LE(RectOf(dlg, f).Bottom, RectOf(dlg, d.FPanel).Top) << "the row shows below the form";
                     TypeName(f, "take");
                   },
                   [&] {
                     Click(d.FCombo);
                     // Lets the list open before the rectangle of its entry is asked for.
                     Pump();
                     const TRect e = d.FCombo->ListItemRect(0);
                     orbit::headless::Click(e.Left + 4, e.Top + e.Height() / 2);
                     Pump();
                     TFileDialogForm* f = FileForm();
                     EXPECT_EQ(f->Run().Folder, loops);
                     EXPECT_EQ(f->NameEdit->Text(), "take") << "the typed name is back in the drawn field";
                     // kick.wav lies in the scratch folder and not in Loops, so a row for it would
                     // mean that the old listing is still shown.
                     EXPECT_EQ(RowOf(f, "kick.wav"), -1) << "the listing is the favourite's";
                     // Taken while the dialog is open, since its window is gone after Execute; the
                     // comparison follows below.
                     pic = PictureOf(f->Run().ClassicDialog);
                   },
                   [&] { ClickOn(FileForm()->OkBtn); }});
  ASSERT_TRUE(d.Execute());
  // The file lands in the favourite's folder, not in InitialDir, and gets its extension from
  // DefaultExt.
  EXPECT_EQ(d.FileName, loops + "/take.wav");
  ASSERT_TRUE(pic);
  EXPECT_TRUE(MatchesGolden(*pic, "classicdialog", "form-" + std::to_string(ppi)));
}

// 192 is twice the base of 96. The PPI is part of both the folder name and the golden picture's
// name, so the two cases share neither.
INSTANTIATE_TEST_SUITE_P(Ppi, ClassicForm, ::testing::Values(96u, 192u));

}  // namespace presented
