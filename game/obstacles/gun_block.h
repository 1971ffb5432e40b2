// Spins a displayed object about the vertical axis through the middle of what it draws.
#pragma once
#include "platform/core/component.h"

namespace tf {
class Renderer;
}

namespace twofold {

class GunBlock : public tf::Component {
  TF_COMPONENT(GunBlock, tf::Component)
 public:
  float rotationSpeed = 90;  // degrees per second about the world's vertical axis

  static void Declare(tf::TypeBuilder<GunBlock>& t);

  void OnFrame() override;
  // Turns the object by `degrees` about the vertical line through its visual centre.
  void Spin(float degrees);

 private:
  tf::Renderer* FirstRenderer();

  // The first renderer of the hierarchy, found once and again only when it is gone.
  tf::Ref<tf::Renderer> renderer_;
};

}  // namespace twofold
