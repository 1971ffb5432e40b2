// Runs the real main scene headless with the bot, frame by frame, keeping each level play's line.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "game/register_game_types.h"
#include "platform/app/app_loop.h"
#include "tools/autoplay/autoplay_bot.h"
#include "tools/autoplay/play_recorder.h"

namespace twofold::test {

struct PhoneScreen : tf::AppPlatform {
  void DrawableSize(int& w, int& h) const override {
    w = 1080;
    h = 1920;
  }
};

// Keeps the lines the recorder hands the loop.
struct KeptPlays : tf::PlayObserver {
  KeptPlays(std::vector<tf::Json>& out, std::vector<tf::Json>& unfinished) : out_(out), unfinished_(unfinished) {}
  void SceneStarted(tf::Engine& e) override { recorder_.SceneStarted(e); }
  bool AfterFrame(tf::Engine& e, tf::Json& ended) override {
    if (!recorder_.AfterFrame(e, ended)) return false;
    out_.push_back(ended);
    return true;
  }
  bool Unfinished(tf::Engine& e, tf::Json& play) override {
    if (!recorder_.Unfinished(e, play)) return false;
    unfinished_.push_back(play);
    return true;
  }
  PlayRecorder recorder_;
  std::vector<tf::Json>& out_;
  std::vector<tf::Json>& unfinished_;
};

struct BotRun {
  std::uint64_t seed = 1;
  long levels = 1;
  double seconds = 240;
  bool summary = false;              // the loop then asks for the play under way at the end
  std::string skill;                 // --skill (empty: the bot's default)
  tf::AdOverrides ads;               // --ads
  int level = 0;                     // above 0: the fresh profile starts at this level
  std::string input;                 // --input: a script plays instead of the bot
  std::vector<tf::Json> plays;
  std::vector<tf::Json> unfinished;  // with summary: the play the run stopped in
  AutoplayBot* bot = nullptr;  // while Run() runs: the bot ends with its loop
  // Called after every frame with the loop.
  std::function<void(tf::AppLoop&)> afterFrame;

  // The exit status of the run; its progress lives in a fresh folder removed afterwards.
  int Run() {
    RegisterGameTypes();
    namespace fs = std::filesystem;
    const fs::path profile = fs::temp_directory_path() /
                             ("tf_bot_" + std::to_string(::getpid()) + "_" + std::to_string(seed) + "_" + std::to_string(counter_++));
    fs::remove_all(profile);
    if (level > 0) {
      fs::create_directories(profile);
      std::ofstream(profile / "progress.json") << "{\"level\": " << level << "}\n";
    }
    tf::AppOptions o;
    o.headless = true;
    o.autoplay = input.empty();
    o.inputFile = input;
    o.assets = "assets";
    o.scene = "MainScene";
    o.profile = profile.string();
    o.seed = seed;
    o.levels = levels;
    o.seconds = seconds;
    o.summary = summary;
    o.skill = skill;
    o.ads = ads;
    tf::AppHooks hooks;
    hooks.makeAutoplay = [this](const tf::AppOptions& opt, tf::Engine& e) -> std::unique_ptr<tf::InputDriver> {
      auto b = std::make_unique<AutoplayBot>(e.GetInput(), opt.seed, BotSettings::ForSkill(opt.skill));
      bot = b.get();
      return b;
    };
    hooks.makePlayObserver = [this](const tf::AppOptions&) -> std::unique_ptr<tf::PlayObserver> {
      return std::make_unique<KeptPlays>(plays, unfinished);
    };
    PhoneScreen screen;
    int status = 0;
    {
      tf::AppLoop loop(o, tf::AppMode::Headless);
      status = loop.Start(screen, "assets", {}, hooks);
      if (status == 0) {
        while (loop.Step())
          if (afterFrame) afterFrame(loop);
        status = loop.Finish();
      }
    }
    bot = nullptr;  // it went with the loop
    fs::remove_all(profile);
    return status;
  }

 private:
  static inline int counter_ = 0;
};

}  // namespace twofold::test
