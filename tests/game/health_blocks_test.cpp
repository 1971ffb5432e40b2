// Hex blocks and rolling barrels on the real main scene: the health rule, the hit reactions, the
// opening (captive freed, kill zone for 0.2 s) and a block shot open by a scripted finger.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/obstacles/hex_control.h"
#include "game/obstacles/rolling_barrel.h"
#include "game/shooting/shooter.h"
#include "game/squad/stickman_controller.h"
#include "game/squad/stickman_group.h"
#include "platform/camera/camera.h"
#include "platform/fx/particle_effect.h"
#include "platform/physics/box_collider.h"
#include "platform/render/renderer.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/world_text.h"
#include "tests/game/game_fixture.h"

namespace twofold {
namespace {

class HealthBlockTest : public test::MainSceneTest {
 protected:
  // The obstacles of the active layout, in the order the squad meets them.
  template <class T>
  std::vector<T*> Blocks() {
    std::vector<T*> out;
    Gc()._obstacles->GetComponentsInChildren<T>(out, false);
    return out;
  }
};

TEST_F(HealthBlockTest, HealthIsDamageLevelTimesShotsAndABlockOpensOnItsLastShot) {
  Load({{"level", 1}, {"damage", 3}});
  Step(2);
  std::vector<HexControl*> hexes = Blocks<HexControl>();
  ASSERT_GE(hexes.size(), 2u);
  HexControl& hex = *hexes[0];
  hex._multiplierHealth = 4;
  hex.RefreshHealth();
  std::vector<std::string> shown{hex._txt->text};
  for (int i = 0; i < 3; ++i) {
    hex.GetHit();
    shown.push_back(hex._txt->text);
    EXPECT_FALSE(hex.Opened());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"12", "9", "6", "3"}));
  // An upgrade resets it to full at the new level; the hits already taken are forgotten.
  Store().Write("damage", 2);
  hex.RefreshHealth();
  EXPECT_EQ(hex._txt->text, "8");
  for (int i = 0; i < 3; ++i) hex.GetHit();
  EXPECT_FALSE(hex.Opened());
  hex.GetHit();
  EXPECT_TRUE(hex.Opened());

  HexControl& zero = *hexes[1];
  zero._multiplierHealth = 0;
  zero.RefreshHealth();
  EXPECT_EQ(zero._txt->text, "0");
  zero.GetHit();
  EXPECT_TRUE(zero.Opened());

  // At the top of the damage range the health stops there instead of wrapping negative (which
  // would open the block before its first hit); that one hit opens it.
  Store().Write("damage", 2147483647);
  ASSERT_GE(hexes.size(), 3u);
  HexControl& top = *hexes[2];
  top._multiplierHealth = 2;
  top.RefreshHealth();
  EXPECT_EQ(top._txt->text, "2147483647");
  EXPECT_FALSE(top.Opened());
  top.GetHit();
  EXPECT_TRUE(top.Opened());
}

TEST_F(HealthBlockTest, AHeldHitPunchesAndFlashesTheBlockAndAnOpeningFreesTheCaptive) {
  Load({{"level", 1}, {"damage", 1}});
  Step(2);
  HexControl& hex = *Blocks<HexControl>()[0];
  ASSERT_EQ(hex._multiplierHealth, 2);
  const tf::Vec3 rest = hex.modelScale;
  const tf::Material* own = hex._renderer->material.Get();
  hex.GetHit();
  EXPECT_EQ(hex._renderer->material.Get(), hex._hitMaterial.Get());
  float biggest = 0;
  for (int f = 0; f < 12; ++f) {
    Step(1);
    biggest = std::max(biggest, hex._model->transform.LocalScale().x);
  }
  EXPECT_NEAR(biggest, rest.x * 1.15f, rest.x * 0.02f);
  EXPECT_EQ(hex._model->transform.LocalScale(), rest);
  EXPECT_EQ(hex._renderer->material.Get(), own);

  StickmanController* captive = hex._stickman.Get();
  ASSERT_NE(captive, nullptr);
  hex.GetHit();
  EXPECT_TRUE(hex.Opened());
  EXPECT_FALSE(hex._collider->Enabled());
  EXPECT_FALSE(hex._renderer->Enabled());
  EXPECT_FALSE(hex._txt->Owner().ActiveSelf());
  // It hops out (0.1 s wait, 0.25 s up to 0.5), then runs to the squad a frame later.
  float lastInBlock = 0;
  int frames = 0;
  for (; frames < 40 && captive->Owner().Parent() == &hex.Owner(); ++frames) {
    lastInBlock = captive->GetTransform().LocalPosition().y;
    Step(1);
  }
  EXPECT_FLOAT_EQ(lastInBlock, 0.5f);
  EXPECT_NEAR(frames, (0.1 + 0.25) * 60 + 2, 1.5);
  EXPECT_EQ(captive->Owner().Parent(), Gc().curStickmanGroup.Get());
}

