// Saturating 32-bit sums and products: they stop at the ends of the range, in both directions.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/core/saturating.h"

namespace tf {
namespace {

TEST(Saturating, SumsAndProductsStopAtTheEndsOfTheRange) {
  struct Case {
    std::int64_t a, b;
    std::int32_t sum, product;
  };
  constexpr std::int64_t kMax = kInt32Max, kMin = kInt32Min;
  const Case cases[] = {
      {2, 3, 5, 6},
      {-4, 3, -1, -12},
      {kMax, 1, kMax, kMax},
      {kMax - 1, 1, kMax, kMax - 1},
      {kMax, kMax, kMax, kMax},
      {kMin, -1, kMin, kMax},
      {kMin, kMin, kMin, kMax},
      {kMin, kMax, -1, kMin},
      {kMax, -2, kMax - 2, kMin},
      {65536, 65536, 131072, kMax},  // 2^32 wraps to 0 in 32 bits
      {-65536, 65536, 0, kMin},
      // Operands beyond 32 bits count as the end of the range they are past.
      {INT64_MAX, INT64_MAX, kMax, kMax},
      {INT64_MIN, INT64_MAX, -1, kMin},
      {INT64_MIN, 0, kMin, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SaturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
    EXPECT_EQ(SaturatingAdd(c.b, c.a), c.sum) << c.b << " + " << c.a;
    EXPECT_EQ(SaturatingMul(c.a, c.b), c.product) << c.a << " * " << c.b;
    EXPECT_EQ(SaturatingMul(c.b, c.a), c.product) << c.b << " * " << c.a;
  }
}

}  // namespace
}  // namespace tf
