// Reports to the trace what changes on the interface and on the world's floating numbers: an
// element or panel shown or hidden, a text, a sprite, a fade step, a fill step.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/object.h"

namespace tf {

class Canvas;
class SceneObject;
struct Sprite;
class TraceSink;
class WorldText;
struct UiNode;

// Only used while a trace is on: it keeps what each element showed the last time it was seen.
class UiTrace {
 public:
  // Once a frame, after the frame's changes: `canvases` in drawing order.
  void Observe(const std::vector<Canvas*>& canvases, const std::vector<WorldText*>& worldTexts, TraceSink& sink);
  void Clear() { seen_.clear(); }

 private:
  struct Seen {
    Ref<SceneObject> object;
    const SceneObject* parent = nullptr;
    std::string path;
    long pass = -1;       // the last pass that saw it shown
    bool fresh = false;   // shown in this pass but not in the one before
    long fadedPass = -1;  // the last pass its opacity changed in
    bool worldText = false;
    std::string text;
    long textPass = -1;   // the last pass its text changed in
    bool counting = false;  // changed in consecutive passes: told once it settles
    const Sprite* sprite = nullptr;
    int alpha = -1, fill = -1, slider = -1;  // in steps a player can tell apart
  };
  Seen& Find(const SceneObject& o);
  void Visit(const UiNode& n, TraceSink& sink);
  void VisitWorldText(const WorldText& t, TraceSink& sink);
  // A text that changes every frame (a count) is told at its first change and once it settles.
  void Text(Seen& s, const SceneObject& o, const std::string& text, const char* what, TraceSink& sink);

  std::unordered_map<const SceneObject*, Seen> seen_;
  std::vector<const Seen*> gone_;
  long pass_ = 0;
};

}  // namespace tf
