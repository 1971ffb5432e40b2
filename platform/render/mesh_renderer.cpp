// Mesh renderer bounds and its single instance.
#include "platform/render/mesh_renderer.h"

#include "platform/core/scene_object.h"
#include "platform/render/frame_builder.h"

namespace tf {

// Supplies a mesh renderer's world bounds for culling and, once it is found visible, its single
// instance for the frame.
void MeshRenderer::Declare(TypeBuilder<MeshRenderer>& t) { t.Field("mesh", &MeshRenderer::mesh); }

Aabb MeshRenderer::Bounds() const {
  const Mat4& m = GetTransform().LocalToWorld();
  // Without a mesh the bounds shrink to the object's world position, so a visible one still
  // reaches CollectDraws, which reports the problem.
  if (!mesh) return {Vec3(m[3]), Vec3(0)};
  return mesh->bounds.Transformed(m);
}

void MeshRenderer::CollectDraws(FrameBuilder& frame) {
  const Material* drawn = DrawnMaterial();
  if (!mesh || !drawn) {
    ReportUndrawable(!mesh ? "mesh renderer without a mesh" : "mesh renderer without a material");
    return;
  }
  frame.Add(*mesh.Get(), *BatchMaterial(), GetTransform().LocalToWorld(), drawn->color);
}

}  // namespace tf
