// The main loop shared by headless runs, the desktop window and the browser page.
//
// Sections: flags per mode · start · one pass · recording, replay and trace · captures · the end of a run
#include "platform/app/app_loop.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>

#include <nlohmann/json.hpp>

#include "platform/audio/audio_device.h"
#include "platform/content/scene_dump.h"
#include "platform/input/input.h"
#include "platform/store/file_store_backend.h"
#include "platform/store/memory_store_backend.h"
#include "platform/store/progress_store.h"

namespace tf {
namespace {

// Without --frames or --seconds a headless run stops after an hour of game time, unless it plays
// a number of levels (--levels): that run ends with its last play, however long they take.
constexpr double kHeadlessDefaultSeconds = 60.0 * 60;
constexpr float kFirstFrameSeconds = 1.0f / 60;
constexpr double kSaveEvery = 0.25;  // seconds on the platform clock
// Game time sums single-precision frame times: 0.02 s five times is a little under 0.1 s. A time
// is reached within this slack, which grows with it as the rounding does.
double TimeSlack(double t) { return 1e-6 + 1e-7 * t; }

bool WriteDump(World& world, const std::string& path) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f << DumpScene(world).dump(1) << '\n';
  f.flush();
  return static_cast<bool>(f);
}

}  // namespace

void AppLoop::Say(const std::string& line) {
  error_ = line;
  std::fprintf(stderr, "twofold: %s\n", line.c_str());
}

// ---- flags per mode -----------------------------------------------------------------------------

std::string CheckOptionsForMode(const AppOptions& o, AppMode mode) {
  switch (mode) {
    case AppMode::Headless:
      if (!o.screenshotFile.empty()) return "--screenshot needs the window; drop --headless";
      if (o.fps) return "--fps caps the window's frame rate; a headless run steps by --fixed-dt";
      if (!o.dumpFile.empty() && !o.at && !o.frames && !o.seconds)
        return "--dump of a headless run needs --at, --frames or --seconds";
      return {};
    case AppMode::Window:
      return {};
    case AppMode::Browser:
      if (o.headless) return "--headless has no meaning in the browser";
      if (!o.profile.empty()) return "--profile has no meaning in the browser: progress lives in the browser's storage";
      if (!o.dumpFile.empty() || !o.screenshotFile.empty() || !o.inputFile.empty())
        return "--dump, --screenshot and --input need files; the browser page has none";
      // --record writes to the page's memory, and the page downloads it (?record=1).
      if (!o.replayFile.empty() || !o.traceFile.empty())
        return "--replay and --trace need files; the browser page has none (replay a page's recording headless)";
      if (o.fps) return "--fps has no meaning in the browser: the page draws at the browser's pace";
      return {};
  }
  return {};
}

// ---- start --------------------------------------------------------------------------------------

AppLoop::AppLoop(const AppOptions& options, AppMode mode) : options_(options), mode_(mode) {}
AppLoop::~AppLoop() = default;

bool AppLoop::FixedStep() const {
  // Scripted, timed and captured runs step in fixed frames, so a given --at shows the same state
  // on every machine and never waits for the window to be in front.
  // A replay steps by the recorded frame times.
  return mode_ == AppMode::Headless || !options_.replayFile.empty() || options_.fixedDtGiven || options_.seconds ||
         !options_.inputFile.empty() || !options_.screenshotFile.empty() || !options_.dumpFile.empty();
}

