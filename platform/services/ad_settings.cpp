// Reading the ads settings file and the command-line overrides, with located errors.
#include "platform/services/ad_settings.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <utility>

#include "platform/content/config_reader.h"

namespace tf {

// Splits at the first slash and counts 16 characters back from it. In
// "sim-app-0000000000000001/0000000001" the slash is at 24, so the prefix is "sim-app-", the app
// part is the 16 digits after it and the unit is the last 10.
bool IsAdUnitId(std::string_view id) {
  const std::size_t slash = id.find('/');
  // At least 17 characters must precede the slash: 16 digits and some prefix. This also keeps the
  // unsigned slash - 16 below from wrapping round.
  if (slash == std::string_view::npos || slash < 17) return false;
  const std::string_view prefix = id.substr(0, slash - 16), app = id.substr(slash - 16, 16), unit = id.substr(slash + 1);
  // An empty string passes, so lengths are settled elsewhere: app is cut to 16 and unit is
  // compared with 10. A second slash ends up in unit and fails here.
  auto digits = [](std::string_view s) {
    for (char c : s)
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
  };
  // A lone "-" is too short to be a prefix.
  if (prefix.size() < 2 || prefix.back() != '-') return false;
  for (char c : prefix)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
  return digits(app) && unit.size() == 10 && digits(unit);
}

namespace {

// The file's shape; AdSettings keeps what the network needs.
struct AdUnits {
  TF_RECORD(AdUnits)
  std::string banner, interstitial, rewarded;

  static void Declare(TypeBuilder<AdUnits>& b) {
    b.Field("banner", &AdUnits::banner);
    b.Field("interstitial", &AdUnits::interstitial);
    b.Field("rewarded", &AdUnits::rewarded);
  }
};

// A missing "ready" reads the same as false here, which is why CheckAds looks for the key in the
// JSON itself.
struct AdAdapter {
  TF_RECORD(AdAdapter)
  std::string name;
  bool ready = false;

  static void Declare(TypeBuilder<AdAdapter>& b) {
    b.Field("name", &AdAdapter::name);
    b.Field("ready", &AdAdapter::ready);
  }
};

struct AdsFile {
  TF_RECORD(AdsFile)
  AdUnits units;
  float loadDelay = 0, fillRate = 0, adLength = 0, closeAfter = 0;
  int interstitialPace = 0;
  std::vector<AdAdapter> adapters;

