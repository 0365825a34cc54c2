#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>
#include <vector>
#include "foundation/WinTools.h"

namespace {
// A COM stream whose reads can be short or fail without setting the count.
struct FakeStream : IStream {
  std::vector<uint8_t> data;
  size_t pos = 0;
  ULONG refs = 1;
  enum { kNormal, kShort, kFailSilently } mode = kNormal;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override {
    if (mode == kFailSilently) return E_FAIL;  // leaves *pcbRead alone
    ULONG n = (ULONG)std::min<size_t>(cb, data.size() - pos);
    if (mode == kShort && n > 3) n = 3;
    std::memcpy(pv, data.data() + pos, n);
    pos += n;
    if (pcbRead) *pcbRead = n;
    return n == cb ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
    if (pos + cb > data.size()) data.resize(pos + cb);
    std::memcpy(data.data() + pos, pv, cb);
    pos += cb;
    if (pcbWritten) *pcbWritten = cb;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPos) override {
    int64_t base = origin == 0 ? 0 : origin == 1 ? (int64_t)pos : (int64_t)data.size();
    pos = (size_t)(base + move.QuadPart);
    if (newPos) newPos->QuadPart = pos;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }
};
}  // namespace

TEST(IStreamToStream, ReadsWritesSeeksAndHoldsOneReference) {
  FakeStream com;
  {
    TIStreamToStream s(&com);
    EXPECT_EQ(com.refs, 2u);
    const uint8_t bytes[] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(s.Write(bytes, 8), 8);
    EXPECT_EQ(s.Size(), 8);
    EXPECT_EQ(s.Seek(2, soBeginning), 2);
    uint8_t got[8] = {};
    EXPECT_EQ(s.Read(got, 4), 4);
    EXPECT_EQ(got[0], 3);
    EXPECT_EQ(s.Seek32(-1, 2), 7);
    EXPECT_EQ(s.Read(got, 4), 1);  // only one byte left
  }
  EXPECT_EQ(com.refs, 1u);
}

TEST(IStreamToStream, ShortAndSilentlyFailedReadsReportTheRealCount) {
  FakeStream com;
  com.data = {9, 8, 7, 6, 5, 4};
  TIStreamToStream s(&com);
  uint8_t buf[6];
  com.mode = FakeStream::kShort;
  EXPECT_EQ(s.Read(buf, 6), 3);
  com.mode = FakeStream::kFailSilently;
  EXPECT_EQ(s.Read(buf, 6), 0);  // a failure that sets no count reads nothing
  EXPECT_THROW(s.ReadBuffer(buf, 2), EReadError);
}

// ---- the rest of the helpers -------------------------------------------------

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/VistaUtil.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder per test, removed afterwards.
class Scratch {
 public:
  Scratch() {
    std::string tmpl = (fs::temp_directory_path() / "wintools-XXXXXX").string();
    path_ = mkdtemp(tmpl.data()) ? tmpl : std::string();
  }
  ~Scratch() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  void Touch(const std::string& name) const {
    fs::create_directories(fs::path(File(name)).parent_path());
    std::ofstream(File(name)) << name;
  }

 private:
  std::string path_;
};

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> Lines(TStrings& L) {
  std::vector<std::string> v;
  for (int32_t i = 0; i < L.Count(); ++i) v.push_back(L.Strings(i));
  return v;
}

LRESULT CALLBACK CountPaintProc(HWND h, UINT m, WPARAM w, LPARAM l);
int g_paints = 0;
LRESULT CALLBACK CountPaintProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PAINT) ++g_paints;
  return DefWindowProc(h, m, w, l);
}