int AppLoop::Start(AppPlatform& platform, const std::filesystem::path& defaultAssets, EngineServices services,
                   const AppHooks& hooks) {
  namespace fs = std::filesystem;
  platform_ = &platform;
  const AppOptions& o = options_;
  if (std::string problem = CheckOptionsForMode(o, mode_); !problem.empty()) {
    Say(problem);
    return 2;
  }
  if (o.autoplay && !hooks.makeAutoplay) {
    Say("--autoplay: this program has no built-in player");
    return 2;
  }
  if (o.levels && !hooks.makePlayObserver) {
    Say("--levels: this program cannot tell level plays apart");
    return 2;
  }
  std::string error;
  if (!o.inputFile.empty() && !LoadInputScript(o.inputFile, script_, error)) {
    Say(error);
    return 2;
  }
  if (!o.replayFile.empty()) {
    // The recording makes the run: its seed, scene, screen, frame times, ads, progress and touches.
    recording_ = std::make_unique<PlayRecording>();
    if (!LoadPlayRecording(o.replayFile, *recording_, error)) {
      Say(error);
      return 2;
    }
    options_.seed = recording_->seed;
    options_.seedGiven = true;
    if (!recording_->scene.empty()) options_.scene = recording_->scene;
    options_.screenWidth = recording_->width;
    options_.screenHeight = recording_->height;
    options_.ads = recording_->ads;
    options_.fixedDt = recording_->fixedDt;
    script_ = recording_->script;
    replay_ = std::make_unique<RecordingReplay>(*recording_);
    if (!services.storeBackend) {
      auto store = std::make_unique<MemoryStoreBackend>();
      store->Save(recording_->progress);
      services.storeBackend = std::move(store);
    }
  }
  std::error_code ec;
  if (!o.profile.empty() && fs::exists(o.profile, ec) && !fs::is_directory(o.profile, ec)) {
    Say("--profile " + o.profile + " is a file; it names the folder that holds the progress");
    return 2;
  }

  platform.DrawableSize(width_, height_);
  if (recording_) {
    width_ = recording_->width;
    height_ = recording_->height;
  }
  EngineConfig config;
  config.assetRoot = o.assets.empty() ? defaultAssets : fs::path(o.assets);
  if (mode_ != AppMode::Browser) config.profileDir = o.profile.empty() ? DefaultProfileDir() : fs::path(o.profile);
  // A played game is seeded from the clock unless asked; a headless run is repeatable.
  const bool clockSeed = mode_ != AppMode::Headless && !o.seedGiven;
  config.seed = clockSeed ? static_cast<std::uint64_t>(platform.Now() * 1e6) ^ 0x9e3779b97f4a7c15ull : o.seed;
  config.screenWidth = width_;
  config.screenHeight = height_;
  config.headless = recording_ ? recording_->mode == "headless" : mode_ == AppMode::Headless;
  config.ads = o.ads;
  config.packedContent = o.packedContent;

  engine_ = std::make_unique<Engine>(config, std::move(services));
  if (!engine_->Init(error)) {
    Say(error);
    return 1;
  }
  if (!platform.Attach(*engine_, error)) {
    Say(error);
    return 1;
  }
  if (recording_ && (width_ != config.screenWidth || height_ != config.screenHeight)) engine_->SetScreenSize(width_, height_);
  if (!StartRecordingAndTrace(config.assetRoot)) return 2;
  if (!engine_->StartScene(o.scene)) {
    Say("the scene \"" + o.scene + "\" is broken (" + platform.WhereErrorsAre() + ")");
    return 1;
  }

  if (trace_) trace_->Sink().Scene(engine_->GetWorld().SceneName());
  if (o.autoplay) driver_ = hooks.makeAutoplay(o, *engine_);
  fillSummary_ = hooks.fillSummary;
  if (o.levels) {
    plays_ = hooks.makePlayObserver(o);
    plays_->SceneStarted(*engine_);
  }

  // Scripts are written for the --screen size; a window of another size scales the positions.
  player_ = std::make_unique<InputScriptPlayer>(script_);
  player_->SetScale(static_cast<float>(width_) / static_cast<float>(o.screenWidth),
                    static_cast<float>(height_) / static_cast<float>(o.screenHeight));

  if (FixedStep()) {
    // A replay has its own end: the recording's.
    const bool defaultLimit = !o.seconds && !o.frames && !o.levels && o.replayFile.empty() && mode_ == AppMode::Headless;
    const double seconds = o.seconds ? *o.seconds : (defaultLimit ? kHeadlessDefaultSeconds : -1);
    if (seconds >= 0) frameLimit_ = std::lround(seconds / o.fixedDt);
    defaultLimit_ = defaultLimit;
  }
  if (o.frames && (frameLimit_ < 0 || *o.frames < frameLimit_)) frameLimit_ = *o.frames;
  if (recording_) {
    // A replay ends where the recording does, or sooner when asked.
    const long recorded = recording_->FrameCount();
    if (frameLimit_ < 0 || recorded < frameLimit_ || (!o.seconds && !o.frames)) frameLimit_ = recorded;
  }
  // A window screenshot with neither a time nor a limit is of the first frame, then the run ends.
  if (mode_ != AppMode::Headless && !o.screenshotFile.empty() && !o.at && !o.frames && !o.seconds) frameLimit_ = 1;
  return 0;
}

