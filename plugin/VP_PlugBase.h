// The host-facing base of every plug-in object of this library, the
// process-wide plug-in helper and the side-I/O lists.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "audio/dsp/SoundProcs_Renderer.h"
#include "foundation/QuickLists.h"
#include "plugin/VP_PathManager.h"
#include "plugin/VP_PlugClass.h"
#include "vcl/SysObject.h"

class TVantelPlugBase;
class TControl;

// A list of registered side inputs (kind 0) or outputs (kind 1). Nothing in
// this program adds entries.
class TRegisteredSideIOList : public TObject {
 public:
  TRegisteredSideIOList(TVantelPlugBase* APlug, Integer AKind);
  TVantelPlugBase* Plug;
  Integer Kind;
  std::vector<void*> Entries;
  Integer HostId;  // 72 for inputs, 73 for outputs, -1 otherwise
};

// One per process: the live instances and the shown editors.
class TPlugHelper : public TObject {
 public:
  TPlugHelper();
  ~TPlugHelper() override;

  HWND MainWindow = nullptr;  // the latest instance's answer to request 46
  TQuickList* Instances;  // live plug-in objects, in creation order
  TQuickList* Editors;    // objects whose editor is shown

  TVantelPlugBase* Instance(Integer Index) const { return static_cast<TVantelPlugBase*>(Instances->GetItem(Index)); }
  TVantelPlugBase* Editor(Integer Index) const { return static_cast<TVantelPlugBase*>(Editors->GetItem(Index)); }

  // The application object's main-form-handle event: answers MainWindow.
  void GetMainFormHandle(HWND& Handle);
  // The application object's hint event: the application's long hint goes
  // to the last shown editor that owns the hint control, else the first.
  void ApplicationHint(TObject* Sender);
  // The application object's idle event: request 59 through the first live
  // instance.
  void ApplicationIdle(TObject* Sender, bool& Done);
  // Frame callback while any editor is shown: unless a control has the
  // mouse capture, the control under the cursor becomes the application's
  // hint control and its hint the application's hint.
  void TrackHint();
  // Whether TrackHint is registered on the shared animation timer.
  bool TrackingHints() const { return TrackingHints_; }
  void StartHintTracking();
  void StopHintTracking();

 private:
  bool TrackingHints_ = false;
};

extern TPlugHelper* PlugHelper;

class TVantelPlugBase : public TVantelPlug {
 public:
  TVantelPlugBase(int32_t ATag, TVantelHost* AHost);

  // Operations of the host's table.
  void STDCALL DestroyInstance() override;
  intptr_t STDCALL HostDispatch(int32_t Id, intptr_t Index, intptr_t Value) override;
  void STDCALL Op3() override {}
  intptr_t STDCALL HandleEvent(int32_t Id, intptr_t Value, int32_t Flags) override;
  // The controller's operations; the base does nothing and answers 0 (the
  // value unchanged for ProcessParameter).
  void STDCALL StoreState(IStream* Stream, int32_t Save) override;
  void STDCALL GetItemName(int32_t Kind, int32_t Index, intptr_t Value, char* Buffer) override;
  int32_t STDCALL ProcessParameter(int32_t Index, int32_t Value, int32_t Flags) override;
  void STDCALL Tick() override;

  // Virtual operations added by the base (after the host's 20).
  virtual void ShowHint(const String& Text);
  virtual void GetSubFolderName(String& Text);
  virtual void IdleUpdate();

  // Host request 22 with the text.
  void SendHostHintText(const String& Text);
  // ShowHint with the percentage of Value / Max.
  void ShowParamValueHint(Integer Value, Integer Max);
  // The per-thread progress callback that every instance installs: forwards
  // the thread's progress text, with "^." and a letter 'a'..'u' for the
  // fraction done when Total is 1 or more.
  void ShowProgress(TObject* Sender, Integer Done, Integer Total);
  void ShowProgressText(const String& Text, Integer Done, Integer Total);

  TVantelHost* Host = nullptr;
  TObject* EditorForm = nullptr;  // owned; created by the derived class
  TAudioRenderer* Renderer = nullptr;
  String HostText;
  uint8_t KeepTimerWhenHidden = 0;
  TPathManagerWrapper* PathManager = nullptr;
  TRegisteredSideIOList* SideInputs = nullptr;
  TRegisteredSideIOList* SideOutputs = nullptr;

 protected:
  TVantelPlugBase() = default;
  virtual ~TVantelPlugBase();

 private:
  // Takes the object out of Instances and points the thread's progress
  // callback at the first instance still live, or clears it.
  void Unlist();
};

// Registers (On) or removes the object's IdleUpdate as a frame callback of
// the shared animation timer.
void SetEditorTimerClient(TVantelPlugBase* Plug, bool On);

// Whether Control belongs to the editor of Plug: owned by its editor form,
// or in (or below) its editor window.
bool EditorOwnsControl(TVantelPlugBase* Plug, TControl* Control);

// The toolkit's start-up, run once by the library's first instance: the
// display metrics (which read the settings and build the cursor set), then
// the cursor and busy-animation units. StopToolkit, which the start-up
// registers to run at exit or unload, ends the busy animation and frees the
// cursor set and the metrics while the platform's handles still live (the
// static destruction of the library's own units comes too late for them).
void StartToolkit();
void StopToolkit();
// The folder of the library file, with a trailing separator.
String GetModuleFolder();
// The module folder computed at start-up.
const String& ModuleFolder();

// Fills Menu with the host's entries for parameter Param: when KeepCount > 0
// and the item at KeepCount - 1 is a separator line, that separator is
// hidden; the items beyond the first KeepCount are deleted; then one item
// per host entry (request 18) is appended, until the host answers 0.
// TItem is the menu item class: Count(), Item(i), IsLine(), SetVisible(b),
// Delete(i), Add(item) and a new item made by TItem::Create(Parent) with
// Caption, Tag, Checked, Enabled, OnClick.
template <class TItem, class TEvent>
void BuildParamMenu(TVantelPlugBase* Plug, TItem* Menu, Integer Param, Integer KeepCount, const TEvent& OnClick) {
  if (KeepCount > 0 && KeepCount - 1 < Menu->Count() && Menu->Item(KeepCount - 1)->IsLine())
    Menu->Item(KeepCount - 1)->SetVisible(false);
  while (Menu->Count() > KeepCount && Menu->Count() > 0) Menu->Delete(Menu->Count() - 1);
  for (Integer n = 0;; ++n) {
    intptr_t answer = Plug->Host->Request(Plug->Tag, 18, Param, n);
    if (answer == 0) break;
    const TVantelMenuEntry* entry = reinterpret_cast<const TVantelMenuEntry*>(answer);
    TItem* item = TItem::Create(Menu);
    item->Caption = entry->Caption ? entry->Caption : "";
    item->Tag = n;
    item->Checked = (entry->Flags & 2) != 0;
    item->Enabled = (entry->Flags & 1) == 0;
    item->OnClick = OnClick;
    Menu->Add(item);
  }
}
