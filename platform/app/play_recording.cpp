// Play recordings: the file, the state checksum, writing while a run goes, checking while it replays.
//
// Sections: the file · checksum and content id · writing · replaying
#include "platform/app/play_recording.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/app/engine.h"
#include "platform/core/field_io.h"
#include "platform/core/scene_object.h"
#include "platform/store/progress_store.h"

namespace tf {

// ---- the file -----------------------------------------------------------------------------------

long PlayRecording::FrameCount() const {
  // A parsed "#@ end" line leaves 0 or more here, and that count wins over the estimates below.
  if (frames >= 0) return frames;
  // Cut short (the game stopped without ending the file): as far as anything recorded reaches.
  long last = realClock ? static_cast<long>(frameSeconds.size()) : 0;
  // The parser accepts checks only in rising frame order, so the last one reaches furthest.
  if (!checks.empty()) last = std::max(last, checks.back().frame);
  // With a fixed step the frame follows from the last event's time: 0.5 s at a step of 0.25 gives
  // ceil(2) + 1 = 3. A real clock has no constant step to divide by.
  if (!realClock && !script.events.empty())
    last = std::max(last, static_cast<long>(std::ceil(script.events.back().time / fixedDt)) + 1);
  return last;
}

bool ParsePlayRecording(const std::string& text, const std::string& name, PlayRecording& out, std::string& error) {
  // Clears what an earlier parse left. After a failure, out holds whatever was read before the bad
  // line.
  out = PlayRecording{};
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  bool sawFormat = false, sawSeed = false;
  auto fail = [&](const std::string& what) {
    error = name + ":" + std::to_string(lineNo) + ": " + what;
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    // Only "#@" lines matter in this pass. The touch events are read from the same text by
    // ParseInputScript at the end, which in turn skips these lines as comments.
    if (line.rfind("#@", 0) != 0) continue;
    std::istringstream ls(line.substr(2));
    std::string key;
    ls >> key;
    if (!sawFormat && key != "recording") return fail("not a play recording (its first \"#@\" line is not \"#@ recording\")");
    bool ok = true;
    if (key == "recording") {
      int format = 0;
      ok = static_cast<bool>(ls >> format);
      if (ok && format > kRecordingFormat)
        return fail("recorded in format " + std::to_string(format) + "; this build reads up to " +
                    std::to_string(kRecordingFormat));
      sawFormat = true;
    } else if (key == "content") {
      ok = static_cast<bool>(ls >> out.content);
    } else if (key == "mode") {
      ok = static_cast<bool>(ls >> out.mode) && (out.mode == "window" || out.mode == "browser" || out.mode == "headless");
    } else if (key == "scene") {
      ok = static_cast<bool>(ls >> out.scene);
    } else if (key == "seed") {
      ok = static_cast<bool>(ls >> out.seed);
      sawSeed = ok;
    } else if (key == "screen") {
      char x = 0;
      ok = static_cast<bool>(ls >> out.width >> x >> out.height) && x == 'x' && out.width > 0 && out.height > 0;
    } else if (key == "ads") {
      // The settings as they were in effect (a close time below 0 included, which --ads refuses).
      std::string v;
      ok = static_cast<bool>(ls >> v);
      float fill = 0, delay = 0, length = 0, close = 0;
      int pace = 0, used = 0;
      // %n stores how many characters were consumed and is not counted in the result, hence 5.
      // Comparing it with the length rejects trailing text:
      // "fill=1,delay=1,length=5,close=-1,pace=3" consumes all 39 characters, but an extra "x" at
      // the end leaves 39 of 40.
      ok = ok && std::sscanf(v.c_str(), "fill=%f,delay=%f,length=%f,close=%f,pace=%d%n", &fill, &delay, &length, &close,
                             &pace, &used) == 5 && used == static_cast<int>(v.size());
      ok = ok && fill >= 0 && fill <= 1 && delay >= 0 && length >= 0 && pace >= 1;
      if (ok) out.ads = {fill, delay, length, close, pace};
    } else if (key == "clock") {
      std::string kind;
      ls >> kind;
      out.realClock = kind == "real";
      if (kind == "fixed") ok = static_cast<bool>(ls >> out.fixedDt) && out.fixedDt > 0 && out.fixedDt <= 1;
      else ok = out.realClock;
    } else if (key == "progress") {
      std::string rest;
      std::getline(ls, rest);
      // With exceptions turned off, malformed JSON yields a discarded value, which is not an
      // object and so ends as a damaged line.
      const Json j = Json::parse(rest, nullptr, false);
      ok = j.is_object();
      if (ok)
        for (const auto& [k, v] : j.items()) {
          if (!v.is_number_integer()) return fail("progress key \"" + k + "\" is not a whole number");
          out.progress[k] = v.get<std::int32_t>();
        }
    } else if (key == "dt") {
      long first = 0;
      // Frames count from 1 and each line names the first frame it covers. After 20 times have
      // been read the next line must start at 21, so a lost or repeated line shows up here.
      ok = static_cast<bool>(ls >> first) && first == static_cast<long>(out.frameSeconds.size()) + 1;
      if (!ok) return fail("frame times out of order (a line is missing)");
      float dt = 0;
      while (ls >> dt) {
        // The negated comparison also refuses NaN, which dt <= 0 would let through.
        if (!(dt > 0) || dt > 1e6) return fail("a frame time of " + std::to_string(dt) + " s");
        out.frameSeconds.push_back(dt);
      }
      // The loop stops at the end of the line or at something that is not a number; only the first
      // is accepted.
      ok = ls.eof();
    } else if (key == "size") {
      PlayRecording::Size s{};
      char x = 0;
      ok = static_cast<bool>(ls >> s.frame >> s.width >> x >> s.height) && x == 'x' && s.width > 0 && s.height > 0;
      if (ok) out.sizes.push_back(s);
    } else if (key == "check") {
      PlayRecording::Check c{};
      std::string hex;
      // Exactly 16 lowercase hex digits, as Hex writes them, so the stoull below can neither throw
      // nor overflow.
      ok = static_cast<bool>(ls >> c.frame >> hex) && hex.size() == 16 &&
           hex.find_first_not_of("0123456789abcdef") == std::string::npos;
      if (ok) c.sum = std::stoull(hex, nullptr, 16);
      // Frames must rise strictly: FrameCount takes the last check as the furthest, and
      // RecordingReplay::Check only moves forward through the list.
      if (ok && !out.checks.empty() && c.frame <= out.checks.back().frame) return fail("checksums out of order");
      if (ok) out.checks.push_back(c);
    } else if (key == "end") {
      ok = static_cast<bool>(ls >> out.frames) && out.frames >= 0;
      // The word "held" after the count is optional; anything else in its place makes the line
      // damaged.
      std::string held;
      if (ok && ls >> held) {
        ok = held == "held";
        out.endHeld = ok;
      }
    } else {
      return fail("unknown recording line \"#@ " + key + "\"");
    }
    if (!ok) return fail("damaged \"#@ " + key + "\" line");
  }
  if (!sawFormat) {
    lineNo = 0;
    return fail("not a play recording (no \"#@ recording\" line)");
  }
  if (!sawSeed) return fail("the recording has no seed");
  if (!ParseInputScript(text, name, out.script, error)) return false;
  // A real-clock replay needs a recorded time for every frame up to the end. A recording without
  // an end line is not held to this.
  if (out.realClock && out.frames > static_cast<long>(out.frameSeconds.size()))
    return fail("the recording ends at frame " + std::to_string(out.frames) + " but has times for " +
                std::to_string(out.frameSeconds.size()) + " frames");
  return true;
}

bool LoadPlayRecording(const std::string& path, PlayRecording& out, std::string& error) {
  std::string text;
  return ReadScriptFile(path, "a", "play recording", text, error) && ParsePlayRecording(text, path, out, error);
}

// ---- checksum and content id --------------------------------------------------------------------

namespace {

// 64-bit FNV-1a: each byte is XORed in before the multiplication, so the order in which values are
// added changes the sum.
struct Fnv {
  std::uint64_t h = 0xcbf29ce484222325ull;
  void Bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
  }
  // Hashes the object's raw bytes, so T must be a plain value of fixed width without padding. A
  // std::string passed directly would land here and hash its internals, pointer included; callers
  // wrap strings in std::string_view to pick the overload below.
  template <class T>
  void Add(const T& v) {
    Bytes(&v, sizeof v);
  }
  // The length follows the text so that neighbouring strings cannot run together: "ab", "c" and
  // "a", "bc" give different sums.
  void Add(std::string_view s) {
    Bytes(s.data(), s.size());
    Add(static_cast<std::uint64_t>(s.size()));
  }
};
// Every number goes in at a fixed width: a browser's build (32-bit sizes and longs) must come to
// the same sums as a desktop's.
static_assert(sizeof(float) == 4 && sizeof(double) == 8);

// Places in thousandths: two builds whose maths differ in the last bit (a browser's and a desktop's)
// still agree on where things are.
std::int64_t Coarse(float v) { return std::isfinite(v) ? std::llround(static_cast<double>(v) * 1000) : -1; }

// Zero-padded to 16 digits, which the parser demands: 255 becomes "00000000000000ff". The buffer's
// 17th byte is the terminator.
std::string Hex(std::uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016" PRIx64, v);
  return buf;
}

}  // namespace

