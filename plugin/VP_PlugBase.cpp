/*
 * Implements the part of a plug-in that does not depend on its kind: the lifetime of an instance,
 * showing and hiding its editor, hints and progress texts. A static unit object creates the one
 * PlugHelper before any instance exists, and the first instance starts the toolkit. Each
 * constructor lists its instance in the helper, and showing an editor adds it to a second list.
 * The application-wide events are bound to the helper, which picks the instance that answers.
 * DestroyInstance takes the object out of the lists and timers before it frees it.
 */
#include "plugin/VP_PlugBase.h"
#include <algorithm>
#include <cstdlib>
#include "foundation/AllTools.h"
#include "foundation/AnimTimerClient.h"
#include "plugin/RenderWindowSupport.h"
#include "plugin/VP_Extra.h"
#include "ui/ACMFormatChooser.h"
#include "ui/ColorDialogForm.h"
#include "ui/FileDialogForm.h"
#include "ui/GenericAnim.h"
#include "ui/QuickControls.h"
#include "ui/QuickCursors.h"
#include "ui/QuickDispMetrics.h"
#include "ui/QuickPopup.h"
#include "vcl/Controls.h"
#include "vcl/Forms.h"
#include "vcl/SysUtils.h"
#include "win/Windows.h"

TPlugHelper* PlugHelper = nullptr;

namespace {
// Constructed before gPlugBaseUnit further down and therefore destroyed after it, so the unit can
// use it in both its constructor and destructor.
String gModuleFolder;
bool gToolkitStarted = false;
}  // namespace

void StartToolkit() {
  if (gToolkitStarted) return;
  gToolkitStarted = true;
  CreateDispMetrics();  // reads the settings, then builds the cursor set
  InitQuickCursors();
  InitGenericAnim();
  SetFormatChooseHook(ChooseACMFormat);
  SetColorDialogPresenter(PresentColorDialog);
  SetFileDialogPresenter(PresentFileDialog);
  // Registered after the platform's handle tables came into use, so that it
  // runs before they go, at exit or when the library is unloaded.
  std::atexit(StopToolkit);
}

// Does nothing unless the toolkit is running, so a second call has no effect. The hooks go first,
// then the rest in the reverse of the order StartToolkit built it.
void StopToolkit() {
  if (!gToolkitStarted) return;
  gToolkitStarted = false;
  SetFormatChooseHook(nullptr);
  SetColorDialogPresenter(nullptr);
  SetFileDialogPresenter(nullptr);
  DoneGenericAnim();  // the ring's thread ends before the library can go
  DoneQuickCursors();
  FreeDispMetrics();
}

// --- TRegisteredSideIOList --------------------------------------------------

TRegisteredSideIOList::TRegisteredSideIOList(TVantelPlugBase* APlug, Integer AKind)
    : Plug(APlug), Kind(AKind), HostId(AKind == 0 ? 72 : AKind == 1 ? 73 : -1) {}

// --- TPlugHelper ------------------------------------------------------------

namespace {
// An item that is not in the list is ignored, so callers need not check first.
void RemoveFrom(TQuickList* List, const void* Item) {
  Integer i = List->IndexOf(Item);
  if (i >= 0) List->Delete(i);
}
}  // namespace

TPlugHelper::TPlugHelper() : Instances(new TQuickList(true)), Editors(new TQuickList(true)) {}

TPlugHelper::~TPlugHelper() {
  AnimTimerRemoveObject(this);
  TrackingHints_ = false;
  delete Instances;
  delete Editors;
}

void TPlugHelper::GetMainFormHandle(HWND& Handle) { Handle = MainWindow; }

// Application is shared by all instances, so the hint must be routed: the most recently listed
// editor that owns the control gets it. When none owns it, the editor listed longest does.
void TPlugHelper::ApplicationHint(TObject* /*Sender*/) {
  if (Editors->Count == 0) return;
  TControl* control = Application->HintControl();
  TVantelPlugBase* target = nullptr;
  for (Integer i = Editors->Count - 1; i >= 0 && !target; --i)
    if (EditorOwnsControl(Editor(i), control)) target = Editor(i);
  if (!target) target = Editor(0);
  target->ShowHint(GetLongHint(Application->Hint()));
}

// The request goes out once per idle call, through the first instance, however many there are.
// Without instances there is no host to ask.
void TPlugHelper::ApplicationIdle(TObject* /*Sender*/, bool& /*Done*/) {
  if (Instances->Count > 0) {
    TVantelPlugBase* first = Instance(0);
    first->Host->Request(first->Tag, 59, 0, 0);
  }
}

void TPlugHelper::TrackHint() {
  // While a control holds the mouse capture, as during a drag, the current hint stays.
  if (GetCaptureControl()) return;
  POINT p;
  GetCursorPos(&p);
  TControl* control = FindDragTarget(TPoint{p.x, p.y}, true);
  // The control is set before the text because ApplicationHint reads HintControl to find the
  // editor.
  Application->SetHintControl(control);
  Application->SetHint(GetHint(control));
}

