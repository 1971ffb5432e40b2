// Web backend: the progress map as one JSON value in the browser's synchronous key-value storage.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/store/store_backend.h"

namespace tf {

// The page's storage (localStorage in the browser, a map in tests). Every call is synchronous.
class BrowserStorage {
 public:
  enum class ReadResult { Found, Absent, Failed };
  enum class WriteResult { Stored, Full, Refused };
  virtual ~BrowserStorage() = default;
  // The value under `key` into `value`, whole (NUL bytes included); Failed, with `error`, when
  // the storage cannot be read at all (disabled by the browser's privacy settings, for one).
  virtual ReadResult Read(std::string_view key, std::string& value, std::string& error) = 0;
  // Full, with `error`, when the value does not fit in what the browser grants the page; Refused
  // when it could not be stored for another reason (storage disabled).
  virtual WriteResult Write(std::string_view key, std::string_view value, std::string& error) = 0;
};

// Why saving stopped working, for the player: told once per run of failing saves.
enum class SaveProblem { StorageFull, StorageRefused };

// Keys, with the default prefix "twofold.progress":
//   <prefix>            the saved map (at most kMaxProgressFileBytes, as a file is)
//   <prefix>.bak        the previous good saved map, kept for when the first one is damaged
//   <prefix>.damaged-N  a value that failed to load, set aside and never overwritten
// A save copies the current good value to .bak, then writes the new one; each write replaces
// one key whole, so an interrupted save leaves one of them holding the last saved map.
class BrowserStoreBackend : public StoreBackend {
 public:
  // `storage` must outlive the backend.
  explicit BrowserStoreBackend(BrowserStorage& storage, std::string prefix = "twofold.progress");

  // Called when a save fails after one that worked (or after the start), beside the log line.
  void OnSaveFailed(std::function<void(SaveProblem)> listener) { onSaveFailed_ = std::move(listener); }

  // Must come before the first Save. Damage is reported in one log line. Storage that cannot be
  // read at all gives Lost (what it holds is unknown) and every later save is refused.
  LoadResult Load(ProgressMap& values) override;
  bool Save(const ProgressMap& values) override;

  const std::string& MainKey() const { return mainKey_; }
  const std::string& BackupKey() const { return backupKey_; }

 private:
  enum class ValueState { Absent, Good, Damaged, Unreadable };
  ValueState Examine(const std::string& key, ProgressMap& values, std::string& text, std::string& problem);
  // Keeps a damaged value under the first free <prefix>.damaged-N; says where, or why it could not.
  std::string SetAside(const std::string& text);
  bool Fail(const std::string& what, SaveProblem problem);

  BrowserStorage& storage_;
  std::string mainKey_, backupKey_, prefix_;
  std::string mainText_;         // the value under the main key when it is good
  bool loaded_ = false;
  bool unreadable_ = false;      // the storage failed at load: what it holds is unknown, so never written
  bool mainIsGood_ = false;      // the main key holds data we loaded or wrote
  bool lastSaveFailed_ = false;  // a run of failing saves is reported once
  std::function<void(SaveProblem)> onSaveFailed_;
};

}  // namespace tf