// The choice and order of values here decide whether existing recordings still match: adding,
// dropping or moving one changes the sums, and their checks then report a divergence.
std::uint64_t StateChecksum(Engine& engine, long frame) {
  World& world = engine.GetWorld();
  Fnv f;
  f.Add(static_cast<std::int64_t>(frame));
  // Goes in bit for bit, unlike the transforms below, so game time must match exactly.
  f.Add(world.GetTime().time);
  Random peek = world.GetRandom();  // a copy: looking must not draw from the game's numbers
  f.Add(peek.NextU32());
  f.Add(std::string_view(world.SceneName()));
  f.Add(static_cast<std::int32_t>(world.SceneLoadCount()));
  for (const auto& [key, value] : engine.Store().Values()) {
    f.Add(std::string_view(key));
    f.Add(value);
  }
  std::int64_t objects = 0;
  for (SceneObject* root : world.Roots())
    root->ForEachInTree(false, [&](const SceneObject& o) {
      ++objects;
      f.Add(std::string_view(o.Name()));
      const Vec3& p = o.transform.LocalPosition();
      const Quat& q = o.transform.LocalRotation();
      const Vec3& s = o.transform.LocalScale();
      // Rounded to thousandths: 1.25 becomes 1250, while 0 and 0.0004 both become 0. A value that
      // is not finite becomes -1.
      for (const float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z}) f.Add(Coarse(v));
    });
  f.Add(objects);
  return f.h;
}

