// Shared set-up of the content tests: test types, the project's layer names, a loader on the fixtures.
#pragma once
#include <gtest/gtest.h>

#include <string_view>

#include "platform/content/content_loader.h"
#include "platform/content/layer_names.h"
#include "platform/core/layers.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "tests/content/content_test_types.h"

namespace tf::ctest {

// Gives each content test a fresh world and a loader reading the fixture folder, with set-up done
// before the test body, and looks up loaded objects by slash-separated names.
inline constexpr const char* kFixtureRoot = "tests/fixtures/content";

// "Level/Gun" from the scene roots, by names.
inline SceneObject* FindPath(const World& w, std::string_view path) {
  // Null stands for the level above the roots, so an empty path returns null.
  SceneObject* at = nullptr;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    SceneObject* next = nullptr;
    if (!at) {
      // No break here or below: among siblings of the same name the last one wins.
      for (SceneObject* r : w.Roots())
        if (r->Name() == name) next = r;
    } else {
      for (std::size_t i = 0; i < at->ChildCount(); ++i)
        if (at->Child(i)->Name() == name) next = at->Child(i);
    }
    if (!next) return nullptr;
    at = next;
    // "Level/Gun" leaves "Gun", then nothing. Without the npos case, npos + 1 wraps to 0 and "Gun"
    // would be sought again under itself.
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return at;
}

class ContentTest : public testing::Test {
 protected:
  void SetUp() override {
    RegisterTestTypes();
    ASSERT_TRUE(LoadLayerNames(world.GetLayers(), "assets/config/layers.json"));
    // The journal outlives the fixture, so entries of an earlier test would show up here.
    Journal().clear();
    cube.name = "Cube";
    loader.Assets().Add(cube);
  }

  SceneObject* Find(std::string_view path) const { return FindPath(world, path); }

  World world;
  // Declared after the world it is built on, and so destroyed before it.
  ContentLoader loader{world, kFixtureRoot};
  TestMesh cube;
};

}  // namespace tf::ctest
