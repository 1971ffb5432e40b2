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

namespace {
std::filesystem::path FolderOrHere(std::filesystem::path folder) {
  return folder.empty() ? std::filesystem::path(".") : std::move(folder);
}
}  // namespace

// Not delegating: a delegated-to constructor would receive posixOps_ before it is constructed.
FileStoreBackend::FileStoreBackend(std::filesystem::path folder)
    : ops_(&posixOps_), folder_(FolderOrHere(std::move(folder))) {}

FileStoreBackend::FileStoreBackend(std::filesystem::path folder, FileOps& ops)
    : ops_(&ops), folder_(FolderOrHere(std::move(folder))) {}

FileStoreBackend::Examined FileStoreBackend::Examine(const std::filesystem::path& path, ProgressMap& values) {
  Examined e;
  const int err = ops_->ReadFile(path, e.text);
  if (err == ENOENT) return e;
  if (err == kErrTooLarge) {
    // A regular file no save could have made: damaged, though too big to read for keys.
    e.state = FileState::Damaged;
    e.problem = FileErrorText(err);
    e.text.clear();
    return e;
  }
  if (err != 0) {
    e.state = FileState::Unreadable;
    e.problem = "cannot be read (" + FileErrorText(err) + ")";
    return e;
  }
  e.problem = ParseProgressJson(e.text, values);
  if (e.problem.empty()) {
    e.state = FileState::Good;
    e.text.clear();
  } else {
    e.state = FileState::Damaged;
    values.clear();
  }
  return e;
}

std::string FileStoreBackend::SetAside(const std::filesystem::path& path, bool& ok) {
  ok = false;
  for (int n = 1; n < 10000; ++n) {
    std::filesystem::path aside = path;
    aside.replace_filename("progress.json.damaged-" + std::to_string(n));
    if (ops_->Exists(aside)) continue;
    int err = ops_->Rename(path, aside);
    if (err != 0) return "could not be set aside (" + FileErrorText(err) + ")";
    ok = true;
    return "set aside as " + aside.filename().string();
  }
  return "could not be set aside (no free name)";
}

LoadResult FileStoreBackend::KeepInMemory(std::string line, const Examined& backup, ProgressMap& values) {
  memoryOnly_ = true;
  line += "; nothing is written this run, progress is kept in memory";
  if (backup.state == FileState::Good) line += " (started from progress.json.bak)";
  LogError("store", line);
  if (backup.state != FileState::Good) values.clear();
  return LoadResult::Unreadable;
}

LoadResult FileStoreBackend::Salvage(const Examined& main, const Examined& backup, ProgressMap& values,
                                     std::string& line) {
  // The newest damaged file first; the backup only when the main file gives nothing.
  ProgressSalvage kept;
  const char* from = nullptr;
  for (const Examined* e : {&main, &backup}) {
    if (e->state != FileState::Damaged || e->text.empty()) continue;
    kept = SalvageProgressJson(e->text, values);
    from = e == &main ? "progress.json" : "progress.json.bak";
    if (!values.empty()) break;
  }
  if (values.empty()) {
    line += "; no good copy, starting with empty progress";
    return LoadResult::Lost;
  }
  line += "; no good copy, kept " + std::to_string(values.size()) + (values.size() == 1 ? " key" : " keys") +
          " of " + from;
  constexpr std::size_t kListed = 10;  // the line stays readable whatever the file held
  for (std::size_t i = 0; i < kept.dropped.size() && i < kListed; ++i)
    line += (i == 0 ? ", dropped " : ", ") + QuoteKey(kept.dropped[i]);
  if (kept.dropped.size() > kListed) line += " and " + std::to_string(kept.dropped.size() - kListed) + " more";
  if (kept.unreadFromLine > 0) line += ", nothing from line " + std::to_string(kept.unreadFromLine) + " on could be read";
  return LoadResult::Salvaged;
}