std::string ContentId(const std::filesystem::path& assetRoot) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  // The error code keeps the directory walk from throwing: a folder that cannot be opened just
  // adds no files to the sum.
  std::error_code ec;
  for (const char* dir : {"scenes", "templates", "config"})
    for (fs::recursive_directory_iterator it(assetRoot / dir, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file(ec)) files.push_back(it->path());
  // Directory iteration has no guaranteed order, and the sum depends on order.
  std::sort(files.begin(), files.end());
  Fnv f;
  for (const fs::path& p : files) {
    // The path is relative and uses forward slashes, so the id does not depend on where the assets
    // lie or on the platform's separator. Renaming a file changes the id even if its contents stay
    // the same.
    f.Add(std::string_view(p.lexically_relative(assetRoot).generic_string()));
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    f.Add(std::string_view(ss.str()));
  }
  return Hex(f.h);
}

// ---- writing ------------------------------------------------------------------------------------

namespace {

// The keys and their order must match the sscanf pattern in ParsePlayRecording. Settings that are
// not set are written as the fallbacks given here, so the line is complete either way.
std::string AdsLine(const AdOverrides& a) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "fill=%.9g,delay=%.9g,length=%.9g,close=%.9g,pace=%d", a.fill.value_or(1),
                a.delay.value_or(1), a.length.value_or(5), a.close.value_or(-1), a.pace.value_or(3));
  return buf;
}

