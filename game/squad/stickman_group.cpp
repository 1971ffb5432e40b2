// The merge of equal neighbours in the squad's row, and the squad wipe-out.
#include "game/squad/stickman_group.h"

#include <cmath>
#include <string>

#include "game/flow/game_controller.h"
#include "game/squad/stickman_controller.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/services/haptics.h"
#include "platform/tween/tween_module.h"
#include "platform/tween/tween_system.h"

namespace twofold {

namespace {
// How far off its slot a member may stand and still be found there: members stand on whole slots,
// a runner still on its way does not.
constexpr float kOnSlot = 1e-3f;

// Gives null both for a null object and for one without the component, so callers can pass a
// lookup or clone result straight in and test once.
StickmanController* Unit(const tf::SceneObject* o) { return o ? o->GetComponent<StickmanController>() : nullptr; }
}  // namespace

void StickmanGroup::Declare(tf::TypeBuilder<StickmanGroup>& t) {
  t.Field("_stickman2048", &StickmanGroup::_stickman2048);
  t.Field("isMerging", &StickmanGroup::isMerging);
  t.Field("_gameController", &StickmanGroup::_gameController);
  t.Method("MainMenKilled", &StickmanGroup::MainMenKilled);
}

void StickmanGroup::OnFirstFrame() {
  if (tf::SceneObject* gc = GetWorld().FindWithTag("GameController")) _gameController = gc->GetComponent<GameController>();
}

// The division gives slot widths and lround picks the nearest whole one, halves going away from
// zero: with a width of 0.5, x = -1.0 gives -2 and x = 0.7 gives 1. The width must not be zero.
int StickmanGroup::SlotOf(float x, float movementMultiplier) {
  return static_cast<int>(std::lround(x / movementMultiplier));
}

// The local flag covers the 0.1 seconds between MainMenKilled and the moment WipeOut raises the
// controller's flag. Without a controller the local flag alone decides.
bool StickmanGroup::SquadGone() const {
  const GameController* gc = _gameController.Get();
  return wipeOutBegun_ || (gc && gc->isStickmanExplode);
}

// Walks the runner inward until it meets a neighbour or the centre. On the right with width 0.5, a
// runner at 1.5 is on slot 3; if slot 2 is empty it moves to 1.0 and the test repeats from there.
// An equal neighbour starts a merge, an unequal one ends the walk.
void StickmanGroup::MergeControl(tf::SceneObject* runningMan, bool rightSide, float m) {
  const int inward = rightSide ? -1 : 1;
  StickmanController* runner = Unit(runningMan);
  while (runner) {
    tf::Transform& tr = runningMan->transform;
    const int slot = SlotOf(tr.LocalPosition().x, m);
    // The centre ends the test, and a runner never crosses to the other side.
    if (slot * inward >= 0) break;
    tf::SceneObject* mainMan = ReturnMainMan(runningMan, rightSide, m);
    if (!mainMan) {
      // The inner slot is empty: one whole slot inward at once.
      tf::Vec3 p = tr.LocalPosition();
      // Computed from the rounded slot, not from the old x, so a small offset is dropped instead
      // of carried inward.
      p.x = static_cast<float>(slot + inward) * m;
      tr.SetLocalPosition(p);
      isMerging = false;
      continue;
    }
    StickmanController* inner = Unit(mainMan);
    if (!inner || inner->_headNumber != runner->_headNumber) break;
    // The template is looked up before anything moves, so a pair with no entry to merge into stays
    // in the row as it is.
    if (SquadGone() || !MergeTemplate(runner->_headNumber)) break;
    isMerging = true;
    StartRoutine(MergeStickman(mainMan, runningMan, runner->_headNumber, rightSide, m));
    if (tf::Haptics* h = GetWorld().GetServices().haptics) h->Impact(tf::HapticStrength::Heavy);
    // Leaves isMerging true; from here MergeStickman clears it on each of its ways out.
    return;
  }
  isMerging = false;
}

tf::SceneObject* StickmanGroup::ReturnMainMan(const tf::SceneObject* runningMan, bool rightSide, float m) const {
  const float target = static_cast<float>(SlotOf(runningMan->transform.LocalPosition().x, m) + (rightSide ? -1 : 1)) * m;
  const tf::SceneObject& group = Owner();
  tf::SceneObject* found = nullptr;
  for (std::size_t i = 0; i < group.ChildCount(); ++i) {
    tf::SceneObject* child = group.Child(i);
    if (child == runningMan || !child->ActiveSelf()) continue;
    // Compares the real position, not its rounded slot: a member at 0.7 would round to the slot at
    // 0.5 but is 0.2 off it, so it is not taken as a neighbour.
    if (std::fabs(child->transform.LocalPosition().x - target) < kOnSlot) found = child;  // the later child wins
  }
  return found;
}

// The members are held as Refs because either can go, or the squad can be wiped out, during the
// waits; both are tested again after each timed wait.
tf::Routine StickmanGroup::MergeStickman(tf::Ref<tf::SceneObject> mainMan, tf::Ref<tf::SceneObject> runningMan,
                                         int headNumber, bool rightSide, float m) {
  co_await tf::WaitSeconds(0.1);
  if (SquadGone() || !mainMan || !runningMan) {
    isMerging = false;
    co_return;
  }
  tf::Tweens(GetWorld())
      .MoveLocalX(*runningMan, mainMan->transform.LocalPosition().x, 0.2f)
      .SetEase(tf::Ease::Linear);
  // Matches the length of the slide above, so the runner has reached its neighbour when the pair
  // is hidden.
  co_await tf::WaitSeconds(0.2);
  if (SquadGone() || !mainMan || !runningMan) {
    isMerging = false;
    co_return;
  }
  // Copied now because the clone is placed after another wait, when mainMan is no longer tested.
  const tf::Vec3 slot = mainMan->transform.LocalPosition();
  // ReturnMainMan skips inactive children, so hiding the pair keeps the chained test from finding
  // them in the row.
  mainMan->SetActive(false);
  runningMan->SetActive(false);
  co_await tf::WaitEndOfFrame();
  tf::SceneObject* source = SquadGone() ? nullptr : MergeTemplate(headNumber);
  if (!source) {
    isMerging = false;
    co_return;
  }
  // The clone starts with what is written into the template just before it is made.
  if (StickmanController* t = Unit(source)) t->_inStickmanGroup = true;
  source->transform.SetLocalPosition(slot);
  tf::SceneObject* clone = GetWorld().Clone(*source, &Owner());
  if (StickmanController* made = Unit(clone)) made->StartTargetLookEnemy(true);
  // Must come before MergeControl, which sets the flag again if the clone merges in turn: two 2s
  // make a 4, which may stand next to another 4.
  isMerging = false;
  MergeControl(clone, rightSide, m);
  if (const GameController* gc = _gameController.Get(); gc && gc->endPath) {
    const tf::SceneObject& group = Owner();
    for (std::size_t i = 0; i < group.ChildCount(); ++i) {
      tf::SceneObject* child = group.Child(i);
      if (!child->ActiveSelf()) continue;
      if (auto* animator = child->GetComponent<tf::Animator>()) animator->SetTrigger("finishPath");
    }
  }
}

int StickmanGroup::WhichPowerOfTwo(int number) {
  // Zero halves to zero and would never reach 1, so the loop below needs this guard.
  if (number < 1) {
    tf::LogError("squad", "StickmanGroup: number " + std::to_string(number) + " is below 1; no merge");
    return -1;
  }
  int count = 0;
  // Counts halvings down to 1: 8 goes 4, 2, 1 and gives 3; 6 goes 3, 1 and gives 2.
  while (number != 1) {
    number /= 2;
    ++count;
  }
  return count;
}

tf::SceneObject* StickmanGroup::MergeTemplate(int headNumber) const {
  const int k = WhichPowerOfTwo(headNumber);
  if (k < 0) return nullptr;
  tf::SceneObject* t = static_cast<std::size_t>(k) < _stickman2048.size() ? _stickman2048[static_cast<std::size_t>(k)].Get()
                                                                          : nullptr;
  if (!t)
    tf::LogError("squad", Owner().Path() + ", StickmanGroup._stickman2048: no entry " + std::to_string(k) +
                              " for two stickmen numbered " + std::to_string(headNumber) + "; no merge");
  return t;
}

void StickmanGroup::MainMenKilled() {
  // Several enemies can touch the squad before it is gone: one wipe-out hides it.
  if (wipeOutBegun_) return;
  // Set before the routine starts, so SquadGone already stops merges during its opening delay.
  wipeOutBegun_ = true;
  StartRoutine(WipeOut());
}

tf::Routine StickmanGroup::WipeOut() {
  co_await tf::WaitSeconds(0.1);
  if (GameController* gc = _gameController.Get()) {
    gc->isStickmanExplode = true;
    gc->isGaming = false;
  }
  tf::Tweens(GetWorld()).Kill("stickmanPath");
  const tf::SceneObject& group = Owner();
  for (std::size_t i = 0; i < group.ChildCount(); ++i) {
    tf::SceneObject* child = group.Child(i);
    // Pairs hidden by earlier merges are still children of the group; they must not explode again.
    if (!child->ActiveSelf()) continue;
    if (StickmanController* unit = Unit(child)) unit->ExplodeKilledFromGroup();
  }
}

}  // namespace twofold
