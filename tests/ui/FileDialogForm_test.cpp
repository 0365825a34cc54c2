// The drawn file dialog: the listing, a save run of the favourites dialog end
// to end, an open run with refusals and multiple selection, the keys, a
// vanished folder, names that are not UTF-8, and its pictures with the menu
// open. Driven by injected input while the run engine's loop waits.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "ui/FavOpenDialog.h"
#include "ui/support/FileDialogEnv.h"
#include "ui/support/Golden.h"

namespace {

// Filter entries alternate a label and a mask, parted by '|'. Index 0 is therefore *.wav and index
// 1 is *.aif, the two values the tests give to the type combo.
const String kAudioFilter = "Wave (*.wav)|*.wav|AIFF (*.aif)|*.aif";

// A folder gets a trailing slash, so one comparison of strings checks the order and the kind of
// each row together.
std::vector<std::string> Names(TFileDialogForm* F) {
  std::vector<std::string> r;
  for (const auto& e : F->Entries()) r.push_back(e.Folder ? e.Name + "/" : e.Name);
  return r;
}

// The same spelling for a bare listing, which lets ListFolderEntries be tested without a form.
std::vector<std::string> Names(const std::vector<TFileListEntry>& E) {
  std::vector<std::string> r;
  for (const auto& e : E) r.push_back(e.Folder ? e.Name + "/" : e.Name);
  return r;
}

// Copies the lines into a vector, so that a whole list compares by value and a failed check prints
// it.
std::vector<std::string> Lines(TStrings* S) {
  std::vector<std::string> r;
  for (Integer i = 0; i < S->Count(); ++i) r.push_back(S->Strings(i));
  return r;
}

// The screen's pixels from (Left, Top), opaque.
std::unique_ptr<TDIB> ScreenPicture(Integer Left, Integer Top, Integer Width, Integer Height) {
  // The screen is composed once, before the loops, so all the rows show the same moment.
  const orbit::display::Image img = orbit::display::ComposeScreen();
  auto pic = std::make_unique<TDIB>(Width, Height, 32, false);
  for (Integer y = 0; y < Height; ++y) {
    auto* row = static_cast<uint32_t*>(pic->GetScanLine(y));
    // The OR fills only the top byte: 0x00303840 becomes 0xFF303840, and the colour stays as it
    // was.
    for (Integer x = 0; x < Width; ++x) row[x] = img.At(Left + x, Top + y) | 0xFF000000u;
  }
  return pic;
}

// Counts the calls of one event. With D set, it also notes the dialog's FileName during each call,
// which shows whether the name was already up to date when the event came. The handler is bound to
// this object's address, so it is declared outside the steps and lives through Execute.
struct Counter {
  int Count = 0;
  std::vector<std::string> Names;
  TFavOpenDialog* D = nullptr;
  void Hit(TObject*) {
    ++Count;
    if (D) Names.push_back(D->FileName);
  }
};

TEST(FileDialogListing, FoldersFirstThenMatchingFilesWithoutRegardToCase) {
  ScratchFolder s;
  for (const char* d : {"sub", "Alpha", ".hiddir"}) s.Dir(d);
  for (const char* f : {"b.WAV", "a.wav", "C.aif", ".hid.wav", "x.txt"}) s.File(f);
  // The masks pick files only; folders are listed whatever the mask. The names sort without regard
  // to case: a byte order would put "C.aif" before "a.wav", as 'C' is 0x43 and 'a' is 0x61.
  struct Case {
    const char* masks;
    bool hidden;
    std::vector<std::string> names;
  } cases[] = {
      {"*.wav", false, {"Alpha/", "sub/", "a.wav", "b.WAV"}},
      {"*.wav;*.aif", false, {"Alpha/", "sub/", "a.wav", "b.WAV", "C.aif"}},
      {" *.aif ; *.AIF", false, {"Alpha/", "sub/", "C.aif"}},  // blanks trimmed, one entry per name
      {"*.wav", true, {".hiddir/", "Alpha/", "sub/", ".hid.wav", "a.wav", "b.WAV"}},
      {"", false, {"Alpha/", "sub/", "a.wav", "b.WAV", "C.aif", "x.txt"}},
      {"*.*", false, {"Alpha/", "sub/", "a.wav", "b.WAV", "C.aif", "x.txt"}},
      {"../*", false, {"Alpha/", "sub/", "a.wav", "b.WAV", "C.aif", "x.txt"}},  // no mask leaves the folder
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.masks);
    EXPECT_EQ(Names(ListFolderEntries(s.path, c.masks, c.hidden)), c.names);
  }
  // A folder that does not exist lists as empty instead of raising an error, and the locked folder
  // below must do the same.
  EXPECT_TRUE(ListFolderEntries(s.path + "/gone", "*", false).empty());
  if (geteuid() != 0) {  // the superuser reads every folder
    const std::string locked = s.Dir("locked");
    // The temporary stream closes at the end of this statement, so the file is written before the
    // folder loses its permissions.
    std::ofstream(locked + "/in.wav") << "x";
    chmod(locked.c_str(), 0);
    EXPECT_TRUE(ListFolderEntries(locked, "*", false).empty());
    // The owner's access comes back here, because a folder of mode 0 does not let an ordinary user
    // delete the file inside it.
    chmod(locked.c_str(), 0700);
  }
}

