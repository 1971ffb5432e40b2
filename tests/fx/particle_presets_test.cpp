// The game's effects are authored purely through the declared fields, as content files do.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include <nlohmann/json.hpp>

#include "platform/fx/fx_types.h"
#include "tests/fx/particle_fixture.h"
#include "tests/support/null_field_reader.h"

namespace tf {
namespace {

// Looks up each JSON key among the type's registered fields and lets that field's own reader write
// into the effect. An unknown name or a bad value is added to the returned list and the loop goes
// on, so one call reports everything. If the type is not registered, every key comes back as
// unknown, so RegisterFxTypes has to run first.
std::vector<std::string> Apply(ParticleEffect& e, const Json& fields) {
  test::NullFieldReader reader;  // effects need no references
  const TypeInfo* type = TypeRegistry::Find("ParticleEffect");
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    const FieldInfo* f = type ? type->FindField(it.key()) : nullptr;
    if (!f) {
      reader.errors.push_back("unknown field " + it.key());
      continue;
    }
    f->read(it.value(), f->In(&e), reader);
  }
  return reader.errors;
}

struct Preset {
  const char* name;
  const char* fields;
  // Counted over red, green and blue only. Alpha is ignored.
  int distinctColours;  // at birth
};

// Between them the presets write colours as hex text and as arrays of three or four numbers, so
// the reader meets each form. Each needs a burstCount, because the test reads it back from the
// JSON.
const Preset kPresets[] = {
    {"hit", R"({"burstCount": 8, "lifetime": [0.2, 0.4], "startSpeed": [2, 5], "startSize": [0.05, 0.1], "coneAngle": 35,
               "gravity": 0.5, "sizeOverLife": [1, 0], "startColor": "#fff2a0", "endColor": [1, 0.5, 0, 0],
               "maxParticles": 16, "playOnEnable": true})",
     1},
    {"explosion", R"({"shape": "sphere", "burstCount": 40, "lifetime": [0.4, 0.9], "startSpeed": [3, 8], "drag": 3,
                     "startSize": [0.3, 0.6], "sizeOverLife": [0.5, 1.5], "startColor": [255, 200, 60],
                     "endColor": [0.3, 0.3, 0.3, 0], "maxParticles": 48, "playSound": true})",
     1},
    {"goldSpray", R"({"burstCount": 12, "coneAngle": 30, "startSpeed": [3, 6], "gravity": 1.5, "lifetime": [0.5, 0.8],
                     "startSize": [0.08, 0.14], "palette": ["#ffd700", "#ffb000", "#fff1a8"], "maxParticles": 36})",
     3},
    {"mergeFlash", R"({"burstCount": 1, "startSpeed": [0, 0], "lifetime": [0.25, 0.25], "startSize": [1.5, 1.5],
                      "sizeOverLife": [0.3, 2], "space": "local", "maxParticles": 1, "playSound": true})",
     1},
    {"confetti", R"({"burstCount": 60, "coneAngle": 40, "startSpeed": [4, 8], "gravity": 0.4, "drag": 1.5,
                    "lifetime": [1.5, 2.5], "startSize": [0.08, 0.12], "maxParticles": 80,
                    "palette": ["#ff3b5c", "#ffd23f", "#3bceac", "#3b8bff", "#b45cff"], "endColor": [1, 1, 1, 1]})",
     5},
    {"headShotBurst", R"({"shape": "sphere", "burstCount": 24, "startSpeed": [2, 4], "lifetime": [0.3, 0.6],
                         "gravity": 1, "startColor": [0.9, 0.1, 0.1, 1], "endColor": [0.5, 0, 0, 0], "maxParticles": 24})",
     1},
};

TEST_F(ParticleFixture, GameEffectsAreAuthoredByFieldsAndLiveOutTheirLife) {
  RegisterFxTypes();
  for (const Preset& p : kPresets) {
    SCOPED_TRACE(p.name);
    ParticleEffect* e = world.AddComponent<ParticleEffect>(*world.CreateObject(p.name));
    const Json fields = Json::parse(p.fields);
    EXPECT_EQ(Apply(*e, fields), std::vector<std::string>{});
    e->Play();
    Step();
    // The cap wins when it is the smaller: hit asks for 8 with room for 16, so 8 are expected.
    EXPECT_EQ(e->ParticleCount(), std::min(fields["burstCount"].get<int>(), e->maxParticles));
    std::set<std::tuple<float, float, float>> colours;
    for (int i = 0; i < e->ParticleCount(); ++i) {
      const Color c = e->ColorOf(e->Particles()[i]);
      // The set compares floats exactly. Lifetimes differ within a burst, so a fade already under
      // way would split one start colour into several.
      colours.insert({c.r, c.g, c.b});
      EXPECT_GT(e->SizeOf(e->Particles()[i]), 0);
    }
    EXPECT_EQ(static_cast<int>(colours.size()), p.distinctColours);
    // The longest lifetime in whole frames, plus one for the part the cast drops: mergeFlash gives
    // 0.25 / 0.1 = 2.5, cut to 2, so 3 frames or 0.3 s.
    Step(static_cast<int>(e->lifetime.y / kDt) + 1);
    EXPECT_EQ(e->ParticleCount(), 0);
    // The world is shared by all passes, so each preset's object goes before the next one is made.
    world.DestroyNow(&e->Owner());
  }
}

TEST(ParticleFields, WrongValuesAreReportedByTheReader) {
  RegisterFxTypes();
  World world;
  ParticleEffect* e = world.AddComponent<ParticleEffect>(*world.CreateObject("e"));
  // An unknown name, a number where a name belongs, one number instead of two, and a colour with
  // too few parts.
  const auto errors = Apply(*e, Json::parse(R"({"shape": "cube", "space": 1, "lifetime": [1], "palette": [[1, 0]]})"));
  // Fields are read in name order: lifetime, palette, shape, space.
  ASSERT_EQ(errors.size(), 4u);
  // rfind from position 0 matches only a prefix, leaving the rest of the message free to change.
  EXPECT_EQ(errors[0].rfind("expected 2D vector", 0), 0u) << errors[0];
  EXPECT_EQ(errors[1].rfind("expected a colour", 0), 0u) << errors[1];
  EXPECT_EQ(errors[2], "expected one of: cone, sphere");
  EXPECT_EQ(errors[3], "expected one of: world, local");
  EXPECT_EQ(e->shape, EmitShape::Cone);  // the default stays usable
}

}  // namespace
}  // namespace tf