// A top-level test window whose pending messages are cleared afterwards.
struct WindowFixture : ::testing::Test {
  HWND wnd = nullptr;
  void SetUp() override {
    WNDCLASS wc{};
    wc.lpfnWndProc = CountPaintProc;
    wc.lpszClassName = "WinToolsTest";
    RegisterClass(&wc);
    wnd = CreateWindowEx(0, "WinToolsTest", "", WS_OVERLAPPED, 0, 0, 50, 40, nullptr, nullptr, nullptr, nullptr);
    g_paints = 0;
  }
  void TearDown() override {
    DestroyWindow(wnd);
    UnregisterClass("WinToolsTest", nullptr);
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
};

}  // namespace

TEST_F(WindowFixture, DroppingMouseMessagesKeepsAQuitWithItsExitCode) {
  ASSERT_TRUE(wnd);
  PostQuitMessage(42);
  DropPendingMouseMessage(wnd);  // nothing but the quit is pending: it is taken and put back
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, (UINT)WM_QUIT);
  EXPECT_EQ(m.wParam, (WPARAM)42);
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));

  PostQuitMessage(7);
  DropPendingMouseMove(wnd);
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, (UINT)WM_QUIT);
  EXPECT_EQ(m.wParam, (WPARAM)7);
}

TEST_F(WindowFixture, DroppingMouseMessagesTakesOneOfTheirRange) {
  PostMessage(wnd, WM_LBUTTONDOWN, 0, 0);
  PostMessage(wnd, WM_MOUSEMOVE, 0, 0);
  PostMessage(wnd, WM_USER, 0, 0);
  DropPendingMouseMove(wnd);     // the move, not the earlier button
  DropPendingMouseMessage(wnd);  // the button
  DropPendingMouseMessage(wnd);  // nothing left in the range
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, (UINT)WM_USER);
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(WindowFixture, PumpMessagesDispatchesPaintOnly) {
  ShowWindow(wnd, SW_SHOWNOACTIVATE);
  InvalidateRect(wnd, nullptr, FALSE);
  PostMessage(wnd, WM_USER, 0, 0);
  PumpMessages(5);
  EXPECT_EQ(g_paints, 1);  // validated by its dispatch, so only once
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_USER, WM_USER, PM_REMOVE));  // still pending
  PumpMessages(0);
}

TEST(WinTools, RefreshCursorPosPutsTheCursorWhereItIs) {
  SetCursorPos(33, 44);
  EXPECT_TRUE(RefreshCursorPos());
  POINT p{};
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 33);
  EXPECT_EQ(p.y, 44);
  // Without a readable position it reports failure.
  auto saved = Vista::GetPhysicalCursorPos;
  Vista::GetPhysicalCursorPos = [](LPPOINT) -> BOOL { return FALSE; };
  EXPECT_FALSE(RefreshCursorPos());
  Vista::GetPhysicalCursorPos = saved;
}

namespace {
HCURSOR g_busy = reinterpret_cast<HCURSOR>(0x213);
int g_level = 0, g_shown = 0, g_hidden = 0;
struct BusyCursor : ::testing::Test {
  HCURSOR before = nullptr;
  void SetUp() override {
    g_level = 0;
    g_shown = g_hidden = 0;
    TBusyCursorHooks h;
    h.FancyAnimationLevel = [] { return g_level; };
    h.BusyCursor = [] { return g_busy; };
    h.ShowWaitAnimation = [] { ++g_shown; };
    h.HideWaitAnimation = [] { ++g_hidden; };
    SetBusyCursorHooks(h);
    before = LoadCursor(nullptr, IDC_IBEAM);
    SetCursor(before);
  }
  void TearDown() override { SetBusyCursorHooks(TBusyCursorHooks{}); }
};
}  // namespace

TEST_F(BusyCursor, NestedPairsChangeAndRestoreOnce) {
  BeginBusyCursor();
  EXPECT_EQ(GetCursor(), g_busy);
  SetCursor(nullptr);  // a Begin inside does not save or switch again
  BeginBusyCursor();
  EXPECT_EQ(GetCursor(), nullptr);
  EndBusyCursor();
  EXPECT_EQ(GetCursor(), nullptr);
  EXPECT_EQ(BusyCursorDepth(), 1);
  EndBusyCursor();
  EXPECT_EQ(GetCursor(), before);
  EXPECT_EQ(BusyCursorDepth(), 0);
  EXPECT_EQ(g_shown + g_hidden, 0);
}

