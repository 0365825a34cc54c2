// Event delegates: an object plus a member function, assignable, clearable
// and comparable by identity (timers and animation clients remove callbacks
// by the (method, object) pair they were added with).
#pragma once
#include <cstring>
#include <type_traits>
#include <utility>

template <class Sig> class TDelegate;

template <class R, class... A>
class TDelegate<R(A...)> {
 public:
  TDelegate() = default;
  TDelegate(std::nullptr_t) {}

  // Bind obj->method.
  template <class T, class M>
  TDelegate(T* obj, M method) { Bind(obj, method); }

  template <class T, class M>
  void Bind(T* obj, M method) {
    static_assert(sizeof(M) <= sizeof(code_), "member pointer too large");
    static_assert(std::is_member_function_pointer_v<M>);
    Clear();
    data_ = static_cast<void*>(obj);
    std::memcpy(code_, &method, sizeof(M));
    invoke_ = [](void* d, const unsigned char* c, A... args) -> R {
      M m;
      std::memcpy(&m, c, sizeof(M));
      // GCC cannot see that a non-virtual member pointer never reads a vtable.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
      return (static_cast<T*>(d)->*m)(std::forward<A>(args)...);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    };
  }

  // A plain function with a user pointer; identity is (fn, data).
  static TDelegate FromFunction(R (*fn)(void*, A...), void* data) {
    TDelegate d;
    d.data_ = data;
    std::memcpy(d.code_, &fn, sizeof(fn));
    d.invoke_ = [](void* dd, const unsigned char* c, A... args) -> R {
      R (*f)(void*, A...);
      std::memcpy(&f, c, sizeof(f));
      return f(dd, std::forward<A>(args)...);
    };
    return d;
  }

  void Clear() {
    data_ = nullptr;
    invoke_ = nullptr;
    std::memset(code_, 0, sizeof(code_));
  }
  bool Assigned() const { return invoke_ != nullptr; }
  explicit operator bool() const { return Assigned(); }
  void* Data() const { return data_; }

  R operator()(A... args) const { return invoke_(data_, code_, std::forward<A>(args)...); }

  bool operator==(const TDelegate& o) const {
    return invoke_ == o.invoke_ && data_ == o.data_ && std::memcmp(code_, o.code_, sizeof(code_)) == 0;
  }
  bool operator!=(const TDelegate& o) const { return !(*this == o); }
  bool operator==(std::nullptr_t) const { return !Assigned(); }

 private:
  void* data_ = nullptr;
  R (*invoke_)(void*, const unsigned char*, A...) = nullptr;
  alignas(void*) unsigned char code_[2 * sizeof(void*)] = {};
};

class TObject;
typedef TDelegate<void(TObject* Sender)> TNotifyEvent;
