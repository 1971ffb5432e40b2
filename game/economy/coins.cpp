// Reading and crediting the stored coins.
#include "game/economy/coins.h"

#include <string>

#include "game/flow/progress_keys.h"
#include "platform/core/log.h"
#include "platform/store/progress_store.h"

namespace twofold::coins {

// Both functions work on one stored total: a credit starts from the repaired read, so a negative
// balance counts as 0 before the amount is added.
int ReadCoins(tf::ProgressStore& store) {
  const int stored = store.Read(keys::kCoin);
  if (stored >= 0) return stored;
  tf::LogError("economy", "stored coin " + std::to_string(stored) + " is out of range; it reads 0");
  store.Write(keys::kCoin, 0);
  return 0;
}

int Credit(tf::ProgressStore& store, std::int64_t amount) {
  // With 2147483600 stored, a credit of 100 stores 2147483647 rather than wrapping.
  const int total = Add(ReadCoins(store), amount);
  store.Write(keys::kCoin, total);
  return total;
}

}  // namespace twofold::coins
