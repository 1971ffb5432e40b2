// Joining and logging animator content errors.
#include "platform/anim/anim_error.h"

#include <string>

#include "platform/core/log.h"

namespace tf {

void AnimError(std::initializer_list<std::string_view> parts) {
  std::size_t n = 0;
  for (std::string_view p : parts) n += p.size();
  std::string line;
  line.reserve(n);
  for (std::string_view p : parts) line.append(p);
  LogError("anim", line);
}

}  // namespace tf
