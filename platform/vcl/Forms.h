// Forms, frames, the application object and the screen.
#pragma once
#include <functional>
#include <map>
#include <memory>

#include "vcl/Classes.h"
#include "vcl/Controls.h"

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TPosition {
  poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter, poMainFormCenter,
  poOwnerFormCenter
};
enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TFormStateItem { fsCreating, fsVisible, fsShowing, fsModal, fsCreatedMDIChild, fsActivated };
typedef TSet<TFormStateItem> TFormState;
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
typedef TSet<TBorderIcon> TBorderIcons;
typedef Integer TModalResult;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
                       mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10, mrClose = 11;

typedef TDelegate<void(TObject*, TCloseAction&)> TCloseEvent;
typedef TDelegate<void(TObject*, bool&)> TCloseQueryEvent;

class EInvalidOperation : public Exception { using Exception::Exception; };

class TCustomForm;

// The part of a form's window that the desktop's composition shows through:
// frame margins reaching into the client area, or the whole window as a
// sheet of glass, which shows the window's painted (premultiplied) alpha.
class TGlassFrame : public TPersistent {
 public:
  explicit TGlassFrame(TCustomForm* Form) : FForm(Form) {}
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  Integer Left() const { return FLeft; }
  Integer Top() const { return FTop; }
  Integer Right() const { return FRight; }
  Integer Bottom() const { return FBottom; }
  void SetLeft(Integer Value);
  void SetTop(Integer Value);
  void SetRight(Integer Value);
  void SetBottom(Integer Value);
  bool SheetOfGlass() const { return FSheetOfGlass; }
  void SetSheetOfGlass(bool Value);
  // Enabled while the desktop composes, with a sheet of glass or a margin.
  bool FrameExtended() const;

 private:
  void Change();
  TCustomForm* FForm;
  bool FEnabled = false, FSheetOfGlass = false;
  Integer FLeft = 0, FTop = 0, FRight = 0, FBottom = 0;
};

class TCustomForm : public TWinControl {
 public:
  explicit TCustomForm(TComponent* AOwner);
  ~TCustomForm() override;

  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle Value);
  TWindowState WindowState();
  void SetWindowState(TWindowState Value);
  TPosition Position = poDesigned;
  TBorderIcons BorderIcons{biSystemMenu, biMinimize, biMaximize};
  bool KeyPreview = false;
  Integer PixelsPerInch = 96;
  TFormState FormState;

  void Show();
  void Hide() { SetVisible(false); }
  // Shows the form modally: other windows of the thread are disabled and the
  // loop runs until ModalResult is set (or the application terminates).
  Integer ShowModal();
  void Close();
  bool CloseQuery();
  // Frees the form once the messages in the queue have been handled (CM_RELEASE).
  void Release();
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  TWinControl* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TWinControl* Control);
  void FocusControl(TWinControl* Control);
  bool SetFocusedControl(TWinControl* Control);
  void DefocusControl(TWinControl* Control, bool Removing);
  void ControlRemoved(TWinControl* Control);
  bool Active() const { return FActive; }
  TCanvas* Canvas() { return FCanvas; }
  TGlassFrame* GlassFrame() { return &FGlassFrame; }
  // The glass frame changed (or the window was made): applies it.
  virtual void UpdateGlassFrame(TObject* Sender);
  // Hands the glass frame's margins to the desktop's composition (zero
  // margins while disabled); nothing without a window.
  void ApplyGlassFrame();

  TNotifyEvent OnCreate, OnDestroy, OnShow, OnHide, OnActivate, OnDeactivate, OnPaint;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

  void Paint() override;
  void MouseWheelHandler(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  bool DoKeyDown(TMessage& M) { return TWinControl::DoKeyDown(M); }
  bool DoKeyUp(TMessage& M) { return TWinControl::DoKeyUp(M); }
  bool DoKeyPress(TMessage& M) { return TWinControl::DoKeyPress(M); }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void PaintWindow(HDC DC) override;
  virtual void Activate();
  virtual void Deactivate();
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction& Action);
  void ShowingChanged();
  void PlaceOnShow();
  void SetActive(bool Value);

  TFormBorderStyle FBorderStyle = bsSizeable;
  TFormStyle FFormStyle = fsNormal;
  TWindowState FWindowState = wsNormal;
  TModalResult FModalResult = mrNone;
  TWinControl* FActiveControl = nullptr;
  TWinControl* FFocusedControl = nullptr;
  bool FActive = false;
  bool FPlaced = false;
  TGlassFrame FGlassFrame{this};
};

class TForm : public TCustomForm {
 public:
  using TCustomForm::TCustomForm;
};

class TFrame : public TWinControl {
 public:
  explicit TFrame(TComponent* AOwner);
};

