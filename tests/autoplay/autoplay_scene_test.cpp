// The bot on the real main scene: repeatable for a seed, a person's pace in the touches the input
// module receives, and only what shows on screen is ever chosen.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/flow/game_controller.h"
#include "platform/app/engine.h"
#include "platform/camera/camera.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "tests/autoplay/bot_run.h"

namespace twofold {
namespace {

TEST(Autoplay, TheSameSeedPlaysTheSameLevelPlays) {
  std::vector<tf::Json> runs[2];
  for (auto& plays : runs) {
    test::BotRun run;
    run.seed = 5;
    run.levels = 2;
    ASSERT_EQ(run.Run(), 0);
    plays = run.plays;
  }
  ASSERT_EQ(runs[0].size(), 2u) << "two level plays end within the time";
  EXPECT_EQ(runs[0], runs[1]);
  // A win moves on to the next level, a loss replays it; up to twenty the level picks its layout.
  int level = 1;
  for (const tf::Json& play : runs[0]) {
    EXPECT_EQ(play["level"], level) << play.dump();
    EXPECT_EQ(play["layout"], level) << play.dump();
    if (play["outcome"] == "won") ++level;
    EXPECT_NE(play["outcome"], "none") << play.dump();
    EXPECT_EQ(play.contains("lostTo"), play["outcome"] == "lost") << play.dump();
    EXPECT_GT(play["seconds"].get<double>(), 5) << play.dump();
    EXPECT_GT(play["enemiesKilled"].get<int>(), 0) << play.dump();
    EXPECT_GE(play["largestNumber"].get<int>(), 2) << play.dump();
    EXPECT_GT(play["coinsEarned"].get<int>(), 0) << play.dump();
  }
}

TEST(Autoplay, ARunStoppedDuringAPlaySummarisesThatPlaySoFar) {
  test::BotRun run;
  run.levels = 5;
  run.seconds = 20;  // a level lasts longer
  run.summary = true;
  ::testing::internal::CaptureStdout();
  ASSERT_EQ(run.Run(), 0);
  ::testing::internal::GetCapturedStdout();
  EXPECT_TRUE(run.plays.empty());
  ASSERT_EQ(run.unfinished.size(), 1u);
  const tf::Json& play = run.unfinished.front();
  EXPECT_EQ(play["level"], 1) << play.dump();
  EXPECT_EQ(play["outcome"], "none") << play.dump();
  EXPECT_GT(play["seconds"].get<double>(), 10) << play.dump();
  EXPECT_LT(play["seconds"].get<double>(), 20) << play.dump();
}

// Every touch the input module receives, frame by frame, against what the screen showed.
struct TouchLog {
  struct Down {
    double at;
    tf::Vec2 where;
    bool inGame;
  };
  struct Shown {
    tf::Ref<tf::Button> button;
    double since;  // when it first showed usable
    tf::UiRect rect;
  };
  std::vector<Down> downs;
  std::vector<Shown> buttons;
  double fastest = 0;  // pixels per second of any drag
  long moves = 0;
  double startedAt = -1;  // the first frame in game

