// Runs the real program on the demo content in a window and checks known pixels of its screenshots.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/render_settings.h"

#include "tests/support/screenshot_image.h"

namespace tf {
namespace {

namespace fs = std::filesystem;

// ---- what the demo puts where (tests/fixtures/demo_scene/make_demo.py, marked KNOWN there) ----
// Reference units of the 1080x1920 canvas; the canvas keeps the reference width across the screen.
constexpr float kReferenceWidth = 1080;
const Color kBadgeColour = Color::FromBytes(0xe6, 0x3d, 0x7a);
const Color kSwatchColour = Color::FromBytes(0x1d, 0x35, 0x57);
const Color kGroupCardColour = Color::FromBytes(0xff, 0xff, 0xff);
constexpr float kGroupAlpha = 0.5f;
const Color kTrackColour = Color::FromBytes(0x3a, 0x3f, 0x55);
const Color kFillColour = Color::FromBytes(0x3f, 0xc3, 0x5f);
const Color kDockColour = Color::FromBytes(0xf4, 0xf1, 0xea);
const Color kButtonColour = Color::FromBytes(0xff, 0x9a, 0x1f);
const Color kButtonDisabledTint{0.6f, 0.6f, 0.6f, 0.6f};  // the button's default disabled colour
const Color kRewardColour = Color::FromBytes(0xff, 0xd2, 0x3c);
const Color kUnlitConeColour = Color::FromBytes(255, 214, 60);  // the built-in "bullet_yellow"

// Points in reference units. `fromTop` ones are measured down from the canvas's top edge.
struct UiPoint {
  float x, y;
  bool fromTop;
};
constexpr UiPoint kBadgeInside{70, 40 + 95, true};         // left side of the badge, clear of its texts
constexpr UiPoint kGroupCardInside{700, 185, true};          // the faded card's lower half, on the swatch
constexpr UiPoint kSwatchInside{1040 - 20, 40 + 170, true};  // bottom-right of the swatch, outside the card
constexpr UiPoint kFillInside{300, 1580, false};             // the slider's fill (0..65 % of 148..932)
constexpr UiPoint kFillNearEnd{640, 1580, false};            // just before 65 %
constexpr UiPoint kTrackPastEnd{678, 1580, false};           // just past 65 %
constexpr UiPoint kTrackInside{850, 1580, false};
constexpr UiPoint kShowButtonInside{130, 150, false};        // left of its caption
constexpr UiPoint kLockedButtonInside{610, 150, false};
constexpr UiPoint kDockBetweenButtons{540, 150, false};
constexpr UiPoint kShowButtonCentre{300, 150, false};
// The reward card: centre (540, 1130) of a 1920-high canvas, 640 x 300; hidden until shown.
constexpr float kRewardCentreFraction = 1130.0f / 1920.0f;
constexpr float kRewardHalfWidth = 320, kRewardHalfHeight = 150;
constexpr UiPoint kRewardInside{540, 1030, false};           // below its caption, clear of its coin

// ---- running the program ----

constexpr int kRunSeconds = 60;  // a run takes about a second

// A screenshot addressed in the canvas's reference units as well as in pixels.
struct Picture : test::ScreenImage {
  using ScreenImage::At;
  float Scale() const { return static_cast<float>(width) / kReferenceWidth; }
  float CanvasHeight() const { return static_cast<float>(height) / Scale(); }
  Vec2 Pixel(UiPoint p) const { return Vec2(p.x, p.fromTop ? CanvasHeight() - p.y : p.y) * Scale(); }
  Color At(UiPoint p) const {
    const Vec2 q = Pixel(p);
    return At(q.x, q.y);
  }
};

using test::Near;

Color Mix(const Color& under, const Color& over, float alpha) {
  return {under.r + (over.r - under.r) * alpha, under.g + (over.g - under.g) * alpha,
          under.b + (over.b - under.b) * alpha, 1};
}

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The lines an engine module logs as errors; the sound module's note about a missing device is not one.
std::vector<std::string> EngineErrors(const std::string& log) {
  static const char* kModules[] = {"content:", "render:", "UI:", "anim:", "tween:", "camera:", "scene:",
                                   "INPUT:", "store:", "physics:", "game:", "window:"};
  std::vector<std::string> out;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);)
    for (const char* m : kModules)
      if (line.rfind(m, 0) == 0) out.push_back(line);
  return out;
}

class DemoScreenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HasDisplay())
      GTEST_SKIP() << "no display (DISPLAY is unset) to open the program's window on; run under "
                      "xvfb-run -a -s \"-screen 0 1080x1920x24\"";
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("tf_screenshot_" + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "profile");
  }
  void TearDown() override {
    if (dir_.empty()) return;
    if (HasFailure())
      std::fprintf(stderr, "the pictures are kept in %s\n", dir_.string().c_str());
    else
      fs::remove_all(dir_);
  }

  // Runs the program in its window on the demo and reads the screenshot it writes at 1 s back.
  // A fixed seed makes the particles the same in every run.
  void Shoot(const std::string& name, const std::string& inputScript, Picture& out) {
    const fs::path png = dir_ / (name + ".png"), log = dir_ / (name + ".log");
    // The time limit turns a program that never reaches --at (a window that never gets to run) into a failure.
    std::string command = "timeout -k 5 " + std::to_string(kRunSeconds) + " " + Quoted(TF_TWOFOLD_EXE) + " --assets " + Quoted(TF_DEMO_ASSETS) +
                          " --scene Demo --seed 7 --profile " + Quoted(dir_ / "profile") + " --screenshot " +
                          Quoted(png) + " --at 1";
    if (!inputScript.empty()) {
      const fs::path script = dir_ / (name + ".touches");
      std::ofstream(script) << inputScript;
      command += " --input " + Quoted(script);
    }
    command += " >" + Quoted(log) + " 2>&1";
    const int raw = std::system(command.c_str());
    const std::string output = ReadFile(log);
    ASSERT_TRUE(WIFEXITED(raw)) << "the program did not finish: " << command << "\n" << output;
    ASSERT_NE(WEXITSTATUS(raw), 124) << "the program did not finish in " << kRunSeconds << " s: " << command << "\n"
                                     << output;
    ASSERT_EQ(WEXITSTATUS(raw), 0) << "the program failed: " << command << "\n" << output;
    EXPECT_EQ(EngineErrors(output), std::vector<std::string>{}) << "the demo must load and run cleanly";
    ASSERT_TRUE(out.Load(png.string())) << "no readable PNG at " << png;
    ASSERT_GT(out.width, 0);
    ASSERT_GT(out.height, out.width) << "the window is portrait";
  }

  fs::path dir_;
};

// ---- the demo's camera, read from the scene file ----

struct DemoCamera {
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
  float fieldOfView = 60;
};

const nlohmann::json* Child(const nlohmann::json& list, const std::string& name) {
  for (const auto& o : list)
    if (o.value("name", "") == name) return &o;
  return nullptr;
}

