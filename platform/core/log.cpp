// Debug log sink.
#include "platform/core/log.h"

#include <cstdio>

namespace tf {
namespace {
LogCapture* gCapture = nullptr;
}

void Log(std::string_view line) {
  if (gCapture) {
    gCapture->Append(line);
    return;
  }
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
}

void LogError(std::string_view module, std::string_view what) {
  std::string line;
  line.reserve(module.size() + what.size() + 2);
  line.append(module).append(": ").append(what);
  Log(line);
}

LogCapture::LogCapture() : previous_(gCapture) { gCapture = this; }
LogCapture::~LogCapture() { gCapture = previous_; }

bool LogCapture::Contains(std::string_view text) const {
  for (const auto& l : lines_)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace tf
