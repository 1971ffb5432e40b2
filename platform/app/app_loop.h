// The one main loop of every target: it owns the configuration, the input script, fixed-step and
// real-time stepping, the run limits, the captures at --at and the summary. A target supplies
// only a small AppPlatform (events, size, picture, clock, focus and pause).
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "platform/app/app_hooks.h"
#include "platform/app/app_options.h"
#include "platform/app/engine.h"
#include "platform/app/input_script.h"
#include "platform/app/perception_trace.h"
#include "platform/app/play_recording.h"

namespace tf {

enum class AppMode { Headless, Window, Browser };

// What one target gives the loop. Headless needs only the size.
class AppPlatform {
 public:
  virtual ~AppPlatform() = default;
  // Once the engine is made and initialised: hook the renderer and the input sources to it.
  // False, with a one-line reason, when the target cannot show the game.
  virtual bool Attach(Engine&, std::string& /*error*/) { return true; }
  // Feeds the window's or page's events to the input module.
  virtual void PollEvents() {}
  // The player closed the window.
  virtual bool ShouldClose() const { return false; }
  virtual void DrawableSize(int& width, int& height) const = 0;
  // Seconds on a steady clock: real-time stepping and the frame times of the summary.
  virtual double Now() const { return 0; }
  // The game is away (unfocused, minimised, hidden, rotated): nothing moves and no time passes.
  virtual bool Away() const { return false; }
  // Called in each pass while away, so a desktop does not spin.
  virtual void WaitWhileAway() {}
  // Writes the drawn frame (not yet shown) as a PNG.
  virtual bool Screenshot(const std::string& /*path*/, int /*width*/, int /*height*/) { return false; }
  // Where the log's error lines can be read, for a message that refers to them.
  virtual std::string WhereErrorsAre() const { return "errors above"; }
  // Shows the drawn frame; false when the target draws nothing (headless).
  virtual bool Present() { return false; }
};

// The one-line reason a flag cannot work in `mode` (empty when every flag can).
std::string CheckOptionsForMode(const AppOptions& options, AppMode mode);

class AppLoop {
 public:
  AppLoop(const AppOptions& options, AppMode mode);
  ~AppLoop();
  AppLoop(const AppLoop&) = delete;
  AppLoop& operator=(const AppLoop&) = delete;

  // Makes the engine with `services`, loads the first scene and attaches the platform; `hooks`
  // bring the autoplay driver and the level-play observer. Returns 0, or the exit status to end
  // with (the reason is already printed): 1 when the content or the target cannot run the game,
  // 2 for bad arguments and files.
  int Start(AppPlatform& platform, const std::filesystem::path& defaultAssets, EngineServices services = {},
            const AppHooks& hooks = {});
  // One pass of the loop (at most one frame); false once the run is over.
  bool Step();
  // Last captures, the summary and the final save. Returns the exit status: 1 when progress
  // could not be saved or a capture could not be written, or when content failed during play (a
  // scene that could not be loaded, a part of one that could not be built).
  int Finish();

  Engine& GetEngine() { return *engine_; }
  // The last line the loop printed about a failure (the browser also shows it on the page).
  const std::string& Error() const { return error_; }
  long Frames() const { return frames_; }
  // Level plays ended so far (counted with --levels).
  long PlaysEnded() const { return playsEnded_; }

 private:
  bool FixedStep() const;
  bool LimitReached() const;
  bool Capture(bool lastFrame);
  void SetAway(bool away);
  void SaveIfDue(bool sceneSwitched);
  void NoteContentFailures();
  void PrintSummary();
  // One line of --summary per level play, numbered from 1.
  void PrintPlay(Json play, long number);
  void Say(const std::string& line);
  // --replay, --record and --trace around the frame (see play_recording.h, perception_trace.h).
  bool StartRecordingAndTrace(const std::filesystem::path& assetRoot);
  void BeforeFrame(float dt);
  void AfterFrame(bool sceneSwitched);

  AppOptions options_;
  AppMode mode_;
  AppPlatform* platform_ = nullptr;
  InputScript script_;
  std::unique_ptr<InputScriptPlayer> player_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<InputDriver> driver_;
  std::unique_ptr<PlayObserver> plays_;
  std::function<void(Engine&, Json&)> fillSummary_;
  long playsEnded_ = 0;
  int width_ = 0, height_ = 0;
  long frames_ = 0, framesDrawn_ = 0;
  long frameLimit_ = -1;  // fixed-step runs count frames; real-time runs watch the game time
  int failedSceneLoads_ = 0, failedBuilds_ = 0;  // as last said
  bool defaultLimit_ = false;  // frameLimit_ is the default one, not asked for
  bool cutByDefault_ = false;  // and it ended the run
  bool away_ = false, failed_ = false, dumped_ = false, shot_ = false;
  double lastSaveAt_ = -1;   // the platform clock at the last save, -1: none yet
  double lastFrameAt_ = -1;  // the platform clock at the previous frame's start, -1: none yet
  double frameSeconds_ = 0, worstFrameSeconds_ = 0;
  long timedFrames_ = 0;
  std::string error_;
  std::unique_ptr<PlayRecording> recording_;  // --replay
  std::unique_ptr<RecordingReplay> replay_;
  std::unique_ptr<RecordingWriter> writer_;   // --record
  std::unique_ptr<PerceptionTrace> trace_;    // --trace
  bool diverged_ = false;
  bool loadHeld_ = false;  // the last frame's scene load was not made
};

// The exit status of a whole run on `platform` (used by the headless runner and the window).
int RunAppLoop(const AppOptions& options, AppMode mode, AppPlatform& platform,
               const std::filesystem::path& defaultAssets, EngineServices services = {}, const AppHooks& hooks = {});

}  // namespace tf
