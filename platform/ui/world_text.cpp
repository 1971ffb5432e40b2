// World texts: projection through the camera, distance scaling, drawing.
#include "platform/ui/world_text.h"

#include <algorithm>

#include "platform/camera/camera.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/ui/number_format.h"
#include "platform/ui/ui_assets.h"
#include "platform/ui/ui_system.h"

namespace tf {

// The strings are the names content files use, so renaming one breaks existing content. The list
// index and cached measure are run-time state and are not declared.
void WorldText::Declare(TypeBuilder<WorldText>& t) {
  t.Field("text", &WorldText::text);
  t.Field("fontSize", &WorldText::fontSize);
  t.Field("color", &WorldText::color);
  t.Field("outline", &WorldText::outline);
  t.Field("outlineColor", &WorldText::outlineColor);
  t.Field("offset", &WorldText::offset);
  t.Field("referenceDistance", &WorldText::referenceDistance);
  t.Field("minScale", &WorldText::minScale);
  t.Field("maxScale", &WorldText::maxScale);
}

void WorldText::SetNumber(int value, std::string_view prefix, std::string_view suffix) { AssignNumber(text, value, prefix, suffix); }

bool WorldText::Project(const Camera& camera, Vec2& pixel, float& depth, float& pixelSize) const {
  const Vec3 s = camera.WorldToScreen(GetTransform().Position() + offset);
  depth = s.z;
  // Written as a negation so that a NaN depth is hidden too. On this path pixel and pixelSize stay
  // unset.
  if (!(depth > camera.nearPlane)) return false;
  pixel = Vec2(s.x, s.y);
  // With the defaults, depth 20 gives 0.5, depth 100 gives 0.1 raised to 0.3, and depth 2 gives 5
  // cut to 2.5. The inner max keeps the bounds ordered, which std::clamp requires.
  const float scale = std::clamp(referenceDistance / depth, minScale, std::max(minScale, maxScale));
  // Size 48 at scale 0.5 on a 960-pixel-high screen gives 12 pixels.
  pixelSize = fontSize * scale * Camera::ScreenSize().y / 1920.0f;
  return pixelSize > 0;
}

void WorldText::Emit(Vec2 pixel, float pixelSize, UiDrawList& out) const {
  TextStyle st;
  st.size = pixelSize;
  st.color = color;
  st.alignment = TextAlignment::MiddleCenter;
  st.outline = outline;
  st.outlineColor = outlineColor;
  // A zero-size rectangle at the point: the text centres on it, one screen pixel per unit.
  const UiFrame frame{UiAffine::Translation(pixel), Vec2(0), Vec2(0)};
  EmitText(UiAssets::Shared().GetFont(), text, st, frame, 1, out, &measure_);
}

void WorldText::OnEnable() {
  // Without the module nothing happens here; InstallUi collects texts that were enabled before it.
  if (UiSystem* ui = GetWorld().GetModule<UiSystem>()) ui->AddWorldText(*this);
}

void WorldText::OnDisable() {
  if (UiSystem* ui = GetWorld().GetModule<UiSystem>()) ui->RemoveWorldText(*this);
}

}  // namespace tf
