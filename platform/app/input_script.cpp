// Input script parsing.
#include "platform/app/input_script.h"

#include "platform/input/input.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tf {

// Reads scripted touches from text, one event a line such as "0.5 finger 0 down 540 960", and
// plays them into Input as game time passes. LoadInputScript chains the file reading and the
// parsing, and either one stops it with a one-line error. Parsing sorts the events by time, which
// DeliverUntil relies on. After a failed parse, out still holds the events before the bad line, so
// it is only good when the result is true.
bool ParseInputScript(const std::string& text, const std::string& name, InputScript& out, std::string& error) {
  out.events.clear();
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  auto fail = [&](const std::string& what) {
    error = name + ":" + std::to_string(lineNo) + ": " + what;
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    // The file is read in binary, so lines may still end in "\r"; a line with nothing else counts
    // as blank.
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream ls(line);
    ScriptedEvent e;
    std::string source, action;
    if (!(ls >> e.time) || !std::isfinite(e.time) || e.time < 0) return fail("expected a time in seconds first");
    if (!(ls >> source)) return fail("expected finger or pointer after the time");
    if (source == "finger") {
      e.source = ScriptedEvent::Source::Finger;
      if (!(ls >> e.finger) || e.finger < 0 || e.finger > 9) return fail("expected a finger id 0 to 9");
    } else if (source == "pointer") {
      e.source = ScriptedEvent::Source::Pointer;
    } else {
      return fail("unknown source \"" + source + "\" (finger or pointer)");
    }
    if (!(ls >> action)) return fail("expected down, move, up or cancel");
    if (action == "down") e.action = ScriptedEvent::Action::Down;
    else if (action == "move") e.action = ScriptedEvent::Action::Move;
    else if (action == "up") e.action = ScriptedEvent::Action::Up;
    else if (action == "cancel" && e.source == ScriptedEvent::Source::Finger) e.action = ScriptedEvent::Action::Cancel;
    else return fail("unknown action \"" + action + "\"");
    if (!(ls >> e.x >> e.y) || !std::isfinite(e.x) || !std::isfinite(e.y)) return fail("expected x and y in pixels");
    std::string rest;
    if (ls >> rest) return fail("unexpected \"" + rest + "\" at the end of the line");
    out.events.push_back(e);
  }
  // Stable, so events at the same time keep their order in the file and a down stays before its
  // up.
  std::stable_sort(out.events.begin(), out.events.end(),
                   [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.time < b.time; });
  return true;
}

// The caller supplies the article and noun for the messages; text is set only on success.
bool ReadScriptFile(const std::string& path, const char* a, const char* what, std::string& text, std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    // A folder opens as an empty stream: it would pass as a script without a touch.
    error = path + ": is a folder, not " + a + " " + what;
    return false;
  }
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    error = path + ": cannot open the " + what;
    return false;
  }
  std::stringstream ss;
  ss << f.rdbuf();
  text = ss.str();
  return true;
}

bool LoadInputScript(const std::string& path, InputScript& out, std::string& error) {
  std::string text;
  return ReadScriptFile(path, "an", "input script", text, error) && ParseInputScript(text, path, out, error);
}

}  // namespace tf

namespace tf {

// next_ is kept between calls, so an event is delivered once and each call goes on where the last
// one stopped.
void InputScriptPlayer::DeliverUntil(double frameEndTime, Input& input) {
  using A = ScriptedEvent::Action;
  // The small margin absorbs rounding in summed frame times: ten steps of 0.1 add up to just under
  // 1, and an event at 1.0 still belongs to that frame.
  for (; next_ < script_.events.size() && script_.events[next_].time <= frameEndTime + 1e-9; ++next_) {
    const ScriptedEvent& e = script_.events[next_];
    const float x = e.x * scaleX_, y = e.y * scaleY_;
    if (e.source == ScriptedEvent::Source::Pointer) {
      // The parser refuses cancel for the pointer, so what isn't a move or a down is an up.
      if (e.action == A::Move)
        input.PointerMove(x, y);
      else
        input.PointerButton(e.action == A::Down, x, y);
      continue;
    }
    switch (e.action) {
      case A::Down: input.FingerDown(e.finger, x, y); break;
      case A::Move: input.FingerMove(e.finger, x, y); break;
      case A::Up: input.FingerUp(e.finger, x, y); break;
      case A::Cancel: input.FingerCancel(e.finger); break;
    }
  }
}

}  // namespace tf
