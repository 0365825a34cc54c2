// The favourite-folder dialogs in file-dialog mode: the list, the names and
// filters, the registry entries, and runs answered by a run hook.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ui/FavOpenDialog.h"
#include "ui/support/FavDialogTestEnv.h"
#include "ui/support/ScratchFolder.h"
#include "ui/support/UiTestEnv.h"
#include "vcl/Forms.h"
#include "vcl/Registry.h"

namespace {

// Without the menu control the result is empty, so a comparison with the expected labels fails
// instead of following a null pointer.
std::vector<String> MenuLabels(const TDialogRun& R) {
  std::vector<String> r;
  if (const TDialogControl* c = R.Control(1900))
    for (const auto& i : c->Items) r.push_back(i.Label);
  return r;
}

// Pairs of a name and a pattern. Filter indexes count the pairs from 1, so 1 is .wav and 2 is
// .aif.
const String kAudioFilter = "Wave (*.wav)|*.wav|AIFF (*.aif)|*.aif";

// ---- the list ---------------------------------------------------------------

TEST(FavOpenDialog, AFolderAlreadyInAFullListMovesAndTheListStaysFull) {
  for (bool atTop : {true, false}) {
    SCOPED_TRACE(atTop);
    TFavOpenDialog d(nullptr);
    TStringList list;
    // Sixteen entries fill the list to its limit.
    for (int i = 0; i < 16; ++i) list.Add("/data/dir" + IntToStr(i));
    // Differs from the entry in case and in the closing separator but is the same folder. The old
    // entry goes before the new one is put in, so no other folder is pushed out.
    d.AddFavorite(&list, "/DATA/Dir7/", atTop);
    ASSERT_EQ(list.Count(), 16);
    EXPECT_EQ(list.IndexOf("/data/dir7"), atTop ? 0 : 15);
    // The entry takes the new spelling, less the separator.
    EXPECT_EQ(list.Strings(atTop ? 0 : 15), "/DATA/Dir7");
    // A new folder in a full list pushes out the last entry.
    d.AddFavorite(&list, "/new", true);
    EXPECT_EQ(list.Count(), 16);
    EXPECT_EQ(list.Strings(0), "/new");
  }
}

TEST(FavOpenDialog, TheRootKeepsItsSeparatorAndAnEmptyFolderIsDropped) {
  TFavOpenDialog d(nullptr);
  TStringList list;
  d.AddFavorite(&list, "", true);
  d.AddFavorite(&list, "/", true);
  d.AddFavorite(&list, "/a//", false);
  // One closing separator is removed, not all of them: "/a//" becomes "/a/". The root would be
  // empty without its own, so it keeps it.
  EXPECT_EQ(Lines(&list), (std::vector<String>{"/", "/a/"}));
}

TEST(FavOpenDialog, SetFavoritesKeepsTheFirstMaxCountAndFeedsTheAssociatedDialog) {
  TFavOpenDialog a(nullptr), b(nullptr);
  a.SetAssociated(&b);
  // A dialog feeding itself would pass its list round in a circle.
  a.SetAssociated(&a);  // ignored
  EXPECT_EQ(a.Associated(), &b);
  TStringList src;
  for (int i = 0; i < 17; ++i) src.Add("/f" + IntToStr(i) + (i == 3 ? "/" : ""));
  // A repeat of an early entry, past the limit. Were it taken in, "/f1" would move to another
  // place and the entries after it would shift, which the checks at 3 and 15 would show.
  src.Add("/f1");
  a.SetFavorites(&src);
  ASSERT_EQ(a.Favorites()->Count(), 16);
  EXPECT_EQ(a.Favorites()->Strings(3), "/f3");
  EXPECT_EQ(a.Favorites()->Strings(15), "/f15");
  EXPECT_EQ(Lines(b.Favorites()), Lines(a.Favorites()));
  // Index 0 does not pass the list on.
  TStringList one;
  one.Add("/x");
  b.SetAssociated(&a);
  // The form with an index serves the dialog that receives a list. If it passed the list on, two
  // dialogs associated with each other would call back and forth without end.
  b.SetFavorites(0, &one);
  EXPECT_EQ(a.Favorites()->Count(), 16);
}

TEST(FavOpenDialog, AFreedAssociatedDialogIsForgotten) {
  // Associated both ways, and each switched away and back once.
  TFavOpenDialog a(nullptr), c(nullptr);
  // On the heap, because the test frees it while the dialogs that point at it live on.
  auto* b = new TFavOpenDialog(nullptr);
  a.SetAssociated(b);
  b->SetAssociated(&a);
  b->SetAssociated(&c);
  b->SetAssociated(&a);
  // Free notification between two components is mutual, so leaving b here may end what the link
  // from b to this dialog relies on. Coming back has to set it up again, or the pointer would
  // outlive b.
  a.SetAssociated(&c);
  a.SetAssociated(b);
  b->Free();
  EXPECT_EQ(a.Associated(), nullptr);
  EXPECT_EQ(c.Associated(), nullptr);
}

TEST(FavOpenDialog, MenuLabels) {
  // The folder has to exist on disk, since a missing one has no display name and its label falls
  // back to the path.
  ScratchFolder s;
  const std::string folder = s.Dir("Samples");
  TFavOpenDialog d(nullptr);
  struct Case {
    std::string path;
    bool full;
    std::string label;
  } cases[] = {
      {folder, false, "Samples"},
      {folder, true, folder + "/"},
      {"/", false, "/"},
      {"/", true, "/"},
      // Short like a drive root: shown by its display name even with the full
      // path; one that does not exist has none and shows the path.
      {"/q", true, "/q/"},
      {folder + "/missing", false, folder + "/missing/"},
  };
  for (const auto& c : cases) {
    d.ShowFullPath = c.full;
    // A label with the full path ends in one separator, also for a path given without it, while a
    // display name has none.
    EXPECT_EQ(d.FavLabel(c.path), c.label) << c.path << " " << c.full;
  }
}

// ---- names and filters --------------------------------------------------------

TEST(FavOpenDialog, NextFilterTokenAndGetFilter) {
  String t;
  // Positions count from 1, and each call leaves pos behind the bar it stopped at: after "ab|"
  // that is 4, where "c" begins.
  Integer pos = 1;
  NextFilterToken("ab|c||d", pos, t);
  EXPECT_EQ(t, "ab");
  EXPECT_EQ(pos, 4);
  NextFilterToken("ab|c||d", pos, t);
  EXPECT_EQ(t, "c");
  NextFilterToken("ab|c||d", pos, t);
  // Two bars in a row enclose an empty token, which is returned like any other.
  EXPECT_EQ(t, "");
  NextFilterToken("ab|c||d", pos, t);
  EXPECT_EQ(t, "d");
  // One past the seven characters. At the end the token is empty too, so only the position tells
  // the end from an empty token.
  EXPECT_EQ(pos, 8);
  NextFilterToken("ab|c||d", pos, t);
  EXPECT_EQ(t, "");

  TFavOpenDialog d(nullptr);
  d.Filter = "Wave (*.wav)|*.wav|AIFF (*.aif;*.aiff)|*.aif;*.aiff|All (*.*)|*.*";
  // Index 2 has two patterns, so there is no single extension to give. Indexes outside 1 to 3 give
  // an empty text as well.
  const std::pair<Integer, String> cases[] = {{-1, ""}, {0, ""}, {1, ".wav"}, {2, ""}, {3, ".*"}, {4, ""}, {99, ""}};
  for (const auto& [index, ext] : cases) EXPECT_EQ(d.GetFilter(index), ext) << index;
}

TEST(FavOpenDialog, FixFileExt) {
  struct Case {
    const char* name;
    Integer index;
    bool open, replace;
    const char* result;
    Integer indexAfter;
  } cases[] = {
      {"take", 1, false, false, "take.wav", 1},     // no extension: the filter's
      {"take.aif", 1, false, false, "take.aif", 2},  // a known one stays and selects its filter
      {"take.aif", 1, false, true, "take.wav", 1},   // a type switch replaces it
      {"take.txt", 1, false, false, "take.txt.wav", 1},
      {"take", 2, true, false, "take.aif", 2},      // open: appended only without one
      {"take.txt", 1, true, false, "take.txt", 1},
      {"", 1, false, false, "", 1},
  };
  for (const auto& c : cases) {
    // A new dialog for each case, because FixFileExt can change FilterIndex.
    TFavSaveDialog d(nullptr);
    d.Filter = kAudioFilter;
    d.FilterIndex = c.index;
    // When saving, "take.txt" has an extension that no filter knows, so it counts as part of the
    // name and ".wav" is added after it. When opening, the same name is left alone.
    EXPECT_EQ(d.FixFileExt(c.name, c.open, c.replace), c.result) << c.name;
    EXPECT_EQ(d.FilterIndex, c.indexAfter) << c.name;
  }
  // Without a filter extension the default extension serves, with or
  // without its dot; "*.*" gives none.
  TFavSaveDialog d(nullptr);
  d.Filter = "All (*.*)|*.*";
  d.DefaultExt = "fnv";
  EXPECT_EQ(d.FixFileExt("state", false, false), "state.fnv");
  d.DefaultExt = ".fnv";
  EXPECT_EQ(d.FixFileExt("state", true, false), "state.fnv");
}

// ---- the registry -------------------------------------------------------------

TEST(FavOpenDialog, FavoritesGoToTheRegistryAsCountAndNumberedStrings) {
  TestRegistry reg;
  TFavOpenDialog d(nullptr);
  TStringList l;
  Fill(&l, {"/b", "/a/c"});
  d.SetFavorites(&l);
  d.FavToRegistry(HKEY_CURRENT_USER, "Software\\Orbit Test\\Favorite dirs");
  // A new TRegistry starts at HKEY_CURRENT_USER, the root the list was written to.
  TRegistry r;
  ASSERT_TRUE(r.OpenKeyReadOnly("Software\\Orbit Test\\Favorite dirs"));
  EXPECT_EQ(r.GetDataType("Count"), rdInteger);
  EXPECT_EQ(r.ReadInteger("Count"), 2);
  EXPECT_EQ(r.GetDataType("0"), rdString);
  EXPECT_EQ(r.ReadString("0"), "/b");
  EXPECT_EQ(r.ReadString("1"), "/a/c");
  std::vector<String> names = r.ValueNames();
  // The registry promises no order of names. Sorted, the list can be compared as a whole, which
  // also rules out extra values.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<String>{"0", "1", "Count"}));
}

TEST(FavOpenDialog, FavoritesFromTheRegistry) {
  TestRegistry reg;
  struct Case {
    const char* what;
    int count;
    std::vector<int> values;  // the numbered values present
    std::vector<String> expected;
  };
  // Builds the expected list: "/d0" up to n - 1, with an empty text at each missing index.
  auto list = [](int n, std::vector<int> missing = {}) {
    std::vector<String> r;
    for (int i = 0; i < n; ++i)
      r.push_back(std::find(missing.begin(), missing.end(), i) != missing.end() ? "" : "/d" + IntToStr(i));
    return r;
  };
  std::vector<int> twenty;
  for (int i = 0; i < 20; ++i) twenty.push_back(i);
  const Case cases[] = {
      {"Count 20 with 20 values: no limit on reading", 20, twenty, list(20)},
      {"a gap gives an empty entry", 4, {0, 1, 3}, list(4, {2})},
      {"a damaged Count stops after the last value", 2147483647, {0, 1, 2}, list(3)},
      {"values past Count are not read", 2, {0, 1, 2, 3}, list(2)},
      {"a negative Count reads nothing", -5, {0, 1}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      TRegistry w;
      // Removes the values of the case before, which would otherwise fill the gaps of this one.
      w.DeleteKey("Software\\Fav");
      ASSERT_TRUE(w.OpenKey("Software\\Fav", true));
      w.WriteInteger("Count", c.count);
      for (int v : c.values) w.WriteString(IntToStr(v), "/d" + IntToStr(v));
      // As a number this name would be 0. It must not be read, since values are found by their
      // exact names.
      w.WriteString("00", "/not-an-index");
    }
    TFavOpenDialog d(nullptr), other(nullptr);
    d.SetAssociated(&other);
    // An old entry shows that reading replaces the list, even when a negative Count leaves nothing
    // to read.
    Fill(d.Favorites(), {"/old"});
    // A Count of 2147483647 with three values must end after three entries; going by Count alone
    // would add about two billion empty ones.
    d.FavFromRegistry(HKEY_CURRENT_USER, "Software\\Fav");
    EXPECT_EQ(Lines(d.Favorites()), c.expected);
    // The associated dialog takes the first 16 through AddFavorite, which drops empty entries.
    std::vector<String> passed;
    // The limit counts places, not folders: an empty entry among the first 16 uses one up and is
    // then dropped.
    for (size_t i = 0; i < c.expected.size() && i < 16; ++i)
      if (!c.expected[i].empty()) passed.push_back(c.expected[i]);
    EXPECT_EQ(Lines(other.Favorites()), passed);
  }
  // A key without Count, or none at all, leaves the list.
  TFavOpenDialog d(nullptr);
  Fill(d.Favorites(), {"/old"});
  {
    TRegistry w;
    ASSERT_TRUE(w.OpenKey("Software\\NoCount", true));
    // A numbered value without Count is not enough to make a list.
    w.WriteString("0", "/x");
  }
  d.FavFromRegistry(HKEY_CURRENT_USER, "Software\\NoCount");
  d.FavFromRegistry(HKEY_CURRENT_USER, "Software\\Missing");
  EXPECT_EQ(Lines(d.Favorites()), std::vector<String>{"/old"});
}

// ---- runs -----------------------------------------------------------------------

struct RunFixture : ::testing::Test {
  // The runs below rely on the file-dialog mode; a failed assertion here keeps the test body from
  // running.
  void SetUp() override { ASSERT_TRUE(UseFileDialog); }
  // Delivers what a run has posted before the next test begins.
  void TearDown() override { Application->ProcessMessages(); }
  ScratchFolder s;
};

TEST_F(RunFixture, OpenOptionsBecomeFileDialogOptions) {
  // An option with 0 has no flag in the file dialog and must add none. ofReadOnly and
  // ofNoReadOnlyReturn share one flag.
  const std::pair<TOpenOption, FILEOPENDIALOGOPTIONS> table[] = {
      {ofReadOnly, FOS_NOREADONLYRETURN},         {ofOverwritePrompt, FOS_OVERWRITEPROMPT},
      {ofNoChangeDir, FOS_NOCHANGEDIR},           {ofNoValidate, FOS_NOVALIDATE},
      {ofAllowMultiSelect, FOS_ALLOWMULTISELECT}, {ofExtensionDifferent, FOS_STRICTFILETYPES},
      {ofPathMustExist, FOS_PATHMUSTEXIST},       {ofFileMustExist, FOS_FILEMUSTEXIST},
      {ofCreatePrompt, FOS_CREATEPROMPT},         {ofShareAware, FOS_SHAREAWARE},
      {ofNoReadOnlyReturn, FOS_NOREADONLYRETURN}, {ofNoTestFileCreate, FOS_NOTESTFILECREATE},
      {ofNoDereferenceLinks, FOS_NODEREFERENCELINKS}, {ofDontAddToRecent, FOS_DONTADDTORECENT},
      {ofForceShowHidden, FOS_FORCESHOWHIDDEN},   {ofHideReadOnly, 0},
      {ofEnableSizing, 0},                        {ofShowHelp, 0},
  };
  for (const auto& [option, bits] : table) {
    SCOPED_TRACE((int)option);
    TFavOpenDialog d(nullptr);
    // Replaces the default options, so any extra flag seen in the run comes from this one option.
    d.Options = TOpenOptions{option};
    FILEOPENDIALOGOPTIONS seen = 0;
    RunSteps steps({[&](TDialogRun& r) {
      seen = r.Options;
      r.Cancel();
    }});
    EXPECT_FALSE(d.Execute());
    // FOS_DEFAULTNOMINIMODE is there whatever the option; the comparison is exact, so a stray flag
    // fails too.
    EXPECT_EQ(seen, FOS_DEFAULTNOMINIMODE | bits);
  }
}

TEST_F(RunFixture, TheRunStartsFromTheDialogsProperties) {
  const std::string dir = s.Dir("Start");
  TFavOpenDialog d(nullptr);
  d.Filter = kAudioFilter;
  d.FilterIndex = 2;
  d.Title = "Load audio";
  d.DefaultExt = ".wav";
  // A name with a path is split for the run: the directory becomes the starting folder and the
  // rest the file name.
  d.FileName = dir + "/take.aif";
  // The values are copied out during the run and checked after it.
  TDialogRun seen;
  RunSteps steps({[&](TDialogRun& r) {
    seen.Title = r.Title;
    seen.FileTypes = r.FileTypes;
    seen.FileTypeIndex = r.FileTypeIndex;
    seen.Folder = r.Folder;
    seen.FileName = r.FileName;
    seen.DefaultExt = r.DefaultExt;
    r.Cancel();
  }});
  EXPECT_FALSE(d.Execute());
  EXPECT_EQ(d.Template, "MYDLGO");
  EXPECT_EQ(seen.Title, "Load audio");
  ASSERT_EQ(seen.FileTypes.size(), 2u);
  EXPECT_EQ(seen.FileTypes[1].Name, "AIFF (*.aif)");
  EXPECT_EQ(seen.FileTypes[1].Spec, "*.aif");
  EXPECT_EQ(seen.FileTypeIndex, 2u);
  EXPECT_EQ(seen.Folder, dir);
  EXPECT_EQ(seen.FileName, "take.aif");
  // The file dialog takes the extension without its dot.
  EXPECT_EQ(seen.DefaultExt, "wav");
  // A cancelled run leaves the dialog's name as it was.
  EXPECT_EQ(d.FileName, dir + "/take.aif");
}

TEST_F(RunFixture, TheFavouritesMenuAndItsToggle) {
  const std::string a = s.Dir("A"), b = s.Dir("B");
  TFavOpenDialog d(nullptr), assoc(nullptr);
  d.SetAssociated(&assoc);
  d.InitialDir = a;
  TStringList start;
  Fill(&start, {b});
  d.SetFavorites(&start);  // the associated dialog's list is taken at the start
  std::vector<String> folders;
  struct Log {
    std::vector<String>* f;
    TFavOpenDialog* d;
    void Changed(TObject*) { f->push_back("folder"); }
  } log{&folders, &d};
  d.OnFolderChange = TNotifyEvent(&log, &Log::Changed);
  RunSteps steps({
      [&](TDialogRun& r) {
        EXPECT_EQ(r.Folder, a);
        const TDialogControl* m = r.Control(1900);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->Label, "Favorites");
        ASSERT_EQ(m->Items.size(), 3u);
        // Item ids follow the control's 1900: favourites from 1901, then the separator, then the
        // toggle. With one favourite these are 1901, 1902 and 1903.
        EXPECT_EQ(m->Items[0].Id, 1901u);
        EXPECT_EQ(m->Items[0].Label, "B");
        EXPECT_EQ(m->Items[1].Id, 1902u);
        EXPECT_EQ(m->Items[1].Label, "________________________");
        // Visible but not enabled.
        EXPECT_EQ(m->Items[1].State, CDCS_VISIBLE);
        EXPECT_EQ(m->Items[2].Id, 1903u);
        EXPECT_EQ(m->Items[2].Label, "Add this folder to favorites");
        EXPECT_FALSE(r.PickItem(1900, 1902));  // the separator takes no click
        // The run is in A, which is not a favourite yet, so the toggle adds it.
        EXPECT_TRUE(r.PickItem(1900, 1903));   // adds A at the end
      },
      [&](TDialogRun& r) {
        EXPECT_EQ(Lines(d.Favorites()), (std::vector<String>{b, a}));
        EXPECT_EQ(MenuLabels(r), (std::vector<String>{"B", "A", "________________________",
                                                      "Remove this folder from favorites"}));
        // The favourite B moves the run there.
        folders.clear();
        EXPECT_TRUE(r.PickItem(1900, 1901));
        EXPECT_EQ(r.Folder, b);
        EXPECT_EQ(folders, std::vector<String>{"folder"});
        // The toggle follows the folder the run is in: B is a favourite, so it offers to remove
        // it.
        EXPECT_EQ(MenuLabels(r).back(), "Remove this folder from favorites");
      },
      [&](TDialogRun& r) {
        // Removing B rebuilds the menu.
        EXPECT_TRUE(r.PickItem(1900, 1904));
        EXPECT_EQ(Lines(d.Favorites()), std::vector<String>{a});
        EXPECT_EQ(MenuLabels(r), (std::vector<String>{"A", "________________________",
                                                      "Add this folder to favorites"}));
        // A menu control of another id is not this dialog's.
        EXPECT_FALSE(r.PickItem(1800, 1901));
        r.Cancel();
      },
  });
  EXPECT_FALSE(d.Execute());
  // An expectation inside a step that did not run cannot fail, so the number of steps is checked
  // as well.
  EXPECT_EQ(steps.Ran(), 3u);
  // The changes made in the run reach the associated dialog: it began with B and ends with A
  // alone.
  EXPECT_EQ(Lines(assoc.Favorites()), std::vector<String>{a});
  // The interface, the event sink and its registration belong to one run and are let go at its
  // end, so a later Execute starts afresh.
  EXPECT_EQ(d.InternalDialog, nullptr);
  EXPECT_EQ(d.Events, nullptr);
  EXPECT_EQ(d.EventsCookie, 0u);
}

