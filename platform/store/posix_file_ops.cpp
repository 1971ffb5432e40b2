// FileOps on POSIX calls.
#include "platform/store/posix_file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

namespace tf {

// Does file work through POSIX calls, where 0 means success and anything else is an errno value or
// one of two extra codes for non-regular and oversized files; FileErrorText turns such a code into
// words. Exists is the exception and answers yes or no. OpenForWrite hands the caller a
// descriptor, which Write, Sync and Close then take. ReadFile and SyncFolder close their own
// descriptor on every path.
std::string FileErrorText(int err) {
  switch (err) {
    case kErrNotRegular: return "not a regular file";
    case kErrTooLarge: return "larger than " + std::to_string(kMaxProgressFileBytes >> 20) + " MB";
    default: return std::strerror(err);
  }
}

int PosixFileOps::ReadFile(const std::filesystem::path& path, std::string& out) {
  out.clear();
  // Non-blocking, so that opening a pipe returns at once instead of waiting for a writer.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    // errno is saved first because close may overwrite it.
    const int err = errno;
    ::close(fd);
    return err;
  }
  // Checked on the open descriptor, so the answer concerns the very file that is read next. A
  // folder can be opened read-only, so it is turned away here with EISDIR.
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return S_ISDIR(info.st_mode) ? EISDIR : kErrNotRegular;
  }
  if (static_cast<std::size_t>(info.st_size) > kMaxProgressFileBytes) {
    ::close(fd);
    return kErrTooLarge;
  }
  char buffer[8192];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      out.append(buffer, static_cast<size_t>(n));
      if (out.size() > kMaxProgressFileBytes) {  // it grew while we read
        ::close(fd);
        out.clear();
        return kErrTooLarge;
      }
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      int err = errno;
      ::close(fd);
      out.clear();
      return err;
    }
  }
  ::close(fd);
  return 0;
}

bool PosixFileOps::Exists(const std::filesystem::path& path) {
  struct stat info {};
  // lstat does not follow links, so a link whose target is gone still counts as existing.
  return ::lstat(path.c_str(), &info) == 0;
}

int PosixFileOps::CreateFolders(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  return ec.value();
}

int PosixFileOps::OpenForWrite(const std::filesystem::path& path, int& fd) {
  fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  return fd < 0 ? errno : 0;
}

int PosixFileOps::Write(int fd, std::string_view data) {
  // write may take fewer bytes than asked: if 4096 of 10000 go out, the next round offers the
  // remaining 5904. Empty data succeeds without a call.
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

int PosixFileOps::Sync(int fd) { return ::fsync(fd) == 0 ? 0 : errno; }

int PosixFileOps::Close(int fd) { return ::close(fd) == 0 ? 0 : errno; }

int PosixFileOps::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int PosixFileOps::SyncFolder(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int err = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  // Some file systems cannot sync a folder at all; the rename is as durable as they allow.
  return err == EINVAL ? 0 : err;
}

}  // namespace tf
