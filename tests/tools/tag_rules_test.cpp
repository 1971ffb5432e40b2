// The tag table logic, with an engine type standing in for game types that may not exist yet.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/app/engine.h"
#include "platform/content/content_loader.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "tests/tools/check_fixture.h"
#include "tools/content_check/rules.h"

namespace twofold::check::test {
namespace {

// "Image" plays a component that bullets reach through a child's tag, "Text" one reached through
// the object's own tag.
constexpr TagUse kStandIns[] = {{"hex", "Image", true}, {"chest", "Text", false}, {"Enemy", "NoSuchType", false}};

constexpr const char* kScene = R"({"scene": "Tags", "objects": [
  {"name": "Block", "components": [{"type": "Image"}], "children": [{"name": "Collider", "tag": "hex"}]},
  {"name": "Bare Block", "components": [{"type": "Image"}], "children": [{"name": "Collider"}]},
  {"name": "Stray", "children": [{"name": "Collider", "tag": "hex"}]},
  {"name": "Chest", "tag": "chest", "components": [{"type": "Text"}]},
  {"name": "Label", "components": [{"type": "Text"}]},
  {"name": "Painted Chest", "tag": "chest"},
  {"name": "Ghost", "tag": "Enemy"}
]})";

TEST(TagRules, EachTaggedObjectAndEachComponentIsCheckedBothWays) {
  tf::LogCapture quiet;
  tf::EngineConfig config;
  config.assetRoot = kFixtureRoot;
  tf::Engine engine(config);
  std::string error;
  ASSERT_TRUE(engine.Init(error)) << error;
  ASSERT_TRUE(engine.GetWorld().GetModule<tf::ContentLoader>()->LoadSceneText(kScene, "Tags.json"));

  std::vector<std::string> lines;
  RuleContext context("Tags", engine.GetWorld().Roots(), lines);
  context.SetRule("tags");
  CheckTagUses(context, kStandIns);

  std::vector<std::string> expected = {
      "check: Tags: Stray/Collider: tags: tagged \"hex\" but its parent carries no Image",
      "check: Tags: Bare Block: tags: carries Image but no direct child is tagged \"hex\"",
      "check: Tags: Painted Chest: tags: tagged \"chest\" but it carries no Text",
      "check: Tags: Label: tags: carries Text but is tagged \"Untagged\", not \"chest\"",
  };
  // The order follows the table and the hierarchy; what matters is the set.
  std::sort(lines.begin(), lines.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace twofold::check::test
