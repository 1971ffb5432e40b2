// Ads settings: unit ids, the simulated network's timing and fill, the interstitial pace; read from
// config/ads.json and overridable on the command line ("fill=0,delay=0.5").
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

enum class AdapterState { NotReady, Ready };

struct AdapterStatus {
  std::string name;
  AdapterState state = AdapterState::NotReady;
};

struct AdSettings {
  std::string bannerUnitId = "sim-app-0000000000000001/0000000001";
  std::string interstitialUnitId = "sim-app-0000000000000001/0000000002";
  std::string rewardedUnitId = "sim-app-0000000000000001/0000000003";
  float loadDelay = 1;   // seconds from a load request to a loaded (or unfilled) ad
  float fillRate = 1;    // share of loads that get an ad, 0 to 1
  float adLength = 5;    // seconds an ad plays before it may be closed (rewarded: before it pays)
  float closeAfter = -1; // seconds after the show at which the viewer closes it; below 0: the
                         // window waits for the close button, a headless run closes it at the end
  int interstitialPace = 3;  // at most one interstitial every this many level ends
  std::vector<AdapterStatus> adapters{{"SimulatedNetwork", AdapterState::Ready}};
};

// Command-line overrides; only the given ones replace the file's values.
struct AdOverrides {
  std::optional<float> fill, delay, length, close;
  std::optional<int> pace;
  bool Any() const { return fill || delay || length || close || pace; }
};

// Reads `path` into `out`. A missing file keeps the defaults; a broken one logs
// "content: FILE:LINE: field: what" for each fault and returns false.
bool LoadAdSettings(const std::string& path, AdSettings& out);
// The same from text already read; `label` names it in errors.
bool ParseAdSettings(std::string_view text, std::string_view label, AdSettings& out);

// "fill=0,delay=0.5,length=3,close=1,pace=2": false with a one-line error on a bad key or value.
bool ParseAdOverrides(std::string_view text, AdOverrides& out, std::string& error);
void ApplyAdOverrides(const AdOverrides& overrides, AdSettings& settings);

// An ad unit id: a prefix ending in '-', 16 digits, '/', 10 digits.
bool IsAdUnitId(std::string_view id);

}  // namespace tf
