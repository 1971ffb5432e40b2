// Rules on the interface objects the controller reaches by child index: end screen, level bar, part track.
#include "game/flow/game_controller.h"
#include "game/flow/main_scene_indexes.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "tools/content_check/rules.h"

namespace twofold::check {

using namespace twofold::indexes;

void CheckWinPanel(RuleContext& c) {
  const GameController* controller = c.Single<GameController>();
  const tf::SceneObject* panel = controller ? controller->_gameWinPanel.Get() : nullptr;
  if (!panel) return;  // a required reference: the loader reports it
  for (std::size_t index : kWinPanelChildren)
    if (!panel->Child(index))
      c.Fail(panel, "the end screen has " + std::to_string(panel->ChildCount()) + " children; child " +
                        std::to_string(index) + " is missing");
  // The loss screen tints this image.
  if (!panel->GetComponent<tf::Image>()) c.Fail(panel, "the end screen carries no Image");
}

void CheckSliderLevel(RuleContext& c) {
  const GameController* controller = c.Single<GameController>();
  const tf::Slider* slider = controller ? controller->_sliderLevel.Get() : nullptr;
  if (!slider) return;  // a required reference: the loader reports it
  const tf::SceneObject& bar = slider->Owner();
  const tf::SceneObject* label = bar.Child(kLevelNumber);
  if (!label)
    c.Fail(&bar, "the level bar has " + std::to_string(bar.ChildCount()) + " children; child 3 (the level number) is missing");
  else if (!label->GetComponentInChildren<tf::Text>(true))
    c.Fail(label, "no Text on or beneath the level bar's child 3 for the level number");
}

void CheckAllParts(RuleContext& c) {
  const GameController* controller = c.Single<GameController>();
  if (!controller) return;
  const tf::SceneObject* parts = controller->_allParts.Get();
  if (!parts) {
    c.Fail(&controller->Owner(), "GameController._allParts is not set");
    return;
  }
  // A loss shows the red line on the image of child 0 of the track's parent.
  const tf::SceneObject* parent = parts->Parent();
  const tf::SceneObject* line = parent ? parent->Child(kRedLine) : nullptr;
  if (!parent)
    c.Fail(parts, "the gun-part track has no parent, whose child 0 shows the red line");
  else if (!line->GetComponent<tf::Image>())
    c.Fail(line, "child 0 of the gun-part track's parent carries no Image for the red line");
}

}  // namespace twofold::check
