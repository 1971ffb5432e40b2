// FileStoreBackend: the JSON file, damaged files and their recovery, and crashes at every step of a save.
//
// Sections: helpers (temp folder, file text, log matching); the file and its backup; damaged
// files and recovery; crashes during a save (CrashingFileOps and its table); DefaultProfileDir.
#include "platform/store/file_store_backend.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/progress_store.h"

namespace tf {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    static int counter = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("tf-store-") + std::to_string(::getpid()) + "-" +
                       std::to_string(++counter) + "-" + (info ? info->name() : "x");
    for (char& c : name)
      if (c == '/') c = '_';
    path_ = fs::temp_directory_path() / name;
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::optional<std::string> ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

std::vector<std::string> FileNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// `line` is `pattern` with each "..." standing for any text.
bool Matches(std::string_view line, std::string_view pattern) {
  size_t at = 0;
  for (bool first = true;; first = false) {
    size_t gap = pattern.find("...");
    std::string_view piece = pattern.substr(0, gap);
    size_t found = line.find(piece, at);
    if (found == std::string_view::npos || (first && found != 0)) return false;
    at = found + piece.size();
    if (gap == std::string_view::npos) return at == line.size();
    pattern.remove_prefix(gap + 3);
  }
}

ProgressMap LoadFresh(const fs::path& folder, LoadResult* result = nullptr) {
  FileStoreBackend backend(folder);
  ProgressMap values;
  LoadResult r = backend.Load(values);
  if (result) *result = r;
  return values;
}

TEST(FileStoreBackend, RoundTripsThroughAReadableFile) {
  TempFolder dir;
  const ProgressMap saved = {{"level", 2}, {"coin", 5}, {"max", 2147483647}, {"min", -2147483647 - 1}};
  {
    FileStoreBackend backend(dir.Path());
    ProgressMap values;
    EXPECT_EQ(backend.Load(values), LoadResult::Fresh);
    EXPECT_TRUE(values.empty());
    EXPECT_TRUE(backend.Save(saved));
  }
  EXPECT_EQ(ReadText(dir.Path() / "progress.json"),
            "{\n  \"coin\": 5,\n  \"level\": 2,\n  \"max\": 2147483647,\n  \"min\": -2147483648\n}\n");
  LoadResult result;
  EXPECT_EQ(LoadFresh(dir.Path(), &result), saved);
  EXPECT_EQ(result, LoadResult::Loaded);
  EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"progress.json"});
}

TEST(FileStoreBackend, ThroughTheStoreAcrossARestart) {
  TempFolder dir;
  {
    FileStoreBackend backend(dir.Path());
    ProgressStore store(backend);
    store.Write("level", 1);
    store.Write("gunBuy_00", 1);
    EXPECT_TRUE(store.SaveIfDirty());
  }
  FileStoreBackend backend(dir.Path());
  ProgressStore store(backend);
  EXPECT_EQ(store.LoadedAs(), LoadResult::Loaded);
  EXPECT_EQ(store.Read("gunBuy_00"), 1);
  EXPECT_TRUE(store.HasKey("level"));
  EXPECT_FALSE(store.IsDirty());
}

TEST(FileStoreBackend, KeepsThePreviousGoodFileAsBackup) {
  TempFolder dir;
  FileStoreBackend backend(dir.Path());
  ProgressMap values;
  backend.Load(values);
  ASSERT_TRUE(backend.Save({{"coin", 1}}));
  ASSERT_TRUE(backend.Save({{"coin", 2}}));
  ASSERT_TRUE(backend.Save({{"coin", 3}}));
  EXPECT_EQ(ReadText(dir.Path() / "progress.json"), "{\n  \"coin\": 3\n}\n");
  EXPECT_EQ(ReadText(dir.Path() / "progress.json.bak"), "{\n  \"coin\": 2\n}\n");
  EXPECT_EQ(FileNames(dir.Path()), (std::vector<std::string>{"progress.json", "progress.json.bak"}));
}

TEST(FileStoreBackend, CreatesTheFolderWithParents) {
  TempFolder dir;
  const fs::path folder = dir.Path() / "a" / "b" / "twofold";
  FileStoreBackend backend(folder);
  ProgressMap values;
  EXPECT_EQ(backend.Load(values), LoadResult::Fresh);
  EXPECT_FALSE(fs::exists(folder));  // loading alone creates nothing
  EXPECT_TRUE(backend.Save({{"level", 1}}));
  EXPECT_EQ(LoadFresh(folder), (ProgressMap{{"level", 1}}));
}

struct DamageCase {
  const char* name;
  const char* text;
  const char* problem;  // part of the logged line
};

