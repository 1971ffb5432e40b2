// Keeps the record of each level play for the per-play summary: level, layout, outcome, seconds
// played (start press to level end), coins earned, enemies killed, the largest number in the squad,
// and for a lost play what ended it.
#pragma once
#include "platform/app/app_hooks.h"

namespace tf {
class World;
}

namespace twofold {

class PlayRecorder : public tf::PlayObserver {
 public:
  void SceneStarted(tf::Engine& engine) override;
  bool AfterFrame(tf::Engine& engine, tf::Json& ended) override;
  bool Unfinished(tf::Engine& engine, tf::Json& play) override;

 private:
  struct Play {
    bool inMainScene = false;
    int level = 0, layout = 0;
    const char* outcome = "none";
    const char* lostTo = "";  // a lost play: what ended it
    double startedAt = -1, endedAt = -1;
    int coinsEarned = 0, lastCoins = 0;
    int enemiesAtStart = -1, enemiesKilled = 0;
    int largest = 0;
    long framesWatched = 0;  // frames of this play seen after the one that loaded it
    bool over = false;       // its line was handed out
  };
  void Begin(tf::Engine& engine);
  void Watch(tf::Engine& engine);
  tf::Json Line(double now) const;

  Play play_;
};

}  // namespace twofold
