// BrowserStoreBackend: progress in the page's key-value storage, damaged values and their
// recovery, interrupted saves and storage that refuses reads or writes.
//
// Sections: FakeStorage (a map that can fail); values and the previous copy; damaged values;
// interrupted and failing saves; unreadable storage.
#include "platform/store/browser_store_backend.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/progress_store.h"

namespace tf {
namespace {

// ---- FakeStorage --------------------------------------------------------------------------------

// What localStorage does, plus the ways it fails: reads refused (storage disabled), writes
// refused per key or after a number of writes (quota, or the tab closing in the middle of a save),
// a quota of bytes for keys and values together, every write refused (storage disabled).
class FakeStorage : public BrowserStorage {
 public:
  // The transparent comparator lets find take a string_view without building a string.
  std::map<std::string, std::string, std::less<>> items;
  bool refuseReads = false;
  bool refuseWrites = false;    // every write fails, not for lack of room
  std::string refuseWritesTo;   // key whose writes fail; empty: none
  int writesLeft = -1;          // writes that succeed before every later one fails; -1: no limit
  std::size_t quota = 0;        // bytes of keys and values the storage holds; 0: no limit
  int writes = 0;

  // The refusal comes before the look-up, so a stored key fails too and is not mistaken for an
  // absent one. value is set only when the key is found.
  ReadResult Read(std::string_view key, std::string& value, std::string& error) override {
    if (refuseReads) {
      error = "SecurityError: the operation is insecure";
      return ReadResult::Failed;
    }
    auto it = items.find(key);
    if (it == items.end()) return ReadResult::Absent;
    value = it->second;
    return ReadResult::Found;
  }
  // Disabled storage answers Refused and lack of room Full, which the backend reports as different
  // SaveProblem values. A failed write changes neither items nor the counters, so a test can check
  // exactly what a cut-off save left behind.
  WriteResult Write(std::string_view key, std::string_view value, std::string& error) override {
    if (refuseWrites) {
      error = "SecurityError";
      return WriteResult::Refused;
    }
    // A spent write limit, a blocked key and the quota look alike to the caller. The limit applies
    // at exactly 0 and only positive values count down, so -1 never runs out.
    if (key == refuseWritesTo || writesLeft == 0 || (quota && UsedWith(key, value) > quota)) {
      error = "QuotaExceededError";
      return WriteResult::Full;
    }
    if (writesLeft > 0) --writesLeft;
    ++writes;
    items[std::string(key)] = std::string(value);
    return WriteResult::Stored;
  }
  // The bytes in use once `key` holds `value`.
  std::size_t UsedWith(std::string_view key, std::string_view value) const {
    // The old value of the same key is left out, since the write replaces it. If "ab" holds 5
    // bytes, writing 3 bytes to it needs 2 + 3 = 5, not 12.
    std::size_t used = key.size() + value.size();
    for (const auto& [k, v] : items)
      if (k != key) used += k.size() + v.size();
    return used;
  }
  // Looks past the simulated failures. nullopt means the key is absent, which differs from a
  // stored empty value.
  std::optional<std::string> Get(const std::string& key) const {
    auto it = items.find(key);
    if (it == items.end()) return std::nullopt;
    return it->second;
  }
};

const char* const kMain = "twofold.progress";
const char* const kBackup = "twofold.progress.bak";

// Uses a new backend for each call, as after a page reload, so the result comes from storage and
// not from what an earlier backend remembers. Loading can write too, since a damaged value is set
// aside.
ProgressMap LoadFrom(FakeStorage& storage, LoadResult* result = nullptr) {
  BrowserStoreBackend backend(storage);
  ProgressMap values;
  const LoadResult r = backend.Load(values);
  if (result) *result = r;
  return values;
}

// ---- values and the previous copy ---------------------------------------------------------------

TEST(BrowserStoreBackend, ProgressSurvivesAReloadThroughTheStore) {
  FakeStorage storage;
  {
    BrowserStoreBackend backend(storage);
    ProgressStore store(backend);
    // The store loads in its constructor, so LoadedAs is known before any other call.
    EXPECT_EQ(store.LoadedAs(), LoadResult::Fresh);
    store.Write("level", 3);
    // The smallest int is written as a subtraction because 2147483648 does not fit an int and the
    // minus would be applied to it afterwards.
    store.Write("coin", -2147483647 - 1);
    store.Write("max", 2147483647);
    EXPECT_TRUE(store.SaveIfDirty());
  }
  // Keys come out in sorted order, not in the order of the writes.
  EXPECT_EQ(storage.Get(kMain), "{\n  \"coin\": -2147483648,\n  \"level\": 3,\n  \"max\": 2147483647\n}\n");
  EXPECT_EQ(storage.Get(kBackup), std::nullopt);  // nothing good was there to keep

  BrowserStoreBackend backend(storage);
  ProgressStore store(backend);
  EXPECT_EQ(store.LoadedAs(), LoadResult::Loaded);
  EXPECT_EQ(store.Values(), (ProgressMap{{"coin", -2147483647 - 1}, {"level", 3}, {"max", 2147483647}}));
  EXPECT_FALSE(store.IsDirty());
}

TEST(BrowserStoreBackend, EachSaveKeepsThePreviousGoodValue) {
  FakeStorage storage;
  BrowserStoreBackend backend(storage);
  ProgressMap values;
  backend.Load(values);
  // Each save after the first copies the current main value to the backup and then writes the new
  // one. After saves of 1, 2 and 3 the main value is 3, the copy is 2, and 1 is gone.
  for (int coin = 1; coin <= 3; ++coin) ASSERT_TRUE(backend.Save({{"coin", coin}}));
  EXPECT_EQ(storage.Get(kMain), "{\n  \"coin\": 3\n}\n");
  EXPECT_EQ(storage.Get(kBackup), "{\n  \"coin\": 2\n}\n");
  EXPECT_EQ(storage.items.size(), 2u);
}

TEST(BrowserStoreBackend, APrefixKeepsTwoGamesApart) {
  FakeStorage storage;
  BrowserStoreBackend a(storage, "a.progress"), b(storage, "b.progress");
  ProgressMap values;
  a.Load(values);
  b.Load(values);
  ASSERT_TRUE(a.Save({{"coin", 1}}));
  ASSERT_TRUE(b.Save({{"coin", 2}}));
  EXPECT_EQ(storage.Get("a.progress"), "{\n  \"coin\": 1\n}\n");
  EXPECT_EQ(storage.Get("b.progress"), "{\n  \"coin\": 2\n}\n");
}

// ---- damaged values -----------------------------------------------------------------------------

struct DamageCase {
  const char* name;
  const char* text;
  const char* problem;  // part of the logged line
};

// One bad entry spoils the whole value: nothing is taken from a readable part, such as the coin 5
// in the cut-short text. 2147483648 is one past the largest 32-bit integer, and a repeated key is
// an error instead of the last one winning.
const DamageCase kDamaged[] = {
    {"not JSON", "coins: lots", "not valid JSON"},
    {"empty", "", "not valid JSON"},
    {"cut short", "{\n  \"coin\": 5,\n  \"lev", "not valid JSON"},
    {"array", "[1, 2]", "the top level is an array, not an object"},
    {"fraction", "{\"coin\": 2.5}", "key \"coin\" holds 2.5, not a 32-bit integer"},
    {"string", "{\"coin\": \"5\"}", "key \"coin\" holds a string, not a 32-bit integer"},
    {"too big", "{\"coin\": 2147483648}", "key \"coin\" holds 2147483648, outside the 32-bit range"},
    {"duplicate key", "{\"coin\": 1, \"coin\": 3}", "duplicate key \"coin\""},
};

TEST(BrowserStoreBackend, ADamagedValueIsReportedOnceSetAsideAndThePreviousCopyLoaded) {
  for (const DamageCase& c : kDamaged) {
    SCOPED_TRACE(c.name);
    FakeStorage storage;
    storage.items[kMain] = c.text;
    storage.items[kBackup] = "{\"coin\": 40, \"level\": 3}";

    // Has to exist before the store, whose constructor loads and logs.
    LogCapture log;
    BrowserStoreBackend backend(storage);
    ProgressStore store(backend);
    EXPECT_EQ(store.LoadedAs(), LoadResult::Recovered);
    EXPECT_EQ(store.Values(), (ProgressMap{{"coin", 40}, {"level", 3}}));
    ASSERT_EQ(log.Lines().size(), 1u);
    const std::string& line = log.Lines()[0];
    EXPECT_EQ(line.rfind("store: ", 0), 0u) << line;
    EXPECT_TRUE(log.Contains(c.problem)) << line;
    EXPECT_TRUE(log.Contains("key twofold.progress;")) << line;
    EXPECT_TRUE(log.Contains("set aside as twofold.progress.damaged-1")) << line;
    EXPECT_TRUE(log.Contains("loaded twofold.progress.bak")) << line;
    EXPECT_EQ(storage.Get("twofold.progress.damaged-1"), c.text);

    // The recovered data is written back; the good copy is not replaced by the damaged value.
    EXPECT_TRUE(store.SaveIfDirty());
    // A recovered store starts dirty, so the save above wrote the main value without any Write
    // call.
    EXPECT_EQ(LoadFrom(storage), (ProgressMap{{"coin", 40}, {"level", 3}}));
    // Still the compact text seeded above, not the indented form a save writes, so the copy was
    // left alone.
    EXPECT_EQ(storage.Get(kBackup), "{\"coin\": 40, \"level\": 3}");
    EXPECT_EQ(storage.Get("twofold.progress.damaged-1"), c.text);
    EXPECT_EQ(log.Lines().size(), 1u);
  }
}

TEST(BrowserStoreBackend, WhatIsLoadedWhenTheMainValueIsMissingOrDamaged) {
  const char* const good = "{\"coin\": 7}";
  const char* const bad = "{\"coin\": true}";
  struct Case {
    const char* name;
    std::optional<std::string> main, backup;
    LoadResult result;
    ProgressMap values;
    std::vector<std::string> logged;  // parts of the one line, empty: no line
  };
  // Fresh needs both keys to be absent. With a good copy the result is Recovered; without one,
  // anything missing or damaged besides that is Lost. Damaged values are numbered as they are met:
  // when both are damaged the main value becomes damaged-1 and the copy damaged-2, but with no
  // main value the copy takes damaged-1.
  const Case cases[] = {
      {"nothing saved", std::nullopt, std::nullopt, LoadResult::Fresh, {}, {}},
      {"only the previous copy", std::nullopt, good, LoadResult::Recovered, {{"coin", 7}},
       {"store: progress missing, key twofold.progress; loaded twofold.progress.bak"}},
      {"damaged, no copy", bad, std::nullopt, LoadResult::Lost, {},
       {"key \"coin\" holds a boolean", "set aside as twofold.progress.damaged-1", "no good copy"}},
      {"both damaged", bad, "[]", LoadResult::Lost, {},
       {"key \"coin\" holds a boolean", "damaged-1", "the top level is an array", "key twofold.progress.bak",
        "damaged-2", "no good copy"}},
      {"missing, copy damaged", std::nullopt, "[]", LoadResult::Lost, {},
       {"progress missing", "the top level is an array", "set aside as twofold.progress.damaged-1", "no good copy"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeStorage storage;
    if (c.main) storage.items[kMain] = *c.main;
    if (c.backup) storage.items[kBackup] = *c.backup;
    LogCapture log;
    LoadResult result;
    EXPECT_EQ(LoadFrom(storage, &result), c.values);
    EXPECT_EQ(result, c.result);
    // One load logs at most one line, which tells what happened to both keys.
    ASSERT_EQ(log.Lines().size(), c.logged.empty() ? 0u : 1u);
    for (const std::string& part : c.logged) EXPECT_TRUE(log.Contains(part)) << log.Lines()[0];
  }
}

// Valid progress JSON of exactly `bytes` bytes: {"coin": 5} padded with spaces.
std::string PaddedProgress(std::size_t bytes) {
  // head takes 10 bytes and tail 1, so 1048576 bytes need 1048565 spaces. bytes must be at least
  // 11, or the unsigned subtraction wraps to a huge count.
  const std::string head = "{\"coin\": 5", tail = "}";
  return head + std::string(bytes - head.size() - tail.size(), ' ') + tail;
}

TEST(BrowserStoreBackend, AValueOverOneMegabyteIsDamagedThoughValid) {
  struct Case {
    std::size_t bytes;
    bool loads;
  };
  // The limit is inclusive: 1048576 bytes still load, one byte more does not.
  for (const Case& c : {Case{1u << 20, true}, Case{(1u << 20) + 1, false}}) {
    SCOPED_TRACE(c.bytes);
    FakeStorage storage;
    storage.items[kMain] = PaddedProgress(c.bytes);
    storage.items[kBackup] = "{\"coin\": 4}";
    LogCapture log;
    LoadResult result;
    const ProgressMap values = LoadFrom(storage, &result);
    if (c.loads) {
      EXPECT_EQ(result, LoadResult::Loaded);
      EXPECT_EQ(values, (ProgressMap{{"coin", 5}}));
      EXPECT_TRUE(log.Lines().empty());
    } else {
      EXPECT_EQ(result, LoadResult::Recovered);
      EXPECT_EQ(values, (ProgressMap{{"coin", 4}}));
      ASSERT_EQ(log.Lines().size(), 1u);
      EXPECT_EQ(log.Lines()[0],
                "store: larger than 1 MB, key twofold.progress; set aside as twofold.progress.damaged-1; loaded "
                "twofold.progress.bak");
      EXPECT_EQ(storage.Get("twofold.progress.damaged-1"), PaddedProgress(c.bytes));
    }
  }
}

TEST(BrowserStoreBackend, AHugeSavedValueIsSetAsideIfThereIsRoomAndNeverStopsTheSavesAfterIt) {
  // A browser's few megabytes hold a 3.3 MB value but not a second copy of it.
  struct Case {
    std::size_t bytes;
    const char* logged;
  };
  const Case cases[] = {
      {2'000'000, "larger than 1 MB, key twofold.progress; set aside as twofold.progress.damaged-1; no good copy"},
      {3'300'000, "larger than 1 MB, key twofold.progress; could not be set aside (QuotaExceededError); no good copy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    FakeStorage storage;
    // Two copies of 2,000,000 bytes fit with their keys; two of 3,300,000 would need 6,600,000, so
    // the second case cannot be set aside.
    storage.quota = 5'000'000;
    storage.items[kMain] = PaddedProgress(c.bytes);
    LogCapture log;
    BrowserStoreBackend backend(storage);
    ProgressStore store(backend);
    EXPECT_EQ(store.LoadedAs(), LoadResult::Lost);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains(c.logged)) << log.Lines()[0];
    EXPECT_EQ(storage.Get("twofold.progress.damaged-1") == PaddedProgress(c.bytes), c.bytes < 3'000'000);
    // The huge value is never kept as the previous copy, so every save fits.
    for (int coin = 1; coin <= 3; ++coin) {
      store.Write("coin", coin);
      // The first save replaces the huge main value without copying it. After that the small main
      // value and its copy fit, even beside the 2,000,000 bytes set aside in the first case.
      EXPECT_TRUE(store.SaveIfDirty()) << coin;
    }
    EXPECT_EQ(LoadFrom(storage), (ProgressMap{{"coin", 3}}));
    EXPECT_EQ(storage.Get(kBackup), "{\n  \"coin\": 2\n}\n");
    EXPECT_EQ(log.Lines().size(), 1u);
  }
}

TEST(BrowserStoreBackend, SettingAsideNeverOverwritesAnEarlierDamagedValue) {
  FakeStorage storage;
  storage.items["twofold.progress.damaged-1"] = "older";
  storage.items[kMain] = "newer";
  LogCapture log;
  LoadFrom(storage);
  EXPECT_EQ(storage.Get("twofold.progress.damaged-1"), "older");
  // The first free number is taken: 1 is in use, so the new value goes to 2.
  EXPECT_EQ(storage.Get("twofold.progress.damaged-2"), "newer");
  EXPECT_TRUE(log.Contains("set aside as twofold.progress.damaged-2"));
}

TEST(BrowserStoreBackend, ADamagedValueThatCannotBeSetAsideNeverBecomesTheCopy) {
  FakeStorage storage;
  storage.items[kMain] = "junk";
  storage.items[kBackup] = "{\"coin\": 9}";
  storage.refuseWritesTo = "twofold.progress.damaged-1";
  LogCapture log;
  BrowserStoreBackend backend(storage);
  ProgressStore store(backend);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("could not be set aside (QuotaExceededError)"));
  // The junk is still under the main key here. The save must overwrite it without first moving it
  // to the copy, or the one good map, coin 9, would be gone from storage if the main write then
  // failed.
  EXPECT_TRUE(store.SaveIfDirty());
  EXPECT_EQ(storage.Get(kBackup), "{\"coin\": 9}");
  EXPECT_EQ(LoadFrom(storage), (ProgressMap{{"coin", 9}}));
}

// ---- interrupted and failing saves --------------------------------------------------------------

TEST(BrowserStoreBackend, ASaveCutOffAtAnyWriteLeavesTheLastOrTheNewMap) {
  // Saved {coin 1} and {coin 2}; the third save, of {coin 3}, stops after `writes` writes.
  for (int writes = 0; writes <= 2; ++writes) {
    // A save is two writes, the copy and then the main value. After 0 writes nothing has changed;
    // after 1 the copy holds coin 2, as the main value does; after 2 the main value holds coin 3.
    // The main value is whole at each of these points, so the load gives Loaded and not Recovered.
    SCOPED_TRACE(writes);
    FakeStorage storage;
    {
      BrowserStoreBackend backend(storage);
      ProgressMap values;
      backend.Load(values);
      ASSERT_TRUE(backend.Save({{"coin", 1}}));
      ASSERT_TRUE(backend.Save({{"coin", 2}}));
      // Set after two complete saves, so the limit counts the writes of the third alone.
      storage.writesLeft = writes;
      // Takes the line logged by the failing save, so the later capture sees the load alone.
      LogCapture quiet;
      EXPECT_EQ(backend.Save({{"coin", 3}}), writes == 2);
    }
    storage.writesLeft = -1;
    LogCapture log;
    LoadResult result;
    EXPECT_EQ(LoadFrom(storage, &result), (ProgressMap{{"coin", writes == 2 ? 3 : 2}}));
    EXPECT_EQ(result, LoadResult::Loaded);
    EXPECT_TRUE(log.Lines().empty());
  }
}

TEST(BrowserStoreBackend, FailingSavesAreReportedOnceAndRetriedUntilTheyWork) {
  FakeStorage storage;
  storage.items[kMain] = "{\"coin\": 1}";
  BrowserStoreBackend backend(storage);
  ProgressStore store(backend);
  storage.writesLeft = 0;
  LogCapture log;
  store.Write("coin", 2);
  // Repeated failures share one log line. The store stays dirty after each, which is what makes
  // the next call try again.
  for (int frame = 0; frame < 5; ++frame) EXPECT_FALSE(store.SaveIfDirty());
  ASSERT_EQ(log.Lines().size(), 1u);
  // The copy is written first, so that is the step that fails, and the save stops there with the
  // main value untouched.
  EXPECT_TRUE(log.Contains("store: cannot save progress: keeping the backup failed (QuotaExceededError), key twofold.progress"));
  EXPECT_TRUE(store.IsDirty());
  EXPECT_EQ(storage.Get(kMain), "{\"coin\": 1}");

  storage.writesLeft = -1;
  EXPECT_TRUE(store.SaveIfDirty());
  EXPECT_EQ(LoadFrom(storage), (ProgressMap{{"coin", 2}}));
  EXPECT_EQ(log.Lines().size(), 1u);
}

// A loaded backend over `storage` that records what the player is told.
struct Told {
  // The handler captures this, so a Told must stay where it was built. It can already use
  // problems, since members are built before the constructor body runs.
  explicit Told(FakeStorage& storage) : backend(storage) {
    backend.OnSaveFailed([this](SaveProblem p) { problems.push_back(p); });
    ProgressMap values;
    backend.Load(values);
  }
  BrowserStoreBackend backend;
  std::vector<SaveProblem> problems;
};

TEST(BrowserStoreBackend, ThePlayerIsToldOncePerRunOfFailingSavesAndWhy) {
  FakeStorage storage;
  Told t(storage);
  BrowserStoreBackend& backend = t.backend;
  std::vector<SaveProblem>& told = t.problems;
  LogCapture log;
  ASSERT_TRUE(backend.Save({{"coin", 1}}));
  EXPECT_TRUE(told.empty());

  storage.quota = 1;  // full
  EXPECT_FALSE(backend.Save({{"coin", 2}}));
  EXPECT_FALSE(backend.Save({{"coin", 3}}));
  EXPECT_EQ(told, (std::vector<SaveProblem>{SaveProblem::StorageFull}));

  storage.quota = 0;
  // A save that works ends the run of failures, so the next failure is told and logged again, here
  // with its own cause.
  ASSERT_TRUE(backend.Save({{"coin", 4}}));
  storage.refuseWrites = true;
  EXPECT_FALSE(backend.Save({{"coin", 5}}));
  EXPECT_FALSE(backend.Save({{"coin", 6}}));
  EXPECT_EQ(told, (std::vector<SaveProblem>{SaveProblem::StorageFull, SaveProblem::StorageRefused}));
  // One line for each run of failures: four failed saves, two lines.
  EXPECT_EQ(log.Lines().size(), 2u);
  EXPECT_TRUE(log.Contains("keeping the backup failed (SecurityError)"));
  EXPECT_EQ(LoadFrom(storage), (ProgressMap{{"coin", 4}}));
}

TEST(BrowserStoreBackend, TheMainWriteFailingForRoomIsStorageFullToo) {
  // Nothing good to keep as the copy yet: the first write is the main value's own.
  FakeStorage storage;
  // Fresh storage has no value to copy, so the save goes straight to the main key and the message
  // says that writing failed instead of naming the backup.
  storage.refuseWritesTo = kMain;
  Told t(storage);
  LogCapture log;
  EXPECT_FALSE(t.backend.Save({{"coin", 1}}));
  EXPECT_EQ(t.problems, (std::vector<SaveProblem>{SaveProblem::StorageFull}));
  EXPECT_TRUE(log.Contains("cannot save progress: writing failed (QuotaExceededError), key twofold.progress"));
}

// ---- unreadable storage -------------------------------------------------------------------------

TEST(BrowserStoreBackend, StorageThatCannotBeReadIsNeverWrittenOver) {
  FakeStorage storage;
  storage.items[kMain] = "{\"coin\": 50}";
  // Writes would still work here, so the backend itself has to hold back. Saving coin 1 would
  // replace the 50 coins that are stored but could not be read.
  storage.refuseReads = true;
  LogCapture log;
  BrowserStoreBackend backend(storage);
  ProgressStore store(backend);
  // Lost and not Fresh, because a failed read does not show that nothing was saved.
  EXPECT_EQ(store.LoadedAs(), LoadResult::Lost);
  EXPECT_TRUE(store.Values().empty());
  store.Write("coin", 1);
  EXPECT_FALSE(store.SaveIfDirty());
  EXPECT_FALSE(store.SaveIfDirty());
  // This storage would have accepted a write and counted it, so 0 shows that neither save tried
  // one.
  EXPECT_EQ(storage.writes, 0);
  EXPECT_EQ(storage.Get(kMain), "{\"coin\": 50}");
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_TRUE(log.Contains("store: browser storage cannot be read (SecurityError: the operation is insecure), key "
                           "twofold.progress; progress lasts for this visit only"));
  EXPECT_TRUE(log.Contains("cannot save progress: browser storage could not be read at start"));
}

TEST(BrowserStoreBackend, StorageThatCannotBeReadTellsThePlayerAtTheFirstSave) {
  FakeStorage storage;
  storage.refuseReads = true;
  LogCapture log;
  Told t(storage);
  EXPECT_FALSE(t.backend.Save({{"coin", 1}}));
  EXPECT_FALSE(t.backend.Save({{"coin", 2}}));
  // The player hears StorageRefused although reading is what failed, and the load with two failed
  // saves adds up to a single entry.
  EXPECT_EQ(t.problems, (std::vector<SaveProblem>{SaveProblem::StorageRefused}));
}

}  // namespace
}  // namespace tf
