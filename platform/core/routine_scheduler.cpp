// Routine slots, wait lists and resumption.
#include "platform/core/routine_scheduler.h"

#include <utility>

#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/pool_allocator.h"
#include "platform/core/time.h"

namespace tf {

// ---- promise and awaiters -------------------------------------------------------------------------

void* Routine::promise_type::operator new(std::size_t size) { return PoolAllocator::Allocate(size); }
// The size picks the free list the frame goes back to, so it has to match the one given to
// operator new.
void Routine::promise_type::operator delete(void* p, std::size_t size) { PoolAllocator::Free(p, size); }

co::coroutine_handle<>& Routine::PendingContinuation() {
  static co::coroutine_handle<> pending;  // main thread only
  return pending;
}

#if TF_CO_SYMMETRIC_TRANSFER
co::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    co::coroutine_handle<promise_type> h) noexcept {
  // A routine that nobody awaits has no continuation; the no-op coroutine then returns control to
  // whoever resumed it, which is Resume.
  auto cont = h.promise().continuation;
  return cont ? cont : co::noop_coroutine();
}
bool Routine::RunNested(Handle) noexcept { return true; }
#else
void Routine::promise_type::FinalAwaiter::await_suspend(co::coroutine_handle<promise_type> h) noexcept {
  PendingContinuation() = h.promise().continuation;
}
// The result goes straight back from await_suspend: true keeps the outer routine suspended, false
// lets it continue without a trip through the scheduler.
bool Routine::RunNested(Handle inner) noexcept {
  inner.resume();
  if (!inner.done()) return true;  // it waits: the outer one waits with it
  // The inner routine's final suspend has just stored the outer one here. Left in place, the loop
  // in Resume would resume the outer routine a second time.
  PendingContinuation() = {};      // it ended at once: the outer one simply goes on
  return false;
}
#endif

void WaitAwaiter::await_suspend(co::coroutine_handle<Routine::promise_type> h) noexcept {
  auto& p = h.promise();
  if (!p.scheduler) {
    // Nobody would resume it: it stays suspended until its Routine is dropped.
    LogError("core", "a routine waited before it was started; start it with Component::StartRoutine");
    return;
  }
  p.scheduler->Enqueue(p.slot, h, kind, seconds);
}

// ---- scheduler ------------------------------------------------------------------------------------

RoutineScheduler::~RoutineScheduler() { StopEverything(); }

void RoutineScheduler::Reserve(std::size_t routines) {
  slots_.reserve(routines);
  for (auto* v : {&waiting_, &processing_, &incoming_, &endOfFrame_, &endScratch_}) v->reserve(routines);
}

// Takes over the coroutine frame and runs it up to its first wait before returning, so the body
// may already have finished, or started other routines, by then.
RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
  auto h = routine.Release();
  if (!h) return {};
  std::int32_t s;
  if (freeHead_ >= 0) {
    s = freeHead_;
    // `next` has two uses: in a free slot it links the free list, in a used one it links the
    // owner's list of routines.
    freeHead_ = slots_[s].next;
  } else {
    s = static_cast<std::int32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& slot = slots_[s];
  slot.root = h;
  slot.current = h;
  slot.owner = &owner;
  slot.inUse = true;
  slot.stopRequested = false;
  slot.prev = -1;
  slot.next = owner.firstRoutine_;
  if (slot.next >= 0) slots_[slot.next].prev = s;
  owner.firstRoutine_ = s;
  ++live_;
  h.promise().scheduler = this;
  h.promise().slot = s;
  // Copied before Resume, because a routine that ends at once is released there and bumps the
  // generation; the caller then holds a handle that Alive reports as false.
  const RoutineHandle handle{s, slot.generation};
  Resume(s);
  return handle;
}

bool RoutineScheduler::Alive(RoutineHandle h) const {
  return h.slot >= 0 && static_cast<std::size_t>(h.slot) < slots_.size() && slots_[h.slot].inUse &&
         slots_[h.slot].generation == h.generation && !slots_[h.slot].stopRequested;
}

void RoutineScheduler::Enqueue(std::int32_t slot, co::coroutine_handle<> h, WaitKind kind, double seconds) {
  Slot& s = slots_[slot];
  // A nested routine shares its outer one's slot, so `current` is the innermost frame that has to
  // be resumed, while `root` remains the frame to destroy.
  s.current = h;
  const Wait w{slot, s.generation, kind, time_.time + seconds, time_.frameCount};
  if (kind == WaitKind::EndOfFrame)
    endOfFrame_.push_back(w);
  else if (inResumePhase_)
    incoming_.push_back(w);
  else
    waiting_.push_back(w);
}

