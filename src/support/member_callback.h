// A small copyable callable that binds an object to one of its member functions
// (or holds a plain function), so the database walks and the node parameter
// queries can call back into objects whose types they do not know.
#pragma once

#include <cstring>
#include <type_traits>

template <typename... Args>
class MemberCallback {
public:
  using PlainFunction = int (*)(Args...);

  MemberCallback() = default;
  // A null function leaves the callback unset rather than set to crash when called.
  explicit MemberCallback(PlainFunction function)
      : plain_(function), invoke_(function != nullptr ? &InvokePlain : nullptr) {}

  template <typename T, typename R>
  MemberCallback(T* object, R (T::*member)(Args...)) : object_(object), invoke_(&InvokeMember<T, R>) {
    Store(member);
  }

  template <typename T, typename R>
  MemberCallback(const T* object, R (T::*member)(Args...) const)
      : object_(const_cast<T*>(object)), invoke_(&InvokeConstMember<T, R>) {
    Store(member);
  }

  // True when an object or a function is bound.
  bool IsSet() const { return object_ != nullptr || plain_ != nullptr || invoke_ != nullptr; }

  // Forwards the call and returns the bound function's result unchanged.
  // An unset callback answers 0.
  int operator()(Args... args) const {
    if (invoke_ == nullptr)
      return 0;
    return invoke_(*this, args...);
  }

private:
  // Any member function pointer has the same size under the platform ABI.
  struct Probe {
    int F(Args...);
  };
  using MemberStorage = unsigned char[sizeof(int(Probe::*)(Args...))];

  template <typename M>
  void Store(M member) {
    static_assert(sizeof(M) == sizeof(MemberStorage), "unexpected member pointer size");
    std::memcpy(member_, &member, sizeof member);
  }

  template <typename M>
  M Load() const {
    M member;
    std::memcpy(&member, member_, sizeof member);
    return member;
  }

  // g++ cannot see that a stored member pointer is non-virtual and warns about
  // the vtable read of the virtual case on small objects.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
  static int InvokePlain(const MemberCallback& self, Args... args) { return self.plain_(args...); }

  template <typename T, typename R>
  static int InvokeMember(const MemberCallback& self, Args... args) {
    auto member = self.Load<R (T::*)(Args...)>();
    return static_cast<int>((static_cast<T*>(self.object_)->*member)(args...));
  }

  template <typename T, typename R>
  static int InvokeConstMember(const MemberCallback& self, Args... args) {
    auto member = self.Load<R (T::*)(Args...) const>();
    return static_cast<int>((static_cast<const T*>(self.object_)->*member)(args...));
  }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

  void* object_ = nullptr;
  PlainFunction plain_ = nullptr;
  MemberStorage member_ = {};
  int (*invoke_)(const MemberCallback&, Args...) = nullptr;
};

// Binds an object to one of its member functions; the callback's arguments are
// those of the member.
template <typename T, typename R, typename... Args>
MemberCallback<Args...> MakeMemberCallback(T* object, R (T::*member)(Args...)) {
  return MemberCallback<Args...>(object, member);
}

template <typename T, typename R, typename... Args>
MemberCallback<Args...> MakeMemberCallback(const T* object, R (T::*member)(Args...) const) {
  return MemberCallback<Args...>(object, member);
}
