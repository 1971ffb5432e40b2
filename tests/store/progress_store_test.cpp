// ProgressStore on the memory backend: key semantics, save timing, restarts, no steady-state allocation.
#include "platform/store/progress_store.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/store/memory_store_backend.h"
#include "tests/store/allocation_count.h"

namespace tf {
namespace {

// Exercises the path from a write, through the store's dirty flag, to the map the backend keeps.
// The backend is declared before the store built on it, since constructing the store performs the
// load and the store goes on using that backend for saves. Checks compare two views: what the
// store reads back now, and what the backend's saved map holds after a save. The allocation tests
// also share global counters, which are zeroed, switched on after warm-up and switched off before
// the count is checked.
TEST(ProgressStore, AbsentKeyReadsZeroAndIsNotPresent) {
  MemoryStoreBackend backend;
  ProgressStore store(backend);
  EXPECT_EQ(store.LoadedAs(), LoadResult::Fresh);
  EXPECT_FALSE(store.HasKey("level"));
  EXPECT_EQ(store.Read("level"), 0);
  EXPECT_TRUE(store.Keys().empty());
}

TEST(ProgressStore, WritesAreVisibleAtOnce) {
  MemoryStoreBackend backend;
  ProgressStore store(backend);
  const int32_t kMax = std::numeric_limits<int32_t>::max();
  const int32_t kMin = std::numeric_limits<int32_t>::min();
  struct Case { const char* key; int32_t value; } cases[] = {
      {"level", 1}, {"coin", -130}, {"usingGun", 0}, {"killerMission", kMax}, {"winnerMission", kMin},
      {"level", 2},  // overwrite
  };
  // Rows share one store, so order matters: the sixth row overwrites the first, and six writes
  // leave five keys with "level" at 2.
  for (const auto& c : cases) {
    store.Write(c.key, c.value);
    EXPECT_TRUE(store.HasKey(c.key)) << c.key;
    EXPECT_EQ(store.Read(c.key), c.value) << c.key;
  }
  // Writing 0 still makes the key present: presence, not value, marks the first run as done.
  EXPECT_TRUE(store.HasKey("usingGun"));
  EXPECT_EQ(store.Read("level"), 2);
  EXPECT_EQ(store.Keys().size(), 5u);
}

TEST(ProgressStore, KeysAreListedSorted) {
  MemoryStoreBackend backend;
  ProgressStore store(backend);
  // gunBuy_01 is written before gunBuy_00, so a list in insertion order would fail.
  for (const char* key : {"level", "coin", "gunBuy_01", "gunBuy_00", "vibration"}) store.Write(key, 1);
  const std::vector<std::string> expected = {"coin", "gunBuy_00", "gunBuy_01", "level", "vibration"};
  EXPECT_EQ(store.Keys(), expected);
  std::vector<std::string> visited;
  store.ForEach([&](std::string_view key, int32_t value) {
    visited.emplace_back(key);
    EXPECT_EQ(value, 1);
  });
  EXPECT_EQ(visited, expected);
}

TEST(ProgressStore, SavesOnlyWhenSomethingChanged) {
  MemoryStoreBackend backend;
  ProgressStore store(backend);
  // savesAfter is a running total over one store, not a count per row. Writing 10 over 10 keeps it
  // at 1; writing 20 moves it to 2.
  struct Step { const char* what; int32_t coin; bool write; int savesAfter; } steps[] = {
      {"nothing written yet", 0, false, 0},
      {"first write", 10, true, 1},
      {"frame without writes", 0, false, 1},
      {"same value again", 10, true, 1},
      {"new value", 20, true, 2},
      {"frame without writes", 0, false, 2},
  };
  for (const auto& s : steps) {
    if (s.write) store.Write("coin", s.coin);
    // True also covers having nothing to save; false is left for a save that failed.
    EXPECT_TRUE(store.SaveIfDirty()) << s.what;
    EXPECT_FALSE(store.IsDirty()) << s.what;
    EXPECT_EQ(backend.SaveCount(), s.savesAfter) << s.what;
  }
  EXPECT_EQ(backend.Saved().at("coin"), 20);
}

TEST(ProgressStore, RestartSeesWhatWasSavedOnly) {
  MemoryStoreBackend backend;
  {
    // The inner scope ends the first store while the backend lives on in the role of the disk.
    // Reading 500 afterwards shows that destroying a store does not save.
    ProgressStore first(backend);
    first.Write("level", 3);
    first.Write("coin", 500);
    ASSERT_TRUE(first.SaveIfDirty());
    first.Write("coin", 999);  // the run ends before the frame's save
  }
  ProgressStore second(backend);
  EXPECT_EQ(second.LoadedAs(), LoadResult::Loaded);
  EXPECT_EQ(second.Read("level"), 3);
  EXPECT_EQ(second.Read("coin"), 500);
  EXPECT_FALSE(second.IsDirty());
}

TEST(ProgressStore, FailedSaveStaysDirtyAndRetries) {
  MemoryStoreBackend backend;
  ProgressStore store(backend);
  store.Write("coin", 7);
  backend.SetFailSaves(true);
  EXPECT_FALSE(store.SaveIfDirty());
  EXPECT_TRUE(store.IsDirty());
  EXPECT_FALSE(store.SaveIfDirty());
  backend.SetFailSaves(false);
  // No write comes between the attempts, so the flag kept from the failures must trigger this save
  // by itself.
  EXPECT_TRUE(store.SaveIfDirty());
  EXPECT_FALSE(store.IsDirty());
  EXPECT_EQ(backend.Saved().at("coin"), 7);
}

// A backend that reports a recovery, as the file backend does after loading its backup.
class RecoveringBackend : public MemoryStoreBackend {
 public:
  // Fills only the caller's map, so "level" can reach the saved map only through a later save.
  LoadResult Load(ProgressMap& values) override {
    values = {{"level", 4}};
    return LoadResult::Recovered;
  }
};

TEST(ProgressStore, RecoveredProgressIsWrittenBackAtTheFirstSave) {
  RecoveringBackend backend;
  ProgressStore store(backend);
  EXPECT_TRUE(store.IsDirty());
  EXPECT_TRUE(store.SaveIfDirty());
  EXPECT_EQ(backend.Saved().at("level"), 4);
}

TEST(ProgressStore, ReadsAndWritesOfPresentKeysDoNotAllocate) {
  MemoryStoreBackend backend;
  ProgressStore store(backend);
  // "killerMissionLevel" has 18 characters, more than the 15 libstdc++ stores inline, so turning
  // its view into a temporary string would be counted.
  const std::string keys[] = {"level", "coin", "killerMissionLevel", "gunBuy_08"};
  // Inserting keys may allocate, so it happens before counting starts.
  for (const auto& key : keys) store.Write(key, 1);
  ASSERT_TRUE(store.SaveIfDirty());

  test::gAllocations = 0;
  test::gCountAllocations = true;
  int32_t sum = 0;
  for (int frame = 0; frame < 100; ++frame) {
    for (const auto& key : keys) {
      std::string_view view = key;
      sum += store.Read(view) + store.HasKey(view);
      store.Write(view, store.Read(view) + 1);
    }
    // Reading a missing key must not insert it, which would allocate.
    sum += store.Read("absentKey");
  }
  test::gCountAllocations = false;
  EXPECT_EQ(test::gAllocations, 0);
  // Using the sum keeps the reads from being optimised away. Each key adds 5050 from its values 1
  // to 100 and 100 from HasKey, so four keys give 20600.
  EXPECT_GT(sum, 0);
}

// Saving every frame (coins change on each kill) copies numbers only; a key added or removed
// between saves still reaches the saved map whole.
TEST(ProgressStore, SavesOfChangedNumbersDoNotAllocateAndKeepTheMapWhole) {
  MemoryStoreBackend backend;
  ProgressStore store(backend);
  const std::string keys[] = {"level", "coin", "killerMissionLevel", "shooterMissionLevel"};
  for (const auto& key : keys) store.Write(key, 1);
  // This first save puts all four keys in the saved map, so the counted saves need only update
  // numbers.
  ASSERT_TRUE(store.SaveIfDirty());

  test::gAllocations = 0;
  test::gCountAllocations = true;
  for (int frame = 0; frame < 50; ++frame) {
    // Values start at 2 and 3, unlike the stored 1, so every frame has a change to save; frame 49
    // ends on 51 and 52.
    store.Write("coin", frame + 2);
    store.Write("killerMissionLevel", frame + 3);
    ASSERT_TRUE(store.SaveIfDirty());
  }
  test::gCountAllocations = false;
  EXPECT_EQ(test::gAllocations, 0);
  EXPECT_EQ(backend.Saved().at("coin"), 51);
  EXPECT_EQ(backend.Saved().at("killerMissionLevel"), 52);

  struct Case {
    const char* what;
    ProgressMap values;
  };
  // Each row is saved over the map the previous one left. The second has three keys like the
  // first, so comparing sizes alone would miss the swapped key.
  const Case cases[] = {
      {"a key more", {{"coin", 5}, {"level", 2}, {"newKeyLongerThanShort", 9}}},
      {"as many keys, one other", {{"coin", 5}, {"level", 2}, {"otherKeyLongerThanShort", 4}}},
      {"a key less", {{"coin", 6}, {"level", 2}}},
      {"numbers only", {{"coin", 7}, {"level", 3}}},
  };
  for (const Case& c : cases) {
    // Saves go straight to the backend here, so whole maps can drop keys without involving the
    // store.
    ASSERT_TRUE(backend.Save(c.values)) << c.what;
    EXPECT_EQ(backend.Saved(), c.values) << c.what;
  }
}

}  // namespace
}  // namespace tf
