/*
 * Holds what the editor windows share: three popup menus, a timer with a client list, and
 * reference-counted input sources. NeedSynthResModule makes the single module on demand. A menu
 * knows its window only through the control it was opened on, whose owner is the form, so each
 * handler finds the form and its controller anew. The popup handlers copy the controller's state
 * into the menu items, and the click handlers carry the choice back.
 */
#include "plugin/SynthRes.h"
#include <algorithm>
#include <cstdlib>

#include "foundation/WinTools.h"
#include "plugin/SynthForm.h"
#include "plugin/TestPlug.h"
#include "resources/plugin/SynthResModule.h"

TQuickList* JoySources = nullptr;
TSynthResModule* SynthResModule = nullptr;

// --- TJoySource -------------------------------------------------------------

TJoySource::~TJoySource() {
  Close();
  if (JoySources) {
    // A source that is not in the list gives a negative index, and nothing is removed.
    Integer i = JoySources->IndexOf(this);
    if (i >= 0) JoySources->Delete(i);
  }
}

// Balances one AcquireJoySource. The last release deletes the object, whose destructor closes it
// and takes it off the list, so the caller must drop its pointer afterwards.
void TJoySource::Release() {
  if (--RefCount <= 0) delete this;
}

// --- TSynthResModule --------------------------------------------------------

TSynthResModule::TSynthResModule() : TComponent(nullptr) {
  LoadSynthResModule(this);
  if (!JoySources) JoySources = new TQuickList(true);
  SharedTimer = new TQuickSharedTimer(nullptr);
  SharedTimer->OnTimer = TNotifyEvent(this, &TSynthResModule::SharedTimerTick);
  SharedTimer->SetInterval(SharedTimerInterval);
}

TSynthResModule::~TSynthResModule() {
  // The timer goes first, so no tick can reach JoySources once the list is being emptied.
  delete SharedTimer;
  SharedTimer = nullptr;
  // The loop ends because each destructor removes its source from the list, lowering Count. It
  // must therefore run before the list is deleted and JoySources set to null.
  if (JoySources) {
    // Sources still referenced are freed with the list.
    while (JoySources->Count > 0) delete static_cast<TJoySource*>(JoySources->GetItem(JoySources->Count - 1));
    delete JoySources;
    JoySources = nullptr;
  }
}

// Sources are shared by group: a second request for the same group gets the same object with one
// more reference. A new source is opened once, before it is listed. Each call needs a matching
// Release.
TJoySource* TSynthResModule::AcquireJoySource(Integer Selection) {
  const Integer group = JoySourceGroup(Selection);
  for (Integer i = 0; i < JoySources->Count; ++i) {
    TJoySource* s = static_cast<TJoySource*>(JoySources->GetItem(i));
    if (s->Group == group) {
      s->AddRef();
      return s;
    }
  }
  TJoySource* s = new TJoySource(group);
  s->Open();
  JoySources->Add(s);
  s->AddRef();
  return s;
}

void TSynthResModule::AddTimerClient(const TSharedTimerClient& Client) { SharedTimer->AddClient(Client); }

void TSynthResModule::RemoveTimerClient(const TSharedTimerClient& Client) { SharedTimer->RemoveClient(Client); }

bool TSynthResModule::HasTimerClient(const TSharedTimerClient& Client) const {
  TBufList* clients = SharedTimer->Clients;
  for (Integer i = 0; i < clients->Count; ++i) {
    const TSharedTimerClient& c = *static_cast<const TSharedTimerClient*>(clients->GetItem(i));
    // Removal is deferred, so the list can hold cleared slots; these are skipped.
    if (c.Assigned() && c == Client) return true;
  }
  return false;
}

// Counts live clients rather than slots: three entries with one cleared give 2.
Integer TSynthResModule::TimerClientCount() const {
  TBufList* clients = SharedTimer->Clients;
  Integer n = 0;
  for (Integer i = 0; i < clients->Count; ++i)
    if (static_cast<const TSharedTimerClient*>(clients->GetItem(i))->Assigned()) ++n;
  return n;
}

void TSynthResModule::SharedTimerTick(TObject* Sender) {
  // The sources need no per-tick work; then the clients, with the deferred
  // removal of those removed meanwhile.
  for (Integer i = 0; i < JoySources->Count; ++i) (void)JoySources->GetItem(i);
  SharedTimer->DispatchClients(Sender);
}

// --- menus ------------------------------------------------------------------

