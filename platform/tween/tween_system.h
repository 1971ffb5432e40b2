// The per-world tween system: creates, advances, completes and stops tweens in the motion phase.
//
// Sections: creating tweens · control by id and target · the frame
#pragma once
#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/tween/tween_handle.h"
#include "platform/tween/tween_pool.h"

namespace tf {

class Object;
class PathAnimation;
class SceneObject;

// Tweens advance once per frame in Phase::Motion, in creation order; a tween created during that
// phase (by a completion callback) first advances in the next frame. Start values are read at the
// first update after the delay. The last update writes the end value exactly. A tween whose target
// (or owner) is destroyed ends silently. Install one per world with InstallTweens (tween_module.h).
class TweenSystem final : public WorldSystem {
 public:
  // ---- creating tweens ----

  TweenHandle Move(SceneObject& object, const Vec3& worldPosition, float duration);
  TweenHandle MoveLocal(SceneObject& object, const Vec3& localPosition, float duration);
  TweenHandle MoveLocalX(SceneObject& object, float x, float duration);
  TweenHandle MoveLocalY(SceneObject& object, float y, float duration);
  TweenHandle MoveLocalZ(SceneObject& object, float z, float duration);
  TweenHandle Scale(SceneObject& object, const Vec3& localScale, float duration);
  TweenHandle Scale(SceneObject& object, float uniformScale, float duration) {
    return Scale(object, Vec3(uniformScale), duration);
  }
  TweenHandle RotateLocal(SceneObject& object, const Vec3& localEulerDegrees, float duration);
  // Any transform property; for single axes the matching component of `to` is used.
  TweenHandle Property(SceneObject& object, TweenProperty property, const Vec3& to, float duration);

  // Shakes the local scale around its value at the start and returns exactly to it at the end.
  // `strength` per axis, `vibrato` swings per second, `randomness` in degrees (0..180).
  TweenHandle ShakeScale(SceneObject& object, float duration, const Vec3& strength, int vibrato = 10,
                         float randomness = 90, bool fadeOut = true);
  // Punches the local scale by `punch` (overshoot and return), `vibrato` half-swings in all.
  TweenHandle PunchScale(SceneObject& object, const Vec3& punch, float duration, int vibrato = 10,
                         float elasticity = 1);

  // Values handed to a setter every update, for properties this module does not know (alpha of a
  // canvas group, a rectangle's scale or anchored position, a colour). The start value is given;
  // `owner` (optional) ends the tween silently when destroyed and is what Kill/Rewind(target) match.
  template <class F>
  TweenHandle Float(const Object* owner, float from, float to, float duration, F&& setter) {
    return Value(owner, Vec4(from, 0, 0, 0), Vec4(to, 0, 0, 0), duration,
                 [f = std::forward<F>(setter)](const Vec4& v) mutable { f(v.x); });
  }
  template <class F>
  TweenHandle Vector2(const Object* owner, const Vec2& from, const Vec2& to, float duration, F&& setter) {
    return Value(owner, Vec4(from, 0, 0), Vec4(to, 0, 0), duration,
                 [f = std::forward<F>(setter)](const Vec4& v) mutable { f(Vec2(v)); });
  }
  template <class F>
  TweenHandle Vector3(const Object* owner, const Vec3& from, const Vec3& to, float duration, F&& setter) {
    return Value(owner, Vec4(from, 0), Vec4(to, 0), duration,
                 [f = std::forward<F>(setter)](const Vec4& v) mutable { f(Vec3(v)); });
  }
  template <class F>
  TweenHandle Tint(const Object* owner, const Color& from, const Color& to, float duration, F&& setter) {
    return Value(owner, from.ToVec4(), to.ToVec4(), duration,
                 [f = std::forward<F>(setter)](const Vec4& v) mutable { f(Color{v.x, v.y, v.z, v.w}); });
  }

  // Moves a path animation's object along its curve (PathAnimation uses this; see there).
  TweenHandle FollowPath(PathAnimation& path);

  // ---- control by id and target ----
  // Each returns how many tweens it touched.

  // Starts every paused tween with this id (authored tweens with autoplay off wait paused).
  int Play(std::string_view id) { return Play(TweenIds::Find(id)); }
  int Play(TweenId id);
  // Ends every tween with this id where it stands, without completion callbacks.
  int Kill(std::string_view id) { return Kill(TweenIds::Find(id)); }
  int Kill(TweenId id);
  int Kill(const Object& target);
  // Every tween on `target` back to its start values, delays included, and paused. A tween whose
  // completion callback is running is restored too, and still ends.
  int Rewind(const Object& target);
  // Holds every playing tween with this id where it stands; Play resumes them.
  int Pause(std::string_view id) { return Pause(TweenIds::Find(id)); }
  int Pause(TweenId id);
  bool IsTweening(const Object& target) const;
  std::size_t ActiveCount() const { return pool_.LiveCount(); }

  // ---- the frame ----

  void Run(World& world, Phase phase) override;
  void OnSceneUnload(World& world) override;
  // Advances every playing tween by `dt` seconds (Run passes the frame time).
  void Advance(double dt);

  // For TweenHandle.
  TweenSlot* Find(std::uint32_t slot, std::uint32_t generation) { return pool_.Find(slot, generation); }
  void Retire(std::uint32_t slot) { pool_.Retire(slot); }
  void RewindSlot(std::uint32_t slot);

 private:
  TweenHandle Create(TweenKind kind, SceneObject* object, const Vec4& to, float duration);
  TweenHandle Value(const Object* owner, const Vec4& from, const Vec4& to, float duration,
                    InlineFunction<void(const Vec4&)> setter);
  void Step(std::uint32_t index, double dt);
  void CaptureStart(TweenSlot& s, Object* target);
  void Apply(TweenSlot& s, Object* target, float progress);
  void ApplyEnd(TweenSlot& s, Object* target, bool atEnd);
  void Complete(std::uint32_t index);

  TweenPool pool_;
  bool running_ = false;
  std::uint32_t shakeSeed_ = 0x2545f491u;
};

}  // namespace tf
