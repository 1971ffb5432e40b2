// Sliders, canvas-group alpha, image kinds, draw order and a steady frame without allocations.
#include <gtest/gtest.h>

#include "bench/alloc_counter.h"
#include "platform/core/log.h"
#include "platform/ui/world_text.h"
#include "platform/camera/camera.h"
#include "tests/ui/ui_fixture.h"

namespace tf {
namespace {

using test::UiFixture;

TEST(Slider, ValueStaysWithinBoundsAndDrivesTheFill) {
  struct Step {
    char op;  // v value, n min, x max
    float arg;
    float value;
    float fraction;
  };
  // The steps run in order on one slider, so each starts from the state the last one left. A
  // maximum of 40 pulls 50 down to 40. A minimum of 45 then passes that maximum: the value becomes
  // 45 and the fraction reads 0. With the maximum at 200, 122.5 gives (122.5 - 45) / (200 - 45) =
  // 0.5.
  const Step steps[] = {
      {'x', 100, 0, 0},    {'v', 37, 37, 0.37f}, {'v', 130, 100, 1},  {'v', -5, 0, 0},
      {'v', 50, 50, 0.5f}, {'x', 40, 40, 1},     {'n', 45, 45, 0},    {'x', 200, 45, 0},
      {'v', 122.5f, 122.5f, 0.5f},
  };
  UiFixture f;
  RectTransform* bar = f.Centred(nullptr, "bar", {600, 40});
  // Stretched over the bar with its pivot on the left edge. The slider sets its width from the
  // fraction, so 0.37 of 600 is 222.
  RectTransform* fill = f.Element(&bar->Owner(), "fill", {0, 0}, {1, 1}, {0, 0.5f}, {0, 0});
  f.AddImage(fill);
  auto* slider = f.world.AddComponent<Slider>(bar->Owner());
  slider->fillRect = fill;
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << s.op << " " << s.arg);
    if (s.op == 'v') slider->SetValue(s.arg);
    if (s.op == 'n') slider->SetMinValue(s.arg);
    if (s.op == 'x') slider->SetMaxValue(s.arg);
    EXPECT_FLOAT_EQ(slider->Value(), s.value);
    EXPECT_NEAR(slider->NormalizedValue(), s.fraction, 1e-6f);
    // Read with no Draw in between, so the setter itself has to move the fill.
    EXPECT_NEAR(fill->ScreenRect().Size().x, 600 * s.fraction, 1e-3f);
  }
  // A value written straight into the field is clamped when shown.
  slider->value = 1000;
  const UiDrawList& dl = f.Draw();
  ASSERT_EQ(dl.quads.size(), 1u);
  // 1000 is above the maximum of 200, so the bar is drawn full and not five times too wide.
  EXPECT_NEAR(dl.quads[0].max.x - dl.quads[0].min.x, 600, 1e-3f);

  slider->wholeNumbers = true;
  // The range is still 45 to 200, so 60.6 is rounded to the nearest whole number, not cut to 60,
  // and needs no clamping.
  slider->SetValue(60.6f);
  EXPECT_EQ(slider->Value(), 61);
}

TEST(CanvasGroup, AlphaMultipliesDownTheTreeAndZeroHidesIt) {
  UiFixture f;
  RectTransform* outer = f.Centred(nullptr, "outer", {500, 500});
  auto* g1 = f.world.AddComponent<CanvasGroup>(outer->Owner());
  g1->SetAlpha(0.5f);
  RectTransform* inner = f.Centred(&outer->Owner(), "inner", {300, 300});
  auto* g2 = f.world.AddComponent<CanvasGroup>(inner->Owner());
  g2->SetAlpha(0.4f);
  f.AddImage(outer, {1, 0, 0, 1});
  f.AddImage(inner, {0, 1, 0, 0.5f});
  // On the same object as the inner image and drawn after it, so its quad is the third.
  auto* label = f.world.AddComponent<Text>(inner->Owner());
  label->text = "7";
  label->color = {1, 1, 1, 1};
  f.LoadFont();

  const UiDrawList& dl = f.Draw();
  ASSERT_EQ(dl.quads.size(), 3u);
  EXPECT_FLOAT_EQ(dl.quads[0].color.a, 0.5f);
  // Outer group, inner group and the image's own alpha: 0.5 x 0.4 x 0.5 = 0.1. The label has alpha
  // 1 and gets 0.5 x 0.4 = 0.2, so the image beside it on the object doesn't fade it.
  EXPECT_FLOAT_EQ(dl.quads[1].color.a, 0.5f * 0.4f * 0.5f);
  EXPECT_FLOAT_EQ(dl.quads[2].color.a, 0.5f * 0.4f);

  g2->SetAlpha(-3);  // clamped to 0: the inner subtree disappears
  EXPECT_EQ(g2->Alpha(), 0);
  f.Draw();
  // Only the outer image is left. Hidden elements produce no quads at all, rather than transparent
  // ones.
  EXPECT_EQ(dl.quads.size(), 1u);
  // A disabled group no longer fades anything.
  g2->SetEnabled(false);
  f.Draw();
  EXPECT_EQ(dl.quads.size(), 3u);
  // The inner group still stores alpha 0, but while disabled it counts as 1, which leaves 0.5 from
  // the outer group and 0.5 from the image.
  EXPECT_FLOAT_EQ(dl.quads[1].color.a, 0.5f * 0.5f);
}

