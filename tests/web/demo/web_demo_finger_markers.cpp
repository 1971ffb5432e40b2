// The demo's finger markers: each frame, touch i's position moves marker i.
#include "tests/web/demo/web_demo_finger_markers.h"

#include "platform/core/scene_object.h"
#include "platform/core/services.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

namespace tf {

void WebDemoFingerMarkers::Declare(TypeBuilder<WebDemoFingerMarkers>& t) { t.Field("markers", &WebDemoFingerMarkers::markers); }

void WebDemoFingerMarkers::OnFrame() {
  const Input* input = GetWorld().GetServices().input;
  int down = 0;  // touches still on the glass, in the order they went down
  for (int i = 0; input && i < input->TouchCount(); ++i) {
    const Touch& touch = input->GetTouch(i);
    if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) continue;
    if (down < static_cast<int>(markers.size()))
      if (RectTransform* marker = markers[static_cast<std::size_t>(down)].Get()) {
        marker->Owner().SetActive(true);
        marker->SetScreenPosition(touch.position);
      }
    ++down;
  }
  for (std::size_t i = static_cast<std::size_t>(down); i < markers.size(); ++i)
    if (RectTransform* marker = markers[i].Get()) marker->Owner().SetActive(false);
}

}  // namespace tf
