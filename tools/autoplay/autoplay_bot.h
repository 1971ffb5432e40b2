// The built-in player: it looks at the screen and plays with one finger at a person's pace. It
// starts the level, aims and fires at what shows, collects the reward on the end screen (the
// multiplied one when the offer is up) and buys the cheaper upgrade it can afford between levels.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/app/app_hooks.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "tools/autoplay/human_finger.h"
#include "tools/autoplay/screen_view.h"
#include "tools/autoplay/target_choice.h"

namespace tf {
class Button;
class Input;
class World;
}  // namespace tf

namespace twofold {

class GameController;

struct BotSettings {
  FingerPace pace;
  ChoiceRules choice;
  float reactionSeconds = 0.2f;  // the least time before acting on something new
  float reactionSpread = 0.12f;  // a person is sometimes slower: up to this much more
  float lookSeconds = 0.05f;     // how often the screen is looked over for targets
  float aimError = 5.8f;         // pixels: the spread (standard deviation, per axis) of a person's miss
  float aimErrorSeconds = 0.5f;  // how long one miss of the hand lasts before it is corrected anew
  bool aimsAtHead = true;        // false: at the middle of what shows
  bool leads = true;             // shoots a runner where it will be (from its pace over the reaction)
  float steadyPixels = 2;        // a crosshair this close is on target: the finger rests
  float settleSeconds = 0.05f;   // the finger closes the remaining distance with this time constant
  float restSeconds = 0.35f;     // nothing to shoot this long: the finger lifts
  float bulletSpeed = 55;        // how fast the player's shots fly, as a player learns by playing
  float doubleWaitSeconds = 3;   // on a win, how long the 2X offer is waited for while its ad loads

  // A player who has played a while: today's reactions and a steady hand.
  static BotSettings Skilled() { return {}; }
  // A first-time player: slower to react, a looser aim at the middle of what shows, no lead.
  static BotSettings Novice() {
    BotSettings s;
    s.reactionSeconds = 0.35f;
    s.reactionSpread = 0.25f;
    s.lookSeconds = 0.1f;
    s.aimError = 13.9f;
    s.aimsAtHead = false;
    s.leads = false;
    return s;
  }
  // "novice" or "skilled" (also the default, for an empty name).
  static BotSettings ForSkill(const std::string& name) { return name == "novice" ? Novice() : Skilled(); }
};

// Time before acting on the thing in view: restarts whenever the thing changes.
class Attention {
 public:
  Attention(tf::Random& random, float seconds, float spread) : random_(random), seconds_(seconds), spread_(spread) {}
  // True once `what` has been in view for the reaction time.
  bool Ready(std::uint64_t what, double now);
  void Clear() { what_ = 0; }

 private:
  tf::Random& random_;
  float seconds_, spread_;
  std::uint64_t what_ = 0;
  double readyAt_ = 0;
};

class AutoplayBot : public tf::InputDriver {
 public:
  AutoplayBot(tf::Input& input, std::uint64_t seed, BotSettings settings = {});
  void Drive(tf::Engine& engine, float dt) override;

  const HumanFinger& Finger() const { return finger_; }
  // What the bot has seen at its last look (tests check it holds only what shows).
  const View& LastView() const { return view_; }
  // Crosshair pixels per finger pixel, as learned from its own drags so far.
  float LearnedGain() const { return gain_; }

 private:
  void NewScene();
  bool HandleAd(tf::Engine& engine, double now);
  void BeforeStart(GameController& gc, double now);
  void EndScreen(GameController& gc, double now);
  void Play(tf::World& world, GameController& gc, double now, float dt);
  // Taps a usable button once it has had the player's attention.
  bool TapButton(const tf::Button& button, double now);
  // Where on screen to aim now: the target as last seen, carried on by its pace (and, for a player
  // who leads, to where a shot fired now meets it). False once that is off the screen.
  bool AimAt(const tf::World& world, double now, tf::Vec2& wanted) const;
  // The crosshair pixels a finger pixel moves, as learned from the bot's own drags.
  void LearnGain(const tf::Vec2& cross);

  BotSettings settings_;
  tf::Random random_;
  HumanFinger finger_;
  Attention attention_;
  ScreenView screen_;
  View view_;
  int sceneLoads_ = -1;
  tf::Ref<tf::Button> startButton_;
  bool triedDouble_ = false;
  // The upgrade last bought and the coins shown then: the same offer is not tapped twice.
  std::uint64_t boughtKey_ = 0;
  long boughtAtCoins_ = -1;
  bool doubleShown_ = false;
  double endShownAt_ = -1;
  // The thing being shot, where the aim falls off it, and when something was last worth shooting.
  Sighting target_;
  bool hasTarget_ = false;
  tf::Vec2 aimOffset_{0};
  double aimOffsetUntil_ = 0;
  // How the target moved over the last looks: a moving target is shot where it will be.
  MotionJudge motion_;
  double nextLookAt_ = 0, lastTargetAt_ = -1e9;
  // Drag gain: crosshair pixels per finger pixel, starting at one to one until the first drags.
  float gain_ = 1;
  tf::Vec2 lastStep_{0}, lastCross_{0};
  bool crossKnown_ = false;
};

}  // namespace twofold
