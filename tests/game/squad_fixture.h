// The real main scene at level 1 with its squad group at hand: the numbered stickman templates and
// captives made from them beside the road.
#pragma once
#include "game/squad/stickman_controller.h"
#include "game/squad/stickman_group.h"
#include "tests/game/game_fixture.h"

namespace twofold::test {

class SquadSceneTest : public MainSceneTest {
 protected:
  void SetUp() override {
    Load({{"level", 1}});
    Step(2);
    group_ = Gc().curStickmanGroup.Get();
    ASSERT_NE(group_, nullptr);
    squad_ = group_->GetComponent<StickmanGroup>();
    ASSERT_NE(squad_, nullptr);
  }
  // The merge list's template numbered `number` (2, 4, ...).
  tf::SceneObject* Template(int number) {
    const int k = StickmanGroup::WhichPowerOfTwo(number) - 1;
    return squad_->_stickman2048.at(static_cast<std::size_t>(k)).Get();
  }
  // A captive at a world position beside the road, set up by the next frame.
  StickmanController* Captive(int number, const tf::Vec3& at) {
    tf::SceneObject* t = Template(number);
    auto* unit = t->GetComponent<StickmanController>();
    unit->_inStickmanGroup = false;
    tf::SceneObject* c = W().Clone(*t, at, tf::Quat(1, 0, 0, 0));
    unit->_inStickmanGroup = true;
    Step(1);
    return c->GetComponent<StickmanController>();
  }

  tf::SceneObject* group_ = nullptr;
  StickmanGroup* squad_ = nullptr;
};

}  // namespace twofold::test
