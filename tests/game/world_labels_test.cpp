// The world's labels on the real main scene, as a player sees them: faded with the fog like their
// objects, none beyond it, and no two drawn over each other, at the start and during the run.
#include <gtest/gtest.h>

#include "platform/camera/camera.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/world_text.h"
#include "tests/game/game_fixture.h"

namespace twofold {
namespace {

using test::MainSceneTest;

// Checks the labels drawn in the last frame; returns how many show.
int CheckLabels(tf::World& w, const char* when) {
  const auto* ui = w.GetModule<tf::UiSystem>();
  const auto* render = w.GetModule<tf::RenderSystem>();
  const tf::Camera* cam = tf::Camera::Main(w);
  if (!ui || !render || !cam) {
    ADD_FAILURE() << "no interface, renderer or camera";
    return 0;
  }
  const tf::RenderSettings& fog = const_cast<tf::RenderSystem*>(render)->Settings();
  const tf::Vec3 eye = cam->GetTransform().Position();
  std::vector<const tf::WorldTextLayout::Label*> shown;
  for (const tf::WorldTextLayout::Label& l : const_cast<tf::UiSystem*>(ui)->WorldTexts().Labels()) {
    if (l.alpha <= 0) continue;
    const float distance = glm::distance(l.text->Anchor(), eye);
    EXPECT_LT(distance, fog.fogEnd) << when << ": " << l.text->Owner().Path() << " shows in the fog";
    EXPECT_LE(l.alpha, 1 - tf::SceneSight::FogAt(fog, distance) + 1e-4f) << when << ": " << l.text->Owner().Path();
    // One that gives way fades out over a moment; those that stay never touch.
    for (const tf::WorldTextLayout::Label* o : shown) {
      if (!l.wanted || !o->wanted) continue;
      const tf::Vec2 d = glm::abs(l.pixel - o->pixel);
      EXPECT_TRUE(d.x >= l.halfExtent.x + o->halfExtent.x || d.y >= l.halfExtent.y + o->halfExtent.y)
          << when << ": " << l.text->Owner().Path() << " '" << l.text->text << "' runs into " << o->text->Owner().Path()
          << " '" << o->text->text << "'";
    }
    shown.push_back(&l);
  }
  return static_cast<int>(shown.size());
}

TEST_F(MainSceneTest, LabelsFadeWithTheFogAndNeverRunTogetherOnTheFirstScreenAndOnTheRoad) {
  for (int level : {1, 2, 5, 9}) {
    Load({{"level", level}});
    auto* ui = W().GetModule<tf::UiSystem>();
    ASSERT_NE(ui, nullptr);
    ui->SetDrawing(true);
    Step(2);
    const std::string first = "level " + std::to_string(level) + " before the start";
    EXPECT_GE(CheckLabels(W(), first.c_str()), 4) << first << ": the squad and the nearest blocks are labelled";
    Gc().StartGame();
    for (int s = 4; s <= 16; s += 4) {
      StepSeconds(4);
      if (Gc().LevelEnded()) break;
      const std::string when = "level " + std::to_string(level) + " at " + std::to_string(s) + " s";
      CheckLabels(W(), when.c_str());
    }
  }
}

}  // namespace
}  // namespace twofold