TComponent* TSynthResModule::MenuControl(TQuickPopupMenu* Menu) { return Menu->PopupComponent; }

TComponent* TSynthResModule::OpenedOn(TQuickPopupMenu* Menu) {
  TComponent* c = MenuControl(Menu);
  // Asks to be told when the control is destroyed, so that Notification can clear the menu's
  // PopupComponent. Without this a later click would follow a pointer to a deleted control.
  if (c) c->FreeNotification(this);
  return c;
}

void TSynthResModule::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Only a removal matters here. Any menu last opened on the dying component forgets it, after
  // which MenuForm returns null and the handlers do nothing.
  if (Operation != opRemove || !AComponent) return;
  for (TQuickPopupMenu* m : {WheelMenu, OptionsMenu, JoyMenu})
    if (m && m->PopupComponent == AComponent) m->PopupComponent = nullptr;
}

TSynthEditorForm* TSynthResModule::MenuForm(TQuickPopupMenu* Menu) {
  TComponent* c = MenuControl(Menu);
  // The layout's controls are owned by their form, so the owner leads to the right window when
  // several are open. A control with another kind of owner gives null.
  return c ? dynamic_cast<TSynthEditorForm*>(c->GetOwner()) : nullptr;
}

Integer TSynthResModule::SourceValueOfItem(TMenuItem* Item) const {
  // The "none" item and items without a parent carry their whole value in Tag. Others combine
  // their own Tag with their parent's, so the same child tag means a different source under each
  // parent.
  if (Item == JoyNoneMenu || !Item->Parent()) return (Integer)Item->Tag;
  return JoySourceSelection((Integer)Item->Tag, (Integer)Item->Parent()->Tag);
}

Integer TSynthResModule::ClearJoystickItems(bool Clear) {
  BeginBusyCursor();
  if (Clear) {
    TMenuItem* root = JoyMenu->Items();
    // Deletes what lies between JoysticksMenu and the last two items, from the back. With
    // JoysticksMenu at index 2 and 8 items, first is 3; indexes 5, 4 and 3 go, and 5 items stay.
    const Integer first = root->IndexOf(JoysticksMenu) + 1;
    while (root->Count() - 2 > first) root->Delete(root->Count() - 3);
  }
  EndBusyCursor();
  return 1;
}

void TSynthResModule::WheelMenuPopup(TObject* /*Sender*/) {
  TComponent* c = OpenedOn(WheelMenu);
  TSynthEditorForm* f = MenuForm(WheelMenu);
  if (!c) return;
  TQuickMenuItem* root = static_cast<TQuickMenuItem*>(WheelMenu->Items());
  // The control's Tag is its parameter index, so the menu built below is for the parameter that
  // was clicked.
  root->Tag = c->Tag;
  if (f && f->Plug)
    BuildParamMenu(f->Plug, root, (Integer)c->Tag, 2, TNotifyEvent(this, &TSynthResModule::EditEventsMenuClick));
}

void TSynthResModule::ResetMenuClick(TObject* /*Sender*/) {
  if (TCustomSelector* s = dynamic_cast<TCustomSelector*>(MenuControl(WheelMenu))) s->ResetToDefault();
}

void TSynthResModule::EditEventsMenuClick(TObject* Sender) {
  TComponent* c = MenuControl(WheelMenu);
  TSynthEditorForm* f = MenuForm(WheelMenu);
  TMenuItem* item = dynamic_cast<TMenuItem*>(Sender);
  if (!c || !f || !f->Plug || !item) return;
  // Passes the parameter index and the chosen item's Tag to the host, which carries out the
  // command.
  f->Plug->Host->Request(f->Plug->Tag, 0, c->Tag, item->Tag);
}

void TSynthResModule::OptionsMenuPopup(TObject* /*Sender*/) {
  TComponent* c = OpenedOn(OptionsMenu);
  if (c) OptionsMenu->Items()->Tag = c->Tag;
  TSynthEditorForm* f = MenuForm(OptionsMenu);
  if (!f || !f->Plug) return;
  // The controller holds the settings, and the ticks are set from it at each opening, since the
  // one menu serves every window.
  FingertipMenu->Checked = f->Plug->Fingertip != 0;
  AbsoluteMenu->Checked = f->Plug->AbsoluteMode != 0;
}

