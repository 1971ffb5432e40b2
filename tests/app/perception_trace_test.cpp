// The trace of what a player perceives: sounds past the sound switch, effects, and the interface's
// changes told once, at the topmost element that changed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/audio/audio_source.h"
#include "platform/audio/null_audio_device.h"
#include "platform/core/trace_sink.h"
#include "platform/fx/particle_effect.h"
#include "platform/fx/particle_system.h"
#include "tests/ui/ui_fixture.h"

namespace tf {
namespace {

struct TraceFixture : test::UiFixture {
  std::FILE* file = std::tmpfile();
  TraceSink sink{file};
  long frame = 0;
  TraceFixture() { world.GetServices().trace = &sink; }
  ~TraceFixture() { std::fclose(file); }

  long Mark() const { return std::ftell(file); }
  // The lines traced since `mark`, each parsed.
  std::vector<nlohmann::json> Since(long mark) {
    sink.Flush();
    std::vector<nlohmann::json> lines;
    std::fseek(file, mark, SEEK_SET);
    char buf[4096];
    while (std::fgets(buf, sizeof buf, file)) {
      lines.push_back(nlohmann::json::parse(buf, nullptr, false));
      EXPECT_FALSE(lines.back().is_discarded()) << buf;
    }
    std::fseek(file, 0, SEEK_END);
    return lines;
  }
  // Steps one frame and returns the lines it traced.
  std::vector<nlohmann::json> Step() {
    const long mark = Mark();
    sink.BeginFrame(++frame, world.GetTime().time);
    world.Frame(test::kDt);
    return Since(mark);
  }
  static std::vector<std::string> Events(const std::vector<nlohmann::json>& lines) {
    std::vector<std::string> out;
    for (const auto& j : lines) {
      std::string e = j["ev"].get<std::string>() + " " + (j.contains("at") ? j["at"].get<std::string>() : "");
      if (j.contains("value")) e += " = " + j["value"].dump();
      out.push_back(e);
    }
    return out;
  }
};

using Lines = std::vector<std::string>;

// A panel that appears is one "shown" with its texts; a count told at its start and where it
// settles; a fade told at the group, not at each part; a slider's value; the panel going is one
// "hidden".
TEST(PerceptionTrace, InterfaceChangesAreToldOnceAtTheTopmostElement) {
  TraceFixture t;
  t.LoadFont();
  RectTransform* panel = t.Centred(nullptr, "Panel", {400, 400});
  CanvasGroup* group = t.world.AddComponent<CanvasGroup>(panel->Owner());
  t.AddImage(panel);
  RectTransform* title = t.Centred(&panel->Owner(), "Title", {300, 80});
  Text* titleText = t.world.AddComponent<Text>(title->Owner());
  titleText->SetText("MISSIONS");
  RectTransform* count = t.Centred(&panel->Owner(), "Count", {300, 80});
  Text* countText = t.world.AddComponent<Text>(count->Owner());
  countText->SetText("0");
  RectTransform* bar = t.Centred(&panel->Owner(), "Bar", {300, 40});
  Slider* slider = t.world.AddComponent<Slider>(bar->Owner());
  panel->Owner().SetActive(false);
  EXPECT_EQ(TraceFixture::Events(t.Step()), (Lines{"shown canvas"}));

  panel->Owner().SetActive(true);
  EXPECT_EQ(TraceFixture::Events(t.Step()),
            (Lines{"shown canvas/Panel", "text canvas/Panel/Title = \"MISSIONS\"", "text canvas/Panel/Count = \"0\""}));

  // A count: every frame a new number, then it holds.
  Lines counted;
  for (const char* n : {"10", "20", "30", "30", "30"}) {
    countText->SetText(n);
    for (const std::string& e : TraceFixture::Events(t.Step())) counted.push_back(e);
  }
  EXPECT_EQ(counted, (Lines{"text canvas/Panel/Count = \"10\"", "text canvas/Panel/Count = \"30\""}));

  // The group fades: its parts fade with it, and only the group is told, in quarter steps.
  Lines faded;
  for (const float a : {0.9f, 0.5f, 0.45f}) {
    group->SetAlpha(a);
    for (const std::string& e : TraceFixture::Events(t.Step())) faded.push_back(e);
  }
  EXPECT_EQ(faded, (Lines{"alpha canvas/Panel = 0.5"}));

  slider->SetValue(0.62f);
  EXPECT_EQ(TraceFixture::Events(t.Step()), (Lines{"slider canvas/Panel/Bar = 0.6"}));

  panel->Owner().SetActive(false);
  EXPECT_EQ(TraceFixture::Events(t.Step()), (Lines{"hidden canvas/Panel"}));
  // A panel that comes back with the same texts is shown again; its texts did not change.
  group->SetAlpha(1);
  panel->Owner().SetActive(true);
  EXPECT_EQ(TraceFixture::Events(t.Step()), (Lines{"shown canvas/Panel"}));
  // Removed: told by the path it had.
  t.world.Destroy(&count->Owner());
  t.Step();
  EXPECT_EQ(TraceFixture::Events(t.Step()), (Lines{"hidden canvas/Panel/Count"}));
}

// Sounds are traced when the device gets them: not while muted, not from an inactive source.
// Effects are traced where they start; a disabled one starts nothing.
TEST(PerceptionTrace, SoundsPastTheSwitchAndEffectsWhereTheyStart) {
  TraceFixture t;
  AudioRecorder device;
  t.world.GetServices().audio = &device;
  AudioClip clip;
  clip.name = "merge";
  clip.samples.assign(10, 1);
  SceneObject* speaker = t.world.CreateObject("Squad");
  speaker = t.world.CreateObject("Merge \"Effect\"", speaker);  // a name that needs escaping
  auto* source = t.world.AddComponent<AudioSource>(*speaker);
  source->clip.asset = &clip;
  InstallParticles(t.world);
  auto* fx = t.world.AddComponent<ParticleEffect>(*speaker);
  speaker->transform.SetPosition({1.04f, -0.001f, 12.349f});
  t.Step();

  const long mark = t.Mark();
  device.SetMuted(true);
  source->Play();
  device.SetMuted(false);
  source->Play();
  fx->Play();
  fx->SetEnabled(false);
  fx->Play();
  speaker->SetActive(false);
  source->Play();
  const auto lines = t.Since(mark);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0]["ev"], "sound");
  EXPECT_EQ(lines[0]["clip"], "merge");
  EXPECT_EQ(lines[0]["at"], "Squad/Merge \"Effect\"");
  EXPECT_EQ(lines[1]["ev"], "effect");
  EXPECT_EQ(lines[1]["pos"], nlohmann::json::parse("[1.0, 0.0, 12.3]"));
  EXPECT_EQ(lines.size(), 2u) << "a muted, disabled or inactive source or effect traces nothing";
  EXPECT_EQ(device.Calls().size(), 1u);
}