  void NoteButtons(tf::SceneObject* panel, double now) {
    if (!panel || !panel->ActiveInHierarchy()) return;
    panel->ForEachInTree(false, [&](const tf::SceneObject& o) {
      auto* b = o.GetComponent<tf::Button>();
      const auto* rect = o.GetComponent<tf::RectTransform>();
      if (!b || !rect || !b->Usable()) return;
      for (const Shown& s : buttons)
        if (s.button.Get() == b) return;
      buttons.push_back({b, now, rect->ScreenRect()});
    });
  }
  // The usable button a tap landed on, or null.
  const Shown* Under(const Down& d) const {
    for (const Shown& s : buttons)
      if (s.since <= d.at && d.where.x >= s.rect.min.x && d.where.x <= s.rect.max.x && d.where.y >= s.rect.min.y &&
          d.where.y <= s.rect.max.y)
        return &s;
    return nullptr;
  }
};

// A winner waits for the 2X offer and takes it; an ad closed early pays nothing, and the bot then
// takes the base collect instead of trying again, so the next level comes.
TEST(Autoplay, AWinTakesTheMultipliedCollectOrTheBaseOneWhenTheAdIsClosedEarly) {
  std::vector<tf::Json> plays[2];
  for (int k = 0; k < 2; ++k) {
    test::BotRun run;
    run.seed = 3;
    run.levels = 2;
    if (k == 1) run.ads.close = 0.5f;
    ASSERT_EQ(run.Run(), 0);
    plays[k] = run.plays;
    ASSERT_EQ(plays[k].size(), 2u) << "the end screen was left for the next level (ads closed at " << (k ? "0.5 s)" : "the end)");
    ASSERT_EQ(plays[k][0]["outcome"], "won") << plays[k][0].dump();
  }
  // The same play up to the end screen; only the collect differs.
  EXPECT_EQ(plays[0][0]["seconds"], plays[1][0]["seconds"]);
  EXPECT_EQ(plays[0][0]["enemiesKilled"], plays[1][0]["enemiesKilled"]);
  const int multiplied = plays[0][0]["coinsEarned"], base = plays[1][0]["coinsEarned"];
  EXPECT_GE(multiplied, 2 * base) << "the watched ad multiplies the reward";
  EXPECT_GT(base, 0);
}

// What the bot knows of the drag gain it learns from its own drags: after a level it is near the
// gain the game applies, which it never reads.
TEST(Autoplay, TheDragGainIsLearnedFromItsOwnDrags) {
  test::BotRun run;
  run.seed = 3;
  run.seconds = 30;
  float gameGain = 0, learned = -1;
  run.afterFrame = [&](tf::AppLoop&) {
    if (GameController::instance) gameGain = GameController::instance->speedTouchMove;
    if (run.bot) learned = run.bot->LearnedGain();  // the bot goes with the run's loop
  };
  ASSERT_EQ(run.Run(), 0);
  ASSERT_GT(learned, 0);
  ASSERT_GT(gameGain, 0);
  ASSERT_GT(std::abs(gameGain - 1), 0.2f) << "the test needs a gain a one-to-one start does not already match";
  EXPECT_NEAR(learned, gameGain, 0.1f * gameGain);
}

// A lost play says what ended it and when: a novice on a late level, with first-run upgrades.
TEST(Autoplay, ALostPlaySaysWhatEndedIt) {
  test::BotRun run;
  run.seed = 1;
  run.level = 12;
  run.skill = "novice";
  run.levels = 1;
  ASSERT_EQ(run.Run(), 0);
  ASSERT_EQ(run.plays.size(), 1u);
  const tf::Json& play = run.plays[0];
  EXPECT_EQ(play["level"], 12) << play.dump();
  ASSERT_EQ(play["outcome"], "lost") << play.dump();
  EXPECT_EQ(play["lostTo"], "enemy reached the squad") << play.dump();
  EXPECT_GT(play["seconds"].get<double>(), 10) << play.dump();
  EXPECT_LT(play["enemiesKilled"].get<int>(), 102) << play.dump();
}

TEST(Autoplay, TouchesComeAtAPersonsPace) {
  test::BotRun run;
  run.seed = 3;
  run.levels = 2;
  TouchLog log;
  double previousTime = 0;
  std::vector<double> tapReactions;
  run.afterFrame = [&](tf::AppLoop& loop) {
    tf::Engine& e = loop.GetEngine();
    const double now = e.GetWorld().GetTime().time;
    const double dt = now - previousTime;
    previousTime = now;
    const tf::Input& input = e.GetInput();
    GameController* gc = GameController::instance;
    if (gc && gc->isGaming && log.startedAt < 0) log.startedAt = now;
    for (int i = 0; i < input.TouchCount(); ++i) {
      const tf::Touch& t = input.GetTouch(i);
      if (t.phase == tf::TouchPhase::Began) {
        log.downs.push_back({now - dt, t.position, gc && gc->isGaming});
        if (const TouchLog::Shown* s = log.downs.back().inGame ? nullptr : log.Under(log.downs.back()))
          tapReactions.push_back(log.downs.back().at - s->since);
      }
      if (t.phase == tf::TouchPhase::Moved) {
        ++log.moves;
        log.fastest = std::max(log.fastest, static_cast<double>(glm::length(t.deltaPosition)) / dt);
      }
    }
    if (gc) {
      log.NoteButtons(gc->_beforeStartPanel.Get(), now);
      log.NoteButtons(gc->_gameWinPanel.Get(), now);
    }
  };
  ASSERT_EQ(run.Run(), 0);
  ASSERT_EQ(run.plays.size(), 2u);

  // A screen width in about 0.3 s, never faster.
  EXPECT_GT(log.moves, 200) << "the bot aims by dragging";
  EXPECT_LE(log.fastest, 1080 / 0.3 * 1.01);
  // The first touch of a level comes at least a reaction after the level starts.
  ASSERT_GE(log.startedAt, 0);
  for (const TouchLog::Down& d : log.downs)
    if (d.inGame) {
      EXPECT_GE(d.at - log.startedAt, 0.2 - 1e-6);
      break;
    }
  // Between two touches the hand has time to lift and travel.
  ASSERT_GE(log.downs.size(), 4u);
  for (std::size_t i = 1; i < log.downs.size(); ++i)
    EXPECT_GE(log.downs[i].at - log.downs[i - 1].at, 0.1 - 1e-6) << "touch " << i;
  // Start, collect and start again at least; each a reaction after its button showed.
  EXPECT_GE(tapReactions.size(), 3u);
  for (double r : tapReactions) EXPECT_GE(r, 0.2 - 1e-6);
}

// A novice's first touch of a level comes later than a skilled player's least reaction; it still
// plays through at a person's pace.
TEST(Autoplay, ANoviceReactsLater) {
  for (const char* skill : {"skilled", "novice"}) {
    test::BotRun run;
    run.seed = 7;
    run.seconds = 12;
    run.skill = skill;
    double startedAt = -1, firstTouch = -1;
    run.afterFrame = [&](tf::AppLoop& loop) {
      tf::Engine& e = loop.GetEngine();
      const double now = e.GetWorld().GetTime().time;
      GameController* gc = GameController::instance;
      if (!gc || !gc->isGaming) return;
      if (startedAt < 0) startedAt = now;
      for (int i = 0; i < e.GetInput().TouchCount(); ++i)
        if (e.GetInput().GetTouch(i).phase == tf::TouchPhase::Began && firstTouch < 0) firstTouch = now;
    };
    ASSERT_EQ(run.Run(), 0);
    ASSERT_GE(firstTouch, 0) << skill << " touched the level";
    const BotSettings s = BotSettings::ForSkill(skill);
    EXPECT_GE(firstTouch - startedAt, s.reactionSeconds - 1e-6) << skill;
    if (std::string(skill) == "novice") {
      EXPECT_GE(firstTouch - startedAt, 0.35 - 1e-6);
    }
  }
}

TEST(Autoplay, OnlyWhatShowsOnScreenIsSeenOrChosen) {
  test::BotRun run;
  run.seed = 2;
  run.seconds = 16;
  int looked = 0;
  bool movedAway = false;
  run.afterFrame = [&](tf::AppLoop& loop) {
    tf::Engine& e = loop.GetEngine();
    GameController* gc = GameController::instance;
    const tf::Camera* camera = tf::Camera::Main(e.GetWorld());
    if (!gc || !gc->isGaming || !run.bot || !camera) return;
    const tf::Vec2 screen = camera->ScreenSize();
    for (const Sighting& s : run.bot->LastView().sightings) {
      const tf::Vec3 p = camera->WorldToScreen(s.world);
      ASSERT_GT(p.z, 0) << "behind the camera";
      ASSERT_TRUE(p.x >= 0 && p.y >= 0 && p.x <= screen.x && p.y <= screen.y) << p.x << "," << p.y;
      ASSERT_TRUE(s.object.Get() && s.object->ActiveInHierarchy());
      ++looked;
    }
    // Something seen, carried off the screen's side, is no longer seen nor chosen.
    if (!movedAway && looked > 50 && !run.bot->LastView().sightings.empty()) {
      ScreenView view;
      View before, after;
      view.Look(e.GetWorld(), *gc, before);
      ASSERT_FALSE(before.sightings.empty());
      tf::SceneObject* o = before.sightings.front().object.Get();
      const tf::Vec3 was = o->transform.Position();
      o->transform.SetPosition(was + tf::Vec3(60, 0, 0));
      view.Look(e.GetWorld(), *gc, after);
      for (const Sighting& s : after.sightings) EXPECT_FALSE(s.object == before.sightings.front().object);
      const int pick = ChooseTarget(after, before.sightings.front().object);
      if (pick >= 0) {
        EXPECT_FALSE(after.sightings[static_cast<std::size_t>(pick)].object == before.sightings.front().object);
      }
      // Behind the camera neither.
      o->transform.SetPosition(camera->Owner().transform.Position() - camera->Owner().transform.Forward() * 5.0f);
      view.Look(e.GetWorld(), *gc, after);
      for (const Sighting& s : after.sightings) EXPECT_FALSE(s.object == before.sightings.front().object);
      o->transform.SetPosition(was);
      view.Look(e.GetWorld(), *gc, after);
      bool back = false;
      for (const Sighting& s : after.sightings) back = back || s.object == before.sightings.front().object;
      EXPECT_TRUE(back) << "back in view, it is seen again";
      movedAway = true;
    }
  };
  ASSERT_EQ(run.Run(), 0);
  EXPECT_GT(looked, 50) << "the bot saw things to shoot";
  EXPECT_TRUE(movedAway);
}

}  // namespace
}  // namespace twofold
