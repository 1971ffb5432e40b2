// Web backend: load with recovery from the previous good copy, and saves that keep one.
#include "platform/store/browser_store_backend.h"

#include <cassert>

#include "platform/core/log.h"
#include "platform/store/file_ops.h"
#include "platform/store/progress_json.h"

namespace tf {

BrowserStoreBackend::BrowserStoreBackend(BrowserStorage& storage, std::string prefix)
    : storage_(storage), mainKey_(prefix), backupKey_(prefix + ".bak"), prefix_(std::move(prefix)) {}

BrowserStoreBackend::ValueState BrowserStoreBackend::Examine(const std::string& key, ProgressMap& values,
                                                             std::string& text, std::string& problem) {
  text.clear();
  std::string error;
  switch (storage_.Read(key, text, error)) {
    case BrowserStorage::ReadResult::Absent: return ValueState::Absent;
    case BrowserStorage::ReadResult::Failed:
      problem = "browser storage cannot be read (" + error + ")";
      return ValueState::Unreadable;
    case BrowserStorage::ReadResult::Found: break;
  }
  if (text.size() > kMaxProgressFileBytes) {
    // No save of ours is this big, and keeping it as the previous copy would use up the storage.
    problem = FileErrorText(kErrTooLarge);
    return ValueState::Damaged;
  }
  problem = ParseProgressJson(text, values);
  if (problem.empty()) return ValueState::Good;
  values.clear();
  return ValueState::Damaged;
}

std::string BrowserStoreBackend::SetAside(const std::string& text) {
  for (int n = 1; n < 10000; ++n) {
    const std::string aside = prefix_ + ".damaged-" + std::to_string(n);
    std::string existing, error;
    const BrowserStorage::ReadResult r = storage_.Read(aside, existing, error);
    if (r == BrowserStorage::ReadResult::Found) continue;
    if (r == BrowserStorage::ReadResult::Failed) return "could not be set aside (" + error + ")";
    if (storage_.Write(aside, text, error) != BrowserStorage::WriteResult::Stored)
      return "could not be set aside (" + error + ")";
    return "set aside as " + aside;
  }
  return "could not be set aside (no free key)";
}

LoadResult BrowserStoreBackend::Load(ProgressMap& values) {
  loaded_ = true;
  mainIsGood_ = false;
  unreadable_ = false;
  values.clear();

  std::string text, problem;
  const ValueState main = Examine(mainKey_, values, text, problem);
  if (main == ValueState::Good) {
    mainIsGood_ = true;
    mainText_ = std::move(text);
    return LoadResult::Loaded;
  }
  if (main == ValueState::Unreadable) {
    // What is saved there is unknown, so nothing may be written over it either.
    LogError("store", problem + ", key " + mainKey_ + "; progress lasts for this visit only");
    unreadable_ = true;
    return LoadResult::Lost;
  }

  // The main value is missing or damaged: the previous good copy decides what the player keeps.
  std::string note;
  if (main == ValueState::Damaged) note = problem + ", key " + mainKey_ + "; " + SetAside(text);
  std::string backupText, backupProblem;
  const ValueState backup = Examine(backupKey_, values, backupText, backupProblem);

  if (backup == ValueState::Good) {
    if (main == ValueState::Damaged)
      LogError("store", note + "; loaded " + backupKey_);
    else
      LogError("store", "progress missing, key " + mainKey_ + "; loaded " + backupKey_);
    return LoadResult::Recovered;
  }
  if (backup == ValueState::Absent) {
    if (main == ValueState::Absent) return LoadResult::Fresh;
    LogError("store", note + "; no good copy, starting with empty progress");
    return LoadResult::Lost;
  }
  // The backup is damaged or unreadable too: one line says everything.
  std::string line = main == ValueState::Damaged ? note + "; " : "progress missing, key " + mainKey_ + "; ";
  line += backupProblem + ", key " + backupKey_;
  if (backup == ValueState::Damaged) line += "; " + SetAside(backupText);
  LogError("store", line + "; no good copy, starting with empty progress");
  return LoadResult::Lost;
}

bool BrowserStoreBackend::Fail(const std::string& what, SaveProblem problem) {
  if (!lastSaveFailed_) {
    LogError("store", "cannot save progress: " + what + ", key " + mainKey_);
    if (onSaveFailed_) onSaveFailed_(problem);
  }
  lastSaveFailed_ = true;
  return false;
}

bool BrowserStoreBackend::Save(const ProgressMap& values) {
  assert(loaded_ && "BrowserStoreBackend::Load must come before Save");
  if (unreadable_) return Fail("browser storage could not be read at start", SaveProblem::StorageRefused);

  const std::string text = FormatProgressJson(values);
  std::string error;
  const auto problem = [](BrowserStorage::WriteResult r) {
    return r == BrowserStorage::WriteResult::Full ? SaveProblem::StorageFull : SaveProblem::StorageRefused;
  };
  // Keep the current good value as the previous copy. Only a value we loaded or wrote qualifies,
  // so a damaged one that could not be set aside never replaces a good backup.
  if (mainIsGood_) {
    const BrowserStorage::WriteResult r = storage_.Write(backupKey_, mainText_, error);
    if (r != BrowserStorage::WriteResult::Stored) return Fail("keeping the backup failed (" + error + ")", problem(r));
  }
  const BrowserStorage::WriteResult r = storage_.Write(mainKey_, text, error);
  if (r != BrowserStorage::WriteResult::Stored) return Fail("writing failed (" + error + ")", problem(r));
  mainIsGood_ = true;
  mainText_ = text;
  lastSaveFailed_ = false;
  return true;
}

}  // namespace tf