void TSynthResModule::FingertipMenuClick(TObject* /*Sender*/) {
  TSynthEditorForm* f = MenuForm(OptionsMenu);
  if (!f) return;
  // Both ticks are read whichever one changed. With both set, the options byte is 1 | 2 = 3; the
  // pad receives it even when there is no controller.
  const bool fingertip = FingertipMenu->Checked, absolute = AbsoluteMenu->Checked;
  if (f->Plug) {
    f->Plug->Fingertip = fingertip;
    f->Plug->AbsoluteMode = absolute;
  }
  f->SetPadInputOptions((Byte)((fingertip ? 1 : 0) | (absolute ? 2 : 0)));
}

void TSynthResModule::Roundtosquare1Click(TObject* /*Sender*/) {
  if (TSynthEditorForm* f = MenuForm(OptionsMenu)) f->RoundToSquare();
}

namespace {
// Walks the submenus too, as the bold mark may sit at any depth.
void ClearDefaults(TMenuItem* Item) {
  for (Integer i = 0; i < Item->Count(); ++i) {
    Item->Items(i)->Default = false;
    ClearDefaults(Item->Items(i));
  }
}
}  // namespace

void TSynthResModule::JoyMenuPopup(TObject* /*Sender*/) {
  ClearJoystickItems(true);
  TMenuItem* root = JoyMenu->Items();
  // The walk below only sets Default, so without this the previous selection and its parents would
  // stay bold.
  ClearDefaults(root);
  TComponent* c = OpenedOn(JoyMenu);
  if (c) root->Tag = c->Tag;
  TSynthEditorForm* f = MenuForm(JoyMenu);
  if (!f || !f->Plug) return;
  // The axis comes from the form's selected tab, not from the button's Tag, since one button
  // serves all three axes.
  const TPlugAxis& a = f->Plug->Axes[f->CurrentAxis];
  JoyAbsoluteMenu->Checked = (a.SourceFlags & jsfAbsolute) != 0;
  LeapMotionFistMenu->Checked = (a.SourceFlags & jsfFist) != 0;
  LeapMotionHandMenu->Checked = (a.SourceFlags & jsfLeftHand) != 0;
  // Every radio item: checked when it is the axis's selection; a checked
  // item marks itself and its parents bold.
  std::vector<TMenuItem*> walk{root};
  // Uses its own stack instead of recursion. The visiting order does not matter, because each
  // radio item is judged on its own value.
  while (!walk.empty()) {
    TMenuItem* item = walk.back();
    walk.pop_back();
    for (Integer i = 0; i < item->Count(); ++i) walk.push_back(item->Items(i));
    if (!item->RadioItem) continue;
    item->Checked = SourceValueOfItem(item) == a.Source;
    if (item->Checked)
      for (TMenuItem* p = item; p && p != root; p = p->Parent()) p->Default = true;
  }
}

void TSynthResModule::LeapMotion1MenuClick(TObject* Sender) {
  TSynthEditorForm* f = MenuForm(JoyMenu);
  TMenuItem* item = dynamic_cast<TMenuItem*>(Sender);
  // Uses the same SourceValueOfItem as the popup, so the item chosen here is the one ticked at the
  // next opening.
  if (f && f->Plug && item) f->Plug->SetAxisSource(f->CurrentAxis, SourceValueOfItem(item));
}

void TSynthResModule::JoyAbsoluteMenuClick(TObject* /*Sender*/) {
  TSynthEditorForm* f = MenuForm(JoyMenu);
  if (!f || !f->Plug) return;
  // The flags are rebuilt from all three ticks and replace the axis's old set, so clearing a tick
  // clears its flag.
  f->Plug->SetAxisSourceFlags(f->CurrentAxis, (JoyAbsoluteMenu->Checked ? jsfAbsolute : 0) |
                                                  (LeapMotionFistMenu->Checked ? jsfFist : 0) |
                                                  (LeapMotionHandMenu->Checked ? jsfLeftHand : 0));
}

namespace {
// Unit shutdown: registered when the module is made, so it runs before the
// platform's own globals (the menus' registry among them) go.
void FreeSynthResModule() {
  delete SynthResModule;
  SynthResModule = nullptr;
}
}  // namespace

// Creates the module at the first call and returns the same one afterwards. The local static keeps
// the shutdown function from being registered twice.
TSynthResModule* NeedSynthResModule() {
  if (!SynthResModule) {
    SynthResModule = new TSynthResModule;
    // After the module's menus made the registry, so this runs first.
    static const bool registered = std::atexit(FreeSynthResModule) == 0;
    (void)registered;
  }
  return SynthResModule;
}
