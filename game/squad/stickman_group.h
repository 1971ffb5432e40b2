// The squad group: merges equal neighbours of the row into the doubled number, chaining toward the
// centre, and blows the whole squad up when an enemy reaches it.
#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_io.h"

namespace twofold {

class GameController;

class StickmanGroup : public tf::Component {
  TF_COMPONENT(StickmanGroup, tf::Component)
 public:
  // Entry k is the stickman numbered 2^(k+1): two stickmen numbered 2^k merge into entry k.
  std::vector<tf::TemplateRef> _stickman2048;
  bool isMerging = false;
  tf::Ref<GameController> _gameController;

  static void Declare(tf::TypeBuilder<StickmanGroup>& t);

  void OnFirstFrame() override;

  // The merge test for a stickman that has settled on its slot.
  void MergeControl(tf::SceneObject* runningMan, bool rightSide, float movementMultiplier);
  // The active member one slot closer to the centre than `runningMan` (the later child on a tie).
  tf::SceneObject* ReturnMainMan(const tf::SceneObject* runningMan, bool rightSide, float movementMultiplier) const;
  tf::Routine MergeStickman(tf::Ref<tf::SceneObject> mainMan, tf::Ref<tf::SceneObject> runningMan, int headNumber,
                            bool rightSide, float movementMultiplier);
  // The exponent of a power of two (floor of log2 for other numbers); -1, with one log line, below 1.
  static int WhichPowerOfTwo(int number);
  void MainMenKilled();

  // The whole slot a local x stands on: slot widths from the centre, rounded.
  static int SlotOf(float x, float movementMultiplier);
  // True once the squad has been blown up or its wipe-out has begun: no merge goes on after it.
  bool SquadGone() const;

 private:
  tf::Routine WipeOut();
  // The merge template for two stickmen numbered `headNumber`, or null with a content error.
  tf::SceneObject* MergeTemplate(int headNumber) const;
  bool wipeOutBegun_ = false;
};

}  // namespace twofold
