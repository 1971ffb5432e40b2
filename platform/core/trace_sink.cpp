// Trace lines: {"f":frame,"t":seconds,"ev":kind, ...}, keys in a fixed order so runs compare as text.
#include "platform/core/trace_sink.h"

#include <cmath>

#include "platform/core/scene_object.h"

namespace tf {
namespace {

// Rounded so that noise below what a player could see never makes two runs differ.
void Number(std::FILE* out, double v, int decimals) {
  const double scale = std::pow(10.0, decimals);
  double r = std::round(v * scale) / scale;
  if (r == 0) r = 0;  // no "-0"
  std::fprintf(out, "%.*f", decimals, r);
}

}  // namespace

void TraceSink::BeginFrame(long frame, double time) {
  if (frame_ != frame && events_ > 0) std::fflush(out_);
  frame_ = frame;
  time_ = time;
}

void TraceSink::Begin(std::string_view event) {
  ++events_;
  std::fprintf(out_, "{\"f\":%ld,\"t\":", frame_);
  Number(out_, time_, 3);
  Field("ev", event);
}

void TraceSink::Field(std::string_view key, std::string_view value) {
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
  Begin("effect");
  Field("name", effect.Name());
  Path(effect);
  std::fputs(",\"pos\":[", out_);
  for (int i = 0; i < 3; ++i) {
    if (i) std::fputc(',', out_);
    Number(out_, where[i], 1);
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
