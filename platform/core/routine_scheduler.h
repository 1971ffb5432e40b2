// Keeps the routines of a world and resumes them at their waits.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/routine.h"

namespace tf {

class Component;
struct Time;

class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Time& time) : time_(time) {}
  ~RoutineScheduler();

  RoutineHandle Start(Component& owner, Routine routine);
  void Stop(RoutineHandle h);
  void StopAll(Component& owner);
  bool Alive(RoutineHandle h) const;
  std::size_t LiveCount() const { return live_; }

  // Frame phase 5: routines waiting one frame and those whose seconds have passed, in the order
  // their waits began.
  void ResumeDue();
  // Frame phase 9.
  void ResumeEndOfFrame();
  // Ends every routine (scene unload).
  void StopEverything();
  // Room for `routines` running and waiting at once without growing a list.
  void Reserve(std::size_t routines);

  // Called by the wait awaiters.
  void Enqueue(std::int32_t slot, co::coroutine_handle<> h, WaitKind kind, double seconds);

 private:
  struct Slot {
    co::coroutine_handle<Routine::promise_type> root;
    co::coroutine_handle<> current;
    Component* owner = nullptr;
    std::uint32_t generation = 1;
    std::int32_t next = -1, prev = -1;  // in the owner's list; next doubles as the free list link
    bool inUse = false;
    bool running = false;
    bool stopRequested = false;
  };
  struct Wait {
    std::int32_t slot;
    std::uint32_t generation;
    WaitKind kind;
    double wakeTime;
    std::uint64_t frame;
  };

  void Resume(std::int32_t slot);
  void Release(std::int32_t slot);
  void Kill(std::int32_t slot);

  const Time& time_;
  std::vector<Slot> slots_;
  std::int32_t freeHead_ = -1;
  std::size_t live_ = 0;
  std::vector<Wait> waiting_, processing_, incoming_;
  std::vector<Wait> endOfFrame_, endScratch_;
  bool inResumePhase_ = false;
};

}  // namespace tf
