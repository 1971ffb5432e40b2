// Component base: enabling, routines, pooled memory.
#include "platform/core/component.h"

#include "platform/core/pool_allocator.h"
#include "platform/core/world.h"

namespace tf {

// Forwards a component's requests to the object that owns it, and through that to the world, which
// runs the enable and disable steps and the routines. These calls dereference object_, which
// starts null, so the component must be attached first.
Component::~Component() = default;

void* Component::operator new(std::size_t size) { return PoolAllocator::Allocate(size); }
// The virtual destructor makes size that of the most derived type, matching what Allocate was
// given.
void Component::operator delete(void* p, std::size_t size) { PoolAllocator::Free(p, size); }

Transform& Component::GetTransform() const { return object_->transform; }
World& Component::GetWorld() const { return object_->GetWorld(); }

bool Component::IsActiveAndEnabled() const { return enabled_ && object_->ActiveInHierarchy() && !destroying_; }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Without creation or an active object, only the flag changes and no step runs here.
  if (!created_ || !object_->ActiveInHierarchy()) return;
  if (enabled)
    GetWorld().EnableComponent(*this);
  else
    GetWorld().DisableComponent(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!object_->ActiveInHierarchy() || destroying_) return {};  // an inactive object runs no routines
  return GetWorld().Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle h) { GetWorld().Routines().Stop(h); }
void Component::StopAllRoutines() { GetWorld().Routines().StopAll(*this); }

}  // namespace tf
