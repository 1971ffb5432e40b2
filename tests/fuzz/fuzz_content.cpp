// Fuzzes scene loading with every engine and game type registered and the bundled templates at
// hand: any text loads or gives located errors, leaves nothing behind when broken, never aborts.
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "game/register_game_types.h"
#include "platform/app/engine.h"
#include "platform/content/content_loader.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"

namespace {

// Never destroyed: the engine's objects would outlive the process-wide handle table at exit.
tf::Engine* gEngine = nullptr;

}  // namespace

// The assets folder: $TF_ASSETS, else ./assets (scripts/robustness runs from the project root).
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  twofold::RegisterGameTypes();
  tf::EngineConfig config;
  const char* assets = std::getenv("TF_ASSETS");
  config.assetRoot = assets ? assets : "assets";
  gEngine = new tf::Engine(config);
  std::string error;
  if (!gEngine->Init(error)) {
    std::fprintf(stderr, "fuzz_content: %s\n", error.c_str());
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tf::World& world = gEngine->GetWorld();
  tf::ContentLoader* loader = world.GetModule<tf::ContentLoader>();
  tf::LogCapture quiet;
  world.UnloadScene();
  const bool ok = loader->LoadSceneText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
  for (const std::string& line : quiet.Lines())
    if (line.find('\n') != std::string::npos) std::abort();
  if (!ok) {
    // Every failure says where, and the broken scene left nothing in the world.
    if (quiet.Lines().empty() || !world.Roots().empty()) std::abort();
  }
  world.UnloadScene();
  return 0;
}
