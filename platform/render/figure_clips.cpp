// Evaluating the figures' clip curves, matching state names, and reading the clips file.
#include "platform/render/figure_clips.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/content/config_reader.h"

namespace tf {

// ---- curves -------------------------------------------------------------------------------------

template <>
struct FieldTraits<FigureCurve> {
  static const char* Kind() { return "curve (a number, or keys [time, value, slope in, slope out])"; }
  // Resetting v first drops keys from an earlier value. A number leaves keys empty, and that
  // emptiness is what At and Write take as the sign of a constant.
  static bool Read(const Json& j, FigureCurve& v, FieldReader& r) {
    v = {};
    if (j.is_number()) {
      v.constant = j.get<float>();
      return true;
    }
    if (!j.is_array()) {
      r.Error("expected a number, or a list of keys [time, value, slope in, slope out]");
      return false;
    }
    return FieldTraits<std::vector<Vec4>>::Read(j, v.keys, r);
  }
  static void Write(Json& j, const FigureCurve& v, FieldWriter& w) {
    if (v.keys.empty())
      j = v.constant;
    else
      FieldTraits<std::vector<Vec4>>::Write(j, v.keys, w);
  }
  static void Copy(FigureCurve& d, const FigureCurve& s, const CloneMap&) { d = s; }
};

// Needs either no keys or at least two, sorted by time, because the segment below reads keys[i +
// 1]; CheckCurve enforces this for curves from the file.
float FigureCurve::At(float t) const {
  if (keys.empty()) return constant;
  // The key at or before t: keys are few and sorted.
  std::size_t i = 0;
  while (i + 2 < keys.size() && keys[i + 1].x <= t) ++i;
  // The search stops at the second last key at the latest, so b exists. On a jump the later key
  // wins: with times 0, 0.5, 0.5, 1 and t = 0.5, i ends at 2 and the curve starts from the second
  // key at 0.5.
  const Vec4 &a = keys[i], &b = keys[i + 1];
  const float h = b.x - a.x;
  // A jump at the very end (times 0, 1, 1 with t = 1) gives a segment of no width; returning its
  // later value avoids dividing by zero.
  if (h <= 0) return b.y;
  const float s = std::clamp((t - a.x) / h, 0.0f, 1.0f), s2 = s * s, s3 = s2 * s;
  // Slopes are per unit of clip time, so h scales them to the segment: a gives its slope out (w),
  // b its slope in (z). With both slopes 0, values 0 and 10 and s = 0.5, the result is 5.
  return (2 * s3 - 3 * s2 + 1) * a.y + (s3 - 2 * s2 + s) * h * a.w + (-2 * s3 + 3 * s2) * b.y + (s3 - s2) * h * b.z;
}

// ---- clips --------------------------------------------------------------------------------------

FigurePose FigureClips::Evaluate(int id, float t, bool armed) const {
  FigurePose p;
  const FigureClip* clip = Get(id);
  if (!clip) return p;
  const FigureClip& c = *clip;
  // Looping keeps the fraction, so 2.25 becomes 0.25, -0.25 becomes 0.75, and exactly 1 is back at
  // 0.
  t = c.loops ? t - std::floor(t) : std::clamp(t, 0.0f, 1.0f);
  const auto& curves = armed ? c.armed : c.unarmed;
  // The order must match FigureChannels::kChannels, since CheckClips stores the curves by that
  // table's index; swapping entries in only one of them would send curves to the wrong joints.
  float* out[kFigureChannelCount] = {&p.lift,        &p.lean,        &p.fall,        &p.twist,       &p.headPitch,
                                     &p.legSwing[0], &p.legSwing[1], &p.knee[0],     &p.knee[1],     &p.legSpread,
                                     &p.armSwing[0], &p.armSwing[1], &p.armRaise[0], &p.armRaise[1], &p.elbow[0],
                                     &p.elbow[1]};
  for (int i = 0; i < kFigureChannelCount; ++i) *out[i] = curves[static_cast<std::size_t>(i)].At(t);
  return p;
}

namespace {

// Longest matching key, in letters and digits; state names are short.
constexpr std::size_t kMaxKey = 39;

// Letters and digits only, lower case: "Head Shot", "head_shot" and "headShot" are one name. Empty
// when the name has more than kMaxKey of them.
std::string_view MatchKey(std::string_view name, char (&key)[kMaxKey + 1]) {
  // The returned view points into the caller's buffer, which must outlive it, and no terminator is
  // written.
  std::size_t n = 0;
  for (char ch : name) {
    // The cast matters because isalnum and tolower are undefined for negative char values.
    if (!std::isalnum(static_cast<unsigned char>(ch))) continue;
    if (n == kMaxKey) return {};
    key[n++] = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  return {key, n};
}

}  // namespace

int FigureClips::Find(std::string_view name) const {
  for (const FigureClip& c : clips_)
    if (c.name == name) return c.id;
  return kNone;
}

// On false, id keeps the value the caller gave it. A name with no letters or digits, or too many,
// matches nothing.
bool FigureClips::FromStateName(std::string_view stateName, int& id) const {
  char buffer[kMaxKey + 1];
  const std::string_view k = MatchKey(stateName, buffer);  // no allocation: met on state changes
  if (k.empty()) return false;
  for (const auto& [name, c] : names_)
    if (k == name) {
      id = c;
      return true;
    }
  return false;
}

// Stores both lists unchecked, so the caller must supply ids equal to the indexes. Pointers
// obtained earlier from Get or Named do not survive this.
void FigureClips::Set(std::vector<FigureClip> clips, std::vector<std::pair<std::string, int>> names) {
  clips_ = std::move(clips);
  names_ = std::move(names);
}

// ---- the file -----------------------------------------------------------------------------------

namespace {

// One clip's channels as the file spells them. The kChannels table drives both the field
// declaration and the copy into FigureClip's arrays, so names and indexes stay in step.
struct FigureChannels {
  TF_RECORD(FigureChannels)
  FigureCurve lift, lean, fall, twist, headPitch, legSwingL, legSwingR, kneeL, kneeR, legSpread, armSwingL, armSwingR,
      armRaiseL, armRaiseR, elbowL, elbowR;

