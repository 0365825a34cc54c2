// The editor window of a hosted VST 2 plug-in: the panel it draws in, its
// size kept to the plug-in's editor rectangle, and the plug-in's size
// requests and keyboard focus.
#include "hosting/VSTPlug_Editor.h"
#include "display/Display.h"
#include "win/WinInput.h"
#include "win/WinMessages.h"
#include "win/WinWindows.h"

// ---- the panel ------------------------------------------------------------------

TVSTPanel::TVSTPanel(TComponent* AOwner) : TWPControl(AOwner) { SetShowHint(false); }

void TVSTPanel::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  TWPControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

// Key-downs stop here: one with a key code goes on to the parent window and brings back its
// result, one with code zero is dropped, and neither reaches the base class.
void TVSTPanel::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_KEYDOWN) {
    // Keys the plug-in's window passes on go to the owner's window.
    HWND parent = HandleAllocated() ? GetParent(Handle()) : nullptr;
    if (Message.WParam != 0 && parent) Message.Result = SendMessage(parent, WM_KEYDOWN, Message.WParam, Message.LParam);
    return;
  }
  TWPControl::Dispatch(Message);
}

// ---- the editor -----------------------------------------------------------------

TVSTPluginEditor::TVSTPluginEditor(TVSTPlugin* APlugin) : TBaseAudioPluginEditor(APlugin) {
  EditorFlag = APlugin->Effect && (APlugin->Effect->flags & effFlagsHasEditor) ? 1 : 0;
  Caption = "Default";
}

TVSTPluginEditor::~TVSTPluginEditor() {
  if (Opened) Close();
  // Close leaves the panel in place when the effect is already gone, so it is deleted here as
  // well. After a full Close the pointer is null and the delete does nothing.
  delete Panel;
  Panel = nullptr;
}

void TVSTPluginEditor::PlacePanel(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // Setting the bounds can raise OnResize, and PanelResized ignores it while this counter is above
  // zero. Without it the editor's own placement would be taken for a resize made from outside.
  ++ResizeGuard;
  Panel->SetBounds(ALeft, ATop, AWidth, AHeight);
  --ResizeGuard;
}

void TVSTPluginEditor::Open(TObject* Owner, HWND AParentWindow, Integer ALeft, Integer ATop, Integer Flag) {
  TBaseAudioPluginEditor::Open(Owner, AParentWindow, ALeft, ATop, Flag);
  TVSTPlugin* plugin = VSTPlugin();
  if (Opened || !plugin->Effect) return;
  CreatePanel(AParentWindow);
  // An X11 display gives the panel an X window for the editor to take.
  void* window = Panel->Handle();
  if (const uintptr_t native = orbit::display::Current()->NativeChildWindow(Panel->Handle()))
    window = reinterpret_cast<void*>(native);
  if (!(plugin->Effect->flags & effFlagsHasEditor)) return;
  plugin->EffectDispatch(effEditOpen, 0, 0, window);
  // The size is read after effEditOpen, so it is the one the plug-in has once its editor exists.
  ReadRect();
  if (Width != 0 && Height != 0) {
    PlacePanel(Left, Top, Width, Height);
    Panel->Show();
    Panel->SetVisible(true);
    EditorFlag = 1;
    Opened = true;
    plugin->EffectDispatch(effSetEditKnobMode, 0, 2);
  } else {
    EditorFlag = 0;
    Opened = false;
    DestroyPanel();
  }
}

void TVSTPluginEditor::Close() {
  if (!Opened) return;
  // Cleared first, so a second call, even one made while the plug-in is closing, returns at the
  // top.
  Opened = false;
  TVSTPlugin* plugin = VSTPlugin();
  if (!plugin->Effect) return;
  if (Panel) Panel->Hide();
  // The plug-in's window lives inside the panel, so the plug-in closes its editor while the panel
  // still exists.
  plugin->EffectDispatch(effEditClose);
  DestroyPanel();
  TBaseAudioPluginEditor::Close();
}