// Only limits the length of a line; the parser accepts any number of times on one.
constexpr std::size_t kTimesPerLine = 20;

}  // namespace

// Closing without End leaves no end line, and FrameCount then estimates the length. Events still
// in pending_ are dropped, as no frame followed to give them a time.
RecordingWriter::~RecordingWriter() {
  if (file_) {
    FlushTimes();
    std::fclose(file_);
  }
}

bool RecordingWriter::Open(const std::string& path, const PlayRecording& h, std::string& error) {
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    error = "--record: cannot write " + path;
    return false;
  }
  realClock_ = h.realClock;
  times_.reserve(kTimesPerLine);
  pending_.reserve(64);
  Json progress = Json::object();
  for (const auto& [k, v] : h.progress) progress[k] = v;
  // "#@ recording" has to be the first "#@" line or the parser refuses the file. The two lines
  // before it lack the "@" and are skipped as plain comments.
  std::fprintf(file_,
               "# A play of twofold, as an input script with what else it takes to play it again:\n"
               "#   twofold --headless --replay FILE\n"
               "#@ recording %d\n#@ content %s\n#@ mode %s\n#@ scene %s\n#@ seed %" PRIu64 "\n#@ screen %dx%d\n#@ ads %s\n",
               kRecordingFormat, h.content.c_str(), h.mode.c_str(), h.scene.c_str(), h.seed, h.width, h.height,
               AdsLine(h.ads).c_str());
  if (h.realClock)
    std::fputs("#@ clock real\n", file_);
  else
    std::fprintf(file_, "#@ clock fixed %.9g\n", static_cast<double>(h.fixedDt));
  // dump() without an indent stays on one line, which the parser needs because it reads the object
  // with a single getline.
  std::fprintf(file_, "#@ progress %s\n", progress.dump().c_str());
  std::fflush(file_);
  return true;
}

void RecordingWriter::BeforeFrame(long frame, double frameEnd, float dt) {
  if (!file_) return;
  // Indexed by the value of the action, so the words must stay in the order of the Action
  // enumerators.
  static constexpr const char* kActions[] = {"down", "move", "up", "cancel"};
  // The time to the last digit: the replay must deliver each event before the very same frame.
  for (const Pending& e : pending_) {
    const char* a = kActions[static_cast<int>(e.action)];
    // OnPointer stores -1 as the finger to mark a pointer event.
    if (e.finger >= 0)
      std::fprintf(file_, "%.17g finger %d %s %.9g %.9g\n", frameEnd, e.finger, a, static_cast<double>(e.x),
                   static_cast<double>(e.y));
    else
      std::fprintf(file_, "%.17g pointer %s %.9g %.9g\n", frameEnd, a, static_cast<double>(e.x), static_cast<double>(e.y));
  }
  pending_.clear();
  // With a fixed clock the step in the header is enough, so no frame times are written.
  if (!realClock_) return;
  // The first time of a batch fixes the frame number that its "#@ dt" line will carry.
  if (times_.empty()) timesFrom_ = frame;
  times_.push_back(dt);
  if (times_.size() == kTimesPerLine) FlushTimes();
}

void RecordingWriter::FlushTimes() {
  if (times_.empty() || !file_) return;
  std::fprintf(file_, "#@ dt %ld", timesFrom_);
  // Nine significant digits bring a float back exactly.
  for (const float t : times_) std::fprintf(file_, " %.9g", static_cast<double>(t));
  std::fputc('\n', file_);
  times_.clear();
}

