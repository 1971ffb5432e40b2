// The bot's screens: an ad, the start screen with its upgrades, the level itself, the end screen.
//
// Sections: attention · taps · the start screen · the end screen · playing · hooks
#include "tools/autoplay/autoplay_bot.h"

#include <cmath>

#include "game/flow/game_controller.h"
#include "platform/app/engine.h"
#include "platform/camera/camera.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/services/ad_overlay.h"
#include "platform/services/simulated_ad_network.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/number_format.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace twofold {
namespace {

constexpr float kCrosshairMargin = 10;  // the game rejects a crosshair move closer to an edge
constexpr float kAimInset = 16;         // so the bot keeps its wanted point a little further in
constexpr float kFingerInset = 40;      // a finger this near an edge lifts and grips again

std::uint64_t KeyOf(const tf::Object& o) {
  return (static_cast<std::uint64_t>(o.HandleIndex()) << 32) | o.HandleGeneration();
}

// The number a text shows, read as a player reads it ("12.3K" is 12300), or -1 when it shows none.
long NumberShown(const tf::Text* t) { return t ? static_cast<long>(tf::ParseShownNumber(t->GetText())) : -1; }

tf::Vec2 CentreOf(const tf::Button& b) {
  if (const auto* rect = b.Owner().GetComponent<tf::RectTransform>()) return rect->ScreenRect().Center();
  return tf::Vec2(b.Owner().transform.Position());
}

bool Shows(const tf::Button* b) { return b && b->Owner().ActiveInHierarchy() && b->Usable(); }

// The start button: the one on the start screen whose press starts the game.
tf::Button* FindStartButton(tf::SceneObject& panel) {
  tf::Button* found = nullptr;
  panel.ForEachInTree(false, [&](const tf::SceneObject& o) {
    if (found) return;
    if (auto* b = o.GetComponent<tf::Button>())
      for (const tf::SceneEvent& e : b->onClick)
        if (e.method && e.method->name == "StartGame") found = b;
  });
  return found;
}

}  // namespace

// ---- attention ----------------------------------------------------------------------------------

bool Attention::Ready(std::uint64_t what, double now) {
  if (what != what_) {
    what_ = what;
    readyAt_ = now + seconds_ + random_.Range(0.0f, spread_);
  }
  return now >= readyAt_;
}

AutoplayBot::AutoplayBot(tf::Input& input, std::uint64_t seed, BotSettings settings)
    : settings_(settings),
      random_(seed * 0x2545f4914f6cdd1dull + 0x5851f42d4c957f2dull),
      finger_(input, settings.pace),
      attention_(random_, settings.reactionSeconds, settings.reactionSpread),
      motion_(settings.reactionSeconds) {
  view_.sightings.reserve(128);
}

void AutoplayBot::NewScene() {
  screen_.Reset();
  attention_.Clear();
  startButton_ = nullptr;
  triedDouble_ = false;
  doubleShown_ = false;
  endShownAt_ = -1;
  boughtKey_ = 0;
  boughtAtCoins_ = -1;
  hasTarget_ = false;
  nextLookAt_ = 0;
  crossKnown_ = false;
}

// ---- taps ---------------------------------------------------------------------------------------

bool AutoplayBot::TapButton(const tf::Button& button, double now) {
  const std::uint64_t key = KeyOf(button.Owner());
  if (!attention_.Ready(key, now)) return false;
  const tf::Vec2 at = CentreOf(button);
  if (!finger_.Tap(at, now)) return false;
  attention_.Clear();  // the screen answers the tap: look again before the next one
  return true;
}

bool AutoplayBot::HandleAd(tf::Engine& engine, double now) {
  const tf::SimulatedAdNetwork& ads = engine.Ads();
  if (!ads.Showing()) return false;
  finger_.Lift(now);
  // Watched to its end, the ad is closed with its close control (without a screen the viewer
  // closes it by itself).
  if (ads.SecondsLeft() > 0 || !ads.CanClose()) return true;
  for (tf::SceneObject* root : engine.GetWorld().Roots()) {
    const auto* canvas = root->GetComponent<tf::Canvas>();
    if (!canvas || canvas->sortOrder != tf::AdOverlay::kSortOrder || !root->ActiveInHierarchy()) continue;
    if (const auto* close = root->GetComponentInChildren<tf::Button>(); Shows(close)) TapButton(*close, now);
  }
  return true;
}

