// What all instances of the controller share in one process: the editor's
// three popup menus, the list of external-controller sources and the 10 ms
// shared timer.
#pragma once
#include "foundation/QuickLists.h"
#include "foundation/QuickTimers.h"
#include "vcl/Delegate.h"
#include "vcl/SysObject.h"
#include "ui/QuickPopup.h"

// An external-controller source, shared by the axes that select one of its
// group's items. It opens no device and delivers no values.
class TJoySource : public TObject {
 public:
  explicit TJoySource(Integer AGroup) : Group(AGroup) {}
  ~TJoySource() override;

  Integer Group;  // the selection shifted right by 16
  Integer RefCount = 0;

  void Open() {}
  void Close() {}
  void AddRef() { ++RefCount; }
  // One reference less; at 0 (or below) the source is freed.
  void Release();
};

// Source flags of an axis.
const Integer jsfAbsolute = 1;
const Integer jsfFist = 2;
const Integer jsfLeftHand = 4;

// A selection: 0 none, else an item's tag plus its group's tag shifted
// left by 16.
inline Integer JoySourceSelection(Integer ItemTag, Integer GroupTag) {
  return (Integer)((Cardinal)ItemTag + ((Cardinal)GroupTag << 16));
}
inline Integer JoySourceGroup(Integer Selection) { return Selection >> 16; }

// A parameterless client callback of the shared timer.
typedef TQuickTimerClient TSharedTimerClient;

class TSynthEditorForm;

class TSynthResModule : public TComponent {
 public:
  TSynthResModule();
  ~TSynthResModule() override;
  TSynthResModule(const TSynthResModule&) = delete;
  TSynthResModule& operator=(const TSynthResModule&) = delete;

  // The source of the selection's group with one more reference (a new one
  // is appended when the group has none).
  TJoySource* AcquireJoySource(Integer Selection);

  void AddTimerClient(const TSharedTimerClient& Client);
  void RemoveTimerClient(const TSharedTimerClient& Client);
  bool HasTimerClient(const TSharedTimerClient& Client) const;
  Integer TimerClientCount() const;
  // One tick of the shared timer: walks the sources, then calls every client.
  void SharedTimerTick(TObject* Sender);

  // 0 for "(none)", else the item's tag plus its parent's tag shifted left
  // by 16.
  Integer SourceValueOfItem(TMenuItem* Item) const;
  // With Clear set, deletes the items between "-Joysticks" and the last two
  // items of JoyMenu (under the busy cursor). Returns 1.
  Integer ClearJoystickItems(bool Clear);

  // Menu handlers.
  void WheelMenuPopup(TObject* Sender);
  void ResetMenuClick(TObject* Sender);
  void EditEventsMenuClick(TObject* Sender);
  void OptionsMenuPopup(TObject* Sender);
  void FingertipMenuClick(TObject* Sender);
  void Roundtosquare1Click(TObject* Sender);
  void JoyMenuPopup(TObject* Sender);
  void LeapMotion1MenuClick(TObject* Sender);
  void JoyAbsoluteMenuClick(TObject* Sender);

  static const Integer SharedTimerInterval = 10;  // ms
  TQuickSharedTimer* SharedTimer;  // owned; runs while it has clients

  // The stored layout's menus and named items (owned as components).
  TQuickPopupMenu* WheelMenu = nullptr;
  TQuickMenuItem* ResetMenu = nullptr;
  TQuickMenuItem* N19 = nullptr;
  TQuickPopupMenu* OptionsMenu = nullptr;
  TQuickMenuItem* AbsoluteMenu = nullptr;
  TQuickMenuItem* FingertipMenu = nullptr;
  TQuickMenuItem* Roundtosquare1 = nullptr;
  TQuickPopupMenu* JoyMenu = nullptr;
  TQuickMenuItem* JoyNoneMenu = nullptr;
  TQuickMenuItem* LeapMotionFistMenu = nullptr;
  TQuickMenuItem* LeapMotionHandMenu = nullptr;
  TQuickMenuItem* JoysticksMenu = nullptr;
  TQuickMenuItem* JoystickSepMenu = nullptr;
  TQuickMenuItem* JoyAbsoluteMenu = nullptr;

  // A control the menus were opened on goes: they forget it.
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  // The control the menu was opened on and its editor window (nil when the
  // control belongs to no editor).
  static TComponent* MenuControl(TQuickPopupMenu* Menu);
  static TSynthEditorForm* MenuForm(TQuickPopupMenu* Menu);
  // The control the menu opens on, watched until it goes.
  TComponent* OpenedOn(TQuickPopupMenu* Menu);
};

// Ordered list of the live TJoySource objects (nil while no module exists).
extern TQuickList* JoySources;
// The process's module; created by the first editor window.
extern TSynthResModule* SynthResModule;
// Creates the module when absent.
TSynthResModule* NeedSynthResModule();
