// Components: ownership, names, free notification and loading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vcl/Components.h"

namespace {
std::vector<std::string> g_events;

class TProbe : public TComponent {
 public:
  TProbe(TComponent* Owner, const char* Name) : TComponent(Owner) { SetName(Name); }
  ~TProbe() override { g_events.push_back("free " + GetName()); }
  void Notification(TComponent* C, TOperation Op) override {
    TComponent::Notification(C, Op);
    if (Op == opRemove) g_events.push_back(GetName() + " hears " + C->GetName() + " go");
    if (C == Watched && Op == opRemove) Watched = nullptr;
  }
  void Loaded() override {
    g_events.push_back("loaded " + GetName() + (ComponentState().Contains(csLoading) ? " (loading)" : ""));
    TComponent::Loaded();
  }
  TComponent* Watched = nullptr;
};

TEST(Components, OwnerFreesOwnedComponentsLastFirst) {
  g_events.clear();
  auto* root = new TProbe(nullptr, "Root");
  new TProbe(root, "A");
  auto* b = new TProbe(root, "B");
  new TProbe(b, "B1");
  EXPECT_EQ(root->ComponentCount(), 2);
  EXPECT_EQ(root->FindComponent("b"), b);  // case-insensitive
  EXPECT_EQ(root->FindComponent("B1"), nullptr);  // only direct children
  EXPECT_THROW(new TProbe(root, "a"), EComponentError);
  EXPECT_EQ(root->ComponentCount(), 2);
  g_events.clear();
  root->Free();
  // Each destructor runs before the owned components go; the last created goes first.
  EXPECT_EQ(g_events, (std::vector<std::string>{"free Root", "free B", "free B1", "free A"}));
}

TEST(Components, FreeNotificationClearsReferences) {
  g_events.clear();
  auto* form = new TProbe(nullptr, "Form");
  auto* other = new TProbe(nullptr, "Other");
  auto* menu = new TProbe(other, "Menu");
  auto* user = new TProbe(form, "User");
  user->Watched = menu;
  menu->FreeNotification(user);
  g_events.clear();
  other->Free();  // frees the menu it owns: the user is told and drops its reference
  EXPECT_EQ(user->Watched, nullptr);
  EXPECT_NE(std::find(g_events.begin(), g_events.end(), "User hears Menu go"), g_events.end());
  // After RemoveFreeNotification nothing more is said.
  auto* m2 = new TProbe(nullptr, "M2");
  m2->FreeNotification(user);
  m2->RemoveFreeNotification(user);
  g_events.clear();
  m2->Free();
  EXPECT_EQ(g_events, (std::vector<std::string>{"free M2"}));
  // Removing an owned component tells the owner's tree.
  auto* sub = new TProbe(form, "Sub");
  form->RemoveComponent(sub);
  EXPECT_EQ(sub->GetOwner(), nullptr);
  sub->Free();
  form->Free();
}

TEST(Components, LoadingSetsFlagsAndCallsLoadedRootFirst) {
  g_events.clear();
  auto* root = new TProbe(nullptr, "Root");
  auto* a = new TProbe(root, "A");
  root->BeginLoading();
  EXPECT_TRUE(a->ComponentState().Contains(csLoading));
  EXPECT_TRUE(a->ComponentState().Contains(csReading));
  root->EndLoading();
  EXPECT_EQ(g_events, (std::vector<std::string>{"loaded Root (loading)", "loaded A (loading)"}));
  EXPECT_FALSE(a->ComponentState().Contains(csLoading));
  EXPECT_FALSE(a->ComponentState().Contains(csReading));
  root->Free();
}
}  // namespace
