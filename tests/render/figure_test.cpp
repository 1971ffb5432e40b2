// Figures: poses follow the animator's state and time; parts, guns and colours are drawn as batches.
#include <gtest/gtest.h>

#include <functional>

#include "platform/anim/animator.h"
#include "platform/content/content_install.h"
#include "platform/content/content_loader.h"
#include "platform/core/log.h"
#include "platform/render/figure_renderer.h"
#include "platform/render/register_render_types.h"
#include "tests/render/render_test_scene.h"

namespace tf {
namespace {

using test::RenderScene;

// Poses figures in a real scene and checks where their parts end up, which clip was chosen and
// what gets drawn. At reads a part's position from the translation column of its matrix, and Id
// turns a clip name into the id a figure reports. AnimatedFigure wires an animator with nine
// states, each reachable by its own trigger; Play fires one, runs frames and then refreshes the
// pose so that parts can be read. Other tests cover batching, still poses named in content, and
// how state names are matched to clips.
Vec3 At(const FigureRenderer& f, FigurePart p) { return Vec3(f.PartMatrix(p)[3]); }

// The id of one of the game's clips.
int Id(const RenderScene& s, const char* clip) {
  // An unknown name fails the test but still returns kNone: gtest's fatal ASSERT macros need a
  // void function, so they cannot be used here.
  const int id = s.assets.Clips().Find(clip);
  EXPECT_NE(id, FigureClips::kNone) << clip;
  return id;
}

// A figure driven by an animator whose states carry the names content gives them.
struct AnimatedFigure {
  // Owns the world in which the two components below are created, so the pointers are good only as
  // long as this scene lives.
  RenderScene s;
  Animator* animator;
  FigureRenderer* figure;

  explicit AnimatedFigure(FigureKind kind = FigureKind::Stickman) {
    SceneObject* o = s.world.CreateObject("stickman");
    animator = s.world.AddComponent<Animator>(*o);
    const struct {
      const char* state;
      const char* trigger;
      bool loop;
    } states[] = {{"Idle", "idle", true},          {"Running", "running", true},  {"RunningToGroup", "runningToGroup", true},
                  {"GetHit", "getHit", false},     {"Death", "death", false},     {"HeadShot", "headShot", false},
                  {"EnemyVictory", "enemyVictory", true}, {"Jump", "jump", false}, {"FinishPath", "finishPath", true}};
    for (const auto& st : states) {
      animator->states.push_back({st.state, 1.0f, st.loop, 1.0f});
      AnimatorTransition t;
      // Leaving from any state lets a test fire any trigger at any moment, without stepping
      // through the states between.
      t.fromAnyState = true;
      t.to = st.state;
      t.trigger = st.trigger;
      animator->transitions.push_back(t);
    }
    // Called only once both lists are complete. Tests that add states or transitions afterwards
    // have to call it again.
    animator->Rebuild();
    figure = s.world.AddComponent<FigureRenderer>(*o);
    figure->kind = kind;
    figure->material.asset = &s.Mat("squad_blue");
  }