TEST_F(HealthBlockTest, ABarrelBurstsIntoAKillZoneFor02SecondsAndIgnoresLaterHits) {
  Load({{"level", 1}, {"damage", 1}});
  Step(2);
  std::vector<RollingBarrel*> barrels = Blocks<RollingBarrel>();
  ASSERT_FALSE(barrels.empty());
  RollingBarrel& barrel = *barrels[0];
  auto* txt = barrel._healthTxt.Get();
  EXPECT_EQ(txt->text, std::to_string(barrel._multiplierHealth));
  barrel._obstancleOpenPs = nullptr;  // opens silently too
  tf::BoxCollider* zone = barrel._collider.Get();
  ASSERT_NE(zone, nullptr);
  EXPECT_FALSE(zone->Enabled());
  for (int i = 1; i < barrel._multiplierHealth; ++i) barrel.GetHit();
  EXPECT_FALSE(barrel.Opened());
  barrel.GetHit();
  EXPECT_TRUE(barrel.Opened());
  EXPECT_TRUE(zone->Enabled());
  EXPECT_FALSE(barrel._meshRenderer->Enabled());
  EXPECT_FALSE(barrel._healthGo->ActiveSelf());
  EXPECT_FALSE(barrel._hitCollider->Enabled()) << "an open barrel stops no more bullets";
  StepSeconds(0.15);
  EXPECT_TRUE(zone->Enabled());
  barrel.GetHit();  // a late bullet does not re-arm the kill zone
  StepSeconds(0.1);
  EXPECT_FALSE(zone->Enabled());
  StepSeconds(0.3);
  EXPECT_FALSE(zone->Enabled());
}

TEST_F(HealthBlockTest, ADamagePurchaseRefreshesEveryActiveBlockAndBarrelToTheNewLevel) {
  Load({{"level", 1}, {"damage", 2}, {"coin", 1000}});
  Step(2);
  std::vector<HexControl*> hexes = Blocks<HexControl>();
  std::vector<RollingBarrel*> barrels = Blocks<RollingBarrel>();
  ASSERT_FALSE(hexes.empty());
  ASSERT_FALSE(barrels.empty());
  HexControl& hex = *hexes[0];
  RollingBarrel& barrel = *barrels[0];
  ASSERT_GE(hex._multiplierHealth, 2);
  // One hit at damage 2 before the purchase; the purchase fills both back up at damage 3.
  hex.GetHit();
  barrel.GetHit();
  EXPECT_EQ(hex._txt->text, std::to_string(2 * hex._multiplierHealth - 2));
  Gc().FirePowerBuy();
  ASSERT_EQ(Store().Read("damage"), 3);
  for (HexControl* h : hexes) EXPECT_EQ(h->_txt->text, std::to_string(3 * h->_multiplierHealth)) << h->Owner().Path();
  for (RollingBarrel* b : barrels)
    EXPECT_EQ(b->_healthTxt->text, std::to_string(3 * b->_multiplierHealth)) << b->Owner().Path();
  // Each hit now takes 3, and the block still opens on exactly its multiplier's hit.
  hex.GetHit();
  EXPECT_EQ(hex._txt->text, std::to_string(3 * hex._multiplierHealth - 3));
  for (int i = 1; i < hex._multiplierHealth - 1; ++i) hex.GetHit();
  EXPECT_FALSE(hex.Opened());
  hex.GetHit();
  EXPECT_TRUE(hex.Opened());
  // A press the coins cannot pay buys nothing but still fills a hit block back up.
  HexControl* other = nullptr;
  for (HexControl* h : hexes)
    if (h != &hex && h->_multiplierHealth >= 2) other = h;
  ASSERT_NE(other, nullptr);
  Store().Write("coin", 0);
  other->GetHit();
  ASSERT_EQ(other->_txt->text, std::to_string(3 * other->_multiplierHealth - 3));
  Gc().FirePowerBuy();
  EXPECT_EQ(Store().Read("damage"), 3);
  EXPECT_EQ(other->_txt->text, std::to_string(3 * other->_multiplierHealth));
}