const DamageCase kDamaged[] = {
    {"not JSON", "coins: lots", "not valid JSON"},
    {"empty", "", "not valid JSON"},
    {"truncated", "{\n  \"coin\": 5,\n  \"lev", "not valid JSON"},
    {"trailing text", "{\"coin\": 5} x", "not valid JSON"},
    {"array instead of object", "[1, 2]", "the top level is an array, not an object"},
    {"number instead of object", "7", "the top level is a number, not an object"},
    {"float value", "{\"coin\": 2.5}", "key \"coin\" holds 2.5, not a 32-bit integer"},
    {"whole float value", "{\"coin\": 5.0}", "key \"coin\" holds 5.0, not a 32-bit integer"},
    {"string value", "{\"coin\": \"5\"}", "key \"coin\" holds a string, not a 32-bit integer"},
    {"bool value", "{\"vibration\": true}", "key \"vibration\" holds a boolean"},
    {"null value", "{\"coin\": null}", "key \"coin\" holds null"},
    {"object value", "{\"coin\": {\"a\": 1}}", "key \"coin\" holds an object"},
    {"array value", "{\"coin\": [1]}", "key \"coin\" holds an array"},
    {"above int32", "{\"coin\": 2147483648}", "key \"coin\" holds 2147483648, outside the 32-bit range"},
    {"below int32", "{\"coin\": -2147483649}", "key \"coin\" holds -2147483649, outside the 32-bit range"},
    {"beyond 64 bits", "{\"coin\": 99999999999999999999}", "not a 32-bit integer"},
    {"duplicate keys", "{\"coin\": 1, \"level\": 2, \"coin\": 3}", "duplicate key \"coin\""},
};

TEST(FileStoreBackend, DamagedFileIsReportedSetAsideAndTheBackupLoaded) {
  for (const auto& c : kDamaged) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    WriteText(dir.Path() / "progress.json", c.text);
    WriteText(dir.Path() / "progress.json.bak", "{\"coin\": 40, \"level\": 3}");

    LogCapture log;
    FileStoreBackend backend(dir.Path());
    ProgressStore store(backend);
    EXPECT_EQ(store.LoadedAs(), LoadResult::Recovered);
    EXPECT_EQ(store.Values(), (ProgressMap{{"coin", 40}, {"level", 3}}));
    ASSERT_EQ(log.Lines().size(), 1u);
    const std::string& line = log.Lines()[0];
    EXPECT_EQ(line.rfind("store: ", 0), 0u) << line;
    EXPECT_TRUE(log.Contains(", " + (dir.Path() / "progress.json").string() + ";")) << line;
    EXPECT_TRUE(log.Contains(c.problem)) << line;
    EXPECT_TRUE(log.Contains("set aside as progress.json.damaged-1")) << line;
    EXPECT_TRUE(log.Contains("loaded progress.json.bak")) << line;

    // The damaged file is kept as it was, and the recovered data is what the next save writes.
    EXPECT_EQ(ReadText(dir.Path() / "progress.json.damaged-1"), c.text);
    EXPECT_FALSE(fs::exists(dir.Path() / "progress.json"));
    EXPECT_TRUE(store.SaveIfDirty());
    EXPECT_EQ(LoadFresh(dir.Path()), (ProgressMap{{"coin", 40}, {"level", 3}}));
    EXPECT_EQ(log.Lines().size(), 1u);
  }
}

TEST(FileStoreBackend, SetAsideNeverOverwritesAnEarlierDamagedFile) {
  TempFolder dir;
  WriteText(dir.Path() / "progress.json.damaged-1", "first");
  WriteText(dir.Path() / "progress.json.damaged-2", "second");
  WriteText(dir.Path() / "progress.json", "third");
  WriteText(dir.Path() / "progress.json.bak", "{\"level\": 2}");
  LogCapture log;
  LoadResult result;
  EXPECT_EQ(LoadFresh(dir.Path(), &result), (ProgressMap{{"level", 2}}));
  EXPECT_EQ(result, LoadResult::Recovered);
  EXPECT_TRUE(log.Contains("set aside as progress.json.damaged-3"));
  EXPECT_EQ(ReadText(dir.Path() / "progress.json.damaged-1"), "first");
  EXPECT_EQ(ReadText(dir.Path() / "progress.json.damaged-2"), "second");
  EXPECT_EQ(ReadText(dir.Path() / "progress.json.damaged-3"), "third");
}

