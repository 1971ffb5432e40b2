// Canvas group fields.
#include "platform/ui/canvas_group.h"

#include <algorithm>

namespace tf {

// Registers the group's fields by name and limits alpha in SetAlpha; direct writes to the public
// field bypass that limit.
void CanvasGroup::Declare(TypeBuilder<CanvasGroup>& t) {
  t.Field("alpha", &CanvasGroup::alpha);
  t.Field("interactable", &CanvasGroup::interactable);
  t.Field("blocksTouches", &CanvasGroup::blocksTouches);
}

void CanvasGroup::SetAlpha(float a) { alpha = std::clamp(a, 0.0f, 1.0f); }

}  // namespace tf
