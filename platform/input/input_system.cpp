// Installing and running the input phase.
#include "platform/input/input_system.h"

namespace tf {

// Ties an Input to a world: installing registers and publishes the system, and each run of the
// input phase then samples once.
void InputSystem::Run(World&, Phase phase) {
  if (phase == Phase::Input) input_->Sample();
}

InputSystem& InstallInput(World& world, Input* input) {
  // A passed Input is only pointed to and must outlive the system.
  InputSystem& sys = input ? world.Adopt(std::make_unique<InputSystem>(*input))
                           : world.Adopt(std::make_unique<InputSystem>(std::make_unique<Input>()));
  world.AddSystem(Phase::Input, &sys, InputSystem::kOrder);
  world.SetModule<InputSystem>(&sys);
  world.GetServices().input = &sys.GetInput();
  return sys;
}

}  // namespace tf