  // In FigureClips' channel order, with their names in the file.
  static constexpr std::array<std::pair<const char*, FigureCurve FigureChannels::*>, kFigureChannelCount> kChannels{{
      {"lift", &FigureChannels::lift},           {"lean", &FigureChannels::lean},
      {"fall", &FigureChannels::fall},           {"twist", &FigureChannels::twist},
      {"headPitch", &FigureChannels::headPitch}, {"legSwingL", &FigureChannels::legSwingL},
      {"legSwingR", &FigureChannels::legSwingR}, {"kneeL", &FigureChannels::kneeL},
      {"kneeR", &FigureChannels::kneeR},         {"legSpread", &FigureChannels::legSpread},
      {"armSwingL", &FigureChannels::armSwingL}, {"armSwingR", &FigureChannels::armSwingR},
      {"armRaiseL", &FigureChannels::armRaiseL}, {"armRaiseR", &FigureChannels::armRaiseR},
      {"elbowL", &FigureChannels::elbowL},       {"elbowR", &FigureChannels::elbowR},
  }};
  static void Declare(TypeBuilder<FigureChannels>& b) {
    for (const auto& [name, member] : kChannels) b.Field(name, member);
  }
};

struct FigureClipEntry {
  TF_RECORD(FigureClipEntry)
  std::string clip;
  bool loops = false;
  std::vector<std::string> aliases;
  FigureChannels pose, armed;

  static void Declare(TypeBuilder<FigureClipEntry>& b) {
    b.Field("clip", &FigureClipEntry::clip);
    b.Field("loops", &FigureClipEntry::loops);
    b.Field("aliases", &FigureClipEntry::aliases);
    b.Field("pose", &FigureClipEntry::pose);
    b.Field("armed", &FigureClipEntry::armed);
  }
};

// What is read and what is derived from it travel together: built and names are not declared as
// fields, and CheckClips fills them.
struct FigureClipFile {
  TF_RECORD(FigureClipFile)
  std::string note;
  std::vector<FigureClipEntry> clips;
  // Worked out by the check from what was read.
  std::vector<FigureClip> built;
  std::vector<std::pair<std::string, int>> names;

