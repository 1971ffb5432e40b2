// The figures' clips as keyed curves of their pose channels, read from content, and the animator
// state names that play each.
#pragma once
#include <array>
#include <cstddef>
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

// One clip of the library: its name as the file gives it, and its index there.
struct FigureClip {
  static constexpr const char* kAssetKind = "figureClip";
  std::string name;
  int id = 0;
  bool loops = false;
  std::array<FigureCurve, kFigureChannelCount> unarmed, armed;
};

// The clips as the file lists them. Content names a clip; code keeps its id, resolved once.
class FigureClips {
 public:
  // Figures keep state-to-clip tables in bytes.
  static constexpr int kMaxClips = 64;
  static constexpr int kNone = -1;

  // The pose of clip `id` at normalised time `t`: looping clips repeat every unit, the others hold
  // their last pose after 1. An id the library does not have, and every clip before a file is
  // loaded, stands still with all angles 0.
  FigurePose Evaluate(int id, float t, bool armed) const;
  bool Loops(int id) const { return Has(id) && clips_[static_cast<std::size_t>(id)].loops; }
  int Count() const { return static_cast<int>(clips_.size()); }
  bool Has(int id) const { return id >= 0 && id < Count(); }
  // Null for an id the library does not have.
  const FigureClip* Get(int id) const { return Has(id) ? &clips_[static_cast<std::size_t>(id)] : nullptr; }
  // The clip of exactly that name (aliases aside), or kNone. For loading and tests, not frames.
  int Find(std::string_view name) const;
  const FigureClip* Named(std::string_view name) const { return Get(Find(name)); }
  // The pose of a figure that names none: the file's first clip, kNone before a file.
  int Default() const { return clips_.empty() ? kNone : 0; }
  // The clip for an animator state name, matched without regard to case or separators against
  // the clip names and their aliases. False when nothing matches.
  bool FromStateName(std::string_view stateName, int& id) const;

  // Names are matching keys: lower case letters and digits. Clip ids are their indexes.
  void Set(std::vector<FigureClip> clips, std::vector<std::pair<std::string, int>> names);

 private:
  std::vector<FigureClip> clips_;
  std::vector<std::pair<std::string, int>> names_;
};

// Reads the clips file ({"clips": [{"clip", "loops", "aliases", "pose", "armed"}, ...]}, any
// names, at most kMaxClips) into `clips`. Faults are logged with their place ("content: FILE:LINE: clips[2].pose.kneeL: ...");
// a broken or missing file changes nothing. Load it before content that names its clips: a
// successful load replaces the clips that content points at. `packedPath`: the file's pack
// (packed_json.h), if any.
bool LoadFigureClips(FigureClips& clips, const std::string& path, const std::string& packedPath = {});

}  // namespace tf
