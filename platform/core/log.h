// Debug log: plain lines, capturable by tests. Two levels: the game's own debug lines are info,
// content, data and misuse reports are errors.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

enum class LogLevel { Info, Error };

// Writes one plain info line (the game's debug lines). Uncaptured, info goes to standard output
// (the browser console's log) and errors to standard error (its error list).
void Log(std::string_view line);

// Content and data errors: "MODULE: what, where", always one line (control characters in `what`
// are escaped, and a quoted span, '...' or "...", shows at most kMaxQuoted characters).
inline constexpr std::size_t kMaxQuoted = 80;
void LogError(std::string_view module, std::string_view what);
// The same cut on `text`, for a name that a message shows without quotes.
std::string Excerpt(std::string_view text);

// Writes a whole line at `level` (a captured line passed on as it came).
void LogLine(LogLevel level, std::string_view line);

// Sees every line that no LogCapture takes, before it is written (the test listener fails a test
// on an error it did not expect). Null: none.
using LogObserver = void (*)(LogLevel level, std::string_view line);
void SetLogObserver(LogObserver observer);

// Redirects every log line to `sink` while alive; restores the previous sink on destruction.
// A test captures the lines it expects.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& Lines() const { return lines_; }
  const std::vector<LogLevel>& Levels() const { return levels_; }
  // True if any captured line contains `text`.
  bool Contains(std::string_view text) const;
  // The captured error lines only.
  std::vector<std::string> Errors() const;
  void Clear() {
    lines_.clear();
    levels_.clear();
  }
  void Append(std::string_view line, LogLevel level = LogLevel::Info) {
    lines_.emplace_back(line);
    levels_.push_back(level);
  }

 private:
  std::vector<std::string> lines_;
  std::vector<LogLevel> levels_;
  LogCapture* previous_;
};

}  // namespace tf
