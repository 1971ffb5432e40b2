// 32-bit integer sums and products that stop at the ends of the range instead of wrapping: a
// stored value near the edge (a level, a counter, a health) never turns negative by one more step.
#pragma once
#include <cstdint>
#include <limits>

namespace tf {

inline constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();
inline constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();

// `v` clamped into the 32-bit range.
constexpr std::int32_t Saturating(std::int64_t v) {
  return v > kInt32Max ? kInt32Max : v < kInt32Min ? kInt32Min : static_cast<std::int32_t>(v);
}

constexpr std::int32_t SaturatingAdd(std::int64_t a, std::int64_t b) {
  // Operands beyond 32 bits are clamped first, so the 64-bit sum itself cannot overflow.
  return Saturating(static_cast<std::int64_t>(Saturating(a)) + Saturating(b));
}

constexpr std::int32_t SaturatingMul(std::int64_t a, std::int64_t b) {
  return Saturating(static_cast<std::int64_t>(Saturating(a)) * Saturating(b));
}

}  // namespace tf
