// The twofold program: the game window, or a headless run for tests, bots and benchmarks.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/app/app_options.h"
#include "platform/app/headless_runner.h"
#include "platform/app/native_app.h"
#include "game/register_game_types.h"
#include "tools/autoplay/autoplay_bot.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const tf::ParseResult parsed = tf::ParseAppOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "twofold: %s\n", parsed.error.c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(tf::AppUsage(), stdout);
    return 0;
  }
  twofold::RegisterGameTypes();
  // The built-in player and the level-play record: --autoplay and --levels.
  const tf::AppHooks hooks = twofold::AutoplayHooks();
  if (parsed.options.headless) {
    tf::AppOptions options = parsed.options;
    options.leaveWorldAtExit = true;  // the process ends with the run
    return tf::RunHeadless(options, argv[0], hooks);
  }
  return tf::RunNative(parsed.options, argv[0], hooks);
}
