// FileStoreBackend: the JSON file, damaged files and their recovery, and crashes at every step of a save.
//
// Sections: helpers (temp folder, file text, log matching); the file and its backup; damaged
// files and recovery; crashes during a save (CrashingFileOps and its table); DefaultProfileDir.
#include "platform/store/file_store_backend.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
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
  // The process id keeps parallel runs apart, and the counter keeps the folders of one test apart,
  // as several tests make one per case. Leftovers of an earlier process with the same id are
  // removed before the folder is made.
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
    // The overload with an error code does not throw, which matters in a destructor: a throw here
    // would end the whole test program.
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

// progress.json and progress.json.bak with these texts; nullptr: no such file.
void WriteSaves(const fs::path& folder, const char* main, const char* backup) {
  if (main) WriteText(folder / "progress.json", main);
  if (backup) WriteText(folder / "progress.json.bak", backup);
}

// `text` with every "PATH" replaced by the folder.
std::string WithPath(std::string text, const fs::path& folder) {
  for (auto at = text.find("PATH"); at != std::string::npos; at = text.find("PATH", at)) text.replace(at, 4, folder.string());
  return text;
}

// A missing file gives nullopt and an empty file gives "", so a test can tell the two apart.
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
  // A directory is listed in no promised order; sorting lets callers compare with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

// `line` is `pattern` with each "..." standing for any text.
bool Matches(std::string_view line, std::string_view pattern) {
  // `at` is where the search for the next piece begins, so the pieces must come in order. The
  // first must start the line and the last must end it. For "a...b" and "axb": "a" is found at 0,
  // "b" at 2, and `at` becomes 3, the length of the line, so it matches.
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

// A new backend on the same folder sees only what is on disk, as the game does after a restart. It
// uses the real file operations, so failures injected into another backend do not touch it.
ProgressMap LoadFresh(const fs::path& folder, LoadResult* result = nullptr) {
  FileStoreBackend backend(folder);
  ProgressMap values;
  LoadResult r = backend.Load(values);
  if (result) *result = r;
  return values;
}

TEST(FileStoreBackend, RoundTripsThroughAReadableFile) {
  TempFolder dir;
  // The extremes of a 32-bit integer are included. The lowest is a subtraction because 2147483648
  // does not fit an int, so a plain -2147483648 would have a wider type.
  const ProgressMap saved = {{"level", 2}, {"coin", 5}, {"max", 2147483647}, {"min", -2147483647 - 1}};
  {
    FileStoreBackend backend(dir.Path());
    ProgressMap values;
    EXPECT_EQ(backend.Load(values), LoadResult::Fresh);
    EXPECT_TRUE(values.empty());
    EXPECT_TRUE(backend.Save(saved));
  }
  // Keys come out sorted, not in the order listed above, and the file ends in a newline; the exact
  // text is pinned, so a change of format shows up here.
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
  // Values just read from a good file need no save, so a start without changes writes nothing.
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
  // Each save moves the current file to .bak before putting the new one in place, so the backup is
  // one save behind and coin 1 is gone.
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
  std::string_view text;  // may hold a NUL
  const char* problem;  // part of the logged line
};

// Each of these faults rejects the whole file, even where other keys are good, and the full backup
// is loaded instead. The view with the NUL is given its length: 11 characters, the NUL at offset
// 11 and 12 more make 24. Built from the plain literal it would end at the NUL and look like a
// valid file.
const DamageCase kDamaged[] = {
    {"not JSON", "coins: lots", "not valid JSON"},
    {"empty", "", "not valid JSON"},
    {"truncated", "{\n  \"coin\": 5,\n  \"lev", "not valid JSON"},
    {"trailing text", "{\"coin\": 5} x", "not valid JSON"},
    {"text after a NUL byte", std::string_view("{\"coin\": 5}\0{\"level\": 9}", 24), "a NUL byte at offset 11"},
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
    WriteText(dir.Path() / "progress.json", std::string(c.text));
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
    // A load that found only the backup would have logged a second line, so this also shows that
    // the save, with no Write before it, put progress.json back.
    EXPECT_EQ(log.Lines().size(), 1u);
  }
}

