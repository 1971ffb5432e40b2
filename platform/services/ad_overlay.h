// The simulated network in a world: its turn each frame after the interface has routed presses,
// and (with a screen) the full-screen ad overlay, built from interface elements on its own canvas.
#pragma once
#include "platform/core/object.h"
#include "platform/services/simulated_ad_network.h"

namespace tf {

class World;
class SceneObject;
class Text;

// Marked as an advertisement, with the ad's kind, a countdown and a close button. It sits on a
// canvas above every other and its backdrop catches every touch, so nothing under it is pressed.
// The tree is made on the first show, kept across scene loads and switched off between ads.
class AdOverlay : public AdView {
 public:
  static constexpr int kSortOrder = 30000;

  AdOverlay(World& world, SimulatedAdNetwork& network) : world_(world), network_(network) {}

  void Open(const Ad& ad) override;
  void Refresh(const Ad& ad, float secondsLeft, bool canClose) override;
  void Close() override;

  // The overlay's root, or null before the first show.
  SceneObject* Root() const { return root_.Get(); }

 private:
  void Build();

  World& world_;
  SimulatedAdNetwork& network_;
  Ref<SceneObject> root_, closeButton_;
  Ref<Text> kindText_, countdownText_;
  int shownSeconds_ = -1;
  bool shownCanClose_ = false;
};

// Hooks the network into the world's frame; with `drawOverlay` the ad on screen is drawn.
void InstallAdNetwork(World& world, SimulatedAdNetwork& network, bool drawOverlay);

}  // namespace tf
