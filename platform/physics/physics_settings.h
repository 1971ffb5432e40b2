// Tuning of a physics world: gravity, query defaults, solver and sleeping.
#pragma once
#include "platform/core/math.h"

namespace tf {

struct PhysicsSettings {
  Vec3 gravity{0, -9.81f, 0};
  // Whether ray and overlap queries see triggers unless a query says otherwise.
  bool queriesHitTriggers = true;
  int solverIterations = 10;
  // Bodies slower than these (units/s; turning in rad/s, or turning that moves the body's rim
  // slower than the linear limit) for sleepDelay seconds stop being simulated until something
  // touches or pushes them.
  float sleepLinearSpeed = 0.06f;
  float sleepAngularSpeed = 0.1f;
  float sleepDelay = 0.5f;
  // A collider that moves further than this in one step has been placed, not moved: its trigger
  // test is not swept through everything in between.
  float maxSweepDistance = 10;
  float maxAngularSpeed = 50;
  // A body that falls off the world below this height stops being simulated (put to sleep).
  float fallLimit = -200;
  // Contacts are made this far before shapes touch, so resting bodies do not jitter.
  float contactOffset = 0.02f;
};

}  // namespace tf