TEST(FileStoreBackend, SetAsideNeverOverwritesAnEarlierDamagedFile) {
  TempFolder dir;
  WriteText(dir.Path() / "progress.json.damaged-1", "first");
  WriteText(dir.Path() / "progress.json.damaged-2", "second");
  // Numbers 1 and 2 are already taken on disk, so this file has to become number 3, with the three
  // texts intact.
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
  // The main file is tried first, so with both damaged it takes number 1 and the backup number 2;
  // the coin then salvaged comes from the cut-off backup. "{}{}" holds no key to keep and counts
  // as Lost. "{}" alone is a valid save without keys: it wins over the backup, although that one
  // has a level.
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
      {"both damaged", "[]", "{\"coin\": 1", LoadResult::Salvaged, {{"coin", 1}},
       {"the top level is an array, not an object, PATH/progress.json; set aside as progress.json.damaged-1; not valid JSON (...), PATH/progress.json.bak; set aside as progress.json.damaged-2; no good copy, kept 1 key of progress.json.bak, nothing from line 1 on could be read"}},
      {"missing, damaged backup", nullptr, "{}{}", LoadResult::Lost, {},
       {"progress file missing, PATH/progress.json; not valid JSON (...), PATH/progress.json.bak; set aside as progress.json.damaged-1; no good copy, starting with empty progress"}},
      {"missing, good backup", nullptr, "{\"level\": 9}", LoadResult::Recovered, {{"level", 9}},
       {"progress file missing, PATH/progress.json; loaded progress.json.bak"}},
      {"empty object", "{}", "{\"level\": 9}", LoadResult::Loaded, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    WriteSaves(dir.Path(), c.main, c.backup);
    LogCapture log;
    LoadResult result;
    EXPECT_EQ(LoadFresh(dir.Path(), &result), c.values);
    EXPECT_EQ(result, c.result) << ToString(result);
    ASSERT_EQ(log.Lines().size(), c.lines.size());
    for (size_t i = 0; i < c.lines.size(); ++i) {
      const std::string expected = WithPath("store: " + c.lines[i], dir.Path());
      EXPECT_TRUE(Matches(log.Lines()[i], expected)) << log.Lines()[i] << "\n" << expected;
    }
    // Nothing damaged is left where a save would replace it.
    if (c.result == LoadResult::Lost || c.result == LoadResult::Salvaged) {
      EXPECT_FALSE(fs::exists(dir.Path() / "progress.json"));
      EXPECT_FALSE(fs::exists(dir.Path() / "progress.json.bak"));
    }
  }
}

// A damaged value or key of any size shows at most 80 characters of itself in the line.
TEST(FileStoreBackend, AHugeValueIsQuotedByItsStartOnly) {
  const std::string digits(900000, '9'), letters(900000, 'k');
  // Quoted text is cut to 77 characters plus "...", 80 in all. Where "1." or an opening quote is
  // part of the quoted text, it counts too: 2 + 75 + 3, and 1 + 76 + 3. The number with 30 zeros
  // is 35 characters and appears whole. 900000 digits stay below the size limit, so the parser
  // does see them.
  struct Case {
    std::string text, fragment;
  } cases[] = {
      {"{\"level\": " + digits + "}", "number overflow parsing '" + std::string(77, '9') + "...'"},
      {"{\"level\": " + digits + ".5}", "number overflow parsing '" + std::string(77, '9') + "...'"},
      {"{\"level\": 1" + std::string(30, '0') + ".5e1}", "holds 1" + std::string(30, '0') + ".5e1, not a 32-bit"},
      {"{\"level\": 1." + std::string(100, '5') + "}", "holds 1." + std::string(75, '5') + "..., not a 32-bit"},
      {"{\"" + letters + "\": 1.5}", "key \"" + std::string(77, 'k') + "...\" holds 1.5"},
      // A string never closed: the parser quotes all it read.
      {"{\"level\": \"" + letters, "last read: '\"" + std::string(76, 'k') + "...'"},
  };
  for (const auto& c : cases) {
    TempFolder dir;
    WriteText(dir.Path() / "progress.json", c.text);
    LogCapture log;
    LoadFresh(dir.Path());
    ASSERT_EQ(log.Lines().size(), 1u) << c.fragment;
    EXPECT_LT(log.Lines()[0].size(), 400u) << log.Lines()[0].substr(0, 500);
    EXPECT_NE(log.Lines()[0].find(c.fragment), std::string::npos) << log.Lines()[0].substr(0, 500);
  }
}

