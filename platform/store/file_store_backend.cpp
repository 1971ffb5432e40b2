// Native backend: load with recovery from the backup, and crash-safe saves.
//
// A save writes progress.json.tmp and flushes it, renames progress.json to progress.json.bak,
// renames the temporary file to progress.json and flushes the folder. A crash at any point
// leaves either progress.json or progress.json.bak holding the last saved map; Load falls back
// to the backup when progress.json is missing or damaged.
#include "platform/store/file_store_backend.h"

#include <pwd.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/log.h"
#include "platform/store/progress_json.h"

namespace tf {

FileStoreBackend::FileStoreBackend(std::filesystem::path folder)
    : FileStoreBackend(std::move(folder), posixOps_) {}

FileStoreBackend::FileStoreBackend(std::filesystem::path folder, FileOps& ops)
    : ops_(ops), folder_(folder.empty() ? std::filesystem::path(".") : std::move(folder)) {}

FileStoreBackend::FileState FileStoreBackend::Examine(const std::filesystem::path& path,
                                                      ProgressMap& values, std::string& problem) {
  std::string text;
  int err = ops_.ReadFile(path, text);
  if (err == ENOENT) return FileState::Absent;
  if (err != 0) {
    problem = std::string("cannot be read (") + std::strerror(err) + ")";
    return FileState::Damaged;
  }
  problem = ParseProgressJson(text, values);
  if (problem.empty()) return FileState::Good;
  values.clear();
  return FileState::Damaged;
}

std::string FileStoreBackend::SetAside(const std::filesystem::path& path) {
  for (int n = 1; n < 10000; ++n) {
    std::filesystem::path aside = path;
    aside.replace_filename("progress.json.damaged-" + std::to_string(n));
    if (ops_.Exists(aside)) continue;
    int err = ops_.Rename(path, aside);
    if (err != 0) return std::string("could not be set aside (") + std::strerror(err) + ")";
    return "set aside as " + aside.filename().string();
  }
  return "could not be set aside (no free name)";
}

LoadResult FileStoreBackend::Load(ProgressMap& values) {
  loaded_ = true;
  mainIsGood_ = false;
  values.clear();

  std::string problem;
  FileState main = Examine(MainPath(), values, problem);
  if (main == FileState::Good) {
    mainIsGood_ = true;
    return LoadResult::Loaded;
  }

  // progress.json is missing or damaged: the backup decides what the player keeps.
  std::string mainNote;
  if (main == FileState::Damaged)
    mainNote = problem + ", " + MainPath().string() + "; " + SetAside(MainPath());
  std::string backupProblem;
  FileState backup = Examine(BackupPath(), values, backupProblem);

  if (backup == FileState::Good) {
    if (main == FileState::Damaged)
      LogError("store", mainNote + "; loaded progress.json.bak");
    else
      LogError("store", "progress file missing, " + MainPath().string() + "; loaded progress.json.bak");
    return LoadResult::Recovered;
  }
  if (backup == FileState::Absent) {
    if (main == FileState::Absent) return LoadResult::Fresh;
    LogError("store", mainNote + "; no good copy, starting with empty progress");
    return LoadResult::Lost;
  }
  if (main == FileState::Damaged) LogError("store", mainNote + "; progress.json.bak is damaged too");
  LogError("store", backupProblem + ", " + BackupPath().string() + "; " + SetAside(BackupPath()) +
                        "; no good copy, starting with empty progress");
  return LoadResult::Lost;
}

bool FileStoreBackend::Fail(const char* step, const std::filesystem::path& path, int err) {
  if (!lastSaveFailed_)
    LogError("store", std::string("cannot save progress: ") + step + " failed (" +
                          std::strerror(err) + "), " + path.string());
  lastSaveFailed_ = true;
  return false;
}

bool FileStoreBackend::Save(const ProgressMap& values) {
  assert(loaded_ && "FileStoreBackend::Load must come before Save");
  int err = 0;
  if (!folderReady_) {
    if ((err = ops_.CreateFolders(folder_)) != 0) return Fail("creating the folder", folder_, err);
    folderReady_ = true;
  }

  const std::string text = FormatProgressJson(values);
  int fd = -1;
  if ((err = ops_.OpenForWrite(TempPath(), fd)) != 0) {
    folderReady_ = false;  // the folder may have been removed under us
    return Fail("open", TempPath(), err);
  }
  if ((err = ops_.Write(fd, text)) != 0) {
    ops_.Close(fd);
    return Fail("write", TempPath(), err);
  }
  if ((err = ops_.Sync(fd)) != 0) {
    ops_.Close(fd);
    return Fail("flush", TempPath(), err);
  }
  if ((err = ops_.Close(fd)) != 0) return Fail("close", TempPath(), err);

  // Keep the current good file as the backup. Only a file we loaded or wrote qualifies, so a
  // damaged one that could not be set aside never replaces a good backup.
  if (mainIsGood_) {
    err = ops_.Rename(MainPath(), BackupPath());
    if (err != 0 && err != ENOENT) return Fail("keeping the backup", BackupPath(), err);
    mainIsGood_ = false;
  }
  if ((err = ops_.Rename(TempPath(), MainPath())) != 0) return Fail("rename", MainPath(), err);
  mainIsGood_ = true;
  if ((err = ops_.SyncFolder(folder_)) != 0) return Fail("flushing the folder", folder_, err);

  lastSaveFailed_ = false;
  return true;
}

std::filesystem::path DefaultProfileDir() {
  // XDG says relative values are to be ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "twofold";
  const char* home = std::getenv("HOME");
  if (!home || !home[0]) {
    const passwd* user = ::getpwuid(::getuid());
    home = user ? user->pw_dir : nullptr;
  }
  if (!home || !home[0]) return std::filesystem::path("twofold");
  return std::filesystem::path(home) / ".local" / "share" / "twofold";
}

}  // namespace tf