Vec3 ReadVec3(const nlohmann::json& o, const char* key) {
  if (!o.contains(key)) return Vec3(0);
  const auto& v = o[key];
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

nlohmann::json DemoFile() {
  std::ifstream in(fs::path(TF_DEMO_ASSETS) / "scenes" / "Demo.json");
  return nlohmann::json::parse(in);
}

DemoCamera ReadCamera(const nlohmann::json& scene) {
  DemoCamera c;
  const nlohmann::json* o = Child(scene["objects"], "Main Camera");
  if (!o) return c;
  c.position = ReadVec3(*o, "position");
  c.rotation = QuatFromEuler(ReadVec3(*o, "rotation"));
  for (const auto& comp : (*o)["components"])
    if (comp["type"] == "Camera") c.fieldOfView = comp["fields"].value("fieldOfView", 60.0f);
  return c;
}

// Where the camera puts a world point on a `w` x `h` screen, pixels with y up.
Vec2 Project(const DemoCamera& c, Vec3 world, float w, float h) {
  const Vec3 v = glm::conjugate(c.rotation) * (world - c.position);
  const float tanHalf = std::tan(glm::radians(c.fieldOfView) * 0.5f);
  return {(v.x / (v.z * tanHalf * (w / h)) + 1) * 0.5f * w, (v.y / (v.z * tanHalf) + 1) * 0.5f * h};
}

// The direction the camera looks through a screen pixel.
Vec3 ViewDirection(const DemoCamera& c, float x, float y, float w, float h) {
  const float tanHalf = std::tan(glm::radians(c.fieldOfView) * 0.5f);
  const Vec3 v{(x / w * 2 - 1) * tanHalf * (w / h), (y / h * 2 - 1) * tanHalf, 1};
  return glm::normalize(c.rotation * v);
}

// ---- the cases ----

TEST_F(DemoScreenshot, ShowsTheSkyEveryWidgetAndAVariedScene) {
  Picture img;
  Shoot("demo", "", img);
  if (HasFatalFailure()) return;
  const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
  const nlohmann::json scene = DemoFile();
  const DemoCamera camera = ReadCamera(scene);

  // The sky at the top centre, between the two top panels: the gradient for that pixel's direction.
  {
    const float x = w * 0.5f + 0.5f, y = h - 1.5f;
    const Vec3 dir = ViewDirection(camera, x, y, w, h);
    ASSERT_GT(dir.y, 0.05f) << "the camera sees sky at the top of the screen";
    EXPECT_TRUE(Near(img.At(x, y), RenderSettings{}.SkyColor(dir.y), 3.0f / 255)) << "sky at the top";
  }
  // Opaque interface colours where the demo places them.
  EXPECT_TRUE(Near(img.At(kBadgeInside), kBadgeColour, 2.0f / 255)) << "rounded level badge";
  EXPECT_TRUE(Near(img.At(kSwatchInside), kSwatchColour, 2.0f / 255)) << "swatch";
  EXPECT_TRUE(Near(img.At(kGroupCardInside), Mix(kSwatchColour, kGroupCardColour, kGroupAlpha), 3.0f / 255))
      << "the card under a half-alpha canvas group shows half the swatch through";
  EXPECT_TRUE(Near(img.At(kFillInside), kFillColour, 2.0f / 255)) << "slider fill";
  EXPECT_TRUE(Near(img.At(kFillNearEnd), kFillColour, 2.0f / 255)) << "slider fill reaches 65 %";
  EXPECT_TRUE(Near(img.At(kTrackPastEnd), kTrackColour, 2.0f / 255)) << "slider fill stops at 65 %";
  EXPECT_TRUE(Near(img.At(kTrackInside), kTrackColour, 2.0f / 255)) << "slider track";
  EXPECT_TRUE(Near(img.At(kDockBetweenButtons), kDockColour, 2.0f / 255)) << "dock";
  EXPECT_TRUE(Near(img.At(kShowButtonInside), kButtonColour, 2.0f / 255)) << "interactable button";
  const Color disabled{kButtonColour.r * kButtonDisabledTint.r, kButtonColour.g * kButtonDisabledTint.g,
                       kButtonColour.b * kButtonDisabledTint.b, 1};
  EXPECT_TRUE(Near(img.At(kLockedButtonInside), Mix(kDockColour, disabled, kButtonDisabledTint.a), 3.0f / 255))
      << "a button that is not interactable shows the disabled look over the dock";
  // The reward card waits off screen: where it will show, the world is drawn.
  EXPECT_FALSE(Near(img.At(kRewardInside), kRewardColour, 30.0f / 255)) << "the reward card is hidden";

  // An unlit mesh in the world is its material's colour exactly, wherever the camera puts it.
  {
    const nlohmann::json* showcase = Child(scene["objects"], "Showcase");
    ASSERT_NE(showcase, nullptr);
    const nlohmann::json* cone = Child((*showcase)["children"], "Cone");
    ASSERT_NE(cone, nullptr);
    const Vec3 p = ReadVec3(*cone, "position") - Vec3(0, 0.1f, 0);  // a little below the middle, where it is wider
    const Vec2 s = Project(camera, p, w, h);
    EXPECT_TRUE(Near(img.At(s.x, s.y), kUnlitConeColour, 3.0f / 255)) << "unlit cone at " << s.x << ", " << s.y;
  }

  EXPECT_GT(img.DistinctColours(), 3000u) << "the picture is not uniform";
}

TEST_F(DemoScreenshot, TappingShowSlidesTheRewardCardIn) {
  Picture before, after;
  Shoot("untouched", "", before);
  if (HasFatalFailure()) return;
  // A tap on the show button at 0.3 s, in the script's 1080x1920 screen (y up).
  const Vec2 tap{kShowButtonCentre.x, kShowButtonCentre.y};
  std::ostringstream script;
  script << "0.3 finger 0 down " << tap.x << " " << tap.y << "\n0.4 finger 0 up " << tap.x << " " << tap.y << "\n";
  Shoot("tapped", script.str(), after);
  if (HasFatalFailure()) return;
  ASSERT_EQ(after.width, before.width);
  ASSERT_EQ(after.height, before.height);

  EXPECT_FALSE(Near(before.At(kRewardInside), kRewardColour, 30.0f / 255)) << "hidden before the tap";
  EXPECT_TRUE(Near(after.At(kRewardInside), kRewardColour, 2.0f / 255)) << "shown after the tap";

  // Inside the card (away from its rounded edge) the picture changed; elsewhere it is the same.
  const float k = after.Scale();
  const float cx = 540 * k, cy = kRewardCentreFraction * after.CanvasHeight() * k;
  const float inX = (kRewardHalfWidth - 40) * k, inY = (kRewardHalfHeight - 40) * k;
  const float outX = (kRewardHalfWidth + 30) * k, outY = (kRewardHalfHeight + 30) * k;
  long inside = 0, insideChanged = 0, outside = 0, outsideChanged = 0;
  for (int y = 0; y < after.height; ++y)
    for (int x = 0; x < after.width; ++x) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      const bool changed = !Near(after.At(px, py), before.At(px, py), 2.0f / 255);
      if (std::fabs(px - cx) < inX && std::fabs(py - cy) < inY) {
        ++inside;
        insideChanged += changed;
      } else if (std::fabs(px - cx) > outX || std::fabs(py - cy) > outY) {
        ++outside;
        outsideChanged += changed;
      }
    }
  ASSERT_GT(inside, 0);
  EXPECT_GT(static_cast<double>(insideChanged) / inside, 0.9) << insideChanged << " of " << inside << " changed";
  EXPECT_LT(static_cast<double>(outsideChanged) / outside, 0.002) << outsideChanged << " of " << outside << " changed";
}

}  // namespace
}  // namespace tf
