// Advertising: what the game uses of an ad network (start-up report, banner view, interstitial and
// rewarded ads with their callbacks), behind one interface the app picks per target.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/ad_settings.h"

namespace tf {

enum class AdKind { Interstitial, Rewarded };
enum class AdSize { SmartBanner };  // full screen width, height chosen by the network
enum class AdPosition { Top, Bottom };
// An ad is shown only from Loaded; every show ends in Closed. A load that is not filled leaves it
// Unfilled, which the game does not observe (it only reads the loaded flag).
enum class AdState { Created, Loading, Loaded, Unfilled, Showing, Closed, Destroyed };

const char* AdKindName(AdKind kind);

// A default request: the simulated network needs nothing in it.
struct AdRequest {};

class AdNetwork;

// The banner view the game makes at start-up; nothing is ever loaded into it.
struct BannerView {
  std::string unitId;
  AdSize size = AdSize::SmartBanner;
  AdPosition position = AdPosition::Bottom;
};

// One interstitial or rewarded ad of a network. The game keeps it by shared pointer; each callback
// names its sender, so a handler can tell the ad it holds from one it has already replaced.
class Ad : public std::enable_shared_from_this<Ad> {
 public:
  using Callback = std::function<void(Ad& sender)>;

  Ad(AdNetwork& network, AdKind kind, std::string unitId, int serial)
      : network_(&network), kind_(kind), unitId_(std::move(unitId)), serial_(serial) {}

  AdKind Kind() const { return kind_; }
  const std::string& UnitId() const { return unitId_; }
  // 1, 2, 3... in the order the network made its ads (logs and tests tell them apart by it).
  int Serial() const { return serial_; }
  AdState State() const { return state_; }
  bool IsLoaded() const { return state_ == AdState::Loaded; }

  void LoadAd(const AdRequest& request);
  // Only a loaded ad shows; otherwise nothing happens and no callback follows.
  void Show();
  void Destroy();

  Callback onAdClosed;          // interstitial and rewarded, after every show
  Callback onUserEarnedReward;  // rewarded, when it has been watched to the end

  // For networks: the ad's place in its life.
  void SetState(AdState s) { state_ = s; }

 private:
  AdNetwork* network_;
  AdKind kind_;
  std::string unitId_;
  int serial_;
  AdState state_ = AdState::Created;
};

class AdNetwork {
 public:
  using InitComplete = std::function<void(const std::vector<AdapterStatus>&)>;

  virtual ~AdNetwork() = default;

  // Starts the network; `onComplete` later receives each mediation adapter's state.
  virtual void Initialize(InitComplete onComplete) = 0;
  virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size,
                                                       AdPosition position) = 0;
  virtual std::shared_ptr<Ad> CreateInterstitial(const std::string& unitId) = 0;
  virtual std::shared_ptr<Ad> CreateRewarded(const std::string& unitId) = 0;
  // Unit ids and pacing, from the ads settings file.
  virtual const AdSettings& Settings() const = 0;

 protected:
  friend class Ad;
  virtual void Load(Ad& ad, const AdRequest& request) = 0;
  virtual void Show(Ad& ad) = 0;
  virtual void Destroy(Ad& ad) = 0;
};

inline void Ad::LoadAd(const AdRequest& request) { network_->Load(*this, request); }
inline void Ad::Show() { network_->Show(*this); }
inline void Ad::Destroy() { network_->Destroy(*this); }

}  // namespace tf
