/*
 * Implements pointer lists over one malloc'ed array, with the base class doing searching, deleting
 * and array resizing. TQuickList stores the caller's pointers; TBufList keeps its own blocks and
 * parks removed ones behind Count for reuse. SetCapacity does the growing for both, and each
 * derived destructor calls Clear while its own overrides are still in force.
 */
#include "foundation/QuickLists.h"

#include <cstdlib>
#include <new>

#include "foundation/AllTools.h"

// ---- TCustomQuickList -------------------------------------------------------

TCustomQuickList::~TCustomQuickList() {
  // The derived destructors have cleared the list through the virtual slots.
  std::free(Items);
}

void TCustomQuickList::ReallocItems(Integer NewCapacity) {
  if (NewCapacity <= 0) {
    std::free(Items);
    Items = nullptr;
    return;
  }
  // A failed realloc leaves the old array valid, and callers update Capacity only after this
  // returns.
  void* p = std::realloc(Items, (size_t)NewCapacity * sizeof(void*));
  if (!p) throw std::bad_alloc();
  Items = static_cast<void**>(p);
}

void TCustomQuickList::Clear() {
  SetCount(0);
  SetCapacity(0);
}

// With Count 5, Delete(1) either shifts slots 2..4 down by one or copies slot 4 into slot 1.
void TCustomQuickList::Delete(Integer Index) {
  --Count;
  if (Index == Count) return;
  if (KeepOrder)
    MoveBytes(&Items[Index + 1], &Items[Index], (Count - Index) * (Integer)sizeof(void*));
  else
    Items[Index] = Items[Count];
}

Integer TCustomQuickList::IndexOf(const void* Item) const {
  for (Integer i = 0; i < Count; ++i)
    if (Items[i] == Item) return i;
  return -1;
}

void TCustomQuickList::RemoveAll(const void* Item) {
  // The search restarts from the front because an unordered delete may move another match into the
  // hole: [A, B, A] becomes [A, B] first.
  for (Integer i = IndexOf(Item); i >= 0; i = IndexOf(Item)) Delete(i);
}

// ---- TQuickList -------------------------------------------------------------

TQuickList::~TQuickList() { Clear(); }

void TQuickList::SetCapacity(Integer NewCapacity) {
  if (NewCapacity < 0) NewCapacity = 0;
  if (NewCapacity == Capacity) return;
  ReallocItems(NewCapacity);
  Capacity = NewCapacity;
  if (Count > Capacity) Count = Capacity;
}

void TQuickList::SetCount(Integer NewCount) {
  if (NewCount < 0) NewCount = 0;
  if (NewCount > Capacity) SetCapacity(NewCount);
  // Slots gained by growing hold undefined pointers until the caller fills them.
  Count = NewCount;
}

// ---- TBufList ---------------------------------------------------------------

TBufList::~TBufList() { Clear(); }

void* TBufList::NewBlock() { return ::operator new((size_t)(ItemSize > 0 ? ItemSize : 1)); }

void TBufList::SetCapacity(Integer NewCapacity) {
  if (NewCapacity < 0) NewCapacity = 0;
  if (NewCapacity == Capacity) return;
  // Blocks in the dropped slots are freed before the array shrinks, since their pointers are lost
  // afterwards.
  for (Integer i = NewCapacity; i < Capacity; ++i)
    if (Items[i]) ::operator delete(Items[i]);
  Integer old = Capacity;
  ReallocItems(NewCapacity);
  // Nil marks a slot without a block; uncleared slots would be taken for spares.
  if (NewCapacity > old) ZeroBytes(&Items[old], (NewCapacity - old) * (Integer)sizeof(void*));
  Capacity = NewCapacity;
  if (Count > Capacity) Count = Capacity;
}

void TBufList::SetCount(Integer NewCount) {
  if (NewCount < 0) NewCount = 0;
  if (NewCount > Capacity) SetCapacity(NewCount);
  for (Integer i = Count; i < NewCount; ++i)
    if (!Items[i]) Items[i] = NewBlock();
  Count = NewCount;
}

void* TBufList::Add() {
  if (Count == Capacity) Grow();
  if (!Items[Count]) Items[Count] = NewBlock();
  return Items[Count++];
}

void* TBufList::Insert(Integer Index) {
  if (Count == Capacity) Grow();
  if (Index < Count) {
    // The move overwrites slot Count, so its spare is saved first and becomes the new item's
    // block. With Count 3, Insert(1) moves slots 1..2 to 2..3 and puts the old slot 3 into slot 1.
    void* spare = Items[Count];
    MoveBytes(&Items[Index], &Items[Index + 1], (Count - Index) * (Integer)sizeof(void*));
    Items[Index] = spare;
  }
  if (!Items[Index]) Items[Index] = NewBlock();
  ++Count;
  return Items[Index];
}

void TBufList::Delete(Integer Index) {
  --Count;
  if (Index == Count) return;  // the block stays as the first spare
  // The shift or copy below overwrites this slot; the pointer is kept so that the block can be
  // parked at the new Count.
  void* removed = Items[Index];
  if (KeepOrder) {
    MoveBytes(&Items[Index + 1], &Items[Index], (Count - Index) * (Integer)sizeof(void*));
    Items[Count] = removed;
  } else {
    Items[Index] = Items[Count];
    Items[Count] = removed;
  }
}
