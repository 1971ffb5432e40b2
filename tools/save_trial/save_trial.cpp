// Save trials: a child process saves progress as fast as it can and reports every save that
// returned; the parent kills it at a random moment, loads the folder as the next start would,
// and checks that the progress is the last acknowledged save (or the one after, when the child
// died after finishing a save but before saying so). Repeated on the same folder, so every
// trial also starts from whatever the previous kill left.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "platform/core/log.h"
#include "platform/store/file_store_backend.h"
#include "platform/store/progress_store.h"

namespace {

namespace fs = std::filesystem;

struct Options {
  int trials = 300;
  std::uint64_t seed = 1;
  int maxDelayUs = 20000;  // the kill lands within this long after the child starts
  fs::path folder;         // empty: a fresh one in the temporary folder, removed at the end
  bool keep = false;
};

int Usage(const char* why) {
  std::fprintf(stderr,
               "save_trial: %s\n"
               "usage: save_trial [--trials N] [--seed S] [--max-delay-us U] [--dir FOLDER] [--keep]\n",
               why);
  return 2;
}

// The key set the game keeps, with "coin" counting saves so a load tells which save it holds.
void WriteProgress(tf::ProgressStore& store, std::int32_t count) {
  static const char* kKeys[] = {"level", "vibration", "damage", "fireRate", "soundState", "gunBuy_00", "gunBuy_01",
                                "gunBuy_02", "gunBuy_03", "gunBuy_04", "gunBuy_05", "gunBuy_06", "gunBuy_07",
                                "gunBuy_08", "usingGun", "killerMission", "killerMissionLevel", "shooterMission",
                                "shooterMissionLevel", "winnerMission", "winnerMissionLevel"};
  store.Write("coin", count);
  for (const char* key : kKeys) store.Write(key, count % 97);
}

// The child: saves count + 1, count + 2, ... and writes each acknowledged count to `ack`.
[[noreturn]] void Writer(const fs::path& folder, int ack) {
  tf::LogCapture quiet;  // the parent reports; the child's lines would only interleave
  tf::FileStoreBackend backend(folder);
  tf::ProgressStore store(backend);
  std::int32_t count = store.Read("coin");
  for (;;) {
    WriteProgress(store, ++count);
    if (!store.SaveIfDirty()) _exit(3);
    if (::write(ack, &count, sizeof count) != sizeof count) _exit(4);
  }
}

bool ParseInt(const char* text, long long lo, long long hi, long long& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(text, &end, 10);
  return errno == 0 && end != text && *end == '\0' && out >= lo && out <= hi;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    long long v = 0;
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--trials") {
      const char* t = value();
      if (!t || !ParseInt(t, 1, 1000000, v)) return Usage("--trials takes a count from 1");
      o.trials = static_cast<int>(v);
    } else if (a == "--seed") {
      const char* t = value();
      if (!t || !ParseInt(t, 0, INT64_MAX, v)) return Usage("--seed takes a number");
      o.seed = static_cast<std::uint64_t>(v);
    } else if (a == "--max-delay-us") {
      const char* t = value();
      if (!t || !ParseInt(t, 1, 10000000, v)) return Usage("--max-delay-us takes microseconds from 1");
      o.maxDelayUs = static_cast<int>(v);
    } else if (a == "--dir") {
      const char* t = value();
      if (!t) return Usage("--dir takes a folder");
      o.folder = t;
    } else if (a == "--keep") {
      o.keep = true;
    } else {
      return Usage(("unknown argument " + a).c_str());
    }
  }
  const bool ownFolder = o.folder.empty();
  if (ownFolder) {
    std::string pattern = (fs::temp_directory_path() / "save-trial-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return Usage("cannot make a temporary folder");
    o.folder = pattern;
  }

  std::mt19937_64 random(o.seed);
  std::uniform_int_distribution<int> delay(0, o.maxDelayUs);
  std::int32_t verified = 0;  // what the last check loaded
  int lost = 0, unfinished = 0, inFlightKept = 0, failures = 0;
  for (int trial = 1; trial <= o.trials; ++trial) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return Usage("cannot make a pipe");
    const pid_t child = ::fork();
    if (child < 0) return Usage("cannot fork");
    if (child == 0) {
      ::close(pipeFds[0]);
      Writer(o.folder, pipeFds[1]);
    }
    ::close(pipeFds[1]);
    const fs::path tmp = o.folder / "progress.json.tmp";
    std::error_code ec;
    const auto tmpBefore = fs::last_write_time(tmp, ec);
    const bool hadTmp = !ec;
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::int32_t acked = verified, n = 0;
    while (::read(pipeFds[0], &n, sizeof n) == sizeof n) acked = n;
    ::close(pipeFds[0]);
    if (WIFEXITED(status)) {
      std::fprintf(stderr, "save_trial: trial %d: the writer stopped by itself (status %d)\n", trial, WEXITSTATUS(status));
      ++failures;
    }
    // A temporary file that is new or rewritten: this kill stopped a save before its last rename.
    const auto tmpAfter = fs::last_write_time(tmp, ec);
    if (!ec && (!hadTmp || tmpAfter != tmpBefore)) ++unfinished;

    // The next start.
    tf::LogCapture log;
    tf::FileStoreBackend backend(o.folder);
    tf::ProgressStore store(backend);
    const std::int32_t loaded = store.Read("coin");
    const tf::LoadResult result = store.LoadedAs();
    const bool resultOk = result == tf::LoadResult::Loaded || result == tf::LoadResult::Recovered ||
                          (result == tf::LoadResult::Fresh && acked == 0);
    if (loaded == acked + 1) ++inFlightKept;
    if (!resultOk || (loaded != acked && loaded != acked + 1)) {
      ++lost;
      std::fprintf(stderr, "save_trial: trial %d: acknowledged %d, loaded %d (%s)\n", trial, acked, loaded,
                   tf::ToString(result));
      for (const std::string& line : log.Lines()) std::fprintf(stderr, "  %s\n", line.c_str());
    }
    // A kill is no damage: the only line a start may give is the quiet note on an interrupted save.
    for (const std::string& line : log.Lines())
      if (line.rfind("store: progress.json missing after an interrupted save", 0) != 0) {
        ++failures;
        std::fprintf(stderr, "save_trial: trial %d: %s\n", trial, line.c_str());
      }
    verified = loaded;
  }
  std::printf("save_trial: %d trials, %d killed inside a save, %d kept the unacknowledged save, %d lost, %d other faults\n",
              o.trials, unfinished, inFlightKept, lost, failures);
  if (ownFolder && !o.keep) {
    std::error_code ec;
    fs::remove_all(o.folder, ec);
  }
  return lost == 0 && failures == 0 ? 0 : 1;
}
