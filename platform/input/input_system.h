// The world's input phase: samples the Input behind Services::input at the start of every frame.
#pragma once
#include <memory>

#include "platform/core/world.h"
#include "platform/input/input.h"

namespace tf {

class InputSystem : public WorldSystem {
 public:
  // Runs first in Phase::Input; the interface's press routing runs after it.
  static constexpr int kOrder = 0;

  explicit InputSystem(Input& input) : input_(&input) {}
  explicit InputSystem(std::unique_ptr<Input> owned) : owned_(std::move(owned)), input_(owned_.get()) {}

  Input& GetInput() const { return *input_; }
  void Run(World& world, Phase phase) override;

 private:
  std::unique_ptr<Input> owned_;
  Input* input_;
};

// Hooks `input` (or, when null, an Input the world owns) into the world and Services::input.
InputSystem& InstallInput(World& world, Input* input = nullptr);

}  // namespace tf
