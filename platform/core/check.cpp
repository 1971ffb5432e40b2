// The failure path of TF_ASSERT.
#include "platform/core/check.h"

#include <cstdio>
#include <cstdlib>

namespace tf {

void CheckFailed(const char* condition, const char* message, const char* file, int line) {
  // Straight to standard error, unbuffered: the process is about to end and a log capture must
  // not swallow the reason.
  std::fprintf(stderr, "%s:%d: check failed: %s: %s\n", file, line, condition, message);
  std::fflush(stderr);
  std::abort();
}

}  // namespace tf
