// Base of the components that draw: a shared material, an optional private instance, world bounds.
#pragma once
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/field_io.h"
#include "platform/render/aabb.h"
#include "platform/render/material.h"

namespace tf {

class FrameBuilder;

class Renderer : public Component {
  TF_COMPONENT(Renderer, Component)
 public:
  AssetRef<Material> material;  // shared with every renderer that names it
  bool blobShadow = false;      // a soft shadow on the ground under the renderer

  static void Declare(TypeBuilder<Renderer>& t);

  Renderer();
  ~Renderer() override;

  // The shared material: a write here changes every renderer that uses it. Null when unset.
  Material* SharedMaterial() const;
  // Replaces the shared material and drops this renderer's private copy of the old one.
  void SetSharedMaterial(const Material* m);
  // This renderer's private copy, made from the shared material on first use; writes to it change
  // this renderer only. A later SetSharedMaterial makes the next call copy the new material.
  // Copies outlive their renderers in the world's spare list (MaterialCopies), so tinting a fresh
  // clone allocates nothing.
  Material& GetMaterial();
  bool HasOwnMaterial() const { return instance_ && instanceSource_ == material.Get() && material.Get(); }
  // What is drawn: the private copy when it is current, else the shared material (may be null).
  const Material* DrawnMaterial() const { return HasOwnMaterial() ? instance_ : material.Get(); }
  // The material a draw batches under: the shared one while the private copy differs from it only
  // in colour (the colour goes per instance), so tinted enemies still share one draw.
  const Material* BatchMaterial() const;

  // Box round everything this renderer draws, in world space.
  virtual Aabb Bounds() const = 0;
  // Whether it hides what stands behind it from view (world texts go behind it), and the box that
  // does: the bounds by default.
  virtual bool OccluderBounds(Aabb& box) const {
    box = Bounds();
    return true;
  }
  // Frame building: adds this renderer's instances (and shadow) to the frame.
  virtual void CollectDraws(FrameBuilder& frame) = 0;
  // Where the blob shadow lies: the ground point under the renderer and the blob's radius.
  virtual void ShadowPlacement(Vec3& center, float& radius) const;

  void OnEnable() override;
  void OnDisable() override;
  void ReserveRoom(std::size_t count) override;

 protected:
  // Logs once per renderer that it cannot be drawn; the frame skips it.
  void ReportUndrawable(const char* what);

 private:
  friend class RenderSystem;
  Material* instance_ = nullptr;  // from the spare copies, given back when the renderer goes
  const Material* instanceSource_ = nullptr;
  std::int32_t listSlot_ = -1;  // place in the render system's list while enabled
  bool reported_ = false;
};

}  // namespace tf