TEST_F(BusyCursor, FancyLevelThreeShowsTheArrowAndTheWaitAnimation) {
  g_level = 3;
  BeginBusyCursor();
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
  EXPECT_EQ(g_shown, 1);
  EndBusyCursor();
  EXPECT_EQ(g_hidden, 1);
  EXPECT_EQ(GetCursor(), before);
}

TEST_F(BusyCursor, HiddenMouseCursorIsLeftAloneAndThePairStillBalances) {
  g_level = 3;
  ShowCursor(FALSE);
  SetCursor(nullptr);
  BeginBusyCursor();
  EXPECT_EQ(GetCursor(), nullptr);
  EXPECT_EQ(g_shown, 0);
  SetCursor(before);
  EndBusyCursor();
  // Nothing was changed, so nothing is restored or hidden.
  EXPECT_EQ(GetCursor(), before);
  EXPECT_EQ(g_hidden, 0);
  ShowCursor(TRUE);
  g_level = 0;
  BeginBusyCursor();
  EXPECT_EQ(GetCursor(), g_busy);
  EndBusyCursor();
  EXPECT_EQ(GetCursor(), before);
  EndBusyCursor();  // an unpaired End changes nothing
  EXPECT_EQ(BusyCursorDepth(), 0);
  EXPECT_EQ(GetCursor(), before);
}

TEST(WinTools, DefaultBusyCursorIsTheArrowUntilTheToolkitHooksIn) {
  SetCursor(LoadCursor(nullptr, IDC_IBEAM));
  BeginBusyCursor();
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
  EndBusyCursor();
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_IBEAM));
}

TEST(WinTools, TimerResolutionEndsWhatItBegan) {
  int base = orbit::TimerPeriodRequests();
  SetTimerResolution(0);  // below the device minimum: begun clamped
  EXPECT_EQ(orbit::TimerPeriodRequests(), base + 1);
  SetTimerResolution(0);  // unchanged: nothing happens
  EXPECT_EQ(orbit::TimerPeriodRequests(), base + 1);
  SetTimerResolution(5);
  EXPECT_EQ(orbit::TimerPeriodRequests(), base + 1);
  SetTimerResolution(-1);
  EXPECT_EQ(orbit::TimerPeriodRequests(), base);
}

TEST(WinTools, MinimizeAnimationRoundTrip) {
  bool old = GetMinimizeAnimation();
  SetMinimizeAnimation(!old);
  EXPECT_EQ(GetMinimizeAnimation(), !old);
  SetMinimizeAnimation(old);
  EXPECT_EQ(GetMinimizeAnimation(), old);
}

TEST(WinTools, DragStartPoint) {
  SetDragStartPoint(5, 6);
  EXPECT_EQ(DragStartX, 5);
  EXPECT_EQ(DragStartY, 6);
  SetDragStartPoint(2147483647, 0);
}

TEST(WinTools, StartUpNumberFormatHasNoThousandsSeparator) {
  EXPECT_EQ(FormatSettings.DecimalSeparator, '.');
  EXPECT_EQ(FormatSettings.ThousandSeparator, '\0');
  EXPECT_EQ(FloatToStrF(1234567.5, ffNumber, 15, 2), "1234567.50");
  EXPECT_EQ(FloatToStr(0.25), "0.25");
}

TEST(WinTools, StartUpBindsUpdateLayeredWindow) {
  EXPECT_EQ(reinterpret_cast<void*>(WinToolsEntries::UpdateLayeredWindow), reinterpret_cast<void*>(&UpdateLayeredWindow));
}