// ---- one pass -----------------------------------------------------------------------------------

bool AppLoop::LimitReached() const {
  if (frameLimit_ >= 0 && frames_ >= frameLimit_) return true;
  // Real-time runs end at the first frame that reaches the time.
  if (!FixedStep() && options_.seconds &&
      engine_->GetWorld().GetTime().time + TimeSlack(*options_.seconds) >= *options_.seconds)
    return true;
  return false;
}

void AppLoop::SetAway(bool away) {
  away_ = away;
  engine_->Audio().SetPaused(away);
  if (away) {
    // A finger held when the game went away never comes up; and the player may not come back.
    engine_->GetInput().CancelAll();
    engine_->Store().SaveIfDirty();
  }
  lastFrameAt_ = -1;  // the time away is not game time
}

bool AppLoop::Step() {
  if (failed_ || !engine_) return false;
  if (platform_->ShouldClose()) return false;
  platform_->PollEvents();
  if (!FixedStep()) {
    const bool away = platform_->Away();
    if (away != away_) SetAway(away);
    if (away) {
      platform_->WaitWhileAway();
      return true;
    }
  }
  int w = width_, h = height_;
  if (replay_)
    replay_->SizeAt(frames_ + 1, w, h);
  else
    platform_->DrawableSize(w, h);
  if ((w != width_ || h != height_) && w > 0 && h > 0) {
    width_ = w;
    height_ = h;
    engine_->SetScreenSize(w, h);
    if (writer_) writer_->Resized(frames_ + 1, w, h);
  }

  const double now = platform_->Now();
  if (lastFrameAt_ >= 0) {
    const double interval = now - lastFrameAt_;
    frameSeconds_ += interval;
    if (interval > worstFrameSeconds_) worstFrameSeconds_ = interval;
    ++timedFrames_;
  }
  float dt = options_.fixedDt;
  if (!FixedStep()) dt = lastFrameAt_ < 0 ? kFirstFrameSeconds : static_cast<float>(now - lastFrameAt_);
  if (replay_) dt = replay_->FrameSeconds(frames_ + 1, dt);
  lastFrameAt_ = now;

  World& world = engine_->GetWorld();
  if (driver_) driver_->Drive(*engine_, dt);
  player_->DeliverUntil(world.GetTime().time + dt, engine_->GetInput());
  BeforeFrame(dt);  // every event of this pass has come in
  engine_->StepFrame(dt);
  ++frames_;

  bool last = LimitReached();
  if (last && defaultLimit_ && !cutByDefault_) {
    cutByDefault_ = true;
    // Not a failure, but a run that ends before its plays or script did must not pass for a whole one.
    std::fprintf(stderr, "twofold: the run stopped at the default limit of %ld seconds of game time (give --seconds or --frames for another)\n",
                 std::lround(kHeadlessDefaultSeconds));
  }
  bool playsDone = false;
  if (plays_) {
    Json ended;
    if (plays_->AfterFrame(*engine_, ended)) {
      ++playsEnded_;
      if (options_.summary) PrintPlay(std::move(ended), playsEnded_);
      playsDone = options_.levels && playsEnded_ >= *options_.levels;
    }
  }
  // The last counted play ends with the scene load it asked for: nobody plays the next one. A
  // replay of such a run stops there too.
  if (recording_ && recording_->endHeld && frames_ == recording_->FrameCount()) playsDone = true;
  if (playsDone) {
    loadHeld_ = true;
    last = true;
  } else {
    const int loads = world.SceneLoadCount();
    engine_->FinishFrame();
    const bool switched = world.SceneLoadCount() != loads;
    if (plays_ && switched) plays_->SceneStarted(*engine_);
    SaveIfDue(switched);
    AfterFrame(switched);
  }
  NoteContentFailures();
  if (!Capture(last)) {
    failed_ = true;
    return false;
  }
  // With no limit, a run made for its captures ends once they are taken.
  const bool capturing = !options_.dumpFile.empty() || !options_.screenshotFile.empty();
  const bool captured = (options_.dumpFile.empty() || dumped_) && (options_.screenshotFile.empty() || shot_);
  if (capturing && captured && !options_.frames && !options_.seconds && !recording_) last = true;
  if (platform_->Present()) ++framesDrawn_;
  return !last;
}

