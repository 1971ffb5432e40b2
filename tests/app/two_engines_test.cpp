// Two engines in one process, each with its own scene and screen, stepped in turn frame by frame:
// each draws and dumps exactly what it does when it runs alone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/game_controller.h"
#include "game/register_game_types.h"
#include "platform/app/engine.h"
#include "platform/content/scene_dump.h"
#include "platform/core/scene_object.h"
#include "platform/fx/particle_view.h"
#include "platform/input/input.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/render_frame.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_draw_list.h"

namespace twofold {
namespace {

constexpr float kDt = 1.0f / 60;
constexpr int kFrames = 480;
// Frames whose whole drawing and scene dump are kept; the other frames keep a hash of the drawing.
constexpr int kKept[] = {1, 120, 300, kFrames};

// Both portrait, of different shapes, so that one screen used for the other moves every pixel.
struct EngineSetup {
  const char* scene;
  int width, height;
  std::uint64_t seed;
};
const EngineSetup kMain{"MainScene", 1080, 1920, 3};
const EngineSetup kShop{"Shop", 1080, 2340, 5};

bool Kept(int frame) {
  for (int k : kKept)
    if (k == frame) return true;
  return false;
}

// Exact text of floats, so that equal lines mean equal numbers.
void Put(std::string& line, float v) {
  char b[32];
  std::snprintf(b, sizeof b, " %a", static_cast<double>(v));
  line += b;
}
void Put(std::string& line, const tf::Vec2& v) {
  for (int i = 0; i < 2; ++i) Put(line, v[i]);
}
void Put(std::string& line, const tf::Vec3& v) {
  for (int i = 0; i < 3; ++i) Put(line, v[i]);
}
void Put(std::string& line, const tf::Color& c) {
  Put(line, c.r);
  Put(line, c.g);
  Put(line, c.b);
  Put(line, c.a);
}
void Put(std::string& line, const tf::Mat4& m) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) Put(line, m[c][r]);
}

// Everything a backend would draw, one line per item; meshes and materials by name, since each
// engine has its own.
std::vector<std::string> Describe(const tf::RenderFrame& f) {
  std::vector<std::string> lines;
  std::string l = "view " + std::to_string(f.view.width) + "x" + std::to_string(f.view.height);
  Put(l, f.view.eye);
  Put(l, f.view.ViewProjection());
  lines.push_back(l);
  for (const tf::DrawBatch& b : f.batches) {
    l = "batch " + (b.mesh ? b.mesh->name : std::string("-")) + " " + (b.material ? b.material->name : std::string("-"));
    for (std::uint32_t i = b.first; i < b.first + b.count; ++i) {
      Put(l, f.instances[i].model);
      Put(l, f.instances[i].color);
    }
    lines.push_back(l);
  }
  for (const tf::BlobShadow& s : f.shadows) {
    l = "shadow";
    Put(l, s.center);
    Put(l, s.radius);
    lines.push_back(l);
  }
  if (f.particles)
    for (const tf::ParticleQuad& q : f.particles->quads) {
      l = "particle";
      Put(l, q.position);
      Put(l, q.size);
      Put(l, q.color);
      lines.push_back(l);
    }
  if (f.ui)
    for (const tf::UiQuad& q : f.ui->quads) {
      l = "quad " + std::to_string(static_cast<int>(q.texture));
      Put(l, q.min);
      Put(l, q.max);
      Put(l, q.uvMin);
      Put(l, q.uvMax);
      Put(l, q.color);
      Put(l, q.rotation);
      Put(l, q.radialFill);
      lines.push_back(l);
    }
  return lines;
}

std::uint64_t Hash(const std::vector<std::string>& lines) {
  std::uint64_t h = 14695981039346656037ull;
  for (const std::string& s : lines) {
    for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    h = (h ^ '\n') * 1099511628211ull;
  }
  return h;
}

// One engine on its scene and screen, driven the same way whether or not another one runs beside it.
class EngineRun {
 public:
  explicit EngineRun(const EngineSetup& s) : setup_(s) {
    RegisterGameTypes();
    tf::EngineConfig config;
    config.assetRoot = "assets";
    config.seed = s.seed;
    config.screenWidth = s.width;
    config.screenHeight = s.height;
    engine_ = std::make_unique<tf::Engine>(config);
  }

  bool Init(std::string& error) { return engine_->Init(error); }
  bool Start() {
    if (!engine_->StartScene(setup_.scene)) return false;
    for (tf::SceneObject* root : engine_->GetWorld().Roots())
      if (!controller_) controller_ = root->GetComponentInChildren<GameController>(true);
    return true;
  }