  // These names are the JSON keys. CheckAds looks the same names up as literals, so a renamed key
  // has to change in both places.
  static void Declare(TypeBuilder<AdsFile>& b) {
    b.Field("units", &AdsFile::units);
    b.Field("loadDelay", &AdsFile::loadDelay);
    b.Field("fillRate", &AdsFile::fillRate);
    b.Field("adLength", &AdsFile::adLength);
    b.Field("closeAfter", &AdsFile::closeAfter);
    b.Field("interstitialPace", &AdsFile::interstitialPace);
    b.Field("adapters", &AdsFile::adapters);
  }
  // Seeds the record from the caller's settings, so a field the text doesn't mention starts from
  // the current value rather than the zeros above.
  static AdsFile From(const AdSettings& s) {
    // Filled by position: the order must match the members of AdsFile, and two swapped floats
    // would still compile.
    AdsFile f{{s.bannerUnitId, s.interstitialUnitId, s.rewardedUnitId}, s.loadDelay, s.fillRate, s.adLength,
              s.closeAfter, s.interstitialPace, {}};
    for (const AdapterStatus& a : s.adapters) f.adapters.push_back({a.name, a.state == AdapterState::Ready});
    return f;
  }
  AdSettings Settings() const {
    // Positional as well, this time in the member order of AdSettings.
    AdSettings s{units.banner, units.interstitial, units.rewarded, loadDelay, fillRate, adLength, closeAfter,
                 interstitialPace, {}};
    for (const AdAdapter& a : adapters) s.adapters.push_back({a.name, a.ready ? AdapterState::Ready : AdapterState::NotReady});
    return s;
  }
};

// Streams print limits briefly, 0.1 and 600, where std::to_string would add trailing zeros.
std::string Format(float v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// Checks what the types alone can't express. The JSON tells whether a key was given with the right
// type, and the record supplies its value, so defaults and wrongly typed entries get no range
// error.
void CheckAds(ConfigReader& r, const Json& root, AdsFile& f) {
  if (!root.is_object()) return;
  auto given = [&](const char* key) { return root.contains(key) && root[key].is_number(); };
  // Both limits are allowed. closeAfter goes down to -1 because a negative value means no timed
  // close: -0.5 passes, -2 doesn't.
  const struct {
    const char* key;
    float value, lo, hi;
  } numbers[] = {{"loadDelay", f.loadDelay, 0, 600},
                 {"fillRate", f.fillRate, 0, 1},
                 {"adLength", f.adLength, 0.1f, 600},
                 {"closeAfter", f.closeAfter, -1, 600}};
  for (const auto& n : numbers)
    if (given(n.key) && !(n.value >= n.lo && n.value <= n.hi))
      r.ErrorAt({{n.key, -1}}, "expected a number from " + Format(n.lo) + " to " + Format(n.hi));
  if (given("interstitialPace") && (f.interstitialPace < 1 || f.interstitialPace > 1000))
    r.ErrorAt({{"interstitialPace", -1}}, "expected a whole number of level ends from 1 to 1000");
  // Only ids given as strings are checked. An explicit empty string is an error, since it has no
  // slash.
  if (auto units = root.find("units"); units != root.end() && units->is_object())
    for (const auto& [key, id] : {std::pair{"banner", &f.units.banner}, std::pair{"interstitial", &f.units.interstitial},
                                  std::pair{"rewarded", &f.units.rewarded}})
      if (units->contains(key) && (*units)[key].is_string() && !IsAdUnitId(*id))
        r.ErrorAt({{"units", -1}, {key, -1}}, "expected a unit id (a prefix ending in '-', 16 digits, '/', 10 digits)");
  if (auto list = root.find("adapters"); list != root.end() && list->is_array())
    for (std::size_t i = 0; i < list->size(); ++i) {
      const Json& a = (*list)[i];
      if (!a.is_object()) continue;  // reported as read
      // A path step is either a key with index -1 or an empty key with an array index, so the
      // second adapter is "adapters", then 1.
      const JsonPath at = {{"adapters", -1}, {{}, static_cast<int>(i)}};
      // Indexing f.adapters by i needs the record's list to run parallel to the JSON array, one
      // element for each entry.
      if (!a.contains("name") || (a["name"].is_string() && f.adapters[i].name.empty()))
        r.ErrorAt(at, "an adapter needs a \"name\"");
      if (!a.contains("ready")) r.ErrorAt(at, "an adapter needs \"ready\": true or false");
    }
}

}  // namespace

// Reads into a separate record and assigns out only on success, so a faulty text leaves the
// caller's settings as they were.
bool ParseAdSettings(std::string_view text, std::string_view label, AdSettings& out) {
  AdsFile f = AdsFile::From(out);
  if (!ReadConfigText(std::string(text), std::string(label), f, CheckAds)) return false;
  out = f.Settings();
  return true;
}

bool LoadAdSettings(const std::string& path, AdSettings& out) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return true;  // no file: the built-in settings
  AdsFile f = AdsFile::From(out);
  if (!ReadConfigFile(path, f, CheckAds)) return false;
  out = f.Settings();
  return true;
}

// Collects into a local and stops at the first bad pair, leaving out untouched on failure. A
// repeated key takes its last value, so "fill=0,fill=1" gives 1.
bool ParseAdOverrides(std::string_view text, AdOverrides& out, std::string& error) {
  AdOverrides o;
  if (text.empty()) {
    error = "--ads needs KEY=VALUE pairs (fill, delay, length, close, pace), e.g. fill=0,delay=0.5";
    return false;
  }
  // Each turn cuts one pair off the front. A trailing comma leaves nothing and ends the loop,
  // while a leading or doubled one yields an empty key, which is refused as unknown.
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view pair = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    // Without "=" the whole pair becomes the key and the value stays empty, which the number
    // checks refuse.
    const std::size_t eq = pair.find('=');
    const std::string key(pair.substr(0, eq));
    const std::string value(eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1));
    auto bad = [&](const char* range) {
      error = "--ads " + key + " needs " + range + ", got \"" + value + "\"";
      return false;
    };
    if (key == "pace") {
      int n = 0;
      const auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
      // The parse must use up the whole value: "2.5" stops at the point and is refused, as is
      // "2x".
      if (value.empty() || ec != std::errc() || p != value.data() + value.size() || n < 1) return bad("a whole number of 1 or more");
      o.pace = n;
      continue;
    }
    std::optional<float>* slot = key == "fill" ? &o.fill : key == "delay" ? &o.delay : key == "length" ? &o.length
                                 : key == "close" ? &o.close : nullptr;
    if (!slot) {
      error = "--ads has no setting \"" + key + "\" (fill, delay, length, close, pace)";
      return false;
    }
    double d = 0;
    std::size_t used = 0;
    try {
      d = std::stod(value, &used);
    } catch (...) {
      used = 0;
    }
    // stod accepts a number followed by other text, so "0.5s" uses 3 of 4 characters and fails
    // here. Exceptions set used to 0 and fail too, and isfinite turns away "inf" and "nan" before
    // the range checks.
    if (value.empty() || used != value.size() || !std::isfinite(d)) return bad("a number");
    if (key == "fill" && (d < 0 || d > 1)) return bad("a share from 0 to 1");
    // A negative close is refused, so the "wait for the button" value can't be given on the
    // command line.
    if ((key == "delay" || key == "close") && d < 0) return bad("seconds, 0 or more");
    if (key == "length" && d <= 0) return bad("seconds above 0");
    *slot = static_cast<float>(d);
  }
  out = o;
  return true;
}

// Tests whether each value was given, not whether it is nonzero, so fill=0 does replace the file's
// rate. Ranges aren't checked again here.
void ApplyAdOverrides(const AdOverrides& o, AdSettings& s) {
  if (o.fill) s.fillRate = *o.fill;
  if (o.delay) s.loadDelay = *o.delay;
  if (o.length) s.adLength = *o.length;
  if (o.close) s.closeAfter = *o.close;
  if (o.pace) s.interstitialPace = *o.pace;
}

}  // namespace tf
