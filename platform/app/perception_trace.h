// --trace FILE: what a player perceives, one JSON line an event (see TraceSink). The app opens it,
// hands the sink to the world before the first scene and tells it each frame and scene load.
#pragma once
#include <cstdio>
#include <memory>
#include <string>

#include "platform/core/trace_sink.h"
#include "platform/services/haptics.h"

namespace tf {

class Engine;

class PerceptionTrace {
 public:
  PerceptionTrace() = default;
  ~PerceptionTrace();
  PerceptionTrace(const PerceptionTrace&) = delete;
  PerceptionTrace& operator=(const PerceptionTrace&) = delete;

  // Opens `path` (false with a one-line reason) and reports through the engine's world from now on.
  bool Open(const std::string& path, Engine& engine, std::string& error);
  TraceSink& Sink() { return *sink_; }

 private:
  // Stands in front of the engine's haptics: pulses that pass the vibration switch are traced.
  class TracedHaptics : public Haptics {
   public:
    TracedHaptics(Haptics& inner, TraceSink& sink) : inner_(inner), sink_(sink) {}

   protected:
    void Play(HapticStrength strength) override;

   private:
    Haptics& inner_;
    TraceSink& sink_;
  };

  std::FILE* file_ = nullptr;
  std::unique_ptr<TraceSink> sink_;
  std::unique_ptr<TracedHaptics> haptics_;
};

}  // namespace tf