class TMonitor : public TObject {
 public:
  HMONITOR Handle = nullptr;
  Integer MonitorNum = 0;
  TRect BoundsRect() const;
  TRect WorkareaRect() const;
  Integer Left() const { return BoundsRect().Left; }
  Integer Top() const { return BoundsRect().Top; }
  Integer Width() const { return BoundsRect().Width(); }
  Integer Height() const { return BoundsRect().Height(); }
  bool Primary() const;
  Integer PixelsPerInch() const;
};

class TScreen : public TComponent {
 public:
  explicit TScreen(TComponent* AOwner);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  HCURSOR Cursors(Integer Index);
  void SetCursors(Integer Index, HCURSOR Handle);
  Integer FormCount() const { return (Integer)FForms.size(); }
  TCustomForm* Forms(Integer Index) const { return FForms.at((size_t)Index); }
  TCustomForm* ActiveForm() const { return FActiveForm; }
  TWinControl* ActiveControl() const { return FActiveControl; }
  Integer MonitorCount();
  TMonitor* Monitors(Integer Index);
  TMonitor* MonitorFromPoint(const TPoint& P);
  TMonitor* MonitorFromRect(const TRect& R);
  TMonitor* MonitorFromWindow(HWND Wnd);
  TRect WorkAreaRect();
  TRect DesktopRect();
  Integer Width();
  Integer Height();
  Integer PixelsPerInch();
  TStrings* Fonts();
  TNotifyEvent OnActiveFormChange, OnActiveControlChange;

  // Bookkeeping of the forms (called by the forms themselves).
  void AddForm(TCustomForm* F);
  void RemoveForm(TCustomForm* F);
  void SetActiveForm(TCustomForm* F);
  void SetActiveControl(TWinControl* C);

 private:
  void UpdateMonitors();
  TCursor FCursor = crDefault;
  std::map<Integer, HCURSOR> FCursors;
  std::vector<TCustomForm*> FForms;
  TCustomForm* FActiveForm = nullptr;
  TWinControl* FActiveControl = nullptr;
  std::vector<std::unique_ptr<TMonitor>> FMonitors;
  std::unique_ptr<TStringList> FFonts;
};

typedef TDelegate<void(TObject*, bool&)> TIdleEvent;
typedef TDelegate<void(HWND&)> TGetHandleEvent;
typedef TDelegate<void(MSG&, bool&)> TMessageEvent;

class TApplication : public TComponent {
 public:
  explicit TApplication(TComponent* AOwner);
  ~TApplication() override;
  // The application window: made on first use unless assigned (a host's window).
  HWND Handle();
  void SetHandle(HWND Value);
  TCustomForm* MainForm = nullptr;
  bool MainFormOnTaskBar = false;
  bool ShowHint = true;
  HWND GetMainFormHandle();
  Integer ModalLevel() const { return FModalLevel; }
  void ModalStarted() { ++FModalLevel; }
  void ModalFinished() { if (FModalLevel > 0) --FModalLevel; }
  bool Terminated() const { return FTerminated; }
  void Terminate();
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value);
  TControl* HintControl() const { return FHintControl; }
  void SetHintControl(TControl* Control) { FHintControl = Control; }
  void CancelHint() { FHintControl = nullptr; }
  void HintMouseMessage(TControl* Control, TMessage& Message);
  void ProcessMessages();
  void HandleMessage();
  void Run();
  void Minimize();
  void Restore();
  // No help system exists here: False, nothing opened.
  bool HelpContext(Integer Context) { return (void)Context, false; }
  // No one can answer a message box here: it goes to MessageBoxHook when
  // one is set, else it is written to the error output and the default
  // button's answer returned.
  Integer MessageBox(const String& Text, const String& Caption, Integer Flags);

  TIdleEvent OnIdle;
  TNotifyEvent OnHint;
  TGetHandleEvent OnGetMainFormHandle;
  TMessageEvent OnMessage;

 private:
  bool ProcessMessage(MSG& Msg);
  bool IsKeyMsg(MSG& Msg);
  void Idle();
  void DoMouseIdle();
  HWND FHandle = nullptr;
  bool FHandleOwned = false;
  bool FTerminated = false;
  Integer FModalLevel = 0;
  String FHint;
  TControl* FHintControl = nullptr;
};

extern TApplication* Application;
extern TScreen* Screen;
// Set by a test to see message boxes (text, caption, flags) and answer them.
extern std::function<Integer(const String&, const String&, Integer)> MessageBoxHook;
// Process-wide switch of the application's own idle-time mouse and hint tracking.
extern bool AppIdleMouseTracking;
// The hint the application shows for a control: its own, else that of its
// nearest parent with one (the parts of a compound control show the whole
// control's hint).
String GetHint(TControl* Control);

// Window message-box flags and answers used by TApplication::MessageBox.
#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_ICONHAND 0x00000010L
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONINFORMATION 0x00000040L
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
