// The platform services a world offers its components; set by the app, tests or tools.
#pragma once

namespace tf {

class ProgressStore;
class Haptics;
class Analytics;
class AdNetwork;
class Input;
class AudioDevice;
class TraceSink;

// What a run ended in, for the headless summary: the game writes it, the app reads it.
struct RunReport {
  const char* outcome = "none";  // "won", "lost" or "none"
};

struct Services {
  ProgressStore* store = nullptr;
  Haptics* haptics = nullptr;
  Analytics* analytics = nullptr;
  AdNetwork* ads = nullptr;
  Input* input = nullptr;
  AudioDevice* audio = nullptr;
  RunReport* report = nullptr;
  TraceSink* trace = nullptr;  // --trace: what a player perceives; null when off
};

}  // namespace tf