// Without a good copy, the keys of a damaged file that still hold 32-bit integers are kept, the
// rest are named, the file is set aside, and the first save writes what was kept.
TEST(FileStoreBackend, KeepsTheGoodKeysOfADamagedFileWithoutAGoodCopy) {
  // Reading goes key by key until the text no longer parses. A value of the wrong kind costs only
  // its key, and keys nested in it are not listed, such as "f" inside "e". 1e400 fits no double
  // and ends the reading, so "level" after it is lost, while 99999999999999999999 only drops its
  // key. Of a repeated key the first value stays and the later one is reported as dropped. Twelve
  // dropped keys show ten names "and 2 more".
  struct Case {
    const char* name;
    std::string_view text;  // may hold a NUL
    ProgressMap kept;
    const char* tail;  // the end of the logged line
  } cases[] = {
      {"one bad value", "{\"level\": 4, \"coin\": 2.5, \"damage\": 3, \"max\": 2147483647}",
       {{"level", 4}, {"damage", 3}, {"max", 2147483647}}, "; no good copy, kept 3 keys of progress.json, dropped \"coin\""},
      {"cut off after a dropped value", "{\"coin\": 5, \"a\": 1.5,", {{"coin", 5}},
       "; no good copy, kept 1 key of progress.json, dropped \"a\", nothing from line 1 on could be read"},
      {"every kind of bad value",
       "{\"a\": null, \"b\": true, \"c\": \"7\", \"d\": [1, {\"x\": 2}], \"e\": {\"f\": 1}, \"g\": 2147483648,"
       " \"h\": -2147483649, \"i\": 99999999999999999999, \"level\": -2147483648}",
       {{"level", -2147483647 - 1}},
       "; no good copy, kept 1 key of progress.json, dropped \"a\", \"b\", \"c\", \"d\", \"e\", \"g\", \"h\", \"i\""},
      {"a number beyond a double", "{\"coin\": 3,\n\"i\": 1e400, \"level\": 2}", {{"coin", 3}},
       "; no good copy, kept 1 key of progress.json, dropped \"i\", nothing from line 2 on could be read"},
      {"a repeated key keeps its first value", "{\"coin\": 1, \"level\": 2, \"coin\": 3}", {{"coin", 1}, {"level", 2}},
       "; no good copy, kept 2 keys of progress.json, dropped \"coin\""},
      {"cut off in a value", "{\n  \"coin\": 5,\n  \"level\": 3,\n  \"damage\": ", {{"coin", 5}, {"level", 3}},
       "; no good copy, kept 2 keys of progress.json, dropped \"damage\", nothing from line 4 on could be read"},
      {"cut off in a key", "{\n  \"coin\": 5,\n  \"lev", {{"coin", 5}},
       "; no good copy, kept 1 key of progress.json, nothing from line 3 on could be read"},
      {"garbage after the object", "{\"coin\": 5} x", {{"coin", 5}},
       "; no good copy, kept 1 key of progress.json, nothing from line 1 on could be read"},
      {"a NUL byte ends what can be read", std::string_view("{\"coin\": 5,\n\"level\": 2\0, \"damage\": 3}", 37),
       {{"coin", 5}, {"level", 2}}, "; no good copy, kept 2 keys of progress.json, nothing from line 2 on could be read"},
      {"a key that would break the line", "{\"a\\nb\": true, \"coin\": 1}", {{"coin", 1}},
       "; no good copy, kept 1 key of progress.json, dropped \"a\\nb\""},
      {"many dropped keys are counted",
       "{\"k1\":0.5,\"k2\":0.5,\"k3\":0.5,\"k4\":0.5,\"k5\":0.5,\"k6\":0.5,\"k7\":0.5,\"k8\":0.5,\"k9\":0.5,\"k10\":0.5,"
       "\"k11\":0.5,\"k12\":0.5,\"coin\":9}",
       {{"coin", 9}},
       "; no good copy, kept 1 key of progress.json, dropped \"k1\", \"k2\", \"k3\", \"k4\", \"k5\", \"k6\", \"k7\", \"k8\", "
       "\"k9\", \"k10\" and 2 more"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    // Built from the view and not from a C string, so the text after the NUL reaches the file: 22
    // characters, the NUL and 14 more make the 37 given in the table.
    WriteText(dir.Path() / "progress.json", std::string(c.text));
    LogCapture log;
    {
      FileStoreBackend backend(dir.Path());
      ProgressStore store(backend);
      EXPECT_EQ(store.LoadedAs(), LoadResult::Salvaged) << ToString(store.LoadedAs());
      EXPECT_EQ(store.Values(), c.kept);
      ASSERT_EQ(log.Lines().size(), 1u);
      const std::string& line = log.Lines()[0];
      EXPECT_TRUE(log.Contains(", " + (dir.Path() / "progress.json").string() + "; set aside as progress.json.damaged-1"))
          << line;
      // The size is compared first: on a shorter line the subtraction would wrap around and
      // compare would throw out_of_range.
      EXPECT_TRUE(line.size() >= std::strlen(c.tail) && line.compare(line.size() - std::strlen(c.tail), std::string::npos, c.tail) == 0)
          << line << "\nexpected the end: " << c.tail;
      // A key can hold a newline, as "a\nb" does once parsed; it has to be logged escaped or one
      // report would become two lines.
      EXPECT_EQ(line.find('\n'), std::string::npos);
      // Dirty without a Write: progress.json was renamed away, so no save file holds just the kept
      // keys until the save below.
      EXPECT_TRUE(store.IsDirty());
      EXPECT_TRUE(store.SaveIfDirty());
    }
    EXPECT_EQ(ReadText(dir.Path() / "progress.json.damaged-1"), c.text);
    LoadResult result;
    EXPECT_EQ(LoadFresh(dir.Path(), &result), c.kept);
    EXPECT_EQ(result, LoadResult::Loaded);
  }
}

// Fails reading the named files with an errno, as a file without permission or a failing disk
// does; every other call goes to the real file system.
class UnreadableFileOps : public PosixFileOps {
 public:
  void Fail(const std::string& name, int err) { fail_.emplace_back(name, err); }
  int ReadFile(const fs::path& path, std::string& out) override {
    for (const auto& [name, err] : fail_)
      if (path.filename() == name) return err;
    return PosixFileOps::ReadFile(path, out);
  }
  int Rename(const fs::path& from, const fs::path& to) override {
    if (failRenames_) return EACCES;
    return PosixFileOps::Rename(from, to);
  }
  // Public so that a test can switch it while a backend is already using this object.
  bool failRenames_ = false;

 private:
  std::vector<std::pair<std::string, int>> fail_;
};

// Every file in the folder with its text, to see that nothing was written, renamed or removed.
std::vector<std::pair<std::string, std::string>> Snapshot(const fs::path& folder) {
  // Reads go through a plain stream, not the failing file operations, so the real contents are
  // compared even for a file the backend cannot read. "?" marks a file the stream could not open.
  std::vector<std::pair<std::string, std::string>> files;
  for (const std::string& name : FileNames(folder)) files.emplace_back(name, ReadText(folder / name).value_or("?"));
  return files;
}

// A file that cannot be read is not damage: it stays as it is, the run keeps its progress in
// memory (from the backup when that one reads), says so once, and writes nothing at all.
TEST(FileStoreBackend, AFileThatCannotBeReadIsLeftAloneAndTheRunKeepsProgressInMemory) {
  const char* good = "{\"coin\": 40, \"level\": 3}";
  const char* older = "{\"coin\": 10, \"level\": 2}";
  // The backup is tried when the main file is missing, damaged or unreadable, but one failed read
  // is enough to stop writing for the run. In the last case the cut-off main file is set aside,
  // yet its coin is not salvaged: the unread backup may still hold good progress.
  struct Case {
    const char* name;
    const char* main;      // nullptr: no such file
    const char* backup;    // nullptr: no such file
    const char* failing;   // the file whose reading fails
    int err;
    ProgressMap values;    // what the run starts with
    const char* problem;   // part of the one logged line
  } cases[] = {
      {"no permission", good, older, "progress.json", EACCES, {{"coin", 10}, {"level", 2}},
       "cannot be read (Permission denied), PATH/progress.json; left as it is; nothing is written this run, progress is kept in memory (started from progress.json.bak)"},
      {"I/O error, no backup", good, nullptr, "progress.json", EIO, {},
       "cannot be read (Input/output error), PATH/progress.json; left as it is; nothing is written this run, progress is kept in memory"},
      {"too many open files, both", good, older, "", EMFILE, {},
       "cannot be read (Too many open files), PATH/progress.json; left as it is; nothing is written this run"},
      {"missing, backup unreadable", nullptr, older, "progress.json.bak", EACCES, {},
       "progress file missing, PATH/progress.json; cannot be read (Permission denied), PATH/progress.json.bak; left as it is; nothing is written this run"},
      {"damaged, backup unreadable", "{\"coin\": 1", older, "progress.json.bak", EIO, {},
       "set aside as progress.json.damaged-1; cannot be read (Input/output error), PATH/progress.json.bak; left as it is; nothing is written this run"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    WriteSaves(dir.Path(), c.main, c.backup);
    UnreadableFileOps ops;
    if (std::string(c.failing).empty()) {
      ops.Fail("progress.json", c.err);
      ops.Fail("progress.json.bak", c.err);
    } else {
      ops.Fail(c.failing, c.err);
    }
    LogCapture log;
    FileStoreBackend backend(dir.Path(), ops);
    ProgressStore store(backend);
    // Taken after the load, because the case with a damaged main file has already renamed it by
    // now; what follows must not change anything more.
    const auto before = Snapshot(dir.Path());
    EXPECT_EQ(store.LoadedAs(), LoadResult::Unreadable) << ToString(store.LoadedAs());
    EXPECT_EQ(store.Values(), c.values);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains(WithPath(c.problem, dir.Path()))) << log.Lines()[0];

    // The run goes on normally; saves succeed in memory and touch no file.
    store.Write("coin", 999);
    store.Write("level", 8);
    // SaveIfDirty reports success although nothing reaches the disk, so a caller that tries on
    // each frame does not keep seeing a failure.
    for (int frame = 0; frame < 3; ++frame) EXPECT_TRUE(store.SaveIfDirty());
    EXPECT_EQ(store.Read("coin"), 999);
    EXPECT_EQ(Snapshot(dir.Path()), before);
    EXPECT_EQ(log.Lines().size(), 1u);
  }
}

TEST(FileStoreBackend, OnlyRegularFilesOfASaveSizeAreRead) {
  TempFolder dir;
  // A pipe would block a plain open until a writer comes; a device link would read forever.
  ASSERT_EQ(::mkfifo((dir.Path() / "progress.json").c_str(), 0644), 0);
  {
    LogCapture log;
    LoadResult result;
    EXPECT_TRUE(LoadFresh(dir.Path(), &result).empty());
    EXPECT_EQ(result, LoadResult::Unreadable);
    EXPECT_TRUE(log.Contains("cannot be read (not a regular file)")) << log.Lines().at(0);
    // The pipe is left under its own name. A file of the wrong type is treated as unreadable, not
    // damaged, so it is not set aside.
    EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"progress.json"});
  }
  fs::remove(dir.Path() / "progress.json");
  fs::create_symlink("/dev/zero", dir.Path() / "progress.json");
  {
    LogCapture log;
    LoadResult result;
    LoadFresh(dir.Path(), &result);
    EXPECT_EQ(result, LoadResult::Unreadable);
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "progress.json"));
  }
  fs::remove(dir.Path() / "progress.json");
  fs::create_directory(dir.Path() / "progress.json");
  {
    LogCapture log;
    LoadResult result;
    LoadFresh(dir.Path(), &result);
    EXPECT_EQ(result, LoadResult::Unreadable);
    EXPECT_TRUE(log.Contains("cannot be read (Is a directory)"));
    EXPECT_TRUE(fs::is_directory(dir.Path() / "progress.json"));
  }
  fs::remove(dir.Path() / "progress.json");

  // A regular file too big to be a save is damage: set aside whole, the backup loads. One byte
  // less is read (and is damaged for what it holds, not for its size).
  for (std::size_t size : {kMaxProgressFileBytes + 1, kMaxProgressFileBytes}) {
    SCOPED_TRACE(size);
    // Blanks are not JSON, so both sizes end as damage and load the backup; only the reason in the
    // log differs, which the comparison of the two booleans below checks.
    const std::string big(size, ' ');
    WriteText(dir.Path() / "progress.json", big);
    WriteText(dir.Path() / "progress.json.bak", "{\"level\": 6}");
    LogCapture log;
    LoadResult result;
    EXPECT_EQ(LoadFresh(dir.Path(), &result), (ProgressMap{{"level", 6}}));
    EXPECT_EQ(result, LoadResult::Recovered);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Contains("larger than 1 MB"), size > kMaxProgressFileBytes) << log.Lines()[0];
    EXPECT_EQ(fs::file_size(dir.Path() / "progress.json.damaged-1"), size);
    // Frees number 1, since the next size would otherwise be set aside as progress.json.damaged-2.
    fs::remove(dir.Path() / "progress.json.damaged-1");
  }
}