// ---- the start screen ---------------------------------------------------------------------------

void AutoplayBot::BeforeStart(GameController& gc, double now) {
  if (finger_.Tapping()) return;
  finger_.Lift(now);
  // The cheaper upgrade that the coins on screen pay for, each bought once per look.
  const long coins = gc._totalCoinAmount.empty() ? -1 : NumberShown(gc._totalCoinAmount[0].Get());
  const tf::Button* buy = nullptr;
  long price = 0;
  const std::pair<const tf::Button*, const tf::Text*> offers[] = {
      {gc.fireRateBtn.Get(), gc.fireRateGoldAmount.Get()}, {gc.damageBtn.Get(), gc.damageGoldAmount.Get()}};
  for (const auto& [button, priceText] : offers) {
    const long p = NumberShown(priceText);
    if (!Shows(button) || p < 0 || p > coins) continue;
    if (!buy || p < price) {
      buy = button;
      price = p;
    }
  }
  if (buy && !(KeyOf(buy->Owner()) == boughtKey_ && coins == boughtAtCoins_)) {
    if (TapButton(*buy, now)) {
      boughtKey_ = KeyOf(buy->Owner());
      boughtAtCoins_ = coins;
    }
    return;
  }
  if (!startButton_.IsSet())
    if (tf::SceneObject* panel = gc._beforeStartPanel.Get()) startButton_ = FindStartButton(*panel);
  if (const tf::Button* start = startButton_.Get(); Shows(start)) TapButton(*start, now);
}

// ---- the end screen -----------------------------------------------------------------------------

void AutoplayBot::EndScreen(GameController& gc, double now) {
  if (finger_.Tapping()) return;
  finger_.Lift(now);
  if (endShownAt_ < 0) endShownAt_ = now;
  // A winner takes the multiplied collect when its ad is ready, waiting a moment while it loads;
  // once it was tried (an ad closed early pays nothing), or it never comes, the base collect.
  const tf::Button* twice = gc.doubleCollectCoinBtn.Get();
  const tf::Button* once = gc.coinDefaultBtn.Get();
  const bool offered = twice && twice->Owner().ActiveInHierarchy();
  if (Shows(twice) && !triedDouble_) {
    doubleShown_ = true;
    if (TapButton(*twice, now)) triedDouble_ = true;
    return;
  }
  if (offered && !triedDouble_ && !doubleShown_ && now - endShownAt_ < settings_.doubleWaitSeconds) return;
  if (Shows(once)) TapButton(*once, now);
}

// ---- playing ------------------------------------------------------------------------------------

namespace {

// A person's miss: most fall near the point wanted, a few far off. A sum of three uniform draws in
// [-1, 1] has a standard deviation of 1, so `spread` is the miss's standard deviation per axis.
tf::Vec2 HandError(tf::Random& random, float spread) {
  auto one = [&] { return (random.Range(-1.0f, 1.0f) + random.Range(-1.0f, 1.0f) + random.Range(-1.0f, 1.0f)) * spread; };
  const float x = one();
  return {x, one()};
}

}  // namespace

void AutoplayBot::LearnGain(const tf::Vec2& cross) {
  // What the last drag did to the crosshair; a crosshair held at an edge teaches nothing.
  if (crossKnown_ && glm::length(lastStep_) > 2) {
    const tf::Vec2 moved = cross - lastCross_;
    if (glm::length(moved) > 0.5f) {
      const float seen = glm::dot(moved, lastStep_) / glm::dot(lastStep_, lastStep_);
      if (seen > 0.05f && seen < 20) gain_ += (seen - gain_) * 0.3f;
    }
  }
  lastCross_ = cross;
  crossKnown_ = true;
  lastStep_ = tf::Vec2(0);
}

