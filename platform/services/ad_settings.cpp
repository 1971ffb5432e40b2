// Reading the ads settings file and the command-line overrides, with located errors.
#include "platform/services/ad_settings.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace tf {

// Turns the ads settings JSON and the command-line pairs into settings and overrides.
// LoadAdSettings reads the file and hands its text to ParseAdSettings, which logs a fault and
// reads on, so one run can show several; ParseAdOverrides stops at the first bad pair. Both
// parsers fill a local copy and write the caller's object only on success. ApplyAdOverrides then
// lays the given overrides over the settings, so it must run after the file is loaded for the
// command line to win.
bool IsAdUnitId(std::string_view id) {
  const std::size_t slash = id.find('/');
  // At least 17 characters must precede the slash, 16 digits and some prefix, which also keeps the
  // subtractions below from wrapping round.
  if (slash == std::string_view::npos || slash < 17) return false;
  // For "sim-app-0000000000000001/0000000001" the slash is at 24, so the prefix is the first 8
  // characters, "sim-app-", and the next 16 are the digits.
  const std::string_view prefix = id.substr(0, slash - 16), app = id.substr(slash - 16, 16), unit = id.substr(slash + 1);
  // True for an empty string, so the lengths have to be checked separately.
  auto digits = [](std::string_view s) {
    for (char c : s)
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
  };
  // A lone '-' is refused: something must stand before it.
  if (prefix.size() < 2 || prefix.back() != '-') return false;
  for (char c : prefix)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
  return digits(app) && unit.size() == 10 && digits(unit);
}

namespace {

// Gathers faults for one parse; once ok turns false it stays false, whatever is read afterwards.
struct Reader {
  std::string_view label;
  bool ok = true;
  void Fault(const std::string& where, const std::string& what) {
    LogError("ads", std::string(label) + ": " + what + ", at " + where);
    ok = false;
  }
  // A missing key or a faulty value leaves out as it was.
  void Number(const nlohmann::json& j, const char* key, float lo, float hi, float& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < lo || it->get<double>() > hi) {
      Fault(std::string("\"") + key + "\"",
            "expected a number from " + Format(lo) + " to " + Format(hi) + ", got " + it->dump());
      return;
    }
    out = it->get<float>();
  }
  // Stream output gives "600" where std::to_string would give "600.000000".
  static std::string Format(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
  }
};

}  // namespace

bool ParseAdSettings(std::string_view text, std::string_view label, AdSettings& out) {
  Reader r{label};
  // The false turns exceptions off; broken JSON comes back as a discarded value, tested next.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    LogError("ads", std::string(label) + ": expected a JSON object of ads settings");
    return false;
  }
  static const char* const known[] = {"units", "loadDelay", "fillRate", "adLength", "closeAfter", "interstitialPace",
                                      "adapters"};
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool isKnown = false;
    for (const char* k : known) isKnown |= it.key() == k;
    // An unknown key is a fault, so a misspelt setting cannot pass unnoticed and leave the default
    // in force.
    if (!isKnown) r.Fault("\"" + it.key() + "\"", "unknown setting");
  }
  // Starts from the caller's values, so a setting the text leaves out keeps its present one.
  AdSettings s = out;
  if (auto units = j.find("units"); units != j.end()) {
    if (!units->is_object()) {
      r.Fault("\"units\"", "expected an object with \"banner\", \"interstitial\" and \"rewarded\"");
    } else {
      const std::pair<const char*, std::string*> slots[] = {
          {"banner", &s.bannerUnitId}, {"interstitial", &s.interstitialUnitId}, {"rewarded", &s.rewardedUnitId}};
      // Walks the units given, not the three slots, so a partial list is accepted and a wrong name
      // is reported.
      for (auto it = units->begin(); it != units->end(); ++it) {
        std::string* slot = nullptr;
        for (const auto& [name, target] : slots)
          if (it.key() == name) slot = target;
        const std::string where = "\"units\".\"" + it.key() + "\"";
        if (!slot)
          r.Fault(where, "unknown ad unit (banner, interstitial or rewarded)");
        else if (!it->is_string() || !IsAdUnitId(it->get<std::string>()))
          r.Fault(where, "expected a unit id (a prefix ending in '-', 16 digits, '/', 10 digits), got " + it->dump());
        else
          *slot = it->get<std::string>();
      }
    }
  }
  r.Number(j, "loadDelay", 0, 600, s.loadDelay);
  r.Number(j, "fillRate", 0, 1, s.fillRate);
  r.Number(j, "adLength", 0.1f, 600, s.adLength);
  // Negative values are allowed because they mean that no closing time is set.
  r.Number(j, "closeAfter", -1, 600, s.closeAfter);
  if (auto pace = j.find("interstitialPace"); pace != j.end()) {
    // 3.0 is refused too, since the JSON library reads it as a floating-point number.
    if (!pace->is_number_integer() || pace->get<long>() < 1 || pace->get<long>() > 1000)
      r.Fault("\"interstitialPace\"", "expected a whole number of level ends from 1 to 1000, got " + pace->dump());
    else
      s.interstitialPace = pace->get<int>();
  }
  if (auto adapters = j.find("adapters"); adapters != j.end()) {
    if (!adapters->is_array()) {
      r.Fault("\"adapters\"", "expected a list of {\"name\", \"ready\"}");
    } else {
      // A given list replaces the present adapters instead of adding to them; an empty list leaves
      // none.
      s.adapters.clear();
      for (std::size_t i = 0; i < adapters->size(); ++i) {
        const nlohmann::json& a = (*adapters)[i];
        const std::string where = "\"adapters\"[" + std::to_string(i) + "]";
        // The order matters: each key is looked up only after contains has found it. With both
        // present, a size of 2 rules out extra keys.
        if (!a.is_object() || !a.contains("name") || !a["name"].is_string() || a["name"].get<std::string>().empty() ||
            !a.contains("ready") || !a["ready"].is_boolean() || a.size() != 2) {
          r.Fault(where, "expected {\"name\": text, \"ready\": true or false}, got " + a.dump());
          continue;
        }
        s.adapters.push_back({a["name"].get<std::string>(), a["ready"].get<bool>() ? AdapterState::Ready : AdapterState::NotReady});
      }
    }
  }
  // All or nothing: a single fault discards the good values as well.
  if (r.ok) out = std::move(s);
  return r.ok;
}