  // Fires `trigger` (if any) and runs frames until the new state has reached normalised time `t`.
  void Play(const char* trigger, float t) {
    // A null trigger stays in the current state and simply lets it run on to a later time.
    if (trigger) animator->SetTrigger(trigger);
    // One frame runs before the time is looked at, so that the trigger can take effect. Otherwise
    // the old state's time would be read: going from running at 0.75 to death at 0.1, the loop
    // would end at once.
    s.world.Frame(0.02f);
    while (animator->NormalizedTime() + 1e-4f < t) s.world.Frame(0.02f);
    // Part positions are read straight after Play, often with no frame built, so the pose is
    // refreshed by hand.
    figure->UpdatePose();
  }
};

TEST(FigurePoses, EachAnimatorStateGivesItsRecognisablePose) {
  // Each case checks both the clip's id and a rough picture of the pose. The bounds are loose, so
  // small changes to a clip pass while a wrong or missing pose does not.
  struct Case {
    const char* trigger;
    const char* clip;
    float time;
    const char* looksLike;
    std::function<bool(const FigureRenderer&)> check;
  };
  const Case cases[] = {
      {nullptr, "idle", 0.3f, "stands upright, feet together",
       [](const FigureRenderer& f) {
         // Height is y and the figure faces along +z, so the difference in z between the shins
         // tells whether one foot is ahead of the other.
         const Vec3 h = At(f, FigurePart::Head);
         return h.y > 0.85f && h.y < 1.0f && At(f, FigurePart::ShinL).y < 0.2f &&
                std::fabs(At(f, FigurePart::ShinL).z - At(f, FigurePart::ShinR).z) < 0.03f;
       }},
      {"running", "run", 0.25f, "strides with a forward lean",
       [](const FigureRenderer& f) {
         // The absolute difference between the thighs measures the stride whichever leg leads; a
         // head with positive z means a forward lean.
         return std::fabs(At(f, FigurePart::ThighL).z - At(f, FigurePart::ThighR).z) > 0.1f && At(f, FigurePart::Head).z > 0.03f;
       }},
      {"runningToGroup", "joinRun", 0.75f, "strides, leaning harder",
       [](const FigureRenderer& f) {
         // Both bounds are higher than for running: 0.12 against 0.1 for the stride and 0.08
         // against 0.03 for the lean.
         return std::fabs(At(f, FigurePart::ThighL).z - At(f, FigurePart::ThighR).z) > 0.12f && At(f, FigurePart::Head).z > 0.08f;
       }},
      {"getHit", "hit", 0.5f, "is thrown back",
       [](const FigureRenderer& f) { return At(f, FigurePart::Head).z < -0.05f; }},
      {"death", "death", 1.0f, "lies on its back",
       [](const FigureRenderer& f) { return At(f, FigurePart::Head).y < 0.3f && At(f, FigurePart::Head).z < -0.6f; }},
      {"headShot", "headShot", 1.0f, "lies on its back",
       [](const FigureRenderer& f) { return At(f, FigurePart::Head).y < 0.3f && At(f, FigurePart::Head).z < -0.6f; }},
      {"enemyVictory", "victory", 0.25f, "cheers with both hands over its head",
       [](const FigureRenderer& f) {
         // Compared with the figure's own head height instead of a fixed number, since the pose
         // may raise or lower the whole body.
         const float head = At(f, FigurePart::Head).y;
         return At(f, FigurePart::ForearmL).y > head && At(f, FigurePart::ForearmR).y > head;
       }},
      {"jump", "jump", 0.5f, "has both feet off the ground",
       [](const FigureRenderer& f) { return At(f, FigurePart::ShinL).y > 0.35f && At(f, FigurePart::ShinR).y > 0.35f; }},
      {"finishPath", "finish", 0.3f, "stands with its feet apart",
       [](const FigureRenderer& f) { return std::fabs(At(f, FigurePart::ThighL).x - At(f, FigurePart::ThighR).x) > 0.16f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trigger ? c.trigger : "default state");
    // A new figure for each case, so none starts from the state the previous one ended in. The
    // case with no trigger depends on this to find the default state.
    AnimatedFigure a;
    a.Play(c.trigger, c.time);
    EXPECT_EQ(a.figure->Clip(), Id(a.s, c.clip));
    // Frames advance in steps and may overshoot the requested time, so the clip's time is compared
    // with the animator's and not with the case's.
    EXPECT_FLOAT_EQ(a.figure->ClipTime(), a.animator->NormalizedTime());
    EXPECT_TRUE(c.check(*a.figure)) << "the figure should look like it " << c.looksLike;
  }
}

TEST(FigurePoses, ThePoseMovesWithNormalisedTimeWithinAState) {
  AnimatedFigure a;
  a.Play("running", 0.25f);
  const float quarter = At(*a.figure, FigurePart::ThighL).z;
  // Runs on in the same cycle. Half a cycle after 0.25 the legs have changed places, so the left
  // thigh goes from in front of the body to behind it.
  a.Play(nullptr, 0.75f);
  const float threeQuarters = At(*a.figure, FigurePart::ThighL).z;
  EXPECT_GT(quarter, 0.02f) << "left leg forward a quarter into the cycle";
  EXPECT_LT(threeQuarters, -0.02f) << "and back three quarters in";
  a.Play("death", 0.1f);
  const float falling = At(*a.figure, FigurePart::Head).y;
  // Continues the same fall, so the head must be lower than at 0.1.
  a.Play(nullptr, 0.9f);
  EXPECT_LT(At(*a.figure, FigurePart::Head).y, falling) << "still falling";
}

TEST(FigurePoses, ArmedStickmenHoldTheGunAheadAndDrawItWithTheGunMaterial) {
  AnimatedFigure a;
  // Away from the origin, so that the shadow check at the end can tell the figure's place from a
  // centre left at zero.
  a.figure->GetTransform().SetPosition({0, 0, 4});
  a.Play(nullptr, 0.1f);
  EXPECT_GT(At(*a.figure, FigurePart::Held).z, 0.2f);
  EXPECT_GT(At(*a.figure, FigurePart::Held).y, 0.6f);
  const RenderFrame& f = a.s.Build();
  // One instance per part, with the held gun counted among the parts.
  EXPECT_EQ(f.stats.instances, kFigurePartCount);
  const Material& gun = a.s.Mat("gun_dark");
  // Instances are summed over all batches, so a gun drawn twice is noticed even if the draws were
  // split.
  int gunInstances = 0;
  for (const DrawBatch& b : f.batches)
    if (b.material == &gun) {
      gunInstances += static_cast<int>(b.count);
      EXPECT_EQ(b.mesh, &a.s.MeshNamed(builtin::kBox));
    }
  EXPECT_EQ(gunInstances, 1);
  ASSERT_EQ(f.shadows.size(), 1u);
  EXPECT_EQ(f.shadows[0].center, Vec3(0, 0, 4)) << "the blob lies under the feet";
}

TEST(FigurePoses, TintedEnemiesShareTheirDrawsAndKeepTheirOwnColours) {
  RenderScene s;
  std::vector<FigureRenderer*> enemies;
  for (int i = 0; i < 3; ++i) {
    SceneObject* o = s.world.CreateObject("enemy" + std::to_string(i));
    o->transform.SetPosition({i - 1.0f, 0, 6});
    auto* f = s.world.AddComponent<FigureRenderer>(*o);
    f->kind = FigureKind::Enemy;
    // Without a gun the held part is not drawn, which is why the counts below use one part fewer
    // per figure.
    f->hasGun = false;
    f->material.asset = &s.Mat("enemy_red");
    enemies.push_back(f);
  }
  const Color hurt{0.6f, 0.3f, 0.3f, 1};
  // Changes this enemy's colour only. The other two use the same material asset and must keep its
  // colour.
  enemies[1]->GetMaterial().color = hurt;
  const RenderFrame& f = s.Build();
  // Colour travels with each instance and not with the batch, so a tinted figure still shares its
  // draws with the others.
  EXPECT_EQ(f.batches.size(), 2u) << "capsules and heads, whatever the tint";
  EXPECT_EQ(f.stats.instances, 3 * (kFigurePartCount - 1));
  int hurtParts = 0;
  for (const DrawInstance& d : f.instances) hurtParts += d.color == hurt;
  // Exactly one figure's worth of parts. A tint that leaked into the shared material would colour
  // three times as many.
  EXPECT_EQ(hurtParts, kFigurePartCount - 1);
}

TEST(FigurePoses, WithoutAnAnimatorTheStillPoseIsHeld) {
  RenderScene s;
  auto* f = s.world.AddComponent<FigureRenderer>(*s.world.CreateObject("display"));
  f->material.asset = &s.Mat("squad_blue");
  EXPECT_EQ(f->stillPose.Get(), s.assets.Clips().Named("idle"));  // the file's first clip
  // A quarter into the victory clip both hands are over the head, a pose that cannot be mistaken
  // for the default one.
  f->SetStillPose(s.assets.Clips().Named("victory"), 0.25f);
  f->UpdatePose();
  EXPECT_EQ(f->Clip(), Id(s, "victory"));
  EXPECT_GT(At(*f, FigurePart::ForearmR).y, At(*f, FigurePart::Head).y);
}

TEST(FigurePoses, AStillPoseIsNamedInContentAndAnUnknownNameIsReportedWithItsPlace) {
  const struct {
    const char* fields;  // of the figure, on the file's second line
    const char* holds;   // the clip it holds once loaded, or null when the load fails
    const char* error;
    // The default lets most rows leave this out; only the inactive case sets it.
    bool active = true;  // an inactive figure is not created at load, yet names its pose
  } cases[] = {
      {R"({"stillPose": "victory"})", "victory", nullptr},
      {"{}", "idle", nullptr},  // none named: the file's first clip
      {"{}", "idle", nullptr, false},
      {R"({"stillPose": "cartwheel"})", nullptr, "figures.json:2: Display, FigureRenderer.stillPose: unknown figureClip \"cartwheel\""},
      {R"({"stillPose": 3})", nullptr, "figures.json:2: Display, FigureRenderer.stillPose: expected a figureClip name"},
  };
  // The loader finds "FigureRenderer" in the text by its registered type name, so registration has
  // to come before any load.
  RegisterRenderTypes();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields);
    RenderScene s;
    ContentLoader& loader = InstallContent(s.world, ::testing::TempDir());
    // Offers the scene's assets to the loader by kind and name. Without this step a good name such
    // as "victory" could not be resolved and would be reported as unknown.
    s.assets.ForEach([&](std::string_view kind, const std::string& name, const void* asset) { loader.Assets().Register(kind, name, asset); });
    LogCapture log;
    const bool loaded = loader.LoadSceneText(std::string("{\"objects\": [\n  {\"name\": \"Display\", ") +
                                                 (c.active ? "" : "\"active\": false, ") +
                                                 "\"components\": [{\"type\": \"FigureRenderer\", \"fields\": " + c.fields +
                                                 "}]}\n]}\n",
                                             "figures.json");
    if (!c.holds) {
      EXPECT_FALSE(loaded);
      EXPECT_TRUE(log.Contains(c.error)) << testing::PrintToString(log.Lines());
      // A failed load must leave no half-built object behind in the world.
      EXPECT_TRUE(s.world.Roots().empty());
      continue;
    }
    ASSERT_TRUE(loaded) << testing::PrintToString(log.Lines());
    ASSERT_EQ(s.world.Roots().size(), 1u);
    FigureRenderer* f = s.world.Roots()[0]->GetComponent<FigureRenderer>();
    ASSERT_NE(f, nullptr);
    // Checked for the inactive figure as well: the reference is filled in at load and does not
    // wait for activation.
    EXPECT_EQ(f->stillPose.Get(), s.assets.Clips().Named(c.holds));
    if (!c.active) continue;
    f->UpdatePose();
    EXPECT_EQ(f->Clip(), Id(s, c.holds));
  }
}

TEST(FigurePoses, AnUnknownStateIsReportedOnceAndStandsIdle) {
  AnimatedFigure a;
  a.animator->states.push_back({"Cartwheel", 1.0f, true, 1.0f});
  AnimatorTransition t;
  t.fromAnyState = true;
  t.to = "Cartwheel";
  t.trigger = "cartwheel";
  a.animator->transitions.push_back(t);
  a.animator->Rebuild();
  // Capturing starts after the set-up, so the line count below covers only what playing the state
  // reports.
  LogCapture log;
  a.Play("cartwheel", 0.2f);
  // More frames in the same unknown state, each of which could repeat the report; the count of one
  // shows that none does.
  a.Play(nullptr, 0.4f);
  EXPECT_EQ(a.figure->Clip(), Id(a.s, "idle"));
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("render: no figure pose for animator state \"Cartwheel\", stickman"));
}

