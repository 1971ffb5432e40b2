// Debug log sink.
#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>
#include <string>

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
// `text` cut to kMaxQuoted characters, ending in "...".
void AppendExcerpt(std::string& line, std::string_view text) {
  if (text.size() <= kMaxQuoted) {
    line.append(text);
    return;
  }
  std::size_t keep = kMaxQuoted - 3;
  if (text[keep - 1] == '\\') --keep;  // never end the excerpt inside an escape
  line.append(text.substr(0, keep)).append("...");
}

// Appends `text` with every quoted span ('...' or "...") longer than kMaxQuoted cut down to that
// many characters, ending in "...". A quote opens a span only at the start or after a character
// that is not a letter or digit, so an apostrophe ("the template's") opens none.
void AppendClippingQuotes(std::string& line, std::string_view text) {
  auto isWordChar = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); };
  std::size_t i = 0;
  while (i < text.size()) {
    const char q = text[i];
    if ((q != '"' && q != '\'') || (i > 0 && isWordChar(text[i - 1]))) {
      line.push_back(q);
      ++i;
      continue;
    }
    std::size_t end = i + 1;  // the closing quote, or the end of the text
    while (end < text.size() && text[end] != q) end += text[end] == '\\' ? 2 : 1;
    end = std::min(end, text.size());
    std::string_view inside = text.substr(i + 1, end - i - 1);
    line.push_back(q);
    AppendExcerpt(line, inside);
    if (end < text.size()) line.push_back(q);
    i = end + 1;
  }
}

}  // namespace

std::string Excerpt(std::string_view text) {
  std::string out;
  AppendExcerpt(out, text);
  return out;
}

void Log(std::string_view line) { Write(LogLevel::Info, line); }
void LogLine(LogLevel level, std::string_view line) { Write(level, line); }

void LogError(std::string_view module, std::string_view what) {
  std::string escaped;
  escaped.reserve(what.size());
  // What an error quotes comes from files (keys, names, values): a control character in it is
  // written as an escape, so that an error stays one line.
  for (const char c : what) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u != 0x7f) {
      escaped.push_back(c);
    } else if (c == '\n') {
      escaped.append("\\n");
    } else if (c == '\r') {
      escaped.append("\\r");
    } else if (c == '\t') {
      escaped.append("\\t");
    } else {
      static const char kHex[] = "0123456789abcdef";
      escaped.append("\\u00").push_back(kHex[u >> 4]);
      escaped.push_back(kHex[u & 15]);
    }
  }
  // A value quoted from a file may be any size (a 900 KB number): the line shows its start.
  std::string line;
  line.reserve(module.size() + 2 + std::min(escaped.size(), std::size_t{4096}));
  line.append(module).append(": ");
  AppendClippingQuotes(line, escaped);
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