// The parts of one burst (siblings starting in one frame at one place) are one line; a part
// elsewhere, or under another parent, is its own.
TEST(PerceptionTrace, TheBurstOfOneImpactIsOneLine) {
  TraceFixture t;
  InstallParticles(t.world);
  SceneObject* impact = t.world.CreateObject("Impact");
  impact->transform.SetPosition({2, 0, 5});
  auto part = [&](SceneObject* parent, const char* name) {
    SceneObject* o = t.world.CreateObject(name, parent);
    return t.world.AddComponent<ParticleEffect>(*o);
  };
  ParticleEffect* flash = part(impact, "Flash");
  ParticleEffect* sparks = part(impact, "Sparks");
  ParticleEffect* dust = part(impact, "Dust");
  dust->Owner().transform.SetLocalPosition({0, 1, 0});
  ParticleEffect* other = part(nullptr, "Smoke");
  other->Owner().transform.SetPosition({2, 0, 5});
  t.Step();

  const long mark = t.Mark();
  flash->Play();
  sparks->Play();
  dust->Play();
  other->Play();
  const auto lines = t.Since(mark);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["name"], "Impact");
  EXPECT_EQ(lines[0]["parts"], nlohmann::json::parse(R"(["Flash","Sparks"])"));
  EXPECT_EQ(lines[0]["at"], "Impact");
  EXPECT_EQ(lines[1]["name"], "Dust");
  EXPECT_EQ(lines[1]["at"], "Impact/Dust");
  EXPECT_EQ(lines[1]["pos"], nlohmann::json::parse("[2.0, 1.0, 5.0]"));
  EXPECT_EQ(lines[2]["name"], "Smoke");
  EXPECT_FALSE(lines[2].contains("parts"));
}

}  // namespace
}  // namespace tf
