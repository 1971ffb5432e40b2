// A number or label that floats above an object in the world, drawn flat to the screen.
#pragma once
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/ui/text_layout.h"

namespace tf {

class Camera;

// Projected through the main camera every frame: centred on (position + offset), `fontSize`
// pixels tall on a 1920-pixel-high screen at `referenceDistance`, shrinking with distance (the
// scale is clamped to minScale..maxScale). Outlined by default so it reads on any background;
// hidden while the point is behind the camera or closer than its near plane.
class WorldText : public Component {
  TF_COMPONENT(WorldText, Component)
 public:
  std::string text;
  float fontSize = 48;
  Color color;
  bool outline = true;
  Color outlineColor{0, 0, 0, 1};
  Vec3 offset{0, 0, 0};  // world units from the object's position
  float referenceDistance = 10;
  float minScale = 0.3f;
  float maxScale = 2.5f;

  static void Declare(TypeBuilder<WorldText>& t);

  void SetText(std::string_view s) { text.assign(s.data(), s.size()); }
  void SetNumber(int value, std::string_view prefix = {}, std::string_view suffix = {});
  void SetColor(const Color& c) { color = c; }

  // Screen pixel of the anchor point, its depth along the view and the text's pixel height;
  // false when hidden.
  bool Project(const Camera& camera, Vec2& pixel, float& depth, float& pixelSize) const;
  void Emit(Vec2 pixel, float pixelSize, UiDrawList& out) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class UiSystem;
  int listIndex_ = -1;
  mutable TextMeasure measure_;  // drawing measures again only after the text changed
};

}  // namespace tf