TEST_F(RunFixture, AFavouriteThatIsGoneOrAStaleItemDoesNothing) {
  const std::string a = s.Dir("A");
  TFavOpenDialog d(nullptr);
  d.InitialDir = a;
  // Put straight into the list, with a folder that does not exist on disk.
  Fill(d.Favorites(), {a + "/gone"});
  RunSteps steps({[&](TDialogRun& r) {
    EXPECT_TRUE(r.PickItem(1900, 1901));
    EXPECT_EQ(r.Folder, a);
    // An item left from an older menu: the sink ignores it.
    TFileDialogEvents* sink = d.Events;
    ASSERT_NE(sink, nullptr);
    // The menu still shows the item, but its index 0 no longer has an entry behind it.
    d.Favorites()->Clear();
    // Called directly, so the answer of the sink itself can be seen. An item of its own menu is
    // answered with S_OK even when stale, one of another control with E_NOTIMPL.
    EXPECT_EQ(sink->OnItemSelected(nullptr, 1900, 1901), S_OK);
    EXPECT_EQ(r.Folder, a);
    EXPECT_EQ(sink->OnItemSelected(nullptr, 1800, 1901), E_NOTIMPL);
    r.Cancel();
  }});
  EXPECT_FALSE(d.Execute());
}

TEST_F(RunFixture, ASelectionChangeSetsTheNameBeforeTheEvent) {
  const std::string a = s.Dir("A");
  const std::string f = s.File("A/one.fnv");
  TFavOpenDialog d(nullptr);
  d.InitialDir = a;
  d.Options << ofFileMustExist;
  String seenInEvent;
  struct Log {
    TFavOpenDialog* d;
    String* seen;
    // Copies the name at the moment of the event; if the name were set afterwards, the copy would
    // not match.
    void Sel(TObject*) { *seen = d->FileName; }
  } log{&d, &seenInEvent};
  d.OnSelectionChange = TNotifyEvent(&log, &Log::Sel);
  // The selection and the check are separate steps, so the event has had its turn in between.
  RunSteps steps({[&](TDialogRun& r) { r.Select({"one.fnv"}); },
                  [&](TDialogRun& r) {
                    EXPECT_EQ(seenInEvent, f);
                    r.Accept();
                  }});
  ASSERT_TRUE(d.Execute());
  EXPECT_EQ(d.FileName, f);
  EXPECT_EQ(Lines(d.Files()), std::vector<String>{f});
}