// Content that fails during play does not stop the game (the scene in the world goes on), but it
// is said at once and the run ends with status 1, as broken content at start-up does.
void AppLoop::NoteContentFailures() {
  if (engine_->FailedSceneLoads() != failedSceneLoads_) {
    failedSceneLoads_ = engine_->FailedSceneLoads();
    const std::string& current = engine_->GetWorld().SceneName();
    Say("the scene \"" + engine_->LastFailedScene() + "\" cannot be loaded (" + platform_->WhereErrorsAre() +
        "); the game stays in \"" + current + "\"");
  }
  if (engine_->FailedBuilds() != failedBuilds_) {
    failedBuilds_ = engine_->FailedBuilds();
    Say("a part of the scene \"" + engine_->GetWorld().SceneName() + "\" cannot be built (" + platform_->WhereErrorsAre() +
        "); it stays empty");
  }
}

// ---- recording, replay and trace ---------------------------------------------------------------

bool AppLoop::StartRecordingAndTrace(const std::filesystem::path& assetRoot) {
  std::string error;
  if (recording_) {
    const std::string here = ContentId(assetRoot);
    if (!recording_->content.empty() && recording_->content != here)
      std::fprintf(stderr, "twofold: note: %s was recorded on other content (%s, here %s); it may part from the recording\n",
                   options_.replayFile.c_str(), recording_->content.c_str(), here.c_str());
  }
  if (!options_.traceFile.empty()) {
    trace_ = std::make_unique<PerceptionTrace>();
    if (!trace_->Open(options_.traceFile, *engine_, error)) {
      Say(error);
      return false;
    }
  }
  if (!options_.recordFile.empty()) {
    PlayRecording header;
    header.content = ContentId(assetRoot);
    header.mode = recording_ ? recording_->mode
                             : (mode_ == AppMode::Headless ? "headless" : (mode_ == AppMode::Window ? "window" : "browser"));
    header.scene = options_.scene;
    header.seed = engine_->Config().seed;
    header.width = width_;
    header.height = height_;
    AdSettings ads;
    LoadAdSettings((assetRoot / "config" / "ads.json").string(), ads);
    ApplyAdOverrides(options_.ads, ads);
    header.ads = {ads.fillRate, ads.loadDelay, ads.adLength, ads.closeAfter, ads.interstitialPace};
    header.realClock = recording_ ? recording_->realClock : !FixedStep();
    header.fixedDt = options_.fixedDt;
    header.progress = engine_->Store().Values();
    writer_ = std::make_unique<RecordingWriter>();
    if (!writer_->Open(options_.recordFile, header, error)) {
      Say(error);
      return false;
    }
    engine_->GetInput().SetListener(writer_.get());
  }
  return true;
}

void AppLoop::BeforeFrame(float dt) {
  const double t = engine_->GetWorld().GetTime().time;
  if (trace_) trace_->Sink().BeginFrame(frames_ + 1, t);
  if (writer_) writer_->BeforeFrame(frames_ + 1, t + dt, dt);
}

void AppLoop::AfterFrame(bool sceneSwitched) {
  if (trace_ && sceneSwitched) trace_->Sink().Scene(engine_->GetWorld().SceneName());
  if (writer_) writer_->AfterFrame(*engine_, frames_);
  std::string error;
  if (replay_ && !replay_->Check(*engine_, frames_, error)) {
    diverged_ = true;
    Say(error);
  }
}

// A save costs a file write, a flush to the disk and two renames: a frame that changes the
// progress saves it unless the last save was less than kSaveEvery ago, and then a later frame
// does. A new scene (a level won or lost) and the end of the run always save.
void AppLoop::SaveIfDue(bool sceneSwitched) {
  ProgressStore& store = engine_->Store();
  if (!store.IsDirty()) return;
  const double now = platform_->Now();
  if (!sceneSwitched && lastSaveAt_ >= 0 && now - lastSaveAt_ < kSaveEvery) return;
  // A failed try counts too: while the disk is full, a try every frame would only format and
  // write the whole file again each frame.
  store.SaveIfDirty();
  lastSaveAt_ = now;
}