TEST(FileDialogListing, NamesThatAreNotUtf8ShowReplacementCharacters) {
  EXPECT_EQ(DisplayFileName("take.wav"), "take.wav");
  // The literal is split because a hex escape takes every hex digit that follows, and the 'd'
  // would be read as part of it. The bytes EF BF BD are U+FFFD in UTF-8.
  EXPECT_EQ(DisplayFileName("b\xFF" "d.wav"), "b\xEF\xBF\xBD" "d.wav");
  // C3 A9 is a complete sequence and stays. The last C3 lacks its second byte and becomes one
  // replacement character.
  EXPECT_EQ(DisplayFileName("\xC3\xA9t\xC3"), "\xC3\xA9t\xEF\xBF\xBD");
}

// The first step drives the form from start to end. Its two clicks on the menu button enter the
// menu's own loop, and the other steps run in there: steps two to four during the first click,
// five and six during the second.
TEST_F(FileDialogTest, ASaveRunOfTheFavouritesDialogEndToEnd) {
  ScratchFolder s;
  const std::string alpha = s.Dir("Alpha"), fav = s.Dir("fav");
  for (const char* f : {"one.wav", "Two.WAV", "x.aif", "take.aif", "notes.txt"}) s.File(f);
  TFavSaveDialog d(nullptr);
  d.Filter = kAudioFilter;
  d.DefaultExt = ".wav";
  d.InitialDir = s.path;
  d.Options << ofOverwritePrompt;
  d.Favorites()->Add(fav);
  Counter folders;
  d.OnFolderChange = TNotifyEvent(&folders, &Counter::Hit);
  // Filled within the first step, since the message form is gone by the time Execute returns.
  std::string question;
  FormSteps steps({
      [&] {
        TFileDialogForm* f = FileForm();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->Caption(), "Save As");
        EXPECT_EQ(f->OkBtn->Caption(), "Save");
        EXPECT_EQ(Names(f), (std::vector<std::string>{"Alpha/", "fav/", "one.wav", "Two.WAV"}));
        ASSERT_EQ(f->MenuBtns.size(), 1u);
        EXPECT_EQ(f->MenuBtns[0]->Caption(), "Favorites");
        // Opening the dialog already reports a folder change, so the count starts again before the
        // double click.
        folders.Count = 0;
        ClickEntry(f, "Alpha", true);
        EXPECT_EQ(f->Run().Folder, alpha);
        EXPECT_EQ(folders.Count, 1) << "one folder change for the double click";
        ClickOn(f->MenuBtns[0]);  // the menu's loop runs the next step
        Pump();
        // The toggle appends the current folder, so the favourite set up before the run stays
        // first.
        EXPECT_EQ(Lines(d.Favorites()), (std::vector<std::string>{fav, alpha}));
        ClickOn(f->MenuBtns[0]);
        Pump();
        // The second menu run picked the first line, which moves the dialog to that favourite. The
        // folder is empty, hence the empty listing.
        EXPECT_EQ(f->Run().Folder, fav);
        EXPECT_EQ(Names(f), std::vector<std::string>{});
        ClickOn(f->List);  // the list takes the keys
        Pump();
        // Backspace goes to the parent folder from the list, but not from the name field, which is
        // why the list was clicked first.
        Key(VK_BACK);
        EXPECT_EQ(f->Run().Folder, s.path);
        f->TypeCombo->SetValueEx(1, true);  // *.aif
        EXPECT_EQ(Names(f), (std::vector<std::string>{"Alpha/", "fav/", "take.aif", "x.aif"}));
        // The typed name has no extension. With the AIFF type chosen it becomes take.aif, although
        // DefaultExt is .wav, and since that file exists the question comes up.
        TypeName(f, "take");
        Key(VK_RETURN);
        ASSERT_NE(f->Message(), nullptr);
        question = f->Message()->TextLabel->Caption();
        // A question has a No button; a plain message leaves NoBtn null.
        EXPECT_NE(f->Message()->NoBtn, nullptr);
        ClickOn(f->Message()->NoBtn);
        Pump();
        EXPECT_FALSE(f->Run().Finished()) << "No keeps the dialog";
        // The message form is only hidden after an answer and Message() still returns it, so from
        // here on Visible() has to be checked as well.
        EXPECT_FALSE(f->Message()->Visible());
        ClickOn(f->OkBtn);
        Pump();
        ASSERT_TRUE(f->Message() && f->Message()->Visible());
        ClickOn(f->Message()->YesBtn);
        Pump();
        EXPECT_TRUE(f->Run().Finished());
      },
      [&] {
        // The favourites menu: the favourite, the separator disabled, the toggle.
        EXPECT_EQ(MenuLines(), (std::vector<MenuLine>{{"fav", true},
                                                      {"________________________", false},
                                                      {"Add this folder to favorites", true}}));
        const TPoint p = MenuLinePoint("Add this folder to favorites");
        orbit::AdvanceClock(1000);  // no double click with the press that opened it
        orbit::headless::MouseMove(p.X, p.Y);
      },
      [] { orbit::headless::MouseDown(); },
      [] { orbit::headless::MouseUp(); },
      [&] {
        // The current folder, Alpha, was added in the menu's first run, so the toggle now offers
        // to remove it.
        EXPECT_EQ(MenuLines().back(), (MenuLine{"Remove this folder from favorites", true}));
        orbit::headless::KeyPress(VK_HOME);  // the favourite; the menu's loop takes the keys
      },
      [] { orbit::headless::KeyPress(VK_RETURN); },
  });
  ASSERT_TRUE(d.Execute());
  // A step that never ran would take its checks with it unnoticed; the count proves that all six
  // were reached.
  EXPECT_EQ(steps.Ran(), 6u);
  EXPECT_EQ(d.FileName, s.path + "/take.aif");
  EXPECT_EQ(question, "take.aif already exists.\nDo you want to replace it?");
  EXPECT_EQ(FileForm(), nullptr) << "the form went with the run";
}

