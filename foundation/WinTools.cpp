/*
 * Collects helpers that sit between the program and the window system: a stream adapter, mouse and
 * message handling, redraw and busy-cursor nesting, system settings, file searches and start-up
 * values. Many of them stand alone; the rest share a few file-level variables, and the redraw lock
 * keeps its count in the control's own Tag. Lock and Unlock, like Begin and End, must be paired,
 * because the outermost call changes the state and its partner restores it. A file-level object
 * runs InitWinTools at start-up and DoneWinTools at exit.
 */
#include "foundation/WinTools.h"

#include <set>
#include <utility>

#include "foundation/AllTools.h"
#include "foundation/VistaUtil.h"

// The adapter holds its own reference, given back in the destructor, so the caller may release its
// one at once. A null stream is accepted: reads, writes and seeks then return 0.
TIStreamToStream::TIStreamToStream(IStream* Stream) : FStream(Stream) {
  if (FStream) FStream->AddRef();
}

TIStreamToStream::~TIStreamToStream() {
  if (FStream) FStream->Release();
}

int32_t TIStreamToStream::Read(void* Buffer, int32_t Count) {
  if (!FStream || Count <= 0) return 0;
  ULONG done = 0;
  FStream->Read(Buffer, (ULONG)Count, &done);
  // The HRESULT is dropped, so a failure shows only as a smaller count. The clamp keeps the result
  // within Count even if the stream reports more.
  return done > (ULONG)Count ? Count : (int32_t)done;
}

int32_t TIStreamToStream::Write(const void* Buffer, int32_t Count) {
  if (!FStream || Count <= 0) return 0;
  ULONG done = 0;
  FStream->Write(Buffer, (ULONG)Count, &done);
  return done > (ULONG)Count ? Count : (int32_t)done;
}

int64_t TIStreamToStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  if (!FStream) return 0;
  LARGE_INTEGER move;
  move.QuadPart = Offset;
  ULARGE_INTEGER pos;
  pos.QuadPart = 0;
  // The cast relies on TSeekOrigin being numbered like STREAM_SEEK_SET, STREAM_SEEK_CUR and
  // STREAM_SEEK_END (0, 1, 2). If a failing Seek leaves pos untouched, the result is 0.
  FStream->Seek(move, (DWORD)Origin, &pos);
  return (int64_t)pos.QuadPart;
}

int32_t TIStreamToStream::Seek32(int32_t Offset, uint16_t Origin) {
  // Keeps the low 32 bits of the position, so 3000000000 comes back as -1294967296.
  return (int32_t)(uint32_t)Seek((int64_t)Offset, (TSeekOrigin)Origin);
}

// ---- input and mouse --------------------------------------------------------

bool IsKeyDown(Word VirtualKey) { return (GetKeyState(VirtualKey) & 0x8000) != 0; }

bool IsTouchInput(TShiftState Shift) { return Shift.Contains(ssTouch); }

namespace {
struct TButtonMessages {
  UINT Up, Down;
  WPARAM WParam;
};

// The up and down messages of a button and their wParam with Shift's keys.
TButtonMessages ButtonMessages(TMouseButton Button, TShiftState Shift) {
  // The left button's values are also the starting values, so a Button outside the cases below is
  // treated as left.
  UINT up = WM_LBUTTONUP, down = WM_LBUTTONDOWN;
  WORD keys = MK_LBUTTON, xbutton = 0;
  switch (Button) {
    case mbLeft: break;
    case mbRight: up = WM_RBUTTONUP, down = WM_RBUTTONDOWN, keys = MK_RBUTTON; break;
    case mbMiddle: up = WM_MBUTTONUP, down = WM_MBUTTONDOWN, keys = MK_MBUTTON; break;
    case mbExtra1: up = WM_XBUTTONUP, down = WM_XBUTTONDOWN, keys = MK_XBUTTON1, xbutton = XBUTTON1; break;
    case mbExtra2: up = WM_XBUTTONUP, down = WM_XBUTTONDOWN, keys = MK_XBUTTON2, xbutton = XBUTTON2; break;
  }
  if (Shift.Contains(ssCtrl)) keys |= MK_CONTROL;
  if (Shift.Contains(ssShift)) keys |= MK_SHIFT;
  // The extra buttons name themselves in the high word, as the system's do.
  return TButtonMessages{up, down, MAKEWPARAM(keys, xbutton)};
}
}  // namespace

