// Owned, ordered collections of items (TCollection / TCollectionItem).
#pragma once
#include <vector>
#include "vcl/SysObject.h"

class TCollection;

class TCollectionItem : public TPersistent {
 public:
  explicit TCollectionItem(TCollection* Collection);
  ~TCollectionItem() override;
  TCollection* GetCollection() const { return Collection_; }
  // Moves the item into another collection (nil removes it from its own).
  void SetCollection(TCollection* Value);
  Integer GetIndex() const;
  Integer ID() const { return ID_; }

 private:
  friend class TCollection;
  TCollection* Collection_ = nullptr;
  Integer ID_ = 0;
};

class TCollection : public TPersistent {
 public:
  TCollection() = default;
  ~TCollection() override;
  TCollection(const TCollection&) = delete;
  TCollection& operator=(const TCollection&) = delete;

  // Creates an item of the collection's item class (see CreateItem).
  TCollectionItem* Add();
  void Clear();
  void Delete(Integer Index);
  Integer Count() const { return (Integer)Items_.size(); }
  TCollectionItem* GetItem(Integer Index) const;
  TCollectionItem* FindItemID(Integer ID) const;

 protected:
  virtual TCollectionItem* CreateItem() { return new TCollectionItem(this); }

 private:
  friend class TCollectionItem;
  void InsertItem(TCollectionItem* Item);
  void RemoveItem(TCollectionItem* Item);
  std::vector<TCollectionItem*> Items_;
  Integer NextID_ = 0;
};