// A damaged file that cannot be moved out of the way would be replaced by the next save.
TEST(FileStoreBackend, ADamagedFileThatCannotBeSetAsideIsNeverOverwritten) {
  TempFolder dir;
  WriteText(dir.Path() / "progress.json", "{\"coin\": 1.5, \"level\": 4}");
  // The backend works with this very object, as switching it after construction relies on, so it
  // is declared first and outlives the backend.
  UnreadableFileOps ops;
  ops.failRenames_ = true;
  LogCapture log;
  FileStoreBackend backend(dir.Path(), ops);
  ProgressStore store(backend);
  // "level" could have been salvaged, but the result is Unreadable: with the damaged file still in
  // its place, a save would replace the only copy.
  EXPECT_EQ(store.LoadedAs(), LoadResult::Unreadable);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("could not be set aside (Permission denied); nothing is written this run")) << log.Lines()[0];
  // Renames work again from here, yet nothing is written: the decision made at load holds for the
  // whole run.
  ops.failRenames_ = false;
  store.Write("level", 5);
  EXPECT_TRUE(store.SaveIfDirty());
  EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"progress.json"});
  EXPECT_EQ(ReadText(dir.Path() / "progress.json"), "{\"coin\": 1.5, \"level\": 4}");
}

// Passes calls through to the real file system and fails the Nth one that changes anything.
// Torn: the failing write puts half its data on disk first. After the failure everything keeps
// failing, as for a process that died there, except that handles are still released.
class CrashingFileOps : public PosixFileOps {
 public:
  // The crash is counted from now, not from the start. With calls_ at 9, CrashAt(2) sets crashAt_
  // to 11: the next count, 10, goes through and the one after it fails.
  void CrashAt(int call) { crashAt_ = calls_ + call; }
  // Ends the failing but keeps the count and the list in done_, so a later CrashAt and the slices
  // taken by a test still line up.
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
    // A write is counted here and again in Step, so a crash can land on either count: on the
    // first, half the data reaches the disk; on the second, none does. Both report EIO.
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
  // Counting and deciding happen together, so calling this has an effect. Once crashed_ is set it
  // stays set until Heal, which makes each later changing call fail too. Reads are not counted and
  // still work.
  bool Failing() {
    ++calls_;
    if (crashAt_ != 0 && calls_ >= crashAt_) crashed_ = true;
    return crashed_;
  }
  // The name is recorded only when the real call succeeded, so done_ lists in order what did reach
  // the file system.
  template <typename Fn>
  int Step(std::string name, Fn&& fn) {
    if (Failing()) return EIO;
    int err = fn();
    if (err == 0) done_.push_back(std::move(name));
    return err;
  }

