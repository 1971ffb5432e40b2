// What a player would see or hear change, one JSON line an event: modules report here when a
// trace is on (the world's services hold the sink; null when none, so reporting costs one test).
#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace tf {

class SceneObject;

class TraceSink {
 public:
  // Lines go to `out` (not owned); each is flushed with the frame so a crash keeps what came before.
  explicit TraceSink(std::FILE* out) : out_(out) {}

  // The app sets the frame before it runs: every event until the next call belongs to it.
  void BeginFrame(long frame, double time);
  long Frame() const { return frame_; }

  // A clip handed to the sound device (after the sound switch), from `source`.
  void Sound(const SceneObject& source, std::string_view clip);
  // A particle effect started at a world position. Effects that start together in one frame at one
  // place under one parent (the parts of one burst) make one line: the parent with its parts.
  void Effect(const SceneObject& effect, const Vec3& where);
  // An animator of a shown object entered a state, taken by `trigger` (empty: by time).
  void State(const SceneObject& object, std::string_view state, std::string_view trigger);
  // A shown object's material swapped (a flash, a new colour).
  void Look(const SceneObject& object, std::string_view material);
  // A haptic pulse that reached the backend (after the vibration switch).
  void Haptic(std::string_view strength);
  // Something on the interface changed: `what` is "shown", "hidden", "text", "sprite", "alpha",
  // "fill"; `value` is its new value (a string is quoted, a number is not).
  void Ui(const SceneObject& object, std::string_view what, std::string_view value, bool quoted);
  void Ui(const SceneObject& object, std::string_view what, double value);
  // The same for an object that is gone, by the path it had.
  void Removed(std::string_view path, std::string_view what);
  // A scene finished loading.
  void Scene(std::string_view name);

  long Events() const { return events_; }
  // Writes what is held back (a burst's parts) and flushes the file: at the end of a run.
  void Flush();

 private:
  void Begin(std::string_view event);
  void Field(std::string_view key, std::string_view value);  // quoted and escaped
  void Path(const SceneObject& object);
  void End();
  void WriteEffect();

  struct Burst {
    bool open = false;
    const SceneObject* parent = nullptr;
    std::string parentName, parentPath, path;
    std::vector<std::string> parts;
    int where[3] = {0, 0, 0};  // tenths of a unit
  };
  Burst burst_;

  std::FILE* out_;
  long frame_ = 0;
  double time_ = 0;
  long events_ = 0;
  std::string path_;  // scratch for object paths
};

}  // namespace tf