  static void Declare(TypeBuilder<FigureClipFile>& b) {
    b.Field("note", &FigureClipFile::note);
    b.Field("clips", &FigureClipFile::clips);
  }
};

// Accepts a constant, or keys that At can evaluate, and reports only the first fault of a curve.
void CheckCurve(ConfigReader& r, const JsonPath& at, const FigureCurve& c) {
  if (c.keys.empty()) return;
  const auto& k = c.keys;
  if (k.size() < 2 || k.front().x != 0 || k.back().x != 1) {
    r.ErrorAt(at, "expected keys from time 0 to time 1");
    return;
  }
  // Comparing with the key two back catches a third key at one time: 0, 0.5, 0.5, 1 passes, while
  // 0, 0.5, 0.5, 0.5, 1 fails at index 3.
  for (std::size_t i = 1; i < k.size(); ++i)
    if (k[i].x < k[i - 1].x || (i >= 2 && k[i].x == k[i - 2].x)) {
      JsonPath p = at;
      p.push_back({{}, static_cast<int>(i)});
      r.ErrorAt(p, "keys go forward in time, at most two at one time");
      return;
    }
}

void CheckClips(ConfigReader& r, const Json& root, FigureClipFile& f) {
  if (!root.is_object()) return;
  auto list = root.find("clips");
  if (list == root.end()) {
    r.Error("expected \"clips\": a list of {\"clip\", \"loops\", \"aliases\", \"pose\", \"armed\"}");
    return;
  }
  // The loop below pairs f.clips[i] with the JSON entry of the same index, which only works when
  // both lists have the same length.
  if (!list->is_array() || list->size() != f.clips.size()) return;  // reported as read
  if (f.clips.size() > static_cast<std::size_t>(FigureClips::kMaxClips)) {
    r.ErrorAt({{"clips", -1}}, "at most " + std::to_string(FigureClips::kMaxClips) + " clips");
    return;
  }
  for (std::size_t i = 0; i < f.clips.size(); ++i) {
    const FigureClipEntry& e = f.clips[i];
    const Json& entry = (*list)[i];
    const JsonPath at = {{"clips", -1}, {{}, static_cast<int>(i)}};
    auto place = [&](std::initializer_list<JsonStep> more) {
      JsonPath p = at;
      p.insert(p.end(), more.begin(), more.end());
      return p;
    };
    if (!entry.is_object() || !entry.contains("clip")) {
      r.ErrorAt(at, "a clip entry needs \"clip\": the clip's name");
      continue;
    }
    // Taken from built rather than i, because entries without a name are skipped: if entry 1 is
    // skipped, entry 2 gets id 1 and ids still equal indexes.
    const int id = static_cast<int>(f.built.size());
    bool twice = false;
    // Has to run before emplace_back, or the clip would find itself.
    for (const FigureClip& other : f.built) twice = twice || other.name == e.clip;
    if (twice) r.ErrorAt(place({{"clip", -1}}), "clip \"" + e.clip + "\" is given twice");
    FigureClip& c = f.built.emplace_back();
    c.name = e.clip;
    c.id = id;
    c.loops = e.loops;
    // The raw JSON is needed to tell an armed channel that was left out, which takes the unarmed
    // curve, from one written as 0; both look the same once read.
    const Json* armedJson = entry.contains("armed") && entry["armed"].is_object() ? &entry["armed"] : nullptr;
    for (std::size_t ch = 0; ch < kFigureChannelCount; ++ch) {
      const auto& [name, member] = FigureChannels::kChannels[ch];
      CheckCurve(r, place({{"pose", -1}, {name, -1}}), e.pose.*member);
      CheckCurve(r, place({{"armed", -1}, {name, -1}}), e.armed.*member);
      c.unarmed[ch] = e.pose.*member;
      // An armed figure differs only where the clip says so.
      c.armed[ch] = armedJson && armedJson->contains(name) ? e.armed.*member : e.pose.*member;
    }
    // The clip's own name sits at index 0, so alias number a - 1 of the file is at index a.
    std::vector<std::string> names = {e.clip};
    names.insert(names.end(), e.aliases.begin(), e.aliases.end());
    for (std::size_t a = 0; a < names.size(); ++a) {
      char buffer[kMaxKey + 1];
      const std::string key(MatchKey(names[a], buffer));
      const JsonPath where = a == 0 ? place({{"clip", -1}}) : place({{"aliases", -1}, {{}, static_cast<int>(a - 1)}});
      if (key.empty()) {
        r.ErrorAt(where, "a name needs 1 to " + std::to_string(kMaxKey) + " letters or digits");
        continue;
      }
      bool taken = false;
      // An exact repeat of a clip name was reported above and is not reported again here. "Run"
      // after "run" is not an exact repeat, so it is caught here by its key, as is an alias that
      // repeats its own clip's name.
      for (const auto& [other, otherClip] : f.names)
        if (other == key && !(a == 0 && twice)) taken = true;
      if (taken)
        r.ErrorAt(where, "\"" + names[a] + "\" already names a clip");
      else
        f.names.emplace_back(key, id);
    }
  }
}

}  // namespace

// Reads into a local FigureClipFile and moves the results over only after success, so a failed
// load leaves the current clips in use.
bool LoadFigureClips(FigureClips& clips, const std::string& path, const std::string& packedPath) {
  FigureClipFile f;
  if (!ReadConfigFile(path, f, CheckClips, packedPath)) return false;
  clips.Set(std::move(f.built), std::move(f.names));
  return true;
}

}  // namespace tf
