// The player's gun and bullets: cadence, aiming margin, the crosshair flash, look-ahead, removal,
// lifetime and the haptic gate; every authored gun hitting what it aims at, and the squad's bullet.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/shooting/projectile.h"
#include "game/shooting/shooter.h"
#include "game/shooting/target_wobble.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/camera/camera.h"
#include "platform/content/content_install.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/fx/particle_effect.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/services/haptics.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "tests/game/game_fixture.h"

namespace twofold {
namespace {

using test::kDt;
using test::MainSceneTest;

// Frames, counted from the call, in which the gun fired.
std::vector<int> ShotFrames(tf::Engine& engine, Shooter& gun, int frames) {
  std::vector<int> shots;
  int before = gun.ShotsFired();
  for (int f = 0; f < frames; ++f) {
    engine.Frame(kDt);
    if (gun.ShotsFired() != before) shots.push_back(f);
    before = gun.ShotsFired();
  }
  return shots;
}

TEST_F(MainSceneTest, HoldingFiresOnTouchDownThenWhenTheSummedFrameTimesExceedTheInterval) {
  Load({{"level", 1}, {"fireRate", 2}});
  Step(2);
  Gc().StartGame();
  Shooter* gun = Gc().weapon.Get();
  ASSERT_NE(gun, nullptr);
  EXPECT_FLOAT_EQ(gun->fireRate, 0.29f);
  In().PointerButton(true, 540, 300);
  EXPECT_EQ(ShotFrames(*engine_, *gun, 60), (std::vector<int>{0, 18, 36, 54}));
  // A release and a new press fire at once.
  In().PointerButton(false, 540, 300);
  Step(3);
  In().PointerButton(true, 540, 300);
  EXPECT_EQ(ShotFrames(*engine_, *gun, 5), (std::vector<int>{0}));
}

TEST_F(MainSceneTest, NoShotsBeforeStartOrAfterTheLevelEnds) {
  Load({{"level", 1}});
  Step(2);
  Shooter* gun = Gc().weapon.Get();
  ASSERT_NE(gun, nullptr);
  In().PointerButton(true, 540, 300);
  EXPECT_TRUE(ShotFrames(*engine_, *gun, 20).empty());
}

TEST_F(MainSceneTest, AtALossTheGunGoesFromViewAndFiresNoMoreAndTheLabelsLeaveTheEndScreenAlone) {
  Load({{"level", 1}});
  Step(2);
  Shooter* gun = Gc().weapon.Get();
  ASSERT_NE(gun, nullptr);
  tf::UiSystem* ui = W().GetModule<tf::UiSystem>();
  ASSERT_NE(ui, nullptr);
  Gc().StartGame();
  In().PointerButton(true, 540, 300);
  EXPECT_FALSE(ShotFrames(*engine_, *gun, 20).empty());
  EXPECT_TRUE(gun->Owner().ActiveInHierarchy());
  EXPECT_TRUE(ui->WorldTexts().Shown());
  Gc().GameOver();
  EXPECT_TRUE(gun->Holstered());
  EXPECT_FALSE(gun->Owner().ActiveInHierarchy()) << "nothing of the gun shows through the end screen";
  EXPECT_FALSE(ui->WorldTexts().Shown());
  EXPECT_TRUE(ShotFrames(*engine_, *gun, 20).empty());
}

TEST_F(MainSceneTest, ShotsCloneBulletsThatLiveTheirLifetimeAndPulseTheCrosshair) {
  Load({{"level", 1}, {"vibration", 1}});
  Step(2);
  Gc().StartGame();
  Shooter* gun = Gc().weapon.Get();
  ASSERT_NE(gun, nullptr);
  tf::SceneObject* cross = Gc()._crosshair.Get();
  ASSERT_NE(cross, nullptr);
  const tf::Vec3 rest = cross->transform.LocalScale();
  In().PointerButton(true, 540, 300);
  Step(1);  // the shot's own frame is the pulse's first
  In().PointerButton(false, 540, 300);
  Step(2);  // 0.05 s into the pulse: at its peak
  EXPECT_GT(cross->transform.LocalScale().x, rest.x * 1.1f);
  Step(6);
  EXPECT_EQ(cross->transform.LocalScale(), rest);
  auto* haptics = static_cast<tf::NullHaptics*>(W().GetServices().haptics);
  EXPECT_EQ(haptics->Count(tf::HapticStrength::Medium), 1);
}

// Root objects carrying a particle effect that were not in `before`.
std::vector<tf::SceneObject*> NewEffects(tf::World& w, const std::set<const tf::SceneObject*>& before) {
  std::vector<tf::SceneObject*> found;
  for (tf::SceneObject* o : w.Roots())
    if (!before.count(o) && o->GetComponentInChildren<tf::ParticleEffect>(true)) found.push_back(o);
  return found;
}

// Distance from p to the line through a along the unit direction d.
float DistanceToLine(const tf::Vec3& p, const tf::Vec3& a, const tf::Vec3& d) {
  const tf::Vec3 v = p - a;
  return glm::length(v - d * glm::dot(v, d));
}

// Every gun of the shop, equipped and fired once at a practice target of layout 1 (the board, then the
// crates): the bullet leaves along the gun's aim, stops on the target's box where the gun points, and
// its impact effect plays there; the gun kicks toward the camera and settles back.
TEST_F(MainSceneTest, EveryGunHitsWhatItAimsAtAndShowsItsImpactThere) {
  std::set<std::string> sounds;
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE("usingGun " + std::to_string(i));
    tf::LogCapture log;
    Load({{"level", 1}, {"usingGun", i}});
    Step(2);
    // Nothing but the ad network's start-up report (and the notes on the level keys this short save
    // leaves out).
    for (const std::string& line : log.Lines())
      if (line.find("is missing from the save") == std::string::npos) {
        EXPECT_EQ(line.rfind("Adapter: ", 0), 0u) << line;
      }
    ASSERT_EQ(Gc().guns.size(), 9u);
    Shooter* gun = Gc().weapon.Get();
    ASSERT_NE(gun, nullptr);
    const Gun& record = Gc().guns[static_cast<std::size_t>(i)];
    EXPECT_EQ(gun->projectile.Get(), record.Bullet.Get());
    EXPECT_EQ(gun->Owner().Parent(), Gc()._player.Get());
    EXPECT_EQ(gun->_audioSource.Get(), Gc()._audioSrc.Get());
    ASSERT_TRUE(gun->shootSfx);
    sounds.insert(gun->shootSfx->name);
    ASSERT_NE(gun->barrel.Get(), nullptr);
    EXPECT_TRUE(gun->barrel->transform.IsChildOf(&gun->GetTransform()));

    tf::SceneObject* targets = Gc()._obstacles->Child(0)->Child(2);
    ASSERT_NE(targets, nullptr);
    auto* box = targets->Child(static_cast<std::size_t>(i % 2))->GetComponentInChildren<tf::BoxCollider>();
    ASSERT_NE(box, nullptr);
    const tf::Transform& boxAt = box->GetTransform();
    const tf::Vec3 aim = boxAt.TransformPoint(box->center);
    const tf::Mat4 boxWorld = boxAt.LocalToWorld();
    const tf::Quat placed = box->Owner().transform.LocalRotation();

    Gc().StartGame();
    gun->SetNewPos(aim);
    const tf::Vec3 from = gun->GetTransform().Position();
    const tf::Vec3 along = glm::normalize(aim - from);
    const tf::Vec3 rest = gun->GetTransform().LocalPosition();
    std::set<const tf::SceneObject*> before(W().Roots().begin(), W().Roots().end());
    In().PointerButton(true, 540, 300);
    Step(1);
    In().PointerButton(false, 540, 300);
    ASSERT_EQ(gun->ShotsFired(), 1);
    EXPECT_LT(gun->GetTransform().LocalPosition().z, rest.z - 1e-3f) << "the kick goes toward the camera";

    // In its first frame the bullet keeps its place in view (it rides with the camera), then flies free.
    tf::Ref<tf::SceneObject> bullet;
    const tf::Camera* cam = tf::Camera::Main(W());
    ASSERT_NE(cam, nullptr);
    for (std::size_t c = 0; c < cam->Owner().ChildCount(); ++c)
      if (cam->Owner().Child(c)->GetComponent<Projectile>()) bullet = cam->Owner().Child(c);
    ASSERT_TRUE(bullet);
    Step(1);
    if (bullet) {
      EXPECT_EQ(bullet->Parent(), nullptr);
    }
    EXPECT_FALSE(bullet->GetComponent<Projectile>()->_stickmanBullet);
    // Its look-ahead casts against every layer but IgnoreRaycast: a collider of its own could stop it.
    std::vector<tf::Collider*> own;
    bullet->GetComponentsInChildren<tf::Collider>(own, true);
    for (tf::Collider* c : own) EXPECT_EQ(c->Owner().Layer(), tf::Layers::kIgnoreRaycast) << c->Owner().Path();
    before.insert(bullet.Get());
    for (int f = 0; f < 120 && bullet; ++f) Step(1);
    EXPECT_FALSE(bullet) << "the bullet never hit anything";

    const std::vector<tf::SceneObject*> impacts = NewEffects(W(), before);
    ASSERT_EQ(impacts.size(), 1u);
    const tf::Vec3 hit = impacts[0]->transform.Position();
    // Where the box stood when it was hit (a target board rocks back from it).
    const tf::Vec3 inBox = tf::Vec3(glm::inverse(boxWorld) * tf::Vec4(hit, 1));
    const tf::Vec3 onBox = glm::abs(inBox - box->center) - box->size * 0.5f;
    EXPECT_LT(std::max({onBox.x, onBox.y, onBox.z}), 0.01f) << "the bullet stopped short of the target";
    EXPECT_LT(DistanceToLine(hit, from, along), 0.02f) << "the muzzle is off the gun's line of aim";
    std::vector<tf::ParticleEffect*> effects;
    impacts[0]->GetComponentsInChildren<tf::ParticleEffect>(effects, true);
    for (tf::ParticleEffect* e : effects) EXPECT_TRUE(e->IsAlive()) << e->Owner().Name();
    tf::Ref<tf::SceneObject> impact(impacts[0]);  // the raw pointer's slot is reused once it is gone

    // The target board rocks back where it is hit, then stands as it was placed.
    auto* wobble = i % 2 == 0 ? box->Owner().GetComponentInParent<TargetWobble>() : nullptr;
    if (i % 2 == 0) {
      ASSERT_NE(wobble, nullptr);
      EXPECT_TRUE(wobble->Wobbling());
      Step(6);
      EXPECT_GT(wobble->Tilt(), 3.0f) << "leans back, away from the gun";
      EXPECT_GT((wobble->Owner().transform.Rotation() * tf::Vec3(0, 1, 0)).z,
                (wobble->Owner().Parent()->transform.Rotation() * placed * tf::Vec3(0, 1, 0)).z + 0.05f);
    }
    StepSeconds(1.05);
    EXPECT_FALSE(impact) << "the impact effect outlived its second";
    if (wobble) {
      StepSeconds(1);
      EXPECT_FALSE(wobble->Wobbling());
      EXPECT_GT(std::abs(glm::dot(wobble->Owner().transform.LocalRotation(), placed)), 1 - 1e-6f);
    }
    EXPECT_LT(glm::distance(gun->GetTransform().LocalPosition(), rest), 1e-3f) << "the gun did not settle back";
  }
  EXPECT_EQ(sounds.size(), 9u) << "each gun has its own shot sound";
}

// The aiming ray finds the practice targets: dragging the crosshair onto each one turns the gun to a
// point on it, not to the road behind.
TEST_F(MainSceneTest, DraggingTheCrosshairOntoAPracticeTargetAimsTheGunAtIt) {
  Load({{"level", 1}});
  Step(2);
  Gc().StartGame();
  Shooter* gun = Gc().weapon.Get();
  ASSERT_NE(gun, nullptr);
  auto* rect = Gc().crossHair->GetComponent<tf::RectTransform>();
  ASSERT_NE(rect, nullptr);
  tf::SceneObject* targets = Gc()._obstacles->Child(0)->Child(2);
  ASSERT_NE(targets, nullptr);
  In().FingerDown(0, 540, 900);
  Step(1);
  float fingerX = 540;
  for (std::size_t k = 0; k < targets->ChildCount(); ++k) {
    auto* box = targets->Child(k)->GetComponentInChildren<tf::BoxCollider>();
    ASSERT_NE(box, nullptr);
    const tf::Transform& boxAt = box->GetTransform();
    const tf::Vec3 centre = boxAt.TransformPoint(box->center);
    // The crosshair lands on the target's centre as seen now; the camera moves only after the aiming.
    const tf::Vec2 onScreen(tf::Camera::Main(W())->WorldToScreen(centre));
    const float step = 12;
    rect->SetScreenPosition(onScreen - tf::Vec2(step * Gc().speedTouchMove, 0));
    fingerX += step;
    In().FingerMove(0, fingerX, 900);
    Step(1);
    ASSERT_NEAR(rect->ScreenPosition().x, onScreen.x, 0.01f) << targets->Child(k)->Name();
    const tf::Vec3 onBox = glm::abs(boxAt.InverseTransformPoint(gun->targetPos) - box->center) - box->size * 0.5f;
    EXPECT_LT(std::max({onBox.x, onBox.y, onBox.z}), 0.01f) << targets->Child(k)->Name();
  }
}

// The squad's bullet: a small trigger that stops on whatever it touches and leaves its hit effect
// playing where it stopped.
TEST_F(MainSceneTest, TheSquadBulletStopsOnTheFirstColliderAndLeavesItsHitEffectBehind) {
  Load({{"level", 1}});
  Step(2);
  tf::SceneObject* tmpl = tf::LoadTemplate(W(), "bullet_stickman");
  ASSERT_NE(tmpl, nullptr);
  auto* projectile = tmpl->GetComponent<Projectile>();
  ASSERT_NE(projectile, nullptr);
  EXPECT_TRUE(projectile->_stickmanBullet);
  auto* trigger = tmpl->GetComponent<tf::Collider>();
  ASSERT_NE(trigger, nullptr);
  EXPECT_TRUE(trigger->isTrigger);
  EXPECT_EQ(tmpl->Layer(), W().GetLayers().IndexOf("Bullet"));

  tf::SceneObject* board = Gc()._obstacles->Child(0)->Child(2)->Child(0);
  const tf::Vec3 centre = board->transform.TransformPoint(board->GetComponent<tf::BoxCollider>()->center);
  const tf::Vec3 start = centre - tf::Vec3(0, 0, 4);
  tf::Ref<tf::SceneObject> bullet(W().Clone(*tmpl, start, tf::LookRotation(centre - start)));
  tf::Ref<tf::SceneObject> effect(bullet->GetComponent<Projectile>()->impactEffect.Get());
  ASSERT_TRUE(effect);
  ASSERT_TRUE(effect->transform.IsChildOf(&bullet->transform));
  auto* ps = effect->GetComponent<tf::ParticleEffect>();
  ASSERT_NE(ps, nullptr);
  EXPECT_FALSE(ps->IsPlaying()) << "the hit effect plays only on contact";

  for (int f = 0; f < 30 && bullet; ++f) Step(1);
  ASSERT_FALSE(bullet) << "the bullet flew through the board";
  ASSERT_TRUE(effect);
  EXPECT_EQ(effect->Parent(), nullptr);
  EXPECT_TRUE(ps->IsAlive());
  EXPECT_LT(glm::distance(effect->transform.Position(), centre), 0.5f);
  StepSeconds(1.05);
  EXPECT_FALSE(effect);
}

TEST_F(MainSceneTest, PlayerBulletsGiveNoHapticWhenVibrationIsOff) {
  Load({{"level", 1}, {"vibration", 0}});
  Step(2);
  Gc().StartGame();
  In().PointerButton(true, 540, 300);
  Step(40);
  ASSERT_GT(Gc().weapon->ShotsFired(), 1);
  auto* haptics = static_cast<tf::NullHaptics*>(W().GetServices().haptics);
  EXPECT_EQ(haptics->Count(tf::HapticStrength::Medium), 0);
}

TEST_F(MainSceneTest, DragMovesTheCrosshairByTheFingerAndRejectsMovesPastTheMargin) {
  Load({{"level", 1}});
  Step(2);
  Gc().StartGame();
  Gc().speedTouchMove = 1;
  tf::SceneObject* cross = Gc().crossHair.Get();
  auto* rect = cross->GetComponent<tf::RectTransform>();
  ASSERT_NE(rect, nullptr);
  auto at = [&] { return rect->ScreenPosition(); };

  rect->SetScreenPosition({15, 500});
  In().FingerDown(0, 600, 600);
  Step(1);
  In().FingerMove(0, 594.5f, 590);  // x would be 9.5: the whole move is refused
  Step(1);
  EXPECT_NEAR(at().x, 15, 1e-3);
  EXPECT_NEAR(at().y, 500, 1e-3);
  In().FingerMove(0, 589.5f, 580);  // from the finger's last place: -5 more, y -10 (x = 10 exactly)
  Step(1);
  EXPECT_NEAR(at().x, 10, 1e-3);
  EXPECT_NEAR(at().y, 490, 1e-3);
  // A still finger never moves it.
  Step(3);
  EXPECT_NEAR(at().x, 10, 1e-3);
  // Two fingers moving in one frame both apply, in touch order.
  In().FingerDown(1, 100, 100);
  Step(1);
  In().FingerMove(0, 689.5f, 580);
  In().FingerMove(1, 150, 120);
  Step(1);
  EXPECT_NEAR(at().x, 10 + 100 + 50, 1e-3);
  EXPECT_NEAR(at().y, 490 + 20, 1e-3);
}

// Every edge keeps the same 10-pixel margin: a drag that would end 9.5 px from an edge is refused
// whole, one that ends exactly 10 px from it goes through.
TEST_F(MainSceneTest, EveryScreenEdgeKeepsTheCrosshairTenPixelsIn) {
  Load({{"level", 1}});
  Step(2);
  Gc().StartGame();
  Gc().speedTouchMove = 1;
  auto* rect = Gc().crossHair->GetComponent<tf::RectTransform>();
  ASSERT_NE(rect, nullptr);
  const tf::Vec2 screen = In().ScreenSize();
  struct Edge {
    const char* name;
    tf::Vec2 start, toward;  // 15 px inside the edge, and the unit step toward it
  };
  const Edge edges[] = {{"left", {15, 900}, {-1, 0}},
                        {"bottom", {540, 15}, {0, -1}},
                        {"right", {screen.x - 15, 900}, {1, 0}},
                        {"top", {540, screen.y - 15}, {0, 1}}};
  int finger = 0;
  for (const Edge& e : edges) {
    SCOPED_TRACE(e.name);
    rect->SetScreenPosition(e.start);
    const tf::Vec2 down(540, 900);
    In().FingerDown(finger, down.x, down.y);
    Step(1);
    In().FingerMove(finger, down.x + e.toward.x * 5.5f, down.y + e.toward.y * 5.5f);
    Step(1);
    EXPECT_LT(glm::distance(rect->ScreenPosition(), e.start), 1e-3f) << "9.5 px from the edge";
    In().FingerMove(finger, down.x + e.toward.x * 10.5f, down.y + e.toward.y * 10.5f);  // 5 more
    Step(1);
    EXPECT_LT(glm::distance(rect->ScreenPosition(), e.start + e.toward * 5.0f), 1e-3f) << "10 px from the edge";
    In().FingerUp(finger, down.x, down.y);
    Step(1);
    ++finger;
  }
}

TEST_F(MainSceneTest, OverlappingFlashesEndWhiteWhenTheFirstOneEnds) {
  Load({{"level", 1}});
  Step(2);
  tf::Image* img = Gc().crosshairImage.Get();
  ASSERT_NE(img, nullptr);
  Gc().AnimateCrosshair();
  Step(3);
  Gc().AnimateCrosshair();
  Step(3);  // 0.1 s after the first: it turns white although the second is still running
  EXPECT_EQ(img->color, (tf::Color{1, 1, 1, 1}));
  Gc().AnimateCrosshair();
  Step(1);
  EXPECT_EQ(img->color, (tf::Color{0, 0, 0, 1}));
  Step(10);
  EXPECT_EQ(img->color, (tf::Color{1, 1, 1, 1}));
}

}  // namespace
}  // namespace twofold

namespace twofold {
namespace {

int RedQuads(const tf::UiDrawList& list) {
  int n = 0;
  for (const tf::UiQuad& q : list.quads) n += q.color == tf::Color{1, 0, 0, 1};
  return n;
}

using test::MainSceneTest;

TEST_F(MainSceneTest, TheAimLineShowsOnlyWhenTheGunDrawsItsDebugLine) {
  Load({{"level", 1}});
  Step(2);
  Gc().StartGame();
  In().PointerButton(true, 540, 1300);
  Step(2);
  const tf::UiSystem* ui = W().GetModule<tf::UiSystem>();
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(RedQuads(ui->DrawList()), 0);
  Gc().weapon->debugDraw = true;
  Step(1);
  EXPECT_EQ(RedQuads(ui->DrawList()), 1);
}

}  // namespace
}  // namespace twofold