void RoutineScheduler::Resume(std::int32_t s) {
  slots_[s].running = true;
  slots_[s].current.resume();
  // Without direct transfer, routines that ended hand over to the ones awaiting them here.
  while (auto next = std::exchange(Routine::PendingContinuation(), {})) {
    // A stop requested while the inner routine ran also covers the outer ones, so they are not
    // resumed; Release below destroys them.
    if (slots_[s].stopRequested) break;
    next.resume();
  }
  Slot& slot = slots_[s];  // the vector may have grown while it ran
  slot.running = false;
  if (slot.stopRequested || slot.root.done()) Release(s);
}

// Unlinks the slot from its owner and puts it on the free list before destroying the frame.
// Destructors of the routine's locals run in that destroy and may call the scheduler, so the lists
// must already be consistent and `slot` is not touched afterwards.
void RoutineScheduler::Release(std::int32_t s) {
  Slot& slot = slots_[s];
  auto root = slot.root;
  Component* owner = slot.owner;
  if (slot.prev >= 0)
    slots_[slot.prev].next = slot.next;
  else if (owner)
    owner->firstRoutine_ = slot.next;
  if (slot.next >= 0) slots_[slot.next].prev = slot.prev;
  slot.root = {};
  slot.current = {};
  slot.owner = nullptr;
  slot.inUse = false;
  slot.stopRequested = false;
  ++slot.generation;  // pending waits of this slot become stale
  slot.next = freeHead_;
  slot.prev = -1;
  freeHead_ = s;
  --live_;
  if (root) root.destroy();  // destroys nested routines it awaits too
}

void RoutineScheduler::Kill(std::int32_t s) {
  Slot& slot = slots_[s];
  if (!slot.inUse) return;
  // A routine can stop itself or its owner while it executes, and destroying a coroutine that is
  // not suspended is undefined, so only a request is recorded.
  if (slot.running) {
    slot.stopRequested = true;  // released when it next suspends
    return;
  }
  Release(s);
}

void RoutineScheduler::Stop(RoutineHandle h) {
  if (h.slot < 0 || static_cast<std::size_t>(h.slot) >= slots_.size()) return;
  if (slots_[h.slot].generation != h.generation) return;
  Kill(h.slot);
}

void RoutineScheduler::StopAll(Component& owner) {
  std::int32_t s = owner.firstRoutine_;
  while (s >= 0) {
    // Read before Kill, since Release overwrites `next` with the free list link.
    const std::int32_t next = slots_[s].next;
    Kill(s);
    s = next;
  }
}

void RoutineScheduler::StopEverything() {
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].inUse) Kill(static_cast<std::int32_t>(i));
  waiting_.clear();
  endOfFrame_.clear();
}

// Walks a swapped-out list so that resumed routines can wait again without changing the list being
// iterated. Their new waits collect in incoming_ and are appended last, which keeps older waits
// ahead of newer ones.
void RoutineScheduler::ResumeDue() {
  processing_.swap(waiting_);
  waiting_.clear();
  incoming_.clear();
  inResumePhase_ = true;
  const double now = time_.time;
  for (const Wait& w : processing_) {
    const Slot& s = slots_[w.slot];
    // Stopping a routine leaves its wait in the list; the generation check drops it here, even if
    // the slot has since been given to another routine.
    if (!s.inUse || s.generation != w.generation || s.stopRequested) continue;
    // Never in the frame the wait began; seconds compare with a little slack for summed frame times.
    const bool due = w.frame < time_.frameCount &&
                     (w.kind == WaitKind::Frame || now - (w.wakeTime - 0) >= -1e-6);
    // A 0.5 second wait begun at time 2.0 has wakeTime 2.5: at 2.4999995 it is within the slack
    // and resumes, at 2.49 it goes back to waiting_.
    if (due)
      Resume(w.slot);
    else
      waiting_.push_back(w);
  }
  waiting_.insert(waiting_.end(), incoming_.begin(), incoming_.end());
  incoming_.clear();
  processing_.clear();
  inResumePhase_ = false;
}

void RoutineScheduler::ResumeEndOfFrame() {
  // After the swap, a routine that waits for the end of frame again lands in endOfFrame_ and runs
  // in the next call, not in this loop.
  endScratch_.swap(endOfFrame_);
  endOfFrame_.clear();
  for (const Wait& w : endScratch_) {
    const Slot& s = slots_[w.slot];
    if (!s.inUse || s.generation != w.generation || s.stopRequested) continue;
    Resume(w.slot);
  }
  endScratch_.clear();
}

}  // namespace tf