TEST(WinTools, NaturalOrderTable) {
  struct Case {
    const char *a, *b;
    int sign;
  } cases[] = {
      {"9 y", "10 x", -1},   // both begin with digits: by number
      {"2 take", "10 take", -1},
      {"a10", "a2", -1},     // no leading digits: as text
      {"Beta", "alpha", 1},  // case-insensitive
      {"ABC", "abc", 0},
      {"10a", "10b", 0},     // equal numbers are equal
      {"007", "7", 0},
      {"1234567890", "123456789", 0},  // at most nine digits count
      {"5", "five", -1},     // one without digits: as text
  };
  for (const Case& c : cases) {
    int r = CompareNaturalNames(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
  }
  EXPECT_EQ(LeadingNumber("x1"), -1);
  EXPECT_EQ(LeadingNumber("42abc"), 42);
  TStringList l;
  for (const char* s : {"10 x", "b", "9 y", "A", "2"}) l.Add(s);
  EXPECT_EQ(CompareNaturalOrder(&l, 1, 1), 0);
  l.CustomSort(&CompareNaturalOrder);
  EXPECT_EQ(Lines(l), (std::vector<std::string>{"2", "9 y", "10 x", "A", "b"}));
}

TEST(WinTools, LowerFirstLetterTable) {
  struct Case {
    const char *in, *out;
  } cases[] = {{"Amplitude", "amplitude"}, {"EQ", "EQ"}, {"A", "A"}, {"", ""}, {"A1", "a1"}, {"already", "already"}};
  for (const Case& c : cases) EXPECT_EQ(LowerFirstLetter(c.in), c.out) << c.in;
}

TEST(WinTools, SmallFileHelpers) {
  Scratch d;
  d.Touch("f.txt");
  EXPECT_TRUE(FileExistsQuiet(d.File("f.txt")));
  EXPECT_FALSE(FileExistsQuiet(d.File("none.txt")));
  EXPECT_FALSE(FileExistsQuiet(d.Path()));  // a folder is no file
  UINT mode = GetErrorMode();
  FileExistsQuiet(d.File("f.txt"));
  EXPECT_EQ(GetErrorMode(), mode);
  EXPECT_FALSE(IsNotDotFolder("."));
  EXPECT_FALSE(IsNotDotFolder(".."));
  EXPECT_TRUE(IsNotDotFolder("...x"));
  EXPECT_TRUE(ForceFolder(d.File("a/b/c")));
  EXPECT_TRUE(DirectoryExists(d.File("a/b/c")));
  String g = NewGUIDString();
  EXPECT_EQ(g.size(), 38u);
  EXPECT_EQ(g.front(), '{');
  EXPECT_EQ(g.back(), '}');
  EXPECT_NE(g, NewGUIDString());
  String t = GetTempFolder();
  EXPECT_EQ(t.back(), '/');
  EXPECT_TRUE(DirectoryExists(t));
  EXPECT_EQ(GetShellFolder(0x7777), t);  // no such shell folder: the temporary one
  String fonts = GetShellFolder(CSIDL_FONTS);
  EXPECT_EQ(fonts.back(), '/');
}

// A TMPDIR longer than the 261-character buffer still gives the per-user
// private folder under it; one that cannot be used gives "", never a
// shared folder.
TEST(WinTools, TempFolderOfALongOrUnusableTMPDIR) {
  Scratch d;
  const char* had = std::getenv("TMPDIR");
  const std::string old = had ? had : "";
  const std::string deep = d.File(std::string(100, 'a') + "/" + std::string(100, 'b') + "/" + std::string(100, 'c'));
  ASSERT_TRUE(ForceFolder(deep));
  setenv("TMPDIR", deep.c_str(), 1);
  const String t = GetTempFolder();
  EXPECT_EQ(t.rfind(deep + "/orbit-", 0), 0u) << t;
  EXPECT_EQ(t.back(), '/');
  struct stat st;
  ASSERT_EQ(lstat(t.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, geteuid());
  setenv("TMPDIR", d.File("missing/folder").c_str(), 1);
  EXPECT_EQ(GetTempFolder(), "");
  EXPECT_EQ(GetShellFolder(0x7777), "");
  if (had) setenv("TMPDIR", old.c_str(), 1);
  else unsetenv("TMPDIR");
}

TEST(WinTools, MakeUniqueFileNameTable) {
  Scratch d;
  for (const char* f : {"take.wav", "take_7.wav", "a_.wav", "n_1.wav", "n_2.wav", "plain", "v2.wav"}) d.Touch(f);
  struct Case {
    const char *in, *out;
  } cases[] = {
      {"free.wav", "free.wav"},      // no such file: itself
      {"take.wav", "take_2.wav"},    // no suffix: counting starts at 1
      {"take_7.wav", "take_8.wav"},  // counts on from the suffix
      {"a_.wav", "a_1.wav"},         // empty number: 0
      {"n_1.wav", "n_3.wav"},        // the next free one
      {"plain", "plain_2"},          // no extension
      {"v2.wav", "v2_2.wav"},        // digits without "_" belong to the name
  };
  for (const Case& c : cases) EXPECT_EQ(MakeUniqueFileName(d.File(c.in)), d.File(c.out)) << c.in;
}

namespace {
// Points the trash into a scratch folder for its lifetime.
struct ScopedTrash {
  Scratch dir;
  std::string old;
  bool had = false;
  ScopedTrash() {
    if (const char* o = std::getenv("XDG_DATA_HOME")) {
      had = true;
      old = o;
    }
    setenv("XDG_DATA_HOME", dir.File("data").c_str(), 1);
  }
  ~ScopedTrash() {
    if (had)
      setenv("XDG_DATA_HOME", old.c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
  }
  std::string Trash(const std::string& sub) const { return dir.File("data/Trash/" + sub); }
};
}  // namespace

TEST(WinTools, RecycleFileMovesIntoTheTrashAndReportsSuccess) {
  ScopedTrash trash;
  Scratch d;
  d.Touch("my take.wav");
  ASSERT_TRUE(RecycleFile(d.File("my take.wav")));
  EXPECT_FALSE(fs::exists(d.File("my take.wav")));
  EXPECT_EQ(ReadText(trash.Trash("files/my take.wav")), "my take.wav");
  std::string info = ReadText(trash.Trash("info/my take.wav.trashinfo"));
  std::string path = d.File("my%20take.wav");
  EXPECT_EQ(info.substr(0, info.find("DeletionDate=")), "[Trash Info]\nPath=" + path + "\n");
  EXPECT_EQ(info.size(), info.find("DeletionDate=") + 13 + 19 + 1);  // YYYY-MM-DDThh:mm:ss and a line end
  EXPECT_EQ(fs::status(trash.Trash("files")).permissions() & fs::perms::all, fs::perms::owner_all);

  // A second file of the same name gets a name of its own.
  d.Touch("my take.wav");
  ASSERT_TRUE(RecycleFile(d.File("my take.wav")));
  EXPECT_TRUE(fs::exists(trash.Trash("files/my take.2.wav")));
  EXPECT_TRUE(fs::exists(trash.Trash("info/my take.2.wav.trashinfo")));

  // Failures are failures, and leave no info behind.
  EXPECT_FALSE(RecycleFile(d.File("missing.wav")));
  EXPECT_FALSE(RecycleFile(""));
  EXPECT_FALSE(fs::exists(trash.Trash("info/missing.wav.trashinfo")));
}

TEST(WinTools, RecycleFileFailsWhenTheTrashCannotBeMade) {
  ScopedTrash trash;
  Scratch d;
  d.Touch("keep.txt");
  std::ofstream(trash.dir.File("data")) << "a file where the data folder should be";
  EXPECT_FALSE(RecycleFile(d.File("keep.txt")));
  EXPECT_TRUE(fs::exists(d.File("keep.txt")));
}

namespace {
struct FindFilesTree : ::testing::Test {
  Scratch d;
  void SetUp() override {
    for (const char* f : {"10 b.wav", "9 a.WAV", "x.txt", "sub10/z.wav", "sub2/y.wav", "sub2/deep/w.wav", ".hidden.wav"})
      d.Touch(f);
  }
  std::string Root() const { return d.Path() + "/"; }
};
}  // namespace

TEST_F(FindFilesTree, SubfoldersFirstInNaturalOrder) {
  TStringList l;
  EXPECT_TRUE(FindFiles(d.Path(), {".WAV"}, &l, ffoRelativeNames | ffoSubfolders));
  // "sub10" before "sub2": names without leading digits compare as text.
  EXPECT_EQ(Lines(l), (std::vector<std::string>{"sub10/z.wav", "sub2/deep/w.wav", "sub2/y.wav", "9 a.WAV", "10 b.wav"}));
}

TEST_F(FindFilesTree, OptionsTable) {
  struct Case {
    std::vector<String> exts;
    TFindFilesOptions options;
    std::vector<std::string> want;
  } cases[] = {
      {{".WAV"}, 0, {Root() + "9 a.WAV", Root() + "10 b.wav"}},
      {{".WAV"}, ffoNoExtension | ffoRelativeNames, {"9 a", "10 b"}},
      {{}, ffoRelativeNames, {"9 a.WAV", "10 b.wav", "x.txt"}},
      {{".TXT", ".WAV"}, ffoRelativeNames | ffoHidden, {".hidden.wav", "9 a.WAV", "10 b.wav", "x.txt"}},
      {{".wav"}, ffoRelativeNames, {}},  // entries are compared upper case exactly
  };
  for (const Case& c : cases) {
    TStringList l;
    EXPECT_EQ(FindFiles(d.Path(), std::span<const String>(c.exts), &l, c.options), !c.want.empty());
    EXPECT_EQ(Lines(l), c.want) << (int)c.options;
  }
}

TEST_F(FindFilesTree, TestOnlyStopsAtTheFirstMatchAndAddsNothing) {
  TStringList l;
  l.Add("kept");
  EXPECT_TRUE(FindFiles(d.Path(), {".WAV"}, &l, ffoTestOnly | ffoSubfolders));
  EXPECT_FALSE(FindFiles(d.Path(), {".MP3"}, &l, ffoTestOnly | ffoSubfolders));
  EXPECT_EQ(Lines(l), (std::vector<std::string>{"kept"}));
  EXPECT_FALSE(FindFiles("", {}, &l, 0));
  EXPECT_FALSE(FindFiles(d.File("nowhere"), {}, &l, ffoSubfolders));
  EXPECT_EQ(l.Count(), 1);
}

TEST_F(FindFilesTree, LinkLoopsAreSearchedOnce) {
  fs::create_directory_symlink(d.Path(), d.File("sub2/deep/back"));
  fs::create_directory_symlink(d.File("sub10"), d.File("also10"));
  TStringList l;
  EXPECT_TRUE(FindFiles(d.Path(), {".WAV"}, &l, ffoRelativeNames | ffoSubfolders));
  // "also10" sorts before "sub10" and wins it; the loop back to the root ends.
  EXPECT_EQ(Lines(l), (std::vector<std::string>{"also10/z.wav", "sub2/deep/w.wav", "sub2/y.wav", "9 a.WAV",
                                                 "10 b.wav"}));
}

// ---- helpers on controls and forms ------------------------------------------------

namespace {

struct MouseLog {
  std::vector<std::string> lines;
  static std::string Button(TMouseButton b) {
    const char* n[] = {"left", "right", "middle", "x1", "x2"};
    return n[b];
  }
  static std::string Keys(TShiftState s) {
    return std::string(s.Contains(ssCtrl) ? "+ctrl" : "") + (s.Contains(ssShift) ? "+shift" : "");
  }
  void Down(TObject* s, TMouseButton b, TShiftState sh, Integer x, Integer y) {
    lines.push_back(dynamic_cast<TComponent*>(s)->GetName() + " down " + Button(b) + Keys(sh) + " " +
                    std::to_string(x) + "," + std::to_string(y));
  }
  void Up(TObject* s, TMouseButton b, TShiftState sh, Integer x, Integer y) {
    lines.push_back(dynamic_cast<TComponent*>(s)->GetName() + " up " + Button(b) + Keys(sh) + " " +
                    std::to_string(x) + "," + std::to_string(y));
  }
  void Move(TObject* s, TShiftState, Integer x, Integer y) {
    lines.push_back(dynamic_cast<TComponent*>(s)->GetName() + " move " + std::to_string(x) + "," + std::to_string(y));
  }
  void Hook(TControl* c) {
    c->OnMouseDown = TMouseEvent(this, &MouseLog::Down);
    c->OnMouseUp = TMouseEvent(this, &MouseLog::Up);
    c->OnMouseMove = TMouseMoveEvent(this, &MouseLog::Move);
  }
};

// A windowed control that records the redraw switch it is sent.
class TRedrawProbe : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  std::vector<WPARAM> redraws;
  void WndProc(TMessage& M) override {
    if (M.Msg == WM_SETREDRAW) redraws.push_back(M.WParam);
    TCustomControl::WndProc(M);
  }
};

struct ControlFixture : ::testing::Test {
  std::unique_ptr<TForm> form;
  TCustomControl* panel = nullptr;
  TCustomControl* source = nullptr;
  TCustomControl* target = nullptr;
  MouseLog log;
  void SetUp() override {
    orbit::SetMonitors({orbit::MonitorConfig{RECT{0, 0, 400, 300}, RECT{0, 0, 400, 280}, 96}});
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(100, 50, 200, 150);
    panel = new TCustomControl(form.get());
    panel->SetBounds(20, 10, 150, 100);
    panel->SetParent(form.get());
    source = new TCustomControl(form.get());
    source->SetName("source");
    source->SetBounds(10, 10, 40, 40);
    source->SetParent(panel);
    target = new TCustomControl(form.get());
    target->SetName("target");
    target->SetBounds(60, 30, 40, 40);
    target->SetParent(panel);
    log.Hook(source);
    log.Hook(target);
  }
  void TearDown() override {
    form.reset();
    Application->ProcessMessages();
  }
};

}  // namespace

TEST_F(ControlFixture, RedirectMouseDownHandsEachButtonOver) {
  struct Case {
    TMouseButton button;
    TShiftState shift;
    std::vector<std::string> want;
  } cases[] = {
      {mbLeft, {}, {"source up left 5,6", "target down left -45,-14"}},
      {mbRight, {ssCtrl}, {"source up right+ctrl 5,6", "target down right+ctrl -45,-14"}},
      {mbMiddle, {ssShift}, {"source up middle+shift 5,6", "target down middle+shift -45,-14"}},
      {mbExtra1, {}, {"source up x1 5,6", "target down x1 -45,-14"}},
      {mbExtra2, {ssCtrl, ssShift}, {"source up x2+ctrl+shift 5,6", "target down x2+ctrl+shift -45,-14"}},
  };
  for (const Case& c : cases) {
    log.lines.clear();
    RedirectMouseDown(source, target, c.button, c.shift, 5, 6);
    EXPECT_EQ(log.lines, c.want) << MouseLog::Button(c.button);
  }
  log.lines.clear();
  RedirectMouseDown(source, nullptr, mbLeft, {}, 1, 2);  // no target: only the release
  EXPECT_EQ(log.lines, (std::vector<std::string>{"source up left 1,2"}));
  log.lines.clear();
  RedirectMouseDown(source, target, mbExtra2, mbLeft, {ssShift}, 5, 6);  // another button for the target
  EXPECT_EQ(log.lines, (std::vector<std::string>{"source up x2+shift 5,6", "target down left+shift -45,-14"}));
}

TEST_F(ControlFixture, SendMouseMoveAtCursorUsesClientCoordinates) {
  TPoint origin = target->ClientToScreen(TPoint{0, 0});
  SetCursorPos(origin.X + 7, origin.Y + 3);
  SendMouseMoveAtCursor(target);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"target move 7,3"}));
}

