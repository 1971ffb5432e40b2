// The figures' clips as keyed curves of their pose channels, read from content, and the animator
// state names that play each.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/figure_pose.h"

namespace tf {

inline constexpr int kFigureChannelCount = 16;

// One channel over a clip's normalised time: a constant, or cubic Hermite keys (time, value,
// slope in, slope out) from time 0 to 1; two keys at one time make a jump.
struct FigureCurve {
  float constant = 0;
  std::vector<Vec4> keys;
  float At(float t) const;
};

class FigureClips {
 public:
  // The pose of `clip` at normalised time `t`: looping clips repeat every unit, the others hold
  // their last pose after 1. A clip the file does not have, and every clip before a file is
  // loaded, stands still with all angles 0.
  FigurePose Evaluate(FigureClip clip, float t, bool armed) const;
  bool Loops(FigureClip clip) const { return clips_[static_cast<std::size_t>(clip)].loops; }
  // The clip for an animator state name, matched without regard to case or separators against
  // the clip names and their aliases. False when nothing matches.
  bool FromStateName(std::string_view stateName, FigureClip& clip) const;

  struct Clip {
    bool given = false;
    bool loops = false;
    std::array<FigureCurve, kFigureChannelCount> unarmed, armed;
  };
  void Set(std::array<Clip, kFigureClipCount> clips, std::vector<std::pair<std::string, FigureClip>> names);

 private:
  std::array<Clip, kFigureClipCount> clips_{};
  std::vector<std::pair<std::string, FigureClip>> names_;  // matching keys: lower case letters and digits
};

// Reads the clips file ({"clips": [{"clip", "loops", "aliases", "pose", "armed"}, ...]}) into
// `clips`. Faults are logged with their place ("content: FILE:LINE: clips[2].pose.kneeL: ...");
// a broken or missing file changes nothing. `packedPath`: the file's pack (packed_json.h), if any.
bool LoadFigureClips(FigureClips& clips, const std::string& path, const std::string& packedPath = {});

}  // namespace tf
