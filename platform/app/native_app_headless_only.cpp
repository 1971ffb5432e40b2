// A build without window libraries: the program runs headless only.
#include <cstdio>

#include "platform/app/native_app.h"

namespace tf {

int RunNative(const AppOptions&, const char*, const AppHooks&) {
  std::fputs("twofold: this build has no window; run it with --headless (see --help)\n", stderr);
  return 1;
}

}  // namespace tf
