// FileOps on POSIX calls: what the native file backend uses outside tests.
#pragma once
#include "platform/store/file_ops.h"

namespace tf {

class PosixFileOps : public FileOps {
 public:
  int ReadFile(const std::filesystem::path& path, std::string& out) override;
  bool Exists(const std::filesystem::path& path) override;
  int CreateFolders(const std::filesystem::path& path) override;
  int OpenForWrite(const std::filesystem::path& path, int& fd) override;
  int Write(int fd, std::string_view data) override;
  int Sync(int fd) override;
  int Close(int fd) override;
  int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  int SyncFolder(const std::filesystem::path& path) override;
};

}  // namespace tf
