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
  line.append(module).append(": ");
  // What an error quotes comes from files (keys, names, values): a control character in it is
  // written as an escape, so that an error stays one line.
  for (const char c : what) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u != 0x7f) {
      line.push_back(c);
    } else if (c == '\n') {
      line.append("\\n");
    } else if (c == '\r') {
      line.append("\\r");
    } else if (c == '\t') {
      line.append("\\t");
    } else {
      static const char kHex[] = "0123456789abcdef";
      line.append("\\u00").push_back(kHex[u >> 4]);
      line.push_back(kHex[u & 15]);
    }
  }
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
