// World texts: projection through the main camera, distance scaling, hiding and ordering.
#include <gtest/gtest.h>

#include <vector>

#include "platform/camera/camera.h"
#include "platform/ui/world_text.h"
#include "tests/ui/ui_fixture.h"

namespace tf {
namespace {

using test::UiFixture;

// A world with one main camera at its default transform and 60 degrees of vertical view on a
// 1080x1920 screen. Half the screen height, 960 px, spans depth * tan(30 deg), so one unit at
// depth z covers about 1663 / z px, or 166 px at depth 10. The pixel values the tests expect
// follow from that.
struct WorldTextScene {
  UiFixture f{{1080, 1920}};
  Camera* camera;
  WorldTextScene() {
    f.LoadFont();
    Camera::SetScreenSize(f.world, 1080, 1920);
    SceneObject* o = f.world.CreateObject("camera");
    camera = f.world.AddComponent<Camera>(*o);
    camera->isMain = true;
    camera->fieldOfView = 60;
  }
  // Outlines are switched off so that a digit gives one quad and quads can be counted as digits.
  WorldText* Add(const char* name, Vec3 at, const char* text, Color color = {}) {
    SceneObject* o = f.world.CreateObject(name);
    o->transform.SetPosition(at);
    auto* t = f.world.AddComponent<WorldText>(*o);
    t->SetText(text);
    t->color = color;
    t->outline = false;
    return t;
  }
};

UiRect Bounds(const UiDrawList& dl, std::size_t first, std::size_t count) {
  // Starts inside out so that the first quad sets both corners; with count 0 it stays inverted.
  UiRect r{Vec2(1e9f), Vec2(-1e9f)};
  for (std::size_t i = first; i < first + count; ++i) {
    r.min = glm::min(r.min, dl.quads[i].min);
    r.max = glm::max(r.max, dl.quads[i].max);
  }
  return r;
}

TEST(WorldText, ProjectsThroughTheMainCameraAndShrinksWithDistance) {
  WorldTextScene s;
  WorldText* t = s.Add("block", {0, 0, 10}, "8");
  // Draw refills one list, so dl shows the newest frame after each later Draw, while near is a
  // copied rectangle and keeps the first frame's size.
  const UiDrawList& dl = s.f.Draw();
  ASSERT_EQ(dl.worldTextQuads, 1u);
  const UiRect near = Bounds(dl, 0, 1);
  EXPECT_NEAR(near.Center().x, 540, 8);
  EXPECT_NEAR(near.Center().y, 960, 24);

  // Off to the right and up: tan(30 deg) * 10 is the top edge of the view.
  t->Owner().transform.SetPosition({0, 10 * std::tan(glm::radians(30.0f)) * 0.5f, 10});
  s.f.Draw();
  // y grows upwards. The object is halfway between the view's axis and its top edge, so it lands
  // 960 / 2 = 480 px above the middle.
  EXPECT_NEAR(Bounds(dl, 0, 1).Center().y, 960 + 480, 24);

  // Twice as far: half the size; the offset lifts it in the world.
  t->Owner().transform.SetPosition({0, 0, 20});
  s.f.Draw();
  const UiRect far = Bounds(dl, 0, 1);
  EXPECT_NEAR(far.Size().y, near.Size().y * 0.5f, 1);
  t->offset = {0, 2, 0};
  s.f.Draw();
  EXPECT_GT(Bounds(dl, 0, 1).Center().y, far.Center().y + 50);

  // Behind the camera, or with no camera at all: nothing.
  t->Owner().transform.SetPosition({0, 0, -5});
  s.f.Draw();
  EXPECT_EQ(dl.worldTextQuads, 0u);
  t->Owner().transform.SetPosition({0, 0, 10});
  // The text is in front of the camera again, so the empty list comes from the missing camera and
  // not from the position.
  s.camera->SetEnabled(false);
  s.f.Draw();
  EXPECT_TRUE(dl.quads.empty());
}

TEST(WorldText, FarthestFirstThenTheCanvasWithOutlines) {
  WorldTextScene s;
  s.Add("near", {0, 0, 5}, "1", {1, 0, 0, 1});
  s.Add("far", {1, 0, 30}, "2", {0, 1, 0, 1});
  WorldText* mid = s.Add("mid", {-1, 0, 12}, "3", {0, 0, 1, 1});
  mid->outline = true;
  s.f.AddImage(s.f.Centred(nullptr, "hud", {100, 100}), {1, 1, 1, 1});
  const UiDrawList& dl = s.f.Draw();
  ASSERT_EQ(dl.worldTextQuads, 4u);
  ASSERT_EQ(dl.quads.size(), 5u);
  // By depth: the green digit at 30, the outline and then the fill of the blue digit at 12, the
  // red digit at 5, and last the canvas image. An outline goes directly before its own text, so a
  // nearer text covers both.
  EXPECT_EQ(dl.quads[0].color, (Color{0, 1, 0, 1}));
  EXPECT_EQ(dl.quads[1].color, mid->outlineColor);
  EXPECT_EQ(dl.quads[2].color, (Color{0, 0, 1, 1}));
  EXPECT_EQ(dl.quads[3].color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(dl.quads[4].texture, UiTexture::White);

  // Disabled world texts leave the list.
  mid->SetEnabled(false);
  EXPECT_EQ(s.f.ui.WorldTextCount(), 2u);
  s.f.Draw();
  EXPECT_EQ(dl.worldTextQuads, 2u);
}

// Boxes are apart when they clear each other on either axis. Touching edges count as apart because
// stacked labels sit edge to edge. With half widths 10 and 20, centres 30 px apart in x pass
// whatever their y.
bool Apart(const WorldTextLayout::Label& a, const WorldTextLayout::Label& b) {
  const Vec2 d = glm::abs(a.pixel - b.pixel);
  return d.x >= a.halfExtent.x + b.halfExtent.x || d.y >= a.halfExtent.y + b.halfExtent.y;
}

TEST(WorldText, NeighboursThatWouldOverlapAreKeptApartAndOneFarBehindGivesWay) {
  WorldTextScene s;
  // A row seen from the side: "8" and "32" would read "832".
  WorldText* near = s.Add("near", {0, 0, 10}, "8");
  WorldText* next = s.Add("next", {0.2f, 0, 10.5f}, "32");
  // Far down the road, right behind them on screen.
  WorldText* far = s.Add("far", {0.1f, 0, 30}, "4");
  s.f.Draw();
  const WorldTextLayout& layout = s.f.ui.WorldTexts();
  const WorldTextLayout::Label* a = layout.Find(*near);
  const WorldTextLayout::Label* b = layout.Find(*next);
  const WorldTextLayout::Label* c = layout.Find(*far);
  ASSERT_TRUE(a && b && c);
  EXPECT_TRUE(a->wanted && b->wanted);
  EXPECT_TRUE(Apart(*a, *b));
  EXPECT_GT(b->pixel.y, a->pixel.y) << "the farther neighbour moves up";
  EXPECT_NEAR(b->pixel.x, 540 + 0.2f / 10.5f * 960 / std::tan(glm::radians(30.0f)), 2) << "and stays over its object";
  // wanted is the layout's decision for the frame, alpha the opacity that follows it. A label with
  // no earlier frame starts at 0 when it is not wanted, so it does not flash up and then fade.
  EXPECT_FALSE(c->wanted);
  EXPECT_EQ(c->alpha, 0) << "first seen behind: hidden at once";
  const UiDrawList& dl = s.f.ui.DrawList();
  EXPECT_EQ(dl.worldTextQuads, 3u) << "8 and 32, whole";

  // Out from behind them: it eases back in over the fade time, not in one frame.
  far->Owner().transform.SetPosition({6, 0, 30});
  // Six units at depth 30 are about 333 px to the right, clear of the pair near the middle.
  s.f.Draw();
  const float first = layout.Find(*far)->alpha;
  EXPECT_GT(first, 0);
  EXPECT_LT(first, 0.5f);
  // The cast drops a fraction of a frame and the + 1 makes up for it. The exact 1 expected below
  // needs the fade to end at 1, not near it.
  const int frames = static_cast<int>(WorldTextLayout::kFadeSeconds / test::kDt) + 1;
  for (int i = 0; i < frames; ++i) s.f.Draw();
  EXPECT_EQ(layout.Find(*far)->alpha, 1);
}

TEST(WorldText, NeighboursStackAtMostTwoHighThenTheNextGivesWay) {
  WorldTextScene s;
  // Four texts on one spot at about one depth, nearest first.
  const char* numbers[] = {"8", "16", "32", "64"};
  std::vector<WorldText*> stack;
  for (int i = 0; i < 4; ++i) stack.push_back(s.Add("n", {0, 0, 10 + 0.1f * i}, numbers[i]));
  s.f.Draw();
  const WorldTextLayout& layout = s.f.ui.WorldTexts();
  const WorldTextLayout::Label* base = layout.Find(*stack[0]);
  for (int i = 0; i < 3; ++i) {
    const WorldTextLayout::Label* l = layout.Find(*stack[i]);
    EXPECT_TRUE(l->wanted) << numbers[i];
    // Each sits just above the one before it.
    if (i > 0) {
      const WorldTextLayout::Label* below = layout.Find(*stack[i - 1]);
      EXPECT_NEAR(l->pixel.y - below->pixel.y, below->halfExtent.y + l->halfExtent.y, 1) << numbers[i];
    }
  }
  // The third centre is about four half heights above the first: one of the base, two of the
  // middle label and one of its own. A single lift gives about two, so asking for more than three
  // proves the second lift.
  EXPECT_GT(layout.Find(*stack[2])->pixel.y, base->pixel.y + 3 * base->halfExtent.y);
  EXPECT_FALSE(layout.Find(*stack[3])->wanted) << "a third lift is too far from its object";
}

TEST(WorldText, ARowOfNumbersSideBySideAllShowWithoutTouching) {
  for (const char* middle : {"4", "2048"}) {
    WorldTextScene s;
    const char* five[] = {"32", "256", middle, "128", "32"};
    std::vector<WorldText*> row;
    // x runs from -1 to 1 in steps of 0.5, and at depth 8 a step is about 104 px.
    for (int i = 0; i < 5; ++i) row.push_back(s.Add("member", {(i - 2) * 0.5f, 0, 8}, five[i]));
    s.f.Draw();
    for (WorldText* t : row) {
      const WorldTextLayout::Label* l = s.f.ui.WorldTexts().Find(*t);
      EXPECT_TRUE(l->wanted) << t->text << " beside " << middle << " at " << l->pixel.x << "," << l->pixel.y << " half " << l->halfExtent.x << "," << l->halfExtent.y;
    }
  }
  WorldTextScene s;
  // Nine members half a unit apart, each number wider than the gap.
  std::vector<WorldText*> row;
  for (int i = 0; i < 9; ++i) row.push_back(s.Add("member", {(i - 4) * 0.5f, 0, 8}, i % 2 ? "64" : "128"));
  s.f.Draw();
  const WorldTextLayout& layout = s.f.ui.WorldTexts();
  for (std::size_t i = 0; i < row.size(); ++i) {
    const WorldTextLayout::Label* l = layout.Find(*row[i]);
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(l->wanted) << i;
    for (std::size_t j = 0; j < i; ++j) EXPECT_TRUE(Apart(*l, *layout.Find(*row[j]))) << i << " and " << j;
  }
  // The same row far behind a nearer wide label: nothing of it climbs over that one.
  WorldText* wide = s.Add("wide", {0, 0, 4}, "2048 2048 2048");
  s.f.Draw();
  EXPECT_TRUE(layout.Find(*wide)->wanted);
  for (WorldText* t : row) {
    const WorldTextLayout::Label* l = layout.Find(*t);
    // A member of the row may hide or move away; it has to be clear of the wide label only while
    // it is shown.
    EXPECT_TRUE(!l->wanted || Apart(*l, *layout.Find(*wide)));
  }
}

TEST(WorldText, ABarDrawsItsFillFromTheLeftAndEveryTextGoesWhenTheWorldIsCovered) {
  WorldTextScene s;
  WorldText* bar = s.Add("bar", {0, 0, 10}, "");
  bar->bar = true;
  bar->color = {0, 1, 0, 1};
  const UiDrawList& dl = s.f.ui.DrawList();
  // Fills outside 0 to 1 act as the nearest end: -1 draws like 0 and 2 like 1. An empty fill
  // leaves the back alone, one quad.
  struct Case {
    float fill;
    std::size_t quads;
    float share;  // of the back's inner width
  } cases[] = {{1, 2, 1}, {0.25f, 2, 0.25f}, {0, 1, 0}, {-1, 1, 0}, {2, 2, 1}};
  for (const Case& c : cases) {
    bar->barFill = c.fill;
    s.f.Draw();
    ASSERT_EQ(dl.worldTextQuads, c.quads) << c.fill;
    const UiQuad& back = dl.quads[0];
    EXPECT_EQ(back.color, bar->barBackColor);
    EXPECT_NEAR(back.max.x - back.min.x, bar->barSize.x, 1)
        << "at the reference distance the bar is barSize reference pixels";
    // With an empty fill there is no second quad to read.
    if (c.quads < 2) continue;
    const UiQuad& fill = dl.quads[1];
    EXPECT_EQ(fill.color, bar->color);
    EXPECT_NEAR(fill.min.x - back.min.x, back.max.y - fill.max.y, 1e-3f) << "inset alike on the left and top";
    // The inset counts on both sides, so a fill of 0.25 covers a quarter of what lies between
    // them, not of the whole back.
    const float inner = back.max.x - back.min.x - 2 * (fill.min.x - back.min.x);
    EXPECT_NEAR(fill.max.x - fill.min.x, inner * c.share, 0.01f) << c.fill;
  }

  s.Add("label", {2, 0, 10}, "16");
  s.f.ui.WorldTexts().SetShown(false);
  s.f.AddImage(s.f.Centred(nullptr, "panel", {100, 100}), {1, 1, 1, 0.5f});
  s.f.Draw();
  EXPECT_EQ(dl.worldTextQuads, 0u);
  EXPECT_EQ(dl.quads.size(), 1u) << "the interface still draws";
  // Unloading drops the labels and turns showing back on, but the test's objects stay in the
  // world, so the next Draw lays them out again.
  s.f.ui.OnSceneUnload(s.f.world);
  EXPECT_TRUE(s.f.ui.WorldTexts().Shown()) << "the next scene shows its texts";
  s.f.Draw();
  // The last case left barFill at 2, which draws as full, so the bar gives two quads.
  EXPECT_EQ(dl.worldTextQuads, 4u) << "the full bar and the two digits";
  ASSERT_EQ(s.f.ui.WorldTexts().Labels().size(), 2u);
  s.f.ui.OnSceneUnload(s.f.world);
  EXPECT_TRUE(s.f.ui.WorldTexts().Labels().empty()) << "nothing of the old scene is kept";
}

}  // namespace
}  // namespace tf
