// Analytics: the game only initializes it once; it sends no events of its own.
#pragma once

namespace tf {

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void Initialize() = 0;
};

// Tests: how many times the game initialized analytics.
class AnalyticsRecorder : public Analytics {
 public:
  void Initialize() override { ++initializations_; }
  int Initializations() const { return initializations_; }

 private:
  int initializations_ = 0;
};

// Native and web: nothing is recorded or sent; only the count is kept.
class NullAnalytics : public Analytics {
 public:
  void Initialize() override { ++initializations_; }
  int Initializations() const { return initializations_; }

 private:
  int initializations_ = 0;
};

}  // namespace tf