void TPlugHelper::StartHintTracking() {
  AnimTimerAdd(false, AnimMethod<&TPlugHelper::TrackHint>(this));
  TrackingHints_ = true;
}

void TPlugHelper::StopHintTracking() {
  AnimTimerRemove(AnimMethod<&TPlugHelper::TrackHint>(this));
  TrackingHints_ = false;
}

// --- TVantelPlugBase --------------------------------------------------------

// Delegating to the empty constructor makes the object complete before the
// body runs, so that a throw in the body runs the destructor.
TVantelPlugBase::TVantelPlugBase(int32_t ATag, TVantelHost* AHost) : TVantelPlugBase() {
  StartToolkit();
  Tag = ATag;
  Host = AHost;
  Host->Request(Tag, 13, 0, 0);
  // From here on the destructor finds the object listed, so a later throw in this body still
  // unlists it.
  PlugHelper->Instances->Add(this);
  Application->MainFormOnTaskBar = true;
  PlugHelper->MainWindow = (HWND)Host->Request(Tag, 46, 0, 0);
  Application->OnGetMainFormHandle = TGetHandleEvent(PlugHelper, &TPlugHelper::GetMainFormHandle);
  Application->OnHint = TNotifyEvent(PlugHelper, &TPlugHelper::ApplicationHint);
  Application->SetHandle(Host->AppWindow);
  AppIdleMouseTracking = false;  // hints are tracked by TrackHint
  Renderer = new TAudioRenderer(nullptr);
  Renderer->SetSampleRate(44100);
  // The newest instance takes over progress reports; Unlist passes them on when an instance goes.
  ThreadProgressEvent = TThreadProgressEvent(this, &TVantelPlugBase::ShowProgress);
  PathManager = new TPathManagerWrapper((void*)Host->Request(Tag, 71, 0, 0));
  const char* text = (const char*)Host->Request(Tag, 29, 0, 0);
  HostText = text ? text : "";
  KeepTimerWhenHidden = 0;
  SideInputs = new TRegisteredSideIOList(this, 0);
  SideOutputs = new TRegisteredSideIOList(this, 1);
}

TVantelPlugBase::~TVantelPlugBase() {
  // DestroyInstance has unlisted the object already; a construction that
  // threw has not.
  const bool listed = PlugHelper && PlugHelper->Instances->IndexOf(this) >= 0;
  // The event is tested too because it may still point at this object when the list does not hold
  // it. After DestroyInstance both tests are false.
  if (listed || (PlugHelper && ThreadProgressEvent.Data() == static_cast<void*>(this))) Unlist();
  delete Renderer;
  delete EditorForm;
  delete PathManager;
  delete SideInputs;
  delete SideOutputs;
}

// The object frees itself here, so an override must do its own cleanup first and touch no member
// after calling this.
void TVantelPlugBase::DestroyInstance() {
  // An editor still shown is hidden first, so that no list or timer keeps
  // the object.
  if (PlugHelper->Editors->IndexOf(this) >= 0) {
    SetEditorTimerClient(this, false);
    RemoveFrom(PlugHelper->Editors, this);
    if (PlugHelper->Editors->Count == 0) PlugHelper->StopHintTracking();
  }
  // Also needed for a hidden editor: with KeepTimerWhenHidden set, its refresh callback is still
  // registered although Editors no longer lists it.
  AnimTimerRemoveObject(this);
  Unlist();
  delete this;
}

void TVantelPlugBase::Unlist() {
  RemoveFrom(PlugHelper->Instances, this);
  if (PlugHelper->Instances->Count > 0)
    ThreadProgressEvent = TThreadProgressEvent(PlugHelper->Instance(0), &TVantelPlugBase::ShowProgress);
  else
    ThreadProgressEvent.Clear();
}

// A result of 0 lets an override go on with its own handling; TTestPlug returns at once on
// anything else.
intptr_t TVantelPlugBase::HostDispatch(int32_t Id, intptr_t Index, intptr_t Value) {
  switch (Id) {
    case 0:
      if (Value != 0) {
        // Tested before the Add below, so that tracking starts with the first shown editor only.
        if (PlugHelper->Editors->Count == 0) PlugHelper->StartHintTracking();
        if (PlugHelper->Editors->IndexOf(this) < 0) PlugHelper->Editors->Add(this);
        SetEditorTimerClient(this, true);
      } else {
        if (!KeepTimerWhenHidden) SetEditorTimerClient(this, false);
        RemoveFrom(PlugHelper->Editors, this);
        if (PlugHelper->Editors->Count == 0) PlugHelper->StopHintTracking();
      }
      return 0;
    case 23:
      return PopupMenuNavigate((Integer)Index, (Integer)Value);
    case 35: {
      TVantelBitmap* bmp = reinterpret_cast<TVantelBitmap*>(Value);
      // Draws only for a record whose OutWidth is still 0 and while the editor has a window.
      if (EditorWindow && bmp && bmp->OutWidth == 0) RenderControlToBitmap(TWinControl::FindControl(EditorWindow), bmp);
      return 0;
    }
    default:
      return 0;
  }
}