TEST(UiSystem, DrawsInHierarchyOrderSkippingInactiveAndDisabled) {
  UiFixture f;
  Image* a = f.AddImage(f.Centred(nullptr, "a", {10, 10}), {1, 0, 0, 1});
  RectTransform* b = f.Centred(nullptr, "b", {10, 10});
  f.AddImage(b, {0, 1, 0, 1});
  f.AddImage(f.Centred(&b->Owner(), "b.child", {10, 10}), {0, 0, 1, 1});
  Image* c = f.AddImage(f.Centred(nullptr, "c", {10, 10}), {1, 1, 0, 1});
  const UiDrawList& dl = f.Draw();
  // Parents come before their children and siblings follow creation order, giving a, b, b.child,
  // c. Later quads cover earlier ones.
  ASSERT_EQ(dl.quads.size(), 4u);
  EXPECT_EQ(dl.quads[0].color, a->color);
  EXPECT_EQ(dl.quads[2].color, (Color{0, 0, 1, 1}));
  EXPECT_EQ(dl.quads[3].color, c->color);
  EXPECT_EQ(dl.worldTextQuads, 0u);

  // Deactivating an object hides its children too, so b.child goes with b. Disabling a affects
  // only that image component.
  b->Owner().SetActive(false);
  a->SetEnabled(false);
  f.Draw();
  ASSERT_EQ(dl.quads.size(), 1u);
  EXPECT_EQ(dl.quads[0].color, c->color);
  // A disabled canvas draws none of its elements, though c itself is still active and enabled.
  f.canvas->SetEnabled(false);
  f.Draw();
  EXPECT_TRUE(dl.quads.empty());
}

