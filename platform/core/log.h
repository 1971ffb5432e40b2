// Debug log: plain lines to stderr, capturable by tests.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

// Writes one plain line to the log (no levels, as the game's lines are).
void Log(std::string_view line);

// Content and data errors: "MODULE: what, where", always one line (control characters in `what`
// are escaped). Same sink as Log.
void LogError(std::string_view module, std::string_view what);

// Redirects every log line to `sink` while alive; restores the previous sink on destruction.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& Lines() const { return lines_; }
  // True if any captured line contains `text`.
  bool Contains(std::string_view text) const;
  void Clear() { lines_.clear(); }
  void Append(std::string_view line) { lines_.emplace_back(line); }

 private:
  std::vector<std::string> lines_;
  LogCapture* previous_;
};

}  // namespace tf
