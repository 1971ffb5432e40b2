// Advances every enabled animator once per frame, in the animation phase.
#pragma once
#include <cstddef>
#include <vector>

#include "platform/core/world.h"

namespace tf {

class Animator;

class AnimatorSystem : public WorldSystem {
 public:
  void Run(World& world, Phase phase) override;
  // Animators join when enabled and leave when disabled, by themselves; a scene unload disables
  // everything it removes, and what is kept across scenes stays.
  void Add(Animator& a);
  void Remove(Animator& a);
  void Reserve(std::size_t more) { live_.reserve(live_.size() + more); }
  std::size_t Count() const { return live_.size() - holes_; }

 private:
  void Compact();

  std::vector<Animator*> live_;
  std::size_t holes_ = 0;  // entries emptied while the list was being run
  bool running_ = false;
};

// Creates the world's animator system on first call (the world owns it) and returns it after.
// Enabled animators call it themselves; the app installs it at start-up all the same, so that the
// system is never added in the middle of a frame.
AnimatorSystem& InstallAnimators(World& world);

// Adds the animator component type to the type registry, for content files.
void RegisterAnimTypes();

}  // namespace tf
