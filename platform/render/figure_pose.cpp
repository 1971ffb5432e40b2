// The clips: each a few sines and eases over normalised time, tuned to read at phone size.
#include "platform/render/figure_pose.h"

#include <cctype>
#include <cmath>

#include "platform/core/math.h"

namespace tf {

namespace {

// Computes a figure's joint pose from a clip and a normalised time, and translates animation state
// names into clips. EvaluateFigurePose starts from a default pose, wraps or clamps the time
// depending on whether the clip loops, and lets one switch case write the joints it needs; the
// others keep their defaults. Running and gun holding are shared helpers that write into the same
// pose. Nothing is remembered between calls, so equal inputs give equal poses.
constexpr float kTwoPi = 6.28318530718f;
constexpr float kPi = 3.14159265359f;

// Eases from 0 at a to 1 at b, flat at both ends and constant outside them. a and b must differ.
// Smooth(0, 0.6, 0.15) has t = 0.25 and returns about 0.16.
float Smooth(float a, float b, float x) {
  const float t = glm::clamp((x - a) / (b - a), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Overwrites swing, raise and elbow of both arms, so arm values set before the call are lost. bob
// goes to both arms equally, which keeps the hands together on the gun.
void HoldGun(FigurePose& p, float bob) {
  p.armSwing[1] = 84 + bob;  // gun arm straight ahead
  p.armRaise[1] = 6;
  p.elbow[1] = 6;
  p.armSwing[0] = 70 + bob;  // support hand under the gun
  p.armRaise[0] = -22;
  p.elbow[0] = 38;
}

// One unit of t is a full cycle of two steps, with the legs half a cycle apart.
void RunCycle(FigurePose& p, float t, bool armed, float stride, float lean) {
  const float a = kTwoPi * t;
  const float s = std::sin(a), c = std::cos(a);
  p.legSwing[0] = stride * s;
  p.legSwing[1] = -stride * s;
  // A knee bends only in the half cycle where its leg swings forward, up to 70, and otherwise
  // rests at 12. At t = 0 leg 0 is at 70 and leg 1 at 12.
  p.knee[0] = 12 + 58 * std::max(0.0f, c);
  p.knee[1] = 12 + 58 * std::max(0.0f, -c);
  // The absolute sine peaks at t = 0.25 and 0.75, giving one rise for each step.
  p.lift = 0.035f * std::fabs(s);
  p.lean = lean;
  if (armed) {
    HoldGun(p, 3 * s);
  } else {
    // Each arm swings against the leg with the same index, at nine tenths of the stride.
    p.armSwing[0] = -stride * 0.9f * s;
    p.armSwing[1] = stride * 0.9f * s;
    p.armRaise[0] = p.armRaise[1] = 8;
    p.elbow[0] = p.elbow[1] = 75;
  }
}

}  // namespace

// A clip missing from this list plays once, so a new looping clip must be added here or its time
// will be clamped.
bool FigureClipLoops(FigureClip clip) {
  switch (clip) {
    case FigureClip::Idle:
    case FigureClip::Run:
    case FigureClip::JoinRun:
    case FigureClip::Victory:
    case FigureClip::Finish:
      return true;
    default:
      return false;
  }
}

FigurePose EvaluateFigurePose(FigureClip clip, float t, bool armed) {
  FigurePose p;
  // A looping clip keeps the fraction, so 2.3 becomes 0.3 and -0.25 becomes 0.75. A one-shot clip
  // holds its last pose after t = 1, which keeps a dead figure lying down.
  t = FigureClipLoops(clip) ? t - std::floor(t) : glm::clamp(t, 0.0f, 1.0f);
  const float a = kTwoPi * t;
  switch (clip) {
    case FigureClip::Idle:
      p.lift = 0.006f * std::sin(a);
      p.lean = 2;
      p.knee[0] = p.knee[1] = 4;
      if (armed) {
        HoldGun(p, 2 * std::sin(a));
      } else {
        p.armRaise[0] = p.armRaise[1] = 10 + 3 * std::sin(a);
        p.elbow[0] = p.elbow[1] = 12;
      }
      break;
    case FigureClip::Run:
      RunCycle(p, t, armed, 38, 12);
      break;
    case FigureClip::JoinRun:
      RunCycle(p, t, armed, 48, 18);
      break;
    case FigureClip::Hit: {
      // Half a sine: 0 at both ends and 1 at t = 0.5, so the lean, twist and head return to where
      // they began.
      const float k = std::sin(kPi * t);  // thrown back and recovering
      p.lean = -24 * k;
      p.headPitch = -28 * k;
      p.twist = 12 * k;
      p.armRaise[0] = p.armRaise[1] = 10 + 30 * k;
      p.armSwing[0] = p.armSwing[1] = -15 * k;
      p.elbow[0] = p.elbow[1] = 25;
      p.knee[0] = p.knee[1] = 12 * k;
      break;
    }
    case FigureClip::Death: {
      const float s = Smooth(0.0f, 0.6f, t);  // topples onto its back
      p.fall = 90 * s;
      p.lift = 0.07f * s;
      p.headPitch = -15 * s;
      p.armRaise[0] = p.armRaise[1] = 10 + 60 * s;
      p.armSwing[0] = p.armSwing[1] = 20 * s;
      p.legSpread = 10 * s;
      p.knee[0] = 25 * (1 - s);
      p.knee[1] = 10 * (1 - s);
      break;
    }
    case FigureClip::HeadShot: {
      const float s = Smooth(0.0f, 0.3f, t);  // snapped back, faster and limper than a death
      p.fall = 90 * s;
      p.lift = 0.07f * s;
      // The head has its own shorter ease and is fully back at t = 0.12, while the body is still
      // falling until 0.3.
      p.headPitch = -55 * Smooth(0.0f, 0.12f, t);
      p.twist = 20 * s;
      p.armRaise[0] = p.armRaise[1] = 10 + 140 * s;
      p.elbow[0] = p.elbow[1] = 20 * s;
      p.legSpread = 14 * s;
      break;
    }
    case FigureClip::Victory: {
      // The absolute sine gives two hops per loop; the knees are straight at the top and bent by
      // 24 on the ground.
      const float s = std::fabs(std::sin(a));  // hops with both arms up
      p.lift = 0.11f * s;
      p.armRaise[0] = p.armRaise[1] = 160 + 14 * std::sin(2 * a);
      p.elbow[0] = p.elbow[1] = 18;
      p.legSpread = 8;
      p.knee[0] = p.knee[1] = 24 * (1 - s);
      break;
    }
    case FigureClip::Jump: {
      if (t < 0.25f) {  // crouch
        const float c = Smooth(0.0f, 0.25f, t);
        p.knee[0] = p.knee[1] = 70 * c;
        p.legSwing[0] = p.legSwing[1] = 35 * c;
        p.lean = 22 * c;
        p.lift = -0.07f * c;
        p.armSwing[0] = p.armSwing[1] = -30 * c;
      } else if (t < 0.8f) {  // leap with arms up and knees tucked
        // Rescales 0.25 to 0.8 into 0 to 1, so the lift peaks at 0.6 when t = 0.525 and is back at
        // 0 when the landing starts.
        const float f = (t - 0.25f) / 0.55f;
        p.lift = 0.6f * std::sin(kPi * f);
        p.knee[0] = p.knee[1] = 75;
        p.legSwing[0] = p.legSwing[1] = 45;
        p.armRaise[0] = p.armRaise[1] = 150;
        p.lean = 8;
      } else {  // land
        const float l = Smooth(0.8f, 1.0f, t);
        p.knee[0] = p.knee[1] = 45 * (1 - l);
        p.legSwing[0] = p.legSwing[1] = 25 * (1 - l);
        // Blends the arms from the leap's 150 down to 10; halfway through the landing they are at
        // 80.
        p.armRaise[0] = p.armRaise[1] = 150 * (1 - l) + 10 * l;
      }
      break;
    }
    case FigureClip::Finish:
      p.legSpread = 12;
      p.knee[0] = p.knee[1] = 8;
      p.lift = 0.005f * std::sin(a);
      if (armed) {
        HoldGun(p, 14);  // gun raised, ready
      } else {
        p.armRaise[0] = p.armRaise[1] = 42;  // hands on hips
        p.elbow[0] = p.elbow[1] = 115;
        p.armSwing[0] = p.armSwing[1] = -12;
      }
      break;
  }
  return p;
}

// Returns false and leaves clip untouched when the name is too long or unknown, so a caller can
// preset a fallback.
bool FigureClipFromStateName(std::string_view stateName, FigureClip& clip) {
  // Letters and digits only, lower case: "Head Shot", "head_shot" and "headShot" are one name.
  char key[40];
  std::size_t n = 0;
  for (char ch : stateName) {
    // At most 39 characters are kept. The test comes before the filter, so once the key is full
    // even a trailing separator rejects the name.
    if (n + 1 >= sizeof(key)) return false;
    // The casts matter because isalnum and tolower are undefined for negative char values, which
    // non-ASCII bytes can be.
    if (std::isalnum(static_cast<unsigned char>(ch))) key[n++] = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  const std::string_view k(key, n);
  struct Alias {
    const char* name;
    FigureClip clip;
  };
  // Names here must be lower case letters and digits only, as the key is; an entry with a space or
  // capital would never match.
  static constexpr Alias kAliases[] = {
      {"idle", FigureClip::Idle},         {"stand", FigureClip::Idle},
      {"run", FigureClip::Run},           {"running", FigureClip::Run},
      {"joinrun", FigureClip::JoinRun},   {"runningtogroup", FigureClip::JoinRun},
      {"hit", FigureClip::Hit},           {"gethit", FigureClip::Hit},
      {"hitreaction", FigureClip::Hit},   {"death", FigureClip::Death},
      {"dead", FigureClip::Death},        {"die", FigureClip::Death},
      {"headshot", FigureClip::HeadShot}, {"victory", FigureClip::Victory},
      {"enemyvictory", FigureClip::Victory}, {"dance", FigureClip::Victory},
      {"jump", FigureClip::Jump},         {"jumping", FigureClip::Jump},
      {"finish", FigureClip::Finish},     {"finishpath", FigureClip::Finish},
      {"finishstance", FigureClip::Finish},
  };
  // The whole key must match: "Run Fast" becomes "runfast" and finds nothing.
  for (const Alias& a : kAliases)
    if (k == a.name) {
      clip = a.clip;
      return true;
    }
  return false;
}

}  // namespace tf