void RedirectMouseDown(TControl* Source, TControl* Target, TMouseButton Button, TShiftState Shift, Integer X,
                       Integer Y) {
  RedirectMouseDown(Source, Target, Button, Button, Shift, X, Y);
}

// Ends the press on Source before Target gets its button-down, so the two controls do not both
// hold it. The point goes through screen coordinates: with Source at 100,50 and Target at 80,40 on
// the screen, 5,5 becomes 105,55 and then 25,15. Without a Target, Source still gets its
// button-up.
void RedirectMouseDown(TControl* Source, TControl* Target, TMouseButton Button, TMouseButton TargetButton,
                       TShiftState Shift, Integer X, Integer Y) {
  if (!Source) return;
  const TButtonMessages m = ButtonMessages(Button, Shift);
  // The WORD casts keep negative coordinates in two's complement: -3 travels as 0xFFFD and reads
  // as -3 again when the receiver takes the half as signed.
  Source->Perform(m.Up, m.WParam, MAKELPARAM((WORD)X, (WORD)Y));
  if (!Target) return;
  const TButtonMessages t = ButtonMessages(TargetButton, Shift);
  TPoint p = Target->ScreenToClient(Source->ClientToScreen(TPoint{X, Y}));
  Target->Perform(t.Down, t.WParam, MAKELPARAM((WORD)p.X, (WORD)p.Y));
}

void SendMouseMoveAtCursor(TControl* Control) {
  if (!Control) return;
  POINT c{};
  GetCursorPos(&c);
  TPoint p = Control->ScreenToClient(TPoint{c.x, c.y});
  // The wParam of 0 reports no button and no modifier key as held, whatever the real state is.
  Control->Perform(WM_MOUSEMOVE, 0, MAKELPARAM((WORD)p.X, (WORD)p.Y));
}

bool RemovePendingMessage(UINT First, UINT Last, HWND Wnd) {
  MSG m;
  if (!PeekMessage(&m, Wnd, First, Last, PM_REMOVE)) return false;
  // PeekMessage hands out WM_QUIT whatever the message range. It is posted again with its exit
  // code, or the main loop would miss it and the program would not end.
  if (m.message == WM_QUIT) {
    PostQuitMessage((int)m.wParam);
    return false;
  }
  return true;
}

void DropPendingMouseMessage(HWND Wnd) { RemovePendingMessage(WM_MOUSEFIRST, 0x20E, Wnd); }

void DropPendingMouseMove(HWND Wnd) { RemovePendingMessage(WM_MOUSEMOVE, WM_MOUSEMOVE, Wnd); }

// Writes the position just read back unchanged. The result tells only whether the reading worked,
// not the writing.
bool RefreshCursorPos() {
  POINT p{};
  BOOL ok = Vista::GetPhysicalCursorPos ? Vista::GetPhysicalCursorPos(&p) : GetCursorPos(&p);
  if (!ok) return false;
  if (Vista::SetPhysicalCursorPos)
    Vista::SetPhysicalCursorPos(p.x, p.y);
  else
    SetCursorPos(p.x, p.y);
  return true;
}

// Dispatches paint messages only, so windows can refresh during long work without user input being
// handled out of turn. MaxCount bounds the loop even when a window does not validate its area and
// its WM_PAINT keeps returning.
void PumpMessages(Integer MaxCount) {
  MSG m;
  for (Integer i = 0; i < MaxCount; ++i) {
    if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT)) break;
    DispatchMessage(&m);
  }
}

// ---- redraw lock ----------------------------------------------------------------

void DisableRedraw(TWinControl* Control) {
  if (Control && Control->Visible()) SendMessage(Control->Handle(), WM_SETREDRAW, FALSE, 0);
}

void EnableRedraw(TWinControl* Control, Cardinal RedrawFlags) {
  // By default WM_SETREDRAW with TRUE also makes a hidden window visible, so an invisible control
  // has to be skipped.
  if (!Control || !Control->Visible()) return;
  SendMessage(Control->Handle(), WM_SETREDRAW, TRUE, 0);
  // Drawing done while redraw was off did not reach the screen, so the window has to be painted
  // anew.
  RedrawWindow(Control->Handle(), nullptr, nullptr, RedrawFlags);
}

