// Routines: coroutines launched on a component and resumed by the world after their waits.
//
//   Routine Blink() { while (true) { Toggle(); co_await WaitSeconds(0.5f); } }
//   StartRoutine(Blink());
#pragma once
#include <cstdint>
#include <exception>
#include <utility>

#include "platform/core/coroutine_compat.h"

namespace tf {

class RoutineScheduler;
class Component;

struct RoutineHandle {
  std::int32_t slot = -1;
  std::uint32_t generation = 0;
  bool operator==(const RoutineHandle&) const = default;
};

// The return type of a routine function. Owns the coroutine until started on a component; awaiting
// one routine inside another runs it to its end before the outer one goes on.
class Routine {
 public:
  struct promise_type {
    RoutineScheduler* scheduler = nullptr;
    std::int32_t slot = -1;
    co::coroutine_handle<> continuation;  // the routine awaiting this one, if any

    Routine get_return_object() { return Routine(co::coroutine_handle<promise_type>::from_promise(*this)); }
    co::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
#if TF_CO_SYMMETRIC_TRANSFER
      co::coroutine_handle<> await_suspend(co::coroutine_handle<promise_type> h) noexcept;
#else
      void await_suspend(co::coroutine_handle<promise_type> h) noexcept;
#endif
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }  // no exception crosses a frame
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);
  };
  using Handle = co::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }

  Handle Release() { return std::exchange(h_, {}); }
  bool Valid() const { return static_cast<bool>(h_); }

  // Awaiting a routine: it inherits the outer routine's place and runs until it ends.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
#if TF_CO_SYMMETRIC_TRANSFER
  template <class P>
  co::coroutine_handle<> await_suspend(co::coroutine_handle<P> outer) noexcept {
    Adopt(outer);
    return h_;
  }
#else
  // Runs the inner routine now; the outer one goes on at once if it ended, else the scheduler
  // resumes the outer one when the inner one ends.
  template <class P>
  bool await_suspend(co::coroutine_handle<P> outer) noexcept {
    Adopt(outer);
    return RunNested(h_);
  }
#endif
  void await_resume() noexcept {}

  // Where a routine that ends hands control to the one awaiting it, when transfer is not direct.
  static co::coroutine_handle<>& PendingContinuation();

 private:
  template <class P>
  void Adopt(co::coroutine_handle<P> outer) noexcept {
    auto& mine = h_.promise();
    mine.scheduler = outer.promise().scheduler;
    mine.slot = outer.promise().slot;
    mine.continuation = outer;
  }
  static bool RunNested(Handle inner) noexcept;
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

enum class WaitKind : std::uint8_t { Seconds, Frame, EndOfFrame };

struct WaitAwaiter {
  WaitKind kind;
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(co::coroutine_handle<Routine::promise_type> h) noexcept;
  void await_resume() const noexcept {}
};

// Resumes in the first frame in which `seconds` of frame time have passed since the wait began.
inline WaitAwaiter WaitSeconds(double seconds) { return {WaitKind::Seconds, seconds}; }
// Resumes in the next frame's routine phase.
inline WaitAwaiter WaitFrame() { return {WaitKind::Frame, 0}; }
// Resumes after this frame has been drawn, before removals take effect.
inline WaitAwaiter WaitEndOfFrame() { return {WaitKind::EndOfFrame, 0}; }

}  // namespace tf
