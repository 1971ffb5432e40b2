// Fuzzes the progress file: strict reading, salvage, and a whole load through the file backend.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/core/log.h"
#include "platform/store/file_store_backend.h"
#include "platform/store/progress_json.h"

namespace {

// progress.json holds the input; nothing else exists; changes succeed without touching a disk.
class InputFileOps : public tf::FileOps {
 public:
  explicit InputFileOps(std::string text) : text_(std::move(text)) {}
  int ReadFile(const std::filesystem::path& path, std::string& out) override {
    if (path.filename() != "progress.json") return ENOENT;
    out = text_;
    return text_.size() > tf::kMaxProgressFileBytes ? tf::kErrTooLarge : 0;
  }
  bool Exists(const std::filesystem::path&) override { return false; }
  int CreateFolders(const std::filesystem::path&) override { return 0; }
  int OpenForWrite(const std::filesystem::path&, int& fd) override {
    fd = 3;
    return 0;
  }
  int Write(int, std::string_view data) override {
    written_.assign(data);
    return 0;
  }
  int Sync(int) override { return 0; }
  int Close(int) override { return 0; }
  int Rename(const std::filesystem::path&, const std::filesystem::path&) override { return 0; }
  int SyncFolder(const std::filesystem::path&) override { return 0; }
  const std::string& Written() const { return written_; }

 private:
  std::string text_, written_;
};

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  tf::LogCapture quiet;

  tf::ProgressMap strict, salvaged;
  const std::string problem = tf::ParseProgressJson(text, strict);
  const tf::ProgressSalvage kept = tf::SalvageProgressJson(text, salvaged);
  if (problem.empty()) {
    // A good file loses nothing to salvage, and writing it out reads back the same.
    Check(salvaged == strict && kept.dropped.empty() && kept.unreadFromLine == 0);
    tf::ProgressMap again;
    Check(tf::ParseProgressJson(tf::FormatProgressJson(strict), again).empty() && again == strict);
  }
  for (const std::string& line : quiet.Lines()) Check(line.find('\n') == std::string::npos);

  // The whole load: whatever the file, one result, single-line reports, and what a save writes
  // reads back as what was loaded.
  InputFileOps ops(text);
  tf::FileStoreBackend backend("profile", ops);
  tf::ProgressMap values;
  const tf::LoadResult result = backend.Load(values);
  Check(result != tf::LoadResult::Fresh);
  Check(result != tf::LoadResult::Loaded || values == strict);
  for (const std::string& line : quiet.Lines()) Check(line.find('\n') == std::string::npos);
  Check(backend.Save(values));
  tf::ProgressMap written;
  Check(tf::ParseProgressJson(ops.Written(), written).empty() && written == values);
  return 0;
}
