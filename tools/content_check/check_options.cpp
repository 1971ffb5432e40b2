// Parsing the content checker's arguments.
#include "tools/content_check/check_options.h"

namespace twofold::check {

// Reads the arguments in one left-to-right pass that stops at the first bad one and puts its
// message in the result's error. Options read before that point stay filled in, so a caller tests
// error before it uses them.
CheckOptionsResult ParseCheckOptions(const std::vector<std::string>& args) {
  CheckOptionsResult r;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      r.options.help = true;
    } else if (a == "--assets") {
      // An empty value is refused too, since an empty folder string already means the default.
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        r.error = "--assets needs a folder";
        return r;
      }
      // Steps past the value so the loop doesn't read it as an argument; when the option is
      // repeated, the last folder wins.
      r.options.assets = args[++i];
    } else {
      r.error = "unknown argument \"" + a + "\"";
      return r;
    }
  }
  return r;
}

const char* CheckUsage() {
  return "usage: content_check [--assets DIR]\n"
         "Loads every scene in DIR/scenes and every template in DIR/templates with the engine's loader\n"
         "and checks the content the game relies on. One line per failure on standard output:\n"
         "  check: SCENE: Object/Path: rule: what\n"
         "Exit status: 0 when clean, 1 when a check fails, 2 for bad arguments.\n"
         "DIR defaults to the bundled assets folder.\n";
}

}  // namespace twofold::check
