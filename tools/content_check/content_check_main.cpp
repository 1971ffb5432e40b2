// The content_check program: checks an assets folder and prints one line per failure.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/app/engine.h"
#include "tools/content_check/asset_check.h"
#include "tools/content_check/check_options.h"

// Parses the arguments, settles the assets root, runs the checks and turns the outcome into the
// exit status. Failure lines go to standard output, while argument errors and the closing summary
// go to standard error, so the failures can be piped on their own.
int main(int argc, char** argv) {
  namespace check = twofold::check;
  const check::CheckOptionsResult parsed = check::ParseCheckOptions({argv + 1, argv + argc});
  // Tested before help, so a bad argument after --help still ends in status 2.
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "content_check: %s\n%s", parsed.error.c_str(), check::CheckUsage());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(check::CheckUsage(), stdout);
    return 0;
  }
  const std::filesystem::path root =
      parsed.options.assets.empty() ? tf::FindAssetRoot(argv[0]) : std::filesystem::path(parsed.options.assets);
  std::error_code ec;
  // With the error code, a path that can't be examined counts as no folder instead of throwing,
  // and ends in status 2 like a missing one.
  if (!std::filesystem::is_directory(root / "scenes", ec)) {
    std::fprintf(stderr, "content_check: no scenes folder in %s\n", root.string().c_str());
    return 2;
  }
  const check::CheckResult result = check::CheckAssets(root);
  for (const std::string& line : result.failures) std::printf("%s\n", line.c_str());
  const std::size_t n = result.failures.size();
  std::fprintf(stderr, "content_check: %zu %s in %d scenes and %d templates of %s\n", n, n == 1 ? "failure" : "failures",
               result.scenes, result.templates, root.string().c_str());
  return result.failures.empty() ? 0 : 1;
}