TEST_F(RunFixture, FileMustExistRefusesAMissingName) {
  const std::string a = s.Dir("A");
  s.File("A/there.wav");
  TFavOpenDialog d(nullptr);
  d.InitialDir = a;
  d.Filter = kAudioFilter;
  d.DefaultExt = ".wav";
  d.Options << ofFileMustExist;
  RunSteps steps({[&](TDialogRun& r) {
                    r.SetFileName("missing.wav");
                    r.Accept();
                    // A refused name leaves the run open, so the same step can go on and try
                    // another.
                    EXPECT_FALSE(r.Finished());
                    EXPECT_NE(r.Refusal, "");
                    // The default extension follows the file type.
                    EXPECT_TRUE(r.SetTypeIndex(2));
                    EXPECT_EQ(r.DefaultExt, "aif");
                    // Back to the first type, so that "there" is completed to "there.wav", the
                    // file that exists.
                    EXPECT_TRUE(r.SetTypeIndex(1));
                    r.SetFileName("there");
                    r.Accept();
                  }});
  ASSERT_TRUE(d.Execute());
  EXPECT_EQ(d.FileName, a + "/there.wav");
}

TEST_F(RunFixture, TheTypeChangeFixesTheNameInASaveDialogOnly) {
  const std::string a = s.Dir("A");
  {
    // The block ends the save dialog and its steps before the open dialog installs its own.
    TFavSaveDialog d(nullptr);
    d.InitialDir = a;
    d.Filter = kAudioFilter;
    d.FilterIndex = 1;
    int typeEvents = 0;
    struct Log {
      int* n;
      void Type(TObject*) { ++*n; }
    } log{&typeEvents};
    d.OnTypeChange = TNotifyEvent(&log, &Log::Type);
    RunSteps steps({[&](TDialogRun& r) {
                      r.SetFileName("take.wav");
                      EXPECT_TRUE(r.SetTypeIndex(2));
                      EXPECT_EQ(r.TypeChangeAnswer, S_OK);
                      // The new type replaces the known extension; added to it, the name would be
                      // "take.wav.aif".
                      EXPECT_EQ(r.FileName, "take.aif");
                      EXPECT_EQ(r.DefaultExt, "aif");
                      EXPECT_EQ(d.FilterIndex, 2);
                      EXPECT_EQ(typeEvents, 1);
                      r.SetFileName("new");
                      // The name has no extension, so it gets that of the type now chosen, not of
                      // the one the run began with.
                      r.Accept();
                    }});
    ASSERT_TRUE(d.Execute());
    EXPECT_EQ(d.FileName, a + "/new.aif");
    EXPECT_EQ(d.FilterIndex, 2);
  }
  TFavOpenDialog o(nullptr);
  o.InitialDir = a;
  o.Filter = kAudioFilter;
  RunSteps steps({[&](TDialogRun& r) {
    r.SetFileName("take.wav");
    EXPECT_TRUE(r.SetTypeIndex(2));
    // An open dialog leaves the typed name alone and answers with an error code. FilterIndex also
    // stays at 1, although the run itself has moved to type 2.
    EXPECT_EQ(r.TypeChangeAnswer, E_INVALIDARG);
    EXPECT_EQ(r.FileName, "take.wav");
    EXPECT_EQ(o.FilterIndex, 1);
    r.Cancel();
  }});
  EXPECT_FALSE(o.Execute());
}

TEST_F(RunFixture, OverwritingAskesFirst) {
  const std::string a = s.Dir("A");
  // The file must be there already, or accepting its name would raise no question.
  const std::string f = s.File("A/take.wav");
  TFavSaveDialog d(nullptr);
  d.InitialDir = a;
  d.Filter = kAudioFilter;
  d.Options << ofOverwritePrompt;
  RunSteps steps({[&](TDialogRun& r) {
                    r.SetFileName("take.wav");
                    r.Accept();
                    // Accepting does not finish the run; it waits with the question, which the
                    // next step answers.
                    ASSERT_TRUE(r.QuestionPending());
                    EXPECT_EQ(r.Question(), "take.wav already exists.\nDo you want to replace it?");
                  },
                  [&](TDialogRun& r) {
                    // A no returns to the dialog, and accepting again asks again, so the third
                    // step has a question to answer with yes.
                    r.Answer(false);
                    EXPECT_FALSE(r.Finished());
                    r.Accept();
                  },
                  [&](TDialogRun& r) { r.Answer(true); }});
  ASSERT_TRUE(d.Execute());
  EXPECT_EQ(steps.Ran(), 3u);
  EXPECT_EQ(d.FileName, f);
}

}  // namespace