LoadResult FileStoreBackend::Load(ProgressMap& values) {
  loaded_ = true;
  mainIsGood_ = false;
  memoryOnly_ = false;
  values.clear();

  const Examined main = Examine(MainPath(), values);
  if (main.state == FileState::Good) {
    mainIsGood_ = true;
    return LoadResult::Loaded;
  }
  const std::string mainWhere = ", " + MainPath().string();
  if (main.state == FileState::Unreadable)
    return KeepInMemory(main.problem + mainWhere + "; left as it is", Examine(BackupPath(), values), values);

  // progress.json is missing or damaged: the backup decides what the player keeps.
  std::string line;
  bool setAside = true;
  if (main.state == FileState::Damaged) line = main.problem + mainWhere + "; " + SetAside(MainPath(), setAside);
  const Examined backup = Examine(BackupPath(), values);
  // A damaged file still in place would be replaced by the next save.
  if (!setAside) return KeepInMemory(line, backup, values);

  if (backup.state == FileState::Good) {
    if (main.state == FileState::Damaged) {
      LogError("store", line + "; loaded progress.json.bak");
    } else if (ops_->Exists(TempPath())) {
      // A save stopped between its two renames: the backup holds the last finished save.
      Log("store: progress.json missing after an interrupted save, " + MainPath().string() +
          "; loaded progress.json.bak");
    } else {
      LogError("store", "progress file missing" + mainWhere + "; loaded progress.json.bak");
    }
    return LoadResult::Recovered;
  }
  if (backup.state == FileState::Absent && main.state == FileState::Absent) return LoadResult::Fresh;

  const std::string backupWhere = ", " + BackupPath().string();
  if (main.state == FileState::Absent) line = "progress file missing" + mainWhere;
  if (backup.state == FileState::Unreadable)
    return KeepInMemory(line + "; " + backup.problem + backupWhere + "; left as it is", backup, values);
  if (backup.state == FileState::Damaged) {
    line += "; " + backup.problem + backupWhere + "; " + SetAside(BackupPath(), setAside);
    if (!setAside) return KeepInMemory(line, backup, values);
  }
  const LoadResult result = Salvage(main, backup, values, line);
  LogError("store", line);
  return result;
}

bool FileStoreBackend::Fail(const char* step, const std::filesystem::path& path, int err) {
  if (!lastSaveFailed_)
    LogError("store", std::string("cannot save progress: ") + step + " failed (" + FileErrorText(err) +
                          "), " + path.string());
  lastSaveFailed_ = true;
  return false;
}

bool FileStoreBackend::Save(const ProgressMap& values) {
  assert(loaded_ && "FileStoreBackend::Load must come before Save");
  if (memoryOnly_) return true;  // reported once, at load
  int err = 0;
  if (!folderReady_) {
    if ((err = ops_->CreateFolders(folder_)) != 0) return Fail("creating the folder", folder_, err);
    folderReady_ = true;
  }

  const std::string text = FormatProgressJson(values);
  int fd = -1;
  if ((err = ops_->OpenForWrite(TempPath(), fd)) != 0) {
    folderReady_ = false;  // the folder may have been removed under us
    return Fail("open", TempPath(), err);
  }
  if ((err = ops_->Write(fd, text)) != 0) {
    ops_->Close(fd);
    return Fail("write", TempPath(), err);
  }
  if ((err = ops_->Sync(fd)) != 0) {
    ops_->Close(fd);
    return Fail("flush", TempPath(), err);
  }
  if ((err = ops_->Close(fd)) != 0) return Fail("close", TempPath(), err);

  // Keep the current good file as the backup. Only a file we loaded or wrote qualifies, so a
  // damaged one that could not be set aside never replaces a good backup.
  if (mainIsGood_) {
    err = ops_->Rename(MainPath(), BackupPath());
    if (err != 0 && err != ENOENT) return Fail("keeping the backup", BackupPath(), err);
    mainIsGood_ = false;
  }
  if ((err = ops_->Rename(TempPath(), MainPath())) != 0) return Fail("rename", MainPath(), err);
  mainIsGood_ = true;
  if ((err = ops_->SyncFolder(folder_)) != 0) return Fail("flushing the folder", folder_, err);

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