// Tag counts the nested locks, so a control used here cannot keep another value in it. Two locks
// and two unlocks take it through 1, 2, 1, 0; redraw goes off at the first step and on at the
// last.
void LockRedraw(TWinControl* Control) {
  if (!Control) return;
  if (Control->Tag == 0) DisableRedraw(Control);
  ++Control->Tag;
}

void UnlockRedraw(TWinControl* Control) {
  // An unlock without its lock is ignored; a negative Tag would keep the next LockRedraw from
  // switching redraw off.
  if (!Control || Control->Tag <= 0) return;
  if (--Control->Tag == 0) EnableRedraw(Control, RDW_FRAME | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
}

// ---- windows and forms ------------------------------------------------------------

TCustomForm* FindParentForm(TControl* Control) {
  // The search begins at Control itself, so a form passed in is its own result.
  for (TControl* c = Control; c; c = c->Parent())
    if (auto* f = dynamic_cast<TCustomForm*>(c)) return f;
  return nullptr;
}

Integer HintMessageBox(const String& Hint, Integer Flags) {
  // Only the first bar splits: "Save|a|b" gives the caption "Save" and the text "a|b". Without a
  // bar the whole hint serves as both.
  size_t bar = Hint.find('|');
  String caption = bar == String::npos ? Hint : Hint.substr(0, bar);
  String text = bar == String::npos ? Hint : Hint.substr(bar + 1);
  return Application->MessageBox(text, caption, Flags);
}

void DebugMessageBox(const String& Text, bool Show) {
  if (Show) Application->MessageBox(Text, "Debug", MB_ICONINFORMATION);
}

// ---- busy cursor --------------------------------------------------------------

namespace {

Integer DefaultLevel() { return 0; }
HCURSOR DefaultBusyCursor() { return Screen->Cursors(213); }
void NoWaitAnimation() {}

// All four hooks hold a callable function from the start, and SetBusyCursorHooks puts the default
// back for a null one, so Begin and End call them untested.
TBusyCursorHooks g_busyHooks{&DefaultLevel, &DefaultBusyCursor, &NoWaitAnimation, &NoWaitAnimation};
Integer g_busyCount = 0;
HCURSOR g_busySaved = nullptr;
// What the outermost Begin changed, so that the End undoes only that.
bool g_busyCursorSet = false;
bool g_busyAnimationShown = false;

}  // namespace

void SetBusyCursorHooks(const TBusyCursorHooks& Hooks) {
  g_busyHooks.FancyAnimationLevel = Hooks.FancyAnimationLevel ? Hooks.FancyAnimationLevel : &DefaultLevel;
  g_busyHooks.BusyCursor = Hooks.BusyCursor ? Hooks.BusyCursor : &DefaultBusyCursor;
  g_busyHooks.ShowWaitAnimation = Hooks.ShowWaitAnimation ? Hooks.ShowWaitAnimation : &NoWaitAnimation;
  g_busyHooks.HideWaitAnimation = Hooks.HideWaitAnimation ? Hooks.HideWaitAnimation : &NoWaitAnimation;
}

void BeginBusyCursor() {
  if (g_busyCount == 0) {
    CURSORINFO ci{};
    ci.cbSize = sizeof(ci);
    // The cursor counts as hidden only when the query succeeds and neither flag is set. A failed
    // query, or a cursor suppressed by touch or pen input, counts as visible.
    bool hidden = GetCursorInfo(&ci) && (ci.flags & (CURSOR_SHOWING | CURSOR_SUPPRESSED)) == 0;
    g_busyCursorSet = false;
    g_busyAnimationShown = false;
    if (!hidden) {
      g_busySaved = GetCursor();
      g_busyCursorSet = true;
      // Below level 3 the cursor itself shows the wait; from 3 up it becomes the plain arrow and
      // the animation shows it.
      if (g_busyHooks.FancyAnimationLevel() < 3) {
        SetCursor(g_busyHooks.BusyCursor());
      } else {
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        g_busyHooks.ShowWaitAnimation();
        g_busyAnimationShown = true;
      }
    }
  }
  // Counted even when the cursor was hidden and nothing was changed, so that each End still finds
  // its Begin.
  ++g_busyCount;
}

void EndBusyCursor() {
  if (g_busyCount <= 0) return;  // an End without its Begin changes nothing
  if (--g_busyCount > 0) return;
  if (g_busyAnimationShown) g_busyHooks.HideWaitAnimation();
  if (g_busyCursorSet) SetCursor(g_busySaved);
  g_busyAnimationShown = false;
  g_busyCursorSet = false;
}

Integer BusyCursorDepth() { return g_busyCount; }

// ---- system settings ------------------------------------------------------------

bool GetMinimizeAnimation() {
  ANIMATIONINFO a{};
  a.cbSize = sizeof(a);
  return SystemParametersInfo(SPI_GETANIMATION, sizeof(a), &a, 0) && a.iMinAnimate != 0;
}

void SetMinimizeAnimation(bool Enable) {
  ANIMATIONINFO a{};
  a.cbSize = sizeof(a);
  a.iMinAnimate = Enable ? 1 : 0;
  // With 0 as the last argument the setting is neither saved in the user's profile nor broadcast
  // to other windows.
  SystemParametersInfo(SPI_SETANIMATION, sizeof(a), &a, 0);
}

Integer DragStartX = 2147483647;
Integer DragStartY = 0;

void SetDragStartPoint(Integer X, Integer Y) {
  DragStartX = X;
  DragStartY = Y;
}

namespace {
Integer g_timerPeriod = -1;  // the period asked for
Integer g_begunPeriod = -1;  // what timeBeginPeriod was given (clamped), -1 none
}  // namespace

// Windows wants each timeBeginPeriod matched by a timeEndPeriod with the same value, hence two
// variables. If the device minimum is 1, a request for 0 stores 0 as asked and 1 as begun; a
// repeated 0 returns at once, and -1 ends the 1 without beginning another.
void SetTimerResolution(Integer Period) {
  if (Period == g_timerPeriod) return;
  // The period that was begun is the one to end, clamped as it was.
  if (g_begunPeriod >= 0) timeEndPeriod((UINT)g_begunPeriod);
  g_begunPeriod = -1;
  g_timerPeriod = Period;
  if (Period < 0) return;
  UINT p = (UINT)Period;
  TIMECAPS caps{};
  if (timeGetDevCaps(&caps, sizeof(caps)) == TIMERR_NOERROR) {
    if (p < caps.wPeriodMin) p = caps.wPeriodMin;
    if (p > caps.wPeriodMax) p = caps.wPeriodMax;
  }
  if (timeBeginPeriod(p) == TIMERR_NOERROR) g_begunPeriod = (Integer)p;
}

// ---- files and folders ------------------------------------------------------------

bool FileExistsQuiet(const String& FileName) {
  // The error mode belongs to the whole process, so it is changed only around the test, which
  // keeps a drive without a medium from raising a system dialog.
  UINT old = SetErrorMode(SEM_FAILCRITICALERRORS);
  bool r = FileExists(FileName);
  SetErrorMode(old);
  return r;
}

bool IsNotDotFolder(const String& Name) { return Name != "." && Name != ".."; }

bool RecycleFile(const String& FileName) {
  if (FileName.empty()) return false;
  String from = FileName;
  from.push_back('\0');  // the list ends with an extra zero
  SHFILEOPSTRUCT op{};
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  // FOF_ALLOWUNDO is what sends the file to the recycle bin; without it the file would be deleted
  // for good. The other flags suppress questions, error boxes and progress.
  op.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
  return SHFileOperation(&op) == 0;
}

String MakeUniqueFileName(const String& FileName) {
  if (!FileExistsQuiet(FileName)) return FileName;
  String ext = ExtractFileExt(FileName);
  String base = FileName.substr(0, FileName.size() - ext.size());
  size_t end = base.size(), i = end;
  while (i > 0 && base[i - 1] >= '0' && base[i - 1] <= '9') --i;
  Integer number = 1;
  // Digits count as a number only after an underscore. If the names are taken, "take_07.wav" goes
  // on with "take_8.wav", "take.wav" with "take_2.wav" and "take7.wav" with "take7_2.wav".
  if (i > 0 && base[i - 1] == '_') {
    number = StrToIntDef(base.substr(i, end - i), 0);
    base.erase(i - 1);
  }
  String candidate;
  do {
    ++number;
    candidate = base + "_" + IntToStr(number) + ext;
  } while (FileExistsQuiet(candidate));
  return candidate;
}

bool ForceFolder(const String& Folder) { return ForceDirectories(Folder); }

String NewGUIDString() {
  GUID g{};
  CreateGUID(g);
  return GUIDToString(g);
}

int64_t LeadingNumber(const String& Name) {
  if (Name.empty() || Name[0] < '0' || Name[0] > '9') return -1;
  int64_t v = 0;
  // Stops after nine digits, so the value cannot overflow: "12 Strings" gives 12 and "1234567890"
  // gives 123456789.
  for (size_t i = 0; i < Name.size() && i < 9 && Name[i] >= '0' && Name[i] <= '9'; ++i) v = v * 10 + (Name[i] - '0');
  return v;
}

int CompareNaturalNames(const String& A, const String& B) {
  int64_t a = LeadingNumber(A), b = LeadingNumber(B);
  // Puts "2 Bass" before "10 Bass", which a text comparison would reverse. Equal numbers tie
  // whatever text follows them.
  if (a >= 0 && b >= 0) return a < b ? -1 : a > b ? 1 : 0;
  return CompareText(A, B);
}

int CompareNaturalOrder(TStringList* List, int32_t Index1, int32_t Index2) {
  if (Index1 == Index2) return 0;
  return CompareNaturalNames(List->Strings(Index1), List->Strings(Index2));
}

namespace {

// Settings and progress of one search, passed by reference through the recursion. The span does
// not own the extensions, so the caller's array must outlive the search.
struct FileSearch {
  std::span<const String> exts;
  TStrings* list = nullptr;
  TFindFilesOptions options = 0;
  int32_t attr = 0;
  bool found = false;
  std::set<std::pair<uint64_t, uint64_t>> visited;
};

bool ExtensionMatches(const FileSearch& s, const String& Name) {
  if (s.exts.empty()) return true;
  // Only the file's extension is upper-cased, so the entries of Exts must be in upper case with
  // their dot, such as ".WAV".
  String ext = UpperCase(ExtractFileExt(Name));
  for (const String& e : s.exts)
    if (ext == e) return true;
  return false;
}

// Searches one folder (Path ends with the delimiter); false when the search
// is to stop (a test-only search found a file).
bool FindFilesIn(const String& Path, const String& RelativePath, FileSearch& S) {
  uint64_t volume = 0, index = 0;
  // Links can make folders form a loop, and without this check the recursion would not end. A
  // folder whose identity cannot be read is searched all the same.
  if (orbit::win::GetFileIdentity(Path, &volume, &index) && !S.visited.insert({volume, index}).second)
    return true;  // reached again through a link
  TStringList files, folders;
  TSearchRec f;
  if (FindFirst(Path + "*.*", S.attr, f) == 0) {
    do {
      if (f.Attr & faDirectory) {
        // Subfolders are only noted here and entered after FindClose, so the recursion does not
        // keep a search open at every level.
        if ((S.options & ffoSubfolders) && IsNotDotFolder(f.Name)) folders.Add(f.Name + PathDelim);
      } else if (ExtensionMatches(S, f.Name)) {
        S.found = true;
        // Leaves before a name is collected, so a test-only search does not touch S.list. The
        // search handle must be closed here because the FindClose below is skipped.
        if (S.options & ffoTestOnly) {
          FindClose(f);
          return false;
        }
        files.Add((S.options & ffoNoExtension) ? ChangeFileExt(f.Name, "") : f.Name);
      }
    } while (FindNext(f) == 0);
    FindClose(f);
  }
  folders.CustomSort(&CompareNaturalOrder);
  for (int32_t i = 0; i < folders.Count(); ++i) {
    const String& sub = folders.Strings(i);
    // Results of the subfolders reach the list before this folder's own files, each group in
    // natural order.
    if (!FindFilesIn(Path + sub, RelativePath + sub, S)) return false;
    if ((S.options & ffoTestOnly) && S.found) return false;
  }
  files.CustomSort(&CompareNaturalOrder);
  const String& prefix = (S.options & ffoRelativeNames) ? RelativePath : Path;
  for (int32_t i = 0; i < files.Count(); ++i) S.list->Add(prefix + files.Strings(i));
  return true;
}

}  // namespace

bool FindFiles(const String& Folder, std::span<const String> Exts, TStrings* List, TFindFilesOptions Options) {
  // An empty folder is refused, or the search pattern would no longer name a folder of the
  // caller's choice.
  if (Folder.empty()) return false;
  String path = Folder;
  AddTrailingBackslash(path);
  FileSearch s;
  s.exts = Exts;
  s.list = List;
  s.options = Options;
  s.attr = (Options & ffoHidden) ? 0x33 : 0x31;
  FindFilesIn(path, String(), s);
  return s.found;
}

bool FindFiles(const String& Folder, std::initializer_list<String> Exts, TStrings* List, TFindFilesOptions Options) {
  // The array behind an initializer_list lives until the caller's full expression ends, so the
  // span stays valid during the search.
  return FindFiles(Folder, std::span<const String>(Exts.begin(), Exts.size()), List, Options);
}

String GetTempFolder() {
  char buf[261];
  DWORD n = GetTempPath(sizeof buf, buf);
  // On success n excludes the final zero; when the buffer is too small it is the size needed
  // including that zero. This is why n can size the second buffer.
  if (n > 0 && n < sizeof buf) return String(buf, n);
  // Longer than the buffer: the same private folder through one that fits.
  if (n >= sizeof buf) {
    String big(n, '\0');
    const DWORD m = GetTempPath(n, big.data());
    if (m > 0 && m < n) return big.substr(0, m);
  }
  return String();
}

String GetShellFolder(Integer CSIDL) {
  char buf[MAX_PATH + 1] = {};
  // A failed call and an empty path both fall back to the temporary folder.
  String s = SUCCEEDED(SHGetFolderPath(nullptr, CSIDL, nullptr, SHGFP_TYPE_CURRENT, buf)) && buf[0] ? String(buf)
                                                                                                     : GetTempFolder();
  AddTrailingBackslash(s);
  return s;
}

String LowerFirstLetter(const String& S) {
  String r = S;
  if (r.size() >= 2) {
    char second = r[1];
    char lower = (second >= 'A' && second <= 'Z') ? (char)(second + 32) : second;
    // A capital second letter marks an abbreviation: "MIDI" stays, while "Open" becomes "open". A
    // space or digit passes as lower case, so "A note" becomes "a note".
    if (second == lower && r[0] >= 'A' && r[0] <= 'Z') r[0] = (char)(r[0] + 32);
  }
  return r;
}

// ---- start-up ---------------------------------------------------------------------

namespace WinToolsEntries {
TUpdateLayeredWindow UpdateLayeredWindow = nullptr;
}  // namespace WinToolsEntries

String UIFontFileName = "arial";

namespace {
bool g_winToolsStarted = false;
}  // namespace

void InitWinTools() {
  if (g_winToolsStarted) return;
  g_winToolsStarted = true;
  HMODULE user32 = GetModuleHandle("User32.dll");
  WinToolsEntries::UpdateLayeredWindow =
      user32 ? reinterpret_cast<TUpdateLayeredWindow>(GetProcAddress(user32, "UpdateLayeredWindow")) : nullptr;
  // Screen may be null when this runs, and the font name then stays "arial".
  if (TStrings* fonts = Screen ? Screen->Fonts() : nullptr)
    for (int32_t i = 0; i < fonts->Count(); ++i)
      if (SameText(fonts->Strings(i), "Segoe UI")) UIFontFileName = "segoeui";
  // No thousands separator and "." as the decimal separator, whatever the
  // host's locale.
  FormatSettings.ThousandSeparator = '\0';
  FormatSettings.DecimalSeparator = '.';
}

void DoneWinTools() {
  if (!g_winToolsStarted) return;
  g_winToolsStarted = false;
  // A negative period ends the one in force and begins none.
  SetTimerResolution(-1);
  WinToolsEntries::UpdateLayeredWindow = nullptr;
}

namespace {
// Defined after the variables it uses, because objects of one file are built in order and
// destroyed in reverse: UIFontFileName exists before InitWinTools may assign it and outlives
// DoneWinTools.
struct WinToolsUnit {
  WinToolsUnit() { InitWinTools(); }
  ~WinToolsUnit() { DoneWinTools(); }
} g_winToolsUnit;
}  // namespace
