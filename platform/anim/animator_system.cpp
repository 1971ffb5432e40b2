// The animator list and its per-frame run.
#include "platform/anim/animator_system.h"

#include <memory>

#include "platform/anim/animator.h"

namespace tf {

void AnimatorSystem::Add(Animator& a) {
  if (a.systemSlot_ >= 0) return;
  a.systemSlot_ = static_cast<int>(live_.size());
  live_.push_back(&a);
}

void AnimatorSystem::Remove(Animator& a) {
  if (a.systemSlot_ < 0) return;
  const auto slot = static_cast<std::size_t>(a.systemSlot_);
  a.systemSlot_ = -1;
  if (running_) {
    // Keep the others in place while the list is being walked; closed up after the run.
    live_[slot] = nullptr;
    ++holes_;
    return;
  }
  Animator* last = live_.back();
  live_.pop_back();
  if (slot < live_.size()) {
    live_[slot] = last;
    if (last) last->systemSlot_ = static_cast<int>(slot);
  }
}

void AnimatorSystem::Compact() {
  std::size_t n = 0;
  for (Animator* a : live_) {
    if (!a) continue;
    a->systemSlot_ = static_cast<int>(n);
    live_[n++] = a;
  }
  live_.resize(n);
  holes_ = 0;
}

void AnimatorSystem::Run(World& world, Phase) {
  const float dt = world.GetTime().deltaTime;
  running_ = true;
  // Animators enabled by a hook during the run start next frame.
  const std::size_t n = live_.size();
  for (std::size_t i = 0; i < n; ++i)
    if (Animator* a = live_[i]) a->Advance(dt);
  running_ = false;
  if (holes_) Compact();
}

AnimatorSystem& InstallAnimators(World& world) {
  if (auto* s = world.GetModule<AnimatorSystem>()) return *s;
  auto& s = world.Adopt(std::make_unique<AnimatorSystem>());
  world.AddSystem(Phase::Animation, &s);
  world.SetModule<AnimatorSystem>(&s);
  return s;
}

void RegisterAnimTypes() { TypeRegistry::Add(TypeOf<Animator>()); }

}  // namespace tf