TEST_F(FileDialogTest, AnOpenRunRefusesAMissingNameAndTakesSeveralFilesInListOrder) {
  ScratchFolder s;
  for (const char* f : {"one.wav", "Two.WAV", "three.wav", "x.aif"}) s.File(f);
  TFavOpenDialog d(nullptr);
  d.Filter = kAudioFilter;
  d.DefaultExt = ".wav";
  d.InitialDir = s.path;
  d.Options << ofFileMustExist << ofAllowMultiSelect;
  Counter selections;
  // With the dialog known to the counter, each event also records the FileName it finds.
  selections.D = &d;
  d.OnSelectionChange = TNotifyEvent(&selections, &Counter::Hit);
  FormSteps steps({[&] {
    TFileDialogForm* f = FileForm();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Caption(), "Open");
    EXPECT_EQ(f->OkBtn->Caption(), "Open");
    EXPECT_TRUE(f->MenuBtns.size() == 1u);
    // DefaultExt completes the name for the search, so the message speaks of missing.wav while the
    // field keeps "missing".
    TypeName(f, "missing");
    Key(VK_RETURN);
    ASSERT_NE(f->Message(), nullptr);
    EXPECT_EQ(f->Message()->TextLabel->Caption(), "missing.wav\nFile not found.");
    EXPECT_EQ(f->Message()->NoBtn, nullptr);
    EXPECT_EQ(f->Message()->YesBtn->Caption(), "OK");
    EXPECT_FALSE(IsWindowEnabled(f->Handle())) << "the dialog waits for the message";
    // The message has the focus now, so Enter answers it and does not reach the dialog's own
    // button.
    Key(VK_RETURN);  // the message's OK
    EXPECT_FALSE(f->Message()->Visible());
    EXPECT_TRUE(IsWindowEnabled(f->Handle()));
    EXPECT_FALSE(f->Run().Finished());
    // The open dialog's sink refuses type changes: the name stays.
    f->TypeCombo->SetValueEx(1, true);
    EXPECT_EQ(f->Run().TypeChangeAnswer, E_INVALIDARG);
    // The save dialog differs here: the same type change turns a.wav into a.aif in the test of the
    // events' order.
    EXPECT_EQ(f->NameEdit->Text(), "missing");
    EXPECT_EQ(Names(f), std::vector<std::string>{"x.aif"});
    f->TypeCombo->SetValueEx(0, true);
    EXPECT_EQ(Names(f), (std::vector<std::string>{"one.wav", "three.wav", "Two.WAV"}));
    ClickEntry(f, "one.wav");
    // The range follows the sorted rows one.wav, three.wav, Two.WAV, since "th" comes before "tw",
    // and so it holds three files.
    ClickEntry(f, "Two.WAV", false, VK_SHIFT);  // the range from one.wav
    EXPECT_EQ(f->Run().Selection.size(), 3u);
    ClickEntry(f, "three.wav", false, VK_CONTROL);  // out of it again
    // One event for each of the three clicks. The typed name and the two type changes before them
    // added none.
    EXPECT_EQ(selections.Count, 3);
    // With several files selected, FileName is the first of them in list order, not the one
    // clicked last.
    EXPECT_EQ(selections.Names.back(), s.path + "/one.wav") << "the run's name is taken before the event";
    EXPECT_EQ(f->NameEdit->Text(), "\"one.wav\" \"Two.WAV\"");
    ClickOn(f->OkBtn);
    Pump();
  }});
  ASSERT_TRUE(d.Execute());
  // The quoted names of the field come back as full paths, without three.wav, which the Ctrl click
  // took out.
  EXPECT_EQ(Lines(d.Files()), (std::vector<std::string>{s.path + "/one.wav", s.path + "/Two.WAV"}));
}

