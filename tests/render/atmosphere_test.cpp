// The atmosphere component: what it sets in the render settings, what it refuses, and that a scene
// load takes the atmosphere back to the defaults.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/core/log.h"
#include "platform/render/atmosphere.h"
#include "tests/render/render_test_scene.h"

namespace tf {
namespace {

using test::RenderScene;

// Switches an atmosphere component on inside a live scene and reads back what reached the scene's
// render settings. Dusk builds the component on an inactive object, so each test can still alter
// fields before activating the owner, which is the moment the values are checked and applied. One
// test follows good values into the settings, a built frame and the fog formula, then unloads the
// scene. The other spoils one field per case and expects a log line and untouched defaults. Joined
// flattens captured log lines for failure messages.
std::string Joined(const LogCapture& log) {
  std::string out;
  for (const std::string& l : log.Lines()) out += l + "\n";
  return out;
}

// Every field different from the defaults, so a field left uncopied shows. Its object waits
// switched off: switching it on enables the atmosphere.
Atmosphere& Dusk(RenderScene& s) {
  SceneObject* o = s.world.CreateObject("atmosphere");
  // Has to come before the component is added, or the atmosphere would be enabled while its fields
  // still hold the defaults.
  o->SetActive(false);
  auto* a = s.world.AddComponent<Atmosphere>(*o);
  // Length 2 on purpose: the settings must hold (0, -1, 0), so a plain copy without normalising
  // fails the test.
  a->sunDirection = {0, -2, 0};
  a->sunColor = {0.9f, 0.5f, 0.3f, 1};
  a->skyAmbient = {0.2f, 0.2f, 0.4f, 1};
  a->groundAmbient = {0.1f, 0.1f, 0.1f, 1};
  a->skyTop = {0.1f, 0.1f, 0.5f, 1};
  a->skyHorizon = {0.9f, 0.6f, 0.4f, 1};
  a->fogStart = 10;
  a->fogEnd = 30;
  return *a;
}

TEST(Atmosphere, EnablingSetsEverySettingTheRendererDrawsWith) {
  RenderScene s;
  Atmosphere& a = Dusk(s);
  a.Owner().SetActive(true);
  const RenderSettings& r = s.render.Settings();
  EXPECT_EQ(r.lightDirection, Vec3(0, -1, 0)) << "the sun's direction, made unit length";
  EXPECT_EQ(r.lightColor, a.sunColor);
  EXPECT_EQ(r.skyAmbient, a.skyAmbient);
  EXPECT_EQ(r.groundAmbient, a.groundAmbient);
  EXPECT_EQ(r.skyTop, a.skyTop);
  EXPECT_EQ(r.skyHorizon, a.skyHorizon);
  EXPECT_EQ(r.fogStart, 10);
  EXPECT_EQ(r.fogEnd, 30);
  EXPECT_EQ(s.Build().settings.fogEnd, 30) << "frames carry it";
  // Fog grows linearly from start to end: (20 - 10) / (30 - 10) = 0.5. Distances short of 10 or
  // past 30 clamp to 0 and 1.
  EXPECT_FLOAT_EQ(r.FogAt(20), 0.5f);
  EXPECT_EQ(r.FogAt(5), 0);
  EXPECT_EQ(r.FogAt(40), 1);

  s.world.UnloadScene();
  EXPECT_EQ(s.render.Settings().fogEnd, RenderSettings{}.fogEnd) << "the next scene starts from the defaults";
  EXPECT_EQ(s.render.Settings().skyHorizon, RenderSettings{}.skyHorizon);
}

TEST(Atmosphere, ABadValueIsReportedAndTheDefaultsStay) {
  const struct {
    const char* name;
    // Runs between Dusk and activation, so each case differs from a good atmosphere by a single
    // field.
    void (*spoil)(Atmosphere&);
    const char* says;
  } cases[] = {
      {"no sun direction", [](Atmosphere& a) { a.sunDirection = Vec3(0); }, "sunDirection must be a direction"},
      {"fog before the camera", [](Atmosphere& a) { a.fogStart = -1; }, "fogStart must be a distance"},
      {"fog ending where it starts", [](Atmosphere& a) { a.fogEnd = a.fogStart; }, "fogEnd must lie beyond fogStart"},
      {"fog ending nowhere", [](Atmosphere& a) { a.fogEnd = std::numeric_limits<float>::infinity(); }, "fogEnd must lie"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RenderScene s;
    Atmosphere& a = Dusk(s);
    c.spoil(a);
    // Capturing starts before the object is switched on, because enabling is what writes the
    // report.
    LogCapture log;
    a.Owner().SetActive(true);
    EXPECT_TRUE(log.Contains("atmosphere of atmosphere: ")) << Joined(log);
    EXPECT_TRUE(log.Contains(c.says)) << Joined(log);
    EXPECT_EQ(s.render.Settings().fogEnd, RenderSettings{}.fogEnd);
    // The horizon colour is valid in each case, so finding the default here shows that one bad
    // field holds back the good ones too.
    EXPECT_EQ(s.render.Settings().skyHorizon, RenderSettings{}.skyHorizon);
  }
}

}  // namespace
}  // namespace tf
