// The squad on the real main scene and the real stickman templates: the join run, the merge rule
// (its worked examples as one table), chains, the edge cases of the row, the explosions.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/squad/stickman_controller.h"
#include "game/squad/stickman_group.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer.h"
#include "platform/services/haptics.h"
#include "platform/tween/tween_module.h"
#include "platform/tween/tween_system.h"
#include "tests/game/squad_fixture.h"

namespace twofold {
namespace {

using Row = std::vector<std::pair<int, float>>;  // (number, local x) of each active member, by x

class SquadTest : public test::SquadSceneTest {
 protected:
  void SetUp() override {
    SquadSceneTest::SetUp();
    ASSERT_EQ(squad_->_stickman2048.size(), 11u);
  }
  // Everything but the leader leaves the group; the leader gets `number` (a member made by a merge
  // when it is not 2).
  void Centre(int number) {
    for (std::size_t i = group_->ChildCount(); i-- > 1;) W().DestroyNow(group_->Child(i));
    group_->Child(0)->SetActive(false);
    Member(number, 0);
  }
  tf::SceneObject* Member(int number, float x) {
    tf::SceneObject* t = Template(number);
    t->GetComponent<StickmanController>()->_inStickmanGroup = true;
    tf::SceneObject* m = W().Clone(*t, group_);
    m->transform.SetLocalPosition({x, 0, 0});
    return m;
  }
  StickmanController* Captive(int number, float worldX) { return SquadSceneTest::Captive(number, {worldX, 0, 6}); }
  Row Members() const {
    Row row;
    for (std::size_t i = 0; i < group_->ChildCount(); ++i) {
      const tf::SceneObject* c = group_->Child(i);
      if (!c->ActiveSelf()) continue;
      row.emplace_back(c->GetComponent<StickmanController>()->_headNumber, c->transform.LocalPosition().x);
    }
    std::sort(row.begin(), row.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return row;
  }
  int Merges() { return static_cast<tf::NullHaptics*>(W().GetServices().haptics)->Count(tf::HapticStrength::Heavy); }
};

std::string Show(const Row& row) {
  std::string s;
  for (const auto& [n, x] : row) s += std::to_string(n) + " at " + std::to_string(x) + "; ";
  return s;
}

// The worked examples of the merge rule, right side, each through a real captive's join run.
TEST_F(SquadTest, WorkedExamplesOfTheMergeRule) {
  struct Case {
    const char* name;
    int centre;
    Row before;  // right-side members besides the centre
    bool mergingElsewhere;
    bool emptyInnerSlotDuringRun;  // the member at 0.5 leaves while the captive runs
    Row after;
    int merges;
  };
  const Case cases[] = {
      {"equal inner neighbour", 2, {}, false, false, {{4, 0}}, 1},
      {"different inner neighbour", 2, {{4, 0.5f}}, false, false, {{2, 0}, {4, 0.5f}, {2, 1.0f}}, 0},
      {"chain toward the centre", 2, {{4, 0.5f}, {2, 1.0f}}, false, false, {{2, 0}, {8, 0.5f}}, 2},
      {"merge under way elsewhere", 4, {}, true, false, {{4, 0}, {2, 0.5f}}, 0},
      {"inner slot emptied on the way", 8, {{2, 0.5f}}, false, true, {{8, 0}, {2, 0.5f}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Centre(c.centre);
    std::vector<tf::SceneObject*> placed;
    for (const auto& [n, x] : c.before) placed.push_back(Member(n, x));
    squad_->isMerging = c.mergingElsewhere;
    const int mergesBefore = Merges();
    StickmanController* captive = Captive(2, 1.6f);
    captive->StickmanMoveToGroup();
    Step(2);  // the run has computed its slot and joined the group
    if (c.emptyInnerSlotDuringRun) placed.front()->SetActive(false);
    StepSeconds(0.8 + 0.35 * (c.merges + 1));
    EXPECT_EQ(Show(Members()), Show(c.after));
    EXPECT_EQ(Merges() - mergesBefore, c.merges);
    EXPECT_EQ(squad_->isMerging, c.mergingElsewhere);
    squad_->isMerging = false;
  }
}

TEST_F(SquadTest, AChainFrom2To2048TakesTenMergesOfAFewTenthsOfASecondEach) {
  Centre(1024);
  for (int k = 1; k < 10; ++k) Member(1024 >> k, 0.5f * static_cast<float>(k));  // 512 at 0.5 .. 2 at 4.5
  StickmanController* captive = Captive(2, 2.0f);
  captive->StickmanMoveToGroup();
  const int before = Merges();
  for (int f = 0; f < 60 && captive->_animator->CurrentStateName() != "run"; ++f) Step(1);  // the arrival
  ASSERT_EQ(captive->_animator->CurrentStateName(), "run");
  int frames = 0;
  while (frames < 60 * 8 && !(Members().size() == 1 && Members()[0].first == 2048)) {
    Step(1);
    ++frames;
  }
  EXPECT_EQ(Show(Members()), Show({{2048, 0}}));
  EXPECT_EQ(Merges() - before, 10);
  const double mergeSeconds = frames / 60.0;
  EXPECT_LE(mergeSeconds, 10 * (0.3 + 2 / 60.0) + 1e-6) << "each merge takes 0.3 s and a frame";
  EXPECT_GE(mergeSeconds, 10 * 0.3 - 1e-6);
  RecordProperty("chain_seconds", std::to_string(mergeSeconds));
  // The 2048 is a member like any other: in the group, touchable, with its own number shown.
  auto* made = group_->Child(group_->ChildCount() - 1)->GetComponent<StickmanController>();
  Step(1);
  ASSERT_NE(made->_collider.Get(), nullptr);
  EXPECT_TRUE(made->_collider->Enabled());
  EXPECT_TRUE(made->_inStickmanGroup);
}

TEST_F(SquadTest, WhichPowerOfTwoAndNumbersBelowOne) {
  const std::pair<int, int> cases[] = {{1, 0}, {2, 1}, {3, 1}, {4, 2}, {6, 2}, {12, 3}, {1024, 10}, {2048, 11}};
  for (const auto& [n, k] : cases) EXPECT_EQ(StickmanGroup::WhichPowerOfTwo(n), k) << n;
  for (int n : {0, -4}) {
    tf::LogCapture log;
    EXPECT_EQ(StickmanGroup::WhichPowerOfTwo(n), -1);
    EXPECT_EQ(log.Lines().size(), 1u);
  }
}

TEST_F(SquadTest, TwoOnesMergeIntoTheTwoOfTheList) {
  Centre(8);
  tf::SceneObject* one = Member(2, -0.5f);
  one->GetComponent<StickmanController>()->_headNumber = 1;
  tf::SceneObject* other = Member(2, -1.0f);
  other->GetComponent<StickmanController>()->_headNumber = 1;
  squad_->isMerging = true;
  squad_->MergeControl(other, false, 0.5f);
  StepSeconds(0.4);
  EXPECT_EQ(Show(Members()), Show({{2, -0.5f}, {8, 0}}));
}

TEST_F(SquadTest, ARunnerWithEmptyInnerSlotsStepsInwardToItsNeighbourOrTheCentreNeverPastIt) {
  struct Case {
    int centre;
    float from;
    bool rightSide;
    Row after;
  };
  const Case cases[] = {
      {8, 1.5f, true, {{8, 0}, {2, 0.5f}}},        // down to its neighbour at the centre
      {8, -2.0f, false, {{2, -0.5f}, {8, 0}}},     // the same on the left
      {8, 0.0f, true, {{8, 0}, {2, 0}}},           // at the centre already: nothing moves
      {8, -1.0f, true, {{2, -1.0f}, {8, 0}}},      // a right-side runner on the left never crosses
  };
  for (const Case& c : cases) {
    Centre(c.centre);
    tf::SceneObject* runner = Member(2, c.from);
    squad_->isMerging = true;
    squad_->MergeControl(runner, c.rightSide, 0.5f);
    EXPECT_FALSE(squad_->isMerging);
    EXPECT_EQ(Show(Members()), Show(c.after)) << c.from;
  }
  // A leader a hair off the origin still ends the inward steps: members stay on whole slots.
  Centre(8);
  group_->Child(group_->ChildCount() - 1)->transform.SetLocalPosition({5e-5f, 0, 0});
  tf::SceneObject* runner = Member(2, 1.0f);
  squad_->MergeControl(runner, true, 0.5f);
  EXPECT_EQ(runner->transform.LocalPosition().x, 0.5f);
}

TEST_F(SquadTest, TheLaterOfTwoMembersOnOneSlotIsTheInnerNeighbour) {
  Centre(8);
  Member(4, 0.5f);
  tf::SceneObject* later = Member(2, 0.5f);
  tf::SceneObject* runner = Member(2, 1.0f);
  EXPECT_EQ(squad_->ReturnMainMan(runner, true, 0.5f), later);
  later->SetActive(false);
  EXPECT_NE(squad_->ReturnMainMan(runner, true, 0.5f), later) << "a merged-away member is never found";
}

TEST_F(SquadTest, AMergePastTheEndOfTheListMakesNoMergeAndSaysSo) {
  Centre(8);
  squad_->_stickman2048.resize(3);  // up to the 8
  tf::SceneObject* centre = group_->Child(group_->ChildCount() - 1);
  tf::SceneObject* runner = Member(8, 0.5f);
  tf::LogCapture log;
  squad_->isMerging = true;
  squad_->MergeControl(runner, true, 0.5f);
  StepSeconds(0.5);
  EXPECT_FALSE(squad_->isMerging);
  EXPECT_TRUE(centre->ActiveSelf());
  EXPECT_TRUE(runner->ActiveSelf());
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find("_stickman2048"), std::string::npos) << log.Lines()[0];
}

TEST_F(SquadTest, AMergeThatEndsAfterTheRoadsEndMakesEveryActiveMemberFinish) {
  Centre(2);
  tf::SceneObject* away = Member(4, -0.5f);
  away->SetActive(false);
  Gc().endPath = true;
  tf::SceneObject* runner = Member(2, 0.5f);
  squad_->isMerging = true;
  squad_->MergeControl(runner, true, 0.5f);
  StepSeconds(0.45);
  ASSERT_EQ(Show(Members()), Show({{4, 0}}));
  tf::SceneObject* made = group_->Child(group_->ChildCount() - 1);
  EXPECT_EQ(made->GetComponent<tf::Animator>()->CurrentStateName(), "finish");
  EXPECT_NE(away->GetComponent<tf::Animator>()->CurrentStateName(), "finish");
}

TEST_F(SquadTest, TheWipeOutHidesActiveMembersOnlyAndStopsAMergeUnderWay) {
  Centre(2);
  tf::SceneObject* centre = group_->Child(group_->ChildCount() - 1);
  tf::SceneObject* runner = Member(2, 0.5f);
  tf::SceneObject* away = Member(16, -0.5f);
  away->SetActive(false);
  squad_->isMerging = true;
  squad_->MergeControl(runner, true, 0.5f);
  Step(3);
  squad_->MainMenKilled();
  EXPECT_FALSE(Gc().isStickmanExplode) << "the squad goes 0.1 s later";
  const std::size_t children = group_->ChildCount();
  StepSeconds(0.6);
  EXPECT_TRUE(Gc().isStickmanExplode);
  EXPECT_FALSE(Gc().isGaming);
  EXPECT_EQ(group_->ChildCount(), children) << "no stickman was made after the squad had gone";
  for (tf::SceneObject* m : {centre, runner}) {
    auto* unit = m->GetComponent<StickmanController>();
    EXPECT_FALSE(unit->isMove);
    EXPECT_FALSE(unit->_renderer->Enabled());
    EXPECT_FALSE(m->Child(0)->ActiveSelf());
  }
  auto* untouched = away->GetComponent<StickmanController>();
  EXPECT_TRUE(untouched->isMove);
  EXPECT_TRUE(away->Child(0)->ActiveSelf());
}

// ---- the unit ----

TEST_F(SquadTest, TheTurnIsANormalisedBlendAndAnUnsetAimLeavesTheRotationAlone) {
  const tf::Quat q = tf::QuatFromEuler({0, 30, 0});
  EXPECT_EQ(StickmanController::BlendToward(q, tf::Quat(0, 0, 0, 0), 0.07f), q);
  const tf::Quat target = tf::QuatFromEuler({0, 90, 0});
  const tf::Quat half = StickmanController::BlendToward(q, target, 0.5f);
  EXPECT_NEAR(tf::EulerFromQuat(half).y, 60, 0.5f);
  // The shorter way round: a negated target is the same rotation.
  const tf::Quat neg = StickmanController::BlendToward(q, -target, 0.5f);
  EXPECT_NEAR(std::fabs(glm::dot(half, neg)), 1, 1e-5f);

  // On the leader: 0.02 s × 3.5 of the way per frame, whatever the frame time.
  StickmanController* leader = group_->Child(0)->GetComponent<StickmanController>();
  const tf::Quat start = leader->GetTransform().Rotation();
  Step(3);
  EXPECT_EQ(leader->GetTransform().Rotation(), start);
  leader->lookRot = target;
  Step(1);
  const tf::Quat expect = StickmanController::BlendToward(start, target, 0.07f);
  EXPECT_NEAR(glm::dot(leader->GetTransform().Rotation(), expect), 1, 1e-5f);
}

TEST_F(SquadTest, ACaptiveJoinsItsSideCountingOnlyActiveMembersStrictlyOnIt) {
  Centre(2);
  tf::SceneObject* away = Member(32, 1.5f);
  away->SetActive(false);
  Member(4, 0.5f);
  Member(8, 1.0f);
  Member(64, -0.5f);
  StickmanController* right = Captive(2, 0.0f);  // world x exactly 0 joins on the right
  EXPECT_TRUE(right->rightSide);
  EXPECT_EQ(right->TargetMovePos(0.5f), tf::Vec3(1.5f, 0, 0));
  StickmanController* left = Captive(2, -1.6f);
  EXPECT_FALSE(left->rightSide);
  EXPECT_EQ(left->TargetMovePos(0.5f), tf::Vec3(-1.0f, 0, 0));
  ASSERT_NE(right->_collider.Get(), nullptr);
  EXPECT_FALSE(right->_collider->Enabled()) << "a captive cannot be touched";

  // The join run: one frame, then 0.8 s onto the slot; the arrival recolours, faces forward and stays
  // untouchable; after the road's end it also finishes.
  Gc().endPath = true;
  right->StickmanMoveToGroup();
  Step(2);
  EXPECT_EQ(right->Owner().Parent(), group_);
  EXPECT_EQ(right->_animator->CurrentStateName(), "joinRun");
  // The arrival frame: on the slot, facing the group's forward (it turns toward its aim from the next).
  for (int f = 0; f < 60 && right->GetTransform().LocalPosition() != tf::Vec3(1.5f, 0, 0); ++f) Step(1);
  EXPECT_EQ(right->GetTransform().LocalPosition(), tf::Vec3(1.5f, 0, 0));
  EXPECT_EQ(right->GetTransform().LocalRotation(), tf::Quat(1, 0, 0, 0));
  EXPECT_EQ(right->_renderer->material.Get(), right->_defaultStickmanTwoMat.Get());
  EXPECT_FALSE(right->_collider->Enabled());
  Step(2);
  EXPECT_EQ(right->_animator->CurrentStateName(), "finish");
}

TEST_F(SquadTest, TheSingleExplosionHidesTheStickmanAndEndsTheLevelAsALossOnce) {
  Gc().StartGame();
  Step(1);
  StickmanController* leader = group_->Child(0)->GetComponent<StickmanController>();
  leader->StickmanExplode();
  EXPECT_TRUE(Gc().isStickmanExplode);
  EXPECT_FALSE(Gc().isGaming);
  EXPECT_TRUE(Gc().LevelEnded());
  EXPECT_TRUE(Gc()._gameWinPanel->ActiveSelf());
  EXPECT_TRUE(leader->_renderer->Enabled()) << "the body goes 0.1 s later";
  StepSeconds(0.15);
  EXPECT_FALSE(leader->_renderer->Enabled());
  const int coins = Gc().coinAmountCollect;
  leader->StickmanExplode();
  EXPECT_EQ(Gc().coinAmountCollect, coins) << "the loss is not counted twice";
}

}  // namespace
}  // namespace twofold
