// The scenery movers: the gun block's spin about its visual centre, the ground piece's swing about
// its start, and road pieces tiled to their own length in a material of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/obstacles/ground_movement.h"
#include "game/obstacles/gun_block.h"
#include "game/obstacles/road_creator.h"
#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"

namespace twofold {
namespace {

constexpr float kStep = 1.0f / 60;

// A bare world without physics, tweens or a store: the movers tested here need nothing but frames.
struct MoverWorld : ::testing::Test {
  tf::World w;
  void Step(int frames = 1, float dt = kStep) {
    for (int i = 0; i < frames; ++i) w.Frame(dt);
  }
};

// The block's own pivot is not the point it turns about. The model sits one unit to the side, so a
// spin about the pivot would carry the model round in a circle, while the right spin keeps it in
// place and moves the pivot.
TEST_F(MoverWorld, GunBlockTurnsAQuarterTurnPerSecondAboutItsVisualCentreAtAnyFrameRate) {
  for (float dt : {kStep, 1.0f / 25}) {
    tf::SceneObject* block = w.CreateObject("Gun Block");
    block->transform.SetPosition({2, 1, 5});
    w.AddComponent<GunBlock>(*block)->rotationSpeed = 90;
    tf::SceneObject* model = w.CreateObject("Model", block);
    model->transform.SetLocalPosition({1, 0, 0});  // the pivot lies off the model's centre
    w.AddComponent<tf::MeshRenderer>(*model);
    const tf::Vec3 centre = model->transform.Position();
    Step(1, dt);  // set-up frame: the first turn comes with it
    // One second in frames: 60 or 25. The set-up frame already turned the block once, so one frame
    // fewer follows, and 90 degrees per second makes exactly a quarter turn.
    const int frames = static_cast<int>(std::lround(1.0f / dt));
    Step(frames - 1, dt);
    EXPECT_NEAR(glm::distance(model->transform.Position(), centre), 0, 1e-4f) << dt;
    const tf::Vec3 forward = block->transform.Forward();
    EXPECT_NEAR(forward.x, 1, 1e-4f) << dt;  // +z turned a quarter turn about +y
    // The centre is at (3, 1, 5) and the pivot starts one unit to its -x side. A quarter turn
    // about +y carries that offset to +z, so the pivot ends at (3, 1, 6).
    EXPECT_NEAR(block->transform.Position().x, 3, 1e-4f);
    EXPECT_NEAR(block->transform.Position().z, 6, 1e-4f);
    w.Destroy(block);
    Step();
  }
}

TEST_F(MoverWorld, GroundPieceSwingsAboutItsStartAlongItsDirection) {
  std::vector<float> zs;
  for (int run = 0; run < 6; ++run) {
    tf::SceneObject* piece = w.CreateObject("Ground");
    piece->transform.SetPosition({4, -1, 30});
    auto* g = w.AddComponent<GroundMovement>(*piece);
    g->_speed = 0.5f;  // one swing every 2 s
    g->_amplitude = 0.8f;
    g->_direction = {0.25f, 1, 0};
    // Set-up records the start point and replaces only the z of the direction with a random value
    // from -1 to 1; x and y keep what was set.
    Step();
    EXPECT_EQ(g->_startPoint, tf::Vec3(4, -1, 30));
    EXPECT_FLOAT_EQ(g->_direction.x, 0.25f);
    EXPECT_FLOAT_EQ(g->_direction.y, 1);
    EXPECT_GE(g->_direction.z, -1);
    EXPECT_LE(g->_direction.z, 1);
    zs.push_back(g->_direction.z);
    float furthest = 0;
    for (int f = 0; f < 240; ++f) {  // two swings
      // The angle is read before the step because the frame places the piece with the current
      // angle and advances it afterwards. Reading it later would compare with the next frame's
      // position.
      const float angle = g->_elapsedAngle;
      Step();
      const tf::Vec3 expected = g->_startPoint + g->_direction * (0.8f * std::sin(glm::radians(angle)));
      ASSERT_NEAR(glm::distance(piece->transform.Position(), expected), 0, 1e-4f) << f;
      furthest = std::max(furthest, glm::distance(piece->transform.Position(), g->_startPoint));
    }
    // The direction is not normalised, so its length scales the swing: with z at 0 the length is
    // about 1.03 and the reach about 0.82.
    EXPECT_NEAR(furthest, 0.8f * glm::length(g->_direction), 0.01f);
    EXPECT_NEAR(glm::distance(piece->transform.Position(), g->_startPoint), 0, 0.05f) << "back at the start";
    w.Destroy(piece);
    Step();
  }
  std::sort(zs.begin(), zs.end());
  EXPECT_LT(zs.front(), zs.back()) << "every start draws a new z";
}

// The tiling is the piece's z scale times its multiplier, so 96 x 0.25 = 24. The text form drops
// the decimals of whole numbers but keeps those of 2.5.
TEST_F(MoverWorld, RoadPiecesTileTheirFloorToTheirOwnLength) {
  tf::Material floor;
  floor.pattern = tf::MaterialPattern::Stripes;
  struct Case {
    float length, multiplier, tiling;
    const char* text;
  };
  const Case cases[] = {{20, 0.5f, 10, "10"}, {96, 0.25f, 24, "24"}, {5, 0.5f, 2.5f, "2.5"}};
  std::vector<std::pair<RoadCreator*, const Case*>> roads;
  for (const Case& c : cases) {
    tf::SceneObject* piece = w.CreateObject("Road");
    piece->transform.SetLocalScale({6.4f, 0.2f, c.length});
    w.AddComponent<tf::MeshRenderer>(*piece);
    auto* r = w.AddComponent<RoadCreator>(*piece);
    r->_floorMaterial.asset = &floor;
    r->_tillingMultiplier = c.multiplier;
    roads.emplace_back(r, &c);
  }
  // One frame sets up all three pieces together, so a tiling written into the shared floor would
  // show up as wrong values on the others.
  Step();
  for (auto [r, c] : roads) {
    EXPECT_FLOAT_EQ(r->Length, c->length);
    EXPECT_FLOAT_EQ(r->_tilling, c->tiling);
    EXPECT_EQ(r->_textureTilling, c->text);
    const tf::MeshRenderer* mesh = r->_mesh.Get();
    ASSERT_NE(mesh, nullptr);
    // The renderer still refers to the shared floor, while the scale is set on the piece's own
    // copy, the one it draws with.
    EXPECT_EQ(mesh->SharedMaterial(), &floor);
    ASSERT_TRUE(mesh->HasOwnMaterial());
    EXPECT_EQ(mesh->DrawnMaterial()->textureScale, tf::Vec2(1, c->tiling)) << c->length;
  }
  EXPECT_EQ(floor.textureScale, tf::Vec2(1, 1)) << "the shared material is left as it was";
}

}  // namespace
}  // namespace twofold