TEST(FigurePoses, StatesPastTheFirstSixteenAreMatchedByNameWhenEntered) {
  AnimatedFigure a;  // nine states; eight more make "Dance" the eighteenth and "Jumping" the seventeenth
  // The fixture's states take indices 0 to 8 and the seven waiting states 9 to 15, so "Jumping"
  // lands on 16 and "Dance" on 17.
  for (const char* name : {"Wait1", "Wait2", "Wait3", "Wait4", "Wait5", "Wait6", "Wait7", "Jumping", "Dance"})
    a.animator->states.push_back({name, 1.0f, true, 1.0f});
  for (const char* to : {"Jumping", "Dance"}) {
    AnimatorTransition t;
    t.fromAnyState = true;
    t.to = to;
    t.trigger = to;
    a.animator->transitions.push_back(t);
  }
  a.animator->Rebuild();
  // Guards the premise: if the fixture gains or loses a state, the test stops here instead of
  // quietly checking the wrong side of the boundary.
  ASSERT_EQ(a.animator->StateId("Jumping"), 16);
  a.Play("Jumping", 0.3f);
  EXPECT_EQ(a.figure->Clip(), Id(a.s, "jump"));
  a.Play("Dance", 0.3f);
  // No clip is called "Dance"; the victory clip answers to that state name.
  EXPECT_EQ(a.figure->Clip(), Id(a.s, "victory"));
  a.Play("running", 0.3f);  // and back to one of the first sixteen
  EXPECT_EQ(a.figure->Clip(), Id(a.s, "run"));
}

TEST(FigurePoses, StateNamesMatchWhateverTheirCaseAndSeparators) {
  const struct {
    const char* name;
    bool known;
    // Null only in rows where the name is unknown, so it is never passed on to Id.
    const char* clip;
  } cases[] = {
      {"Idle", true, "idle"},           {"running", true, "run"},
      {"Run", true, "run"},             {"running_to_group", true, "joinRun"},
      {"Get Hit", true, "hit"},         {"death", true, "death"},
      {"head-shot", true, "headShot"},  {"enemyVictory", true, "victory"},
      {"JUMP", true, "jump"},           {"finishPath", true, "finish"},
      {"", false, nullptr},              {"swim", false, nullptr},
      {"a state name far longer than any pose name could be", false, nullptr},
  };
  RenderScene s;  // the game's clips and the state names they answer to
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int clip = FigureClips::kNone;
    EXPECT_EQ(s.assets.Clips().FromStateName(c.name, clip), c.known);
    // The id is compared only after a match, since an unknown name has no clip to compare with.
    if (c.known) {
      EXPECT_EQ(clip, Id(s, c.clip));
    }
  }
}

}  // namespace
}  // namespace tf
