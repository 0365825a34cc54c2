// The classic file dialog: its windows and ids, the dialog's text messages,
// the hook's notifications and the result record, answered by a run hook.
#include "win/WinCommDlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "display/Headless.h"
#include "support/TempDir.h"
#include "win/WinWindows.h"

namespace {

// One step per wait of the run.
class Steps {
 public:
  // Installs a hook that captures this, so the object must outlive the dialog call; the destructor
  // removes the hook again.
  explicit Steps(std::vector<std::function<void(TDialogRun&)>> S) : steps_(std::move(S)) {
    SetDialogRunHook([this](TDialogRun& Run) {
      if (next_ < steps_.size()) steps_[next_++](Run);
      else {
        // More waits than steps means the dialog did not close. Cancelling ends the modal call,
        // which could otherwise hang the test.
        ADD_FAILURE() << "the run stayed open";
        Run.Cancel();
      }
      return true;
    });
  }
  ~Steps() { SetDialogRunHook(nullptr); }

 private:
  std::vector<std::function<void(TDialogRun&)>> steps_;
  size_t next_ = 0;
};

std::vector<std::string> g_events;
// Events go to a global since the hook is a plain function with no test object at hand; SetUp
// clears the list for each test.
UINT_PTR CALLBACK RecordingHook(HWND Wnd, UINT Msg, WPARAM, LPARAM L) {
  if (Msg == WM_INITDIALOG) g_events.push_back(GetParent(Wnd) ? "init" : "init without parent");
  if (Msg == WM_DESTROY) g_events.push_back("destroy");
  if (Msg == WM_NOTIFY) {
    const UINT code = reinterpret_cast<const OFNOTIFY*>(L)->hdr.code;
    g_events.push_back(code == CDN_INITDONE       ? "initdone"
                       : code == CDN_FOLDERCHANGE ? "folder"
                       : code == CDN_TYPECHANGE   ? "type"
                       : code == CDN_SELCHANGE    ? "selection"
                       : code == CDN_FILEOK       ? "fileok"
                                                  : "other");
  }
  // Zero leaves the default handling in place; for CDN_FILEOK it means that the name is accepted.
  return 0;
}

// Sizes are in dialog units. The stc32 item marks the area the standard controls take, 48 units
// high; the template is 73 high, so 25 units are left as a strip below them for item 3000 at y 56.
TDialogTemplate StripTemplate() {
  TDialogTemplate t;
  t.Style = WS_CHILD | DS_CONTROL | DS_3DLOOK;
  t.FontName = "MS Sans Serif";
  t.PointSize = 8;
  t.CX = 222;
  t.CY = 73;
  t.Items.push_back({"Static", stc32, SS_LEFT, 0, 0, 222, 48, ""});
  t.Items.push_back({"Static", 3000, SS_LEFT | WS_VISIBLE, 4, 56, 60, 8, "below"});
  return t;
}

// Prepares a valid record that the tests then alter. The record keeps pointers to members such as
// file, so these must live as long as it is used.
struct ClassicDialog : ::testing::Test {
  void SetUp() override {
    // Fixes the screen at 96 dpi, the value the size checks pass to DialogUnitsOf.
    orbit::SetMonitors({orbit::MonitorConfig{RECT{0, 0, 1024, 768}, RECT{0, 0, 1024, 748}, 96}});
    // Registered in capitals but asked for as "strip": template names match without regard to
    // case.
    RegisterDialogTemplate("STRIP", &StripTemplate);
    g_events.clear();
    std::filesystem::create_directories(dir.Path() + "/Sub");
    std::ofstream(dir.Path() + "/a.wav") << "x";
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFilter = kFilter;
    ofn.nFilterIndex = 2;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = dir.Path().c_str();
    ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
    ofn.lpfnHook = RecordingHook;
    ofn.lpTemplateName = "strip";
  }
  void TearDown() override { orbit::headless::ProcessMessages(); }
  // Pairs of name and pattern, each string ended by a zero; an empty name ends the list.
  static constexpr char kFilter[] = "Wave (*.wav)\0*.wav\0AIFF (*.aif)\0*.aif\0\0";
  TempDir dir;
  char file[4096] = {};
  OPENFILENAME ofn{};
};

// GetWindowRect gives screen coordinates; mapping both corners from the null window puts them into
// the dialog's client area.
RECT RectIn(HWND Dialog, int Id) {
  RECT r{};
  GetWindowRect(GetDlgItem(Dialog, Id), &r);
  MapWindowPoints(nullptr, Dialog, reinterpret_cast<LPPOINT>(&r), 2);
  return r;
}

TEST_F(ClassicDialog, StandardControlsAndTheTemplateStripBelowThem) {
  HWND dlg = nullptr, child = nullptr;
  // Captures by reference work because the steps run inside GetOpenFileName, before it returns. A
  // failed ASSERT leaves only the lambda, so the run stays open until the fallback in Steps
  // cancels it.
  Steps steps({[&](TDialogRun& r) {
    dlg = orbit::win::ClassicDialogWindow();
    ASSERT_TRUE(dlg);
    for (int id : {IDOK, IDCANCEL, stc2, cmb1, edt1}) EXPECT_TRUE(GetDlgItem(dlg, id)) << id;
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      if (GetDlgItem(c, stc32)) child = c;
    ASSERT_TRUE(child);
    const TDialogUnits u = DialogUnitsOf("MS Sans Serif", 8, 96);
    EXPECT_GT(u.BaseX, 3);
    EXPECT_GT(u.BaseY, 10);
    RECT c;
    GetClientRect(dlg, &c);
    EXPECT_EQ(c.right, u.X(orbit::win::kClassicWidth));
    // The strip adds 73 - 48 = 25 dialog units to the standard height.
    EXPECT_EQ(c.bottom, u.Y(orbit::win::kClassicHeight) + u.Y(25));
    // The placeholder is hidden and the template's item below it lies in the strip.
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(child, stc32)));
    RECT below{};
    GetWindowRect(GetDlgItem(child, 3000), &below);
    MapWindowPoints(nullptr, dlg, reinterpret_cast<LPPOINT>(&below), 2);
    EXPECT_GE(below.top, RectIn(dlg, IDCANCEL).bottom);
    EXPECT_LT(below.bottom, c.bottom);
    EXPECT_TRUE(GetWindowLong(child, GWL_STYLE) & WS_CHILD);
    EXPECT_TRUE(GetWindowLong(child, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
    r.Cancel();
  }});
  EXPECT_FALSE(GetOpenFileName(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_FALSE(IsWindow(dlg));
  EXPECT_EQ(g_events, (std::vector<std::string>{"init", "initdone", "folder", "destroy"}));
}

TEST_F(ClassicDialog, TextMessagesAnswerTheSizeTheyNeed) {
  const std::string longName(300, 'n');
  Steps steps({[&](TDialogRun& r) {
    HWND dlg = orbit::win::ClassicDialogWindow();
    r.SetFileName(longName);
    struct Case {
      UINT msg;
      std::string text;
    } cases[] = {{CDM_GETSPEC, longName}, {CDM_GETFOLDERPATH, dir.Path()}, {CDM_GETFILEPATH, dir.Path() + "/" + longName}};
    for (const auto& c : cases) {
      char small[8] = "keep";
      // The answer is the size needed with the closing zero, 301 for the 300 characters, whether
      // or not the buffer is large enough.
      EXPECT_EQ(SendMessage(dlg, c.msg, sizeof small, (LPARAM)small), (LRESULT)c.text.size() + 1) << c.msg;
      EXPECT_STREQ(small, "keep") << "a short buffer is left alone";
      std::vector<char> buf(c.text.size() + 1);
      EXPECT_EQ(SendMessage(dlg, c.msg, buf.size(), (LPARAM)buf.data()), (LRESULT)buf.size());
      EXPECT_EQ(std::string(buf.data()), c.text);
    }
    EXPECT_TRUE(SendMessage(dlg, CDM_SETCONTROLTEXT, edt1, (LPARAM) "typed"));
    EXPECT_EQ(r.FileName, "typed");
    EXPECT_FALSE(SendMessage(dlg, CDM_SETCONTROLTEXT, 4711, (LPARAM) "x"));
    r.Cancel();
  }});
  EXPECT_FALSE(GetOpenFileName(&ofn));
}

TEST_F(ClassicDialog, OkWithAFolderPathMovesThereAndOkWithANameAccepts) {
  const std::string sub = dir.Path() + "/Sub";
  Steps steps({[&](TDialogRun& r) {
                 HWND dlg = orbit::win::ClassicDialogWindow();
                 // The typed text names an existing folder, so OK moves there instead of
                 // accepting; the trailing slash is dropped from r.Folder.
                 SendMessage(dlg, CDM_SETCONTROLTEXT, edt1, (LPARAM)(sub + "/").c_str());
                 SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
                 EXPECT_FALSE(r.Finished());
                 EXPECT_EQ(r.Folder, sub);
                 r.SetTypeIndex(1);
                 EXPECT_EQ(ofn.nFilterIndex, 1u);
                 SendMessage(dlg, CDM_SETCONTROLTEXT, edt1, (LPARAM) "take.wav");
               },
               [&](TDialogRun&) {
                 SendMessage(GetDlgItem(orbit::win::ClassicDialogWindow(), IDOK), BM_CLICK, 0, 0);
               }});
  ASSERT_TRUE(GetSaveFileName(&ofn));
  EXPECT_EQ(std::string(file), sub + "/take.wav");
  // Offsets count from the start of the path: the name begins after the slash, and "wav" five
  // characters later, past "take.", hence + 6.
  EXPECT_EQ(ofn.nFileOffset, sub.size() + 1);
  EXPECT_EQ(ofn.nFileExtension, sub.size() + 6);
  EXPECT_EQ(ofn.nFilterIndex, 1u);
  // The first folder event is the opening folder, the second the move into Sub.
  EXPECT_EQ(g_events, (std::vector<std::string>{"init", "initdone", "folder", "folder", "type", "fileok", "destroy"}));
}

TEST_F(ClassicDialog, SeveralNamesFollowTheirFolderAndAShortBufferFails) {
  std::ofstream(dir.Path() + "/b.wav") << "x";
  ofn.Flags |= OFN_ALLOWMULTISELECT;
  Steps steps({[&](TDialogRun& r) {
    r.Select({"a.wav", "b.wav"});
    r.Accept();
  }});
  ASSERT_TRUE(GetOpenFileName(&ofn));
  // Folder and names are each zero-terminated, with one more zero to end the list; nFileOffset
  // then points at the first name.
  const std::string expect = dir.Path() + std::string(1, '\0') + "a.wav" + std::string(1, '\0') + "b.wav" +
                             std::string(2, '\0');
  EXPECT_EQ(std::string(file, expect.size()), expect);
  EXPECT_EQ(ofn.nFileOffset, dir.Path().size() + 1);

  ofn.nMaxFile = 10;
  ofn.Flags &= ~OFN_ALLOWMULTISELECT;
  Steps again({[&](TDialogRun& r) {
    r.Select({"a.wav"});
    r.Accept();
  }});
  EXPECT_FALSE(GetOpenFileName(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
}

TEST_F(ClassicDialog, BadRecordsFailWithTheirError) {
  // These records are refused before a dialog runs, so no Steps object is installed yet.
  ofn.lpTemplateName = "NOSUCH";
  EXPECT_FALSE(GetOpenFileName(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_FINDRESFAILURE);
  ofn.lpTemplateName = "strip";
  ofn.lpfnHook = nullptr;
  EXPECT_FALSE(GetOpenFileName(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_NOHOOK);
  OPENFILENAME small{};
  small.lStructSize = 8;
  EXPECT_FALSE(GetOpenFileName(&small));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
  EXPECT_FALSE(GetSaveFileName(nullptr));
  // A name without a pattern ends the filter list.
  ofn.lpfnHook = RecordingHook;
  static const char halfFilter[] = "Wave\0*.wav\0Half\0\0";
  ofn.lpstrFilter = halfFilter;
  size_t types = 0;
  Steps steps({[&](TDialogRun& r) {
    // "Half" is followed by an empty string instead of a pattern, so only Wave counts.
    types = r.FileTypes.size();
    r.Cancel();
  }});
  EXPECT_FALSE(GetOpenFileName(&ofn));
  EXPECT_EQ(types, 1u);
}

}  // namespace
