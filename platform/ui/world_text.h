// A number, label or small bar that floats above an object in the world, drawn flat to the screen,
// and the per-frame layout that fades, hides and spaces all of them.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/text_layout.h"

namespace tf {

class Camera;

// Projected through the main camera every frame: centred on (position + offset), `fontSize`
// pixels tall on a 1920-pixel-high screen at `referenceDistance`, shrinking with distance (the
// scale is clamped to minScale..maxScale). Outlined by default so it reads on any background;
// hidden while the point is behind the camera or closer than its near plane.
//
// With `bar` set it draws a bar instead of its text: `barSize` reference pixels (scaled like the
// text), a back in `barBackColor` and the part `barFill` (0 to 1) from the left in `color`.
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
  bool bar = false;
  Vec2 barSize{90, 12};
  float barFill = 1;
  Color barBackColor{0, 0, 0, 0.55f};

  static void Declare(TypeBuilder<WorldText>& t);

  void SetText(std::string_view s) { text.assign(s.data(), s.size()); }
  void SetNumber(int value, std::string_view prefix = {}, std::string_view suffix = {});
  void SetColor(const Color& c) { color = c; }

  // Whether there is anything to draw: a text, or a bar.
  bool HasContent() const { return bar || !text.empty(); }
  // The world point the text is centred on.
  Vec3 Anchor() const;
  // Screen pixel of the anchor point, its depth along the view and the text's pixel height;
  // false when hidden.
  bool Project(const Camera& camera, Vec2& pixel, float& depth, float& pixelSize) const;
  // Half the width and height the text (or bar) covers on screen at `pixelSize`.
  Vec2 HalfExtent(float pixelSize) const;
  // Appends the quads, both colours multiplied by `alpha`.
  void Emit(Vec2 pixel, float pixelSize, UiDrawList& out, float alpha = 1) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class UiSystem;
  friend class WorldTextLayout;
  int listIndex_ = -1;
  mutable TextMeasure measure_;  // drawing measures again only after the text changed
  float presence_ = -1;          // eased 0..1 while it gives way or shows again; < 0 until placed
};

// What stands between the camera and a point of the world, as the renderer draws it: the fog and
// the opaque objects in front. The renderer installs one as a world module; without one every
// point shows clearly.
class WorldSight {
 public:
  virtual ~WorldSight() = default;
  // Once a frame, before the questions, with the camera the world is seen through.
  virtual void Begin(const Camera& camera) = 0;
  // How much of a point the fog leaves: 1 clear, 0 where the fog hides everything.
  virtual float FogClearance(const Vec3& point) const = 0;
  // Whether an opaque object stands between the camera and the point. Objects that hold the point
  // itself (the block a number sits on) do not count.
  virtual bool Occluded(const Vec3& point) const = 0;
};

// One frame of world texts: each fades with the fog like the object it labels, goes behind what
// stands in front of it, and of two that would overlap on screen the farther moves up above the
// nearer when both stand at about one depth (neighbours on a row), else gives way. Texts that go or
// come back ease over `kFadeSeconds`. Emitted farthest first.
class WorldTextLayout {
 public:
  static constexpr float kFadeSeconds = 0.15f;
  // Below this the fog has all but hidden a text: it is not drawn and makes no other give way.
  static constexpr float kMinClearance = 0.02f;
  // Texts whose depths differ by less than this factor are neighbours: the farther makes room by
  // moving up, by at most kMaxLift of its own heights.
  static constexpr float kNeighbourDepth = 1.15f;
  static constexpr float kMaxLift = 2;

  struct Label {
    WorldText* text;
    Vec2 pixel;       // where it is drawn: its anchor's, or lifted to make room
    Vec2 halfExtent;  // with a little room round it
    float depth, pixelSize;
    float alpha;      // fog clearance times presence
    bool wanted;      // neither hidden behind something nor giving way
  };

  // False: no world text draws at all (a screen that covers the whole scene is up).
  void SetShown(bool shown) { shown_ = shown; }
  bool Shown() const { return shown_; }
  void Reserve(std::size_t texts) { labels_.reserve(texts); }
  // A scene goes: its texts with it, and any cover it had put up.
  void Reset() {
    labels_.clear();
    shown_ = true;
  }

  // Lays out `texts` seen through `camera` and appends their quads to `out`.
  void Build(const Camera& camera, WorldSight* sight, float dt, const std::vector<WorldText*>& texts,
             UiDrawList& out);
  // What the last build placed, farthest first (texts that were not projected are left out).
  const std::vector<Label>& Labels() const { return labels_; }
  const Label* Find(const WorldText& t) const;

 private:
  std::vector<Label> labels_;
  bool shown_ = true;
};

}  // namespace tf