bool LoadAdSettings(const std::string& path, AdSettings& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return true;  // no file: the built-in settings
  std::stringstream text;
  text << in.rdbuf();
  // Errors name only the last part of the path, so "config/ads.json" is reported as "ads.json".
  const std::size_t slash = path.find_last_of('/');
  return ParseAdSettings(text.str(), slash == std::string::npos ? path : path.substr(slash + 1), out);
}

bool ParseAdOverrides(std::string_view text, AdOverrides& out, std::string& error) {
  AdOverrides o;
  if (text.empty()) {
    error = "--ads needs KEY=VALUE pairs (fill, delay, length, close, pace), e.g. fill=0,delay=0.5";
    return false;
  }
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view pair = text.substr(0, comma);
    // Without the npos case, npos + 1 would wrap to 0 and the last pair would be read for ever.
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    const std::size_t eq = pair.find('=');
    const std::string key(pair.substr(0, eq));
    // A pair without '=' becomes a key with an empty value, which the checks below refuse.
    const std::string value(eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1));
    auto bad = [&](const char* range) {
      error = "--ads " + key + " needs " + range + ", got \"" + value + "\"";
      return false;
    };
    if (key == "pace") {
      int n = 0;
      const auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
      // Comparing p with the end refuses trailing text: "2x" parses as 2 but stops one character
      // short.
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
      // stod throws on text that is no number or is out of range; 0 then fails the length check
      // below.
      used = 0;
    }
    // "0.5s" uses 3 of 4 characters and is refused. stod accepts "inf" and "nan", hence the finite
    // test.
    if (value.empty() || used != value.size() || !std::isfinite(d)) return bad("a number");
    if (key == "fill" && (d < 0 || d > 1)) return bad("a share from 0 to 1");
    // Unlike the file, the command line takes no negative close time.
    if ((key == "delay" || key == "close") && d < 0) return bad("seconds, 0 or more");
    if (key == "length" && d <= 0) return bad("seconds above 0");
    *slot = static_cast<float>(d);
  }
  // If a key is repeated, the last value wins.
  out = o;
  return true;
}

// Tests whether a value was given, not what it is, so fill=0 does replace the fill rate.
void ApplyAdOverrides(const AdOverrides& o, AdSettings& s) {
  if (o.fill) s.fillRate = *o.fill;
  if (o.delay) s.loadDelay = *o.delay;
  if (o.length) s.adLength = *o.length;
  if (o.close) s.closeAfter = *o.close;
  if (o.pace) s.interstitialPace = *o.pace;
}

}  // namespace tf
