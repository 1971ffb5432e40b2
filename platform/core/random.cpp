// PCG32 generator.
#include "platform/core/random.h"

namespace tf {

void Random::Seed(std::uint64_t seed) {
  seed_ = seed;
  state_ = 0;
  // The increment must be odd for the generator to run its full period. The shift drops the seed's
  // top bit, so seeds differing only there share an increment and are told apart by the state
  // mixed in below.
  inc_ = (seed << 1u) | 1u;
  NextU32();
  state_ += seed ^ 0x853c49e6748fea9bULL;
  NextU32();
}

std::uint32_t Random::NextU32() {
  const std::uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<std::uint32_t>(old >> 59u);
  // The mask turns the left shift into 0 when rot is 0; a shift by 32 would be undefined.
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
  // Rejection keeps the draw exactly uniform.
  const std::uint64_t limit = (0x100000000ULL / span) * span;
  // With span 10 the limit is 4294967290, so the six highest draws are thrown away and redrawn.
  std::uint64_t x;
  do x = NextU32();
  while (x >= limit);
  return static_cast<int>(lo + static_cast<std::int64_t>(x % span));
}

float Random::Range(float lo, float hi) {
  // 24 bits over 2^24 - 1 steps: 0 and 1 are both reachable.
  const float u = static_cast<float>(NextU32() >> 8) / static_cast<float>((1u << 24) - 1);
  return lo + (hi - lo) * u;
}

}  // namespace tf
