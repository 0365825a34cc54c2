/*
 * Builds three popup menus in code and keeps them, with the items that are needed later, in the
 * module's fields. LoadSynthResModule goes through the menus in turn, and TItemSpec makes the
 * items: Add creates and attaches one, while Source and Option build on it and set the check
 * behaviour and a shared click handler. As many items share a handler, an item is told apart by
 * its field or by its Tag together with that of its parent.
 */
#include "resources/plugin/SynthResModule.h"

#include "plugin/SynthRes.h"

namespace {
struct TItemSpec {
  TSynthResModule* M;
  // Items appear in the order of the Add calls, since each is appended to its parent. The module
  // owns the item; Parent only places it in the menu.
  TQuickMenuItem* Add(TMenuItem* Parent, const char* Name, const char* Caption, intptr_t Tag = 0) {
    TQuickMenuItem* i = new TQuickMenuItem(M);
    // An empty Name leaves the item unnamed. The VCL rejects two components of the same name under
    // one owner, whereas unnamed ones may repeat. Name must not be null, as it is dereferenced
    // here.
    if (*Name) i->SetName(Name);
    i->Caption = Caption;
    i->Tag = Tag;
    Parent->Add(i);
    return i;
  }
  // An auto-check radio item choosing a source.
  TQuickMenuItem* Source(TMenuItem* Parent, const char* Name, const char* Caption, intptr_t Tag) {
    TQuickMenuItem* i = Add(Parent, Name, Caption, Tag);
    i->AutoCheck = true;
    // VCL radio items exclude one another only among the children of one parent, so choosing an
    // entry under "Gyrometer" does not by itself uncheck one under "Accelerometer".
    i->RadioItem = true;
    i->OnClick = TNotifyEvent(M, &TSynthResModule::LeapMotion1MenuClick);
    return i;
  }
  // A separate on/off item. With AutoCheck the VCL flips the check mark before it calls OnClick,
  // so the handler sees the new state.
  TQuickMenuItem* Option(TMenuItem* Parent, const char* Name, const char* Caption) {
    TQuickMenuItem* i = Add(Parent, Name, Caption);
    i->AutoCheck = true;
    i->OnClick = TNotifyEvent(M, &TSynthResModule::JoyAbsoluteMenuClick);
    return i;
  }
  TQuickPopupMenu* Menu(const char* Name, void (TSynthResModule::*OnPopup)(TObject*)) {
    TQuickPopupMenu* p = new TQuickPopupMenu(M);
    p->SetName(Name);
    p->OnPopup = TNotifyEvent(M, OnPopup);
    return p;
  }
};
}  // namespace

void LoadSynthResModule(TSynthResModule* Module) {
  TItemSpec b{Module};
  TSynthResModule& m = *Module;

  m.WheelMenu = b.Menu("WheelMenu", &TSynthResModule::WheelMenuPopup);
  m.ResetMenu = b.Add(m.WheelMenu->Items(), "ResetMenu", "&Reset");
  m.ResetMenu->OnClick = TNotifyEvent(Module, &TSynthResModule::ResetMenuClick);
  m.N19 = b.Add(m.WheelMenu->Items(), "N19", "-");

  m.OptionsMenu = b.Menu("OptionsMenu", &TSynthResModule::OptionsMenuPopup);
  TMenuItem* o = m.OptionsMenu->Items();
  b.Add(o, "", "-Control");
  m.AbsoluteMenu = b.Add(o, "AbsoluteMenu", "Absolute mode");
  m.AbsoluteMenu->AutoCheck = true;
  m.AbsoluteMenu->Hint = "|Click for immediate jump";
  b.Add(o, "", "-Multi-touch");
  m.FingertipMenu = b.Add(o, "FingertipMenu", "Fingertip control");
  m.FingertipMenu->AutoCheck = true;
  m.FingertipMenu->Hint = "|Control X-Y using one fingertip";
  // Both options report to the same handler, so it must cope with a click on either.
  for (TQuickMenuItem* i : {m.AbsoluteMenu, m.FingertipMenu})
    i->OnClick = TNotifyEvent(Module, &TSynthResModule::FingertipMenuClick);
  b.Add(o, "", "-Window");
  m.Roundtosquare1 = b.Add(o, "Roundtosquare1", "Round to square");
  m.Roundtosquare1->OnClick = TNotifyEvent(Module, &TSynthResModule::Roundtosquare1Click);

  m.JoyMenu = b.Menu("JoyMenu", &TSynthResModule::JoyMenuPopup);
  TMenuItem* j = m.JoyMenu->Items();
  // Tag 0 is also used by "X" under Accelerometer and under Leap Motion, so the tag alone does not
  // identify a source.
  m.JoyNoneMenu = b.Source(j, "JoyNoneMenu", "(none)", 0);
  b.Add(j, "", "-Sensors")->Visible = false;
  // Starts hidden together with the submenus below it. The groups repeat the tag 1000, so the
  // direct parent of a tablet source carries 1000 and that of a Leap Motion source 1001.
  TQuickMenuItem* tablet = b.Add(j, "", "Tablet sensors", 1000);
  tablet->Visible = false;
  struct TGroup {
    const char* Caption;
    std::initializer_list<std::pair<const char*, intptr_t>> Items;
  };
  // Aggregate initialisation keeps the arrays behind the inner lists alive as long as groups
  // itself. Giving TGroup a constructor that takes the list would leave Items dangling.
  const TGroup groups[] = {{"Accelerometer", {{"X", 0}, {"Y", 1}, {"Z", 2}}},
                           {"Gyrometer", {{"X", 10}, {"Y", 11}, {"Z", 12}}},
                           {"Inclinometer", {{"Pitch", 20}, {"Roll", 21}, {"Yaw", 22}}},
                           {"Light sensor", {{"Luminosity", 30}}}};
  for (const TGroup& g : groups) {
    TQuickMenuItem* group = b.Add(tablet, "", g.Caption, 1000);
    for (const auto& [caption, tag] : g.Items) b.Source(group, "", caption, tag);
  }
  TQuickMenuItem* leap = b.Add(j, "", "Leap Motion", 1001);
  leap->Visible = false;
  const char* leapItems[] = {"X", "Y", "Z", "Pitch", "Roll", "Yaw"};
  // The tag is the index in leapItems, so "Pitch" gets 3; reordering the names changes what each
  // tag selects.
  for (intptr_t t = 0; t < 6; ++t) b.Source(leap, "", leapItems[t], t);
  b.Add(leap, "", "-");
  m.LeapMotionFistMenu = b.Option(leap, "LeapMotionFistMenu", "Fist mode");
  m.LeapMotionHandMenu = b.Option(leap, "LeapMotionHandMenu", "Left hand");
  // Unlike the "-Sensors" entry, these two are kept in fields and so stay reachable after loading.
  m.JoysticksMenu = b.Add(j, "JoysticksMenu", "-Joysticks");
  m.JoystickSepMenu = b.Add(j, "JoystickSepMenu", "-");
  m.JoyAbsoluteMenu = b.Option(j, "JoyAbsoluteMenu", "Absolute mode");
}
