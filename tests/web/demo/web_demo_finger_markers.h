// The browser test's view of the fingers: one marker sits under each finger that is down, in the
// order they went down, so a test sees touch positions, finger order and releases on screen.
#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/rect_transform.h"

namespace tf {

class WebDemoFingerMarkers : public Component {
  TF_COMPONENT(WebDemoFingerMarkers, Component)
 public:
  std::vector<Ref<RectTransform>> markers;  // marker i follows touch i; hidden without one

  static void Declare(TypeBuilder<WebDemoFingerMarkers>& t);

  void OnFrame() override;
};

}  // namespace tf
