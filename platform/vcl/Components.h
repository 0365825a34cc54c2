// Components: ownership, names, free notification and loading state; the
// small set type the class library's properties use.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "vcl/SysObject.h"
#include "vcl/SysTypes.h"

// A set of enumeration members (up to 64), as the class library's set types.
template <class E>
class TSet {
 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> l) {
    for (E e : l) bits_ |= Bit(e);
  }
  constexpr bool Contains(E e) const { return (bits_ & Bit(e)) != 0; }
  constexpr TSet& operator<<(E e) { bits_ |= Bit(e); return *this; }
  constexpr TSet& operator>>(E e) { bits_ &= ~Bit(e); return *this; }
  constexpr TSet operator+(E e) const { TSet s = *this; return s << e; }
  constexpr TSet operator-(E e) const { TSet s = *this; return s >> e; }
  constexpr TSet operator+(TSet o) const { TSet s; s.bits_ = bits_ | o.bits_; return s; }
  constexpr TSet operator-(TSet o) const { TSet s; s.bits_ = bits_ & ~o.bits_; return s; }
  constexpr TSet operator*(TSet o) const { TSet s; s.bits_ = bits_ & o.bits_; return s; }
  constexpr bool operator==(const TSet& o) const { return bits_ == o.bits_; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr uint64_t Bits() const { return bits_; }
  static constexpr TSet FromBits(uint64_t b) { TSet s; s.bits_ = b; return s; }

 private:
  static constexpr uint64_t Bit(E e) { return uint64_t(1) << (unsigned)e; }
  uint64_t bits_ = 0;
};

enum TComponentStateItem {
  csLoading, csReading, csWriting, csDestroying, csDesigning, csAncestor, csUpdating, csFixups,
  csFreeNotification, csInline, csDesignInstance
};
typedef TSet<TComponentStateItem> TComponentState;
enum TOperation { opInsert, opRemove };

class EComponentError : public Exception { using Exception::Exception; };

class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* GetOwner() const { return FOwner; }
  const String& GetName() const { return FName; }
  // Names are unique among the owner's components (case-insensitive); empty is allowed.
  virtual void SetName(const String& NewName);
  intptr_t Tag = 0;
  Integer ComponentCount() const { return (Integer)FComponents.size(); }
  TComponent* Components(Integer Index) const;
  Integer ComponentIndex() const;
  const TComponentState& ComponentState() const { return FComponentState; }
  TComponent* FindComponent(const String& AName) const;
  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);
  // Frees every owned component, the last first.
  void DestroyComponents();
  // Marks this component and every owned one as being destroyed.
  void Destroying();
  // Frees the component: marks it as being destroyed first, then deletes it.
  void Free();
  void SetDesigning(bool Value, bool SetChildren = true);

  // Loading of a stored layout: the flags go on before the properties are
  // set; EndLoading clears them and calls Loaded, the root first.
  void BeginLoading();
  void EndLoading();

  virtual void Notification(TComponent* AComponent, TOperation Operation);
  virtual void Loaded();

 protected:
  TComponentState FComponentState;
  void SetComponentStateFlag(TComponentStateItem Item, bool On) {
    if (On) FComponentState << Item;
    else FComponentState >> Item;
  }

 private:
  void Insert(TComponent* C);
  void Remove(TComponent* C);
  TComponent* FOwner = nullptr;
  String FName;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
};

// Frees an object and clears the pointer (nil is allowed).
template <class T>
inline void FreeAndNil(T*& Obj) {
  T* o = Obj;
  Obj = nullptr;
  if (!o) return;
  if constexpr (std::is_base_of_v<TComponent, T>) static_cast<TComponent*>(o)->Free();
  else delete o;
}
