// Seeded uniform random numbers (PCG32): integer ranges exclude the upper bound, float ranges include it.
#pragma once
#include <cstdint>

namespace tf {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { Seed(seed); }
  void Seed(std::uint64_t seed);
  // The seed of the last Seed call, for a second stream that must follow the same seed.
  std::uint64_t SeededWith() const { return seed_; }
  std::uint32_t NextU32();
  // Uniform in [lo, hi); lo when hi <= lo.
  int Range(int lo, int hi);
  // Uniform in [lo, hi], both ends reachable.
  float Range(float lo, float hi);
  // Uniform in [0, 1].
  float Value() { return Range(0.0f, 1.0f); }

 private:
  std::uint64_t state_ = 0;
  std::uint64_t inc_ = 0;
  std::uint64_t seed_ = 0;
};

}  // namespace tf
