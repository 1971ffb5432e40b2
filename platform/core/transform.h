// Placement of a scene object: local position, rotation and scale under a parent, ordered children.
#pragma once
#include <vector>

#include "platform/core/math.h"
#include "platform/core/pool_containers.h"

namespace tf {

class SceneObject;

class Transform {
 public:
  explicit Transform(SceneObject* owner) : owner_(owner) {}

  SceneObject& Owner() const { return *owner_; }

  // Local placement relative to the parent (the world when there is none).
  const Vec3& LocalPosition() const { return localPosition_; }
  const Quat& LocalRotation() const { return localRotation_; }
  const Vec3& LocalScale() const { return localScale_; }
  Vec3 LocalEuler() const { return EulerFromQuat(localRotation_); }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  void SetLocalEuler(const Vec3& degrees) { SetLocalRotation(QuatFromEuler(degrees)); }
  void SetLocalScale(const Vec3& s);
  void SetLocalPlacement(const Vec3& p, const Quat& q, const Vec3& s);

  // World placement.
  Vec3 Position() const;
  Quat Rotation() const;
  Vec3 Euler() const { return EulerFromQuat(Rotation()); }
  Vec3 LossyScale() const;
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  void SetPositionAndRotation(const Vec3& p, const Quat& q);
  const Mat4& LocalToWorld() const;
  Mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
  Vec3 TransformPoint(const Vec3& local) const { return Vec3(LocalToWorld() * Vec4(local, 1)); }
  Vec3 InverseTransformPoint(const Vec3& world) const { return Vec3(WorldToLocal() * Vec4(world, 1)); }
  Vec3 TransformDirection(const Vec3& d) const { return Rotation() * d; }
  Vec3 Forward() const { return Rotation() * kForward; }
  Vec3 Right() const { return Rotation() * kRight; }
  Vec3 Up() const { return Rotation() * kUp; }
  void Translate(const Vec3& worldDelta) { SetPosition(Position() + worldDelta); }
  // Turns so that forward points at `target`, keeping `up` as close to up as possible.
  void LookAt(const Vec3& target, const Vec3& up = kUp);

  // Hierarchy. Children keep the order they were added in unless moved with SetSiblingIndex.
  // Children the loader left to build on first use (see World::DeferChildren) are built by the
  // first look at them.
  Transform* Parent() const { return parent_; }
  std::size_t ChildCount() const { return Built().size(); }
  // The child at `index`, or null when out of range.
  Transform* Child(std::size_t index) const { return index < Built().size() ? children_[index] : nullptr; }
  const PoolVector<Transform*>& Children() const { return Built(); }
  int SiblingIndex() const;
  void SetSiblingIndex(std::size_t index);
  bool IsChildOf(const Transform* ancestor) const;  // true for itself too
  Transform* Root();

  // Moves under `parent` (null: the scene root). With keepWorld the world placement is kept and
  // the local one recomputed; otherwise the local placement is kept and the object moves with its
  // new parent.
  void SetParent(Transform* parent, bool keepWorld = true);

 private:
  friend class SceneObject;
  friend class World;
  void MarkDirty() const;
  void Detach();
  const PoolVector<Transform*>& Built() const {
    if (deferredChildren_) BuildDeferredChildren();
    return children_;
  }
  void BuildDeferredChildren() const;

  SceneObject* owner_;
  Transform* parent_ = nullptr;
  PoolVector<Transform*> children_;  // pooled: objects are recycled with whatever shape the next clone has
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  mutable Mat4 world_{1.0f};
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable bool dirty_ = true;
  bool deferredChildren_ = false;  // the loader still owes this object its children
};

}  // namespace tf
