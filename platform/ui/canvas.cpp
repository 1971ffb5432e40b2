// Canvas scaling and its registration with the interface system.
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"

namespace tf {

// Turns the screen size into a scale factor and derives the canvas size and layout frame from it.
// Nothing is cached, so a changed screen or field shows in the next call. OnCreate repairs bad
// settings, while enabling and disabling add and remove the canvas in the world's UiSystem, if it
// has one.
void Canvas::Declare(TypeBuilder<Canvas>& t) {
  t.Field("referenceResolution", &Canvas::referenceResolution);
  t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
  t.Field("sortOrder", &Canvas::sortOrder);
}

float Canvas::ScaleFactorFor(Vec2 screen, Vec2 reference, float match) {
  // The negated tests also catch NaN, and they keep zero sizes out of the division and the
  // logarithm.
  if (!(reference.x > 0 && reference.y > 0) || !(screen.x > 0 && screen.y > 0)) return 1;
  const float m = std::clamp(match, 0.0f, 1.0f);
  const float lw = std::log2(screen.x / reference.x), lh = std::log2(screen.y / reference.y);
  // With screen 1080x2400, reference 1080x1920 and match 0.5, lw is 0 and lh about 0.322, so the
  // factor is 2^0.161, about 1.118. Size() then gives about 966x2147 units.
  return std::exp2(lw + (lh - lw) * m);
}

Vec2 Canvas::ScreenSize(World& world) {
  const Input* in = world.GetServices().input;
  return in ? in->ScreenSize() : Vec2(1080, 1920);
}

float Canvas::ScaleFactor() const { return ScaleFactorFor(ScreenSize(GetWorld()), referenceResolution, matchWidthOrHeight); }

Vec2 Canvas::Size() const { return ScreenSize(GetWorld()) / ScaleFactor(); }

UiFrame Canvas::Frame() const {
  const float s = ScaleFactor();
  return {UiAffine::Scale(Vec2(s)), Vec2(0), ScreenSize(GetWorld()) / s};
}

void Canvas::OnCreate() {
  if (!(referenceResolution.x > 0 && referenceResolution.y > 0)) {
    LogError("UI", "canvas reference resolution must be positive (1080x1920 used), " + Owner().Path());
    referenceResolution = Vec2(1080, 1920);
  }
  if (matchWidthOrHeight < 0 || matchWidthOrHeight > 1) {
    LogError("UI", "canvas matchWidthOrHeight " + std::to_string(matchWidthOrHeight) + " outside 0..1 (clamped), " +
                       Owner().Path());
    matchWidthOrHeight = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  }
}

void Canvas::OnEnable() {
  if (UiSystem* ui = GetWorld().GetModule<UiSystem>()) ui->AddCanvas(*this);
}

void Canvas::OnDisable() {
  if (UiSystem* ui = GetWorld().GetModule<UiSystem>()) ui->RemoveCanvas(*this);
}

}  // namespace tf
