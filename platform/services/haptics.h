// Haptic feedback: one-shot impacts, behind an interface the app picks per target.
#pragma once
#include <cstddef>
#include <vector>

namespace tf {

enum class HapticStrength { Medium, Heavy };

// The player's vibration switch sits here, in front of every backend, so no caller can forget it.
class Haptics {
 public:
  virtual ~Haptics() = default;
  // Plays the impact unless the player switched vibration off.
  void Impact(HapticStrength strength) {
    if (enabled_) Play(strength);
  }
  void SetEnabled(bool on) { enabled_ = on; }
  bool Enabled() const { return enabled_; }

 protected:
  virtual void Play(HapticStrength strength) = 0;

 private:
  bool enabled_ = true;
};

// Tests: every impact, in order.
class HapticsRecorder : public Haptics {
 public:
  const std::vector<HapticStrength>& Calls() const { return calls_; }
  int Count(HapticStrength strength) const {
    int n = 0;
    for (HapticStrength s : calls_) n += s == strength;
    return n;
  }
  void Clear() { calls_.clear(); }

 protected:
  void Play(HapticStrength strength) override { calls_.push_back(strength); }

 private:
  std::vector<HapticStrength> calls_;
};

// Native: a desktop has nothing to vibrate; the counts show the game asked.
class NullHaptics : public Haptics {
 public:
  int Count(HapticStrength strength) const { return counts_[static_cast<size_t>(strength)]; }

 protected:
  void Play(HapticStrength strength) override { ++counts_[static_cast<size_t>(strength)]; }

 private:
  int counts_[2] = {0, 0};
};

}  // namespace tf
