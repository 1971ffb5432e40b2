// The headless main loop.
#include "platform/app/headless_runner.h"

#include <cstdio>
#include <fstream>
#include <iostream>

#include "platform/app/engine.h"
#include "platform/app/input_script.h"
#include "platform/content/scene_dump.h"
#include "platform/fx/particle_system.h"
#include "platform/input/input.h"
#include "platform/store/file_store_backend.h"
#include "platform/store/progress_store.h"
#include "platform/ui/ui_system.h"

namespace tf {
namespace {

bool WriteDump(World& world, const std::string& path) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f << DumpScene(world).dump(1) << '\n';
  return static_cast<bool>(f);
}

}  // namespace

int RunHeadless(const AppOptions& o, const char* argv0) {
  EngineConfig config;
  config.assetRoot = o.assets.empty() ? FindAssetRoot(argv0) : std::filesystem::path(o.assets);
  config.profileDir = o.profile.empty() ? DefaultProfileDir() : std::filesystem::path(o.profile);
  config.seed = o.seed;
  config.screenWidth = o.screenWidth;
  config.screenHeight = o.screenHeight;
  config.headless = true;
  config.ads = o.ads;

  InputScript script;
  std::string error;
  if (!o.inputFile.empty() && !LoadInputScript(o.inputFile, script, error)) {
    std::fprintf(stderr, "twofold: %s\n", error.c_str());
    return 2;
  }

  Engine engine(config);
  if (!engine.Init(error)) {
    std::fprintf(stderr, "twofold: %s\n", error.c_str());
    return 1;
  }
  World& world = engine.GetWorld();
  Input* input = world.GetServices().input;
  // Nothing is shown: the interface and the particles build no draw lists.
  if (auto* ui = world.GetModule<UiSystem>()) ui->SetDrawing(false);
  if (auto* fx = world.GetModule<ParticleSystem>()) fx->SetDrawing(false);
  if (!engine.StartScene(o.scene)) {
    std::fprintf(stderr, "twofold: the scene \"%s\" could not be loaded (errors above)\n", o.scene.c_str());
    return 1;
  }

  const double dt = o.fixedDt;
  long frameLimit = 60L * 60 * 60;  // an hour of game time when no limit is given
  if (o.frames) frameLimit = *o.frames;
  if (o.seconds) frameLimit = static_cast<long>(*o.seconds / dt + 0.5);
  InputScriptPlayer player(script);
  bool dumped = false;
  long frame = 0;
  for (; frame < frameLimit; ++frame) {
    if (input) player.DeliverUntil(world.GetTime().time + dt, *input);
    engine.Frame(static_cast<float>(dt));
    if (!o.dumpFile.empty() && !dumped && o.at && world.GetTime().time + 1e-9 >= *o.at) {
      if (!WriteDump(world, o.dumpFile)) {
        std::fprintf(stderr, "twofold: cannot write the dump to %s\n", o.dumpFile.c_str());
        return 2;
      }
      dumped = true;
    }
  }
  if (!o.dumpFile.empty() && !dumped) {
    if (o.at) std::fprintf(stderr, "twofold: the run ended before --at %.3f; dumping the last frame\n", *o.at);
    if (!WriteDump(world, o.dumpFile)) {
      std::fprintf(stderr, "twofold: cannot write the dump to %s\n", o.dumpFile.c_str());
      return 2;
    }
  }
  if (o.summary) {
    Json s = {{"scene", world.SceneName()},
              {"level", engine.Store().Read("level")},
              {"outcome", engine.Outcome()},
              {"coins", engine.Store().Read("coin")},
              {"frames", frame}};
    std::cout << s.dump() << std::endl;
  }
  return 0;
}

}  // namespace tf
