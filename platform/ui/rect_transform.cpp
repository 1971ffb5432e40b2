// Anchor and pivot arithmetic, and frames computed on demand.
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"

namespace tf {

void RectTransform::Declare(TypeBuilder<RectTransform>& t) {
  t.Field("anchorMin", &RectTransform::anchorMin);
  t.Field("anchorMax", &RectTransform::anchorMax);
  t.Field("pivot", &RectTransform::pivot);
  t.Field("size", &RectTransform::size);
}

Vec2 RectTransform::AnchoredPosition() const {
  const Vec3& p = Owner().transform.LocalPosition();
  return {p.x, p.y};
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
  Transform& t = Owner().transform;
  // Keeps z, which plays no part in the two-dimensional layout.
  t.SetLocalPosition(Vec3(p, t.LocalPosition().z));
}

// Pivot, scale and rotation stay as they are, so the element covers its parent exactly only when
// it is neither scaled nor turned.
void RectTransform::StretchToParent() {
  anchorMin = Vec2(0);
  anchorMax = Vec2(1);
  size = Vec2(0);
  SetAnchoredPosition(Vec2(0));
}

UiFrame RectTransform::FrameIn(const UiFrame& parent) const {
  const Vec2 parentSize = parent.Size();
  const Vec2 lo = parent.rectMin + anchorMin * parentSize;
  const Vec2 hi = parent.rectMin + anchorMax * parentSize;
  // Equal anchors make the span zero, leaving `size` alone. In an 800-wide parent, anchors 0.25
  // and 0.75 with size.x = -20 give 400 - 20 = 380.
  const Vec2 extent = hi - lo + size;
  const Transform& t = Owner().transform;
  const Vec3& lp = t.LocalPosition();
  const Vec3& ls = t.LocalScale();
  // The turn about z: where the rotation sends the x axis, seen from the front.
  const Vec3 ax = t.LocalRotation() * kRight;
  const float angle = std::atan2(ax.y, ax.x);
  // The pivot picks a point within the anchored span, and the local position is an offset from
  // there. In an 800-wide parent starting at 0, anchors and pivot of 0.5 with x = 30 give 430.
  const Vec2 pivotAt = lo + (hi - lo) * pivot + Vec2(lp.x, lp.y);
  UiFrame f;
  f.toScreen = parent.toScreen * UiAffine::TranslationRotationScale(pivotAt, angle, Vec2(ls.x, ls.y));
  // The rectangle is laid out around the pivot at local (0, 0), so rotation and scale act about
  // the pivot. A width of 100 with pivot 0.25 runs from -25 to 75.
  f.rectMin = -pivot * extent;
  f.rectMax = (Vec2(1) - pivot) * extent;
  return f;
}

UiFrame RectTransform::ParentFrame() const {
  // Objects with neither component are skipped, so plain grouping objects do not affect layout,
  // not even through their own transforms. ScreenFrame calls back here for the next level until a
  // canvas or the root is reached.
  for (SceneObject* o = Owner().Parent(); o; o = o->Parent()) {
    if (auto* rt = o->GetComponent<RectTransform>()) {
      // A canvas's own rectangle is the whole canvas, whatever its fields say.
      if (auto* c = o->GetComponent<Canvas>()) return c->Frame();
      return rt->ScreenFrame();
    }
    if (auto* c = o->GetComponent<Canvas>()) return c->Frame();
  }
  // No canvas above: units are pixels, from (0, 0) to the screen size.
  const Vec2 screen = Canvas::ScreenSize(GetWorld());
  return {UiAffine{}, Vec2(0), screen};
}

UiFrame RectTransform::ScreenFrame() const {
  if (auto* c = Owner().GetComponent<Canvas>()) return c->Frame();
  return FrameIn(ParentFrame());
}

UiRect RectTransform::ScreenRect() const {
  const UiFrame f = ScreenFrame();
  const Vec2 corners[4] = {f.rectMin, {f.rectMax.x, f.rectMin.y}, f.rectMax, {f.rectMin.x, f.rectMax.y}};
  // Starts inside out so that the first corner replaces both limits. All four corners are needed
  // because a turned rectangle may reach furthest at any of them: a 100 x 100 square at 45 degrees
  // is about 141 wide.
  UiRect r{Vec2(1e30f), Vec2(-1e30f)};
  for (const Vec2& c : corners) {
    const Vec2 p = f.toScreen.Apply(c);
    r.min = glm::min(r.min, p);
    r.max = glm::max(r.max, p);
  }
  return r;
}

// The origin is where local (0, 0) lands, which FrameIn makes the pivot.
Vec2 RectTransform::ScreenPosition() const { return ScreenFrame().toScreen.origin; }

void RectTransform::SetScreenPosition(Vec2 pixels) {
  if (Owner().GetComponent<Canvas>()) return;  // a canvas always covers the screen
  const UiFrame parent = ParentFrame();
  // FrameIn run backwards: the pixel goes into the parent's units, then the anchor point is
  // subtracted. With an unscaled 800 x 600 parent at (0, 0) and centred anchors and pivot, pixel
  // (500, 300) gives (100, 0).
  const Vec2 local = parent.toScreen.Inverse().Apply(pixels);
  const Vec2 parentSize = parent.Size();
  const Vec2 lo = parent.rectMin + anchorMin * parentSize;
  const Vec2 hi = parent.rectMin + anchorMax * parentSize;
  SetAnchoredPosition(local - (lo + (hi - lo) * pivot));
}

// Measured before toScreen applies, so scale does not count: a 100-wide element at scale 2 still
// gives 100.
Vec2 RectTransform::RectSize() const {
  const UiFrame f = ScreenFrame();
  return f.Size();
}

}  // namespace tf
