#include "vcl/Collections.h"

#include <algorithm>

TCollectionItem::TCollectionItem(TCollection* Collection) { SetCollection(Collection); }

TCollectionItem::~TCollectionItem() {
  if (Collection_) Collection_->RemoveItem(this);
}

void TCollectionItem::SetCollection(TCollection* Value) {
  if (Value == Collection_) return;
  if (Collection_) Collection_->RemoveItem(this);
  if (Value) Value->InsertItem(this);
}

Integer TCollectionItem::GetIndex() const {
  if (!Collection_) return -1;
  auto& v = Collection_->Items_;
  auto it = std::find(v.begin(), v.end(), this);
  return it == v.end() ? -1 : (Integer)(it - v.begin());
}

TCollection::~TCollection() { Clear(); }

TCollectionItem* TCollection::Add() { return CreateItem(); }

void TCollection::Clear() {
  while (!Items_.empty()) delete Items_.back();
}

void TCollection::Delete(Integer Index) {
  if (Index >= 0 && Index < Count()) delete Items_[Index];
}

TCollectionItem* TCollection::GetItem(Integer Index) const {
  return (Index >= 0 && Index < Count()) ? Items_[Index] : nullptr;
}

TCollectionItem* TCollection::FindItemID(Integer ID) const {
  for (TCollectionItem* i : Items_)
    if (i->ID_ == ID) return i;
  return nullptr;
}

void TCollection::InsertItem(TCollectionItem* Item) {
  Items_.push_back(Item);
  Item->Collection_ = this;
  Item->ID_ = NextID_++;
}

void TCollection::RemoveItem(TCollectionItem* Item) {
  auto it = std::find(Items_.begin(), Items_.end(), Item);
  if (it != Items_.end()) Items_.erase(it);
  Item->Collection_ = nullptr;
}
