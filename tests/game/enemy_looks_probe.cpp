// Reads an enemy's body renderer for the tests.
#include "tests/game/enemy_looks_probe.h"

#include "game/enemies/enemy_controller.h"
#include "platform/render/renderer.h"

namespace twofold::test {

tf::Color BodyColor(EnemyController& e) {
  const tf::Material* m = e._renderer->DrawnMaterial();
  return m ? m->color : tf::Color{};
}

const tf::Material* BodySharedMaterial(EnemyController& e) { return e._renderer->SharedMaterial(); }

bool BodyShown(EnemyController& e) { return e._renderer->Enabled(); }

}  // namespace twofold::test
