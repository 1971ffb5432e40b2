// Debug log sink.
#include "platform/core/log.h"

#include <cstdio>

namespace tf {
namespace {
LogCapture* gCapture = nullptr;
LogObserver gObserver = nullptr;

void Write(LogLevel level, std::string_view line) {
  if (gCapture) {
    gCapture->Append(line, level);
    return;
  }
  if (gObserver) gObserver(level, line);
  std::FILE* out = level == LogLevel::Info ? stdout : stderr;
  std::fwrite(line.data(), 1, line.size(), out);
  std::fputc('\n', out);
  // Info lines share standard output with the program's own; keep them in order with errors.
  if (level == LogLevel::Info) std::fflush(out);
}
}  // namespace

void Log(std::string_view line) { Write(LogLevel::Info, line); }
void LogLine(LogLevel level, std::string_view line) { Write(level, line); }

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
  Write(LogLevel::Error, line);
}

void SetLogObserver(LogObserver observer) { gObserver = observer; }

LogCapture::LogCapture() : previous_(gCapture) { gCapture = this; }
LogCapture::~LogCapture() { gCapture = previous_; }

bool LogCapture::Contains(std::string_view text) const {
  for (const auto& l : lines_)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

std::vector<std::string> LogCapture::Errors() const {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (levels_[i] == LogLevel::Error) out.push_back(lines_[i]);
  return out;
}

}  // namespace tf
