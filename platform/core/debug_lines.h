// Lines drawn for one frame in development views (a gun's aim line); the game's picture never needs them.
#pragma once
#include <vector>

#include "platform/core/math.h"

namespace tf {

struct DebugLine {
  Vec3 from{0}, to{0};
  Color color;
};

// A world module: code adds lines during a frame; the interface draws them over the scene and the
// app clears them when the frame is done.
class DebugLines {
 public:
  void Line(const Vec3& from, const Vec3& to, const Color& color) { lines_.push_back({from, to, color}); }
  const std::vector<DebugLine>& Lines() const { return lines_; }
  void Clear() { lines_.clear(); }  // keeps capacity

 private:
  std::vector<DebugLine> lines_;
};

}  // namespace tf