  // The level starts, a finger comes down and sweeps from side to side, then lifts.
  void Frame(int n) {
    tf::Input& in = engine_->GetInput();
    const float w = static_cast<float>(setup_.width), h = static_cast<float>(setup_.height);
    if (n == 5 && controller_) controller_->StartGame();
    if (n == 30) in.FingerDown(0, w * 0.5f, h * 0.4f);
    if (n > 30 && n < 400) in.FingerMove(0, w * (0.5f + 0.3f * std::sin(n * 0.05f)), h * 0.4f);
    if (n == 400) in.FingerUp(0, w * 0.5f, h * 0.4f);
    engine_->Frame(kDt);
    const std::vector<std::string> lines = Describe(engine_->GetWorld().GetModule<tf::RenderSystem>()->BuildFrame());
    hashes_.push_back(Hash(lines));
    drawnLines_ += static_cast<long>(lines.size());
    if (Kept(n)) {
      keptFrames_.push_back(lines);
      dumps_.push_back(tf::DumpScene(engine_->GetWorld()));
    }
  }
  // The engine goes; what it drew stays for comparing.
  void End() {
    engine_.reset();
    controller_ = nullptr;
  }

  const EngineSetup& setup_;
  std::unique_ptr<tf::Engine> engine_;
  GameController* controller_ = nullptr;
  std::vector<std::uint64_t> hashes_;
  std::vector<std::vector<std::string>> keptFrames_;
  std::vector<nlohmann::json> dumps_;
  long drawnLines_ = 0;  // over the whole run
};

// Where two runs of one setup first part: the frame, and for a kept frame the first line or
// dump entry that differs. Empty when they are the same.
std::string FirstDifference(const EngineRun& alone, const EngineRun& beside) {
  const std::string who = std::string(alone.setup_.scene) + ": ";
  if (alone.hashes_.size() != beside.hashes_.size()) return who + "a different number of frames";
  for (std::size_t i = 0; i < alone.hashes_.size(); ++i)
    if (alone.hashes_[i] != beside.hashes_[i]) {
      std::string at = who + "frame " + std::to_string(i + 1) + " draws something else";
      for (std::size_t k = 0; k < alone.keptFrames_.size(); ++k) {
        const auto& a = alone.keptFrames_[k];
        const auto& b = beside.keptFrames_[k];
        for (std::size_t j = 0; j < std::min(a.size(), b.size()); ++j)
          if (a[j] != b[j]) return at + "; first kept frame apart (" + std::to_string(kKept[k]) + "), line " +
                                   std::to_string(j) + ":\n  alone:  " + a[j].substr(0, 300) + "\n  beside: " +
                                   b[j].substr(0, 300);
        if (a.size() != b.size()) return at + "; kept frame " + std::to_string(kKept[k]) + " has another length";
      }
      return at;
    }
  for (std::size_t k = 0; k < alone.dumps_.size(); ++k)
    if (alone.dumps_[k] != beside.dumps_[k]) {
      const nlohmann::json patch = nlohmann::json::diff(alone.dumps_[k], beside.dumps_[k]);
      return who + "the dump at frame " + std::to_string(kKept[k]) + " differs first at " + patch[0].dump().substr(0, 300);
    }
  return "";
}

TEST(TwoEngines, EachDrawsAndDumpsWhatItDoesAlone) {
  std::string error;
  std::vector<std::unique_ptr<EngineRun>> alone;
  for (const EngineSetup* s : {&kMain, &kShop}) {
    auto run = std::make_unique<EngineRun>(*s);
    ASSERT_TRUE(run->Init(error)) << error;
    ASSERT_TRUE(run->Start()) << s->scene;
    const bool playing = run->controller_ != nullptr;
    for (int n = 1; n <= kFrames; ++n) run->Frame(n);
    run->End();
    alone.push_back(std::move(run));
    EXPECT_EQ(playing, s == &kMain) << "the main scene is played, the shop is only looked at";
  }
  // Both scenes draw, and draw different pictures, so that one engine drawing the other's shows.
  EXPECT_GT(alone[0]->drawnLines_, kFrames * 10L);
  EXPECT_GT(alone[1]->drawnLines_, kFrames * 10L);
  EXPECT_NE(alone[0]->keptFrames_.back(), alone[1]->keptFrames_.back());

  // Made in the other order and set up in turn, then stepped frame by frame in turn.
  EngineRun shop(kShop), main(kMain);
  ASSERT_TRUE(shop.Init(error)) << error;
  ASSERT_TRUE(main.Init(error)) << error;
  ASSERT_TRUE(shop.Start());
  ASSERT_TRUE(main.Start());
  for (int n = 1; n <= kFrames; ++n) {
    main.Frame(n);
    shop.Frame(n);
  }
  EXPECT_EQ(FirstDifference(*alone[0], main), "");
  EXPECT_EQ(FirstDifference(*alone[1], shop), "");
}

}  // namespace
}  // namespace twofold
