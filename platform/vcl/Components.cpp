/*
 * Keeps a tree of components in which an owner frees what it owns, and tells interested components
 * when another one goes away. Ownership lives in FComponents and FOwner, which Insert and Remove
 * change together, while FFreeNotifies holds two-way links between components that need not own
 * each other. RemoveComponent announces a departure through Notification before it cuts the link.
 * Loading runs from BeginLoading to EndLoading, which calls Loaded once csReading is off
 * throughout the tree.
 */
#include "vcl/Components.h"

#include <algorithm>
#include <cctype>

namespace {
bool SameName(const String& a, const String& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i])) return false;
  return true;
}

bool ValidIdent(const String& s) {
  // An empty name passes, since unnamed components are allowed; otherwise "_a1" passes and "1a"
  // fails on its first character.
  if (s.empty()) return true;
  if (!(std::isalpha((unsigned char)s[0]) || s[0] == '_')) return false;
  for (char c : s)
    if (!(std::isalnum((unsigned char)c) || c == '_')) return false;
  return true;
}
}  // namespace

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  Destroying();
  // Tell every component that asked to be told.
  while (!FFreeNotifies.empty()) {
    TComponent* c = FFreeNotifies.back();
    // The link is dropped on both sides before the call, so the loop stays valid even if the
    // handler edits FFreeNotifies.
    FFreeNotifies.pop_back();
    c->FFreeNotifies.erase(std::remove(c->FFreeNotifies.begin(), c->FFreeNotifies.end(), this),
                           c->FFreeNotifies.end());
    c->Notification(this, opRemove);
  }
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::Free() {
  // Marked before the delete so that derived destructors, which run ahead of ~TComponent, already
  // see csDestroying.
  Destroying();
  delete this;
}

void TComponent::SetName(const String& NewName) {
  if (NewName == FName) return;
  if (!ValidIdent(NewName)) throw EComponentError("'" + NewName + "' is not a valid component name");
  if (FOwner && !NewName.empty()) {
    TComponent* other = FOwner->FindComponent(NewName);
    if (other && other != this) throw EComponentError("A component named " + NewName + " already exists");
  }
  FName = NewName;
}

TComponent* TComponent::Components(Integer Index) const {
  if (Index < 0 || Index >= (Integer)FComponents.size()) throw EComponentError("List index out of bounds");
  return FComponents[(size_t)Index];
}

Integer TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  auto& v = FOwner->FComponents;
  auto it = std::find(v.begin(), v.end(), this);
  return it == v.end() ? -1 : (Integer)(it - v.begin());
}

TComponent* TComponent::FindComponent(const String& AName) const {
  if (AName.empty()) return nullptr;
  for (TComponent* c : FComponents)
    if (SameName(c->FName, AName)) return c;
  return nullptr;
}

void TComponent::Insert(TComponent* C) {
  FComponents.push_back(C);
  C->FOwner = this;
}

void TComponent::Remove(TComponent* C) {
  FComponents.erase(std::remove(FComponents.begin(), FComponents.end(), C), FComponents.end());
  C->FOwner = nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner == this) return;
  if (!AComponent->FName.empty()) {
    // The name is checked before the old owner lets go, so a clash throws with ownership
    // unchanged.
    TComponent* other = FindComponent(AComponent->FName);
    if (other) throw EComponentError("A component named " + AComponent->FName + " already exists");
  }
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  Insert(AComponent);
  if (FComponentState.Contains(csDesigning)) AComponent->SetDesigning(true);
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner != this) return;
  // Sent while AComponent is still in FComponents, so it hears of its own removal too.
  Notification(AComponent, opRemove);
  Remove(AComponent);
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
    FFreeNotifies.push_back(AComponent);
  // The link is stored on both sides so that whichever component dies first can erase itself from
  // the other.
  if (std::find(AComponent->FFreeNotifies.begin(), AComponent->FFreeNotifies.end(), this) ==
      AComponent->FFreeNotifies.end())
    AComponent->FFreeNotifies.push_back(this);
  FComponentState << csFreeNotification;
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent), FFreeNotifies.end());
  AComponent->FFreeNotifies.erase(
      std::remove(AComponent->FFreeNotifies.begin(), AComponent->FFreeNotifies.end(), this),
      AComponent->FFreeNotifies.end());
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
  // Owned components hear about it too (a copy: handlers may change the list).
  std::vector<TComponent*> owned = FComponents;
  // A component that an earlier handler took out is no longer in FComponents and is skipped, so a
  // freed one is not called.
  for (TComponent* c : owned)
    if (std::find(FComponents.begin(), FComponents.end(), c) != FComponents.end()) c->Notification(AComponent, Operation);
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* c = FComponents.back();
    // Detached first, so FOwner is null when the destructor runs and it does not call back into
    // RemoveComponent.
    Remove(c);
    c->Free();
  }
}

void TComponent::Destroying() {
  if (FComponentState.Contains(csDestroying)) return;
  FComponentState << csDestroying;
  for (TComponent* c : FComponents) c->Destroying();
}

void TComponent::SetDesigning(bool Value, bool SetChildren) {
  SetComponentStateFlag(csDesigning, Value);
  if (SetChildren)
    for (TComponent* c : FComponents) c->SetDesigning(Value, true);
}

void TComponent::BeginLoading() {
  FComponentState << csLoading << csReading;
  for (TComponent* c : FComponents) c->BeginLoading();
}

void TComponent::EndLoading() {
  std::vector<TComponent*> order{this};
  // Breadth first, by index because push_back may reallocate order: a root owning A and B, with C
  // under A, gives root, A, B, C.
  for (size_t i = 0; i < order.size(); ++i)
    for (TComponent* c : order[i]->FComponents) order.push_back(c);
  for (TComponent* c : order) c->FComponentState >> csReading;
  for (TComponent* c : order) c->Loaded();  // each base Loaded clears csLoading
}

// Overrides must call this, or csLoading stays set after EndLoading.
void TComponent::Loaded() { FComponentState >> csLoading; }
