// Canvas scaling, anchoring, nesting, rotation and screen positions.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/ui/ui_fixture.h"

namespace tf {
namespace {

using test::UiFixture;

// Checks layout results in screen pixels, with y growing upwards from the bottom edge. Tests build
// elements through the fixture, then compare the canvas scale, the on-demand screen rectangles and
// the drawn quads with numbers worked out by hand. Both components of a vector are compared with
// the same absolute tolerance.
void ExpectNear(Vec2 a, Vec2 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}

TEST(Canvas, ScalesReferenceToScreenByWidthHeightMatch) {
  struct Case {
    Vec2 screen;
    float match;
    float scale;
    Vec2 canvasSize;
  };
  // Half way between matching width and height is a geometric mean. On 1080x2400 the width ratio
  // is 1 and the height ratio 2400/1920 = 1.25, so the scale is sqrt(1 * 1.25), about 1.118, and
  // the canvas comes out near 966x2147 units.
  const float blend = std::sqrt(1.25f);
  const Case cases[] = {
      {{1080, 1920}, 0.3f, 1, {1080, 1920}},
      {{540, 960}, 0, 0.5f, {1080, 1920}},
      {{540, 960}, 1, 0.5f, {1080, 1920}},
      {{540, 960}, 0.5f, 0.5f, {1080, 1920}},
      {{1080, 2400}, 0, 1, {1080, 2400}},
      {{1080, 2400}, 1, 1.25f, {864, 1920}},
      {{1080, 2400}, 0.5f, blend, {1080 / blend, 2400 / blend}},
      // Width halved and height doubled cancel out half way.
      {{540, 3840}, 0.5f, 1, {540, 3840}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
    UiFixture f(c.screen, c.match);
    EXPECT_NEAR(f.canvas->ScaleFactor(), c.scale, 1e-5f);
    ExpectNear(f.canvas->Size(), c.canvasSize, 0.05f);
  }
}

TEST(RectTransform, AnchorsPivotsAndNestingOnTwoScreens) {
  struct Placement {
    const char* name;
    // With match 0 the scale is 540/1080 = 0.5 here, so the centred 200x100 element covers 100x50
    // pixels around (270, 480): from (220, 455) to (320, 505).
    Vec2 min540, max540;    // pixels on 540x960
    Vec2 min2400, max2400;  // pixels on 1080x2400
  };
  const Placement want[] = {
      {"centre", {220, 455}, {320, 505}, {440, 1150}, {640, 1250}},
      {"topRight", {430, 900}, {530, 950}, {860, 2280}, {1060, 2380}},
      {"bottomBar", {10, 15}, {530, 90}, {20, 30}, {1060, 180}},
      {"full", {0, 0}, {540, 960}, {0, 0}, {1080, 2400}},
      {"inTopRight", {435, 905}, {460, 930}, {870, 2290}, {920, 2340}},
      {"throughPlainObject", {435, 905}, {460, 930}, {870, 2290}, {920, 2340}},
  };
  for (Vec2 screen : {Vec2(540, 960), Vec2(1080, 2400)}) {
    SCOPED_TRACE(testing::Message() << "screen " << screen.x << "x" << screen.y);
    UiFixture f(screen, 0);
    RectTransform* rts[6];
    rts[0] = f.Centred(nullptr, "centre", {200, 100});
    rts[1] = f.Element(nullptr, "topRight", {1, 1}, {1, 1}, {1, 1}, {200, 100}, {-20, -20});
    // The anchors span the parent's width, so size.x is added to that width instead of being the
    // width itself: 1080 - 40 = 1040 units, or 520 pixels at half scale, running from 10 to 530.
    rts[2] = f.Element(nullptr, "bottomBar", {0, 0}, {1, 0}, {0.5f, 0}, {-40, 150}, {0, 30});
    rts[3] = f.Element(nullptr, "full", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
    rts[4] = f.Element(&rts[1]->Owner(), "inTopRight", {0, 0}, {0, 0}, {0, 0}, {50, 50}, {10, 10});
    // An object without a rect transform in between: the child lays out in the nearest one above.
    SceneObject* plain = f.world.CreateObject("plain", &rts[1]->Owner());
    // The large offset shows that the plain object's position plays no part: the child below must
    // land exactly where "inTopRight" does.
    plain->transform.SetLocalPosition({500, 500, 0});
    rts[5] = f.Element(plain, "throughPlainObject", {0, 0}, {0, 0}, {0, 0}, {50, 50}, {10, 10});
    for (int i = 0; i < 6; ++i) {
      SCOPED_TRACE(want[i].name);
      const UiRect r = rts[i]->ScreenRect();
      const bool small = screen.x == 540;
      ExpectNear(r.min, small ? want[i].min540 : want[i].min2400);
      ExpectNear(r.max, small ? want[i].max540 : want[i].max2400);
    }
    // The pivot is the element's screen position.
    ExpectNear(rts[1]->ScreenPosition(), screen.x == 540 ? Vec2(530, 950) : Vec2(1060, 2380));
  }
}

TEST(RectTransform, RotationAndScaleComeFromTheTransform) {
  UiFixture f({1080, 1920});
  RectTransform* rt = f.Centred(nullptr, "arrow", {200, 100}, {100, 0});
  rt->Owner().transform.SetLocalEuler({0, 0, 90});
  rt->Owner().transform.SetLocalScale({2, 2, 1});
  f.AddImage(rt);
  // The pivot sits 100 units right of the screen centre, at (640, 960). ScreenRect is the upright
  // box around the turned element, so its width and height trade places.
  const UiRect r = rt->ScreenRect();
  // 400x200 after scaling, standing upright after a quarter turn.
  ExpectNear(r.min, {640 - 100, 960 - 200});
  ExpectNear(r.max, {640 + 100, 960 + 200});
  const UiDrawList& dl = f.Draw();
  ASSERT_EQ(dl.quads.size(), 1u);
  EXPECT_NEAR(dl.quads[0].rotation, 3.14159265f / 2, 1e-4f);
  // The quad stores its rectangle before turning and the angle separately, so it stays 400 wide
  // and 200 high, unlike ScreenRect above.
  ExpectNear(dl.quads[0].min, {640 - 200, 960 - 100});
  ExpectNear(dl.quads[0].max, {640 + 200, 960 + 100});
}

TEST(RectTransform, SetScreenPositionLandsThePivotThereUnderAnyParent) {
  UiFixture f({540, 960});
  RectTransform* parent = f.Element(nullptr, "parent", {0, 1}, {0, 1}, {0, 1}, {300, 300}, {50, -50});
  parent->Owner().transform.SetLocalEuler({0, 0, 30});
  parent->Owner().transform.SetLocalScale({1.5f, 0.5f, 1});
  // An off-centre pivot under a turned, unevenly scaled parent makes the setter undo the whole
  // chain; treating the target as a plain offset from the parent would miss it.
  RectTransform* child = f.Element(&parent->Owner(), "coin", {1, 0}, {1, 0}, {0.2f, 0.7f}, {40, 40});
  for (Vec2 target : {Vec2(100, 200), Vec2(10, 950), Vec2(539, 1)}) {
    child->SetScreenPosition(target);
    ExpectNear(child->ScreenPosition(), target, 1e-2f);
  }
  // Moving it keeps its depth, which the renderer does not use but content may.
  child->Owner().transform.SetLocalPosition({0, 0, 7});
  // Only x and y may change here; the 7 written to z just above has to survive.
  child->SetScreenPosition({300, 300});
  EXPECT_EQ(child->Owner().transform.LocalPosition().z, 7);
}

TEST(RectTransform, FramesComputedOnDemandMatchTheDrawPass) {
  UiFixture f({1080, 2400}, 0.5f);
  RectTransform* a = f.Element(nullptr, "a", {0.1f, 0.2f}, {0.9f, 0.4f}, {0.3f, 0.6f}, {10, -20}, {5, 7});
  RectTransform* b = f.Element(&a->Owner(), "b", {0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {-10, 0}, {3, 4});
  b->Owner().transform.SetLocalEuler({0, 0, 15});
  f.AddImage(b);
  const UiDrawList& dl = f.Draw();
  ASSERT_EQ(dl.quads.size(), 1u);
  // Centres are compared, not corners, because b is turned by 15 degrees: ScreenRect gives the
  // enclosing box while the quad holds the unturned rectangle. With b's pivot in its middle the
  // two share a centre.
  ExpectNear((dl.quads[0].min + dl.quads[0].max) * 0.5f, b->ScreenRect().Center(), 1e-2f);
}

}  // namespace
}  // namespace tf