  int calls_ = 0;
  // 0 means that no crash is armed.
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
  // No save before means no file and no backup; one leaves progress.json; two leave the backup as
  // well. Each start is crashed at step 1, 2 and so on, in a fresh folder, until a round gets
  // through without a crash. The limit of 20 only stops the loop if that does not happen, and
  // EXPECT_TRUE(finished) then fails.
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
            // Erase before insert: index 4 is the rename to .bak only as long as nothing has been
            // put in front.
            protocol.erase(protocol.begin() + 4);
            protocol.insert(protocol.begin(), "create folder");
          }
          EXPECT_EQ(std::vector<std::string>(ops.Done().begin() + doneBefore, ops.Done().end()), protocol);
        } else {
          // Even a crash in the last step, after the new file is in place, counts as a failed
          // save: the store stays dirty and would write the same values again.
          EXPECT_FALSE(saved);
          EXPECT_TRUE(store.IsDirty());
          EXPECT_TRUE(log.Contains("store: cannot save progress"));
        }
        const std::vector<std::string> done(ops.Done().begin() + doneBefore, ops.Done().end());
        // The rename onto progress.json is the point where the new progress counts. Before it a
        // restart sees the old values, after it the new ones, even though the save was reported as
        // failed.
        const bool committed = Contains(done, "rename progress.json.tmp progress.json");

        if (retry) {
          ops.Heal();
          EXPECT_TRUE(store.SaveIfDirty());
          EXPECT_FALSE(store.IsDirty());
        }
        // In this gap progress.json has gone to .bak and the new text is still under the .tmp
        // name, so a restart has only the backup, which holds the values of `before`.
        const bool betweenRenames = !retry && !committed && Contains(done, "rename progress.json progress.json.bak");
        // The failed save logged its own line; what is checked below is the load alone.
        log.Clear();
        LoadResult result;
        const ProgressMap loaded = LoadFresh(dir.Path(), &result);
        EXPECT_EQ(loaded, (retry || committed) ? after : before) << ToString(result);
        // A leftover .tmp file alone does not count as progress: a first save that died before its
        // rename loads as Fresh and, as checked below, without a log line.
        EXPECT_EQ(result, betweenRenames ? LoadResult::Recovered : savesBefore == 0 && !retry && !committed
                                                                      ? LoadResult::Fresh
                                                                      : LoadResult::Loaded)
            << ToString(result);
        // Stopped between its renames, the save is recovered quietly: one line, not an error.
        if (betweenRenames) {
          ASSERT_EQ(log.Lines().size(), 1u);
          EXPECT_TRUE(Matches(log.Lines()[0], "store: progress.json missing after an interrupted save, ...; loaded progress.json.bak"))
              << log.Lines()[0];
        } else {
          EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
        }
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
  // Fails the next changing call and the ones after it until Heal, so the five tries below fail
  // alike. One line must do for them, as a lasting failure would otherwise log on each frame.
  ops.CrashAt(1);
  for (int frame = 0; frame < 5; ++frame) EXPECT_FALSE(store.SaveIfDirty());
  EXPECT_EQ(log.Lines().size(), 1u);
  ops.Heal();
  EXPECT_TRUE(store.SaveIfDirty());
  store.Write("coin", 2);
  ops.CrashAt(1);
  // The success in between ended the run of failures, so this failure is news and gets its own
  // line.
  EXPECT_FALSE(store.SaveIfDirty());
  EXPECT_EQ(log.Lines().size(), 2u);
}

TEST(DefaultProfileDir, FollowsXdgThenHome) {
  // The value is copied into a string because setenv and unsetenv may invalidate the pointer that
  // getenv returned.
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

  // XDG_DATA_HOME was just removed, so it needs setting only if it had a value; HOME was replaced
  // and needs both branches. The checks above are EXPECTs, which do not leave the test, so this is
  // reached even when one fails.
  if (xdg) ::setenv("XDG_DATA_HOME", xdg->c_str(), 1);
  if (home) ::setenv("HOME", home->c_str(), 1); else ::unsetenv("HOME");
}

}  // namespace
}  // namespace tf
