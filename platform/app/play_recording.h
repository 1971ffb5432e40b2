// A recorded play: the touches with their game times (an input script), plus what else made the
// run what it was (seed, starting progress, screen, ad settings, the frame times of a run on the
// real clock) and a checksum of the game state every second, so a replay can say where it parts.
//
// The file is an input script; the rest rides on lines starting with "#@", which a script skips:
//   #@ recording 1
//   #@ content <hash of the content files>
//   #@ mode window|browser|headless
//   #@ scene NAME
//   #@ seed 12345
//   #@ screen 540x960
//   #@ ads fill=1,delay=1,length=5,close=-1,pace=3
//   #@ clock fixed 0.0166666675 | #@ clock real
//   #@ progress {"coin":120,"level":3}
//   #@ dt <first frame> <seconds> <seconds> ...      (real clock only)
//   #@ size <frame> <w>x<h>                          (the drawable changed before that frame)
//   #@ check <frame> <16 hex digits>
//   #@ end <frames> [held]                          (held: the last frame's scene load was not made)
#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/app/input_script.h"
#include "platform/input/input.h"
#include "platform/services/ad_settings.h"
#include "platform/store/store_backend.h"

namespace tf {

class Engine;

inline constexpr int kRecordingFormat = 1;

struct PlayRecording {
  std::string content;
  std::string mode = "headless";
  std::string scene;  // empty: the program's first scene
  std::uint64_t seed = 1;
  int width = 1080, height = 1920;
  AdOverrides ads;
  bool realClock = false;
  float fixedDt = 1.0f / 60;
  ProgressMap progress;
  std::vector<float> frameSeconds;  // real clock: frame n (from 1) lasted frameSeconds[n - 1]
  struct Size {
    long frame;
    int width, height;
  };
  std::vector<Size> sizes;
  struct Check {
    long frame;
    std::uint64_t sum;
  };
  std::vector<Check> checks;
  long frames = -1;  // -1: the run did not end cleanly (the last frame known is used)
  bool endHeld = false;  // the last frame's scene load never happened (the run stopped first)
  InputScript script;

  // Frames the recording covers.
  long FrameCount() const;
};

// False with one line "FILE:LINE: what" for a file that is not a recording, is damaged or cut short
// in a line, or was written by a later format.
bool ParsePlayRecording(const std::string& text, const std::string& name, PlayRecording& out, std::string& error);
bool LoadPlayRecording(const std::string& path, PlayRecording& out, std::string& error);

// What the game state comes to at the end of a frame: time, random numbers, progress, scene, and
// every active object's place. Cheap enough for once a second.
std::uint64_t StateChecksum(Engine& engine, long frame);

// A hash of the content files (scenes, templates, config) under the asset root: a recording made
// on other content will not replay the same.
std::string ContentId(const std::filesystem::path& assetRoot);

// Writes a recording while the run goes: every input event as it is handed over, stamped with the
// game time of the frame it reaches; the frame times; a checksum every second of game time.
class RecordingWriter : public InputListener {
 public:
  RecordingWriter() = default;
  ~RecordingWriter() override;
  RecordingWriter(const RecordingWriter&) = delete;
  RecordingWriter& operator=(const RecordingWriter&) = delete;

  // Opens `path` and writes the header; false with a one-line reason.
  bool Open(const std::string& path, const PlayRecording& header, std::string& error);
  // Before frame `frame` (from 1) is stepped: it lasts `dt` and ends at game time `frameEnd`.
  void BeforeFrame(long frame, double frameEnd, float dt);
  // The drawable changed to this size before frame `frame`.
  void Resized(long frame, int width, int height);
  // After the frame (and its scene load): a checksum once each second of game time.
  void AfterFrame(Engine& engine, long frame);
  // The run is over after `frames` frames; `held`: the last one's scene load was not made.
  void End(long frames, bool held);

  void OnFinger(Action action, int fingerId, float x, float y) override;
  void OnPointer(Action action, float x, float y) override;

 private:
  void FlushTimes();

  // Events come in before the frame's length is known: they wait for its stamp.
  struct Pending {
    int finger;  // -1: the pointer
    Action action;
    float x, y;
  };
  std::vector<Pending> pending_;

  std::FILE* file_ = nullptr;
  bool realClock_ = false;
  long nextSecond_ = 1;
  long timesFrom_ = 0;
  std::vector<float> times_;  // frame times not yet written
};

// Feeds a recording back frame by frame and compares its checksums.
class RecordingReplay {
 public:
  explicit RecordingReplay(const PlayRecording& recording) : recording_(recording) {}
  // The length of frame `frame` (from 1); `fallback` when the run was on a fixed step.
  float FrameSeconds(long frame, float fallback) const;
  // The size the drawable had from frame `frame` on; false when it did not change there.
  bool SizeAt(long frame, int& width, int& height);
  // After frame `frame`: false once, with one line in `error`, at the first frame whose state
  // differs from the recorded one.
  bool Check(Engine& engine, long frame, std::string& error);
  bool Diverged() const { return diverged_; }

 private:
  const PlayRecording& recording_;
  std::size_t nextSize_ = 0, nextCheck_ = 0;
  bool diverged_ = false;
};

}  // namespace tf
