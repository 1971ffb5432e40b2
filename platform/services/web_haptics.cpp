// Web haptics: impact strengths as vibration lengths.
#include "platform/services/web_haptics.h"

namespace tf {

int WebHaptics::Milliseconds(HapticStrength strength) {
  switch (strength) {
    case HapticStrength::Medium: return kMediumMilliseconds;
    case HapticStrength::Heavy: return kHeavyMilliseconds;
  }
  return kMediumMilliseconds;
}

void WebHaptics::Play(HapticStrength strength) {
  if (vibrate_) vibrate_(Milliseconds(strength));
}

}  // namespace tf
