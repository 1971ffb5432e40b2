// Press routing: taps, drags, disabled buttons, canvas groups and covers; pressed and disabled looks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/ui_fixture.h"

namespace tf {
namespace {

using test::UiFixture;

// Counts presses that arrive through a scene-bound event.
struct ClickSpy : Component {
  TF_COMPONENT(ClickSpy, Component)
 public:
  int clicks = 0;
  // Declare registers this under the name "Clicked", and Scene looks it up by that same text, so
  // renaming one means changing both.
  void Clicked() { ++clicks; }
  static void Declare(TypeBuilder<ClickSpy>& t) { t.Method("Clicked", &ClickSpy::Clicked); }
};

// Disabled changes the button itself, the Group values put the button inside a CanvasGroup, and
// the CoveredBy values lay something else over it. The constructor of Scene turns each value into
// objects.
enum class Arrangement { Plain, Disabled, GroupAlphaZero, GroupNotInteractable, GroupNotBlocking, CoveredByPanel,
                   CoveredByPassThroughGroup, CoveredByFadedPanel, CoveredByText };

// One button with two independent click counters: hookCalls counts the code hook and spy->clicks
// counts the scene event. The hook captures this, so a Scene must stay where it was built and
// can't be copied or moved.
struct Scene {
  UiFixture f{{1080, 1920}};
  Button* button = nullptr;
  Image* image = nullptr;
  ClickSpy* spy = nullptr;
  int hookCalls = 0;