// ---- captures -----------------------------------------------------------------------------------

bool AppLoop::Capture(bool lastFrame) {
  const double t = engine_->GetWorld().GetTime().time;
  const bool due = options_.at ? t + TimeSlack(*options_.at) >= *options_.at : false;
  if (!options_.dumpFile.empty() && !dumped_ && (due || lastFrame)) {
    if (!due && options_.at) Say("the run ended before --at " + std::to_string(*options_.at) + "; dumping the last frame");
    if (!WriteDump(engine_->GetWorld(), options_.dumpFile)) {
      Say("cannot write the dump to " + options_.dumpFile);
      return false;
    }
    dumped_ = true;
  }
  if (!options_.screenshotFile.empty() && !shot_ && (due || lastFrame)) {
    if (!due && options_.at) Say("the run ended before --at " + std::to_string(*options_.at) + "; the last frame is shown");
    if (!platform_->Screenshot(options_.screenshotFile, width_, height_)) {
      Say("cannot write the screenshot to " + options_.screenshotFile);
      return false;
    }
    shot_ = true;
  }
  return true;
}

// ---- the end of a run ---------------------------------------------------------------------------

void AppLoop::PrintPlay(Json play, long number) {
  play["play"] = number;
  std::cout << play.dump() << '\n';
}

void AppLoop::PrintSummary() {
  World& world = engine_->GetWorld();
  Json s = {{"scene", world.SceneName()}, {"outcome", engine_->Outcome()}, {"frames", frames_}};
  if (fillSummary_) fillSummary_(*engine_, s);
  if (options_.levels) s["plays"] = playsEnded_;
  if (cutByDefault_) s["cutByDefaultLimit"] = std::lround(kHeadlessDefaultSeconds);  // seconds
  if (mode_ != AppMode::Headless) {
    s["framesDrawn"] = framesDrawn_;
    const double mean = timedFrames_ > 0 ? frameSeconds_ / static_cast<double>(timedFrames_) : 0.0;
    s["meanFrameMs"] = std::round(mean * 1e5) / 100;
    s["worstFrameMs"] = std::round(worstFrameSeconds_ * 1e5) / 100;
  }
  std::cout << s.dump() << std::endl;
}

int AppLoop::Finish() {
  if (!engine_) return 1;
  if (writer_) writer_->End(frames_, loadHeld_);
  if (trace_) trace_->Sink().Flush();
  int status = failed_ ? 2 : (diverged_ ? 3 : 0);
  if (status == 0 && (failedSceneLoads_ > 0 || failedBuilds_ > 0)) status = 1;
  if (!failed_) {
    // The window closed before --at: the dump shows the last state; a picture is no longer there.
    if (!options_.dumpFile.empty() && !dumped_ && !Capture(true)) status = 2;
    if (!options_.screenshotFile.empty() && !shot_) {
      Say("the window closed before the screenshot was taken");
      status = 1;
    }
  }
  if (options_.summary) {
    Json unfinished;
    if (plays_ && plays_->Unfinished(*engine_, unfinished)) PrintPlay(std::move(unfinished), playsEnded_ + 1);
    PrintSummary();
  }
  ProgressStore& store = engine_->Store();
  if (!store.SaveIfDirty()) {
    const std::string where = options_.profile.empty() ? std::string("the progress folder") : options_.profile;
    Say("the progress of this run could not be saved in " + where + " (see the store line above)");
    if (status == 0) status = 1;
  }
  return status;
}

int RunAppLoop(const AppOptions& options, AppMode mode, AppPlatform& platform,
               const std::filesystem::path& defaultAssets, EngineServices services, const AppHooks& hooks) {
  auto loop = std::make_unique<AppLoop>(options, mode);
  if (const int status = loop->Start(platform, defaultAssets, std::move(services), hooks); status != 0) return status;
  while (loop->Step()) {
  }
  const int status = loop->Finish();
  if (options.leaveWorldAtExit && mode == AppMode::Headless) {
    [[maybe_unused]] static AppLoop* left = nullptr;  // still reachable, so leak checkers see no leak
    left = loop.release();
  }
  return status;
}

}  // namespace tf
