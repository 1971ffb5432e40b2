// Haptic feedback: one-shot impacts, behind an interface the app picks per target.
#pragma once
#include <cstddef>
#include <vector>

namespace tf {

enum class HapticStrength { Medium, Heavy };

class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void Impact(HapticStrength strength) = 0;
};

// Tests: every impact, in order.
class HapticsRecorder : public Haptics {
 public:
  void Impact(HapticStrength strength) override { calls_.push_back(strength); }
  const std::vector<HapticStrength>& Calls() const { return calls_; }
  int Count(HapticStrength strength) const {
    int n = 0;
    for (HapticStrength s : calls_) n += s == strength;
    return n;
  }
  void Clear() { calls_.clear(); }

 private:
  std::vector<HapticStrength> calls_;
};

// Native: a desktop has nothing to vibrate; the counts show the game asked.
class NullHaptics : public Haptics {
 public:
  void Impact(HapticStrength strength) override { ++counts_[static_cast<size_t>(strength)]; }
  int Count(HapticStrength strength) const { return counts_[static_cast<size_t>(strength)]; }

 private:
  int counts_[2] = {0, 0};
};

}  // namespace tf