void TVSTPluginEditor::SetVisible(bool AVisible) {
  TBaseAudioPluginEditor::SetVisible(AVisible);
  if (Panel) Panel->SetVisible(AVisible);
}

void TVSTPluginEditor::SetPosition(Integer ALeft, Integer ATop) {
  if (Panel) PlacePanel(ALeft, ATop, Width, Height);
  ReadRect();
}

void TVSTPluginEditor::ReadRect() {
  // Both stay zero when there is no effect, no rectangle or an empty one, which Open takes as
  // having no editor. A rectangle from left 10 to right 650 gives a width of 640.
  Width = Height = 0;
  TVSTPlugin* plugin = VSTPlugin();
  if (!plugin->Effect) return;
  ERect* rect = nullptr;
  plugin->EffectDispatch(effEditGetRect, 0, 0, &rect);
  if (!rect) return;
  const ERect r = *rect;
  // A reversed rectangle counts as empty.
  if (r.right > r.left && r.bottom > r.top) {
    Width = r.right - r.left;
    Height = r.bottom - r.top;
  }
}

HWND TVSTPluginEditor::GetWindow() { return Panel ? Panel->Handle() : nullptr; }

void TVSTPluginEditor::Refresh() {
  if (Opened && Plugin->Options[8]) VSTPlugin()->EffectDispatch(effEditIdle);
}

void TVSTPluginEditor::CreatePanel(HWND Parent) {
  // The panel is made without an owner component, so this class deletes it, including one left
  // from an earlier opening.
  delete Panel;
  Panel = new TVSTPanel(nullptr);
  Panel->SetColor(0);
  Panel->SetParentWindow(Parent);
  Panel->HostWindow = Parent;
  Panel->OnResize.Bind(this, &TVSTPluginEditor::PanelResized);
  Panel->SetShowHint(false);
  Panel->Editor = this;
}

void TVSTPluginEditor::DestroyPanel() {
  if (!Panel) return;
  Panel->Editor = nullptr;
  Panel->SetParentWindow(nullptr);
  delete Panel;
  Panel = nullptr;
}

void TVSTPluginEditor::PanelResized(TObject* Sender) {
  (void)Sender;
  // State 2 makes the next Idle read the plug-in's rectangle again and resize if it has changed.
  if (ResizeGuard <= 0) VSTPlugin()->ResizeState = 2;
}

// ---- the plug-in's side ---------------------------------------------------------

void TVSTPlugin::SizeWindow(Integer Width, Integer Height) {
  // While the host cannot resize, the size is kept and state 0 makes Idle try again with it. A
  // later request replaces the kept size.
  if (!Host->CanResizeNow()) {
    PendingWidth = Width;
    PendingHeight = Height;
    ResizeState = 0;
    return;
  }
  for (TBaseAudioPluginEditor* e : Editors) {
    e->Width = Width;
    e->Height = Height;
    auto* editor = dynamic_cast<TVSTPluginEditor*>(e);
    if (editor && editor->Panel) editor->PlacePanel(editor->Panel->Left(), editor->Panel->Top(), Width, Height);
  }
  NotifyEditorChanged(0);
}

namespace {
struct TFocusSearch {
  HWND focus;
  HWND host;
};

BOOL CALLBACK GiveFocusBack(HWND Window, LPARAM Param) {
  auto* s = reinterpret_cast<TFocusSearch*>(Param);
  // The focus window was noted before the walk, which covers nested children too, so focus moves
  // to the host window only when it was somewhere inside the panel.
  if (Window == s->focus) SetFocus(s->host);
  return TRUE;
}
}  // namespace

void TVSTPlugin::ReturnFocus() {
  if (!Options[7] || Editors.empty()) return;
  auto* editor = dynamic_cast<TVSTPluginEditor*>(Editors[0]);
  if (!editor || !editor->Opened || !editor->Panel) return;
  TFocusSearch search{GetFocus(), editor->Panel->HostWindow};
  EnumChildWindows(editor->Panel->Handle(), GiveFocusBack, reinterpret_cast<LPARAM>(&search));
}