// The three handlers write to one list, because separate counters could not show the order between
// different events.
struct EventLog {
  std::vector<std::string> Events;
  void Folder(TObject*) { Events.push_back("folder"); }
  void Selection(TObject*) { Events.push_back("selection"); }
  void Type(TObject*) { Events.push_back("type"); }
};

TEST_F(FileDialogTest, TheSinksEventsComeInTheOrderOfTheUsersSteps) {
  ScratchFolder s;
  s.Dir("sub");
  s.File("a.wav");
  TFavSaveDialog d(nullptr);
  d.Filter = kAudioFilter;
  d.DefaultExt = ".wav";
  d.InitialDir = s.path;
  EventLog log;
  d.OnFolderChange = TNotifyEvent(&log, &EventLog::Folder);
  d.OnSelectionChange = TNotifyEvent(&log, &EventLog::Selection);
  d.OnTypeChange = TNotifyEvent(&log, &EventLog::Type);
  FormSteps steps({[&] {
    TFileDialogForm* f = FileForm();
    ASSERT_NE(f, nullptr);
    ClickEntry(f, "a.wav");
    f->TypeCombo->SetValueEx(1, true);
    EXPECT_EQ(f->NameEdit->Text(), "a.aif") << "the save dialog's sink fixes the name";
    ClickEntry(f, "sub", true);
    Key(VK_BACK);
    Key(VK_RETURN);  // the list has the focus and no folder is picked: the name is taken
  }});
  ASSERT_TRUE(d.Execute());
  // The first "folder" comes from the opening, the last two from entering sub and going back up.
  // Double-clicking the folder adds no "selection".
  EXPECT_EQ(log.Events, (std::vector<std::string>{"folder", "selection", "type", "folder", "folder"}));
  EXPECT_EQ(d.FileName, s.path + "/a.aif");
}

