// Web haptics: the browser's vibration call, given by the page, or nothing where there is none.
#pragma once
#include "platform/services/haptics.h"

namespace tf {

class WebHaptics : public Haptics {
 public:
  // Vibrates for `milliseconds`; the page's bridge to the browser (null: the browser has none).
  using VibrateFn = void (*)(int milliseconds);

  static constexpr int kMediumMilliseconds = 20;
  static constexpr int kHeavyMilliseconds = 40;

  explicit WebHaptics(VibrateFn vibrate) : vibrate_(vibrate) {}

  static int Milliseconds(HapticStrength strength);

 protected:
  void Play(HapticStrength strength) override;

 private:
  VibrateFn vibrate_;
};

}  // namespace tf
