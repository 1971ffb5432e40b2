// Tween ids: strings that name sets of tweens, interned to integers so per-frame work never compares text.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tf {

// 0 is "no id". Equal strings always get the same number, for the whole process.
using TweenId = std::uint32_t;
inline constexpr TweenId kNoTweenId = 0;

class TweenIds {
 public:
  // The number for `name`, adding it on first use; the empty string is kNoTweenId.
  static TweenId Intern(std::string_view name);
  // The number for `name` if it was ever interned, else kNoTweenId (lookups never grow the table).
  static TweenId Find(std::string_view name);
  // The string behind an id, for messages.
  static const std::string& Name(TweenId id);
};

}  // namespace tf
