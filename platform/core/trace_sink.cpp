// Trace lines: {"f":frame,"t":seconds,"ev":kind, ...}, keys in a fixed order so runs compare as text.
#include "platform/core/trace_sink.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.h"

namespace tf {
namespace {

// Rounded so that noise below what a player could see never makes two runs differ.
void Number(std::FILE* out, double v, int decimals) {
  const double scale = std::pow(10.0, decimals);
  // With one decimal, 2.346 scales to 23.46, rounds to 23 and gives 2.3, while -0.04 rounds to
  // negative zero, which the next line replaces.
  double r = std::round(v * scale) / scale;
  if (r == 0) r = 0;  // no "-0"
  std::fprintf(out, "%.*f", decimals, r);
}

}  // namespace

void TraceSink::BeginFrame(long frame, double time) {
  // The held burst goes out before frame_ and time_ change, because Begin stamps the line with
  // their current values.
  WriteEffect();
  if (frame_ != frame && events_ > 0) std::fflush(out_);
  frame_ = frame;
  time_ = time;
}

void TraceSink::Flush() {
  WriteEffect();
  std::fflush(out_);
}

void TraceSink::Begin(std::string_view event) {
  WriteEffect();  // a burst held back comes first: the lines keep the order of the events
  ++events_;
  std::fprintf(out_, "{\"f\":%ld,\"t\":", frame_);
  Number(out_, time_, 3);
  Field("ev", event);
}

// A key and its quoted value; no key: the value alone (an array's member after its comma).
void TraceSink::Field(std::string_view key, std::string_view value) {
  if (key.empty())
    std::fputc('"', out_);
  else
    std::fprintf(out_, ",\"%.*s\":\"", static_cast<int>(key.size()), key.data());
  for (const char c : value) {
    if (c == '"' || c == '\\')
      std::fprintf(out_, "\\%c", c);
    else if (static_cast<unsigned char>(c) < 0x20)
      std::fprintf(out_, "\\u%04x", static_cast<unsigned>(c));
    else
      std::fputc(c, out_);
  }
  std::fputc('"', out_);
}

void TraceSink::Path(const SceneObject& object) {
  path_ = object.Path();
  Field("at", path_);
}

void TraceSink::End() { std::fputs("}\n", out_); }

void TraceSink::Sound(const SceneObject& source, std::string_view clip) {
  Begin("sound");
  Field("clip", clip);
  Path(source);
  End();
}

void TraceSink::Effect(const SceneObject& effect, const Vec3& where) {
  int at[3];
  for (int i = 0; i < 3; ++i) {
    // Positions are compared in whole tenths, so 1.23 and 1.18 both become 12 and count as the
    // same place.
    const long r = std::lround(where[i] * 10);
    at[i] = static_cast<int>(r);
  }
  const SceneObject* parent = effect.Parent();
  // An effect without a parent never joins a burst, so a burst of several parts has a parent to be
  // named after.
  if (burst_.open && parent && parent == burst_.parent && std::equal(at, at + 3, burst_.where)) {
    burst_.parts.push_back(effect.Name());
    return;
  }
  WriteEffect();
  burst_.open = true;
  burst_.parent = parent;
  // Names and paths are copied now because the line is written later; the parent pointer is kept
  // only for comparison, and writing needs none of the objects to still exist.
  burst_.parentName = parent ? parent->Name() : std::string();
  burst_.parentPath = parent ? parent->Path() : std::string();
  burst_.path = effect.Path();
  burst_.parts.assign(1, effect.Name());
  std::copy(at, at + 3, burst_.where);
}

void TraceSink::WriteEffect() {
  if (!burst_.open) return;
  // Cleared before Begin, which calls WriteEffect itself: the nested call then returns at once
  // instead of recursing without end.
  burst_.open = false;
  Begin("effect");
  const bool several = burst_.parts.size() > 1;
  // A lone effect is reported under its own name and path; two or more take the parent's, with
  // their own names listed in parts.
  Field("name", several ? burst_.parentName : burst_.parts[0]);
  if (several) {
    std::fputs(",\"parts\":[", out_);
    for (std::size_t i = 0; i < burst_.parts.size(); ++i) {
      if (i) std::fputc(',', out_);
      Field({}, burst_.parts[i]);
    }
    std::fputc(']', out_);
  }
  Field("at", several ? burst_.parentPath : burst_.path);
  std::fputs(",\"pos\":[", out_);
  for (int i = 0; i < 3; ++i) {
    if (i) std::fputc(',', out_);
    Number(out_, burst_.where[i] / 10.0, 1);
  }
  std::fputc(']', out_);
  End();
}

void TraceSink::State(const SceneObject& object, std::string_view state, std::string_view trigger) {
  Begin("state");
  Field("name", state);
  if (!trigger.empty()) Field("trigger", trigger);
  Path(object);
  End();
}

void TraceSink::Look(const SceneObject& object, std::string_view material) {
  Begin("material");
  Field("name", material);
  Path(object);
  End();
}

void TraceSink::Haptic(std::string_view strength) {
  Begin("haptic");
  Field("strength", strength);
  End();
}

void TraceSink::Ui(const SceneObject& object, std::string_view what, std::string_view value, bool quoted) {
  Begin(what);
  Path(object);
  // An empty quoted value is still written as "", while an empty unquoted one leaves the key out.
  // Unquoted text goes out as it is, so the caller must pass a valid JSON number or literal.
  if (quoted) {
    Field("value", value);
  } else if (!value.empty()) {
    std::fprintf(out_, ",\"value\":%.*s", static_cast<int>(value.size()), value.data());
  }
  End();
}

void TraceSink::Ui(const SceneObject& object, std::string_view what, double value) {
  Begin(what);
  Path(object);
  std::fputs(",\"value\":", out_);
  Number(out_, value, 2);
  End();
}

void TraceSink::Removed(std::string_view path, std::string_view what) {
  Begin(what);
  Field("at", path);
  End();
}

void TraceSink::Scene(std::string_view name) {
  Begin("scene");
  Field("name", name);
  End();
}

}  // namespace tf
