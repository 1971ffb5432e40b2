// WebHaptics: impact strengths reach the page's vibration call as lengths.
#include "platform/services/web_haptics.h"

#include <gtest/gtest.h>

#include <vector>

namespace tf {
namespace {

// RecordVibration is a plain function and captures nothing, so the lengths it receives go into
// this global, which is cleared before each case.
std::vector<int> gVibrations;
void RecordVibration(int milliseconds) { gVibrations.push_back(milliseconds); }

TEST(WebHaptics, StrengthsBecomeVibrationLengths) {
  struct Case {
    HapticStrength strength;
    int milliseconds;
  };
  for (const Case c : {Case{HapticStrength::Medium, 20}, Case{HapticStrength::Heavy, 40}}) {
    gVibrations.clear();
    WebHaptics haptics(&RecordVibration);
    haptics.Impact(c.strength);
    // The second impact must cause its own call, even at the same strength.
    haptics.Impact(c.strength);
    EXPECT_EQ(gVibrations, (std::vector<int>{c.milliseconds, c.milliseconds}));
  }
}

}  // namespace
}  // namespace tf
