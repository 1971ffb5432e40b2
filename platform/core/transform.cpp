// Transform hierarchy with lazily updated world matrices.
#include "platform/core/transform.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"

namespace tf {

// Caches world matrices and rotations and recomputes them only when they are read. A setter
// changes the local placement and marks the subtree dirty; LocalToWorld later brings the parent up
// to date first, then itself. World setters convert through the parent and end in the local ones.
// SetParent relinks the tree, keeps the world's root list in step and lets the owner refresh its
// active state last.
void Transform::MarkDirty() const {
  if (dirty_) return;  // children of a dirty transform are dirty already
  dirty_ = true;
  for (Transform* c : children_) c->MarkDirty();
}

const Mat4& Transform::LocalToWorld() const {
  if (dirty_) {
    Mat4 local = glm::mat4_cast(localRotation_);
    // Scaling the columns of the rotation matrix applies scale first, then rotation, then
    // translation.
    local[0] *= localScale_.x;
    local[1] *= localScale_.y;
    local[2] *= localScale_.z;
    local[3] = Vec4(localPosition_, 1);
    if (parent_) {
      world_ = parent_->LocalToWorld() * local;
      // The parent's cached rotation is current only because the LocalToWorld call above has just
      // refreshed it.
      worldRotation_ = parent_->worldRotation_ * localRotation_;
    } else {
      world_ = local;
      worldRotation_ = localRotation_;
    }
    dirty_ = false;
  }
  return world_;
}

void Transform::SetLocalPosition(const Vec3& p) {
  localPosition_ = p;
  dirty_ = false;  // force the walk: children may be clean
  MarkDirty();
}
void Transform::SetLocalRotation(const Quat& q) {
  localRotation_ = glm::normalize(q);
  dirty_ = false;
  MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
  localScale_ = s;
  dirty_ = false;
  MarkDirty();
}
void Transform::SetLocalPlacement(const Vec3& p, const Quat& q, const Vec3& s) {
  localPosition_ = p;
  localRotation_ = glm::normalize(q);
  localScale_ = s;
  dirty_ = false;
  MarkDirty();
}

Vec3 Transform::Position() const { return Vec3(LocalToWorld()[3]); }

Quat Transform::Rotation() const {
  // Called only to refresh the cached rotation.
  LocalToWorld();
  return worldRotation_;
}

// Takes the lengths of the matrix columns, so the result is never negative: a root scaled by -2
// reads back as 2.
Vec3 Transform::LossyScale() const {
  const Mat4& m = LocalToWorld();
  return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

void Transform::SetPosition(const Vec3& p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quat& q) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  SetPosition(p);
  SetRotation(q);
}

void Transform::LookAt(const Vec3& target, const Vec3& up) {
  const Vec3 d = target - Position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
  if (glm::dot(d, d) < 1e-12f) return;
  SetRotation(LookRotation(d, up));
}

int Transform::SiblingIndex() const {
  if (!parent_) return owner_->RootIndex();
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

// The index counts places after this child is taken out: moving a to 1 in [a, b, c] gives [b, a,
// c]. Larger indices mean the end; roots are left alone.
void Transform::SetSiblingIndex(std::size_t index) {
  if (!parent_) return;
  auto& v = parent_->children_;
  v.erase(std::find(v.begin(), v.end(), this));
  v.insert(v.begin() + static_cast<long>(std::min(index, v.size())), this);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

Transform* Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

void Transform::BuildDeferredChildren() const { owner_->GetWorld().BuildDeferredChildren(*owner_); }

void Transform::Detach() {
  if (!parent_) return;
  auto& v = parent_->children_;
  v.erase(std::find(v.begin(), v.end(), this));
  parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == parent_) return;
  // IsChildOf is true for the transform itself, so this also refuses making it its own parent.
  if (parent && parent->IsChildOf(this)) {
    LogError("core", "SetParent of " + owner_->Path() + " under its own descendant " + parent->Owner().Path() +
                         "; detach the descendant first");
    return;
  }
  Vec3 p{}, s{};
  Quat q{};
  if (keepWorld) {
    // Read before relinking, since these go through the old parent.
    p = Position();
    q = Rotation();
    s = LossyScale();
  }
  // Must come before Detach, which clears parent_ and would make every object look like a root.
  if (!parent_) owner_->GetWorld().RemoveRoot(owner_);
  Detach();
  if (parent) parent->Built();  // a newcomer goes after the children the file gives
  parent_ = parent;
  if (parent) parent->children_.push_back(this);
  if (keepWorld) {
    Vec3 ps = parent ? parent->LossyScale() : Vec3(1);
    // A zero axis counts as 1 to avoid dividing by zero. Otherwise world scale 2 under a parent
    // scale of 4 becomes local 0.5.
    for (int i = 0; i < 3; ++i) ps[i] = ps[i] != 0 ? ps[i] : 1;
    localScale_ = s / ps;
    localRotation_ = parent ? glm::normalize(glm::inverse(parent->Rotation()) * q) : q;
    localPosition_ = parent ? Vec3(glm::inverse(parent->LocalToWorld()) * Vec4(p, 1)) : p;
  }
  dirty_ = false;
  MarkDirty();
  // Comes last because it may run component steps, which should find the links and placement
  // finished.
  owner_->AfterReparent();
}

}  // namespace tf
