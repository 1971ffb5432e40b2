// The simulated ad network: load timers, fill draws, the ad on screen and the callback queue.
#include "platform/services/simulated_ad_network.h"

#include <algorithm>

namespace tf {

// Plays the part of an ad network with timers in place of real ads. Load decides the outcome at
// once but reveals it when the delay ends, and Show puts one ad at a time on screen. Update does
// the timed work in a fixed order: loads, the ad on screen, the start-up report, then queued
// callbacks. Callbacks run only inside Update, never within the game's own call to Load or Show.
// Waiting, shown and queued ads are held by shared pointer, so the game may drop its own.
const char* AdKindName(AdKind kind) { return kind == AdKind::Interstitial ? "interstitial" : "rewarded"; }

const char* AdEventName(AdEvent e) {
  // Indexed by the event's value, so the names must stand in the enum's order.
  static const char* const names[] = {"initialize", "init complete", "banner", "create", "load", "loaded",
                                      "unfilled",   "show",          "earned", "closed", "destroy"};
  return names[static_cast<int>(e)];
}

SimulatedAdNetwork::SimulatedAdNetwork() {
  loading_.reserve(8);
  queue_.reserve(8);
  delivering_.reserve(8);
}

// Settings are copied; the same seed repeats the same sequence of fill draws.
void SimulatedAdNetwork::Configure(const AdSettings& settings, std::uint64_t seed) {
  settings_ = settings;
  fill_.Seed(seed ^ 0xad5ad5ad5ull);
}

// Only queues the report; the next Update delivers it. A second call before then replaces the
// callback.
void SimulatedAdNetwork::Initialize(InitComplete onComplete) {
  Note(AdEvent::Initialize, nullptr);
  initDone_ = std::move(onComplete);
  initQueued_ = true;
}

std::shared_ptr<BannerView> SimulatedAdNetwork::CreateBannerView(const std::string& unitId, AdSize size,
                                                                 AdPosition position) {
  Note(AdEvent::Banner, nullptr);
  auto banner = std::make_shared<BannerView>();
  banner->unitId = unitId;
  banner->size = size;
  banner->position = position;
  return banner;
}

std::shared_ptr<Ad> SimulatedAdNetwork::CreateInterstitial(const std::string& unitId) {
  auto ad = std::make_shared<Ad>(*this, AdKind::Interstitial, unitId, ++serial_);
  Note(AdEvent::Create, ad.get());
  return ad;
}

std::shared_ptr<Ad> SimulatedAdNetwork::CreateRewarded(const std::string& unitId) {
  auto ad = std::make_shared<Ad>(*this, AdKind::Rewarded, unitId, ++serial_);
  Note(AdEvent::Create, ad.get());
  return ad;
}

void SimulatedAdNetwork::Load(Ad& ad, const AdRequest&) {
  // A load already under way, or an ad that is loaded or on screen, is left as it is.
  if (ad.State() != AdState::Created && ad.State() != AdState::Unfilled) return;
  Note(AdEvent::Load, &ad);
  ad.SetState(AdState::Loading);
  const float rate = settings_.fillRate;
  // A number is drawn only for rates strictly between 0 and 1. At a rate of 0.25, a draw of 0.3
  // leaves the ad unfilled.
  const bool filled = rate >= 1 || (rate > 0 && fill_.Value() < rate);
  // shared_from_this needs an ad already owned by a shared pointer, as the Create methods make it.
  loading_.push_back({ad.shared_from_this(), settings_.loadDelay, filled});
}

void SimulatedAdNetwork::Show(Ad& ad) {
  if (!ad.IsLoaded() || showing_) return;
  Note(AdEvent::Show, &ad);
  ad.SetState(AdState::Showing);
  showing_ = ad.shared_from_this();
  shownFor_ = 0;
  earned_ = false;
  if (view_) {
    view_->Open(ad);
    view_->Refresh(ad, SecondsLeft(), CanClose());
  }
}

// Destroying the ad on screen closes the view without a closed callback. Callbacks already queued
// for the ad are still delivered.
void SimulatedAdNetwork::Destroy(Ad& ad) {
  if (ad.State() == AdState::Destroyed) return;
  Note(AdEvent::Destroy, &ad);
  ad.SetState(AdState::Destroyed);
  loading_.erase(std::remove_if(loading_.begin(), loading_.end(), [&](const Loading& l) { return l.ad.get() == &ad; }),
                 loading_.end());
  if (showing_.get() == &ad) {
    showing_.reset();
    if (view_) view_->Close();
  }
}

float SimulatedAdNetwork::SecondsLeft() const {
  return showing_ ? std::max(0.0f, settings_.adLength - shownFor_) : 0.0f;
}

bool SimulatedAdNetwork::CanClose() const {
  if (!showing_) return false;
  // A rewarded ad may be closed at any time, but closing it early forfeits the reward; an
  // interstitial must play out.
  return showing_->Kind() == AdKind::Rewarded || shownFor_ >= settings_.adLength;
}

void SimulatedAdNetwork::PressClose() {
  if (CanClose()) Close();
}

// Needs an ad on screen; both callers check CanClose first.
void SimulatedAdNetwork::Close() {
  std::shared_ptr<Ad> ad = std::move(showing_);
  showing_.reset();
  ad->SetState(AdState::Closed);
  if (view_) view_->Close();
  Queue(std::move(ad), Call::Closed);
}

void SimulatedAdNetwork::Queue(std::shared_ptr<Ad> ad, Call call) { queue_.push_back({std::move(ad), call}); }

void SimulatedAdNetwork::Update(float dt) {
  for (std::size_t i = 0; i < loading_.size();) {
    Loading& l = loading_[i];
    l.left -= dt;
    if (l.left > 0) {
      ++i;
      continue;
    }
    l.ad->SetState(l.filled ? AdState::Loaded : AdState::Unfilled);
    Note(l.filled ? AdEvent::Loaded : AdEvent::Unfilled, l.ad.get());
    // Erasing moves the next load into this slot, so i stays put. It also ends the use of l, which
    // is why the event is noted first.
    loading_.erase(loading_.begin() + static_cast<std::ptrdiff_t>(i));
  }

  if (showing_) {
    shownFor_ += dt;
    const bool ended = shownFor_ >= settings_.adLength;
    // earned_ keeps the reward to one per show, however long the ad stays open. It is queued
    // before any close this turn, so the reward callback comes first.
    if (ended && !earned_ && showing_->Kind() == AdKind::Rewarded) {
      earned_ = true;
      Queue(showing_, Call::Earned);
    }
    // The viewer's own close: at the set time, or (headless, no time set) as soon as it may.
    const bool viewerCloses = settings_.closeAfter >= 0 ? shownFor_ >= settings_.closeAfter : !view_ && ended;
    // With a length of 5 and closeAfter of 2, a rewarded ad closes at 2 seconds unpaid, while an
    // interstitial is held until 5.
    if (viewerCloses && CanClose())
      Close();
    else if (view_)
      view_->Refresh(*showing_, SecondsLeft(), CanClose());
  }

  if (initQueued_) {
    initQueued_ = false;
    Note(AdEvent::InitComplete, nullptr);
    if (initDone_) initDone_(settings_.adapters);
  }
  // Callbacks may show, load or close ads, which queues more: those wait for the next turn.
  delivering_.swap(queue_);
  for (Pending& p : delivering_) {
    Ad& ad = *p.ad;
    if (p.call == Call::Earned) {
      Note(AdEvent::Earned, &ad);
      if (ad.onUserEarnedReward) ad.onUserEarnedReward(ad);
    } else {
      Note(AdEvent::Closed, &ad);
      if (ad.onAdClosed) ad.onAdClosed(ad);
    }
  }
  // Must be empty before the next swap, or these callbacks would return to the queue and run
  // again.
  delivering_.clear();
}

}  // namespace tf