void AutoplayBot::Play(tf::World& world, GameController& gc, double now, float dt) {
  const tf::SceneObject* cross = gc.crossHair.Get();
  const auto* rect = cross ? cross->GetComponent<tf::RectTransform>() : nullptr;
  if (rect) LearnGain(rect->ScreenPosition());
  if (now >= nextLookAt_) {
    nextLookAt_ = now + settings_.lookSeconds;
    screen_.Look(world, gc, view_);
    const int pick = ChooseTarget(view_, hasTarget_ ? target_.object : tf::Ref<tf::SceneObject>(), settings_.choice);
    if (pick < 0) {
      hasTarget_ = false;
    } else {
      const Sighting& s = view_.sightings[static_cast<std::size_t>(pick)];
      if (!hasTarget_ || !(s.object == target_.object)) {
        aimOffsetUntil_ = 0;
        motion_.Forget();
      }
      motion_.Look(settings_.aimsAtHead ? s.world : s.middle, now);
      target_ = s;
      hasTarget_ = true;
    }
  }
  if (!hasTarget_) {
    attention_.Clear();
    if (now - lastTargetAt_ > settings_.restSeconds) finger_.Lift(now);
    return;
  }
  lastTargetAt_ = now;
  // Something new on screen: a person needs a moment before the finger follows it.
  const tf::SceneObject* aimed = target_.object.Get();
  if (!aimed || !attention_.Ready(KeyOf(*aimed), now)) return;
  if (now >= aimOffsetUntil_) {
    aimOffset_ = HandError(random_, settings_.aimError);
    aimOffsetUntil_ = now + settings_.aimErrorSeconds;
  }
  tf::Vec2 wanted;
  if (!AimAt(world, now, wanted)) return;

  const tf::Vec2 screen = finger_.Screen();
  const float inset = kCrosshairMargin + kAimInset;
  wanted = glm::clamp(wanted + aimOffset_, tf::Vec2(inset), screen - tf::Vec2(inset));
  if (!finger_.IsDown()) {
    // Down where the thumb rests, with room to drag every way.
    finger_.Press(tf::Vec2(screen.x * 0.5f, screen.y * 0.3f), now);
    return;
  }
  if (!rect) return;
  const tf::Vec2 miss = wanted - rect->ScreenPosition();
  if (glm::length(miss) <= settings_.steadyPixels) return;  // on target: hold still and fire
  const tf::Vec2 goal = finger_.Position() + miss / gain_;
  if (goal.x < kFingerInset || goal.y < kFingerInset || goal.x > screen.x - kFingerInset ||
      goal.y > screen.y - kFingerInset) {
    finger_.Lift(now);  // out of room: lift and grip again
    return;
  }
  const float share = 1.0f - std::exp(-dt / settings_.settleSeconds);
  lastStep_ = finger_.DragToward(finger_.Position() + (goal - finger_.Position()) * share, dt);
}

bool AutoplayBot::AimAt(const tf::World& world, double now, tf::Vec2& wanted) const {
  const tf::Camera* camera = tf::Camera::Main(world);
  if (!camera || !motion_.Seen()) return false;
  // A player who leads keeps a runner's pace in mind between looks and shoots where the shot meets
  // it; one who does not aims where it last showed.
  tf::Vec3 at = motion_.Last();
  if (settings_.leads)
    at = MeetingPoint(motion_.Where(now), motion_.Velocity(), camera->Owner().transform.Position(), settings_.bulletSpeed);
  return OnScreen(*camera, at, camera->ScreenSize(), wanted);
}

void AutoplayBot::Drive(tf::Engine& engine, float dt) {
  tf::World& world = engine.GetWorld();
  const double now = world.GetTime().time;
  finger_.SetScreen(engine.GetInput().ScreenSize());
  finger_.Advance(now);
  if (world.SceneLoadCount() != sceneLoads_) {
    sceneLoads_ = world.SceneLoadCount();
    finger_.Lift(now);
    NewScene();
  }
  if (HandleAd(engine, now)) return;
  GameController* gc = GameController::instance;
  if (!gc) return;
  if (gc->isGaming) {
    Play(world, *gc, now, dt);
    return;
  }
  hasTarget_ = false;
  if (tf::SceneObject* end = gc->_gameWinPanel.Get(); end && end->ActiveInHierarchy())
    EndScreen(*gc, now);
  else if (tf::SceneObject* start = gc->_beforeStartPanel.Get(); start && start->ActiveInHierarchy())
    BeforeStart(*gc, now);
  else if (!finger_.Tapping())
    finger_.Lift(now);
}

}  // namespace twofold