TEST(FileStoreBackend, WithoutAGoodCopy) {
  struct Case {
    const char* name;
    const char* main;    // nullptr: no such file
    const char* backup;  // nullptr: no such file
    LoadResult result;
    ProgressMap values;
    std::vector<std::string> lines;  // each logged line after "store: "; "..." stands for any text
  } cases[] = {
      {"nothing saved yet", nullptr, nullptr, LoadResult::Fresh, {}, {}},
      {"damaged, no backup", "{\"coin\": 1.5}", nullptr, LoadResult::Lost, {},
       {"key \"coin\" holds 1.5, not a 32-bit integer, PATH/progress.json; set aside as progress.json.damaged-1; no good copy, starting with empty progress"}},
      {"both damaged", "[]", "{\"coin\": 1", LoadResult::Lost, {},
       {"the top level is an array, not an object, PATH/progress.json; set aside as progress.json.damaged-1; progress.json.bak is damaged too",
        "not valid JSON (...), PATH/progress.json.bak; set aside as progress.json.damaged-2; no good copy, starting with empty progress"}},
      {"missing, damaged backup", nullptr, "{}{}", LoadResult::Lost, {},
       {"not valid JSON (...), PATH/progress.json.bak; set aside as progress.json.damaged-1; no good copy, starting with empty progress"}},
      {"missing, good backup", nullptr, "{\"level\": 9}", LoadResult::Recovered, {{"level", 9}},
       {"progress file missing, PATH/progress.json; loaded progress.json.bak"}},
      {"empty object", "{}", "{\"level\": 9}", LoadResult::Loaded, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    if (c.main) WriteText(dir.Path() / "progress.json", c.main);
    if (c.backup) WriteText(dir.Path() / "progress.json.bak", c.backup);
    LogCapture log;
    LoadResult result;
    EXPECT_EQ(LoadFresh(dir.Path(), &result), c.values);
    EXPECT_EQ(result, c.result) << ToString(result);
    ASSERT_EQ(log.Lines().size(), c.lines.size());
    for (size_t i = 0; i < c.lines.size(); ++i) {
      std::string expected = "store: " + c.lines[i];
      expected.replace(expected.find("PATH"), 4, dir.Path().string());
      EXPECT_TRUE(Matches(log.Lines()[i], expected)) << log.Lines()[i] << "\n" << expected;
    }
    // Nothing damaged is left where a save would replace it.
    if (c.result == LoadResult::Lost) {
      EXPECT_FALSE(fs::exists(dir.Path() / "progress.json"));
      EXPECT_FALSE(fs::exists(dir.Path() / "progress.json.bak"));
    }
  }
}

// Passes calls through to the real file system and fails the Nth one that changes anything.
// Torn: the failing write puts half its data on disk first. After the failure everything keeps
// failing, as for a process that died there, except that handles are still released.
class CrashingFileOps : public PosixFileOps {
 public:
  void CrashAt(int call) { crashAt_ = calls_ + call; }
  void Heal() { crashAt_ = 0, crashed_ = false; }
  bool Crashed() const { return crashed_; }
  // Changing calls that succeeded, by name.
  const std::vector<std::string>& Done() const { return done_; }

  int CreateFolders(const fs::path& path) override {
    return Step("create folder", [&] { return PosixFileOps::CreateFolders(path); });
  }
  int OpenForWrite(const fs::path& path, int& fd) override {
    return Step("open " + path.filename().string(), [&] { return PosixFileOps::OpenForWrite(path, fd); });
  }
  int Write(int fd, std::string_view data) override {
    if (Failing()) {
      PosixFileOps::Write(fd, data.substr(0, data.size() / 2));
      return EIO;
    }
    return Step("write", [&] { return PosixFileOps::Write(fd, data); });
  }
  int Sync(int fd) override { return Step("sync", [&] { return PosixFileOps::Sync(fd); }); }
  int Close(int fd) override {
    if (Failing()) {
      PosixFileOps::Close(fd);
      return EIO;
    }
    return Step("close", [&] { return PosixFileOps::Close(fd); });
  }
  int Rename(const fs::path& from, const fs::path& to) override {
    return Step("rename " + from.filename().string() + " " + to.filename().string(),
                [&] { return PosixFileOps::Rename(from, to); });
  }
  int SyncFolder(const fs::path& path) override {
    return Step("sync folder", [&] { return PosixFileOps::SyncFolder(path); });
  }

 private:
  bool Failing() {
    ++calls_;
    if (crashAt_ != 0 && calls_ >= crashAt_) crashed_ = true;
    return crashed_;
  }
  template <typename Fn>
  int Step(std::string name, Fn&& fn) {
    if (Failing()) return EIO;
    int err = fn();
    if (err == 0) done_.push_back(std::move(name));
    return err;
  }

  int calls_ = 0;
  int crashAt_ = 0;
  bool crashed_ = false;
  std::vector<std::string> done_;
};

bool Contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// Every changing call of a save, in turn, is where the process dies. Afterwards the last saved
// progress (or the new one, once it was renamed into place) loads; and a store that lives on
// stays dirty and gets it saved at its next try.
TEST(FileStoreBackend, CrashAtEveryStepOfASaveKeepsTheLastSavedProgress) {
  for (int savesBefore : {0, 1, 2}) {
    for (bool retry : {false, true}) {
      bool finished = false;
      for (int step = 1; !finished && step < 20; ++step) {
        SCOPED_TRACE("saves before " + std::to_string(savesBefore) + ", crash at call " +
                     std::to_string(step) + (retry ? ", then retry" : ""));
        TempFolder dir;
        LogCapture log;
        CrashingFileOps ops;
        FileStoreBackend backend(dir.Path(), ops);
        ProgressStore store(backend);
        for (int i = 1; i <= savesBefore; ++i) {
          store.Write("coin", i);
          ASSERT_TRUE(store.SaveIfDirty());
        }
        const ProgressMap before = store.Values();
        store.Write("coin", 100);
        store.Write("level", 5);
        const ProgressMap after = store.Values();

        const size_t doneBefore = ops.Done().size();
        ops.CrashAt(step);
        const bool saved = store.SaveIfDirty();
        if (!ops.Crashed()) {
          EXPECT_TRUE(saved);
          finished = true;  // this save had fewer calls than `step`: every step was covered
          std::vector<std::string> protocol = {"open progress.json.tmp", "write", "sync", "close",
                                               "rename progress.json progress.json.bak",
                                               "rename progress.json.tmp progress.json", "sync folder"};
          if (savesBefore == 0) {  // the first save makes the folder and has no file to keep yet
            protocol.erase(protocol.begin() + 4);
            protocol.insert(protocol.begin(), "create folder");
          }
          EXPECT_EQ(std::vector<std::string>(ops.Done().begin() + doneBefore, ops.Done().end()), protocol);
        } else {
          EXPECT_FALSE(saved);
          EXPECT_TRUE(store.IsDirty());
          EXPECT_TRUE(log.Contains("store: cannot save progress"));
        }
        const std::vector<std::string> done(ops.Done().begin() + doneBefore, ops.Done().end());
        const bool committed = Contains(done, "rename progress.json.tmp progress.json");

        if (retry) {
          ops.Heal();
          EXPECT_TRUE(store.SaveIfDirty());
          EXPECT_FALSE(store.IsDirty());
        }
        LoadResult result;
        const ProgressMap loaded = LoadFresh(dir.Path(), &result);
        EXPECT_EQ(loaded, (retry || committed) ? after : before) << ToString(result);
        EXPECT_NE(result, LoadResult::Lost);
        for (const auto& line : log.Lines())
          EXPECT_EQ(line.find("damaged"), std::string::npos) << line;
      }
      EXPECT_TRUE(finished);
    }
  }
}

TEST(FileStoreBackend, ARunOfFailingSavesIsReportedOnce) {
  TempFolder dir;
  LogCapture log;
  CrashingFileOps ops;
  FileStoreBackend backend(dir.Path(), ops);
  ProgressStore store(backend);
  store.Write("coin", 1);
  ops.CrashAt(1);
  for (int frame = 0; frame < 5; ++frame) EXPECT_FALSE(store.SaveIfDirty());
  EXPECT_EQ(log.Lines().size(), 1u);
  ops.Heal();
  EXPECT_TRUE(store.SaveIfDirty());
  store.Write("coin", 2);
  ops.CrashAt(1);
  EXPECT_FALSE(store.SaveIfDirty());
  EXPECT_EQ(log.Lines().size(), 2u);
}

TEST(DefaultProfileDir, FollowsXdgThenHome) {
  auto saved = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  const auto xdg = saved("XDG_DATA_HOME");
  const auto home = saved("HOME");

  ::setenv("HOME", "/home/player", 1);
  ::setenv("XDG_DATA_HOME", "/data", 1);
  EXPECT_EQ(DefaultProfileDir(), fs::path("/data/twofold"));
  ::setenv("XDG_DATA_HOME", "relative/data", 1);  // not absolute: ignored
  EXPECT_EQ(DefaultProfileDir(), fs::path("/home/player/.local/share/twofold"));
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(DefaultProfileDir(), fs::path("/home/player/.local/share/twofold"));

  if (xdg) ::setenv("XDG_DATA_HOME", xdg->c_str(), 1);
  if (home) ::setenv("HOME", home->c_str(), 1); else ::unsetenv("HOME");
}

}  // namespace
}  // namespace tf
