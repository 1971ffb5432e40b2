// Draws one shared mesh with the renderer's material at the object's transform.
#pragma once
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

namespace tf {

class MeshRenderer : public Renderer {
  TF_COMPONENT(MeshRenderer, Renderer)
 public:
  AssetRef<Mesh> mesh;

  static void Declare(TypeBuilder<MeshRenderer>& t);

  Aabb Bounds() const override;
  void CollectDraws(FrameBuilder& frame) override;
};

}  // namespace tf
