// The real main scene with the recording ad network, its settings overridden the way `--ads` does.
#pragma once
#include <charconv>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/ads/ads_manager.h"
#include "platform/services/ad_recorder.h"
#include "platform/ui/text.h"
#include "tests/game/game_fixture.h"

namespace twofold::test {

class AdsSceneTest : public MainSceneTest {
 protected:
  void LoadWithAds(const std::string& overrides, const std::vector<std::pair<std::string, int>>& stored = {}) {
    RegisterGameTypes();
    tf::EngineConfig config;
    config.assetRoot = "assets";
    std::string error;
    ASSERT_TRUE(tf::ParseAdOverrides(overrides, config.ads, error)) << error;
    engine_ = std::make_unique<tf::Engine>(config);
    auto recorder = std::make_unique<tf::AdRecorder>();
    rec_ = recorder.get();
    engine_->SetAdNetwork(std::move(recorder));
    ASSERT_TRUE(engine_->Init(error)) << error;
    for (const auto& [k, v] : stored) Store().Write(k, v);
    ASSERT_TRUE(engine_->StartScene("MainScene"));
    Step(2);
    gc_ = GameController::instance;
    ASSERT_NE(gc_, nullptr);
    ASSERT_NE(AdsManager::adsManagerInstance, nullptr);
  }
  AdsManager& Ads() { return *AdsManager::adsManagerInstance; }
  tf::AdRecorder& Rec() { return *rec_; }

  // The number the multiplied collect shows.
  int ShownMultiplied() {
    const std::string& s = Gc().doubleCollectTxt->GetText();
    int n = 0;
    std::from_chars(s.data(), s.data() + s.size(), n);
    return n;
  }
  // Steps until the scene reloads (true) or `seconds` pass.
  bool StepUntilReload(double seconds) {
    const int loads = W().SceneLoadCount();
    for (int i = 0; i < seconds * 60 && W().SceneLoadCount() == loads; ++i) Step();
    gc_ = GameController::instance;
    return W().SceneLoadCount() != loads;
  }
  int Coins() { return Store().Read("coin"); }
  // The level starts and is played for half a second; no ad may show meanwhile.
  void PlayAWhile() {
    Gc().StartGame();
    for (int i = 0; i < 30; ++i) {
      Step();
      ASSERT_EQ(Rec().Showing(), nullptr) << "an ad during play";
    }
  }

  tf::AdRecorder* rec_ = nullptr;
};

}  // namespace twofold::test
