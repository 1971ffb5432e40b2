// Scripted touches for headless runs and tests.
//
// One event a line; blank lines and lines starting with # are skipped:
//   <seconds> finger <id> down|move|up|cancel <x> <y>
//   <seconds> pointer down|move|up <x> <y>
// Positions are pixels with y up from the bottom-left corner. An event is delivered before the
// first frame whose game time reaches its seconds.
#pragma once
#include <string>
#include <vector>

namespace tf {

struct ScriptedEvent {
  enum class Source { Finger, Pointer };
  enum class Action { Down, Move, Up, Cancel };
  double time = 0;
  Source source = Source::Finger;
  int finger = 0;
  Action action = Action::Down;
  float x = 0, y = 0;
};

struct InputScript {
  std::vector<ScriptedEvent> events;  // in time order (stable for equal times)
};

// Parses `text`; on failure returns false with one line "name:line: what" in `error`.
bool ParseInputScript(const std::string& text, const std::string& name, InputScript& out, std::string& error);
bool LoadInputScript(const std::string& path, InputScript& out, std::string& error);
// Reads the whole file at `path` into `text`; `a what` names the kind of file in the errors ("an"
// "input script"). A folder is refused: it would open as an empty file.
bool ReadScriptFile(const std::string& path, const char* a, const char* what, std::string& text, std::string& error);

class Input;

// Feeds a script's events to the input module as game time passes.
class InputScriptPlayer {
 public:
  explicit InputScriptPlayer(const InputScript& script) : script_(script) {}
  // Scripts are written for one screen size; a window of another size scales the positions.
  void SetScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
  }
  // Delivers every event due by `frameEndTime`, the game time the coming frame will reach.
  void DeliverUntil(double frameEndTime, Input& input);

 private:
  const InputScript& script_;
  std::size_t next_ = 0;
  float scaleX_ = 1, scaleY_ = 1;
};

}  // namespace tf
