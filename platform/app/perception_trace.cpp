// The --trace file and the haptics in front of the engine's own.
#include "platform/app/perception_trace.h"

#include "platform/app/engine.h"

namespace tf {

// Opens the trace file, points the world's trace and haptics services at objects owned here, and
// on destruction flushes the sink before closing the file it was built on.
PerceptionTrace::~PerceptionTrace() {
  if (sink_) sink_->Flush();
  if (file_) std::fclose(file_);
}

bool PerceptionTrace::Open(const std::string& path, Engine& engine, std::string& error) {
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    error = "--trace: cannot write " + path;
    return false;
  }
  sink_ = std::make_unique<TraceSink>(file_);
  Services& services = engine.GetWorld().GetServices();
  services.trace = sink_.get();
  Haptics& inner = engine.GetHaptics();
  haptics_ = std::make_unique<TracedHaptics>(inner, *sink_);
  // The wrapper takes over the current vibration setting, since it becomes the world's haptics
  // service two lines down.
  haptics_->SetEnabled(inner.Enabled());
  services.haptics = haptics_.get();
  return true;
}

void PerceptionTrace::TracedHaptics::Play(HapticStrength strength) {
  sink_.Haptic(strength == HapticStrength::Heavy ? "heavy" : "medium");
  inner_.Impact(strength);
}

}  // namespace tf
