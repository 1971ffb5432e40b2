// The gun block's spin about its visual centre.
#include "game/obstacles/gun_block.h"

#include "platform/core/world.h"
#include "platform/render/renderer.h"

namespace twofold {

void GunBlock::Declare(tf::TypeBuilder<GunBlock>& t) { t.Field("rotationSpeed", &GunBlock::rotationSpeed); }

tf::Renderer* GunBlock::FirstRenderer() {
  if (tf::Renderer* r = renderer_.Get()) return r;
  tf::Renderer* r = Owner().GetComponentInChildren<tf::Renderer>();
  renderer_ = tf::Ref<tf::Renderer>(r);
  return r;
}

void GunBlock::OnFrame() { Spin(rotationSpeed * GetWorld().GetTime().deltaTime); }

void GunBlock::Spin(float degrees) {
  tf::Transform& tr = GetTransform();
  const tf::Renderer* r = FirstRenderer();
  // The centre is taken anew each time: the pivot may lie anywhere in the model.
  const tf::Vec3 centre = r ? r->Bounds().center : tr.Position();
  const tf::Quat turn = glm::angleAxis(glm::radians(degrees), tf::Vec3(0, 1, 0));
  tr.SetPositionAndRotation(centre + turn * (tr.Position() - centre), turn * tr.Rotation());
}

}  // namespace twofold