intptr_t TVantelPlugBase::HandleEvent(int32_t, intptr_t, int32_t) { return 0; }

void TVantelPlugBase::StoreState(IStream*, int32_t) {}

void TVantelPlugBase::GetItemName(int32_t, int32_t, intptr_t, char*) {}

int32_t TVantelPlugBase::ProcessParameter(int32_t, int32_t Value, int32_t) { return Value; }

void TVantelPlugBase::Tick() {}

void TVantelPlugBase::ShowHint(const String& Text) { Host->ShowHintText(Tag, Text.c_str()); }

void TVantelPlugBase::GetSubFolderName(String& Text) {
  Text = IncludeTrailingPathDelimiter(PlugInfo && PlugInfo->LongName ? PlugInfo->LongName : "");
}

void TVantelPlugBase::IdleUpdate() {}

void TVantelPlugBase::SendHostHintText(const String& Text) { Host->Request(Tag, 22, 0, (intptr_t)Text.c_str()); }

void TVantelPlugBase::ShowParamValueHint(Integer Value, Integer Max) {
  String text;
  PercentToText(text, (double)Value / (double)Max);
  ShowHint(text);
}

void TVantelPlugBase::ShowProgress(TObject* /*Sender*/, Integer Done, Integer Total) {
  ShowProgressText(ThreadProgressText, Done, Total);
}

void TVantelPlugBase::ShowProgressText(const String& Text, Integer Done, Integer Total) {
  // This also keeps a zero divisor away from MulDiv64.
  if (Total < 1) {
    SendHostHintText(Text);
    return;
  }
  Done = std::clamp(Done, 0, Total);
  String s = "^.";
  // The letter runs from 'a' for nothing done to 'u' for all done. With 5 of 8 done, 5 * 20 / 8
  // gives 12, hence 'm'.
  s += (char)('a' + MulDiv64(Done, 20, Total));
  SendHostHintText(s + Text);
}

// Ownership by the form is tried first, then window nesting, which also finds controls created by
// another owner inside the editor window.
bool EditorOwnsControl(TVantelPlugBase* Plug, TControl* Control) {
  if (!Plug->EditorForm || !Control) return false;
  if (static_cast<TObject*>(Control->GetOwner()) == Plug->EditorForm) return true;
  if (!Plug->EditorWindow) return false;
  TWinControl* w = dynamic_cast<TWinControl*>(Control);
  // A control without a window of its own is judged by its parent's.
  if (!w) w = Control->Parent();
  if (!w || !w->HandleAllocated()) return false;
  HWND h = w->Handle();
  return h == Plug->EditorWindow || IsChild(Plug->EditorWindow, h);
}

// Adding and removing build the callback from the same method and object, so that the removal
// matches what was added.
void SetEditorTimerClient(TVantelPlugBase* Plug, bool On) {
  TAnimCallback refresh = AnimMethod<&TVantelPlugBase::IdleUpdate>(Plug);
  if (On)
    AnimTimerAdd(false, refresh);
  else
    AnimTimerRemove(refresh);
}

String GetModuleFolder() {
  char name[MAX_PATH + 1] = {};
  DWORD n = GetModuleFileName(orbit::win::ThisModule(), name, MAX_PATH);
  // The path's trailing delimiter is kept, so callers can append a folder name directly, as
  // TTestPlug does with "Data/".
  return ExtractFilePath(String(name, n));
}

const String& ModuleFolder() { return gModuleFolder; }

// --- unit start-up and shutdown --------------------------------------------

namespace {
struct TPlugBaseUnit {
  TPlugBaseUnit() {
    gModuleFolder = GetModuleFolder();
    // Numbers in hints get a decimal point whatever the system's locale.
    FormatSettings.DecimalSeparator = '.';
    PlugHelper = new TPlugHelper;
    Application->OnIdle = TIdleEvent(PlugHelper, &TPlugHelper::ApplicationIdle);
  }
  ~TPlugBaseUnit() {
    // Application may already be gone when static objects are destroyed.
    if (Application) {
      Application->OnIdle.Clear();
      Application->OnGetMainFormHandle.Clear();
      Application->OnHint.Clear();  // it would point at the freed helper
      Application->SetHandle(nullptr);
    }
    delete PlugHelper;
    PlugHelper = nullptr;
    gModuleFolder.clear();
  }
} gPlugBaseUnit;
}  // namespace