TEST_F(FileDialogTest, Keys) {
  ScratchFolder s;
  const std::string a = s.Dir("A");
  s.Dir("B");
  // The rows are now A, B, a.wav, b.wav, c.wav, numbered 0 to 4; the row numbers below rest on
  // this order.
  for (const char* f : {"a.wav", "b.wav", "c.wav"}) s.File(f);
  TFavOpenDialog d(nullptr);
  d.Filter = kAudioFilter;
  d.InitialDir = s.path;
  d.Options << ofAllowMultiSelect;
  bool cancelled = false;
  FormSteps steps({[&] {
    TFileDialogForm* f = FileForm();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->NameEdit->Focused()) << "the name field starts with the focus";
    Key(VK_BACK);  // in the name field: no move
    EXPECT_EQ(f->Run().Folder, s.path);
    Key(VK_TAB);
    EXPECT_TRUE(f->List->Focused());
    // Nothing is selected yet, so the first Down lands on row 0, the folder A.
    Key(VK_DOWN);
    EXPECT_TRUE(f->RowSelected(0));
    Key(VK_RETURN);  // a folder selected: Enter goes in
    EXPECT_EQ(f->Run().Folder, a);
    Key(VK_BACK);
    EXPECT_EQ(f->Run().Folder, s.path);
    Key(VK_END);
    EXPECT_EQ(f->Run().Selection, std::vector<std::string>{s.path + "/c.wav"});
    // Shift stays down around the Up key, which extends the selection from c.wav to b.wav. The
    // result is in list order, not in the order of picking.
    orbit::headless::KeyDown(VK_SHIFT);
    Key(VK_UP);
    orbit::headless::KeyUp(VK_SHIFT);
    Pump();
    EXPECT_EQ(f->Run().Selection, (std::vector<std::string>{s.path + "/b.wav", s.path + "/c.wav"}));
    // Without Shift, Home drops the range and selects row 0 alone.
    Key(VK_HOME);
    EXPECT_TRUE(f->RowSelected(0));
    EXPECT_FALSE(f->RowSelected(4));
    Key(VK_TAB);
    EXPECT_TRUE(f->NameEdit->Focused());
    Key(VK_ESCAPE);
    // Read within the step, as the form and its run end with Execute. It tells a cancelled run
    // from one that has not finished.
    cancelled = f->Run().Finished() && !f->Run().Accepted();
  }});
  EXPECT_FALSE(d.Execute());
  EXPECT_TRUE(cancelled);
}

TEST_F(FileDialogTest, AVanishedFolderFallsBackToItsNearestParentAndBadNamesGoBackAsBytes) {
  ScratchFolder s;
  const std::string deep = s.Dir("deep"), inner = s.Dir("deep/inner/most");
  const std::string bad = "b\xFF" "d.wav";
  s.File(bad);
  TFavSaveDialog d(nullptr);
  d.Filter = kAudioFilter;
  d.InitialDir = inner;
  Counter folders;
  d.OnFolderChange = TNotifyEvent(&folders, &Counter::Hit);
  FormSteps steps({
      [&] {
        TFileDialogForm* f = FileForm();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->Run().Folder, inner);
        // This removes two levels, inner and most, so the dialog has to climb past a parent that
        // is missing too before it reaches deep.
        std::filesystem::remove_all(deep + "/inner");
        folders.Count = 0;
        Key(VK_DOWN);  // any step looks again
        EXPECT_EQ(f->Run().Folder, deep);
        // The jump over two levels counts as a single folder change.
        EXPECT_EQ(folders.Count, 1);
        EXPECT_EQ(f->FolderCombo->Items->Strings(0), deep);
        // One more level up is the scratch folder, where the file with the odd name lies.
        Key(VK_BACK);
        ClickEntry(f, bad);
        // The field shows the replacement character, while the result checked after the run must
        // still hold the byte 0xFF, or it would name a different file.
        EXPECT_EQ(f->NameEdit->Text(), DisplayFileName(bad));
        ClickOn(f->OkBtn);
        Pump();
      },
  });
  ASSERT_TRUE(d.Execute());
  EXPECT_EQ(d.FileName, s.path + "/" + bad) << "the file system's bytes";
}

