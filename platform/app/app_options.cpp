// Command-line parsing with one-line errors.
#include "platform/app/app_options.h"

#include <charconv>
#include <cmath>
#include <set>

#include "platform/app/app_loop.h"

namespace tf {
namespace {

// Turns the argument list into an AppOptions over the caller's defaults, and holds the help text.
// One pass from left to right fills the options and range-checks each value as it is read; the
// checks on combinations of flags come after the loop, so the order of flags makes no difference
// to them. The first fault ends the parse with a one-line error. ParseInt and ParseDouble refuse
// text they can't use up to its last character, so "12x" is an error and not 12.
bool ParseInt(const std::string& s, long& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end;
}

// stod throws both on text that is no number and on one too large for a double, such as "1e999";
// either becomes false here. It also reads "inf" and "nan", which the finite test turns away, so
// later range checks compare real numbers.
bool ParseDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  std::size_t used = 0;
  try {
    out = std::stod(s, &used);
  } catch (...) {
    return false;
  }
  return used == s.size() && std::isfinite(out);
}

}  // namespace

// Only the scene line follows the defaults. The other default values and limits are written out in
// the text, so a change to AppOptions or the limits in the header must be repeated here.
std::string AppUsage(const AppOptions& defaults) {
  const std::string scene = defaults.scene.empty() ? "" : " (default " + defaults.scene + ")";
  return "usage: twofold [options]\n"
         "  --headless          run without a window (tests, bots, benchmarks)\n"
         "  --scene NAME        scene to start in" + scene + "\n"
         "  --assets DIR        folder holding scenes/, templates/, fonts/, config/\n"
         "  --profile DIR       folder of the saved progress (default: the user's data folder)\n"
         "  --seed N            seed of the random numbers\n"
         "  --frames N          stop after N frames (at least 1)\n"
         "  --seconds S         stop after S seconds of game time\n"
         "  --fixed-dt S        frame time of a headless run (default 1/60)\n"
         "  --screen WxH        screen size in pixels of a headless run (default 1080x1920)\n"
         "  --input FILE        scripted touches (see the README)\n"
         "  --dump FILE         write the whole scene tree as JSON at --at S\n"
         "  --screenshot FILE   write the frame at --at S as a PNG (window only)\n"
         "  --at S              game time of --dump and --screenshot (default: the last frame; a\n"
         "                      window run with no limit shows its first frame)\n"
         "  --summary           print one JSON line at exit: scene, level, outcome, coins, frames\n"
         "                      (the window adds frames drawn and the mean and worst frame time)\n"
         "  --fps 30|60         cap the window's frame rate\n"
         "  --ads K=V,...       simulated ad network: fill=0..1, delay=S, length=S, close=S\n"
         "                      (the viewer closes the ad S seconds after it starts), pace=N\n"
         "                      (at most one interstitial every N level ends)\n"
         "  --autoplay          the built-in player plays: it sees the screen and touches it at a\n"
         "                      person's pace (not with --input)\n"
         "  --skill novice|skilled  how well the built-in player plays (default skilled)\n"
         "  --levels N          stop after N level plays (1 to 100000; with --autoplay or --input, and\n"
         "                      no time limit unless --seconds or --frames); with --summary, one JSON\n"
         "                      line per play: level, layout, outcome, seconds, coins earned, kills,\n"
         "                      largest\n"
         "  --record FILE       write the play as a recording (touches, seed, starting progress, screen,\n"
         "                      ad settings, frame times, a state checksum every second)\n"
         "  --replay FILE       play a recording again frame for frame; a recording that no longer\n"
         "                      matches is named at the first frame that differs (exit status 3)\n"
         "  --trace FILE        write what a player sees and hears change, one JSON line an event\n"
         "  --help              this text\n";
}

