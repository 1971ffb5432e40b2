// The real main scene in a headless engine with progress kept in memory, stepped at 60 frames a second.
#pragma once
#include <gtest/gtest.h>

#include "game/flow/game_controller.h"
#include "game/register_game_types.h"
#include "platform/app/engine.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/store/progress_store.h"

namespace twofold::test {

constexpr float kDt = 1.0f / 60;

class MainSceneTest : public ::testing::Test {
 protected:
  // Values to store before the scene loads (a returning player); none means a first run.
  void Load(const std::vector<std::pair<std::string, int>>& stored = {}, std::uint64_t seed = 1) {
    RegisterGameTypes();
    tf::EngineConfig config;
    config.assetRoot = "assets";
    config.seed = seed;
    engine_ = std::make_unique<tf::Engine>(config);
    std::string error;
    ASSERT_TRUE(engine_->Init(error)) << error;
    for (const auto& [k, v] : stored) engine_->Store().Write(k, v);
    ASSERT_TRUE(engine_->StartScene("MainScene"));
    gc_ = GameController::instance;
    ASSERT_NE(gc_, nullptr);
  }
  // The scene again in the same engine, with a new seed and the store as it stands.
  void Reload(std::uint64_t seed) {
    W().GetRandom().Seed(seed);
    ASSERT_TRUE(W().LoadSceneNow("MainScene"));
    gc_ = GameController::instance;
    ASSERT_NE(gc_, nullptr);
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine_->Frame(kDt);
  }
  void StepSeconds(double s) { Step(static_cast<int>(s * 60 + 0.5)); }
  tf::World& W() { return engine_->GetWorld(); }
  tf::ProgressStore& Store() { return engine_->Store(); }
  tf::Input& In() { return engine_->GetInput(); }
  GameController& Gc() { return *gc_; }

  std::unique_ptr<tf::Engine> engine_;
  GameController* gc_ = nullptr;
};

}  // namespace twofold::test