TEST_F(FileDialogTest, ATypedPathLeavingTheFolderIsTakenAsAPath) {
  ScratchFolder s;
  const std::string sub = s.Dir("sub");
  s.Dir("other");
  TFavSaveDialog d(nullptr);
  d.Filter = kAudioFilter;
  d.DefaultExt = ".wav";
  d.InitialDir = sub;
  FormSteps steps({[&] {
    TFileDialogForm* f = FileForm();
    ASSERT_NE(f, nullptr);
    // An existing folder typed as the name is entered: the field is emptied and the run goes on.
    TypeName(f, s.path + "/other");  // a folder typed moves there
    Key(VK_RETURN);
    EXPECT_EQ(f->Run().Folder, s.path + "/other");
    EXPECT_EQ(f->NameEdit->Text(), "");
    // The path is relative to the folder just entered, other, so it leads back to sub, and .wav is
    // added to the name.
    TypeName(f, "../sub/take");
    Key(VK_RETURN);
  }});
  ASSERT_TRUE(d.Execute());
  // The name is normalised before comparing, so a path such as other/../sub/take.wav counts as
  // sub/take.wav.
  EXPECT_EQ(std::filesystem::path(d.FileName).lexically_normal().string(), sub + "/take.wav");
}

TEST_F(FileDialogTest, PicturesWithTheMenuOpen) {
  // A folder of fixed name: the path shows in the picture.
  ScratchFolder s(std::string("/tmp/orbit-filedialog-picture"));
  s.Dir("Drums");
  s.Dir("Loops");
  for (const char* f : {"kick.wav", "snare.wav", "Vocal take.wav", "notes.txt"}) s.File(f);
  InitQuickPopup();  // the menus' globals exist before they are swapped
  for (Integer ppi : {96, 192}) {
    SCOPED_TRACE(ppi);
    TDispMetrics metrics;
    metrics.SetPPI(ppi, ppi);
    TDispMetrics* popup = PopupDispMetrics;
    // The global now points at a local of this loop pass, so it has to be set back before the pass
    // ends.
    PopupDispMetrics = &metrics;  // the menu as a display of that density shows it
    // The run is filled in by hand, so the form can be shown without a dialog object or its
    // Execute.
    TDialogRun run;
    run.Kind = drkSave;
    run.Folder = s.path;
    run.FileTypes = {{"Wave (*.wav)", "*.wav"}, {"AIFF (*.aif)", "*.aif"}};
    // The states decide what the menu shows: the inactive item is left out, the one that is only
    // visible appears disabled, and the enabled and visible ones can be picked.
    run.Controls = {{1900, "Favorites",
                     {{1901, "Drums", CDCS_ENABLEDVISIBLE},
                      {1902, "hidden", CDCS_INACTIVE},
                      {1903, "________________________", CDCS_VISIBLE},
                      {1904, "Add this folder to favorites", CDCS_ENABLEDVISIBLE}}}};
    auto* f = new TFileDialogForm(nullptr, run, &metrics);
    ApplyDefaultMenuStyle(DefaultMenuStyle);
    f->SetBounds(40, 40, f->Width(), f->Height());
    f->Show();
    Pump();
    ClickEntry(f, "snare.wav");
    // Sixty frames of 16 ms are 960 ms on the virtual clock.
    for (int i = 0; i < 60; ++i) {  // the name field's focus fade settles
      orbit::AdvanceClock(16);
      Pump();
    }
    std::unique_ptr<TDIB> pic;
    // The steps have to exist before the click below, which returns only once the menu has closed.
    FormSteps steps({
        [] { orbit::AdvanceClock(1000); },
        [&] {
          TQuickPopupMenuWindow* w = MenuLevel();
          ASSERT_NE(w, nullptr);
          EXPECT_EQ(MenuLines(), (std::vector<MenuLine>{{"Drums", true},
                                                        {"________________________", false},
                                                        {"Add this folder to favorites", true}}));
          const TRect m = w->BoundsRect();
          // The picture reaches to whichever ends further out, the form or the open menu, so
          // neither is cut off.
          const Integer right = std::max(f->Left() + f->Width(), m.Right),
                        bottom = std::max(f->Top() + f->Height(), m.Bottom);
          // Both windows paint now, because the screen is read straight after and no message loop
          // runs in between.
          UpdateWindow(f->Handle());
          UpdateWindow(w->Handle());
          pic = ScreenPicture(40, 40, right - 40, bottom - 40);
          // Escape ends the menu's loop, which lets the click that opened it return.
          orbit::headless::KeyPress(VK_ESCAPE);
        },
    });
    ClickOn(f->MenuBtns[0]);
    Pump();
    EXPECT_EQ(steps.Ran(), 2u);
    // The form was given the address of metrics, so it goes while that object still exists.
    delete f;
    Pump();
    PopupDispMetrics = popup;
    ApplyDefaultMenuStyle(DefaultMenuStyle);
    // A failed check inside the step leaves only the step, with pic still null. The globals are
    // already restored above, so stopping here does not affect later tests.
    ASSERT_TRUE(pic);
    EXPECT_TRUE(MatchesGolden(*pic, "filedialog", "menu-" + std::to_string(ppi)));
  }
}

}  // namespace