// On an error the returned options hold whatever was read before it, so a caller must look at the
// error first.
ParseResult ParseAppOptions(const std::vector<std::string>& args, const AppOptions& defaults) {
  ParseResult r;
  r.options = defaults;
  AppOptions& o = r.options;
  // Returns a copy of the result, so each check can report and leave in one statement.
  auto fail = [&](std::string msg) {
    r.error = std::move(msg);
    return r;
  };
  // A flag given twice would silently keep its last value; which one was meant is unclear.
  std::set<std::string> seen;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.rfind("--", 0) == 0 || a == "-h") {
      // The short form is noted under the long name, so "-h --help" counts as a repeat.
      const std::string flag = a == "-h" ? "--help" : a;
      if (!seen.insert(flag).second) return fail(a + " is given twice; give it once");
    }
    // Takes the next argument and moves i past it, so the loop doesn't read it as an option; a
    // still refers to the flag. A following "--" word counts as a missing value: "--scene
    // --headless" fails instead of naming a scene "--headless". A value like "-5" gets through and
    // is left to the range checks.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") o.headless = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--summary") o.summary = true;
    else if (a == "--autoplay") o.autoplay = true;
    else if (a == "--scene" || a == "--assets" || a == "--profile" || a == "--input" || a == "--dump" ||
             a == "--screenshot" || a == "--record" || a == "--replay" || a == "--trace") {
      // An empty value is refused because an empty string in these options means the flag was not
      // given.
      if (!value(v) || v.empty()) return fail(a + " needs a value");
      // The last else takes whatever the outer condition lets in, so a flag added there needs its
      // own branch here or its value lands in screenshotFile.
      if (a == "--scene") o.scene = v;
      else if (a == "--assets") o.assets = v;
      else if (a == "--profile") o.profile = v;
      else if (a == "--input") o.inputFile = v;
      else if (a == "--dump") o.dumpFile = v;
      else if (a == "--record") o.recordFile = v;
      else if (a == "--replay") o.replayFile = v;
      else if (a == "--trace") o.traceFile = v;
      else o.screenshotFile = v;
    } else if (a == "--skill") {
      if (!value(v) || (v != "novice" && v != "skilled"))
        return fail("--skill is novice or skilled, got \"" + v + "\"");
      o.skill = v;
    } else if (a == "--levels") {
      long n = 0;
      // The order matters: value fills v before ParseInt reads it, and n is compared only once it
      // was parsed.
      if (!value(v) || !ParseInt(v, n) || n < 1 || n > kMaxLevels)
        return fail("--levels needs a number of level plays from 1 to " + std::to_string(kMaxLevels) + ", got \"" + v + "\"");
      o.levels = n;
    } else if (a == "--seed" || a == "--frames" || a == "--fps") {
      long n = 0;
      if (!value(v) || !ParseInt(v, n) || n < 0) return fail(a + " needs a whole number, got \"" + v + "\"");
      if (a == "--seed") {
        o.seed = static_cast<std::uint64_t>(n);
        // Tells "--seed 1" from the default seed, which is also 1; the replay check below needs
        // the difference.
        o.seedGiven = true;
      } else if (a == "--frames") {
        if (n > kMaxRunFrames) return fail("--frames is at most " + std::to_string(kMaxRunFrames) + ", got " + v);
        if (n == 0) return fail("--frames needs at least 1 frame (a run always steps one)");
        o.frames = n;
      } else {
        // Zero is refused too, though the fps field uses it for no cap: that is had by leaving the
        // flag out.
        if (n != 30 && n != 60) return fail("--fps is 30 or 60, got " + v);
        o.fps = static_cast<int>(n);
      }
    } else if (a == "--seconds" || a == "--fixed-dt" || a == "--at") {
      double d = 0;
      if (!value(v) || !ParseDouble(v, d) || d < 0) return fail(a + " needs a number of seconds, got \"" + v + "\"");
      if (a == "--fixed-dt") {
        if (d < kMinFixedDt || d > 1) return fail("--fixed-dt must be from 0.0001 to 1 second, got " + v);
        o.fixedDt = static_cast<float>(d);
        o.fixedDtGiven = true;
      } else {
        // Both fields are optionals, so "--at 0" is a time of its own and differs from no --at.
        if (d > kMaxRunSeconds) return fail(a + " is at most 1000000 seconds of game time, got " + v);
        (a == "--seconds" ? o.seconds : o.at) = d;
      }
    } else if (a == "--ads") {
      std::string error;
      // The error stays empty when the value itself is missing, since ParseAdOverrides is then not
      // run.
      if (!value(v) || !ParseAdOverrides(v, o.ads, error)) return fail(error.empty() ? "--ads needs a value" : error);
    } else if (a == "--screen") {
      long w = 0, h = 0;
      // npos covers both a missing value and one without an x. "1080x1920" splits at 4 into "1080"
      // and "1920"; "10x20x30" leaves "20x30" as the height, which ParseInt refuses. The limits
      // are checked on the longs, before the narrowing to int.
      const auto x = value(v) ? v.find('x') : std::string::npos;
      if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) || w < kMinScreen ||
          h < kMinScreen || w > kMaxScreen || h > kMaxScreen)
        return fail("--screen needs WIDTHxHEIGHT in pixels, got \"" + v + "\"");
      o.screenWidth = static_cast<int>(w);
      o.screenHeight = static_cast<int>(h);
    } else {
      return fail("unknown option \"" + a + "\" (try --help)");
    }
  }
  if (o.autoplay && !o.inputFile.empty()) return fail("--autoplay and --input both drive the finger; give one of them");
  // Nobody would tap to start, so no play would ever end.
  if (o.levels && !o.autoplay && o.inputFile.empty() && o.replayFile.empty())
    return fail("--levels needs --autoplay or --input (or --replay) to play the levels");
  if (!o.skill.empty() && !o.autoplay) return fail("--skill is the built-in player's: give --autoplay too");
  if (!o.replayFile.empty()) {
    // The recording says how the run was made; a flag that would make it another run is refused.
    if (o.autoplay || !o.inputFile.empty()) return fail("--replay plays the recorded touches; drop --autoplay and --input");
    // Seed and frame time have a marker for being given; scene and screen are compared by value,
    // so repeating their defaults passes.
    if (o.seedGiven || o.fixedDtGiven || o.ads.Any() || o.scene != defaults.scene || o.screenWidth != 1080 ||
        o.screenHeight != 1920)
      return fail("--replay takes the seed, scene, screen, frame time and ad settings from the recording; drop "
                  "--seed, --scene, --screen, --fixed-dt and --ads");
    // Replaying and recording in one run is allowed as long as the two names differ.
    if (o.replayFile == o.recordFile) return fail("--record would overwrite the recording --replay reads");
  }
  if (o.headless) {
    // Only a headless run has its mode's rules checked here; an empty problem means they hold.
    if (std::string problem = CheckOptionsForMode(o, AppMode::Headless); !problem.empty()) return fail(problem);
  }
  return r;
}

}  // namespace tf