TEST_F(ControlFixture, FindParentFormClimbsTheParentChain) {
  EXPECT_EQ(FindParentForm(source), form.get());
  EXPECT_EQ(FindParentForm(form.get()), form.get());
  TCustomControl orphan(nullptr);
  EXPECT_EQ(FindParentForm(&orphan), nullptr);
  EXPECT_EQ(FindParentForm(nullptr), nullptr);
}

TEST_F(ControlFixture, RedrawLockNestsThroughTheTag) {
  auto* probe = new TRedrawProbe(form.get());
  probe->SetBounds(0, 0, 50, 50);
  probe->SetParent(form.get());
  form->Show();
  HWND h = probe->Handle();
  ValidateRect(h, nullptr);
  LockRedraw(probe);
  LockRedraw(probe);
  EXPECT_EQ(probe->Tag, 2);
  UnlockRedraw(probe);
  EXPECT_EQ(probe->redraws, (std::vector<WPARAM>{FALSE}));  // still off
  RECT r;
  EXPECT_FALSE(GetUpdateRect(h, &r, FALSE));
  UnlockRedraw(probe);
  EXPECT_EQ(probe->redraws, (std::vector<WPARAM>{FALSE, TRUE}));
  EXPECT_TRUE(GetUpdateRect(h, &r, FALSE));  // the whole window is redrawn
  EXPECT_EQ(r.right - r.left, 50);
  UnlockRedraw(probe);  // unbalanced: nothing
  EXPECT_EQ(probe->Tag, 0);
  EXPECT_EQ(probe->redraws.size(), 2u);

  probe->Hide();  // a hidden control counts but is sent nothing
  LockRedraw(probe);
  UnlockRedraw(probe);
  EXPECT_EQ(probe->redraws.size(), 2u);
  EXPECT_EQ(probe->Tag, 0);
}