TEST_F(HealthBlockTest, ABarrelsNumberLeansTowardTheCentreLine) {
  Load({{"level", 1}});
  std::vector<RollingBarrel*> barrels = Blocks<RollingBarrel>();
  ASSERT_FALSE(barrels.empty());
  RollingBarrel& barrel = *barrels[0];
  tf::Transform& txt = barrel._healthTxt->GetTransform();
  const float rest = txt.LocalPosition().x;
  struct Case {
    float x, shift;
  };
  for (const Case c : {Case{1.5f, -0.04f}, Case{-1.5f, 0.04f}, Case{0, 0.04f}}) {
    txt.SetLocalPosition({rest, txt.LocalPosition().y, txt.LocalPosition().z});
    barrel.GetTransform().SetLocalPosition({c.x, 0, barrel.GetTransform().LocalPosition().z});
    barrel.OnFirstFrame();
    EXPECT_FLOAT_EQ(txt.LocalPosition().x - rest, c.shift) << c.x;
  }
}

// Level 1: the first block holds a 2 beside the road's right side. A finger drags the crosshair onto
// it and holds: the gun shoots it open, the captive hops out, runs to slot 0.5 and merges with the
// leader into a 4 at the centre.
TEST_F(HealthBlockTest, AScriptedFingerShootsABlockOpenAndTheRowIsWhatTheRuleSays) {
  Load({{"level", 1}, {"damage", 1}});
  Step(2);
  HexControl& hex = *Blocks<HexControl>()[0];
  StickmanController* captive = hex._stickman.Get();
  ASSERT_NE(captive, nullptr);
  ASSERT_EQ(captive->_headNumber, 2);
  auto* rect = Gc().crossHair->GetComponent<tf::RectTransform>();
  ASSERT_NE(rect, nullptr);
  Gc().StartGame();
  tf::Vec2 finger(540, 900);
  In().FingerDown(0, finger.x, finger.y);
  Step(1);
  auto* box = hex._collider.Get();
  for (int f = 0; f < 60 * 6 && !hex.Opened(); ++f) {
    // Where the block stands on screen now, and the drag that puts the crosshair there.
    const tf::Vec3 centre = box->GetTransform().TransformPoint(box->center);
    const tf::Vec2 want(tf::Camera::Main(W())->WorldToScreen(centre));
    finger += (want - rect->ScreenPosition()) / Gc().speedTouchMove;
    In().FingerMove(0, finger.x, finger.y);
    Step(1);
  }
  ASSERT_TRUE(hex.Opened()) << "the gun never shot the block open";
  EXPECT_GE(Gc().weapon->ShotsFired(), hex._multiplierHealth);
  In().FingerUp(0, finger.x, finger.y);
  StepSeconds(0.35 + 0.02 + 0.8 + 0.4);
  tf::SceneObject* group = Gc().curStickmanGroup.Get();
  std::vector<std::pair<int, float>> row;
  for (std::size_t i = 0; i < group->ChildCount(); ++i)
    if (group->Child(i)->ActiveSelf())
      row.emplace_back(group->Child(i)->GetComponent<StickmanController>()->_headNumber,
                       group->Child(i)->transform.LocalPosition().x);
  EXPECT_EQ(row, (std::vector<std::pair<int, float>>{{4, 0.0f}}));
  EXPECT_FALSE(captive->Owner().ActiveSelf()) << "the captive merged away";
}

}  // namespace
}  // namespace twofold
