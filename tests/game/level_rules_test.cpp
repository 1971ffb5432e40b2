// The rules that need no scene: first-run values, the layout draw, the fire interval, the tag table.
#include <gtest/gtest.h>

#include <set>

#include "game/flow/level_manager.h"
#include "game/flow/progress_keys.h"
#include "game/shooting/projectile.h"
#include "game/shooting/shooter.h"
#include "platform/core/world.h"
#include "platform/store/memory_store_backend.h"
#include "platform/store/progress_store.h"

namespace twofold {
namespace {

// Equal key count and the per-key loop work together: the loop proves that the 22 expected pairs
// are there, and the count proves that nothing else was written. A new first-run key therefore has
// to be added to this table too.
TEST(FirstRun, WritesExactlyTheTwentyTwoKeysWithTheirValues) {
  tf::MemoryStoreBackend backend;
  tf::ProgressStore store(backend);
  WriteFirstRunValues(store);
  const std::vector<std::pair<std::string, int>> expected = {
      {"level", 1}, {"coin", 0}, {"vibration", 1}, {"damage", 1}, {"fireRate", 1}, {"soundState", 1},
      {"gunBuy_00", 1}, {"gunBuy_01", 0}, {"gunBuy_02", 0}, {"gunBuy_03", 0}, {"gunBuy_04", 0}, {"gunBuy_05", 0},
      {"gunBuy_06", 0}, {"gunBuy_07", 0}, {"gunBuy_08", 0}, {"usingGun", 0}, {"killerMission", 0},
      {"killerMissionLevel", 1}, {"shooterMission", 0}, {"shooterMissionLevel", 1}, {"winnerMission", 0},
      {"winnerMissionLevel", 1}};
  EXPECT_EQ(store.Keys().size(), expected.size());
  for (const auto& [key, value] : expected) {
    EXPECT_TRUE(store.HasKey(key)) << key;
    EXPECT_EQ(store.Read(key), value) << key;
  }
  // The gun number is padded to two digits, so the built key matches the spelling in the table
  // above.
  EXPECT_EQ(GunBuyKey(7), "gunBuy_07");
}

TEST(LayoutChoice, LevelsUpToNPlayTheirOwnLayoutAndLaterOnesNeverTheLastOrTheFirstSix) {
  tf::Random random(3);
  struct Case {
    int level, layout;
  };
  // With 20 layouts, levels 1 to 20 map to themselves. Level 0 and negative levels fall back to
  // layout 1 instead of giving an index below the first layout.
  for (const Case c : {Case{1, 1}, Case{6, 6}, Case{19, 19}, Case{20, 20}, Case{0, 1}, Case{-4, 1}})
    EXPECT_EQ(LevelManager::ChooseLayout(c.level, 20, random), c.layout) << c.level;
  std::set<int> seen;
  // The levels run from 21 to 70, past the last layout, so each call is a random draw. With only
  // 13 possible results, 5000 draws make it practically impossible that a reachable layout is
  // missed.
  for (int i = 0; i < 5000; ++i) {
    const int n = LevelManager::ChooseLayout(21 + i % 50, 20, random);
    ASSERT_GE(n, 7);
    ASSERT_LE(n, 19);
    seen.insert(n);
  }
  EXPECT_EQ(seen.size(), 13u);  // 7 to 19, every one reachable
}

TEST(Shooter, FireIntervalFollowsTheUpgradeLevel) {
  struct Case {
    int level;
    float seconds;
  };
  // Each level takes 0.01 s off a base of 0.30 s: level 10 gives 0.30 - 9 x 0.01 = 0.21.
  for (const Case c : {Case{1, 0.30f}, Case{2, 0.29f}, Case{5, 0.26f}, Case{10, 0.21f}, Case{15, 0.16f}, Case{20, 0.11f},
                       Case{21, 0.10f}})
    EXPECT_FLOAT_EQ(Shooter::FireIntervalFor(c.level), c.seconds) << c.level;
}

TEST(Projectile, TagTableIsTestedInOrderWithParentLookupsAndTheHexExceptionForImpacts) {
  tf::World w;
  struct Case {
    const char* tag;
    Projectile::HitTarget target;
    bool onParent, showImpact;
  };
  // The rows pair a tag with where the target component is looked up and whether an impact is
  // shown. Only "hex" suppresses the impact, and a tag without a rule, such as "wall", gets the
  // same fallback as "Untagged".
  const Case cases[] = {
      {"Enemy", Projectile::HitTarget::Enemy, false, true},
      {"headShot", Projectile::HitTarget::HeadShot, true, true},
      {"rollingGrinder", Projectile::HitTarget::RollingGrinder, true, true},
      {"rollingBarrel", Projectile::HitTarget::RollingBarrel, true, true},
      {"hex", Projectile::HitTarget::Hex, true, false},
      {"chest", Projectile::HitTarget::Chest, false, true},
      {"Untagged", Projectile::HitTarget::Other, false, true},
      {"wall", Projectile::HitTarget::Other, false, true},
  };
  for (const Case& c : cases) {
    tf::SceneObject* o = w.CreateObject("o");
    o->SetTag(c.tag);
    const Projectile::TagRule& r = Projectile::RuleFor(*o);
    EXPECT_EQ(r.target, c.target) << c.tag;
    EXPECT_EQ(r.onParent, c.onParent) << c.tag;
    EXPECT_EQ(r.showImpact, c.showImpact) << c.tag;
  }
}

}  // namespace
}  // namespace twofold