TEST_F(FileDialogTest, AQuestionShowsItsWholeTextAboveItsButtons) {
  // Seventy letters without a blank give the label no place between words to break the line.
  const std::string longName(70, 'n');
  const std::string cases[] = {
      "take.aif already exists.\nDo you want to replace it?",
      "Vocal take, final mix, second version with the new chorus.wav already exists.\nDo you want to replace it?",
      longName + ".wav does not exist.\nDo you want to create it?",
  };
  std::vector<std::unique_ptr<TDIB>> pics;
  std::vector<TContactCell> cells;
  for (Integer ppi : {96, 192})
    for (const std::string& text : cases) {
      SCOPED_TRACE(text);
      TDispMetrics metrics;
      metrics.SetPPI(ppi, ppi);
      TFileDialogMessageForm m(nullptr, "Save As", text, true, nullptr, &metrics);
      TQuickLabel* l = m.TextLabel;
      // The text as the label lays it out in its width.
      TDIB probe;
      // The box has the label's width and far more height than needed. The call has to set Bottom
      // to the text's real height: left at 100000, it would fail the check against the label.
      TQFRect box{0, 0, (Double)l->Width(), 100000};
      probe.DrawTextF(l->QuickFont(), l->Caption(), box, l->TextFlags | 0x80000 | 0x100000, 0, 256);
      EXPECT_GT(box.Bottom, 0);
      EXPECT_LE(box.Bottom, l->Height() + 1) << "the text fits its label";
      EXPECT_LE(l->Top() + l->Height(), m.YesBtn->Top()) << "the buttons are below the text";
      EXPECT_LE(m.NoBtn->Left() + m.NoBtn->Width(), m.ClientWidth());
      m.SetBounds(20, 20, m.Width(), m.Height());
      m.Show();
      Pump();
      UpdateWindow(m.Handle());
      auto pic = ScreenPicture(20, 20, m.Width(), m.Height());
      // The cell keeps a plain pointer. Moving the unique_ptr into pics does not move the picture
      // itself, so the pointer holds until the sheet is saved.
      cells.push_back({std::to_string(ppi), pic.get()});
      pics.push_back(std::move(pic));
      m.Hide();
    }
  SaveContactSheet("filedialog", "messages", cells, 3);
}
