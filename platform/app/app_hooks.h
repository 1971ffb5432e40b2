// What a program adds to the app loop without the loop knowing the game: something that plays
// through the input module (an input driver), something that watches the level plays, and the
// game's part of the run summary.
#pragma once
#include <functional>
#include <memory>

#include "platform/app/app_options.h"
#include "platform/core/field_io.h"

namespace tf {

class Engine;

// Plays the game through the input module exactly as fingers would: it may only call the
// input's event operations (down, move, up), never change the world.
class InputDriver {
 public:
  virtual ~InputDriver() = default;
  // Once per frame, before the frame samples its input; `dt` is the frame's length.
  virtual void Drive(Engine& engine, float dt) = 0;
};

// Watches a run for level plays (one play: from a scene load to the next).
class PlayObserver {
 public:
  virtual ~PlayObserver() = default;
  // After every scene load, the first included.
  virtual void SceneStarted(Engine& engine) = 0;
  // After every frame, before the scene load the frame asked for. True when a play ended in it,
  // with that play's summary in `ended`.
  virtual bool AfterFrame(Engine& engine, Json& ended) = 0;
  // The run stops during a play: true with its summary so far (false when none was under way).
  virtual bool Unfinished(Engine& engine, Json& play) = 0;
};

struct AppHooks {
  // Adds the game's figures to the run's --summary line (the level reached, the coins held): the
  // loop itself knows no progress key.
  std::function<void(Engine&, Json& summary)> fillSummary;
  // Made when --autoplay is given, once the engine is up.
  std::function<std::unique_ptr<InputDriver>(const AppOptions&, Engine&)> makeAutoplay;
  // Made for --levels (and a per-play summary); without it --levels is refused.
  std::function<std::unique_ptr<PlayObserver>(const AppOptions&)> makePlayObserver;
};

}  // namespace tf
