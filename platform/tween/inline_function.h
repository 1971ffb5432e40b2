// A callable stored inside its owner (no heap): tween completion callbacks and value setters.
#pragma once
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace tf {

// Like a move-only function object, but its captures live in a fixed inline buffer, so storing a
// callback never allocates. Captures that do not fit are a compile error: capture a pointer, a
// Ref or a handle instead of whole objects.
template <class Signature, std::size_t Capacity = 32>
class InlineFunction;

template <class R, class... A, std::size_t Capacity>
class InlineFunction<R(A...), Capacity> {
 public:
  static constexpr std::size_t kCapacity = Capacity;

  InlineFunction() = default;
  InlineFunction(std::nullptr_t) {}

  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, InlineFunction> && std::is_invocable_r_v<R, std::decay_t<F>&, A...>)
  InlineFunction(F&& f) {  // NOLINT: implicit on purpose, so lambdas pass straight in
    Emplace(std::forward<F>(f));
  }

  InlineFunction(InlineFunction&& o) noexcept { MoveFrom(o); }
  InlineFunction& operator=(InlineFunction&& o) noexcept {
    if (this != &o) {
      Reset();
      MoveFrom(o);
    }
    return *this;
  }
  InlineFunction(const InlineFunction&) = delete;
  InlineFunction& operator=(const InlineFunction&) = delete;
  ~InlineFunction() { Reset(); }

  explicit operator bool() const { return invoke_ != nullptr; }

  R operator()(A... args) { return invoke_(storage_, std::forward<A>(args)...); }

  void Reset() {
    if (manage_) manage_(nullptr, storage_);
    invoke_ = nullptr;
    manage_ = nullptr;
  }

 private:
  template <class F>
  void Emplace(F&& f) {
    using D = std::decay_t<F>;
    static_assert(sizeof(D) <= Capacity,
                  "callback captures too much to store inline: capture a pointer, Ref or handle instead");
    static_assert(alignof(D) <= alignof(std::max_align_t), "callback capture is over-aligned");
    static_assert(std::is_nothrow_move_constructible_v<D>, "callback captures must be nothrow movable");
    ::new (static_cast<void*>(storage_)) D(std::forward<F>(f));
    invoke_ = [](void* p, A... args) -> R { return (*static_cast<D*>(p))(std::forward<A>(args)...); };
    if constexpr (!std::is_trivially_copyable_v<D>) {
      // Moves into dst (when given) and destroys the source.
      manage_ = [](void* dst, void* src) {
        D* s = static_cast<D*>(src);
        if (dst) ::new (dst) D(std::move(*s));
        s->~D();
      };
    }
  }

  void MoveFrom(InlineFunction& o) {
    if (!o.invoke_) return;
    if (o.manage_)
      o.manage_(storage_, o.storage_);
    else
      for (std::size_t i = 0; i < Capacity; ++i) storage_[i] = o.storage_[i];
    invoke_ = o.invoke_;
    manage_ = o.manage_;
    o.invoke_ = nullptr;
    o.manage_ = nullptr;
  }

  alignas(std::max_align_t) unsigned char storage_[Capacity];
  R (*invoke_)(void*, A...) = nullptr;
  void (*manage_)(void* dst, void* src) = nullptr;  // null: plain bytes, copied as they are
};

}  // namespace tf
