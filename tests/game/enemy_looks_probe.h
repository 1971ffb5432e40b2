// What an enemy's body shows, read apart from the physics headers (the two modules each name their
// own box type, so one file cannot include both).
#pragma once
#include "platform/core/math.h"

namespace tf {
class Material;
}

namespace twofold {
class EnemyController;
namespace test {

tf::Color BodyColor(EnemyController& e);  // the colour drawn: the private copy's, else the shared one's
const tf::Material* BodySharedMaterial(EnemyController& e);
bool BodyShown(EnemyController& e);

}  // namespace test
}  // namespace twofold
