// The browser test's page program: the command line as the page gives it, then the web loop.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/app/app_options.h"
#include "platform/app/web_app.h"
#include "platform/core/type_info.h"
#include "tests/web/demo/web_demo_finger_markers.h"
#include "tests/web/demo/web_demo_tap_counter.h"

int main(int argc, char** argv) {
  const tf::ParseResult parsed = tf::ParseAppOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "web_demo: %s\n", parsed.error.c_str());
    return 2;
  }
  tf::TypeRegistry::Add(tf::TypeOf<tf::WebDemoTapCounter>());
  tf::TypeRegistry::Add(tf::TypeOf<tf::WebDemoFingerMarkers>());
  return tf::RunWeb(parsed.options, {});
}