void RecordingWriter::Resized(long frame, int width, int height) {
  if (file_) std::fprintf(file_, "#@ size %ld %dx%d\n", frame, width, height);
}

void RecordingWriter::AfterFrame(Engine& engine, long frame) {
  if (!file_) return;
  const double t = engine.GetWorld().GetTime().time;
  // At most one check is written per call, however many seconds the frame crossed: with
  // nextSecond_ at 3 and t at 5.2, one line is written and nextSecond_ becomes 6. The tolerance
  // lets a time a rounding error short of 3 count as 3.
  if (t + 1e-9 < static_cast<double>(nextSecond_)) return;
  while (static_cast<double>(nextSecond_) <= t + 1e-9) ++nextSecond_;
  FlushTimes();  // the times of the frames it covers come first
  std::fprintf(file_, "#@ check %ld %s\n", frame, Hex(StateChecksum(engine, frame)).c_str());
  std::fflush(file_);  // what came before survives a crash
}

// Leaves the file open; the destructor closes it.
void RecordingWriter::End(long frames, bool held) {
  if (!file_) return;
  FlushTimes();
  std::fprintf(file_, "#@ end %ld%s\n", frames, held ? " held" : "");
  std::fflush(file_);
}

// Events wait in pending_ because their time, the end of the coming frame, is only known when
// BeforeFrame is called.
void RecordingWriter::OnFinger(Action action, int fingerId, float x, float y) {
  if (file_) pending_.push_back({fingerId, action, x, y});
}
void RecordingWriter::OnPointer(Action action, float x, float y) {
  if (file_) pending_.push_back({-1, action, x, y});
}

// ---- replaying ----------------------------------------------------------------------------------

float RecordingReplay::FrameSeconds(long frame, float fallback) const {
  if (!recording_.realClock) return recording_.fixedDt;
  // Frame 1 is index 0. A frame of 0 wraps to a huge index and so gets the fallback, as does one
  // past the recorded times.
  const auto i = static_cast<std::size_t>(frame - 1);
  return i < recording_.frameSeconds.size() ? recording_.frameSeconds[i] : fallback;
}

bool RecordingReplay::SizeAt(long frame, int& width, int& height) {
  bool changed = false;
  // Consumes every size due by this frame and keeps the last: with sizes at frames 10 and 12, a
  // first call for 12 takes both and returns the second. Frames must be asked for in rising order,
  // since nextSize_ does not go back; with nothing due, width and height stay untouched.
  while (nextSize_ < recording_.sizes.size() && recording_.sizes[nextSize_].frame <= frame) {
    width = recording_.sizes[nextSize_].width;
    height = recording_.sizes[nextSize_].height;
    ++nextSize_;
    changed = true;
  }
  return changed;
}

// True means no new divergence, which includes frames that have no recorded check. Checks for
// frames already passed are skipped, so calls must come in rising frame order.
bool RecordingReplay::Check(Engine& engine, long frame, std::string& error) {
  while (nextCheck_ < recording_.checks.size() && recording_.checks[nextCheck_].frame < frame) ++nextCheck_;
  if (nextCheck_ >= recording_.checks.size() || recording_.checks[nextCheck_].frame != frame) return true;
  const std::uint64_t want = recording_.checks[nextCheck_++].sum;
  // Only the first mismatch is reported; after it the checksum is not even computed, as later sums
  // would most likely differ too.
  if (diverged_ || StateChecksum(engine, frame) == want) return true;
  diverged_ = true;
  char buf[200];
  std::snprintf(buf, sizeof buf,
                "the replay diverges from the recording at frame %ld (%.2f s of game time): the game state "
                "is not the recorded one",
                frame, engine.GetWorld().GetTime().time);
  error = buf;
  return false;
}

}  // namespace tf
