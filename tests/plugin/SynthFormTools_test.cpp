// The envelope tools reached from the mapping editor of the controller's
// window: "Level scaling" from the envelope options menu, accepted, undone.
#include <gtest/gtest.h>

#include <memory>

#include "editor/MEBaseModal.h"
#include "editor/MEScaleTool.h"
#include "plugin/SynthForm.h"
#include "plugin/TestPlug.h"
#include "support/FakeHost.h"

namespace {
// Drives the tool through its menu item: selects a mapping page, records the curve's levels, finds
// the item by caption and clicks it. A hook receives the modal form, sets its multiplier and
// clicks OK. The test then checks that a level changed and that a single undo brings back the
// exact values.
struct PlugDeleter {
  void operator()(TTestPlug* p) const { p->DestroyInstance(); }
};

// Searches the top level only and compares whole captions, so the accelerator's & must be part of
// the argument. Returns null when nothing matches.
TQuickMenuItem* FindItem(TMenuItem* Root, const String& Caption) {
  for (Integer i = 0; i < Root->Count(); ++i)
    if (Root->Items(i)->Caption == Caption) return static_cast<TQuickMenuItem*>(Root->Items(i));
  return nullptr;
}
}  // namespace

TEST(SynthFormTools, ScaleLevelsFromTheOptionsMenuIsUndone) {
  FakeHost h;
  std::unique_ptr<TTestPlug, PlugDeleter> p(static_cast<TTestPlug*>(CreatePlugInstance(&h, 1)));
  TSynthEditorForm* f = p->Form();
  f->SetSettingsDownAndClick(true);
  f->SetPageSelectValue(1);
  TMEnvEditor* e = f->MEnvEditor;
  ASSERT_TRUE(e->Envelope());
  TCustomMEnvelope* map = e->Envelope();
  std::vector<Single> before;
  for (const TMEnvPoint& pt : map->Points) before.push_back(pt.Level);
  ASSERT_FALSE(before.empty());

  e->EnvOptionsMenu->OnPopup(e->EnvOptionsMenu);
  TQuickMenuItem* item = FindItem(e->EnvOptionsMenu->Items(), "Scale &levels...");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->Enabled);
  bool opened = false;
  ModalRunHook = [&](TMEBaseModalForm* Form) {
    auto* tool = dynamic_cast<TMEScaleToolForm*>(Form);
    EXPECT_NE(tool, nullptr);
    opened = tool != nullptr;
    // For any other form the hook answers cancel, so tool is not dereferenced while null.
    if (!tool) return Integer(mrCancel);
    tool->MulWheel->SetValueEx(4096, true);
    tool->OkBtn->Click();
    return Integer(tool->ModalResult());
  };
  item->Click();
  // The hook captures opened by reference, so it must not outlive this test.
  ModalRunHook = nullptr;
  EXPECT_TRUE(opened);
  bool changed = false;
  for (size_t i = 0; i < before.size(); ++i) changed = changed || map->Points[i].Level != before[i];
  EXPECT_TRUE(changed) << "the curve changed";
  e->UpdateUndoItems();
  EXPECT_EQ(e->UndoMenu->Caption, "&Undo scale levels");
  e->Undo();
  // Stops on a different count, since the loop below indexes both lists by the old one.
  ASSERT_EQ(map->Points.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(map->Points[i].Level, before[i]) << i;
}
