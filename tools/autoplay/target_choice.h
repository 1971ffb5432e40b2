// Which of the things on screen to shoot: the most dangerous enemy first, otherwise the nearest
// block with a captive, a barrel when enemies are close to it, a chest when nothing else shows.
#pragma once
#include <vector>

#include "tools/autoplay/screen_view.h"

namespace twofold {

struct ChoiceRules {
  float dangerDistance = 20;  // an enemy this near the squad comes before anything else
  float barrelReach = 3;      // enemies this near a barrel or grinder are caught when it opens
  int barrelCrowd = 2;        // a barrel comes before the enemies once this many are near it
  float switchMargin = 2;     // another of the same kind must be this much nearer to switch to it
};

// The index in `view.sightings` of the thing to shoot, or -1 for none. `current` is the thing
// being shot now: it is kept while it shows and nothing more urgent does.
int ChooseTarget(const View& view, const tf::Ref<tf::SceneObject>& current, const ChoiceRules& rules = {});

}  // namespace twofold
