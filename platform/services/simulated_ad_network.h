// A simulated ad network good enough to play and test every path: loads finish after a delay and
// are filled at a set rate, a shown ad runs for a set length with a countdown and a close control,
// and every callback waits in a queue until the engine's main thread delivers it.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/random.h"
#include "platform/services/ad_network.h"

namespace tf {

// What a viewer sees of the ad on screen (the window's overlay); headless runs have none.
class AdView {
 public:
  virtual ~AdView() = default;
  virtual void Open(const Ad& ad) = 0;
  // Every frame while open: seconds left of the countdown, and whether it may be closed now.
  virtual void Refresh(const Ad& ad, float secondsLeft, bool canClose) = 0;
  virtual void Close() = 0;
};

// The network's events, for the recorder and the log.
enum class AdEvent { Initialize, InitComplete, Banner, Create, Load, Loaded, Unfilled, Show, Earned, Closed, Destroy };
const char* AdEventName(AdEvent e);

class SimulatedAdNetwork : public AdNetwork {
 public:
  SimulatedAdNetwork();

  // Settings and the seed of the fill draws; before the first request.
  void Configure(const AdSettings& settings, std::uint64_t seed);
  const AdSettings& Settings() const override { return settings_; }
  // Null: nothing is drawn (headless); timing and callbacks are the same.
  void SetView(AdView* view) { view_ = view; }
  bool HasView() const { return view_ != nullptr; }

  void Initialize(InitComplete onComplete) override;
  std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size, AdPosition position) override;
  std::shared_ptr<Ad> CreateInterstitial(const std::string& unitId) override;
  std::shared_ptr<Ad> CreateRewarded(const std::string& unitId) override;

  // The main thread's turn: advances loads and the ad on screen by `dt` seconds, then delivers the
  // queued callbacks in the order they were queued.
  void Update(float dt);
  // The viewer pressed the close control: honoured only while the ad may be closed. A rewarded ad
  // may be closed at any time; before its end it pays nothing.
  void PressClose();

  // The ad on screen, or null.
  const Ad* Showing() const { return showing_.get(); }
  float SecondsLeft() const;
  bool CanClose() const;

 protected:
  void Load(Ad& ad, const AdRequest& request) override;
  void Show(Ad& ad) override;
  void Destroy(Ad& ad) override;

  // Every event as it happens (the recorder keeps them); `ad` is null for start-up and banners.
  virtual void Note(AdEvent /*event*/, const Ad* /*ad*/) {}

  enum class Call { Earned, Closed };
  // Queues one of the ad's callbacks for the next delivery.
  void Queue(std::shared_ptr<Ad> ad, Call call);

 private:
  void Close();

  struct Loading {
    std::shared_ptr<Ad> ad;
    float left;
    bool filled;
  };
  struct Pending {
    std::shared_ptr<Ad> ad;
    Call call;
  };

  AdSettings settings_;
  Random fill_;
  AdView* view_ = nullptr;
  int serial_ = 0;
  InitComplete initDone_;
  bool initQueued_ = false;
  std::vector<Loading> loading_;
  std::vector<Pending> queue_, delivering_;
  std::shared_ptr<Ad> showing_;
  float shownFor_ = 0;
  bool earned_ = false;
};

}  // namespace tf