TEST(WinTools, HintAndDebugMessageBoxes) {
  struct Case {
    const char* hint;
    const char* shown;
  } cases[] = {{"Save|Saves the envelope", "Save: Saves the envelope\n"}, {"Plain", "Plain: Plain\n"}, {"|x", ": x\n"}};
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(HintMessageBox(c.hint, MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.shown);
  }
  testing::internal::CaptureStderr();
  DebugMessageBox("not shown", false);
  DebugMessageBox("value 3", true);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Debug: value 3\n");
}

TEST(WinTools, TouchInputMark) {
  EXPECT_TRUE(IsTouchInput(TShiftState{ssLeft, ssTouch}));
  EXPECT_FALSE(IsTouchInput(TShiftState{ssLeft}));
}

TEST(WinTools, IsKeyDownReadsTheKeyState) {
  EXPECT_EQ(IsKeyDown(VK_SHIFT), (GetKeyState(VK_SHIFT) & 0x8000) != 0);
}

TEST(WinTools, UIFontFileNameFollowsTheInstalledFonts) {
  bool segoe = false;
  for (int32_t i = 0; i < Screen->Fonts()->Count(); ++i) segoe |= SameText(Screen->Fonts()->Strings(i), "Segoe UI");
  EXPECT_EQ(UIFontFileName, segoe ? "segoeui" : "arial");
}