  explicit Scene(Arrangement setup) {
    SceneObject* parent = f.canvasObject;
    // Only these three arrangements add a level between canvas and button. The group's anchors run
    // from corner to corner with no extra size, so the button keeps the same centre and the same
    // touch coordinates as in the plain case.
    if (setup == Arrangement::GroupAlphaZero || setup == Arrangement::GroupNotInteractable || setup == Arrangement::GroupNotBlocking) {
      RectTransform* g = f.Element(nullptr, "group", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
      auto* group = f.world.AddComponent<CanvasGroup>(g->Owner());
      // Each of the three settings is the blocking one in just one arrangement and permissive in
      // the other two, so a failing case points to a single property.
      group->alpha = setup == Arrangement::GroupAlphaZero ? 0 : 1;
      group->interactable = setup != Arrangement::GroupNotInteractable;
      group->blocksTouches = setup != Arrangement::GroupNotBlocking;
      parent = &g->Owner();
    }
    RectTransform* rt = f.Centred(parent, "button", {400, 200});
    image = f.AddImage(rt);
    button = f.world.AddComponent<Button>(rt->Owner());
    button->interactable = setup != Arrangement::Disabled;
    // Replacing clickHook drops this counter, so a test that installs its own hook must increment
    // hookCalls itself.
    button->clickHook = [this](Button&) { ++hookCalls; };
    spy = f.world.AddComponent<ClickSpy>(*f.world.CreateObject("spy"));
    // The event is bound by target and method name lookup, the way scene data refers to a method,
    // so it takes a different path from the hook and needs its own counter.
    SceneEvent e;
    e.target = Ref<Component>(spy);
    e.method = TypeOf<ClickSpy>().FindMethod("Clicked");
    button->onClick.push_back(e);

    // Covers drawn after the button, over its whole area.
    if (setup == Arrangement::CoveredByPanel) f.AddImage(f.Centred(nullptr, "panel", {800, 800}));
    // Same area as the panel above, but a text doesn't take touches, so the case table expects the
    // tap to reach the button.
    if (setup == Arrangement::CoveredByText) f.world.AddComponent<Text>(f.Centred(nullptr, "label", {800, 800})->Owner());
    if (setup == Arrangement::CoveredByPassThroughGroup || setup == Arrangement::CoveredByFadedPanel) {
      RectTransform* cover = f.Centred(nullptr, "cover", {800, 800});
      f.AddImage(cover);
      // The group sits on the cover, which is not an ancestor of the button. It can therefore let
      // touches through the cover without affecting whether the button accepts them, unlike the
      // Group arrangements.
      auto* g = f.world.AddComponent<CanvasGroup>(cover->Owner());
      if (setup == Arrangement::CoveredByPassThroughGroup) g->blocksTouches = false;
      if (setup == Arrangement::CoveredByFadedPanel) g->alpha = 0;
    }
  }
};

// The coordinates are left at 0 for 'c' and '-', whose branches in the loop never read them.
struct Ev {
  char kind;  // d down, m move, u up, c cancel, '-' frame boundary
  float x = 0, y = 0;
};

struct PressCase {
  const char* name;
  Arrangement setup;
  std::vector<Ev> script;
  // Expected of both counters, the scene event and the hook.
  int clicks;
};

TEST(Button, PressRouting) {
  const Ev frame{'-'};
  // A 400 by 200 button centred on a 1080 by 1920 canvas spans x 340 to 740 and y 860 to 1060. So
  // 741 misses by one, (400, 900) and (700, 1040) are both inside, and y 300 is well outside. The
  // 800 by 800 covers span x 140 to 940 and y 560 to 1360, which hides the button entirely.
  const std::vector<PressCase> cases = {
      {"tap", Arrangement::Plain, {{'d', 540, 960}, frame, {'u', 540, 960}, frame}, 1},
      {"down and up between two frames", Arrangement::Plain, {{'d', 540, 960}, {'u', 545, 960}, frame, frame}, 1},
      {"drag inside", Arrangement::Plain, {{'d', 400, 900}, frame, {'m', 700, 1040}, frame, {'u', 700, 1040}, frame}, 1},
      {"drag off and lift outside", Arrangement::Plain, {{'d', 540, 960}, frame, {'m', 540, 300}, frame, {'u', 540, 300}, frame}, 0},
      {"drag off and back", Arrangement::Plain, {{'d', 540, 960}, frame, {'m', 540, 300}, frame, {'m', 540, 960}, frame, {'u', 540, 960}, frame}, 1},
      {"begin outside, lift on it", Arrangement::Plain, {{'d', 540, 300}, frame, {'m', 540, 960}, frame, {'u', 540, 960}, frame}, 0},
      {"cancelled", Arrangement::Plain, {{'d', 540, 960}, frame, {'c'}, frame}, 0},
      {"tap beside it", Arrangement::Plain, {{'d', 741, 960}, frame, {'u', 741, 960}, frame}, 0},
      {"not interactable", Arrangement::Disabled, {{'d', 540, 960}, frame, {'u', 540, 960}, frame}, 0},
      {"under a group at alpha 0", Arrangement::GroupAlphaZero, {{'d', 540, 960}, frame, {'u', 540, 960}, frame}, 0},
      {"under a non-interactable group", Arrangement::GroupNotInteractable, {{'d', 540, 960}, frame, {'u', 540, 960}, frame}, 0},
      {"under a group that lets touches through", Arrangement::GroupNotBlocking, {{'d', 540, 960}, frame, {'u', 540, 960}, frame}, 0},
      {"covered by a panel", Arrangement::CoveredByPanel, {{'d', 540, 960}, frame, {'u', 540, 960}, frame}, 0},
      {"covered by a group that lets touches through", Arrangement::CoveredByPassThroughGroup, {{'d', 540, 960}, frame, {'u', 540, 960}, frame}, 1},
      {"covered by a faded-out panel", Arrangement::CoveredByFadedPanel, {{'d', 540, 960}, frame, {'u', 540, 960}, frame}, 1},
      {"covered by a text", Arrangement::CoveredByText, {{'d', 540, 960}, frame, {'u', 540, 960}, frame}, 1},
  };
  for (const PressCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scene for each case starts both counters at zero and leaves no finger down from the
    // case before.
    Scene s(c.setup);
    for (const Ev& e : c.script) {
      // The same finger id in all four branches is what ties a move, lift or cancel to its own
      // press.
      if (e.kind == 'd') s.f.input.FingerDown(3, e.x, e.y);
      if (e.kind == 'm') s.f.input.FingerMove(3, e.x, e.y);
      if (e.kind == 'u') s.f.input.FingerUp(3, e.x, e.y);
      if (e.kind == 'c') s.f.input.FingerCancel(3);
      // Finger calls between two of these are seen together by one frame. That is how the second
      // case delivers a whole tap at once.
      if (e.kind == '-') s.f.world.Frame(test::kDt);
    }
    EXPECT_EQ(s.spy->clicks, c.clicks);
    EXPECT_EQ(s.hookCalls, c.clicks);
  }
}

TEST(Button, PressedLookFollowsTheFingerAndTheTouchStaysForTheGame) {
  Scene s(Arrangement::Plain);
  s.button->pressedColor = {0.5f, 0.5f, 0.5f, 1};
  s.f.input.FingerDown(1, 540, 960);
  // Draw also runs the frame that routes the finger, so the pressed state is ready here. The
  // reference stays bound to one list that later Draw calls refill, which is why their results can
  // be ignored below.
  const UiDrawList& dl = s.f.Draw();
  // The game still sees the touch that pressed the button.
  ASSERT_EQ(s.f.input.TouchCount(), 1);
  EXPECT_EQ(s.f.input.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(s.button->ShowsPressed());
  ASSERT_EQ(dl.quads.size(), 1u);
  // The image is white, so multiplying by the pressed colour gives the pressed colour itself.
  EXPECT_EQ(dl.quads[0].color, (Color{0.5f, 0.5f, 0.5f, 1}));

  // Leaving the button takes the pressed look away but doesn't end the press, because coming back
  // with the same finger restores it.
  s.f.input.FingerMove(1, 540, 100);
  s.f.Draw();
  EXPECT_FALSE(s.button->ShowsPressed());
  EXPECT_EQ(dl.quads[0].color, (Color{1, 1, 1, 1}));

  s.f.input.FingerMove(1, 540, 960);
  s.f.Draw();
  EXPECT_TRUE(s.button->ShowsPressed());
  s.f.input.FingerUp(1, 540, 960);
  s.f.Draw();
  EXPECT_FALSE(s.button->ShowsPressed());
  // Leaving and returning is still one press, so it gives one click and not two.
  EXPECT_EQ(s.spy->clicks, 1);
}

TEST(Button, DisabledLookWhenItOrItsGroupIsNotInteractable) {
  for (Arrangement setup : {Arrangement::Disabled, Arrangement::GroupNotInteractable}) {
    Scene s(setup);
    // A colour other than white shows that the tint is multiplied with the image's own colour
    // rather than replacing it.
    s.image->color = {1, 0.5f, 1, 1};
    s.button->disabledColor = {0.5f, 0.5f, 0.5f, 0.5f};
    const UiDrawList& dl = s.f.Draw();
    ASSERT_EQ(dl.quads.size(), 1u);
    // Channel by channel: 1 x 0.5 = 0.5, 0.5 x 0.5 = 0.25, 1 x 0.5 = 0.5, and alpha 1 x 0.5 = 0.5.
    EXPECT_EQ(dl.quads[0].color, (Color{0.5f, 0.25f, 0.5f, 0.5f}));
    EXPECT_FALSE(s.button->Usable());
  }
  // Sprite swap shows the disabled sprite instead.
  Scene s(Arrangement::Disabled);
  s.button->transition = ButtonTransition::SpriteSwap;
  s.button->disabledSprite.asset = s.f.assets.FindSprite("lock");
  const UiDrawList& dl = s.f.Draw();
  ASSERT_EQ(dl.quads.size(), 1u);
  EXPECT_EQ(dl.quads[0].texture, UiTexture::Sprites);
  EXPECT_EQ(dl.quads[0].uvMin, s.button->disabledSprite->uvMin);
  // The swapped sprite keeps the image's white, with no disabled tint on top.
  EXPECT_EQ(dl.quads[0].color, (Color{1, 1, 1, 1}));
}

TEST(Button, ClickThatDisablesItselfAndSecondFingerDoNotDoubleClick) {
  Scene s(Arrangement::Plain);
  // The hook takes the place of the counting one from Scene, so it counts first and then disables
  // the button from inside its own click.
  s.button->clickHook = [&](Button& b) {
    ++s.hookCalls;
    b.SetInteractable(false);
  };
  // Both fingers land between x 340 and 740, so the button holds two presses at the same time.
  s.f.input.FingerDown(1, 500, 960);
  s.f.input.FingerDown(2, 600, 960);
  s.f.world.Frame(test::kDt);
  s.f.input.FingerUp(1, 500, 960);
  s.f.input.FingerUp(2, 600, 960);
  // The first hook has already disabled the button when the second one runs. The expected 2 means
  // a press completed in the same frame is not withdrawn.
  s.f.world.Frame(test::kDt);
  // Both presses completed in one frame, so both click; the next press finds it disabled.
  EXPECT_EQ(s.hookCalls, 2);
  s.f.input.FingerDown(1, 500, 960);
  s.f.world.Frame(test::kDt);
  s.f.input.FingerUp(1, 500, 960);
  s.f.world.Frame(test::kDt);
  EXPECT_EQ(s.hookCalls, 2);
}

TEST(Button, TopmostCanvasBySortOrderTakesTheTouch) {
  UiFixture f({1080, 1920});
  // The hook keeps the pointer, so the counter must live for as long as taps are sent.
  auto makeButton = [&](SceneObject* canvasObject, int* counter) {
    RectTransform* rt = f.Centred(canvasObject, "b", {300, 300});
    f.AddImage(rt);
    f.world.AddComponent<Button>(rt->Owner())->clickHook = [counter](Button&) { ++*counter; };
  };
  int low = 0, high = 0;
  SceneObject* overlay = f.world.CreateObject("overlay");
  f.world.AddComponent<Canvas>(*overlay)->sortOrder = 5;
  makeButton(overlay, &high);  // created first, but sorted above
  SceneObject* under = f.world.CreateObject("under");
  f.world.AddComponent<Canvas>(*under);
  makeButton(under, &low);
  // Asks for the hit directly, without any touch, so a wrong canvas order shows up here apart from
  // press handling.
  EXPECT_EQ(f.ui.ButtonAt(f.world, {540, 960}), overlay->Child(0)->GetComponent<Button>());
  f.input.FingerDown(1, 540, 960);
  f.world.Frame(test::kDt);
  f.input.FingerUp(1, 540, 960);
  f.world.Frame(test::kDt);
  EXPECT_EQ(high, 1);
  EXPECT_EQ(low, 0);
}

TEST(UiSystem, ARunThatDrawsNothingBuildsNoDrawListAndStillRoutesTaps) {
  Scene s(Arrangement::Plain);
  // The list must hold quads first. Otherwise the empty list after SetDrawing(false) wouldn't show
  // that the old one was cleared.
  EXPECT_FALSE(s.f.Draw().quads.empty());
  s.f.ui.SetDrawing(false);
  EXPECT_TRUE(s.f.Draw().quads.empty());
  // Id 0 is an ordinary finger, and the tap goes through plain world frames while drawing is off.
  s.f.input.FingerDown(0, 540, 960);
  s.f.world.Frame(test::kDt);
  s.f.input.FingerUp(0, 540, 960);
  s.f.world.Frame(test::kDt);
  EXPECT_EQ(s.spy->clicks, 1);
  EXPECT_TRUE(s.f.ui.DrawList().quads.empty());
  // Drawing can be switched back on in the same run, and the next Draw fills the list again.
  s.f.ui.SetDrawing(true);
  EXPECT_FALSE(s.f.Draw().quads.empty());
}

}  // namespace
}  // namespace tf
