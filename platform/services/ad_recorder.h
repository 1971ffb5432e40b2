// Tests: the simulated network that also keeps every event (what was requested, shown and paid)
// and can deliver a callback again, late or twice, the way a real network sometimes does.
#pragma once
#include <vector>

#include "platform/services/simulated_ad_network.h"

namespace tf {

struct AdRecord {
  AdEvent event;
  int serial = 0;  // the ad's serial; 0 for start-up and banners
  AdKind kind = AdKind::Interstitial;
};

class AdRecorder : public SimulatedAdNetwork {
 public:
  const std::vector<AdRecord>& Records() const { return records_; }
  // Events of one kind; start-up and banner events ignore `kind`.
  int Count(AdEvent event, AdKind kind = AdKind::Interstitial) const {
    int n = 0;
    for (const AdRecord& r : records_)
      n += r.event == event && (r.serial == 0 || r.kind == kind);
    return n;
  }
  int Requests(AdKind kind) const { return Count(AdEvent::Load, kind); }
  int Shows(AdKind kind) const { return Count(AdEvent::Show, kind); }
  int Paid() const { return Count(AdEvent::Earned, AdKind::Rewarded); }
  void Clear() { records_.clear(); }

  // Delivers the ad's earned-reward or closed callback once more at the next turn, whatever the
  // ad's state: a duplicate, or a late callback after the game has moved on.
  void ReplayEarned(std::shared_ptr<Ad> ad) { Queue(std::move(ad), Call::Earned); }
  void ReplayClosed(std::shared_ptr<Ad> ad) { Queue(std::move(ad), Call::Closed); }

 protected:
  void Note(AdEvent event, const Ad* ad) override {
    records_.push_back({event, ad ? ad->Serial() : 0, ad ? ad->Kind() : AdKind::Interstitial});
  }

 private:
  std::vector<AdRecord> records_;
};

}  // namespace tf
