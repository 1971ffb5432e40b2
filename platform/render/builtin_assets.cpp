// Registers the generated meshes and the engine's white material.
#include "platform/render/builtin_assets.h"

#include "platform/render/procedural_meshes.h"
#include "platform/render/render_assets.h"

namespace tf {

// Fills the asset registry with the generated meshes, each built in place in what AddMesh returns,
// and the white material; finding the box, the first one added, makes a repeated call return
// without adding anything.
void RenderAssets::RegisterBuiltins() {
  if (FindMesh(builtin::kBox)) return;
  BuildBox(AddMesh(builtin::kBox));
  BuildRoundedBox(AddMesh(builtin::kRoundedBox));
  BuildSphere(AddMesh(builtin::kSphere));
  BuildCylinder(AddMesh(builtin::kCylinder));
  BuildCapsule(AddMesh(builtin::kCapsule));
  BuildHexPrism(AddMesh(builtin::kHexPrism));
  BuildCone(AddMesh(builtin::kCone));
  BuildPlane(AddMesh(builtin::kPlane));

  Material white;
  white.color = {1, 1, 1, 1};
  AddMaterial(builtin::kWhite, white);
}

}  // namespace tf
