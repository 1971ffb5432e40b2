// Command-line options of the twofold program.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/ad_settings.h"

namespace tf {

struct AppOptions {
  bool headless = false;
  bool help = false;
  std::string scene;     // the first scene; the program gives its own (ParseAppOptions' defaults)
  std::string assets;    // asset root; empty: the bundled assets folder
  std::string profile;   // progress store folder; empty: the user's data folder
  std::uint64_t seed = 1;
  bool seedGiven = false;
  std::optional<long> frames;
  std::optional<double> seconds;
  float fixedDt = 1.0f / 60;
  bool fixedDtGiven = false;  // the window then steps by it too
  std::string inputFile;
  std::string dumpFile;
  std::string screenshotFile;
  std::optional<double> at;  // when to dump or take the screenshot
  bool summary = false;
  int screenWidth = 1080, screenHeight = 1920;
  int fps = 0;  // frame cap of the window; 0: vsync only
  AdOverrides ads;  // --ads fill=0,delay=0.5,...: over the ads settings file
  bool autoplay = false;      // the built-in player drives the finger
  std::string skill;          // --skill: how well it plays ("novice" or "skilled"); empty: its default
  std::optional<long> levels; // stop after this many level plays
  std::string recordFile;     // --record: write the play as a recording
  std::string replayFile;     // --replay: play a recording again, frame for frame
  std::string traceFile;      // --trace: what a player perceives, one JSON line an event
  // Not a flag: set by a program that ends right after a headless run. Once the run is over and
  // saved, its world is left for the process's end to take back instead of being taken apart
  // object by object (a fifth of a short run's time).
  bool leaveWorldAtExit = false;
  // Not a flag either: the folder of the content packed at build time (EngineConfig::packedContent).
  std::string packedContent;
};

struct ParseResult {
  AppOptions options;
  std::string error;  // one line; empty when the arguments are good
};

// Values out of any sensible range are refused: a run is at most kMaxRunSeconds of game time or
// kMaxRunFrames frames, a frame at least kMinFixedDt seconds.
inline constexpr double kMaxRunSeconds = 1e6;  // about 11 days
inline constexpr long kMaxRunFrames = 100'000'000;
inline constexpr double kMinFixedDt = 1e-4;
inline constexpr int kMinScreen = 16, kMaxScreen = 16384;
inline constexpr long kMaxLevels = 100'000;

// Reads the command line over `defaults` (the program's first scene, say); a flag not given keeps
// its default.
ParseResult ParseAppOptions(const std::vector<std::string>& args, const AppOptions& defaults = {});
// The --help text, naming the program's defaults.
std::string AppUsage(const AppOptions& defaults = {});

}  // namespace tf
