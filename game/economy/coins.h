// Coin arithmetic: every sum, product and price of coins goes through here, in 64 bits, saturating.
#pragma once
#include <cstdint>

namespace tf {
class ProgressStore;
}

namespace twofold::coins {

inline constexpr int kMax = 2147483647;

// A coin amount in range: below 0 reads 0 (no reward or price takes coins the other way), above
// kMax reads kMax.
constexpr int Saturate(std::int64_t amount) {
  return amount < 0 ? 0 : amount > kMax ? kMax : static_cast<int>(amount);
}
constexpr int Add(std::int64_t a, std::int64_t b) { return Saturate(a + b); }
constexpr int Times(std::int64_t a, std::int64_t b) {
  // Both factors fit 32 bits where it matters; larger ones saturate before they can overflow.
  if (a > kMax || b > kMax) return (a <= 0 || b <= 0) ? 0 : kMax;
  return Saturate(a * b);
}
// a - b for a price b already known to be affordable; never below 0.
constexpr int Spend(std::int64_t a, std::int64_t b) { return Saturate(a - b); }

// The stored "coin"; a stored value out of range (negative) is written back as 0 with one log line.
int ReadCoins(tf::ProgressStore& store);
// Stores "coin" = stored coins + amount, saturating; returns the new total.
int Credit(tf::ProgressStore& store, std::int64_t amount);

}  // namespace twofold::coins
