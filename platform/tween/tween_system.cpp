// Creating tweens, stepping them once per frame, completing them, and control by id and target.
//
// Sections: creating tweens · control by id and target · the frame (step, start values, apply, complete)
#include "platform/tween/tween_system.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/tween/path_animation.h"

namespace tf {
namespace {

// Frame times are summed; this much short of the end still counts as arrived, so a 0.5 s tween
// stepped at 1/60 s ends on frame 30 whichever way the rounding went.
constexpr double kEndSlack = 1e-5;

float CheckedDuration(float duration) {
  if (std::isfinite(duration) && duration >= 0) return duration;
  LogError("tween", "duration " + std::to_string(duration) + " is not a time, using 0, at tween creation");
  return 0;
}

Vec3 Mix(const Vec4& a, const Vec4& b, float p) { return Vec3(a) + (Vec3(b) - Vec3(a)) * p; }

float WrapDegrees(float d) {
  d = std::fmod(d, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

Transform& TransformOf(Object* o) { return static_cast<SceneObject*>(o)->transform; }

// Single-axis kinds: which axis.
int AxisOf(TweenKind k) { return static_cast<int>(k) - static_cast<int>(TweenKind::LocalX); }

}  // namespace

// ---- creating tweens -------------------------------------------------------------------------------

TweenHandle TweenSystem::Create(TweenKind kind, SceneObject* object, const Vec4& to, float duration) {
  const std::uint32_t index = pool_.Allocate();
  TweenSlot& s = pool_[index];
  s.kind = kind;
  s.target = RefBase(object);
  s.owned = object != nullptr;
  s.to = to;
  s.duration = CheckedDuration(duration);
  s.inverseDuration = s.duration > 0 ? 1.0f / s.duration : 0.0f;
  s.state = TweenState::Playing;
  return TweenHandle(this, index, s.generation);
}

TweenHandle TweenSystem::Move(SceneObject& o, const Vec3& p, float d) { return Create(TweenKind::Position, &o, Vec4(p, 0), d); }
TweenHandle TweenSystem::MoveLocal(SceneObject& o, const Vec3& p, float d) {
  return Create(TweenKind::LocalPosition, &o, Vec4(p, 0), d);
}
TweenHandle TweenSystem::MoveLocalX(SceneObject& o, float x, float d) { return Create(TweenKind::LocalX, &o, Vec4(x, 0, 0, 0), d); }
TweenHandle TweenSystem::MoveLocalY(SceneObject& o, float y, float d) { return Create(TweenKind::LocalY, &o, Vec4(y, 0, 0, 0), d); }
TweenHandle TweenSystem::MoveLocalZ(SceneObject& o, float z, float d) { return Create(TweenKind::LocalZ, &o, Vec4(z, 0, 0, 0), d); }
TweenHandle TweenSystem::Scale(SceneObject& o, const Vec3& s, float d) { return Create(TweenKind::LocalScale, &o, Vec4(s, 0), d); }
TweenHandle TweenSystem::RotateLocal(SceneObject& o, const Vec3& e, float d) {
  return Create(TweenKind::LocalEuler, &o, Vec4(e, 0), d);
}

TweenHandle TweenSystem::Property(SceneObject& o, TweenProperty property, const Vec3& to, float d) {
  switch (property) {
    case TweenProperty::LocalX: return MoveLocalX(o, to.x, d);
    case TweenProperty::LocalY: return MoveLocalY(o, to.y, d);
    case TweenProperty::LocalZ: return MoveLocalZ(o, to.z, d);
    default: return Create(static_cast<TweenKind>(property), &o, Vec4(to, 0), d);
  }
}

TweenHandle TweenSystem::ShakeScale(SceneObject& o, float duration, const Vec3& strength, int vibrato, float randomness,
                                    bool fadeOut) {
  TweenHandle h = Create(TweenKind::ShakeScale, &o, Vec4(strength, 0), duration);
  TweenSlot& s = *h.Slot();
  // Each shake gets its own seed from a private sequence: shaking never disturbs the world's random
  // numbers, which game code draws in a fixed order.
  shakeSeed_ = shakeSeed_ * 1664525u + 1013904223u;
  s.shake.Setup(shakeSeed_, s.duration, vibrato, randomness, fadeOut);
  return h;
}

TweenHandle TweenSystem::PunchScale(SceneObject& o, const Vec3& punch, float duration, int vibrato, float elasticity) {
  TweenHandle h = Create(TweenKind::PunchScale, &o, Vec4(punch, 0), duration);
  TweenSlot& s = *h.Slot();
  s.vibrato = vibrato;
  s.elasticity = elasticity;
  return h;
}

TweenHandle TweenSystem::Value(const Object* owner, const Vec4& from, const Vec4& to, float duration,
                               InlineFunction<void(const Vec4&)> setter) {
  TweenHandle h = Create(TweenKind::Value, nullptr, to, duration);
  TweenSlot& s = *h.Slot();
  s.target = RefBase(owner);
  s.owned = owner != nullptr;
  s.from = from;
  s.setter = std::move(setter);
  return h;
}

TweenHandle TweenSystem::FollowPath(PathAnimation& path) {
  TweenHandle h = Create(TweenKind::Path, &path.Owner(), Vec4(0), path.duration);
  TweenSlot& s = *h.Slot();
  s.path = RefBase(&path);
  s.ease = path.ease;
  return h;
}

// ---- control by id and target ----------------------------------------------------------------------

int TweenSystem::Play(TweenId id) {
  int n = 0;
  for (std::uint32_t i : pool_.Active()) {
    TweenSlot& s = pool_[i];
    if (s.state == TweenState::Paused && s.HasId(id)) {
      s.state = TweenState::Playing;
      ++n;
    }
  }
  return n;
}

int TweenSystem::Pause(TweenId id) {
  int n = 0;
  for (std::uint32_t i : pool_.Active()) {
    TweenSlot& s = pool_[i];
    if (s.state == TweenState::Playing && s.HasId(id)) {
      s.state = TweenState::Paused;
      ++n;
    }
  }
  return n;
}

int TweenSystem::Kill(TweenId id) {
  int n = 0;
  for (std::uint32_t i : pool_.Active()) {
    TweenSlot& s = pool_[i];
    if (s.Live() && s.HasId(id)) {
      pool_.Retire(i);
      ++n;
    }
  }
  return n;
}

int TweenSystem::Kill(const Object& target) {
  const RefBase ref(&target);
  int n = 0;
  for (std::uint32_t i : pool_.Active()) {
    TweenSlot& s = pool_[i];
    if (s.Live() && s.target == ref) {
      pool_.Retire(i);
      ++n;
    }
  }
  return n;
}

int TweenSystem::Rewind(const Object& target) {
  const RefBase ref(&target);
  int n = 0;
  // Newest first, so where several tweens drove the same property the oldest start value wins.
  const auto& active = pool_.Active();
  for (std::size_t k = active.size(); k-- > 0;) {
    const std::uint32_t i = active[k];
    TweenSlot& s = pool_[i];
    if (s.Live() && s.target == ref) {
      RewindSlot(i);
      ++n;
    }
  }
  return n;
}

void TweenSystem::RewindSlot(std::uint32_t index) {
  TweenSlot& s = pool_[index];
  if (!s.Live()) return;
  if (s.started) {
    Object* o = s.target.GetObject();
    if (o || !s.owned) ApplyEnd(s, o, false);
  }
  s.clock = -static_cast<double>(s.delay);
  s.loop = 0;
  if (s.kind == TweenKind::ShakeScale) s.shake.Restart();
  if (s.state != TweenState::Completing) s.state = TweenState::Paused;
}

bool TweenSystem::IsTweening(const Object& target) const {
  const RefBase ref(&target);
  for (std::uint32_t i : pool_.Active()) {
    const TweenSlot& s = pool_[i];
    if (s.Live() && s.target == ref) return true;
  }
  return false;
}

// ---- the frame -------------------------------------------------------------------------------------

void TweenSystem::Run(World& world, Phase) { Advance(world.GetTime().frameDeltaTime); }

void TweenSystem::Advance(double dt) {
  running_ = true;
  // Tweens created from here on (by callbacks) wait for the next frame.
  const std::size_t count = pool_.Active().size();
  for (std::size_t k = 0; k < count; ++k) Step(pool_.Active()[k], dt);
  running_ = false;
  pool_.Compact();
}

void TweenSystem::OnSceneUnload(World&) {
  for (std::uint32_t i : pool_.Active()) {
    TweenSlot& s = pool_[i];
    if (!s.Live()) continue;
    if ((s.owned && !s.target.GetObject()) || (s.kind == TweenKind::Path && !s.path.GetObject())) pool_.Retire(i);
  }
  pool_.Compact();
}

void TweenSystem::Step(std::uint32_t index, double dt) {
  TweenSlot& s = pool_[index];
  if (s.state != TweenState::Playing) return;
  s.clock += dt;
  if (s.clock < 0) return;  // still in its delay
  Object* o = s.target.GetObject();
  if ((s.owned && !o) || (s.kind == TweenKind::Path && !s.path.GetObject())) {
    pool_.Retire(index);  // the target is gone: end silently
    return;
  }
  if (!s.started) {
    CaptureStart(s, o);
    s.started = true;
  }
  const bool yoyo = s.loopType == LoopType::Yoyo;
  if (s.clock >= static_cast<double>(s.duration) - kEndSlack) {
    // A loop ended this frame (rarely more than one): count them, then see whether that was the last.
    const double d = s.duration;
    const double passed = d > 0 ? std::floor((s.clock + kEndSlack) / d) : 1;
    const int loopsBefore = s.loop;
    s.loop += static_cast<int>(std::min(passed, 1e6));
    if (s.loops > 0 && s.loop >= s.loops) {
      // Yoyo with an even number of loops ends where it started.
      ApplyEnd(s, o, !(yoyo && s.loops % 2 == 0));
      Complete(index);
      return;
    }
    if (s.loops <= 0) s.loop = loopsBefore % 2 + (s.loop - loopsBefore) % 2;  // endless: keep the parity only
    s.clock = std::max(0.0, s.clock - passed * d);
  }
  float u = static_cast<float>(s.clock) * s.inverseDuration;
  if (yoyo && (s.loop & 1)) u = 1 - u;
  Apply(s, o, EaseValue(s.ease, u));
}

void TweenSystem::CaptureStart(TweenSlot& s, Object* target) {
  if (s.kind == TweenKind::Value) {
    if (s.relative) s.to += s.from;
    return;
  }
  if (s.kind == TweenKind::Path) {
    static_cast<PathAnimation*>(s.path.GetObject())->BeginRun();
    return;
  }
  Transform& t = TransformOf(target);
  switch (s.kind) {
    case TweenKind::Position: s.from = Vec4(t.Position(), 0); break;
    case TweenKind::LocalPosition: s.from = Vec4(t.LocalPosition(), 0); break;
    case TweenKind::LocalX:
    case TweenKind::LocalY:
    case TweenKind::LocalZ: s.from = Vec4(t.LocalPosition()[AxisOf(s.kind)], 0, 0, 0); break;
    case TweenKind::LocalScale:
    case TweenKind::ShakeScale:
    case TweenKind::PunchScale: s.from = Vec4(t.LocalScale(), 0); break;
    case TweenKind::LocalEuler:
      s.from = Vec4(t.LocalEuler(), 0);
      if (!s.relative)
        // An absolute turn takes the short way round on each axis.
        for (int a = 0; a < 3; ++a) s.to[a] = s.from[a] + WrapDegrees(s.to[a] - s.from[a]);
      break;
    default: break;
  }
  if (s.relative && s.kind != TweenKind::ShakeScale && s.kind != TweenKind::PunchScale) s.to += s.from;
}

void TweenSystem::Apply(TweenSlot& s, Object* o, float p) {
  switch (s.kind) {
    case TweenKind::Position: TransformOf(o).SetPosition(Mix(s.from, s.to, p)); break;
    case TweenKind::LocalPosition: TransformOf(o).SetLocalPosition(Mix(s.from, s.to, p)); break;
    case TweenKind::LocalX:
    case TweenKind::LocalY:
    case TweenKind::LocalZ: {
      Transform& t = TransformOf(o);
      Vec3 v = t.LocalPosition();
      v[AxisOf(s.kind)] = s.from.x + (s.to.x - s.from.x) * p;
      t.SetLocalPosition(v);
      break;
    }
    case TweenKind::LocalScale: TransformOf(o).SetLocalScale(Mix(s.from, s.to, p)); break;
    case TweenKind::LocalEuler: TransformOf(o).SetLocalEuler(Mix(s.from, s.to, p)); break;
    case TweenKind::ShakeScale: TransformOf(o).SetLocalScale(Vec3(s.from) + s.shake.Offset(p, Vec3(s.to))); break;
    case TweenKind::PunchScale:
      TransformOf(o).SetLocalScale(Vec3(s.from) + PunchOffset(Vec3(s.to), p, s.vibrato, s.elasticity));
      break;
    case TweenKind::Value: s.setter(s.from + (s.to - s.from) * p); break;
    case TweenKind::Path: static_cast<PathAnimation*>(s.path.GetObject())->PlaceAt(p); break;
  }
}

void TweenSystem::ApplyEnd(TweenSlot& s, Object* o, bool atEnd) {
  // Written from the stored values, not from the curve, so the ends are exact.
  const Vec4& v = atEnd ? s.to : s.from;
  switch (s.kind) {
    case TweenKind::Position: TransformOf(o).SetPosition(Vec3(v)); break;
    case TweenKind::LocalPosition: TransformOf(o).SetLocalPosition(Vec3(v)); break;
    case TweenKind::LocalX:
    case TweenKind::LocalY:
    case TweenKind::LocalZ: {
      Transform& t = TransformOf(o);
      Vec3 p = t.LocalPosition();
      p[AxisOf(s.kind)] = v.x;
      t.SetLocalPosition(p);
      break;
    }
    case TweenKind::LocalScale: TransformOf(o).SetLocalScale(Vec3(v)); break;
    case TweenKind::LocalEuler: TransformOf(o).SetLocalEuler(Vec3(v)); break;
    case TweenKind::ShakeScale:
    case TweenKind::PunchScale: TransformOf(o).SetLocalScale(Vec3(s.from)); break;  // back at rest
    case TweenKind::Value: s.setter(v); break;
    case TweenKind::Path: static_cast<PathAnimation*>(s.path.GetObject())->PlaceAtEnd(atEnd); break;
  }
}

void TweenSystem::Complete(std::uint32_t index) {
  TweenSlot& s = pool_[index];  // chunked pool: stays valid while the callback creates tweens
  s.state = TweenState::Completing;
  // Moved out first, so the callback may kill or rewind its own tween safely.
  InlineFunction<void()> callback = std::move(s.onComplete);
  if (s.kind == TweenKind::Path)
    if (auto* path = static_cast<PathAnimation*>(s.path.GetObject())) path->Arrived();
  if (callback) callback();
  pool_.Retire(index);  // no-op when the callback killed it already
}

}  // namespace tf
