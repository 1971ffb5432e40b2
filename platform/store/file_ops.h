// The few file operations a save and a load need, behind an interface so tests can fail any of them.
#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace tf {

// A saved map is a few hundred bytes; anything this big is not one of ours.
constexpr std::size_t kMaxProgressFileBytes = std::size_t{1} << 20;

// ReadFile's own errors, beside errno values: the path is not a regular file (a folder, a pipe,
// a device), or it is larger than kMaxProgressFileBytes.
constexpr int kErrNotRegular = -1;
constexpr int kErrTooLarge = -2;

// What an error from these operations means, for log lines.
std::string FileErrorText(int err);

// Every operation returns 0 on success or an error (errno, or one of the kErr values above).
class FileOps {
 public:
  virtual ~FileOps() = default;

  // Whole regular file into `out`; ENOENT when it does not exist. Never blocks on a pipe and
  // never reads more than kMaxProgressFileBytes.
  virtual int ReadFile(const std::filesystem::path& path, std::string& out) = 0;
  virtual bool Exists(const std::filesystem::path& path) = 0;
  // The folder and any missing parents.
  virtual int CreateFolders(const std::filesystem::path& path) = 0;

  // Creates or truncates `path` for writing; the handle goes to `fd`.
  virtual int OpenForWrite(const std::filesystem::path& path, int& fd) = 0;
  // All of `data`, or an error.
  virtual int Write(int fd, std::string_view data) = 0;
  // Flushes the file's data to the device.
  virtual int Sync(int fd) = 0;
  // Always releases the handle, even when it reports an error.
  virtual int Close(int fd) = 0;
  // Atomically replaces `to`.
  virtual int Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // Makes renames inside the folder durable.
  virtual int SyncFolder(const std::filesystem::path& path) = 0;
};

}  // namespace tf
