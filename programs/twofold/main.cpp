// The twofold program: the game window, or a headless run for tests, bots and benchmarks. Here the
// engine, the game and the built-in player are put together; none of them knows the others' parts.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/progress_keys.h"
#include "game/flow/scene_names.h"
#include "game/register_game_types.h"
#include "platform/app/app_options.h"
#include "platform/app/engine.h"
#include "platform/app/headless_runner.h"
#include "platform/app/native_app.h"
#include "tools/autoplay/autoplay_bot.h"
#include "tools/autoplay/play_recorder.h"

namespace {

// --autoplay plays with the built-in player, --levels records the level plays, and --summary
// reports the level reached and the coins held.
tf::AppHooks GameHooks() {
  tf::AppHooks hooks;
  hooks.makeAutoplay = [](const tf::AppOptions& o, tf::Engine& engine) -> std::unique_ptr<tf::InputDriver> {
    return std::make_unique<twofold::AutoplayBot>(engine.GetInput(), o.seed, twofold::BotSettings::ForSkill(o.skill));
  };
  hooks.makePlayObserver = [](const tf::AppOptions&) -> std::unique_ptr<tf::PlayObserver> {
    return std::make_unique<twofold::PlayRecorder>();
  };
  hooks.fillSummary = [](tf::Engine& engine, tf::Json& summary) { twofold::ReportProgress(engine.Store(), summary); };
  return hooks;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  tf::AppOptions defaults;
  defaults.scene = twofold::scenes::kMain;
  const tf::ParseResult parsed = tf::ParseAppOptions(args, defaults);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "twofold: %s\n", parsed.error.c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(tf::AppUsage(defaults).c_str(), stdout);
    return 0;
  }
  twofold::RegisterGameTypes();
  const tf::AppHooks hooks = GameHooks();
  if (parsed.options.headless) {
    tf::AppOptions options = parsed.options;
    options.leaveWorldAtExit = true;  // the process ends with the run
    return tf::RunHeadless(options, argv[0], hooks);
  }
  return tf::RunNative(parsed.options, argv[0], hooks);
}
