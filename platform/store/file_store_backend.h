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
class FileStoreBackend : public StoreBackend {
 public:
  explicit FileStoreBackend(std::filesystem::path folder);
  // `ops` must outlive the backend.
  FileStoreBackend(std::filesystem::path folder, FileOps& ops);

  // Must come before the first Save: it decides whether progress.json is good enough to keep
  // as the backup.
  LoadResult Load(ProgressMap& values) override;
  bool Save(const ProgressMap& values) override;

  const std::filesystem::path& Folder() const { return folder_; }
  std::filesystem::path MainPath() const { return folder_ / "progress.json"; }
  std::filesystem::path TempPath() const { return folder_ / "progress.json.tmp"; }
  std::filesystem::path BackupPath() const { return folder_ / "progress.json.bak"; }

 private:
  enum class FileState { Absent, Good, Damaged };
  FileState Examine(const std::filesystem::path& path, ProgressMap& values, std::string& problem);
  // Moves a damaged file to the first free progress.json.damaged-N; returns the new name, or a
  // note that it could not.
  std::string SetAside(const std::filesystem::path& path);
  bool Fail(const char* step, const std::filesystem::path& path, int err);

  PosixFileOps posixOps_;
  FileOps& ops_;
  std::filesystem::path folder_;
  bool loaded_ = false;
  bool mainIsGood_ = false;    // progress.json holds data we loaded or wrote
  bool folderReady_ = false;
  bool lastSaveFailed_ = false;  // a run of failing saves is reported once
};

// $XDG_DATA_HOME/twofold, else $HOME/.local/share/twofold (the app's --profile overrides it).
std::filesystem::path DefaultProfileDir();

}  // namespace tf
