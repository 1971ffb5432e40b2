// The test and native service implementations record what the game asked for.
#include <gtest/gtest.h>

#include "platform/services/analytics.h"
#include "platform/services/haptics.h"

namespace tf {
namespace {

// Calls the haptics and analytics implementations through their interface types and reads the
// results back from the concrete objects. The recorder has to return its calls in order with
// duplicates kept, count them per strength and be empty after Clear; the null versions are asked
// only for counts.
TEST(Services, HapticsRecorderKeepsImpactsInOrder) {
  HapticsRecorder recorder;
  Haptics& haptics = recorder;
  haptics.Impact(HapticStrength::Medium);
  haptics.Impact(HapticStrength::Heavy);
  haptics.Impact(HapticStrength::Medium);
  EXPECT_EQ(recorder.Calls(), (std::vector<HapticStrength>{HapticStrength::Medium, HapticStrength::Heavy,
                                                            HapticStrength::Medium}));
  EXPECT_EQ(recorder.Count(HapticStrength::Medium), 2);
  EXPECT_EQ(recorder.Count(HapticStrength::Heavy), 1);
  recorder.Clear();
  EXPECT_TRUE(recorder.Calls().empty());
}

TEST(Services, NullImplementationsOnlyCount) {
  NullHaptics nullHaptics;
  Haptics& haptics = nullHaptics;
  haptics.Impact(HapticStrength::Heavy);
  haptics.Impact(HapticStrength::Heavy);
  EXPECT_EQ(nullHaptics.Count(HapticStrength::Heavy), 2);
  EXPECT_EQ(nullHaptics.Count(HapticStrength::Medium), 0);

  NullAnalytics nullAnalytics;
  AnalyticsRecorder recorder;
  for (Analytics* analytics : {static_cast<Analytics*>(&nullAnalytics), static_cast<Analytics*>(&recorder)})
    analytics->Initialize();
  // This direct call comes on top of the one in the loop, so the recorder ends at 2 while the null
  // object stays at 1.
  recorder.Initialize();
  EXPECT_EQ(nullAnalytics.Initializations(), 1);
  EXPECT_EQ(recorder.Initializations(), 2);
}

}  // namespace
}  // namespace tf
