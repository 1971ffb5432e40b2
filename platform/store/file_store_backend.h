// Native backend: the progress map as one human-readable JSON file in the profile folder.
#pragma once
#include <filesystem>

#include "platform/store/file_ops.h"
#include "platform/store/posix_file_ops.h"
#include "platform/store/store_backend.h"

namespace tf {

// Files in the folder:
//   progress.json            the saved map
//   progress.json.tmp        a save in progress; renamed over progress.json once flushed
//   progress.json.bak        the previous good progress.json, kept for when that one is damaged
//   progress.json.damaged-N  a file that failed to load, set aside and never overwritten
// A file that cannot be read (permissions, an I/O error, not a regular file) is left alone: the
// run keeps its progress in memory and writes nothing, since what the file holds is unknown.
class FileStoreBackend : public StoreBackend {
 public:
  explicit FileStoreBackend(std::filesystem::path folder);
  // `ops` must outlive the backend.
  FileStoreBackend(std::filesystem::path folder, FileOps& ops);

  // Must come before the first Save: it decides whether progress.json is good enough to keep
  // as the backup, and whether anything may be written at all.
  LoadResult Load(ProgressMap& values) override;
  // In a memory-only run (see LoadResult::Unreadable) this writes nothing and succeeds.
  bool Save(const ProgressMap& values) override;
  bool MemoryOnly() const { return memoryOnly_; }

  const std::filesystem::path& Folder() const { return folder_; }
  std::filesystem::path MainPath() const { return folder_ / "progress.json"; }
  std::filesystem::path TempPath() const { return folder_ / "progress.json.tmp"; }
  std::filesystem::path BackupPath() const { return folder_ / "progress.json.bak"; }

 private:
  enum class FileState { Absent, Good, Damaged, Unreadable };
  struct Examined {
    FileState state = FileState::Absent;
    std::string text;     // what was read, when Damaged
    std::string problem;  // for the log line, when Damaged or Unreadable
  };
  Examined Examine(const std::filesystem::path& path, ProgressMap& values);
  // Moves a damaged file to the first free progress.json.damaged-N; says where, or why it could
  // not (and then `ok` is false).
  std::string SetAside(const std::filesystem::path& path, bool& ok);
  // The keys of the damaged files worth keeping when there is no good copy.
  LoadResult Salvage(const Examined& main, const Examined& backup, ProgressMap& values, std::string& line);
  LoadResult KeepInMemory(std::string line, const Examined& backup, ProgressMap& values);
  bool Fail(const char* step, const std::filesystem::path& path, int err);

  PosixFileOps posixOps_;
  FileOps* ops_;  // posixOps_ or the caller's
  std::filesystem::path folder_;
  bool loaded_ = false;
  bool memoryOnly_ = false;  // a file could not be read or set aside: nothing is written this run
  bool mainIsGood_ = false;    // progress.json holds data we loaded or wrote
  bool folderReady_ = false;
  bool lastSaveFailed_ = false;  // a run of failing saves is reported once
};

// $XDG_DATA_HOME/twofold, else $HOME/.local/share/twofold (the app's --profile overrides it).
std::filesystem::path DefaultProfileDir();

}  // namespace tf