TEST(Image, SimpleSlicedAndFilledQuads) {
  UiFixture f;
  const Sprite* panel = f.assets.FindSprite("panel");
  ASSERT_NE(panel, nullptr);
  // Spans (100, 100) to (500, 300), and the corner values below follow from this.
  RectTransform* rt = f.Element(nullptr, "img", {0, 0}, {0, 0}, {0, 0}, {400, 200}, {100, 100});
  Image* img = f.AddImage(rt);
  img->SetSprite(panel);
  const UiDrawList& dl = f.Draw();
  ASSERT_EQ(dl.quads.size(), 1u);
  EXPECT_EQ(dl.quads[0].uvMin, panel->uvMin);
  EXPECT_EQ(dl.quads[0].uvMax, panel->uvMax);

  img->type = ImageType::Sliced;
  f.Draw();
  // Three columns by three rows, starting at the lower left: 0 is that corner, 4 the centre and 8
  // the upper right corner.
  ASSERT_EQ(dl.quads.size(), 9u);
  // Corners keep the border size; the centre stretches over the rest.
  EXPECT_EQ(dl.quads[0].min, Vec2(100, 100));
  EXPECT_EQ(dl.quads[0].max, Vec2(100 + panel->border.x, 100 + panel->border.y));
  // The border holds left, bottom, right and top in x, y, z and w, so the width loses x and z and
  // the height loses y and w.
  EXPECT_EQ(dl.quads[4].max - dl.quads[4].min, Vec2(400 - panel->border.x - panel->border.z, 200 - panel->border.y - panel->border.w));
  EXPECT_EQ(dl.quads[8].max, Vec2(500, 300));
  // A rectangle thinner than both borders shrinks them together instead of overlapping.
  rt->size = {400, 40};
  f.Draw();
  // The height of 40 is shared by the lower and upper border, 20 each, leaving nothing for the
  // middle row.
  EXPECT_FLOAT_EQ(dl.quads[0].max.y - dl.quads[0].min.y, 20);
  rt->size = {400, 200};

  img->type = ImageType::Filled;
  img->fillMethod = FillMethod::Horizontal;
  img->SetFillAmount(0.25f);
  f.Draw();
  ASSERT_EQ(dl.quads.size(), 1u);
  EXPECT_FLOAT_EQ(dl.quads[0].max.x - dl.quads[0].min.x, 100);
  // The texture is cropped by the same quarter as the rectangle, 100 of 400 units, so the sprite
  // is revealed and not squeezed.
  EXPECT_FLOAT_EQ(dl.quads[0].uvMax.x - dl.quads[0].uvMin.x, (panel->uvMax.x - panel->uvMin.x) * 0.25f);
  img->fillFromEnd = true;
  f.Draw();
  // Filling from the end keeps the right edge at 500 and moves the left edge, with the texture
  // cropped to match.
  EXPECT_FLOAT_EQ(dl.quads[0].max.x, 500);
  EXPECT_FLOAT_EQ(dl.quads[0].uvMax.x, panel->uvMax.x);

  img->fillMethod = FillMethod::Radial;
  img->SetFillAmount(0.6f);
  f.Draw();
  // A radial fill keeps the fraction on the quad and leaves the cutting to whatever draws it.
  EXPECT_FLOAT_EQ(dl.quads[0].radialFill, 0.6f);
  img->SetFillAmount(0);
  f.Draw();
  // An empty fill gives no quad, not one of zero width.
  EXPECT_TRUE(dl.quads.empty());
}

TEST(UiSystem, SteadyFramesDoNotAllocate) {
  UiFixture f({1080, 2400}, 0.5f);
  f.LoadFont();
  SceneObject* camObject = f.world.CreateObject("camera");
  f.world.AddComponent<Camera>(*camObject)->isMain = true;
  std::vector<Text*> texts;
  for (int i = 0; i < 12; ++i) {
    // Offsets run from -600 to 610 in steps of 110, and the rows are 100 high, so they don't
    // overlap.
    RectTransform* row = f.Centred(nullptr, "row", {800, 100}, {0, i * 110.0f - 600});
    f.AddImage(row)->SetSprite(f.assets.FindSprite("panel"));
    f.world.AddComponent<Button>(row->Owner());
    auto* t = f.world.AddComponent<Text>(f.Centred(&row->Owner(), "label", {700, 80})->Owner());
    t->outline = true;
    texts.push_back(t);
  }
  for (int i = 0; i < 10; ++i) {
    SceneObject* o = f.world.CreateObject("stickman");
    o->transform.SetPosition({i - 5.0f, 1, 5.0f + i});
    // Numbers from 2 to 1024, so the world texts have one to four digits.
    f.world.AddComponent<WorldText>(*o)->SetNumber(2 << i);
  }
  for (int i = 0; i < 5; ++i) f.Draw();  // warm-up: lists and scratch reach their sizes
  const std::size_t before = bench::AllocationCount();
  for (int frame = 0; frame < 60; ++frame) {
    // Every label gets a different number each frame, up to "x59011", so layout runs again each
    // time and an unchanged text can't hide an allocation.
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i]->SetNumber(frame * 1000 + static_cast<int>(i), "x");
    // Down, move and up repeat every ten frames, six times in all, so touch routing is counted
    // along with drawing.
    if (frame % 10 == 0) f.input.FingerDown(1, 540, 1200);
    if (frame % 10 == 3) f.input.FingerMove(1, 560, 1210);
    if (frame % 10 == 6) f.input.FingerUp(1, 560, 1210);
    f.Draw();
  }
  EXPECT_EQ(bench::AllocationCount() - before, 0u);
  // Screen quads and world text quads must both be present, or the zero above could come from
  // frames that drew nothing.
  EXPECT_GT(f.ui.DrawList().quads.size(), f.ui.DrawList().worldTextQuads);
  EXPECT_GT(f.ui.DrawList().worldTextQuads, 0u);
}

}  // namespace
}  // namespace tf
