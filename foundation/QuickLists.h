// Light lists: TQuickList of plain pointers and TBufList of owned,
// recycled fixed-size blocks. Fields are public and used directly.
#pragma once
#include "vcl/SysObject.h"
#include "vcl/SysTypes.h"

class TCustomQuickList : public TObject {
 public:
  void** Items = nullptr;  // nil while Capacity is 0
  Integer Count = 0;
  Integer Capacity = 0;
  bool KeepOrder;  // false: a delete moves the last item into the hole

  explicit TCustomQuickList(bool KeepOrder) : KeepOrder(KeepOrder) {}
  ~TCustomQuickList() override;
  TCustomQuickList(const TCustomQuickList&) = delete;
  TCustomQuickList& operator=(const TCustomQuickList&) = delete;

  virtual void SetCapacity(Integer NewCapacity) = 0;
  virtual void SetCount(Integer NewCount) = 0;
  // Removes the item at Index (no range check).
  virtual void Delete(Integer Index);

  // SetCount(0), then SetCapacity(0).
  void Clear();
  void* GetItem(Integer Index) const { return Items[Index]; }
  // +16 slots up to a capacity of 64, then +25 %.
  void Grow() { SetCapacity(Capacity <= 64 ? Capacity + 16 : Capacity + Capacity / 4); }
  Integer IndexOf(const void* Item) const;
  void RemoveAll(const void* Item);

 protected:
  // Resizes the item array to NewCapacity slots; new slots are not cleared.
  void ReallocItems(Integer NewCapacity);
};

// The items are the caller's pointers and are never freed by the list.
class TQuickList : public TCustomQuickList {
 public:
  explicit TQuickList(bool KeepOrder = false) : TCustomQuickList(KeepOrder) {}
  ~TQuickList() override;

  void SetCapacity(Integer NewCapacity) override;
  void SetCount(Integer NewCount) override;

  void Add(void* Item) {
    if (Count == Capacity) Grow();
    Items[Count] = Item;
    ++Count;
  }
};

// Owns blocks of ItemSize bytes. Slots Count..Capacity-1 are the spare area:
// each is nil or a block waiting for reuse with its old bytes, so callers
// initialise what they need. A slot below Count always holds a block.
class TBufList : public TCustomQuickList {
 public:
  Integer ItemSize;

  TBufList(Integer ItemSize, bool KeepOrder = false) : TCustomQuickList(KeepOrder), ItemSize(ItemSize) {}
  ~TBufList() override;

  void SetCapacity(Integer NewCapacity) override;
  void SetCount(Integer NewCount) override;
  // Keeps the removed block as a spare; blocks are never freed here.
  void Delete(Integer Index) override;

  void* NewBlock();
  void* Add();
  // Index may be Count (then as Add).
  void* Insert(Integer Index);
};
