// Form placements, docking and options in a registry of the test's own,
// against entries written by hand. The toolkit's hooks are not linked here:
// every form is a plain one and every control of another kind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "display/Display.h"
#include "foundation/SaveToReg.h"
#include "vcl/Forms.h"
#include "win/WinScreen.h"
#include "win/WinWindows.h"

namespace {

// The key has no leading backslash; Stored and Put add one, which makes the path absolute from the
// root of the registry object they open.
const String kKey = "Software\\Orbit Test\\Settings";
// The tests pass "Tools" to the placement calls and find the entries here, so the section is that
// prefix, a backslash and the form's name. It has to match the name given in SetUp.
const String kSection = "Tools\\ToolForm";

// Gives each test a temporary registry folder, one monitor of known size, an ini object on kKey
// and a hidden form at a known place. Tests go through the ini object to save and load, and
// through Put and Stored to write and read the entries behind its back.
struct SaveToRegFixture : ::testing::Test {
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so it gets the string's own writable
    // buffer.
    std::string t = (std::filesystem::temp_directory_path() / "orbit-savetoreg-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(t.data()));
    dir = t;
    // Set before the ini object is built, so that no registry access of a test can come ahead of
    // the switch to the temporary folder.
    setenv("ORBIT_REGISTRY_DIR", dir.c_str(), 1);
    // The work area is 24 pixels shorter than the screen, 1000 against 1024. A position pulled
    // back at the bottom therefore shows which of the two rectangles was used.
    orbit::SetMonitors({orbit::MonitorConfig{RECT{0, 0, 1280, 1024}, RECT{0, 0, 1280, 1000}, 96}});
    ini = std::make_unique<TQuickRegIniFile>(kKey);
    form = std::make_unique<TForm>(nullptr);
    form->SetName("ToolForm");
    // Left, top, width and height. The expected rectangles below start from these four numbers.
    form->SetBounds(100, 50, 300, 200);
  }
  void TearDown() override {
    form.reset();
    ini.reset();
    // Handles messages still queued after the form is gone, while the registry folder is still in
    // place.
    Application->ProcessMessages();
    unsetenv("ORBIT_REGISTRY_DIR");
    std::error_code ec;
    // The overload with an error code doesn't throw, so a folder that can't be removed doesn't
    // fail the test.
    std::filesystem::remove_all(dir, ec);
  }
  // Every value of the section, as stored.
  std::map<String, String> Stored(const String& Section = kSection) {
    TRegistry r;
    std::map<String, String> m;
    // Opened without the create flag: a section that doesn't exist gives an empty map and is not
    // brought into being by looking at it.
    if (!r.OpenKey("\\" + kKey + "\\" + Section, false)) return m;
    for (const String& n : r.ValueNames()) m[n] = r.ReadString(n);
    return m;
  }
  void Put(const String& Name, const String& Value, const String& Section = kSection) {
    TRegistry r;
    // Creates the section on demand. A failed ASSERT leaves just this helper, and the calling test
    // runs on with the failure recorded.
    ASSERT_TRUE(r.OpenKey("\\" + kKey + "\\" + Section, true));
    r.WriteString(Name, Value);
  }
  // The last two fields carry width and height here, not right and bottom, so expected values read
  // like the arguments of SetBounds. ManualFloat, in contrast, is given real corners.
  TRect Bounds(TControl* C) { return TRect{C->Left(), C->Top(), C->Width(), C->Height()}; }
  // Reads the rectangle a window returns to when it is restored, which differs from its bounds
  // while it is maximized. The corners are turned into a size to match Bounds: 100 to 400 across
  // becomes a width of 300.
  TRect NormalRect(TCustomForm* F) {
    WINDOWPLACEMENT p{};
    // GetWindowPlacement needs the length filled in before the call.
    p.length = sizeof p;
    EXPECT_TRUE(GetWindowPlacement(F->Handle(), &p));
    const RECT& n = p.rcNormalPosition;
    return TRect{n.left, n.top, n.right - n.left, n.bottom - n.top};
  }
  std::string dir;
  std::unique_ptr<TQuickRegIniFile> ini;
  std::unique_ptr<TForm> form;
};

// Whole maps are compared, so an entry too many fails a test just as a missing one does.
typedef std::map<String, String> Values;

// State is written even with no flags. For a free form the two parent flags differ: fpDockSite
// stores an empty text, fpParent stores "Desktop".
TEST_F(SaveToRegFixture, EachFlagStoresItsValuesAndStateAlways) {
  const struct {
    Integer flags;
    Values expected;
  } rows[] = {
      {0, {{"State", "0"}}},
      {fpPosition, {{"State", "0"}, {"Left", "100"}, {"Top", "50"}}},
      {fpSize, {{"State", "0"}, {"Width", "300"}, {"Height", "200"}}},
      {fpWidth, {{"State", "0"}, {"Width", "300"}}},
      {fpHeight, {{"State", "0"}, {"Height", "200"}}},
      {fpVisible, {{"State", "0"}, {"Visible", "0"}}},
      {fpDockSite, {{"State", "0"}, {"Parent", ""}}},
      {fpParent, {{"State", "0"}, {"Parent", "Desktop"}}},
      {fpPosition | fpSize | fpVisible,
       {{"State", "0"}, {"Left", "100"}, {"Top", "50"}, {"Width", "300"}, {"Height", "200"}, {"Visible", "0"}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.flags);
    // Without this the entries of earlier rows would stay: Left and Top from the fpPosition row
    // would turn up in the fpSize row.
    ini->EraseSection(kSection);
    SaveFormPlacement(form.get(), ini.get(), "Tools", row.flags);
    EXPECT_EQ(Stored(), row.expected);
  }
}

TEST_F(SaveToRegFixture, DockSiteWinsOverTheParentWhenBothAreAsked) {
  TWinControl host(nullptr), site(nullptr);
  host.SetName("Host");
  site.SetName("LeftSite");
  site.DockSite = true;
  // The site hangs below a host, so the docked form has both a parent and a grandparent.
  site.SetParent(&host);
  form->DragKind = dkDock;
  form->ManualDock(&site);
  SaveFormPlacement(form.get(), ini.get(), "Tools", fpParent | fpDockSite);
  EXPECT_EQ(Stored()["Parent"], "LeftSite");
  SaveFormPlacement(form.get(), ini.get(), "Tools", fpParent);
  EXPECT_EQ(Stored()["Parent"], "LeftSite");  // the parent is the site
  // Corners, so the form stays 300 by 200. Once it floats there is no site, and the dock-site flag
  // still decides: the entry becomes empty, not the "Desktop" that fpParent alone would give. The
  // form is also out of the site before the local site is destroyed.
  form->ManualFloat(TRect{10, 10, 310, 210});
  SaveFormPlacement(form.get(), ini.get(), "Tools", fpParent | fpDockSite);
  EXPECT_EQ(Stored()["Parent"], "");
}

TEST_F(SaveToRegFixture, ANeverSavedFormKeepsItsBoundsAndPositionMode) {
  // A mode other than poDesigned, so that a load which touched it would show.
  form->Position = poScreenCenter;
  LoadFormPlacement(form.get(), ini.get(), "Tools", true);
  EXPECT_EQ(Bounds(form.get()), (TRect{100, 50, 300, 200}));
  EXPECT_EQ(form->Position, poScreenCenter);
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(form->WindowState(), wsNormal);
  EXPECT_TRUE(Stored().empty());  // a restore writes nothing
}

// Each row stores a single value and expects the other three bounds to stay. Left is the one that
// also switches Position to poDesigned; a stored Top alone leaves poScreenCenter in force.
TEST_F(SaveToRegFixture, EachStoredValueAloneIsApplied) {
  const struct {
    String name, text;
    TRect bounds;
    TPosition position;
  } rows[] = {
      {"Left", "40", {40, 50, 300, 200}, poDesigned},
      {"Top", "70", {100, 70, 300, 200}, poScreenCenter},
      {"Width", "420", {100, 50, 420, 200}, poScreenCenter},
      {"Height", "330", {100, 50, 300, 330}, poScreenCenter},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ini->EraseSection(kSection);
    // Undoes the previous row, whose Left of 40 would otherwise still be there when Top is tried.
    form->SetBounds(100, 50, 300, 200);
    form->Position = poScreenCenter;
    Put(row.name, row.text);
    LoadFormPlacement(form.get(), ini.get(), "Tools", false);
    EXPECT_EQ(Bounds(form.get()), row.bounds);
    EXPECT_EQ(form->Position, row.position);
    EXPECT_FALSE(form->Visible());
  }
  ini->EraseSection(kSection);
  // The form stayed hidden through the loop, so becoming visible comes from this entry.
  Put("Visible", "1");
  LoadFormPlacement(form.get(), ini.get(), "Tools", false);
  EXPECT_TRUE(form->Visible());
  // State holds the number of the window state: 2 loads as wsMaximized, and 0 is what a normal
  // form stores.
  Put("State", "2");
  LoadFormPlacement(form.get(), ini.get(), "Tools", false);
  EXPECT_EQ(form->WindowState(), wsMaximized);
  // "Desktop" takes the form out of its parent.
  TWinControl owner(nullptr);
  auto* child = new TForm(nullptr);
  child->SetName("Inner");
  child->SetParent(&owner);
  // The section follows the form's own name, so this form reads from Inner and not from ToolForm.
  Put("Parent", "Desktop", "Tools\\Inner");
  LoadFormPlacement(child, ini.get(), "Tools", false);
  EXPECT_EQ(child->Parent(), nullptr);
  // The load took the form out of its parent, so the test deletes it itself.
  delete child;
}

// The saved numbers are those of the restored window, not the monitor-filling ones. Saving the
// latter would lose the user's size, and the form would have nothing smaller to go back to.
TEST_F(SaveToRegFixture, AMaximizedFormStoresItsNormalRectAndComesBackMaximized) {
  form->Show();
  form->SetWindowState(wsMaximized);
  ASSERT_EQ(form->WindowState(), wsMaximized);
  SaveFormPlacement(form.get(), ini.get(), "Tools", fpPosition | fpSize);
  EXPECT_EQ(Stored(), (Values{{"State", "2"}, {"Left", "100"}, {"Top", "50"}, {"Width", "300"}, {"Height", "200"}}));

  TForm again(nullptr);
  again.SetName("ToolForm");
  // Bounds unlike the saved ones, so that the match further down can come from the load alone.
  again.SetBounds(0, 0, 120, 90);
  again.Show();
  LoadFormPlacement(&again, ini.get(), "Tools", false);
  EXPECT_EQ(again.WindowState(), wsMaximized);
  EXPECT_EQ(NormalRect(&again), (TRect{100, 50, 300, 200}));
  // Restoring lands at the saved place.
  again.SetWindowState(wsNormal);
  EXPECT_EQ(Bounds(&again), (TRect{100, 50, 300, 200}));

  // Already maximized when loaded: only the normal rectangle changes.
  Put("Left", "150");
  form->SetWindowState(wsMaximized);
  LoadFormPlacement(form.get(), ini.get(), "Tools", false);
  EXPECT_EQ(form->WindowState(), wsMaximized);
  EXPECT_EQ(NormalRect(form.get()), (TRect{150, 50, 300, 200}));
}

// A minimized form saves State 0 together with its normal bounds, so it can't come back as an
// icon; loading the entry also brings the minimized form itself back to normal.
TEST_F(SaveToRegFixture, AMinimizedFormIsStoredAndRestoredNormal) {
  form->Show();
  form->SetWindowState(wsMinimized);
  ASSERT_EQ(form->WindowState(), wsMinimized);
  SaveFormPlacement(form.get(), ini.get(), "Tools", fpPosition | fpSize);
  EXPECT_EQ(Stored()["State"], "0");
  LoadFormPlacement(form.get(), ini.get(), "Tools", false);
  EXPECT_EQ(form->WindowState(), wsNormal);
  EXPECT_EQ(Bounds(form.get()), (TRect{100, 50, 300, 200}));
}

// Keeps the target and coordinates of every end-dock event in order of arrival, so a test can
// check both how often a load reported docking and where to.
struct TDockLog {
  void EndDock(TObject*, TObject* Target, Integer X, Integer Y) { Calls.push_back({Target, X, Y}); }
  struct TCall {
    TObject* Target;
    Integer X, Y;
  };
  std::vector<TCall> Calls;
};

// Three loads in a row: from LeftSite to RightSite, back to LeftSite while client-aligned, then
// out to the desktop. Each one raises a single end-dock event, the last with a null target.
TEST_F(SaveToRegFixture, ADockedFormReturnsIntoItsSiteAndAFloatingOneToItsRect) {
  TWinControl host(nullptr), left(nullptr), right(nullptr);
  host.SetName("Host");
  left.SetName("LeftSite");
  right.SetName("RightSite");
  // Both sites share a host. That is how a form docked in one can find the other by name, through
  // its parent's parent.
  for (TWinControl* s : {&left, &right}) {
    s->DockSite = true;
    s->SetParent(&host);
  }
  TDockLog log;
  form->DragKind = dkDock;
  form->ManualDock(&left);
  // Attached after the first docking, so that the log holds just the events caused by loads.
  form->OnEndDock = TEndDragEvent(&log, &TDockLog::EndDock);

  Put("Parent", "RightSite");
  Put("Left", "5");
  Put("Top", "6");
  Put("Width", "80");
  Put("Height", "90");
  LoadFormPlacement(form.get(), ini.get(), "Tools", false);
  EXPECT_EQ(form->HostDockSite(), &right);
  // The stored numbers are relative to the new site. The event reports 0, 0 all the same and not
  // 5, 6.
  EXPECT_EQ(Bounds(form.get()), (TRect{5, 6, 80, 90}));
  ASSERT_EQ(log.Calls.size(), 1u);
  EXPECT_EQ(log.Calls[0].Target, &right);
  EXPECT_EQ(log.Calls[0].X, 0);
  EXPECT_EQ(log.Calls[0].Y, 0);

  // A client-aligned form keeps the site's layout.
  form->SetAlign(alClient);
  Put("Parent", "LeftSite");
  LoadFormPlacement(form.get(), ini.get(), "Tools", false);
  EXPECT_EQ(form->HostDockSite(), &left);
  EXPECT_EQ(form->Align(), alClient);

  // An empty Parent means floating. Alignment has to go back to alNone, or the stored bounds could
  // not hold. Top, Width and Height are still the 6, 80 and 90 stored earlier; Left alone changes
  // to 200.
  Put("Parent", "");
  Put("Left", "200");
  LoadFormPlacement(form.get(), ini.get(), "Tools", false);
  EXPECT_EQ(form->HostDockSite(), nullptr);
  EXPECT_EQ(form->Parent(), nullptr);
  EXPECT_EQ(form->Align(), alNone);
  EXPECT_EQ(Bounds(form.get()), (TRect{200, 6, 80, 90}));
  ASSERT_EQ(log.Calls.size(), 3u);
  EXPECT_EQ(log.Calls[2].Target, nullptr);
  // The log is a local and the form lives until TearDown, so the handler is taken off before it
  // would point to a dead object.
  form->OnEndDock = TEndDragEvent();
}

// Two forms of the same limit: a form with no parent is not docked even though its entry names an
// existing site, and a docked form whose site has no parent stays where it is when the name is
// another.
TEST_F(SaveToRegFixture, ASiteIsNotSearchedWithoutAGrandparent) {
  TWinControl lone(nullptr);
  lone.SetName("LoneSite");
  lone.DockSite = true;
  form->DragKind = dkDock;
  Put("Parent", "LoneSite");
  Put("Left", "7");
  LoadFormPlacement(form.get(), ini.get(), "Tools", false);  // floating, no parent
  EXPECT_EQ(form->Parent(), nullptr);
  EXPECT_EQ(form->HostDockSite(), nullptr);
  form->ManualDock(&lone);  // docked, but the site has no parent
  Put("Parent", "Other");
  LoadFormPlacement(form.get(), ini.get(), "Tools", false);
  EXPECT_EQ(form->HostDockSite(), &lone);
  // Takes the form out of the local site before that site is destroyed.
  form->ManualFloat(TRect{0, 0, 300, 200});
}

// Unusable sizes and texts leave the old bounds, and far-off positions are pulled back until 32
// pixels of the form remain in the work area. Left: 32 - 300 = -268 on one side, 1280 - 32 = 1248
// on the other. Top: 1000 - 32 = 968 at the bottom, but 0 at the upper edge, so the top of the
// form stays reachable. Left 2147483000 plus width 5000 exceeds a 32-bit integer and the bounds
// stay as they were; with width 300 the sum fits and Left becomes 1248.
TEST_F(SaveToRegFixture, BadValuesKeepTheFormUsableAndOnTheDesktop) {
  const struct {
    Values entries;
    TRect bounds;
  } rows[] = {
      {{{"State", "7"}}, {100, 50, 300, 200}},
      {{{"State", "-1"}}, {100, 50, 300, 200}},
      {{{"Width", "-5"}, {"Height", "0"}}, {100, 50, 300, 200}},
      {{{"Left", "abc"}, {"Top", "12x"}}, {100, 50, 300, 200}},
      {{{"Width", "99999999999"}}, {100, 50, 300, 200}},
      {{{"Left", "-99999999"}, {"Top", "88888888"}}, {-268, 968, 300, 200}},
      {{{"Left", "2147483000"}, {"Width", "5000"}}, {100, 50, 300, 200}},
      {{{"Left", "2147483000"}}, {1248, 50, 300, 200}},
      {{{"Left", "5000"}, {"Top", "-4000"}}, {1248, 0, 300, 200}},
  };
  for (const auto& row : rows) {
    ini->EraseSection(kSection);
    for (const auto& [n, v] : row.entries) Put(n, v);
    form->SetBounds(100, 50, 300, 200);
    form->Show();
    LoadFormPlacement(form.get(), ini.get(), "Tools", true);
    SCOPED_TRACE(row.entries.begin()->first + "=" + row.entries.begin()->second);
    EXPECT_EQ(Bounds(form.get()), row.bounds);
    EXPECT_EQ(form->WindowState(), wsNormal);
    EXPECT_TRUE(form->Visible());
    const RECT r{form->Left(), form->Top(), form->Left() + form->Width(), form->Top() + form->Height()};
    // With this flag the call returns null for a rectangle that touches no monitor.
    EXPECT_NE(MonitorFromRect(&r, MONITOR_DEFAULTTONULL), nullptr);
    // Corrected values are not written back: the section holds as many entries as the row put
    // there.
    EXPECT_EQ(Stored().size(), row.entries.size());
  }
}

TEST_F(SaveToRegFixture, ControlsOfNoStoredKindAreNeitherSavedNorRestored) {
  TWinControl a(nullptr), b(nullptr);
  a.SetName("A");
  b.SetName("B");
  // The null in the middle must be skipped without ending the walk over the list.
  TControl* list[] = {&a, nullptr, &b};
  // The last argument picks the direction: true saves, false restores.
  SaveRestoreControlStates(list, ini.get(), kSection, true);
  EXPECT_TRUE(Stored().empty());
  Put("A", "3");
  SaveRestoreControlStates(list, ini.get(), kSection, false);
  EXPECT_EQ(Stored(), (Values{{"A", "3"}}));
}

// Names and pointers are matched by position, and the shorter list sets the count. The variable
// extra has no name, so it is neither stored nor changed.
TEST_F(SaveToRegFixture, OptionsAreWrittenAsIntegersAndReadWithTheCurrentDefault) {
  Integer width = 640, zoom = -3, extra = 9;
  bool snap = true, grid = false;
  const String intNames[] = {"Panel Width", "Zoom"};
  Integer* ints[] = {&width, &zoom, &extra};
  const String boolNames[] = {"Snap", "Grid"};
  bool* bools[] = {&snap, &grid};
  SaveRestoreIntegers(intNames, ints, ini.get(), "Options", true);
  SaveRestoreBooleans(boolNames, bools, ini.get(), "Options", true);
  EXPECT_EQ(Stored("Options"), (Values{{"Panel Width", "640"}, {"Zoom", "-3"}, {"Snap", "1"}, {"Grid", "0"}}));

  Put("Panel Width", "512", "Options");
  Put("Zoom", "many", "Options");
  Put("Snap", "0", "Options");
  // A number other than 0 and 1 still reads as true.
  Put("Grid", "7", "Options");
  // Differs from the -3 saved before, so keeping 4 shows that the fallback is the variable's value
  // at the time of the load.
  zoom = 4;
  SaveRestoreIntegers(intNames, ints, ini.get(), "Options", false);
  SaveRestoreBooleans(boolNames, bools, ini.get(), "Options", false);
  EXPECT_EQ(width, 512);
  EXPECT_EQ(zoom, 4);  // not a number: the current value stays
  EXPECT_EQ(extra, 9);
  EXPECT_FALSE(snap);
  EXPECT_TRUE(grid);

  // Fewer pointers than names: only the pairs are handled.
  Integer only = 1;
  const String three[] = {"One", "Two", "Three"};
  Integer* one[] = {&only};
  SaveRestoreIntegers(three, one, ini.get(), "Short", true);
  EXPECT_EQ(Stored("Short"), (Values{{"One", "1"}}));
}

}  // namespace
