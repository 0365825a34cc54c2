// Small services on top of the Windows API: the stream over a COM stream,
// mouse-message helpers and message pumping, the busy cursor, file and
// folder helpers, and the start-up number format.
#pragma once
#include <initializer_list>
#include <span>

#include "vcl/Classes.h"
#include "vcl/Controls.h"
#include "vcl/Forms.h"
#include "vcl/Stream.h"
#include "vcl/SysUtils.h"
#include "win/Windows.h"

// A TStream over a COM IStream. Holds one counted reference to the stream
// for its lifetime; it owns nothing else.
class TIStreamToStream : public TStream {
 public:
  explicit TIStreamToStream(IStream* Stream);
  ~TIStreamToStream() override;
  TIStreamToStream(const TIStreamToStream&) = delete;
  TIStreamToStream& operator=(const TIStreamToStream&) = delete;

  // The byte count the COM stream reports; 0 when it reports none, so a
  // failed read is seen as short.
  int32_t Read(void* Buffer, int32_t Count) override;
  int32_t Write(const void* Buffer, int32_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  // The 32-bit form: the low 32 bits of the new position.
  int32_t Seek32(int32_t Offset, uint16_t Origin);

  IStream* Stream() const { return FStream; }

 private:
  IStream* FStream;
};

// ---- input and mouse --------------------------------------------------------

// The high bit of GetKeyState.
bool IsKeyDown(Word VirtualKey);
// The mouse message was made by the system from touch input.
bool IsTouchInput(TShiftState Shift);
// Hands a pressed button over: Source receives the button-up at (X, Y) of
// its client area, Target (when given) the button-down at the same screen
// point. Ctrl and Shift go along as key flags.
void RedirectMouseDown(TControl* Source, TControl* Target, TMouseButton Button, TShiftState Shift, Integer X,
                       Integer Y);
// The same with Target's button-down of another button.
void RedirectMouseDown(TControl* Source, TControl* Target, TMouseButton Button, TMouseButton TargetButton,
                       TShiftState Shift, Integer X, Integer Y);
// Sends Control a WM_MOUSEMOVE without key flags at the cursor position.
void SendMouseMoveAtCursor(TControl* Control);
// Removes at most one pending message of Wnd in First..Last; a WM_QUIT taken
// out on the way is posted again with its exit code. True when a message
// other than WM_QUIT was removed.
bool RemovePendingMessage(UINT First, UINT Last, HWND Wnd);
// One pending mouse message (WM_MOUSEFIRST..0x20E) or mouse move of Wnd.
void DropPendingMouseMessage(HWND Wnd);
void DropPendingMouseMove(HWND Wnd);
// Puts the cursor where it is, so that the window under it receives a fresh
// mouse move (physical positions when the system offers them). False when
// the position cannot be read.
bool RefreshCursorPos();
// Dispatches at most MaxCount pending paint messages, untranslated.
void PumpMessages(Integer MaxCount);

// ---- redraw lock ----------------------------------------------------------------

// WM_SETREDRAW False to a visible control.
void DisableRedraw(TWinControl* Control);
// WM_SETREDRAW True to a visible control and a redraw of its whole window.
void EnableRedraw(TWinControl* Control, Cardinal RedrawFlags);
// A nesting lock counted in the control's Tag: the first lock disables
// redrawing, the last unlock enables it and redraws the window with its
// frame and children. An unlock without a lock changes nothing.
void LockRedraw(TWinControl* Control);
void UnlockRedraw(TWinControl* Control);

// ---- windows and forms ------------------------------------------------------------

// The first form of Control's parent chain, Control itself included; nil when none.
TCustomForm* FindParentForm(TControl* Control);
// The application's message box with the hint's short part (before "|") as
// caption and its long part as text; a hint without "|" gives its whole text
// for both. Returns the box's answer.
Integer HintMessageBox(const String& Hint, Integer Flags);
// When Show, the application's message box captioned "Debug".
void DebugMessageBox(const String& Text, bool Show);

// ---- busy cursor --------------------------------------------------------------

// What the busy cursor takes from the user-interface toolkit. The toolkit
// installs its own; until then the level is 0, the busy cursor is the
// screen's cursor 213 (the arrow until one is drawn there) and the wait
// animation does nothing.
struct TBusyCursorHooks {
  Integer (*FancyAnimationLevel)() = nullptr;  // the "Fancy animations" setting
  HCURSOR (*BusyCursor)() = nullptr;           // program cursor 213 of the screen
  void (*ShowWaitAnimation)() = nullptr;
  void (*HideWaitAnimation)() = nullptr;
};
// Installs Hooks (a nil member keeps the default of that member).
void SetBusyCursorHooks(const TBusyCursorHooks& Hooks);

// A nesting busy cursor for the user-interface thread: the outermost Begin
// shows it (cursor 213 below fancy-animation level 3, else the arrow with
// the wait animation) unless the mouse cursor is hidden; the matching End
// restores what that Begin changed.
void BeginBusyCursor();
void EndBusyCursor();
Integer BusyCursorDepth();

// ---- system settings ------------------------------------------------------------

// The system's minimise and restore animation.
bool GetMinimizeAnimation();
// Sets it without writing the user profile.
void SetMinimizeAnimation(bool Enable);

// Drag start point of popup-menu items; DragStartX = MaxInt means none.
extern Integer DragStartX;
extern Integer DragStartY;
void SetDragStartPoint(Integer X, Integer Y);

// Multimedia timer period: ends the one set before, and for Period >= 0
// begins the new one clamped to the device's range. -1 ends it.
void SetTimerResolution(Integer Period);

// ---- files and folders ------------------------------------------------------------

// FileExists without critical-error boxes.
bool FileExistsQuiet(const String& FileName);
// Neither "." nor "..".
bool IsNotDotFolder(const String& Name);
// Moves the file to the user's trash without any dialog; True on success.
bool RecycleFile(const String& FileName);
// FileName when no such file exists, else the first free base_N.ext with N
// counting on from a "_N" suffix of the base (from 1 without one).
String MakeUniqueFileName(const String& FileName);
// Creates every missing folder of the path.
bool ForceFolder(const String& Folder);
// A new GUID as text in braces.
String NewGUIDString();

// FindFiles options (bits of one byte).
typedef Byte TFindFilesOptions;
constexpr TFindFilesOptions ffoRelativeNames = 0x01;  // names relative to the start folder
constexpr TFindFilesOptions ffoNoExtension = 0x02;    // names without their extension
constexpr TFindFilesOptions ffoSubfolders = 0x04;     // descend into subfolders
constexpr TFindFilesOptions ffoTestOnly = 0x08;       // only test for a match, add nothing
constexpr TFindFilesOptions ffoHidden = 0x10;         // include hidden files
// Adds the files of Folder whose upper-case extension with its dot is one
// of Exts (every file when Exts is empty) to List: per folder the files of
// its subfolders first, each list in natural order. A folder reached twice
// (through links) is searched once. True when any file matched.
bool FindFiles(const String& Folder, std::span<const String> Exts, TStrings* List, TFindFilesOptions Options);
bool FindFiles(const String& Folder, std::initializer_list<String> Exts, TStrings* List, TFindFilesOptions Options);

// The value of the leading decimal digits (at most 9 of them); -1 when the
// name does not begin with a digit.
int64_t LeadingNumber(const String& Name);
// Natural order of two names: by leading number when both begin with a
// digit, else case-insensitively.
int CompareNaturalNames(const String& A, const String& B);
// The same as a TStringList sort comparison.
int CompareNaturalOrder(TStringList* List, int32_t Index1, int32_t Index2);

// The per-user temporary folder (GetTempPath) with a trailing delimiter, of
// any length; "" when it cannot be had (never a shared folder).
String GetTempFolder();
// The shell folder of the CSIDL (the temporary folder when there is none),
// with a trailing delimiter; "" when neither can be had.
String GetShellFolder(Integer CSIDL);
// S with its first letter lower-cased when the second character is not upper
// case ("Amplitude" -> "amplitude", "EQ" stays).
String LowerFirstLetter(const String& S);

// ---- start-up ---------------------------------------------------------------------

typedef BOOL(WINAPI* TUpdateLayeredWindow)(HWND, HDC, const POINT*, const SIZE*, HDC, const POINT*, COLORREF,
                                           const BLENDFUNCTION*, DWORD);
namespace WinToolsEntries {
// "UpdateLayeredWindow" of "User32.dll"; nil when absent.
extern TUpdateLayeredWindow UpdateLayeredWindow;
}  // namespace WinToolsEntries

// The UI font file name: "segoeui" when "Segoe UI" is installed, else "arial".
extern String UIFontFileName;

// The unit's start-up (binds the entries, chooses the UI font and fixes the
// process's number format: "." decimal separator, no thousands separator)
// and shutdown (ends the timer period). Both run once on their own.
void InitWinTools();
void DoneWinTools();
